/*
 * Drives the static NGio interface against an in-memory client: login and session keeping, the
 * delayed version request, and the sending of scores, medals and events. RecordingClient lists the
 * requests in order and holds the login and version callbacks until a test fires them, so the test
 * decides when the service answers. NGio's state is static and outlives a test, so SetUp and
 * TearDown reset it along with the save. The login test also searches the save and the traces,
 * where the session text must not appear.
 */
#include "platform/core/Dynamic.h"
#include "source/online/NGio.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "source/data/SaveValue.h"
#include "support/TraceCapture.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::NGio;

namespace {

// A score service in memory: it records every call and answers as the test sets it up.
struct RecordingClient : game::NgClient {
    // Counts unlock requests. sendUnlock leaves isUnlocked as it was, so unlocking the same medal
    // twice is sent twice.
    struct Medal : game::NgMedal {
        bool isUnlocked = false;
        int unlocks = 0;
        bool unlocked() const override { return isUnlocked; }
        void sendUnlock() override { ++unlocks; }
    };
    // Keeps the posts in order as value and tag. Names need not be unique, and a score goes to
    // each board whose name matches.
    struct Board : game::NgScoreBoard {
        std::string boardName;
        std::vector<std::pair<int, std::string>> posted;
        explicit Board(std::string n) : boardName(std::move(n)) {}
        std::string name() const override { return boardName; }
        void postScore(int value, const std::string& tag) override { posted.emplace_back(value, tag); }
    };

    // Requests with their arguments, in call order, compared as whole lists. Plain queries such as
    // medal, scoreBoards and sessionId are not recorded.
    std::vector<std::string> calls;
    // Selects the login path: true makes NGio wait through addOnLogin, false makes it call
    // requestLogin.
    bool attempting = false;
    std::function<void()> loginCallback;
    // A list, so a test can check that exactly one handler was added.
    std::vector<std::function<void()>> onLogin;
    std::optional<std::string> session = std::string("SESSION-abc123");
    std::map<int, std::unique_ptr<Medal>> medals;
    std::vector<std::unique_ptr<Board>> boards;
    // Empty until a version is requested. It can be called repeatedly, so one request may be given
    // several answers.
    std::function<void(const platform::Dynamic&)> versionAnswer;

    void createAndCheckSession(const std::string& id, const std::optional<std::string>& s) override {
        calls.push_back("createAndCheckSession " + id + " " + (s ? *s : "none"));
    }
    void create(const std::string& id) override { calls.push_back("create " + id); }
    void setVerbose(bool v) override { calls.push_back(std::string("verbose ") + (v ? "on" : "off")); }
    void initEncryption(const std::string& key) override { calls.push_back("initEncryption " + key); }
    bool attemptingLogin() const override { return attempting; }
    void requestLogin(std::function<void()> f) override {
        calls.push_back("requestLogin");
        loginCallback = std::move(f);
    }
    void addOnLogin(std::function<void()> f) override {
        calls.push_back("addOnLogin");
        onLogin.push_back(std::move(f));
    }
    std::optional<std::string> userName() const override { return std::string("player"); }
    std::optional<std::string> sessionId() const override { return session; }
    // The callback is dropped, so a login must complete without any medal answer.
    void requestMedals(std::function<void()>) override { calls.push_back("requestMedals"); }
    // Answers inside the call, so whatever NGio does when the boards arrive has run before the
    // login callback returns.
    void requestScoreBoards(std::function<void()> f) override {
        calls.push_back("requestScoreBoards");
        f();
    }
    // An unknown id gives null, which the caller has to handle; id 99 below ends in a trace line.
    game::NgMedal* medal(int id) override {
        auto it = medals.find(id);
        return it == medals.end() ? nullptr : it->second.get();
    }
    // The pointers are borrowed: the client owns the boards, and they hold only as long as its
    // entries do.
    std::vector<game::NgScoreBoard*> scoreBoards() override {
        std::vector<game::NgScoreBoard*> out;
        for (auto& b : boards) out.push_back(b.get());
        return out;
    }
    void logEvent(const std::string& e) override { calls.push_back("logEvent " + e); }
    void getCurrentVersion(const std::string& v, std::function<void(const platform::Dynamic&)> f) override {
        calls.push_back("getCurrentVersion " + v);
        versionAnswer = std::move(f);
    }
};

// A session store that can be told to refuse. With works set to false it keeps nothing and answers
// false.
struct Store : game::SessionStore {
    std::vector<std::string> kept;
    bool works = true;
    bool store(const std::string& id) override {
        if (works) kept.push_back(id);
        return works;
    }
};

class NGioTest : public ::testing::Test {
protected:
    // Held by pointer so that TearDown can erase the save first and end the engine afterwards.
    std::unique_ptr<vexel::test::VxTestEngine> engine;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();

