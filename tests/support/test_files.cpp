#include "tests/support/test_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <stdexcept>

#include "tests/support/le_bytes.h"
#include "tests/support/wav_files.h"

// The sanitizers' hook for a function to run before they end the process
// after a report; absent (null) in a build without them.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace testfiles {
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::vector<std::uint32_t>& pixels,
                                  bool masked) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * height);
    std::vector<std::uint8_t> out;
    out.push_back(masked ? ' ' : 'B');
    out.push_back(masked ? ' ' : 'M');
    Put32(out, 54 + dataSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, dataSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int row = height - 1; row >= 0; --row) {
        for (int col = 0; col < width; ++col) {
            const std::uint32_t p = pixels.at(static_cast<size_t>(row * width + col));
            out.push_back(p & 0xff);
            out.push_back((p >> 8) & 0xff);
            out.push_back((p >> 16) & 0xff);
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<std::uint8_t> MakeSolidBmp(int width, int height, std::uint32_t rgb, bool masked) {
    return MakeBmp(width, height, std::vector<std::uint32_t>(static_cast<size_t>(width * height), rgb),
                   masked);
}

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int rate) {
    WavShape shape;
    shape.channels = channels;
    shape.rate = rate;
    shape.data = S16SampleBytes(samples);
    return MakeWav(shape);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

namespace {

// The folders MakeTempDir made, each with the process that made it: a forked
// child inherits the list but must not remove its parent's folders.
struct TempDir {
    std::string path;
    pid_t owner;
};

struct TempDirs {
    std::mutex mutex;
    std::list<TempDir> dirs;  // stable addresses: the crash command points into them
    // The shell command that removes this process's folders, built ahead
    // because a crash handler may not allocate.
    std::vector<char*> crashCommand;
    std::atomic<char* const*> crashArgv{nullptr};
    std::atomic<pid_t> crashOwner{0};
};

// Never destroyed: the removal at exit runs after static destructors may have.
TempDirs& Registry() {
    static TempDirs* dirs = new TempDirs;
    return *dirs;
}

// Removes a tree, making each folder writable and searchable first, so a test
// that left a folder read-only or unreadable cannot keep it alive.
void RemoveTree(const std::filesystem::path& p) {
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(p, ec))) {
        ::chmod(p.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(p, ec)) RemoveTree(entry.path());
    }
    std::filesystem::remove(p, ec);
}

void RemoveOwnAtExit() {
    TempDirs& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const pid_t self = ::getpid();
    for (const TempDir& d : r.dirs) {
        if (d.owner == self) RemoveTree(d.path);
    }
}

// Only async-signal-safe calls from here on: the process is dying, its heap
// may be broken.
void RemoveOwnOnCrash() {
    TempDirs& r = Registry();
    char* const* argv = r.crashArgv.load();
    if (!argv || r.crashOwner.load() != ::getpid()) return;
    char* const noEnvironment[] = {nullptr};
    // Forked by the system call itself, as the sanitizers start their
    // symbolizer from here: a sanitizer's vfork, run on its deadly-signal
    // stack, faults before the wait and the process ends with the remover
    // still running; libc's fork runs atfork handlers and takes locks.
    const pid_t child = static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
    if (child == 0) {
        ::execve("/bin/sh", argv, noEnvironment);
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[NSIG];

void OnCrash(int sig) {
    RemoveOwnOnCrash();
    ::sigaction(sig, &g_previous[sig], nullptr);
    ::raise(sig);
}

void InstallCleanup() {
    std::atexit(RemoveOwnAtExit);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(RemoveOwnOnCrash);
    for (int sig : kCrashSignals) {
        struct sigaction previous;
        if (::sigaction(sig, nullptr, &previous) != 0) continue;
        // A handler already there (a sanitizer's) reports the crash itself and
        // calls the death callback.
        if ((previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL) continue;
        g_previous[sig] = previous;
        struct sigaction action {};
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        ::sigaction(sig, &action, nullptr);
    }
}

void Register(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallCleanup);
    TempDirs& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const pid_t self = ::getpid();
    r.dirs.push_back(TempDir{path, self});
    static char shell[] = "sh", dashC[] = "-c", name[] = "quorvane-test-cleanup";
    static char script[] = "chmod -R u+rwx -- \"$@\" 2>/dev/null; rm -rf -- \"$@\"";
    std::vector<char*> command = {shell, dashC, script, name};
    for (TempDir& d : r.dirs) {
        if (d.owner == self) command.push_back(d.path.data());
    }
    command.push_back(nullptr);
    r.crashArgv.store(nullptr);
    r.crashCommand.swap(command);
    r.crashOwner.store(self);
    r.crashArgv.store(r.crashCommand.data());
}

}  // namespace

std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quorvane-test-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        throw std::runtime_error("cannot create a temporary directory " + tmpl + ": " + std::strerror(errno));
    }
    Register(tmpl);
    return tmpl;
}

}  // namespace testfiles
