#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/system/debug/Window.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/debug/interaction/tools/Transform.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace vexel;

namespace {

// The debugger's interaction window over a game drawn in the blit render method, driven by
// the window's own pointer and key events; its owner updates it after every game step.
class InteractionGL : public test::VxSceneGLTest {
protected:
    Ref<VxSprite> a, b;
    Ref<VxDebugger> debugger;
    Ref<Interaction> tools;

    void SetUp() override {
        start(
            [this](VxState& s) {
                VxG::cameras->set_bgColor(VxColor(0xFF000000u));
                a = makeRef<VxSprite>(150, 40);
                a->makeGraphic(40, 30, 0xFF2040A0u);
                b = makeRef<VxSprite>(230, 40);
                b->makeGraphic(40, 30, 0xFF2040A0u);
                s.add(a);
                s.add(b);
            },
            true);
        frame();
        ASSERT_TRUE(VxG::renderBlit());
        VxG::save->erase();
        Window::windowAmount = 0;
        debugger = makeRef<VxDebugger>();
        app->stage().addChild(debugger);
        Tooltip::init(debugger.get());
        VxG::debugger->set_visible(true);
        tools = makeRef<Interaction>(debugger.get());
        debugger->addChild(tools);
        VxG::signals->postUpdate.add(this, &InteractionGL::updateTools);
        frame();
    }
    void TearDown() override {
        VxG::signals->postUpdate.remove(this, &InteractionGL::updateTools);
        tools->destroy();
        while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
        app->stage().removeChild(debugger);
        Window::windowAmount = 0;
        test::VxSceneGLTest::TearDown();
    }
    void updateTools() { tools->update(); }

    void move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        app->handleSdlEvent(e);
    }
    void button(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        app->handleSdlEvent(e);
    }
    void key(SDL_Scancode code, SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        app->handleSdlEvent(e);
    }
    // A press, a drag over some frames and a release; positions are the pointer's on the
    // stage (the tool reads them shifted to its cursor's centre).
    void drag(int x0, int y0, int x1, int y1) {
        move(x0, y0);
        button(x0, y0, true);
        frame();
        move((x0 + x1) / 2, (y0 + y1) / 2);
        frame();
        move(x1, y1);
        frame();
        button(x1, y1, false);
        frame();
    }
    void clickOn(int x, int y) { drag(x, y, x, y); }
    static bool reddish(uint32_t px) {
        const int r = int((px >> 16) & 0xFF), g = int((px >> 8) & 0xFF), bl = int(px & 0xFF);
        return r > 70 && g < 40 && bl < 100 && r > bl;
    }
    static bool magenta(uint32_t px) {
        const int r = int((px >> 16) & 0xFF), g = int((px >> 8) & 0xFF), bl = int(px & 0xFF);
        return r > 150 && bl > 150 && g < 60;
    }
};

}  // namespace

