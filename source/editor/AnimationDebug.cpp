/*
 * Runs a screen for trying out a character's animation offsets from the keyboard. Creation builds
 * the character, fills the list of animation names from its offset map and gives the camera a
 * target to follow. Each frame then reads the keys, changes the chosen index or the offset in the
 * character's own map, and rebuilds the text lines from that map. The name list and the index
 * belong together: the list is filled once, and the index is wrapped into its range before use.
 */
#include "source/editor/AnimationDebug.h"

#include "platform/core/Num.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/menus/MainMenuState.h"
#include "source/shell/LoadingState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/addons/display/VxGridOverlay.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;
using vexel::VxKey;

namespace {

constexpr Float CAMERA_SPEED = 90;

// Gives false while there is no keyboard, so the key checks built on it need no null test of their
// own.
Bool keyIs(Int code, Int state) { return VxG::keys && VxG::keys->checkStatus(code, state); }
Bool justPressed(Int code) { return keyIs(code, vexel::VxInputState::JUST_PRESSED); }
Bool pressed(Int code) { return keyIs(code, vexel::VxInputState::PRESSED); }

// Works from the current size, so the object must already have its final width and height: 200
// wide on a 1280 wide screen gives x = 540.
template <class S>
void centre(S& s) {
    s.set_x((VxG::width - s.get_width()) * 0.5);
    s.set_y((VxG::height - s.get_height()) * 0.5);
}

// "[0,-5]": the elements by the shared number-to-text rule.
String offsetsText(const std::vector<Float>& offsets) {
    String out = "[";
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (i > 0) out += ',';
        out += platform::num::toString(offsets[i]);
    }
    return out + "]";
}

}  // namespace

// Only a missing name becomes "spooky"; an empty string is kept as given.
AnimationDebug::AnimationDebug(std::optional<String> name) : VxState() { daAnim = name.value_or("spooky"); }

// Defined here, where the classes that the header only forward-declares are complete types.
AnimationDebug::~AnimationDebug() = default;

void AnimationDebug::create() {
    if (VxG::sound && VxG::sound->music) VxG::sound->music->stop();

    if (Ref<vexel::VxSprite> grid = vexel::VxGridOverlay::create(10, 10)) {
        grid->scrollFactor->set(0.5, 0.5);
        add(grid);
    }

    // isDad starts out true and is cleared for this one name, which also picks the class built
    // below.
    if (daAnim == "bf") isDad = false;
    if (isDad) {
        dad = platform::makeRef<Character>(0, 0, daAnim, false);
        char_ = dad;
    } else {
        bf = platform::makeRef<Boyfriend>(0, 0);
        char_ = bf;
    }
    centre(*char_);
    char_->debugMode = true;
    add(char_);
    char_->set_flipX(false);

    // Must exist before genBoyOffsets runs, since that adds its lines to this group.
    dumbTexts = platform::makeRef<vexel::VxTypedGroup<vexel::VxText>>();
    add(dumbTexts);

    textAnim = platform::makeRef<vexel::VxText>(300, 16, 0, String(), 26);
    textAnim->scrollFactor->set(0, 0);
    add(textAnim);

    // Fills animList as well as the lines; the rebuilds in update pass false, so the names are not
    // added a second time.
    genBoyOffsets(true);

    camFollow = platform::makeRef<vexel::VxObject>(0, 0, 2, 2);
    camFollow->screenCenter();
    add(camFollow);
    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) camera->follow(camFollow);
}

// Rows are 18 pixels apart from y = 20, so the third animation (k = 2) is at y = 56. Needs char_
// and dumbTexts to be set.
void AnimationDebug::genBoyOffsets(Bool pushList) {
    Int k = 0;
    for (const auto& [name, offsets] : char_->animOffsets) {
        Ref<vexel::VxText> line =
            platform::makeRef<vexel::VxText>(10, 20 + 18 * k, 0, name + ": " + offsetsText(offsets), 15);
        // Keeps the line in place on the screen while I, J, K and L move the camera.
        line->scrollFactor->set(0, 0);
        line->set_color(vexel::VxColor(0xFF0000FFu));
        dumbTexts->add(line);
        if (pushList) animList.push_back(name);
        ++k;
    }
}

void AnimationDebug::updateTexts() {
    // Killed and spliced out one by one from the end, so the next lines start a fresh group.
    while (!dumbTexts->members.empty()) {
        Ref<vexel::VxText> line = dumbTexts->members.back();
        if (line) line->kill();
        // The loop ends only when members is empty, so each pass has to shorten the list, not just
        // blank out a slot.
        dumbTexts->remove(line, true);
    }
}

