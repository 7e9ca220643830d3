/*
 * Keeps one chart section as a keyed record whose note entries live apart in notes_ as shared
 * objects. The entries arrive either inside the record, through takeList, or beside it, through
 * takeNotes, and listToDynamic turns them back into JSON values for writing. holdsList tells
 * whether notes_ stands for the key, so code that fills notes_ directly calls holdList as well.
 */
#include "source/data/Section.h"
#include "platform/core/Dynamic.h"
#include "source/data/ChartRecordKeys.h"

namespace game {

Section::Section(Int lengthInSteps) : ChartRecord(NOTES_KEY) {
    holdList();
    set("lengthInSteps", lengthInSteps);
    set("typeOfSection", 0);
    set("mustHitSection", true);
}

Ref<Section> Section::fromDynamic(Dynamic value) {
    // The tag constructor sets no defaults, so a key the file lacks stays missing.
    Ref<Section> s(new Section(FromFile{}));
    s->assign(std::move(value));
    return s;
}

std::vector<Ref<NoteEntry>>& Section::editSectionNotes() {
    if (!holdsList()) {
        notes_.clear();
        holdList();
    }
    return notes_;
}

bool Section::takeNotes(SectionNoteLists& lists, const SectionNoteLists::List& list) {
    // Only a key that is present and null marks a list read separately; a list already held is
    // never replaced.
    if (holdsList() || !has(NOTES_KEY) || !get(NOTES_KEY).is_null()) return false;
    holdList();
    notes_.clear();
    notes_.reserve(list.end - list.begin);
    // take can move an entry's value out of lists, so a range must be taken only once.
    for (size_t i = list.begin; i < list.end; ++i) notes_.push_back(lists.take(i));
    return true;
}

void Section::takeList(Dynamic list) {
    notes_.clear();
    notes_.reserve(list.size());
    for (Dynamic& entry : list) notes_.push_back(Ref<NoteEntry>(new NoteEntry(std::move(entry))));
}

Dynamic Section::listToDynamic() const {
    Dynamic out = Dynamic::array();
    out.get_ref<Dynamic::array_t&>().reserve(notes_.size());
    // A null reference is written as null, so later entries keep their index.
    for (const Ref<NoteEntry>& n : notes_) out.push_back(n ? n->toDynamic() : Dynamic());
    return out;
}

// The record's keys by name; the note entries read as plain values.
const vexel::VxPropertyRegistry& Section::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Section");
        vexel::VxPropertyRegistry::Builder<Section> b(reg);
        addRecordKey<Int>(b, "lengthInSteps");
        addRecordKey<Int>(b, "typeOfSection");
        addRecordKey<bool>(b, "mustHitSection");
        addRecordKey<Float>(b, "bpm");
        addRecordKey<bool>(b, "changeBPM");
        addRecordKey<bool>(b, "altAnim");
        // Builds new values at each read, so changing the result leaves notes_ as it was.
        b.readOnlyList(NOTES_KEY, [](Section& s) { return s.listToDynamic(); });
        return reg;
    }();
    return r;
}

}  // namespace game
