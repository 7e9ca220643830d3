/*
 * Runs Lua string calls through a LuaBridge and checks three things: what they answer, that
 * runaway patterns are stopped in time, and how steps are charged. The first test turns each row
 * of a table into a small Lua chunk, which leaves its result as text in a global that the C++ side
 * reads back. The second calls global Lua functions as hooks and measures how long they take until
 * the bridge ends them. The third runs many cheap matches in Lua, then drives LuaPattern directly
 * with a budget callback that counts steps in a local struct. Every test builds its own bridge,
 * and within a test the globals set by one chunk serve the later ones, so the helper text has to
 * run first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/core/Dynamic.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/LuaPattern.h"

using game::LuaBridge;
using game::LuaPattern;
using platform::Dynamic;

namespace {

// Runs a chunk that is expected to succeed, and reports the Lua error text if it does not.
// ASSERT_TRUE needs a function that returns void, and it leaves only this function: the calling
// test goes on after a failure here.
void run(LuaBridge& lua, const std::string& text) {
    std::string error;
    ASSERT_TRUE(lua.run(text, "=test", error)) << error;
}

// show() writes every value a call gave back as type:value; each() calls gmatch's iterator
// until it ends and joins what each call gave.
const char* PRELUDE = R"(
local function pack(...) return {n = select('#', ...), ...} end
function show(...)
    local r = pack(...)
    local t = {}
    for i = 1, r.n do t[i] = type(r[i]) .. ":" .. tostring(r[i]) end
    return table.concat(t, " ")
end
-- Every result of gmatch, each call's values joined by commas.
function each(s, p)
    local it = string.gmatch(s, p)
    local out = {}
    for _ = 1, 100 do
        local r = pack(pcall(it))
        if not r[1] then return error(r[2], 0) end
        if r[2] == nil then break end
        local t = {}
        for i = 2, r.n do t[#t + 1] = tostring(r[i]) end
        out[#out + 1] = table.concat(t, ",")
    end
    return table.concat(out, "|")
end
)";

// One row of the table. The call text is what goes between the parentheses of pcall: the function
// itself, a comma, then its arguments. Escapes in it, such as \0, are left for Lua to read,
// because the rows are raw strings.
struct Case {
    const char* call;
    // Carries an explicit length because an answer may hold a zero byte, where a plain C string
    // would end. For "%z" on "a\0b" the text "boolean:true string:" is 20 characters and the
    // matched zero byte makes 21. Whoever edits an answer must count again, with an octal escape
    // as one byte. Octal escapes end after three digits, so "\000b" is a zero byte followed by the
    // letter b.
    std::string_view expected;
};

// What the standard string library answers to each call (pcall's truth value first).
const Case STANDARD[] = {
    {R"~(string.find, "hello world", "o w")~", {"boolean:true number:5 number:7", 30}},
    {R"~(string.find, "hello world", "o", 6)~", {"boolean:true number:8 number:8", 30}},
    {R"~(string.find, "hello world", "l", -3)~", {"boolean:true number:10 number:10", 32}},
    {R"~(string.find, "hello", "l", -100)~", {"boolean:true number:3 number:3", 30}},
    {R"~(string.find, "abc", "", 10)~", {"boolean:true number:4 number:3", 30}},
    {R"~(string.find, "", "")~", {"boolean:true number:1 number:0", 30}},
    {R"~(string.find, "a.c", ".", 1, true)~", {"boolean:true number:2 number:2", 30}},
    {R"~(string.find, "a+b", "+", 1, true)~", {"boolean:true number:2 number:2", 30}},
    {R"~(string.find, "a\0b.c", "\0b.", 1)~", {"boolean:true number:1 number:0", 30}},
    {R"~(string.find, "abc", "b", "2")~", {"boolean:true number:2 number:2", 30}},
    {R"~(string.find, 12345, 34)~", {"boolean:true number:3 number:4", 30}},
    {R"~(string.find, "THE (quick) fox", "%((%a+)%)")~",
     {"boolean:true number:5 number:11 string:quick", 44}},
    {R"~(string.find, "key = value", "(%w+)%s*=%s*(%w+)")~",
     {"boolean:true number:1 number:11 string:key string:value", 55}},
    {R"~(string.find, "abc", "()b()")~", {"boolean:true number:2 number:2 number:2 number:3", 48}},
    {R"~(string.match, "  trim me  ", "^%s*(.-)%s*$")~", {"boolean:true string:trim me", 27}},
    {R"~(string.match, "2024-01-02", "(%d+)-(%d+)-(%d+)")~",
     {"boolean:true string:2024 string:01 string:02", 44}},
    {R"~(string.match, "hello", "^(h)(e)")~", {"boolean:true string:h string:e", 30}},
    {R"~(string.match, "hello", "^e")~", {"boolean:true nil:nil", 20}},
    {R"~(string.match, "hello", "llo$")~", {"boolean:true string:llo", 23}},
    {R"~(string.match, "hel$lo", "l$l")~", {"boolean:true string:l$l", 23}},
    {R"~(string.match, "hello", ".-l")~", {"boolean:true string:hel", 23}},
    {R"~(string.match, "hello", ".*l")~", {"boolean:true string:hell", 24}},
    {R"~(string.match, "hello", "l+")~", {"boolean:true string:ll", 22}},
    {R"~(string.match, "hello", "x?h")~", {"boolean:true string:h", 21}},
    {R"~(string.match, "hello", "(h)(e)(l)(l)(o)")~",
     {"boolean:true string:h string:e string:l string:l string:o", 57}},
    {R"~(string.match, "abc", "((a)(b))")~", {"boolean:true string:ab string:a string:b", 40}},
    {R"~(string.match, "abc", "(a(b)c)")~", {"boolean:true string:abc string:b", 32}},
    {R"~(string.match, "[[x]]", "%[(%b[])%]")~", {"boolean:true string:[x]", 23}},
    {R"~(string.match, "f(a(b)c)d(e", "%b()")~", {"boolean:true string:(a(b)c)", 27}},
    {R"~(string.match, "f(a(b c", "%b()")~", {"boolean:true nil:nil", 20}},
    {R"~(string.match, "if x then y end", "%bie")~", {"boolean:true string:if x the", 28}},
    {R"~(string.match, "THE (quick) fox", "%f[%a]%a+", 5)~", {"boolean:true string:quick", 25}},
    {R"~(string.match, "the cat scattered", "%f[%w]cat%f[%W]")~", {"boolean:true string:cat", 23}},
    {R"~(string.match, "abc", "%f[%z]")~", {"boolean:true string:", 20}},
    {R"~(string.match, "hello", "(l)%1")~", {"boolean:true string:l", 21}},
    {R"~(string.match, "abab", "(ab)%1$")~", {"boolean:true string:ab", 22}},
    {R"~(string.match, "x = 'it''s'", "(['\"])(.-)%1")~", {"boolean:true string:' string:it", 31}},
    {R"~(string.match, "a,b,,c", "([^,]*),([^,]*),([^,]*)")~",
     {"boolean:true string:a string:b string:", 38}},
    {R"~(string.match, "]", "[]]")~", {"boolean:true string:]", 21}},
    {R"~(string.match, "-", "[a-]")~", {"boolean:true string:-", 21}},
    {R"~(string.match, "^", "[^^]")~", {"boolean:true nil:nil", 20}},
    {R"~(string.match, "b", "[%a-z]")~", {"boolean:true string:b", 21}},
    {R"~(string.match, "%", "[%%]")~", {"boolean:true string:%", 21}},
    {R"~(string.match, "\255", "[\200-\255]")~", {"boolean:true string:\377", 21}},
    {R"~(string.match, "\233", "%l")~", {"boolean:true nil:nil", 20}},
    {R"~(string.match, "a1_B!", "%w+")~", {"boolean:true string:a1", 22}},
    {R"~(string.match, "tab\there", "%s")~", {"boolean:true string:\011", 21}},
    {R"~(string.match, " x", "%S")~", {"boolean:true string:x", 21}},
    {R"~(string.match, "ab12", "%D+")~", {"boolean:true string:ab", 22}},
    {R"~(string.match, "Hello World", "%u%l+ %u")~", {"boolean:true string:Hello W", 27}},
    {R"~(string.match, "0x1F", "0x(%x+)")~", {"boolean:true string:1F", 22}},
    {R"~(string.match, "a.b", "%.(.)")~", {"boolean:true string:b", 21}},
    {R"~(string.match, "\1\2a", "%c+")~", {"boolean:true string:\001\002", 22}},
    {R"~(string.match, "a b", "%g")~", {"boolean:true string:a", 21}},
    {R"~(string.match, "a;b", "%p")~", {"boolean:true string:;", 21}},
    {R"~(string.match, "a\0b", "%z")~", {"boolean:true string:\000", 21}},
    {R"~(string.match, "a\0b", "[%z]b")~", {"boolean:true string:\000b", 22}},
    {R"~(string.match, "abc", "a%Zc")~", {"boolean:true string:abc", 23}},
    {R"~(string.match, "hello", "(.-)l(.*)")~", {"boolean:true string:he string:lo", 32}},
    {R"~(string.match, "aaa", ("a?"):rep(10))~", {"boolean:true string:aaa", 23}},
    {R"~(string.match, ("a"):rep(20), ("a*"):rep(20))~", {"boolean:true string:aaaaaaaaaaaaaaaaaaaa", 40}},
    {R"~(string.match, ("a"):rep(5), ("a*"):rep(199))~", {"boolean:true string:aaaaa", 25}},
    {R"~(string.match, ("a"):rep(5), ("a*"):rep(200))~", {"boolean:false string:pattern too complex", 40}},
    {R"~(string.match, ("a"):rep(250), ("a?"):rep(250))~", {"boolean:false string:pattern too complex", 40}},
    {R"~(string.match, "abc", ("()"):rep(32))~",
     {"boolean:true number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 "
      "number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 "
      "number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 number:1 "
      "number:1",
      300}},
    {R"~(string.match, "abc", ("()"):rep(33))~", {"boolean:false string:too many captures", 38}},
    {R"~(string.match, "abc", "%")~", {"boolean:false string:malformed pattern (ends with '%')", 54}},
    {R"~(string.match, "abc", "[a")~", {"boolean:false string:malformed pattern (missing ']')", 52}},
    {R"~(string.match, "abc", "[]")~", {"boolean:false string:malformed pattern (missing ']')", 52}},
    {R"~(string.match, "abc", "[^]")~", {"boolean:false string:malformed pattern (missing ']')", 52}},
    {R"~(string.match, "abc", "[%]")~", {"boolean:false string:malformed pattern (missing ']')", 52}},
    {R"~(string.match, "abc", "%f")~", {"boolean:false string:missing '[' after '%f' in pattern", 54}},
    {R"~(string.match, "abc", "%fa")~", {"boolean:false string:missing '[' after '%f' in pattern", 54}},
    {R"~(string.match, "abc", "%b")~", {"boolean:false string:unbalanced pattern", 39}},
    {R"~(string.match, "abc", "%ba")~", {"boolean:false string:unbalanced pattern", 39}},
    {R"~(string.match, "abc", "(a")~", {"boolean:false string:unfinished capture", 39}},
    {R"~(string.match, "abc", "a)")~", {"boolean:false string:invalid pattern capture", 44}},
    {R"~(string.match, "abc", "%1")~", {"boolean:false string:invalid capture index", 42}},
    {R"~(string.match, "abc", "(a%1)")~", {"boolean:false string:invalid capture index", 42}},
    {R"~(string.match, "abc", "()a%1")~", {"boolean:true nil:nil", 20}},
    {R"~(string.match, "abc", "%0")~", {"boolean:false string:invalid capture index", 42}},
    {R"~(string.match, "abc", "(.)", 10)~", {"boolean:true nil:nil", 20}},
    {R"~(string.match, "abc", ".", -1)~", {"boolean:true string:c", 21}},
    {R"~(string.match, "abc")~",
     {"boolean:false string:bad argument #2 to '?' (string expected, got no value)", 75}},
    {R"~(string.match, nil, "a")~",
     {"boolean:false string:bad argument #1 to '?' (string expected, got nil)", 70}},
    {R"~(string.find, "abc", "b", "x")~",
     {"boolean:false string:bad argument #3 to '?' (number expected, got string)", 73}},
    {R"~(string.gsub, "hello world", "o", "0")~", {"boolean:true string:hell0 w0rld number:2", 40}},
    {R"~(string.gsub, "hello world", "(%w+)", "<%1>")~",
     {"boolean:true string:<hello> <world> number:2", 44}},
    {R"~(string.gsub, "hello world", "%w+", "%0 %0", 1)~",
     {"boolean:true string:hello hello world number:1", 46}},
    {R"~(string.gsub, "hello world", "(%w+) (%w+)", "%2 %1")~",
     {"boolean:true string:world hello number:1", 40}},
    {R"~(string.gsub, "abc", "", "-")~", {"boolean:true string:-a-b-c- number:4", 36}},
    {R"~(string.gsub, "abc", "^", "-")~", {"boolean:true string:-abc number:1", 33}},
    {R"~(string.gsub, "abc", "$", "!")~", {"boolean:true string:abc! number:1", 33}},
    {R"~(string.gsub, "abc", "b*", "-")~", {"boolean:true string:-a--c- number:4", 35}},
    {R"~(string.gsub, "a b", "%s*", "_")~", {"boolean:true string:_a__b_ number:4", 35}},
    {R"~(string.gsub, "abc", "^a", "x")~", {"boolean:true string:xbc number:1", 32}},
    {R"~(string.gsub, "abc", "^b", "x")~", {"boolean:true string:abc number:0", 32}},
    {R"~(string.gsub, "abc", "%w", "%%")~", {"boolean:true string:%%% number:3", 32}},
    {R"~(string.gsub, "abc", "b", "%")~", {"boolean:true string:a\000c number:1", 32}},
    {R"~(string.gsub, "abc", "b", "%x")~", {"boolean:true string:axc number:1", 32}},
    {R"~(string.gsub, "abc", "b", "%1")~", {"boolean:true string:abc number:1", 32}},
    {R"~(string.gsub, "abc", "b", "%2")~", {"boolean:false string:invalid capture index", 42}},
    {R"~(string.gsub, "abc", "(b)", "%2")~", {"boolean:false string:invalid capture index", 42}},
    {R"~(string.gsub, "abc", "()(b)", "%1%2")~", {"boolean:true string:a2bc number:1", 33}},
    {R"~(string.gsub, "abc", "(a", "x")~", {"boolean:true string:xbc number:1", 32}},
    {R"~(string.gsub, "abc", "(a", "%1")~", {"boolean:false string:unfinished capture", 39}},
    {R"~(string.gsub, "abc", ".", "x", 2.7)~", {"boolean:true string:xxc number:2", 32}},
    {R"~(string.gsub, "abc", ".", "x", "2")~", {"boolean:true string:xxc number:2", 32}},
    {R"~(string.gsub, "abc", ".", "x", 0)~", {"boolean:true string:abc number:0", 32}},
    {R"~(string.gsub, "abc", ".", "x", -1)~", {"boolean:true string:abc number:0", 32}},
    {R"~(string.gsub, "abc", ".", "x", "z")~",
     {"boolean:false string:bad argument #4 to '?' (number expected, got string)", 73}},
    {R"~(string.gsub, "abc", ".", 7)~", {"boolean:true string:777 number:3", 32}},
    {R"~(string.gsub, "$name is $age", "%$(%w+)", {name = "Ann", age = 7})~",
     {"boolean:true string:Ann is 7 number:2", 37}},
    {R"~(string.gsub, "abc", "%w", {a = 1, b = true})~",
     {"boolean:false string:invalid replacement value (a boolean)", 58}},
    {R"~(string.gsub, "abc", "%w", {a = {}})~",
     {"boolean:false string:invalid replacement value (a table)", 56}},
    {R"~(string.gsub, "abc", "%w", {a = false})~", {"boolean:true string:abc number:3", 32}},
    {R"~(string.gsub, "abc", "()", {})~", {"boolean:true string:abc number:4", 32}},
    {R"~(string.gsub, "abc", "%w", function(c) if c == "b" then return nil end return c:upper() end)~",
     {"boolean:true string:AbC number:3", 32}},
    {R"~(string.gsub, "abc", "(b)(c)", function(x, y) return y .. x end)~",
     {"boolean:true string:acb number:1", 32}},
    {R"~(string.gsub, "abc", "()b()", function(x, y) return x + y end)~",
     {"boolean:true string:a5c number:1", 32}},
    {R"~(string.gsub, "abc", "%w", function() return {} end)~",
     {"boolean:false string:invalid replacement value (a table)", 56}},
    {R"~(string.gsub, "abc", "%w", function() error("inside", 0) end)~", {"boolean:false string:inside", 27}},
    {R"~(string.gsub, "abc", "b")~",
     {"boolean:false string:bad argument #3 to '?' (string/function/table expected)", 76}},
    {R"~(string.gsub, "abc", "b", true)~",
     {"boolean:false string:bad argument #3 to '?' (string/function/table expected)", 76}},
    {R"~(string.gsub, "abc", "[", "x")~", {"boolean:false string:malformed pattern (missing ']')", 52}},
    {R"~(string.gsub, "one two", "(%w+)", function(w) return (w:gsub("o", "0")) end)~",
     {"boolean:true string:0ne tw0 number:2", 36}},
    {R"~(each, "k=v, x=y", "(%w+)=(%w+)")~", {"boolean:true string:k,v|x,y", 27}},
    {R"~(each, "abc", "%a*")~", {"boolean:true string:abc|", 24}},
    {R"~(each, "abc", "()")~", {"boolean:true string:1|2|3|4", 27}},
    {R"~(each, "^a^b", "^%a")~", {"boolean:true string:^a|^b", 25}},
    {R"~(each, "one two  three", "%a+")~", {"boolean:true string:one|two|three", 33}},
    {R"~(each, "abc", "(.)()")~", {"boolean:true string:a,2|b,3|c,4", 31}},
    {R"~(each, "abc", "[a")~", {"boolean:false string:malformed pattern (missing ']')", 52}},
    {R"~(each, "", "x*")~", {"boolean:true string:", 20}},
};

// Times one call of a global Lua function without arguments. The call's result goes out through
// status, so a caller can check both the time and whether the call failed. The steady clock keeps
// a change of the system time from distorting the measurement.
double secondsOf(LuaBridge& lua, const char* hook, int& status) {
    const auto begin = std::chrono::steady_clock::now();
    status = lua.call(hook, nullptr, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

TEST(LuaPatterns, AnswersAndMessagesAreTheStandardLibrarys) {
    LuaBridge lua(nullptr);
    // Defines show and each as globals, which the chunks run below on the same bridge rely on.
    // Their helper pack is local to this chunk, yet both still reach it as an upvalue.
    run(lua, PRELUDE);
    for (const Case& c : STANDARD) {
        // The first row becomes: out = show(pcall(string.find, "hello world", "o w")). As the last
        // argument, pcall passes on everything it returns, so show sees the truth value and then
        // each result, trailing nils included. A raised error becomes "boolean:false
        // string:message" and does not fail the chunk, which lets rows expect errors. Rows for
        // gmatch name each instead, since gmatch itself returns just an iterator.
        run(lua, std::string("out = show(pcall(") + c.call + "))");
        const Dynamic out = lua.get("out");
        // Has to hold before the text is taken out of the Dynamic below, so a wrong type ends the
        // test at this row.
        ASSERT_TRUE(out.is_string()) << c.call;
        // Compares the full lengths, so zero bytes and whatever follows them count. A mismatch
        // does not stop the loop, and the printed call tells which row differs.
        EXPECT_EQ(out.get<std::string>(), c.expected) << c.call;
    }
}

// Covers find, match, gsub, gmatch and the plain form of find, since each of them can run for very
// long on its own. Each probe has to end with the bridge's time-limit error, and the bridge has to
// stay usable afterwards.
TEST(LuaPatterns, PatternsThatBacktrackWithoutEndStopAtTheCallsBudget) {
    LuaBridge lua(nullptr);
    // None of these searches can succeed, so a simple matcher tries everything. In the first probe
    // 15 stars can share up to 15 letters in 155,117,520 ways from the first position alone. The
    // last has no pattern items at all, but offers 3,000,000 start positions with 1,000,000 equal
    // letters to compare at each. A closing parenthesis directly before a double quote would end
    // this raw string, so a pattern such as '%b()' needs single quotes here.
    run(lua, R"(
        local rep = string.rep
        probes = {
            function() return string.find(rep('a', 15), rep('a*', 15) .. 'b') end,
            function() return ('a'):rep(40):match(rep('a-', 12) .. 'b') end,
            function() return ('x'):rep(30):gsub(rep('x*', 12) .. 'y', '') end,
            function() for _ in rep('a', 24):gmatch(rep('a?', 24) .. rep('a', 24) .. 'b') do end end,
            function() return string.match(rep('a', 30), '(' .. rep('(a*)', 14) .. ')b') end,
            function() return string.find(rep('a', 2e6), '.*b') end,
            function() return string.find(rep('(', 2e5), '%b()') end,
            function() return string.match(rep('ab', 1e5), '(.-)%1%1c') end,
            function() return string.find(rep('a', 4e6), rep('a', 1e6) .. 'b', 1, true) end,
        }
        function probe(i) return probes[i]() end
        -- catching the error does not buy more time
        function forty() for _ = 1, 40 do pcall(probes[1]) end end
        function fine() return (("hello world"):gsub("o", "0")) end
    )");
    // The call's own limit, with slack for a loaded machine (today's first probe alone takes seconds).
    const double limit = LuaBridge::CALL_SECONDS + 0.25;
    int status = 0;
    // Lua tables count from 1, and the upper bound must match the number of probes. An index past
    // the end would call nil, which also fails, but without the expected message.
    for (int i = 1; i <= 9; ++i) {
        const game::LuaArg index{double(i)};
        // Timed in place because secondsOf passes no arguments and probe needs its index.
        const auto begin = std::chrono::steady_clock::now();
        status = lua.call("probe", &index, 1);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_GT(status, 0) << "probe " << i;
        // A positive status alone would also accept other errors, such as "pattern too complex".
        // The message shows that it was the time limit that ended the probe.
        EXPECT_NE(lua.lastError().find(LuaBridge::TOO_LONG), std::string::npos)
            << i << ": " << lua.lastError();
        EXPECT_LT(seconds, limit) << "probe " << i;
    }
    // The hook catches the error of the first probe 40 times. If every catch started a new
    // allowance, the whole could take about 40 times the limit; it has to fit into one.
    EXPECT_LT(secondsOf(lua, "forty", status), limit);
    // The hook's own pcall does not turn the overrun into a success: the call as a whole still
    // reports an error. This reads the status that secondsOf stored in the statement before.
    EXPECT_GT(status, 0);
    // A call that ran out of time must not use up the allowance of the next one, so an ordinary
    // gsub succeeds on the same bridge.
    EXPECT_EQ(lua.call("fine", nullptr, 0), 0) << lua.lastError();
    // Checks the same for a chunk run at the top level. The match returns two captures, "a" and
    // "b", and the assignment keeps the first. The ~ in the delimiter is needed because the
    // pattern ends in a parenthesis followed by a double quote.
    run(lua, R"~(top = ("a,b"):match("(%a),(%a)"))~");
    EXPECT_EQ(lua.get("top"), "a");
}

// Looks at the charge from two sides: first through Lua, where many cheap calls must not add up to
// an overrun, then on the matcher itself, where the exact number of steps taken can be read.
TEST(LuaPatterns, StepsCountAgainstTheBudgetOnlyAsTheyAreTaken) {
    // Many small matches in a row stay inside the budget (the top level's: its time is ample).
    LuaBridge lua(nullptr);
    // Each round adds 4 to n: 1 for the find that succeeds, and 3 for the letters gsub replaces in
    // "a b c", which select(2, ...) picks as the second result. Over 20,000 rounds this makes
    // 80,000, so a single call cut short or answered wrongly would show in the total.
    run(lua, R"(
        local n = 0
        for i = 1, 20000 do
            if ("item" .. i):find("^item(%d+)$") then n = n + 1 end
            n = n + select(2, ("a b c"):gsub("%a", "%0"))
        end
        matched = n
    )");
    EXPECT_EQ(lua.get("matched"), 80000.0);

    // The matcher's own count, with a budget that stops after a number of steps.
    struct Left {
        // What is left of the budget. It may fall below zero, as the matcher reports steps after
        // taking them, so the type has to be signed.
        int64_t steps;
    } left{5000};
    // The callback gets the address of left as its context, which is why the lambda captures
    // nothing. It subtracts the reported steps and returns true while the matcher may go on;
    // exactly zero left already means stop. The budget points at left, so left must outlive every
    // search that uses it.
    const LuaPattern::Budget budget{[](void* c, int64_t steps) {
                                        auto* l = static_cast<Left*>(c);
                                        l->steps -= steps;
                                        return l->steps > 0;
                                    },
                                    &left};
    const std::string subject(15, 'a');
    std::string pattern;
    for (int i = 0; i < 15; ++i) pattern += "a*";
    pattern += "b";
    LuaPattern stopped(subject, pattern, budget);
    // Running out is a result of its own, so a caller can tell a search that was stopped from one
    // that found nothing.
    EXPECT_EQ(stopped.search(0, false), LuaPattern::Result::OUT_OF_STEPS);
    // The search may give up only once the 5000 steps are really used.
    EXPECT_LE(left.steps, 0);
    // Bounds the overshoot. Steps arrive in batches, and the last batch may start with as little
    // as 1 step left. It can then hold at most REPORT_EVERY + 64 steps for this to pass, and no
    // further batch may follow the refusal.
    EXPECT_GT(left.steps, -LuaPattern::REPORT_EVERY - 64);

    // Refills the same counter; the budget object needs no change because it refers to left by
    // address.
    left.steps = 5000;
    LuaPattern small("key=value", "(%w+)=(%w+)", budget);
    ASSERT_EQ(small.search(0, false), LuaPattern::Result::FOUND);
    // A match this short can end before a batch is full. Settling hands over the steps not yet
    // reported, so it has to come before the counter is read.
    small.settle();
    // Together with the next check this puts the cost of a small match between 1 and 99 steps: it
    // is charged, but for the work done and not for a large fixed amount.
    EXPECT_LT(left.steps, 5000);
    EXPECT_GT(left.steps, 4900);
    EXPECT_EQ(small.captures(), 2);
    // Captures count from 0 here, unlike %1 in Lua, and so do offsets. Capture 1 is therefore the
    // second one, "value", which starts after the 4 characters of "key=" and is 5 long.
    EXPECT_EQ(small.capture(1).start, 4u);
    EXPECT_EQ(small.capture(1).length, 5);
}
