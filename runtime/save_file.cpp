// The save file "save0", 44 one-byte values, a low byte of 10
// stored as 13 10.
//
// Corrections: the file is written to "save0.tmp" beside it and renamed over
// "save0" only when every byte reached the disk, so a failed or interrupted
// write keeps the previous save, and the folder is synced after the rename, so
// the new save's name survives a power cut as well; the temporary is made new
// each time, whatever stood at its name removed first and a link there never
// followed (a folder there is left alone, and then nothing is written), and it
// takes the permission bits of the save it replaces; a "save0" that is a
// symbolic link (a save kept in a synced folder) stays one: the file at the
// end of its chain is what is written, through a temporary beside it; a file
// shorter than 41 values leaves the missing values at their defaults; a frame
// delay read outside 0..59 is brought to the nearer bound; a "save0" that is
// there but cannot be read (no permission, a folder, a loop of links) gives
// the defaults, as a missing one does, but is said once on standard error and
// never written over in this run; a write that fails for any other reason (a
// full disk, a folder that may not be written in) is said on standard error,
// one line each time, and the game goes on with the save on disk as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/save_file.h"

namespace {

constexpr const char kSaveName[] = "save0";

constexpr int kValueCount = 44;
constexpr int kValuesRead = 41;

// The 44 values in the file's order.
int32_t* const kSaveValues[kValueCount] = {
    &g_firstRunDone,    &g_saveSpare2,       &g_saveSpare3,     &g_titleAltMenu,
    &g_frameDelay,      &g_musicOn,          &g_bonusUnlocked,  &g_bonusMarker,
    &g_extraOptionAvail, &g_bonusEnemyMarker, &g_saveSpare11,
    &g_stageCleared[0], &g_stageCleared[1],  &g_stageCleared[2], &g_stageCleared[3],
    &g_stageCleared[4],
    &g_saveSpareB[0],   &g_saveSpareB[1],    &g_saveSpareB[2],  &g_saveSpareB[3],
    &g_saveSpareB[4],   &g_saveSpareB[5],    &g_saveSpareB[6],  &g_saveSpareB[7],
    &g_saveSpareB[8],   &g_saveSpareB[9],
    &g_saveSpareA[0],   &g_saveSpareA[1],    &g_saveSpareA[2],  &g_saveSpareA[3],
    &g_saveSpareA[4],   &g_saveSpareA[5],    &g_saveSpareA[6],  &g_saveSpareA[7],
    &g_saveSpareA[8],   &g_saveSpareA[9],    &g_saveSpareA[10], &g_saveSpareA[11],
    &g_saveSpareA[12],  &g_saveSpareA[13],   &g_saveSpareA[14],
    &g_saveSpareC[0],   &g_saveSpareC[1],    &g_saveSpareC[2],
};

// The file a write of "save0" replaces: "save0" itself, or the end of its
// chain of symbolic links (relative links taken from the link's folder), which
// need not exist yet: a dangling link gets its target created. 0, or for a
// loop or a link that cannot be read the errno why: then nothing is written.
int FindSaveTarget(std::filesystem::path* target) {
    std::filesystem::path p = kSaveName;
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            *target = p;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = p;
            return 0;
        }
        char buf[4096];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n < 0) return errno;
        if (n == 0 || static_cast<std::size_t>(n) >= sizeof buf) return ENAMETOOLONG;
        const std::filesystem::path next(std::string(buf, static_cast<std::size_t>(n)));
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return ELOOP;
}

void SetDefaults() {
    for (int32_t* value : kSaveValues) *value = 0;
    g_musicOn = 1;
}

void LeaveUnreadableSave(int err) {
    std::fprintf(stderr,
                 "quorvane: cannot read the save file %s: %s; starting from the defaults, and %s is left as it is\n",
                 kSaveName, std::strerror(err), kSaveName);
    qv_saveUnreadable = true;
}

// Said once per failed write: the player's name for the save, and where the
// failing call was when that is another file (the temporary, the end of
// save0's links), so that a folder in the way or a missing one can be found.
void SayUnwritten(const char* at, int err) {
    if (std::strcmp(at, kSaveName) == 0) {
        std::fprintf(stderr, "quorvane: cannot write the save file %s: %s; the save on disk is left as it was\n",
                     kSaveName, std::strerror(err));
    } else {
        std::fprintf(stderr,
                     "quorvane: cannot write the save file %s (at %s): %s; the save on disk is left as it was\n",
                     kSaveName, at, std::strerror(err));
    }
}

std::function<int(SaveWriteStep)>& WriteFault() {
    static std::function<int(SaveWriteStep)> fault;
    return fault;
}

// The errno a test fails `step` with, or 0.
int FaultAt(SaveWriteStep step) {
    const std::function<int(SaveWriteStep)>& fault = WriteFault();
    return fault ? fault(step) : 0;
}

