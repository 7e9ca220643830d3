#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/group/VxTypedGroupIterator.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxSignal.h"
#include "vexel/util/VxSort.h"

namespace vexel {

// The engine's ordered container of objects: member slots in order, where a removed
// member may leave an empty slot that the next add fills; an optional maximum size, past
// which recycling hands out the members in turn; searches and counts by the life flags;
// walks with optional recursion into nested groups; stable sorting; and the memberAdded and
// memberRemoved signals, created when first asked for.
//
// The group holds a reference to each member. destroy (and shrinking maxSize) destroys
// members; remove, replace and clear only drop them. An object may sit in several groups.
// An object a full group refuses stays the caller's alone.
//
// Object classes are runtime class references (VxClass), or types: recycle<C> is
// recycle(&VxClass::get<C>()), and so on.
template <class T>
class VxTypedGroup : public VxTypedGroupBase {
    static_assert(std::is_base_of_v<VxBasic, T>, "group members are basic objects");

public:
    using Signal = VxTypedSignal<void(T*)>;
    using Factory = std::function<Ref<T>()>;

    // The member slots. Read it; change it only through the operations below, or call
    // membersWritten() after writing to it.
    std::vector<Ref<T>> members;

    // After slots were written from outside the group's operations.
    void membersWritten() { _nullFreeUpTo = 0; }

    explicit VxTypedGroup(Int maxSize = 0) {
        vexelType = VxObjectKind::GROUP;
        set_maxSize(maxSize < 0 ? num::neg(maxSize) : maxSize);
    }
    ~VxTypedGroup() override = default;

    VxBasic* basicMemberAt(Int index) const override {
        return index >= 0 && static_cast<size_t>(index) < members.size() ? members[index].get() : nullptr;
    }

    Signal& get_memberAdded() {
        if (!_memberAdded) _memberAdded.emplace();
        return *_memberAdded;
    }
    Signal& get_memberRemoved() {
        if (!_memberRemoved) _memberRemoved.emplace();
        return *_memberRemoved;
    }

    Int set_maxSize(Int size) override {
        maxSize = size < 0 ? num::neg(size) : size;
        if (_marker >= maxSize) _marker = 0;
        if (maxSize <= 0 || maxSize >= length) return maxSize;
        for (Int i = maxSize; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            Ref<T> m = members[i];
            if (!m) continue;
            if (_memberRemoved) _memberRemoved->dispatch(m.get());
            m->destroy();
        }
        if (members.size() > static_cast<size_t>(maxSize)) members.resize(static_cast<size_t>(maxSize));
        _nullFreeUpTo = 0;
        length = static_cast<Int>(members.size());
        return maxSize;
    }

    // Returns the object whether or not the group took it (a full group refuses it).
    template <class U>
    requires std::is_base_of_v<T, U> Ref<U> add(const Ref<U>& object) {
        if (!object) return nullptr;
        addMember(object.get(), &object);
        return object;
    }
    Ref<T> add(T* object) { return add(Ref<T>(object)); }

    template <class U>
    requires std::is_base_of_v<T, U> Ref<U> insert(Int position, const Ref<U>& object) {
        if (!object) return nullptr;
        if (indexOf(object.get()) >= 0) return object;
        if (position < 0) position = 0;
        if (position < length && !members[position]) {
            // Filled: the slots known to be set stay set.
            members[position] = object;
            if (_memberAdded) _memberAdded->dispatch(object.get());
            return object;
        }
        if (isFull()) return object;
        if (position > length) position = length;
        const size_t sizeBefore = members.size();
        members.insert(members.begin() + position, Ref<T>(object));
        slotsWritten(static_cast<size_t>(position), sizeBefore);
        ++length;
        if (_memberAdded) _memberAdded->dispatch(object.get());
        return object;
    }
    Ref<T> insert(Int position, T* object) { return insert(position, Ref<T>(object)); }

    // The object, or null when it was not a member. A removed object is not killed.
    Ref<T> remove(T* object, Bool splice = false) {
        Int i = indexOf(object);
        if (i < 0) return nullptr;
        Ref<T> removed = members[i];
        const size_t sizeBefore = members.size();
        if (splice) {
            members.erase(members.begin() + i);
            --length;
        } else {
            members[i] = nullptr;
        }
        slotsWritten(static_cast<size_t>(i), sizeBefore);
        if (_memberRemoved) _memberRemoved->dispatch(removed.get());
        return removed;
    }
    Ref<T> remove(const Ref<T>& object, Bool splice = false) { return remove(object.get(), splice); }

