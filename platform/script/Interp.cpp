/*
 * Walks an expression tree recursively and yields the value of its root. expr resets the step and
 * depth counters and calls eval, which counts each node and hands operators, indexes, fields and
 * calls to the helpers below; assign writes back to a name, a field or an item. The tables
 * variables and locals outlive a call of expr, so later evaluations see what earlier ones stored.
 * Arrays and records are shared by reference, and the interpreter keeps weak references to those
 * it made so that its destructor can break cycles between them.
 */
#include "platform/script/Interp.h"

#include <cmath>

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/script/ScriptError.h"

namespace platform::script {

using Kind = ScriptError::Kind;

namespace {

String kindText(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::NUL: return "null";
        case Value::Kind::BOOL: return "Bool";
        case Value::Kind::INT: return "Int";
        case Value::Kind::FLOAT: return "Float";
        case Value::Kind::STRING: return "String";
        case Value::Kind::ARRAY: return "Array";
        case Value::Kind::RECORD: return "record";
        case Value::Kind::FUNCTION: return "function";
        case Value::Kind::OBJECT: return "object";
    }
    return "value";
}

[[noreturn]] void invalidOp(const String& op, const Value& a, const Value* b = nullptr) {
    throw ScriptError(Kind::EInvalidOp, op + " on " + kindText(a) + (b ? " and " + kindText(*b) : String()));
}

// Int results that leave the 32-bit range become Floats.
Value intOrFloat(int64_t v) {
    // 2147483647 + 1 arrives here as 2147483648 and is returned as a Float. Callers must compute
    // in 64 bits so that nothing wraps before this test.
    if (v >= INT32_MIN && v <= INT32_MAX) return Value(Int(v));
    return Value(Float(v));
}

}  // namespace

// With a limit of 200 the 201st nested eval throws. The destructor does not run when the
// constructor throws, so depth_ then stays one too high until expr sets it to 0.
Interp::DepthGuard::DepthGuard(Interp& interp) : in(interp) {
    if (++in.depth_ > in.maxDepth)
        throw ScriptError(Kind::EBudget, "evaluation deeper than " + std::to_string(in.maxDepth));
}

Interp::Interp() {
    // These three are ordinary names, not literals: the parser makes an IDENT of them, and
    // evalIdent would throw EUnknownVariable without these entries.
    variables["null"] = Value();
    variables["true"] = Value(true);
    variables["false"] = Value(false);
    auto trace = makeRef<Function>();
    trace->name = "trace";
    trace->call = [](Interp&, const std::vector<Value>& args) {
        String text;
        for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i].toString(4096);
        platform::trace(TraceLine{"", 0, "Interp", "trace", text});
        return Value();
    };
    variables["trace"] = Value(trace);
}

// An array that holds itself never reaches a count of zero, so whatever makeArray and makeRecord
// gave out and is still alive gets emptied here. A Value the host keeps longer than the
// interpreter then finds its array or record empty.
Interp::~Interp() {
    // Breaks cycles between containers: none outlives what it held.
    for (auto& a : arrays_)
        if (Ref<Array> held = a.lock()) held->items.clear();
    for (auto& r : records_)
        if (Ref<Record> held = r.lock()) held->fields.clear();
}

void Interp::prune() {
    std::erase_if(arrays_, [](const WeakRef<Array>& a) { return a.expired(); });
    std::erase_if(records_, [](const WeakRef<Record>& r) { return r.expired(); });
}

Ref<Array> Interp::makeArray() {
    // Dead entries are dropped when the list reaches 1024, 2048, 4096 and so on, so it does not
    // grow with each array ever made, and a list of live arrays is not scanned on every call.
    if (arrays_.size() >= 1024 && (arrays_.size() & (arrays_.size() - 1)) == 0) prune();
    auto a = makeRef<Array>();
    arrays_.emplace_back(a);
    return a;
}

Ref<Record> Interp::makeRecord() {
    if (records_.size() >= 1024 && (records_.size() & (records_.size() - 1)) == 0) prune();
    auto r = makeRef<Record>();
    records_.emplace_back(r);
    return r;
}

