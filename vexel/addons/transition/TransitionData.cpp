/*
 * Builds and clears the settings record that effects read, and keeps the one camera shared by the
 * whole class. The constructor fills in missing values, so a new record has a direction, tween
 * options and a region. The camera is static and apart from any record: destroying a record leaves
 * it alone, and resetStatics forgets it.
 */
#include "vexel/addons/transition/TransitionData.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The default region copies the game size at this moment; a later change of size does not reach
// it.
TransitionData::TransitionData(std::optional<String> type_, VxColor color_, Float duration_,
                               Ref<VxPoint> direction_, std::optional<TransitionTileData> tileData_,
                               Ref<VxRect> region_)
    : type(type_ ? std::move(*type_) : String("fade")),
      tileData(std::move(tileData_)),
      color(color_),
      duration(duration_),
      direction(direction_ ? std::move(direction_) : makeRef<VxPoint>(0, 0)),
      tweenOptions(std::make_unique<VxTweenOptions>()),
      region(region_ ? std::move(region_) : makeRef<VxRect>(0, 0, VxG::width, VxG::height)) {}

TransitionData::~TransitionData() = default;

// A fade can still be built from a cleared record, since it tests direction and region for null
// and falls back to (0, 0) and the game size.
void TransitionData::destroy() {
    if (tweenOptions) {
        tweenOptions->onComplete = nullptr;
        tweenOptions->ease = nullptr;
    }
    tileData.reset();
    direction = nullptr;
    tweenOptions.reset();
    region = nullptr;
}

Ref<VxCamera> TransitionData::get_camera() {
    // Locking gives a strong reference, so the camera cannot vanish between the sprite test and
    // the return.
    if (Ref<VxCamera> stored = _camera.lock())
        if (stored->flashSprite) return stored;
    return VxG::get_camera();
}

Ref<VxCamera> TransitionData::set_camera(const Ref<VxCamera>& value) {
    _camera.reset(value.get());
    return value;
}

void TransitionData::resetStatics() { _camera.reset(); }

const VxPropertyRegistry& TransitionData::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<TransitionData>(reg)
            .field("type", &TransitionData::type)
            .prop(
                "color", [](TransitionData& d) { return d.color.toInt(); },
                [](TransitionData& d, Int v) { d.color = VxColor(v); })
            .field("duration", &TransitionData::duration)
            .object<VxPoint>("direction", [](TransitionData& d) { return d.direction.get(); })
            .object<VxRect>("region", [](TransitionData& d) { return d.region.get(); })
            .method("destroy", &TransitionData::destroy);
        return reg;
    }();
    return r;
}

}  // namespace vexel
