// The operations the game calls on its platform. Names and arguments follow the
// game's own calls; our layer over SDL2 offers them (see platform/backend.h).
#pragma once

#include <cstdint>
#include <cstdio>

// System.
int SetLogFileEnabled(int flag);
int SetWindowCaption(const char* text);  // UTF-8
int ChangeWindowMode(int windowed);      // 1 window, 0 full screen
int InitPlatform();                      // 0, or -1 on failure
int EndPlatform();
int PumpWindowMessages();                // 0 while open, -1 once closed
int WaitMilliseconds(int ms);
int WaitForKeyStroke();
int GetRandomUpTo(int n);                // uniform 0..n
void Sleep(int ms);

// Graphics. Handles count from 1 and are never reused; 0, -1 and released
// handles are ignored by every operation.
int LoadGraphFromFile(const char* path);
int FreeGraphHandle(int handle);
int FreeGraphHandle(int handle, int logFlag);  // as the map strip calls it; the same
int FreeAllGraphHandles(int logFlag);
int SelectDrawTarget(int target);        // -2: the back buffer
int SetColorKey(int r, int g, int b);
int ClearDrawTarget();
int SetBlendState(int mode, int param);  // 1 and opacity 0..255, or 0 and 0
int DrawGraphPart(int x, int y, int srcX, int srcY, int width, int height, int handle,
                  int transparent, int mirrored);
int PresentScreen();

// Sound.
int LoadSoundFromFile(const char* path);
int StartSoundHandle(int handle, int playType, int fromStart);  // playType 1 once, 3 loop
int HaltSoundHandle(int handle);
int SetSoundHandleVolume(int volume, int handle);  // 0..10000
int SetSoundHandlePan(int pan, int handle);        // -10000..10000
int FreeAllSoundHandles(int logFlag);
int StartFileSound(const char* path, int playType);

// Input.
int CheckKeyDown(int scanCode);  // DirectInput scan codes
int GetPadCount();
int GetPadInputBits(int pad);    // down 1, left 2, right 4, up 8, buttons 16, 32, 64

// The game's own file opens, with its paths (".\\GDF\\bg01") translated.
std::FILE* OpenFile(const char* path, const char* mode);
