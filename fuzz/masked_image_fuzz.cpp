// The masked image loader through a real file: whatever the file holds, it is
// afterwards what it was with its first two bytes blank (so a masked file is
// restored byte for byte), a failure is marked for the exit status, and an
// image that loads has a size the decoder's guard allows; a failure says so
// in one line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core.h"
#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp();
    std::filesystem::create_directory(fuzz::ScratchDir() + "/GDF");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InScratch here;
    platform::ResetCore();
    fuzz::WriteBytes("GDF/img", data, size);
    qv_imageLoadFailed = false;

    fuzz::CaptureStderr capture;
    const int handle = LoadMaskedImage(".\\GDF\\img");
    const std::string said = capture.Take();

    std::vector<std::uint8_t> expected(data, data + size);
    if (expected.size() < 2) expected.resize(2);
    expected[0] = expected[1] = ' ';
    FUZZ_CHECK(fuzz::ReadBytes("GDF/img") == expected, "the file was not restored");
    FUZZ_CHECK(handle == -1 || handle >= 1, "handle " + std::to_string(handle));
    FUZZ_CHECK(qv_imageLoadFailed == (handle == -1), "the failure mark disagrees with the handle");
    // A failure is one line naming the file and the reason; a load says nothing.
    const std::string named = "quorvane: cannot load image .\\GDF\\img: ";
    FUZZ_CHECK(handle == -1 ? said.rfind(named, 0) == 0 && said.size() > named.size() + 1 &&
                                  said.find('\n') == said.size() - 1
                            : said.empty(),
               "printed \"" + said + "\"");

    if (handle != -1) {
        int w = 0, h = 0;
        FUZZ_CHECK(headless::ImageSize(handle, &w, &h), "no image behind handle " + std::to_string(handle));
        const std::string size_text = std::to_string(w) + " x " + std::to_string(h);
        FUZZ_CHECK(w >= 1 && h >= 1 && w <= 16384 && h <= 16384 &&
                       static_cast<long long>(w) * h <= 64LL * 1024 * 1024,
                   "loaded at " + size_text);
        const platform::Image* img = platform::FindImage(handle);
        FUZZ_CHECK(img && img->pixels.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                   "pixels do not fill " + size_text);
    }
    return 0;
}
