#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/animation/VxAnimation.h"

namespace vexel {

// Animations described once and given to many sprites (VxAnimationController::addSet): a
// controller makes the animation object of an entry only when that entry is first asked for,
// so sprites that show one of a dozen animations hold one. A set is not changed once shared.
class VxAnimationSet {
public:
    struct Entry {
        String name;
        VxAnimation::FrameList frames;
        Float frameRate = 30;
        Bool looped = true;
        Bool flipX = false;
        Bool flipY = false;
    };

    // As the controller's add: an empty list is left out, a name already here is replaced in
    // its place.
    void add(const String& name, VxAnimation::FrameList frames, Float frameRate = 30, Bool looped = true,
             Bool flipX = false, Bool flipY = false) {
        if (!frames || frames->empty()) return;
        for (Int i : *frames) maxFrame_ = std::max(maxFrame_, i);
        for (Entry& e : entries_)
            if (e.name == name) {
                e = Entry{name, std::move(frames), frameRate, looped, flipX, flipY};
                return;
            }
        entries_.push_back(Entry{name, std::move(frames), frameRate, looped, flipX, flipY});
    }

    const std::vector<Entry>& entries() const { return entries_; }
    // The highest frame index any entry shows; -1 for an empty set.
    Int maxFrame() const { return maxFrame_; }
    // The entry of that name, or null.
    const Entry* find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }

private:
    std::vector<Entry> entries_;
    Int maxFrame_ = -1;
};

}  // namespace vexel
