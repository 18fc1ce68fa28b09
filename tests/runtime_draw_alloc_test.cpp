// The draw step's budget: it allocates nothing. The
// global allocation functions of this test program count while a draw runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/game_fixture.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class DrawAllocTest : public GameTest {
protected:
    DrawAllocTest() { options.recordDraws = false; }
};

TEST_F(DrawAllocTest, DrawingEverySlotAllocatesNothing) {
    const int32_t h = LoadMaskedImage(gametest::WriteImage("img", 64, 64, 0x336699).c_str());
    ASSERT_GT(h, 0);
    g_state = 51;
    int32_t fade = 1;
    for (LayerSlot& s : g_layers) s = {h, 0, 0, 64, 64, fade++ % 3};
    for (SpriteSlot* table : {g_shadows, g_props, g_actors}) {
        for (int i = 0; i < 2; ++i) table[i] = {h, 10 * i, 0, 64, 64, fade++ % 4, 0, 0, 0, 0, 0, 0};
    }
    for (SpriteSlot& s : g_hud) s = {h, 5, 5, 64, 64, fade++ % 5, 0, 0, 0, 0, 0, 0};
    for (SpriteSlot& s : g_msgSprites) s = {h, 5, 5, 64, 64, 1 + fade++ % 300, 0, 0, 0, 0, 0, 0};
    DrawSprites();  // a first draw may settle anything lazy in the backend

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 10; ++i) DrawSprites();
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
}

}  // namespace
