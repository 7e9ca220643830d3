/*
 * Checks the gameplay options page, which has seven toggles in two columns, each tied to one save
 * field, and a Done button. The tests reach the buttons by their index in buttons(), so the order
 * of the rows table and the indices used in the later tests must follow the order of the page. One
 * test flips every field and flips it back, one starts from an odd stored number, and one leaves
 * the page and compares the file with the values held before.
 */
#include "source/options/GameplayMenu.h"

#include <variant>

#include "source/menus/WidgetButton.h"
#include "source/options/OptionsMenu.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::GameplayMenu;
using game::OptionsMenu;
using platform::Int;

using platform::makeRef;

namespace {

class GameplayMenuTest : public OptionsFixture {
protected:
    GameplayMenu* open() {
        return openOn<GameplayMenu>([] { return makeRef<GameplayMenu>(); });
    }
};

TEST_F(GameplayMenuTest, EachButtonShowsAndFlipsItsFieldWithItsType) {
    ASSERT_TRUE(open());
    struct Row {
        const char* field;
        double x, y;
        const char* first;
        // Value and kind after one click. The alternative held picks the reader: accuracyMod must
        // come back through getInt as 1, the other rows through getBool.
        std::variant<bool, Int> once;
        const char* flipped;
    };
    // The field holds the value as that kind (a flag, or an integer number).
    auto holds = [](const char* field, const std::variant<bool, Int>& v) {
        return std::holds_alternative<bool>(v) ? saved::getBool(field) == std::get<bool>(v)
                                               : saved::getInt(field) == std::get<Int>(v);
    };
    // The defaults the save starts with: ghost on, accuracy 0, spectator missing.
    const std::vector<Row> rows = {
        {"SpectatorMode", 255, 90, "Spectator: OFF", true, "Spectator: ON"},
        {"MiddleScroll", 650, 90, "Middle: OFF", true, "Middle: ON"},
        {"ghost", 255, 150, "Ghost: ON", false, "Ghost: OFF"},
        {"downscroll", 650, 150, "Down: OFF", true, "Down: ON"},
        {"resetButton", 255, 210, "Reset: OFF", true, "Reset: ON"},
        {"accuracyMod", 650, 210, "Accuracy: ACCURATE", Int(1), "Accuracy: COMPLEX"},
        {"dialoguesFreeplay", 255, 270, "Dialogues: OFF", true, "Dialogues: ON"},
    };
    const auto list = buttons();
    // The extra button is Done, at index 7. This has to stop the test on a mismatch, because the
    // loop and the checks on list[7] index without a bounds check.
    ASSERT_EQ(list.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.field);
        EXPECT_DOUBLE_EQ(list[i]->x, r.x);
        EXPECT_DOUBLE_EQ(list[i]->y, r.y);
        EXPECT_EQ(labelOf(list[i]), r.first);
        // A missing field has no earlier text to return to, so the empty string skips the last
        // check of the loop for it. A field that is present must read the same after two clicks as
        // it did before them.
        const std::string before = saved::isNull(r.field) ? "" : saved::text(r.field);
        clickOn(*list[i]);
        EXPECT_TRUE(holds(r.field, r.once));
        EXPECT_EQ(labelOf(list[i]), r.flipped);
        clickOn(*list[i]);
        EXPECT_EQ(labelOf(list[i]), r.first);
        if (!before.empty()) {
            EXPECT_EQ(saved::text(r.field), before);
        }
    }
    EXPECT_EQ(labelOf(list[7]), "Done");
    EXPECT_DOUBLE_EQ(list[7]->x, 390);
    EXPECT_DOUBLE_EQ(list[7]->y, 330);
}

TEST_F(GameplayMenuTest, AccuracyFromAnOddStoredValueGoesBackToZero) {
    open();
    // 5 is neither of the two values the button steps between, 0 and 1. It is labelled like 1, and
    // one click takes it to 0 and not on to 6.
    game::SaveValue::set("accuracyMod", 5);
    vexel::VxG::switchState(makeRef<GameplayMenu>());
    frames(2);
    EXPECT_EQ(labelOf(buttons()[5]), "Accuracy: COMPLEX");
    clickOn(*buttons()[5]);
    EXPECT_EQ(saved::getInt("accuracyMod"), 0);  // an integer, not a Float
}

TEST_F(GameplayMenuTest, LeavingWritesEveryChangeOnceAndTheHubClicksOnlyAfterDone) {
    for (bool byDone : {true, false}) {
        SCOPED_TRACE(byDone);
        open();
        clickOn(*buttons()[1]);
        clickOn(*buttons()[3]);
        const std::string middle = saved::text("MiddleScroll"), down = saved::text("downscroll");
        // The file as it stands while the page is still open. It must differ after leaving, which
        // shows that the exit did the writing.
        const std::string before = savedText();
        if (byDone)
            clickOn(*buttons()[7]);
        else
            tap(SDL_SCANCODE_ESCAPE);
        frames(1);
        OptionsMenu* hub = state<OptionsMenu>();
        ASSERT_TRUE(hub);
        EXPECT_FALSE(hub->fromMainMenu);
        EXPECT_EQ(hub->playDaSound, byDone);
        // The page's own clicks stop with it; only the hub's arrival click remains.
        EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), byDone ? 1u : 0u);
        // Read back from disk by a fresh record.
        EXPECT_NE(savedText(), before);
        vexel::VxSave reader;
        ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
        ASSERT_TRUE(reader.data);
        EXPECT_EQ(saved::text(reader, "MiddleScroll"), middle);
        EXPECT_EQ(saved::text(reader, "downscroll"), down);
    }
}

}  // namespace
