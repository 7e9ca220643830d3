/*
 * Builds and places the sprites and texts that make up the HUD. The makers return new objects
 * through a Ref, while widen and centreX change a sprite in place.
 */
#include "source/play/HudSprites.h"

#include "platform/core/Num.h"
#include "source/data/Language.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/text/VxText.h"

namespace game::hudSprites {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;
using vexel::VxSprite;
using vexel::VxText;

Ref<VxSprite> image(Float x, Float y, const String& key) {
    auto s = platform::makeRef<VxSprite>(x, y);
    s->loadGraphic(Paths::image(key));
    return s;
}

void widen(VxSprite& s, Float factor) {
    // The product is cut to a whole number: a width of 150 at factor 0.75 gives 112.5, so 112. The
    // hitbox update then brings the sprite's width in line, which centreX reads, so widen before
    // centring.
    s.setGraphicSize(platform::num::toInt(s.width * factor));
    s.updateHitbox();
}

void centreX(VxSprite& s) { s.x = (vexel::VxG::width - s.width) / 2; }

Ref<VxText> text(Float x, Float y, Float fieldWidth, const String& content, Int size, Int formatSize,
                 uint32_t color, const char* align, vexel::VxTextBorderStyle style, uint32_t border) {
    // The constructor takes size, then setFormat applies formatSize, so the two may differ.
    auto t = platform::makeRef<VxText>(x, y, fieldWidth, content, size);
    t->setFormat(Language::fontPath(), formatSize, vexel::VxColor(color), String(align), style,
                 vexel::VxColor(border));
    return t;
}

Ref<VxSprite> comboPicture() {
    auto s = platform::makeRef<VxSprite>();
    s->setFrames(Paths::getSparrowAtlas("hudassets/awesome_combo"));
    s->animation->addByPrefix("combo", "awesome combo idle", 30, false);
    s->antialiasing = false;
    s->setGraphicSize(platform::num::toInt(s->width));
    // The animation does not loop, so finishing it right after the forced start leaves the picture
    // still.
    s->animation->play(String("combo"), true);
    s->animation->finish();
    return s;
}

}  // namespace game::hudSprites
