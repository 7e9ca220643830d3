#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace vexel {

// A vector whose first N items live inside it, so that a small list is read without
// following a pointer to another allocation (and made without allocating). Grows onto the
// heap past N items like std::vector; only the operations the engine needs. The header is
// two counts: the heap pointer, once there is one, takes the place of the inline items.
template <class T, size_t N>
class VxInlineVector {
    static_assert(N > 0);

public:
    VxInlineVector() = default;
    VxInlineVector(std::initializer_list<T> items) {
        reserve(items.size());
        for (const T& v : items) push_back(v);
    }
    VxInlineVector(const VxInlineVector& other) {
        reserve(other.size_);
        for (const T& v : other) push_back(v);
    }
    VxInlineVector(VxInlineVector&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
        takeFrom(other);
    }
    VxInlineVector& operator=(const VxInlineVector& other) {
        if (this != &other) {
            clear();
            reserve(other.size_);
            for (const T& v : other) push_back(v);
        }
        return *this;
    }
    VxInlineVector& operator=(VxInlineVector&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
        if (this != &other) {
            clear();
            freeHeap();
            takeFrom(other);
        }
        return *this;
    }
    ~VxInlineVector() {
        clear();
        freeHeap();
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    // Whether the items are still inside the vector.
    bool isInline() const { return capacity_ == N; }

    T* data() { return isInline() ? inlineData() : heap_; }
    const T* data() const { return isInline() ? inlineData() : heap_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

    void reserve(size_t n) {
        if (n <= capacity_) return;
        T* grown = static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        T* items = data();
        for (size_t i = 0; i < size_; ++i) {
            ::new (grown + i) T(std::move(items[i]));
            items[i].~T();
        }
        freeHeap();
        heap_ = grown;
        capacity_ = static_cast<uint32_t>(n);
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        T* slot = ::new (data() + size_) T(std::forward<Args>(args)...);
        ++size_;
        return *slot;
    }
    void push_back(const T& v) { emplace_back(v); }
    void push_back(T&& v) { emplace_back(std::move(v)); }
    void pop_back() { data()[--size_].~T(); }
    // Destroys the items; keeps the storage.
    void clear() {
        while (size_ > 0) pop_back();
    }

private:
    T* inlineData() { return reinterpret_cast<T*>(buffer_); }
    const T* inlineData() const { return reinterpret_cast<const T*>(buffer_); }
    void freeHeap() {
        if (!isInline()) ::operator delete(heap_, std::align_val_t(alignof(T)));
        capacity_ = N;
    }
    // Takes the items of other into this empty, inline vector, leaving other empty.
    void takeFrom(VxInlineVector& other) {
        if (other.isInline()) {
            for (size_t i = 0; i < other.size_; ++i)
                ::new (inlineData() + i) T(std::move(other.inlineData()[i]));
            size_ = other.size_;
            other.clear();
        } else {
            heap_ = other.heap_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.size_ = 0;
            other.capacity_ = N;
        }
    }

    uint32_t size_ = 0;
    uint32_t capacity_ = N;
    union {
        alignas(T) unsigned char buffer_[N * sizeof(T)];
        T* heap_;
    };
};

}  // namespace vexel
