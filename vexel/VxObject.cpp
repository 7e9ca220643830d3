/*
 * Gives a game object its box in the world, its motion, its overlap tests and its separation from
 * other objects. Each update stores the position in last before moving, and separation later takes
 * the difference between the two as the motion of the step, so collisions belong after the update.
 * Positions and sizes change through setters that subclasses can replace. The points and the
 * rectangle are embedded in the object and reached through references, which code may point
 * elsewhere and which destroy lets go. The overlap computations share two static rectangles and
 * also set the touching flags.
 */
#include "vexel/VxObject.h"

#include <cmath>
#include <typeinfo>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/math/VxVelocity.h"
#include "vexel/tile/VxBaseTilemapBase.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPath.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

// Copied into each object by initVars, so a change reaches objects made afterwards and leaves
// existing ones as they are.
Bool VxObject::defaultPixelPerfectPosition = false;
// Added to the two motions of a step to get the deepest overlap that still counts as a collision.
Float VxObject::SEPARATE_BIAS = 4;

// One scratch rectangle shared by all objects, taken from the pool once and kept. Its contents
// last until the next overlap computation, so callers must not hold on to them.
const Ref<VxRect>& VxObject::get_firstSeparateVxRect() {
    static const Ref<VxRect> r = VxRect::get();
    return r;
}

const Ref<VxRect>& VxObject::get_secondSeparateVxRect() {
    static const Ref<VxRect> r = VxRect::get();
    return r;
}

// The tagged constructor it delegates to leaves out initVars, which assigns last, the scroll
// factor and the motion points. A subclass that uses the tagged one has to see that initVars runs
// before the object is updated or placed on screen.
VxObject::VxObject(Float x_, Float y_, Float width_, Float height_)
    : VxObject(SkipInitVars{}, x_, y_, width_, height_) {
    VxObject::initVars();
}

VxObject::VxObject(SkipInitVars, Float x_, Float y_, Float width_, Float height_) {
    // The points and the rectangle are members, not allocations of their own, so each is bound to
    // this object before a reference to it is made.
    for (VxPoint* p : {&_ownScrollFactor, &_ownPoint, &_ownLast, &_ownVelocity, &_ownAcceleration, &_ownDrag,
                       &_ownMaxVelocity})
        p->bindToOwner(*this);
    _ownRect.bindToOwner(*this);
    _rect = Ref<VxRect>(&_ownRect);
    _point = Ref<VxPoint>(&_ownPoint);
    // Qualified calls run the setters of this class itself; the subclass part of the object does
    // not exist yet.
    VxObject::set_x(x_);
    VxObject::set_y(y_);
    VxObject::set_width(width_);
    VxObject::set_height(height_);
}

VxObject::~VxObject() {
    // An object that goes without destroy still returns the points it was given and frees
    // its path; its own points go with it.
    for (Ref<VxPoint>* p : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point})
        *p = VxDestroyUtil::put(std::move(*p));
    _rect = VxDestroyUtil::put(std::move(_rect));
    if (path && path->object.get() == this) path->object = nullptr;
}

void VxObject::initVars() {
    vexelType = VxObjectKind::OBJECT;
    // Starts equal to the position, so that an object which has not been updated shows no motion
    // to the separation.
    _ownLast.set(x, y);
    last = Ref<VxPoint>(&_ownLast);
    scrollFactor = Ref<VxPoint>(&_ownScrollFactor);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    initMotionVars();
}

void VxObject::initMotionVars() {
    velocity = Ref<VxPoint>(&_ownVelocity);
    acceleration = Ref<VxPoint>(&_ownAcceleration);
    drag = Ref<VxPoint>(&_ownDrag);
    maxVelocity = Ref<VxPoint>(&_ownMaxVelocity);
}

// Pairs each embedded point and the rectangle with the field that normally refers to it. A new
// embedded member needs its pair here as well, or references to it go unnoticed.
bool VxObject::membersHeld() const {
    return heldElsewhere(_ownScrollFactor, scrollFactor) || heldElsewhere(_ownPoint, _point) ||
           heldElsewhere(_ownRect, _rect) || heldElsewhere(_ownLast, last) ||
           heldElsewhere(_ownVelocity, velocity) || heldElsewhere(_ownAcceleration, acceleration) ||
           heldElsewhere(_ownDrag, drag) || heldElsewhere(_ownMaxVelocity, maxVelocity);
}

