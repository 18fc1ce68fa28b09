#include "runtime/scene_layouts.h"

// The screens' layouts are not laid out yet: each scene shows only what the
// common frame of the loader left.
void LayoutTitle() {}
void LayoutStageSelect() {}
void LayoutGallery() {}
void LayoutOptions() {}
void LayoutSpeedSetting(int32_t) {}
void LayoutOpening() {}
