/*
 * Computes accuracy points for a hit and counts chart entries by lane. wife3 calls erf for the
 * middle stretch of its curve. The counters walk sections and entries and skip null references;
 * getMapMaxScore builds on getNotes alone, so entries above lane 0 add nothing to it.
 */
#include "source/data/EtternaFunctions.h"

#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Song.h"

namespace game {

using platform::Float;
using platform::Int;

Float EtternaFunctions::erf(Float x) {
    // The approximation holds for x >= 0. The error function is odd, so it is worked out on the
    // absolute value and the sign is put back at the end.
    const Float sign = x < 0 ? -1 : 1;
    const Float a = std::fabs(x);
    const Float t = 1 / (1 + p * a);
    const Float y = 1 - ((((a5 * t + a4) * t + a3) * t + a2) * t + a1) * t * std::exp(-a * a);
    return sign * y;
}

Float EtternaFunctions::wife3(Float maxms, Float ts) {
    const Float maxPoints = 1;
    const Float missWeight = -5.5;
    const Float ridic = 5 * ts;
    const Float maxBooWeight = 180 * ts;
    const Float tsPow = std::pow(ts, 0.75);
    const Float zero = 65 * tsPow;
    const Float dev = 22.7 * tsPow;
    if (maxms <= ridic) return maxPoints;
    // With ts = 1, a hit 65 ms off gives erf(0) = 0, which meets the start of the linear part.
    if (maxms <= zero) return maxPoints * erf((zero - maxms) / dev);
    // With ts = 1, 122.5 ms is halfway from 65 to 180 and gives -2.75.
    if (maxms <= maxBooWeight) return (maxms - zero) * missWeight / (maxBooWeight - zero);
    return missWeight;
}

Int EtternaFunctions::getNotes(const platform::Ref<Song>& song) {
    Int notes = 0;
    if (!song) return 0;
    for (const platform::Ref<Section>& s : song->get_notes()) {
        if (!s) continue;
        for (const platform::Ref<NoteEntry>& e : s->get_sectionNotes())
            if (e && e->get_lane() <= 0) notes = platform::num::add(notes, 1);
    }
    return notes;
}

Int EtternaFunctions::getHolds(const platform::Ref<Song>& song) {
    Int holds = 0;
    if (!song) return 0;
    for (const platform::Ref<Section>& s : song->get_notes()) {
        if (!s) continue;
        VX_TRACE("EtternaFunctions", "getHolds", platform::dynamicToString(s->toDynamic()));
        for (const platform::Ref<NoteEntry>& e : s->get_sectionNotes()) {
            if (!e) continue;
            VX_TRACE("EtternaFunctions", "getHolds", platform::dynamicToString(e->toDynamic()));
            if (e->get_lane() > 0) holds = platform::num::add(holds, 1);
        }
    }
    return holds;
}

Int EtternaFunctions::getMapMaxScore(const platform::Ref<Song>& song) {
    return platform::num::mul(getNotes(song), 350);
}

}  // namespace game