    Ref<T> replace(T* oldObject, const Ref<T>& newObject) {
        Int i = indexOf(oldObject);
        if (i < 0) return nullptr;
        Ref<T> old = members[i];
        members[i] = newObject;
        slotsWritten(static_cast<size_t>(i), members.size());
        if (_memberRemoved) _memberRemoved->dispatch(old.get());
        if (_memberAdded) _memberAdded->dispatch(newObject.get());
        return newObject;
    }
    Ref<T> replace(const Ref<T>& oldObject, const Ref<T>& newObject) {
        return replace(oldObject.get(), newObject);
    }

    // Reuses a non-existing member (of the class, exactly the class with force) or makes
    // one with the factory, or without one with the class's no-argument constructor.
    Ref<T> recycle(const VxClass* objectClass, const Factory& factory = nullptr, Bool force = false,
                   Bool revive = true) {
        return recycleWith(objectClass, factory, force, revive);
    }
    Ref<T> recycle(const Factory& factory = nullptr, Bool force = false, Bool revive = true) {
        return recycleWith(nullptr, factory, force, revive);
    }
    template <class C>
    Ref<T> recycle(const Factory& factory = nullptr, Bool force = false, Bool revive = true) {
        return recycleWith(&VxClass::get<C>(), factory, force, revive);
    }

    Ref<T> recycleCreateObject(const VxClass* objectClass = nullptr, const Factory& factory = nullptr) {
        return createWith(objectClass, factory);
    }
    template <class C>
    Ref<T> recycleCreateObject(const Factory& factory = nullptr) {
        return createWith(&VxClass::get<C>(), factory);
    }

    // Sorts all slots (empty ones included, so the comparator must accept null) by
    // comparator(order, a, b), negative meaning a first. Stable, and it allocates nothing
    // once the group's scratch list has grown to the member count.
    template <class Compare>
    void sort(Compare&& comparator, Int order = VxSort::ASCENDING) {
        auto less = [&](const Ref<T>& a, const Ref<T>& b) { return comparator(order, a.get(), b.get()) < 0; };
        detail_stableSort(members, _sortScratch, less);
        _nullFreeUpTo = 0;
    }

    T* getFirstAvailable(const VxClass* objectClass = nullptr, Bool force = false) {
        return firstAvailable(objectClass, force);
    }
    template <class C>
    T* getFirstAvailable(Bool force = false) {
        return firstAvailable(&VxClass::get<C>(), force);
    }

