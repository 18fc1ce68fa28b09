// The fixture every suite of the game's code builds on, and small helpers.
//
// GameTest::SetUp restores the program-start state of every global, installs
// the headless backend with `options`, makes a fresh temporary working
// directory holding empty GDF/ and SE/ folders and changes into it, and (unless
// `startPlatform` is false) makes the start-up calls a running game has made
// (InitPlatform, SelectDrawTarget(-2), SetColorKey(255, 0, 255)) and then drops
// the recorded calls, so a test starts with an empty record. TearDown returns to
// the previous directory, removes the temporary one and uninstalls the backend.
//
// Derived fixtures set `options` or `startPlatform` in their constructor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace gametest {

// The game's path texts for a file name: ".\GDF\<name>" and ".\SE\<name>".
std::string ImagePath(const std::string& name);
std::string SoundPath(const std::string& name);

// Writes GDF/<name> (in the current directory) as a 24-bit BMP, masked (first
// two bytes blank) unless `masked` is false; returns the game's path text for
// it. Pixels are 0xRRGGBB, row by row from the top.
std::string WriteImage(const std::string& name, int width, int height, std::uint32_t rgb,
                       bool masked = true);
std::string WriteImage(const std::string& name, int width, int height,
                       const std::vector<std::uint32_t>& pixels, bool masked = true);
// Writes SE/<name> as a 16-bit mono WAV (by default 100 ms of a quiet tone);
// returns the game's path text.
std::string WriteSound(const std::string& name, const std::vector<std::int16_t>& samples = {});

// The start-up calls of GameMain that tests of a running game need before
// loading images (the colour key is taken at load time); drops the record.
void StartPlatform();

// Recorded calls (headless::Calls(), not taken) with the given name.
std::vector<headless::Call> CallsNamed(const std::string& name);
int CountCalls(const std::string& name);
// One call as text, e.g. DrawGraphPart(0,0,0,0,640,480,1,0,0) or
// StartFileSound(".\SE\07.wav",1); and the whole record so, in order. With a
// name filter, only the calls whose name is in it.
std::string Describe(const headless::Call& call);
std::vector<std::string> DescribeCalls(const std::vector<std::string>& only = {});

// A pixel of the back buffer as composed so far, or of the last presented
// frame, as 0xRRGGBB.
std::uint32_t BackPixel(int x, int y);
std::uint32_t ShownPixel(int x, int y);

}  // namespace gametest

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    headless::Options options;   // what SetUp installs
    bool startPlatform = true;   // make the start-up calls in SetUp
    std::string dir;             // the temporary working directory
    std::string previousDir;     // the working directory before SetUp
};
