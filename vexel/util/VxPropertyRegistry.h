#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxValue.h"

namespace vexel {

namespace detail {
template <class T>
struct PropertyOptional : std::false_type {
    using inner = T;
};
template <class T>
struct PropertyOptional<std::optional<T>> : std::true_type {
    using inner = T;
};

// The conversions of property values (Bool, Int, Float, String and their optionals), out
// of line so that the classes that build a table need no record type. A value read from a
// record is already checked against the property's type.
template <class T>
void propertyToDynamic(const T& v, Dynamic& out);
template <class T>
void propertyFromDynamic(const Dynamic& v, T& out);

// Whether a number fits a 32-bit Int.
bool dynamicFitsInt(const Dynamic& v);
}  // namespace detail

// What a property by name holds. Objects are reached through their own registry; lists
// hold values or objects.
enum class VxPropertyType { BOOL, INT, FLOAT, STRING, OBJECT, LIST };

// One method reachable by name. The call receives the object as a pointer to the
// registry's class (null for a static class) and arguments already counted; it converts
// and checks each one before anything runs. Missing trailing arguments are null, which
// the method's optional parameters take as absent.
struct VxMethod {
    String name;
    size_t minArgs = 0;
    size_t maxArgs = 0;
    std::function<VxValue(void*, const std::vector<VxValue>&)> call;
};

// Thrown by an argument conversion; the registry turns it into an Error naming the method.
struct VxArgMismatch {
    size_t index;
    String expected;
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

    std::function<void(void*, Dynamic&)> read;       // value types: writes the value to `out`
    std::function<void(void*, const Dynamic&)> set;  // value types, already checked
    // Value types whose setter does more than store: stores the value only (a plain field
    // write). Null where the setter only stores, or where no field holds the value.
    std::function<void(void*, const Dynamic&)> setField;
    std::function<VxPropertyTarget(void*)> getObject;               // OBJECT
    std::function<bool(void*, const VxPropertyTarget&)> setObject;  // OBJECT: false if refused
    // FLOAT properties also take their value as a Float, for writers that run every frame
    // (field tweens); null for the other types.
    std::function<void(void*, Float)> setFloat;
    // LIST: the items, and the writer that replaces them with items already converted, or
    // empties the list for null. A container is never freed or replaced by a write.
    std::function<std::vector<VxValue>(void*)> getList;
    std::function<void(void*, const std::vector<VxValue>*)> setList;

    // The value of a value type, through `read`.
    Dynamic get(void* self) const;

    bool writable() const {
        if (type == VxPropertyType::OBJECT) return bool(setObject);
        if (type == VxPropertyType::LIST) return bool(setList);
        return bool(set);
    }
};

// The typed members by name of one class: its own properties and its parent class's.
// Reads and writes by name are checked against the declared type; an unknown name (a
// member a class does not list by name, whatever its spelling: a leading underscore marks
// no member as private here), a write of the wrong type or a write to a read-only member
// is refused with an Error and changes nothing.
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
    // The same as a Bool, Int, Float or String, for callers that hold no record: none when
    // the property answers null. An Int also reads as a Float; any other type is refused
    // with an Error, as an unknown name is.
    template <PlainValueType T>
    std::optional<T> get(void* self, std::string_view name) const;
    // A write as a property: through the member's setter.
    void set(void* self, std::string_view name, const Dynamic& value) const;
    // The same with a plain value, for callers that hold no record (a null text writes null).
    void set(void* self, std::string_view name, Bool value) const;
    void set(void* self, std::string_view name, Int value) const;
    void set(void* self, std::string_view name, Float value) const;
    void set(void* self, std::string_view name, const char* value) const;
    void set(void* self, std::string_view name, const String& value) const;
    // Any other pointer would pass as a Bool.
    template <class T>
    void set(void* self, std::string_view name, T* value) const = delete;
    // A plain field write: stores the value without running the setter's behaviour, where a
    // field holds it; otherwise the same as set. Checked as set is.
    void setField(void* self, std::string_view name, const Dynamic& value) const;
    void setField(void* self, std::string_view name, Bool value) const;
    void setField(void* self, std::string_view name, Int value) const;
    void setField(void* self, std::string_view name, Float value) const;
    void setField(void* self, std::string_view name, const char* value) const;
    void setField(void* self, std::string_view name, const String& value) const;
    template <class T>
    void setField(void* self, std::string_view name, T* value) const = delete;
    VxPropertyTarget getObject(void* self, std::string_view name) const;
    void setObject(void* self, std::string_view name, const VxPropertyTarget& value) const;
    std::vector<VxValue> getList(void* self, std::string_view name) const;
    // Replaces the list's items; null empties it. A wrong item refuses the whole write.
    void setList(void* self, std::string_view name, const std::optional<std::vector<VxValue>>& items) const;

