// The save file "save0", 44 one-byte values, a low byte of 10
// stored as 13 10.
//
// Corrections: the file is written to "save0.tmp" beside it and renamed over
// "save0" only when every byte reached the disk, so a failed or interrupted
// write keeps the previous save; a file shorter than 41 values leaves the
// missing values at their defaults; a frame delay read outside 0..59 is brought
// to the nearer bound.
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"

namespace {

constexpr const char kSaveName[] = "save0";
constexpr const char kTempName[] = "save0.tmp";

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

}  // namespace

void WriteSaveFile() {
    // Opened by its exact name, as std::rename takes it: the platform's
    // lookup without regard to case could hand us a stray "SAVE0.TMP", and
    // the rename would then never find what was written.
    std::FILE* f = std::fopen(kTempName, "wb");
    if (!f) return;  // nothing written, no message; "save0" stays as it was
    bool ok = true;
    for (const int32_t* value : kSaveValues) {
        const unsigned char low = static_cast<unsigned char>(*value & 0xff);
        if (low == 10) {
            ok = ok && std::fputc(13, f) != EOF;
        }
        ok = ok && std::fputc(low, f) != EOF;
    }
    ok = ok && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(kTempName, kSaveName) != 0) std::remove(kTempName);
}

void ReadSaveFile() {
    for (int32_t* value : kSaveValues) *value = 0;
    g_musicOn = 1;

    std::FILE* f = OpenFile(kSaveName, "rb");
    if (!f) return;  // the defaults stand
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
    std::fclose(f);

    if (g_frameDelay < 0) g_frameDelay = 0;
    if (g_frameDelay > 59) g_frameDelay = 59;
}
