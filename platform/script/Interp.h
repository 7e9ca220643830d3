#pragma once

#include <map>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/script/Expr.h"
#include "platform/script/Value.h"

namespace platform::script {

// Evaluates expression trees against two name tables: `variables`, the names the host
// registers (nothing else is reachable: there is no lookup of classes, files, processes, the
// environment or the network), and `locals`, the names that evaluated code declares with
// `var`. Fields of arrays, texts and records are the interpreter's own; fields of host
// objects go through get and set, which a host overrides.
//
// Each call of expr has a budget: a number of evaluation steps, a nesting depth, and the
// longest text and array it may build. Going past any of them stops the evaluation with the
// EBudget error. Errors are ScriptErrors, passed to the caller of expr.
class Interp {
public:
    struct LocalVar {
        Value r;
    };

    // Holds null, true, false and trace (a function that writes its argument as a trace
    // line).
    Interp();
    virtual ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    std::map<String, Value> variables;
    std::map<String, LocalVar> locals;

    Int maxSteps = 10000;
    Int maxDepth = 200;
    Int maxStringLength = 1 << 18;
    Int maxArrayLength = 100000;

    Value expr(const Expr& e);

    // A field of a value: of null, EInvalidAccess; of a record, its field (null when it has
    // none); "length" of arrays and texts, "push" and "pop" of arrays. Anything else is
    // EUnknownField.
    virtual Value get(const Value& object, const String& field);
    // Writes a record's field (made when missing); of null, EInvalidAccess; anything else
    // is EUnknownField. Returns the value.
    virtual Value set(const Value& object, const String& field, const Value& value);

    // Calls a function value (ECallNonFunction for any other).
    Value call(const Value& function, const std::vector<Value>& args);
    // Containers made through these are emptied when the interpreter goes, so that arrays
    // and records that hold each other are freed.
    Ref<Array> makeArray();
    Ref<Record> makeRecord();
    // EBudget when the text or the number of items is past its limit.
    void checkString(const String& s) const;
    void checkArray(size_t items) const;
    Int get_stepsUsed() const { return steps_; }

private:
    Int steps_ = 0;
    Int depth_ = 0;
    std::vector<WeakRef<Array>> arrays_;
    std::vector<WeakRef<Record>> records_;

    struct DepthGuard {
        Interp& in;
        explicit DepthGuard(Interp& interp);
        ~DepthGuard() { --in.depth_; }
    };

    Value eval(const Expr& e);
    Value evalIdent(const String& name, Int position);
    Value evalBinary(const String& op, const Value& a, const Value& b);
    Value evalUnary(const String& op, const Value& v);
    Value evalIndex(const Value& target, const Value& index);
    void assign(const Expr& target, const Value& value);
    void setIndex(const Value& target, const Value& index, const Value& value);
    bool truth(const Value& v, const char* where) const;
    void prune();
};

}  // namespace platform::script
