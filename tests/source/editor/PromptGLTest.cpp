#include <gtest/gtest.h>

#include <memory>

#include "source/editor/Prompt.h"
#include "source/notes/NoteSheets.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"

using game::Prompt;
using platform::Ref;
using platform::String;
using vexel::VxG;

namespace {

constexpr uint32_t BACKDROP = 0xFF2040A0u, GREY = 0xFF999999u, BLACK = 0xFF000000u;

// A screen of one colour with the prompt open over it, drawn by the GL renderer.
class PromptGLTest : public vexel::test::ScreenGLTest {
protected:
    std::unique_ptr<note_sheets::Libraries> libraries;

    void SetUp() override {
        ScreenGLTest::SetUp();
        libraries = std::make_unique<note_sheets::Libraries>(false);
        openWindow();
    }
    void TearDown() override {
        dropGame();
        closeWindow();
        libraries.reset();
        ScreenGLTest::TearDown();
    }
};

TEST_F(PromptGLTest, TheRoundedPanelSitsInItsRimOverTheScreen) {
    start([] { return platform::makeRef<vexel::VxState>(); });
    frames(1);
    Ref<vexel::VxSprite> backdrop = platform::makeRef<vexel::VxSprite>();
    backdrop->makeGraphic(1280, 720, BACKDROP);
    VxG::get_state()->add(backdrop);
    frames(1);
    ASSERT_TRUE(near(at(200, 200), BACKDROP));
    VxG::get_state()->openSubState(platform::makeRef<Prompt>(String("Proceed?")));
    frames(2);

    // The face 490..789 by 285..434, the rim 2 px around it.
    EXPECT_TRUE(near(at(520, 300), GREY));
    EXPECT_TRUE(near(at(780, 425), GREY));
    EXPECT_TRUE(near(at(489, 360), BLACK));
    EXPECT_TRUE(near(at(790, 360), BLACK));
    EXPECT_TRUE(near(at(640, 284), BLACK));
    EXPECT_TRUE(near(at(640, 435), BLACK));
    // Rounded corners let the screen through, the rim's corner row shows next to them.
    EXPECT_TRUE(near(at(488, 283), BACKDROP));
    EXPECT_TRUE(near(at(490, 285), BACKDROP));
    EXPECT_TRUE(near(at(498, 283), BLACK));
    EXPECT_TRUE(near(at(200, 200), BACKDROP));
}

}  // namespace
