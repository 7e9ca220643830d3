/*
 * Checks what the interaction tools do to real sprites: select, drag, delete, scale and turn them.
 * A test puts sprites in the state, plays a gesture or taps a key, and reads back the sprites and
 * the tool. The tools meet in the window's selectedItems: the pointer fills it, and the mover,
 * eraser and transform tools act on what it holds. Gestures take several updates, since the press
 * starts an action and later updates carry it out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InteractionTestSupport.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/interaction/tools/Eraser.h"
#include "vexel/system/debug/interaction/tools/Mover.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/debug/interaction/tools/Transform.h"

using namespace vexel;
using test::InteractionFixture;

TEST(DebuggerPointerTool, SelectsByClickAndRubberBand) {
    InteractionFixture f;
    auto* pointer = f.tools->getTool<Pointer>();
    f.tools->setActiveTool(pointer);
    auto a = f.sprite(100, 100);
    auto b = f.sprite(200, 100);

    // The band runs from the press to the pointer, its size never negative.
    f.press(50, 40);
    f.moveTo(10, 10);
    EXPECT_TRUE(pointer->get_selectionHappening());
    // This refers to the tool's own rectangle, so the checks after the release see it reset. The
    // band was pulled up and left from (50, 40) to (10, 10), so its corner is the smaller of each
    // pair and its size is 50 - 10 = 40 by 40 - 10 = 30.
    const VxRect& area = pointer->get_selectionArea();
    EXPECT_EQ(area.x, 10);
    EXPECT_EQ(area.y, 10);
    EXPECT_EQ(area.width, 40);
    EXPECT_EQ(area.height, 30);
    f.release(10, 10);
    EXPECT_FALSE(pointer->get_selectionHappening());
    EXPECT_EQ(area.width, 0);
    EXPECT_EQ(area.x, 0);

    f.clickAt(110, 110);
    EXPECT_EQ(f.selected(), (std::vector<VxObject*>{a.get()}));
    test::key(f.app(), VxKey::CONTROL, true);
    f.clickAt(210, 110);
    EXPECT_EQ(f.selected(), (std::vector<VxObject*>{a.get(), b.get()}));
    f.clickAt(110, 110);  // CONTROL takes it out again
    EXPECT_EQ(f.selected(), (std::vector<VxObject*>{b.get()}));
    f.clickAt(600, 600);  // empty space with CONTROL: kept
    EXPECT_EQ(f.selected().size(), 1u);
    test::key(f.app(), VxKey::CONTROL, false);
    f.clickAt(110, 110);  // without CONTROL the click replaces the selection
    EXPECT_EQ(f.selected(), (std::vector<VxObject*>{a.get()}));
    f.clickAt(600, 600);
    EXPECT_TRUE(f.selected().empty());

    // Touching the band is enough. It ends at (215, 115), while b spans 200 to 220 across and 100
    // to 120 down, so b is selected without being enclosed.
    f.press(90, 90);
    f.moveTo(215, 115);
    f.release(215, 115);
    EXPECT_EQ(f.selected().size(), 2u);

    // A sub-state's members are found too.
    auto sub = makeRef<VxSubState>();
    // The sub-state is attached by plain assignment, with no state switch, and taken off again
    // before the fixture is torn down.
    VxG::get_state()->subState = sub;
    auto c = makeRef<VxSprite>(400, 400);
    c->makeGraphic(10, 10);
    sub->add(c);
    f.clickAt(405, 405);
    EXPECT_EQ(f.selected(), (std::vector<VxObject*>{c.get()}));
    VxG::get_state()->subState = nullptr;
}

TEST(DebuggerMoverTool, DragsTheSelectionAndLendsItselfWithShift) {
    InteractionFixture f;
    auto a = f.sprite(100, 100);
    auto b = f.sprite(200, 100);
    // The selection is filled by hand, so this part does not depend on the pointer tool.
    f.tools->selectedItems->add(a.get());
    f.tools->selectedItems->add(b.get());

    f.tools->setActiveTool(f.tools->getTool<Mover>());
    f.press(300, 300);  // the first pressed frame only starts the drag
    EXPECT_EQ(a->x, 100);
    // The two moves add up to (15, 30) from the press point, which takes a from (100, 100) to
    // (115, 130) and b from x 200 to 215. Using two steps shows that the distance is neither lost
    // nor counted twice between updates.
    f.moveTo(310, 320);
    f.moveTo(315, 330);
    EXPECT_EQ(a->x, 115);
    EXPECT_EQ(a->y, 130);
    EXPECT_EQ(b->x, 215);
    f.release(315, 330);
    EXPECT_FALSE(f.tools->getTool<Mover>()->get_dragging());

    // SHIFT with the pointer active: a drag from empty space moves the selection, and the
    // cancelled band keeps it selected after the release.
    f.tools->setActiveTool(f.tools->getTool<Pointer>());
    test::key(f.app(), VxKey::SHIFT, true);
    f.press(600, 600);
    f.moveTo(590, 610);
    f.release(590, 610);
    test::key(f.app(), VxKey::SHIFT, false);
    // The pointer went from (600, 600) to (590, 610), a move of (-10, 10), so a goes from (115,
    // 130) to (105, 140).
    EXPECT_EQ(a->x, 105);
    EXPECT_EQ(a->y, 140);
    EXPECT_TRUE(f.tools->getTool<Pointer>()->get_selectionCancelled());
    EXPECT_EQ(f.selected().size(), 2u);
}

namespace {

// Compares addresses, so a killed object still counts as long as its slot points at it. Pass a
// real object: a null would match an emptied slot.
bool inState(const VxBasic* object) {
    for (const auto& m : VxG::get_state()->members)
        if (m.get() == object) return true;
    return false;
}

}  // namespace

TEST(DebuggerEraserTool, DeleteKillsAndShiftDeleteAlsoRemoves) {
    InteractionFixture f;
    auto a = f.sprite(100, 100);
    auto b = f.sprite(200, 100);
    auto group = makeRef<VxSpriteGroup>();
    auto member = makeRef<VxSprite>(300, 100);
    group->add(member);
    VxG::get_state()->add(group);
    f.tools->selectedItems->add(a.get());
    f.tools->selectedItems->add(member.get());

    f.keyTap(VxKey::DELETE);
    // A tapped key reads as just pressed one turn after its release, so the eraser needs two
    // updates before it acts.
    f.tools->update();
    EXPECT_TRUE(a->alive);  // the second update after the release
    f.tools->update();
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(member->alive);
    EXPECT_TRUE(f.selected().empty());
    EXPECT_TRUE(inState(a.get()));  // killed, still in the state

    // The two are stored differently: b sits directly in the state, while member sits inside a
    // sprite group. That lets one deletion show both outcomes of the removal.
    f.tools->selectedItems->add(b.get());
    f.tools->selectedItems->add(member.get());
    // SHIFT has to stay down through both updates, because the deletion takes place in the second.
    test::key(f.app(), VxKey::SHIFT, true);
    f.keyTap(VxKey::DELETE);
    f.tools->update();
    f.tools->update();
    test::key(f.app(), VxKey::SHIFT, false);
    EXPECT_FALSE(b->alive);
    EXPECT_FALSE(inState(b.get()));  // its slot is empty
    EXPECT_TRUE(inState(a.get()));
    ASSERT_EQ(group->get_innerGroup()->length, 1);  // a sprite group's member stays
    EXPECT_EQ(group->get_innerGroup()->basicMemberAt(0), member.get());
    // Deleting with nothing selected does nothing.
    f.keyTap(VxKey::DELETE);
    f.tools->update();
    f.tools->update();
}

namespace {

// The transform tool active on one selected sprite.
struct TransformFixture : InteractionFixture {
    Ref<VxSprite> target;
    Transform* transform = nullptr;
    // The base fixture is complete by now, so sprite() can add to the state. The sprite is
    // selected first and the tool activated last, after which the target is set without an extra
    // update().
    TransformFixture(Float x, Float y, Int w, Int h) {
        target = sprite(x, y, w, h);
        tools->selectedItems->add(target.get());
        transform = tools->getTool<Transform>();
        tools->setActiveTool(transform);
    }
    // Takes a point in view pixels, as the markers use, and adds the camera's scroll because the
    // tools' pointer is in world pixels. With a scroll of (50, 0) the view point (255, 100)
    // becomes (305, 100).
    void pointAt(Float viewX, Float viewY) {
        const auto& s = *VxG::get_camera()->scroll;
        moveTo(viewX + s.x, viewY + s.y);
    }
};

}  // namespace

TEST(DebuggerTransformTool, MarkersSitAtTheBoxCorners) {
    TransformFixture f(200, 100, 100, 50);
    VxG::get_camera()->scroll->set(50, 0);
    EXPECT_EQ(f.transform->get_target(), f.target.get());
    EXPECT_FALSE(f.tools->shouldDrawItemsSelection);
    f.pointAt(600, 600);
    // The area is in view pixels: the sprite's world x of 200 less the scroll of 50 gives 150.
    const VxRect& area = f.transform->get_targetArea();
    EXPECT_EQ(area.x, 150);
    EXPECT_EQ(area.y, 100);
    EXPECT_EQ(area.width, 100);
    EXPECT_EQ(area.height, 50);
    // Markers run clockwise from the top left and sit 5 pixels outside the box on both axes: 150 -
    // 5 = 145, 150 + 100 + 5 = 255, 100 - 5 = 95 and 100 + 50 + 5 = 155.
    const auto& m = f.transform->get_markers();
    const Float want[4][2] = {{145, 95}, {255, 95}, {255, 155}, {145, 155}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m[size_t(i)]->x, want[i][0]) << i;
        EXPECT_EQ(m[size_t(i)]->y, want[i][1]) << i;
    }
    // Within 5 pixels of the top-right marker its cursor shows; past that the default.
    f.pointAt(255, 100);
    // The marker is at (255, 95), so this pointer is exactly 5 away and the limit itself still
    // counts. At 100.1 the distance is 5.1 and the cursor falls back.
    EXPECT_EQ(f.transform->cursorInUse, Transform::CURSOR_SCALE_X);
    f.pointAt(255, 100.1);
    EXPECT_EQ(f.transform->cursorInUse, "");
    f.tools->setActiveTool(nullptr);
    EXPECT_TRUE(f.tools->shouldDrawItemsSelection);
}

TEST(DebuggerTransformTool, DraggingAMarkerScales) {
    struct Case {
        Int marker;
        Float dx, dy;
        Float scaleX, scaleY;
    };
    // Ten pixels of drag change the scale by 1. Dragging 20 right gives 1 + 2 = 3, 20 left gives 1
    // - 2 = -1, which mirrors the sprite, and 10 up gives 1 - 1 = 0. Movement along an axis the
    // marker does not handle, such as the 7 down or the 30 across, has no effect.
    const Case cases[] = {
        {Transform::MARKER_SCALE_X, 20, 7, 3.0, 1.0},
        {Transform::MARKER_SCALE_X, -20, 0, -1.0, 1.0},
        {Transform::MARKER_SCALE_XY, 20, 10, 3.0, 2.0},
        {Transform::MARKER_SCALE_Y, 30, -10, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        // A new fixture for each case starts the scale at 1 again.
        TransformFixture f(200, 100, 100, 50);
        // Runs an update away from the markers so that they are in place before their positions
        // are read.
        f.pointAt(600, 600);
        // Copied by value, because the markers may move while the sprite is scaled. The camera is
        // not scrolled here, so view and world points are the same.
        const VxPoint start(f.transform->get_markers()[size_t(c.marker)]->x,
                            f.transform->get_markers()[size_t(c.marker)]->y);
        f.tools->vexelPointer->set(start.x, start.y);
        f.tools->pointerJustPressed = f.tools->pointerPressed = true;
        f.tools->update();
        ASSERT_TRUE(f.transform->get_actionHappening());
        EXPECT_EQ(f.transform->get_actionMarker(), c.marker);
        f.pointAt(start.x + c.dx, start.y + c.dy);
        EXPECT_DOUBLE_EQ(f.target->scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(f.target->scale->y, c.scaleY);
        EXPECT_TRUE(f.transform->get_tooltip()->visible);
        EXPECT_EQ(f.transform->get_tooltip()->textField->get_text(),
                  "w: " + Transform::formatFloat(f.target->get_width()) +
                      "\nh: " + Transform::formatFloat(f.target->get_height()));
        f.release(start.x + c.dx, start.y + c.dy);
        EXPECT_FALSE(f.transform->get_actionHappening());
        EXPECT_FALSE(f.transform->get_tooltip()->visible);
    }
}

TEST(DebuggerTransformTool, TurningUsesTheEnginesFastSine) {
    TransformFixture f(0, 0, 10, 10);
    f.target->set_angle(90);
    f.pointAt(600, 600);
    // Unturned, the first marker is at (-5, -5), which is (-10, -10) from the centre (5, 5). A
    // quarter turn takes (x, y) to (-y, x), giving (10, -10) from the centre and so (15, -5).
    const auto& m = f.transform->get_markers();
    EXPECT_NEAR(m[0]->x, 15, 1e-8);
    EXPECT_NEAR(m[0]->y, -5, 1e-8);
    f.target->set_angle(45);
    f.pointAt(600, 600);
    // Corner (-10, -10) from the centre (5, 5) turned with sine 0.7078125 (not 0.7071068).
    const Float s = VxMath::fastSin(std::numbers::pi / 4), c = VxMath::fastCos(std::numbers::pi / 4);
    EXPECT_NEAR(s, 0.7078125, 1e-6);
    // The turn is x * c - y * s and x * s + y * c with x and y both -10. The tolerance is far
    // below the 0.0007 between the two sines, so markers placed with the exact sine would fail.
    EXPECT_NEAR(m[0]->x, 5 - 10 * c + 10 * s, 1e-9);
    EXPECT_NEAR(m[0]->y, 5 - 10 * s - 10 * c, 1e-9);

    // Dragging the round marker turns the sprite by the pointer's angle about its origin.
    f.target->set_angle(0);
    // Brings the markers back to their unturned places before the first one is pressed.
    f.pointAt(600, 600);
    f.tools->vexelPointer->set(m[0]->x, m[0]->y);
    f.tools->pointerJustPressed = f.tools->pointerPressed = true;
    f.tools->update();
    ASSERT_EQ(f.transform->get_actionMarker(), Transform::MARKER_ROTATE);
    // Seen from the origin the press was at (-10, -10), an angle of -135 degrees, and this point
    // is at (10, -10), or -45 degrees. The difference of 90 is clockwise because y grows
    // downwards, and it is 1.571 in radians.
    f.pointAt(5 + 10, 5 - 10);  // a quarter turn clockwise about the origin (5, 5)
    EXPECT_NEAR(f.target->angle, 90, 1e-9);
    EXPECT_EQ(f.transform->get_tooltip()->textField->get_text(), "deg: 90\nrad: 1.571");
}

TEST(DebuggerTransformTool, AStateSwitchDropsTheTarget) {
    TransformFixture f(200, 100, 100, 50);
    f.pointAt(600, 600);
    EXPECT_NE(f.transform->get_target(), nullptr);
    VxG::switchState(makeRef<VxState>());
    // The target is read after a whole frame, by which time the switch has gone through.
    f.frame();
    EXPECT_EQ(f.transform->get_target(), nullptr);
    // Without a target an update leaves the area at its last value, so moving the pointer must not
    // change it.
    const Float before = f.transform->get_targetArea().x;
    f.pointAt(0, 0);
    EXPECT_EQ(f.transform->get_targetArea().x, before);
}
