/*
 * Checks how chat lines stack, fade, turn tags into colours and push the score line out of view.
 * The fixture starts an engine with an erased save, gives the overlay a score text and a timer,
 * and moves time on only through run, which steps whole frames. Each message adds two members to
 * the group, a strip and then its text, and the tests find lines by that order.
 */
#include "source/play/ChatOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "source/data/SaveValue.h"
#include "support/VxTestEngine.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

using game::ChatOverlay;
using platform::Ref;

namespace {

class ChatOverlayTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    std::unique_ptr<ChatOverlay> chat;

    void SetUp() override {
        engine.start([] { return platform::makeRef<vexel::VxState>(); });
        engine.frame(10);
        vexel::VxG::save->bind("chat-test");
        vexel::VxG::save->erase();
        vexel::VxG::save->bind("chat-test");
        chat = std::make_unique<ChatOverlay>();
        chat->scoreTxt = platform::makeRef<vexel::VxText>(0, 680, 400, "Score: 0", 20);
        chat->scoreTimer = platform::makeRef<vexel::VxTimer>();
    }
    // The overlay is cleared and released here, while the engine still exists, because the
    // fixture's own members are destroyed only after TearDown returns.
    void TearDown() override {
        chat->clear();
        chat.reset();
    }
    // Seconds of frames of 1/120 s.
    void run(double seconds) {
        // Rounding instead of truncating keeps the frame count right when the product lands just
        // under a whole number: 0.2 gives 24 frames and 3.9 gives 468.
        for (int i = 0, n = int(std::lround(seconds * 120)); i < n; ++i) engine.frame(1000.0 / 120);
    }
    vexel::VxSprite& member(size_t i) { return *chat->chatGroup->get_members().at(i); }
    vexel::VxText& textOf(size_t line) { return static_cast<vexel::VxText&>(member(line * 2 + 1)); }
};

TEST_F(ChatOverlayTest, LinesStackFromTheBottomAndFadeAfterFourSeconds) {
    chat->addChatMessage(std::string("first line"));
    // This strip height already includes the four extra pixels, so the second text can only exceed
    // it by really taking another row.
    const double firstHeight = member(0).get_height();
    chat->addChatMessage(
        std::string("a much longer second line that wraps inside the field width of the chat, "
                    "which is a little over half of the screen wide, so it takes two rows"));
    ASSERT_EQ(chat->chatGroup->get_members().size(), 4u);
    vexel::VxSprite& strip2 = member(2);
    vexel::VxText& text2 = textOf(1);
    // The strip is the text's size rounded, four pixels higher.
    EXPECT_DOUBLE_EQ(strip2.get_width(), std::floor(text2.get_width() + 0.5));
    EXPECT_DOUBLE_EQ(strip2.get_height(), std::floor(text2.get_height() + 0.5) + 4);
    EXPECT_GT(text2.get_height(), firstHeight);
    // The newest line ends at 594; the older one sits right above it.
    EXPECT_DOUBLE_EQ(strip2.y + strip2.get_height(), ChatOverlay::BOTTOM);
    EXPECT_DOUBLE_EQ(member(0).y + firstHeight, strip2.y);
    EXPECT_DOUBLE_EQ(textOf(0).y, member(0).y);
    EXPECT_DOUBLE_EQ(member(0).alpha, 0.5);
    // The strip and the text of a line fade separately, so two lines give four tweens.
    EXPECT_EQ(chat->chatTweens.size(), 4u);

    run(3.9);
    EXPECT_DOUBLE_EQ(textOf(1).alpha, 1);
    // This reaches 5.1 s after the messages, by when the fades must have both finished and left
    // the list.
    run(1.2);
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(member(i).alpha, 0) << i;
    EXPECT_TRUE(chat->chatTweens.empty());
    // Faded lines stay in the group.
    EXPECT_EQ(chat->chatGroup->get_members().size(), 4u);
}

TEST_F(ChatOverlayTest, ColourTagsBecomeColoursAndBadTextStaysText) {
    struct Case {
        std::optional<std::string> message;
        std::string shown;
    } cases[] = {
        {std::string("<red>hot<red> and <blue>cold<blue>"), "hot and cold"},
        {std::string("<red>never closed"), "never closed"},
        {std::string("<bogus>kept<bogus>"), "<bogus>kept<bogus>"},
        {std::string("<<red>>"), "<>"},
        {std::nullopt, ""},
        {std::string(""), ""},
    };
    // The case number doubles as the line number, which works because each message, even a missing
    // or empty one, adds its own strip and text.
    for (size_t i = 0; i < std::size(cases); ++i) {
        chat->addChatMessage(cases[i].message);
        EXPECT_EQ(textOf(i).text, cases[i].shown) << i;
    }
    // A line from a data file is cut to a bounded size at a character boundary.
    std::string huge;
    // Each round adds a five-byte tag and a two-byte character, so 10,000 bytes remain even
    // without the tags.
    for (int i = 0; i < 5000; ++i) huge += "<red>\xC3\xA9";
    chat->addChatMessage(huge);
    EXPECT_LE(textOf(std::size(cases)).text.size(), ChatOverlay::MAX_LINE_BYTES);
    // A limit of two bytes would split the two-byte character, so it is dropped whole; a text that
    // fits exactly is kept.
    EXPECT_EQ(ChatOverlay::clampUtf8("a\xC3\xA9", 2), "a");
    EXPECT_EQ(ChatOverlay::clampUtf8("abc", 3), "abc");
}

TEST_F(ChatOverlayTest, TheScoreLineHidesAndComesBackFiveSecondsAfterTheLastLine) {
    chat->addChatMessage(std::string("one"));
    run(0.2);
    EXPECT_DOUBLE_EQ(chat->scoreTxt->alpha, 0);
    run(3);
    chat->addChatMessage(std::string("two"));
    // Now 8.1 s have passed since the first line but only 4.9 s since the second, so a hidden
    // score shows that the second line restarted the wait.
    run(4.9);
    EXPECT_DOUBLE_EQ(chat->scoreTxt->alpha, 0);
    run(1.2);
    EXPECT_GT(chat->scoreTxt->alpha, 0.5);

    // With "downscroll" the score line is left alone.
    game::SaveValue::set("downscroll", true);
    chat->scoreTxt->set_alpha(1);
    chat->addChatMessage(std::string("three"));
    run(0.5);
    EXPECT_DOUBLE_EQ(chat->scoreTxt->alpha, 1);
}

TEST_F(ChatOverlayTest, CompletingTheFadesHidesEveryLineAtOnce) {
    chat->addChatMessage(std::string("one"));
    chat->addChatMessage(std::string("two"));
    run(1);
    chat->completeFades();
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(member(i).alpha, 0) << i;
    // The completed fades leave the list on the next step of the tweens.
    engine.frame(10);
    EXPECT_TRUE(chat->chatTweens.empty());
    // Runs past the time at which the original fades would have ended, to show that nothing brings
    // the lines back.
    run(5);
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(member(i).alpha, 0) << i;
}

TEST(ChatLinesTest, AnIndexOutsideTheListIsAnEmptyLine) {
    const std::vector<std::string> lines = {"a", "b"};
    EXPECT_EQ(ChatOverlay::lineAt(lines, 1), "b");
    // Covers a negative index, the first index past the two entries, and far larger ones.
    for (int i : {-1, 2, 26, 1 << 30}) EXPECT_EQ(ChatOverlay::lineAt(lines, i), "") << i;
}

}  // namespace
