/*
 * Checks the two text columns of the debug page, first inside a running play screen and then on a
 * page made by itself. The play tests go through PlayFixture, toggle the page with F3 and compare
 * its text with the screen's own values; the others call updateValues directly. DebugText::on and
 * DebugText::processTime are static and shared by the pages, so the tests set them first and reset
 * processTime at the end. A visible page rebuilds its texts, while a hidden one keeps what it had.
 */
#include "source/framerate/DebugText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../play/PlayFixture.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Event.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/Language.h"
#include "source/shell/Main.h"
#include "vexel/VxCameraList.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::DebugText;
using game::PlayState;

namespace {

// The processor's model name as this test reads it from the kernel.
std::string cpuModel() {
    // The kernel repeats the model line for each logical processor; the first one is enough.
    // Without such a line the result is an empty string.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        std::string v = line.substr(line.find(':') + 1);
        // Trims blanks at both ends. If the value is nothing but blanks, the first erase removes
        // it whole and the second has nothing left to do.
        v.erase(0, v.find_first_not_of(" \t"));
        v.erase(v.find_last_not_of(" \t") + 1);
        return v;
    }
    return {};
}

// Gives the first line that starts with the prefix. When there is none, the result names the
// prefix, so a failed comparison tells which line was absent. Lines are split at the newline
// alone, so a carriage return before it stays on the line.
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
        // The flag outlives a screen, so a choice left by another test would otherwise show the
        // page from the start.
        DebugText::on = false;
        // A fixed time makes the line predictable: 12.3456 is shown to three decimals as 12.346.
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
    // Looked up afresh on each call because the page belongs to the current screen. The result is
    // null if the screen has no page of this type.
    DebugText* page() const { return dynamic_cast<DebugText*>(screen->hud().debugPage()); }
    // Runs a frame after the press and another after the release, so one call is one complete
    // keystroke and flips the page once.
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
    EXPECT_EQ((*page()->get_cameras())[0].get(), screen->stage().camMenu().get());
    EXPECT_NE(std::find_if(screen->members.begin(), screen->members.end(),
                           [&](const auto& m) { return m.get() == page(); }),
              screen->members.end());
    // Never drawn while hidden: nothing was built.
    EXPECT_EQ(page()->text, "");

    // Set by name through the property registry, with a value other than 0 so that a default can't
    // pass for it. The saturation of 7 below serves the same end.
    screen->propertyRegistry().set(screen->propertySelf(), "mashViolations", platform::Dynamic(3));
    screen->vitals().saturation = 7;
    pressF3();
    ASSERT_TRUE(page()->visible);
    EXPECT_TRUE(DebugText::on);
    // A copy, kept to show later that the hidden page's text did not change.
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
    // If the hidden page were still being rebuilt, this 9 would replace the 7 in its text.
    screen->vitals().saturation = 9;
    frame(10);
    EXPECT_EQ(page()->text, left);

    // Shown on the next screen of the run, and rebuilt when drawn.
    pressF3();
    ASSERT_TRUE(DebugText::on);
    // The old screen is let go before the next one starts, and page() then finds the new screen's
    // page.
    screen = nullptr;
    startScreen();
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->visible);
    // The new screen starts with a saturation of its own, so neither the 7 nor the 9 is carried
    // over, although the page's visibility is.
    EXPECT_NE(page()->text.find("Saturation: 0"), std::string::npos);
}

