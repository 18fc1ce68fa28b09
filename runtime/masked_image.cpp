// Masked image files, BMP files whose signature "BM" is stored as
// two blanks. Each load puts the signature back, loads, and blanks it again.
//
// Correction: a failed load prints one line on standard error naming the file
// and the reason, and marks the run so that it ends with exit status 1.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"

namespace {

void ReportFailure(const char* path, const char* reason) {
    std::fprintf(stderr, "quorvane: cannot load image %s: %s\n", path, reason);
    qv_imageLoadFailed = true;
}

}  // namespace

int32_t LoadMaskedImage(const char* path) {
    errno = 0;
    std::FILE* f = OpenFile(path, "r+b");
    if (!f) {
        // Missing, or not writable: no load is tried and the file is untouched.
        const int err = errno;
        ReportFailure(path, err != 0 ? std::strerror(err) : "cannot open the file for update");
        return -1;
    }
    std::fwrite("BM", 1, 2, f);
    std::fclose(f);

    const int32_t handle = LoadGraphFromFile(path);

    // The blanks go back whether or not the load succeeded.
    f = OpenFile(path, "r+b");
    if (f) {
        std::fwrite("  ", 1, 2, f);
        std::fclose(f);
    }

    if (handle == -1) ReportFailure(path, "not a BMP image that can be decoded");
    return handle;
}
