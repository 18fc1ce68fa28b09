// The synthesised sounds (sounds.cpp): 22050 Hz mono 16-bit samples, each from
// integer oscillators (square, pulse, triangle, saw, a sine table) and a
// seeded noise generator under linear or quadratic envelopes.
#pragma once

#include <cstdint>
#include <vector>

namespace mkdata {

using Samples = std::vector<std::int16_t>;

// Menus and messages.
Samples SynthCursor();
Samples SynthConfirm();
Samples SynthChime();
Samples SynthTick();
Samples SynthRefuse();
Samples SynthFanfare();
Samples SynthLeave();
// Stage effects.
Samples SynthQuestion();
Samples SynthAlarm();
Samples SynthCaught();
Samples SynthSwing();
Samples SynthPop();
Samples SynthRustle();
Samples SynthClank();
Samples SynthStepSoft();
Samples SynthStepHard();
Samples SynthBootA();
Samples SynthBootB();
Samples SynthDefeat();
Samples SynthWhoosh();
Samples SynthBreakFree();
Samples SynthGaugeFull();
Samples SynthDoor();
Samples SynthFigureStep();
// Tunes: loops whose length is a whole number of bars, every note ending
// inside the loop, so that they repeat without a click.
Samples SynthCalmTune();
Samples SynthAlertTune();
Samples SynthChaseTune();
Samples SynthClosingTune();
// The result jingle (played once).
Samples SynthJingle();

}  // namespace mkdata
