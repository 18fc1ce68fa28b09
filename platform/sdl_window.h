// Helpers of the sdl backend that need the windowing system's own headers.
#pragma once

struct SDL_Window;

namespace platform {

// True on an X display without a window manager, where full screen requests
// go unanswered.
bool X11LacksWindowManager(SDL_Window* window);

}  // namespace platform
