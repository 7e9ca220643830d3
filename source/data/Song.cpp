/*
 * Turns chart text into a Song of shared sections and back. The text is checked and parsed into a
 * bare record, with the note lists set apart in a SectionNoteLists; fromRecord then builds the
 * sections, gives each its list and traces what readers will skip. Parsing reports failure by a
 * false result and an error text, while parse and loadFromJson throw that text as an Error.
 * stringify writes the same outer "song" object that parseDocument expects.
 */
#include "source/data/Song.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/ChartRecordKeys.h"
#include "source/data/JsonText.h"
#include "source/shell/Paths.h"

namespace game {

using platform::Error;

namespace {

// Codes 9 to 13 (tab, line breaks, vertical tab, form feed) and the space.
bool isSpace(char c) { return (c > 8 && c < 14) || c == ' '; }

// The result is a view into s and lives no longer than its text; text of white space alone gives
// an empty view.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

using platform::ascii::lower;

// Fractions pass, as 16.5 is finite and not negative; -1, an infinite value and any text do not.
bool isStepCount(const Dynamic& v) {
    if (v.is_number_unsigned()) return true;
    if (v.is_number_integer()) return v.get<int64_t>() >= 0;
    return v.is_number_float() && std::isfinite(v.get<double>()) && v.get<double>() >= 0;
}

// One trace line for everything the readers of this chart will skip.
void traceFaults(const Song& song, const String& name) {
    size_t faults = 0;
    String first;
    // Only the first fault is described.
    auto note = [&](size_t section, std::optional<size_t> entry, const char* why) {
        // Every fault is counted, but the text is built for the first one only, so a badly broken
        // chart costs no more strings than one with a single fault.
        if (faults++ != 0) return;
        first = "section " + std::to_string(section);
        if (entry) first += ", entry " + std::to_string(*entry);
        // A reason that starts with a space reads on from the place, as in "section 3 is not a
        // record"; any other follows a colon.
        first += why[0] == ' ' ? why : String(": ") + why;
    };
    const auto& sections = song.get_notes();
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = *sections[i];
        if (!s.isRecord()) {
            note(i, std::nullopt, " is not a record");
            // Without a record there are no keys or entries to look at, so the section counts as
            // one fault.
            continue;
        }
        if (s.has(Section::NOTES_KEY) && !s.holdsList())
            note(i, std::nullopt, "\"sectionNotes\" is not a list");
        // A missing key is no fault; only a value of the wrong kind is.
        if (s.has("lengthInSteps") && !isStepCount(s.get("lengthInSteps")))
            note(i, std::nullopt, "\"lengthInSteps\" is not a step count");
        const auto& entries = s.get_sectionNotes();
        for (size_t j = 0; j < entries.size(); ++j)
            if (const char* why = entries[j]->fault()) note(i, j, why);
    }
    if (faults == 0) return;
    VX_TRACE("Song", "fromRecord",
             "Chart " + name + ": " + std::to_string(faults) + (faults == 1 ? " fault is" : " faults are") +
                 " skipped where read; the first: " + first);
}

}  // namespace

// The sections are taken over as references, so a caller that keeps some of them shares them with
// this song. "validScore" is not set here; parseDocument adds it to charts read from text.
Song::Song(const String& song, std::vector<Ref<Section>> notes, Float bpm) : ChartRecord(NOTES_KEY) {
    set("song", song);
    holdList();
    sections_ = std::move(notes);
    set("bpm", bpm);
    set("needsVoices", true);
    set("speed", 1.0);
    set("player1", "bf");
    set("player2", "dad");
    set("gfVersion", "gf");
    set("noteStyle", "normal");
    set("stage", "stage");
}

Ref<Song> Song::fromDynamic(Dynamic value) {
    // As with a section, the tag constructor leaves out the defaults, so the record has just what
    // the value holds.
    Ref<Song> s(new Song(FromFile{}));
    s->assign(std::move(value));
    return s;
}

// When the record holds no list, one is started empty, so what the caller adds to the result is
// part of the record.
std::vector<Ref<Section>>& Song::editNotes() {
    if (!holdsList()) {
        sections_.clear();
        holdList();
    }
    return sections_;
}

