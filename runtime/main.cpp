#include <malloc.h>

#include "runtime/runtime.h"

int main() {
    // One heap for every thread: glibc would give each background loading
    // thread a heap of its own, which keeps the temporaries of its largest
    // sound conversion (several MB) for the rest of the run.
    mallopt(M_ARENA_MAX, 1);
    return GameMain();
}
