// What buttons, text fields and transitions rely on of input states, keys, mouse buttons,
// sounds and tweens.
#include <gtest/gtest.h>

#include <vector>

#include "vexel/VxSprite.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/system/VxSoundTestSupport.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

using namespace vexel;

TEST(InputContract, AJustStateLastsUntilTheSecondUpdateAfterIt) {
    // After each action, the states seen: {current, last}.
    VxInput in(0);
    in.press();
    EXPECT_EQ(in.current, VxInputState::JUST_PRESSED);
    EXPECT_EQ(in.last, VxInputState::RELEASED);
    // One update is not enough to end the just-pressed state; code that runs after this update can
    // still react to the press.
    in.update();
    EXPECT_TRUE(in.get_justPressed());
    in.update();
    EXPECT_EQ(in.current, VxInputState::PRESSED);
    EXPECT_TRUE(in.get_pressed());
    in.press();  // pressed again while held: stays pressed
    EXPECT_EQ(in.current, VxInputState::PRESSED);
    in.release();
    EXPECT_TRUE(in.get_justReleased());
    // The plain getters include the just states: a button that was just released also counts as
    // released, as a just pressed one counts as pressed.
    EXPECT_TRUE(in.get_released());
    in.update();
    EXPECT_TRUE(in.get_justReleased());
    in.update();
    EXPECT_EQ(in.current, VxInputState::RELEASED);
    // Without this rule a repeated release would report a second just-released state and trigger
    // handlers twice.
    in.release();  // released again: plain released
    EXPECT_EQ(in.current, VxInputState::RELEASED);
    EXPECT_FALSE(in.get_justReleased());
}

TEST(InputContract, KeysJustReleasedAndMouseButtonsById) {
    test::InputTestEngine engine;
    EXPECT_FALSE(VxG::keys->anyJustReleased(std::span<const Int>()));
    engine.key(SDL_SCANCODE_A, true);
    engine.step();
    // 123456 stands for no key. Such an id is passed over and does not spoil the match on A,
    // whether it comes before or after it.
    EXPECT_TRUE(VxG::keys->anyJustPressed({VxKey::A, 123456}));
    engine.key(SDL_SCANCODE_A, false);
    engine.step();
    EXPECT_TRUE(VxG::keys->anyJustReleased({123456, VxKey::A}));
    EXPECT_FALSE(VxG::keys->anyJustReleased({123456}));
    engine.step();
    EXPECT_FALSE(VxG::keys->anyJustReleased({VxKey::A}));

    VxMouse& mouse = *VxG::mouse;
    EXPECT_EQ(VxMouseButton::getByID(VxMouseButtonID::LEFT), mouse.getButton(VxMouseButtonID::LEFT));
    // The ids are negative numbers, -2 for the middle and -3 for the right button; a positive 1
    // matches none and gives null.
    EXPECT_EQ(VxMouseButton::getByID(-2), mouse.getButton(VxMouseButtonID::MIDDLE));
    EXPECT_EQ(VxMouseButton::getByID(-3), mouse.getButton(VxMouseButtonID::RIGHT));
    EXPECT_EQ(VxMouseButton::getByID(1), nullptr);
    // The move gets a step of its own, so the pointer is already at (300, 200) when the press
    // records its position.
    engine.moveMouse(300, 200);
    engine.step();
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    EXPECT_TRUE(mouse.get_justPressed());
    EXPECT_DOUBLE_EQ(mouse.getButton(VxMouseButtonID::LEFT)->justPressedPosition->x, 300);
    EXPECT_DOUBLE_EQ(mouse.getButton(VxMouseButtonID::LEFT)->justPressedPosition->y, 200);
    engine.step();
    EXPECT_FALSE(mouse.get_justPressed());
}

namespace {
// Adds nothing to the fixture; it only gives these tests their own suite name.
class SoundContract : public test::SoundFixture {};
}  // namespace

TEST_F(SoundContract, PlayRestartsWhenForcedAndOtherwiseResumesOrKeepsPlaying) {
    Ref<VxSound> s = playing(1000);
    // Each round of 4800 mixed samples and a step of 0.1 s moves the position on by 100 ms, so two
    // rounds end at 200 if play did not restart the sound.
    mix(4800);
    step(0.1);
    s->play();  // already playing: it goes on
    mix(4800);
    step(0.1);
    EXPECT_DOUBLE_EQ(s->get_time(), 200);
    s->play(true);  // forced: from the start
    mix(4800);
    step(0.1);
    EXPECT_DOUBLE_EQ(s->get_time(), 100);
    s->pause();
    s->play();  // resumes where it was
    mix(4800);
    step(0.1);
    EXPECT_DOUBLE_EQ(s->get_time(), 200);
    s->stop();
    EXPECT_FALSE(s->get_playing());
    EXPECT_DOUBLE_EQ(s->get_time(), 0);
    s->destroy();
    s->play(true);  // a destroyed sound does nothing
    EXPECT_FALSE(s->get_playing());
}

TEST(TweenContract, TheOptionsGiveTheEaseAndTheCompletion) {
    test::VxTestEngine engine;
    engine.start();
    auto sprite = makeRef<VxSprite>();
    // Collects the pointers instead of a flag, so that both the number of calls and the tween
    // passed can be checked.
    std::vector<VxTween*> completed;
    VxTweenOptions options;
    options.ease = [](Float t) { return t * t; };
    options.onComplete = [&](VxTween* t) { completed.push_back(t); };
    Ref<VarTween> tween = VxTween::tween(sprite, {{"x", 100.0}, {"alpha", 0.0}}, 1.0, &options);
    // 60 frames of 1000 / 120 ms make 500 ms. The ease turns 0.5 into 0.25, so x reaches 25 and
    // alpha 1 - 0.25 = 0.75. Near this point x moves about 0.83 per frame, so the tolerance of 1.5
    // allows less than two frames of shift.
    for (int i = 0; i < 60; ++i) engine.frame(1000.0 / 120);
    EXPECT_NEAR(sprite->x, 25, 1.5);  // half the time, a quarter of the way
    EXPECT_NEAR(sprite->alpha, 0.75, 0.02);
    EXPECT_TRUE(completed.empty());
    // 130 frames in all are about 1083 ms, past the duration of one second, so the end value is
    // exact and the completion has come once.
    for (int i = 0; i < 70; ++i) engine.frame(1000.0 / 120);
    EXPECT_DOUBLE_EQ(sprite->x, 100);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], tween.get());
    // Without an ease the progress is linear.
    VxTweenOptions linear;
    // The first tween has finished, so x starts from 100 and is halfway to 200 after 500 ms.
    VxTween::tween(sprite, {{"x", 200.0}, {"alpha", 0.0}}, 1.0, &linear);
    for (int i = 0; i < 60; ++i) engine.frame(1000.0 / 120);
    EXPECT_NEAR(sprite->x, 150, 1.5);
}
