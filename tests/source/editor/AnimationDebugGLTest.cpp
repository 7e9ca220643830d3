/*
 * Draws the animation debug screen in a real GL window and reads pixels back to see where the
 * character ends up. The fixture makes an atlas to fit the character's roster entry and puts it in
 * the library the entry names, which has to happen before the screen is created. The test then
 * compares drawn colours with the character's box, first with a zero offset and then with a
 * shifted one.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/display/BitmapData.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/editor/AnimationDebug.h"
#include "source/notes/NoteSheets.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"

using game::AnimationDebug;
using platform::Ref;
using platform::String;
using vexel::VxG;

namespace {

// BODY is far from both greys of the board, so one pixel tells the character from the background.
constexpr uint32_t BODY = 0xFFC03020u, LIGHT = 0xFFE7E6E6u, DARK = 0xFFD9D5D5u;
constexpr int FRAME = 60;

// The animation debug screen drawn by the GL renderer, on a character whose atlas is made
// here: every frame a 60 px square of one colour.
class AnimationDebugGLTest : public vexel::test::ScreenGLTest {
protected:
    std::unique_ptr<note_sheets::Libraries> libraries;

    void SetUp() override {
        ScreenGLTest::SetUp();
        libraries = std::make_unique<note_sheets::Libraries>(false);
        openWindow();
    }
    // Undoes SetUp in reverse: the game and window go before the libraries that hold their images.
    void TearDown() override {
        dropGame();
        closeWindow();
        libraries.reset();
        ScreenGLTest::TearDown();
    }
    void characterAtlas(const std::string& name) {
        game::CharacterRoster::Info info;
        ASSERT_TRUE(game::CharacterRoster::describe(name, info));
        std::map<std::string, int> prefixes;
        // A prefix gets at least 3 frames, and enough to reach the highest index used: index 13
        // needs 14 frames, 0000 to 0013.
        for (const auto& a : info.animations) prefixes[a.prefix] = std::max(3, a.highestIndex + 1);
        int total = 0;
        for (const auto& [p, n] : prefixes) total += n;
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int i = 0;
        // All frames lie in one row. k restarts for each prefix and gives the frame number, while
        // i runs on and gives the x position, so the fourth frame overall starts at 180.
        for (const auto& [p, n] : prefixes)
            for (int k = 0; k < n; ++k, ++i) {
                char number[16];
                std::snprintf(number, sizeof number, "%04d", k);
                xml += "  <SubTexture name=\"" + p + number + "\" x=\"" + std::to_string(i * FRAME) +
                       "\" y=\"0\" width=\"" + std::to_string(FRAME) + "\" height=\"" +
                       std::to_string(FRAME) + "\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        platform::BitmapData sheet(FRAME * total, FRAME, true, BODY);
        const std::vector<uint8_t> png = sheet.encodePNG();
        // An entry without a library is looked up in the default one; otherwise its library name
        // becomes part of the path.
        const std::string base = info.library.empty() ? "assets/images/" + info.atlas
                                                      : "assets/" + info.library + "/images/" + info.atlas;
        platform::AssetLibrary& lib = info.library.empty() ? *libraries->defaults : *libraries->shared;
        ASSERT_TRUE(lib.addBytes(base + ".png", "IMAGE", png));
        ASSERT_TRUE(lib.addBytes(base + ".xml", "TEXT", std::vector<uint8_t>(xml.begin(), xml.end())));
    }
};

TEST_F(AnimationDebugGLTest, TheCharacterStandsCentredOnTheCheckerboardAndMovesWithItsOffset) {
    characterAtlas("skelly");
    start([] { return platform::makeRef<vexel::VxState>(); });
    frames(1);
    VxG::switchState(platform::makeRef<AnimationDebug>(String("skelly")));
    frames(3);
    // The cast gives null if the switch to the debug screen has not taken place within the three
    // frames.
    auto* screen = dynamic_cast<AnimationDebug*>(VxG::get_state());
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->animList.empty());

    // Zero the shown animation's offset: the character's box then is where it stands.
    game::Character& c = *screen->char_;
    const String name = screen->animList[0];
    c.animOffsets[name] = {0, 0};
    // The animation is played again because a changed table entry takes effect through playAnim.
    c.playAnim(name);
    frames(1);
    const int cx = int(c.x + c.get_width() / 2), cy = int(c.y + c.get_height() / 2);
    EXPECT_NEAR(cx, 640, 2);
    EXPECT_NEAR(cy, 360, 2);
    EXPECT_TRUE(near(at(cx, cy), BODY));
    // A 10 px checkerboard elsewhere (away from the texts at the top left).
    EXPECT_TRUE(near(at(1205, 705), LIGHT));
    // The two points are one 10 px cell apart in the same row, so their colours must differ.
    EXPECT_TRUE(near(at(1215, 705), DARK));

    // An x offset of 40 draws it 40 px further left.
    const int right = int(c.x + c.get_width()) - 10;
    // The offset moves the drawing but not c.x. The point 10 px inside the old right edge is now
    // 30 px outside the character, and c.x - 30 lies 10 px inside its new left edge at c.x - 40.
    c.animOffsets[name] = {40, 0};
    c.playAnim(name);
    frames(1);
    EXPECT_FALSE(near(at(right, cy), BODY));
    EXPECT_TRUE(near(at(int(c.x) - 30, cy), BODY));
}

}  // namespace
