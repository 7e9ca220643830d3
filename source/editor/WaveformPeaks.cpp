/*
 * Turns 16-bit PCM into waveform rows in two stages. summarise walks a buffer once and keeps the
 * lowest and highest raw sample of each whole block; rows later cuts a time span into rows and,
 * for long ones, lets extremes take blocks from that summary and scan just the frames at either
 * end. Without a summary of the same buffer, rows reads the samples directly, with equal results.
 * Values are added to the table, so a caller wanting fresh ones passes zeroed lists.
 */
#include "source/editor/WaveformPeaks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Num.h"

namespace game {

namespace {

// A raw sample as the analysis reads its two bytes: v - 65535 above 32767, so 0x8000 is
// -32767 and 0xFFFF is 0.
inline Float level(int16_t raw) { return raw >= 0 ? Float(raw) : Float(int32_t(raw) + 1); }

// The smallest multiple of step at or after index.
int64_t nextMultiple(int64_t index, int64_t step) {
    // Division truncates towards zero, so each sign needs its own form: with step 4, index 10
    // gives 13 / 4 * 4 = 12, and index -10 gives -(10 / 4 * 4) = -8.
    return index >= 0 ? (index + step - 1) / step * step : -((-index) / step * step);
}

}  // namespace

std::shared_ptr<const WaveformPeaks> WaveformPeaks::summarise(const platform::PcmBuffer& pcm,
                                                              const std::atomic<bool>* cancel) {
    auto peaks = std::make_shared<WaveformPeaks>();
    // Kept as an identity for rows to compare; it does not keep the buffer alive.
    peaks->source_ = &pcm;
    const int channels = pcm.channels;
    if (channels <= 0) return peaks;
    const int64_t frames = pcm.frames();
    // A last partial block is left out: 100 frames make 3 blocks covering 0..95, and extremes
    // scans 96..99 itself.
    peaks->blocks_ = frames / BLOCK;
    const int used = std::min(channels, 2);
    for (int c = 0; c < used; ++c) {
        peaks->lo_[c].resize(size_t(peaks->blocks_));
        peaks->hi_[c].resize(size_t(peaks->blocks_));
    }
    const int16_t* samples = pcm.samples.data();
    for (int64_t b = 0; b < peaks->blocks_; ++b) {
        // Polled once per 65536 blocks to keep the loop cheap. Relaxed order is enough because the
        // flag guards no other data.
        if ((b & 0xFFFF) == 0 && cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
        const int16_t* at = samples + b * BLOCK * channels;
        for (int c = 0; c < used; ++c) {
            int16_t lo = at[c], hi = at[c];
            for (int64_t f = 1; f < BLOCK; ++f) {
                const int16_t s = at[f * channels + c];
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
            peaks->lo_[c][size_t(b)] = lo;
            peaks->hi_[c][size_t(b)] = hi;
        }
    }
    return peaks;
}

void WaveformPeaks::extremes(const platform::PcmBuffer& pcm, const WaveformPeaks* summary, int c,
                             int64_t first, int64_t last, int16_t& lo, int16_t& hi) {
    const int channels = pcm.channels;
    const int16_t* samples = pcm.samples.data();
    auto scan = [&](int64_t from, int64_t to) {
        for (int64_t f = from; f <= to; ++f) {
            const int16_t s = samples[f * channels + c];
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    };
    // The first block is rounded up and the exclusive end rounded down, so only blocks wholly
    // inside first..last are used. For 10..100 that is blocks 1 and 2: frames 10..31 and 96..100
    // are scanned, 32..95 come from the summary.
    const int64_t firstBlock = (first + BLOCK - 1) / BLOCK;
    const int64_t endBlock = summary ? std::min((last + 1) / BLOCK, summary->blocks_) : 0;
    if (firstBlock >= endBlock) {
        scan(first, last);
        return;
    }
    // Scans nothing when first lies on a block boundary, as the range then ends before it starts.
    scan(first, firstBlock * BLOCK - 1);
    const int16_t* l = summary->lo_[c].data();
    const int16_t* h = summary->hi_[c].data();
    for (int64_t b = firstBlock; b < endBlock; ++b) {
        lo = std::min(lo, l[b]);
        hi = std::max(hi, h[b]);
    }
    scan(endBlock * BLOCK, last);
}

void WaveformPeaks::rows(const platform::PcmBuffer& pcm, const WaveformPeaks* summary, Float time,
                         Float endTime, Float multiply, Table& table, Int steps) {
    // The two-by-two shape is made before the early returns, so the caller can index both channels
    // even when no row is added.
    if (table.size() < 2) table.resize(2);
    for (auto& channel : table)
        if (channel.size() < 2) channel.resize(2);
    const int channels = pcm.channels;
    if (channels <= 0 || pcm.sampleRate <= 0) return;
    if (summary && summary->source_ != &pcm) summary = nullptr;

    const Float khz = Float(pcm.sampleRate) / 1000;
    const int64_t start = platform::num::toInt(time * khz);
    const Float samples = (endTime - time) * khz;
    const int64_t perRow = platform::num::toInt(samples / steps);
    // The analysis visits frame indices below the byte count less one; frames past the data
    // read as silence, and only rows that end count.
    const int64_t last = int64_t(pcm.samples.size()) * 2 - 2;
    if (perRow < 1 || start > last) return;
    const int64_t frames = pcm.frames();
    const bool stereo = channels >= 2;
    const int16_t* data = pcm.samples.data();

    int64_t rowStart = start;
    // The first row may be shorter than the rest. With start 0 and perRow 100 the rows are 0..0,
    // 1..100, 101..200, which is why a span of steps rows can yield steps + 1.
    int64_t rowEnd = nextMultiple(start, perRow);
    if (rowEnd > last || steps < 0) return;
    // Rows end at rowEnd, rowEnd + perRow, ... up to the last index, and at most steps + 1 of
    // them. A list shorter than that takes zeros first, so that every row is an addition.
    const int64_t count = std::min<int64_t>((last - rowEnd) / perRow + 1, int64_t(steps) + 1);
    Float* out[4];
    std::vector<Float>* lists[4] = {&table[0][0], &table[0][1], &table[1][0], &table[1][1]};
    for (int i = 0; i < 4; ++i) {
        if (int64_t(lists[i]->size()) < count) lists[i]->resize(size_t(count), 0.0);
        // Taken after the resize, which may move the list's storage.
        out[i] = lists[i]->data();
    }
    for (int64_t row = 0; row < count; ++row, rowStart = rowEnd + 1, rowEnd += perRow) {
        // The extremes start at 0: a row's minimum is never above 0, nor its maximum below.
        int16_t lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
        // Clips the row to real frames: a negative start time gives indices below 0, and late rows
        // may pass the data. A row left with no frames adds zero.
        const int64_t first = std::max<int64_t>(rowStart, 0);
        const int64_t final = std::min(rowEnd, frames - 1);
        if (first <= final) {
            // A run of 64 frames holds at least one whole block wherever it starts; shorter runs
            // are cheaper to read directly.
            if (summary && final - first + 1 >= 2 * BLOCK) {
                extremes(pcm, summary, 0, first, final, lo0, hi0);
                if (stereo) extremes(pcm, summary, 1, first, final, lo1, hi1);
            } else if (stereo) {
                const int16_t* p = data + first * channels;
                for (int64_t f = first; f <= final; ++f, p += channels) {
                    lo0 = std::min(lo0, p[0]);
                    hi0 = std::max(hi0, p[0]);
                    lo1 = std::min(lo1, p[1]);
                    hi1 = std::max(hi1, p[1]);
                }
            } else {
                for (const int16_t* p = data + first; p <= data + final; ++p) {
                    lo0 = std::min(lo0, *p);
                    hi0 = std::max(hi0, *p);
                }
            }
        }
        // Comparing raw samples suffices because level never reverses their order. A raw low of
        // -32768 reads as -32767, so with multiply 1 it adds 32767 / 65535, just under 0.5.
        const Float a = -level(lo0) / 65535 * multiply, b = level(hi0) / 65535 * multiply;
        out[0][row] += a;
        out[1][row] += b;
        out[2][row] += stereo ? -level(lo1) / 65535 * multiply : a;
        out[3][row] += stereo ? level(hi1) / 65535 * multiply : b;
    }
}

}  // namespace game
