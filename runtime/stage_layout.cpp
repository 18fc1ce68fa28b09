#include "runtime/scene_layouts.h"

// The stage has no layout yet: a chosen stage shows an empty screen.
void LayoutStage() {}
