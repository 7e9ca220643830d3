/*
 * Drives DiscordRpc from one background thread and carries its events to the main thread. start
 * picks the application id, hands the handlers to the protocol and launches run, which calls
 * process once per interval until shutdown asks it to end. changePresence bypasses that thread: it
 * converts the request and sends it from the caller, relying on the protocol's own lock.
 */
#include "source/online/IpcPresence.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/app/MainThread.h"
#include "platform/core/Trace.h"

namespace game {

IpcPresence::IpcPresence() : IpcPresence(Options()) {}

IpcPresence::IpcPresence(Options options) : options_(std::move(options)) {
    if (!options_.wallClockMs)
        options_.wallClockMs = [] {
            using namespace std::chrono;
            return static_cast<double>(
                duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        };
}

// Destroying a std::thread that is still joinable ends the program, so the join must happen first.
IpcPresence::~IpcPresence() { shutdown(); }

String IpcPresence::checkedClientId(const String& id) {
    if (id.empty()) {
        VX_TRACE("DiscordClient", "new",
                 String("no application id (") + APP_ID_VARIABLE + "): the presence stays off");
        return {};
    }
    const bool digits = id.size() <= 32 && id.find_first_not_of("0123456789") == String::npos;
    if (!digits) {
        VX_TRACE("DiscordClient", "new", "the application id is not a number: the presence stays off");
        return {};
    }
    return id;
}

void IpcPresence::start() {
    // Joinable means already running. shutdown joins the thread, after which start works again.
    if (thread_.joinable()) return;
    // An id given in the options wins over the environment.
    String id = options_.clientId;
    if (id.empty()) {
        const char* env = std::getenv(APP_ID_VARIABLE);
        if (env) id = env;
    }
    VX_TRACE("DiscordClient", "new", "Discord Client starting...");
    // The handlers run on the main thread: the presence thread only talks to the socket.
    rpc_.start(
        checkedClientId(id),
        {[] { platform::MainThread::post([] { DiscordClient::onReady(); }); },
         [](Int code, const String& message) {
             // The message is captured by copy, since the reference may be gone when the task
             // runs.
             platform::MainThread::post([code, message] { DiscordClient::onError(code, message); });
         },
         [](Int code, const String& message) {
             platform::MainThread::post([code, message] { DiscordClient::onDisconnected(code, message); });
         }},
        options_.rpc);
    VX_TRACE("DiscordClient", "new", "Discord Client started.");
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stop_ = false;
    }
    ++threadsStarted_;
    thread_ = std::thread([this] { run(); });
}

void IpcPresence::run() {
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stop_) {
        // Released while the protocol works, so shutdown can set stop_ without waiting for it. The
        // predicate is tested before waiting, so a stop set meanwhile is seen at once.
        lock.unlock();
        rpc_.process();
        lock.lock();
        stopSignal_.wait_for(lock, options_.interval, [this] { return stop_; });
    }
}

DiscordRpc::Presence IpcPresence::toPresence(const PresenceRequest& request, double wallClockMs) {
    const double start = request.hasStartTimestamp ? wallClockMs : 0;
    double end = 0;
    // A duration of 0 or less (or none) sends no end time.
    if (request.endTimestamp && *request.endTimestamp > 0) end = start + *request.endTimestamp;
    DiscordRpc::Presence p;
    p.details = request.details;
    p.state = request.state;
    p.smallImageKey = request.smallImageKey;
    p.largeImageKey = String("main");
    p.largeImageText = String("Pellox");
    // Whole seconds, the fraction dropped; a time no clock reaches reads as none.
    const auto seconds = [](double ms) {
        const double s = std::floor(ms / 1000);
        // The bounds come before the cast, as converting a double outside the integer's range is
        // undefined.
        return std::isfinite(s) && s > 0 && s < 1e15 ? static_cast<int64_t>(s) : int64_t(0);
    };
    // At 1700000000500 ms with a duration of 90000, start becomes 1700000000 and end 1700000090.
    p.startTimestamp = seconds(start);
    p.endTimestamp = seconds(end);
    return p;
}

void IpcPresence::changePresence(const PresenceRequest& request) {
    rpc_.presence(toPresence(request, options_.wallClockMs()));
}

void IpcPresence::shutdown() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stop_ = true;
    }
    stopSignal_.notify_all();
    // Joined before the protocol shuts down, so no process call can be running when the connection
    // is closed.
    if (thread_.joinable()) thread_.join();
    rpc_.shutdown();
}

}  // namespace game
