
/*
 * These tests run the legacy option list with key presses and read back its rows, its bottom line
 * and the saved settings. The list has two levels, categories and the options inside one, and
 * `isCat` tells which is shown. Left and right go to the selected option if it takes values and
 * change the note offset otherwise, and the bottom line follows the same split. Labels are read
 * from the settings when the list is made, so a test stores its settings before `openList`. The
 * last test counts writes of the save file.
 */
#include "source/options/OldOptionsMenu.h"

#include "platform/app/Window.h"
#include "source/controls/KeyBinds.h"
#include "source/options/OptionsMenu.h"
#include "tests/source/options/LegacyOptionsFixture.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

using Rows = std::vector<std::string>;

namespace {

// The listener is a plain function without arguments, so its count has to live outside the
// fixture. A test sets it to 0 before adding the listener.
int updates = 0;
void countUpdate() { ++updates; }

class OldOptionsMenuTest : public LegacyOptionsFixture {
protected:
    void SetUp() override {
        LegacyOptionsFixture::SetUp();
        // The override is static and would outlast the test, which is why `TearDown` resets it.
        platform::Window::refreshRateOverride = 144;
    }
    void TearDown() override {
        platform::Window::refreshRateOverride.reset();
        LegacyOptionsFixture::TearDown();
    }
    void enter() { tap(SDL_SCANCODE_RETURN); }
    // Each tap moves the selection by one row, so from row 0 `down(n)` ends on row n while n is
    // below the number of rows.
    void down(int n = 1) {
        for (int i = 0; i < n; ++i) tap(SDL_SCANCODE_DOWN);
    }
    // The bottom line as it reads on a category or on an option that takes no values.
    static std::string offsetLine(const std::string& offset, const std::string& description) {
        return "Offset (Left, Right, Shift for slow): " + offset + " - Description - " + description;
    }
    // -999 lies far from the offsets used here, so a missing setting fails the comparison instead
    // of passing as 0.
    static Float offset() { return saved::getFloat("offset").value_or(-999); }
};

TEST_F(OldOptionsMenuTest, OpensOnTheCategoriesWithTheOffsetLineSlidingUp) {
    ASSERT_TRUE(openList());
    EXPECT_EQ(OldOptionsMenu::instance, list);
    EXPECT_EQ(rows(), (Rows{"Gameplay", "Appearance", "Misc"}));
    EXPECT_FALSE(list->isCat);
    EXPECT_EQ(bottomLine(), offsetLine("0", "none"));
    // No move yet: every row is fully opaque.
    for (const auto& a : list->grpControls->members) EXPECT_DOUBLE_EQ(a->alpha, 1);
    // The line starts below the 720-pixel screen and needs about 2 seconds to reach its place, 18
    // pixels above the bottom edge, together with the band behind it.
    EXPECT_GT(OldOptionsMenu::versionLine->y, 720);
    seconds(2.1);
    EXPECT_DOUBLE_EQ(OldOptionsMenu::versionLine->y, 720 - 18);
    EXPECT_DOUBLE_EQ(list->blackBorder->y, 720 - 18);
    EXPECT_DOUBLE_EQ(list->blackBorder->alpha, 0.5);
}

// Every row of every category: its label from the settings as the list was made, and the
// description the bottom line shows once the row is selected.
TEST_F(OldOptionsMenuTest, EveryRowShowsItsLabelAndDescription) {
    struct Row {
        const char* label;
        const char* description;
    };
    const std::vector<std::vector<Row>> categories = {
        {
            {"Key Bindings", ""},
            {"Spectator Mode off", "Disables all the HUD Elements and serves for a good Cinematic Gamplay."},
            {"Middle Scroll off", "Center your NoteStrums in the Middle of the Screen"},
            {"Shaders on", "Enables Shaders"},
            {"Upscroll", "Change the layout of the strumline."},
            {"Ghost Tapping", "Ghost Tapping is when you tap a direction and it doesn't give you a miss."},
            {"Safe Frames", "Customize your Hit Timings (LEFT or RIGHT)"},
            {"FPS Cap", "Cap your FPS"},
            {"Scroll Speed", "Change your scroll speed (1 = Chart dependent)"},
            {"Accuracy Mode: Accurate",
             "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)"},
            {"Reset Button off", "Toggle pressing R to gameover."},
        },
        {
            {"Distractions on", "Toggle stage distractions that can hinder your gameplay."},
            {"FPS Rainbow off", "Make the FPS Counter Rainbow"},
            {"Accuracy on", "Display accuracy information."},
            {"NPS Display off", "Shows your current Notes Per Second."},
            {"Note Splash on", "It is used to deactivate the Note Splashes"},
            {"Song Position on", "Show the songs current position (as a bar)"},
            {"Legacy Death Screen on", "Show Terravox's Death Screen"},
        },
        {
            {"FPS Counter off", "Toggle the FPS Counter"},
            {"Flashing Lights on", "Toggle flashing lights that can cause epileptic seizures and strain."},
            {"Watermarks on", "Enable and disable all watermarks from the engine."},
        },
    };
    // Stored before the list is made, so that the label reads "Spectator Mode off".
    SaveValue::set("SpectatorMode", false);
    openList();
    for (size_t c = 0; c < categories.size(); ++c) {
        SCOPED_TRACE(list->options[c]->getName());
        // Escape puts the selection back on the first category, so c steps down from there reach
        // category c.
        down(Int(c));
        enter();
        ASSERT_TRUE(list->isCat);
        Rows labels;
        for (const Row& r : categories[c]) labels.push_back(r.label);
        EXPECT_EQ(rows(), labels);
        for (size_t i = 0; i < categories[c].size(); ++i) {
            // A move shows the description; the value options show their value line instead
            // of the offset.
            if (i == 0) {
                // Entering a category shows no description yet. For the first row the test moves
                // away and back, so that a move ends on it.
                down();
                tap(SDL_SCANCODE_UP);
            } else {
                down();
            }
            ASSERT_EQ(list->curSelected, Int(i));
            const std::string& line = bottomLine();
            // Just the end of the line is compared, because the start differs between offset and
            // value rows. The `min` keeps the subtraction from wrapping below zero if the line is
            // shorter than the expected end.
            const std::string tail = std::string(" - Description - ") + categories[c][i].description;
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
            // The offset text must appear exactly when the selected option does not take values,
            // as `getAccept` reports.
            EXPECT_EQ(line.rfind("Offset (", 0) == 0, !list->selectedOption()->getAccept()) << line;
        }
        tap(SDL_SCANCODE_ESCAPE);
        ASSERT_FALSE(list->isCat);
    }
}

TEST_F(OldOptionsMenuTest, SelectionWrapsAndMarksTheSelectedRow) {
    openList();
    // Up from row 0 wraps to row 2, the last category, and down from there wraps back to 0.
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(list->curSelected, 2);
    EXPECT_EQ(bottomLine(), offsetLine("0", "Please select a category"));
    down();
    EXPECT_EQ(list->curSelected, 0);
    const auto& m = list->grpControls->members;
    EXPECT_DOUBLE_EQ(m[0]->alpha, 1);
    EXPECT_DOUBLE_EQ(m[0]->scale->y, 1.05);
    EXPECT_DOUBLE_EQ(m[1]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(m[1]->scale->y, 0.9);
    // `targetY` is a row's distance from the selected one, so row 2 holds 2 while row 0 is
    // selected.
    EXPECT_EQ(m[2]->targetY, 2);
}

TEST_F(OldOptionsMenuTest, LeftAndRightChangeTheOffsetHeldOrTappedWithShift) {
    openList();
    // Without SHIFT the offset moves by 0.1 in each frame the key is down: ten frames give 1.0,
    // and three frames to the left bring it to 0.7.
    hold(SDL_SCANCODE_RIGHT, 10);
    EXPECT_NEAR(offset(), 1.0, 1e-9);
    EXPECT_EQ(bottomLine(), offsetLine("1", "none"));
    hold(SDL_SCANCODE_LEFT, 3);
    EXPECT_NEAR(offset(), 0.7, 1e-9);
    // With SHIFT each press counts once, however long it is held.
    key(SDL_SCANCODE_LSHIFT, true);
    // Two presses to the right add 0.1 each, which makes 0.9, and the one to the left gives 0.8,
    // although the keys are held for 25 frames in all.
    hold(SDL_SCANCODE_RIGHT, 10);
    hold(SDL_SCANCODE_RIGHT, 10);
    EXPECT_NEAR(offset(), 0.9, 1e-9);
    hold(SDL_SCANCODE_LEFT, 5);
    key(SDL_SCANCODE_LSHIFT, false);
    frames(1);
    EXPECT_NEAR(offset(), 0.8, 1e-9);
    EXPECT_EQ(bottomLine(), offsetLine("0.8", "none"));
    // RESET (the kill key, R) stores the integer 0, on the categories and inside one.
    KeyBinds::resetBinds();
    tap(SDL_SCANCODE_R);
    EXPECT_EQ(saved::getInt("offset"), 0);  // an integer, not a Float
    enter();
    hold(SDL_SCANCODE_LEFT, 2);  // "Key Bindings" takes no values: the offset moves
    EXPECT_NEAR(offset(), -0.2, 1e-9);
    tap(SDL_SCANCODE_R);
    EXPECT_EQ(saved::getFloat("offset"), 0.0);
}

// Uses the FPS cap, which steps by 10, to check how value options treat the arrows. SHIFT works
// the other way round here than for the offset: it repeats the step instead of limiting it.
TEST_F(OldOptionsMenuTest, ValueOptionsStepWithTheArrowsAndShowTheirValue) {
    SaveValue::set("fpsCap", 120);
    openList();
    enter();
    EXPECT_EQ(rows().size(), 11u);
    // Opening changes no description until the first move.
    EXPECT_EQ(bottomLine(), offsetLine("0", "none"));
    // "FPS Cap" is row 7 of the first category, counted from 0.
    down(7);
    ASSERT_EQ(list->selectedOption()->getDisplay(), "FPS Cap");
    EXPECT_EQ(bottomLine(), "Current FPS Cap: 120 - Description - Cap your FPS");
    // Without SHIFT one step per press; with SHIFT one per frame held.
    hold(SDL_SCANCODE_RIGHT, 5);
    // Five frames held are still one press, so the cap goes from 120 to 130.
    EXPECT_EQ(saved::getFloat("fpsCap"), 130.0);
    // The cap is the update rate too, so a frame may hold more than one update: count them.
    key(SDL_SCANCODE_LSHIFT, true);
    key(SDL_SCANCODE_RIGHT, true);
    updates = 0;
    vexel::VxG::signals->postUpdate.add(vexel::VxListener<void()>(&countUpdate));
    frames(5);
    // The listener built here is a new object around the same function, and that function is what
    // identifies the one to remove.
    vexel::VxG::signals->postUpdate.remove(vexel::VxListener<void()>(&countUpdate));
    key(SDL_SCANCODE_RIGHT, false);
    key(SDL_SCANCODE_LSHIFT, false);
    frames(1);
    ASSERT_GE(updates, 5);
    // One step of 10 per update: six updates, for example, give 130 + 60 = 190.
    const Int cap = 130 + 10 * updates;
    EXPECT_EQ(saved::getFloat("fpsCap"), cap);
    // The new cap has to reach the running game at once, not just the save.
    EXPECT_EQ(vexel::VxG::drawFramerate, cap);
    EXPECT_EQ(bottomLine(), "Current FPS Cap: " + std::to_string(cap) + " - Description - Cap your FPS");
    EXPECT_NEAR(offset(), 0, 1e-9) << "a value option's arrows leave the offset alone";
    // ACCEPT on a value option that returns false keeps the row as it is.
    const Ref<Alphabet> before = list->grpControls->members[7];
    // The kept reference is compared by identity, so a rebuilt row would show even with an
    // unchanged label.
    enter();
    EXPECT_EQ(list->grpControls->members[7], before);
}

// Accepting an option replaces its row in place, so the other rows must remain the very same
// objects.
TEST_F(OldOptionsMenuTest, AcceptOnAToggleRebuildsOnlyItsRow) {
    SaveValue::set("MiddleScroll", false);
    openList();
    enter();
    down(2);
    // Held, so a new row cannot take the old one's address.
    const std::vector<Ref<Alphabet>> before = list->grpControls->members;
    enter();
    EXPECT_EQ(saved::getBool("MiddleScroll"), true);
    const auto& after = list->grpControls->members;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 2) {
            EXPECT_NE(after[i], before[i]);
            EXPECT_EQ(after[i]->text, "Middle Scroll on");
            // The new row takes over the place of the selected one, at distance 0.
            EXPECT_EQ(after[i]->targetY, 0);
        } else {
            EXPECT_EQ(after[i], before[i]);
        }
    }
    // Safe frames: a new row with the same label.
    down(4);
    // Four steps down from row 2 lead to row 6. Its label holds no value, so only the object's
    // identity can show that it was rebuilt.
    const Ref<Alphabet> safe = list->grpControls->members[6];
    enter();
    EXPECT_NE(list->grpControls->members[6], safe);
    EXPECT_EQ(list->grpControls->members[6]->text, "Safe Frames");
}

