/*
 * Wraps the score service in state shared by the whole program: the client, the login flag and the
 * version strings are static, and an instance mainly serves to begin the login in its constructor.
 * A completed login arrives in loggedIn, which keeps the session if it can, asks for medals and
 * score boards and signals ngDataLoaded. Posting scores and unlocking medals do nothing before
 * that point. noLogin is a separate path that asks for the current version without a login.
 */
#include "source/online/NGio.h"

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/data/SaveValue.h"
#include "source/shell/ApplicationMain.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

namespace {

String trimmed(const String& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == String::npos) return {};
    // Both searches find something here, since blank text has already returned.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

String localVersion() {
    for (const auto& [key, value] : ApplicationMain::meta())
        if (key == "version") return value;
    // With no version in the metadata, noLogin shows "vnull".
    return "null";
}

}  // namespace

// Made on first use and shared, so listeners can be added before any NGio exists.
vexel::VxTypedSignal<void()>& NGio::ngDataLoaded() {
    static vexel::VxTypedSignal<void()> signal;
    return signal;
}

vexel::VxTypedSignal<void()>& NGio::ngScoresLoaded() {
    static vexel::VxTypedSignal<void()> signal;
    return signal;
}

NGio::NGio(const String& appId, const String& encKey, std::optional<String> sessionId) {
    VX_TRACE("NGio", "new", "connecting to newgrounds");
    if (!client) {
        VX_TRACE("NGio", "new", "no score service client in this build");
        return;
    }
    client->createAndCheckSession(appId, sessionId);
    client->setVerbose(true);
    client->initEncryption(encKey);
    // If a login is already under way, loggedIn is added as a listener to it; otherwise a new
    // login is requested with the same callback.
    const bool attempting = client->attemptingLogin();
    VX_TRACE("NGio", "new", attempting ? "true" : "false");
    if (attempting) {
        VX_TRACE("NGio", "new", "attempting login");
        client->addOnLogin(&loggedIn);
    } else {
        client->requestLogin(&loggedIn);
    }
}

// The callbacks use no instance state, so the client may call them after the wrapper is gone.
void NGio::onNGLogin() { loggedIn(); }

void NGio::loggedIn() {
    const std::optional<String> name = client ? client->userName() : std::nullopt;
    VX_TRACE("NGio", "onNGLogin", "logged in! user:" + (name ? *name : String("null")));
    // Set before the signal below, so a listener can post scores or unlock medals right away.
    isLoggedIn = true;
    // The session goes only to a store that protects it; the save notes where it is, never the id.
    const std::optional<String> session = client ? client->sessionId() : std::nullopt;
    // Without a session or a store, the store call is skipped. The save receives the fixed marker
    // only after the store has accepted the session.
    if (session && sessionStore && sessionStore->store(*session))
        SaveValue::set("sessionId", platform::Dynamic("secret-service"));
    else if (session)
        VX_TRACE("NGio", "onNGLogin", "no protected store for the session: it is not kept");
    if (client) {
        client->requestMedals([] {});
        client->requestScoreBoards([] { boardsFetched(); });
    }
    // Sent without waiting for the two requests above to call back, so listeners cannot count on
    // medals or boards being there yet.
    ngDataLoaded().dispatch();
}

void NGio::onNGMedalFetch() {}

void NGio::onNGBoardsFetch() { boardsFetched(); }

void NGio::boardsFetched() { VX_TRACE("NGio", "onNGBoardsFetch", "shoulda got score by NOW!"); }

void NGio::onNGScoresFetch() {
    // Set before the signal, so listeners already read it as true.
    scoreboardsLoaded = true;
    ngScoresLoaded().dispatch();
}