void Interp::checkString(const String& s) const {
    if (Int(s.size()) > maxStringLength)
        throw ScriptError(Kind::EBudget, "text longer than " + std::to_string(maxStringLength) + " bytes");
}

// Also limits the number of fields in a record, not just the items of an array.
void Interp::checkArray(size_t items) const {
    if (items > size_t(maxArrayLength))
        throw ScriptError(Kind::EBudget, "array longer than " + std::to_string(maxArrayLength) + " items");
}

// [SECTION] Evaluation

Value Interp::expr(const Expr& e) {
    // Each evaluation starts with its full budget, whatever the last one used and even when that
    // one ended in an exception.
    steps_ = 0;
    depth_ = 0;
    return eval(e);
}

// Nothing but a Bool counts as a condition: `if (1)` throws EInvalidOp with "if on Int".
bool Interp::truth(const Value& v, const char* where) const {
    if (v.kind() != Value::Kind::BOOL) invalidOp(where, v);
    return v.asBool();
}

Value Interp::evalIdent(const String& name, Int) {
    if (auto l = locals.find(name); l != locals.end()) return l->second.r;
    if (auto v = variables.find(name); v != variables.end()) return v->second;
    throw ScriptError(Kind::EUnknownVariable, name);
}

Value Interp::eval(const Expr& e) {
    // Every node costs a step each time it is evaluated. A text of just `while (true) 0` uses one
    // for the outer block, one for the loop and two per pass, so with 10000 steps it is stopped
    // after 4999 passes.
    if (++steps_ > maxSteps)
        throw ScriptError(Kind::EBudget, "more than " + std::to_string(maxSteps) + " steps");
    DepthGuard guard(*this);
    switch (e.kind) {
        case Expr::Kind::CONST: return e.value;
        case Expr::Kind::IDENT: return evalIdent(e.name, e.position);
        case Expr::Kind::VAR: {
            // The value is worked out before the name is set: with a host variable x of 4 and no
            // local x, `var x = x + 1` makes a local 5 and leaves the variable at 4. Locals form
            // one flat table, so a name declared inside a block stays visible after it.
            Value v = e.args.empty() ? Value() : eval(*e.args[0]);
            locals[e.name].r = v;
            return v;
        }
        case Expr::Kind::FIELD: return get(eval(*e.args[0]), e.name);
        case Expr::Kind::INDEX: {
            Value target = eval(*e.args[0]);
            return evalIndex(target, eval(*e.args[1]));
        }
        case Expr::Kind::CALL: {
            const Expr& callee = *e.args[0];
            Value f;
            if (callee.kind == Expr::Kind::FIELD) {
                Value target = eval(*callee.args[0]);
                // An array's own methods run in place, without a function value per call.
                if (target.kind() == Value::Kind::ARRAY && (callee.name == "push" || callee.name == "pop")) {
                    // target holds a reference to the array, so a temporary one as in `[1,
                    // 2].pop()` lives until the call is done. This path does not go through get,
                    // so an override of get does not see it.
                    std::vector<Value>& items = target.asArray()->items;
                    if (callee.name == "pop") {
                        if (items.empty()) return Value();
                        Value last = items.back();
                        items.pop_back();
                        return last;
                    }
                    // Counts all arguments at once, before the first is evaluated, so a call
                    // refused here has added nothing.
                    checkArray(items.size() + e.args.size() - 1);
                    for (size_t i = 1; i < e.args.size(); ++i) {
                        Value v = eval(*e.args[i]);
                        target.asArray()->items.push_back(std::move(v));
                    }
                    return Value(Int(target.asArray()->items.size()));
                }
                f = get(target, callee.name);
            } else {
                f = eval(callee);
            }
            std::vector<Value> args;
            args.reserve(e.args.size() - 1);
            // Arguments are evaluated left to right before call looks at f, so `null(trace(1))`
            // still writes its trace line and then throws ECallNonFunction.
            for (size_t i = 1; i < e.args.size(); ++i) args.push_back(eval(*e.args[i]));
            return call(f, args);
        }
        case Expr::Kind::UNOP: return evalUnary(e.op, eval(*e.args[0]));
        case Expr::Kind::BINOP: {
            if (e.op == "&&" || e.op == "||") {
                // The right side is left alone when the left one decides: `false && 1` is false,
                // while `true && 1` throws since 1 is no Bool.
                const bool left = truth(eval(*e.args[0]), e.op.c_str());
                if (e.op == "&&" ? !left : left) return Value(left);
                return Value(truth(eval(*e.args[1]), e.op.c_str()));
            }
            if (e.op == "=") {
                // The value comes first, before the target's own object and index are evaluated.
                Value v = eval(*e.args[1]);
                assign(*e.args[0], v);
                return v;
            }
            // The four comparisons end in '=' too and are kept out. Of the rest the last character
            // is cut off, so `<<=` applies `<<` and then assigns.
            if (e.op.size() >= 2 && e.op.back() == '=' && e.op != "==" && e.op != "!=" && e.op != "<=" &&
                e.op != ">=") {
                Value v = evalBinary(e.op.substr(0, e.op.size() - 1), eval(*e.args[0]), eval(*e.args[1]));
                assign(*e.args[0], v);
                return v;
            }
            // Kept in a variable because C++ leaves the order of two argument evaluations open,
            // and the left operand has to go first.
            Value a = eval(*e.args[0]);
            return evalBinary(e.op, a, eval(*e.args[1]));
        }
        case Expr::Kind::ARRAY: {
            checkArray(e.args.size());
            Ref<Array> a = makeArray();
            a->items.reserve(e.args.size());
            for (const auto& item : e.args) a->items.push_back(eval(*item));
            return Value(a);
        }
        case Expr::Kind::RECORD: {
            checkArray(e.args.size());
            Ref<Record> r = makeRecord();
            for (size_t i = 0; i < e.args.size(); ++i) {
                Value v = eval(*e.args[i]);
                // A repeated key keeps its first place and takes the last value: `{a: 1, b: 2, a:
                // 3}` has a = 3, then b = 2.
                if (Value* old = r->find(e.names[i]))
                    *old = v;
                else
                    r->fields.emplace_back(e.names[i], v);
            }
            return Value(r);
        }
        case Expr::Kind::IF: {
            if (truth(eval(*e.args[0]), "if")) return eval(*e.args[1]);
            return e.args.size() > 2 ? eval(*e.args[2]) : Value();
        }
        case Expr::Kind::WHILE: {
            while (truth(eval(*e.args[0]), "while")) eval(*e.args[1]);
            return Value();
        }
        case Expr::Kind::BLOCK: {
            Value last;
            for (const auto& item : e.args) last = eval(*item);
            return last;
        }
    }
    return Value();
}