TEST_F(DebugTextPlay, WithoutAGirlfriendTheLineIsLeftOut) {
    chart("fixture", "fixture", fields("fixture"), R"({"mustHitSection": true, "sectionNotes": []})");
    // Set before the screen starts, so the page is shown from the beginning without a key press.
    DebugText::on = true;
    start("fixture");
    // Cleared after the start and before a further frame, so the text read below was built without
    // her.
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
    // No frame is run here, so the texts are built by this direct call.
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
    // Skips past the refresh rate line: the 3 is the length of "Hz" and its newline. The rest is
    // compared as a whole, so an added or reordered line at the end fails too.
    const std::string block = right.substr(right.find("Hz\n") + 3);
    EXPECT_EQ(block, "0\r\n--------- ENGINE INFO ---------\nQuillex Engine 1.0\nQuaverly v0.2.7.1\n" +
                         std::string(DebugText::toolchain()) + "\n" + vexel::VxG::VERSION->toString() +
                         "\nLoam Version: " + facts.osVersion);
#if defined(__GNUC__) && !defined(__clang__)
    // Clang defines __GNUC__ as well, so it is excluded by the condition above and the check runs
    // for GCC alone.
    EXPECT_EQ(DebugText::toolchain(), "GCC " + std::to_string(__GNUC__) + "." +
                                          std::to_string(__GNUC_MINOR__) + "." +
                                          std::to_string(__GNUC_PATCHLEVEL__));
#endif
    // Without a play screen every fact of it reads "null" or 0.
    EXPECT_NE(page->text.find("Song Name: null\nBeat: 0\nStep: 0"), std::string::npos) << page->text;
    EXPECT_NE(page->text.find("Dad: null\nBoyfriend: null"), std::string::npos);

    // A hidden page builds nothing.
    page->set_visible(false);
    DebugText::processTime = [] { return 99.0; };
    page->updateValues();
    EXPECT_EQ(lineOf(page->daRightText->text, "CPU Time: "), "CPU Time: 12.346");
    // The field keeps the unrounded value; rounding happens in the text.
    EXPECT_DOUBLE_EQ(page->cpuTime, 12.3456);
    DebugText::processTime = nullptr;
    page->destroy();
}

// The right column is drawn as two texts; over each other they are the column as one text
// would draw it, also after the processor time moves on. Once fitted to the text (no game
// size yet) and once at the game's width.
TEST(DebugTextPage, TheRightColumnsPartsLookLikeTheWholeColumn) {
    vexel::test::VxTestEngine engine;
    // Static, so the lambda reads it without a capture and later assignments change what
    // processTime returns.
    static double seconds = 12.3456;
    DebugText::processTime = [] { return seconds; };
    for (bool started : {false, true}) {
        if (started) engine.start();
        auto page = platform::makeRef<DebugText>();
        auto whole = platform::makeRef<vexel::VxText>(0, 0, vexel::VxG::width, std::string(), 24);
        whole->setFormat("assets/fonts/" + game::Language::fontUsed, 24, vexel::VxColor(0xFFFFFFFFu),
                         std::string("right"), vexel::VxTextBorderStyle::OUTLINE_FAST,
                         vexel::VxColor(0xFF3F3F3Fu));
        whole->set_borderSize(2.4);
        // The times read 12.346, 12.347 and 987.654: first a change in the last digit alone, then
        // a longer number that changes the length of the line.
        for (double value : {12.3456, 12.3466, 987.6543}) {
            seconds = value;
            page->updateValues();
            whole->set_text(page->daRightText->text);
            // The three widths are thrown away. Asking for them brings each text's graphic up to
            // date before its bitmap is read below.
            whole->get_width();
            page->rightRest()->get_width();
            page->rightTime()->get_width();
            // Both drawn the same way, over an opaque backdrop.
            const platform::BitmapData& one = *whole->get_graphic()->bitmap;
            const int w = one.get_width(), h = one.get_height();
            platform::BitmapData expected(w, h, true, 0xFF102030u), shown(w, h, true, 0xFF102030u);
            expected.draw(&one);
            // Both parts are drawn at the origin without an offset, so each must already hold its
            // lines where the whole column has them.
            shown.draw(page->rightRest()->get_graphic()->bitmap);
            shown.draw(page->rightTime()->get_graphic()->bitmap);
            int differing = 0, inked = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t a = expected.getPixel32(x, y), b = shown.getPixel32(x, y);
                    // Counts the pixels the text changed. The minimum checked below keeps two
                    // empty images from passing as equal.
                    inked += a != 0xFF102030u;
                    // Compares the four 8-bit channels one by one. A difference of up to 2 is
                    // allowed, as blending two layers may round differently from blending one, and
                    // the break counts a pixel once however many channels differ.
                    for (int shift = 0; shift < 32; shift += 8)
                        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) {
                            ++differing;
                            break;
                        }
                }
            EXPECT_GT(inked, 1000);
            EXPECT_EQ(differing, 0) << "time " << value << (started ? " at the game's width" : " fitted");
        }
        whole->destroy();
        page->destroy();
    }
    DebugText::processTime = nullptr;
}

}  // namespace
