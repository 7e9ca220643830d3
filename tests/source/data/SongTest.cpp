/*
 * Charts go in as JSON text and come out as shared Song, Section and NoteEntry records, and these
 * tests check what is kept, refused or skipped on the way. A fault in the document as a whole
 * raises an Error or, through parseRecord, returns false with a message. A fault in one entry or
 * section leaves the chart loaded, is summed up in one trace and shows through fault(). The later
 * tests feed damaged and mistyped charts through readEverything, which reads them as a player
 * would and then writes them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "support/ErrorOf.h"

using namespace game;
using platform::Dynamic;
using platform::makeRef;

namespace {

// Keys in an order of their own, a key nobody reads on every level, Int and Float side by
// side, a fifth entry position, and no "needsVoices".
const char* const TUTORIAL = R"({
  "song": {
    "song": "Tutorial",
    "bpm": 100,
    "speed": 1.5,
    "editorOnly": {"zoom": 2, "tags": ["a", "b"]},
    "notes": [
      {"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [[0, 1, 0, 0], [600.5, 5, 300, 2, "x"]],
       "bpm": 100, "changeBPM": false, "typeOfSection": 0, "altAnim": false, "colour": "red"},
      {"sectionNotes": [[2400, 2, 0.0]], "lengthInSteps": 16, "changeBPM": true, "bpm": 200.0}
    ],
    "player1": "bf",
    "player2": "dad",
    "stage": "stage"
  },
  "unread": 1
})";

class SongTest : public DataFixture {};

// The chart's song record as the file holds it.
Dynamic songRecordOf(const std::string& text) { return Dynamic::parse(text)["song"]; }

}  // namespace

// The asset is stored in lower case while the load asks for "Tutorial", so this also goes through
// the lower-casing of both name and folder.
TEST_F(SongTest, LoadsThroughTrailingBytesAndWritesBackUnchangedApartFromValidScore) {
    // None of the added bytes is a closing brace, so the last brace in the text is still the end
    // of the document. The NUL is added as a string of its own because one inside the literal
    // would end it there.
    addText("assets/data/tutorial/tutorial.json",
            std::string("\n\t  ") + TUTORIAL + "\r\n;stray line\n" + std::string(1, '\0') + "x");
    Ref<Song> song = Song::loadFromJson("Tutorial", "Tutorial");

    // A missing "needsVoices" reads as false in a loaded chart, while a newly made Song writes it
    // as true.
    EXPECT_FALSE(song->has("needsVoices"));
    EXPECT_FALSE(song->get_needsVoices());
    EXPECT_TRUE(song->get_validScore());
    EXPECT_TRUE(song->get("bpm").is_number_integer());
    EXPECT_TRUE(song->get_notes()[1]->get("bpm").is_number_float());
    ASSERT_EQ(song->get_notes().size(), 2u);
    EXPECT_DOUBLE_EQ(song->get_notes()[0]->get_sectionNotes()[1]->get_time(), 600.5);
    EXPECT_EQ(song->get_notes()[0]->get_sectionNotes()[1]->get_lane(), 5);

    // validScore is not in the file, so it is expected after the keys that are. The comparison is
    // on dumped text, which makes key order and 100 against 200.0 count.
    Dynamic expected = songRecordOf(TUTORIAL);
    expected["validScore"] = true;
    const std::string written = song->stringify();
    // rfind with position 0 can match only at the start, so this is a prefix test that also fixes
    // the tab indentation.
    EXPECT_EQ(written.rfind("{\n\t\"song\": {\n\t\t\"song\": \"Tutorial\",", 0), 0u) << written;
    // Same keys in the same order, Int and Float apart.
    EXPECT_EQ(Dynamic::parse(written)["song"].dump(), expected.dump());
    EXPECT_EQ(Dynamic::parse(song->stringify(false)).dump(), Dynamic::parse(written).dump());
    // The fifth entry position and the unread keys are no faults. gtest evaluates the text after
    // << only on failure, when traces has an element to show.
    EXPECT_EQ(traces.size(), 0u) << traces[0];
}

// Loading overrides a stored false with true but leaves the key where the file had it, here first.
TEST_F(SongTest, ValidScoreKeepsItsPlaceWhenTheFileHasOne) {
    Ref<Song> song = Song::fromText(R"({"song": {"validScore": false, "song": "a"}})");
    EXPECT_EQ(song->keys(), (std::vector<std::string>{"validScore", "song"}));
    EXPECT_TRUE(song->get_validScore());
}

// A Ref is a handle, so a copy names the same record, and an edit through one holder needs no step
// to pass it on to the others.
TEST_F(SongTest, HoldersOfOneRecordSeeEachOthersEditsAndEveryLoadIsFresh) {
    addText("assets/data/tutorial/tutorial.json", TUTORIAL);
    Ref<Song> playScreen = Song::loadFromJson("tutorial", "tutorial");
    Ref<Song> editor = playScreen;
    Ref<Section> selectedSection = editor->get_notes()[0];
    Ref<NoteEntry> selectedNote = selectedSection->get_sectionNotes()[0];

    // Position 2 of an entry is its sustain length; the Int 0 from the file becomes the Float
    // 450.0 and the other positions stay as they were.
    selectedNote->set(2, 450.0);
    selectedSection->set("mustHitSection", false);
    editor->set("speed", 3);
    // Lists are changed through the edit methods and read through the get methods; both must reach
    // the same list for the counts below to hold.
    editor->editNotes().push_back(makeRef<Section>(8));
    selectedSection->editSectionNotes().push_back(makeRef<NoteEntry>(900.0, 3, 0.0, 0));

    const Section& seen = *playScreen->get_notes()[0];
    EXPECT_DOUBLE_EQ(seen.get_sectionNotes()[0]->get_sustainLength(), 450);
    EXPECT_FALSE(seen.get_mustHitSection());
    EXPECT_EQ(seen.get_sectionNotes().size(), 3u);
    EXPECT_EQ(playScreen->getInt("speed"), 3);
    ASSERT_EQ(playScreen->get_notes().size(), 3u);
    EXPECT_EQ(playScreen->get_notes()[2]->get_lengthInSteps(), 8);

    Dynamic written = Dynamic::parse(playScreen->stringify())["song"];
    // Only the position that was set turns into a Float. The entry made in code has Float time and
    // sustain from the start, and Int lane and type.
    EXPECT_EQ(written["notes"][0]["sectionNotes"][0].dump(), "[0,1,450.0,0]");
    EXPECT_EQ(written["notes"][0]["sectionNotes"][2].dump(), "[900.0,3,0.0,0]");
    EXPECT_EQ(written["notes"][2].dump(),
              R"({"sectionNotes":[],"lengthInSteps":8,"typeOfSection":0,"mustHitSection":true})");

    // Nothing above was written to the asset, so the second load shows the file again: two
    // sections and a sustain of 0.
    Ref<Song> again = Song::loadFromJson("tutorial", "tutorial");
    EXPECT_NE(again.get(), playScreen.get());
    EXPECT_TRUE(again->get_validScore());
    EXPECT_DOUBLE_EQ(again->get_notes()[0]->get_sectionNotes()[0]->get_sustainLength(), 0);
    EXPECT_EQ(again->get_notes().size(), 2u);
}

// The constructor fills in what the caller leaves out, and validScore is not among the keys
// because it is added on loading.
TEST_F(SongTest, NewRecordsHaveTheDefaultsInTheirDeclaredOrder) {
    Ref<Song> song = makeRef<Song>("Test", std::vector<Ref<Section>>{makeRef<Section>()}, 150.0);
    EXPECT_EQ(song->keys(),
              (std::vector<std::string>{"song", "notes", "bpm", "needsVoices", "speed", "player1", "player2",
                                        "gfVersion", "noteStyle", "stage"}));
    EXPECT_EQ(Dynamic::parse(song->stringify(false)).dump(),
              R"({"song":{"song":"Test","notes":[{"sectionNotes":[],"lengthInSteps":16,"typeOfSection":0,)"
              R"("mustHitSection":true}],"bpm":150.0,"needsVoices":true,"speed":1.0,"player1":"bf",)"
              R"("player2":"dad","gfVersion":"gf","noteStyle":"normal","stage":"stage"}})");
}

// A list key holds typed records but must still act like a plain value under set, get and remove.
// Each block checks one such change against both views, the record list and the raw value.
TEST_F(SongTest, ListKeysCanBeReplacedRemovedAndMistyped) {
    Ref<Song> song = Song::fromText(R"({"song": {"notes": [{"sectionNotes": [[1, 2, 3]]}], "bpm": 90}})");
    // The 7 is no section, yet it keeps its slot as a Section whose isRecord() is false and is
    // written back as 7. Dropping it would lose data and shift the indices of later sections.
    song->set("notes", Dynamic::parse(R"([{"sectionNotes": [[5, 0, 0, 0]]}, 7])"));
    ASSERT_EQ(song->get_notes().size(), 2u);
    EXPECT_FALSE(song->get_notes()[1]->isRecord());
    EXPECT_EQ(song->get("notes").dump(), R"([{"sectionNotes":[[5,0,0,0]]},7])");
    EXPECT_EQ(song->keys()[0], "notes");

    // With a value that is not a list, get_notes() gives an empty list while get() still returns
    // the text, so reading does not destroy it.
    song->set("notes", "none");
    EXPECT_TRUE(song->get_notes().empty());
    EXPECT_EQ(song->get("notes"), "none");
    // Asking for the editable list replaces the text with a real list, in the key's old place.
    song->editNotes().push_back(makeRef<Section>(4));
    EXPECT_EQ(song->keys()[0], "notes");
    EXPECT_EQ(song->get("notes")[0]["lengthInSteps"], 4);

    EXPECT_TRUE(song->remove("notes"));
    EXPECT_FALSE(song->has("notes"));
    EXPECT_TRUE(song->get_notes().empty());
    EXPECT_EQ(Dynamic::parse(song->stringify(false))["song"].dump(), R"({"bpm":90,"validScore":true})");
}

TEST_F(SongTest, AKeyIsSetWhenPresentAndNotNull) {
    Ref<Song> song = Song::fromText(
        R"({"song": {"notes": [], "bpm": 90, "noteStyle": null, "stage": "", "needsVoices": false}})");
    // An empty list, an empty string and false all count as set. Only null and a missing key do
    // not, and has() is what tells those two apart.
    const std::pair<const char*, bool> cases[] = {
        {"notes", true}, {"bpm", true},         {"noteStyle", false},
        {"stage", true}, {"needsVoices", true}, {"gfVersion", false},
    };
    for (const auto& [key, set] : cases) EXPECT_EQ(song->isSet(key), set) << key;
    EXPECT_TRUE(song->has("noteStyle"));
    song->remove("notes");
    EXPECT_FALSE(song->isSet("notes"));
}

TEST_F(SongTest, FolderAndNameAreLowerCasedAndMayHoldSpaces) {
    addText("assets/data/fresh start/fresh start-hardcore.json", R"({"song": {"song": "Fresh Start"}})");
    EXPECT_EQ(Song::loadFromJson("Fresh Start-Hardcore", "Fresh Start")->get_song(), "Fresh Start");
    // An empty folder leaves the folder part empty, and the doubled slash folds: the play
    // screen's fallback chart ("tutorial", no folder) is data/tutorial.json.
    EXPECT_EQ(errorOf([] { Song::loadFromJson("Tutorial", ""); }), "Chart data//tutorial.json is missing");
    // The failed load just above must not be remembered: once the asset is added, the same call
    // finds it.
    addText("assets/data/tutorial.json", R"({"song": {"song": "Fallback"}})");
    EXPECT_EQ(Song::loadFromJson("Tutorial", "")->get_song(), "Fallback");
}

TEST_F(SongTest, NamesThatCouldLeaveTheAssetRootReadAsAMissingChart) {
    // Both files exist, so a path that was followed would give a chart: folder ".." with name
    // "secret" leads from assets/data to assets/secret.json. The missing message therefore shows
    // that the name itself was refused.
    addText("assets/data/a/b.json", R"({"song": {}})");
    addText("assets/secret.json", R"({"song": {}})");
    struct Case {
        std::string folder, name;
    };
    // The NUL case passes its length of 2, since a plain literal would be cut to "b" and name the
    // chart that exists.
    const Case cases[] = {
        {"..", "secret"},   {"a", "../b"}, {"a/..", "b"}, {"a", "b/"}, {"a\\x", "b"},
        {"c:", "b"},        {"a", ".b"},   {"~a", "b"},   {"a", ""},   {"a", std::string("b\0", 2)},
        {"a", "..\\..\\b"}, {".", "b"},
    };
    for (const Case& c : cases) {
        // loadFromJson takes the name before the folder, the reverse of the order in the table.
        const std::string error = errorOf([&] { Song::loadFromJson(c.name, c.folder); });
        const std::string path = "data/" + c.folder + "/" + c.name + ".json";
        // The message of an Error ends at a NUL.
        EXPECT_EQ(error, std::string(("Chart " + path + " is missing").c_str()))
            << c.folder << " | " << c.name;
    }
    // A harmless name without a file gets the same wording as a refused one, and the load of "B"
    // in "A" proves that a/b.json was there all along.
    EXPECT_EQ(errorOf([] { Song::loadFromJson("nothing", "a"); }), "Chart data/a/nothing.json is missing");
    EXPECT_NO_THROW(Song::loadFromJson("B", "A"));
}

// A dot or tilde is refused only at the front here: "a.b" and "x~" pass, ".hidden" and "~home" do
// not.
TEST(AssetNameTest, RefusesSeparatorsDotsAndNulAndAllowsSpacesAndCase) {
    for (const char* ok : {"Tutorial", "fresh start", "a.b", "song-hardcore", "x~", "Ünïcode"})
        EXPECT_TRUE(AssetName::isSafe(ok)) << ok;
    for (std::string bad : std::vector<std::string>{"", ".", "..", ".hidden", "~home", "a/b", "a\\b", "c:d",
                                                    std::string("a\0b", 3)})
        EXPECT_FALSE(AssetName::isSafe(bad)) << bad;
    // Language codes are held to a narrower set than asset names: no dot, space or non-ASCII
    // letter. The longest accepted code has 32 characters, and the last refused one has 33.
    for (const char* ok :
         {"en-us", "de", "EN-GB", "pt_BR", "x", "zh-Hans-2", "12345678901234567890123456789012"})
        EXPECT_TRUE(AssetName::isLanguageCode(ok)) << ok;
    for (const char* bad : {"", "../en-us", "en-us/", "en us", "en.us", "en\\us", "c:en", "ü",
                            "123456789012345678901234567890123"})
        EXPECT_FALSE(AssetName::isLanguageCode(bad)) << bad;
}

TEST_F(SongTest, DocumentFaultsRaiseAnErrorNamingTheChartAndTheFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string fault;
    };
    // 200000 open brackets against a limit of 64 levels: the depth has to be refused with an
    // Error, not followed down by recursion until the stack runs out.
    const std::string deep =
        "{\"song\": {\"x\": " + std::string(200000, '[') + std::string(200000, ']') + "}}";
    // The wrapper adds 19 bytes to a string that already has MAX_TEXT_BYTES, so the text is over
    // the limit although its JSON is valid.
    const std::string huge = "{\"song\": {\"x\": \"" + std::string(Song::MAX_TEXT_BYTES, 'a') + "\"}}";
    // Each fault is the part of the message that tells the cases apart. A text without a closing
    // brace is reported as such before its JSON is judged, which is why "[1, 2, 3]" is not called
    // a wrong type.
    const Case cases[] = {
        {"not JSON", "{song: 1}", "not valid JSON (parse error at line 1, column 2"},
        {"no brace", "[1, 2, 3]", "the text has no closing brace"},
        {"empty", " \n ", "the text has no closing brace"},
        {"no song", R"({"Song": {}})", "the document has no \"song\" record"},
        {"song of the wrong type", R"({"song": "Tutorial"})", "\"song\" is not a record"},
        {"notes of the wrong type", R"({"song": {"notes": {"0": {}}}})",
         "\"notes\" is not a list of sections"},
        {"a number beyond any double", R"({"song": {"bpm": 1e999}})", "number overflow parsing '1e999'"},
        {"cut inside the document", R"({"song": {"notes": [}]})", "not valid JSON"},
        {"too deep", deep, "nested deeper than 64 levels"},
        {"too large", huge, "bytes, far more than any chart"},
    };
    for (const Case& c : cases) {
        // Every round puts its text under the same path, so each load has to read the asset anew.
        addText("assets/data/bad/bad.json", c.text);
        const std::string error = errorOf([] { Song::loadFromJson("bad", "bad"); });
        EXPECT_EQ(error.rfind("Chart data/bad/bad.json: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
        // The free-play worker's reader refuses the same documents in the same words.
        Dynamic record;
        std::string workerError;
        // parseRecord reports by return value and message instead of throwing. It is given the
        // path as the chart's name so that the whole message can be compared, prefix included.
        EXPECT_FALSE(Song::parseRecord(c.text, "data/bad/bad.json", record, workerError)) << c.what;
        EXPECT_EQ(workerError, error) << c.what;
    }
    // fromText has no path to name and does not cut off text after the last brace: " trailing" is
    // a JSON error here, while loadFromJson and parseRecord accept such bytes.
    EXPECT_EQ(errorOf([] { Song::fromText("[1]"); }), "Chart text: the document is not a JSON object");
    EXPECT_EQ(
        errorOf([] { Song::fromText(R"({"song": {}} trailing)"); }).rfind("Chart text: not valid JSON", 0),
        0u);
}

namespace {
// Everything a reader of the chart does with it: the tempo map, every entry's positions,
// the check the play screen makes, and write-back.
size_t readEverything(const Ref<Song>& song) {
    // bpmChangeMap is static and belongs to the chart mapped last, so it is checked right after
    // this call.
    Conductor::mapBPMChanges(song);
    for (const BpmChange& c : Conductor::bpmChangeMap) {
        EXPECT_TRUE(std::isfinite(c.songTime));
        EXPECT_TRUE(c.bpm > 0 && std::isfinite(c.bpm));
    }
    EXPECT_TRUE(std::isfinite(Conductor::beatToSeconds(1000)));
    size_t playable = 0;
    for (const Ref<Section>& s : song->get_notes()) {
        // The values do not matter here; the getters only have to return on whatever type the
        // chart holds.
        s->get_lengthInSteps();
        s->get_mustHitSection();
        for (const Ref<NoteEntry>& e : s->get_sectionNotes()) {
            // The ranges below are promised only for entries without a fault, so a reader has to
            // ask fault() before using the values.
            if (e->fault()) continue;
            ++playable;
            EXPECT_TRUE(std::isfinite(e->get_time()));
            EXPECT_TRUE(e->get_lane() >= 0 && e->get_lane() <= 7);
            EXPECT_TRUE(e->get_sustainLength() >= 0 && std::isfinite(e->get_sustainLength()));
            e->get_noteType();
        }
    }
    // Reading the written text again throws if write-back produced something that is not a chart.
    Song::fromText(song->stringify());
    return playable;
}
}  // namespace

// playable counts entries that readEverything accepts, while faults counts what the loader
// reports, sections included, so the two need not add up to the number of entries. In "negative
// numbers" the two faults are one entry and the section length of -16.
TEST_F(SongTest, EntryFaultsAreLeftForTheReadersToSkipWithOneTracePerChart) {
    struct Case {
        const char* what;
        std::string sections;
        size_t playable;
        size_t faults;  // 0: no trace
    };
    // Lane 7.0 passes as a whole number but 1.5 does not. An entry needs three positions and the
    // fourth may be left out.
    const Case cases[] = {
        {"wrong types",
         R"([{"sectionNotes": [["0", 1, 0], [0, "1", 0], [0, 1, "0"], [0, 1, 0, "x"], 5, [0, 1, 0, 1.5]]}])",
         0, 6},
        {"lanes outside 0..7",
         R"([{"sectionNotes": [[0, -1, 0], [0, 8, 0], [0, 1.5, 0], [0, 4294967297, 0], [0, 7.0, 0]]}])", 1,
         4},
        {"negative numbers", R"([{"sectionNotes": [[-5, 1, 0], [0, 1, -1]], "lengthInSteps": -16}])", 1, 2},
        {"huge numbers",
         R"([{"sectionNotes": [[1e300, 1, 1e300], [0, 1, 0, 2147483648], [-1e308, 1e308, 0]], "lengthInSteps": 1e300, "changeBPM": true, "bpm": 1e-310}, {"lengthInSteps": 4294967296, "changeBPM": true, "bpm": 0.001}, {"lengthInSteps": 2147483647, "changeBPM": true, "bpm": 1e308}, {"lengthInSteps": 2147483647}])",
         1, 2},
        {"short entries", R"([{"sectionNotes": [[], [0], [0, 1], [0, 1, 0]]}])", 1, 3},
        {"sections that are not records",
         R"([5, "x", null, [], {"sectionNotes": {"0": [0, 1, 0]}}, {"sectionNotes": null}])", 0, 6},
        {"missing sections", R"([])", 0, 0},
    };
    for (const Case& c : cases) {
        traces.clear();
        Ref<Song> song =
            Song::fromText(R"({"song": {"song": "x", "bpm": 120, "notes": )" + c.sections + "}}");
        const std::string summary =
            c.faults == 1 ? "1 fault is skipped" : std::to_string(c.faults) + " faults are skipped";
        // These checks come before readEverything, because that loads the written chart again and
        // can add a trace of its own.
        EXPECT_EQ(tracesWith("skipped where read"), c.faults ? 1u : 0u) << c.what;
        if (c.faults) {
            EXPECT_EQ(tracesWith(summary), 1u) << c.what << ": " << (traces.empty() ? "" : traces[0]);
        }
        EXPECT_EQ(readEverything(song), c.playable) << c.what;
    }
    // A chart read on the free-play worker reports its entry faults too, once it becomes a song.
    traces.clear();
    // parseRecord only hands back the record and leaves no trace; fromRecord then takes the record
    // over, sets validScore and reports the faults under the name "w".
    Dynamic record;
    std::string error;
    ASSERT_TRUE(Song::parseRecord(R"(  {"song": {"notes": [{"sectionNotes": [[0, 9, 0]]}]}} trailing)", "w",
                                  record, error));
    EXPECT_EQ(tracesWith("Chart w: 1 fault is skipped"), 0u);
    EXPECT_EQ(Song::fromRecord(std::move(record), "w")->get("validScore"), Dynamic(true));
    EXPECT_EQ(tracesWith("Chart w: 1 fault is skipped"), 1u);
    Ref<Song> bare = Song::fromText(R"({"song": {"song": "x"}})");
    EXPECT_EQ(readEverything(bare), 0u);
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
}

TEST_F(SongTest, AMillionEntriesLoadWithOneTrace) {
    std::string sections = "[{\"lengthInSteps\": 16, \"sectionNotes\": [";
    // Odd entries get lane 9, which is out of range, and even ones lane 3, so half of the million
    // are faulty and the first fault is entry 1, counted from 0.
    for (int i = 0; i < 1000000; ++i) sections += i % 2 ? "[1,9,0]," : "[2,3,0],";
    // Overwrites the comma after the last entry with the bracket that closes the list.
    sections.back() = ']';
    sections += "}]";
    Ref<Song> song = Song::fromText(R"({"song": {"bpm": 120, "notes": )" + sections + "}}");
    ASSERT_EQ(song->get_notes()[0]->get_sectionNotes().size(), 1000000u);
    size_t playable = 0;
    for (const Ref<NoteEntry>& e : song->get_notes()[0]->get_sectionNotes())
        playable += e->fault() == nullptr;
    EXPECT_EQ(playable, 500000u);
    EXPECT_EQ(tracesWith("500000 faults are skipped where read; the first: section 0, entry 1: lane is not "
                         "an integer in 0..7"),
              1u);
}

// Hostile text made by mutating a real chart: every outcome is a chart or an Error.
TEST_F(SongTest, MutatedChartsGiveAChartOrAnErrorNeverACrash) {
    const std::string base = std::string(TUTORIAL);
    const std::string pieces[] = {
        "{",        "}",  "[",     "]",    "\"",      ",",         ":",
        "\\",       "-",  "1e999", "null", "true",    "\"notes\"", "\"sectionNotes\"",
        "\"song\"", "[[", "]]",    "0",    "\\u0000", "\xff"};
    // The fixed seed, used without a standard distribution, gives the same 3000 texts on every
    // run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    int charts = 0, errors = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, which insert, erase and substr all allow; only
            // the overwrite in case 2 needs a character there.
            const size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
                case 0: text.insert(at, pieces[rng() % std::size(pieces)]); break;
                case 1: text.erase(at, rng() % 12); break;
                case 2:
                    if (at < text.size()) text[at] = static_cast<char>(rng());
                    break;
                // Joins a head and a tail cut at independent points: a tail starting before the
                // head's end repeats text, one starting after it drops text.
                default: text = text.substr(0, at) + text.substr(rng() % (text.size() + 1)); break;
            }
        }
        // Only platform::Error counts as a refusal. Any other exception leaves the test body and
        // fails it.
        try {
            Ref<Song> song = Song::fromText(text);
            readEverything(song);
            ++charts;
        } catch (const platform::Error&) {
            ++errors;
        }
    }
    // Both outcomes occur, so the mutations reach past the parser.
    EXPECT_GT(charts, 100);
    EXPECT_GT(errors, 100);
}

// Every value of a real chart replaced in turn by values of every other type.
TEST_F(SongTest, EveryValueOfAChartMayHaveAnyType) {
    const Dynamic base = Dynamic::parse(TUTORIAL);
    const Dynamic replacements[] = {nullptr,
                                    true,
                                    -1,
                                    1e308,
                                    -0.5,
                                    "text",
                                    Dynamic::array(),
                                    Dynamic::object(),
                                    Dynamic::parse("[[1,2,3]]"),
                                    Dynamic::parse(R"({"sectionNotes": 1})")};
    // flatten() lists only the leaves, so each path is also climbed to its parents: "/song/bpm"
    // adds itself and "/song". The empty pointer is left out, so the document stays an object, and
    // a shared parent is tried once for each leaf below it.
    std::vector<Dynamic::json_pointer> pointers;
    const Dynamic flat = base.flatten();
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        Dynamic::json_pointer p(it.key());
        for (; !p.empty(); p = p.parent_pointer()) pointers.push_back(p);
    }
    for (const auto& p : pointers) {
        for (const Dynamic& r : replacements) {
            // A fresh copy each time keeps the damage to one value, and dumping it sends the
            // change through the parser like a real file.
            Dynamic doc = base;
            doc[p] = r;
            try {
                readEverything(Song::fromText(doc.dump()));
            } catch (const platform::Error&) {
            }
        }
    }
}
