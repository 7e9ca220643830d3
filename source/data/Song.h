#pragma once

#include <string_view>
#include <vector>

#include "source/data/ChartRecord.h"
#include "source/data/Section.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

// The song record of a chart: "song", "notes" (the sections in playing order), "bpm",
// "needsVoices", "speed", "player1", "player2", "gfVersion", "noteStyle", "stage", and
// "validScore" once loaded. A loaded record has exactly the keys its file had (plus
// "validScore"); every load gives a fresh record.
class Song : public ChartRecord {
    VX_PROPERTIES_ROOT(Song)
public:
    static constexpr const char* NOTES_KEY = "notes";
    // Text larger than this is no chart (a 100,000-note chart is about 3 MB).
    static constexpr size_t MAX_TEXT_BYTES = 32u << 20;
    // Charts nest six deep; deeper text is refused before it is parsed.
    static constexpr int MAX_DEPTH = 64;

    // A new song with the defaults of every other key: "needsVoices" true, "speed" 1,
    // "player1" "bf", "player2" "dad", "gfVersion" "gf", "noteStyle" "normal", "stage"
    // "stage".
    Song(const String& song, std::vector<Ref<Section>> notes, Float bpm);
    // The record a chart holds under "song" (a JSON object).
    static Ref<Song> fromDynamic(Dynamic value);

    // Reads "data/<folder>/<name>.json" (both lower-cased) through the asset paths: white
    // space around the text and anything after its last "}" is dropped, then the text is
    // parsed as by fromText. A missing chart, a folder or name that is not a safe
    // asset name, and every fault of the document raise Error naming the chart.
    static Ref<Song> loadFromJson(const String& name, const String& folder);
    // Parses a chart document and returns its song record with "validScore" true. Raises
    // Error when the text is not JSON, is too large or too deep, is not an object, has no
    // "song" record or has "notes" that is not a list. Faults inside sections and entries
    // are left in place for the readers to skip, with one trace line per chart.
    static Ref<Song> fromText(std::string_view text);

    // The checks every chart load makes, for threads that may not build shared records: the
    // text without the white space around it and anything after its last "}" is parsed, and
    // its "song" record goes into `record` with "validScore" true. A fault gives false and
    // `error` in the words loadFromJson raises, naming the chart `name`.
    static bool parseRecord(std::string_view text, const String& name, Dynamic& record, String& error);
    // The same with the sections' "sectionNotes" lists read into `notes` beside the record
    // (about ten times faster on a large chart than a record holding every entry).
    static bool parseRecord(std::string_view text, const String& name, Dynamic& record,
                            SectionNoteLists& notes, String& error);
    // The song of a record that parseRecord gave, with one trace line for the faults inside
    // its sections (left in place for the readers to skip).
    static Ref<Song> fromRecord(Dynamic record, const String& name);
    static Ref<Song> fromRecord(Dynamic record, SectionNoteLists notes, const String& name);

    // The document {"song": record} as JSON, indented with one tab per level (or on one
    // line), without white space around it.
    String stringify(bool indent = true) const;

    // The sections, shared with whoever else holds them; empty without "notes".
    const std::vector<Ref<Section>>& get_notes() const { return sections_; }
    // The list for editing; a missing "notes" becomes an empty list.
    std::vector<Ref<Section>>& editNotes();

    String get_song() const { return getString("song"); }
    Float get_bpm() const { return getFloat("bpm"); }
    Float get_speed() const { return getFloat("speed"); }
    bool get_needsVoices() const { return getBool("needsVoices"); }
    bool get_validScore() const { return getBool("validScore"); }

protected:
    void takeList(Dynamic list) override;
    void clearList() override { sections_.clear(); }
    Dynamic listToDynamic() const override;

private:
    struct FromFile {};
    explicit Song(FromFile) : ChartRecord(NOTES_KEY) {}
    static Ref<Song> parse(std::string_view text, const String& name);
    // The parsed "song" record of a whole document (no trimming), or false with `error`.
    static bool parseDocument(std::string_view text, const String& name, Dynamic& record,
                              SectionNoteLists* notes, String& error);

    std::vector<Ref<Section>> sections_;
};

}  // namespace game