TEST_F(InteractionGL, SelectsMovesErasesAndTransformsSpritesOnScreen) {
    // The pointer tool, by its button in the window at (2, 100).
    move(16, 125);
    button(16, 125, true);
    button(16, 125, false);
    ASSERT_NE(dynamic_cast<Pointer*>(tools->activeTool.get()), nullptr);

    // A rubber band over both sprites (the cursor's centre is 5.5 pixels further on).
    drag(130, 30, 280, 80);
    ASSERT_EQ(tools->selectedItems->length, 2);
    auto px = frame();
    shot(px, "PELLOX_SHOT", "-interaction-selected");
    // The red marks run along the sprites' left edges; the space between them stays dark.
    EXPECT_TRUE(reddish(at(px, 149, 55))) << std::hex << at(px, 149, 55);
    EXPECT_TRUE(reddish(at(px, 229, 55))) << std::hex << at(px, 229, 55);
    EXPECT_TRUE(near(at(px, 210, 55), {0, 0, 0}));

    // CONTROL and a click on b takes it out of the selection.
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    clickOn(244, 49);
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
    ASSERT_EQ(tools->selectedItems->members.size() > 0, true);
    Int count = 0;
    for (const auto& m : tools->selectedItems->members)
        if (m) {
            ++count;
            EXPECT_EQ(m.get(), a.get());
        }
    EXPECT_EQ(count, 1);
    px = frame();
    EXPECT_FALSE(reddish(at(px, 229, 55)));

    // SHIFT lends the mover: a drag from empty space moves a by the pointer's movement.
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
    drag(100, 150, 110, 160);
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
    EXPECT_EQ(a->x, 160);
    EXPECT_EQ(a->y, 50);
    px = frame();
    EXPECT_TRUE(reddish(at(px, 159, 65)));

    // The transform tool: markers around a's box, a scale by the bottom-right one.
    tools->setActiveTool(tools->getTool<Transform>());
    auto* transform = tools->getTool<Transform>();
    ASSERT_EQ(transform->get_target(), a.get());
    move(20, 200);
    px = frame();
    shot(px, "PELLOX_SHOT", "-interaction-transform");
    // Box (155, 45) to (205, 85): the markers at its corners, magenta; no red marks now.
    const auto& m = transform->get_markers();
    EXPECT_EQ(m[0]->x, 155);
    EXPECT_EQ(m[0]->y, 45);
    EXPECT_EQ(m[2]->x, 205);
    EXPECT_EQ(m[2]->y, 85);
    EXPECT_TRUE(magenta(at(px, 205, 45))) << std::hex << at(px, 205, 45);
    EXPECT_TRUE(magenta(at(px, 155, 45))) << std::hex << at(px, 155, 45);
    EXPECT_FALSE(reddish(at(px, 159, 65)));
    // The cursor's centre is 5.5 pixels right of and below the pointer.
    drag(205 - 5, 85 - 5, 225 - 5, 95 - 5);
    EXPECT_NEAR(a->scale->x, 3.0, 1e-9);
    EXPECT_NEAR(a->scale->y, 2.0, 1e-9);
    EXPECT_EQ(a->get_width(), 120);
    EXPECT_EQ(a->get_height(), 60);
    frame();
    EXPECT_EQ(m[1]->x, 160 + 120 + 5);
    EXPECT_EQ(m[3]->y, 50 + 60 + 5);

    // A turn by the round marker: about the sprite's origin, a quarter turn.
    const Float ox = a->x + a->origin->x, oy = a->y + a->origin->y;
    const int sx = int(m[0]->x) - 5, sy = int(m[0]->y) - 5;
    move(sx, sy);
    button(sx, sy, true);
    frame();
    // The pointer where marker 0 goes after a quarter turn clockwise about the origin.
    const Float mx = ox - (m[0]->y - oy), my = oy + (m[0]->x - ox);
    move(int(std::lround(mx)) - 5, int(std::lround(my)) - 5);
    frame();
    button(int(std::lround(mx)) - 5, int(std::lround(my)) - 5, false);
    frame();
    EXPECT_NEAR(a->angle, 90, 2.0);  // the pointer moves by whole pixels

    // DELETE kills a and empties the selection; SHIFT+DELETE also takes b out of the state.
    tools->setActiveTool(tools->getTool<Pointer>());
    key(SDL_SCANCODE_DELETE, SDLK_DELETE, true);
    key(SDL_SCANCODE_DELETE, SDLK_DELETE, false);
    frame(3);
    EXPECT_FALSE(a->alive);
    EXPECT_EQ(tools->selectedItems->length == 0 || !tools->selectedItems->members[0], true);
    tools->selectedItems->add(b.get());
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
    key(SDL_SCANCODE_DELETE, SDLK_DELETE, true);
    key(SDL_SCANCODE_DELETE, SDLK_DELETE, false);
    frame(3);
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
    EXPECT_FALSE(b->alive);
    bool bInState = false;
    for (const auto& member : VxG::get_state()->members) bInState = bInState || member.get() == b.get();
    EXPECT_FALSE(bInState);
    px = frame();
    EXPECT_TRUE(near(at(px, 245, 55), {0, 0, 0}));  // b is gone from the screen
}
