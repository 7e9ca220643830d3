#pragma once

#include <functional>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Types.h"
#include "vexel/system/VxPreloader.h"

namespace game {

using platform::String;

// Loads the asset libraries named by ManifestResources one per frame behind the engine's
// preloader, which shows the share loaded. When all are in and the preloader has shown them
// complete and gone, it leaves the stage and onDone runs (once, in the next frame): in the
// first frame from then on in which `ready` (when given) holds.
class LibraryLoader {
public:
    LibraryLoader(platform::Application& app, std::function<void()> onLoaded, std::function<void()> onDone,
                  std::function<bool()> ready = nullptr);
    ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // The preloader while it is on the stage.
    vexel::VxPreloader* display() const { return display_.get(); }
    bool done() const { return done_; }

private:
    void onFrame();

    platform::Application& app_;
    std::function<void()> onLoaded_;
    std::function<void()> onDone_;
    std::function<bool()> ready_;
    std::vector<String> names_;
    size_t next_ = 0;
    platform::Int loaded_ = 0;
    platform::Int total_ = 0;
    bool completed_ = false;
    bool unloaded_ = false;
    bool done_ = false;
    platform::Ref<vexel::VxPreloader> display_;
    platform::EventDispatcher::ListenerId listener_ = 0;
};

}  // namespace game
