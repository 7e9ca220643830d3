#pragma once

#include <optional>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapRenderer;
class DisplayObjectContainer;
class Stage;
struct RenderState;

// A node of the display list. Its place relative to its parent is one matrix; x, y,
// scaleX, scaleY and rotation read and write it (writing scale or rotation rebuilds the
// matrix from the three, dropping any skew; writing the matrix updates the three).
//
// When the object joins a tree that hangs from the stage, it and every object below it
// receive "addedToStage" (parents first); when it leaves, "removedFromStage", while still
// on the stage. Its parent also sends it "added" and "removed". Every frame's
// "enterFrame" reaches every display object that listens for it, on a stage or not.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    String name;
    bool visible = true;
    BlendMode blendMode = BlendMode::NORMAL;
    // Applied together with alpha (the alpha multiplier is multiplied by it when drawn).
    ColorTransform colorTransform;
    // Shows only this area of the object's own coordinates, placed at the object's origin.
    std::optional<Rectangle> scrollRect;
    std::vector<Ref<BitmapFilter>> filters;
    bool mouseEnabled = true;

    Float get_x() const { return matrix_.tx; }
    Float set_x(Float v) { return matrix_.tx = v; }
    Float get_y() const { return matrix_.ty; }
    Float set_y(Float v) { return matrix_.ty = v; }
    Float get_scaleX() const { return scaleX_; }
    Float set_scaleX(Float v);
    Float get_scaleY() const { return scaleY_; }
    Float set_scaleY(Float v);
    // Degrees, clockwise; kept in −180 .. 180.
    Float get_rotation() const { return rotation_; }
    Float set_rotation(Float degrees);
    // Clamped to 0..1 (NaN gives 0).
    Float get_alpha() const { return alpha_; }
    Float set_alpha(Float v);

    const Matrix& get_matrix() const { return matrix_; }
    const Matrix& set_matrix(const Matrix& m);

    // Size of the object's bounds in its parent's coordinates. Setting changes the scale;
    // an object without content keeps its scale.
    Float get_width() const;
    Float set_width(Float v);
    Float get_height() const;
    Float set_height(Float v);

    DisplayObjectContainer* get_parent() const { return parent_; }
    Stage* get_stage() const { return stage_; }

    // This object's transform followed by its ancestors' (to the top of its tree), with
    // the ancestors' scroll rectangles.
    Matrix concatenatedMatrix() const;
    // The same for the object's content: its own scroll rectangle first. The coordinates
    // below are content coordinates.
    Matrix contentMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // The stage's mouse position in this object's coordinates (0 off the stage).
    Float get_mouseX() const;
    Float get_mouseY() const;

    // The bounds of the object and everything below it in targetSpace's coordinates
    // (this object's own when null).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // The bounds of what the object itself draws, in its own coordinates (children not
    // included); empty by default.
    virtual Rectangle contentBounds() const { return {}; }
    // A counter that moves whenever what the object itself draws changes; 0 when the kind
    // keeps none (its picture must then be drawn again every time).
    virtual uint64_t contentVersion() const { return 0; }

    // Draws the object's content into a bitmap with the given state (its own transform is
    // already in it). The default draws nothing.
    virtual void renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const;

    // Sends the event to every display object listening for its type, in the order the
    // objects were created, stages excepted (the stage uses it for "enterFrame").
    static void broadcast(Event& event);

protected:
    // Bounds of content and descendants through `m` (the object's place, before its own
    // scroll rectangle, to target space); extends `out`, which holds nothing while `any`
    // is false.
    virtual void accumulateBounds(const Matrix& m, Rectangle& out, bool& any) const;
    static void addTransformedRect(const Rectangle& r, const Matrix& m, Rectangle& out, bool& any);

private:
    friend class DisplayObjectContainer;
    friend class Stage;

    Matrix matrix_;
    Float scaleX_ = 1;
    Float scaleY_ = 1;
    Float rotation_ = 0;
    Float alpha_ = 1;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    bool isStage_ = false;
    // Every live display object, oldest first.
    DisplayObject* prevObject_ = nullptr;
    DisplayObject* nextObject_ = nullptr;

    void rebuildMatrix();
};

}  // namespace platform
