/*
 * Records a finished press and release, and works out its distance, angle and duration on request
 * from two points and two tick counts. recycle hands out swipes from a small static list and uses
 * the reference count to tell which are free. The end point is returned to the point pool when
 * nothing else holds it, whereas the start point is shared with its creator and is merely let go.
 */
#include "vexel/input/VxSwipe.h"

#include <cmath>
#include <vector>

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxSwipe::VxSwipe(Int id, Ref<VxPoint> start, Ref<VxPoint> end, Int startTimeInTicks)
    : ID(id),
      startPosition(std::move(start)),
      endPosition(std::move(end)),
      _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(VxG::game ? VxG::game->ticks : 0) {}

namespace {

// Returns a pooled point only this swipe holds.
void putBack(Ref<VxPoint>& point) {
    // A count of 1 means this reference is the last one, so pooling the point cannot pull it from
    // under another holder.
    if (point && point->refCount() == 1) point->put();
    point = nullptr;
}

// The swipes kept for reuse: few, since a step makes one per button or touch released. Never
// destroyed, so no static's teardown order reaches it.
constexpr size_t KEPT = 8;
std::vector<Ref<VxSwipe>>& kept() {
    static auto* swipes = new std::vector<Ref<VxSwipe>>();
    return *swipes;
}

}  // namespace

// The start point is left out because its creator goes on using it.
VxSwipe::~VxSwipe() { putBack(endPosition); }

Ref<VxSwipe> VxSwipe::recycle(Int id, Ref<VxPoint> start, Ref<VxPoint> end, Int startTimeInTicks) {
    std::vector<Ref<VxSwipe>>& swipes = kept();
    for (const Ref<VxSwipe>& s : swipes) {
        // A count of 1 is the list's own reference. A swipe that is still held elsewhere is passed
        // over, so its values never change under its holder.
        if (s->refCount() != 1) continue;
        // Must come before the new end point is assigned, which would drop the old one without
        // pooling it.
        putBack(s->endPosition);
        s->ID = id;
        s->startPosition = std::move(start);
        s->endPosition = std::move(end);
        s->_startTimeInTicks = startTimeInTicks;
        // Stamped here because the constructor does not run again for a reused swipe; without a
        // game the end time is 0.
        s->_endTimeInTicks = VxG::game ? VxG::game->ticks : 0;
        return s;
    }
    auto made = makeRef<VxSwipe>(id, std::move(start), std::move(end), startTimeInTicks);
    // Once eight swipes are kept and all are in use, a further one is still made but not kept, and
    // it goes with its last holder.
    if (swipes.size() < KEPT) {
        if (swipes.capacity() < KEPT) swipes.reserve(KEPT);
        swipes.push_back(made);
    }
    return made;
}

Float VxSwipe::get_distance() const {
    // Either position can be set to null through the property setters below, in which case the
    // distance is 0.
    if (!startPosition || !endPosition) return 0;
    Float dx = endPosition->x - startPosition->x;
    Float dy = endPosition->y - startPosition->y;
    return std::sqrt(dx * dx + dy * dy);
}

Float VxSwipe::get_angle() const {
    if (!startPosition || !endPosition) return 0;
    return startPosition->angleBetween(endPosition);
}

// Ticks count milliseconds: a press at 1000 and a release at 1500 give 0.5.
Float VxSwipe::get_duration() const { return num::sub(_endTimeInTicks, _startTimeInTicks) / 1000.0; }

String VxSwipe::toString() const {
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("ID", ID), LabelValuePair::weak("start", startPosition),
         LabelValuePair::weak("end", endPosition), LabelValuePair::weak("distance", get_distance()),
         LabelValuePair::weak("angle", get_angle()), LabelValuePair::weak("duration", get_duration())});
}

// Built once, on the first call. Distance, angle and duration have no setter, since they are
// computed from the stored points and ticks at each read.
const VxPropertyRegistry& VxSwipe::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxSwipe>(reg)
            .field("ID", &VxSwipe::ID)
            .object<VxPoint>(
                "startPosition", [](VxSwipe& s) { return s.startPosition.get(); },
                [](VxSwipe& s, VxPoint* p) { s.startPosition = Ref<VxPoint>(p); })
            .object<VxPoint>(
                "endPosition", [](VxSwipe& s) { return s.endPosition.get(); },
                [](VxSwipe& s, VxPoint* p) { s.endPosition = Ref<VxPoint>(p); })
            .field("_startTimeInTicks", &VxSwipe::_startTimeInTicks)
            .field("_endTimeInTicks", &VxSwipe::_endTimeInTicks)
            .readOnly("distance", &VxSwipe::get_distance)
            .readOnly("angle", &VxSwipe::get_angle)
            .readOnly("duration", &VxSwipe::get_duration)
            .method("get_distance", &VxSwipe::get_distance)
            .method("get_angle", &VxSwipe::get_angle)
            .method("get_duration", &VxSwipe::get_duration)
            .method("toString", &VxSwipe::toString);
        return reg;
    }();
    return r;
}

}  // namespace vexel
