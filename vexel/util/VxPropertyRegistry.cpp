/*
 * Finds a class's properties and methods by name and reads, writes or calls them after checking
 * types, so that data or scripts can work with objects without knowing their C++ type. A lookup
 * walks from the class to its ancestors and adjusts the object pointer at each step, and the
 * stored callbacks then receive a pointer of the class that declared them. Values travel as
 * Dynamic or VxValue; the conversions in detail turn them into C++ types and signal a bad argument
 * or list item with VxArgMismatch, which is rethrown here as an Error with names. Registration
 * fills the tables and has to come before lookups.
 */
#include "vexel/util/VxPropertyRegistry.h"

#include <cctype>

#include "platform/core/Dynamic.h"

namespace vexel {

// [SECTION] Conversions of property values

namespace detail {

// Unsigned values are compared as uint64_t first: turned into int64_t, 18446744073709551615 would
// become -1 and pass. So 2147483647 fits and 2147483648 does not. A number held as floating point
// is refused even when it is whole, such as 3.0.
bool dynamicFitsInt(const Dynamic& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= 2147483647u;
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= -2147483648LL && i <= 2147483647LL;
    }
    return false;
}

template <class T>
void propertyToDynamic(const T& v, Dynamic& out) {
    // An empty optional is written as null, which is how a nullable property answers that it has
    // no value.
    if constexpr (PropertyOptional<T>::value)
        out = v ? Dynamic(*v) : Dynamic(nullptr);
    else
        out = Dynamic(v);
}

// Expects a value that check() has accepted: the branches for plain types do not test for null or
// for the type. The caller may pass the member itself as `out`, as the plain field write in
// Builder::prop does, so the assignment can land directly in the object.
template <class T>
void propertyFromDynamic(const Dynamic& v, T& out) {
    if constexpr (PropertyOptional<T>::value) {
        if (v.is_null()) {
            out = std::nullopt;
            return;
        }
        // The optional case converts its inner type through the same template: for
        // std::optional<Int>, 5 goes through the Int branch and is then wrapped, while null has
        // already returned above.
        typename PropertyOptional<T>::inner inner;
        propertyFromDynamic(v, inner);
        out = std::move(inner);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = v.get<bool>();
    } else if constexpr (std::is_same_v<T, Int>) {
        out = v.get<Int>();
    } else if constexpr (std::is_same_v<T, Float>) {
        out = platform::dynamicToFloat(v);
    } else {
        out = v.get<String>();
    }
}

#define VX_PROPERTY_VALUE(T)                                                              \
    template void propertyToDynamic<T>(const T&, Dynamic&);                               \
    template void propertyFromDynamic<T>(const Dynamic&, T&);                             \
    template void propertyToDynamic<std::optional<T>>(const std::optional<T>&, Dynamic&); \
    template void propertyFromDynamic<std::optional<T>>(const Dynamic&, std::optional<T>&);
// The header only declares these templates, so each type needs its instantiation here or users of
// it fail to link. One line covers both T and std::optional<T>. A new value type also needs a
// branch above, since the last branch reads everything else as a String, and a case in typeOf().
VX_PROPERTY_VALUE(bool)
VX_PROPERTY_VALUE(Int)
VX_PROPERTY_VALUE(Float)
VX_PROPERTY_VALUE(String)
#undef VX_PROPERTY_VALUE

// [SECTION] Conversions of method arguments

bool MethodArg<bool>::from(const VxValue& v, size_t i) {
    // An object is ruled out before the plain value is looked at. `i` is the zero-based position,
    // carried in the mismatch so that the catching code can name the argument or item.
    if (v.isObject() || !v.value().is_boolean()) throw VxArgMismatch{i, "a Bool"};
    return v.value().get<bool>();
}

Int MethodArg<Int>::from(const VxValue& v, size_t i) {
    // Nothing is rounded or cut to size: 2.5 and 3000000000 are both mismatches.
    if (v.isObject() || !dynamicFitsInt(v.value())) throw VxArgMismatch{i, "a 32-bit Int"};
    return v.value().get<Int>();
}

Float MethodArg<Float>::from(const VxValue& v, size_t i) {
    // Any number will do here, so an Int argument is accepted where a Float is wanted.
    if (v.isObject() || !v.value().is_number()) throw VxArgMismatch{i, "a Float"};
    return platform::dynamicToFloat(v.value());
}

String MethodArg<String>::from(const VxValue& v, size_t i) {
    if (v.isObject() || !v.value().is_string()) throw VxArgMismatch{i, "a String"};
    return v.value().get<String>();
}

Dynamic MethodArg<Dynamic>::from(const VxValue& v, size_t i) {
    // A VxValue list may hold objects, which a Dynamic cannot carry, so it is refused; an array
    // held inside the plain value passes.
    if (v.isObject() || v.isList) throw VxArgMismatch{i, "a value"};
    return v.value();
}

// Covers arrays held in a plain value. MethodArg<std::vector<T>> handles a VxValue list itself
// before it calls this, and then converts each returned item to T.
std::vector<VxValue> arrayItems(const VxValue& v, size_t i) {
    if (v.isObject() || !v.value().is_array()) throw VxArgMismatch{i, "an array"};
    std::vector<VxValue> items;
    items.reserve(v.value().size());
    for (const Dynamic& item : v.value()) items.emplace_back(item);
    return items;
}

VxValue plainArray(const std::vector<VxValue>& items) {
    // Starting from an explicit array makes an empty vector come out as an empty array and not as
    // null. Nested vectors arrive with their inner arrays already built, so {{1, 2}, {3}} becomes
    // [[1, 2], [3]].
    Dynamic a = Dynamic::array();
    for (const VxValue& item : items) a.push_back(item.value());
    return VxValue(std::move(a));
}

}  // namespace detail

