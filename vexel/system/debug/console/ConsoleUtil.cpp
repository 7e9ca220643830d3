/*
 * Runs typed commands against live engine objects. parseCommand turns text into an expression and
 * Interp evaluates it; Interp overrides field access so that a HostObject is read, written and
 * called through the VxPropertyRegistry stored as its type, while other values go to the base
 * interpreter. The helpers at the top convert between script values, Dynamic and VxValue at each
 * crossing. init has to run before parsing, evaluating or registering, since it creates the parser
 * and the interpreter that those methods share.
 */
#include "vexel/system/debug/console/ConsoleUtil.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "platform/script/ScriptError.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

using platform::script::Array;
using platform::script::Function;
using platform::script::HostObject;
using platform::script::ScriptError;
using Value = ConsoleUtil::Value;
using EKind = ScriptError::Kind;

namespace {

constexpr int kMaxConversionDepth = 64;

// The cast is unchecked: a HostObject has to carry a VxPropertyRegistry as its type, as those from
// objectOf and classOf do.
const VxPropertyRegistry* tableOf(const Value& v) {
    return static_cast<const VxPropertyRegistry*>(v.asObject().type);
}

// Depth starts at 0, so 64 passes and 65 throws. The limit also ends the conversion of an array
// that contains itself, which would otherwise recurse without end.
void deeper(int depth) {
    if (depth > kMaxConversionDepth)
        throw ScriptError(EKind::EBudget, "values nested deeper than " + std::to_string(kMaxConversionDepth));
}

Value fromDynamic(platform::script::Interp& in, const Dynamic& d, int depth = 0) {
    deeper(depth);
    if (d.is_null()) return Value();
    if (d.is_boolean()) return Value(d.get<bool>());
    if (d.is_number_integer()) {
        // An unsigned value above INT64_MAX is capped there first, since a plain cast would turn
        // it negative.
        const int64_t i = d.is_number_unsigned() ? int64_t(std::min<uint64_t>(d.get<uint64_t>(), INT64_MAX))
                                                 : d.get<int64_t>();
        // Int holds 32 bits here: 2147483647 stays an Int and 2147483648 becomes a Float.
        if (i >= INT32_MIN && i <= INT32_MAX) return Value(Int(i));
        return Value(Float(i));
    }
    if (d.is_number()) return Value(d.get<Float>());
    if (d.is_string()) return Value(d.get<String>());
    if (d.is_array()) {
        // The size goes through the interpreter's check before anything is built or copied.
        in.checkArray(d.size());
        Ref<Array> a = in.makeArray();
        for (const Dynamic& item : d) a->items.push_back(fromDynamic(in, item, depth + 1));
        return Value(a);
    }
    in.checkArray(d.size());
    Ref<platform::script::Record> r = in.makeRecord();
    for (auto it = d.begin(); it != d.end(); ++it)
        r->fields.emplace_back(it.key(), fromDynamic(in, *it, depth + 1));
    return Value(r);
}

Dynamic toDynamic(const Value& v, int depth = 0) {
    deeper(depth);
    switch (v.kind()) {
        case Value::Kind::NUL: return nullptr;
        case Value::Kind::BOOL: return v.asBool();
        case Value::Kind::INT: return v.asInt();
        case Value::Kind::FLOAT: return v.asFloat();
        case Value::Kind::STRING: return v.asString();
        case Value::Kind::ARRAY: {
            Dynamic a = Dynamic::array();
            for (const Value& item : v.asArray()->items) a.push_back(toDynamic(item, depth + 1));
            return a;
        }
        case Value::Kind::RECORD: {
            Dynamic r = Dynamic::object();
            for (const auto& [name, item] : v.asRecord()->fields) r[name] = toDynamic(item, depth + 1);
            return r;
        }
        // This applies at any depth, so one function inside a record refuses the whole record.
        default: throw ScriptError(EKind::ERefused, "a function or an object is not a plain value");
    }
}

Value fromVx(platform::script::Interp& in, const VxValue& v, int depth = 0) {
    deeper(depth);
    if (v.isObject()) return ConsoleUtil::objectOf(v.object, v.holder);
    // Lists are converted item by item, because an item may be an object, which fromDynamic cannot
    // carry.
    if (v.isList) {
        in.checkArray(v.items.size());
        Ref<Array> a = in.makeArray();
        for (const VxValue& item : v.items) a->items.push_back(fromVx(in, item, depth + 1));
        return Value(a);
    }
    return fromDynamic(in, v.value(), depth);
}

VxValue toVx(const Value& v, int depth = 0) {
    deeper(depth);
    if (v.kind() == Value::Kind::OBJECT) {
        VxValue out(VxPropertyTarget{v.asObject().self, tableOf(v)});
        // The holder travels along, so a reference that keeps the object alive for the script is
        // also held by the converted value.
        out.holder = v.asObject().keep;
        return out;
    }
    if (v.kind() == Value::Kind::ARRAY) {
        std::vector<VxValue> items;
        for (const Value& item : v.asArray()->items) items.push_back(toVx(item, depth + 1));
        return VxValue::list(std::move(items));
    }
    // The arrays above may contain objects, but a record goes through toDynamic, which refuses
    // them. Passing depth on makes both conversions share one limit.
    return VxValue(toDynamic(v, depth));
}

// Runs a call into the engine; what the engine refuses comes back as ERefused.
template <class F>
auto refusing(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const ScriptError&) {
        // Already carries its own kind, which must not be flattened into ERefused.
        throw;
    } catch (const platform::Error& e) {
        throw ScriptError(EKind::ERefused, e.what());
    }
}

}  // namespace

