// The scrolling list in a headless 1280 x 720 game: a vertical list of {members} widgets,
// 24 pixels high, in a 600-pixel viewport (25 shown).
// BM_ListScroll/{members}/{labels}: one scroll step (alternately on and back, around the
//   middle) and then the frame's update and draw. With labels 0 the arrow buttons are sprite
//   buttons, which have no text to re-render; with 1 they are the default text buttons, whose
//   "<X> more..." labels are remade on every step (both counts change).
// BM_ListRefresh/{members}/{labels}: the scroll step alone (the layout walk and the arrow
//   buttons), without a frame.
// BM_ListIdle/{members}: frames of a list that does not move; time and heap allocations per
//   frame.
// BM_GroupIdle/{members}: the same sprites in a plain sprite group, 25 of them shown, for
//   comparison: the frame's walk over hidden members is the group's, not the list's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

Ref<VxUIList> makeList(Int members, bool textButtons) {
    std::vector<Ref<VxSprite>> widgets;
    widgets.reserve(size_t(members));
    for (Int i = 0; i < members; ++i) {
        auto s = makeRef<VxUISprite>();
        s->makeGraphic(200, 24, 0xFF336699u);
        widgets.push_back(s);
    }
    Ref<VxSprite> prev, next;
    if (!textButtons) {
        prev = VxUISpriteButton::create();
        next = VxUISpriteButton::create();
    }
    auto list = makeRef<VxUIList>(40, 60, widgets, 0, 600, VxUIList::DEFAULT_MORE_STRING,
                                  VxUIList::STACK_VERTICAL, 0, nullptr, nullptr, prev, next);
    VxG::get_state()->add(list);
    return list;
}

void BM_ListScroll(benchmark::State& state) {
    uibench::HeadlessGame host("list");
    const Int members = Int(state.range(0));
    Ref<VxUIList> list = makeList(members, state.range(1) != 0);
    list->set_scrollIndex(members / 2);
    for (int i = 0; i < 20; ++i) {
        list->onClick(i % 2 == 0 ? 1 : -1);
        host.step();
    }
    Int stepDirection = 1;
    const long before = allocationCount();
    for (auto _ : state) {
        list->onClick(stepDirection);
        stepDirection = -stepDirection;
        host.step();
    }
    state.counters["allocs_per_step"] = double(allocationCount() - before) / double(state.iterations());
    Int shown = 0;
    for (const Ref<VxSprite>& m : list->get_members()) shown += m && m->visible ? 1 : 0;
    state.counters["shown"] = shown;
    if (list->amountPrevious < members / 2 - 1 || list->amountNext <= 0)
        state.SkipWithError("the list drifted");
}

void BM_ListRefresh(benchmark::State& state) {
    uibench::HeadlessGame host("list");
    const Int members = Int(state.range(0));
    Ref<VxUIList> list = makeList(members, state.range(1) != 0);
    list->set_scrollIndex(members / 2);
    host.step();
    Int stepDirection = 1;
    for (int i = 0; i < 20; ++i) {
        list->onClick(stepDirection);
        stepDirection = -stepDirection;
    }
    const long before = allocationCount();
    for (auto _ : state) {
        list->onClick(stepDirection);
        stepDirection = -stepDirection;
    }
    state.counters["allocs_per_step"] = double(allocationCount() - before) / double(state.iterations());
}

void BM_GroupIdle(benchmark::State& state) {
    uibench::HeadlessGame host("list");
    auto group = makeRef<VxSpriteGroup>();
    for (Int i = 0; i < Int(state.range(0)); ++i) {
        auto s = makeRef<VxUISprite>(40, 60 + 24 * (i % 25));
        s->makeGraphic(200, 24, 0xFF336699u);
        if (i >= 25) {
            s->set_visible(false);
            s->set_active(false);
        }
        group->add(s);
    }
    VxG::get_state()->add(group);
    for (int i = 0; i < 20; ++i) host.step();
    for (auto _ : state) host.step();
}

void BM_ListIdle(benchmark::State& state) {
    uibench::HeadlessGame host("list");
    Ref<VxUIList> list = makeList(Int(state.range(0)), true);
    list->set_scrollIndex(Int(state.range(0)) / 2);
    for (int i = 0; i < 20; ++i) host.step();
    const long before = allocationCount();
    for (auto _ : state) host.step();
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
}

// The frame without the list, for reference.
void BM_EmptyFrame(benchmark::State& state) {
    uibench::HeadlessGame host("list");
    for (int i = 0; i < 20; ++i) host.step();
    for (auto _ : state) host.step();
}

}  // namespace

BENCHMARK(BM_ListScroll)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListRefresh)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListIdle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupIdle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