    // [SECTION] Methods
    struct FoundMethod {
        const VxMethod* method = nullptr;
        void* self = nullptr;
    };
    FoundMethod findMethod(void* self, std::string_view name) const;
    bool hasMethod(std::string_view name) const;
    // Calls a method by name; an unknown name, a wrong number of arguments or an argument of
    // the wrong type is refused with an Error before the method runs.
    VxValue call(void* self, std::string_view name, const std::vector<VxValue>& args = {}) const;
    void addMethod(VxMethod method);
    const std::vector<VxMethod>& ownMethods() const { return methods_; }

    // [SECTION] Creation from arguments
    // Whether the class can be made by name from a list of constructor arguments.
    bool canCreate() const { return static_cast<bool>(constructor_.call); }
    // A new object from the arguments, checked as a method's are; refused with an Error
    // when the class has no constructor by name.
    VxValue create(const std::vector<VxValue>& args = {}) const;
    void setConstructor(VxMethod constructor);
    // Follows a dotted path ("scale.x") through object properties to the last one.
    // The result's property is null when a step is unknown or not an object.
    Found resolvePath(void* self, std::string_view path) const;

    void add(VxProperty property);

    // Builds the properties of class C. Getters and setters are callables taking C&
    // (member function pointers included).
    template <class C>
    class Builder {
    public:
        using Target = C;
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
                T value;
                detail::propertyFromDynamic(v, value);
                std::invoke(setter, *static_cast<C*>(self), std::move(value));
            };
            if constexpr (std::is_same_v<T, Float>)
                p.setFloat = [setter](void* self, Float v) {
                    std::invoke(setter, *static_cast<C*>(self), v);
                };
            // A getter that is the field itself gives the plain field write.
            if constexpr (std::is_member_object_pointer_v<G>) {
                if constexpr (std::is_assignable_v<std::invoke_result_t<G, C&>, T>)
                    p.setField = [getter](void* self, const Dynamic& v) {
                        detail::propertyFromDynamic(v, std::invoke(getter, *static_cast<C*>(self)));
                    };
            }
            r_.add(std::move(p));
            return *this;
        }
        // A value property whose setter has behaviour, and the field that a plain field
        // write stores into.
        template <class G, class S, class F>
        Builder& propWithField(const char* name, G getter, S setter, F store) {
            using T = std::decay_t<std::invoke_result_t<G, C&>>;
            prop(name, getter, setter);
            VxProperty& p = r_.properties_.back();
            p.setField = [store](void* self, const Dynamic& v) {
                T value;
                detail::propertyFromDynamic(v, value);
                std::invoke(store, *static_cast<C*>(self), std::move(value));
            };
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

        // A method: a member function of C (or of a base), or a callable taking C& first.
        // Its parameters may be Bool, Int, Float, String, plain values (Dynamic), optionals,
        // vectors, and objects with members by name: by reference when they must be given,
        // by pointer or Ref when null will do. Optionals, pointers and Refs may be left out
        // at the end. The result is any of these, or nothing.
        template <class F>
        Builder& method(const char* name, F f);
        // A method of the class rather than of an object: a callable without C&.
        template <class F>
        Builder& staticMethod(const char* name, F f);
        // The constructor by name: a callable without C& that answers the new object.
        template <class F>
        Builder& constructor(F f);
        // A container member (a vector of values or of Refs) as a list.
        template <class T>
        Builder& list(const char* name, std::vector<T> C::*member);
        template <class G>
        Builder& readOnlyList(const char* name, G getter);

        // Members of the class rather than of an object, for a registry of statics: the
        // accessors take no object.
        template <class G, class S>
        Builder& staticProp(const char* name, G getter, S setter) {
            using T = std::decay_t<std::invoke_result_t<G>>;
            VxProperty p = valueProperty<T>(name, [getter](C&) { return getter(); });
            p.read = [getter](void*, Dynamic& out) { detail::propertyToDynamic<T>(getter(), out); };
            p.set = [setter](void*, const Dynamic& v) {
                T value;
                detail::propertyFromDynamic(v, value);
                setter(std::move(value));
            };
            r_.add(std::move(p));
            return *this;
        }
        template <class G>
        Builder& staticReadOnly(const char* name, G getter) {
            using T = std::decay_t<std::invoke_result_t<G>>;
            VxProperty p = valueProperty<T>(name, [getter](C&) { return getter(); });
            p.read = [getter](void*, Dynamic& out) { detail::propertyToDynamic<T>(getter(), out); };
            r_.add(std::move(p));
            return *this;
        }
        template <class O, class G>
        Builder& staticObject(const char* name, G getter) {
            VxProperty p;
            p.name = name;
            p.type = VxPropertyType::OBJECT;
            p.nullable = true;
            p.objectRegistry = &VxPropertyTraits<O>::registry;
            p.getObject = [getter](void*) {
                auto&& value = getter();
                O* o = rawPointer(value);
                return o ? VxPropertyTraits<O>::target(o) : VxPropertyTarget{};
            };
            r_.add(std::move(p));
            return *this;
        }
        template <class G>
        Builder& staticReadOnlyList(const char* name, G getter);

    private:
        VxPropertyRegistry& r_;

        template <class T, class G>
        static VxProperty valueProperty(const char* name, G getter) {
            VxProperty p;
            p.name = name;
            p.type = typeOf<T>();
            p.nullable = detail::PropertyOptional<T>::value;
            p.read = [getter](void* self, Dynamic& out) {
                detail::propertyToDynamic<T>(std::invoke(getter, *static_cast<C*>(self)), out);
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
    std::vector<VxMethod> methods_;
    VxMethod constructor_;

    [[noreturn]] void refuse(std::string_view name, const String& why) const;
    void check(const VxProperty& p, const Dynamic& value) const;
};

// [SECTION] Conversions of method arguments, results and list items

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using item = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using object = T;
};
// Items that a list of plain values holds (an array of them is answered as a record array).
template <class T>
struct IsPlainItem : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                                        std::is_same_v<T, String> || std::is_same_v<T, Dynamic>> {};
template <class T>
struct IsPlainItem<std::vector<T>> : IsPlainItem<T> {};

// The items of an array argument given as a record array; refused when it is not one.
std::vector<VxValue> arrayItems(const VxValue& v, size_t i);
// A record array of the plain values of the items.
VxValue plainArray(const std::vector<VxValue>& items);

template <class T>
constexpr bool declaresOwnMembers() {
    if constexpr (requires { &T::propertySelf; })
        return std::is_same_v<decltype(&T::propertySelf), void* (T::*)()>;
    else
        return true;
}

// How one parameter of type T (decayed) is made from a VxValue: `Stored` is what the
// conversion keeps, `pass` hands it to the function.
template <class T>
struct MethodArg {
    // A reference to an object with members by name: must not be null.
    using Stored = T*;
    static constexpr bool optional = false;
    // A class without a table of its own would be cast to it from its base's.
    static_assert(declaresOwnMembers<T>(), "an object parameter's class declares its own members by name");
    static T* from(const VxValue& v, size_t i) {
        if (!v.object) throw VxArgMismatch{i, "an object of " + VxPropertyTraits<T>::registry().className()};
        void* p = v.object.registry->castTo(v.object.self, &VxPropertyTraits<T>::registry());
        if (!p) throw VxArgMismatch{i, "an object of " + VxPropertyTraits<T>::registry().className()};
        return static_cast<T*>(p);
    }
    static T& pass(T* p) { return *p; }
};
template <class T>
struct ValueArg {
    using Stored = T;
    static constexpr bool optional = false;
    static T pass(const T& v) { return v; }
};
// The plain values, converted in VxPropertyRegistry.cpp.
template <>
struct MethodArg<bool> : ValueArg<bool> {
    static bool from(const VxValue& v, size_t i);
};
template <>
struct MethodArg<Int> : ValueArg<Int> {
    static Int from(const VxValue& v, size_t i);
};
template <>
struct MethodArg<Float> : ValueArg<Float> {
    static Float from(const VxValue& v, size_t i);
};
template <>
struct MethodArg<String> : ValueArg<String> {
    static String from(const VxValue& v, size_t i);
};
// Any plain value, unchecked (records, for instance).
template <>
struct MethodArg<Dynamic> : ValueArg<Dynamic> {
    static Dynamic from(const VxValue& v, size_t i);
};
// Anything, as given.
template <>
struct MethodArg<VxValue> : ValueArg<VxValue> {
    static constexpr bool optional = true;
    static VxValue from(const VxValue& v, size_t) { return v; }
};
template <class T>
struct MethodArg<std::optional<T>> : ValueArg<std::optional<T>> {
    static constexpr bool optional = true;
    static std::optional<T> from(const VxValue& v, size_t i) {
        if (v.isNull()) return std::nullopt;
        return MethodArg<T>::from(v, i);
    }
};
// A pointer or a Ref to an object: null allowed, so it may be left out at the end (an
// object that must be given is taken by reference).
template <class T>
struct MethodArg<T*> : ValueArg<T*> {
    static constexpr bool optional = true;
    static T* from(const VxValue& v, size_t i) {
        if (v.isNull()) return nullptr;
        return MethodArg<T>::from(v, i);
    }
};
template <class T>
struct MethodArg<Ref<T>> : ValueArg<Ref<T>> {
    static constexpr bool optional = true;
    static Ref<T> from(const VxValue& v, size_t i) {
        T* p = MethodArg<T*>::from(v, i);
        // An object that no Ref holds lives inside another one: a new owner would free it.
        if constexpr (std::is_base_of_v<RefCounted, T>)
            if (p && p->refCount() == 0) throw VxArgMismatch{i, "a shared object"};
        return Ref<T>(p);
    }
};
// An array of values.
template <class T>
struct MethodArg<std::vector<T>> : ValueArg<std::vector<T>> {
    static std::vector<T> from(const VxValue& v, size_t i) {
        std::vector<T> out;
        if (v.isList) {
            out.reserve(v.items.size());
            for (const VxValue& item : v.items) out.push_back(MethodArg<T>::from(item, i));
            return out;
        }
        const std::vector<VxValue> items = arrayItems(v, i);
        out.reserve(items.size());
        for (const VxValue& item : items) out.push_back(MethodArg<T>::from(item, i));
        return out;
    }
};

// How a result (or a list item) of type R becomes a VxValue.
template <class R>
VxValue methodResult(R&& r) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<T, VxValue> || std::is_same_v<T, Dynamic> || std::is_arithmetic_v<T> ||
                  std::is_enum_v<T> || std::is_same_v<T, String>) {
        return VxValue(std::forward<R>(r));
    } else if constexpr (PropertyOptional<T>::value) {
        return r ? methodResult(*r) : VxValue();
    } else if constexpr (IsVector<T>::value) {
        std::vector<VxValue> items;
        items.reserve(r.size());
        // (A vector of Bool answers proxies: the cast makes them Bool.)
        for (const auto& item : r)
            items.push_back(methodResult(static_cast<const typename IsVector<T>::item&>(item)));
        if constexpr (IsPlainItem<T>::value)
            return plainArray(items);
        else
            return VxValue::list(std::move(items));
    } else if constexpr (IsRef<T>::value) {
        VxValue v = methodResult(r.get());
        if constexpr (std::is_base_of_v<RefCounted, typename IsRef<T>::object>)
            if (v.isObject()) v.holder = r;
        return v;
    } else if constexpr (std::is_pointer_v<T>) {
        using O = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (!r) return VxValue();
        return VxValue(VxPropertyTraits<O>::target(const_cast<O*>(r)));
    } else {
        // An object by reference.
        using O = std::remove_cv_t<T>;
        return VxValue(VxPropertyTraits<O>::target(const_cast<O*>(&r)));
    }
}