    void SetUp() override {
        engine = std::make_unique<vexel::test::VxTestEngine>();
        vexel::VxG::save->bind("ngio-test");
        // Erasing clears what an earlier test left under this name; the second bind then gives the
        // test a bound, empty save.
        vexel::VxG::save->erase();
        vexel::VxG::save->bind("ngio-test");
        NGio::client = client;
        NGio::isLoggedIn = false;
        NGio::scoreboardsLoaded = false;
        NGio::gotOnlineVer = false;
        NGio::GAME_VER.clear();
        NGio::GAME_VER_NUMS.clear();
    }
    void TearDown() override {
        NGio::client = nullptr;
        NGio::sessionStore = nullptr;
        NGio::isLoggedIn = false;
        if (vexel::VxG::save) vexel::VxG::save->erase();
        engine.reset();
    }
    // The whole save as text, so a search finds the session under any key and not just the
    // expected one.
    std::string saved() const { return vexel::VxG::save->data->dump(); }
};

TEST_F(NGioTest, ALoginResumesOrAsksAndKeepsTheSessionOnlyInAProtectedStore) {
    // Each round sets two things at once: resuming goes with a store that works, asking for a
    // login with one that refuses.
    for (bool resuming : {true, false}) {
        client->calls.clear();
        client->attempting = resuming;
        NGio::isLoggedIn = false;
        TraceCapture traces;
        int loaded = 0;
        // The handler captures the local counter by reference, so it is removed at the end of the
        // round, before the counter goes out of scope.
        NGio::ngDataLoaded().add([&] { ++loaded; });
        auto store = std::make_shared<Store>();
        store->works = resuming;
        NGio::sessionStore = store;
        { NGio wrapper("APPID:1", "KEY==", std::string("SESSION-abc123")); }
        // The wrapper may be gone when the service calls back.
        if (resuming) {
            ASSERT_EQ(client->onLogin.size(), 1u);
            client->onLogin[0]();
        } else {
            ASSERT_TRUE(client->loginCallback);
            client->loginCallback();
        }
        // The paths differ in the fourth entry alone, and encryption is set up before either login
        // call.
        const std::vector<std::string> expected = {
            "createAndCheckSession APPID:1 SESSION-abc123", "verbose on",    "initEncryption KEY==",
            resuming ? "addOnLogin" : "requestLogin",       "requestMedals", "requestScoreBoards"};
        EXPECT_EQ(client->calls, expected) << resuming;
        EXPECT_TRUE(NGio::isLoggedIn);
        EXPECT_EQ(loaded, 1);
        // Never in the clear: not in the save, not in a trace line (nor the key).
        EXPECT_EQ(saved().find("SESSION-abc123"), std::string::npos) << saved();
        for (const std::string& l : traces.lines) {
            EXPECT_EQ(l.find("SESSION-abc123"), std::string::npos) << l;
            EXPECT_EQ(l.find("KEY=="), std::string::npos) << l;
        }
        if (resuming) {
            EXPECT_EQ(store->kept, std::vector<std::string>{"SESSION-abc123"});
            // The save notes only where the session is kept, not the session itself.
            EXPECT_NE(saved().find("\"sessionId\":\"secret-service\""), std::string::npos) << saved();
        } else {
            // When the store refuses, the session is dropped rather than written to the save, and
            // the login still counts.
            EXPECT_TRUE(store->kept.empty());
            EXPECT_EQ(saved().find("sessionId"), std::string::npos);
        }
        EXPECT_NE(std::find(traces.lines.begin(), traces.lines.end(), "logged in! user:player"),
                  traces.lines.end());
        EXPECT_NE(std::find(traces.lines.begin(), traces.lines.end(), "shoulda got score by NOW!"),
                  traces.lines.end());
        // Without this the sessionId entry of the resuming round would still be there when the
        // next round checks that it is absent.
        vexel::VxG::save->erase();
        vexel::VxG::save->bind("ngio-test");
        NGio::ngDataLoaded().removeAll();
    }
}

TEST_F(NGioTest, TheVersionComesTwoSecondsAfterAnAnonymousStart) {
    // The wait advances with engine frames, so a state is brought up first.
    engine->start([] { return platform::makeRef<vexel::VxState>(); });
    for (int i = 0; i < 5; ++i) engine->frame(10);
    ASSERT_TRUE(vexel::VxG::get_state());
    NGio::noLogin("APPID:1");
    EXPECT_EQ(NGio::GAME_VER, "v0.2.7.1");
    EXPECT_EQ(client->calls, std::vector<std::string>{"create APPID:1"});
    // 150 frames of 10 ms are 1.5 s, still short of the delay, so create remains the only call.
    for (int i = 0; i < 150; ++i) engine->frame(10);
    EXPECT_EQ(client->calls.size(), 1u) << "asked before two seconds";
    // Allows one more second, up to 2.5 s in all, and stops as soon as the request appears.
    for (int i = 0; i < 100 && client->calls.size() < 2; ++i) engine->frame(10);
    ASSERT_EQ(client->calls.size(), 2u);
    EXPECT_EQ(client->calls[1], "getCurrentVersion v0.2.7.1");
    ASSERT_TRUE(client->versionAnswer);

    // An answer without the field changes nothing; a good one sets both texts.
    client->versionAnswer(platform::Dynamic::object());
    EXPECT_FALSE(NGio::gotOnlineVer);
    client->versionAnswer(platform::Dynamic({{"current_version", " 1.2.3 beta"}}));
    EXPECT_EQ(NGio::GAME_VER, " 1.2.3 beta");
    // The number is the text before the first space. This answer begins with a space, so nothing
    // is left, while 1.2.3 beta gives 1.2.3 below.
    EXPECT_EQ(NGio::GAME_VER_NUMS, "");
    client->versionAnswer(platform::Dynamic({{"current_version", "1.2.3 beta"}}));
    EXPECT_EQ(NGio::GAME_VER_NUMS, "1.2.3");
    EXPECT_TRUE(NGio::gotOnlineVer);

    // Without an id nothing is asked.
    client->calls.clear();
    NGio::noLogin("");
    // Three seconds, well past the point where the earlier start sent its request.
    for (int i = 0; i < 300; ++i) engine->frame(10);
    EXPECT_TRUE(client->calls.empty());
    EXPECT_EQ(NGio::GAME_VER, "v0.2.7.1");
}

TEST_F(NGioTest, ScoresMedalsAndEvents) {
    // Two boards share a name to show that a score reaches both; Bastion shows that other boards
    // are left alone.
    client->boards.push_back(std::make_unique<RecordingClient::Board>("Tutorial"));
    client->boards.push_back(std::make_unique<RecordingClient::Board>("Bastion"));
    client->boards.push_back(std::make_unique<RecordingClient::Board>("Tutorial"));
    client->medals[7] = std::make_unique<RecordingClient::Medal>();
    client->medals[8] = std::make_unique<RecordingClient::Medal>();
    client->medals[8]->isUnlocked = true;
    TraceCapture traces;

    // Before a login: no score, no medal; events go all the same.
    NGio::postScore(100, "Tutorial");
    NGio::unlockMedal(7);
    NGio::logEvent("started");
    EXPECT_TRUE(client->boards[0]->posted.empty());
    EXPECT_EQ(client->medals[7]->unlocks, 0);
    EXPECT_EQ(client->calls, std::vector<std::string>{"logEvent started"});
    EXPECT_EQ(traces.lines.back(), "should have logged: started");

    // Setting the flag directly opens scores and medals without going through a login.
    NGio::isLoggedIn = true;
    NGio::postScore(350, "Tutorial");
    // Names match exactly, case included, so neither this nor the next post reaches a board, and
    // each Tutorial board keeps its single 350.
    NGio::postScore(10, "tutorial");
    NGio::postScore(5, "No Board");
    using Posts = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(client->boards[0]->posted, (Posts{{350, "Uhh meow?"}}));
    EXPECT_EQ(client->boards[2]->posted, (Posts{{350, "Uhh meow?"}}));
    EXPECT_TRUE(client->boards[1]->posted.empty());

    NGio::unlockMedal(7);
    // Medal 8 is already unlocked, so no request is sent for it.
    NGio::unlockMedal(8);
    NGio::unlockMedal(99);
    EXPECT_EQ(client->medals[7]->unlocks, 1);
    EXPECT_EQ(client->medals[8]->unlocks, 0);
    EXPECT_EQ(traces.lines.back(), "no medal 99");

    // By name, and with no client at all.
    NGio::staticProperties().call(nullptr, "unlockMedal", {vexel::VxValue(7)});
    // The count rises again because the first request did not mark medal 7 as unlocked.
    EXPECT_EQ(client->medals[7]->unlocks, 2);
    NGio::client = nullptr;
    // With a null client the static calls and the constructor must return without using it; the
    // check is that the test gets past them.
    NGio::postScore(1, "Tutorial");
    NGio::unlockMedal(7);
    NGio::logEvent("x");
    NGio wrapper("id", "key");
    EXPECT_FALSE(NGio::staticProperties().get(nullptr, "gotOnlineVer").get<bool>());
}

}  // namespace
