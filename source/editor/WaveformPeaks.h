#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/media/PcmBuffer.h"

namespace game {

using platform::Float;
using platform::Int;

// The extremes of a track's first two channels per block of BLOCK frames, so that the
// waveform's rows take whole blocks from here and read only the frames at their edges.
// Made once per decoded buffer (on a worker thread); immutable afterwards.
class WaveformPeaks {
public:
    static constexpr int64_t BLOCK = 32;
    // [[left minima, left maxima], [right minima, right maxima]], one entry per row.
    using Table = std::vector<std::vector<std::vector<Float>>>;

    // Null when cancel was raised before it was done.
    static std::shared_ptr<const WaveformPeaks> summarise(const platform::PcmBuffer& pcm,
                                                          const std::atomic<bool>* cancel = nullptr);

    // The analysis rows of the frames between two times (ms), added into table: a row ends at
    // every frame index that is a multiple of the frames per row, each row holding the
    // magnitude of the most negative and the most positive sample (a 16-bit word v read as
    // v - 65535 above 32767, over 65535) of each channel times multiply; a mono track gives
    // its values to both channels. At most steps + 1 rows; frames past the data are silent.
    // With a summary of the same buffer the result is the same, read faster.
    static void rows(const platform::PcmBuffer& pcm, const WaveformPeaks* summary, Float time, Float endTime,
                     Float multiply, Table& table, Int steps);

    // A new table of one zero in each list.
    static Table emptyTable() { return {{{0}, {0}}, {{0}, {0}}}; }

    int64_t blocks() const { return blocks_; }
    const platform::PcmBuffer* source() const { return source_; }

private:
    // Block b of channel c: lo_[c][b], hi_[c][b] (raw 16-bit samples).
    std::vector<int16_t> lo_[2];
    std::vector<int16_t> hi_[2];
    int64_t blocks_ = 0;
    const platform::PcmBuffer* source_ = nullptr;

    // Widens lo..hi by the raw samples of channel c over frames first..last (inside the data),
    // whole blocks from the summary when there is one.
    static void extremes(const platform::PcmBuffer& pcm, const WaveformPeaks* summary, int c, int64_t first,
                         int64_t last, int16_t& lo, int16_t& hi);
};

}  // namespace game