Value Interp::call(const Value& function, const std::vector<Value>& args) {
    if (function.kind() != Value::Kind::FUNCTION)
        throw ScriptError(Kind::ECallNonFunction, kindText(function));
    // The copy holds the function while it runs, even if the call replaces the variable it came
    // from.
    const Ref<Function> f = function.asFunction();
    return f->call(*this, args);
}

void Interp::assign(const Expr& target, const Value& value) {
    switch (target.kind) {
        case Expr::Kind::IDENT:
            // A name that was not declared with `var` is written to variables, and made there if
            // it is new.
            if (auto l = locals.find(target.name); l != locals.end())
                l->second.r = value;
            else
                variables[target.name] = value;
            return;
        case Expr::Kind::FIELD: set(eval(*target.args[0]), target.name, value); return;
        case Expr::Kind::INDEX: {
            Value t = eval(*target.args[0]);
            setIndex(t, eval(*target.args[1]), value);
            return;
        }
        default: throw ScriptError(Kind::EInvalidOp, "=");
    }
}

// [SECTION] Operators

Value Interp::evalUnary(const String& op, const Value& v) {
    if (op == "-") {
        // Negated in 64 bits, as the negative of -2147483648 does not fit an Int and becomes a
        // Float.
        if (v.kind() == Value::Kind::INT) return intOrFloat(-int64_t(v.asInt()));
        if (v.kind() == Value::Kind::FLOAT) return Value(-v.asFloat());
    } else if (op == "!") {
        if (v.kind() == Value::Kind::BOOL) return Value(!v.asBool());
    } else if (op == "~") {
        if (v.kind() == Value::Kind::INT) return Value(Int(~uint32_t(v.asInt())));
    }
    invalidOp(op, v);
}

