// The game runtime: entry, frame, draw step, save file, images, scene loader.
#pragma once

#include <cstdint>

int GameMain();   // what the program's entry does; its result is the exit status
void RunFrame();
void DrawSprites();
void ResetSceneState(int32_t mode);
void ReadSaveFile();
void WriteSaveFile();
int32_t LoadMaskedImage(const char* path);
void LoadScene(int32_t scene);
