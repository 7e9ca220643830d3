// string.find, match, gmatch and gsub on LuaPattern, whose steps the script's budget counts.
// Arguments, results and messages are the standard library's. Only plain values are live
// when one of these raises a Lua error.
#include <lua.hpp>

#include <chrono>

#include "source/modchart/LuaBridge.h"
#include "source/modchart/LuaPattern.h"

namespace game {

// Each entry point builds a LuaPattern over the bytes of the Lua strings, runs it against the
// bridge's budget and turns its zero-based offsets into Lua's one-based positions. Being nested in
// LuaBridge is what gives it access to the private budget fields.
struct LuaBridge::Patterns {
    // Steps go into the same counter as the script's instructions, so matching and running code
    // share one limit. Reaching the limit exactly still passes; one step more, a late clock or a
    // budget already exceeded answers false.
    static bool spend(void* context, int64_t steps) {
        auto* b = static_cast<LuaBridge*>(context);
        b->counted_ += steps;
        return !b->overBudget_ && b->counted_ <= b->instructionLimit_ &&
               std::chrono::steady_clock::now() <= b->deadline_;
    }

    static LuaPattern::Budget budget(lua_State* L) {
        LuaBridge* b = of(L);
        return b ? LuaPattern::Budget{spend, b} : LuaPattern::Budget{};
    }

    // Raises the error of a match that did not finish.
    static int fail(lua_State* L, const LuaPattern& m, LuaPattern::Result result) {
        // Neither stop nor luaL_error comes back, so callers can treat a failed match as the end
        // of the function.
        if (result == LuaPattern::Result::OUT_OF_STEPS) return stop(L, of(L), false);
        return luaL_error(L, "%s", m.error());
    }

    // A position from the end when negative, then clamped to the subject.
    static size_t startAt(lua_Integer position, size_t length) {
        // Gives a zero-based offset from 0 to length. With length 5, -2 becomes 4 and then offset
        // 3, while 9 is cut to 5, where an empty match is still possible.
        if (position < 0) position += static_cast<lua_Integer>(length) + 1;
        // Must come before the casts: a position still negative, such as -10 with length 5, would
        // wrap to a huge size and land at the end instead of the start.
        if (position < 1) return 0;
        return static_cast<size_t>(position) - 1 > length ? length : static_cast<size_t>(position) - 1;
    }

    // Capture i of the match s..e (the whole match when the pattern has none and i is 0).
    static void pushCapture(lua_State* L, const char* subject, const LuaPattern& m, int i) {
        // Index 0 without captures is how %1 in a replacement text, or a table lookup, gets the
        // whole match.
        if (i >= m.captures()) {
            if (i != 0) luaL_error(L, "invalid capture index");
            lua_pushlstring(L, subject + m.start(), m.end() - m.start());
            return;
        }
        const LuaPattern::Capture c = m.capture(i);
        // Both marker lengths have to be handled before the cast to size_t below, which expects a
        // real length.
        if (c.length == LuaPattern::UNFINISHED) luaL_error(L, "unfinished capture");
        if (c.length == LuaPattern::POSITION)
            lua_pushinteger(L, static_cast<lua_Integer>(c.start) + 1);
        else
            lua_pushlstring(L, subject + c.start, static_cast<size_t>(c.length));
    }

    static int pushCaptures(lua_State* L, const char* subject, const LuaPattern& m, bool wholeWhenNone) {
        // find passes false because it has already pushed the match's positions; the others need
        // at least one value to hand over.
        const int n = m.captures() == 0 && wholeWhenNone ? 1 : m.captures();
        luaL_checkstack(L, n, "too many captures");
        for (int i = 0; i < n; ++i) pushCapture(L, subject, m, i);
        return n;
    }

