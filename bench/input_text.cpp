// The form widgets' hot paths in a headless 1280 x 720 game:
// BM_Keystroke/{chars}: a focused text field of {chars} characters (caret in the middle)
//   takes one typed letter (key-down plus text input, as SDL sends them) and one Backspace,
//   through the stage's listeners: insertion at the caret, filter, boundaries from one
//   layout, scroll and caret placement, and the text picture. Time and heap allocations per
//   keystroke after the buffers have grown.
// BM_CaretBlink: game steps of a focused field whose caret blinks; allocations per step.
// BM_StepperClick: a numeric stepper's plus press (value, text, both events).
// BM_DropDownOpenClose: opening then closing a 50-item drop-down; new bitmaps after the
//   first open are counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

void BM_Keystroke(benchmark::State& state) {
    uibench::HeadlessGame host("forms");
    const Int chars = Int(state.range(0));
    String text;
    for (Int i = 0; i < chars; ++i) text += char('a' + i % 26);
    auto field = makeRef<VxUIInputText>(10, 10, 300, text);
    VxG::get_state()->add(field);
    field->set_hasFocus(true);
    field->set_caretIndex(chars / 2);
    host.step();

    platform::KeyboardEvent letter(platform::KeyboardEvent::KEY_DOWN);
    letter.keyCode = 'X';
    letter.charCode = 'x';
    platform::TextEvent typed(platform::TextEvent::TEXT_INPUT);
    typed.text = "x";
    platform::KeyboardEvent backspace(platform::KeyboardEvent::KEY_DOWN);
    backspace.keyCode = 8;
    backspace.charCode = 8;
    platform::Stage& stage = host.app->stage();
    auto keystrokes = [&] {
        stage.dispatchEvent(letter);
        stage.dispatchEvent(typed);
        stage.dispatchEvent(backspace);
    };
    for (int i = 0; i < 20; ++i) keystrokes();

    const long before = allocationCount();
    for (auto _ : state) keystrokes();
    const double strokes = 2.0 * double(state.iterations());
    state.counters["allocs_per_keystroke"] = double(allocationCount() - before) / strokes;
    state.counters["keystrokes"] = benchmark::Counter(strokes, benchmark::Counter::kIsRate);
    if (field->textLength() != chars) state.SkipWithError("the text length drifted");
}

void BM_CaretBlink(benchmark::State& state) {
    uibench::HeadlessGame host("forms");
    auto field = makeRef<VxUIInputText>(10, 10, 150, String("blink"));
    VxG::get_state()->add(field);
    field->set_hasFocus(true);
    for (int i = 0; i < 240; ++i) host.step();
    const long before = allocationCount();
    int toggles = 0;
    bool was = field->caret->visible;
    for (auto _ : state) {
        host.step();
        if (field->caret->visible != was) ++toggles, was = !was;
    }
    state.counters["allocs_per_step"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["toggles"] = toggles;
}

void BM_StepperClick(benchmark::State& state) {
    uibench::HeadlessGame host("forms");
    auto stepper = makeRef<VxUINumericStepper>(10, 10, 0.5, 0, -1e9, 1e9, 1);
    VxG::get_state()->add(stepper);
    host.step();
    for (auto _ : state) stepper->onPlus();
    benchmark::DoNotOptimize(stepper->get_value());
}

void BM_DropDownOpenClose(benchmark::State& state) {
    uibench::HeadlessGame host("forms");
    std::vector<String> labels;
    for (int i = 0; i < 50; ++i) labels.push_back("Item " + std::to_string(i));
    auto menu = makeRef<VxUIDropDownMenu>(10, 10, VxUIDropDownMenu::makeStrIdLabelArray(labels));
    VxG::get_state()->add(menu);
    menu->showList(true);
    host.step();
    menu->showList(false);
    host.step();
    const Int bitmaps = VxUI9SliceSprite::bitmapsCreated;
    const long before = allocationCount();
    for (auto _ : state) {
        menu->showList(true);
        menu->showList(false);
    }
    state.counters["new_bitmaps"] = VxUI9SliceSprite::bitmapsCreated - bitmaps;
    state.counters["allocs_per_open_close"] = double(allocationCount() - before) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretBlink)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepperClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropDownOpenClose)->Unit(benchmark::kMicrosecond);
