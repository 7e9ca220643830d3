#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The output frame a device is playing at a given time, estimated from the times and cursors
// of its recent callbacks.
//
// A callback runs when the device has room for a block, or later when its thread is
// scheduled late, never earlier: each (time, cursor) pair lies on the device's true line or
// below it by the callback's lateness. Reading the cursor from the latest callback alone puts
// that lateness into the heard position; here the line's rate is fitted over the last WINDOW
// callbacks (least squares over some ten seconds, so a device running slightly slow or fast
// is followed and the lateness averages out of the rate) and the line is raised onto the
// least late of the last RECENT callbacks.
//
// A callback later than the line by more than a block (the device stalled or ran dry, or
// a new device took over) or a clock or cursor that goes back starts the estimate afresh.
// Not thread-safe: the mixer feeds it on the audio thread and publishes its line.
class OutputClock {
public:
    static constexpr int32_t WINDOW = 1024;
    static constexpr int32_t RECENT = 64;
    // Callbacks before the rate is fitted; until then the nominal rate is used.
    static constexpr int32_t MIN_FIT = 32;
    // The rate changes slowly: it is fitted again every FIT_EVERY callbacks.
    static constexpr int32_t FIT_EVERY = 16;

    struct Line {
        int64_t anchorNs = 0;
        double anchorFrame = 0;
        double framesPerNs = 0;
        bool valid = false;

        double at(int64_t ns) const { return anchorFrame + framesPerNs * static_cast<double>(ns - anchorNs); }
    };

    explicit OutputClock(int32_t sampleRate);

    // One callback at nowNs that left the cursor at `frame` after mixing a block of `blockFrames`.
    void add(int64_t nowNs, int64_t frame, int32_t blockFrames) noexcept;
    void reset() noexcept;
    const Line& line() const { return line_; }
    int32_t size() const { return count_; }

private:
    struct Point {
        int64_t ns = 0;
        int64_t frame = 0;
    };

    double nominalPerNs_;
    std::array<Point, WINDOW> points_{};
    int32_t head_ = 0;  // next slot to write
    int32_t count_ = 0;
    int32_t untilFit_ = 0;
    double rate_;
    Line line_;

    const Point& point(int32_t age) const { return points_[(head_ - 1 - age + WINDOW) % WINDOW]; }
    double fitRate(double maxBelow, double rate) const;
    double highestOffset(double rate, int32_t points) const;
};

}  // namespace platform
