#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Trace.h"
#include "platform/core/Types.h"
#include "platform/gl/StageRenderer.h"
#include "source/play/HeadlessRunner.h"
#include "support/TempDir.h"
#include "vexel/VxGame.h"

namespace game {
class Song;
}

// A song played headless on the pack's assets (the game folder is the working folder while
// it lives): the manual clock at 120 frames a second, the recording renderer, a save of its
// own and the headless runner pressing keys. The songs library comes without its tracks, so
// a chart named after a pack song has no instrumental either and its clock runs on the frame
// time to the chart's end.
class HeadlessSong {
public:
    static constexpr double FRAME_MS = 1000.0 / 120;

    // `chart` on the play screen, with the saved "vfx" flag; the runner plays it with perfect
    // presses unless `input` is given (made from the chart's player notes once the screen is
    // there). Runs frames until the screen exists.
    using InputOf = std::function<game::PlayInput(const std::vector<game::PlayInput::ChartNote>& notes)>;
    explicit HeadlessSong(const platform::Ref<game::Song>& chart, bool vfx = false, InputOf input = nullptr);
    ~HeadlessSong();
    HeadlessSong(const HeadlessSong&) = delete;
    HeadlessSong& operator=(const HeadlessSong&) = delete;

    // One frame with the keys due before it; the allocations it made (the heap's and the
    // slab heap's), traced when PELLOX_ALLOC_TRACE names a file (see scripts/alloc-trace).
    long frame();
    // Frames of the warm-up, neither counted nor traced.
    void warm(int frames);
    // Frames until the countdown has started.
    void toCountdown();

    platform::Application& app() { return *app_; }
    game::HeadlessRunner& runner() { return *runner_; }

    // A chart of the pack, read from the game folder.
    static platform::Ref<game::Song> packChart(const std::string& song);

private:
    void uncounted();

    TempDir saves_;
    std::string previousFolder_;
    platform::TraceSink previousSink_;
    std::unique_ptr<platform::Application> app_;
    platform::RecordingRenderer renderer_;
    platform::Ref<vexel::VxGame> game_;
    std::unique_ptr<game::HeadlessRunner> runner_;
};