// For value types only: Builder sets no `read` for objects and lists, and calling an empty
// std::function throws. The registry's get() refuses those two types before it comes here.
Dynamic VxProperty::get(void* self) const {
    Dynamic out;
    read(self, out);
    return out;
}

namespace {
const char* typeName(VxPropertyType t) {
    switch (t) {
        case VxPropertyType::BOOL: return "Bool";
        case VxPropertyType::INT: return "Int";
        case VxPropertyType::FLOAT: return "Float";
        case VxPropertyType::STRING: return "String";
        case VxPropertyType::OBJECT: return "object";
        case VxPropertyType::LIST: return "list";
    }
    return "value";
}

// The order matters: integers are numbers too, so they are tested before the general number case
// that answers "Float". The name tells the kind and not the range, so 3000000000 is still an
// "Int".
const char* dynamicTypeName(const Dynamic& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "Bool";
    if (v.is_number_integer()) return "Int";
    if (v.is_number()) return "Float";
    if (v.is_string()) return "String";
    if (v.is_array()) return "array";
    return "record";
}

bool fitsInt(const Dynamic& v) { return detail::dynamicFitsInt(v); }

String valueTypeName(const VxValue& v) {
    if (v.object) return "an object of " + v.object.registry->className();
    if (v.isList) return "list";
    return dynamicTypeName(v.value());
}
// A plain text as a value; a null text is null.
Dynamic textValue(const char* value) { return value ? Dynamic(value) : Dynamic(); }

}  // namespace

// The parent is kept as a bare pointer and has to outlive this registry. Without a `toParent`
// function the object pointer is handed to the parent unchanged, which is right only if the parent
// part sits at the same address.
VxPropertyRegistry::VxPropertyRegistry(String className, const VxPropertyRegistry* parent, ToParent toParent)
    : className_(std::move(className)), parent_(parent), toParent_(toParent) {}

// A name is unique within one class: adding it again replaces the entry in its old position. Found
// holds pointers into this vector, so results of an earlier find() must not be used after an add.
void VxPropertyRegistry::add(VxProperty property) {
    for (auto& p : properties_) {
        if (p.name == property.name) {
            p = std::move(property);
            return;
        }
    }
    properties_.push_back(std::move(property));
}

// The class's own entries are searched before its parent's, so a derived class can redefine a
// name. The returned `self` belongs to the declaring class and is the one to give to the
// property's callbacks; the pointer passed in may differ from it.
VxPropertyRegistry::Found VxPropertyRegistry::find(void* self, std::string_view name) const {
    const VxPropertyRegistry* r = this;
    while (r) {
        for (const auto& p : r->properties_)
            if (p.name == name) return {&p, self};
        if (!r->parent_) break;
        // Uses this level's own conversion, so it has to run before `r` moves up. The null test
        // lets has() search with no object at all.
        if (self && r->toParent_) self = r->toParent_(self);
        r = r->parent_;
    }
    return {};
}

bool VxPropertyRegistry::has(std::string_view name) const { return find(nullptr, name).property != nullptr; }

// Compares names, whereas castTo() compares registry addresses.
bool VxPropertyRegistry::isA(std::string_view className) const {
    for (const VxPropertyRegistry* r = this; r; r = r->parent_)
        if (r->className_ == className) return true;
    return false;
}

