/*
 * Forwards SDL's removal events for playback devices to one replaceable handler on the main
 * thread. install stores the handler under gMutex and registers watch once; watch copies the
 * shared pointer under the same mutex and posts a task that holds the copy, so replacing the
 * handler cannot destroy one that is still queued.
 */
#include "platform/app/AudioDeviceWatch.h"

#include <SDL2/SDL.h>

#include <memory>
#include <mutex>

#include "platform/app/MainThread.h"

namespace platform {

namespace {

std::mutex gMutex;
std::shared_ptr<const std::function<void()>> gHandler;
std::once_flag gOnce;
bool gInstalled = false;

int watch(void*, SDL_Event* event) {
    // A removed microphone sets iscapture and is ignored.
    if (event->type != SDL_AUDIODEVICEREMOVED || event->adevice.iscapture) return 0;
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        handler = gHandler;
    }
    if (handler && *handler) MainThread::post([handler] { (*handler)(); });
    return 0;
}

}  // namespace

void AudioDeviceWatch::install(std::function<void()> onOutputRemoved) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gHandler = std::make_shared<const std::function<void()>>(std::move(onOutputRemoved));
    }
    // Outside the handler's lock: SDL calls the watch while holding its own.
    std::call_once(gOnce, [] {
        SDL_AddEventWatch(&watch, nullptr);
        std::lock_guard<std::mutex> lock(gMutex);
        gInstalled = true;
    });
}

bool AudioDeviceWatch::installed() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gInstalled;
}

}  // namespace platform
