#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/Types.h"

namespace game {

// Key codes per lane name, in the order the lanes were first written.
class LaneKeyMap {
public:
    using Entry = std::pair<platform::String, std::vector<platform::Int>>;

    LaneKeyMap(std::initializer_list<Entry> entries) : entries_(entries) {}

    // The lane's list, made empty when the lane is new.
    std::vector<platform::Int>& operator[](const platform::String& lane);
    // Null for a lane the map lacks.
    const std::vector<platform::Int>* find(const platform::String& lane) const;
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// The play screen's keys per lane ("left", "down", "up", "right"): the saved lane key and the
// lane's arrow.
class ClientPrefs {
public:
    // A, S, W, D and the arrows until the first loadPrefs.
    static LaneKeyMap keyBinds;

    // Refills keyBinds from the saved names, unrepaired; a name the key table lacks gives -1.
    static void loadPrefs();
    // The keys in order without their -1 entries (duplicates stay).
    static std::vector<platform::Int> copyKey(const std::vector<platform::Int>& keys);
};

}  // namespace game
