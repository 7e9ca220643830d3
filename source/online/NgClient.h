#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"

namespace game {

using platform::Int;
using platform::String;

// A medal of the score service, as its client lists it.
class NgMedal {
public:
    virtual ~NgMedal() = default;
    virtual bool unlocked() const = 0;
    virtual void sendUnlock() = 0;
};

// A score board of the score service.
class NgScoreBoard {
public:
    virtual ~NgScoreBoard() = default;
    virtual String name() const = 0;
    virtual void postScore(Int value, const String& tag) = 0;
};

// The score service's client: sessions, login, medals, boards, events and the current
// version. A real client talks HTTPS with the peer verified, opens only the service's own
// https login page (with an argument list, never a shell), and never writes the key or a
// session id to its log, verbose or not. Callbacks run on the main thread.
class NgClient {
public:
    virtual ~NgClient() = default;
    // Sets up for the application, resuming the session when one is given.
    virtual void createAndCheckSession(const String& appId, const std::optional<String>& sessionId) = 0;
    virtual void create(const String& appId) = 0;
    virtual void setVerbose(bool verbose) = 0;
    virtual void initEncryption(const String& key) = 0;
    // A session was found and a login is under way.
    virtual bool attemptingLogin() const = 0;
    // Opens the service's login page; onSuccess runs when the player has logged in.
    virtual void requestLogin(std::function<void()> onSuccess) = 0;
    virtual void addOnLogin(std::function<void()> listener) = 0;
    virtual std::optional<String> userName() const = 0;
    virtual std::optional<String> sessionId() const = 0;
    virtual void requestMedals(std::function<void()> onFetched) = 0;
    virtual void requestScoreBoards(std::function<void()> onFetched) = 0;
    // Null for an id the service does not list.
    virtual NgMedal* medal(Int id) = 0;
    virtual std::vector<NgScoreBoard*> scoreBoards() = 0;
    virtual void logEvent(const String& eventName) = 0;
    // The answer's result data (a record with "current_version") goes to onAnswer.
    virtual void getCurrentVersion(const String& version,
                                   std::function<void(const platform::Dynamic&)> onAnswer) = 0;
};

// Where a session id may be kept between runs: only a store that protects it (the desktop's
// secret service). The default keeps nothing.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    // False when it could not be stored; the id is then kept nowhere.
    virtual bool store(const String& sessionId) = 0;
};

}  // namespace game