void NGio::noLogin(const String& appId) {
    VX_TRACE("NGio", "noLogin", "INIT NOLOGIN");
    // The local version stands in until the service answers, and stays when there is no id, no
    // client or no usable answer. Version 0.5.0 gives "v0.5.0".
    GAME_VER = "v" + localVersion();
    if (appId.empty() || !client) return;
    client->create(appId);
    platform::makeRef<vexel::VxTimer>()->start(2, [](vexel::VxTimer*) {
        // Checked again because two seconds have passed and the static client may have been
        // cleared meanwhile.
        if (!client) return;
        client->getCurrentVersion(GAME_VER, [](const platform::Dynamic& result) {
            const platform::Dynamic* v = result.is_object() && result.contains("current_version")
                                             ? &result["current_version"]
                                             : nullptr;
            // A result that is no object, lacks the field or holds another type leaves the local
            // version in place.
            if (!v || !v->is_string()) {
                VX_TRACE("NGio", "noLogin", "the service's answer names no current version");
                return;
            }
            GAME_VER = v->get<String>();
            // Keeps the part before the first space: "v0.2.8 (beta)" gives "v0.2.8". Without a
            // space find returns npos, and the whole text is taken.
            GAME_VER_NUMS = trimmed(GAME_VER.substr(0, GAME_VER.find(' ')));
            VX_TRACE("NGio", "noLogin", "CURRENT NG VERSION: " + GAME_VER);
            VX_TRACE("NGio", "noLogin", "CURRENT NG VERSION: " + GAME_VER_NUMS);
            // Set last, so whoever sees it true finds both strings filled from the answer.
            gotOnlineVer = true;
        });
    });
}

// The board is found by its name, which must equal the song exactly, case included. If several
// match, each gets the score; if none does, nothing is sent or traced.
void NGio::postScore(Int score, const String& song) {
    if (!isLoggedIn || !client) return;
    for (NgScoreBoard* board : client->scoreBoards())
        if (board && board->name() == song) board->postScore(score, "Uhh meow?");
}

void NGio::unlockMedal(Int id) {
    if (!isLoggedIn || !client) return;
    NgMedal* medal = client->medal(id);
    if (!medal) {
        VX_TRACE("NGio", "unlockMedal", "no medal " + std::to_string(id));
        return;
    }
    // A medal already unlocked is not sent again, so repeated calls are harmless.
    if (!medal->unlocked()) medal->sendUnlock();
}

void NGio::logEvent(const String& event) {
    if (client) client->logEvent(event);
    // Written even without a client, so the line does not prove that the event was sent.
    VX_TRACE("NGio", "logEvent", "should have logged: " + event);
}

const vexel::VxPropertyRegistry& NGio::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("NGio");
        // The static properties read and write the shared variables directly: setting "isLoggedIn"
        // by name lifts the check in postScore and unlockMedal but starts no login and sends no
        // signal.
        vexel::VxPropertyRegistry::Builder<NGio>(reg)
            .staticProp(
                "isLoggedIn", [] { return isLoggedIn; }, [](bool v) { isLoggedIn = v; })
            .staticProp(
                "scoreboardsLoaded", [] { return scoreboardsLoaded; }, [](bool v) { scoreboardsLoaded = v; })
            .staticProp(
                "GAME_VER", [] { return GAME_VER; }, [](String v) { GAME_VER = std::move(v); })
            .staticProp(
                "GAME_VER_NUMS", [] { return GAME_VER_NUMS; }, [](String v) { GAME_VER_NUMS = std::move(v); })
            .staticProp(
                "gotOnlineVer", [] { return gotOnlineVer; }, [](bool v) { gotOnlineVer = v; })
            .staticMethod("noLogin", [](String id) { noLogin(id); })
            .staticMethod("postScore", [](Int score, String song) { postScore(score, song); })
            .staticMethod("unlockMedal", [](Int id) { unlockMedal(id); })
            .staticMethod("logEvent", [](String event) { logEvent(event); })
            .method("onNGLogin", [](NGio& n) { n.onNGLogin(); })
            .method("onNGMedalFetch", [](NGio& n) { n.onNGMedalFetch(); })
            .method("onNGBoardsFetch", [](NGio& n) { n.onNGBoardsFetch(); })
            .method("onNGScoresFetch", [](NGio& n) { n.onNGScoresFetch(); });
        return reg;
    }();
    return r;
}

}  // namespace game
