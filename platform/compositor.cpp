// The software compositor: rectangles of images onto the 640x480 back buffer,
// clipped once per draw, then tight row loops (SSE2 where available).
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Only functions carrying the target("avx2") attribute may hold AVX2 instructions, so the rest
// stays runnable on an older x86-64 processor. The macro says the compiler can build them; whether
// they run is settled by ChooseKernels.
#define QV_HAVE_AVX2_PATH 1
#endif

#include "platform/core.h"

namespace platform {
namespace {

// Each channel is blended on its own and the top byte of the result is 0, whatever s and d hold
// there. With s = 200, d = 100, a = 128 a channel gives t = 25600 + 12700 = 38300, then (38300 + 1
// + 149) >> 8 = 150.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    return (BlendChannel((s >> 16) & 0xff, (d >> 16) & 0xff, a) << 16) |
           (BlendChannel((s >> 8) & 0xff, (d >> 8) & 0xff, a) << 8) | BlendChannel(s & 0xff, d & 0xff, a);
}

// Opaque rows are copied by our own loop, not memcpy: for rows of about 2 KiB
// and more glibc's memcpy turns to "rep movsb", which on some processors runs
// several times slower when the destination lies just above the source modulo
// 4 KiB, as some image and screen addresses do (measured: a stage frame 8
// times a plain copy instead of 1.3 times).
void RowCopySse(std::uint32_t* d, const std::uint32_t* s, int n) {
    // i carries over from the vector loop to the scalar one: for n = 10 two steps copy 8 pixels
    // and the tail copies 2. Without SSE2 the tail does the whole row.
    int i = 0;
#if defined(__SSE2__)
    // The unaligned load and store are needed because a clipped row can begin at any pixel.
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
    for (; i < n; ++i) d[i] = s[i];
}

// The comparison with key covers all 32 bits, so a pixel is transparent only if its top byte
// matches the key's as well.
void RowKeyedSse(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // A lane of m is all ones where the source is the key, so r keeps the destination there
        // and takes the source elsewhere. All four pixels are written back, the transparent ones
        // with their old value.
        const __m128i m = _mm_cmpeq_epi32(sv, k);
        const __m128i r = _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, sv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
#endif
    for (; i < n; ++i) {
        if (s[i] != key) d[i] = s[i];
    }
}

#if defined(__SSE2__)
// Blends 4 pixels: per byte (s*a + d*(255-a)) / 255, exact.
inline __m128i Blend4(__m128i sv, __m128i dv, __m128i av, __m128i iav) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    // Bytes are widened to 16 bits before multiplying. The weights add up to 255, so a sum is at
    // most 255 * 255 = 65025 and fits an unsigned 16-bit lane; weights with a larger total would
    // wrap.
    __m128i tlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), av),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), iav));
    __m128i thi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), av),
                                _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), iav));
    // The same division by 255 as in BlendChannel. The largest intermediate is 65025 + 1 + 254 =
    // 65280, so nothing overflows, and the shifts must be logical because such values have the
    // sign bit set.
    tlo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tlo, one), _mm_srli_epi16(tlo, 8)), 8);
    thi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(thi, one), _mm_srli_epi16(thi, 8)), 8);
    // Every lane is at most 255 by now, so the saturating pack changes no value.
    return _mm_packus_epi16(tlo, thi);
}
#endif

// The vector step blends the top byte like a channel while BlendPixel clears it. Both agree as
// long as pixels are 0x00RRGGBB, since blending 0 with 0 gives 0.
void RowBlendSse(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t a) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i av = _mm_set1_epi16(static_cast<short>(a));
    // Needs a within 0..255; Blit calls the blending loops with 1..254 only.
    const __m128i iav = _mm_set1_epi16(static_cast<short>(255 - a));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Blend4(sv, dv, av, iav));
    }
#endif
    for (; i < n; ++i) d[i] = BlendPixel(s[i], d[i], a);
}

// Transparency is decided on the source pixel before blending, so a blended result that happens to
// equal the key is still written.
void RowBlendKeyedSse(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t a, std::uint32_t key) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i av = _mm_set1_epi16(static_cast<short>(a));
    const __m128i iav = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i m = _mm_cmpeq_epi32(sv, k);
        // The mask has one bit per byte, 16 in all. Skipping here saves the destination load, the
        // blend and the store.
        if (_mm_movemask_epi8(m) == 0xffff) continue;  // all transparent
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // The transparent lanes are blended too, but the masks below throw those results away and
        // put dv back.
        const __m128i r = Blend4(sv, dv, av, iav);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, r)));
    }
