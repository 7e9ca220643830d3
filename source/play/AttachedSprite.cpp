/*
 * A sprite that follows another one. The constructor loads its picture, and each update then
 * copies the position and scroll factor of sprTracker, plus its angle, alpha and visibility where
 * the copy flags allow. The registry exposes the tracker, offsets and flags by name.
 */
#include "source/play/AttachedSprite.h"

#include "source/data/AssetName.h"
#include "source/play/PlayFacade.h"
#include "source/shell/Paths.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

AttachedSprite::AttachedSprite(std::optional<String> file, std::optional<String> anim,
                               std::optional<String> library, Bool loop)
    : VxSprite(0, 0) {
    // Names come from scripts: only safe asset names reach the asset store.
    const bool usable = file && AssetName::isSafe(*file) && (!library || AssetName::isSafe(*library));
    // With an animation prefix the file is read as an atlas and played as "idle" at 24 frames a
    // second; without one it is a still image. A missing or refused name loads nothing.
    if (usable && anim) {
        Paths::Library lib = library ? Paths::Library(*library) : std::nullopt;
        if (Ref<vexel::VxAtlasFrames> frames = Paths::getSparrowAtlas(*file, lib)) set_frames(frames);
        animation->addByPrefix("idle", *anim, 24, loop);
        animation->play(String("idle"));
    } else if (usable) {
        loadGraphic(Paths::image(*file));
    }
    scrollFactor->set(0, 0);
}

void AttachedSprite::update(Float elapsed) {
    // The base update runs first, so the tracker's values have the last word in the frame.
    VxSprite::update(elapsed);
    // Without a tracker the sprite keeps its own position and the scroll factor of 0 from the
    // constructor.
    if (!sprTracker) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    scrollFactor->set(sprTracker->scrollFactor->x, sprTracker->scrollFactor->y);
    if (copyAngle) set_angle(sprTracker->angle + angleAdd);
    // Offsets are added, not multiplied: a tracker alpha of 1 with alphaAdd -0.4 asks for 0.6.
    if (copyAlpha) set_alpha(sprTracker->alpha + alphaAdd);
    if (copyVisible) set_visible(sprTracker->visible);
}

const vexel::VxPropertyRegistry& AttachedSprite::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("AttachedSprite", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<AttachedSprite, vexel::VxSprite>);
        vexel::VxPropertyRegistry::Builder<AttachedSprite>(reg)
            .object<vexel::VxSprite>(
                "sprTracker", [](AttachedSprite& s) { return s.sprTracker.get(); },
                [](AttachedSprite& s, vexel::VxSprite* o) {
                    facade::assign(s.sprTracker, o, "sprTracker", "AttachedSprite");
                })
            .field("xAdd", &AttachedSprite::xAdd)
            .field("yAdd", &AttachedSprite::yAdd)
            .field("angleAdd", &AttachedSprite::angleAdd)
            .field("alphaAdd", &AttachedSprite::alphaAdd)
            .field("copyAngle", &AttachedSprite::copyAngle)
            .field("copyAlpha", &AttachedSprite::copyAlpha)
            .field("copyVisible", &AttachedSprite::copyVisible);
        return reg;
    }();
    return r;
}

}  // namespace game
