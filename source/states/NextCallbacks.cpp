#include "source/states/NextCallbacks.h"

namespace game {

bool NextCallbacks::post(Callback callback) {
    if (!callback) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return false;
    pending_.push_back(std::move(callback));
    return true;
}

void NextCallbacks::runAll() {
    std::vector<Callback> batch;
    while (true) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) return;
            // Taken out whole, so that a callback may post without waiting on the lock.
            batch.swap(pending_);
        }
        for (Callback& callback : batch) callback();
        // Destroyed here, on the main thread, whatever they hold.
        batch.clear();
    }
}

void NextCallbacks::close() {
    std::vector<Callback> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        dropped.swap(pending_);
    }
}

size_t NextCallbacks::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

}  // namespace game
