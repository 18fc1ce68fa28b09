// Whether the window lives on an X display without a window manager (a bare
// Xvfb, say). There SDL's full screen request goes unanswered, so the sdl
// backend covers the display with a plain window instead. libX11 is reached
// through the copy SDL has already loaded; nothing is linked for it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/sdl_window.h"

namespace platform {

bool X11LacksWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return false;
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(lib, "XInternAtom"));
    auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
    auto freeData = reinterpret_cast<decltype(&XFree)>(dlsym(lib, "XFree"));
    auto rootOf = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(lib, "XDefaultRootWindow"));
    bool lacks = false;
    if (internAtom && getProperty && freeData && rootOf) {
        Display* dpy = info.info.x11.display;
        const Atom check = internAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == 0) {
            lacks = true;
        } else {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            const int status =
                getProperty(dpy, rootOf(dpy), check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data);
            lacks = status != Success || items == 0;
            if (data) freeData(data);
        }
    }
    dlclose(lib);
    return lacks;
#else
    (void)window;
    return false;
#endif
}

}  // namespace platform