// [SECTION] Interpreter

Value ConsoleUtil::Interp::get(const Value& object, const String& field) {
    if (object.kind() != Value::Kind::OBJECT) return platform::script::Interp::get(object, field);
    const VxPropertyRegistry* table = tableOf(object);
    void* self = object.asObject().self;
    const VxPropertyRegistry::Found found = table->find(self, field);
    // Properties come first, so one that shares its name with a method hides the method.
    if (found.property) {
        return refusing([&]() -> Value {
            switch (found.property->type) {
                case VxPropertyType::OBJECT: return objectOf(table->getObject(self, field));
                case VxPropertyType::LIST: {
                    const std::vector<VxValue> items = table->getList(self, field);
                    return fromVx(*this, VxValue::list(items));
                }
                default: return fromDynamic(*this, table->get(self, field));
            }
        });
    }
    if (table->findMethod(self, field).method) {
        // Copied into the function below together with its keep reference, so a method stored in a
        // variable still holds on to what its object held.
        const HostObject host = object.asObject();
        auto f = makeRef<Function>();
        f->name = table->className() + "." + field;
        f->call = [host, table, field](platform::script::Interp& in, const std::vector<Value>& args) {
            std::vector<VxValue> converted;
            converted.reserve(args.size());
            for (const Value& a : args) converted.push_back(toVx(a));
            return refusing([&] { return fromVx(in, table->call(host.self, field, converted)); });
        };
        return Value(f);
    }
    throw ScriptError(EKind::EUnknownField, table->className() + "." + field);
}

Value ConsoleUtil::Interp::set(const Value& object, const String& field, const Value& value) {
    if (object.kind() != Value::Kind::OBJECT) return platform::script::Interp::set(object, field, value);
    const VxPropertyRegistry* table = tableOf(object);
    void* self = object.asObject().self;
    const VxPropertyRegistry::Found found = table->find(self, field);
    // Methods are not looked up here, so assigning to one ends as an unknown field.
    if (!found.property) throw ScriptError(EKind::EUnknownField, table->className() + "." + field);
    refusing([&] {
        switch (found.property->type) {
            case VxPropertyType::OBJECT:
                // Null is accepted and passed on as an empty target.
                if (!value.isNull() && value.kind() != Value::Kind::OBJECT)
                    throw ScriptError(EKind::ERefused, table->className() + "." + field + " takes an object");
                table->setObject(self, field,
                                 value.isNull() ? VxPropertyTarget{}
                                                : VxPropertyTarget{value.asObject().self, tableOf(value)});
                break;
            case VxPropertyType::LIST: {
                // Null is passed as nullopt, which stays distinct from the empty list that an
                // empty array gives.
                if (value.isNull()) {
                    table->setList(self, field, std::nullopt);
                    break;
                }
                if (value.kind() != Value::Kind::ARRAY)
                    throw ScriptError(EKind::ERefused, table->className() + "." + field + " takes an array");
                table->setList(self, field, toVx(value).items);
                break;
            }
            default: table->set(self, field, toDynamic(value)); break;
        }
    });
    // Gives back the assigned value without reading the property again, so the two can differ if
    // the engine adjusts what it stores.
    return value;
}

std::vector<String> ConsoleUtil::Interp::getGlobals() const {
    std::vector<String> names;
    // Locals come first; a name that is also a variable is listed twice.
    for (const auto& [name, local] : locals) names.push_back(name);
    for (const auto& [name, value] : variables) names.push_back(name);
    return names;
}

std::vector<Value> ConsoleUtil::Interp::toArray(const Value& iterator) {
    std::vector<Value> out;
    for (;;) {
        // Goes through get and call, so an engine object with registered hasNext and next methods
        // can serve as the iterator.
        const Value more = call(get(iterator, "hasNext"), {});
        if (more.kind() != Value::Kind::BOOL)
            throw ScriptError(EKind::EInvalidOp, "hasNext gave " + more.toString(64));
        if (!more.asBool()) return out;
        // Checked before each next, so an iterator that never ends runs into the interpreter's
        // array check.
        checkArray(out.size() + 1);
        out.push_back(call(get(iterator, "next"), {}));
    }
}

// [SECTION] Console service

