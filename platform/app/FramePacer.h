#pragma once

namespace platform {

// Decides when the next "enterFrame" is due at a given frame rate. Frames are spaced by
// the interval from the first one; after a hitch longer than a frame the schedule starts
// again from now instead of firing a burst of catch-up frames.
class FramePacer {
public:
    void reset(double nowMs) {
        next_ = nowMs;
        started_ = true;
    }
    // True when a frame is due at nowMs (and books the next one).
    bool due(double nowMs, double frameRate) {
        double interval = 1000.0 / frameRate;
        if (!started_) reset(nowMs);
        if (nowMs < next_) return false;
        next_ += interval;
        if (nowMs - next_ >= interval) next_ = nowMs + interval;
        return true;
    }
    // Milliseconds until the next frame is due (0 when it is).
    double wait(double nowMs) const { return started_ && next_ > nowMs ? next_ - nowMs : 0; }

private:
    double next_ = 0;
    bool started_ = false;
};

}  // namespace platform
