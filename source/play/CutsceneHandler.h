#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "vexel/VxBasic.h"

namespace vexel {
class VxSprite;
class VxSound;
}  // namespace vexel

namespace game {

using platform::Bool;
using platform::Float;
using platform::Ref;
using platform::String;

// A scripted cutscene on the play screen: a clock in seconds, timed events in time order,
// optional music faded in at the start, pause and resume (also when the window loses
// focus), ENTER to skip and SPACE to pause, and an end that calls the creator back and
// removes what the cutscene owned. It adds itself to the play screen, which updates it.
class CutsceneHandler : public vexel::VxBasic {
    VX_PROPERTIES(CutsceneHandler)
public:
    using Callback = std::function<void()>;
    using TimedEvent = std::pair<Float, Callback>;

    // Made through create, which also adds it to the play screen (a handle on an object
    // under construction would be its only one).
    static Ref<CutsceneHandler> create();
    CutsceneHandler();
    ~CutsceneHandler() override;

    std::vector<TimedEvent> timedEvents;
    Callback finishCallback;
    Callback finishCallback2;
    Callback onStart;
    Callback onPause;
    Callback onResume;
    Callback skipMessage;
    Float endTime = 0;
    std::vector<Ref<vexel::VxSprite>> objects;
    std::vector<Ref<vexel::VxSound>> sounds;
    std::optional<String> music;
    Bool timerActive = true;
    Bool paused = false;
    Float cutsceneTime = 0.05;
    Bool firstFrame = false;

    void timer(Float time, Callback func);
    void push(const Ref<vexel::VxSprite>& sprite);
    void push(const Ref<vexel::VxSound>& sound);
    void pause();
    void resume();
    // Ends the cutscene once; later calls do nothing.
    void endCutscene();
    static int sortByTime(const TimedEvent& a, const TimedEvent& b);
    void update(Float elapsed) override;

    Bool get_ended() const { return _ended; }

private:
    void start();
    void release();

    Bool _ended = false;
    Bool _updating = false;
    Bool _listening = false;
};

}  // namespace game
