/*
 * Gathers the note entries of many sections in one array, with each list as a range in it. Entries
 * that are not plain go to values_ and leave an index behind.
 */
#include "source/data/SectionNoteLists.h"

#include "platform/core/Dynamic.h"

namespace game {

// Defined here because destroying or moving a vector of Dynamic needs its full type.
SectionNoteLists::SectionNoteLists() = default;
SectionNoteLists::~SectionNoteLists() = default;
SectionNoteLists::SectionNoteLists(SectionNoteLists&&) noexcept = default;
SectionNoteLists& SectionNoteLists::operator=(SectionNoteLists&&) noexcept = default;

void SectionNoteLists::beginList(size_t section) {
    // Starts empty at the current end: with 5 entries stored it is [5, 5), and two adds make it
    // [5, 7).
    lists_.push_back({section, entries_.size(), entries_.size()});
}

void SectionNoteLists::add(const NoteValues& values) {
    entries_.push_back(values);
    // Needs an earlier beginList, as back() of an empty vector is undefined.
    lists_.back().end = entries_.size();
}

void SectionNoteLists::add(Dynamic value) {
    NoteValues v;
    if (!NoteValues::of(value, v)) {
        // VALUE cannot be mistaken for a plain count, which is at most 4.
        v.count = VALUE;
        v.slots[0].u = values_.size();
        values_.push_back(std::move(value));
    }
    add(v);
}

void SectionNoteLists::clear() {
    lists_.clear();
    entries_.clear();
    values_.clear();
}

Ref<NoteEntry> SectionNoteLists::take(size_t index) {
    const NoteValues& v = entries_[index];
    if (v.count == VALUE) return platform::makeRef<NoteEntry>(std::move(values_[v.slots[0].u]));
    return platform::makeRef<NoteEntry>(v);
}

}  // namespace game