Value Interp::evalBinary(const String& op, const Value& a, const Value& b) {
    const bool ints = a.kind() == Value::Kind::INT && b.kind() == Value::Kind::INT;
    const bool numbers = a.isNumber() && b.isNumber();
    if (op == "+") {
        if (ints) return intOrFloat(int64_t(a.asInt()) + b.asInt());
        if (numbers) return Value(a.asFloat() + b.asFloat());
        // One text is enough to join: `1 + 2 + "a"` adds first and gives "3a", while `"a" + 1 + 2`
        // gives "a12".
        if (a.kind() == Value::Kind::STRING || b.kind() == Value::Kind::STRING) {
            const size_t limit = size_t(maxStringLength) + 1;
            const String left = a.toString(limit), right = b.toString(limit);
            if (Int(left.size() + right.size()) > maxStringLength || left.size() + right.size() < left.size())
                throw ScriptError(Kind::EBudget,
                                  "text longer than " + std::to_string(maxStringLength) + " bytes");
            return Value(left + right);
        }
        invalidOp(op, a, &b);
    }
    if (op == "-" || op == "*") {
        if (ints) {
            const int64_t x = a.asInt(), y = b.asInt();
            return intOrFloat(op == "-" ? x - y : x * y);
        }
        if (numbers) return Value(op == "-" ? a.asFloat() - b.asFloat() : a.asFloat() * b.asFloat());
        invalidOp(op, a, &b);
    }
    if (op == "/") {
        if (numbers) return Value(a.asFloat() / b.asFloat());
        invalidOp(op, a, &b);
    }
    if (op == "%") {
        // In 64 bits, because -2147483648 % -1 overflows in 32. The result has the sign of the
        // left operand: -7 % 3 is -1. A zero divisor goes on to fmod, which gives NaN.
        if (ints && b.asInt() != 0) return intOrFloat(int64_t(a.asInt()) % int64_t(b.asInt()));
        if (numbers) return Value(std::fmod(a.asFloat(), b.asFloat()));
        invalidOp(op, a, &b);
    }
    if (op == "==") return Value(a.equals(b));
    if (op == "!=") return Value(!a.equals(b));
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        int c = 0;
        if (numbers) {
            const Float x = a.asFloat(), y = b.asFloat();
            // NaN has no order: without this line c would be 0, and `<=` and `>=` would be true.
            if (std::isnan(x) || std::isnan(y)) return Value(false);
            c = x < y ? -1 : (x > y ? 1 : 0);
        } else if (a.kind() == Value::Kind::STRING && b.kind() == Value::Kind::STRING) {
            c = a.asString().compare(b.asString());
        } else {
            invalidOp(op, a, &b);
        }
        if (op == "<") return Value(c < 0);
        if (op == "<=") return Value(c <= 0);
        if (op == ">") return Value(c > 0);
        return Value(c >= 0);
    }
    if (op == "&" || op == "|" || op == "^" || op == "<<" || op == ">>") {
        if (!ints) invalidOp(op, a, &b);
        const uint32_t x = uint32_t(a.asInt()), y = uint32_t(b.asInt());
        if (op == "&") return Value(Int(x & y));
        if (op == "|") return Value(Int(x | y));
        if (op == "^") return Value(Int(x ^ y));
        // Only the low five bits count, since C++ leaves a shift by 32 or more undefined: 1 << 33
        // is done as 1 << 1, which is 2.
        const uint32_t shift = y & 31u;
        if (op == "<<") return Value(Int(x << shift));
        return Value(Int(a.asInt() >> shift));  // arithmetic shift of a signed Int
    }
    invalidOp(op, a, &b);
}

