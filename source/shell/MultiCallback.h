#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace game {

// Joins several completions into one: hands out named sub-callbacks and calls the main
// callback once every one handed out so far has been called. Calling a sub-callback again
// does nothing.
class MultiCallback : public platform::RefCounted {
public:
    using Callback = std::function<void()>;

    explicit MultiCallback(Callback callback, std::optional<platform::String> logId = std::nullopt);

    Callback callback;
    std::optional<platform::String> logId;

    // The sub-callback "<number>:<id>"; it keeps this object alive.
    Callback add(const platform::String& id = "untitled");
    std::vector<platform::String> getFired() const { return _fired; }
    std::vector<platform::String> getUnfired() const;
    void log(const platform::String& message) const;

    platform::Int get_length() const { return _length; }
    platform::Int get_numRemaining() const { return _numRemaining; }

private:
    platform::Int _length = 0;
    platform::Int _numRemaining = 0;
    std::map<platform::String, bool> _unfired;
    std::vector<platform::String> _fired;
};

}  // namespace game
