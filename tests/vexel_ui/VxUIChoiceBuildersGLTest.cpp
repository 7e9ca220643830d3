/*
 * One layout with a check box, a radio group and a tab menu runs in a real window, and the test
 * checks it through pixels read back from the GL renderer. The fixture first registers one-colour
 * images, then builds the layout inside the started state and clears the events recorded so far.
 * Clicks enter as SDL events, each followed by a frame, so input, update and drawing are all
 * exercised. Each part has its own colour, so one pixel tells which picture is on top.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// The colours are written without alpha, and pixels are masked with rgb before they are compared.
constexpr uint32_t BACKGROUND = 0x000040u;
constexpr uint32_t BOX = 0xFF0000u, MARK = 0x00FF00u, RADIO = 0x0000FFu, DOT = 0xFFFF00u;
constexpr uint32_t ONE = 0xFF00FFu, TWO = 0x00FFFFu;

uint32_t rgb(uint32_t px) { return px & 0xFFFFFFu; }
// Each of the three colour channels may differ by up to the tolerance. Against 0xFF00FF, 0xF500FA
// passes with differences of 10 and 5, while 0xF000FF fails with 15.
bool closeTo(uint32_t px, uint32_t want, int tolerance = 12) {
    for (int shift : {0, 8, 16}) {
        const int a = int((px >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

// A tab and the group it opens share a name, which is what links them. The squares s1 and s2 sit
// at the same place in their groups, so a single probe tells which group is showing.
const char* LAYOUT = R"(<data>
    <checkbox name='c' x='20' y='20' box_src='gl/box' check_src='gl/mark' checked='true' label='Mute'/>
    <radio_group name='g' x='20' y='80' radio_src='gl/radio' dot_src='gl/dot' radio_width='12' radio_height='12'>
        <radio name='a' label='Ay'/><radio name='b' label='Bee'/>
    </radio_group>
    <tab_menu name='m' x='150' y='40' width='150' height='150'>
        <tab name='one' label='One'/><tab name='two' label='Two'/>
        <group name='one'><sprite name='s1' x='20' y='40' width='30' height='30' color='0xffff00ff'/></group>
        <group name='two'><sprite name='s2' x='20' y='40' width='30' height='30' color='0xff00ffff'/></group>
    </tab_menu>
</data>)";

// A layout with a check box, a radio group and a tab menu in a real window, clicked with
// SDL events and read back from the GL renderer.
class ChoiceBuildersGLTest : public VxSceneGLTest {
protected:
    TempDir dir;
    Ref<VxUI> ui;
    // Not owned: the pointer is set when the state is started and is valid only while that state
    // lives.
    RecordingUIState* scene = nullptr;

    // The layout's gl/box stands for assets/gfx/gl/box.png. The images are encoded in memory and
    // must be registered before the layout that names them is built.
    void beforeGame() override {
        Ref<platform::AssetLibrary> library = registerWidgetAssets(dir);
        auto image = [&](const char* name, Int size, uint32_t color) {
            // The colour constants carry no alpha, so full opacity is added here; without it the
            // pictures would be transparent.
            auto b = makeRef<BitmapData>(size, size, true, 0xFF000000u | color);
            ASSERT_TRUE(library->addBytes(String("assets/gfx/gl/") + name + ".png",
                                          platform::AssetType::IMAGE, b->encodePNG()));
        };
        image("box", 12, BOX);
        image("mark", 12, MARK);
        image("radio", 12, RADIO);
        image("dot", 12, DOT);
    }
    void SetUp() override {
        start<RecordingUIState>([this](RecordingUIState& s) {
            VxG::get_camera()->bgColor = VxColor(0xFF000040u);
            scene = &s;
            ui = VxUI::create(XmlNode::parse(LAYOUT), &s);
            s.add(ui);
        });
        // A few frames let the widgets settle. The events are then cleared so that a test sees
        // only what its own clicks cause.
        frame(3);
        scene->events.clear();
    }
    void TearDown() override {
        // The fixture's reference is dropped before the base class takes the scene down, so the
        // layout is not kept alive past it.
        ui = nullptr;
        VxSceneGLTest::TearDown();
    }
    // With CHOICES_SHOT set, each frame read goes to that PNG file prefix plus a counter.
    std::vector<uint32_t> frame(int n = 1) {
        // The qualified call reaches the base class; a plain frame(n) would call this function
        // again without end.
        std::vector<uint32_t> px = VxSceneGLTest::frame(n);
        shot(px, "CHOICES_SHOT", std::to_string(shots++));
        return px;
    }
    int shots = 0;
    // Clicks at window coordinates. The pointer moves first and gets a frame of its own, so the
    // widget is hovered before the press. Press and release also get one frame each, so that they
    // are handled as separate steps and not collapsed into one update.
    void click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        app->handleSdlEvent(e);
        frame();
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event b{};
            b.type = type;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.x = x;
            b.button.y = y;
            app->handleSdlEvent(b);
            frame();
        }
        // The pointer leaves, so that the cursor covers nothing probed.
        e.motion.x = W - 2;
        e.motion.y = H - 2;
        app->handleSdlEvent(e);
        frame();
    }
    static uint32_t colourAt(const std::vector<uint32_t>& px, Float x, Float y) {
        return rgb(at(px, int(x), int(y)));
    }
    template <class T>
    T* as(const char* id) {
        // Gives null both for an unknown name and for a widget of another type. The layout keeps
        // ownership of the result.
        return dynamic_cast<T*>(ui->getAsset(id).get());
    }
};

TEST_F(ChoiceBuildersGLTest, ACheckedBoxASelectedRadioAndATabMenuFromALayout) {
    auto* box = as<VxUICheckBox>("c");
    auto* group = as<VxUIRadioGroup>("g");
    auto* menu = as<VxUITabMenu>("m");
    ASSERT_TRUE(box && group && menu);
    ASSERT_EQ(group->getRadios().size(), 2u);

    // The check mark covers the box while checked; the radios show their box without a dot.
    std::vector<uint32_t> px = frame();
    // Six pixels in is the middle of a 12 by 12 picture. Box and mark have the same size, so this
    // point is green while checked and red otherwise.
    const Float bx = box->box->x + 6, by = box->box->y + 6;
    EXPECT_TRUE(closeTo(colourAt(px, bx, by), MARK)) << std::hex << colourAt(px, bx, by);
    VxSprite& first = *group->getRadios()[0]->box;
    VxSprite& second = *group->getRadios()[1]->box;
    EXPECT_TRUE(closeTo(colourAt(px, first.x + 6, first.y + 6), RADIO))
        << std::hex << colourAt(px, first.x + 6, first.y + 6);
    EXPECT_TRUE(closeTo(colourAt(px, second.x + 6, second.y + 6), RADIO));
    EXPECT_GT(second.y, first.y) << "stacked down the screen";
    // The tab menu shows the first tab's group over its panel.
    Ref<VxSprite> s1 = menu->getTabGroup("one")
                           ? dynamic_cast<VxUI*>(menu->getTabGroup("one").get())->getAsset("s1")
                           : nullptr;
    ASSERT_TRUE(s1);
    EXPECT_TRUE(closeTo(colourAt(px, s1->x + 15, s1->y + 15), ONE))
        << std::hex << colourAt(px, s1->x + 15, s1->y + 15);
    // This point is 120 pixels in from the panel's corner, well past the 30-pixel square, so a
    // colour other than the background must come from the panel itself.
    EXPECT_FALSE(closeTo(colourAt(px, menu->getBack()->x + 120, menu->getBack()->y + 120), BACKGROUND))
        << "the panel";

    // Clicking the box clears the mark and reaches the screen as a check box event.
    click(int(bx), int(by));
    px = frame();
    EXPECT_FALSE(box->get_checked());
    EXPECT_TRUE(closeTo(colourAt(px, bx, by), BOX)) << std::hex << colourAt(px, bx, by);
    // Taking the names also empties the record, which the radio step below needs when it asserts
    // that no check box event appears.
    EXPECT_NE(scene->takeNames().find("click_check_box"), std::string::npos);

    // Clicking the second radio (the first written) selects it and shows its dot only.
    click(int(second.x + 6), int(second.y + 6));
    px = frame();
    // The list runs opposite to the written order: index 1, the lower one on screen, is "a".
    EXPECT_EQ(group->get_selectedId().value_or(""), "a");
    EXPECT_TRUE(closeTo(colourAt(px, second.x + 6, second.y + 6), DOT))
        << std::hex << colourAt(px, second.x + 6, second.y + 6);
    EXPECT_TRUE(closeTo(colourAt(px, first.x + 6, first.y + 6), RADIO));
    // Kept in a string because two checks need it and a second call would find the record emptied.
    const std::string radioEvents = scene->takeNames();
    EXPECT_NE(radioEvents.find("click_radio_group"), std::string::npos) << radioEvents;
    EXPECT_EQ(radioEvents.find("click_check_box"), std::string::npos) << radioEvents;

    // Clicking the second tab shows its group instead.
    Ref<VxSprite> two = menu->getTab("two");
    ASSERT_TRUE(two);
    click(int(two->x + two->width / 2), int(two->y + two->height / 2));
    px = frame();
    EXPECT_EQ(menu->get_selected_tab_id(), "two");
    // The hidden s1 still serves as the probe point, since s2 is laid out at the same position and
    // size.
    EXPECT_TRUE(closeTo(colourAt(px, s1->x + 15, s1->y + 15), TWO))
        << std::hex << colourAt(px, s1->x + 15, s1->y + 15);
    EXPECT_NE(scene->takeNames().find("tab_menu_click"), std::string::npos);
}

}  // namespace
}  // namespace vexel::test