    Int getFirstNull() const {
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i)
            if (!members[i]) return i;
        return -1;
    }
    T* getFirstExisting() const {
        return firstWhere([](T* m) { return m->exists; });
    }
    T* getFirstAlive() const {
        return firstWhere([](T* m) { return m->exists && m->alive; });
    }
    T* getFirstDead() const {
        return firstWhere([](T* m) { return !m->alive; });
    }
    // -1 when the group holds no member at all.
    Int countLiving() const {
        Int count = -1;
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            T* m = members[i].get();
            if (!m) continue;
            if (count < 0) count = 0;
            if (m->exists && m->alive) ++count;
        }
        return count;
    }
    Int countDead() const {
        Int count = -1;
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            T* m = members[i].get();
            if (!m) continue;
            if (count < 0) count = 0;
            if (!m->alive) ++count;
        }
        return count;
    }

    // A random slot between the start index and the end index (inclusive; 0 or less means
    // the last slot), drawn from VxG.random; null for an empty slot or an empty group.
    T* getRandom(Int startIndex = 0, Int endIndex = 0) {
        if (startIndex < 0) startIndex = 0;
        if (endIndex <= 0) endIndex = length;
        if (!VxG::random) return nullptr;
        const Ref<T>* picked = VxG::random->getObject(members, nullptr, startIndex, endIndex);
        return picked ? picked->get() : nullptr;
    }

    // Drops every member without killing or destroying it.
    void clear() {
        length = 0;
        if (_memberRemoved) {
            for (size_t i = 0; i < members.size(); ++i) {
                Ref<T> m = members[i];
                if (m) _memberRemoved->dispatch(m.get());
            }
        }
        members.clear();
    }

    void kill() override {
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            Ref<T> m = members[i];
            if (m && m->exists) m->kill();
        }
        VxBasic::kill();
    }

    void revive() override {
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            Ref<T> m = members[i];
            if (m && !m->exists) m->revive();
        }
        VxBasic::revive();
    }

    void update(Float elapsed) override {
        // Each member is held while it updates, so one that removes itself stays valid.
        const bool ahead = asksAhead();
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            T* raw = members[i].get();
            if (ahead) prefetchAhead(i, false);
            if (!raw || !raw->exists || !raw->active) continue;
            Ref<T> m(raw);
            m->update(elapsed);
        }
    }

    void draw() override {
        Ref<VxCameraList> saved = VxCamera::get_defaultCameras();
        const Ref<VxCameraList>& own = get_cameras();
        if (own) VxCamera::set_defaultCameras(own);
        struct Restore {
            Ref<VxCameraList>& saved;
            ~Restore() { VxCamera::set_defaultCameras(saved); }
        } restore{saved};
        const bool ahead = asksAhead();
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            T* raw = members[i].get();
            if (ahead) prefetchAhead(i, true);
            if (!raw || !raw->exists || !raw->visible) continue;
            Ref<T> m(raw);
            m->draw();
        }
    }

    bool asksAhead() const { return prefetchPlan(members.size()).asksAhead(members.size()); }

    void prefetchAhead(Int i, Bool forDraw) const {
        const size_t n = members.size(), at = static_cast<size_t>(i);
        const PrefetchPlan& plan = prefetchPlan(n);
        auto ahead = [&](size_t by) -> const VxBasic* {
            return at + by < n ? members[at + by].get() : nullptr;
        };
        prefetchMembers(ahead(plan.far), ahead(plan.mid), ahead(plan.near), forDraw);
    }

    // Destroys the members and the signals; afterwards the group holds nothing. Calling it
    // again does nothing more.
    void destroy() override {
        VxBasic::destroy();
        if (_memberAdded) {
            _memberAdded->get()->destroy();
            _memberAdded.reset();
        }
        if (_memberRemoved) {
            _memberRemoved->get()->destroy();
            _memberRemoved.reset();
        }
        std::vector<Ref<T>> dying;
        dying.swap(members);
        Int n = length;
        length = 0;
        for (Int i = 0; i < n && static_cast<size_t>(i) < dying.size(); ++i)
            if (dying[i]) dying[i]->destroy();
        std::vector<Ref<T>>().swap(_sortScratch);
    }

    VxTypedGroupIterator<T> iterator(std::function<Bool(T*)> filter = nullptr) const {
        return VxTypedGroupIterator<T>(members, std::move(filter));
    }

    // Walks the members by index (members added meanwhile are visited). With recurse, a
    // member that is a group (or a sprite group's inner group) is walked first; members of a
    // nested group that are not of type T are not passed to the function.
    template <class F>
    void forEach(F&& function, Bool recurse = false) {
        walk(function, recurse, Filter::ALL);
    }
    template <class F>
    void forEachAlive(F&& function, Bool recurse = false) {
        walk(function, recurse, Filter::ALIVE);
    }
    template <class F>
    void forEachDead(F&& function, Bool recurse = false) {
        walk(function, recurse, Filter::DEAD);
    }
    template <class F>
    void forEachExists(F&& function, Bool recurse = false) {
        walk(function, recurse, Filter::EXISTS);
    }
    // Calls the function (taking C*) for every member that is a C; with recurse, every
    // member's group is walked whatever its class.
    template <class C, class F>
    void forEachOfType(F&& function, Bool recurse = false) {
        auto fn = [&](VxBasic* b) {
            if (C* c = dynamic_cast<C*>(b)) function(c);
        };
        walkBasic(this, fn, recurse, Filter::ALL, true);
    }
    // The same with a runtime class; the function takes a VxBasic*.
    template <class F>
    void forEachOfType(const VxClass& objectClass, F&& function, Bool recurse = false) {
        auto fn = [&](VxBasic* b) {
            if (objectClass.isInstance(b)) function(b);
        };
        walkBasic(this, fn, recurse, Filter::ALL, true);
    }

