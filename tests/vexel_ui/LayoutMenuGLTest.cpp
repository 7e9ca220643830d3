// The probe's menu fixture (every element kind the layout builders make) drawn in a real
// window by the GL renderer, pointed at and clicked with SDL events, and read back.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "WidgetTestSupport.h"
#include "platform/text/FontTable.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

namespace fs = std::filesystem;

constexpr VxSceneGLTest::Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, YELLOW{255, 255, 0},
    WHITE{255, 255, 255}, GREY{128, 128, 128};

class LayoutMenuGLTest : public VxSceneGLTest {
protected:
    TempDir dir;
    Ref<VxUI> ui;
    RecordingUIState* scene = nullptr;

    // The fixture folder and a bold font of the font table, listed in the "default" library
    // beside the engine's and the widget library's images.
    void beforeGame() override {
        Ref<platform::AssetLibrary> library = registerWidgetAssets(dir);
        fs::copy(fs::path(PELLOX_TEST_DIR) / "vexel_ui/probe", dir.path(), fs::copy_options::recursive);
        for (const platform::FontTable::Row& row : platform::FontTable::rows()) {
            if (std::string_view(row.asset) != "verab.ttf") continue;
            fs::create_directories(dir / "assets/fonts");
            fs::copy_file(row.system, dir / "assets/fonts/verab.ttf");
            break;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            if (!entry.is_regular_file()) continue;
            const String id = fs::relative(entry.path(), dir.path()).generic_string();
            const String ext = entry.path().extension().string();
            const char* type = ext == ".png"   ? platform::AssetType::IMAGE
                               : ext == ".ttf" ? platform::AssetType::FONT
                                               : platform::AssetType::TEXT;
            ASSERT_TRUE(library->addFile(id, type, id)) << id;
        }
    }
    void SetUp() override {
        start<RecordingUIState>([this](RecordingUIState& s) {
            VxG::get_camera()->bgColor = VxColor(0xFF000040u);
            scene = &s;
            XmlNode data = VxUIDocumentCache::copy("menu");
            ASSERT_TRUE(data);
            ui = VxUI::create(data, &s);
            s.add(ui);
        });
        moveTo(W - 2, H - 2);
        frame(3);
        scene->events.clear();
    }
    void TearDown() override {
        ui = nullptr;
        VxUIDocumentCache::clear();
        VxSceneGLTest::TearDown();
    }
    // With MENU_SHOT set, each frame read goes to that PNG file prefix plus a counter.
    std::vector<uint32_t> frame(int n = 1) {
        std::vector<uint32_t> px = VxSceneGLTest::frame(n);
        shot(px, "MENU_SHOT", std::to_string(shots++));
        return px;
    }
    int shots = 0;
    void moveTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        app->handleSdlEvent(e);
    }
    void press(bool down, int x, int y) {
        SDL_Event b{};
        b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.x = x;
        b.button.y = y;
        app->handleSdlEvent(b);
    }
    void click(int x, int y) {
        moveTo(x, y);
        frame();
        press(true, x, y);
        frame();
        press(false, x, y);
        frame();
        // The pointer leaves, so that the cursor covers nothing probed.
        moveTo(W - 2, H - 2);
        frame();
    }
    template <class T>
    T* as(const char* id) {
        return dynamic_cast<T*>(ui->getAsset(id).get());
    }
    // Pixels of the rectangle light in every channel: a white label's text, smoothed, on
    // the darker skins and background of the menu.
    static int lightPixels(const std::vector<uint32_t>& px, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint32_t c = at(px, x, y);
                if (((c >> 16) & 0xFF) >= 0x90 && ((c >> 8) & 0xFF) >= 0x90 && (c & 0xFF) >= 0x90) ++n;
            }
        return n;
    }
    // The names of the events received, in order.
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const ReceivedEvent& e : scene->events) names.push_back(e.name);
        return names;
    }
};