#endif
    for (; i < n; ++i) {
        if (s[i] != key) d[i] = BlendPixel(s[i], d[i], a);
    }
}


#if defined(QV_HAVE_AVX2_PATH)
// Gives the same bytes as Blend4, with the division by 255 done by a multiplication instead of two
// additions and a shift.
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i sv, __m256i dv, __m256i av, __m256i iav) {
    const __m256i zero = _mm256_setzero_si256();
    // 0x8081 does not fit a signed short; the cast keeps its bits, and _mm256_mulhi_epu16 reads
    // them as unsigned.
    const __m256i k8081 = _mm256_set1_epi16(static_cast<short>(0x8081));
    __m256i tlo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), av),
                                   _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), iav));
    __m256i thi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), av),
                                   _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), iav));
    // t / 255 == (t * 0x8081) >> 23 for every 16-bit t (tested exhaustively).
    tlo = _mm256_srli_epi16(_mm256_mulhi_epu16(tlo, k8081), 7);
    // The high half of the product is already a shift by 16, and 7 more make the 23. For t = 38300
    // the high half is 19225, and 19225 >> 7 = 150.
    thi = _mm256_srli_epi16(_mm256_mulhi_epu16(thi, k8081), 7);
    return _mm256_packus_epi16(tlo, thi);  // in-lane unpack and pack keep the order
}

__attribute__((target("avx2"))) void RowCopyAvx2(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
    }
    for (; i < n; ++i) d[i] = s[i];
}

// Same result as RowKeyedSse, but each group of 8 pixels is sorted into all opaque, all
// transparent or mixed, and only a mixed one reads the destination.
__attribute__((target("avx2"))) void RowKeyedAvx2(std::uint32_t* d, const std::uint32_t* s, int n,
                                                   std::uint32_t key) {
    int i = 0;
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i m = _mm256_cmpeq_epi32(sv, k);
        // 32 bytes give 32 mask bits, so a wholly transparent group reads as -1 in an int, not as
        // 0xffff as in the 4-pixel loops.
        const int bits = _mm256_movemask_epi8(m);
        if (bits == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
        } else if (bits != -1) {
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            // blendv takes its second operand, the old destination, where the mask is set.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(sv, dv, m));
        }
    }
    for (; i < n; ++i) {
        if (s[i] != key) d[i] = s[i];
    }
}

__attribute__((target("avx2"))) void RowBlendAvx2(std::uint32_t* d, const std::uint32_t* s, int n,
                                                   std::uint32_t a) {
    int i = 0;
    const __m256i av = _mm256_set1_epi16(static_cast<short>(a));
    const __m256i iav = _mm256_set1_epi16(static_cast<short>(255 - a));
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Blend8(sv, dv, av, iav));
    }
    for (; i < n; ++i) d[i] = BlendPixel(s[i], d[i], a);
}

__attribute__((target("avx2"))) void RowBlendKeyedAvx2(std::uint32_t* d, const std::uint32_t* s, int n,
                                                        std::uint32_t a, std::uint32_t key) {
    int i = 0;
    const __m256i av = _mm256_set1_epi16(static_cast<short>(a));
    const __m256i iav = _mm256_set1_epi16(static_cast<short>(255 - a));
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i m = _mm256_cmpeq_epi32(sv, k);
        if (_mm256_movemask_epi8(m) == -1) continue;  // all transparent
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // The operands are in the order blended, old, mask: swapping the first two would draw the
        // transparent pixels and keep the others.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(Blend8(sv, dv, av, iav), dv, m));
    }
    for (; i < n; ++i) {
        if (s[i] != key) d[i] = BlendPixel(s[i], d[i], a);
    }
}
#endif

// One set of row loops. Each takes destination, source and a pixel count that is already clipped;
// none checks bounds itself. The sets must draw identical pixels, since the processor decides
// which one is used.
struct Kernels {
    void (*copy)(std::uint32_t*, const std::uint32_t*, int);
    void (*keyed)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
    void (*blend)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
    void (*blendKeyed)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t, std::uint32_t);
};

Kernels ChooseKernels() {
#if defined(QV_HAVE_AVX2_PATH)
    // Fills in the processor data that __builtin_cpu_supports reads, which matters if this is
    // reached before the static constructors have run.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return {RowCopyAvx2, RowKeyedAvx2, RowBlendAvx2, RowBlendKeyedAvx2};
#endif
    return {RowCopySse, RowKeyedSse, RowBlendSse, RowBlendKeyedSse};
}

