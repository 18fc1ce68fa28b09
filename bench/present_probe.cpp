// Loaded into the real game with LD_PRELOAD by bench/real_game.sh: counts the
// frames the game presents and names SDL's renderer, in a small shared file
// (QV_PRESENT_PROBE) that the script reads while the game runs. Not part of
// the game.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The file's layout: the count of presents (8 bytes, native order), then the
// renderer's name (56 bytes, NUL-padded).
struct Probe {
    std::uint64_t presents;
    char renderer[56];
};

Probe* Shared() {
    static Probe* probe = []() -> Probe* {
        const char* path = std::getenv("QV_PRESENT_PROBE");
        if (!path || !*path) return nullptr;
        const int fd = open(path, O_RDWR | O_CREAT, 0644);
        if (fd < 0) return nullptr;
        void* m = ftruncate(fd, sizeof(Probe)) == 0
                      ? mmap(nullptr, sizeof(Probe), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                      : MAP_FAILED;
        close(fd);
        return m == MAP_FAILED ? nullptr : static_cast<Probe*>(m);
    }();
    return probe;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (Probe* p = Shared()) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
            std::strncmp(p->renderer, info.name, sizeof p->renderer - 1) != 0) {
            std::memset(p->renderer, 0, sizeof p->renderer);
            std::strncpy(p->renderer, info.name, sizeof p->renderer - 1);
        }
        __atomic_add_fetch(&p->presents, 1, __ATOMIC_RELAXED);
    }
    if (next) next(renderer);
}
