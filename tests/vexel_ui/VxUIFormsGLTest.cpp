/*
 * Draws widgets through the GL renderer and checks single pixels of the frame read back. Each test
 * builds its scene in start(), runs a few frames so that the widgets are drawn, and samples points
 * chosen from the widget's position. The camera backgrounds are picked so that dark and light can
 * tell panel, text and screen apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/gl/GLRenderer.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// All three channels must be below 40, so black passes but the 0xFF000080 background of the caret
// test, with blue at 128, does not. Alpha is ignored.
bool dark(uint32_t px) { return ((px >> 16) & 0xFF) < 40 && ((px >> 8) & 0xFF) < 40 && (px & 0xFF) < 40; }
bool light(uint32_t px) { return ((px >> 16) & 0xFF) > 215 && ((px >> 8) & 0xFF) > 215 && (px & 0xFF) > 215; }

// Widgets in a real window, drawn by the GL renderer and read back.
class FormsGLTest : public VxSceneGLTest {
protected:
    TempDir dir;

    void beforeGame() override { registerWidgetAssets(dir); }
};

TEST_F(FormsGLTest, AFocusedFieldShowsItsCaretBlinking) {
    Ref<VxUIInputText> field;
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(0xFF000080u);
        field = makeRef<VxUIInputText>(20, 20, 100, String("Hi"));
        s.add(field);
        field->set_hasFocus(true);
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    shot(px, "FORMS_SHOT", "field");
    // Takes the caret's position from the widget, as it depends on the text's width, and samples 3
    // pixels down to stay inside the bar.
    const int cx = int(field->caret->x), cy = int(field->caret->y) + 3;
    EXPECT_GT(cx, 24) << "after the text";
    EXPECT_TRUE(dark(at(px, cx, cy))) << "caret";
    EXPECT_TRUE(light(at(px, cx + 3, cy))) << "background beside the caret";
    EXPECT_TRUE(light(at(px, 110, 24))) << "background";
    EXPECT_TRUE(dark(at(px, 19, 19))) << "border";
    EXPECT_FALSE(dark(at(px, 200, 150))) << "screen";
    // Half a second later the caret is off.
    for (int i = 0; i < 30; ++i) px = frame();
    EXPECT_TRUE(light(at(px, cx, cy))) << "blinked off";
}

TEST_F(FormsGLTest, AnOpenDropDownDrawsItsListBelowTheHeader) {
    Ref<VxUIDropDownMenu> menu;
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(0xFF000000u);
        menu = makeRef<VxUIDropDownMenu>(100, 20,
                                         VxUIDropDownMenu::makeStrIdLabelArray({"One", "Two", "Three"}));
        s.add(menu);
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 3; ++i) px = frame();
    EXPECT_FALSE(dark(at(px, 150, 30))) << "header panel";
    EXPECT_TRUE(dark(at(px, 150, 70))) << "closed: nothing below";
    // The change shows in the pixels only once new frames are drawn, hence the frames before the
    // next reading.
    menu->showList(true);
    for (int i = 0; i < 2; ++i) px = frame();
    shot(px, "FORMS_SHOT", "menu");
    EXPECT_FALSE(dark(at(px, 180, 50))) << "panel under the first item";
    EXPECT_FALSE(dark(at(px, 180, 90))) << "panel under the last item";
    EXPECT_TRUE(dark(at(px, 180, 110))) << "below the list";
    EXPECT_TRUE(dark(at(px, 90, 60))) << "left of the list";
    // The item labels are drawn in black on the light panel.
    int inked = 0;
    // Counts the pixels that are not light in a patch of 37 by 16 inside the first item. A few are
    // enough, so the test does not depend on exact glyph shapes.
    for (int x = 103; x < 140; ++x)
        for (int y = 42; y < 58; ++y) inked += light(at(px, x, y)) ? 0 : 1;
    EXPECT_GT(inked, 5) << "the first item's label";
    menu->showList(false);
    for (int i = 0; i < 2; ++i) px = frame();
    EXPECT_TRUE(dark(at(px, 180, 70)));
}

}  // namespace
}  // namespace vexel::test
