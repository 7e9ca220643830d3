/*
 * Makes a collection of sprites behave as one by turning changes of the outer sprite into calls on
 * its members. A setter hands a difference, a ratio or the value itself to transformChildren,
 * which runs one of the static transforms on the members; only then does the outer sprite store
 * its own value. Scale, origin, offset and scroll factor take the same path through callback
 * points. Storage, searches, updating and drawing are left to the inner group. Methods that place
 * or revive the members themselves raise _skipTransformChildren around the outer sprite's own
 * change, so that nothing is applied twice.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroupBase.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel {

// A sprite that carries a group of sprites with it: moving, turning, fading or tinting the
// group does the same to every member, and setting its flags, cameras, clipping or points
// sets them on every member. It draws nothing of its own; its size is worked out from the
// members. A sprite put in is shifted by the group's position (member coordinates given
// before adding are relative to the group) and shifted back when taken out.
template <class T>
class VxTypedSpriteGroup : public VxTypedSpriteGroupBase {
    // The transforms call sprite setters on T. T may itself be a sprite group; since the setters
    // are virtual, a change then travels on to that group's members.
    static_assert(std::is_base_of_v<VxSprite, T>, "sprite group members are sprites");

public:
    using Group = VxTypedGroup<T>;

    // The members, owned: destroyed with the sprite group.
    Ref<Group> group;
    // A change of alpha copies the new alpha to the members instead of scaling theirs.
    Bool directAlpha = false;

private:
    // While set, no change reaches the members.
    Bool _skipTransformChildren = false;

protected:
    // The inner group's member list (null after destroy).
    std::vector<Ref<T>>* _sprites = nullptr;

public:
    // The points are made while there is no inner group, so a callback run during set-up ends in
    // transformChildren. _sprites comes last: it points into the group's own list and is valid
    // only as long as that group lives.
    explicit VxTypedSpriteGroup(Float x = 0, Float y = 0, Int maxSize = 0)
        : VxTypedSpriteGroupBase(SkipInitVars{}, x, y) {
        VxTypedSpriteGroup::initVars();
        group = makeRef<Group>(maxSize);
        _sprites = &group->members;
    }
    ~VxTypedSpriteGroup() override = default;

    VxTypedGroupBase* get_innerGroup() const override { return group.get(); }
    // The inner group's member list (null after destroy).
    const std::vector<Ref<T>>* get_sprites() const { return _sprites; }
    // Follows the group without a test, so it must not be called after destroy, where get_sprites
    // returns null instead.
    const std::vector<Ref<T>>& get_members() const { return group->members; }
    Int get_length() const { return group ? group->length : 0; }
    Int get_maxSize() const { return group ? group->maxSize : 0; }
    Int set_maxSize(Int size) { return group ? group->set_maxSize(size) : size; }

    // Replaces the sprite's set-up: callback points in place of the sprite's points, the
    // motion points, and nothing of a sprite's drawing state.
    void initVars() override {
        vexelType = VxObjectKind::SPRITE_GROUP;
        // A change of one of these points runs its callback, which copies the whole point into the
        // members.
        offset = makeRef<VxCallbackPoint>([this](VxPoint& p) { transformChildren(offsetTransform, &p); });
        origin = makeRef<VxCallbackPoint>([this](VxPoint& p) { transformChildren(originTransform, &p); });
        scale = makeRef<VxCallbackPoint>([this](VxPoint& p) { transformChildren(scaleTransform, &p); });
        scrollFactor =
            makeRef<VxCallbackPoint>([this](VxPoint& p) { transformChildren(scrollFactorTransform, &p); });
        scale->set(1, 1);
        scrollFactor->set(1, 1);
        initMotionVars();
    }

    // [SECTION] Members

    // A destroyed group takes nothing: the sprite comes back as it was.
    virtual Ref<T> add(const Ref<T>& sprite) {
        if (!group) return sprite;
        preAdd(sprite.get());
        return group->add(sprite);
    }
    Ref<T> insert(Int position, const Ref<T>& sprite) {
        if (!group) return sprite;
        preAdd(sprite.get());
        return group->insert(position, sprite);
    }
    // Shifts the sprite back and clears its cameras; its alpha is not restored.
    virtual Ref<T> remove(const Ref<T>& sprite, Bool splice = false) {
        // Undoes the shift of preAdd: with the group at x 100, a member at 130 goes back to 30.
        // Call it only with a member, as the shift is applied before the inner group looks for the
        // sprite.
        if (sprite) {
            sprite->set_x(sprite->x - x);
            sprite->set_y(sprite->y - y);
            sprite->set_cameras(nullptr);
        }
        return group ? group->remove(sprite, splice) : sprite;
    }
    // This method shifts neither sprite and leaves alpha and cameras alone, so a caller who wants
    // the new one placed relative to the group must see to that.
    Ref<T> replace(const Ref<T>& oldSprite, const Ref<T>& newSprite) {
        return group ? group->replace(oldSprite, newSprite) : nullptr;
    }
    // A member made here goes into the inner group without being shifted.
    Ref<T> recycle(const typename Group::Factory& factory = nullptr, Bool force = false, Bool revive = true) {
        // From here to forEachOfType the calls go to the inner group without a null test, so they
        // may be used only before destroy.
        return group->recycle(factory, force, revive);
    }
    Ref<T> recycle(const VxClass* objectClass, const typename Group::Factory& factory = nullptr,
                   Bool force = false, Bool revive = true) {
        return group->recycle(objectClass, factory, force, revive);
    }
    template <class C>
    Ref<T> recycle(const typename Group::Factory& factory = nullptr, Bool force = false, Bool revive = true) {
        return group->template recycle<C>(factory, force, revive);
    }
    void clear() { group->clear(); }
    template <class Compare>
    void sort(Compare&& comparator, Int order = VxSort::ASCENDING) {
        group->sort(std::forward<Compare>(comparator), order);
    }
    T* getFirstAvailable(const VxClass* objectClass = nullptr, Bool force = false) {
        return group->getFirstAvailable(objectClass, force);
    }
    template <class C>
    T* getFirstAvailable(Bool force = false) {
        return group->template getFirstAvailable<C>(force);
    }
    Int getFirstNull() const { return group->getFirstNull(); }
    T* getFirstExisting() const { return group->getFirstExisting(); }
    T* getFirstAlive() const { return group->getFirstAlive(); }
    T* getFirstDead() const { return group->getFirstDead(); }
    Int countLiving() const { return group->countLiving(); }
    Int countDead() const { return group->countDead(); }
    T* getRandom(Int startIndex = 0, Int length = 0) { return group->getRandom(startIndex, length); }
    VxTypedGroupIterator<T> iterator(std::function<Bool(T*)> filter = nullptr) const {
        return group->iterator(std::move(filter));
    }
    template <class F>
    void forEach(F&& function, Bool recurse = false) {
        group->forEach(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachAlive(F&& function, Bool recurse = false) {
        group->forEachAlive(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachDead(F&& function, Bool recurse = false) {
        group->forEachDead(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachExists(F&& function, Bool recurse = false) {
        group->forEachExists(std::forward<F>(function), recurse);
    }
    template <class C, class F>
    void forEachOfType(F&& function, Bool recurse = false) {
        group->template forEachOfType<C>(std::forward<F>(function), recurse);
    }

    // Applied before the inner group sees the sprite, even when it then refuses it.
    void preAdd(T* sprite) {
        // Turns relative values into absolute ones: with the group at x 100 and alpha 0.5, a
        // sprite at 30 with alpha 0.8 comes out at 130 with alpha 0.4. Scroll factor and cameras
        // are replaced, not combined.
        if (!sprite) return;
        sprite->set_x(sprite->x + x);
        sprite->set_y(sprite->y + y);
        sprite->set_alpha(sprite->alpha * alpha);
        if (sprite->scrollFactor) sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
        sprite->set_cameras(ownCameras());
        // Comes last because the rectangle is worked out from the sprite's already shifted
        // position.
        if (clipRect) clipRectTransform(sprite, clipRect.get());
    }

    // [SECTION] Passing changes on

    template <class V>
    void transformChildren(void (*function)(VxTypedSpriteGroup*, T*, V), V value) {
        // The null tests cover calls made before the group exists and after destroy. Members that
        // do not exist are reached too, unlike in multiTransformChildren.
        if (_skipTransformChildren || !group || !_sprites) return;
        // A member's setter may run code that changes the list, so the loop goes by index, reads
        // the size anew each turn and holds a reference to the member during the call.
        for (size_t i = 0; i < _sprites->size(); ++i) {
            Ref<T> m = (*_sprites)[i];
            if (m) function(this, m.get(), value);
        }
    }
    // Only existing members; nothing when there are fewer values than functions.
    template <class V>
    void multiTransformChildren(const std::vector<void (*)(VxTypedSpriteGroup*, T*, V)>& functions,
                                const std::vector<V>& values) {
        // functions[f] is paired with values[f], so too few values would be read past the end;
        // surplus values are ignored.
        if (_skipTransformChildren || !group || !_sprites || values.size() < functions.size()) return;
        for (size_t i = 0; i < _sprites->size(); ++i) {
            Ref<T> m = (*_sprites)[i];
            if (!m || !m->exists) continue;
            for (size_t f = 0; f < functions.size(); ++f) functions[f](this, m.get(), values[f]);
        }
    }

    // Differences are added, so the members keep their offsets from one another. Turning the group
    // turns each member in place; positions do not swing round the group.
    static void xTransform(VxTypedSpriteGroup*, T* s, Float dx) { s->set_x(s->x + dx); }
    static void yTransform(VxTypedSpriteGroup*, T* s, Float dy) { s->set_y(s->y + dy); }
    static void angleTransform(VxTypedSpriteGroup*, T* s, Float d) { s->set_angle(s->angle + d); }
    static void alphaTransform(VxTypedSpriteGroup*, T* s, Float factor) {
        if (s->alpha == 0 && factor != 0)
            s->set_alpha(1 / factor);
        else
            s->set_alpha(s->alpha * factor);
    }
    static void directAlphaTransform(VxTypedSpriteGroup*, T* s, Float a) { s->set_alpha(a); }
    static void facingTransform(VxTypedSpriteGroup*, T* s, VxDirectionFlags v) { s->set_facing(v); }
    static void flipXTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_flipX(v); }
    static void flipYTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_flipY(v); }
    static void movesTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_moves(v); }
    static void pixelPerfectTransform(VxTypedSpriteGroup*, T* s, std::optional<Bool> v) {
        s->set_pixelPerfectRender(v);
    }
    static void gColorTransform(VxTypedSpriteGroup*, T* s, VxColor v) { s->set_color(v); }
    static void blendTransform(VxTypedSpriteGroup*, T* s, Blend v) { s->set_blend(std::move(v)); }
    static void immovableTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_immovable(v); }
    static void visibleTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_visible(v); }
    static void activeTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_active(v); }
    static void solidTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_solid(v); }
    static void aliveTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_alive(v); }
    static void existsTransform(VxTypedSpriteGroup*, T* s, Bool v) { s->set_exists(v); }
    static void cameraTransform(VxTypedSpriteGroup*, T* s, Ref<VxCamera> v) { s->set_camera(v); }
    static void camerasTransform(VxTypedSpriteGroup*, T* s, Ref<VxCameraList> v) { s->set_cameras(v); }
    // The point transforms overwrite the member's own point: a member at scale 3 in a group set to
    // scale 2 ends at 2, not 6.
    static void offsetTransform(VxTypedSpriteGroup* g, T* s, VxPoint* p) { copyPoint(g, s->offset.get(), p); }
    static void originTransform(VxTypedSpriteGroup* g, T* s, VxPoint* p) { copyPoint(g, s->origin.get(), p); }
    static void scaleTransform(VxTypedSpriteGroup* g, T* s, VxPoint* p) { copyPoint(g, s->scale.get(), p); }
    static void scrollFactorTransform(VxTypedSpriteGroup* g, T* s, VxPoint* p) {
        copyPoint(g, s->scrollFactor.get(), p);
    }
    // The group's clip rectangle in the member's own frame, in a rectangle from the pool.
    static void clipRectTransform(VxTypedSpriteGroup* g, T* s, VxRect* r) {
        // Null takes the clipping off. Otherwise, with the group at x 100, a member at 130 and the
        // rectangle at 40, the member's rectangle starts at 40 - 130 + 100 = 10. Moving the group
        // through set_x shifts group and member alike, so the result still holds.
        if (!r)
            s->set_clipRect(nullptr);
        else
            s->set_clipRect(VxRect::get(r->x - s->x + g->x, r->y - s->y + g->y, r->width, r->height));
    }
    void clipRectTransform(T* s, VxRect* r) { clipRectTransform(this, s, r); }

    // [SECTION] Setters that reach the members

    Float set_x(Float value) override {
        // The difference needs the old x, so it is passed on before x is stored: from 100 to 120,
        // a member at 130 goes to 150. While the group does not exist, only its own x changes.
        if (exists && x != value) transformChildren(xTransform, value - x);
        return x = value;
    }
    Float set_y(Float value) override {
        if (exists && y != value) transformChildren(yTransform, value - y);
        return y = value;
    }
    Float set_angle(Float value) override {
        if (exists && angle != value) transformChildren(angleTransform, value - angle);
        return angle = value;
    }
    Float set_alpha(Float value) override {
        // Clamped before the comparison, so 1.5 on a group already at 1 changes nothing.
        value = std::clamp(value, 0.0, 1.0);
        if (exists && alpha != value) {
            // A ratio keeps the members in proportion: from 0.5 to 1 the factor is 2, and a member
            // at 0.25 goes to 0.5. At alpha 0 there is nothing to divide by, so the members take
            // the value itself: a member at 0.5 in a group faded from 1 to 0 and back to 1 ends at
            // 1.
            if (directAlpha || alpha == 0)
                transformChildren(directAlphaTransform, value);
            else
                transformChildren(alphaTransform, value / alpha);
        }
        return alpha = value;
    }
    // The setters from here to set_active share one pattern: tell the members if the group exists
    // and the value is new, then store it. Setting a value the group already has therefore does
    // not realign a member that was changed on its own.
    VxDirectionFlags set_facing(VxDirectionFlags value) override {
        if (exists && facing != value) transformChildren(facingTransform, value);
        return facing = value;
    }
    Bool set_flipX(Bool value) override {
        if (exists && flipX != value) transformChildren(flipXTransform, value);
        return flipX = value;
    }
    Bool set_flipY(Bool value) override {
        if (exists && flipY != value) transformChildren(flipYTransform, value);
        return flipY = value;
    }
    Bool set_moves(Bool value) override {
        if (exists && moves != value) transformChildren(movesTransform, value);
        return moves = value;
    }
    Bool set_immovable(Bool value) override {
        if (exists && immovable != value) transformChildren(immovableTransform, value);
        return immovable = value;
    }
    VxColor set_color(VxColor value) override {
        if (exists && color != value) transformChildren(gColorTransform, value);
        return color = value;
    }
    Blend set_blend(Blend value) override {
        if (exists && blend != value) transformChildren(blendTransform, value);
        // The move empties value, so it has to wait until the members have their copies.
        return blend = std::move(value);
    }
    Bool set_solid(Bool value) override {
        if (exists && get_solid() != value) transformChildren(solidTransform, value);
        return VxObject::set_solid(value);
    }
    std::optional<Bool> set_pixelPerfectRender(std::optional<Bool> value) override {
        if (exists && pixelPerfectRender != value) transformChildren(pixelPerfectTransform, value);
        return VxObject::set_pixelPerfectRender(value);
    }
    Bool set_visible(Bool value) override {
        if (exists && visible != value) transformChildren(visibleTransform, value);
        return VxBasic::set_visible(value);
    }
    Bool set_active(Bool value) override {
        if (exists && active != value) transformChildren(activeTransform, value);
        return VxBasic::set_active(value);
    }
    Bool set_alive(Bool value) override {
        if (alive != value) transformChildren(aliveTransform, value);
        return VxBasic::set_alive(value);
    }
    // Unlike the setters above, this one must not test exists first: a group going from false to
    // true would then never tell its members.
    Bool set_exists(Bool value) override {
        if (exists != value) transformChildren(existsTransform, value);
        return VxBasic::set_exists(value);
    }
    Ref<VxCamera> set_camera(const Ref<VxCamera>& value) override {
        if (get_camera() != value) transformChildren(cameraTransform, value);
        return VxBasic::set_camera(value);
    }
    const Ref<VxCameraList>& set_cameras(const Ref<VxCameraList>& value) override {
        if (get_cameras() != value) transformChildren(camerasTransform, value);
        return VxBasic::set_cameras(value);
    }
    Ref<VxRect> set_clipRect(Ref<VxRect> value) override {
        // There is no comparison with the old rectangle: the members hold rectangles derived from
        // it, so setting the same one again after editing it works theirs out afresh.
        if (exists) transformChildren(clipRectTransform, value.get());
        return VxSprite::set_clipRect(std::move(value));
    }
    // A sprite group has no size of its own.
    Float set_width(Float value) override { return value; }
    Float set_height(Float value) override { return value; }
    void updateColorTransform() override {}

    // [SECTION] Queries over the members

    Float get_width() override { return span(false); }
    Float get_height() override { return span(true); }

    // Only members that exist and are visible count, and the first hit ends the walk; an empty or
    // destroyed group is not on screen.
    Bool isOnScreen(VxCamera* camera = nullptr) override {
        if (!_sprites) return false;
        for (size_t i = 0; i < _sprites->size(); ++i) {
            Ref<T> m = (*_sprites)[i];
            if (m && m->exists && m->visible && m->isOnScreen(camera)) return true;
        }
        return false;
    }
    Bool overlapsPoint(const Ref<VxPoint>& point, Bool inScreenSpace = false,
                       VxCamera* camera = nullptr) override {
        if (!_sprites) return false;
        for (size_t i = 0; i < _sprites->size(); ++i) {
            Ref<T> m = (*_sprites)[i];
            if (m && m->exists && m->visible && m->overlapsPoint(point, inScreenSpace, camera)) return true;
        }
        return false;
    }
    // Of the group's own state only position and capacity are handed to the copy here; alpha,
    // flags and cameras are not.
    Ref<VxSprite> clone() override {
        auto copy = makeRef<VxTypedSpriteGroup>(x, y, group ? group->maxSize : 0);
        if (_sprites) {
            for (size_t i = 0; i < _sprites->size(); ++i) {
                Ref<T> m = (*_sprites)[i];
                if (!m) continue;
                Ref<VxSprite> c = m->clone();
                // The copy's add shifts the clone by the copy's position. A clone that is not a T
                // is left out.
                if (Ref<T> typed = refCast<T>(c)) copy->add(typed);
            }
        }
        return copy;
    }

    // [SECTION] Life cycle

    void update(Float elapsed) override {
        // The local reference keeps the inner group alive if a member's update destroys this
        // sprite group. The group's own motion follows, so it comes on top of what the members did
        // in this step.
        Ref<Group> g = group;
        if (g) g->update(elapsed);
        if (moves && velocity) updateMotion(elapsed);
    }
    void draw() override {
        if (Ref<Group> g = group) g->draw();
    }
    void kill() override {
        // Without the flag, changes the base makes through set_alive or set_exists would reach the
        // members; their fate is left to the inner group's kill. The flag must be lowered again,
        // or later changes would stop reaching them.
        _skipTransformChildren = true;
        VxBasic::kill();
        _skipTransformChildren = false;
        if (group) group->kill();
    }
    void revive() override {
        _skipTransformChildren = true;
        VxBasic::revive();
        _skipTransformChildren = false;
        if (group) group->revive();
    }
    void reset(Float newX, Float newY) override {
        if (_sprites) {
            for (size_t i = 0; i < _sprites->size(); ++i) {
                Ref<T> m = (*_sprites)[i];
                // Needs the old x and y, so it runs before they are set: when the group goes from
                // 100 to 200, a member at 130 is reset to 230.
                if (m) m->reset(newX + m->x - x, newY + m->y - y);
            }
        }
        // The members are already in place; without the flag, set_x would shift that member a
        // second time, to 330.
        _skipTransformChildren = true;
        touching = VxDirectionFlags::NONE;
        wasTouching = VxDirectionFlags::NONE;
        set_x(newX);
        set_y(newY);
        if (velocity) velocity->set(0, 0);
        VxBasic::revive();
        _skipTransformChildren = false;
    }
    // Moves only the members that exist.
    void setPosition(Float newX = 0, Float newY = 0) override {
        // Taken before the setters overwrite the old position. From (100, 50) to (130, 40) the
        // members move by 30 and -10 in one pass, and the flag then keeps the setters from moving
        // them again.
        Float dx = newX - x, dy = newY - y;
        multiTransformChildren<Float>({xTransform, yTransform}, {dx, dy});
        _skipTransformChildren = true;
        set_x(newX);
        set_y(newY);
        _skipTransformChildren = false;
    }
    void destroy() override {
        for (Ref<VxPoint>* p : {&offset, &origin, &scale, &scrollFactor})
            *p = VxDestroyUtil::destroy(std::move(*p));
        if (Ref<Group> g = std::move(group)) g->destroy();
        group = nullptr;
        // The pointer leads into the inner group's list, so it goes with the group, and before the
        // base's destroy, so that a setter called from there reaches no member.
        _sprites = nullptr;
        VxSprite::destroy();
    }

private:
    // Copies the group's point into the member's; a weak point goes back to its pool.
    static void copyPoint(VxTypedSpriteGroup*, VxPoint* target, VxPoint* value) {
        if (target && value) {
            target->set_x(value->x);
            target->set_y(value->y);
        }
        if (value) value->putWeak();
    }

    // Distance between the outermost edges: a member at 10 of width 20 and one at 50 of width 10
    // give 60 - 10 = 50. Hidden members and those that do not exist count too.
    Float span(Bool vertical) {
        if (!group || group->length == 0 || !_sprites) return 0;
        Bool any = false;
        Float lo = 0, hi = 0;
        for (size_t i = 0; i < _sprites->size(); ++i) {
            T* m = (*_sprites)[i].get();
            if (!m) continue;
            Float a = vertical ? m->y : m->x;
            Float b = a + (vertical ? m->get_height() : m->get_width());
            // The first member sets both bounds. Starting from 0 instead would give a group lying
            // between 50 and 60 a width of 60 rather than 10.
            if (!any) {
                lo = a;
                hi = b;
                any = true;
            } else {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        }
        return any ? hi - lo : 0;
    }
};

using VxSpriteGroup = VxTypedSpriteGroup<VxSprite>;

}  // namespace vexel
