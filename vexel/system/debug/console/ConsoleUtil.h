#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/script/Expr.h"
#include "platform/script/Interp.h"
#include "platform/script/Parser.h"
#include "platform/script/Value.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxPropertyRegistry;

// The debugger console's service: one parser and one interpreter, the names the console
// may use, and the fields of an object for the completion list. Objects are reached only
// through their class's table of members by name: its properties are read through their
// getters and written through their type-checked setters, its methods called by name, and
// any name it does not list is refused. Nothing in the game feeds it text.
class ConsoleUtil {
public:
    using Value = platform::script::Value;

    // The console's interpreter: fields of engine objects through their tables.
    class Interp : public platform::script::Interp {
    public:
        Interp() = default;
        // Of null, EInvalidAccess naming the field; of an engine object, its property or its
        // method bound to it; a name the table does not list is EUnknownField.
        Value get(const Value& object, const String& field) override;
        // Through the property's setter; a write the table refuses (unknown, read-only, of
        // the wrong type) is ERefused with its message.
        Value set(const Value& object, const String& field, const Value& value) override;
        // The names of locals (in their order), then of variables.
        std::vector<String> getGlobals() const;
        // Calls the iterator's hasNext and next by name while hasNext is true.
        std::vector<Value> toArray(const Value& iterator);
    };

    static inline std::unique_ptr<platform::script::Parser> parser;
    static inline std::unique_ptr<Interp> interp;

    // A new parser (records and type annotations allowed) and interpreter, forgetting every
    // registered name.
    static void init();
    // Drops one trailing ';', then parses.
    static platform::script::ExprPtr parseCommand(String input);
    static Value runCommand(const String& command);
    static Value runExpr(const platform::script::Expr& expr);
    // Null, objects, classes, records, texts and arrays are registered; other values are
    // ignored.
    static void registerObject(const String& alias, const Value& object);
    // Only functions are registered.
    static void registerFunction(const String& alias, const Value& function);
    static std::vector<String> getFields(const Value& object);
    // The names without a leading underscore first, then the others, each part sorted
    // without regard to case.
    static std::vector<String> sortFields(std::vector<String> fields);
    static void log(const Dynamic& text);

    // [SECTION] Values of the host

    // An engine object as a console value; `keep`, when given, keeps it alive while the
    // value lasts.
    static Value objectOf(const VxPropertyTarget& target, Ref<RefCounted> keep = nullptr);
    template <class O>
    static Value objectOf(O* object) {
        if (!object) return Value();
        Ref<RefCounted> keep;
        if constexpr (std::is_base_of_v<RefCounted, O>) keep = Ref<RefCounted>(object);
        return objectOf(VxPropertyTraits<O>::target(object), std::move(keep));
    }
    // The statics of a static class, by the class's table (one built with static members).
    static Value classOf(const VxPropertyRegistry& staticTable);
    static Value function(const String& name, std::function<Value(const std::vector<Value>&)> call);
};

}  // namespace vexel
