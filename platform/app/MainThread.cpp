/*
 * Keeps a mutex-guarded queue of tasks that post fills and runPending empties in batches.
 */
#include "platform/app/MainThread.h"

#include <mutex>
#include <vector>

#include "platform/core/Trace.h"

namespace platform {

namespace {
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void MainThread::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> guard(lock());
    queue().push_back(std::move(task));
}

void MainThread::runPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> guard(lock());
        if (queue().empty()) return;
        // Taking the whole batch lets the tasks run with the lock released, so a task may call
        // post itself; its new task lands in the emptied queue and waits for the next call.
        tasks.swap(queue());
    }
    for (auto& task : tasks) task();
}

}  // namespace platform
