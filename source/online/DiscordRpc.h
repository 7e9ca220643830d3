#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/Types.h"
#include "platform/net/IpcSocket.h"

namespace game {

using platform::Int;
using platform::String;

// The rich-presence protocol over the local Discord socket: a handshake with the
// application id, the ready event, activities, pings and the service's errors and closes.
// start only records; process connects when needed, reads what arrived and calls the
// handlers on the calling thread; presence may come from another thread meanwhile (one
// lock around the connection, released before any handler runs). Nothing waits on the peer.
class DiscordRpc {
public:
    struct Handlers {
        std::function<void()> ready;
        std::function<void(Int, const String&)> errored;
        std::function<void(Int, const String&)> disconnected;
    };
    // Every field optional; timestamps in whole seconds since the epoch, 0 for none.
    struct Presence {
        std::optional<String> details;
        std::optional<String> state;
        std::optional<String> largeImageKey;
        std::optional<String> largeImageText;
        std::optional<String> smallImageKey;
        int64_t startTimestamp = 0;
        int64_t endTimestamp = 0;
    };
    struct Options {
        // Empty: IpcSocket::candidates("discord-ipc").
        std::vector<String> paths;
        // The user the socket and its peer must belong to.
        uid_t owner;
        Int pid;
        Options();
    };

    static constexpr uint32_t OP_HANDSHAKE = 0, OP_FRAME = 1, OP_CLOSE = 2, OP_PING = 3, OP_PONG = 4;

    void start(const String& clientId, Handlers handlers, Options options = Options());
    void process();
    void presence(const Presence& p);
    void shutdown();

    bool connected() const;
    bool ready() const;

    // The activity command as sent (absent fields and zero timestamps left out).
    static String activityCommand(const Presence& p, Int pid, uint64_t nonce);

private:
    struct Event {
        enum Kind { READY, ERROR, DISCONNECTED } kind;
        Int code = 0;
        String message;
    };
    void dropLocked(Int code, const String& why, std::vector<Event>& events);
    void handleFrameLocked(const platform::IpcSocket::Frame& frame, std::vector<Event>& events);
    void dispatch(const std::vector<Event>& events) const;

    mutable std::mutex mutex_;
    platform::IpcSocket socket_;
    String clientId_;
    Handlers handlers_;
    Options options_;
    bool started_ = false;
    bool ready_ = false;
    // A missing or lost connection is reported once, until a connection is made again.
    bool lossReported_ = false;
    uint64_t nonce_ = 0;
};

}  // namespace game