TEST_F(OldOptionsMenuTest, BackLeavesTheCategoryThenTheList) {
    openList();
    down();
    enter();
    ASSERT_EQ(rows().size(), 7u);
    down(3);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(list->isCat);
    // Back selects the first category, neither the one just left (1) nor the row chosen inside it
    // (3).
    EXPECT_EQ(list->curSelected, 0);
    EXPECT_EQ(rows(), (Rows{"Gameplay", "Appearance", "Misc"}));
    tap(SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_TRUE(state<OptionsMenu>());
    // The static pointer is cleared when the list goes away, so other code cannot reach a list
    // that is gone.
    EXPECT_EQ(OldOptionsMenu::instance, nullptr);
}

TEST_F(OldOptionsMenuTest, TheSaveIsWrittenOnlyWhenItChanged) {
    openList();
    // The file is checked after each frame, because several writes between two checks would count
    // as one.
    const int idle = writesDuring([&](auto checkpoint) {
        for (int i = 0; i < 120; ++i) {
            frames(1);
            checkpoint();
        }
    });
    EXPECT_EQ(idle, 0) << "the first update wrote the record; nothing changed since";
    EXPECT_EQ(list->get_writes(), 1);

    // Five frames with the key down make five steps of 0.1. The 60 frames after the release would
    // show any further, late write.
    const int held = writesDuring([&](auto checkpoint) {
        key(SDL_SCANCODE_RIGHT, true);
        for (int i = 0; i < 5; ++i) {
            frames(1);
            checkpoint();
        }
        key(SDL_SCANCODE_RIGHT, false);
        for (int i = 0; i < 60; ++i) {
            frames(1);
            checkpoint();
        }
    });
    EXPECT_EQ(held, 1) << "the held steps are written once, when the arrow is let go";
    // One write from the first update and one for the held key. The list's own count has to agree
    // with what was seen on the file.
    EXPECT_EQ(list->get_writes(), 2);
    EXPECT_NEAR(saved::getFloat("offset").value_or(-999), 0.5, 1e-9);

    // What is on disk is the record in memory.
    const std::string onDisk = savedText();
    EXPECT_NE(onDisk.find("\"offset\""), std::string::npos);
}

}  // namespace
