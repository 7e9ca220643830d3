/*
 * Lets the pointer turn or scale one sprite through four markers around it. Activation picks the
 * target from the selection; update then places the pointer, the box and the markers in view
 * coordinates before it looks for a press on a marker. A press records the starting values, and
 * until the release the angle or scale is worked out afresh from them, not added up frame by
 * frame. Drawing uses the marker positions that update left behind.
 */
#include "vexel/system/debug/interaction/tools/Transform.h"

#include <cmath>
#include <numbers>

#include "platform/core/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/math/VxAngle.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace vexel {

namespace {

constexpr Float kDegToRad = std::numbers::pi / 180;

const VxPoint& scroll() { return *VxG::get_camera()->scroll; }

Float distance(const VxPoint& a, const VxPoint& b) {
    const Float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Transform::~Transform() {
    // Without this the signal would go on holding a pointer to a destroyed tool; signals is tested
    // because it may be gone by then.
    if (_listensForSwitches && VxG::signals)
        VxG::signals->preStateSwitch.remove(this, &Transform::dropTarget);
}

Tool* Transform::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Transform";
    setButton(DebuggerGraphics::transformTool);
    setCursor(DebuggerGraphics::create(DebuggerGraphics::transformCursorDefault));
    brain->registerCustomCursor(CURSOR_ROTATE,
                                DebuggerGraphics::create(DebuggerGraphics::transformCursorRotate));
    brain->registerCustomCursor(CURSOR_SCALE_X,
                                DebuggerGraphics::create(DebuggerGraphics::transformCursorScaleX));
    brain->registerCustomCursor(CURSOR_SCALE_Y,
                                DebuggerGraphics::create(DebuggerGraphics::transformCursorScaleY));
    brain->registerCustomCursor(CURSOR_SCALE_XY,
                                DebuggerGraphics::create(DebuggerGraphics::transformCursorScaleXY));
    _tooltip = Tooltip::add(nullptr, "");
    _tooltip->textField->set_wordWrap(false);
    // The order of the markers is that of the MARKER_ constants, which serve as indexes into this
    // list.
    for (int i = 0; i < 4; ++i) _markers.push_back(makeRef<VxPoint>());
    // Puts the tool in its idle state and hides the tooltip, so it has to follow the tooltip's
    // creation.
    stopAction();
    if (VxG::signals) {
        VxG::signals->preStateSwitch.add(this, &Transform::dropTarget);
        _listensForSwitches = true;
    }
    return this;
}

void Transform::activate() {
    _target = nullptr;
    auto& selected = *_brain->selectedItems;
    if (selected.length == 0) return;
    for (const Ref<VxObject>& member : selected.members) {
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        // The first member that passes the test decides. If it is not a VxSprite the cast gives
        // null, and the tool has no target until it is activated again.
        _target = Ref<VxSprite>(dynamic_cast<VxSprite*>(member.get()));
        break;
    }
    _brain->shouldDrawItemsSelection = false;
}

void Transform::deactivate() { _brain->shouldDrawItemsSelection = true; }

void Transform::update() {
    if (!isActive() || !_target) return;
    _mouseCursor->set(_brain->vexelPointer->x - scroll().x, _brain->vexelPointer->y - scroll().y);
    updateTargetArea();
    updateMarkersPosition();
    // The markers have to be in place first, because the pointer is tested against this frame's
    // positions.
    handleInteractionsWithMarkersUI();
    if (_actionHappening) {
        updateAction();
        // Stopping after updateAction lets the pointer's position in the release frame still
        // count.
        if (_brain->pointerJustReleased) stopAction();
    }
}

void Transform::updateTargetArea() {
    VxRect& a = *_targetArea;
    if (!_target) {
        a.x = a.y = a.width = a.height = 0;
        return;
    }
    a.x = _target->x - scroll().x;
    a.y = _target->y - scroll().y;
    a.width = _target->get_width();
    a.height = _target->get_height();
}

// Sets the corners clockwise from the top left, pushed out by the padding. A 20 by 10 sprite at
// (100, 50) gets a 30 by 20 box, with markers at (95, 45), (125, 45), (125, 65) and (95, 65).
void Transform::updateMarkersPosition() {
    const VxRect& a = *_targetArea;
    const Float x0 = a.x - OUTLINE_PADDING, y0 = a.y - OUTLINE_PADDING;
    const Float w = a.width + 2 * OUTLINE_PADDING, h = a.height + 2 * OUTLINE_PADDING;
    _markers[0]->set(x0, y0);
    _markers[1]->set(x0 + w, y0);
    _markers[2]->set(x0 + w, y0 + h);
    _markers[3]->set(x0, y0 + h);
    if (_target && _target->angle != 0) updateMarkersRotation(w, h);
}

// Turns the markers about the centre of the padded box, so they must hold their unrotated
// positions on entry. For the centre (110, 55) and 90 degrees, the marker at (95, 45) has the
// offset (-15, -10) and lands at about (120, 40).
void Transform::updateMarkersRotation(Float width, Float height) {
    const Float cx = _markers[0]->x + width * 0.5, cy = _markers[0]->y + height * 0.5;
    const Float r = kDegToRad * _target->angle;
    const Float s = VxMath::fastSin(r), c = VxMath::fastCos(r);
    for (const Ref<VxPoint>& m : _markers) {
        const Float dx = m->x - cx, dy = m->y - cy;
        m->set(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
}

void Transform::handleInteractionsWithMarkersUI() {
    // While a marker is being dragged the cursor stays as it was, even when the pointer leaves the
    // marker.
    if (_actionHappening) return;
    String name;
    for (Int i = 0; i < Int(_markers.size()); ++i) {
        // If several markers are in reach, a press takes the first of them, while mere hovering
        // shows the cursor of the last.
        if (distance(*_mouseCursor, *_markers[size_t(i)]) <= MARKER_INTERACTION_DISTANCE) {
            name = getCursorNameByMarker(i);
            if (_brain->pointerJustPressed) {
                startAction(i);
                break;
            }
        }
    }
    if (name.empty())
        useDefaultCursor();
    else
        setCursorInUse(name);
}

String Transform::getCursorNameByMarker(Int marker) {
    switch (marker) {
        case MARKER_ROTATE: return CURSOR_ROTATE;
        case MARKER_SCALE_X: return CURSOR_SCALE_X;
        case MARKER_SCALE_XY: return CURSOR_SCALE_XY;
        case MARKER_SCALE_Y: return CURSOR_SCALE_Y;
        default: return "";
    }
}

// Records what the action is measured from: the pointer in view coordinates, the angle from the
// target to marker 0, and the scale.
void Transform::startAction(Int marker) {
    if (_actionHappening) return;
    _actionHappening = true;
    _actionMarker = marker;
    _actionStartPoint->set(_brain->vexelPointer->x - scroll().x, _brain->vexelPointer->y - scroll().y);
    _actionTargetStartAngle = VxAngle::angleBetweenPoint(_target.get(), _markers[0], true);
    _actionTargetStartScale->set(_target->scale->x, _target->scale->y);
}

void Transform::stopAction() {
    _actionHappening = false;
    // -1 stands for no marker; updateAction does nothing with it.
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
    if (!_actionHappening || _actionMarker < 0) return;
    if (_actionMarker == MARKER_ROTATE)
        updateRotateAction();
    else
        updateScaleAction();
}

void Transform::updateRotateAction() {
    // The angle is set outright as the direction to the pointer less the recorded one: 70 degrees
    // against a recorded 40 gives 30.
    _target->set_angle(VxAngle::angleBetweenPoint(_target.get(), _brain->vexelPointer, true) -
                       _actionTargetStartAngle);
    const Float angle = _target->angle;
    showTooltip("deg: " + formatFloat(angle) + "\nrad: " + formatFloat(kDegToRad * angle));
}

// Keeps the sign of the movement apart from its length, which updateScaleAction takes with fabs.
// No movement counts as positive, which does no harm as the length is then 0.
void Transform::updateScaleActionDirection() {
    _actionScaleDirection->x = _mouseCursor->x - _actionStartPoint->x >= 0 ? 1 : -1;
    _actionScaleDirection->y = _mouseCursor->y - _actionStartPoint->y >= 0 ? 1 : -1;
}

// Each RESIZE_STEP of movement changes the scale by 1. From a scale of 1, dragging 30 to the right
// gives 30 / 10 + 1 = 4, and dragging 20 to the left gives -2 + 1 = -1, so the scale can pass
// through zero and turn negative.
void Transform::updateScaleAction() {
    updateScaleActionDirection();
    const Float dy =
        std::fabs(_mouseCursor->y - _actionStartPoint->y) * _actionScaleDirection->y / RESIZE_STEP;
    if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
        _target->scale->set_x(std::fabs(_mouseCursor->x - _actionStartPoint->x) * _actionScaleDirection->x /
                                  RESIZE_STEP +
                              _actionTargetStartScale->x);
    if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
        _target->scale->set_y(dy + _actionTargetStartScale->y);
    _target->updateHitbox();
    // Set after updateHitbox, so the origin ends at the middle of the unscaled frame whatever that
    // call did to it.
    _target->origin->set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
    showTooltip("w: " + formatFloat(_target->get_width()) + "\nh: " + formatFloat(_target->get_height()));
}

String Transform::formatFloat(Float value) {
    // Three decimals are used when there is no debugger to ask.
    const Int precision = VxG::debugger ? VxG::debugger->get_precision() : 3;
    return platform::num::toString(VxMath::roundDecimal(value, precision));
}

void Transform::showTooltip(const String& message) {
    if (!_tooltip || !_target) return;
    if (!_tooltip->visible) _tooltip->setVisible(true);
    _tooltip->set_x(_target->x - scroll().x);
    _tooltip->set_y(_target->y - scroll().y);
    _tooltip->setText(message);
}

void Transform::draw() {
    platform::Graphics* gfx = _brain->getDebugGraphics();
    if (!gfx || !_target || !isActive()) return;
    drawTargetAreaOutline(*gfx);
    drawMarkers(*gfx);
    if (VxG::renderBlit()) Interaction::drawDebugGraphicsIntoCamera();
}

void Transform::drawTargetAreaOutline(platform::Graphics& gfx) {
    gfx.lineStyle(0.9, 0xFF00FFu, 1, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE);
    gfx.moveTo(_markers[0]->x, _markers[0]->y);
    // The first step goes from marker 0 to itself and adds no length; the line after the loop
    // closes the box.
    for (const Ref<VxPoint>& m : _markers) gfx.lineTo(m->x, m->y);
    gfx.lineTo(_markers[0]->x, _markers[0]->y);
}

void Transform::drawMarkers(platform::Graphics& gfx) {
    gfx.beginFill(0xFF00FFu, 1);
    gfx.drawCircle(_markers[0]->x, _markers[0]->y, MARKER_SIZE * 0.9);
    // The offset of 1.5 is half of MARKER_SIZE and centres the square on its corner. It has to
    // change along with that constant.
    for (size_t i = 1; i < _markers.size(); ++i)
        gfx.drawRect(_markers[i]->x - 1.5, _markers[i]->y - 1.5, MARKER_SIZE, MARKER_SIZE);
    gfx.endFill();
}

}  // namespace vexel
