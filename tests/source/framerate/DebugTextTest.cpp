#include "source/framerate/DebugText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../play/PlayFixture.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/Event.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/shell/Main.h"
#include "vexel/VxCameraList.h"
#include "vexel/input/keyboard/VxKey.h"

using game::DebugText;
using game::PlayState;

namespace {

// The processor's model name as this test reads it from the kernel.
std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        std::string v = line.substr(line.find(':') + 1);
        v.erase(0, v.find_first_not_of(" \t"));
        v.erase(v.find_last_not_of(" \t") + 1);
        return v;
    }
    return {};
}

std::string lineOf(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line;
    return "(no line " + prefix + ")";
}

class DebugTextPlay : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        DebugText::on = false;
        DebugText::processTime = [] { return 12.3456; };
        saved["language"] = "en-US";
        chart("fixture", "fixture", fields("fixture"), R"({"mustHitSection": true, "sectionNotes": []})");
        write("assets/data/fixture/0.offset", "");
        tracks("fixture", 3000);
    }
    void TearDown() override {
        DebugText::on = false;
        DebugText::processTime = nullptr;
        PlayFixture::TearDown();
    }
    DebugText* page() const { return dynamic_cast<DebugText*>(screen->debugText.get()); }
    void pressF3() {
        platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN);
        down.keyCode = vexel::VxKey::F3;
        engine->app.stage().dispatchEvent(down);
        frame(10);
        platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP);
        up.keyCode = vexel::VxKey::F3;
        engine->app.stage().dispatchEvent(up);
        frame(10);
    }
};

TEST_F(DebugTextPlay, F3ShowsAndHidesThePageAndTheNextScreenStartsWithTheLastChoice) {
    start("fixture");
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->visible);
    ASSERT_TRUE(page()->get_cameras());
    ASSERT_EQ(page()->get_cameras()->size(), 1u);
    EXPECT_EQ((*page()->get_cameras())[0].get(), screen->camMenu.get());
    EXPECT_NE(std::find_if(screen->members.begin(), screen->members.end(),
                           [&](const auto& m) { return m.get() == page(); }),
              screen->members.end());
    // Never drawn while hidden: nothing was built.
    EXPECT_EQ(page()->text, "");

    screen->mashViolations = 3;
    screen->saturation = 7;
    pressF3();
    ASSERT_TRUE(page()->visible);
    EXPECT_TRUE(DebugText::on);
    const std::string left = page()->text;
    EXPECT_EQ(left.substr(0, left.find("\r\n--------- SONG INFO")),
              "Quaverly: Pellox\r\n--------- GAME INFO ---------\nLanguage: en-US\nFPS: " +
                  std::to_string(game::Main::fpsCounter ? game::Main::fpsCounter->currentFPS : 0) +
                  "\nMash Violations: 3\nSaturation: 7");
    EXPECT_NE(left.find("\r\n--------- SONG INFO ---------\nSong Name: fixture\nBeat: " +
                        std::to_string(screen->curBeat) + "\nStep: " + std::to_string(screen->curStep) +
                        "\r\n------- CHARACTER INFO -------\nDad: dad\nBoyfriend: bf\nGirlfriend: gf"),
              std::string::npos)
        << left;
    const std::string right = page()->daRightText->text;
    EXPECT_EQ(lineOf(right, "CPU Time:"), "CPU Time: 12.346");
    EXPECT_EQ(lineOf(right, "CPU - "), "CPU - " + cpuModel() + " x86 64-Bit");

    // Hidden again, the page keeps its last texts while the play goes on.
    pressF3();
    EXPECT_FALSE(page()->visible);
    EXPECT_FALSE(DebugText::on);
    screen->saturation = 9;
    frame(10);
    EXPECT_EQ(page()->text, left);

    // Shown on the next screen of the run, and rebuilt when drawn.
    pressF3();
    ASSERT_TRUE(DebugText::on);
    screen = nullptr;
    startScreen();
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->visible);
    EXPECT_NE(page()->text.find("Saturation: 0"), std::string::npos);
}

TEST_F(DebugTextPlay, WithoutAGirlfriendTheLineIsLeftOut) {
    chart("fixture", "fixture", fields("fixture"), R"({"mustHitSection": true, "sectionNotes": []})");
    DebugText::on = true;
    start("fixture");
    PlayState::gf = nullptr;
    frame(10);
    const std::string left = page()->text;
    EXPECT_EQ(left.substr(left.size() - std::string("Boyfriend: bf").size()), "Boyfriend: bf");
    EXPECT_EQ(left.find("Girlfriend"), std::string::npos);
}

// The right column from the machine's facts, with no play screen and no GL context.
TEST(DebugTextPage, TheRightColumnFromTheMachinesFacts) {
    vexel::test::VxTestEngine engine;
    DebugText::processTime = [] { return 12.3456; };
    auto page = platform::makeRef<DebugText>();
    EXPECT_TRUE(page->visible);
    page->updateValues();
    const platform::SystemInfo& facts = platform::SystemInfo::current();
    const std::string right = page->daRightText->text;
    EXPECT_EQ(right.substr(0, right.find("\nPlatform: ")),
              "Extra Information\r\n--------- SYSTEM INFO ---------");
    EXPECT_EQ(lineOf(right, "Platform: "), "Platform: " + facts.osLabel);
    EXPECT_EQ(lineOf(right, "Memory: "), "Memory: 0 MB");
    // No context here: the renderer reads "null".
    EXPECT_EQ(lineOf(right, "GPU - "), "GPU - null");
    EXPECT_EQ(lineOf(right, "CPU Time: "), "CPU Time: 12.346");
    EXPECT_EQ(lineOf(right, "Display: "),
              "Display: " + std::to_string(facts.displayWidth) + "x" + std::to_string(facts.displayHeight));
    EXPECT_EQ(lineOf(right, "Refresh Rate: "), "Refresh Rate: " + std::to_string(facts.refreshRate) + "Hz");
    const std::string block = right.substr(right.find("Hz\n") + 3);
    EXPECT_EQ(block, "0\r\n--------- ENGINE INFO ---------\nQuillex Engine 1.0\nQuaverly v0.2.7.1\nGCC 4.2.5\n" +
                         vexel::VxG::VERSION->toString() + "\nLime Version: " + facts.osVersion);
    // Without a play screen every fact of it reads "null" or 0.
    EXPECT_NE(page->text.find("Song Name: null\nBeat: 0\nStep: 0"), std::string::npos) << page->text;
    EXPECT_NE(page->text.find("Dad: null\nBoyfriend: null"), std::string::npos);

    // A hidden page builds nothing.
    page->set_visible(false);
    DebugText::processTime = [] { return 99.0; };
    page->updateValues();
    EXPECT_EQ(lineOf(page->daRightText->text, "CPU Time: "), "CPU Time: 12.346");
    EXPECT_DOUBLE_EQ(page->cpuTime, 12.3456);
    DebugText::processTime = nullptr;
    page->destroy();
}

}  // namespace
