/*
 * Keeps the key codes of each lane, starting from fixed defaults and refilled from the saved binds
 * by loadPrefs. Lanes are found by a linear search, which keeps their written order.
 */
#include "source/controls/ClientPrefs.h"

#include "source/controls/KeyBinds.h"
#include "vexel/input/keyboard/VxKey.h"

namespace game {

using vexel::VxKey;

std::vector<platform::Int>& LaneKeyMap::operator[](const platform::String& lane) {
    for (Entry& e : entries_)
        if (e.first == lane) return e.second;
    // Adding a lane can move the entries, so a reference returned earlier must not be kept across
    // this call.
    return entries_.emplace_back(lane, std::vector<platform::Int>{}).second;
}

const std::vector<platform::Int>* LaneKeyMap::find(const platform::String& lane) const {
    for (const Entry& e : entries_)
        if (e.first == lane) return &e.second;
    return nullptr;
}

LaneKeyMap ClientPrefs::keyBinds{{"left", {VxKey::A, VxKey::LEFT}},
                                 {"down", {VxKey::S, VxKey::DOWN}},
                                 {"up", {VxKey::W, VxKey::UP}},
                                 {"right", {VxKey::D, VxKey::RIGHT}}};

void ClientPrefs::loadPrefs() {
    // Each list is replaced whole, so calling this again does not pile up keys. The saved key
    // comes first, the arrow second.
    keyBinds["left"] = {KeyBinds::keyCode("leftBind"), VxKey::LEFT};
    keyBinds["down"] = {KeyBinds::keyCode("downBind"), VxKey::DOWN};
    keyBinds["up"] = {KeyBinds::keyCode("upBind"), VxKey::UP};
    keyBinds["right"] = {KeyBinds::keyCode("rightBind"), VxKey::RIGHT};
}

std::vector<platform::Int> ClientPrefs::copyKey(const std::vector<platform::Int>& keys) {
    std::vector<platform::Int> copy;
    copy.reserve(keys.size());
    for (platform::Int key : keys)
        if (key != VxKey::NONE) copy.push_back(key);
    return copy;
}

}  // namespace game
