#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "source/updating/UpdateSource.h"

// Serves texts per address; an address it does not know fails. With hold() every fetch
// waits until release(), so a test can look at the game while the check is under way.
class ScriptedSource : public game::UpdateSource {
public:
    std::map<std::string, std::string> texts;

    Result fetchText(const std::string& url) override {
        std::unique_lock<std::mutex> lock(mutex_);
        fetched_.push_back(url);
        gate_.notify_all();
        gate_.wait(lock, [this] { return !held_; });
        auto it = texts.find(url);
        if (it == texts.end()) return Result::failure("404 for " + url);
        return Result::success(it->second);
    }

    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        gate_.notify_all();
    }
    // Blocks until `count` fetches have begun (they may be held).
    void waitForFetches(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        gate_.wait(lock, [&] { return fetched_.size() >= count; });
    }
    std::vector<std::string> fetched() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return fetched_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable gate_;
    bool held_ = false;
    std::vector<std::string> fetched_;
};
