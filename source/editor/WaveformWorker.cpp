/*
 * Runs WaveformPeaks::summarise over a list of tracks on one thread and queues each result under
 * mutex_ for poll to collect.
 */
#include "source/editor/WaveformWorker.h"

namespace game {

void WaveformWorker::start(std::vector<std::shared_ptr<const platform::PcmBuffer>> tracks) {
    stop();
    cancel_ = false;
    // Set before the thread exists, so busy() is true as soon as start returns.
    running_ = true;
    thread_ = std::thread([this, tracks = std::move(tracks)] {
        for (const std::shared_ptr<const platform::PcmBuffer>& pcm : tracks) {
            if (!pcm) continue;
            std::shared_ptr<const WaveformPeaks> peaks = WaveformPeaks::summarise(*pcm, &cancel_);
            if (!peaks) break;
            std::lock_guard<std::mutex> lock(mutex_);
            done_.push_back({pcm, std::move(peaks)});
            ready_ = true;
        }
        running_ = false;
    });
}

bool WaveformWorker::poll(std::vector<Done>& out) {
    if (!ready_.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (Done& d : done_) out.push_back(std::move(d));
    done_.clear();
    ready_ = false;
    return true;
}

void WaveformWorker::stop() {
    cancel_ = true;
    // Joined before taking mutex_: the worker may need that lock to finish, and holding it here
    // would deadlock.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    done_.clear();
    ready_ = false;
    running_ = false;
}

}  // namespace game
