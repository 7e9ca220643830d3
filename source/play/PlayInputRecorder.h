#pragma once

#include <optional>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Types.h"
#include "source/play/PlayInput.h"

namespace platform {
class KeyboardEvent;
class Stage;
}  // namespace platform

namespace game {

class PlayState;

// "--record <file>" in the window: every key down and up while a play screen runs, on the
// song clock, written as a PlayInput file when that screen ends (and when the recorder
// goes), so `pellox --headless --input <file>` plays the song again. The file holds the
// last song played.
class PlayInputRecorder {
public:
    // The file "--record" names; none without the option. Throws platform::Error when the
    // option has no file.
    static std::optional<String> pathFromArguments(const std::vector<String>& args);

    // Listens on the stage from now on; the stage must outlive the recorder.
    PlayInputRecorder(platform::Stage& stage, String path);
    ~PlayInputRecorder();
    PlayInputRecorder(const PlayInputRecorder&) = delete;
    PlayInputRecorder& operator=(const PlayInputRecorder&) = delete;

    // The song being recorded (events so far), for tests.
    const PlayInput& recording() const { return input_; }
    // Writes the recording of the screen that ran, if it had any keys; a failed write is a
    // trace line (the game goes on).
    void flush();

private:
    platform::Stage& stage_;
    String path_;
    PlayInput input_;
    PlayState* screen_ = nullptr;
    bool pending_ = false;
    platform::EventDispatcher::ListenerId frameListener_ = 0, downListener_ = 0, upListener_ = 0;

    void follow();
    void onKey(platform::KeyboardEvent& event, bool down);
};

}  // namespace game
