#pragma once

#include <functional>

namespace platform {

// Work that other threads hand to the main thread. Tasks run in the order they were posted,
// at the start of the application's next frame (or when a test drains them).
class MainThread {
public:
    // Safe from any thread.
    static void post(std::function<void()> task);
    // Main thread only: runs every task posted so far; tasks posted meanwhile wait.
    static void runPending();
};

}  // namespace platform
