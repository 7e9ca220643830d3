/*
 * Checks the bridge between the game and its Lua scripts, and the conversion of texts into typed
 * values. The bridge tests each make a LuaBridge, run a chunk that leaves its results in Lua
 * globals, and read them back as Dynamic values through get(). In the other direction call() runs
 * a script's function and returns 0 on success, a positive number when the script fails, and
 * NOT_A_FUNCTION when the name holds no function. Native functions see their arguments through
 * LuaCall; one of them, probe, reports through a file-wide pointer that its test sets first and
 * clears at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/LuaConvert.h"
#include "support/TraceCapture.h"

using game::LuaArg;
using game::LuaBridge;
using game::LuaCall;
using game::LuaConvert;
using platform::Dynamic;

namespace {

// Runs text at top level and fails the test with the script's message when it fails.
void run(LuaBridge& lua, const std::string& text) {
    std::string error;
    // Leaves only this helper when it fails; the test goes on with the failure recorded.
    ASSERT_TRUE(lua.run(text, "=test", error)) << error;
}

// What the probe function saw of each argument.
struct Seen {
    std::vector<std::string> lines;
};
// probe is a plain function with no place for data of its own, so it writes through this pointer.
// It points at a local of the test and is valid only while that test runs.
Seen* seen = nullptr;

void probe(LuaCall& c) {
    std::string line;
    for (size_t i = 0; i < c.count(); ++i) {
        const std::optional<std::string_view> t = c.toText(i);
        // to_string writes six decimals and the cut keeps four characters: 10.9 becomes
        // "10.900000" and then "10.9", and 1 becomes "1.00".
        line += std::to_string(c.toInt(i)) + "/" + std::to_string(c.toFloat(i)).substr(0, 4) + "/" +
                (c.toBool(i) ? "t" : "f") + "/" + (t ? std::string(*t) : "<none>") + ";";
    }
    seen->lines.push_back(line);
    // The count returned lets the script see that a trailing nil was passed as an argument too.
    c.returnInt(static_cast<int>(c.count()));
}

// Leaves by a C++ exception, which the bridge has to turn into a Lua error that pcall can catch.
void failing(LuaCall& c) {
    std::string temporary(64, 'x');  // released before the script's error is raised
    throw platform::Error("game says no: " + std::string(c.text(0)) + temporary.substr(0, 0));
}

}  // namespace

TEST(LuaBridge, SandboxLeavesOutEverythingThatReachesOutside) {
    LuaBridge lua(nullptr);
    run(lua, R"(
        absent = {}
        for _, name in ipairs({"io", "debug", "ffi", "jit", "package", "require", "dofile", "loadfile",
                               "module", "newproxy"}) do
            if _G[name] ~= nil then absent[#absent + 1] = name end
        end
        if os.execute or os.exit or os.remove or os.rename or os.getenv or os.tmpname then absent[#absent + 1] = "os" end
        if string.dump then absent[#absent + 1] = "string.dump" end
        kept = type(os.time()) == "number" and type(os.clock()) == "number" and type(os.date("%Y")) == "string"
            and bit.band(6, 3) == 2 and math.floor(2.5) == 2 and table.concat({"a", "b"}) == "ab"
    )");
    // An empty Lua table reads back as an empty record and not as an empty list, hence object()
    // here.
    EXPECT_EQ(lua.get("absent"), Dynamic::object()) << lua.get("absent").dump();
    EXPECT_EQ(lua.get("kept"), true);
}

TEST(LuaBridge, BytecodeIsRefusedEverywhere) {
    LuaBridge lua(nullptr);
    // The length is given because the text ends in a zero byte, at which a plain conversion from a
    // literal would stop.
    const std::string bytecode = std::string("\x1bLJ\x02\x00", 5) + "junk";
    std::string error;
    EXPECT_FALSE(lua.run(bytecode, "=file", error));
    EXPECT_NE(error.find("wrong mode"), std::string::npos) << error;
    // Text must still load in both ways: as a string, and from a reader function whose pieces
    // "return " and "7" are joined until it returns nil.
    run(lua, R"(
        local f, msg = load("\27LJ\2\0junk")
        refused = f == nil and msg:find("wrong mode") ~= nil
        local g = loadstring("return 40 + 2")
        text = g()
        local pieces = {"return ", "7"}
        local reader = load(function() return table.remove(pieces, 1) end)
        fromReader = reader()
    )");
    EXPECT_EQ(lua.get("refused"), true);
    EXPECT_EQ(lua.get("text"), 42.0);
    EXPECT_EQ(lua.get("fromReader"), 7.0);
}

TEST(LuaBridge, RunawayScriptsAreStoppedAndTheStateGoesOn) {
    LuaBridge lua(nullptr);
    std::string error;
    EXPECT_FALSE(lua.run("while true do end", "=loop", error));
    EXPECT_NE(error.find(LuaBridge::TOO_LONG), std::string::npos) << error;

    // spin and stubborn use up the time budget, while grow, double and huge run into the memory
    // limit, the last with a single request.
    run(lua, R"(
        function spin() while true do end end
        -- catching the budget's error does not buy more time
        function stubborn() while true do pcall(spin) end end
        function grow() local t = {} for i = 1, 1e9 do t[i] = ("x"):rep(64) .. i end end
        function double() local s = ("x"):rep(1024 * 1024) while true do s = s .. s end end
        function huge() return ("x"):rep(1e9) end
        function fine(a) return a + 1 end
    )");
    for (const char* name : {"spin", "stubborn", "grow", "double", "huge"}) {
        EXPECT_GT(lua.call(name, nullptr, 0), 0) << name;
        // Allows 1 MiB above the limit, since 1 << 20 is 1048576 bytes.
        EXPECT_LE(lua.memoryUsed(), LuaBridge::MEMORY_LIMIT + (1u << 20)) << name;
    }
    const LuaArg one(1.0);
    // Runs in the same state after five failed calls, so a failure must not use up the budget of
    // the next call.
    EXPECT_EQ(lua.call("fine", &one, 1), 0);
}

TEST(LuaBridge, PrintGoesToTheTrace) {
    TraceCapture traces;
    LuaBridge lua(nullptr);
    run(lua, "print('hello', 1.5, nil, true)");
    ASSERT_FALSE(traces.lines.empty());
    EXPECT_EQ(traces.lines.back(), "hello\t1.5\tnil\ttrue");
}

TEST(LuaBridge, RegisteredFunctionsReadTheirArgumentsByTheParameterRules) {
    Seen s;
    seen = &s;
    LuaBridge lua(nullptr);
    lua.registerFunction("probe", probe);
    run(lua, R"(
        n0 = probe()
        n = probe(10.9, -3.7, "42abc", true, nil)
        probe("0x1F", {}, 0, "true", "nope")
        ok, tooMany = pcall(probe, 1, 2, 3, 4, 5, 6)
    )");
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0], "");
    // Whole numbers are cut towards zero, so -3.7 gives -3. "42abc" counts as 42 up to the first
    // letter but is not true, and nil has no text at all.
    EXPECT_EQ(s.lines[1], "10/10.9/t/10.9;-3/-3.7/t/-3.7;42/42.0/f/42abc;1/1.00/t/true;0/0.00/f/<none>;");
    // A hexadecimal text is read as an integer, 31, but gives 0 as a float. Of the texts only
    // "true" is true, and a table's text is its type name.
    EXPECT_EQ(s.lines[2], "31/0.00/f/0x1F;0/0.00/f/table;0/0.00/f/0;0/0.00/t/true;0/0.00/f/nope;");
    EXPECT_EQ(lua.get("n0"), 0.0);
    EXPECT_EQ(lua.get("n"), 5.0);
    EXPECT_EQ(lua.get("ok"), false);
    // Five arguments went through above; the sixth makes the call fail inside pcall.
    EXPECT_NE(lua.get("tooMany").get<std::string>().find(LuaBridge::TOO_MANY_ARGS), std::string::npos);
    seen = nullptr;
}

TEST(LuaBridge, AGameErrorFailsOnlyTheScriptsCall) {
    LuaBridge lua(nullptr);
    lua.registerFunction("failing", failing);
    run(lua, R"(
        ok, message = pcall(failing, "twice")
        function hook() failing("hook") end
    )");
    EXPECT_EQ(lua.get("ok"), false);
    EXPECT_NE(lua.get("message").get<std::string>().find("game says no: twice"), std::string::npos);
    // No pcall surrounds this one, so the error comes out as the status and its message stays in
    // lastError().
    EXPECT_GT(lua.call("hook", nullptr, 0), 0);
    EXPECT_NE(lua.lastError().find("game says no: hook"), std::string::npos);
}

TEST(LuaBridge, UndefinedHooksAreNotCalled) {
    LuaBridge lua(nullptr);
    run(lua, "notAFunction = 3");
    const LuaArg args[] = {LuaArg(1.0), LuaArg("two")};
    EXPECT_EQ(lua.call("missing", args, 2), LuaBridge::NOT_A_FUNCTION);
    // A global that holds something else is treated like a missing one, so no script error arises.
    EXPECT_EQ(lua.call("notAFunction", args, 2), LuaBridge::NOT_A_FUNCTION);
    EXPECT_TRUE(lua.get("missing").is_null());
}

TEST(LuaBridge, HookArgumentsAndGlobalsCrossAsLuaValues) {
    LuaBridge lua(nullptr);
    run(lua, "function hook(a, b, c, d) seen = {type(a), a, b, c, tostring(d)} end");
    // The last argument crosses as nil. The hook stores tostring(d) because a nil would leave no
    // entry in the table.
    const LuaArg args[] = {LuaArg(platform::Int(3)), LuaArg("text"), LuaArg(true), LuaArg()};
    EXPECT_EQ(lua.call("hook", args, 4), 0);
    EXPECT_EQ(lua.get("seen"), Dynamic::parse(R"(["number", 3.0, "text", true, "nil"])"));
    lua.setNumber("curBeat", 12);
    run(lua, "beatType = type(curBeat) .. curBeat");
    EXPECT_EQ(lua.get("beatType"), "number12");
}

TEST(LuaBridge, TablesReadBackWithBoundedDepthAndSize) {
    TraceCapture traces;
    LuaBridge lua(nullptr);
    run(lua, R"(
        list = {} for i = 1, 10000 do list[i] = i end
        record = {name = "x", nested = {1, 2, {deep = true}}}
        empty = {}
        cyclic = {} cyclic.self = cyclic cyclic.other = {back = cyclic, n = 1}
        deep = {} local t = deep for i = 1, 40 do t.next = {} t = t.next end
        sparse = {[1] = "a", [1000000] = "b"}
        zeroBased = {[0] = "a", "b"}
        onlyZero = {[0] = "far"}
        many = {} for i = 1, 40000 do many["k" .. i] = i end
        sameText = {[1e15] = "a", [1e15 + 1] = "b"}
        huge = {} for i = 1, 120000 do huge["k" .. i] = i end
        func = function() end
    )");
    const Dynamic list = lua.get("list");
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.size(), 10000u);
    // Lua counts from 1 and Dynamic from 0, so list[10000] in the script is index 9999 here.
    EXPECT_EQ(list[9999], 10000.0);
    const Dynamic record = lua.get("record");
    EXPECT_EQ(record.value("name", ""), "x");
    EXPECT_EQ(record.value("nested", Dynamic()), Dynamic::parse(R"([1.0, 2.0, {"deep": true}])"));
    EXPECT_EQ(lua.get("empty"), Dynamic::object());
    // A table inside itself reads as null there; nesting ends at the depth cap.
    const Dynamic cyclic = lua.get("cyclic");
    EXPECT_TRUE(cyclic.at("self").is_null());
    EXPECT_TRUE(cyclic.at("other").at("back").is_null());
    EXPECT_EQ(cyclic.at("other").at("n"), 1.0);
    Dynamic deep = lua.get("deep");
    int depth = 0;
    while (deep.is_object() && deep.contains("next")) {
        // The child is copied out before the assignment, because it lives inside the value being
        // replaced.
        deep = Dynamic(deep["next"]);
        ++depth;
    }
    // The script nests 40 tables, more than the cap allows. The step onto the value where reading
    // stops is counted too, hence the one extra.
    EXPECT_EQ(depth, LuaBridge::MAX_DEPTH + 1);
    // A sparse table is a record of its keys, not a million-entry list.
    const Dynamic sparse = lua.get("sparse");
    EXPECT_TRUE(sparse.is_object());
    EXPECT_EQ(sparse.size(), 2u);
    EXPECT_EQ(sparse.value("1000000", ""), "b");
    // A key 0 has no list position: the table is a record of all its keys.
    const Dynamic zeroBased = lua.get("zeroBased");
    EXPECT_TRUE(zeroBased.is_object());
    EXPECT_EQ(zeroBased.size(), 2u);
    EXPECT_EQ(zeroBased.value("0", ""), "a");
    EXPECT_EQ(zeroBased.value("1", ""), "b");
    EXPECT_EQ(lua.get("onlyZero"), Dynamic::parse(R"({"0": "far"})"));
    // A record of many keys has each once; two numbers that write as one text give one field.
    const Dynamic many = lua.get("many");
    EXPECT_EQ(many.size(), 40000u);
    EXPECT_EQ(many.value("k1", 0.0), 1.0);
    EXPECT_EQ(many.value("k40000", 0.0), 40000.0);
    // Lua writes numbers with 14 significant digits, so 1e15 and 1e15 + 1 both become "1e+15".
    EXPECT_EQ(lua.get("sameText").size(), 1u);
    // Past the node cap a record has no more fields.
    EXPECT_LE(lua.get("huge").size(), LuaBridge::MAX_NODES);
    EXPECT_TRUE(lua.get("func").is_null());
}

TEST(LuaConvert, TextsReadBackByTypeName) {
    struct Case {
        Dynamic value;
        std::optional<std::string_view> type;
        Dynamic expected;
    };
    // Only "true" gives true, a text that is no integer gives null, and a bad entry in a float
    // list gives NaN in its place. A value that is not a text, or whose type is absent or unknown,
    // comes back as it was.
    const std::vector<Case> cases = {
        {"1,2,3", "arrayint", Dynamic::parse("[1, 2, 3]")},
        {"1.5,x", "array<float>", Dynamic::array({1.5, std::nan("")})},
        {"a,b", "arraystring", Dynamic::parse(R"(["a", "b"])")},
        {"true", "bool", true},
        {"yes", "bool", false},
        {"0x1F", "int", 31},
        {"abc", "int", nullptr},
        {"2.5e1", "float", 25.0},
        {5, "int", 5},
        {"text", std::nullopt, "text"},
        {"text", "other", "text"},
    };
    for (const Case& c : cases) {
        const Dynamic got = LuaConvert::convert(c.value, c.type);
        // Compared as text because NaN is not equal to itself, so the float list would fail a
        // direct comparison.
        EXPECT_EQ(got.dump(), c.expected.dump()) << c.value.dump() << " as " << c.type.value_or("(none)");
    }
}