namespace {
// A point of the engine's own class, whose setters only store: the motion pass writes its
// coordinates directly. Subclasses (a callback point) hear of every change through the setters.
bool storesOnly(const VxPoint& point) { return typeid(point) == typeid(VxPoint); }

// The distance moved along one axis in `elapsed`, the velocity's coordinate changing by half
// its change before the step and half after (exact for constant acceleration).
// `plain`: the velocity is a point of the engine's own class (see storesOnly).
inline Float motionStep(VxPoint& velocity, bool plain, bool yAxis, Float acceleration, Float drag, Float max,
                        Float elapsed) {
    Float& v = yAxis ? velocity.y : velocity.x;
    // Half the change of velocity. If v is 10 and computeVelocity returns 14, d is 2: the step
    // moves at 12, the average of both, and v ends at 14. An elapsed time of 0.5 gives a distance
    // of 6.
    const Float d = 0.5 * (VxVelocity::computeVelocity(v, acceleration, drag, max, elapsed) - v);
    if (plain) {
        const Float half = v + d;
        v = half + d;
        return half * elapsed;
    }
    // v refers to the stored coordinate, so after a setter call it holds what the setter really
    // stored. The distance and the second half are worked out from that value.
    auto set = [&](Float value) { yAxis ? velocity.set_y(value) : velocity.set_x(value); };
    set(v + d);
    const Float step = v * elapsed;
    set(v + d);
    return step;
}
}  // namespace

// The order counts: last takes the position before the path or the motion changes it, so x -
// last->x is the whole movement of this update.
void VxObject::update(Float elapsed) {
    // A destroyed object has let go of its points: it stays where it is.
    if (!last) return;
    // The own points are of the engine's class: known without reading them.
    if (last.get() == &_ownLast || storesOnly(*last)) {
        last->x = x;
        last->y = y;
    } else {
        last->set(x, y);
    }
    if (path && path->active) {
        // Holds the path during its own update, which may replace or clear the field.
        Ref<VxPath> p = path;
        p->update(elapsed);
    }
    // Checked after the path has run, since an object destroyed meanwhile has no points left to
    // move by.
    if (moves && velocity && acceleration && drag && maxVelocity) updateMotion(elapsed);
    // Collisions tested after this update fill touching afresh, while wasTouching keeps the result
    // of the step before for justTouched.
    wasTouching = touching;
    touching = VxDirectionFlags::NONE;
}

void VxObject::prefetchOwn(Bool forDraw) const {
    // The fields come in the order the passes read them: the update's up to the end of the own
    // motion points; the draw's in the first two lines and from the scroll factor on.
    const char* self = reinterpret_cast<const char*>(this);
    if (forDraw) {
        prefetchBytes(self, 2 * 64);
        const char* from = reinterpret_cast<const char*>(&scrollFactor);
        // The size is the distance between two members, so _ownScrollFactor must stay declared
        // after scrollFactor. In the other order the difference would be negative and the cast
        // would turn it into a huge size.
        prefetchBytes(from, static_cast<size_t>(reinterpret_cast<const char*>(&_ownScrollFactor + 1) - from));
    } else {
        // Runs from the start of the object to the end of _ownMaxVelocity; a member the update
        // reads has to be declared before that point to be covered.
        prefetchBytes(self, static_cast<size_t>(reinterpret_cast<const char*>(&_ownMaxVelocity + 1) - self));
    }
}

void VxObject::prefetch(Bool forDraw) const {
    // Only the lines a pass reads and that were not asked for with the object: the
    // coordinates of the points given by code that it only reads, the whole of those it
    // writes through their (virtual) setters.
    if (forDraw) {
        if (scrollFactor.get() != &_ownScrollFactor) prefetchPointValues(scrollFactor.get());
        prefetchBytes(_point.get(), sizeof(VxPoint));
        prefetchBytes(_rect.get(), sizeof(VxRect));
    } else {
        if (last.get() != &_ownLast) prefetchBytes(last.get(), sizeof(VxPoint));
        if (velocity.get() != &_ownVelocity) prefetchBytes(velocity.get(), sizeof(VxPoint));
        if (acceleration.get() != &_ownAcceleration) prefetchPointValues(acceleration.get());
        if (drag.get() != &_ownDrag) prefetchPointValues(drag.get());
        if (maxVelocity.get() != &_ownMaxVelocity) prefetchPointValues(maxVelocity.get());
    }
}

void VxObject::prefetchPointValues(const VxPoint* point) {
    // Covers the bytes from x to the end of y, which relies on y being declared after x. A null
    // point is skipped, so an object without its points can be prefetched.
    if (point)
        prefetchBytes(&point->x, reinterpret_cast<const char*>(&point->y + 1) -
                                     reinterpret_cast<const char*>(&point->x));
}

void VxObject::updateMotion(Float elapsed) {
    // At rest (no turning speed or acceleration, and a drag that cannot start one) the turn
    // below changes nothing: skipped.
    const bool still = angularVelocity == 0 && angularAcceleration == 0 && angularDrag >= 0 && elapsed >= 0 &&
                       std::isfinite(elapsed) && std::isfinite(angle);
    if (!still) {
        // The same half step as for the position: half the change of turning speed goes in before
        // the angle moves and half after. If the speed goes from 0 to 10 in one second, the angle
        // turns by 5.
        Float d = 0.5 * (VxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag,
                                                     maxAngular, elapsed) -
                         angularVelocity);
        angularVelocity += d;
        // The setters act on a change only: an object that does not turn skips the call.
        const Float turned = angle + angularVelocity * elapsed;
        if (turned != angle) set_angle(turned);
        angularVelocity += d;
    }

    // Decides whether the velocity can be written directly or has to go through setters that a
    // subclass of the point may listen to.
    const bool plainX = velocity.get() == &_ownVelocity || storesOnly(*velocity);
    const Float stepX =
        motionStep(*velocity, plainX, false, acceleration->x, drag->x, maxVelocity->x, elapsed);
    set_x(x + stepX);
    // Read again: the x setter of a subclass may have changed the points.
    const bool plainY = velocity.get() == &_ownVelocity || storesOnly(*velocity);
    const Float stepY =
        motionStep(*velocity, plainY, true, acceleration->y, drag->y, maxVelocity->y, elapsed);
    set_y(y + stepY);
}

