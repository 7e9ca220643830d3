/*
 * Builds and replays the short burst shown over a lane. The constructor prepares the palette
 * reference, loads a skin and runs one setup; later hits call setupNoteSplash again, which picks
 * the skin, tints, places the sprite and starts a random animation, and update kills the sprite
 * once that animation has finished. textureLoaded remembers the current skin, so the atlas is
 * loaded again only when the skin changes. The running play screen is reached only through the
 * static playHooks.
 */
#include "source/characters/NoteSplash.h"

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/data/AssetName.h"
#include "source/notes/Note.h"
#include "source/notes/NoteKind.h"
#include "source/notes/RGBShaderReference.h"
#include "source/shell/GameConfig.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// The hook is tested before the call because calling an empty std::function throws.
std::optional<String> NoteSplash::playerSplashSkin() {
    // Outside a play screen, or before it has a player, there is no skin to take.
    return playHooks.playerSkin ? playHooks.playerSkin() : std::nullopt;
}

NoteSplash::NoteSplash(Float x, Float y, Int lane) : VxSprite(x, y) {
    if (Ref<RGBPalette> palette = Note::initializeGlobalRGBShader(lane)) {
        rgbShader = platform::makeRef<RGBShaderReference>(this, palette);
        // The palette starts switched off, and the lane colours set below do not switch it on
        // here; applyRgb does that once a note or a script supplies colours.
        rgbShader->set_enabled(false);
        // A lane outside the colour table keeps the palette's own colours.
        if (lane >= 0 && lane < Int(GameConfig::arrowRGB.size())) {
            const auto& row = GameConfig::arrowRGB[size_t(lane)];
            rgbShader->set_r(vexel::VxColor(row[0]));
            rgbShader->set_g(vexel::VxColor(row[1]));
            rgbShader->set_b(vexel::VxColor(row[2]));
        }
    }
    const String skin = playerSplashSkin().value_or("noteSplashes");
    loadAnims(skin);
    // The same skin is passed on, so setupNoteSplash finds it equal to textureLoaded and does not
    // load the atlas a second time.
    setupNoteSplash(x - 300, y - 300, lane, skin);
}

NoteSplash::~NoteSplash() = default;

String NoteSplash::atlasOf(const String& texture) {
    return "noteSkins/splashes/" + (texture == "QZFE" ? String("QZwhite") : texture);
}

// Sets all that depends on the skin: the offsets that setupNoteSplash later subtracts, the
// opacity, the frames and the two animations. The animations are added after set_frames because
// their prefixes are looked up among the current frames.
void NoteSplash::loadAnims(const String& texture) {
    Float alpha_ = 1;
    if (texture == "QZFE") {
        offsetX = 9;
        offsetY = 15;
    } else if (texture == "hardcore" || texture == "noteSplashes") {
        alpha_ = 0.6;
        offsetX = offsetY = 0;
    } else {
        offsetX = offsetY = 22;
    }
    // A skin name from a script that could leave the asset folders loads no atlas.
    Ref<vexel::VxAtlasFrames> frames;
    if (AssetName::isSafe(texture))
        frames = Paths::getSparrowAtlas(atlasOf(texture), Paths::Library("shared"));
    else
        VX_TRACE("NoteSplash", "loadAnims", "unusable splash texture name \"" + texture + "\"; no atlas");
    // A missing atlas leaves the splash with no frames and so no animation to play.
    set_frames(frames);
    set_alpha(alpha_);
    fpsVal = 24;
    set_antialiasing(false);
    animation->addByPrefix("note0", "note splash 1", fpsVal, false);
    animation->addByPrefix("note1", "note splash 2", fpsVal, false);
    // Recorded even when the name was refused, so further hits with the same bad name neither try
    // again nor repeat the trace.
    textureLoaded = texture;
}

void NoteSplash::updateRgb(const std::vector<vexel::VxColor>& colors) {
    if (!rgbShader) return;
    auto at = [&](size_t i) { return i < colors.size() ? colors[i] : vexel::VxColor(0u); };
    applyRgb(at(0), at(1), at(2));
}

// Does nothing when the constructor got no palette for the lane. The three colours are in place
// before the palette is switched on.
void NoteSplash::applyRgb(vexel::VxColor r, vexel::VxColor g, vexel::VxColor b) {
    if (!rgbShader) return;
    rgbShader->set_r(r);
    rgbShader->set_g(g);
    rgbShader->set_b(b);
    rgbShader->set_enabled(true);
}