// The signature of a method: a member function pointer or a callable's call operator.
template <class F>
struct MethodSignature : MethodSignature<decltype(&F::operator())> {};
template <class R, class K, class... A>
struct MethodSignature<R (K::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class K, class... A>
struct MethodSignature<R (K::*)(A...) const> : MethodSignature<R (K::*)(A...)> {};
template <class R, class K, class... A>
struct MethodSignature<R (K::*)(A...) noexcept> : MethodSignature<R (K::*)(A...)> {};
template <class R, class K, class... A>
struct MethodSignature<R (K::*)(A...) const noexcept> : MethodSignature<R (K::*)(A...)> {};
template <class R, class... A>
struct MethodSignature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};

template <class Tuple>
struct DropFirst {
    using type = std::tuple<>;
};
template <class First, class... Rest>
struct DropFirst<std::tuple<First, Rest...>> {
    using type = std::tuple<Rest...>;
};
// The parameters a method by name takes: a member function's own, a callable's after C&.
template <class F, bool Member = std::is_member_function_pointer_v<F>>
struct MethodParams {
    using type = typename MethodSignature<F>::Args;
};
template <class F>
struct MethodParams<F, false> {
    using type = typename DropFirst<typename MethodSignature<F>::Args>::type;
};

// Converts the arguments (left to right), then calls f with the leading `self...` and them.
template <class R, class... A, class F, size_t... I, class... Self>
VxValue invokeMethod(std::tuple<A...>*, std::index_sequence<I...>, F& f, const std::vector<VxValue>& args,
                     Self&... self) {
    static const VxValue absent;
    [[maybe_unused]] auto at = [&args](size_t i) -> const VxValue& {
        return i < args.size() ? args[i] : absent;
    };
    std::tuple<typename MethodArg<std::remove_cvref_t<A>>::Stored...> converted{
        MethodArg<std::remove_cvref_t<A>>::from(at(I), I)...};
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, self..., MethodArg<std::remove_cvref_t<A>>::pass(std::get<I>(converted))...);
        return VxValue();
    } else {
        return methodResult(
            std::invoke(f, self..., MethodArg<std::remove_cvref_t<A>>::pass(std::get<I>(converted))...));
    }
}

