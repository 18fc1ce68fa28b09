// quorvane-mkdata DIR: writes the placeholder data set into DIR/GDF and DIR/SE.
// quorvane-mkdata --list: prints the catalogue as the tables of docs/data.md.
#include <cstdio>
#include <string>

#include "tools/mkdata/mkdata.h"

namespace {

int List() {
    try {
        std::fputs(mkdata::CatalogueMarkdown(mkdata::BuildAll()).c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane-mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") return List();
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: quorvane-mkdata DIR     writes the placeholder data set (DIR/GDF/, DIR/SE/)\n"
                     "       quorvane-mkdata --list  prints its catalogue (the tables of docs/data.md)\n");
        return 2;
    }
    std::string error;
    if (!mkdata::Generate(argv[1], &error)) {
        std::fprintf(stderr, "quorvane-mkdata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
