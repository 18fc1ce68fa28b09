// The save reader and writer against the 13 10 rule. Whatever bytes "save0"
// holds, the values read are what the rule makes of them; the file written
// back holds each value's low byte with 10 as 13 10 and nothing else; and
// reading that file gives the same values again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"

namespace {

constexpr int kValues = 44;
constexpr int kRead = 41;
using Values = std::array<std::int32_t, kValues>;

// The file's order, as the save format lays it down.
std::array<std::int32_t*, kValues> FileOrder() {
    std::array<std::int32_t*, kValues> v{};
    int n = 0;
    for (std::int32_t* p : {&g_firstRunDone, &g_saveSpare2, &g_saveSpare3, &g_titleAltMenu, &g_frameDelay,
                            &g_musicOn, &g_bonusUnlocked, &g_bonusMarker, &g_extraOptionAvail,
                            &g_bonusEnemyMarker, &g_saveSpare11}) {
        v[n++] = p;
    }
    for (std::int32_t& x : g_stageCleared) v[n++] = &x;
    for (std::int32_t& x : g_saveSpareB) v[n++] = &x;
    for (std::int32_t& x : g_saveSpareA) v[n++] = &x;
    for (std::int32_t& x : g_saveSpareC) v[n++] = &x;
    return v;
}

Values Current() {
    static const std::array<std::int32_t*, kValues> order = FileOrder();
    Values out{};
    for (int i = 0; i < kValues; ++i) out[i] = *order[i];
    return out;
}

// The reading rule: a 13 followed by a 10 is one 10; every other byte is
// itself; a short file leaves the defaults; the delay is held within 0..59.
Values Decode(const std::vector<std::uint8_t>& bytes) {
    Values v{};
    v[5] = 1;  // the music option
    std::size_t at = 0;
    for (int i = 0; i < kRead && at < bytes.size(); ++i) {
        if (bytes[at] == 13 && at + 1 < bytes.size() && bytes[at + 1] == 10) {
            v[i] = 10;
            at += 2;
        } else {
            v[i] = bytes[at++];
        }
    }
    if (v[4] > 59) v[4] = 59;
    return v;
}

std::vector<std::uint8_t> Encode(const Values& v) {
    std::vector<std::uint8_t> out;
    for (std::int32_t x : v) {
        const auto low = static_cast<std::uint8_t>(x & 0xff);
        if (low == 10) out.push_back(13);
        out.push_back(low);
    }
    return out;
}

std::string Show(const Values& v) {
    std::string s;
    for (std::int32_t x : v) s += std::to_string(x) + " ";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InScratch here;
    fuzz::WriteBytes("save0", data, size);

    ReadSaveFile();
    const Values first = Current();
    const Values expected = Decode(std::vector<std::uint8_t>(data, data + size));
    FUZZ_CHECK(first == expected, "read " + Show(first) + "; the rule gives " + Show(expected));

    WriteSaveFile();
    FUZZ_CHECK(!fuzz::Exists("save0.tmp"), "the temporary file was left behind");
    const std::vector<std::uint8_t> written = fuzz::ReadBytes("save0");
    FUZZ_CHECK(written == Encode(first), "the written file is not the values' low bytes with 10 as 13 10");
    for (std::size_t i = 0; i < written.size(); ++i) {
        FUZZ_CHECK(written[i] != 10 || (i > 0 && written[i - 1] == 13),
                   "a 10 without its 13 at byte " + std::to_string(i));
    }

    ReadSaveFile();
    FUZZ_CHECK(Current() == first, "read back " + Show(Current()) + " after writing " + Show(first));
    return 0;
}
