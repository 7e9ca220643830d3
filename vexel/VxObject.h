#pragma once

#include <optional>

#include "vexel/VxBasic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDirectionFlags.h"

namespace vexel {

class VxCamera;
class VxPath;

// When a collision carries an object along with the other's motion.
struct CollisionDragMode {
    static constexpr Int NEVER = 0;
    static constexpr Int ALWAYS = 1;
    static constexpr Int WHEN_IMMOVABLE = 2;
    static constexpr Int WHEN_HEAVIER = 3;
};

// An object with a place in the world: position, size, angle, motion with drag and
// limits, a scroll factor, health and collision state. Position, size and angle are
// always written through the virtual setters, so subclasses that override them stay
// consistent. The points (velocity, scrollFactor, ...) are the object's own, kept in its
// memory: a handle to one keeps the object (whole, if destroyed) alive. Code may point a
// handle at another point; the object then uses that one.
class VxObject : public VxBasic {
    VX_PROPERTIES(VxObject)
public:
    static Bool defaultPixelPerfectPosition;
    static Float SEPARATE_BIAS;
    static constexpr VxDirectionFlags LEFT = VxDirectionFlags::LEFT;
    static constexpr VxDirectionFlags RIGHT = VxDirectionFlags::RIGHT;
    static constexpr VxDirectionFlags UP = VxDirectionFlags::UP;
    static constexpr VxDirectionFlags DOWN = VxDirectionFlags::DOWN;
    static constexpr VxDirectionFlags NONE = VxDirectionFlags::NONE;
    static constexpr VxDirectionFlags CEILING = VxDirectionFlags::CEILING;
    static constexpr VxDirectionFlags FLOOR = VxDirectionFlags::FLOOR;
    static constexpr VxDirectionFlags WALL = VxDirectionFlags::WALL;
    static constexpr VxDirectionFlags ANY = VxDirectionFlags::ANY;
    // Scratch rectangles of separation, taken from the pool on first use.
    static const Ref<VxRect>& get_firstSeparateVxRect();
    static const Ref<VxRect>& get_secondSeparateVxRect();

    // [SECTION] Separation
    // Collision response of two objects found near each other. Each axis is resolved from
    // the motion since the last update (x - last.x): an overlap counts only when the two moved
    // relative to each other on that axis and it is no deeper than both movements plus
    // SEPARATE_BIAS. A tilemap on either side hands the test to its tiles. The signatures fit
    // the process callback of VxG::overlap and of a tilemap's tile walk. Main thread only:
    // the scratch rectangles are shared.

    // separateX, then separateY (both always run).
    static Bool separate(VxObject* object1, VxObject* object2);
    static Bool separateX(VxObject* object1, VxObject* object2);
    static Bool separateY(VxObject* object1, VxObject* object2);
    // Signed overlap along the axis, 0 for none; marks the touching sides it finds.
    static Float computeOverlapX(VxObject* object1, VxObject* object2, Bool checkMaxOverlap = true);
    static Float computeOverlapY(VxObject* object1, VxObject* object2, Bool checkMaxOverlap = true);
    // Whether object1 may be carried along by object2's motion.
    static Bool allowCollisionDrag(Int mode, VxObject* object1, VxObject* object2);
    // Only marks the touching sides, whatever the depth; nothing moves.
    static Bool updateTouchingFlags(VxObject* object1, VxObject* object2);
    static Bool updateTouchingFlagsX(VxObject* object1, VxObject* object2);
    static Bool updateTouchingFlagsY(VxObject* object1, VxObject* object2);

    // Each constructor of the hierarchy sets up its own level (what its initVars adds), so
    // a constructed object is complete without calling overridable methods.
    explicit VxObject(Float x = 0, Float y = 0, Float width = 0, Float height = 0);
    ~VxObject() override;

    // Fields are ordered by the pass that reads them, so that each pass touches few cache
    // lines: first what the update (and partly the draw) reads, with the own motion points
    // right after it; then the rarely read ones; last what the draw reads, which a sprite
    // continues with its own drawing fields. The own velocity comes with the position: code
    // that moves objects by hand reads the two together, in the object's first two lines.
    Float x = 0;
    Float y = 0;
    Float angle = 0;

protected:
    VxPoint _ownVelocity;

public:
    Ref<VxPoint> velocity;
    Ref<VxPoint> last;
    Ref<VxPoint> acceleration;
    Ref<VxPoint> drag;
    Ref<VxPoint> maxVelocity;
    // The path the object follows; the path refers back to this object.
    Ref<VxPath> path;
    Float angularVelocity = 0;
    Float angularAcceleration = 0;
    Float angularDrag = 0;
    Float maxAngular = 10000;
    VxDirectionFlags touching = VxDirectionFlags::NONE;
    VxDirectionFlags wasTouching = VxDirectionFlags::NONE;
    Bool moves = true;
    Bool immovable = false;
    // Here rather than with the other collision fields: it fills the flags' padding.
    Int collisionXDrag = CollisionDragMode::WHEN_IMMOVABLE;

protected:
    // The other own points the motion handles above start at, in the order the update reads
    // them.
    VxPoint _ownLast;
    VxPoint _ownAcceleration;
    VxPoint _ownDrag;
    VxPoint _ownMaxVelocity{10000, 10000};

public:
    Float width = 0;
    Float height = 0;
    Float mass = 1;
    Float elasticity = 0;
    Float health = 1;
    VxDirectionFlags allowCollisions = VxDirectionFlags::ANY;
    Int collisionYDrag = CollisionDragMode::NEVER;

protected:
    // Scratch of the draw and the bounds queries (screen position, screen bounds), starting
    // at the own scratch point and rectangle.
    Ref<VxPoint> _point;
    Ref<VxRect> _rect;
    VxPoint _ownPoint;
    VxRect _ownRect;

public:
    Ref<VxPoint> scrollFactor;
    // Rounds drawing to whole pixels; unset defers to the camera.
    std::optional<Bool> pixelPerfectRender;
    Bool pixelPerfectPosition = false;

protected:
    // Last: a sprite's own drawing fields follow it.
    VxPoint _ownScrollFactor{1, 1};

