// The black-screen opening, called by name on a play screen: the cover fades in steps of
// 0.15 every 0.3 s on the game's timers, then the dialogue box shows or the countdown starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "source/characters/HealthIcon.h"
#include "source/play/DialogueBox.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxValue.h"

using namespace game;
using platform::Dynamic;

namespace {

class SchoolIntro : public PlayFixture {
protected:
    // Game steps: one per frame of 10 ms.
    void steps(int n) {
        for (int i = 0; i < n; ++i) frame(10);
    }
    // Whole steps in 0.3 s; a fade step takes that many or one more.
    static int stepsPerFade() { return int(0.3 / vexel::VxG::elapsed + 1e-9); }
    void SetUp() override {
        PlayFixture::SetUp();
        chart("fixture", "fixture", fields("fixture"),
              R"({"mustHitSection": true, "sectionNotes": [[15000, 0, 0]]})");
        tracks("fixture", 20000);
        start("fixture");
        ASSERT_TRUE(screen);
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    }
    // Calls the opening by name as a script would, the song named `song` by then; answers the
    // members it added (null where one was added and taken away again).
    std::vector<vexel::VxBasic*> call(const std::string& song, DialogueBox* box) {
        PlayState::SONG->set("song", song);
        const size_t before = screen->members.size();
        const vexel::VxValue arg =
            box ? vexel::VxValue(vexel::VxPropertyTraits<DialogueBox>::target(box)) : vexel::VxValue();
        screen->propertyRegistry().call(screen->propertySelf(), "schoolIntro", {arg});
        std::vector<vexel::VxBasic*> added;
        for (size_t i = before; i < screen->members.size(); ++i) added.push_back(screen->members[i].get());
        return added;
    }
    bool isMember(const vexel::VxBasic* b) const {
        return std::any_of(screen->members.begin(), screen->members.end(),
                           [b](const Ref<vexel::VxBasic>& m) { return m.get() == b; });
    }
    // A cover: the colour of its pixels, twice the game's size, fixed to the screen.
    static void expectCover(vexel::VxBasic* b, uint32_t color) {
        auto* s = dynamic_cast<vexel::VxSprite*>(b);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->get_pixels());
        EXPECT_EQ(s->get_pixels()->getPixel32(0, 0), color);
        EXPECT_EQ(s->get_pixels()->get_width(), vexel::VxG::width * 2);
        EXPECT_EQ(s->get_pixels()->get_height(), vexel::VxG::height * 2);
        EXPECT_EQ(s->scrollFactor->x, 0);
        EXPECT_EQ(s->scrollFactor->y, 0);
        EXPECT_EQ(s->x, 0);
        EXPECT_EQ(s->y, 0);
    }
};

}  // namespace

TEST_F(SchoolIntro, TheCoverFadesInSevenStepsAndTheBoxShowsAtTwoPointOneSeconds) {
    DialogueBox* box = screen->flow().dialogueBox.get();
    ASSERT_TRUE(box);
    ASSERT_FALSE(isMember(box));
    screen->flow().inCutscene = false;
    const std::vector<vexel::VxBasic*> added = call("fixture", box);
    ASSERT_EQ(added.size(), 1u);
    expectCover(added[0], 0xFF000000u);
    auto* black = static_cast<vexel::VxSprite*>(added[0]);
    const Ref<vexel::VxTimer> countdown = screen->flow().startTimer;

    // The first step shows the length of one: 0.3 s, to a game step.
    int fade = 0;
    while (black->alpha == 1 && fade <= 2 * stepsPerFade()) {
        steps(1);
        ++fade;
    }
    EXPECT_NEAR(fade * vexel::VxG::elapsed, 0.3, vexel::VxG::elapsed);
    for (int k = fade; k < 7 * fade; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NEAR(black->alpha, 1 - 0.15 * (k / fade), 1e-9);
        ASSERT_TRUE(isMember(black));
        ASSERT_FALSE(isMember(box));
        ASSERT_FALSE(screen->flow().inCutscene);
        steps(1);
    }
    // 2.1 s: the seventh step has reached 0.
    EXPECT_EQ(black->alpha, 0);
    EXPECT_FALSE(isMember(black));
    EXPECT_TRUE(isMember(box));
    EXPECT_TRUE(screen->flow().inCutscene);
    // The box runs the dialogue; the countdown is its to start.
    EXPECT_EQ(screen->flow().startTimer, countdown);
    steps(stepsPerFade());
    EXPECT_TRUE(isMember(box));
}

TEST_F(SchoolIntro, WithoutABoxTheCountdownStartsAndSomeSongsHaveNoBlackOrARedCover) {
    struct Case {
        const char* song;
        bool black;  // the black cover is shown
        bool red;    // a red cover is shown and stays
    };
    for (const Case c :
         {Case{"Fixture", true, false}, Case{"Craft Away", false, false}, Case{"THORNS", false, true}}) {
        SCOPED_TRACE(c.song);
        const Ref<vexel::VxTimer> countdown = screen->flow().startTimer;
        const std::vector<vexel::VxBasic*> added = call(c.song, nullptr);
        const std::vector<vexel::VxBasic*> shown = [&] {
            std::vector<vexel::VxBasic*> out;
            for (vexel::VxBasic* b : added)
                if (b) out.push_back(b);
            return out;
        }();
        ASSERT_EQ(shown.size(), c.black || c.red ? 1u : 0u);
        if (c.black) expectCover(shown[0], 0xFF000000u);
        if (c.red) expectCover(shown[0], 0xFFFF1B31u);

        steps(7 * stepsPerFade() - 1);
        EXPECT_EQ(screen->flow().startTimer, countdown);
        steps(7);
        EXPECT_NE(screen->flow().startTimer, countdown);
        EXPECT_FALSE(screen->flow().inCutscene);
        if (c.black) {
            EXPECT_FALSE(isMember(shown[0]));
        }
        if (c.red) {
            steps(stepsPerFade());
            EXPECT_TRUE(isMember(shown[0]));
        }
    }
}

TEST_F(SchoolIntro, TheCallTakesABoxOrNothingAndRefusesAnythingElse) {
    vexel::VxSprite* sprite = screen->hud().iconP1.get();  // a sprite, not a box
    ASSERT_TRUE(sprite);
    const size_t before = screen->members.size();
    EXPECT_THROW(screen->propertyRegistry().call(
                     screen->propertySelf(), "schoolIntro",
                     {vexel::VxValue(vexel::VxPropertyTraits<vexel::VxSprite>::target(sprite))}),
                 platform::Error);
    EXPECT_THROW(
        screen->propertyRegistry().call(screen->propertySelf(), "schoolIntro", {vexel::VxValue(Dynamic(1))}),
        platform::Error);
    EXPECT_EQ(screen->members.size(), before);
    // Left out, the box is null.
    screen->propertyRegistry().call(screen->propertySelf(), "schoolIntro");
    EXPECT_EQ(screen->members.size(), before + 1);
}
