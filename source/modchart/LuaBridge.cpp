/*
 * Runs script text in a Lua state with a reduced set of libraries, and carries values and calls
 * between it and the game. Scripts run through run() and call(), which set an instruction and time
 * budget, use protected calls and keep the error text. Calls from a script enter through dispatch,
 * which copies the arguments into the bridge's one LuaCall, invokes the registered function and
 * pushes its result. The allocator's host flag decides whether the memory limit applies, so each
 * entry sets it for its scope. Methods that read or run something put the Lua stack back to the
 * height they found.
 */
#include "source/modchart/LuaBridge.h"

#include <lua.hpp>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <unordered_set>
#include <vector>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

namespace game {

using platform::Dynamic;
using platform::Float;
using platform::String;

// [SECTION] Memory
// Everything the state allocates goes through here. Past the limit the script's requests
// fail (Lua raises "not enough memory"); the bridge's own pushes outside a protected call
// are let through (they are small) so that they never raise where nothing catches.
struct LuaBridge::Memory {
    // Lets of() get from a state's allocator data back to its bridge.
    LuaBridge* bridge = nullptr;
    size_t used = 0;
    size_t limit = MEMORY_LIMIT;
    // Starts true because lua_newstate and the library set-up allocate before any script runs.
    bool host = true;
};

namespace {

// Lua's allocator contract: size 0 frees, anything else resizes. The total swaps the old size for
// the new one: with 1000 used, growing a block from 100 to 300 gives 1200.
void* allocate(void* ud, void* ptr, size_t oldSize, size_t newSize) {
    auto* m = static_cast<LuaBridge::Memory*>(ud);
    const size_t old = ptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(ptr);
        m->used -= old;
        return nullptr;
    }
    // Only growth is refused, since Lua relies on shrinking a block to succeed.
    if (newSize > old && !m->host && m->used - old + newSize > m->limit) return nullptr;
    void* p = std::realloc(ptr, newSize);
    // When realloc fails the old block is still there, so the count stays as it was.
    if (p) m->used = m->used - old + newSize;
    return p;
}

// Sets the allocator's host flag for a scope and puts it back.
class HostSide {
public:
    // Accepts null, which is what the bridge has when the state uses Lua's own allocator. Scopes
    // nest: the inner one puts back the outer one's flag, not a fixed value.
    explicit HostSide(LuaBridge::Memory* m, bool host = true) : m_(m), was_(m ? m->host : true) {
        if (m_) m_->host = host;
    }
    ~HostSide() {
        if (m_) m_->host = was_;
    }
    HostSide(const HostSide&) = delete;
    HostSide& operator=(const HostSide&) = delete;

private:
    LuaBridge::Memory* m_;
    bool was_;
};

struct Registered {
    String name;
    LuaFunction function;
};
// Process-wide: a new state registers the same names again, replacing the functions.
std::vector<Registered>& callbacks() {
    // The position in this table is stored in each registered closure, so entries are replaced in
    // place and never removed or reordered.
    static std::vector<Registered> table;
    return table;
}

// The hook fires once per this many instructions, so a budget is enforced in steps of this size
// and not to the exact instruction.
constexpr int HOOK_PERIOD = 1000;

// A message for the trace; holds no C++ object across a Lua error.
void traceText(const char* text, size_t size) noexcept {
    // An exception must not leave here, as the caller is a C function running on Lua's stack.
    try {
        VX_TRACE("ModchartState", "print", String(text, size));
    } catch (...) {
    }
}

// [SECTION] Sandbox functions

// print: the arguments' plain texts (no metamethods run), separated by tabs, to the trace.
int sandboxPrint(lua_State* L) {
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        switch (lua_type(L, i)) {
            case LUA_TSTRING:
            case LUA_TNUMBER:
                // lua_tostring converts a number in place, so it works on a copy and leaves the
                // argument alone.
                lua_pushvalue(L, i);
                lua_tostring(L, -1);
                break;
            case LUA_TBOOLEAN: lua_pushstring(L, lua_toboolean(L, i) ? "true" : "false"); break;
            case LUA_TNIL: lua_pushliteral(L, "nil"); break;
            default: lua_pushfstring(L, "%s: %p", luaL_typename(L, i), lua_topointer(L, i)); break;
        }
        if (i < n) lua_pushliteral(L, "\t");
    }
    // n texts with n - 1 tabs between them make 2n - 1 pieces: 3 arguments give 5. With no
    // arguments, concatenating 0 values pushes an empty string.
    lua_concat(L, n > 0 ? 2 * n - 1 : 0);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    traceText(text ? text : "", size);
    return 0;
}

