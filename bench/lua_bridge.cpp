// The script bridge on a running play screen (the pack's game folder, the manual clock, the
// recording renderer): a song "bench" with a modchart, its host made by the countdown as in
// play. Reported: ns per call of setActorX + getActorX and of an undefined hook, host time
// per frame of a script that moves the 8 strum arrows and 64 rendered notes, heap
// allocations per call or frame, that reading back big, cyclic and sparse tables ends
// with the state's memory bounded, and ns per call of the string pattern functions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayScreenBench.h"
#include "platform/core/Dynamic.h"
#include "source/data/Conductor.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartState.h"
#include "source/notes/Note.h"
#include "source/play/PlayState.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;
using playbench::PlayScreenBench;

namespace {

const char* SCRIPT = R"(
function actors(n) for i = 1, n do setActorX(i, "4"); local x = getActorX("4") end end
function update(elapsed)
    local t = songPos / 1000
    for i = 0, 7 do
        setActorX(_G["defaultStrum" .. i .. "X"] + 20 * math.sin(t + i), i)
        setActorY(_G["defaultStrum" .. i .. "Y"] + 10 * math.cos(t + i), i)
    end
    local n = getRenderedNotes()
    if n > 64 then n = 64 end
    for j = 0, n - 1 do
        setRenderedNotePos(getRenderedNoteX(j) + math.sin(t + j), getRenderedNoteY(j), j)
    end
    moved = n
end
list = {} for i = 1, 10000 do list[i] = i end
cyclic = {} cyclic.self = cyclic cyclic.other = {back = cyclic}
sparse = {[1] = 1, [100000000] = 2}
)";

// Taps on three lanes every 20 ms from 4 s on, so that well over 64 notes are live.
Ref<Song> chart() {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < 2000; ++i) {
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 64)
            sections.push_back(platform::makeRef<Section>());
        sections.back()->editSectionNotes().push_back(
            platform::makeRef<NoteEntry>(4000 + i * 65.0, i % 3, 0.0, 0));
    }
    auto song = platform::makeRef<Song>("bench", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

// The game on the play screen of the bench song, its script written for the run.
struct World : PlayScreenBench {
    std::filesystem::path script = playbench::gameFolder() / "assets/data/bench/modchart.lua";
    ModchartState* host = nullptr;

    World() : PlayScreenBench("lua") {
        std::filesystem::create_directories(script.parent_path());
        std::ofstream(script) << SCRIPT;
        PlayState::SONG = chart();
        start();
        for (int i = 0; i < 2000 && !(host = ModchartState::of(PlayState::luaModchart)); ++i) frame();
        // Into the song, with notes on screen.
        for (int i = 0; i < 2000 && PlayState::instance && PlayState::instance->judge().notes &&
                        PlayState::instance->judge().notes->length < 80;
             ++i)
            frame();
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(script.parent_path(), ec);
    }
};

}  // namespace

void BM_SetAndGetActorX(benchmark::State& st) {
    World w;
    if (!w.host) {
        st.SkipWithError("the script host was not made");
        return;
    }
    constexpr int PER_CALL = 1000;
    const LuaArg n{static_cast<platform::Float>(PER_CALL)};
    long allocs = 0;
    for (auto _ : st) {
        const long before = allocationCount();
        w.host->callLua("actors", std::span<const LuaArg>(&n, 1));
        allocs += allocationCount() - before;
    }
    const double calls = 2.0 * PER_CALL * static_cast<double>(st.iterations());
    st.counters["ns_per_call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["allocs_per_call"] = static_cast<double>(allocs) / calls;
}
BENCHMARK(BM_SetAndGetActorX)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_UndefinedHook(benchmark::State& st) {
    World w;
    if (!w.host) {
        st.SkipWithError("the script host was not made");
        return;
    }
    long allocs = 0;
    for (auto _ : st) {
        const long before = allocationCount();
        w.host->executeState("noSuchHook", {});
        allocs += allocationCount() - before;
    }
    st.counters["allocs_per_call"] = static_cast<double>(allocs) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_UndefinedHook)->Iterations(1000000)->Unit(benchmark::kNanosecond);

// The script's part of a frame: the globals written before "update", the hook, and the
// six read-backs.
void BM_ScriptFrame(benchmark::State& st) {
    World w;
    if (!w.host) {
        st.SkipWithError("the script host was not made");
        return;
    }
    ModchartState& h = *w.host;
    long allocs = 0;
    for (auto _ : st) {
        const long before = allocationCount();
        h.setVar("songPos", Conductor::songPosition + static_cast<double>(st.iterations()));
        h.setVar("hudZoom", 1.0);
        h.setVar("cameraZoom", 1.0);
        h.executeState("update", {LuaArg(1.0 / 120)});
        benchmark::DoNotOptimize(h.getFloat("cameraAngle") + h.getFloat("camHudAngle"));
        benchmark::DoNotOptimize(h.getBool("showOnlyStrums") + h.getBool("strumLine1Visible") +
                                 h.getBool("strumLine2Visible"));
        allocs += allocationCount() - before;
    }
    st.counters["notes_moved"] = h.getFloat("moved");
    st.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_ScriptFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Reading a global table back: a 10,000-element list, a cyclic table (ends at the depth and
// node caps) and a very sparse one (a record of two entries, not a list of 10^8).
void BM_ReadBackTable(benchmark::State& st, const char* name) {
    World w;
    if (!w.host) {
        st.SkipWithError("the script host was not made");
        return;
    }
    ModchartState& h = *w.host;
    size_t items = 0;
    for (auto _ : st) items += h.getVar(name, std::nullopt).size();
    st.counters["items"] = static_cast<double>(items) / static_cast<double>(st.iterations());
    st.counters["state_MiB"] = static_cast<double>(h.bridge()->memoryUsed()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_ReadBackTable, list, "list")->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBackTable, cyclic, "cyclic")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBackTable, sparse, "sparse")->Iterations(200)->Unit(benchmark::kMillisecond);

// The string pattern functions as a script uses them (find with captures, match, gmatch,
// gsub with a text, a table and a function), each call on our own budgeted matcher.
void BM_StringPatterns(benchmark::State& st) {
    LuaBridge lua(nullptr);
    std::string error;
    const bool loaded = lua.run(R"~(
        local line = "  bf sings left at 1200.5 ms, gf bops: [beat 16] (camera zoom 1.05)  "
        local names = {bf = "boyfriend", gf = "girlfriend"}
        function patterns()
            local n = 0
            for _ = 1, 10 do
                local a, b, who, what = line:find("(%a+) (%a+)")
                local ms = line:match("(%d+%.?%d*) ms")
                local trimmed = line:match("^%s*(.-)%s*$")
                for word in line:gmatch("%a+") do n = n + #word end
                local renamed = line:gsub("%a+", names)
                local upper = line:gsub("%b[]", function(s) return s:upper() end)
                local spaced = line:gsub("%s+", " ")
                n = n + a + #ms + #trimmed + #renamed + #upper + #spaced
            end
            return n
        end
    )~",
                                "=bench", error);
    if (!loaded) {
        st.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : st) benchmark::DoNotOptimize(lua.call("patterns", nullptr, 0));
    // 10 rounds of 7 calls, gmatch's iterator calls left out.
    st.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(st.iterations()) * 70, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StringPatterns)->Iterations(2000)->Unit(benchmark::kMicrosecond);