void Song::takeList(Dynamic list) {
    sections_.clear();
    sections_.reserve(list.size());
    // Every value becomes a section, even one that is not an object, so indexes stay those of the
    // file. fromRecord needs that to match the separate note lists to their sections.
    for (Dynamic& section : list) sections_.push_back(Section::fromDynamic(std::move(section)));
}

Dynamic Song::listToDynamic() const {
    Dynamic out = Dynamic::array();
    out.get_ref<Dynamic::array_t&>().reserve(sections_.size());
    // A null section is written as null to keep the places of those after it.
    for (const Ref<Section>& s : sections_) out.push_back(s ? s->toDynamic() : Dynamic());
    return out;
}

String Song::stringify(bool indent) const {
    Dynamic doc = Dynamic::object();
    doc["song"] = toDynamic();
    // The replace handler puts a substitute character where text is not valid UTF-8; the default
    // handler would throw and lose the whole chart. The indented form uses one tab per level.
    String text = indent ? doc.dump(1, '\t', false, Dynamic::error_handler_t::replace)
                         : doc.dump(-1, ' ', false, Dynamic::error_handler_t::replace);
    return String(trim(text));
}

// On success record holds the inner "song" object, not the whole document. On failure record is
// left untouched, error names the chart and the cause, and notes is emptied so that no half-read
// lists remain. With a null notes the section lists stay inside the record.
bool Song::parseDocument(std::string_view text, const String& name, Dynamic& record, SectionNoteLists* notes,
                         String& error) {
    auto fail = [&](const String& fault) {
        error = "Chart " + name + ": " + fault;
        if (notes) notes->clear();
        return false;
    };
    // Tested before parsing, so an oversized text costs no parse; a text of exactly MAX_TEXT_BYTES
    // is still accepted.
    if (text.size() > MAX_TEXT_BYTES)
        return fail("the text is " + std::to_string(text.size()) + " bytes, far more than any chart");
    Dynamic doc;
    String why;
    if (!(notes ? JsonText::parseChart(text, MAX_TEXT_BYTES, MAX_DEPTH, doc, *notes, why)
                : JsonText::parse(text, MAX_TEXT_BYTES, MAX_DEPTH, doc, why)))
        return fail(why);
    if (!doc.is_object()) return fail("the document is not a JSON object");
    auto it = doc.find("song");
    if (it == doc.end()) return fail("the document has no \"song\" record");
    if (!it->is_object()) return fail("\"song\" is not a record");
    auto sections = it->find(NOTES_KEY);
    // A chart without "notes" passes; only a value of another kind is refused.
    if (sections != it->end() && !sections->is_array()) return fail("\"notes\" is not a list of sections");
    record = std::move(*it);
    // The record's members are read into a list of their exact number. Growing that list
    // would copy each member (a key and value pair is copied, not moved, as its key is
    // const), the notes and all: the members move into a list with room for one more.
    Dynamic::object_t& members = record.get_ref<Dynamic::object_t&>();
    // Needed only when the list is full and the key is new: 12 members in room for 12 move to a
    // list with room for 13. If "validScore" is already there, the assignment below adds no member
    // and nothing has to grow.
    if (members.size() == members.capacity() && record.find("validScore") == record.end()) {
        Dynamic::object_t roomy;
        roomy.reserve(members.size() + 1);
        for (auto& [key, value] : members) roomy.emplace_back(key, std::move(value));
        members.swap(roomy);
    }
    // Replaces whatever value the file gave for this key.
    record["validScore"] = true;
    return true;
}

namespace {
// The document of a chart's text: without the white space around it and anything after its
// last "}"; false when there is no "}".
bool chartBody(std::string_view text, const String& name, std::string_view& body, String& error) {
    body = trim(text);
    // The last brace of the whole text counts: {"song":{}}xyz loses its xyz, but trailing text
    // that has a "}" of its own is kept up to there and left to the parser.
    const size_t brace = body.rfind('}');
    if (brace == std::string_view::npos) {
        error = "Chart " + name + ": the text has no closing brace";
        return false;
    }
    body = body.substr(0, brace + 1);
    return true;
}
}  // namespace

