
/*
 * Drives the accessibility page with clicks and key taps and checks the colour filter it keeps in
 * the "colorblind" save field. The first test steps through the filters and compares three things
 * that must agree after every press: the saved number, the button label and the shader matrix. The
 * second starts from values edited by hand, and the third leaves the page and reads the save
 * through a second VxSave, so it sees what was flushed and not what the running game holds.
 */
#include "source/options/AccessibilityMenu.h"

#include "source/menus/FirstLaunchState.h"
#include "source/menus/WidgetButton.h"
#include "source/options/OptionsMenu.h"
#include "source/play/ColorBlindShaders.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::AccessibilityMenu;
using game::ColorBlindShaders;
using game::FirstLaunchState;
using game::MainMenuState;
using game::OptionsMenu;

using platform::makeRef;

namespace {

class AccessibilityMenuTest : public OptionsFixture {
protected:
    AccessibilityMenu* page = nullptr;
    AccessibilityMenu* open(int from = 0) {
        page = openOn<AccessibilityMenu>([from] { return makeRef<AccessibilityMenu>(from); });
        return page;
    }
};

TEST_F(AccessibilityMenuTest, EightPressesStepThroughEveryNameAndApplyEachFilter) {
    ASSERT_TRUE(open());
    EXPECT_EQ(labelOf(page->filterButton()), "Filter: None");
    EXPECT_DOUBLE_EQ(page->filterButton()->x, 390);
    EXPECT_DOUBLE_EQ(page->filterButton()->y, 90);
    EXPECT_DOUBLE_EQ(page->doneButton()->y, 150);
    const std::vector<std::string> names = {"Pa", "Pm", "Da", "Ta", "Tm", "Aa", "Am", "None"};
    for (size_t i = 0; i < names.size(); ++i) {
        // The page opens on 0, so press i stores i + 1. The modulo covers the eighth press: i = 7
        // gives 0, which is "None" again.
        const int want = int((i + 1) % 8);
        SCOPED_TRACE(want);
        clickOn(*page->filterButton());
        EXPECT_EQ(saved::getInt("colorblind"), want);
        EXPECT_EQ(labelOf(page->filterButton()), "Filter: " + names[i]);
        EXPECT_EQ(ColorBlindShaders::matrix, ColorBlindShaders::matrixFor(want));
    }
}

TEST_F(AccessibilityMenuTest, AnEditedValueOutsideTheNamesShowsNoNameAndComesBackToNone) {
    // 12 and -3 lie outside the names. 7 is the last valid value, so it still shows its name and
    // reaches 0 by the ordinary wrap.
    for (int edited : {12, 7, -3}) {
        SCOPED_TRACE(edited);
        open();
        game::SaveValue::set("colorblind", edited);
        // A new page has to be built for the label to come from the edited value. The pointer is
        // fetched again afterwards because the old one belongs to the replaced state.
        vexel::VxG::switchState(makeRef<AccessibilityMenu>());
        frames(2);
        page = state<AccessibilityMenu>();
        EXPECT_EQ(labelOf(page->filterButton()), edited == 7 ? "Filter: Am" : "Filter: ");
        clickOn(*page->filterButton());
        EXPECT_EQ(saved::getInt("colorblind"), 0);
        EXPECT_EQ(labelOf(page->filterButton()), "Filter: None");
    }
}

TEST_F(AccessibilityMenuTest, LeavingFlushesAndReturnsWhereThePageWasOpened) {
    struct Case {
        int from;
        bool byDone;
    };
    for (const Case c :
         {Case{0, true}, Case{0, false}, Case{1, true}, Case{1, false}, Case{2, true}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.byDone);
        open(c.from);
        clickOn(*page->filterButton());
        // Taken after the click and before leaving: this is the text the file must hold
        // afterwards.
        const std::string value = saved::text("colorblind");
        if (c.byDone)
            clickOn(*page->doneButton());
        else
            tap(SDL_SCANCODE_ESCAPE);
        frames(1);
        vexel::VxSave reader;
        ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
        EXPECT_EQ(saved::text(reader, "colorblind"), value);
        if (c.from == 1) {
            EXPECT_TRUE(state<MainMenuState>());
        } else if (c.from == 2) {
            ASSERT_TRUE(state<FirstLaunchState>());
            EXPECT_TRUE(state<FirstLaunchState>()->fromMenu);
            EXPECT_EQ(state<FirstLaunchState>()->playDaSound, c.byDone);
        } else {
            ASSERT_TRUE(state<OptionsMenu>());
            EXPECT_EQ(state<OptionsMenu>()->playDaSound, c.byDone);
        }
    }
}

}  // namespace
