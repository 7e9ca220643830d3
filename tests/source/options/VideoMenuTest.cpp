
/*
 * Drives the video options page through simulated mouse and keyboard input, then checks its
 * labels, the saved fields and the engine's frame rates. A test opens the page, finds a button,
 * presses it and reads the result back from the save, so a label that changes without its field
 * fails, as does the reverse. The display rate is replaced through a static override, which lets
 * the V-Sync cases run alike on any monitor.
 */
#include "source/options/VideoMenu.h"

#include "platform/app/Window.h"
#include "source/menus/WidgetButton.h"
#include "source/options/OptionsMenu.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::OptionsMenu;
using game::VideoMenu;

using platform::makeRef;

namespace {

class VideoMenuTest : public OptionsFixture {
protected:
    // Borrowed pointer to the page on screen. A state switch leaves it stale, so tests call open()
    // again or fetch it anew with state<VideoMenu>().
    VideoMenu* page = nullptr;
    VideoMenu* open() {
        page = openOn<VideoMenu>([] { return makeRef<VideoMenu>(); });
        return page;
    }
    // A press held over two frames: at a cap of 60 the engine updates every other frame.
    void press(game::WidgetButton& b) {
        // Aims at the button's middle and lets frames pass before the button goes down, so that
        // hover, press and release are seen as separate steps.
        moveMouse(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2));
        frames(2);
        mouseButton(true);
        frames(2);
        mouseButton(false);
        frames(2);
    }
    // The override is static and would outlive the test, giving later tests a display rate they
    // never asked for.
    void TearDown() override {
        platform::Window::refreshRateOverride.reset();
        OptionsFixture::TearDown();
    }
};