template <class... A>
constexpr size_t requiredArgs(std::tuple<A...>*) {
    constexpr bool optional[] = {MethodArg<std::remove_cvref_t<A>>::optional..., false};
    size_t n = sizeof...(A);
    while (n > 0 && optional[n - 1]) --n;
    return n;
}

}  // namespace detail

template <class C>
template <class F>
VxPropertyRegistry::Builder<C>& VxPropertyRegistry::Builder<C>::method(const char* name, F f) {
    using Sig = detail::MethodSignature<F>;
    // A member function's own object comes first; a callable's first parameter is C&.
    using Args = typename detail::MethodParams<F>::type;
    using R = typename Sig::Result;
    VxMethod m;
    m.name = name;
    m.maxArgs = std::tuple_size_v<Args>;
    m.minArgs = detail::requiredArgs(static_cast<Args*>(nullptr));
    m.call = [f](void* self, const std::vector<VxValue>& args) mutable {
        C& object = *static_cast<C*>(self);
        return detail::invokeMethod<R>(static_cast<Args*>(nullptr),
                                       std::make_index_sequence<std::tuple_size_v<Args>>{}, f, args, object);
    };
    r_.addMethod(std::move(m));
    return *this;
}

namespace detail {
// A method of a class rather than of an object: a callable without the object.
template <class F>
VxMethod staticMethodOf(const char* name, F f) {
    using Sig = MethodSignature<std::conditional_t<std::is_function_v<F>, F*, F>>;
    using Args = typename Sig::Args;
    using R = typename Sig::Result;
    VxMethod m;
    m.name = name;
    m.maxArgs = std::tuple_size_v<Args>;
    m.minArgs = requiredArgs(static_cast<Args*>(nullptr));
    m.call = [f](void*, const std::vector<VxValue>& args) mutable {
        return invokeMethod<R>(static_cast<Args*>(nullptr),
                               std::make_index_sequence<std::tuple_size_v<Args>>{}, f, args);
    };
    return m;
}
}  // namespace detail

