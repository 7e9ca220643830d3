#include "platform/media/OutputClock.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {
// A fitted rate further than this from the nominal one is noise, not a device.
constexpr double MAX_RATE_ERROR = 0.01;
// Callbacks more than this many blocks below the line are left out of the second fit (a
// late one would tilt it).
constexpr double OUTLIER_BLOCKS = 0.75;
}  // namespace

OutputClock::OutputClock(int32_t sampleRate)
    : nominalPerNs_(static_cast<double>(sampleRate) * 1e-9), rate_(nominalPerNs_) {}

void OutputClock::reset() noexcept {
    head_ = 0;
    count_ = 0;
    untilFit_ = 0;
    rate_ = nominalPerNs_;
    line_ = Line{};
}

double OutputClock::highestOffset(double rate, int32_t points) const {
    const Point& ref = point(0);
    double best = -std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < std::min(points, count_); ++i) {
        const Point& p = point(i);
        best = std::max(best,
                        static_cast<double>(p.frame - ref.frame) - rate * static_cast<double>(p.ns - ref.ns));
    }
    return best;
}

// Least-squares rate through the callbacks whose offset on a line of `rate` is at least
// `minOffset`; `rate` itself when too few qualify.
double OutputClock::fitRate(double minOffset, double rate) const {
    const Point& ref = point(0);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < count_; ++i) {
        const Point& p = point(i);
        // Relative to the newest callback: a few seconds of nanoseconds square well within
        // a double's precision.
        const double x = static_cast<double>(p.ns - ref.ns);
        const double y = static_cast<double>(p.frame - ref.frame);
        if (y - rate * x < minOffset) continue;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++n;
    }
    if (n < MIN_FIT / 2) return rate;
    const double varX = sxx - sx * sx / n;
    const double covXY = sxy - sx * sy / n;
    if (!(varX > 0)) return rate;
    return std::clamp(covXY / varX, nominalPerNs_ * (1 - MAX_RATE_ERROR),
                      nominalPerNs_ * (1 + MAX_RATE_ERROR));
}

void OutputClock::add(int64_t nowNs, int64_t frame, int32_t blockFrames) noexcept {
    if (count_ > 0) {
        const Point& last = point(0);
        if (nowNs < last.ns || frame < last.frame ||
            (line_.valid && static_cast<double>(frame) - line_.at(nowNs) < -static_cast<double>(blockFrames)))
            reset();
    }
    points_[head_] = Point{nowNs, frame};
    head_ = (head_ + 1) % WINDOW;
    count_ = std::min(count_ + 1, WINDOW);

    if (count_ >= MIN_FIT && --untilFit_ <= 0) {
        const double rate = fitRate(-std::numeric_limits<double>::infinity(), nominalPerNs_);
        rate_ = fitRate(highestOffset(rate, WINDOW) - OUTLIER_BLOCKS * blockFrames, rate);
        untilFit_ = FIT_EVERY;
    }
    const Point& ref = point(0);
    line_ = Line{ref.ns, static_cast<double>(ref.frame) + highestOffset(rate_, RECENT), rate_, true};
}

}  // namespace platform
