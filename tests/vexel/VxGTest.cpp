/*
 * Exercises the engine-wide statics of VxG: the services made at startup, the settings, opening
 * web addresses, access by name, and a process exit with the engine still running. The tests read
 * and change the statics directly, and all but the last do so on their own VxTestEngine. The last
 * one builds the application and the game by hand inside a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Url.h"

#include "platform/display/Sprite.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

using namespace vexel;

TEST(VxG, InitMakesTheServicesInOrderAndResetRestoresTheSettings) {
    test::VxTestEngine engine;
    engine.start();
    EXPECT_TRUE(VxG::renderTile());
    EXPECT_FALSE(VxG::renderBlit());
    EXPECT_EQ(VxG::VERSION->toString(), "Vexel 4.11.0");
    // Keyboard, mouse, touch, gamepads, in that order.
    ASSERT_EQ(VxG::inputs->list.size(), 4u);
    EXPECT_EQ(VxG::inputs->list[0].get(), static_cast<IVxInputManager*>(VxG::keys.get()));
    EXPECT_EQ(VxG::inputs->list[1].get(), static_cast<IVxInputManager*>(VxG::mouse.get()));
    EXPECT_EQ(VxG::plugins->list.front().get(), static_cast<VxBasic*>(VxTimer::globalManager.get()));

    // Each setting is moved off the value expected after reset(), so a reset that left one alone
    // would fail below.
    VxG::autoPause = false;
    VxG::fixedTimestep = false;
    VxG::worldDivisions = 2;
    VxG::maxElapsed = 1;
    VxG::reset();
    EXPECT_TRUE(VxG::autoPause && VxG::fixedTimestep);
    EXPECT_EQ(VxG::worldDivisions, 6);
    EXPECT_EQ(VxG::maxElapsed, 0.1);
    // The bounds are the 1280 by 720 game with a margin of 10 on every side: 1280 + 20 = 1300 and
    // 720 + 20 = 740.
    EXPECT_EQ(VxG::worldBounds->x, -10);
    EXPECT_EQ(VxG::worldBounds->width, 1300);
    EXPECT_EQ(VxG::worldBounds->height, 740);
}

TEST(VxG, OpenUrlOpensOnlyWebAddresses) {
    test::VxTestEngine engine;
    std::vector<String> opened;
    // This opener only records the address. It holds `opened` by reference, so the previous opener
    // has to be back in place before that vector goes away.
    auto previous = platform::setUrlOpener([&](const String& url) {
        opened.push_back(url);
        return true;
    });
    // The environment is fixed so that the outcome doesn't depend on the machine running the test.
    // The end of the test shows that PELLOX_HEADLESS stops the opening even for a good address.
    setenv("DISPLAY", ":99", 1);
    unsetenv("PELLOX_HEADLESS");
    unsetenv("CI");
    struct Case {
        const char* given;
        const char* opened;  // null: nothing opens
    };
    const Case cases[] = {
        {"example.org/a", "https://example.org/a"},
        {"https://example.org", "https://example.org"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://example.org", "HTTPS://example.org"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"example.org/\n; rm -rf ~", nullptr},
    };
    for (const Case& c : cases) {
        opened.clear();
        VxG::openURL(c.given);
        EXPECT_EQ(opened, c.opened ? std::vector<String>{c.opened} : std::vector<String>{}) << c.given;
    }
    setenv("PELLOX_HEADLESS", "1", 1);
    opened.clear();
    VxG::openURL("https://example.org");
    EXPECT_TRUE(opened.empty());
    platform::setUrlOpener(previous);
}

TEST(VxG, CameraChildrenBelowTheMouseAndTheMouseItself) {
    test::VxTestEngine engine;
    auto& game = engine.start();
    auto main = VxG::get_camera();
    ASSERT_TRUE(main);
    auto stored = makeRef<VxCamera>();
    VxG::set_camera(stored);
    EXPECT_EQ(VxG::get_camera(), stored);
    stored->destroy();
    EXPECT_EQ(VxG::get_camera(), main);  // a destroyed camera is passed over
    VxG::cameras->remove(main);
    EXPECT_EQ(VxG::get_camera(), nullptr);

    Int inputIndex = game.getChildIndex(game.get_inputContainer().get());
    auto low = makeRef<platform::Sprite>();
    // Both positions are out of range and are clamped: -100 to the bottom, 100 to the top.
    VxG::addChildBelowMouse(low, -100);
    EXPECT_EQ(game.getChildIndex(low.get()), 0);
    auto high = makeRef<platform::Sprite>();
    VxG::addChildBelowMouse(high, 100);
    EXPECT_EQ(game.getChildIndex(high.get()), game.get_numChildren() - 1);
    // Only `low` went in beneath the input container and raised it by one; `high` sits above it.
    EXPECT_EQ(game.getChildIndex(game.get_inputContainer().get()), inputIndex + 1);
    VxG::removeChild(low.get());
    EXPECT_EQ(game.getChildIndex(low.get()), -1);

    // Replacing the mouse: the old one goes; an unregistered old one keeps its place.
    auto old = VxG::mouse;
    auto fresh = makeRef<VxMouse>(game.get_inputContainer());
    EXPECT_EQ(VxG::set_mouse(fresh), fresh);
    EXPECT_EQ(VxG::inputs->list[1].get(), static_cast<IVxInputManager*>(fresh.get()));
    EXPECT_EQ(old->getButton(VxMouseButtonID::LEFT), nullptr);  // destroyed
    // Taking the entry out of the list makes `fresh` unregistered, so the next set_mouse() has no
    // slot to replace, returns `fresh` and leaves it in place.
    VxG::inputs->list.erase(VxG::inputs->list.begin() + 1);
    auto third = makeRef<VxMouse>(game.get_inputContainer());
    EXPECT_EQ(VxG::set_mouse(third), fresh);
    EXPECT_EQ(VxG::mouse, fresh);
    // The refused mouse was not adopted, so the test destroys it itself.
    third->destroy();
}

TEST(VxG, StaticsByNameAreTypedAndServicesReadOnly) {
    test::VxTestEngine engine;
    engine.start();
    VxG::setProperty("timeScale", 0.5);
    EXPECT_EQ(VxG::timeScale, 0.5);
    // A write by name still has the setter's effect: -30 is stored as 30.
    VxG::setProperty("drawFramerate", -30);
    EXPECT_EQ(VxG::drawFramerate, 30);
    EXPECT_EQ(VxG::getProperty<Bool>("renderTile"), true);
    EXPECT_THROW(VxG::setProperty("renderTile", false), Error);
    // Types have to match: an integer isn't taken for a Bool, nor a number for the rectangle.
    EXPECT_THROW(VxG::setProperty("autoPause", 1), Error);
    EXPECT_THROW(VxG::setProperty("game", nullptr), Error);
    EXPECT_THROW(VxG::setProperty("save", nullptr), Error);
    EXPECT_THROW(VxG::setProperty("worldBounds", 3), Error);
    // The game's size changes through resizeGame only.
    const Int width = VxG::width, height = VxG::height;
    EXPECT_THROW(VxG::setProperty("width", 100), Error);
    EXPECT_THROW(VxG::setProperty("height", 100), Error);
    EXPECT_EQ(VxG::getProperty<Int>("width"), width);
    EXPECT_EQ(VxG::height, height);
    EXPECT_TRUE(VxG::renderTile());
    EXPECT_TRUE(VxG::autoPause);
}

// A process that ends through exit() with the engine still up (a static host, as the
// benchmarks keep, or a quit from anywhere) leaves no static to the C++ teardown: the
// mouse, unhooking itself from the engine's signals there, once read them after they had
// gone.
TEST(VxGDeathTest, ExitWithTheEngineUpEndsCleanly) {
    // The statement runs in a child process, so its exit() doesn't end the test run. A crash
    // during teardown or an exit code other than 0 fails the test.
    EXPECT_EXIT(
        {
            struct Host {
                // Members are destroyed in reverse order, so the game reference is released before
                // the application.
                std::unique_ptr<platform::Application> app;
                Ref<VxGame> game;
                Host() {
                    platform::Clock::useManual(0);
                    platform::SharedObject::setSaveRoot(::testing::TempDir() + "vexel-exit-test");
                    platform::Application::Config c;
                    c.headless = true;
                    c.frameRate = 120;
                    app = std::make_unique<platform::Application>(c);
                    VxG::initStatics();
                    game = makeRef<VxGame>(640, 360, nullptr, 1.0, 120, 120, true);
                    app->stage().addChild(game);
                }
            };
            static Host host;
            for (int i = 0; i < 3; ++i) {
                platform::Clock::advance(1000.0 / 120);
                host.app->frame();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