// [SECTION] Fields and indexes

Value Interp::evalIndex(const Value& target, const Value& index) {
    if (target.kind() == Value::Kind::ARRAY && index.kind() == Value::Kind::INT) {
        const auto& items = target.asArray()->items;
        const Int i = index.asInt();
        // An index outside the array reads as null, negative ones included.
        return i >= 0 && size_t(i) < items.size() ? items[size_t(i)] : Value();
    }
    if (target.kind() == Value::Kind::RECORD && index.kind() == Value::Kind::STRING) {
        Value* v = target.asRecord()->find(index.asString());
        return v ? *v : Value();
    }
    if (target.isNull()) throw ScriptError(Kind::EInvalidAccess, "[" + index.toString() + "]");
    throw ScriptError(Kind::EInvalidIndex, kindText(target) + "[" + kindText(index) + "]");
}

void Interp::setIndex(const Value& target, const Value& index, const Value& value) {
    if (target.kind() == Value::Kind::ARRAY && index.kind() == Value::Kind::INT && index.asInt() >= 0) {
        auto& items = target.asArray()->items;
        const size_t i = size_t(index.asInt());
        // Checked before resize, so a huge index cannot claim the memory. Writing index 4 of a
        // two-item array makes it five long, with nulls at 2 and 3.
        checkArray(i + 1);
        if (i >= items.size()) items.resize(i + 1);
        items[i] = value;
        return;
    }
    if (target.kind() == Value::Kind::RECORD && index.kind() == Value::Kind::STRING) {
        set(target, index.asString(), value);
        return;
    }
    if (target.isNull()) throw ScriptError(Kind::EInvalidAccess, "[" + index.toString() + "]");
    throw ScriptError(Kind::EInvalidIndex, kindText(target) + "[" + kindText(index) + "]");
}

Value Interp::get(const Value& object, const String& field) {
    switch (object.kind()) {
        case Value::Kind::NUL: throw ScriptError(Kind::EInvalidAccess, field);
        case Value::Kind::RECORD: {
            Value* v = object.asRecord()->find(field);
            return v ? *v : Value();
        }
        case Value::Kind::STRING:
            if (field == "length") return Value(Int(object.asString().size()));
            break;
        case Value::Kind::ARRAY: {
            Ref<Array> array = object.asArray();
            if (field == "length") return Value(Int(array->items.size()));
            if (field == "push" || field == "pop") {
                auto f = makeRef<Function>();
                f->name = field;
                const bool push = field == "push";
                // The function shares the array, so after `var p = a.push` p goes on working when
                // a is reassigned. Stored in its own array it forms a cycle, which the destructor
                // breaks by clearing the items.
                f->call = [array, push](Interp& in, const std::vector<Value>& args) -> Value {
                    if (push) {
                        in.checkArray(array->items.size() + args.size());
                        for (const Value& v : args) array->items.push_back(v);
                        return Value(Int(array->items.size()));
                    }
                    if (array->items.empty()) return Value();
                    Value last = array->items.back();
                    array->items.pop_back();
                    return last;
                };
                return Value(f);
            }
            break;
        }
        default: break;
    }
    throw ScriptError(Kind::EUnknownField, kindText(object) + "." + field);
}

Value Interp::set(const Value& object, const String& field, const Value& value) {
    if (object.isNull()) throw ScriptError(Kind::EInvalidAccess, field);
    if (object.kind() == Value::Kind::RECORD) {
        const Ref<Record>& r = object.asRecord();
        if (Value* old = r->find(field)) {
            *old = value;
        } else {
            // Only a new field counts against the limit; replacing one in a full record still
            // works.
            checkArray(r->fields.size() + 1);
            r->fields.emplace_back(field, value);
        }
        return value;
    }
    throw ScriptError(Kind::EUnknownField, kindText(object) + "." + field);
}

}  // namespace platform::script
