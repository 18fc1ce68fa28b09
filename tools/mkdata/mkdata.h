// The placeholder data set generator: every image and every sound the game
// names, drawn and synthesised in code (docs/data.md lists them).
//
//   std::string error;
//   if (!mkdata::Generate("data", &error)) ...   // writes data/GDF/... and data/SE/...
//
// Deterministic: the same bytes on every run and every machine (integer
// arithmetic only, no clock, no randomness beyond fixed seeds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

class Canvas;

// A rectangle the game reads from an image (source x, y, width, height), with
// where the game reads it. Every rectangle lies inside its image.
struct Rect {
    int x, y, w, h;
    std::string why;
};

struct ImageSpec {
    std::string name;    // file name in GDF/, without extension ("bg01", "map_a3")
    int width, height;   // pixels
    bool layer;          // drawn in g_layers (at fade 1 without the transparent colour): no magenta
    std::string shows;   // what the picture shows
    std::string usedBy;  // the screens and slots that use it
    std::vector<Rect> reads;  // every rectangle the game reads from it
    void (*draw)(Canvas& canvas, const ImageSpec& item);
};

struct SoundSpec {
    std::string name;    // file name in SE/, with extension ("02.wav")
    std::string sounds;  // what it sounds like
    std::string usedBy;  // where the game loads or plays it
    bool loop;           // played looping (a tune)
    std::vector<std::int16_t> (*synth)();  // 22050 Hz mono samples
};

// Every image, in the order of docs/data.md.
const std::vector<ImageSpec>& Images();
// Every sound.
const std::vector<SoundSpec>& Sounds();

constexpr int kSampleRate = 22050;

struct File {
    std::string path;                 // relative to the set's folder: "GDF/bg01", "SE/02.wav"
    std::vector<std::uint8_t> bytes;  // the file's content
};

// Builds every file in memory, images first, each group in catalogue order.
// Throws std::runtime_error when a picture cannot be drawn as specified (a
// caption that does not fit, a size that does not hold a rectangle).
std::vector<File> BuildAll();

// Writes the whole set into dir (created if needed): dir/GDF/<image> and
// dir/SE/<sound>. Files of the set that exist are replaced; nothing else in
// dir is touched. Returns false with a message in *error (if given) when a
// file cannot be built or written.
bool Generate(const std::string& dir, std::string* error);

// The WAV file of 16-bit mono samples at kSampleRate.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples);

// The catalogue as Markdown (the tables and page lists of docs/data.md), with
// the sounds' lengths taken from a build.
std::string CatalogueMarkdown(const std::vector<File>& built);

// 64-bit FNV-1a over every file's path, length and bytes, in the order given.
std::uint64_t Digest(const std::vector<File>& files);

}  // namespace mkdata