bool Song::parseRecord(std::string_view text, const String& name, Dynamic& record, String& error) {
    std::string_view body;
    // body is set only when chartBody succeeds, so the order of the two calls matters.
    return chartBody(text, name, body, error) && parseDocument(body, name, record, nullptr, error);
}

bool Song::parseRecord(std::string_view text, const String& name, Dynamic& record, SectionNoteLists& notes,
                       String& error) {
    // Emptied here as well, because chartBody can fail before parseDocument gets to clear it.
    notes.clear();
    std::string_view body;
    return chartBody(text, name, body, error) && parseDocument(body, name, record, &notes, error);
}

Ref<Song> Song::fromRecord(Dynamic record, const String& name) {
    return fromRecord(std::move(record), {}, name);
}

Ref<Song> Song::fromRecord(Dynamic record, SectionNoteLists notes, const String& name) {
    // The sections must exist before lists can be handed to them. At this point a section whose
    // list was read separately still has null under its notes key.
    Ref<Song> song = fromDynamic(std::move(record));
    for (const SectionNoteLists::List& list : notes.lists())
        if (list.section < song->sections_.size() && song->sections_[list.section])
            song->sections_[list.section]->takeNotes(notes, list);
    // Runs last, since before takeNotes each null left by the reader would count as a
    // "sectionNotes" that is not a list.
    traceFaults(*song, name);
    return song;
}

// Passes the text on uncut, unlike parseRecord, so anything after the document reaches the parser.
Ref<Song> Song::parse(std::string_view text, const String& name) {
    Dynamic record;
    SectionNoteLists notes;
    String error;
    if (!parseDocument(text, name, record, &notes, error)) throw Error(error);
    return fromRecord(std::move(record), std::move(notes), name);
}

Ref<Song> Song::fromText(std::string_view text) { return parse(text, "text"); }

Ref<Song> Song::loadFromJson(const String& name, const String& folder) {
    // Folder "Foo" with name "Foo-Hard" gives data/foo/foo-hard.json. The path also serves as the
    // chart's name in errors and traces.
    const String path = "data/" + lower(folder) + "/" + lower(name) + ".json";
    const String missing = "Chart " + path + " is missing";
    // An empty folder is allowed (it leaves the folder part empty); an empty name is not.
    if ((!folder.empty() && !AssetName::isSafe(folder)) || !AssetName::isSafe(name)) throw Error(missing);
    const String id = Paths::getPath(path, platform::AssetType::TEXT, std::nullopt);
    std::optional<String> text = platform::Assets::exists(id, platform::AssetType::TEXT)
                                     ? platform::Assets::getText(id)
                                     : std::nullopt;
    // Covers both an asset that does not exist and one whose text could not be read.
    if (!text) throw Error(missing);
    Dynamic record;
    String error;
    SectionNoteLists notes;
    if (!parseRecord(*text, path, record, notes, error)) throw Error(error);
    return fromRecord(std::move(record), std::move(notes), path);
}

// The record's keys by name; the sections are the shared ones, so a write to one of them
// by name is seen by the play screen and the editor.
const vexel::VxPropertyRegistry& Song::staticProperties() {
    // Built once, on the first call, and shared by all songs after that.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Song");
        vexel::VxPropertyRegistry::Builder<Song> b(reg);
        addRecordKey<String>(b, "song");
        addRecordKey<Float>(b, "bpm");
        addRecordKey<bool>(b, "needsVoices");
        addRecordKey<Float>(b, "speed");
        for (const char* key : {"player1", "player2", "gfVersion", "noteStyle", "stage"})
            addRecordKey<String>(b, key);
        addRecordKey<bool>(b, "validScore");
        b.readOnlyList(NOTES_KEY, [](Song& s) -> const std::vector<Ref<Section>>& { return s.get_notes(); });
        return reg;
    }();
    return r;
}

}  // namespace game