// Converts the pointer one level at a time until it reaches the very registry given. `self` must
// point to an object of this registry's class, as each conversion relies on it.
void* VxPropertyRegistry::castTo(void* self, const VxPropertyRegistry* ancestor) const {
    const VxPropertyRegistry* r = this;
    while (r) {
        if (r == ancestor) return self;
        if (!r->parent_) break;
        if (r->toParent_) self = r->toParent_(self);
        r = r->parent_;
    }
    return nullptr;
}

// Does not return, which is why the typed get() can end with a call to it. The message names the
// class that was asked, even when an ancestor declares the property.
void VxPropertyRegistry::refuse(std::string_view name, const String& why) const {
    throw Error("Property \"" + String(name) + "\" of " + className_ + " " + why);
}

// Decides whether a value may be written, before any setter runs. A Float property takes an Int,
// but an Int property does not take 3.0. Text written to a nullable Int is refused with "takes
// null or a 32-bit Int, not String".
void VxPropertyRegistry::check(const VxProperty& p, const Dynamic& value) const {
    bool ok = false;
    if (value.is_null()) {
        ok = p.nullable;
    } else {
        switch (p.type) {
            case VxPropertyType::BOOL: ok = value.is_boolean(); break;
            case VxPropertyType::INT: ok = fitsInt(value); break;
            case VxPropertyType::FLOAT: ok = value.is_number(); break;
            case VxPropertyType::STRING: ok = value.is_string(); break;
            // Both set() and setField() turn these types away before the check, as they have their
            // own writers.
            case VxPropertyType::OBJECT:
            case VxPropertyType::LIST: ok = false; break;
        }
    }
    if (!ok)
        refuse(p.name,
               String("takes ") + (p.nullable ? "null or " : "") +
                   (p.type == VxPropertyType::INT ? "a 32-bit Int" : String("a ") + typeName(p.type)) +
                   ", not " + dynamicTypeName(value));
}

Dynamic VxPropertyRegistry::get(void* self, std::string_view name) const {
    Found f = find(self, name);
    if (!f.property) throw Error(className_ + " has no property \"" + String(name) + "\"");
    if (f.property->type == VxPropertyType::OBJECT) refuse(name, "holds an object; read it with getObject");
    if (f.property->type == VxPropertyType::LIST) refuse(name, "holds a list; read it with getList");
    return f.property->get(f.self);
}

template <PlainValueType T>
std::optional<T> VxPropertyRegistry::get(void* self, std::string_view name) const {
    // T cannot be deduced from the arguments, so this picks the Dynamic overload, which also
    // refuses unknown names, objects and lists.
    const Dynamic value = get(self, name);
    if (value.is_null()) return std::nullopt;
    const char* wanted = "a String";
    if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) return value.get<bool>();
        wanted = "a Bool";
    } else if constexpr (std::is_same_v<T, Int>) {
        if (fitsInt(value)) return value.get<Int>();
        wanted = "a 32-bit Int";
    } else if constexpr (std::is_same_v<T, Float>) {
        if (value.is_number()) return platform::dynamicToFloat(value);
        wanted = "a Float";
    } else {
        if (value.is_string()) return value.get<String>();
    }
    // Reached when the held type does not match, for example "holds an Int, not a String". An Int
    // beyond 32 bits also ends here when read as Int.
    const String held = dynamicTypeName(value);
    refuse(name,
           "holds " + String(held == "Int" || held == "array" ? "an " : "a ") + held + ", not " + wanted);
}
// The body is visible only in this file, so these are the types that callers elsewhere can link
// against.
template std::optional<bool> VxPropertyRegistry::get<bool>(void*, std::string_view) const;
template std::optional<Int> VxPropertyRegistry::get<Int>(void*, std::string_view) const;
template std::optional<Float> VxPropertyRegistry::get<Float>(void*, std::string_view) const;
template std::optional<String> VxPropertyRegistry::get<String>(void*, std::string_view) const;

void VxPropertyRegistry::set(void* self, std::string_view name, const Dynamic& value) const {
    Found f = find(self, name);
    if (!f.property) throw Error(className_ + " has no property \"" + String(name) + "\"");
    // Type, then write access, then value: each refusal comes before the setter is called, so a
    // refused write leaves the object as it was.
    if (f.property->type == VxPropertyType::OBJECT) refuse(name, "holds an object; write it with setObject");
    if (f.property->type == VxPropertyType::LIST) refuse(name, "holds a list; write it with setList");
    if (!f.property->set) refuse(name, "is read-only");
    check(*f.property, value);
    f.property->set(f.self, value);
}

