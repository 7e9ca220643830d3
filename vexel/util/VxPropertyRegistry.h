#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

class VxPropertyRegistry;

namespace detail {
template <class T>
struct PropertyOptional : std::false_type {
    using inner = T;
};
template <class T>
struct PropertyOptional<std::optional<T>> : std::true_type {
    using inner = T;
};
}  // namespace detail

// What a property by name holds. Objects are reached through their own registry.
enum class VxPropertyType { BOOL, INT, FLOAT, STRING, OBJECT };

// An object as reflection sees it: its address as the registry's class and that registry.
struct VxPropertyTarget {
    void* self = nullptr;
    const VxPropertyRegistry* registry = nullptr;
    explicit operator bool() const { return self != nullptr && registry != nullptr; }
};

// How reflection finds the registry of a class and sees one of its objects. Classes that
// declare VX_PROPERTIES answer for themselves; classes of other modules (pooled points)
// specialise this.
template <class O>
struct VxPropertyTraits {
    static const VxPropertyRegistry& registry() { return O::staticProperties(); }
    static VxPropertyTarget target(O* o) { return {o->propertySelf(), &o->propertyRegistry()}; }
};

// One member reachable by name. The accessors receive the object as a pointer to the
// registry's class (null for the statics of a static class). Writes come through the
// member's setter where it has one; a property without a setter is read-only.
struct VxProperty {
    String name;
    VxPropertyType type = VxPropertyType::FLOAT;
    bool nullable = false;  // accepts and answers null (an optional Bool, an object)
    // For OBJECT: the registry of the class a written object must be (a function, so that
    // a class can hold objects of its own class).
    const VxPropertyRegistry& (*objectRegistry)() = nullptr;

    std::function<Dynamic(void*)> get;                              // value types
    std::function<void(void*, const Dynamic&)> set;                 // value types, already checked
    std::function<VxPropertyTarget(void*)> getObject;               // OBJECT
    std::function<bool(void*, const VxPropertyTarget&)> setObject;  // OBJECT: false if refused
    // FLOAT properties also take their value as a Float, for writers that run every frame
    // (field tweens); null for the other types.
    std::function<void(void*, Float)> setFloat;

    bool writable() const { return type == VxPropertyType::OBJECT ? bool(setObject) : bool(set); }
};

// The typed members by name of one class: its own properties and its parent class's.
// Reads and writes by name are checked against the declared type; an unknown name, a
// private one (they are never registered), a write of the wrong type or a write to a
// read-only member is refused with an Error and changes nothing.
class VxPropertyRegistry {
public:
    using ToParent = void* (*)(void*);

    VxPropertyRegistry(String className, const VxPropertyRegistry* parent = nullptr,
                       ToParent toParent = nullptr);

    const String& className() const { return className_; }
    const VxPropertyRegistry* parent() const { return parent_; }
    const std::vector<VxProperty>& ownProperties() const { return properties_; }

    // The property and the object adjusted to the class that declares it; null when unknown.
    struct Found {
        const VxProperty* property = nullptr;
        void* self = nullptr;
    };
    Found find(void* self, std::string_view name) const;
    bool has(std::string_view name) const;
    // Whether this class is the named class or derives from it.
    bool isA(std::string_view className) const;

    Dynamic get(void* self, std::string_view name) const;
    void set(void* self, std::string_view name, const Dynamic& value) const;
    VxPropertyTarget getObject(void* self, std::string_view name) const;
    void setObject(void* self, std::string_view name, const VxPropertyTarget& value) const;
    // Follows a dotted path ("scale.x") through object properties to the last one.
    // The result's property is null when a step is unknown or not an object.
    Found resolvePath(void* self, std::string_view path) const;

    void add(VxProperty property);

    // Builds the properties of class C. Getters and setters are callables taking C&
    // (member function pointers included).
    template <class C>
    class Builder {
    public:
        explicit Builder(VxPropertyRegistry& r) : r_(r) {}

        // A plain field, read and written directly.
        template <class T>
        Builder& field(const char* name, T C::*member) {
            return prop(
                name, [member](C& c) -> T { return c.*member; },
                [member](C& c, T v) { c.*member = std::move(v); });
        }
        template <class T>
        Builder& readOnlyField(const char* name, T C::*member) {
            return readOnly(name, [member](C& c) -> T { return c.*member; });
        }
        // A value property with a getter and a setter.
        template <class G, class S>
        Builder& prop(const char* name, G getter, S setter) {
            using T = std::decay_t<std::invoke_result_t<G, C&>>;
            VxProperty p = valueProperty<T>(name, getter);
            p.set = [setter](void* self, const Dynamic& v) {
                std::invoke(setter, *static_cast<C*>(self), fromDynamic<T>(v));
            };
            if constexpr (std::is_same_v<T, Float>)
                p.setFloat = [setter](void* self, Float v) { std::invoke(setter, *static_cast<C*>(self), v); };
            r_.add(std::move(p));
            return *this;
        }
        template <class G>
        Builder& readOnly(const char* name, G getter) {
            using T = std::decay_t<std::invoke_result_t<G, C&>>;
            r_.add(valueProperty<T>(name, getter));
            return *this;
        }
        // An object property. The getter answers a pointer (or Ref) to an object of class O
        // with a registry; the setter, when given, takes an O* (null allowed when nullable).
        template <class O, class G>
        Builder& object(const char* name, G getter) {
            r_.add(objectProperty<O>(name, getter));
            return *this;
        }
        template <class O, class G, class S>
        Builder& object(const char* name, G getter, S setter, bool nullable = true) {
            VxProperty p = objectProperty<O>(name, getter);
            p.nullable = nullable;
            p.setObject = [setter](void* self, const VxPropertyTarget& v) {
                O* o = nullptr;
                if (v.self) {
                    if (!v.registry) return false;
                    o = static_cast<O*>(v.registry->castTo(v.self, &VxPropertyTraits<O>::registry()));
                    if (!o) return false;
                }
                std::invoke(setter, *static_cast<C*>(self), o);
                return true;
            };
            r_.add(std::move(p));
            return *this;
        }

