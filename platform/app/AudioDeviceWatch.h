#pragma once

#include <functional>

namespace platform {

// Tells the main thread when an audio output device goes away. SDL reports the removal on
// whichever thread noticed it (often the audio thread); the watch only posts the handler
// to the main thread, which runs it with the next frame's posted tasks.
class AudioDeviceWatch {
public:
    // Installs the watch the first time; later calls only replace the handler.
    static void install(std::function<void()> onOutputRemoved);
    static bool installed();
};

}  // namespace platform