private:
    std::optional<Signal> _memberAdded;
    std::optional<Signal> _memberRemoved;
    std::vector<Ref<T>> _sortScratch;
    // See firstNullSlot.
    size_t _nullFreeUpTo = 0;
    size_t _nullFreeSize = 0;

    static T* asMember(VxBasic* b) {
        if constexpr (std::is_same_v<T, VxBasic>)
            return b;
        else
            return dynamic_cast<T*>(b);
    }

    Int indexOf(const T* object) const {
        if (!object) return -1;
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].get() == object) return static_cast<Int>(i);
        return -1;
    }

    Bool isFull() const { return maxSize > 0 && length >= maxSize; }

    // Whether the object cannot be a member: the caller's handle, which is not one of the
    // slots, is its only one.
    bool surelyNotMember(const T* object, const void* handle) const {
        const auto at = reinterpret_cast<uintptr_t>(handle);
        const auto first = reinterpret_cast<uintptr_t>(members.data());
        if (at >= first && at < first + members.size() * sizeof(Ref<T>)) return false;
        return static_cast<const RefCounted*>(object)->refCount() == 1;
    }

    // getFirstNull from the first slot that may be empty: the slots before _nullFreeUpTo are
    // known to be set while the list keeps the size it had then (_nullFreeSize).
    Int firstNullSlot() {
        const size_t n = std::min(members.size(), static_cast<size_t>(std::max<Int>(length, 0)));
        size_t i = _nullFreeSize == members.size() ? std::min(_nullFreeUpTo, n) : 0;
        while (i < n && members[i]) ++i;
        _nullFreeUpTo = i;
        _nullFreeSize = members.size();
        return i < n ? static_cast<Int>(i) : -1;
    }
    // After slots from `from` on may have been emptied or moved, the list having had
    // `sizeBefore` slots.
    void slotsWritten(size_t from, size_t sizeBefore) {
        _nullFreeUpTo = _nullFreeSize == sizeBefore ? std::min(_nullFreeUpTo, from) : 0;
        _nullFreeSize = members.size();
    }

    // Into the first empty slot, else at the end unless the group is full; nothing when the
    // object is a member already. `handle`, when given, is the address of a handle to the
    // object that the caller holds.
    void addMember(T* object, const void* handle = nullptr) {
        if (!(handle && surelyNotMember(object, handle)) && indexOf(object) >= 0) return;
        Int slot = firstNullSlot();
        if (slot >= 0) {
            members[slot] = Ref<T>(object);
            _nullFreeUpTo = static_cast<size_t>(slot) + 1;
            if (_memberAdded) _memberAdded->dispatch(object);
            return;
        }
        if (isFull()) return;
        const size_t sizeBefore = members.size();
        const bool allSet = _nullFreeSize == sizeBefore && _nullFreeUpTo >= sizeBefore;
        members.push_back(Ref<T>(object));
        slotsWritten(sizeBefore, sizeBefore);
        if (allSet) _nullFreeUpTo = members.size();
        ++length;
        if (_memberAdded) _memberAdded->dispatch(object);
    }
    template <class F>
    T* firstWhere(F test) const {
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            T* m = members[i].get();
            if (m && test(m)) return m;
        }
        return nullptr;
    }

    T* firstAvailable(const VxClass* objectClass, Bool force) {
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            T* m = members[i].get();
            if (!m || m->exists) continue;
            if (objectClass && !objectClass->isInstance(m)) continue;
            // Without a class no member has the class's exact name.
            if (force && (!objectClass || !objectClass->isExactClassOf(m))) continue;
            return m;
        }
        return nullptr;
    }

    Ref<T> createWith(const VxClass* objectClass, const Factory& factory) {
        Ref<T> object;
        if (factory)
            object = factory();
        else if (objectClass)
            object = objectClass->createAs<T>();
        if (!object) return nullptr;
        addMember(object.get(), &object);
        return object;
    }

    Ref<T> recycleWith(const VxClass* objectClass, const Factory& factory, Bool force, Bool revive) {
        if (maxSize > 0) {
            if (length < maxSize) return createWith(objectClass, factory);
            Int index = _marker++;
            if (_marker >= maxSize) _marker = 0;
            Ref<T> m = static_cast<size_t>(index) < members.size() ? members[index] : nullptr;
            if (!m) return nullptr;
            if (revive) m->revive();
            return m;
        }
        if (T* m = firstAvailable(objectClass, force)) {
            Ref<T> held(m);
            if (revive) held->revive();
            return held;
        }
        return createWith(objectClass, factory);
    }

    enum class Filter { ALL, ALIVE, DEAD, EXISTS };

    static Bool passes(const VxBasic* m, Filter filter) {
        switch (filter) {
            case Filter::ALL: return true;
            case Filter::ALIVE: return m->exists && m->alive;
            case Filter::DEAD: return !m->alive;
            case Filter::EXISTS: return m->exists;
        }
        return true;
    }

    template <class F>
    void walk(F& function, Bool recurse, Filter filter) {
        for (Int i = 0; i < length && static_cast<size_t>(i) < members.size(); ++i) {
            Ref<T> m = members[i];
            if (!m || !passes(m.get(), filter)) continue;
            if (recurse) {
                if (VxTypedGroupBase* g = resolveGroup(m.get())) {
                    auto fn = [&](VxBasic* b) {
                        if (T* t = asMember(b)) function(t);
                    };
                    walkBasic(g, fn, recurse, filter, false);
                }
            }
            function(m.get());
        }
    }

    // The walk of a group of any member type, through its basic view. For forEachOfType
    // the recursion goes into every member's group whatever the filter says.
    template <class F>
    static void walkBasic(VxTypedGroupBase* group, F& fn, Bool recurse, Filter filter, Bool recurseAll) {
        Ref<VxTypedGroupBase> held(group);
        for (Int i = 0; i < group->length; ++i) {
            Ref<VxBasic> m(group->basicMemberAt(i));
            if (!m) continue;
            Bool pass = passes(m.get(), filter);
            if (!pass && !recurseAll) continue;
            if (recurse) {
                if (VxTypedGroupBase* g = resolveGroup(m.get()))
                    walkBasic(g, fn, recurse, filter, recurseAll);
            }
            if (pass) fn(m.get());
        }
    }

    template <class Less>
    static void detail_stableSort(std::vector<Ref<T>>& v, std::vector<Ref<T>>& scratch, Less& less) {
        const size_t n = v.size();
        if (n < 2) return;
        // Runs of 16 by insertion, then bottom-up merges between v and scratch by moving.
        constexpr size_t RUN = 16;
        for (size_t lo = 0; lo < n; lo += RUN) {
            size_t hi = lo + RUN < n ? lo + RUN : n;
            for (size_t i = lo + 1; i < hi; ++i) {
                if (!less(v[i], v[i - 1])) continue;
                Ref<T> x = std::move(v[i]);
                size_t j = i;
                do {
                    v[j] = std::move(v[j - 1]);
                    --j;
                } while (j > lo && less(x, v[j - 1]));
                v[j] = std::move(x);
            }
        }
        if (n <= RUN) return;
        if (scratch.size() < n) scratch.resize(n);
        std::vector<Ref<T>>* src = &v;
        std::vector<Ref<T>>* dst = &scratch;
        for (size_t width = RUN; width < n; width *= 2) {
            for (size_t lo = 0; lo < n; lo += 2 * width) {
                size_t mid = lo + width < n ? lo + width : n;
                size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
                size_t a = lo, b = mid, k = lo;
                while (a < mid && b < hi) {
                    if (less((*src)[b], (*src)[a]))
                        (*dst)[k++] = std::move((*src)[b++]);
                    else
                        (*dst)[k++] = std::move((*src)[a++]);
                }
                while (a < mid) (*dst)[k++] = std::move((*src)[a++]);
                while (b < hi) (*dst)[k++] = std::move((*src)[b++]);
            }
            std::swap(src, dst);
        }
        if (src != &v)
            for (size_t i = 0; i < n; ++i) v[i] = std::move((*src)[i]);
    }
};

// The group of basic objects that states and most engine lists are.
using VxGroup = VxTypedGroup<VxBasic>;

}  // namespace vexel