void ConsoleUtil::init() {
    parser = std::make_unique<platform::script::Parser>();
    parser->allowJSON = true;
    parser->allowTypes = true;
    // Registered names live in the interpreter, so calling init again drops them.
    interp = std::make_unique<Interp>();
}

platform::script::ExprPtr ConsoleUtil::parseCommand(String input) {
    // Just one trailing semicolon is removed: "a;;" reaches the parser as "a;".
    if (!input.empty() && input.back() == ';') input.pop_back();
    return parser->parseString(input);
}

// The parsed expression is a temporary that lives until expr has returned.
Value ConsoleUtil::runCommand(const String& command) { return interp->expr(*parseCommand(command)); }

Value ConsoleUtil::runExpr(const platform::script::Expr& expr) { return interp->expr(expr); }

void ConsoleUtil::registerObject(const String& alias, const Value& object) {
    // Numbers, Booleans and functions are ignored without an error; functions have
    // registerFunction. An alias already in use is overwritten.
    switch (object.kind()) {
        case Value::Kind::NUL:
        case Value::Kind::OBJECT:
        case Value::Kind::RECORD:
        case Value::Kind::STRING:
        case Value::Kind::ARRAY: interp->variables[alias] = object; break;
        default: break;
    }
}

void ConsoleUtil::registerFunction(const String& alias, const Value& function) {
    if (function.kind() == Value::Kind::FUNCTION) interp->variables[alias] = function;
}

std::vector<String> ConsoleUtil::getFields(const Value& object) {
    std::vector<String> fields;
    auto addName = [&](const String& name) {
        if (std::find(fields.begin(), fields.end(), name) == fields.end()) fields.push_back(name);
    };
    switch (object.kind()) {
        case Value::Kind::OBJECT:
            // Goes from the object's own class up through its parents; addName drops names that a
            // parent repeats.
            for (const VxPropertyRegistry* t = tableOf(object); t; t = t->parent()) {
                for (const VxProperty& p : t->ownProperties()) addName(p.name);
                for (const VxMethod& m : t->ownMethods()) addName(m.name);
            }
            break;
        case Value::Kind::RECORD:
            for (const auto& [name, value] : object.asRecord()->fields) fields.push_back(name);
            break;
        case Value::Kind::ARRAY: fields = {"length", "pop", "push"}; break;
        case Value::Kind::STRING: fields = {"length"}; break;
        default: break;
    }
    if (auto it = std::find(fields.begin(), fields.end(), "__constructs__"); it != fields.end())
        fields.erase(it);
    std::vector<String> folded;
    // Accessors fold into the name they serve: get_width and set_width together give one width,
    // and add nothing when width is already among the fields.
    for (const String& name : fields) {
        if (name.rfind("get_", 0) == 0 || name.rfind("set_", 0) == 0) {
            const String shorter = name.substr(4);
            if (std::find(fields.begin(), fields.end(), shorter) == fields.end() &&
                std::find(folded.begin(), folded.end(), shorter) == folded.end())
                folded.push_back(shorter);
        } else {
            folded.push_back(name);
        }
    }
    return sortFields(std::move(folded));
}

std::vector<String> ConsoleUtil::sortFields(std::vector<String> fields) {
    std::vector<String> plain, underscored;
    // Names with a leading underscore go last, each group sorted by itself: _b, c, a becomes a, c,
    // _b.
    for (String& f : fields) (f.rfind("_", 0) == 0 ? underscored : plain).push_back(std::move(f));
    VxStringUtil::sortAlphabetically(plain);
    VxStringUtil::sortAlphabetically(underscored);
    plain.insert(plain.end(), std::make_move_iterator(underscored.begin()),
                 std::make_move_iterator(underscored.end()));
    return plain;
}

void ConsoleUtil::log(const Dynamic& text) {
    // Without a log the text is dropped.
    if (VxG::log) VxG::log->advanced(Dynamic::array({text}), &LogStyle::CONSOLE);
}

Value ConsoleUtil::objectOf(const VxPropertyTarget& target, Ref<RefCounted> keep) {
    // An empty target becomes the script's null. Without keep the value holds no reference, and
    // the object's lifetime is up to its owner.
    if (!target) return Value();
    return Value(HostObject{target.self, target.registry, std::move(keep)});
}

Value ConsoleUtil::classOf(const VxPropertyRegistry& staticTable) {
    // A class has no instance, so self is null. Only the table's address is stored, so the table
    // must outlive the value.
    return Value(HostObject{nullptr, &staticTable, nullptr});
}

Value ConsoleUtil::function(const String& name, std::function<Value(const std::vector<Value>&)> call) {
    auto f = makeRef<Function>();
    f->name = name;
    // Drops the interpreter argument, so call needs to take nothing but the script's arguments.
    f->call = [call = std::move(call)](platform::script::Interp&, const std::vector<Value>& args) {
        return call(args);
    };
    return Value(f);
}

}  // namespace vexel