namespace {
// The other object of an overlap test, or null when it has no place in the world.
VxObject* asObject(VxBasic* basic) { return dynamic_cast<VxObject*>(basic); }

VxCamera* cameraOr(VxCamera* camera) { return camera ? camera : VxG::get_camera().get(); }
}  // namespace

// A group is tested member by member through overlapsCallback, and a tilemap is asked to test this
// object itself. What remains is a comparison of two unrotated boxes, in the world or as seen by a
// camera.
Bool VxObject::overlaps(VxBasic* objectOrGroup, Bool inScreenSpace, VxCamera* camera) {
    if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(objectOrGroup)) {
        return VxTypedGroupBase::overlaps([this](VxBasic* m, Float x_, Float y_, Bool s,
                                                 VxCamera* c) { return overlapsCallback(m, x_, y_, s, c); },
                                          group, 0, 0, inScreenSpace, camera);
    }
    VxObject* other = asObject(objectOrGroup);
    if (!other) return false;
    if (other->vexelType == VxObjectKind::TILEMAP) return other->overlaps(this, inScreenSpace, camera);
    if (!inScreenSpace) {
        // The comparisons are strict, so boxes that share just an edge do not overlap: with x at 0
        // and a width of 10, another object at x 10 gives 10 < 10, which is false.
        return other->x + other->get_width() > x && other->x < x + get_width() &&
               other->y + other->get_height() > y && other->y < y + get_height();
    }
    camera = cameraOr(camera);
    // The other object's position goes into a pooled point, returned below, while this object's
    // goes into its scratch _point. Both are needed at the same time.
    Ref<VxPoint> otherPos = other->getScreenPosition(nullptr, camera);
    getScreenPosition(_point, camera);
    Bool result = otherPos->x + other->get_width() > _point->x && otherPos->x < _point->x + get_width() &&
                  otherPos->y + other->get_height() > _point->y && otherPos->y < _point->y + get_height();
    otherPos->put();
    return result;
}

Bool VxObject::overlapsAt(Float atX, Float atY, VxBasic* objectOrGroup, Bool inScreenSpace,
                          VxCamera* camera) {
    if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(objectOrGroup)) {
        // The group gets the tested position and hands it on with each member, so that every
        // member is compared with the same place.
        return VxTypedGroupBase::overlaps([this](VxBasic* m, Float x_, Float y_, Bool s,
                                                 VxCamera* c) { return overlapsAtCallback(m, x_, y_, s, c); },
                                          group, atX, atY, inScreenSpace, camera);
    }
    VxObject* other = asObject(objectOrGroup);
    if (!other) return false;
    // Moving the map the opposite way keeps the distance between the two. With x at 10, atX at 15
    // and the map at 100, the map is tested at 95: 85 from the object, just as 100 is from 15.
    if (other->vexelType == VxObjectKind::TILEMAP)
        return other->overlapsAt(other->x - (atX - x), other->y - (atY - y), this, inScreenSpace, camera);
    if (!inScreenSpace) {
        return other->x + other->get_width() > atX && other->x < atX + get_width() &&
               other->y + other->get_height() > atY && other->y < atY + get_height();
    }
    camera = cameraOr(camera);
    Ref<VxPoint> otherPos = other->getScreenPosition(nullptr, camera);
    getScreenPosition(_point, camera);
    Bool result = otherPos->x + other->get_width() > _point->x && otherPos->x < _point->x + get_width() &&
                  otherPos->y + other->get_height() > _point->y && otherPos->y < _point->y + get_height();
    otherPos->put();
    return result;
}

