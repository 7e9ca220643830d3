#include "vexel/input/VxSwipe.h"

#include <cmath>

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

Float VxSwipe::get_distance() const {
    if (!startPosition || !endPosition) return 0;
    Float dx = endPosition->x - startPosition->x;
    Float dy = endPosition->y - startPosition->y;
    return std::sqrt(dx * dx + dy * dy);
}

Float VxSwipe::get_angle() const {
    if (!startPosition || !endPosition) return 0;
    return startPosition->angleBetween(endPosition);
}

Float VxSwipe::get_duration() const { return num::sub(_endTimeInTicks, _startTimeInTicks) / 1000.0; }

String VxSwipe::toString() const {
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("ID", ID), LabelValuePair::weak("start", startPosition),
         LabelValuePair::weak("end", endPosition), LabelValuePair::weak("distance", get_distance()),
         LabelValuePair::weak("angle", get_angle()), LabelValuePair::weak("duration", get_duration())});
}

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
