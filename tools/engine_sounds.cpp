// Synthesises the engine's default sounds and writes them, encoded as Ogg Vorbis, into a C++
// source of the engine library (the definitions of VxEmbeddedSounds).
//
//   engine_sounds OUTPUT.cpp
//
// The output is only rewritten when its content changes.

#include "tools/common/OggVorbisEncoder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

// [SECTION] Synthesis

// A short electronic beep: a square-edged 880 Hz tone with a quick fade in and out.
std::vector<float> beep() {
    const int frames = kRate * 12 / 100;
    std::vector<float> out(frames);
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / kRate;
        double phase = 2 * std::numbers::pi * 880 * t;
        double tone = 0.7 * std::sin(phase) + 0.2 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
        double attack = std::min(1.0, t / 0.004);
        double release = std::min(1.0, (double(frames - i) / kRate) / 0.03);
        out[i] = float(0.45 * tone * attack * release);
    }
    return out;
}

// The typewriter's tick: a bright 2.4 kHz click over a burst of noise, gone in 40 ms.
std::vector<float> typeTick() {
    const int frames = kRate * 4 / 100;
    std::vector<float> out(frames);
    uint32_t seed = 0x2545F491u;
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / kRate;
        seed = seed * 1664525u + 1013904223u;
        double noise = double(int32_t(seed)) / 2147483648.0;
        double click = std::sin(2 * std::numbers::pi * 2400 * t) * std::exp(-t * 160);
        double body = noise * std::exp(-t * 220);
        double attack = std::min(1.0, t / 0.0005);
        out[i] = float(0.5 * (0.6 * click + 0.4 * body) * attack);
    }
    return out;
}

// The splash chime: a rising C major arpeggio of bell tones, each ringing out.
std::vector<float> chime() {
    const double notes[] = {523.25, 659.25, 783.99, 1046.50};
    const int frames = kRate * 14 / 10;
    std::vector<double> mix(frames, 0.0);
    for (int n = 0; n < 4; ++n) {
        const int start = n * kRate / 10;
        for (int i = start; i < frames; ++i) {
            double t = double(i - start) / kRate;
            double f = notes[n];
            double bell = std::sin(2 * std::numbers::pi * f * t) +
                          0.4 * std::sin(2 * std::numbers::pi * 2 * f * t) +
                          0.15 * std::sin(2 * std::numbers::pi * 3.01 * f * t);
            double envelope = std::min(1.0, t / 0.003) * std::exp(-t * (n == 3 ? 3.0 : 5.0));
            mix[i] += bell * envelope;
        }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    std::vector<float> out(frames);
    for (int i = 0; i < frames; ++i) {
        double fadeOut = std::min(1.0, (double(frames - i) / kRate) / 0.05);
        out[i] = float(mix[i] / peak * 0.6 * fadeOut);
    }
    return out;
}

// [SECTION] Encoding

// Mono Ogg Vorbis; the fixed serial number makes the same samples give the same file.
bool encode(const std::vector<float>& samples, std::vector<unsigned char>& out) {
    try {
        out = oggvorbis::encode({samples.data()}, samples.size(), kRate, 0.4f, 0x5658);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void writeArray(std::ostringstream& src, const char* name, const std::vector<unsigned char>& bytes) {
    src << "const unsigned char VxEmbeddedSounds::" << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0) src << "\n    ";
        src << int(bytes[i]) << ",";
    }
    src << "\n};\nconst size_t VxEmbeddedSounds::" << name << "Size = " << bytes.size() << ";\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::vector<unsigned char> beepOgg, chimeOgg, typeOgg;
    if (!encode(beep(), beepOgg) || !encode(chime(), chimeOgg) || !encode(typeTick(), typeOgg)) {
        std::fprintf(stderr, "engine_sounds: the Vorbis encoder could not be set up\n");
        return 1;
    }
    std::ostringstream src;
    src << "// Written by tools/engine_sounds.cpp when the engine is built.\n"
        << "#include \"vexel/system/VxEmbeddedSounds.h\"\n\nnamespace vexel {\n\n";
    writeArray(src, "beep", beepOgg);
    writeArray(src, "vexel", chimeOgg);
    writeArray(src, "typeSound", typeOgg);
    src << "}  // namespace vexel\n";

    std::string text = src.str();
    {
        std::ifstream in(argv[1], std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return 0;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "engine_sounds: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
