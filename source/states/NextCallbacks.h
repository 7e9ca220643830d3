#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace game {

// The callbacks a screen runs once at its next update. The main thread and other threads
// (the update check) post; only the main thread runs them. A callback posted while the
// queue runs, from the main thread or another, runs in the same pass. Once the screen has
// gone the queue is closed: posts are refused, so nothing runs on a screen that is gone.
// Other threads keep the queue through a shared handle and never touch the screen.
class NextCallbacks {
public:
    using Callback = std::function<void()>;

    // False, and the callback is not kept, once the queue is closed.
    bool post(Callback callback);
    // Runs every callback in posting order, also those posted meanwhile, until none is
    // left. Main thread only.
    void runAll();
    // Drops what is waiting and refuses later posts. Main thread only.
    void close();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<Callback> pending_;
    bool closed_ = false;
};

}  // namespace game
