// Start-up, the frame loop and shutdown.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screens.h"

namespace {

// The caption as UTF-8 (the original passes it in Shift-JIS; the parentheses
// are ASCII characters).
constexpr const char kCaption[] = "Quorvane(\xE4\xBD\x93\xE9\xA8\x93\xE7\x89\x88)";  // Quorvane(体験版)

}  // namespace

void RunFrame() {
    ClearDrawTarget();
    PollInput();
    UpdateState();
    DrawSprites();
    PresentScreen();
}

int GameMain() {
    // Start-up.
    SetLogFileEnabled(0);
    SetWindowCaption(kCaption);
    ChangeWindowMode(1);
    if (InitPlatform() == -1) return -1;  // nothing further, nothing released
    SelectDrawTarget(-2);
    g_padInUse = GetPadCount();
    SetColorKey(255, 0, 255);

    // Main loop.
    if (PumpWindowMessages() == 0) {
        while (g_quit == 0) {
            if (g_frameDelay > 0) Sleep(g_frameDelay);
            RunFrame();
            if (PumpWindowMessages() != 0) break;
        }
    }

    // Shutdown. Nothing is saved at exit.
    FreeAllGraphHandles(0);
    FreeAllSoundHandles(0);
    EndPlatform();
    // Correction: a failed image load ends the program with status 1, not 0.
    return qv_imageLoadFailed ? 1 : 0;
}
