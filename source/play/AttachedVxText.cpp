/*
 * Keeps a text attached to a sprite: each update copies the tracker's position plus the offsets,
 * and its angle and alpha, onto the text. The property registry exposes the tracker and both
 * offsets by name, on top of what VxText registers.
 */
#include "source/play/AttachedVxText.h"

#include "source/play/PlayFacade.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

AttachedVxText::AttachedVxText(platform::Float x, platform::Float y, platform::Float fieldWidth,
                               std::optional<platform::String> text, platform::Int size,
                               platform::Bool embeddedFont)
    : VxText(x, y, fieldWidth, std::move(text), size, embeddedFont) {}

void AttachedVxText::update(platform::Float elapsed) {
    // The base update runs first, so the position, angle and alpha it leaves are replaced by the
    // tracker's. Without a tracker the text keeps its own.
    VxText::update(elapsed);
    if (!sprTracker) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    set_angle(sprTracker->angle);
    set_alpha(sprTracker->alpha);
}

const vexel::VxPropertyRegistry& AttachedVxText::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("AttachedVxText", &vexel::VxText::staticProperties(),
                                      &vexel::vxToParent<AttachedVxText, vexel::VxText>);
        vexel::VxPropertyRegistry::Builder<AttachedVxText>(reg)
            .object<vexel::VxSprite>(
                "sprTracker", [](AttachedVxText& s) { return s.sprTracker.get(); },
                [](AttachedVxText& s, vexel::VxSprite* o) {
                    facade::assign(s.sprTracker, o, "sprTracker", "AttachedVxText");
                })
            .field("xAdd", &AttachedVxText::xAdd)
            .field("yAdd", &AttachedVxText::yAdd);
        return reg;
    }();
    return r;
}

}  // namespace game