// All of `bytes` to `fd`, through short writes and interruptions. False with
// errno set when a write fails.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        if (const int err = FaultAt(SaveWriteStep::kWrite)) {
            errno = err;
            return false;
        }
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {  // not a regular file's answer; nothing would ever get further
            errno = EIO;
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SetSaveWriteFault(std::function<int(SaveWriteStep)> fault) { WriteFault() = std::move(fault); }

void WriteSaveFile() {
    // Never replace a save that is there but could not be read: the player's
    // progress may still be in it, and the read has said so already.
    if (qv_saveUnreadable) return;
    // Every name the write uses is made before the temporary is: running out
    // of memory after that would leave it behind. Out of memory here, the
    // write fails as one the disk refuses.
    std::string target;
    std::string temp;
    std::string folder;  // the folder the rename is in: empty for the working one
    try {
        std::filesystem::path found;
        if (const int err = FindSaveTarget(&found)) {
            SayUnwritten(kSaveName, err);
            return;
        }
        target = found.string();
        // "save0.tmp" unless save0 is a link: the temporary lies beside the
        // file it replaces, so the rename stays in one folder and is atomic.
        temp = target + ".tmp";
        if (found.has_parent_path()) folder = found.parent_path().string();
    } catch (const std::bad_alloc&) {
        SayUnwritten(kSaveName, ENOMEM);
        return;
    }
    // Whatever stands at the temporary name goes first, and the file is then
    // made new: a link planted there must not get the save written through
    // it, nor be renamed over save0. A folder there is not removed (it may
    // hold something): the unlink fails and nothing is written. Both by the
    // exact name, as the rename takes it: the platform's lookup without
    // regard to case could hand us a stray "SAVE0.TMP", and the rename would
    // then never find what was written.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        SayUnwritten(temp.c_str(), errno);
        return;
    }
    // The new file takes the permission bits of the save it replaces (a save
    // the player made private or read-only by its mode bits stays so); a
    // first save gets the umask's, as any new file. It is created with no
    // more bits than it will keep, so that no one it is kept from can open it
    // in between.
    struct stat replaced {};
    const bool replacing = ::lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    const mode_t keep = replaced.st_mode & 07777;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          replacing ? keep & 0777 : 0666);
    if (fd < 0) {
        SayUnwritten(temp.c_str(), errno);  // nothing made, so nothing to remove
        return;
    }
    // A folder that refuses modes (FAT, some synced mounts) still gets the
    // save: the bytes matter more than the bits.
    if (replacing) (void)::fchmod(fd, keep);
    unsigned char bytes[2 * kValueCount];
    std::size_t count = 0;
    for (const int32_t* value : kSaveValues) {
        const unsigned char low = static_cast<unsigned char>(*value & 0xff);
        if (low == 10) bytes[count++] = 13;
        bytes[count++] = low;
    }
    // The first call to fail names the reason; the file is closed whatever
    // happened, and a close that fails may be the first to report a lost write.
    int err = 0;
    if (!WriteAll(fd, bytes, count)) {
        err = errno;
    } else if (const int fault = FaultAt(SaveWriteStep::kSync)) {
        err = fault;
    } else if (::fsync(fd) != 0) {
        err = errno;
    }
    const int closeFault = FaultAt(SaveWriteStep::kClose);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (closeFault != 0 && err == 0) err = closeFault;
    const char* at = temp.c_str();
    if (err == 0) {
        at = target.c_str();
        if (const int fault = FaultAt(SaveWriteStep::kRename)) {
            err = fault;
        } else if (std::rename(temp.c_str(), target.c_str()) != 0) {
            err = errno;
        }
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        SayUnwritten(at, err);
        return;
    }
    // The rename is an entry in the folder: synced too, so that a power cut
    // cannot leave the folder naming the old file. Should that fail the save
    // is still made; there is nothing to undo, but the player is told. A file
    // system that has no such sync for folders (EINVAL) has nothing to fail.
    int dirErr = 0;
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        dirErr = errno;
    } else {
        if (const int fault = FaultAt(SaveWriteStep::kFolderSync)) {
            dirErr = fault;
        } else if (::fsync(dir) != 0) {
            dirErr = errno;
        }
        ::close(dir);
    }
    if (dirErr != 0 && dirErr != EINVAL) {
        std::fprintf(stderr,
                     "quorvane: cannot sync the folder of the save file %s%s%s%s: %s; the new save is in place "
                     "but may not survive a power cut\n",
                     kSaveName, folder.empty() ? "" : " (at ", folder.c_str(), folder.empty() ? "" : ")",
                     std::strerror(dirErr));
    }
}

void ReadSaveFile() {
    SetDefaults();
    qv_saveUnreadable = false;

    errno = 0;
    std::FILE* f = OpenFile(kSaveName, "rb");
    if (!f) {
        // No save: the defaults stand. One that is there but unreadable too,
        // and it is kept from being replaced.
        const int err = errno;
        if (err != ENOENT) LeaveUnreadableSave(err != 0 ? err : EIO);
        return;
    }
    for (int i = 0; i < kValuesRead; ++i) {
        int c = std::getc(f);
        if (c == EOF) break;  // a short file: the missing values keep their defaults
        if (c == 13) {
            const int next = std::getc(f);
            if (next == 10) {
                c = 10;
            } else if (next != EOF) {
                std::ungetc(next, f);
            }
        }
        *kSaveValues[i] = c;
    }
    const int err = std::ferror(f) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(f);
    if (err != 0) {
        SetDefaults();  // what was read before the error is not trusted either
        LeaveUnreadableSave(err);
        return;
    }

    if (g_frameDelay < 0) g_frameDelay = 0;
    if (g_frameDelay > 59) g_frameDelay = 59;
}