void VxPropertyRegistry::setField(void* self, std::string_view name, const Dynamic& value) const {
    Found f = find(self, name);
    // With no separate field store, the write goes through set(), which also raises the errors for
    // unknown names, objects and lists. Properties made by Builder::field() take this path, and
    // there the setter is a plain store anyway.
    if (!f.property || !f.property->setField || f.property->type == VxPropertyType::OBJECT ||
        f.property->type == VxPropertyType::LIST) {
        set(self, name, value);
        return;
    }
    check(*f.property, value);
    f.property->setField(f.self, value);
}

// The plain overloads wrap the value and use the Dynamic version, so they get the same checks: Int
// 3 may go to a Float property, Float 3 may not go to an Int one.
void VxPropertyRegistry::set(void* self, std::string_view name, Bool value) const {
    set(self, name, Dynamic(value));
}
void VxPropertyRegistry::set(void* self, std::string_view name, Int value) const {
    set(self, name, Dynamic(value));
}
void VxPropertyRegistry::set(void* self, std::string_view name, Float value) const {
    set(self, name, Dynamic(value));
}
void VxPropertyRegistry::set(void* self, std::string_view name, const char* value) const {
    set(self, name, textValue(value));
}
void VxPropertyRegistry::set(void* self, std::string_view name, const String& value) const {
    set(self, name, Dynamic(value));
}
void VxPropertyRegistry::setField(void* self, std::string_view name, Bool value) const {
    setField(self, name, Dynamic(value));
}
void VxPropertyRegistry::setField(void* self, std::string_view name, Int value) const {
    setField(self, name, Dynamic(value));
}
void VxPropertyRegistry::setField(void* self, std::string_view name, Float value) const {
    setField(self, name, Dynamic(value));
}
void VxPropertyRegistry::setField(void* self, std::string_view name, const char* value) const {
    setField(self, name, textValue(value));
}
void VxPropertyRegistry::setField(void* self, std::string_view name, const String& value) const {
    setField(self, name, Dynamic(value));
}

VxPropertyTarget VxPropertyRegistry::getObject(void* self, std::string_view name) const {
    Found f = find(self, name);
    if (!f.property) throw Error(className_ + " has no property \"" + String(name) + "\"");
    if (f.property->type != VxPropertyType::OBJECT)
        refuse(name, String("holds a ") + typeName(f.property->type) + ", not an object");
    return f.property->getObject(f.self);
}

void VxPropertyRegistry::setObject(void* self, std::string_view name, const VxPropertyTarget& value) const {
    Found f = find(self, name);
    if (!f.property) throw Error(className_ + " has no property \"" + String(name) + "\"");
    const VxProperty& p = *f.property;
    if (p.type != VxPropertyType::OBJECT)
        refuse(name, String("holds a ") + typeName(p.type) + ", not an object");
    if (!p.setObject) refuse(name, "is read-only");
    // Null is settled here because the Builder's setObject accepts a null pointer and passes it on
    // to the setter.
    if (!value.self && !p.nullable) refuse(name, "cannot be null");
    // The callback casts the object to the property's class with castTo() and answers false,
    // without calling the setter, if that class is not in the object's chain.
    if (!p.setObject(f.self, value))
        refuse(name, "takes a " + p.objectRegistry().className() + ", not a " +
                         (value.registry ? value.registry->className() : String("value")));
}

std::vector<VxValue> VxPropertyRegistry::getList(void* self, std::string_view name) const {
    Found f = find(self, name);
    if (!f.property) throw Error(className_ + " has no property \"" + String(name) + "\"");
    if (f.property->type != VxPropertyType::LIST)
        refuse(name, String("holds a ") + typeName(f.property->type) + ", not a list");
    // The Builder's getters fill a new vector on each call, so changing the result does not change
    // the container; that takes setList().
    return f.property->getList(f.self);
}

void VxPropertyRegistry::setList(void* self, std::string_view name,
                                 const std::optional<std::vector<VxValue>>& items) const {
    Found f = find(self, name);
    if (!f.property) throw Error(className_ + " has no property \"" + String(name) + "\"");
    if (f.property->type != VxPropertyType::LIST)
        refuse(name, String("holds a ") + typeName(f.property->type) + ", not a list");
    if (!f.property->setList) refuse(name, "is read-only");
    // The Builder's writer converts all items into a separate vector and moves it in at the end,
    // so a bad item leaves the old list whole. A null list is cleared without converting, so
    // `items` holds a value whenever the mismatch is caught. Items are counted from 0 in this
    // message, while arguments in invokeChecked() are counted from 1.
    try {
        f.property->setList(f.self, items ? &*items : nullptr);
    } catch (const VxArgMismatch& m) {
        refuse(name, "takes items that are " + m.expected + ", not " + valueTypeName((*items)[m.index]) +
                         " (item " + std::to_string(m.index) + ")");
    }
}