// load and loadstring: text chunks only (a string, or a reader function's pieces).
int sandboxLoad(lua_State* L) {
    size_t size = 0;
    const char* text = nullptr;
    if (lua_type(L, 1) == LUA_TSTRING) {
        text = lua_tolstring(L, 1, &size);
    } else if (lua_type(L, 1) == LUA_TFUNCTION) {
        luaL_Buffer b;
        luaL_buffinit(L, &b);
        while (true) {
            lua_pushvalue(L, 1);
            lua_call(L, 0, 1);
            // Nil or an empty string ends the pieces, as in Lua's own load.
            if (lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TSTRING && lua_objlen(L, -1) == 0)) {
                lua_pop(L, 1);
                break;
            }
            if (lua_type(L, -1) != LUA_TSTRING) return luaL_error(L, "reader function must return a string");
            luaL_addvalue(&b);
        }
        luaL_pushresult(&b);
        // The joined text takes slot 1, which keeps the string alive while `text` points into it.
        lua_replace(L, 1);
        text = lua_tolstring(L, 1, &size);
    } else {
        return luaL_argerror(L, 1, "string expected");
    }
    const char* name = luaL_optstring(L, 2, "=(load)");
    // Mode "t" refuses precompiled chunks. A failure is returned as nil and the message, not
    // raised, so nil is moved beneath the message.
    if (luaL_loadbufferx(L, text, size, name, "t") == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// string.rep with a cap on the size of its result; the original is upvalue 1.
int sandboxRep(lua_State* L) {
    size_t size = 0, separator = 0;
    luaL_checklstring(L, 1, &size);
    const lua_Number n = luaL_checknumber(L, 2);
    if (!lua_isnoneornil(L, 3)) luaL_checklstring(L, 3, &separator);
    if (n >= 1) {
        // Worked out in floating point so that a huge count cannot wrap around. For a 3-byte text
        // repeated 4 times with a 1-byte separator it is 3 * 4 + 1 * 3 = 15. Counts below 1 skip
        // the check and go straight to the original.
        const double total = double(size) * n + double(separator) * (n - 1);
        if (total > double(LuaBridge::STRING_LIMIT)) return luaL_error(L, "string.rep: result too large");
    }
    const int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    // The original function goes beneath the arguments, the layout lua_call expects.
    lua_insert(L, 1);
    lua_call(L, args, 1);
    return 1;
}

void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// `table` must be an absolute or pseudo index: the two pushes below would shift a relative one.
void clearField(lua_State* L, int table, const char* name) {
    lua_pushstring(L, name);
    lua_pushnil(L);
    lua_rawset(L, table);
}

}  // namespace

// [SECTION] Life cycle

LuaBridge::LuaBridge(void* context) : context_(context), call_(context, result_) {
    memory_ = new Memory;
    memory_->bridge = this;
    L_ = lua_newstate(allocate, memory_);
    if (!L_) {
        // Builds without the wide address mode take no allocator of ours: the memory cap is
        // then held by the hook's and the bridge's checks of the collector's count alone.
        L_ = luaL_newstate();
        // Set to null before going on, since a null memory_ is how the other methods know that the
        // limit has to be checked by hand.
        delete memory_;
        memory_ = nullptr;
    }
    if (!L_) throw platform::Error("cannot create a Lua state");
    // Compiled code does not call hooks, so the compiler is turned off; with it on, a hot loop
    // could run past its budget unnoticed.
    luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    openSandbox();
    lua_sethook(L_, countHook, LUA_MASKCOUNT, HOOK_PERIOD);
}

LuaBridge::~LuaBridge() {
    // The state is closed first, because closing it frees its blocks through allocate, which still
    // updates memory_.
    if (L_) lua_close(L_);
    delete memory_;
}

