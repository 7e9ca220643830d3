#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app/MainThread.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/online/DiscordClient.h"
#include "source/online/DiscordRpc.h"
#include "source/online/IpcPresence.h"
#include "support/FakeIpcServer.h"
#include "support/TempDir.h"

using game::DiscordClient;
using game::DiscordRpc;
using game::IpcPresence;
using game::PresenceRequest;
using Json = nlohmann::json;

namespace {

constexpr double T = 1700000000123.0;  // the wall clock the tests set, in milliseconds

Json body(const std::optional<FakeIpcServer::Frame>& f) {
    return f ? Json::parse(f->payload, nullptr, false) : Json();
}

// Trace lines from any thread, read under the lock.
struct LockedTraces {
    std::mutex mutex;
    std::vector<std::string> lines;
    platform::TraceSink previous;
    LockedTraces() {
        previous = platform::setTraceSink([this](const platform::TraceLine& l) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(l.message);
        });
    }
    ~LockedTraces() { platform::setTraceSink(previous); }
    size_t startingWith(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(mutex);
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

// The next frame the fake client gets, while the main thread runs its posted tasks (the
// presence thread hands the service's events over to it).
std::optional<FakeIpcServer::Frame> readPumping(FakeIpcServer& server) {
    for (int i = 0; i < 500; ++i) {
        platform::MainThread::runPending();
        if (auto f = server.read(10)) return f;
    }
    return std::nullopt;
}

std::string ready() { return R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})"; }

// The protocol driven by the test's own process calls, against a fake Discord client on a
// socket in a temporary runtime folder.
class DiscordRpcTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string socketPath() const { return dir.str() + "/discord-ipc-0"; }
    std::vector<std::string> seen;
    DiscordRpc rpc;

    void startRpc(const std::string& id = "123456789012345678") {
        DiscordRpc::Options o;
        o.paths = {dir.str() + "/discord-ipc-1", socketPath()};
        o.pid = 4242;
        rpc.start(id,
                  {[this] { seen.push_back("ready"); },
                   [this](int code, const std::string& m) {
                       seen.push_back("error " + std::to_string(code) + " " + m);
                   },
                   [this](int code, const std::string& m) {
                       seen.push_back("disconnected " + std::to_string(code) + " " + m);
                   }},
                  o);
    }
    // Runs process until the handlers saw `n` events (each call takes what has arrived).
    void processUntil(size_t n) {
        for (int i = 0; i < 500 && seen.size() < n; ++i) {
            rpc.process();
            if (seen.size() < n) ::poll(nullptr, 0, 10);
        }
    }
};

TEST_F(DiscordRpcTest, HandshakeReadyActivitiesAndPings) {
    FakeIpcServer server(socketPath());
    startRpc();
    rpc.process();
    ASSERT_TRUE(server.accept());
    auto hello = server.read();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->opcode, DiscordRpc::OP_HANDSHAKE);
    EXPECT_EQ(body(hello), Json({{"v", 1}, {"client_id", "123456789012345678"}}));

    // Before the ready event a presence goes nowhere.
    DiscordRpc::Presence early;
    early.details = "too early";
    rpc.presence(early);
    ASSERT_TRUE(server.send(DiscordRpc::OP_FRAME, ready()));
    processUntil(1);
    ASSERT_EQ(seen, std::vector<std::string>{"ready"});

    DiscordRpc::Presence p;
    p.details = "Playing a song";
    p.state = "Tutorial";
    p.largeImageKey = "main";
    p.largeImageText = "Pellox";
    p.startTimestamp = 1700000000;
    p.endTimestamp = 1700000090;
    rpc.presence(p);
    auto frame = server.read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->opcode, DiscordRpc::OP_FRAME);
    const Json cmd = body(frame);
    EXPECT_EQ(cmd["cmd"], "SET_ACTIVITY");
    EXPECT_EQ(cmd["args"]["pid"], 4242);
    EXPECT_EQ(cmd["args"]["activity"], Json::parse(R"({"details":"Playing a song","state":"Tutorial",
                             "timestamps":{"start":1700000000,"end":1700000090},
                             "assets":{"large_image":"main","large_text":"Pellox"}})"));
    EXPECT_TRUE(cmd["nonce"].is_string());

    // A ping is answered with its own payload; a service error is reported and kept connected.
    ASSERT_TRUE(server.send(DiscordRpc::OP_PING, R"({"n":7})"));
    rpc.process();
    auto pong = server.read();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, DiscordRpc::OP_PONG);
    EXPECT_EQ(pong->payload, R"({"n":7})");
    ASSERT_TRUE(server.send(DiscordRpc::OP_FRAME,
                            R"({"cmd":"SET_ACTIVITY","evt":"ERROR","data":{"code":4000,"message":"bad"}})"));
    processUntil(2);
    EXPECT_EQ(seen.back(), "error 4000 bad");
    EXPECT_TRUE(rpc.connected());

    // The service closing says why, and the connection is gone.
    ASSERT_TRUE(server.send(DiscordRpc::OP_CLOSE, R"({"code":4003,"message":"closed"})"));
    processUntil(3);
    EXPECT_EQ(seen.back(), "disconnected 4003 closed");
    EXPECT_FALSE(rpc.connected());
}

