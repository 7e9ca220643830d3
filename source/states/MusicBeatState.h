#pragma once

#include <memory>
#include <vector>

#include "source/states/NextCallbacks.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/util/VxColor.h"

namespace game {

class Controls;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The base of every game screen: turns the song clock into a step and a beat each update
// and calls stepHit on every new step (beatHit on every fourth), gives player 1's controls,
// toggles full screen with the bound key, colours the frame-rate display in rainbow colours
// when wanted, keeps the frame rate at the saved cap, and runs the callbacks queued for the
// next update.
class MusicBeatState : public vexel::VxUIState {
    VX_CLASS_NAME(MusicBeatState, "MusicBeatState");
    VX_PROPERTIES(MusicBeatState)
public:
    // Index of the next rainbow colour, shared by every screen.
    static inline Int currentColor = 0;

    explicit MusicBeatState(Ref<vexel::TransitionData> transIn = nullptr,
                            Ref<vexel::TransitionData> transOut = nullptr);
    ~MusicBeatState() override;

    Float lastBeat = -1;
    Float lastStep = -1;
    Int curStep = 0;
    Int curBeat = 0;
    // The rainbow colours of the frame-rate display, in order.
    std::vector<vexel::VxColor> array{vexel::VxColor(0xFF9400D3u), vexel::VxColor(0xFF4B0082u),
                                      vexel::VxColor(0xFF0000FFu), vexel::VxColor(0xFF00FF00u),
                                      vexel::VxColor(0xFFFFFF00u), vexel::VxColor(0xFFFF7F00u),
                                      vexel::VxColor(0xFFFF0000u)};
    Int skippedFrames = 0;
    // Callbacks for the next update. Another thread may keep this handle and post to it.
    const std::shared_ptr<NextCallbacks> nextCallbacks = std::make_shared<NextCallbacks>();

    // Player 1's controls; null before the player slots exist.
    Controls* get_controls() const;

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    virtual void stepHit();
    virtual void beatHit();
    void updateCurStep();
    void updateBeat();

    // The full-screen key: the saved "fullScreenBind" just pressed. A bind that names no
    // key never toggles.
    static Bool fullScreenKeyPressed();
};

}  // namespace game
