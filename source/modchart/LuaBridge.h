#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"
#include "source/modchart/LuaArg.h"
#include "source/modchart/LuaCall.h"
#include "source/modchart/LuaResult.h"

struct lua_State;
struct lua_Debug;

namespace game {

// One sandboxed LuaJIT state and the value bridge to it: the only code that includes the
// Lua headers (LuaBridge*.cpp). The state opens the base, table, string, math and bit
// libraries and a reduced os table (time, clock, date); nothing reaches files, processes,
// native code or bytecode. The JIT is off, so the instruction budget always counts, and the
// string patterns run on our own matcher, whose steps count too: a call that runs too long
// or grows the state past its memory cap fails as a Lua error ("script took too long", "not
// enough memory"), which the caller sees as a failed call.
//
// Registered functions are C closures whose upvalue is their index in the process-wide
// callback table; their arguments go into a fixed LuaCall and their answers into a
// LuaResult kept here, so a call allocates nothing. Every operation leaves the stack as it
// found it. Main thread only.
class LuaBridge {
public:
    // [SECTION] Budgets
    // Instructions and wall time of one hook call, and of the script's top-level code.
    static constexpr int64_t CALL_INSTRUCTIONS = 10'000'000;
    static constexpr double CALL_SECONDS = 0.05;
    static constexpr int64_t CHUNK_INSTRUCTIONS = 100'000'000;
    static constexpr double CHUNK_SECONDS = 1.0;
    // Everything the state allocates.
    static constexpr size_t MEMORY_LIMIT = size_t(64) << 20;
    // The largest string one call of string.rep may make.
    static constexpr size_t STRING_LIMIT = size_t(8) << 20;
    // Reading script tables back: nesting, values in all, and the largest list index.
    static constexpr int MAX_DEPTH = 32;
    static constexpr size_t MAX_NODES = 50'000;
    static constexpr size_t MAX_LIST = size_t(1) << 20;

    static constexpr const char* TOO_LONG = "script took too long";
    static constexpr const char* TOO_MUCH_MEMORY = "not enough memory";
    static constexpr const char* TOO_MANY_ARGS = "> 5 arguments is not supported";
    // The status of a call whose global is not a function (it is not called).
    static constexpr int NOT_A_FUNCTION = -1;

    // `context` is handed to every registered function (LuaCall::context). Throws Error
    // when no state can be made.
    explicit LuaBridge(void* context);
    ~LuaBridge();
    LuaBridge(const LuaBridge&) = delete;
    LuaBridge& operator=(const LuaBridge&) = delete;

    static platform::String luaVersion();
    static platform::String jitVersion();

    // Compiles the text (never bytecode) and runs it with the top-level budget; false with
    // the message when either fails.
    bool run(std::string_view text, const platform::String& chunkName, platform::String& error);

    // Stores the function in the callback table under the name (replacing an earlier one)
    // and defines the global of that name.
    void registerFunction(const char* name, LuaFunction function);

    // Calls the global function with the arguments and one result, which is dropped: the
    // protected call's status (0 success), or NOT_A_FUNCTION without calling anything.
    int call(const char* name, const LuaArg* args, size_t count);
    // The global as a number (Lua numbers only).
    void setNumber(const char* name, platform::Float value);
    // The global by the Lua-to-game rules (null when unset). With scalarsOnly a table reads as
    // null without being walked (the per-frame read-backs want a number or a truth value).
    platform::Dynamic get(const char* name, bool scalarsOnly = false);
    // Whether the global is a function.
    bool isFunction(const char* name);

    // The message of the last failed call or run.
    const platform::String& lastError() const { return lastError_; }
    // Bytes the state holds now.
    size_t memoryUsed() const;

    // [SECTION] The callback table
    static LuaFunction registered(std::string_view name);

    // [SECTION] Conversion of one script value (exposed for the value tests)
    // The value at the index by the Lua-to-game rules, with the depth, node and list caps.
    platform::Dynamic toGame(int index);
    // Pushes a game value (lists and records as tables, nesting capped); false and nothing
    // pushed for a value that cannot cross.
    bool push(const platform::Dynamic& value);

    // The bridge of a state (for the C functions).
    struct Memory;

private:
    friend struct LuaBridgeAccess;
    lua_State* L_ = nullptr;
    Memory* memory_ = nullptr;
    void* context_;
    LuaResult result_;
    LuaCall call_;
    platform::String lastError_;
    platform::String pendingError_;

    // The running budget: instructions counted so far, the limit and the deadline.
    int64_t counted_ = 0;
    int64_t instructionLimit_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool overBudget_ = false;
    int depth_ = 0;
    size_t nodes_ = 0;
    bool capTraced_ = false;
    // The tables on the path being read, so that a cycle ends at once.
    const void* path_[MAX_DEPTH + 2] = {};

    void openSandbox();
    void beginBudget(int64_t instructions, double seconds);
    void endBudget();
    void takeError(int status);
    platform::Dynamic toGame(int index, int depth);
    bool push(const platform::Dynamic& value, int depth);
    bool invoke(size_t index) noexcept;
    int pushResult();

    static int dispatch(lua_State* L);
    static void countHook(lua_State* L, lua_Debug* ar);
    // Fails the running script for good (every later instruction fails too); never returns.
    static int stop(lua_State* L, LuaBridge* b, bool tooBig);
    // string.find, match, gmatch and gsub (LuaBridgePatterns.cpp).
    struct Patterns;
    static void openPatterns(lua_State* L, int stringTable);
    static LuaBridge* of(lua_State* L);
};

}  // namespace game