// Restarts the splash for a hit. Without a texture it takes the player's skin, or "noteSplashes"
// when that is missing or empty. The tint comes from the note, so with no note, or with noteData
// outside the colour table, a reused splash keeps the colours of its last hit.
void NoteSplash::setupNoteSplash(Float x_, Float y_, Int, std::optional<String> texture, Note* note) {
    if (!texture) {
        std::optional<String> skin = playerSplashSkin();
        texture = skin && !skin->empty() ? *skin : String("noteSplashes");
    }
    if (note) {
        // Tested before the lane, so an arrow note gets the shield colours whichever lane it is
        // in.
        if (NoteKind::isArrow(note->noteType)) {
            applyRgb(vexel::VxColor(GameConfig::shieldRGB[0]), vexel::VxColor(GameConfig::shieldRGB[1]),
                     vexel::VxColor(GameConfig::shieldRGB[2]));
        } else if (note->noteData >= 0 && note->noteData < Int(GameConfig::arrowRGB.size())) {
            const auto& row = GameConfig::arrowRGB[size_t(note->noteData)];
            applyRgb(vexel::VxColor(row[0]), vexel::VxColor(row[1]), vexel::VxColor(row[2]));
        }
    }
    if (texture != textureLoaded) loadAnims(*texture);
    // The splash sits on the strum line, whatever y is given; without a play screen it keeps y.
    const std::optional<Float> line = playHooks.strumLineY ? playHooks.strumLineY() : std::nullopt;
    const Float lineY = line.value_or(y_);
    setPosition(x_, lineY);
    vexel::VxRandom& rng = *vexel::VxG::random;
    // Forced, so a splash reused in the middle of its animation starts again from the beginning.
    animation->play(String(rng.int_(0, 1) == 0 ? "note0" : "note1"), true);
    const Int variation = rng.int_(-2, 2);
    // Must follow play, which makes the animation current. With fpsVal at 24, a draw of -2 gives
    // 22 and a draw of 2 gives 26. A skin without frames may have no current animation, hence the
    // test.
    if (vexel::VxAnimation* a = animation->get_curAnim()) a->set_frameRate(fpsVal + variation);
    updateHitbox();
    // Set after updateHitbox, since it needs the width and height of the frame now showing. A
    // width of 200 with an offsetX of 22 gives 200 * 0.3 - 22 = 38.
    offset->set(platform::num::toInt(width * 0.3 - offsetX), platform::num::toInt(height * 0.3 - offsetY));
}

void NoteSplash::update(Float elapsed) {
    // Checked before the base update, so an animation that ends during that update is noticed on
    // the next call.
    if (vexel::VxAnimation* a = animation ? animation->get_curAnim() : nullptr)
        if (a->finished) kill();
    VxSprite::update(elapsed);
}

const vexel::VxPropertyRegistry& NoteSplash::staticProperties() {
    // Built on the first call and shared by all splashes; names not found here can be looked up in
    // the VxSprite registry given as the parent.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("NoteSplash", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<NoteSplash, vexel::VxSprite>);
        vexel::VxPropertyRegistry::Builder<NoteSplash>(reg)
            .field("fpsVal", &NoteSplash::fpsVal)
            .field("offsetX", &NoteSplash::offsetX)
            .field("offsetY", &NoteSplash::offsetY)
            .prop(
                "textureLoaded", [](NoteSplash& s) { return s.textureLoaded; },
                [](NoteSplash& s, std::optional<String> v) { s.textureLoaded = std::move(v); })
            .object<RGBShaderReference>(
                "rgbShader", [](NoteSplash& s) { return s.rgbShader.get(); },
                [](NoteSplash& s, RGBShaderReference* r) { s.rgbShader = Ref<RGBShaderReference>(r); })
            .method("loadAnims", [](NoteSplash& s, String t) { s.loadAnims(t); })
            .method(
                "setupNoteSplash",
                [](NoteSplash& s, Float x, Float y, std::optional<Int> lane, std::optional<String> texture,
                   Note* note) { s.setupNoteSplash(x, y, lane.value_or(0), std::move(texture), note); })
            .method("updateRgb",
                    [](NoteSplash& s, std::vector<Int> values) {
                        // Scripts pass plain integers, which are turned into colours before the
                        // list reaches updateRgb.
                        std::vector<vexel::VxColor> colors;
                        for (Int v : values) colors.emplace_back(v);
                        s.updateRgb(colors);
                    })
            .constructor([](std::optional<Float> x, std::optional<Float> y, std::optional<Int> lane) {
                return platform::makeRef<NoteSplash>(x.value_or(0), y.value_or(0), lane.value_or(0));
            });
        return reg;
    }();
    return r;
}

}  // namespace game