TEST_F(DiscordRpcTest, BadPeersAreDroppedAndAMissingClientIsReportedOnce) {
    startRpc();
    // No socket: one report, then quiet retries.
    rpc.process();
    rpc.process();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("disconnected -1 no Discord client: ", 0), 0u) << seen[0];

    struct Case {
        const char* name;
        std::function<void(FakeIpcServer&)> misbehave;
        const char* reason;
    };
    const Case cases[] = {
        {"oversized frame", [](FakeIpcServer& s) { s.sendRaw(1, 64 * 1024 + 1, "{"); }, "over the limit"},
        {"not JSON", [](FakeIpcServer& s) { s.send(1, "{nope"); }, "unreadable frame"},
        {"closed peer", [](FakeIpcServer& s) { s.closePeer(); }, "closed the connection"},
    };
    for (const Case& c : cases) {
        seen.clear();
        FakeIpcServer server(socketPath());
        rpc.process();
        ASSERT_TRUE(server.accept()) << c.name;
        ASSERT_TRUE(server.read()) << c.name;
        ASSERT_TRUE(server.send(DiscordRpc::OP_FRAME, ready()));
        processUntil(1);
        c.misbehave(server);
        processUntil(2);
        ASSERT_EQ(seen.size(), 2u) << c.name;
        EXPECT_NE(seen[1].find(c.reason), std::string::npos) << c.name << ": " << seen[1];
        EXPECT_FALSE(rpc.connected()) << c.name;
        // A presence after the loss goes nowhere and raises nothing.
        rpc.presence({});
        EXPECT_EQ(seen.size(), 2u);
    }
    // A socket file whose service is gone: the loss was told already, the retry is quiet.
    seen.clear();
    {
        FakeIpcServer server(socketPath());
        server.stopListening();
        rpc.process();
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(rpc.connected());
}

TEST(DiscordPresenceRecord, TimestampsAreWholeSecondsFromTheStart) {
    struct Case {
        const char* name;
        PresenceRequest request;
        int64_t start, end;
    };
    const Case cases[] = {
        {"start and a countdown",
         {"Playing", std::nullopt, std::nullopt, true, 90000.0},
         1700000000,
         1700000090},
        {"only details", {"In the Main Menu", std::nullopt, std::nullopt, false, std::nullopt}, 0, 0},
        {"no start, an end", {"x", std::nullopt, std::nullopt, false, 5000.0}, 0, 5},
        {"end of 0", {"x", std::nullopt, std::nullopt, true, 0.0}, 1700000000, 0},
        {"negative end", {"x", std::nullopt, std::nullopt, true, -20.0}, 1700000000, 0},
        {"end past any clock", {"x", std::nullopt, std::nullopt, false, 1e300}, 0, 0},
    };
    for (const Case& c : cases) {
        const DiscordRpc::Presence p = IpcPresence::toPresence(c.request, T);
        EXPECT_EQ(p.startTimestamp, c.start) << c.name;
        EXPECT_EQ(p.endTimestamp, c.end) << c.name;
        EXPECT_EQ(p.largeImageKey, "main");
        EXPECT_EQ(p.largeImageText, "Pellox");
        EXPECT_EQ(p.details, c.request.details);
    }
}

// The presence thread of the game: one per process, joined by shutdown.
class IpcPresenceTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string socketPath() const { return dir.str() + "/discord-ipc-0"; }
    std::shared_ptr<IpcPresence> presence(const std::string& id) {
        IpcPresence::Options o;
        o.clientId = id;
        o.interval = std::chrono::milliseconds(5);
        o.rpc.paths = {socketPath()};
        o.wallClockMs = [] { return T; };
        return std::make_shared<IpcPresence>(o);
    }
    void TearDown() override { DiscordClient::resetForTests(); }
};

