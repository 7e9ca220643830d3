#pragma once

#include <vector>

#include "platform/display/Graphics.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/debug/TooltipOverlay.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel {

// Turns and scales one selected sprite by dragging the markers at the corners of a box
// around it (top left turns; top right scales x, bottom right both, bottom left y), and
// shows the angle or the size in a tooltip box. Marker positions are in view coordinates:
// world coordinates less the default camera's scroll.
class Transform : public Tool {
public:
    static constexpr Float OUTLINE_PADDING = 5;
    static constexpr Float MARKER_SIZE = 3;
    static constexpr Float MARKER_INTERACTION_DISTANCE = 5;
    static constexpr Float RESIZE_STEP = 10;
    static constexpr const char* CURSOR_ROTATE = "transformRotate";
    static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
    static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
    static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
    static constexpr Int MARKER_ROTATE = 0;
    static constexpr Int MARKER_SCALE_X = 1;
    static constexpr Int MARKER_SCALE_XY = 2;
    static constexpr Int MARKER_SCALE_Y = 3;

    ~Transform() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    void activate() override;
    void deactivate() override;

    void updateTargetArea();
    void updateMarkersPosition();
    void updateMarkersRotation(Float width, Float height);
    void handleInteractionsWithMarkersUI();
    static String getCursorNameByMarker(Int marker);
    void startAction(Int marker);
    void stopAction();
    void updateAction();
    void updateRotateAction();
    void updateScaleAction();
    void updateScaleActionDirection();
    static String formatFloat(Float value);
    void showTooltip(const String& message);
    void drawTargetAreaOutline(platform::Graphics& gfx);
    void drawMarkers(platform::Graphics& gfx);
    // The listener of state switches: a switch drops the target.
    void dropTarget() { _target = nullptr; }

    VxSprite* get_target() const { return _target.get(); }
    const std::vector<Ref<VxPoint>>& get_markers() const { return _markers; }
    const VxRect& get_targetArea() const { return *_targetArea; }
    Bool get_actionHappening() const { return _actionHappening; }
    Int get_actionMarker() const { return _actionMarker; }
    const Ref<TooltipOverlay>& get_tooltip() const { return _tooltip; }

private:
    Ref<VxPoint> _actionTargetStartScale = makeRef<VxPoint>();
    Float _actionTargetStartAngle = 0;
    Ref<VxPoint> _actionStartPoint = makeRef<VxPoint>();
    Bool _actionHappening = false;
    Int _actionMarker = -1;
    Ref<VxPoint> _actionScaleDirection = makeRef<VxPoint>();
    Ref<TooltipOverlay> _tooltip;
    std::vector<Ref<VxPoint>> _markers;
    // Dropped on every state switch; the selection keeps the sprite alive otherwise.
    Ref<VxSprite> _target;
    Ref<VxRect> _targetArea = makeRef<VxRect>();
    Ref<VxPoint> _mouseCursor = makeRef<VxPoint>();
    Bool _listensForSwitches = false;
};

}  // namespace vexel
