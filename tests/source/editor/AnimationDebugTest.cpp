/*
 * Drives the character animation debug screen through scancode events and checks the screen's
 * state after whole frames. Each test opens the screen for one named character, sends keys, runs
 * the engine so that they take effect, then reads the live screen, its character and its text
 * lines. The three tests cover a character shown as the opponent, the player's own character, and
 * a name that has no offsets at all. An atlas, where a test wants one, has to be registered before
 * the screen opens.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include "source/characters/Boyfriend.h"
#include "source/editor/AnimationDebug.h"
#include "source/menus/MainMenuState.h"
#include "tests/source/characters/CharacterFixture.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::AnimationDebug;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;
using vexel::VxG;

namespace {

// The animation debug screen on a character whose atlas the test makes, driven by keys the
// way the window sends them.
class AnimationDebugTest : public CharacterFixture {
protected:
    // Borrowed from the engine, which owns the current state; null until openOn succeeds, and not
    // to be read once the screen has been left.
    AnimationDebug* screen = nullptr;

    void openOn(const char* name) {
        VxG::switchState(platform::makeRef<AnimationDebug>(String(name)));
        // The switch is only checked after a frame has run, since the new state is looked up
        // through VxG. A failed ASSERT here returns from openOn alone, not from the calling test.
        engine.frame(10);
        screen = dynamic_cast<AnimationDebug*>(VxG::get_state());
        ASSERT_NE(screen, nullptr);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        engine.app.handleSdlEvent(e);
    }
    // Keys down together for one frame, then up for one.
    void tap(std::initializer_list<SDL_Scancode> codes) {
        // All codes go down before the frame runs, so a modifier such as Shift is held when the
        // other key is seen. The second frame lets the release register, so the same key can be
        // tapped again as a new press.
        for (SDL_Scancode c : codes) key(c, true);
        engine.frame(10);
        for (SDL_Scancode c : codes) key(c, false);
        engine.frame(10);
    }
    const String& playing() const { return screen->char_->currentAnimName(); }
    std::vector<String> lines() const {
        std::vector<String> out;
        for (const Ref<vexel::VxText>& t : screen->dumbTexts->members)
            if (t) out.push_back(t->text);
        return out;
    }
    // Gives the live vector, so a test that wants the old values must copy it before pressing
    // keys. An unknown name throws.
    std::vector<Float>& offsetOf(const String& name) { return screen->char_->animOffsets.at(name); }
};

TEST_F(AnimationDebugTest, KeysChooseReplayAndOffsetTheAnimations) {
    rosterAtlas("skelly");
    openOn("skelly");
    ASSERT_TRUE(screen->isDad);
    ASSERT_EQ(screen->char_, screen->dad);
    EXPECT_FALSE(screen->char_->flipX);
    EXPECT_TRUE(screen->char_->debugMode);
    const std::vector<String>& list = screen->animList;
    ASSERT_GE(list.size(), 3u);
    ASSERT_EQ(lines().size(), list.size());
    // A copy on purpose: it is compared at the end to show that editing the second animation left
    // this one alone.
    const std::vector<Float> first = offsetOf(list[0]);
    EXPECT_EQ(lines()[0], list[0] + ": [" + platform::num::toString(first[0]) + "," +
                              platform::num::toString(first[1]) + "]");

    // W on the first animation selects the last and replays it; S on the last the first.
    tap({SDL_SCANCODE_W});
    // Stepping back from index 0 wraps to size - 1, and the S below wraps forward to 0.
    EXPECT_EQ(screen->curAnim, Int(list.size()) - 1);
    EXPECT_EQ(playing(), list.back());
    EXPECT_EQ(screen->textAnim->text, list.back());
    tap({SDL_SCANCODE_S});
    EXPECT_EQ(screen->curAnim, 0);
    EXPECT_EQ(playing(), list[0]);
    tap({SDL_SCANCODE_S});
    EXPECT_EQ(playing(), list[1]);
    // Space replays the chosen one without moving on.
    screen->char_->playAnim(list[0]);
    // The direct playAnim call changed what plays but not curAnim, so Space has to bring back
    // list[1].
    tap({SDL_SCANCODE_SPACE});
    EXPECT_EQ(screen->curAnim, 1);
    EXPECT_EQ(playing(), list[1]);

    // Arrows move the chosen animation's offset: one each, ten with Shift; several keys in one
    // frame apply together. The list shows one line per animation with the new values.
    const std::vector<Float> before = offsetOf(list[1]);
    // Up and Left add, Down and Right subtract. The last row cancels out: with Shift, Down gives
    // -10 and Up +10 in the same frame.
    const struct {
        std::vector<SDL_Scancode> keys;
        Float dx, dy;
    } presses[] = {{{SDL_SCANCODE_UP}, 0, 1},
                   {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LEFT}, 10, 0},
                   {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, -1, -1},
                   {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, 0, 0}};
    // Offsets build up from row to row, so the expected sums do too: x is 0 + 10 - 1 + 0 = 9 and y
    // is 1 + 0 - 1 + 0 = 0, the values the list must show below.
    Float dx = 0, dy = 0;
    for (const auto& p : presses) {
        for (SDL_Scancode c : p.keys) key(c, true);
        engine.frame(10);
        for (SDL_Scancode c : p.keys) key(c, false);
        engine.frame(10);
        dx += p.dx;
        dy += p.dy;
        EXPECT_DOUBLE_EQ(offsetOf(list[1])[0], before[0] + dx);
        EXPECT_DOUBLE_EQ(offsetOf(list[1])[1], before[1] + dy);
    }
    EXPECT_EQ(offsetOf(list[0]), first) << "other animations keep theirs";
    ASSERT_EQ(lines().size(), list.size());
    EXPECT_EQ(lines()[1], list[1] + ": [" + platform::num::toString(before[0] + 9) + "," +
                              platform::num::toString(before[1]) + "]");
    EXPECT_DOUBLE_EQ(screen->char_->offset->x, before[0] + 9) << "replayed with the new offset";
    EXPECT_EQ(screen->dumbTexts->length, Int(list.size())) << "old lines are removed, not hidden";
}

TEST_F(AnimationDebugTest, ThePlayerShowsItsOwnSetAndTheCameraAndZoomFollowTheKeys) {
    rosterAtlas("bf");
    openOn("bf");
    EXPECT_FALSE(screen->isDad);
    ASSERT_TRUE(screen->bf);
    EXPECT_EQ(screen->char_, Ref<game::Character>(screen->bf));
    EXPECT_EQ(screen->animList.size(), screen->bf->animOffsets.size());
    EXPECT_NE(std::find(screen->animList.begin(), screen->animList.end(), "singLEFTmiss"),
              screen->animList.end());

    const Float x = screen->camFollow->x, y = screen->camFollow->y;
    key(SDL_SCANCODE_J, true);
    key(SDL_SCANCODE_I, true);
    // Half a second of held keys, so the limit of 30 is a loose bound on direction and movement
    // rather than an exact speed. The frame after the release is what brings the velocity back to
    // 0.
    for (int i = 0; i < 50; ++i) engine.frame(10);
    key(SDL_SCANCODE_J, false);
    key(SDL_SCANCODE_I, false);
    engine.frame(10);
    EXPECT_LT(screen->camFollow->x, x - 30);
    EXPECT_LT(screen->camFollow->y, y - 30);
    EXPECT_DOUBLE_EQ(screen->camFollow->velocity->x, 0);

    const Float zoom = VxG::get_camera()->zoom;
    tap({SDL_SCANCODE_E});
    tap({SDL_SCANCODE_E});
    tap({SDL_SCANCODE_Q});
    // Two steps in and one out leave a single step of 0.25.
    EXPECT_DOUBLE_EQ(VxG::get_camera()->zoom, zoom + 0.25);
}

TEST_F(AnimationDebugTest, ACharacterWithoutOffsetsTakesEveryKey) {
    // With an empty list there is no index to wrap to and no offset to edit, so curAnim must stay
    // 0 and no entry may be created.
    openOn("nobody");
    EXPECT_TRUE(screen->animList.empty());
    EXPECT_TRUE(lines().empty());
    for (SDL_Scancode c : {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_SPACE, SDL_SCANCODE_UP,
                           SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT})
        tap({c});
    tap({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UP});
    EXPECT_EQ(screen->curAnim, 0);
    EXPECT_TRUE(screen->char_->animOffsets.empty());
    EXPECT_EQ(screen->textAnim->text, playing());

    // Escape leaves for the main menu.
    tap({SDL_SCANCODE_ESCAPE});
    engine.frame(10);
    EXPECT_NE(dynamic_cast<game::MainMenuState*>(VxG::get_state()), nullptr);
}

}  // namespace
