#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// An allocator whose value-less construction leaves the value as it is: a vector of it
// grows by resize without zeroing what is about to be written.
template <class T, class Base = std::allocator<T>>
class WriteOnlyAllocator : public Base {
    using Traits = std::allocator_traits<Base>;

public:
    template <class U>
    struct rebind {
        using other = WriteOnlyAllocator<U, typename Traits::template rebind_alloc<U>>;
    };
    using Base::Base;

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        Traits::construct(static_cast<Base&>(*this), p, std::forward<Args>(args)...);
    }
};

// Vertex floats written in place after a resize.
using VertexData = std::vector<float, WriteOnlyAllocator<float>>;

}  // namespace platform
