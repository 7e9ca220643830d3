#pragma once

#include <vector>

#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// Level measures of a mastered track.
namespace loudness {

// The true peak (linear) of either channel: the samples and the signal between them, read 4x
// oversampled through a windowed-sinc interpolator.
double truePeak(const AudioBuffer& audio);
// The true peak around each frame: the frame's own samples and the interpolated points on
// either side of it, of both channels.
std::vector<float> truePeakPerFrame(const AudioBuffer& audio);
// Integrated loudness in LUFS: K-weighted, 400 ms blocks overlapping by 75 %, gated at
// -70 LUFS and 10 LU below the ungated level. -70 for silence.
double integrated(const AudioBuffer& audio);

double toDb(double linear);
double fromDb(double db);

}  // namespace loudness

}  // namespace packgen::audio
