/*
 * Builds and animates one receptor. Assigning a new texture runs reloadNote, which cuts the image
 * into a grid, registers the animations by name and replays the one that was current. playAnim
 * does more than change the animation: it also decides whether the palette shader is on, and
 * "static" puts the lane's colours back. postAddedToGroup sets the resting place, update counts
 * down to the automatic return to "static", and staticProperties exposes the receptor by member
 * name.
 */
#include "source/notes/StrumNote.h"

#include <cstdlib>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Num.h"
#include "source/notes/Note.h"
#include "source/notes/NoteSkin.h"
#include "source/notes/PixelZoom.h"
#include "source/shell/GameConfig.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

// The frames follow from the grid: with 4 columns, frame = row * 4 + lane. Lane 2 rests on frame
// 2, is pressed on 6 and 10 (rows 1 and 2) and confirms on 14 and 18 (rows 3 and 4).
struct LaneAnimations {
    Int staticFrame;
    std::vector<Int> pressed;
    std::vector<Int> confirm;
    Float confirmRate;
};

// By lane: "static", "pressed" (12 frames a second, once), "confirm" (once). The green lane's
// confirm runs at 12 frames a second, the others' at 24.
const LaneAnimations& laneAnimations(Int lane) {
    static const LaneAnimations lanes[4] = {
        {0, {4, 8}, {12, 16}, 24},
        {1, {5, 9}, {13, 17}, 24},
        {2, {6, 10}, {14, 18}, 12},
        {3, {7, 11}, {15, 19}, 24},
    };
    // The index is not checked here: the caller must pass 0 to 3.
    return lanes[lane];
}

}  // namespace

StrumNote::StrumNote(Float x_, Float y_, Int lane, Int player_) : vexel::VxSprite(x_, y_) {
    rgbShader = platform::makeRef<RGBShaderReference>(this, Note::initializeGlobalRGBShader(lane));
    rgbShader->set_enabled(false);
    player = player_;
    noteData = lane;
    // Reads both rgbShader and noteData, so it has to come after they are set.
    restoreLaneColors();
    scrollFactor->set(0, 0);
}

void StrumNote::restoreLaneColors() {
    // A lane without a palette row keeps the colours its shader already has.
    if (noteData < 0 || noteData >= static_cast<Int>(GameConfig::arrowRGB.size())) return;
    const GameConfig::ColorTriple& row = GameConfig::arrowRGB[static_cast<size_t>(noteData)];
    // Straight into the shader: this runs on every receptor animation.
    rgbShader->set_r(VxColor(row[0]));
    rgbShader->set_g(VxColor(row[1]));
    rgbShader->set_b(VxColor(row[2]));
}

const std::optional<String>& StrumNote::set_texture(const std::optional<String>& value) {
    if (value != _texture) {
        _texture = value;
        reloadNote();
    }
    return _texture;
}

void StrumNote::reloadNote() {
    std::optional<String> lastAnim;
    // The name is copied because the animations are registered anew below, and it is needed at the
    // end to replay the current one.
    if (vexel::VxAnimation* current = animation->get_curAnim()) lastAnim = current->name;

    // A name that is not a plain image key, or an image no library has, loads nothing: the
    // receptor then has no frames, as with any missing image.
    std::optional<String> id;
    if (!_texture || !NoteSkin::isValidImageKey(*_texture)) {
        NoteSkin::traceMissing("Receptor image \"" + _texture.value_or("") + "\" (not a valid name)");
    } else {
        id = Paths::getPath("images/" + *_texture + ".png", platform::AssetType::IMAGE, "shared");
        if (!platform::Assets::exists(*id, platform::AssetType::IMAGE)) {
            NoteSkin::traceMissing("Receptor image \"" + *id + "\"");
            id.reset();
        }
    }
    // The first load shows the whole image so that its size can be divided; the second cuts it
    // into cells of that size. An image of 68 by 85 gives cells of 17 by 17.
    if (id) loadGraphic(*id);
    set_width(get_width() * 0.25);
    set_height(get_height() / 5);
    if (id) loadGraphic(*id, true, platform::num::floorInt(width), platform::num::floorInt(height));
    set_antialiasing(false);
    setGraphicSize(platform::num::toInt(width * PixelZoom::factor));

    animation->add("green", std::vector<Int>{6});
    animation->add("red", std::vector<Int>{7});
    animation->add("blue", std::vector<Int>{5});
    animation->add("purple", std::vector<Int>{4});
    // Brings the lane into 0 to 3 for the table, whatever its sign: 5 becomes 1, and so does -1.
    const Int lane = static_cast<Int>(std::llabs(static_cast<long long>(noteData)) % 4);
    const LaneAnimations& a = laneAnimations(lane);
    animation->add("static", std::vector<Int>{a.staticFrame});
    animation->add("pressed", a.pressed, 12, false);
    animation->add("confirm", a.confirm, a.confirmRate, false);

    updateHitbox();
    if (lastAnim) playAnim(*lastAnim, true);
}

