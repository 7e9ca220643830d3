/*
 * Tests the confirmation prompt: how its rounded panel is painted, where its parts are laid out,
 * and which callback runs when a button is clicked. The clicking tests use PromptEngine, which
 * runs a counting Screen, opens the prompt over it as a substate and feeds it mouse input frame by
 * frame. Opening and closing take effect in a later step(), so the tests advance the engine before
 * looking at subState. The painting test needs no screen and calls makeSelectorGraphic() directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "source/editor/Prompt.h"
#include "vexel/VxSprite.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel_ui/WidgetTestSupport.h"

using game::Prompt;
using platform::Ref;
using platform::String;

namespace {

// A screen that counts its own updates, to show that it pauses under the prompt.
class Screen : public vexel::VxState {
public:
    int updates = 0;
    void update(platform::Float elapsed) override {
        ++updates;
        VxState::update(elapsed);
    }
};

// Starts the engine on a Screen. The widget assets are registered in the constructor's body, when
// both the engine and the directory they use exist.
struct PromptEngine : vexel::test::InputTestEngine {
    TempDir dir;
    PromptEngine() : InputTestEngine(vexel::vxStateClass<Screen>()) {
        vexel::test::registerWidgetAssets(dir);
    }
    // Runs before the members are destroyed, so the asset registry is emptied while the temporary
    // directory still exists.
    ~PromptEngine() { platform::Assets::reset(); }
    // Valid only while a Screen is the current state, as the cast's result is dereferenced
    // unchecked. A prompt on top does not matter, because it is a substate.
    Screen& screen() { return *dynamic_cast<Screen*>(vexel::VxG::get_state()); }
    // Gives the move, the press and the release a frame each, so that the button sees them as
    // separate changes. One click therefore advances the game by three frames.
    void click(int x, int y) {
        moveMouse(x, y);
        step();
        button(SDL_BUTTON_LEFT, true);
        step();
        button(SDL_BUTTON_LEFT, false);
        step();
    }
};

// The 12 by 12 pixels at a corner of the bitmap, '#' for the colour and '.' for clear.
std::vector<std::string> cornerMask(const platform::BitmapData& b, bool right, bool bottom, uint32_t colour) {
    std::vector<std::string> out;
    for (int j = 0; j < 12; ++j) {
        std::string row;
        for (int i = 0; i < 12; ++i) {
            // On the far sides the window is shifted to the last 12 pixels: for a width of 300, x
            // runs from 288 to 299.
            const int x = right ? b.get_width() - 12 + i : i, y = bottom ? b.get_height() - 12 + j : j;
            const uint32_t p = b.getPixel32(x, y);
            // A pixel that is neither the colour nor fully clear becomes '?', so a blended edge
            // would fail the comparison.
            row += p == colour ? '#' : p == 0 ? '.' : '?';
        }
        out.push_back(row);
    }
    return out;
}

TEST(Prompt, PanelCornersArePaintedRowByRow) {
    vexel::test::VxTestEngine engine;
    Prompt prompt;
    vexel::VxSprite sprite;
    prompt.makeSelectorGraphic(sprite, 300, 150, 0xFF999999u);
    const Ref<platform::BitmapData> b = sprite.get_pixels();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->get_width(), 300);
    ASSERT_EQ(b->get_height(), 150);
    const uint32_t grey = 0xFF999999u;

    const std::vector<std::string> topLeft = {"..........##", "........####", "......######", ".....#######",
                                              "....########", "...#########", "..##########", "..##########",
                                              ".###########", ".###########", "############", "############"};
    // The right-hand rows start 10 px from the edge, so the rim there is cut from the right.
    const std::vector<std::string> topRight = {
        "##..........", "#####.......", "#######.....", "########....", "#########...", "##########..",
        "###########.", "###########.", "############", "############", "############", "############"};
    // The lower corners are the upper ones upside down, so the same rows are used in reverse
    // order. Left and right are not mirror images and need a mask each.
    std::vector<std::string> bottomLeft(topLeft.rbegin(), topLeft.rend());
    std::vector<std::string> bottomRight(topRight.rbegin(), topRight.rend());
    EXPECT_EQ(cornerMask(*b, false, false, grey), topLeft);
    EXPECT_EQ(cornerMask(*b, true, false, grey), topRight);
    EXPECT_EQ(cornerMask(*b, false, true, grey), bottomLeft);
    EXPECT_EQ(cornerMask(*b, true, true, grey), bottomRight);
    // The middle of the top row and the centre, to show that the area between the corners is
    // filled.
    EXPECT_EQ(b->getPixel32(150, 0), grey);
    EXPECT_EQ(b->getPixel32(150, 75), grey);

    // Each sprite gets a bitmap of its own: a second panel of the same size and colour is
    // not the first one's.
    vexel::VxSprite other;
    prompt.makeSelectorGraphic(other, 300, 150, grey);
    EXPECT_NE(other.get_pixels().get(), b.get());
}

TEST(Prompt, OkRunsItsActionOnceAndClosesWhileTheScreenBelowWaits) {
    PromptEngine t;
    int ok = 0, cancel = 0;
    Ref<Prompt> prompt = platform::makeRef<Prompt>(
        String("This action will clear current progress.\n\nProceed?"), 0, [&] { ++ok; }, [&] { ++cancel; });
    t.screen().openSubState(prompt);
    t.step();
    ASSERT_EQ(t.screen().subState, prompt);
    // Taken once the prompt is open, so that a later difference can only come from frames in which
    // the screen ran.
    const int updates = t.screen().updates;

    // Face and rim centred, the rim 2 px around it; buttons centred then moved apart by the
    // cancel button's width / 1.5, their tops 30 px above the panel's bottom.
    EXPECT_DOUBLE_EQ(prompt->panel->x, 490);
    EXPECT_DOUBLE_EQ(prompt->panel->y, 285);
    EXPECT_DOUBLE_EQ(prompt->panelbg->x, 488);
    EXPECT_DOUBLE_EQ(prompt->panelbg->y, 283);
    const platform::Float shift = prompt->buttonNo->get_width() / 1.5;
    EXPECT_DOUBLE_EQ(prompt->buttonAccept->x, (1280 - prompt->buttonAccept->get_width()) * 0.5 - shift);
    EXPECT_DOUBLE_EQ(prompt->buttonNo->x, (1280 - prompt->buttonNo->get_width()) * 0.5 + shift);
    EXPECT_DOUBLE_EQ(prompt->buttonAccept->y, 405);
    EXPECT_DOUBLE_EQ(prompt->buttonNo->y, 405);
    EXPECT_EQ(prompt->buttonAccept->get_text(), std::optional<String>("OK"));
    EXPECT_EQ(prompt->buttonNo->get_text(), std::optional<String>("CANCEL"));
    // The order of the members is the drawing order: the rim has to come before the face that
    // covers its middle, and the message comes last.
    ASSERT_EQ(prompt->members.size(), 5u);
    EXPECT_EQ(prompt->members[0], prompt->panelbg);
    EXPECT_EQ(prompt->members[1], prompt->panel);
    auto* message = dynamic_cast<vexel::VxText*>(prompt->members[4].get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, prompt->theText);
    EXPECT_DOUBLE_EQ(message->x, 490);

    // A click beside the buttons does nothing; OK runs its action once, then the prompt goes.
    t.click(700, 300);
    EXPECT_EQ(ok + cancel, 0);
    EXPECT_EQ(t.screen().updates, updates) << "the screen below does not update";
    // Stored now because the same spot is clicked again after the prompt has closed, when it must
    // not trigger the action.
    const int accX = int(prompt->buttonAccept->x + 10), accY = int(prompt->buttonAccept->y + 10);
    t.click(accX, accY);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    t.step(2);
    EXPECT_EQ(t.screen().subState, nullptr);
    EXPECT_GT(t.screen().updates, updates);
    t.click(accX, accY);
    EXPECT_EQ(ok, 1);
}

TEST(Prompt, CancelRunsOnlyItsOwnCallbackAndNullsAreHarmless) {
    PromptEngine t;
    int ok = 0, cancel = 0;
    const struct {
        bool withCancel;
        int cancels;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        // Only the cancel count is reset for each case. The accept count runs on, so the final
        // check for 0 covers both rounds.
        cancel = 0;
        // The lambda is wrapped in Prompt::Action because the conditional operator finds no common
        // type for a bare lambda and nullptr. The missing message has to turn into an empty text.
        Ref<Prompt> prompt = platform::makeRef<Prompt>(
            std::nullopt, 0, [&] { ++ok; }, c.withCancel ? Prompt::Action([&] { ++cancel; }) : nullptr, false,
            String("Yes"), String("No"));
        t.screen().openSubState(prompt);
        t.step();
        EXPECT_EQ(prompt->theText, "");
        EXPECT_EQ(prompt->buttonNo->get_text(), std::optional<String>("No"));
        t.click(int(prompt->buttonNo->x + 10), int(prompt->buttonNo->y + 10));
        EXPECT_EQ(cancel, c.cancels);
        t.step();
        EXPECT_EQ(t.screen().subState, nullptr);
    }
    EXPECT_EQ(ok, 0);

    // Accepting with no action still closes.
    Ref<Prompt> bare = platform::makeRef<Prompt>(String("?"));
    t.screen().openSubState(bare);
    t.step();
    t.click(int(bare->buttonAccept->x + 10), int(bare->buttonAccept->y + 10));
    t.step();
    EXPECT_EQ(t.screen().subState, nullptr);
}

TEST(Prompt, AcceptingAtOnceRunsTheActionOnceAndShowsNothing) {
    PromptEngine t;
    int ok = 0;
    // The fifth argument accepts at once: the action runs while the prompt is being opened, and no
    // panel, button or text is created.
    Ref<Prompt> prompt = platform::makeRef<Prompt>(
        String("Proceed?"), 0, [&] { ++ok; }, nullptr, true);
    t.screen().openSubState(prompt);
    t.step();
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(prompt->members.empty());
    EXPECT_EQ(prompt->panel, nullptr);
    // The prompt still closes through the normal path, one step later. The extra steps after that
    // show that the action is not repeated.
    t.step();
    EXPECT_EQ(t.screen().subState, nullptr);
    t.step(3);
    EXPECT_EQ(ok, 1);
}

}  // namespace
