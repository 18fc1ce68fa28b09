// The catalogue as Markdown: the tables and page lists of docs/data.md.
#include <string>

#include "tools/mkdata/art.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

// Builds one Markdown string in three parts: a table row per image spec, a table row per sound
// spec, then a table of pages for stages 0 to 4. Specs supply the text, but a sound's length is
// measured from its bytes in `built`, so the sounds must be generated before this is called.
std::string CatalogueMarkdown(const std::vector<File>& built) {
    std::string md;
    md += "### Images (GDF/)\n\n| File | Size | Shows | Used by |\n|---|---|---|---|\n";
    for (const ImageSpec& s : Images()) {
        md += "| `" + s.name + "` | " + std::to_string(s.width) + " x " + std::to_string(s.height) + " | " + s.shows +
              " | " + s.usedBy + " |\n";
    }
    md += "\n### Sounds (SE/)\n\n| File | Length | Sounds like | Used by |\n|---|---|---|---|\n";
    for (const SoundSpec& s : Sounds()) {
        std::size_t bytes = 0;
        for (const File& f : built) {
            // With no file of this path in `built`, bytes stays 0 and the table shows 0 ms.
            if (f.path == "SE/" + s.name) bytes = f.bytes.size() - 44;
        }
        const long long ms = static_cast<long long>(bytes / 2) * 1000 / kSampleRate;
        md += "| `" + s.name + "` | " + std::to_string(ms) + " ms" + (s.loop ? ", loop" : "") + " | " + s.sounds +
              " | " + s.usedBy + " |\n";
    }
    md += "\n### The text pages\n";
    for (int stage = 0; stage < 5; ++stage) {
        md += "\n`tr0" + std::to_string(stage + 1) + "`, stage " + std::to_string(stage) + " (" + StageTitle(stage) +
              "):\n\n| Top | Height | Text |\n|---|---|---|\n";
        for (const TextPage& p : StagePages(stage)) {
            std::string text;
            // The separator depends on text being non-empty, so "A", "B" gives "A / B" and leading
            // empty lines add nothing.
            for (const std::string& line : p.lines) text += (text.empty() ? "" : " / ") + line;
            md += "| " + std::to_string(p.top) + " | " + std::to_string(p.height) + " | " + text + " |\n";
        }
    }
    return md;
}

}  // namespace mkdata
