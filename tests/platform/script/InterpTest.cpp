/*
 * Runs short scripts through the parser and the interpreter and checks the value, the error or the
 * limit each one ends in. Script joins the two halves: text is parsed to a tree, the tree is
 * evaluated, and both stages report failure as a ScriptError with a kind and a detail, which
 * errorOf turns into an optional. Variables live in the interpreter, so the tables use a new
 * Script for each row, while the last test keeps one to show what survives between runs.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/script/Interp.h"
#include "platform/script/Parser.h"
#include "platform/script/ScriptError.h"

using namespace platform::script;
using EKind = ScriptError::Kind;
using platform::String;

namespace {

struct Script {
    Parser parser;
    Interp interp;
    Script() {
        // Both extensions are on by default here: object literals such as {a: 1}, and type
        // annotations such as "var x : Int". Tests that need them refused switch them off.
        parser.allowJSON = true;
        parser.allowTypes = true;
    }
    Value run(const String& text) { return interp.expr(*parser.parseString(text)); }
};

// The error of running the text, or none.
std::optional<ScriptError> errorOf(Script& s, const String& text) {
    // Only ScriptError is caught. Any other exception leaves this function and fails the test, so
    // scripts cannot fail in some other way unnoticed.
    try {
        s.run(text);
    } catch (const ScriptError& e) {
        return e;
    }
    return std::nullopt;
}

String repeat(const String& s, int n) {
    String out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(ScriptInterp, EvaluatesTheLanguage) {
    struct Case {
        const char* text;
        const char* value;
    };
    // Rows worth knowing before changing the arithmetic: 7 / 2 is 3.5 and not a whole number, -7 %
    // 3 keeps the sign of the left side, and 2147483647 + 1 grows to 2147483648 instead of
    // wrapping. 0xFF | 0x100 is 255 + 256 = 511. An if without else whose condition is false gives
    // null, as does empty text.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"7 % 3", "1"},
        {"-7 % 3", "-1"},
        {"2147483647 + 1", "2147483648"},
        {"0xFF | 0x100", "511"},
        {"1 << 4", "16"},
        {"~0", "-1"},
        {"-(3)", "-3"},
        {"!true", "false"},
        {"1 == 1.0", "true"},
        {"'b' > 'a' && 2 >= 2", "true"},
        {"'a' + 1 + null", "a1null"},
        {"\"tab\\tend\"", "tab\tend"},
        {"[1, 2, 3][1]", "2"},
        {"[1, [2, 3]]", "[1,[2,3]]"},
        {"{a: 1, \"b\": [2, 3]}.b[1]", "3"},
        {"{}", "{}"},
        {"var x : Int = 4; x * 2", "8"},
        {"var m : Map<String, Array<Int>> = null; m", "null"},
        {"var a = []; a.push(1); a.push(2); a.length", "2"},
        {"var r = {n: 1}; r.n += 4; r.m = 'new'; r", "{n: 5, m: new}"},
        {"var i = 0; while (i < 10) i += 1; i", "10"},
        {"if (1 < 2) 'yes' else 'no'", "yes"},
        {"if (false) 1", "null"},
        {"{ var y = 2; y * y }", "4"},
        {"g = 5; g + 1", "6"},
        {"'text'.length", "4"},
        {"", "null"},
        {";;", "null"},
        {"1.5e2", "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new interpreter for each row, so that an i or a set by one row is not seen by the
        // next.
        Script s;
        EXPECT_EQ(s.run(c.text).toString(), c.value);
    }
}

TEST(ScriptInterp, ErrorsNameWhatWentWrong) {
    struct Case {
        const char* text;
        EKind kind;
        const char* detail;
        // On unless a row says otherwise. The last row turns it off, and the colon in {a: 1} then
        // becomes an unexpected token.
        bool json = true;
    };
    // detail carries the piece that names the culprit: the token, the variable or field, or the
    // types involved, as in "+ on Bool and Int". A field of null is EInvalidAccess, while a
    // missing field of a string is EUnknownField.
    const Case cases[] = {
        {"1 +", EKind::EUnexpected, "<end>"},
        {"(1", EKind::EUnexpected, "<end>"},
        {"1 2", EKind::EUnexpected, "2"},
        {"'open", EKind::EUnterminatedString, "0"},
        {"1 # 2", EKind::EInvalidChar, "#"},
        {"nothing", EKind::EUnknownVariable, "nothing"},
        {"null.field", EKind::EInvalidAccess, "field"},
        {"var n = null; n.x = 1", EKind::EInvalidAccess, "x"},
        {"1(2)", EKind::ECallNonFunction, "Int"},
        {"true + 1", EKind::EInvalidOp, "+ on Bool and Int"},
        {"if (1) 2", EKind::EInvalidOp, "if on Int"},
        {"[1]['a']", EKind::EInvalidIndex, "Array[String]"},
        {"'s'.nope", EKind::EUnknownField, "String.nope"},
        {"3 = 4", EKind::EInvalidOp, "="},
        {"{a: 1}", EKind::EUnexpected, ":", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        s.parser.allowJSON = c.json;
        auto e = errorOf(s, c.text);
        // Stops here when there was no error, since the lines below read through the optional.
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->detail, c.detail);
    }
    Script typed;
    typed.parser.allowTypes = false;
    auto e = errorOf(typed, "var x : Int = 1");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, EKind::EUnexpected);
}

TEST(ScriptInterp, EveryLimitStopsTheEvaluationQuickly) {
    struct Case {
        const char* name;
        String text;
    };
    // The rows use up different things: steps, the size of a value, the depth of the parse or the
    // length of the text. The chain of fields on null would be EInvalidAccess if it were
    // evaluated, so the budget has to stop it first. In the last row 12 rounds over ten ones make
    // only a few small arrays, but written out they would hold 10^13 ones, so building the text
    // needs a limit too.
    const Case cases[] = {
        {"runaway loop", "while (true) 1"},
        {"loop that builds", "var a = []; while (true) a.push(a)"},
        {"doubling text", "var s = 'ab'; while (true) s = s + s"},
        {"long literal", "'" + repeat("x", (1 << 18) + 1) + "'"},
        {"sparse array", "var a = [0]; a[100000000] = 1"},
        {"deep parentheses", repeat("(", 100000) + "1" + repeat(")", 100000)},
        {"unclosed parentheses", repeat("(", 100000)},
        {"deep unary", repeat("-", 100000) + "1"},
        {"long sum", repeat("1 + ", 50000) + "1"},
        {"long field chain", "null" + repeat(".a", 30000)},
        {"long call chain", "trace" + repeat("(1)", 30000)},
        {"nested arrays", repeat("[", 50000) + repeat("]", 50000)},
        {"huge text", repeat("1;", 40000)},
        {"text of nested shares",
         "var a = [1,1,1,1,1,1,1,1,1,1]; var i = 0; while (i < 12) { a = [a,a,a,a,a,a,a,a,a,a]; i += 1 }; '' "
         "+ a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        const auto start = std::chrono::steady_clock::now();
        auto e = errorOf(s, c.text);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->kind, EKind::EBudget) << e->what();
        // Running into a limit is not enough: it must happen early, before much time or memory has
        // gone.
        EXPECT_LT(ms, 50);
        // The one extra leaves room for the step that goes over the limit and is counted before
        // the run stops.
        EXPECT_LE(s.interp.get_stepsUsed(), s.interp.maxSteps + 1);
    }
}

TEST(ScriptInterp, NamesAreOnlyThoseGivenAndVarsStayBetweenRuns) {
    Script s;
    std::vector<String> names;
    for (const auto& [name, value] : s.interp.variables) names.push_back(name);
    // The full set of names a new interpreter starts with. A name added to it becomes reachable
    // from every script, and this comparison makes that visible.
    EXPECT_EQ(names, (std::vector<String>{"false", "null", "trace", "true"}));
    // No lookup of classes, the environment or the file system by name.
    for (const char* text : {"Sys", "Std.string(1)", "File.getContent('/etc/passwd')",
                             "Type.resolveClass('X')", "new Thing()", "environment"}) {
        SCOPED_TRACE(text);
        auto e = errorOf(s, text);
        // Only the presence of an error is checked, as the kind may differ: some of these fail on
        // an unknown name, others may fail while being parsed.
        ASSERT_TRUE(e.has_value());
    }
    s.run("var kept = 3");
    EXPECT_EQ(s.run("kept + 1").toString(), "4");
    // A var at the top level goes into locals, apart from variables, where the host puts the names
    // it offers.
    ASSERT_EQ(s.interp.locals.count("kept"), 1u);

    auto twice = platform::makeRef<Function>();
    twice->name = "twice";
    // at(0) throws when the script passes no argument, where args[0] would read past the end.
    twice->call = [](Interp&, const std::vector<Value>& args) { return Value(args.at(0).asInt() * 2); };
    s.interp.variables["twice"] = Value(twice);
    EXPECT_EQ(s.run("twice(21)").toString(), "42");
}
