#pragma once

#include "platform/core/Types.h"

namespace game {

// Where the update check reads its texts: the version list, the change files and the
// changelog, each by address. Implementations run on the update check's worker thread and
// must return within a bounded time.
class UpdateSource {
public:
    // The whole body as text, or why it could not be had.
    struct Result {
        bool ok = false;
        platform::String text;
        platform::String error;

        static Result success(platform::String body) { return {true, std::move(body), {}}; }
        static Result failure(platform::String why) { return {false, {}, std::move(why)}; }
    };

    virtual ~UpdateSource() = default;
    virtual Result fetchText(const platform::String& url) = 0;
    // False for a source without an address: there is nothing to check.
    virtual bool configured() const { return true; }
};

}  // namespace game
