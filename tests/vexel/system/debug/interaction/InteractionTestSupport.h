/*
 * Gives the interaction tests a shown debugger, an interaction window and shortcuts for playing
 * gestures. The press, moveTo and release helpers write the window's world pointer and flags
 * themselves and then run one update(), which skips the stage position and the tool cursor's
 * offset; keys go through the app instead. A gesture is a press, some moves and a release, in that
 * order.
 */
#pragma once

#include "../DebugTestSupport.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"

namespace vexel::test {

// A shown debugger with its interaction window, on an engine in the blit render method.
struct InteractionFixture : DebuggerFixture {
    Ref<Interaction> tools;

    InteractionFixture() : DebuggerFixture(true) {
        Tooltip::init(debugger.get());
        VxG::debugger->set_visible(true);
        tools = makeRef<Interaction>(debugger.get());
        debugger->addChild(tools);
        frame();
    }
    // The tooltip list is static, so entries left here would show up in the next test. The loop
    // asks for the front entry afresh on each pass because removing one changes the list.
    ~InteractionFixture() {
        tools->destroy();
        while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
    }
    Ref<VxSprite> sprite(Float x, Float y, Int w = 20, Int h = 20) {
        auto s = makeRef<VxSprite>(x, y);
        s->makeGraphic(w, h, 0xFF3060C0u);
        VxG::get_state()->add(s);
        return s;
    }
    void keyTap(Int code) {
        key(app(), uint32_t(code), true);
        key(app(), uint32_t(code), false);
    }
    // The pointer as the tools read it, in world pixels.
    void press(Float x, Float y) {
        tools->vexelPointer->set(x, y);
        tools->pointerJustPressed = tools->pointerPressed = true;
        tools->update();
    }
    void moveTo(Float x, Float y) {
        tools->vexelPointer->set(x, y);
        tools->update();
    }
    void release(Float x, Float y) {
        tools->vexelPointer->set(x, y);
        tools->pointerPressed = false;
        tools->pointerJustReleased = true;
        tools->update();
    }
    void clickAt(Float x, Float y) {
        press(x, y);
        release(x, y);
    }
    // Skips empty slots in the group, so the result holds the selected objects in order without
    // nulls.
    std::vector<VxObject*> selected() const {
        std::vector<VxObject*> out;
        for (const auto& m : tools->selectedItems->members)
            if (m) out.push_back(m.get());
        return out;
    }
};

}  // namespace vexel::test
