#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "source/online/DiscordClient.h"
#include "source/online/DiscordRpc.h"

namespace game {

// The presence backend of the game: one presence thread that runs the protocol every
// interval (connecting when it can) and hands the service's events to DiscordClient's
// handlers on the main thread, with the next frame's posted tasks; presences are sent from
// the screens on the main thread. The application id is configuration: the
// environment's PELLOX_DISCORD_APP_ID, digits only; without one the thread runs and says so,
// and never connects. shutdown (and the destructor) stops the thread and joins it.
class IpcPresence : public PresenceBackend {
public:
    static constexpr const char* APP_ID_VARIABLE = "PELLOX_DISCORD_APP_ID";

    struct Options {
        // Empty: read from the environment.
        String clientId;
        std::chrono::milliseconds interval{2000};
        DiscordRpc::Options rpc;
        // Milliseconds since the Unix epoch; by default the system's wall clock.
        std::function<double()> wallClockMs;
    };

    IpcPresence();
    explicit IpcPresence(Options options);
    ~IpcPresence() override;

    void start() override;
    void changePresence(const PresenceRequest& request) override;
    void shutdown() override;

    // The record a request becomes at the given wall-clock time.
    static DiscordRpc::Presence toPresence(const PresenceRequest& request, double wallClockMs);
    // A usable application id (1 to 32 decimal digits), or "" with a trace line.
    static String checkedClientId(const String& id);

    Int threadsStarted() const { return threadsStarted_; }
    DiscordRpc& rpc() { return rpc_; }

private:
    void run();

    Options options_;
    DiscordRpc rpc_;
    std::thread thread_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stop_ = false;
    std::atomic<Int> threadsStarted_{0};
};

}  // namespace game