    static int findOrMatch(lua_State* L, bool find) {
        size_t length = 0, patternLength = 0;
        const char* subject = luaL_checklstring(L, 1, &length);
        const char* pattern = luaL_checklstring(L, 2, &patternLength);
        const size_t from = startAt(luaL_optinteger(L, 3, 1), length);
        const std::string_view p(pattern, patternLength);
        // Taken before the '^' test, so with the plain flag a leading '^' is ordinary text to
        // find.
        if (find && (lua_toboolean(L, 4) || !LuaPattern::special(p))) {
            LuaPattern m({subject, length}, {}, budget(L));
            const LuaPattern::Result result = m.searchPlain(p, from);
            m.settle();
            // Kept apart from the nil answer, or a search cut short by the budget would look like
            // text that is not there.
            if (result == LuaPattern::Result::OUT_OF_STEPS) return fail(L, m, result);
            if (result != LuaPattern::Result::FOUND) {
                lua_pushnil(L);
                return 1;
            }
            // The half-open range becomes one-based and inclusive: "ll" in "hello" is 2 to 4 here
            // and 3, 4 in Lua. An empty match at the start gives 1, 0.
            lua_pushinteger(L, static_cast<lua_Integer>(m.start()) + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(m.end()));
            return 2;
        }
        // The '^' is cut off and passed on as a flag, so the matcher sees only the rest of the
        // pattern.
        const bool anchored = patternLength > 0 && pattern[0] == '^';
        LuaPattern m({subject, length}, anchored ? p.substr(1) : p, budget(L));
        const LuaPattern::Result result = m.search(from, anchored);
        m.settle();
        if (result == LuaPattern::Result::NOT_FOUND) {
            lua_pushnil(L);
            return 1;
        }
        if (result != LuaPattern::Result::FOUND) return fail(L, m, result);
        if (!find) return pushCaptures(L, subject, m, true);
        lua_pushinteger(L, static_cast<lua_Integer>(m.start()) + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(m.end()));
        // Positions come first, then explicit captures: "(%w+)=" on "key=val" returns 1, 4 and
        // "key".
        return pushCaptures(L, subject, m, false) + 2;
    }

    static int find(lua_State* L) { return findOrMatch(L, true); }
    static int match(lua_State* L) { return findOrMatch(L, false); }

    // The iterator: upvalues subject, pattern and where the next search starts.
    static int gmatchNext(lua_State* L) {
        size_t length = 0, patternLength = 0;
        const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
        const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
        const auto from = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
        // An offset equal to length is still searched, since an empty match may sit at the end;
        // only length + 1 means finished.
        if (from > length) return 0;
        LuaPattern m({subject, length}, {pattern, patternLength}, budget(L));
        const LuaPattern::Result result = m.search(from, false);
        m.settle();
        if (result == LuaPattern::Result::NOT_FOUND) {
            // Marks the iterator as finished, so further calls return nothing without searching
            // again.
            lua_pushinteger(L, static_cast<lua_Integer>(length) + 1);
            lua_replace(L, lua_upvalueindex(3));
            return 0;
        }
        if (result != LuaPattern::Result::FOUND) return fail(L, m, result);
        // An empty match moves the next search on by one.
        const size_t next = m.end() == m.start() ? m.end() + 1 : m.end();
        // "%d*" on "ab" matches empty at 0, 1 and 2, then stores 3, which ends the iteration.
        lua_pushinteger(L, static_cast<lua_Integer>(next));
        lua_replace(L, lua_upvalueindex(3));
        return pushCaptures(L, subject, m, true);
    }

    static int gmatch(lua_State* L) {
        luaL_checkstring(L, 1);
        luaL_checkstring(L, 2);
        // Drops extra arguments so that the closure's three upvalues are exactly subject, pattern
        // and offset 0. No matching happens yet, so a malformed pattern fails on the first
        // iteration.
        lua_settop(L, 2);
        lua_pushinteger(L, 0);
        lua_pushcclosure(L, gmatchNext, 3);
        return 1;
    }

