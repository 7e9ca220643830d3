/*
 * Checks the volume tray that belongs to the running game: where it rests, how many bars it
 * lights, how long it stays and what it saves. Showing it brings it down to the top edge and
 * restarts a one-second wait; updates then slide it out, and the one that hides it writes volume
 * and mute to the save. Some tests call show and update directly, while the key test sends events
 * through the stage and lets whole frames do the work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "support/SaveFields.h"
#include "vexel/VxGame.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/VxSoundTestSupport.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxSave.h"

using namespace vexel;

namespace {

class VxSoundTrayTest : public test::SoundFixture {
protected:
    VxSoundTray& tray() { return *engine->game->soundTray; }
    Int litBars() {
        Int lit = 0;
        for (const auto& bar : tray().bars()) lit += bar->get_alpha() == 1 ? 1 : 0;
        return lit;
    }
    void TearDown() override {
        // The path lookup is static and one test stores a lambda that captures its own local
        // vector, so it must be cleared before later code can call it.
        VxSoundTray::getSoundPath = nullptr;
        test::SoundFixture::TearDown();
    }
};

}  // namespace

TEST_F(VxSoundTrayTest, RestsHiddenAboveTheWindowAtDoubleSize) {
    VxSoundTray& t = tray();
    EXPECT_FALSE(t.visible);
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.get_parent(), engine->game.get());
    EXPECT_EQ(t.get_scaleX(), 2);
    // 160 is the tray's width at double size, so it rests centred at x 560 in a window 1280 wide.
    EXPECT_DOUBLE_EQ(t.get_x(), 0.5 * (1280 - 160));
    EXPECT_DOUBLE_EQ(t.get_y(), -t.get_height());
    ASSERT_EQ(t.bars().size(), 10u);
    for (Int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto& bar = *t.bars()[i];
        EXPECT_EQ(bar.get_x(), 10 + 6 * i);
        EXPECT_EQ(bar.get_y() + bar.get_height(), 15);  // all stand on one line
        EXPECT_EQ(bar.bitmapData->getPixel32(0, 0), 0xFFFFFFFFu);
    }
    EXPECT_EQ(t.text()->get_text(), "VOLUME");
    EXPECT_EQ(*t.text()->get_defaultTextFormat().size, 10);
}

TEST_F(VxSoundTrayTest, LitBarsAreTheVolumeRoundedHalfUpAndNoneWhenMuted) {
    // Adds the step ten times instead of multiplying, to get the rounding error that repeated
    // volume changes leave: 0.1 added ten times ends just below 1.
    auto stepsFrom = [](Float start, Float step) {
        Float v = start;
        for (int i = 0; i < 10; ++i) v += step;
        return v;
    };
    struct Case {
        Float volume;
        Bool muted;
        Int lit;
    };
    // Ten times the volume is rounded: 5.5 gives 6, 5.4 gives 5 and 0.5 gives 1. The summed values
    // miss 1 and 0 by a hair and still light ten bars and none.
    const Case cases[] = {
        {0.55, false, 6},
        {0.54, false, 5},
        {stepsFrom(0, 0.1), false, 10},
        {stepsFrom(1, -0.1), false, 0},
        {1, true, 0},
        {0, false, 0},
        {0.05, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << (c.muted ? " muted" : ""));
        // The fields are written directly, so the show call below is what brings the bars up to
        // date.
        VxG::sound->volume = c.volume;
        VxG::sound->muted = c.muted;
        tray().show(true);
        EXPECT_EQ(litBars(), c.lit);
        for (const auto& bar : tray().bars()) EXPECT_TRUE(bar->get_alpha() == 1 || bar->get_alpha() == 0.5);
    }
}

TEST_F(VxSoundTrayTest, StaysASecondThenSlidesOutAndSavesOnce) {
    VxSoundTray& t = tray();
    VxG::sound->set_volume(0.4);
    VxG::sound->muted = true;
    t.show(true);
    EXPECT_TRUE(t.visible);
    EXPECT_EQ(t.get_y(), 0);
    for (int i = 0; i < 4; ++i) t.update(250);  // the second passes; the tray has not moved
    EXPECT_EQ(t.get_y(), 0);
    // Nothing is saved while the tray is in view; the values are written when it hides.
    EXPECT_TRUE(testing_support::save::isNull("volume"));

    // One move per update, at twice the game's height per second.
    const Float height = t.get_height();
    const Float perUpdate = 10.0 / 1000 * VxG::height * 2;
    // Rounded up, since the tray hides once it has moved its whole height. For a game 720 high and
    // a tray 60 high, each update moves 14.4, so four leave it active and the fifth hides it.
    const Int moves = num::toInt(std::ceil(height / perUpdate));
    for (Int i = 1; i < moves; ++i) {
        t.update(10);
        EXPECT_DOUBLE_EQ(t.get_y(), -perUpdate * i);
        EXPECT_TRUE(t.active);
    }
    EXPECT_TRUE(testing_support::save::isNull("volume"));
    t.update(10);
    EXPECT_FALSE(t.active);
    EXPECT_FALSE(t.visible);
    EXPECT_EQ(testing_support::save::getFloat("volume"), 0.4);
    EXPECT_EQ(testing_support::save::getBool("mute"), true);
}

TEST_F(VxSoundTrayTest, KeysShowTheTrayWhichTheGameHidesAndSavesItself) {
    auto key = [&](const char* type, uint32_t code) {
        platform::KeyboardEvent e(type);
        e.keyCode = code;
        engine->app.stage().dispatchEvent(e);
    };
    VxG::sound->set_volume(0.5);
    // Taps within a frame: volume keys act on the release, seen in the second step.
    key(platform::KeyboardEvent::KEY_DOWN, VxKey::MINUS);
    key(platform::KeyboardEvent::KEY_UP, VxKey::MINUS);
    engine->frame(10);
    engine->frame(10);
    EXPECT_TRUE(tray().active);
    EXPECT_EQ(litBars(), 4);
    // Quick presses keep it down: each resets the second.
    for (int press = 0; press < 3; ++press) {
        // 50 frames of 10 ms are half a second. Over three presses more than 1.5 seconds go by, so
        // the tray would have left without the restarts.
        for (int i = 0; i < 50; ++i) engine->frame(10);
        EXPECT_EQ(tray().get_y(), 0);
        key(platform::KeyboardEvent::KEY_DOWN, VxKey::PLUS);
        key(platform::KeyboardEvent::KEY_UP, VxKey::PLUS);
        engine->frame(10);
        engine->frame(10);
    }
    EXPECT_EQ(litBars(), 7);
    // The limit of 200 frames ends the loop even if the tray stays active, so the test fails
    // instead of hanging.
    for (int i = 0; i < 200 && tray().active; ++i) engine->frame(10);
    EXPECT_FALSE(tray().active);
    EXPECT_DOUBLE_EQ(testing_support::save::getFloat("volume").value_or(0), 0.7);
    EXPECT_EQ(testing_support::save::getBool("mute"), false);
}

TEST_F(VxSoundTrayTest, PlaysItsSoundUnlessSilentOrWithoutAPath) {
    std::vector<String> asked;
    VxSoundTray::getSoundPath = [&](const String& key) -> std::optional<String> {
        asked.push_back(key);
        return String("sounds/plingUp.ogg");
    };
    const Int before = VxG::sound->list->length;
    tray().show(true);
    // A silent show does not even ask for the path.
    EXPECT_TRUE(asked.empty());
    tray().show(false);
    EXPECT_EQ(asked, std::vector<String>{"plingUp"});
    EXPECT_EQ(VxG::sound->list->length, before + 1);  // loaded (no library has it: silent)
    EXPECT_TRUE(tray().active);

    // Without a path no sound is added to the list, yet the tray still appears.
    VxSoundTray::getSoundPath = [](const String&) { return std::optional<String>(); };
    tray().show(false);
    EXPECT_EQ(VxG::sound->list->length, before + 1);
    EXPECT_TRUE(tray().visible);
}
