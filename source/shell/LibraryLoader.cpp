/*
 * Drives the start-up loading from a stage frame listener: one library per frame, then completion,
 * then a wait for the preloader's UNLOAD event and the optional ready check. The flags completed_,
 * unloaded_ and done_ mark these stages, and onFrame tests the latest stage first.
 */
#include "source/shell/LibraryLoader.h"

#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "source/shell/ManifestResources.h"

namespace game {

LibraryLoader::LibraryLoader(platform::Application& app, std::function<void()> onLoaded,
                             std::function<void()> onDone, std::function<bool()> ready)
    : app_(app), onLoaded_(std::move(onLoaded)), onDone_(std::move(onDone)), ready_(std::move(ready)) {
    names_ = ManifestResources::preloadLibraryNames;
    // Libraries already preloaded count as loaded: 2 of those and 3 names start the bar at 2/5,
    // and the first load moves it to 3/5.
    loaded_ = static_cast<platform::Int>(ManifestResources::preloadLibraries.size());
    total_ = loaded_ + static_cast<platform::Int>(names_.size());
    display_ = platform::makeRef<vexel::VxPreloader>();
    // The engine's preloader counts as loaded when made; here it follows the loading.
    display_->setProgress(total_ > 0 ? static_cast<platform::Float>(loaded_) / total_ : 0);
    display_->addEventListener(
        vexel::DefaultPreloader::UNLOAD, [this](platform::Event&) { unloaded_ = true; }, 0, this);
    app.stage().addChild(display_);
    listener_ =
        app.stage().addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { onFrame(); });
}

// The listener captures this, so it must not outlive the loader. display_ is null once onFrame has
// taken it down.
LibraryLoader::~LibraryLoader() {
    app_.stage().removeEventListener(listener_);
    if (display_) app_.stage().removeChild(display_.get());
}

void LibraryLoader::onFrame() {
    if (done_) return;
    if (unloaded_) {
        if (ready_ && !ready_()) return;
        // Set before onDone_ runs, so done() already reads true inside the callback.
        done_ = true;
        app_.stage().removeEventListener(listener_);
        app_.stage().removeChild(display_.get());
        display_ = nullptr;
        if (onDone_) onDone_();
        return;
    }
    if (completed_) return;
    if (next_ < names_.size()) {
        platform::Assets::loadLibrary(names_[next_++]);
        ++loaded_;
        vexel::DefaultPreloader::ProgressEvent progress(loaded_, total_);
        display_->dispatchEvent(progress);
        display_->setProgress(static_cast<platform::Float>(loaded_) / total_);
    }
    // Not an else branch: the last load completes in its own frame, and an empty list completes in
    // the first one.
    if (next_ == names_.size()) {
        completed_ = true;
        // onLoaded_ has returned before the preloader hears of COMPLETE.
        if (onLoaded_) onLoaded_();
        platform::Event complete(platform::Event::COMPLETE);
        display_->dispatchEvent(complete);
    }
}

}  // namespace game
