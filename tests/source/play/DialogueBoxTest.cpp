/*
 * Steps a dialogue box through its lines and checks what each key press does. open adds the box to
 * the current state and steps until it has started; press then sends the key down and up in
 * separate steps. finished counts calls of finishThing, which comes only after a delay once the
 * talk is ending.
 */
#include <gtest/gtest.h>

#include "source/play/DialogueBox.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/text/VxTypeText.h"
#include "vexel/input/InputTestEngine.h"

using namespace game;

namespace {

using Lines = std::vector<platform::String>;

class DialogueBoxTest : public ::testing::Test {
protected:
    vexel::test::InputTestEngine engine;
    platform::Ref<DialogueBox> box;
    int finished = 0;

    void open(Lines lines) {
        engine.start();
        engine.step();
        box = platform::makeRef<DialogueBox>(false, std::make_shared<Lines>(std::move(lines)));
        box->finishThing = [this] { ++finished; };
        vexel::VxG::get_state()->add(box);
        // Gives up after 30 steps, so the tests assert dialogueStarted themselves.
        for (int i = 0; i < 30 && !box->dialogueStarted; ++i) engine.step();
    }
    void press() {
        engine.key(SDL_SCANCODE_Z, true);
        engine.step();
        engine.key(SDL_SCANCODE_Z, false);
        engine.step();
    }
};

}  // namespace

TEST_F(DialogueBoxTest, LinesTypeWithTheirSpeakersAndTheLastKeyEndsTheTalk) {
    open({":bf:Hello there", ":calyn:Hi: how are you?", "no speaker here"});
    ASSERT_TRUE(box->dialogueStarted);
    EXPECT_EQ(box->curCharacter.value_or(""), "bf");
    EXPECT_TRUE(box->bf->visible);
    for (int i = 0; i < 300; ++i) engine.step();
    EXPECT_EQ(box->swagDialogue->text, "Hello there");

    press();
    EXPECT_EQ(box->curCharacter.value_or(""), "calyn");
    EXPECT_FALSE(box->bf->visible);
    EXPECT_TRUE(box->calyn->visible);
    // Only the speaker between the first two colons is cut off; a later colon belongs to the text.
    EXPECT_EQ(box->dialogueList->front(), "Hi: how are you?");

    press();
    EXPECT_FALSE(box->curCharacter);
    EXPECT_EQ(box->dialogueList->front(), "speaker here");  // no colon: its first two characters go
    EXPECT_TRUE(box->calyn->visible);                       // no speaker: the portraits stay

    press();
    EXPECT_TRUE(box->isEnding);
    EXPECT_EQ(finished, 0);
    for (int i = 0; i < 150; ++i) engine.step();  // 1.25 s
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->alive);
    // A key after the end must not call finishThing again.
    press();
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTest, AnEmptyListEndsAtTheFirstKeyAndDestroyingStopsTheTimers) {
    open({});
    ASSERT_TRUE(box->dialogueStarted);
    press();
    EXPECT_TRUE(box->isEnding);
    box->destroy();
    // 600 steps are 5 s, far beyond the 1.25 s within which the end comes in the test above, so a
    // timer left running would show.
    for (int i = 0; i < 600; ++i) engine.step();
    EXPECT_EQ(finished, 0);
}