// Methods are told apart by name alone: a second one with the same name replaces the first,
// whatever its parameters.
void VxPropertyRegistry::addMethod(VxMethod method) {
    for (auto& m : methods_) {
        if (m.name == method.name) {
            m = std::move(method);
            return;
        }
    }
    methods_.push_back(std::move(method));
}

// Same walk and pointer adjustment as find(), over the method tables.
VxPropertyRegistry::FoundMethod VxPropertyRegistry::findMethod(void* self, std::string_view name) const {
    const VxPropertyRegistry* r = this;
    while (r) {
        for (const auto& m : r->methods_)
            if (m.name == name) return {&m, self};
        if (!r->parent_) break;
        if (self && r->toParent_) self = r->toParent_(self);
        r = r->parent_;
    }
    return {};
}

bool VxPropertyRegistry::hasMethod(std::string_view name) const {
    return findMethod(nullptr, name).method != nullptr;
}

namespace {
// Counts and converts the arguments, then calls. `what` names the callee in messages
// ("method \"x\" of C", "the constructor of C").
VxValue invokeChecked(const VxMethod& m, void* self, const String& what, const std::vector<VxValue>& args) {
    // The count is checked before the call. With minArgs 1, maxArgs 3 and no arguments, the
    // message reads "takes 1 to 3 arguments, not 0".
    if (args.size() < m.minArgs || args.size() > m.maxArgs) {
        const String range = m.minArgs == m.maxArgs
                                 ? std::to_string(m.maxArgs)
                                 : std::to_string(m.minArgs) + " to " + std::to_string(m.maxArgs);
        String subject = what;
        // The name opens the sentence here, so its first letter is raised; `what` must not be
        // empty. The cast to unsigned char is needed because std::toupper is undefined for
        // negative values.
        subject[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(subject[0])));
        throw Error(subject + " takes " + range + " argument" +
                    (m.maxArgs == 1 && m.minArgs == 1 ? "" : "s") + ", not " + std::to_string(args.size()));
    }
    try {
        return m.call(self, args);
    } catch (const VxArgMismatch& e) {
        static const VxValue absent;
        // Conversion also covers trailing parameters that were left out, so the index is tested
        // against the given arguments before it is used.
        const VxValue& given = e.index < args.size() ? args[e.index] : absent;
        throw Error("Argument " + std::to_string(e.index + 1) + " of " + what + " takes " + e.expected +
                    ", not " + valueTypeName(given));
    }
}
}  // namespace

VxValue VxPropertyRegistry::call(void* self, std::string_view name, const std::vector<VxValue>& args) const {
    FoundMethod f = findMethod(self, name);
    if (!f.method) throw Error(className_ + " has no method \"" + String(name) + "\"");
    // `f.self` and not `self`: the stored call casts the pointer straight to the class that
    // declared the method.
    return invokeChecked(*f.method, f.self, "method \"" + String(name) + "\" of " + className_, args);
}

void VxPropertyRegistry::setConstructor(VxMethod constructor) { constructor_ = std::move(constructor); }

VxValue VxPropertyRegistry::create(const std::vector<VxValue>& args) const {
    // Only this class's own constructor counts; the parent chain is not searched, so a derived
    // class has to register its own.
    if (!constructor_.call) throw Error(className_ + " cannot be created by name");
    return invokeChecked(constructor_, nullptr, "the constructor of " + className_, args);
}

// For "scale.x" the first round finds "scale", moves to that object and its registry, and the
// second finds "x" there. An empty result does not tell an unknown step from a null object on the
// way, and no Error is thrown by the lookup itself. The returned `self` may lie in another object
// than the one passed in, so it is valid only while that object lives.
VxPropertyRegistry::Found VxPropertyRegistry::resolvePath(void* self, std::string_view path) const {
    const VxPropertyRegistry* r = this;
    for (;;) {
        size_t dot = path.find('.');
        if (dot == std::string_view::npos) {
            Found f = r->find(self, path);
            return f;
        }
        Found step = r->find(self, path.substr(0, dot));
        if (!step.property || step.property->type != VxPropertyType::OBJECT) return {};
        VxPropertyTarget t = step.property->getObject(step.self);
        if (!t) return {};
        // Object and registry have to change together, as the next name is looked up in the class
        // of the object just reached.
        self = t.self;
        r = t.registry;
        path = path.substr(dot + 1);
    }
}

}  // namespace vexel