    private:
        VxPropertyRegistry& r_;

        template <class T, class G>
        static VxProperty valueProperty(const char* name, G getter) {
            VxProperty p;
            p.name = name;
            p.type = typeOf<T>();
            p.nullable = detail::PropertyOptional<T>::value;
            p.get = [getter](void* self) {
                return toDynamic<T>(std::invoke(getter, *static_cast<C*>(self)));
            };
            return p;
        }
        template <class O, class G>
        static VxProperty objectProperty(const char* name, G getter) {
            VxProperty p;
            p.name = name;
            p.type = VxPropertyType::OBJECT;
            p.nullable = true;
            p.objectRegistry = &VxPropertyTraits<O>::registry;
            p.getObject = [getter](void* self) {
                auto&& value = std::invoke(getter, *static_cast<C*>(self));
                O* o = rawPointer(value);
                if (!o) return VxPropertyTarget{};
                return VxPropertyTraits<O>::target(o);
            };
            return p;
        }
    };

    // Converts an object seen as this class into the given ancestor class (null when the
    // ancestor is not in this class's chain).
    void* castTo(void* self, const VxPropertyRegistry* ancestor) const;

    template <class T>
    static constexpr VxPropertyType typeOf() {
        using V = typename detail::PropertyOptional<T>::inner;
        if constexpr (std::is_same_v<V, bool>)
            return VxPropertyType::BOOL;
        else if constexpr (std::is_same_v<V, Int>)
            return VxPropertyType::INT;
        else if constexpr (std::is_same_v<V, Float>)
            return VxPropertyType::FLOAT;
        else if constexpr (std::is_same_v<V, String>)
            return VxPropertyType::STRING;
        else
            static_assert(std::is_same_v<V, bool>,
                          "properties by name hold Bool, Int, Float, String or objects");
    }

    template <class T>
    static Dynamic toDynamic(const T& v) {
        if constexpr (detail::PropertyOptional<T>::value)
            return v ? Dynamic(*v) : Dynamic(nullptr);
        else
            return Dynamic(v);
    }
    // The value is already checked against the property's type.
    template <class T>
    static T fromDynamic(const Dynamic& v) {
        if constexpr (detail::PropertyOptional<T>::value) {
            if (v.is_null()) return std::nullopt;
            return fromDynamic<typename detail::PropertyOptional<T>::inner>(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            return v.get<bool>();
        } else if constexpr (std::is_same_v<T, Int>) {
            return v.get<Int>();
        } else if constexpr (std::is_same_v<T, Float>) {
            return platform::dynamicToFloat(v);
        } else {
            return v.get<String>();
        }
    }

private:
    template <class P>
    static auto* rawPointer(P& p) {
        if constexpr (std::is_pointer_v<std::decay_t<P>>)
            return p;
        else
            return p.get();
    }

    String className_;
    const VxPropertyRegistry* parent_;
    ToParent toParent_;
    std::vector<VxProperty> properties_;

    [[noreturn]] void refuse(std::string_view name, const String& why) const;
    void check(const VxProperty& p, const Dynamic& value) const;
};

// Declares the members by name of a class: its registry (built on first use) and the
// virtual accessors through which a base pointer reaches the most derived class's table.
#define VX_PROPERTIES(Class)                                                                            \
public:                                                                                                 \
    static const ::vexel::VxPropertyRegistry& staticProperties();                                       \
    const ::vexel::VxPropertyRegistry& propertyRegistry() const override { return staticProperties(); } \
    void* propertySelf() override { return static_cast<void*>(this); }

// For the root of a hierarchy: the same, declaring the virtual accessors.
#define VX_PROPERTIES_ROOT(Class)                                                                      \
public:                                                                                                \
    static const ::vexel::VxPropertyRegistry& staticProperties();                                      \
    virtual const ::vexel::VxPropertyRegistry& propertyRegistry() const { return staticProperties(); } \
    virtual void* propertySelf() { return static_cast<void*>(this); }

// The cast a derived registry uses to reach its parent's accessors.
template <class Derived, class Base>
void* vxToParent(void* self) {
    return static_cast<void*>(static_cast<Base*>(static_cast<Derived*>(self)));
}

}  // namespace vexel