void StrumNote::postAddedToGroup() {
    playAnim(String("static"));
    // The offsets are added to the current x, so a second call would move the receptor again. On a
    // screen 1280 wide, lane 2 of player 1 ends at x + 2 * swagWidth + 50 + 640.
    set_x(x + noteData * Note::swagWidth);
    set_x(x + 50);
    set_x(x + player * (vexel::VxG::width * 0.5));
    ID = noteData;
}

void StrumNote::playAnim(const std::optional<String>& anim, bool force) {
    animation->play(anim, force, false, 0);
    centerOffsets();
    // An absent name does not count as "static", so it turns the palette on as a press does. With
    // useRGBShader false the switch keeps its state, though "static" still restores the colours.
    const bool atRest = anim && *anim == "static";
    if (atRest) restoreLaneColors();
    if (useRGBShader) rgbShader->set_enabled(!atRest);
}

// These colours last until the next "static", when playAnim puts the lane's row back.
void StrumNote::updateRgb(const std::vector<VxColor>& colors) {
    auto at = [&](size_t i) { return i < colors.size() ? colors[i] : VxColor(0u); };
    rgbShader->set_r(at(0));
    rgbShader->set_g(at(1));
    rgbShader->set_b(at(2));
}

void StrumNote::update(Float elapsed) {
    // With 0.15 left and steps of 0.1, the first step leaves 0.05 and the second goes below zero
    // and fires. The final 0 keeps it from firing again on the next step.
    if (resetAnim > 0) {
        resetAnim -= elapsed;
        if (resetAnim <= 0) {
            restoreLaneColors();
            playAnim(String("static"));
            resetAnim = 0;
        }
    }
    vexel::VxSprite::update(elapsed);
}

const vexel::VxPropertyRegistry& StrumNote::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("StrumNote", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<StrumNote, vexel::VxSprite>);
        using S = StrumNote;
        auto colors = [](const std::vector<Int>& values) {
            std::vector<VxColor> out;
            for (Int v : values) out.emplace_back(v);
            return out;
        };
        // "texture" has two ways in: the setter goes through set_texture and may reload the image,
        // while the raw field access just stores the name.
        vexel::VxPropertyRegistry::Builder<S>(reg)
            .object<RGBShaderReference>(
                "rgbShader", [](S& s) { return s.rgbShader.get(); },
                [](S& s, RGBShaderReference* r) {
                    // The receptor always has a handle: null is refused.
                    if (r) s.rgbShader = Ref<RGBShaderReference>(r);
                },
                false)
            .field("resetAnim", &S::resetAnim)
            .field("noteData", &S::noteData)
            .field("direction", &S::direction)
            .field("downScroll", &S::downScroll)
            .field("sustainReduce", &S::sustainReduce)
            .field("player", &S::player)
            .propWithField(
                "texture", [](S& s) { return s._texture; },
                [](S& s, std::optional<String> v) { s.set_texture(v); },
                [](S& s, std::optional<String> v) { s._texture = std::move(v); })
            .field("useRGBShader", &S::useRGBShader)
            .method("playAnim", [](S& s, std::optional<String> anim,
                                   std::optional<bool> force) { s.playAnim(anim, force.value_or(false)); })
            .method("reloadNote", &S::reloadNote)
            .method("postAddedToGroup", &S::postAddedToGroup)
            .method("set_texture", [](S& s, std::optional<String> v) { return s.set_texture(v); })
            .method("updateRgb", [colors](S& s, std::vector<Int> values) { s.updateRgb(colors(values)); });
        return reg;
    }();
    return r;
}

}  // namespace game
