/*
 * Runs the presence protocol as a small state machine that process advances: not connected,
 * connected with the handshake sent, then ready once the service says so. Each pass connects if
 * needed and drains the frames that have arrived. What happens on the way is collected as events
 * under the lock and handed to the handlers after it is released. A failure on any path closes the
 * socket, and the next process call tries again from the start.
 */
#include "source/online/DiscordRpc.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Dynamic.h"

namespace game {

using Json = nlohmann::json;

namespace {

// A field of a parsed frame, or the fallback when it is missing or of another type.
Int intField(const Json& j, const char* key, Int fallback) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return fallback;
    // Read as 64 bits first so that the range can be checked before narrowing: 3000000000 does not
    // fit an Int and gives the fallback.
    const int64_t v = it->get<int64_t>();
    return v < INT32_MIN || v > INT32_MAX ? fallback : static_cast<Int>(v);
}

String stringField(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<String>() : String();
}

}  // namespace

DiscordRpc::Options::Options() : owner(::getuid()), pid(static_cast<Int>(::getpid())) {}

void DiscordRpc::start(const String& clientId, Handlers handlers, Options options) {
    std::lock_guard<std::mutex> lock(mutex_);
    clientId_ = clientId;
    handlers_ = std::move(handlers);
    options_ = std::move(options);
    // Resolved once here, so later connection attempts all try the same list.
    if (options_.paths.empty()) options_.paths = platform::IpcSocket::candidates("discord-ipc");
    started_ = true;
}

// True as soon as the socket is open, even before the service has answered the handshake; ready
// tells the later state.
bool DiscordRpc::connected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return socket_.connected();
}

bool DiscordRpc::ready() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ready_;
}

void DiscordRpc::process() {
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Without an application id no connection is tried and no event is raised.
        if (!started_ || clientId_.empty()) return;
        String error;
        if (!socket_.connected()) {
            if (!socket_.connect(options_.paths, options_.owner, error)) {
                // Each call tries again, but a run of failures yields one event: the flag silences
                // the later ones until a connection succeeds.
                if (!lossReported_)
                    events.push_back({Event::DISCONNECTED, -1, "no Discord client: " + error});
                lossReported_ = true;
            } else {
                lossReported_ = false;
                ready_ = false;
                const Json hello = {{"v", 1}, {"client_id", clientId_}};
                // A failed send closes the socket, so the read loop below is then skipped.
                if (!socket_.send(OP_HANDSHAKE, hello.dump(), error)) dropLocked(-1, error, events);
            }
        }
        platform::IpcSocket::Frame frame;
        // The condition is tested again after each frame because handling one may close the
        // socket.
        while (socket_.connected()) {
            const platform::IpcSocket::Read r = socket_.read(frame, error);
            if (r == platform::IpcSocket::Read::NOTHING_YET) break;
            if (r == platform::IpcSocket::Read::CLOSED) {
                dropLocked(-1, error, events);
                break;
            }
            handleFrameLocked(frame, events);
        }
    }
    // The mutex is not recursive, so a handler that calls presence or ready would deadlock if the
    // lock were still held. handlers_ is read without the lock: start must have finished before
    // another thread gets here.
    dispatch(events);
}

void DiscordRpc::handleFrameLocked(const platform::IpcSocket::Frame& frame, std::vector<Event>& events) {
    String error;
    if (frame.opcode == OP_PING) {
        // The pong carries the ping's own payload back.
        if (!socket_.send(OP_PONG, frame.payload, error)) dropLocked(-1, error, events);
        return;
    }
    if (frame.opcode == OP_PONG) return;
    // With exceptions off, bad JSON gives a discarded value, which is_object rejects below.
    const Json j = Json::parse(frame.payload, nullptr, false);
    // Tested before the object check, so a close with an unreadable body still counts as a close,
    // with code -1 and an empty message.
    if (frame.opcode == OP_CLOSE) {
        const Json body = j.is_object() ? j : Json::object();
        socket_.close();
        ready_ = false;
        lossReported_ = true;
        events.push_back({Event::DISCONNECTED, intField(body, "code", -1), stringField(body, "message")});
        return;
    }
    if (frame.opcode != OP_FRAME || !j.is_object()) {
        dropLocked(-1, "an unreadable frame from the Discord client", events);
        return;
    }
    const String evt = stringField(j, "evt");
    if (evt == "READY" && stringField(j, "cmd") == "DISPATCH") {
        ready_ = true;
        events.push_back({Event::READY, 0, {}});
    } else if (evt == "ERROR") {
        // An error is passed on, but the connection and the ready state stay as they are.
        const auto data = j.find("data");
        const Json body = data != j.end() && data->is_object() ? *data : Json::object();
        events.push_back({Event::ERROR, intField(body, "code", -1), stringField(body, "message")});
    }
}

// The caller must hold mutex_ and dispatch the event after releasing it. Marking the loss as
// reported keeps the failed reconnects that may follow silent.
void DiscordRpc::dropLocked(Int code, const String& why, std::vector<Event>& events) {
    socket_.close();
    ready_ = false;
    lossReported_ = true;
    events.push_back({Event::DISCONNECTED, code, why});
}

void DiscordRpc::dispatch(const std::vector<Event>& events) const {
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::READY:
                if (handlers_.ready) handlers_.ready();
                break;
            case Event::ERROR:
                if (handlers_.errored) handlers_.errored(e.code, e.message);
                break;
            case Event::DISCONNECTED:
                if (handlers_.disconnected) handlers_.disconnected(e.code, e.message);
                break;
        }
    }
}

String DiscordRpc::activityCommand(const Presence& p, Int pid, uint64_t nonce) {
    Json activity = Json::object();
    if (p.details) activity["details"] = *p.details;
    if (p.state) activity["state"] = *p.state;
    Json timestamps = Json::object();
    if (p.startTimestamp != 0) timestamps["start"] = p.startTimestamp;
    if (p.endTimestamp != 0) timestamps["end"] = p.endTimestamp;
    if (!timestamps.empty()) activity["timestamps"] = timestamps;
    Json assets = Json::object();
    if (p.largeImageKey) assets["large_image"] = *p.largeImageKey;
    if (p.largeImageText) assets["large_text"] = *p.largeImageText;
    if (p.smallImageKey) assets["small_image"] = *p.smallImageKey;
    if (!assets.empty()) activity["assets"] = assets;
    // The JSON library turns nested lists of string-keyed pairs into objects, so "args" is an
    // object. The nonce goes out as text: 7 becomes "7".
    const Json command = {{"cmd", "SET_ACTIVITY"},
                          {"args", {{"pid", pid}, {"activity", activity}}},
                          {"nonce", std::to_string(nonce)}};
    // Texts that are not UTF-8 are replaced, not thrown about.
    return command.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void DiscordRpc::presence(const Presence& p) {
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Until the client is ready a presence has nowhere to go; the ready handler sends one.
        if (!socket_.connected() || !ready_) return;
        String error;
        // The number goes up with each attempt, so no two commands of this object share a nonce.
        if (!socket_.send(OP_FRAME, activityCommand(p, options_.pid, ++nonce_), error))
            dropLocked(-1, error, events);
    }
    dispatch(events);
}

void DiscordRpc::shutdown() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_.connected()) {
        String error;
        // The result is ignored: the socket is closed next either way, and no event is raised.
        socket_.send(OP_CLOSE, "{}", error);
    }
    socket_.close();
    ready_ = false;
    started_ = false;
}

}  // namespace game