TEST_F(LayoutMenuGLTest, PanelBarCheckedBoxAndSelectedRadio) {
    std::vector<uint32_t> px = frame();

    // The 6-pixel panel image cut at 2 and 4, stretched to 80 by 48 at (10, 10): each corner
    // keeps its 2 by 2 pixels, the edges and the middle stretch.
    EXPECT_TRUE(near(at(px, 10, 10), RED)) << "top left";
    EXPECT_TRUE(near(at(px, 11, 11), RED)) << "top left";
    EXPECT_TRUE(near(at(px, 89, 10), GREEN)) << "top right";
    EXPECT_TRUE(near(at(px, 88, 11), GREEN)) << "top right";
    EXPECT_TRUE(near(at(px, 10, 57), BLUE)) << "bottom left";
    EXPECT_TRUE(near(at(px, 89, 57), YELLOW)) << "bottom right";
    EXPECT_TRUE(near(at(px, 50, 10), GREY)) << "top edge";
    EXPECT_TRUE(near(at(px, 10, 34), GREY)) << "left edge";
    EXPECT_TRUE(near(at(px, 12, 12), WHITE)) << "middle, by the corner";
    EXPECT_TRUE(near(at(px, 50, 34), WHITE)) << "middle";
    EXPECT_TRUE(near(at(px, 87, 55), WHITE)) << "middle, by the far corner";

    // The bar at 30 of 100: the first 30 of its 100 pixels filled.
    EXPECT_TRUE(near(at(px, 10, 89), {0, 192, 0})) << "filled";
    EXPECT_TRUE(near(at(px, 39, 89), {0, 192, 0})) << "filled, last pixel";
    EXPECT_TRUE(near(at(px, 40, 89), {64, 0, 0})) << "empty, first pixel";
    EXPECT_TRUE(near(at(px, 109, 89), {64, 0, 0})) << "empty";

    // The checked box: the mark's green middle over the dark red box, the label beside it.
    auto* mute = as<VxUICheckBox>("mute");
    ASSERT_TRUE(mute);
    EXPECT_TRUE(near(at(px, 16, 132), GREEN)) << "mark";
    EXPECT_TRUE(near(at(px, 11, 127), {192, 0, 0})) << "box round the mark";
    EXPECT_GT(lightPixels(px, 24, 126, 40, 14), 8) << "label right of the box";
    EXPECT_EQ(lightPixels(px, 0, 126, 10, 14), 0) << "nothing left of the box";

    // The radios, the last written first; clicking the second selects it.
    auto* speed = as<VxUIRadioGroup>("speed");
    ASSERT_TRUE(speed);
    ASSERT_EQ(speed->getRadios().size(), 2u);
    const VxSprite& fast = *speed->getRadios()[0]->box;
    const VxSprite& slow = *speed->getRadios()[1]->box;
    EXPECT_DOUBLE_EQ(fast.x, 10);
    EXPECT_DOUBLE_EQ(fast.y, 144);
    EXPECT_GT(slow.y, fast.y + 11);
    click(int(slow.x + 6), int(slow.y + 6));
    EXPECT_EQ(speed->get_selectedId().value_or(""), "slow");
    const std::vector<std::string> names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "click_radio_group"), 1);
    px = frame();
    EXPECT_TRUE(near(at(px, int(slow.x + 6), int(slow.y + 6)), YELLOW)) << "the selected radio's dot";
    EXPECT_TRUE(near(at(px, int(slow.x + 1), int(slow.y + 1)), {0, 0, 192})) << "its box";
    EXPECT_TRUE(near(at(px, int(fast.x + 6), int(fast.y + 6)), {0, 0, 192})) << "the other: no dot";
    // The check box is still checked.
    EXPECT_TRUE(near(at(px, 16, 132), GREEN));
}

TEST_F(LayoutMenuGLTest, AButtonInEachStateWithItsLabel) {
    auto* play = as<VxUIButton>("play");
    ASSERT_TRUE(play);
    ASSERT_DOUBLE_EQ(play->x, 10);
    ASSERT_DOUBLE_EQ(play->y, 100);
    struct State {
        const char* name;
        Rgb face;
    };
    const State up{"up", {48, 96, 192}}, over{"over", {48, 192, 96}}, down{"down", {192, 48, 96}};
    auto expectFace = [&](const std::vector<uint32_t>& px, const State& s) {
        SCOPED_TRACE(s.name);
        // The skin at its corners (the label stays in the middle) and nothing outside it.
        EXPECT_TRUE(near(at(px, 11, 101), s.face));
        EXPECT_TRUE(near(at(px, 12, 118), s.face));
        EXPECT_FALSE(near(at(px, 71, 110), s.face));
        // The white label, in the button's middle.
        EXPECT_GT(lightPixels(px, 20, 102, 40, 16), 10);
        EXPECT_EQ(lightPixels(px, 10, 100, 8, 20), 0);
    };
    expectFace(frame(), up);
    // The pointer at the bottom right corner: the cursor it draws covers nothing probed.
    moveTo(66, 117);
    expectFace(frame(2), over);
    press(true, 66, 117);
    expectFace(frame(2), down);
    press(false, 66, 117);
    frame();
    std::vector<ReceivedEvent> clicks;
    for (const ReceivedEvent& e : scene->events)
        if (e.name == "click_button") clicks.push_back(e);
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_FALSE(clicks[0].params.empty());
    EXPECT_EQ(clicks[0].params[0].as<String>(), "play");
    EXPECT_EQ(clicks[0].sender, static_cast<IVxUIWidget*>(play));
}

}  // namespace
}  // namespace vexel::test
