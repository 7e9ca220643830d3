#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "source/updating/UpdateSource.h"

namespace game {

using platform::String;

// What the update check found, as plain data: the worker thread makes it, the main thread
// reads the save and builds the next screen from it.
struct UpdateOutcome {
    enum class Kind {
        // The version list or the changelog could not be fetched.
        FETCH_FAILED,
        // The running build is the newest listed (or the list is empty).
        CURRENT,
        // A newer build is listed.
        OLDER,
        // No address is configured: nothing was fetched.
        NOT_CHECKED,
    };
    Kind kind = Kind::FETCH_FAILED;
    // The changed files of every newer version, each once, in order of first appearance.
    std::vector<String> files;
    // The last listed version.
    String newestVersion;
    String changelog;
    // The check's trace lines, for the main thread to write in order.
    std::vector<String> traces;
};

// The update check: fetches the version list, the change file of every newer version and
// the changelog through an UpdateSource, and decides whether the running build is older.
// The check runs on one worker thread per process, owned here and joined at exit; it never
// touches the engine, the save or a screen.
class UpdateCheck {
public:
    // Where the addresses begin ("<base><owner>/<repo>/main/_changes/") and the running
    // version; read on the main thread when a check starts.
    struct Target {
        String changesPrefix;
        String runningVersion;
    };
    using Deliver = std::function<void(UpdateOutcome)>;

    // At most this many newer versions have their change files fetched (the newest).
    static constexpr size_t MAX_VERSIONS_FETCHED = 32;
    // A version that may stand in an address: 1 to 32 of [0-9A-Za-z._-], not "." or "..".
    static bool isVersionToken(const String& text);

    // From UpdateUtil and GameConfig.
    static Target currentTarget();
    static String listAddress(const Target& target);

    // The whole check, on the calling thread.
    static UpdateOutcome run(UpdateSource& source, const Target& target);
    // The evaluation of a fetched version list (change files and changelog included).
    static UpdateOutcome onUpdateData(UpdateSource& source, const Target& target, const String& list);

    // The source every check uses; none set means HTTPS, or the no-address source while
    // UpdateUtil has no base address. Set it before a check starts (main thread).
    static void setSource(std::shared_ptr<UpdateSource> source);
    static std::shared_ptr<UpdateSource> source();

    // Starts a check on the worker thread, which hands the outcome to `deliver` (on the
    // worker thread). Refused (false) while a check runs.
    static bool start(Deliver deliver);
    static bool running();
    // Waits for the running check to end.
    static void join();
};

}  // namespace game