// Relies on create having run, as the character, the texts and the camera target are used without
// null tests. The name shown is read before the keys, so an animation chosen in this frame appears
// in the text on the next one.
void AnimationDebug::update(Float elapsed) {
    textAnim->set_text(char_->currentAnimName());

    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) {
        if (justPressed(VxKey::E)) camera->set_zoom(camera->zoom + 0.25);
        if (justPressed(VxKey::Q)) camera->set_zoom(camera->zoom - 0.25);
    }

    if (pressed(VxKey::ESCAPE))
        VxG::switchState(LoadingState::getNextState(platform::makeRef<MainMenuState>(), false));

    if (pressed(VxKey::I) || pressed(VxKey::J) || pressed(VxKey::K) || pressed(VxKey::L)) {
        camFollow->velocity->set_y(pressed(VxKey::I) ? -CAMERA_SPEED : pressed(VxKey::K) ? CAMERA_SPEED : 0);
        camFollow->velocity->set_x(pressed(VxKey::J) ? -CAMERA_SPEED : pressed(VxKey::L) ? CAMERA_SPEED : 0);
    } else {
        // Without this the target would keep the last velocity and drift on after the keys are
        // released.
        camFollow->velocity->set(0, 0);
    }

    // A character without offsets has no animation to choose, play or move.
    if (!animList.empty()) {
        const Int count = Int(animList.size());
        if (justPressed(VxKey::W)) curAnim -= 1;
        if (justPressed(VxKey::S)) curAnim += 1;
        // Wraps at both ends: with 5 animations, W at 0 gives -1 and then 4, and S at 4 gives 5
        // and then 0.
        if (curAnim < 0) curAnim = count - 1;
        if (curAnim >= count) curAnim = 0;
        // A reference into animList, still used after the lines are rebuilt below; passing true to
        // genBoyOffsets there could reallocate the list and leave it dangling.
        const String& name = animList[size_t(curAnim)];

        if (justPressed(VxKey::S) || justPressed(VxKey::W) || justPressed(VxKey::SPACE)) {
            char_->playAnim(name);
            updateTexts();
            genBoyOffsets(false);
        }

        const Bool up = VxG::keys && VxG::keys->anyJustPressed({VxKey::UP});
        const Bool right = VxG::keys && VxG::keys->anyJustPressed({VxKey::RIGHT});
        const Bool down = VxG::keys && VxG::keys->anyJustPressed({VxKey::DOWN});
        const Bool left = VxG::keys && VxG::keys->anyJustPressed({VxKey::LEFT});
        if (up || right || down || left) {
            const Float step = pressed(VxKey::SHIFT) ? 10 : 1;
            updateTexts();
            // Looked up with find, so a name that is not in the map is skipped rather than
            // inserted with an empty offset.
            if (auto found = char_->animOffsets.find(name); found != char_->animOffsets.end()) {
                // Edits the character's own entry, not a copy. With Shift held, Up and Left
                // together turn [0,-5] into [10,5].
                std::vector<Float>& offset = found->second;
                if (offset.size() < 2) offset.resize(2, 0);  // a missing element counts as 0
                if (up) offset[1] += step;
                if (down) offset[1] -= step;
                if (left) offset[0] += step;
                if (right) offset[0] -= step;
            }
            updateTexts();
            genBoyOffsets(false);
            // Replayed after the edit, when the map already holds the new offset.
            char_->playAnim(name);
        }
    }

    // Comes last, so the velocity and zoom set above are in place when the base does its update.
    VxState::update(elapsed);
}

const vexel::VxPropertyRegistry& AnimationDebug::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = AnimationDebug;
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxState::staticProperties(),
                                      &vexel::vxToParent<C, vexel::VxState>);
        // The field char_ is published as "char", which C++ reserves as a keyword. genBoyOffsets
        // goes through a lambda because a member pointer does not carry default arguments; a call
        // without the flag therefore also appends the names to animList.
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .object<Boyfriend>("bf", [](C& c) { return c.bf.get(); })
            .object<Character>("dad", [](C& c) { return c.dad.get(); })
            .object<Character>("char", [](C& c) { return c.char_.get(); })
            .object<vexel::VxText>("textAnim", [](C& c) { return c.textAnim.get(); })
            .list("animList", &C::animList)
            .field("curAnim", &C::curAnim)
            .field("isDad", &C::isDad)
            .field("daAnim", &C::daAnim)
            .object<vexel::VxObject>("camFollow", [](C& c) { return c.camFollow.get(); })
            .method("genBoyOffsets",
                    [](C& c, std::optional<Bool> push) { c.genBoyOffsets(push.value_or(true)); })
            .method("updateTexts", &C::updateTexts);
        return reg;
    }();
    return r;
}

}  // namespace game
