/*
 * Keeps the process-wide folders, stream swap and file helpers the fuzz targets run on. SetUp must
 * come first, since InScratch and CaptureStderr use the paths it stores. Both report trouble
 * through Fail, which aborts.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core.h"
#include "platform/headless.h"
#include "tests/support/test_files.h"

namespace fuzz {
namespace {

std::string g_scratch;
std::string g_home;  // the working directory at start

}  // namespace

void SetUp() {
    headless::Install();
    platform::g_record.recording = false;
    // Read before InScratch changes directory, so its destructor can return here.
    g_home = std::filesystem::current_path().string();
    g_scratch = testfiles::MakeTempDir();  // removes itself when the process ends
}

const std::string& ScratchDir() { return g_scratch; }

InScratch::InScratch() {
    if (chdir(g_scratch.c_str()) != 0) Fail(__FILE__, __LINE__, "cannot enter the scratch folder " + g_scratch);
}

InScratch::~InScratch() {
    if (chdir(g_home.c_str()) != 0) Fail(__FILE__, __LINE__, "cannot go back to " + g_home);
}

CaptureStderr::CaptureStderr() {
    // Mode w+ empties what an earlier capture left and lets Take read back; the name is fixed, so
    // captures must not overlap.
    file_ = std::fopen((g_scratch + "/stderr").c_str(), "w+");
    if (!file_) Fail(__FILE__, __LINE__, "cannot open a file to capture standard error in " + g_scratch);
    real_ = stderr;
    stderr = file_;
}

std::string CaptureStderr::Take() {
    // After an explicit Take the destructor calls this again; the file must not be closed twice.
    if (!file_) return {};
    stderr = real_;
    std::string text;
    // Switching a stream from writing to reading needs a reposition.
    std::rewind(file_);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text.append(buf, n);
    std::fclose(file_);
    file_ = nullptr;
    return text;
}

CaptureStderr::~CaptureStderr() { Take(); }

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    testfiles::WriteFile(path, std::vector<std::uint8_t>(data, data + size));
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) { return testfiles::ReadFile(path); }

bool Exists(const std::string& path) {
    // With an error code, a failed lookup gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::int32_t Read32(const std::uint8_t* p) { return static_cast<std::int32_t>(platform::LoadLE32(p)); }

void Fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