TEST_F(IpcPresenceTest, TheMenusPresenceThenTheScreensOverOneThread) {
    FakeIpcServer server(socketPath());
    auto backend = presence("123456789012345678");
    DiscordClient::resetForTests();
    DiscordClient::setBackend(backend);
    LockedTraces traces;
    for (int visit = 0; visit < 3; ++visit) DiscordClient::initialize();
    EXPECT_EQ(backend->threadsStarted(), 1);

    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.read());
    ASSERT_TRUE(server.send(DiscordRpc::OP_FRAME, ready()));
    // The ready event reaches the main thread, whose handler publishes the menus' presence.
    Json first = body(readPumping(server));
    EXPECT_EQ(
        first["args"]["activity"],
        Json::parse(R"({"details":"In the Menus","assets":{"large_image":"main","large_text":"Pellox"}})"));

    // A screen's presence from the main thread, with its countdown.
    DiscordClient::changePresence("Playing a song", std::string("Tutorial"), std::string("bf"), true,
                                  90000.0);
    Json song = body(server.read());
    EXPECT_EQ(song["args"]["activity"]["details"], "Playing a song");
    EXPECT_EQ(song["args"]["activity"]["state"], "Tutorial");
    EXPECT_EQ(song["args"]["activity"]["assets"]["small_image"], "bf");
    EXPECT_EQ(song["args"]["activity"]["timestamps"],
              Json::parse(R"({"start":1700000000,"end":1700000090})"));
    EXPECT_EQ(song["args"]["pid"], int(::getpid()));

    DiscordClient::shutdown();
    EXPECT_FALSE(backend->rpc().connected());
    // The close frame, then the end of the connection.
    auto bye = server.read();
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->opcode, DiscordRpc::OP_CLOSE);
    EXPECT_FALSE(server.read(100));
    EXPECT_EQ(traces.startingWith("Discord Client initialized"), 3u);
    EXPECT_EQ(traces.startingWith("Discord Client starting..."), 1u);
    EXPECT_EQ(traces.startingWith("Discord Client started."), 1u);
}

TEST_F(IpcPresenceTest, WithoutAnApplicationIdTheThreadRunsButNeverConnects) {
    FakeIpcServer server(socketPath());
    for (const char* id : {"", "12ab; rm -rf"}) {
        LockedTraces traces;
        auto backend = presence(id);
        backend->start();
        backend->start();
        EXPECT_EQ(backend->threadsStarted(), 1);
        // The thread has had many rounds by the time a peer would have knocked.
        EXPECT_FALSE(server.pending(100)) << id;
        backend->shutdown();
        EXPECT_EQ(traces.startingWith(id[0] ? "the application id is not a number" : "no application id"), 1u)
            << id;
    }
}

TEST_F(IpcPresenceTest, NoServerOrADeadOneEndsCleanly) {
    for (bool fileLeft : {false, true}) {
        std::unique_ptr<FakeIpcServer> dead;
        if (fileLeft) {
            dead = std::make_unique<FakeIpcServer>(socketPath());
            dead->stopListening();
        }
        LockedTraces traces;
        auto backend = presence("1234");
        backend->start();
        backend->changePresence({"In the Main Menu", std::nullopt, std::nullopt, false, std::nullopt});
        // The thread's rounds report the missing client once, however many there are.
        for (int i = 0; i < 500 && traces.startingWith("Disconnected! -1 : ") == 0; ++i) {
            platform::MainThread::runPending();
            ::poll(nullptr, 0, 10);
        }
        backend->shutdown();
        platform::MainThread::runPending();
        EXPECT_EQ(traces.startingWith("Disconnected! -1 : "), 1u) << fileLeft;
    }
}

// Stops the child with code 3 when called after its destruction.
bool probeGone = false;
struct ProbeBackend : game::PresenceBackend {
    ~ProbeBackend() override { probeGone = true; }
    void start() override {}
    void changePresence(const PresenceRequest&) override {
        if (probeGone) std::_Exit(3);
    }
    void shutdown() override {
        if (probeGone) std::_Exit(3);
    }
};

// An application kept in a static and ended through exit() sends its exit event after the
// presence's statics are gone; what it asks of the presence then does nothing.
TEST(DiscordClientDeathTest, CallsAfterTheStaticsAreGoneDoNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
                DiscordClient::shutdown();
                DiscordClient::changePresence("late");
                DiscordClient::onReady();
            });
            DiscordClient::setBackend(std::make_shared<ProbeBackend>());
            DiscordClient::initialize();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
