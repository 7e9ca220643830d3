#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/gl/GLRenderer.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUITabMenu.h"

namespace vexel::test {
namespace {

constexpr Int W = 320;
constexpr Int H = 240;
constexpr uint32_t BACKGROUND = 0x000040u;
constexpr uint32_t BOX = 0xFF0000u, MARK = 0x00FF00u, RADIO = 0x0000FFu, DOT = 0xFFFF00u;
constexpr uint32_t ONE = 0xFF00FFu, TWO = 0x00FFFFu;

uint32_t rgb(uint32_t px) { return px & 0xFFFFFFu; }
bool near(uint32_t px, uint32_t want, int tolerance = 12) {
    for (int shift : {0, 8, 16}) {
        const int a = int((px >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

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
class ChoiceBuildersGLTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<VxGame> game;
    Ref<VxUI> ui;
    RecordingUIState* scene = nullptr;

    void SetUp() override {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        VxG::initStatics();
        Ref<platform::AssetLibrary> library = registerWidgetAssets(dir);
        auto image = [&](const char* name, Int size, uint32_t color) {
            auto b = makeRef<BitmapData>(size, size, true, 0xFF000000u | color);
            ASSERT_TRUE(library->addBytes(String("assets/gfx/gl/") + name + ".png", platform::AssetType::IMAGE,
                                          b->encodePNG()));
        };
        image("box", 12, BOX);
        image("mark", 12, MARK);
        image("radio", 12, RADIO);
        image("dot", 12, DOT);
        struct Scene : RecordingUIState {
            std::function<void(Scene&)> build;
            void create() override {
                VxG::get_camera()->bgColor = VxColor(0xFF000040u);
                build(*this);
            }
        };
        auto build = [this](Scene& s) {
            scene = &s;
            ui = VxUI::create(XmlNode::parse(LAYOUT), &s);
            s.add(ui);
        };
        game = makeRef<VxGame>(
            W, H,
            [build] {
                auto s = makeRef<Scene>();
                s->build = build;
                return Ref<VxState>(s);
            },
            1.0, 60, 60, true);
        app->stage().addChild(game);
        frame(3);
        scene->events.clear();
    }
    void TearDown() override {
        ui = nullptr;
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        VxG::destroyStatics();
        platform::Assets::reset();
        gl.reset();
        app.reset();
        platform::Clock::useReal();
    }
    std::vector<uint32_t> frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
        gl->render(app->stage(), W, H);
        std::vector<uint32_t> px = app->window()->readPixels(0, 0, W, H);
        shot(px);
        return px;
    }
    // With CHOICES_SHOT set, each frame read goes to that PNG file prefix plus a counter.
    void shot(const std::vector<uint32_t>& px) {
        const char* path = std::getenv("CHOICES_SHOT");
        if (!path) return;
        auto bmp = makeRef<BitmapData>(W, H, false, 0xFF000000u);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) bmp->setPixel32(x, y, px[size_t(y) * W + size_t(x)] | 0xFF000000u);
        const std::vector<uint8_t> bytes = bmp->encodePNG();
        const String name = String(path) + std::to_string(shots++) + ".png";
        if (FILE* f = std::fopen(name.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    int shots = 0;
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
    static uint32_t at(const std::vector<uint32_t>& px, Float x, Float y) {
        return rgb(px[size_t(y) * W + size_t(x)]);
    }
    template <class T>
    T* as(const char* id) {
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
    const Float bx = box->box->x + 6, by = box->box->y + 6;
    EXPECT_TRUE(near(at(px, bx, by), MARK)) << std::hex << at(px, bx, by);
    VxSprite& first = *group->getRadios()[0]->box;
    VxSprite& second = *group->getRadios()[1]->box;
    EXPECT_TRUE(near(at(px, first.x + 6, first.y + 6), RADIO)) << std::hex << at(px, first.x + 6, first.y + 6);
    EXPECT_TRUE(near(at(px, second.x + 6, second.y + 6), RADIO));
    EXPECT_GT(second.y, first.y) << "stacked down the screen";
    // The tab menu shows the first tab's group over its panel.
    Ref<VxSprite> s1 = menu->getTabGroup("one") ? dynamic_cast<VxUI*>(menu->getTabGroup("one").get())->getAsset("s1")
                                                : nullptr;
    ASSERT_TRUE(s1);
    EXPECT_TRUE(near(at(px, s1->x + 15, s1->y + 15), ONE)) << std::hex << at(px, s1->x + 15, s1->y + 15);
    EXPECT_FALSE(near(at(px, menu->getBack()->x + 120, menu->getBack()->y + 120), BACKGROUND)) << "the panel";

    // Clicking the box clears the mark and reaches the screen as a check box event.
    click(int(bx), int(by));
    px = frame();
    EXPECT_FALSE(box->get_checked());
    EXPECT_TRUE(near(at(px, bx, by), BOX)) << std::hex << at(px, bx, by);
    EXPECT_NE(scene->takeNames().find("click_check_box"), std::string::npos);

    // Clicking the second radio (the first written) selects it and shows its dot only.
    click(int(second.x + 6), int(second.y + 6));
    px = frame();
    EXPECT_EQ(group->get_selectedId().value_or(""), "a");
    EXPECT_TRUE(near(at(px, second.x + 6, second.y + 6), DOT)) << std::hex << at(px, second.x + 6, second.y + 6);
    EXPECT_TRUE(near(at(px, first.x + 6, first.y + 6), RADIO));
    const std::string radioEvents = scene->takeNames();
    EXPECT_NE(radioEvents.find("click_radio_group"), std::string::npos) << radioEvents;
    EXPECT_EQ(radioEvents.find("click_check_box"), std::string::npos) << radioEvents;

    // Clicking the second tab shows its group instead.
    Ref<VxSprite> two = menu->getTab("two");
    ASSERT_TRUE(two);
    click(int(two->x + two->width / 2), int(two->y + two->height / 2));
    px = frame();
    EXPECT_EQ(menu->get_selected_tab_id(), "two");
    EXPECT_TRUE(near(at(px, s1->x + 15, s1->y + 15), TWO)) << std::hex << at(px, s1->x + 15, s1->y + 15);
    EXPECT_NE(scene->takeNames().find("tab_menu_click"), std::string::npos);
}

}  // namespace
}  // namespace vexel::test
