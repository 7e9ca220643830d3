#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace game {

class Song;

// The accuracy curve of a hit and the statistics of the current chart.
class EtternaFunctions {
public:
    // Coefficients of the rational approximation of the error function.
    static constexpr platform::Float a1 = 0.254829592;
    static constexpr platform::Float a2 = -0.284496736;
    static constexpr platform::Float a3 = 1.421413741;
    static constexpr platform::Float a4 = -1.453152027;
    static constexpr platform::Float a5 = 1.061405429;
    static constexpr platform::Float p = 0.3275911;

    // Accuracy points of a hit x ms off (x >= 0) with the window scale s: 1 up to 5 s,
    // down the error function to 0 at 65 s^0.75, then linearly to -5.5 at 180 s.
    static platform::Float wife3(platform::Float maxms, platform::Float ts);
    static platform::Float erf(platform::Float x);

    // Over every entry of every section of the chart (the one being played), lanes read as
    // integers: the entries with a lane of 0 or less, and those above 0 (tracing each section
    // and entry it reads). getMapMaxScore is getNotes() * 350. No chart counts none.
    static platform::Int getNotes(const platform::Ref<Song>& song);
    static platform::Int getHolds(const platform::Ref<Song>& song);
    static platform::Int getMapMaxScore(const platform::Ref<Song>& song);
};

}  // namespace game