template <class C>
template <class F>
VxPropertyRegistry::Builder<C>& VxPropertyRegistry::Builder<C>::staticMethod(const char* name, F f) {
    r_.addMethod(detail::staticMethodOf(name, std::move(f)));
    return *this;
}

template <class C>
template <class F>
VxPropertyRegistry::Builder<C>& VxPropertyRegistry::Builder<C>::constructor(F f) {
    r_.setConstructor(detail::staticMethodOf("new", std::move(f)));
    return *this;
}

template <class C>
template <class T>
VxPropertyRegistry::Builder<C>& VxPropertyRegistry::Builder<C>::list(const char* name,
                                                                     std::vector<T> C::*member) {
    readOnlyList(name, [member](C& c) -> const std::vector<T>& { return c.*member; });
    VxProperty& p = r_.properties_.back();
    p.setList = [member](void* self, const std::vector<VxValue>* items) {
        std::vector<T>& target = static_cast<C*>(self)->*member;
        if (!items) {
            target.clear();
            return;
        }
        std::vector<T> converted;
        converted.reserve(items->size());
        for (size_t i = 0; i < items->size(); ++i)
            converted.push_back(detail::MethodArg<T>::from((*items)[i], i));
        target = std::move(converted);
    };
    return *this;
}

template <class C>
template <class G>
VxPropertyRegistry::Builder<C>& VxPropertyRegistry::Builder<C>::readOnlyList(const char* name, G getter) {
    VxProperty p;
    p.name = name;
    p.type = VxPropertyType::LIST;
    p.getList = [getter](void* self) {
        std::vector<VxValue> out;
        const auto& items = std::invoke(getter, *static_cast<C*>(self));
        out.reserve(items.size());
        for (const auto& item : items) out.push_back(detail::methodResult(item));
        return out;
    };
    r_.add(std::move(p));
    return *this;
}

template <class C>
template <class G>
VxPropertyRegistry::Builder<C>& VxPropertyRegistry::Builder<C>::staticReadOnlyList(const char* name,
                                                                                   G getter) {
    VxProperty p;
    p.name = name;
    p.type = VxPropertyType::LIST;
    p.getList = [getter](void*) {
        std::vector<VxValue> out;
        const auto& items = getter();
        out.reserve(items.size());
        for (const auto& item : items) out.push_back(detail::methodResult(item));
        return out;
    };
    r_.add(std::move(p));
    return *this;
}

// Calls a method of an object by name.
template <class O>
VxValue vxCall(O& object, std::string_view name, const std::vector<VxValue>& args = {}) {
    VxPropertyTarget t = VxPropertyTraits<O>::target(&object);
    return t.registry->call(t.self, name, args);
}

}  // namespace vexel
