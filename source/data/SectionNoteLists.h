#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "source/data/NoteEntry.h"

namespace game {

// The "sectionNotes" lists of a chart read beside its song record: the record keeps each
// such key in its place with null, and the list's entries are here, plain ones as numbers
// and any other as its JSON value. Plain data, so a loader thread can make and hand it
// over; Song::fromRecord puts the lists back into their sections.
class SectionNoteLists {
public:
    // One section's list: its index in the record's "notes", and its entries [begin, end).
    struct List {
        size_t section;
        size_t begin, end;
    };

    SectionNoteLists();
    ~SectionNoteLists();
    SectionNoteLists(SectionNoteLists&&) noexcept;
    SectionNoteLists& operator=(SectionNoteLists&&) noexcept;

    // Starts the list of a section; later entries are its own.
    void beginList(size_t section);
    void add(const NoteValues& values);
    void add(Dynamic value);

    const std::vector<List>& lists() const { return lists_; }
    bool empty() const { return lists_.empty(); }
    void clear();
    // Room for this many entries in all.
    void reserve(size_t entries) { entries_.reserve(entries); }

    // The entry at a place of a list (moving out the value of an entry that is not plain).
    Ref<NoteEntry> take(size_t index);

private:
    // A plain entry, or one whose count is VALUE and whose first slot indexes values_.
    static constexpr uint8_t VALUE = 0xFF;
    std::vector<List> lists_;
    std::vector<NoteValues> entries_;
    std::vector<Dynamic> values_;
};

}  // namespace game
