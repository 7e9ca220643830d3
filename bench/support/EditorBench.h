// The chart editor for the editor benchmarks: a chart of its own, the manual clock, a GL window
// (headless when there is no display, or when the benchmark asks for none) and a save folder
// removed with it.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/gl/GLRenderer.h"
#include "source/editor/ChartingState.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

namespace editorbench {

// A chart "bench" at 100 BPM of `sections` 16-step sections, each holding `notes` entries
// (a step apart, lanes 0-7 in turn, every fourth a hold of 300 ms); the editor builds it.
struct Chart {
    int sections = 0;
    int notes = 0;
};
inline Chart chart(int sections, int notes = 0) { return {sections, notes}; }

// Writes a flag of the bound save record (the editor's settings).
void setSaveFlag(const std::string& field, bool on);

struct Editor {
    static constexpr platform::Int W = 1280;
    static constexpr platform::Int H = 720;

    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    platform::Ref<vexel::VxGame> game;
    game::ChartingState* editor = nullptr;
    std::string root;

    Editor(const std::string& name, Chart chart, bool window);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void frame();
};

}  // namespace editorbench