String LuaBridge::luaVersion() { return LUA_VERSION; }
String LuaBridge::jitVersion() { return LUAJIT_VERSION; }

size_t LuaBridge::memoryUsed() const {
    if (memory_) return memory_->used;
    // The collector reports whole kilobytes and the remaining bytes separately: 3 and 100 make 3 *
    // 1024 + 100 = 3172.
    return size_t(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(L_, LUA_GCCOUNTB, 0));
}

LuaBridge* LuaBridge::of(lua_State* L) {
    void* ud = nullptr;
    // The allocator is compared first because its user data is a Memory only when it is ours;
    // otherwise the bridge comes from the registry.
    if (lua_getallocf(L, &ud) == allocate) return static_cast<Memory*>(ud)->bridge;
    lua_getfield(L, LUA_REGISTRYINDEX, "vesk.bridge");
    auto* b = static_cast<LuaBridge*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return b;
}

void LuaBridge::openSandbox() {
    HostSide host(memory_);
    // Stored before anything else, so that of() can find the bridge in a state that runs on Lua's
    // own allocator.
    lua_pushlightuserdata(L_, this);
    lua_setfield(L_, LUA_REGISTRYINDEX, "vesk.bridge");
    openLibrary(L_, luaopen_base, "");
    openLibrary(L_, luaopen_table, LUA_TABLIBNAME);
    openLibrary(L_, luaopen_string, LUA_STRLIBNAME);
    openLibrary(L_, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(L_, luaopen_bit, LUA_BITLIBNAME);
    openLibrary(L_, luaopen_os, LUA_OSLIBNAME);

    // os keeps its clock and calendar only.
    lua_getfield(L_, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    // A new table is filled with the three kept functions and replaces the global, so a function
    // not named here is left out by default.
    lua_createtable(L_, 0, 3);
    for (const char* name : {"time", "clock", "date"}) {
        lua_getfield(L_, -2, name);
        lua_setfield(L_, -2, name);
    }
    lua_setfield(L_, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_pop(L_, 1);
    lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED");
    // The registry's table of loaded modules refers to the full os table as well, so that entry is
    // dropped too.
    if (lua_istable(L_, -1)) clearField(L_, lua_gettop(L_), LUA_OSLIBNAME);
    lua_pop(L_, 1);

    for (const char* name : {"dofile", "loadfile", "require", "module", "newproxy"})
        clearField(L_, LUA_GLOBALSINDEX, name);
    lua_pushcfunction(L_, sandboxLoad);
    lua_setfield(L_, LUA_GLOBALSINDEX, "load");
    lua_pushcfunction(L_, sandboxLoad);
    lua_setfield(L_, LUA_GLOBALSINDEX, "loadstring");
    lua_pushcfunction(L_, sandboxPrint);
    lua_setfield(L_, LUA_GLOBALSINDEX, "print");

    lua_getfield(L_, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    const int string = lua_gettop(L_);
    clearField(L_, string, "dump");
    lua_getfield(L_, string, "rep");
    // The original string.rep becomes upvalue 1 of the capped version, which then takes its name
    // in the table.
    lua_pushcclosure(L_, sandboxRep, 1);
    lua_setfield(L_, string, "rep");
    openPatterns(L_, string);
    lua_pop(L_, 1);
    lua_settop(L_, 0);
}

// [SECTION] Budgets

void LuaBridge::beginBudget(int64_t instructions, double seconds) {
    // Each budget starts from zero; nothing unused is carried over from the run before.
    counted_ = 0;
    overBudget_ = false;
    instructionLimit_ = instructions;
    deadline_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    lua_sethook(L_, countHook, LUA_MASKCOUNT, HOOK_PERIOD);
}

void LuaBridge::endBudget() {
    // stop() shortened the hook period to 1, so the normal period returns only if the budget was
    // exceeded.
    if (overBudget_) lua_sethook(L_, countHook, LUA_MASKCOUNT, HOOK_PERIOD);
    overBudget_ = false;
}

void LuaBridge::countHook(lua_State* L, lua_Debug*) {
    LuaBridge* b = of(L);
    if (!b) return;
    b->counted_ += HOOK_PERIOD;
    // With a limit of 5000, the fifth firing reaches 5000 and passes; the sixth reaches 6000 and
    // stops the script. The deadline also covers time spent in slow game functions, noticed at the
    // next firing.
    const bool tooLong = b->overBudget_ || b->counted_ > b->instructionLimit_ ||
                         std::chrono::steady_clock::now() > b->deadline_;
    // With our own allocator the limit is already enforced on each request, so the total is
    // checked here only without it.
    const bool tooBig = !b->memory_ && b->memoryUsed() > MEMORY_LIMIT;
    if (!tooLong && !tooBig) return;
    stop(L, b, tooBig);
}

// Does not return: lua_error jumps to the nearest protected call. The int result only lets it be
// written as a return value.
int LuaBridge::stop(lua_State* L, LuaBridge* b, bool tooBig) {
    if (!b->overBudget_) {
        // From now on every instruction fails, so a script that catches the error with
        // pcall cannot go on either.
        b->overBudget_ = true;
        lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    }
    lua_pushstring(L, tooBig ? TOO_MUCH_MEMORY : TOO_LONG);
    return lua_error(L);
}

// [SECTION] Running

void LuaBridge::takeError(int status) {
    if (status == 0) return;
    size_t size = 0;
    const char* text = lua_tolstring(L_, -1, &size);
    if (text)
        lastError_.assign(text, size);
    else
        lastError_.assign("(error object is a ").append(luaL_typename(L_, -1)).append(" value)");
}

bool LuaBridge::run(std::string_view text, const String& chunkName, String& error) {
    const int top = lua_gettop(L_);
    int status = 0;
    {
        // The limit applies while the text is compiled too; the loader is protected, so running
        // out of memory comes back as a status.
        HostSide script(memory_, false);
        status = luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t");
        if (status == 0) {
            // The budget starts after compiling, so parsing does not count against the chunk.
            beginBudget(CHUNK_INSTRUCTIONS, CHUNK_SECONDS);
            status = lua_pcall(L_, 0, LUA_MULTRET, 0);
            endBudget();
        }
    }
    takeError(status);
    if (status != 0) error = lastError_;
    // Drops whatever the chunk returned or the error value, both of which are on the stack until
    // here.
    lua_settop(L_, top);
    return status == 0;
}

// A known name keeps its index and gets the new function, so closures made earlier with that index
// call the new one as well. A new name is appended.
void LuaBridge::registerFunction(const char* name, LuaFunction function) {
    std::vector<Registered>& table = callbacks();
    size_t index = table.size();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) index = i;
    if (index == table.size())
        table.push_back({name, function});
    else
        table[index].function = function;
    HostSide host(memory_);
    lua_pushstring(L_, name);
    lua_pushinteger(L_, static_cast<lua_Integer>(index));
    lua_pushlightuserdata(L_, this);
    // The closure carries the index as upvalue 1 and the bridge as upvalue 2; dispatch reads them
    // in that order.
    lua_pushcclosure(L_, dispatch, 2);
    lua_rawset(L_, LUA_GLOBALSINDEX);
}

LuaFunction LuaBridge::registered(std::string_view name) {
    for (const Registered& r : callbacks())
        if (r.name == name) return r.function;
    return nullptr;
}

// Calls a global function and returns its status: 0, a Lua error code, or NOT_A_FUNCTION when the
// name holds something else. The function's result is dropped, and the message of a failure stays
// in lastError_.
int LuaBridge::call(const char* name, const LuaArg* args, size_t count) {
    const int top = lua_gettop(L_);
    HostSide host(memory_);
    lua_pushstring(L_, name);
    // Raw access runs no metamethod, so a script cannot raise an error here, outside a protected
    // call.
    lua_rawget(L_, LUA_GLOBALSINDEX);
    if (!lua_isfunction(L_, -1) || !lua_checkstack(L_, static_cast<int>(count) + 2)) {
        lua_settop(L_, top);
        return NOT_A_FUNCTION;
    }
    for (size_t i = 0; i < count; ++i) {
        const LuaArg& a = args[i];
        switch (a.kind) {
            case LuaArg::Kind::BOOL: lua_pushboolean(L_, a.boolean); break;
            case LuaArg::Kind::NUMBER: lua_pushnumber(L_, a.number); break;
            case LuaArg::Kind::STRING: lua_pushlstring(L_, a.text.data(), a.text.size()); break;
            // Nil arrives as nil, and so does an OTHER argument, of which only the type name is
            // known.
            default: lua_pushnil(L_); break;
        }
    }
    int status = 0;
    {
        HostSide script(memory_, false);
        // A script function can reach the game, which may call another hook. Only the outermost
        // call sets and ends the budget, so nested calls share it and cannot renew it.
        const bool outer = depth_++ == 0;
        if (outer) beginBudget(CALL_INSTRUCTIONS, CALL_SECONDS);
        status = lua_pcall(L_, static_cast<int>(count), 1, 0);
        if (outer) endBudget();
        --depth_;
    }
    takeError(status);
    lua_settop(L_, top);
    assert(lua_gettop(L_) == top);
    return status;
}

void LuaBridge::setNumber(const char* name, Float value) {
    const int top = lua_gettop(L_);
    HostSide host(memory_);
    lua_pushstring(L_, name);
    lua_pushnumber(L_, value);
    // A raw write, so no metamethod on the globals table runs outside a protected call.
    lua_rawset(L_, LUA_GLOBALSINDEX);
    assert(lua_gettop(L_) == top);
    (void)top;
}

bool LuaBridge::isFunction(const char* name) {
    const int top = lua_gettop(L_);
    HostSide host(memory_);
    lua_pushstring(L_, name);
    lua_rawget(L_, LUA_GLOBALSINDEX);
    const bool f = lua_isfunction(L_, -1);
    lua_settop(L_, top);
    return f;
}

Dynamic LuaBridge::get(const char* name, bool scalarsOnly) {
    const int top = lua_gettop(L_);
    HostSide host(memory_);
    lua_pushstring(L_, name);
    lua_rawget(L_, LUA_GLOBALSINDEX);
    // With scalarsOnly a table reads as null without being walked, which spares the cost of
    // converting it.
    Dynamic value = scalarsOnly && lua_type(L_, -1) == LUA_TTABLE ? Dynamic() : toGame(-1);
    lua_settop(L_, top);
    assert(lua_gettop(L_) == top);
    return value;
}

// [SECTION] Conversions

Dynamic LuaBridge::toGame(int index) {
    nodes_ = 0;
    capTraced_ = false;
    // Made absolute because the walk pushes keys and values: with 5 values on the stack, -1
    // becomes 5 + 1 - 1 = 5.
    return toGame(index < 0 ? lua_gettop(L_) + 1 + index : index, 0);
}

Dynamic LuaBridge::toGame(int index, int depth) {
    // nodes_ counts values over the whole conversion, depth only the nesting on this branch.
    // capTraced_ limits the trace to one line per conversion, however many values are cut off.
    if (++nodes_ > MAX_NODES || depth > MAX_DEPTH) {
        if (!capTraced_)
            VX_TRACE(
                "ModchartState", "getVar",
                depth > MAX_DEPTH ? "table nested too deep; read as null" : "table too large; read as null");
        capTraced_ = true;
        return nullptr;
    }
    switch (lua_type(L_, index)) {
        case LUA_TNIL: return nullptr;
        case LUA_TBOOLEAN: return lua_toboolean(L_, index) != 0;
        case LUA_TNUMBER: return Float(lua_tonumber(L_, index));
        case LUA_TSTRING: {
            size_t size = 0;
            const char* s = lua_tolstring(L_, index, &size);
            return String(s, size);
        }
        case LUA_TTABLE: break;
        default:
            VX_TRACE("ModchartState", "getVar", "return value not supported\n" + std::to_string(index));
            return nullptr;
    }
    if (!lua_checkstack(L_, 3)) return nullptr;
    const void* table = lua_topointer(L_, index);
    // path_ holds the tables from the outermost one down to this one. Comparing with these alone
    // finds cycles, while a table that appears twice side by side is still read twice.
    for (int d = 0; d < depth; ++d)
        if (path_[d] == table) {
            if (!capTraced_) VX_TRACE("ModchartState", "getVar", "table contains itself; read as null");
            capTraced_ = true;
            return nullptr;
        }
    path_[depth] = table;
    // First pass: a list when every key is a whole number of at least 1 (key k at position
    // k - 1) and the keys are dense enough (the largest at most about twice the count) and
    // under the hard cap. A key 0 has no place in a list: such a table reads as a record,
    // as a sparse one does, so that no value is dropped.
    size_t entries = 0;
    // Keys 1, 2 and 5 give 3 entries and a largest key of 5, within 2 * 3 + 1 = 7: a list of five
    // with nulls at the gaps. Keys 1 and 10 exceed 2 * 2 + 1 = 5 and make a record.
    double largest = 0;
    bool whole = true;
    bool zero = false;
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
        ++entries;
        if (lua_type(L_, -2) == LUA_TNUMBER) {
            const double k = lua_tonumber(L_, -2);
            if (k < 0 || k != std::floor(k)) whole = false;
            if (k == 0) zero = true;
            if (k > largest) largest = k;
        } else {
            // A single string, fractional or negative key is enough to clear this, and the record
            // below then keeps the string keys only.
            whole = false;
        }
        // Only the value is popped; lua_next needs the key to find the next entry.
        lua_pop(L_, 1);
    }
    // An empty table could be either kind; it is read as a record.
    if (entries == 0) return Dynamic::object();
    if (whole && !zero && largest <= 2.0 * double(entries) + 1 && largest <= double(MAX_LIST)) {
        Dynamic list = Dynamic::array();
        const size_t size = static_cast<size_t>(largest);
        list.get_ref<Dynamic::array_t&>().resize(size);
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            if (nodes_ > MAX_NODES) {  // past the cap the rest reads as null: it is not walked
                // Stopping midway leaves both the key and the value on the stack, so both are
                // removed.
                lua_pop(L_, 2);
                break;
            }
            const auto k = static_cast<size_t>(lua_tonumber(L_, -2));
            list[k - 1] = toGame(lua_gettop(L_), depth + 1);
            lua_pop(L_, 1);
        }
        return list;
    }
    // A record of its string keys; the keys of a sparse list keep their number as text. A
    // table's keys are unique, so fields are appended without a search (a record of many keys
    // reads in linear time); two large numbers may write as one text, and the first is kept.
    Dynamic record = Dynamic::object();
    auto& fields = record.get_ref<Dynamic::object_t&>();
    std::unordered_set<String> numberKeys;
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
        if (nodes_ > MAX_NODES) {  // past the cap the fields end: a huge table is not walked
            lua_pop(L_, 2);
            break;
        }
        const int key = lua_gettop(L_) - 1;
        // The type is tested before lua_tolstring, which would turn a number key into a string in
        // place and make lua_next lose its position.
        if (lua_type(L_, key) == LUA_TSTRING) {
            size_t size = 0;
            const char* s = lua_tolstring(L_, key, &size);
            fields.Container::emplace_back(String(s, size), toGame(lua_gettop(L_), depth + 1));
        } else if (whole) {
            String text = platform::num::toString(Float(lua_tonumber(L_, key)));
            if (numberKeys.insert(text).second)
                fields.Container::emplace_back(std::move(text), toGame(lua_gettop(L_), depth + 1));
        }
        lua_pop(L_, 1);
    }
    return record;
}

