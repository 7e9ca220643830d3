/*
 * Mixes the echoes of two cross-fed delay lines into a buffer, adding to what it already holds.
 */
#include "tools/packgen/audio/Delay.h"

#include <algorithm>
#include <vector>

namespace packgen::audio {

void Delay::process(const AudioBuffer& in, AudioBuffer& out, float wet) const {
    // A line needs at least one slot, because `pos` reads before it wraps.
    const size_t d = std::max<size_t>(1, framesOf(settings_.seconds));
    const float fb = float(std::clamp(settings_.feedback, 0.0, 0.95));
    // Maps tone 0 to 1 onto 0.2 to 1, so tone 0.5 gives 0.6; at 1 the low-pass passes everything.
    const float keep = float(std::clamp(settings_.tone, 0.0, 1.0) * 0.8 + 0.2);
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    float lpL = 0, lpR = 0;
    size_t pos = 0;
    const size_t n = std::min(in.frames(), out.frames());
    for (size_t f = 0; f < n; ++f) {
        const float yl = lineL[pos], yr = lineR[pos];
        lpL += (yl - lpL) * keep;
        lpR += (yr - lpR) * keep;
        // Ping-pong: the left input feeds the left line, whose echo returns into the right one.
        lineL[pos] = (in.left[f] + in.right[f]) * 0.5f + lpR * fb;
        lineR[pos] = lpL * fb;
        out.left[f] += yl * wet;
        out.right[f] += yr * wet;
        if (++pos == d) pos = 0;
    }
}

}  // namespace packgen::audio
