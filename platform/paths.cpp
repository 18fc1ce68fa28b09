// Path translation: the game's Windows paths (".\\GDF\\bg01") on Linux.
#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool EqualNoCase(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return a[i] == 0 && i == b.size();
}

// The entry of dir whose name matches name without regard to case; the first
// in sorted order when several do, for a stable answer. Empty if none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    // Closed however the search ends: keeping a long name can run out of memory.
    const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d) return {};
    std::string best;
    while (dirent* e = ::readdir(d.get())) {
        if (EqualNoCase(e->d_name, name) && (best.empty() || best > e->d_name)) best = e->d_name;
    }
    return best;
}

}  // namespace

std::string TranslatePath(const char* path) {
    if (!path) return {};
    std::string p(path);
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    while (p.size() >= 2 && p[0] == '.' && p[1] == '/') {
        p.erase(0, 2);
        while (!p.empty() && p[0] == '/') p.erase(0, 1);
    }
    if (p.empty() || Exists(p)) return p;

    // Component by component: keep exact names that exist, otherwise look for
    // one that differs only in case; from the first miss on, keep the rest.
    const bool absolute = p[0] == '/';
    std::vector<std::string> parts;
    std::size_t start = absolute ? 1 : 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        parts.push_back(p.substr(start, end - start));
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    bool lost = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string piece = part;
        if (!lost && !part.empty() && part != "." && part != "..") {
            const std::string candidate = out + part;
            if (!Exists(candidate)) {
                std::string found = FindNoCase(out.empty() ? "." : out, part);
                if (found.empty()) {
                    lost = true;
                } else {
                    piece = found;
                }
            }
        }
        out += piece;
        if (i + 1 < parts.size()) out += '/';
    }
    return out;
}

}  // namespace platform