// Each row starts a page at one cap and lists the cap expected after each press. At 144 Hz, 280
// wraps to 144, then goes to 60 and on to 70. At 75 Hz, 65 steps to 75, and the next press gives
// 60 rather than 85.
TEST_F(VideoMenuTest, TheCapStepsByTenAndWrapsToTheDisplayRate) {
    struct Case {
        platform::Int rate;
        int from;
        std::vector<int> caps;
        // The presses (by index into caps) whose label carries the V-Sync suffix.
        std::vector<size_t> vsync;
    };
    std::vector<int> sixtyFromOneTwenty;
    // Sixteen values, 130 to 280, fill indexes 0 to 15, so the wrap to 60 is press 16, the one
    // index in the first row's vsync list.
    for (int c = 130; c <= 280; c += 10) sixtyFromOneTwenty.push_back(c);
    sixtyFromOneTwenty.push_back(60);
    sixtyFromOneTwenty.push_back(70);
    const std::vector<Case> cases = {
        {60, 120, sixtyFromOneTwenty, {16}},
        {120, 110, {120, 130}, {0}},
        {144, 280, {144, 60, 70}, {0}},
        {75, 75, {60}, {}},
        {75, 65, {75, 60}, {0}},
        // An unknown rate counts as 60: never a cap or an engine rate of 0.
        {0, 280, {60, 70}, {0}},
        {-5, 285, {60}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz from " << c.from);
        platform::Window::refreshRateOverride = c.rate;
        open();
        game::SaveValue::set("fpsCap", c.from);
        // The cap was changed behind the first page's back. A new page is built so that its
        // opening label comes from the row's starting value, and the pointer is then fetched
        // again.
        vexel::VxG::switchState(makeRef<VideoMenu>());
        frames(2);
        page = state<VideoMenu>();
        ASSERT_TRUE(page);
        EXPECT_EQ(labelOf(page->capButton()),
                  "FPS " + std::to_string(c.from) + (c.from == c.rate ? "Hz (V-Sync)" : ""));
        for (size_t i = 0; i < c.caps.size(); ++i) {
            SCOPED_TRACE(i);
            press(*page->capButton());
            EXPECT_EQ(saved::getInt("fpsCap"), c.caps[i]);  // an integer, not a Float
            const bool vsync = std::find(c.vsync.begin(), c.vsync.end(), i) != c.vsync.end();
            EXPECT_EQ(labelOf(page->capButton()),
                      "FPS " + std::to_string(c.caps[i]) + (vsync ? "Hz (V-Sync)" : ""));
            EXPECT_EQ(vexel::VxG::drawFramerate, c.caps[i]);
            EXPECT_EQ(vexel::VxG::updateFramerate, c.caps[i]);
        }
    }
}

// The value is set after the page opened, so the press must start from the save and not from a
// number kept since opening. 100.5 becomes 110.5 in the save, while the engine gets the whole
// number 110.
TEST_F(VideoMenuTest, AFloatCapStaysAFloat) {
    platform::Window::refreshRateOverride = 60;
    open();
    game::SaveValue::set("fpsCap", 100.5);
    press(*page->capButton());
    EXPECT_EQ(saved::getFloat("fpsCap"), 110.5);
    EXPECT_FALSE(saved::getInt("fpsCap"));  // still a Float
    EXPECT_EQ(vexel::VxG::drawFramerate, 110);
}

TEST_F(VideoMenuTest, TheFiveTogglesShowAndFlipTheirFields) {
    ASSERT_TRUE(open());
    struct Row {
        const char* field;
        double x, y;
        const char* first;
        const char* flipped;
    };
    // Start-up defaults: shaders, distractions, position bar and splashes on, NPS off.
    const std::vector<Row> rows = {
        {"vfx", 650, 90, "Shaders: ON", "Shaders: OFF"},
        {"distractions", 255, 150, "Distract: ON", "Distract: OFF"},
        {"songPosition", 650, 150, "SongPos: ON", "SongPos: OFF"},
        {"splash", 255, 210, "Splash: ON", "Splash: OFF"},
        {"npsDisplay", 650, 210, "NPS: OFF", "NPS: ON"},
    };
    const auto list = buttons();
    // Seven buttons in a fixed order: the cap at 0, the toggles at 1 to 5 and Done at 6. Hence row
    // i is matched with list[i + 1].
    ASSERT_EQ(list.size(), rows.size() + 2);
    EXPECT_DOUBLE_EQ(list[0]->x, 255);
    EXPECT_DOUBLE_EQ(list[0]->y, 90);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.field);
        game::WidgetButton* b = list[i + 1];
        EXPECT_DOUBLE_EQ(b->x, r.x);
        EXPECT_DOUBLE_EQ(b->y, r.y);
        EXPECT_EQ(labelOf(b), r.first);
        const std::optional<bool> before = saved::getBool(r.field);
        // The value is dereferenced below, so a field missing from the save must stop the test
        // here.
        ASSERT_TRUE(before);
        clickOn(*b);
        EXPECT_EQ(saved::getBool(r.field), !*before);
        EXPECT_EQ(labelOf(b), r.flipped);
        clickOn(*b);
        EXPECT_EQ(saved::getBool(r.field), before);
        EXPECT_EQ(labelOf(b), r.first);
    }
    EXPECT_EQ(labelOf(list[6]), "Done");
    EXPECT_DOUBLE_EQ(list[6]->x, 390);
    EXPECT_DOUBLE_EQ(list[6]->y, 330);
    // A missing field becomes true at the first press.
    saved::remove("npsDisplay");
    press(*list[5]);
    EXPECT_EQ(saved::getBool("npsDisplay"), true);
}

// Both ways out must save and lead to the hub; they differ in playDaSound, which is true after
// Done and false after Escape.
TEST_F(VideoMenuTest, LeavingWritesTheSaveAndReturnsToTheHub) {
    platform::Window::refreshRateOverride = 60;
    for (bool byDone : {true, false}) {
        SCOPED_TRACE(byDone);
        open();
        press(*page->capButton());
        press(*buttons()[1]);
        const std::string cap = saved::text("fpsCap"), vfx = saved::text("vfx");
        if (byDone)
            press(*page->doneButton());
        else
            tap(SDL_SCANCODE_ESCAPE);
        frames(1);
        OptionsMenu* hub = state<OptionsMenu>();
        ASSERT_TRUE(hub);
        EXPECT_FALSE(hub->fromMainMenu);
        EXPECT_EQ(hub->playDaSound, byDone);
        // A second save object bound to the same name sees what was written out, not just what the
        // running game holds in memory.
        vexel::VxSave reader;
        ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
        EXPECT_EQ(saved::text(reader, "fpsCap"), cap);
        EXPECT_EQ(saved::text(reader, "vfx"), vfx);
    }
}

}  // namespace
