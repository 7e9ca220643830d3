#include "source/online/DiscordClient.h"

#include "platform/core/Trace.h"
#include "source/online/IpcPresence.h"

namespace game {

namespace {

// Traces the presence thread's start and publishes nothing.
class OfflinePresence : public PresenceBackend {
public:
    void start() override {
        VX_TRACE("DiscordClient", "new", "Discord Client starting...");
        VX_TRACE("DiscordClient", "new", "Discord Client started.");
    }
    void changePresence(const PresenceRequest&) override {}
    void shutdown() override {}
};

// Set when the backend's holder is destroyed at exit (its backend stops then). An
// application that outlives the statics still sends its exit event afterwards; the calls
// it makes then find no backend and do nothing.
bool holderGone = false;

struct Holder {
    // The game talks to the local Discord client; tests put their own backend in.
    std::shared_ptr<PresenceBackend> backend = std::make_shared<IpcPresence>();
    ~Holder() { holderGone = true; }
};

std::shared_ptr<PresenceBackend>& current() {
    static Holder holder;
    return holder.backend;
}

bool started = false;

}  // namespace

void DiscordClient::initialize() {
    if (!started && !holderGone) {
        started = true;
        current()->start();
    }
    VX_TRACE("DiscordClient", "initialize", "Discord Client initialized");
}

void DiscordClient::changePresence(const String& details, std::optional<String> state,
                                   std::optional<String> smallImageKey, bool hasStartTimestamp,
                                   std::optional<Float> endTimestamp) {
    if (holderGone) return;
    current()->changePresence(
        {details, std::move(state), std::move(smallImageKey), hasStartTimestamp, endTimestamp});
}

void DiscordClient::shutdown() {
    if (started && !holderGone) current()->shutdown();
}

void DiscordClient::onReady() {
    if (!holderGone) current()->changePresence({"In the Menus", std::nullopt, std::nullopt, false, {}});
}

void DiscordClient::onError(Int errorCode, const String& message) {
    VX_TRACE("DiscordClient", "onError", "Error! " + std::to_string(errorCode) + " : " + message);
}

void DiscordClient::onDisconnected(Int errorCode, const String& message) {
    VX_TRACE("DiscordClient", "onDisconnected",
             "Disconnected! " + std::to_string(errorCode) + " : " + message);
}

bool DiscordClient::initialized() { return started; }

void DiscordClient::setBackend(std::shared_ptr<PresenceBackend> backend) {
    if (holderGone) return;
    current() = backend ? std::move(backend) : std::make_shared<OfflinePresence>();
}

PresenceBackend& DiscordClient::backend() { return *current(); }

void DiscordClient::resetForTests() {
    started = false;
    setBackend(nullptr);
}

}  // namespace game