    // The replacement text with %0 to %9 filled in; any other byte after '%' stands for itself.
    static void addText(lua_State* L, luaL_Buffer& out, const char* subject, const LuaPattern& m) {
        size_t length = 0;
        // A number given as the replacement is converted to a string in place here, which is why
        // both types share this path.
        const char* text = lua_tolstring(L, 3, &length);
        for (size_t i = 0; i < length; ++i) {
            if (text[i] != '%') {
                luaL_addchar(&out, text[i]);
                continue;
            }
            // A '%' at the very end stands for the zero byte after the text.
            const char c = ++i < length ? text[i] : '\0';
            if (c < '0' || c > '9') {
                luaL_addchar(&out, c);
            } else if (c == '0') {
                luaL_addlstring(&out, subject + m.start(), m.end() - m.start());
            } else {
                // %1 is capture 0. Asking for %3 when the pattern has one capture raises "invalid
                // capture index".
                pushCapture(L, subject, m, c - '1');
                luaL_addvalue(&out);
            }
        }
    }

    static void addReplacement(lua_State* L, luaL_Buffer& out, const char* subject, const LuaPattern& m) {
        switch (lua_type(L, 3)) {
            case LUA_TNUMBER:
            case LUA_TSTRING: addText(L, out, subject, m); return;
            case LUA_TFUNCTION: {
                lua_pushvalue(L, 3);
                const int n = pushCaptures(L, subject, m, true);
                // The call is unprotected, so an error in the script's function ends the whole
                // gsub.
                lua_call(L, n, 1);
                break;
            }
            default:
                // A table is looked up by the first capture, or by the whole match when there are
                // none.
                pushCapture(L, subject, m, 0);
                lua_gettable(L, 3);
                break;
        }
        if (!lua_toboolean(L, -1)) {
            // false or nil keeps the match as it was
            lua_pop(L, 1);
            lua_pushlstring(L, subject + m.start(), m.end() - m.start());
        } else if (!lua_isstring(L, -1)) {
            luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
        }
        luaL_addvalue(&out);
    }

    static int gsub(lua_State* L) {
        size_t length = 0, patternLength = 0;
        const char* subject = luaL_checklstring(L, 1, &length);
        const char* pattern = luaL_checklstring(L, 2, &patternLength);
        const int kind = lua_type(L, 3);
        // The default allows a match at each byte and one at the end: an empty pattern on "abc"
        // with "-" gives "-a-b-c-" and 4.
        const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1);
        // Checked before the buffer is started; it also leaves tables as the only type for the
        // default case in addReplacement.
        luaL_argcheck(
            L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
            "string/function/table expected");
        const bool anchored = patternLength > 0 && pattern[0] == '^';
        const std::string_view p(pattern, patternLength);
        LuaPattern m({subject, length}, anchored ? p.substr(1) : p, budget(L));
        luaL_Buffer out;
        luaL_buffinit(L, &out);
        size_t s = 0;
        lua_Integer replaced = 0;
        while (replaced < most) {
            const LuaPattern::Result result = m.matchAt(s);
            if (result == LuaPattern::Result::FOUND) {
                ++replaced;
                addReplacement(L, out, subject, m);
            } else if (result != LuaPattern::Result::NOT_FOUND) {
                return fail(L, m, result);
            }
            // Each round must advance s or leave the loop, or an empty match would repeat forever.
            // "b*" with "x" on "ab" puts x before a, copies a, replaces b, then matches empty at
            // the end: "xaxx", 3.
            if (result == LuaPattern::Result::FOUND && m.end() > s)
                s = m.end();
            else if (s < length)
                luaL_addchar(&out, subject[s++]);
            else
                break;
            // An anchored pattern gets one try at offset 0, whether it matched or not.
            if (anchored) break;
        }
        m.settle();
        // Copies what the loop did not reach because of the count or the anchor; a limit of zero
        // or less returns the whole subject unchanged.
        luaL_addlstring(&out, subject + s, length - s);
        luaL_pushresult(&out);
        lua_pushinteger(L, replaced);
        return 2;
    }
};

// stringTable must be an absolute index, because pushing each function shifts what a negative one
// refers to. Existing fields of these names are replaced.
void LuaBridge::openPatterns(lua_State* L, int stringTable) {
    const luaL_Reg functions[] = {{"find", Patterns::find},
                                  {"match", Patterns::match},
                                  {"gmatch", Patterns::gmatch},
                                  {"gsub", Patterns::gsub}};
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, stringTable, f.name);
    }
}

}  // namespace game