// The choice is made once, on first use, and handed out by reference so that UseBaselineKernels
// can replace it.
Kernels& K() {
    static Kernels kernels = ChooseKernels();
    return kernels;
}

// [lo, hi) of i with 0 <= i < w, 0 <= src + i < srcSize, 0 <= dst + i < dstSize.
void ClipSpan(long long src, long long dst, long long w, long long srcSize, long long dstSize, long long* lo,
              long long* hi) {
    *lo = std::max({0LL, -src, -dst});
    *hi = std::min({w, srcSize - src, dstSize - dst});
}

}  // namespace

bool UseBaselineKernels(bool baseline) {
    K() = baseline ? Kernels{RowCopySse, RowKeyedSse, RowBlendSse, RowBlendKeyedSse} : ChooseKernels();
    // Sets are swapped whole, so comparing one pointer tells which is in use. On a processor
    // without AVX2 the answer is false for either argument.
    return K().keyed != RowKeyedSse;
}

// Clips the rows, then the columns, and passes each remaining row to one of the four loops;
// mirrored drawing has its own loop at the end.
void Blit(const Target& dst, int x, int y, int srcX, int srcY, int width, int height, const Image& image,
          bool keyed, int alpha, bool mirrored) {
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return;
    if (alpha == 0) return;  // draws nothing visible: dst = dst exactly
    // Alpha 255 takes the opaque path, as the blend would return the source exactly.
    const bool blend = alpha > 0 && alpha < 255;
    // A negative alpha becomes a huge number here, which is harmless because a is used only when
    // blend is true.
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);

    long long j0, j1;
    // With srcY = 0, y = -10, height = 50, a 32-row image and a 480-row target, j0 = 10 and j1 =
    // min(50, 32, 490) = 32: image rows 10..31 land on target rows 0..21.
    ClipSpan(srcY, y, height, image.height, dst.height, &j0, &j1);
    if (j0 >= j1) return;

    if (!mirrored) {
        long long i0, i1;
        ClipSpan(srcX, x, width, image.width, dst.width, &i0, &i1);
        if (i0 >= i1) return;
        const int n = static_cast<int>(i1 - i0);
        for (long long j = j0; j < j1; ++j) {
            const std::uint32_t* s =
                image.pixels.data() + static_cast<std::size_t>((srcY + j) * image.width + srcX + i0);
            // Target rows are pitch pixels apart, which may differ from the width; image rows are
            // packed.
            std::uint32_t* d = dst.pixels + static_cast<std::size_t>((y + j) * dst.pitch + x + i0);
            if (blend) {
                if (keyed) {
                    K().blendKeyed(d, s, n, a, image.key);
                } else {
                    K().blend(d, s, n, a);
                }
            } else if (keyed) {
                K().keyed(d, s, n, image.key);
            } else {
                K().copy(d, s, n);
            }
        }
        return;
    }

    // Mirrored: rectangle column i shows image column srcX + width - 1 - i.
    const long long srcRight = static_cast<long long>(srcX) + width - 1;
    // Image column srcRight - i must lie in 0..image.width - 1, which bounds i from both sides.
    // With srcX = 0, x = 0, width = 8 and a 6-column image, srcRight = 7, so i runs from 2 to 7
    // and shows image columns 5 down to 0.
    const long long i0 = std::max({0LL, -static_cast<long long>(x), srcRight - (image.width - 1)});
    const long long i1 = std::min({static_cast<long long>(width), dst.width - static_cast<long long>(x), srcRight + 1});
    if (i0 >= i1) return;
    // Offsets are worked out in integers and only the clipped span's ends
    // become pointers: the rectangle's own corner may lie outside both buffers.
    const long long n = i1 - i0;
    for (long long j = j0; j < j1; ++j) {
        // s starts at the image column for i0 and is read leftwards while d advances, so this path
        // goes pixel by pixel and not through the row loops.
        const std::uint32_t* s =
            image.pixels.data() + static_cast<std::size_t>((srcY + j) * image.width + srcRight - i0);
        std::uint32_t* d = dst.pixels + static_cast<std::size_t>((y + j) * dst.pitch + x + i0);
        for (long long k = 0; k < n; ++k) {
            const std::uint32_t p = *(s - k);
            if (keyed && p == image.key) continue;
            d[k] = blend ? BlendPixel(p, d[k], a) : p;
        }
    }
}

}  // namespace platform