    // Whether `own` is held by more than `handle`, the object's own handle to it.
    template <class T>
    static bool heldElsewhere(const T& own, const Ref<T>& handle) {
        return own.refCount() > (handle.get() == &own ? 1 : 0);
    }
    bool membersHeld() const override;

public:
    virtual void initVars();
    void initMotionVars();
    void update(Float elapsed) override;
    void prefetchOwn(Bool forDraw) const override;
    void prefetch(Bool forDraw) const override;
    // Asks the cache for the coordinates of the point (null asks for nothing).
    static void prefetchPointValues(const VxPoint* point);
    void updateMotion(Float elapsed);

    virtual Bool overlaps(VxBasic* objectOrGroup, Bool inScreenSpace = false, VxCamera* camera = nullptr);
    virtual Bool overlapsAt(Float x, Float y, VxBasic* objectOrGroup, Bool inScreenSpace = false,
                            VxCamera* camera = nullptr);
    virtual Bool overlapsPoint(const Ref<VxPoint>& point, Bool inScreenSpace = false,
                               VxCamera* camera = nullptr);
    Bool overlapsCallback(VxBasic* objectOrGroup, Float x, Float y, Bool inScreenSpace, VxCamera* camera);
    Bool overlapsAtCallback(VxBasic* objectOrGroup, Float x, Float y, Bool inScreenSpace, VxCamera* camera);
    Bool inWorldBounds();
    // A point left out is taken from the pool and belongs to the caller.
    virtual Ref<VxPoint> getScreenPosition(Ref<VxPoint> point = nullptr, VxCamera* camera = nullptr);
    Ref<VxPoint> getPosition(Ref<VxPoint> point = nullptr);
    Ref<VxPoint> getMidpoint(Ref<VxPoint> point = nullptr);
    Ref<VxRect> getHitbox(Ref<VxRect> rect = nullptr);
    virtual Ref<VxRect> getRotatedBounds(Ref<VxRect> rect = nullptr);
    // The object's own scratch rectangle, overwritten by the next call.
    const Ref<VxRect>& getBoundingBox(VxCamera* camera);
    virtual Bool isOnScreen(VxCamera* camera = nullptr);
    Bool isPixelPerfectRender(VxCamera* camera = nullptr);
    Bool isTouching(VxDirectionFlags direction) const;
    Bool justTouched(VxDirectionFlags direction) const;
    void hurt(Float damage);
    virtual void reset(Float x, Float y);
    virtual void setPosition(Float x = 0, Float y = 0);
    virtual void setSize(Float width, Float height);
    VxObject* screenCenter(VxAxes axes = VxAxes::XY);

    virtual Float set_x(Float value);
    virtual Float set_y(Float value);
    virtual Float set_width(Float value);
    virtual Float set_height(Float value);
    virtual Float get_width();
    virtual Float get_height();
    virtual Bool set_solid(Bool value);
    virtual Float set_angle(Float value);
    virtual Bool set_moves(Bool value);
    virtual Bool set_immovable(Bool value);
    virtual std::optional<Bool> set_pixelPerfectRender(std::optional<Bool> value);
    VxDirectionFlags set_allowCollisions(VxDirectionFlags value) { return allowCollisions = value; }
    Bool get_solid() const { return allowCollisions.hasAny(VxDirectionFlags::ANY); }
    Bool get_collisonXDrag() const { return collisionXDrag == CollisionDragMode::WHEN_IMMOVABLE; }
    Bool set_collisonXDrag(Bool value);
    // Detaches the old path and attaches the new one.
    const Ref<VxPath>& set_path(const Ref<VxPath>& value);

    String toString() override;
    // Returns the points to their pools and detaches the path, whose back-pointer would
    // otherwise outlive the object's points.
    void destroy() override;

protected:
    // For subclasses that replace this level's set-up with their own: position and size
    // are stored, but no points are made.
    struct SkipInitVars {};
    VxObject(SkipInitVars, Float x, Float y, Float width, Float height);
};

}  // namespace vexel
