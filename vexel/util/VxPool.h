#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxPool.h"

namespace vexel {

// Keeps elements of one class for reuse. The pool only stores, hands out and creates
// elements; in-pool flags belong to the element classes (see VxPoint::put).
//
// Entries 0 .. length - 1 of the storage are available. Entries beyond are stale
// references left by get(); they are overwritten by later stores, never cleared.
// The storage keeps room for every element the pool made since the last clear (the
// room grows when one is made, which allocates anyway), so giving them back never
// allocates.
template <class T>
class VxPool : public IVxPool<T> {
    static_assert(std::is_base_of_v<RefCounted, T>, "pooled elements are shared objects");

public:
    using Factory = Ref<T> (*)();

    // Elements are made by `factory`, or by T's default constructor.
    explicit VxPool(Factory factory = nullptr) : _factory(factory) {}

    // An available element, or a new one when none is left. Never null.
    Ref<T> get() {
        if (_count == 0) return make();
        --_count;
        return _pool[static_cast<size_t>(_count)];
    }

    // Stores obj unless it is already available. The whole storage is searched, so a
    // stale entry of obj does not count as available.
    void put(const Ref<T>& obj) {
        if (!obj) return;
        size_t n = _pool.size();
        size_t i = 0;
        while (i < n && _pool[i].get() != obj.get()) ++i;
        if (i < n && i < static_cast<size_t>(_count)) return;
        store(obj.get());
    }

    // Stores obj without checking whether it is already available.
    void putUnsafe(const Ref<T>& obj) { putUnsafe(obj.get()); }
    void putUnsafe(T* obj) {
        if (obj) store(obj);
    }
    void putUnsafe(std::nullptr_t) {}

    void preAllocate(Int numObjects) override {
        for (Int i = 0; i < numObjects; ++i) place(make().get());
    }

    std::vector<Ref<T>> clear() override {
        std::vector<Ref<T>> old = std::move(_pool);
        _pool = {};
        _count = 0;
        _made = 0;
        return old;
    }

    Int get_length() const { return _count; }
    // Elements the storage holds without growing.
    Int get_capacity() const { return static_cast<Int>(_pool.capacity()); }

private:
    Ref<T> make() {
        const size_t made = static_cast<size_t>(++_made);
        if (_pool.capacity() < made) _pool.reserve(made < 8 ? 16 : made * 2);
        return _factory ? _factory() : makeRef<T>();
    }

    void store(T* obj) {
        obj->destroy();
        place(obj);
    }

    void place(T* obj) {
        size_t at = static_cast<size_t>(_count);
        if (at == _pool.size())
            _pool.emplace_back(obj);
        else if (_pool[at].get() != obj)  // usually the element's own stale entry
            _pool[at] = Ref<T>(obj);
        ++_count;
    }

    std::vector<Ref<T>> _pool;
    Factory _factory;
    Int _count = 0;
    Int _made = 0;
};

}  // namespace vexel
