#pragma once

#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "source/online/NgClient.h"
#include "vexel/util/VxSignal.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

// The score service wrapper: a login with its session, the version fetch that needs no
// login, scores posted to the board named after a song, medals and events. Nothing in the
// game uses it; it holds no application id, key or session of its own. The client is set
// by whoever uses it (none: every call does nothing but trace).
class NGio {
public:
    // Logs in with the application's id and key, resuming the session when one is given.
    NGio(const String& appId, const String& encKey, std::optional<String> sessionId = std::nullopt);

    void onNGLogin();
    void onNGMedalFetch();
    void onNGBoardsFetch();
    void onNGScoresFetch();

    // Sets up a client without a login and fetches the service's current version 2 s later.
    static void noLogin(const String& appId);
    static void postScore(Int score = 0, const String& song = String());
    // An id the service does not list does nothing but trace.
    static void unlockMedal(Int id);
    static void logEvent(const String& event);

    static inline bool isLoggedIn = false;
    static inline bool scoreboardsLoaded = false;
    static inline std::vector<String> scoreboardArray;
    static inline String GAME_VER;
    static inline String GAME_VER_NUMS;
    static inline bool gotOnlineVer = false;
    static vexel::VxTypedSignal<void()>& ngDataLoaded();
    static vexel::VxTypedSignal<void()>& ngScoresLoaded();

    static inline std::shared_ptr<NgClient> client;
    // None: the session id is not kept.
    static inline std::shared_ptr<SessionStore> sessionStore;

    static const vexel::VxPropertyRegistry& staticProperties();

private:
    static void loggedIn();
    static void boardsFetched();
};

}  // namespace game
