#pragma once

#include <concepts>
#include <type_traits>
#include <typeinfo>

#include "vexel/VxTypes.h"

// Gives a class its registered dotted name. Put it at the top of the class body (it
// leaves the access public):
//   class VxKeyboard : public VxKeyManager {
//       VX_CLASS_NAME(VxKeyboard, "vexel.input.keyboard.VxKeyboard");
//       ...
// A subclass does not inherit it; a class without one is known by its C++ name with "::"
// written as "." ("game::PlayState" is "game.PlayState").
#define VX_CLASS_NAME(Self, dotted) \
public:                             \
    using VxClassOwner = Self;      \
    static constexpr const char* vxClassName = dotted

namespace vexel {

// A runtime class reference: what group recycling, forEachOfType and class-name lookups
// need of a class. There is one VxClass per C++ type, made on first use and kept for the
// process; compare them by address.
//
//   const VxClass& c = VxClass::get<VxSprite>();
//   c.isInstance(member);          // VxSprite or a subclass
//   c.isExactClassOf(member);      // the same registered name
//   Ref<VxSprite> s = c.createAs<VxSprite>();
//   VxClass::of(*member).name;     // run-time class of an object
class VxClass {
public:
    using InstanceTest = bool (*)(const RefCounted*);
    using Factory = Ref<RefCounted> (*)();

    // The registered dotted name, such as "vexel.VxSprite".
    const String& name() const { return _name; }
    const std::type_info& type() const { return *_type; }

    // Whether obj is an instance of this class or of a subclass (false for null).
    bool isInstance(const RefCounted* obj) const;
    template <class U>
    bool isInstance(const Ref<U>& obj) const {
        return isInstance(static_cast<const RefCounted*>(obj.get()));
    }

    // Whether obj's run-time class has this class's name exactly (subclasses do not count).
    bool isExactClassOf(const RefCounted* obj) const;
    template <class U>
    bool isExactClassOf(const Ref<U>& obj) const {
        return isExactClassOf(static_cast<const RefCounted*>(obj.get()));
    }

    // A new instance made with no constructor arguments, or null when the class cannot be
    // made that way (abstract, no default constructor, or not a shared object).
    bool canCreate() const { return _factory != nullptr; }
    Ref<RefCounted> create() const { return _factory ? _factory() : Ref<RefCounted>(); }
    template <class U>
    Ref<U> createAs() const {
        return platform::refCast<U>(create());
    }

    // The class of T. A class may make its no-argument instances itself (two-phase
    // construction) by declaring `static Ref<T> vxCreate()`.
    template <class T>
    static const VxClass& get();

    // The run-time class of obj. Classes are known once get<T>() has run for them, which
    // this does for obj's static type; a more derived class never asked for is known by
    // its C++ name only, with an exact-type instance test and no factory.
    template <class T>
    static const VxClass& of(const T& obj) {
        const VxClass& declared = get<T>();
        if constexpr (std::is_polymorphic_v<T>) {
            if (typeid(obj) != typeid(T)) return ofType(typeid(obj));
        }
        return declared;
    }
    template <class T>
    static const VxClass& of(const Ref<T>& obj) {
        return of(*obj);
    }
    // The class registered for a C++ type, or an entry made from its name.
    static const VxClass& ofType(const std::type_info& type);

    VxClass(const VxClass&) = delete;
    VxClass& operator=(const VxClass&) = delete;

private:
    VxClass() = default;
    friend struct VxClassRegistry;

    static const VxClass& registerClass(const std::type_info& type, const char* name, InstanceTest test,
                                        Factory factory);

    template <class T>
    static const char* declaredName() {
        if constexpr (requires { typename T::VxClassOwner; }) {
            if constexpr (std::is_same_v<typename T::VxClassOwner, T>) return T::vxClassName;
        }
        return nullptr;
    }

    String _name;
    const std::type_info* _type = nullptr;
    InstanceTest _isInstance = nullptr;  // null: only the exact type counts
    Factory _factory = nullptr;
};

// A class made by its own factory rather than its constructor (a concept at namespace scope:
// some clangs refuse a requires-expression inside a lambda of a template).
template <class T>
concept HasVxCreate = requires {
    { T::vxCreate() } -> std::same_as<Ref<T>>;
};

template <class T>
const VxClass& VxClass::get() {
    static const VxClass& cls = []() -> const VxClass& {
        InstanceTest test = nullptr;
        Factory factory = nullptr;
        if constexpr (std::is_base_of_v<RefCounted, T>) {
            test = [](const RefCounted* obj) { return dynamic_cast<const T*>(obj) != nullptr; };
            if constexpr (HasVxCreate<T>)
                factory = []() -> Ref<RefCounted> { return T::vxCreate(); };
            else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                factory = []() -> Ref<RefCounted> { return makeRef<T>(); };
        }
        return registerClass(typeid(T), declaredName<T>(), test, factory);
    }();
    return cls;
}

}  // namespace vexel
