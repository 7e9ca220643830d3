#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/SlabHeap.h"

namespace platform {

class WeakFlag;

// Base of every shared engine object. The count is not atomic: all of this runs on the
// main thread. Objects are created with makeRef and owned by Ref handles only.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) : weak_(nullptr), refCount_(0) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted();

    // Shared objects are made and dropped in numbers every frame and walked in long lists:
    // their memory comes from the slab heap (recycled blocks, packed, on huge pages).
    static void* operator new(size_t size) { return SlabHeap::allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { SlabHeap::release(p, size); }
    // Over-aligned classes (none yet) keep the system allocator's aligned forms.
    static void* operator new(size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

    // A handle made while the object is being destroyed would free it a second time.
    void retain() const {
        if (refCount_ < 0) [[unlikely]] {
            if (!isMember()) retainWhileDestroyed();
        }
        ++refCount_;
    }
    // Weak handles see the object as gone before its destructors run, so none of them can
    // hand out a new handle to it from there.
    void release() const {
        if (--refCount_ <= 0) [[unlikely]]
            releaseSlow();
    }
    // The handles to the object; negative while the last handle's release destroys it.
    int32_t refCount() const { return isMember() ? refCount_ - MEMBER : refCount_; }

    // The flag shared with weak handles; created on first use, cleared when this dies. A
    // member shares its owner's.
    WeakFlag* weakFlag() const;

    // [SECTION] Members
    // An object may live inside another one's memory (an object's own points): handles to
    // it count as usual, but it is never freed by them. When the owner's last handle goes
    // while one of its members is still held from outside, the owner stays whole (its weak
    // handles already see it as gone) until the last such handle goes; so a handle to a
    // member keeps its owner, as an aliasing shared pointer does.

    // Makes this object a member of `owner`; done once, before any weak handle to it.
    void bindToOwner(const RefCounted& owner) {
        refCount_ += MEMBER;
        owner_ = &owner;
    }
    bool isMember() const { return refCount_ >= MEMBER && refCount_ < MEMBER_END; }
    // The object this one lives in; null when it is not a member.
    const RefCounted* memberOwner() const { return isMember() ? owner_ : nullptr; }

protected:
    // Whether a member is still held by handles other than the owner's own; asked when the
    // owner's last handle goes, and again, while it waits, whenever a member's handle goes.
    virtual bool membersHeld() const { return false; }

private:
    static constexpr int32_t DESTROYING = INT32_MIN / 2;
    // A member's count is offset by MEMBER; a waiting owner's count is WAITING.
    static constexpr int32_t MEMBER = INT32_MIN / 4;
    static constexpr int32_t MEMBER_END = INT32_MIN / 8;
    static constexpr int32_t WAITING = INT32_MIN / 16;
    [[noreturn]] static void retainWhileDestroyed();
    void releaseSlow() const;
    void destroyNow() const;

    // A member has no weak flag of its own: the slot holds its owner.
    union {
        mutable WeakFlag* weak_ = nullptr;
        const RefCounted* owner_;
    };
    // Last, so that a derived class's first small fields fill the padding after it (a
    // point's coordinates then follow 24 bytes of header).
    mutable int32_t refCount_ = 0;
};

// Tells weak handles whether their object still lives. Counted separately so that the
// flag outlives the object while handles point to it.
class WeakFlag {
public:
    bool alive = true;
    int32_t count = 0;
    void retain() { ++count; }
    // Out of line: inlined into a pair of handle destructors, the compiler cannot tell that
    // the first does not free the flag and warns of a use after free.
    void release();
};

inline WeakFlag* RefCounted::weakFlag() const {
    if (isMember()) return owner_->weakFlag();
    if (!weak_) {
        weak_ = new WeakFlag();
        weak_->alive = refCount_ >= 0;
        weak_->retain();
    }
    return weak_;
}

inline RefCounted::~RefCounted() {
    if (weak_ && !isMember()) {
        weak_->alive = false;
        weak_->release();
    }
}

// Intrusive strong handle. The count is reached through RefCounted itself, so a class may
// have members of its own named retain or release (a key's release, a record's release).
template <class T>
class Ref {
    static void up(const T* p) { static_cast<const RefCounted*>(p)->retain(); }
    static void down(const T* p) { static_cast<const RefCounted*>(p)->release(); }

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Explicit: a raw pointer becomes an owner only where the code says so.
    explicit Ref(T* p) : p_(p) {
        if (p_) up(p_);
    }
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) up(p_);
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : p_(o.get()) {
        if (p_) up(p_);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() {
        if (p_) down(p_);
    }

    Ref& operator=(const Ref& o) {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Ref().swap(*this);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without releasing.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return p_ == o.get();
    }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// Weak handle: does not keep the object alive; lock() gives null once it is gone.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) { reset(p); }
    WeakRef(const Ref<T>& r) { reset(r.get()); }
    WeakRef(const WeakRef& o) : p_(o.p_), flag_(o.flag_) {
        if (flag_) flag_->retain();
    }
    WeakRef& operator=(const WeakRef& o) {
        if (this != &o) {
            WeakRef tmp(o);
            std::swap(p_, tmp.p_);
            std::swap(flag_, tmp.flag_);
        }
        return *this;
    }
    ~WeakRef() {
        if (flag_) flag_->release();
    }

    void reset(T* p = nullptr) {
        if (flag_) flag_->release();
        p_ = p;
        flag_ = p ? p->weakFlag() : nullptr;
        if (flag_) flag_->retain();
    }
    bool expired() const { return !flag_ || !flag_->alive; }
    T* get() const { return expired() ? nullptr : p_; }
    Ref<T> lock() const { return Ref<T>(get()); }

private:
    T* p_ = nullptr;
    WeakFlag* flag_ = nullptr;
};

}  // namespace platform
