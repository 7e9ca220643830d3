#pragma once

#include <memory>
#include <optional>

#include "platform/core/Types.h"

namespace game {

using platform::Float;
using platform::Int;
using platform::String;

// What a screen publishes as its rich presence.
struct PresenceRequest {
    String details;
    std::optional<String> state;
    std::optional<String> smallImageKey;
    bool hasStartTimestamp = false;
    // A duration in milliseconds from the start time.
    std::optional<Float> endTimestamp;
};

// The connection to the local presence service behind DiscordClient: IpcPresence in the
// game; the offline backend publishes nothing.
class PresenceBackend {
public:
    virtual ~PresenceBackend() = default;
    // Starts the presence work; called once per process.
    virtual void start() = 0;
    virtual void changePresence(const PresenceRequest& request) = 0;
    virtual void shutdown() = 0;
};

// The rich presence of the player's activity. Every screen reports itself through
// changePresence; the title screen starts the client, the exit and the crash handler shut
// it down. Starting it again while it runs does nothing, so one presence worker exists
// per process however often the title screen is shown.
class DiscordClient {
public:
    // Starts the backend the first time, then writes "Discord Client initialized".
    static void initialize();
    static void changePresence(const String& details, std::optional<String> state = std::nullopt,
                               std::optional<String> smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false,
                               std::optional<Float> endTimestamp = std::nullopt);
    // Nothing happens when it was never started.
    static void shutdown();

    // The service's handlers.
    static void onReady();
    static void onError(Int errorCode, const String& message);
    static void onDisconnected(Int errorCode, const String& message);

    static bool initialized();
    // Replaces the backend (before initialize); none restores the offline one.
    static void setBackend(std::shared_ptr<PresenceBackend> backend);
    static PresenceBackend& backend();
    // Forgets the start, for a fresh process in tests.
    static void resetForTests();
};

}  // namespace game