// Has the parameters the group's callback is given. The position is left unused because overlaps
// tests the object where it stands.
Bool VxObject::overlapsCallback(VxBasic* objectOrGroup, Float, Float, Bool inScreenSpace, VxCamera* camera) {
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

Bool VxObject::overlapsAtCallback(VxBasic* objectOrGroup, Float atX, Float atY, Bool inScreenSpace,
                                  VxCamera* camera) {
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

// The left and top edges belong to the box, the right and bottom ones do not: with x at 10 and a
// width of 5, a point at 10 is inside and one at 15 is outside. Objects side by side therefore do
// not both claim a point on their shared edge.
Bool VxObject::overlapsPoint(const Ref<VxPoint>& point, Bool inScreenSpace, VxCamera* camera) {
    if (!inScreenSpace)
        return point->x >= x && point->x < x + get_width() && point->y >= y && point->y < y + get_height();
    camera = cameraOr(camera);
    // The point is a world position and moves with the full scroll, while the object's position
    // follows its scroll factor. With a scroll of 100, a point at 130 lands at 30, but an object
    // at 20 with a factor of 0 stays at 20.
    Float px = point->x - (camera ? camera->scroll->x : 0);
    Float py = point->y - (camera ? camera->scroll->y : 0);
    getScreenPosition(_point, camera);
    // px and py were copied before this, because a weak point may return to the pool here and must
    // not be read afterwards.
    point->putWeak();
    return px >= _point->x && px < _point->x + get_width() && py >= _point->y &&
           py < _point->y + get_height();
}

// Any part of the box within the bounds is enough, but touching an edge is not. Without world
// bounds the answer is false.
Bool VxObject::inWorldBounds() {
    VxRect* b = VxG::worldBounds.get();
    if (!b) return false;
    return x + get_width() > b->x && x < b->get_right() && y + get_height() > b->y && y < b->get_bottom();
}

// Subtracts the camera's scroll times the scroll factor: x 80 with a scroll of 100 and a factor of
// 0.5 gives 30. A given point is filled and returned; without one a pooled point is used, which
// the caller should put back. Without a camera the world position is returned.
Ref<VxPoint> VxObject::getScreenPosition(Ref<VxPoint> point, VxCamera* camera) {
    if (!point) point = VxPoint::get();
    camera = cameraOr(camera);
    // Rounding comes before the scroll is taken off, so a fractional scroll still shows in the
    // result. The direct branch below must keep to the same order.
    if (!storesOnly(*point)) {
        point->set(x, y);
        if (pixelPerfectPosition) point->floor();
        if (camera) point->subtract(camera->scroll->x * scrollFactor->x, camera->scroll->y * scrollFactor->y);
        return point;
    }
    // The same steps, written directly (every draw places the object this way).
    VxPoint& p = *point;
    p.x = pixelPerfectPosition ? num::floorInt(x) : x;
    p.y = pixelPerfectPosition ? num::floorInt(y) : y;
    if (camera) {
        p.x -= camera->scroll->x * scrollFactor->x;
        p.y -= camera->scroll->y * scrollFactor->y;
    }
    return point;
}

Ref<VxPoint> VxObject::getPosition(Ref<VxPoint> point) {
    if (!point) point = VxPoint::get();
    point->set(x, y);
    return point;
}

// With x at 10 and a width of 5 the middle is 12.5; nothing is rounded here, whatever the pixel
// settings.
Ref<VxPoint> VxObject::getMidpoint(Ref<VxPoint> point) {
    if (!point) point = VxPoint::get();
    point->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return point;
}

Ref<VxRect> VxObject::getHitbox(Ref<VxRect> rect) {
    if (!rect) rect = VxRect::get();
    rect->set(x, y, get_width(), get_height());
    return rect;
}

// The unrotated box is written into rect first, which then serves as both the source and the
// result of the rotation. This way no second rectangle is needed from here.
Ref<VxRect> VxObject::getRotatedBounds(Ref<VxRect> rect) {
    if (!rect) rect = VxRect::get();
    rect->set(x, y, get_width(), get_height());
    return rect->getRotatedBounds(angle, nullptr, rect);
}

// The result is the object's own rectangle, overwritten by the next call, so copy it if it has to
// last. Without a given camera the position still comes from the default one, but the camera's
// transform is left out.
const Ref<VxRect>& VxObject::getBoundingBox(VxCamera* camera) {
    getScreenPosition(_point, camera);
    _rect->set(_point->x, _point->y, get_width(), get_height());
    if (camera) camera->transformRect(_rect);
    if (isPixelPerfectRender(camera)) _rect->floor();
    return _rect;
}

// The size is passed along with the position, so the camera judges the whole box and not just its
// corner. Without a camera the object counts as off screen.
Bool VxObject::isOnScreen(VxCamera* camera) {
    camera = cameraOr(camera);
    if (!camera) return false;
    getScreenPosition(_point, camera);
    return camera->containsPoint(_point, get_width(), get_height());
}

// The object's own setting wins when it has one, even if that is false; otherwise the camera
// decides, and with no camera the answer is false.
Bool VxObject::isPixelPerfectRender(VxCamera* camera) {
    if (pixelPerfectRender) return *pixelPerfectRender;
    camera = cameraOr(camera);
    return camera && camera->pixelPerfectRender;
}

Bool VxObject::isTouching(VxDirectionFlags direction) const { return touching.hasAny(direction); }

// Landing sets a floor flag in touching that wasTouching lacks, so this is true for one step. With
// several directions asked for at once, contact with any of them in the step before makes it
// false.
Bool VxObject::justTouched(VxDirectionFlags direction) const {
    return touching.hasAny(direction) && !wasTouching.hasAny(direction);
}

// Reaching exactly 0 is enough: a health of 1 and a damage of 1 call kill. A negative damage
// raises the health.
void VxObject::hurt(Float damage) {
    health = health - damage;
    if (health <= 0) kill();
}

void VxObject::reset(Float newX, Float newY) {
    touching = VxDirectionFlags::NONE;
    wasTouching = VxDirectionFlags::NONE;
    setPosition(newX, newY);
    // Brought along with the position, or the next separation would take the jump for motion and
    // sweep a box across the whole distance. x and y are read back because a setter may have
    // stored something other than newX and newY.
    last->set(x, y);
    velocity->set(0, 0);
    revive();
}

void VxObject::setPosition(Float newX, Float newY) {
    set_x(newX);
    set_y(newY);
}

void VxObject::setSize(Float newWidth, Float newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

// Centres on the game's size and not on a camera's view: a game width of 640 and an object width
// of 100 give x 270. The object is returned so that calls can be chained.
VxObject* VxObject::screenCenter(VxAxes axes) {
    if (axes == VxAxes::X || axes == VxAxes::XY) set_x((VxG::width - get_width()) / 2);
    if (axes == VxAxes::Y || axes == VxAxes::XY) set_y((VxG::height - get_height()) / 2);
    return this;
}

// Plain stores, kept as functions so that a subclass can react to a change. The motion and
// separation code here moves objects through them for that reason.
Float VxObject::set_x(Float value) { return x = value; }
Float VxObject::set_y(Float value) { return y = value; }
Float VxObject::set_width(Float value) { return width = value; }
Float VxObject::set_height(Float value) { return height = value; }
Float VxObject::get_width() { return width; }
Float VxObject::get_height() { return height; }
Float VxObject::set_angle(Float value) { return angle = value; }
Bool VxObject::set_moves(Bool value) { return moves = value; }
Bool VxObject::set_immovable(Bool value) { return immovable = value; }
std::optional<Bool> VxObject::set_pixelPerfectRender(std::optional<Bool> value) {
    return pixelPerfectRender = value;
}

// solid is a view of allowCollisions, not a value of its own. Setting it to true opens every side,
// so an object that collided on just one side loses that choice.
Bool VxObject::set_solid(Bool value) {
    set_allowCollisions(value ? VxDirectionFlags::ANY : VxDirectionFlags::NONE);
    return value;
}

Bool VxObject::set_collisonXDrag(Bool value) {
    // True selects WHEN_IMMOVABLE whatever the mode was before, so a switch to false and back does
    // not bring back ALWAYS or WHEN_HEAVIER.
    collisionXDrag = value ? CollisionDragMode::WHEN_IMMOVABLE : CollisionDragMode::NEVER;
    return value;
}

// Keeps both ends of the link in step: the former path lets go of this object before the new one
// is tied to it. The path's former object is not told, which is why destroy checks that a path
// still refers to this object before clearing it.
const Ref<VxPath>& VxObject::set_path(const Ref<VxPath>& value) {
    if (path == value) return path;
    if (path) path->object = nullptr;
    if (value) value->object = this;
    path = value;
    return path;
}

String VxObject::toString() {
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("x", x), LabelValuePair::weak("y", y), LabelValuePair::weak("w", get_width()),
         LabelValuePair::weak("h", get_height()), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("velocity", velocity)});
}

// Gives up every point and the rectangle, after which update returns early and the separation code
// finds no motion to work with. Calls that read these points directly, such as reset, must not
// follow.
void VxObject::destroy() {
    VxBasic::destroy();
    for (Ref<VxPoint>* p : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point})
        *p = VxDestroyUtil::put(std::move(*p));
    _rect = VxDestroyUtil::put(std::move(_rect));
    // The path stays attached (its owner may reuse it), but no longer reaches this object.
    if (path && path->object.get() == this) path->object = nullptr;
}

