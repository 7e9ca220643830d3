/*
 * Counts named sub-callbacks down to zero and then runs the main callback. Hand out all of them
 * before firing the first: if one fires while it is the only one, the count reaches zero and the
 * main callback runs early.
 */
#include "source/shell/MultiCallback.h"

#include "platform/core/Num.h"
#include "platform/core/Trace.h"

namespace game {

MultiCallback::MultiCallback(Callback callback_, std::optional<platform::String> logId_)
    : callback(std::move(callback_)), logId(std::move(logId_)) {}

MultiCallback::Callback MultiCallback::add(const platform::String& id) {
    // The running number keeps equal ids apart: two add("a") calls give "0:a" and "1:a".
    const platform::String full = platform::num::toString(_length) + ":" + id;
    ++_length;
    ++_numRemaining;
    _unfired[full] = true;
    platform::Ref<MultiCallback> self(this);
    return [self, full] {
        MultiCallback& m = *self;
        auto it = m._unfired.find(full);
        if (it == m._unfired.end()) {
            m.log("already fired " + full);
            return;
        }
        // The books are updated before the main callback runs, so it sees nothing remaining.
        m._unfired.erase(it);
        m._fired.push_back(full);
        --m._numRemaining;
        m.log("fired " + full + ", " + platform::num::toString(m._numRemaining) + " remaining");
        if (m._numRemaining == 0) {
            m.log("all callbacks fired");
            if (m.callback) m.callback();
        }
    };
}

std::vector<platform::String> MultiCallback::getUnfired() const {
    std::vector<platform::String> out;
    // Ids come in text order, so "10:a" precedes "2:a".
    for (const auto& [id, _] : _unfired) out.push_back(id);
    return out;
}

void MultiCallback::log(const platform::String& message) const {
    if (logId) VX_TRACE("MultiCallback", "log", *logId + ": " + message);
}

}  // namespace game
