#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "source/editor/WaveformPeaks.h"

namespace game {

// Summarises decoded tracks on a thread of its own. It holds only the shared, immutable
// buffers (never an engine object); finished summaries wait in a guarded slot until the
// main thread polls. Stopping (or destroying) cancels the work and joins the thread.
class WaveformWorker {
public:
    struct Done {
        std::shared_ptr<const platform::PcmBuffer> pcm;
        std::shared_ptr<const WaveformPeaks> peaks;
    };

    WaveformWorker() = default;
    ~WaveformWorker() { stop(); }
    WaveformWorker(const WaveformWorker&) = delete;
    WaveformWorker& operator=(const WaveformWorker&) = delete;

    // Starts summarising the tracks (null ones are skipped), after stopping any earlier job.
    void start(std::vector<std::shared_ptr<const platform::PcmBuffer>> tracks);
    // Moves the summaries finished since the last poll into out; false when there were none.
    // Takes no lock while nothing is waiting.
    bool poll(std::vector<Done>& out);
    // Cancels and joins; summaries not yet taken are dropped.
    void stop();
    // Whether a job is running or has results waiting.
    bool busy() const { return running_.load() || ready_.load(); }

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    std::vector<Done> done_;
};

}  // namespace game