// [SECTION] Separation

namespace {

// The tilemap behind an object of kind TILEMAP; the kind is a public field, so the class is
// checked as well.
VxBaseTilemapBase* asTilemap(VxObject* object) {
    return object->vexelType == VxObjectKind::TILEMAP ? dynamic_cast<VxBaseTilemapBase*>(object) : nullptr;
}

// Both objects have their motion points (a destroyed object has none).
Bool hasMotion(const VxObject* o1, const VxObject* o2) {
    // Keeps the overlap computations from reading points that are gone, as when a collision
    // callback has destroyed one of a pair.
    return o1 && o2 && o1->last && o2->last && o1->velocity && o2->velocity;
}

// The two swept boxes overlap strictly.
Bool sweptBoxesOverlap() {
    const VxRect& a = *VxObject::get_firstSeparateVxRect();
    const VxRect& b = *VxObject::get_secondSeparateVxRect();
    return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}

// The overlap along one axis once the swept boxes overlap: d1 and d2 are the motions, the
// positions and sizes those of the axis, and the sides those met when object 1 moves forward
// (towards greater coordinates) relative to object 2, or backward.
Float axisOverlap(VxObject* o1, VxObject* o2, Float d1, Float d2, Float p1, Float size1, Float p2,
                  Float size2, Bool check, VxDirectionFlags forward, VxDirectionFlags backward) {
    // An overlap deeper than the two motions and the bias together was not made in this step and
    // is ignored. With motions of 5 and -3 and a bias of 4 the limit is 12.
    const Float maxOverlap = check ? std::fabs(d1) + std::fabs(d2) + VxObject::SEPARATE_BIAS : 0;
    if (d1 > d2) {
        // Positive when object 1 moves forward: at 10 with size 10 against an object at 18, the
        // overlap is 2. Taking it off object 1's position parts the two.
        const Float overlap = p1 + size1 - p2;
        // Both facing sides must allow the collision, which is how an object can be solid from one
        // direction alone. A refused side leaves the touching flags as they were.
        if ((check && overlap > maxOverlap) || !o1->allowCollisions.has(forward) ||
            !o2->allowCollisions.has(backward))
            return 0;
        o1->touching |= forward;
        o2->touching |= backward;
        return overlap;
    }
    // Negative when object 1 moves backward: at 18 against an object at 10 with size 10, it is -2.
    // Taking it off still parts the two, so callers need no case for the direction.
    const Float overlap = p1 - size2 - p2;
    if ((check && -overlap > maxOverlap) || !o1->allowCollisions.has(backward) ||
        !o2->allowCollisions.has(forward))
        return 0;
    o1->touching |= backward;
    o2->touching |= forward;
    return overlap;
}

// The exchange of velocities along one axis, after the positions moved apart.
void exchangeVelocities(Float vel1, Float vel2, Float mass1, Float mass2, Float el1, Float el2, Bool movable1,
                        Bool movable2, Float& out1, Float& out2) {
    if (movable1 && movable2) {
        // Masses of 1 and speeds of 10 and 0 give 5 and 5 with no elasticity, and 0 and 10 with an
        // elasticity of 1, a full exchange. The masses must not add up to zero, as the sum is the
        // divisor.
        const Float momentum = mass1 * vel1 + mass2 * vel2;
        out1 = (momentum + el1 * mass2 * (vel2 - vel1)) / (mass1 + mass2);
        out2 = (momentum + el2 * mass1 * (vel1 - vel2)) / (mass1 + mass2);
    } else if (movable1) {
        // Against an immovable object the mass plays no part: a speed of 10 against one at rest
        // becomes -5 with an elasticity of 0.5, and 0 without any.
        out1 = vel2 - vel1 * el1;
    } else if (movable2) {
        out2 = vel1 - vel2 * el2;
    }
}

}  // namespace

