/*
 * Gives each test its own directory and a recording backend, and helps it read back what was
 * called and drawn. The writers use relative paths, so their files land in the temporary directory
 * only once SetUp has changed into it. The call helpers read the record without clearing it, so
 * they can be used repeatedly on the same calls.
 */
#include "tests/support/game_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "tests/support/test_files.h"

namespace gametest {

std::string ImagePath(const std::string& name) { return ".\\GDF\\" + name; }
std::string SoundPath(const std::string& name) { return ".\\SE\\" + name; }

std::string WriteImage(const std::string& name, int width, int height, std::uint32_t rgb,
                       bool masked) {
    testfiles::WriteFile("GDF/" + name, testfiles::MakeSolidBmp(width, height, rgb, masked));
    return ImagePath(name);
}

std::string WriteImage(const std::string& name, int width, int height,
                       const std::vector<std::uint32_t>& pixels, bool masked) {
    testfiles::WriteFile("GDF/" + name, testfiles::MakeBmp(width, height, pixels, masked));
    return ImagePath(name);
}

std::string WriteSound(const std::string& name, const std::vector<std::int16_t>& samples) {
    std::vector<std::int16_t> s = samples;
    // An empty list stands for the default tone, a square wave of 25 samples at 800 and 25 at
    // -800, so a WAV without samples cannot be asked for here.
    if (s.empty()) {
        s.resize(2205);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i % 50) < 25 ? 800 : -800);
    }
    testfiles::WriteFile("SE/" + name, testfiles::MakeWav(s));
    return SoundPath(name);
}

void StartPlatform() {
    InitPlatform();
    SelectDrawTarget(-2);
    SetColorKey(255, 0, 255);
    headless::TakeCalls();
}

std::vector<headless::Call> CallsNamed(const std::string& name) {
    std::vector<headless::Call> out;
    for (const headless::Call& c : headless::Calls()) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

int CountCalls(const std::string& name) { return static_cast<int>(CallsNamed(name).size()); }

std::string Describe(const headless::Call& call) {
    std::string out = call.name + "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i > 0) out += ",";
        if (const long long* n = std::get_if<long long>(&call.args[i])) {
            out += std::to_string(*n);
        } else {
            // Text is quoted but not escaped, so a path's backslashes appear once.
            out += "\"" + std::get<std::string>(call.args[i]) + "\"";
        }
    }
    return out + ")";
}

std::vector<std::string> DescribeCalls(const std::vector<std::string>& only) {
    std::vector<std::string> out;
    for (const headless::Call& c : headless::Calls()) {
        // An empty filter wants every call; a name listed twice still gives its calls once.
        bool wanted = only.empty();
        for (const std::string& n : only) wanted = wanted || n == c.name;
        if (wanted) out.push_back(Describe(c));
    }
    return out;
}

// Rows are 640 pixels wide, so (3, 2) is index 1283; the mask drops the top byte.
std::uint32_t BackPixel(int x, int y) { return headless::BackBufferPixels()[y * 640 + x] & 0xffffffu; }
std::uint32_t ShownPixel(int x, int y) { return headless::PresentedPixels()[y * 640 + x] & 0xffffffu; }

}  // namespace gametest

void GameTest::SetUp() {
    RestoreProgramStartState();
    headless::Install(options);
    previousDir = std::filesystem::current_path().string();
    dir = testfiles::MakeTempDir();
    std::filesystem::create_directory(dir + "/GDF");
    std::filesystem::create_directory(dir + "/SE");
    // Throwing here keeps the test body from running, and writing its files, in the previous
    // directory.
    if (chdir(dir.c_str()) != 0) throw std::runtime_error("cannot change into " + dir);
    if (startPlatform) gametest::StartPlatform();
}

void GameTest::TearDown() {
    // Left before the removal below, so that the directory being deleted is no longer the current
    // one.
    if (chdir(previousDir.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previousDir;
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing, so the
    // backend is still uninstalled.
    std::filesystem::remove_all(dir, ignored);
    headless::Uninstall();
}
