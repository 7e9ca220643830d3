#pragma once

#include <vector>

#include "source/data/ChartRecord.h"
#include "source/data/NoteEntry.h"
#include "source/data/SectionNoteLists.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

// One section of a chart: "sectionNotes" (the note entries), "lengthInSteps",
// "typeOfSection", "mustHitSection", and the keys the editor adds ("bpm", "changeBPM",
// "altAnim"). Missing keys read as 0 or false where they are used.
class Section : public ChartRecord {
    VX_PROPERTIES_ROOT(Section)
public:
    static constexpr const char* NOTES_KEY = "sectionNotes";
    // Read by nothing.
    static inline Int COPYCAT = 0;

    // A new section: "sectionNotes" [], "lengthInSteps", "typeOfSection" 0,
    // "mustHitSection" true.
    explicit Section(Int lengthInSteps = 16);
    // The section a chart file holds (any JSON value; one that is not an object is kept
    // as it is and is no record).
    static Ref<Section> fromDynamic(Dynamic value);

    // The note entries, shared with whoever else holds them; empty when the section has
    // none or its "sectionNotes" is not a list.
    const std::vector<Ref<NoteEntry>>& get_sectionNotes() const { return notes_; }
    // The list for editing; a missing or mistyped "sectionNotes" becomes an empty list.
    std::vector<Ref<NoteEntry>>& editSectionNotes();

    // Takes a list read beside the record: the record's "sectionNotes" must be the null the
    // reader left in its place. False, and nothing taken, otherwise.
    bool takeNotes(SectionNoteLists& lists, const SectionNoteLists::List& list);

    Int get_lengthInSteps() const { return getInt("lengthInSteps"); }
    bool get_mustHitSection() const { return getBool("mustHitSection"); }
    Int get_typeOfSection() const { return getInt("typeOfSection"); }
    Float get_bpm() const { return getFloat("bpm"); }
    bool get_changeBPM() const { return getBool("changeBPM"); }
    bool get_altAnim() const { return getBool("altAnim"); }

protected:
    void takeList(Dynamic list) override;
    void clearList() override { notes_.clear(); }
    Dynamic listToDynamic() const override;

private:
    struct FromFile {};
    explicit Section(FromFile) : ChartRecord(NOTES_KEY) {}

    std::vector<Ref<NoteEntry>> notes_;
};

}  // namespace game
