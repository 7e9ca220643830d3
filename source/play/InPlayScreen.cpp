/*
 * Holds the small building steps that the screens drawn over the play screen share: text styling,
 * centring, finding the camera to draw on, and starting a tween with its options filled in. The
 * functions are static and keep no state of their own. Order still matters to callers, because
 * centring uses the object's current size, so a text needs its final string and style first.
 */
#include "source/play/InPlayScreen.h"

#include "source/data/Language.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace game {

using vexel::VxG;

void InPlayScreen::styleText(vexel::VxText& text, Int size, const String& alignment, vexel::VxColor color,
                             vexel::VxColor border) {
    text.setFormat(Language::fontPath(), size, color, alignment, vexel::VxTextBorderStyle::SHADOW, border);
    // Dividing by 10.0 keeps the fraction: size 32 gives a border of 3.2, not 3.
    text.set_borderSize(size / 10.0);
    text.set_borderQuality(0);
    text.scrollFactor->set(0, 0);
}

void InPlayScreen::centre(vexel::VxObject& object, Float dy) {
    object.set_x((VxG::width - object.get_width()) * 0.5);
    object.set_y((VxG::height - object.get_height()) * 0.5 + dy);
}

Ref<vexel::VxCameraList> InPlayScreen::topCamera() {
    // back() on an empty list is undefined, so emptiness is ruled out here.
    if (!VxG::cameras || !VxG::cameras->list || VxG::cameras->list->empty()) return nullptr;
    return platform::makeRef<vexel::VxCameraList>(
        std::initializer_list<Ref<vexel::VxCamera>>{VxG::cameras->list->back()});
}

Ref<vexel::VxTween> InPlayScreen::tween(const vexel::VxTweenTarget& target,
                                        const vexel::VxTweenFields& fields, Float duration,
                                        std::function<Float(Float)> ease, std::optional<Float> startDelay,
                                        std::function<void(vexel::VxTween*)> onComplete) {
    vexel::VxTweenOptions options;
    options.ease = std::move(ease);
    options.startDelay = startDelay;
    options.onComplete = std::move(onComplete);
    return vexel::VxTween::tween(target, fields, duration, &options);
}

}  // namespace game
