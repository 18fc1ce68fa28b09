// The branches of the button handlers, one set per screen, and the sound files
// the screens play by name. The handlers OnUp ... OnEscape (button_handlers.cpp,
// state_machine.cpp) dispatch on g_state to these; each screen's file holds its
// own branches.
#pragma once

// Sounds played by name.
inline constexpr const char kSoundCursor[] = ".\\SE\\01.wav";   // cursor moved
inline constexpr const char kSoundConfirm[] = ".\\SE\\02.wav";  // confirmed
inline constexpr const char kSoundStep[] = ".\\SE\\05.wav";     // speed changed
inline constexpr const char kSoundRefuse[] = ".\\SE\\06.wav";   // refused

// Title, state 1 (title.cpp).
void TitleOnUp();
void TitleOnDown();
void TitleOnConfirm();

// Stage select, state 50 (stage_select.cpp).
void StageSelectOnUp();
void StageSelectOnDown();
void StageSelectOnConfirm();

// Stage, state 51 (stage_buttons.cpp).
void StageOnUp();
void StageOnDown();
void StageOnConfirm();

// Gallery, state 70 (gallery.cpp).
void GalleryOnUp();
void GalleryOnDown();
void GalleryOnLeft();
void GalleryOnRight();
void GalleryOnConfirm();

// Options, state 80 (options.cpp).
void OptionsOnUp();
void OptionsOnDown();
void OptionsOnConfirm();

// Speed setting, states 81 and 82 (speed_setting.cpp).
void SpeedOnLeft();
void SpeedOnRight();

// Opening, state 90 (opening.cpp).
void OpeningOnConfirm();