Bool VxObject::separate(VxObject* object1, VxObject* object2) {
    // Each axis is run as a statement of its own, because joining the calls with || would skip the
    // second once the first succeeded. x goes first, and the y pass then works with the corrected
    // x positions.
    const Bool separatedX = separateX(object1, object2);
    const Bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

Float VxObject::computeOverlapX(VxObject* o1, VxObject* o2, Bool checkMaxOverlap) {
    if (!hasMotion(o1, o2)) return 0;
    const Float d1 = o1->x - o1->last->x;
    const Float d2 = o2->x - o2->last->x;
    // Without relative motion there is no side to push towards, so objects that already overlap
    // and move alike are left alone.
    if (d1 == d2) return 0;
    const Float w1 = o1->get_width(), w2 = o2->get_width();
    // The box covers the way from the last position to the current one: with x 10, last x 7 and
    // width 8 it starts at 7 and is 11 wide. The last y is used so that this step's vertical
    // movement does not count as a horizontal hit.
    get_firstSeparateVxRect()->set(o1->x - std::max(d1, 0.0), o1->last->y, w1 + std::fabs(d1),
                                   o1->get_height());
    get_secondSeparateVxRect()->set(o2->x - std::max(d2, 0.0), o2->last->y, w2 + std::fabs(d2),
                                    o2->get_height());
    if (!sweptBoxesOverlap()) return 0;
    return axisOverlap(o1, o2, d1, d2, o1->x, w1, o2->x, w2, checkMaxOverlap, RIGHT, LEFT);
}

Float VxObject::computeOverlapY(VxObject* o1, VxObject* o2, Bool checkMaxOverlap) {
    if (!hasMotion(o1, o2)) return 0;
    const Float d1 = o1->y - o1->last->y;
    const Float d2 = o2->y - o2->last->y;
    if (d1 == d2) return 0;
    const Float h1 = o1->get_height(), h2 = o2->get_height();
    // Uses the current x, unlike the x pass with its last y: by now separateX may have parted the
    // two, and then a wall hit from the side is not taken for a floor.
    get_firstSeparateVxRect()->set(o1->x, o1->y - std::max(d1, 0.0), o1->get_width(), h1 + std::fabs(d1));
    get_secondSeparateVxRect()->set(o2->x, o2->y - std::max(d2, 0.0), o2->get_width(), h2 + std::fabs(d2));
    if (!sweptBoxesOverlap()) return 0;
    return axisOverlap(o1, o2, d1, d2, o1->y, h1, o2->y, h2, checkMaxOverlap, DOWN, UP);
}

namespace {

// What the separation reads and writes along one axis (x when X): the position, the
// position of the last update, the velocity, and the drag mode and position of the other
// axis, along which an object resting on another is carried.
template <bool X>
struct Axis {
    static Float at(const VxObject* o) { return X ? o->x : o->y; }
    static Float last(const VxObject* o) { return X ? o->last->x : o->last->y; }
    static Float velocity(const VxObject* o) { return X ? o->velocity->x : o->velocity->y; }
    static void moveTo(VxObject* o, Float v) { X ? o->set_x(v) : o->set_y(v); }
    static void setVelocity(VxObject* o, Float v) { X ? o->velocity->set_x(v) : o->velocity->set_y(v); }
    static Float overlap(VxObject* o1, VxObject* o2) {
        return X ? VxObject::computeOverlapX(o1, o2) : VxObject::computeOverlapY(o1, o2);
    }
    // The modes are named after the axis of the carrying, so a separation along x asks for
    // collisionYDrag.
    static Int carryMode(const VxObject* o) { return X ? o->collisionYDrag : o->collisionXDrag; }
    // The other axis's position and its motion since the last update.
    static Float across(const VxObject* o) { return X ? o->y : o->x; }
    static Float acrossMoved(const VxObject* o) { return X ? o->y - o->last->y : o->x - o->last->x; }
    static void moveAcross(VxObject* o, Float v) { X ? o->set_y(v) : o->set_x(v); }
};

template <bool X>
Bool separateAlong(VxObject* o1, VxObject* o2, Bool (*self)(VxObject*, VxObject*)) {
    using A = Axis<X>;
    // Two immovable objects have nothing that could give way, so they are not tested and their
    // touching flags stay unset here.
    if (!o1 || !o2 || (o1->immovable && o2->immovable)) return false;
    // The map is given this same function to call for the pairs it finds. The extra true is passed
    // where the map was the second object, so that the order of the pair can be kept.
    if (VxBaseTilemapBase* map = asTilemap(o1)) return map->overlapsWithCallback(o2, self);
    if (VxBaseTilemapBase* map = asTilemap(o2)) return map->overlapsWithCallback(o1, self, true);

    const Float overlap = A::overlap(o1, o2);
    if (overlap == 0) return false;
    // Motions and velocities are read before anything moves: moveTo changes the positions the
    // motions come from, and the carrying below still needs the original ones.
    const Float d1 = A::at(o1) - A::last(o1), d2 = A::at(o2) - A::last(o2);
    const Float vel1 = A::velocity(o1), vel2 = A::velocity(o2);
    const Bool movable1 = !o1->immovable, movable2 = !o2->immovable;
    if (movable1 && movable2) {
        // Two movable objects share the correction: an overlap of 2 moves the first by -1 and the
        // second by 1. With one immovable, the other takes all of it.
        A::moveTo(o1, A::at(o1) - overlap / 2);
        A::moveTo(o2, A::at(o2) + overlap / 2);
    } else if (movable1) {
        A::moveTo(o1, A::at(o1) - overlap);
    } else {
        A::moveTo(o2, A::at(o2) + overlap);
    }
    // Both results are computed from the old velocities before either is stored, so the second
    // does not build on the first one's new value.
    Float out1 = vel1, out2 = vel2;
    exchangeVelocities(vel1, vel2, o1->mass, o2->mass, o1->elasticity, o2->elasticity, movable1, movable2,
                       out1, out2);
    if (movable1) A::setVelocity(o1, out1);
    if (movable2) A::setVelocity(o2, out2);

    // The one that moved into the other is carried along the other axis with it.
    if (VxObject::allowCollisionDrag(A::carryMode(o1), o1, o2) && d1 > d2)
        A::moveAcross(o1, A::across(o1) + A::acrossMoved(o2));
    else if (VxObject::allowCollisionDrag(A::carryMode(o2), o2, o1) && d2 > d1)
        A::moveAcross(o2, A::across(o2) + A::acrossMoved(o1));
    return true;
}

}  // namespace

Bool VxObject::separateX(VxObject* o1, VxObject* o2) { return separateAlong<true>(o1, o2, separateX); }

Bool VxObject::separateY(VxObject* o1, VxObject* o2) { return separateAlong<false>(o1, o2, separateY); }

// Tells whether object2 may carry object1, mode being the drag mode of object1. The carrier must
// be active and moving by itself; for WHEN_HEAVIER an equal mass is not enough unless the carrier
// is immovable.
Bool VxObject::allowCollisionDrag(Int mode, VxObject* object1, VxObject* object2) {
    if (!object2->active || !object2->moves) return false;
    switch (mode) {
        case CollisionDragMode::ALWAYS: return true;
        case CollisionDragMode::WHEN_IMMOVABLE: return object2->immovable;
        case CollisionDragMode::WHEN_HEAVIER: return object2->immovable || object2->mass > object1->mass;
        default: return false;
    }
}

// Sets the flags as separate does, but moves nothing. Both axes run even when the first has found
// a contact.
Bool VxObject::updateTouchingFlags(VxObject* object1, VxObject* object2) {
    const Bool touchedX = updateTouchingFlagsX(object1, object2);
    const Bool touchedY = updateTouchingFlagsY(object1, object2);
    return touchedX || touchedY;
}

Bool VxObject::updateTouchingFlagsX(VxObject* o1, VxObject* o2) {
    if (!o1 || !o2) return false;
    if (VxBaseTilemapBase* map = asTilemap(o1)) return map->overlapsWithCallback(o2, updateTouchingFlagsX);
    if (VxBaseTilemapBase* map = asTilemap(o2))
        return map->overlapsWithCallback(o1, updateTouchingFlagsX, true);
    // The flags are set inside the computation, and the result just tells whether there was a
    // contact. Passing false lifts the depth limit, so deep overlaps count too.
    return computeOverlapX(o1, o2, false) != 0;
}

Bool VxObject::updateTouchingFlagsY(VxObject* o1, VxObject* o2) {
    if (!o1 || !o2) return false;
    if (VxBaseTilemapBase* map = asTilemap(o1)) return map->overlapsWithCallback(o2, updateTouchingFlagsY);
    if (VxBaseTilemapBase* map = asTilemap(o2))
        return map->overlapsWithCallback(o1, updateTouchingFlagsY, true);
    // Nothing was moved apart by the x pass, so one pair can be flagged along both axes in the
    // same call.
    return computeOverlapY(o1, o2, false) != 0;
}

const VxPropertyRegistry& VxObject::staticProperties() {
    static const VxPropertyRegistry r = [] {
        // Built once, on the first call, and chained to the registry of VxBasic, so that names not
        // listed here can be looked up there.
        VxPropertyRegistry reg("vexel.VxObject", &VxBasic::staticProperties(),
                               &vxToParent<VxObject, VxBasic>);
        // A prop with a setter writes through it, so a change by name has the same effects as one
        // in code, while a field is stored directly. The direction flags travel as integers.
        // collisonXDrag and collisionXDrag are two separate names: the first is a Bool view, the
        // second the mode itself.
        VxPropertyRegistry::Builder<VxObject>(reg)
            .prop("x", &VxObject::x, &VxObject::set_x)
            .prop("y", &VxObject::y, &VxObject::set_y)
            .prop("width", &VxObject::get_width, &VxObject::set_width)
            .prop("height", &VxObject::get_height, &VxObject::set_height)
            .prop("pixelPerfectRender", &VxObject::pixelPerfectRender, &VxObject::set_pixelPerfectRender)
            .field("pixelPerfectPosition", &VxObject::pixelPerfectPosition)
            .prop("angle", &VxObject::angle, &VxObject::set_angle)
            .prop("moves", &VxObject::moves, &VxObject::set_moves)
            .prop("immovable", &VxObject::immovable, &VxObject::set_immovable)
            .object<VxPoint>("scrollFactor", &VxObject::scrollFactor)
            .object<VxPoint>("velocity", &VxObject::velocity)
            .object<VxPoint>("acceleration", &VxObject::acceleration)
            .object<VxPoint>("drag", &VxObject::drag)
            .object<VxPoint>("maxVelocity", &VxObject::maxVelocity)
            .object<VxPoint>("last", &VxObject::last)
            .field("mass", &VxObject::mass)
            .field("elasticity", &VxObject::elasticity)
            .field("angularVelocity", &VxObject::angularVelocity)
            .field("angularAcceleration", &VxObject::angularAcceleration)
            .field("angularDrag", &VxObject::angularDrag)
            .field("maxAngular", &VxObject::maxAngular)
            .field("health", &VxObject::health)
            .prop(
                "touching", [](VxObject& o) { return o.touching.value; },
                [](VxObject& o, Int v) { o.touching = VxDirectionFlags(v); })
            .prop(
                "wasTouching", [](VxObject& o) { return o.wasTouching.value; },
                [](VxObject& o, Int v) { o.wasTouching = VxDirectionFlags(v); })
            .prop(
                "allowCollisions", [](VxObject& o) { return o.allowCollisions.value; },
                [](VxObject& o, Int v) { o.set_allowCollisions(VxDirectionFlags(v)); })
            .field("collisionXDrag", &VxObject::collisionXDrag)
            .field("collisionYDrag", &VxObject::collisionYDrag)
            .prop("solid", &VxObject::get_solid, &VxObject::set_solid)
            .prop("collisonXDrag", &VxObject::get_collisonXDrag, &VxObject::set_collisonXDrag);
        return reg;
    }();
    return r;
}

}  // namespace vexel