bool LuaBridge::push(const Dynamic& value) {
    HostSide host(memory_);
    return push(value, 0);
}

// Returns true when exactly one value was pushed and false when none was, so callers know what is
// on the stack. A value nested too deep becomes nil, which still counts as pushed.
bool LuaBridge::push(const Dynamic& value, int depth) {
    if (depth > MAX_DEPTH || !lua_checkstack(L_, 3)) {
        lua_pushnil(L_);
        return true;
    }
    switch (value.type()) {
        case Dynamic::value_t::null: lua_pushnil(L_); return true;
        case Dynamic::value_t::boolean: lua_pushboolean(L_, value.get<bool>()); return true;
        case Dynamic::value_t::number_integer:
        case Dynamic::value_t::number_unsigned: lua_pushinteger(L_, value.get<lua_Integer>()); return true;
        case Dynamic::value_t::number_float: lua_pushnumber(L_, value.get<double>()); return true;
        case Dynamic::value_t::string: {
            const std::string& s = value.get_ref<const std::string&>();
            lua_pushlstring(L_, s.data(), s.size());
            return true;
        }
        case Dynamic::value_t::array: {
            lua_createtable(L_, static_cast<int>(value.size()), 0);
            int k = 1;
            for (const Dynamic& item : value) {
                if (push(item, depth + 1)) lua_rawseti(L_, -2, k);
                // The position advances even when nothing was pushed, so later items keep their
                // places and the skipped one reads as nil.
                ++k;
            }
            return true;
        }
        case Dynamic::value_t::object: {
            lua_createtable(L_, 0, static_cast<int>(value.size()));
            for (auto it = value.begin(); it != value.end(); ++it) {
                lua_pushlstring(L_, it.key().data(), it.key().size());
                if (push(it.value(), depth + 1))
                    lua_rawset(L_, -3);
                else
                    lua_pop(L_, 1);
            }
            return true;
        }
        default:
            VX_TRACE(
                "ModchartState", "toLua",
                "vorn value not supported - " + value.dump() + " which is a type of " + value.type_name());
            return false;
    }
}

