#include "source/play/PlayInputRecorder.h"

#include "platform/core/Error.h"
#include "platform/core/Event.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "vexel/input/keyboard/VxKey.h"

namespace game {

std::optional<String> PlayInputRecorder::pathFromArguments(const std::vector<String>& args) {
    std::optional<String> path;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--record") {
            if (i + 1 >= args.size() || args[i + 1].empty()) throw platform::Error("--record needs a file");
            path = args[++i];
        }
    return path;
}

PlayInputRecorder::PlayInputRecorder(platform::Stage& stage, String path)
    : stage_(stage), path_(std::move(path)) {
    // After the game's own frame listener, so a screen made in the frame is seen in it.
    frameListener_ = stage_.addEventListener(
        platform::Event::ENTER_FRAME, [this](platform::Event&) { follow(); }, -1000, &frameListener_);
    // Before the game's key listeners, which may switch the screen.
    downListener_ = stage_.addEventListener(
        platform::KeyboardEvent::KEY_DOWN,
        [this](platform::Event& e) {
            if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKey(*k, true);
        },
        1000, &downListener_);
    upListener_ = stage_.addEventListener(
        platform::KeyboardEvent::KEY_UP,
        [this](platform::Event& e) {
            if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKey(*k, false);
        },
        1000, &upListener_);
}

PlayInputRecorder::~PlayInputRecorder() {
    stage_.removeEventListener(frameListener_);
    stage_.removeEventListener(downListener_);
    stage_.removeEventListener(upListener_);
    flush();
}

void PlayInputRecorder::follow() {
    if (PlayState::instance != screen_) {
        flush();
        screen_ = PlayState::instance;
        input_ = PlayInput();
        if (screen_) {
            input_.song = PlayState::SONG ? PlayState::SONG->get_song() : String();
            input_.difficulty = PlayState::storyDifficulty;
        }
    }
}

void PlayInputRecorder::onKey(platform::KeyboardEvent& event, bool down) {
    if (!screen_ || PlayState::instance != screen_) return;
    // Keys without a name cannot be written (nor given to the game by a later run).
    if (vexel::VxKey::toString(static_cast<Int>(event.keyCode)).empty()) return;
    // The song time the screen judges the key by: at its own moment, not when it is handled.
    const double at = screen_->judge().songTimeAt(event.timestamp);
    input_.events.push_back({at, static_cast<Int>(event.keyCode), down, down && event.repeat});
    pending_ = true;
}

void PlayInputRecorder::flush() {
    if (!pending_) return;
    pending_ = false;
    try {
        input_.save(path_);
    } catch (const platform::Error& e) {
        VX_TRACE("PlayInputRecorder", "flush", e.what());
    }
}

}  // namespace game
