// The game's drop-down list with 500 entries (as long as a large character or stage list) in
// a headless 1280 x 720 game.
// BM_SetDataCold: setData of 500 entries on an empty list (every button made).
// BM_SetDataRepeated: setData of 500 entries on a list of 500, alternating two label sets
//   (the buttons kept, relabelled and renamed).
// BM_OpenClose: open the list, a frame, close it, a frame; bitmaps made per iteration after
//   the first opening.
// BM_ScrollStep: the open list's update with one wheel step (alternately down and up), no
//   frame around it. BM_OpenUpdate: the same update without a step (the group's walk over its
//   buttons); BM_ScrollLayout: the step's layout alone (updateButtonPositions).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapData.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::VxUIDropDownMenuCustom;
using platform::Int;

namespace {

// Also fixes where the scroll benchmarks start: ENTRIES / 2 = 250, well away from both ends of the
// list.
constexpr int ENTRIES = 500;

// Labels are the prefix plus the index, so "stage " gives "stage 0" to "stage 499". Different
// prefixes give lists of equal length in which every label differs.
VxUIDropDownMenuCustom::Items entries(const std::string& prefix) {
    std::vector<std::string> labels;
    labels.reserve(ENTRIES);
    for (int i = 0; i < ENTRIES; ++i) labels.push_back(prefix + std::to_string(i));
    return VxUIDropDownMenuCustom::makeStrIdLabelArray(labels);
}

// Adds the list to the current state, so a HeadlessGame must already be alive. The returned
// reference lets the caller drive the list directly.
platform::Ref<VxUIDropDownMenuCustom> addDropDown(const VxUIDropDownMenuCustom::Items& items) {
    auto m = platform::makeRef<VxUIDropDownMenuCustom>(100, 40, items);
    vexel::VxG::get_state()->add(m);
    return m;
}

// Takes totals for the whole run and divides them by the iteration count, so it is called after
// the timing loop has ended.
void report(benchmark::State& state, long allocations, uint64_t bitmaps) {
    state.counters["allocs_per_call"] = double(allocations) / double(state.iterations());
    state.counters["bitmaps_per_call"] = double(bitmaps) / double(state.iterations());
}

void BM_SetDataCold(benchmark::State& state) {
    uibench::HeadlessGame host("dropdown");
    const VxUIDropDownMenuCustom::Items items = entries("character ");
    long allocations = 0;
    uint64_t bitmaps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Ref<VxUIDropDownMenuCustom> m = addDropDown(VxUIDropDownMenuCustom::Items{});
        // The counts are read in here, with the timer paused, and summed per iteration. A single
        // difference around the whole loop would also count making the empty list and tearing it
        // down.
        const long a = allocationCount();
        const uint64_t b = platform::BitmapData::get_createdCount();
        state.ResumeTiming();
        m->setData(items);
        state.PauseTiming();
        allocations += allocationCount() - a;
        bitmaps += platform::BitmapData::get_createdCount() - b;
        // The list leaves the state before it is destroyed, so the state does not keep a dead
        // member and the next iteration again starts from an empty list.
        vexel::VxG::get_state()->remove(m, true);
        m->destroy();
        state.ResumeTiming();
    }
    report(state, allocations, bitmaps);
}

void BM_SetDataRepeated(benchmark::State& state) {
    uibench::HeadlessGame host("dropdown");
    const VxUIDropDownMenuCustom::Items sets[2] = {entries("character "), entries("stage ")};
    platform::Ref<VxUIDropDownMenuCustom> m = addDropDown(sets[0]);
    host.step();
    // The list was built from sets[0], so the first timed call uses sets[1]. The index then flips
    // 1, 0, 1, and no call sets the labels already shown.
    int which = 1;
    const long a = allocationCount();
    const uint64_t b = platform::BitmapData::get_createdCount();
    for (auto _ : state) {
        m->setData(sets[which]);
        which ^= 1;
    }
    report(state, allocationCount() - a, platform::BitmapData::get_createdCount() - b);
}

void BM_OpenClose(benchmark::State& state) {
    uibench::HeadlessGame host("dropdown");
    platform::Ref<VxUIDropDownMenuCustom> m = addDropDown(entries("character "));
    // One untimed opening and closing, each with its frame, takes the first-opening work out of
    // the time and the counts.
    m->showList(true);
    host.step();
    m->showList(false);
    host.step();
    const long a = allocationCount();
    const uint64_t b = platform::BitmapData::get_createdCount();
    for (auto _ : state) {
        m->showList(true);
        host.step();
        m->showList(false);
        host.step();
    }
    report(state, allocationCount() - a, platform::BitmapData::get_createdCount() - b);
}

void BM_ScrollStep(benchmark::State& state) {
    uibench::HeadlessGame host("dropdown");
    platform::Ref<VxUIDropDownMenuCustom> m = addDropDown(entries("character "));
    m->showList(true);
    host.step();
    // Starting at 250 leaves room for a step either way, so no step is cut short at an end of the
    // list.
    m->currentScroll = ENTRIES / 2;
    int wheel = -1;
    const long a = allocationCount();
    const uint64_t b = platform::BitmapData::get_createdCount();
    for (auto _ : state) {
        // The wheel is written by hand before each update because no host frame runs inside the
        // loop to supply input. The sign flips every time, so each pair of steps cancels out and
        // the position stays near 250 however many iterations run.
        vexel::VxG::mouse->wheel = wheel;
        m->update(1.0 / 120);
        wheel = -wheel;
    }
    vexel::VxG::mouse->wheel = 0;
    report(state, allocationCount() - a, platform::BitmapData::get_createdCount() - b);
    // After an even number of steps the list should be back at 250, after an odd number one entry
    // away. Anything outside 249 to 251 means the steps did not cancel, and the result is marked
    // as an error.
    if (m->currentScroll < ENTRIES / 2 - 1 || m->currentScroll > ENTRIES / 2 + 1)
        state.SkipWithError("the list drifted");
}

void BM_OpenUpdate(benchmark::State& state) {
    uibench::HeadlessGame host("dropdown");
    platform::Ref<VxUIDropDownMenuCustom> m = addDropDown(entries("character "));
    m->showList(true);
    host.step();
    // With the wheel at zero the update has no step to apply, so the difference from BM_ScrollStep
    // is the cost of scrolling.
    vexel::VxG::mouse->wheel = 0;
    const long a = allocationCount();
    const uint64_t b = platform::BitmapData::get_createdCount();
    for (auto _ : state) m->update(1.0 / 120);
    report(state, allocationCount() - a, platform::BitmapData::get_createdCount() - b);
}

void BM_ScrollLayout(benchmark::State& state) {
    uibench::HeadlessGame host("dropdown");
    platform::Ref<VxUIDropDownMenuCustom> m = addDropDown(entries("character "));
    m->showList(true);
    host.step();
    Int scroll = ENTRIES / 2;
    const long a = allocationCount();
    const uint64_t b = platform::BitmapData::get_createdCount();
    for (auto _ : state) {
        // The position is written straight to the field and the layout called directly, bypassing
        // update() and the wheel.
        m->currentScroll = scroll;
        m->updateButtonPositions();
        // Alternates 250, 251, 250, so each layout after the first works from a position one entry
        // away from the previous one and never repeats it.
        scroll = scroll == ENTRIES / 2 ? scroll + 1 : ENTRIES / 2;
    }
    report(state, allocationCount() - a, platform::BitmapData::get_createdCount() - b);
}

}  // namespace

BENCHMARK(BM_SetDataCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataRepeated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollLayout)->Unit(benchmark::kMicrosecond);