// [SECTION] Registered functions

bool LuaBridge::invoke(size_t index) noexcept {
    // C++ exceptions must not travel through Lua's frames, so they end here. The message is kept
    // in a member for dispatch to raise once this function has returned.
    try {
        const std::vector<Registered>& table = callbacks();
        if (index < table.size() && table[index].function) table[index].function(call_);
        return true;
    } catch (const std::exception& e) {
        pendingError_ = e.what();
    } catch (...) {
        pendingError_ = "error in a game function";
    }
    return false;
}

int LuaBridge::pushResult() {
    HostSide host(memory_);
    switch (result_.kind) {
        case LuaResult::Kind::INT: lua_pushinteger(L_, result_.integer); return 1;
        case LuaResult::Kind::FLOAT: lua_pushnumber(L_, result_.number); return 1;
        case LuaResult::Kind::BOOL: lua_pushboolean(L_, result_.boolean); return 1;
        case LuaResult::Kind::STRING: lua_pushlstring(L_, result_.text.data(), result_.text.size()); return 1;
        case LuaResult::Kind::DYNAMIC:
            // A null value gives no result at all rather than a nil.
            if (result_.value->is_null()) return 0;
            return push(*result_.value, 0) ? 1 : 0;
        default: return 0;
    }
}

// Every registered function's closure. Only plain values are live when it raises an error:
// the game function has returned (its temporaries are gone) and its message is a member.
int LuaBridge::dispatch(lua_State* L) {
    auto* b = static_cast<LuaBridge*>(lua_touserdata(L, lua_upvalueindex(2)));
    const auto index = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(1)));
    const int n = lua_gettop(L);
    // Checked before the slots are filled, as the call takes at most MAX_ARGS arguments.
    if (n > static_cast<int>(LuaCall::MAX_ARGS)) return luaL_error(L, "%s", TOO_MANY_ARGS);
    if (!b->memory_ && b->memoryUsed() > MEMORY_LIMIT) return luaL_error(L, "%s", TOO_MUCH_MEMORY);
    LuaCall& call = b->call_;
    call.reset(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        LuaArg& a = call.slot(static_cast<size_t>(i - 1));
        switch (lua_type(L, i)) {
            case LUA_TNIL: a = LuaArg(); break;
            case LUA_TBOOLEAN: a = LuaArg(lua_toboolean(L, i) != 0); break;
            case LUA_TNUMBER: a = LuaArg(Float(lua_tonumber(L, i))); break;
            case LUA_TSTRING: {
                size_t size = 0;
                const char* s = lua_tolstring(L, i, &size);
                // A view into Lua's own string, which stays alive because the argument remains on
                // the stack during the call.
                a = LuaArg(std::string_view(s, size));
                break;
            }
            default: a = LuaArg::other(luaL_typename(L, i)); break;
        }
    }
    if (!b->invoke(index)) {
        {
            // The inner scope ends before lua_error jumps away, so the host flag is back to its
            // former value by then.
            HostSide host(b->memory_);
            lua_pushlstring(L, b->pendingError_.data(), b->pendingError_.size());
        }
        return lua_error(L);
    }
    return b->pushResult();
}

}  // namespace game
