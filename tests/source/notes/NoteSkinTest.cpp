/*
 * Checks how a note turns its skin, style and type into a sheet, frames, colouring and size, and
 * how sustain trails are built from a head note. The fixture starts a test engine and sheet
 * libraries, then the tests create notes through Note::create or Note::appendSustainTrail and read
 * back the graphic key, animation frames, shader and scale. Saved settings, the hand-over song and
 * Conductor::stepCrochet are shared state that feeds note creation, so a test sets them before it
 * makes the notes. Failures to find an image are checked through the traces that the libraries
 * count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/NoteSheets.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace game;

namespace {

// The engine is declared before the libraries, so it is built first and destroyed last.
class NoteSkinTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    note_sheets::Libraries libraries;

    // Both settings are pinned because the expected scales and flips depend on them. A saved
    // scroll speed of 1 makes the chart's speed count, and with downscroll off the sustain pieces
    // are not flipped.
    NoteSkinTest() {
        engine.start();
        SaveValue::set("scrollSpeed", 1);
        SaveValue::set("downscroll", false);
    }

    // A note without a graphic, or a graphic without a key, gives an empty string, so a null
    // handle is not dereferenced.
    static String keyOf(const Note& n) {
        return n.get_graphic() && n.get_graphic()->key ? *n.get_graphic()->key : String();
    }
    // An unknown animation gives an empty list, which then fails the comparison with the expected
    // frames instead of crashing the test.
    static std::vector<Int> framesOf(const Note& n, const String& anim) {
        Ref<vexel::VxAnimation> a = n.animation->getByName(anim);
        return a && a->frames ? *a->frames : std::vector<Int>{};
    }
    // Replaces the hand-over song with a minimal one that has no notes. The speed is written as a
    // decimal number, so 2.5 becomes 2.500000 in the JSON. The song stays in place until something
    // assigns another.
    static void useChartSpeed(Float speed) {
        PlayHandOver::game.song = Song::fromText(
            "{\"song\": {\"song\": \"t\", \"notes\": [], \"bpm\": 100, \"speed\": " + std::to_string(speed) +
            "}}");
    }
};

}  // namespace

TEST_F(NoteSkinTest, EachStyleAndTypePicksItsSheetFramesAndColouring) {
    struct Case {
        const char* style;
        Int type;
        const char* sheet;  // the end of the graphic's key
        std::vector<Int> green;
        Float rate;
        // True when the lane palette is applied: the colour handle is enabled and the note carries
        // a shader. Both are checked, since a note can have a handle that is switched off.
        bool recoloured;
    };
    // The same type can look different by style. Type 15 is an ordinary recoloured note in the
    // default style but has four frames of its own in the pixel style, and type 5 is animated in
    // the default style but a single frame in the hardcore one.
    const Case cases[] = {
        {"default", 0, "noteSkins/funky.png", {6}, 30, true},
        {"default", 15, "noteSkins/funky.png", {6}, 30, true},
        {"default", 2, "noteSkins/specialNotes.png", {2}, 30, false},
        {"default", 3, "noteSkins/specialNotes.png", {18}, 30, false},
        {"default", 5, "noteSkins/specialNotes.png", {12, 13, 14, 15}, 12, false},
        {"default", 13, "noteSkins/specialNotes.png", {20, 21, 22, 23}, 12, false},
        {"stage", 14, "noteSkins/specialNotes.png", {20, 21, 22, 23}, 12, false},
        {"hardcore", 0, "noteSkins/hardcore/funky.png", {6}, 30, true},
        {"hardcore", 2, "noteSkins/specialNotes.png", {6}, 30, false},
        {"hardcore", 5, "noteSkins/specialNotes.png", {12}, 30, false},
        {"hardcoreNormal", 0, "noteSkins/hardcore/funky.png", {6}, 30, true},
        {"pixel", 0, "noteSkins/funky.png", {6}, 30, true},
        {"pixel", 5, "noteSkins/specialNotes.png", {12, 13, 14, 15}, 12, false},
        // Off the play screen the arrow notes show their editor frames.
        {"pixel", 13, "noteSkins/specialNotes.png", {28, 29, 30, 31}, 12, false},
        {"pixel", 14, "noteSkins/specialNotes.png", {32, 33, 34, 35}, 12, false},
        {"pixel", 15, "noteSkins/specialNotes.png", {24, 25, 26, 27}, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.style) + " type " + std::to_string(c.type));
        // Lane 2 is used for all the cases, which is why the animation read below is greenScroll.
        Ref<Note> n = Note::create(0, 2, nullptr, false, c.type, "funky", c.style);
        const String key = keyOf(*n);
        // Compares the end of the key, because the front holds the library and folder, as in
        // "shared:assets/shared/images/".
        EXPECT_EQ(key.substr(key.size() - std::string(c.sheet).size()), c.sheet);
        EXPECT_EQ(framesOf(*n, "greenScroll"), c.green);
        EXPECT_DOUBLE_EQ(n->animation->getByName("greenScroll")->frameRate, c.rate);
        EXPECT_EQ(n->rgbShader->get_enabled(), c.recoloured);
        EXPECT_EQ(n->shader != nullptr, c.recoloured);
        // 17-pixel frames at the pixel zoom of 6 give 102.
        EXPECT_DOUBLE_EQ(n->get_width(), 102);
        EXPECT_FALSE(n->antialiasing);
    }
    // The fixed hard skin comes through the note image cache, whatever the skin.
    Ref<Note> fixed = Note::create(0, 1, nullptr, false, 0, "normal", "hardcoreNormal");
    // Reads the last tracked asset, so this must directly follow the creation of the note. The
    // skin asked for was "normal", yet the hardcore sheet is loaded.
    EXPECT_EQ(NotePath::localTrackedAssets.back(),
              "shared:assets/shared/images/noteSkins/hardcore/funky.png");
    EXPECT_TRUE(fixed->get_graphic()->persist);
}

// A note of the style "default" takes the chart's style when the chart names one; a missing,
// null or empty one, or one that is no style, gives the plain sheet.
TEST_F(NoteSkinTest, ADefaultNoteTakesTheChartsStyleWhenItNamesOne) {
    // The first item is spliced into the song's JSON after the bpm, so a non-empty one starts with
    // its own comma and the empty one leaves the field out.
    const std::pair<const char*, const char*> cases[] = {
        {"", "noteSkins/funky.png"},
        {", \"noteStyle\": null", "noteSkins/funky.png"},
        {", \"noteStyle\": \"\"", "noteSkins/funky.png"},
        {", \"noteStyle\": 7", "noteSkins/funky.png"},
        {", \"noteStyle\": \"normal\"", "assets/images/NOTE_assets.png"},
    };
    for (const auto& [field, sheet] : cases) {
        SCOPED_TRACE(field);
        PlayHandOver::game.song =
            Song::fromText(String("{\"song\": {\"song\": \"t\", \"notes\": [], \"bpm\": 100") + field + "}}");
        // The temporary note lives to the end of this statement, and keyOf returns a copy, so the
        // key outlasts it.
        const String key = keyOf(*Note::create(0, 2));
        EXPECT_EQ(key.substr(key.size() - std::string(sheet).size()), sheet);
        // A style given to the note wins over the chart's.
        const String pixel = keyOf(*Note::create(0, 2, nullptr, false, 0, "funky", "pixel"));
        // 19 is the length of "noteSkins/funky.png".
        EXPECT_EQ(pixel.substr(pixel.size() - 19), "noteSkins/funky.png");
    }
    // The song is global, so it is cleared to keep this chart's style from reaching notes made
    // later.
    PlayHandOver::game.song = nullptr;
}

TEST_F(NoteSkinTest, TheAtlasStyleUsesTheAtlasColoursAtSevenTenths) {
    Ref<Note> n = Note::create(0, 0, nullptr, false, 0, "funky", "normal");
    EXPECT_EQ(keyOf(*n), "assets/images/NOTE_assets.png");
    EXPECT_FALSE(n->rgbShader->get_enabled());
    EXPECT_EQ(n->shader, nullptr);
    EXPECT_TRUE(n->antialiasing);
    EXPECT_DOUBLE_EQ(n->get_width(), 14);  // 0.7 of the 20-pixel frame
    for (const char* anim : {"purpleScroll", "redholdend", "bluehold"})
        EXPECT_EQ(framesOf(*n, anim).size(), 1u) << anim;
    // A second note takes the cached atlas and its prefix lists.
    Ref<Note> m = Note::create(0, 3, nullptr, true, 0, "funky", "normal");
    EXPECT_EQ(m->get_frames(), n->get_frames());
    // The frame lists are compared as handles, not dereferenced as in framesOf: the point is that
    // the list is shared, not merely equal.
    EXPECT_EQ(m->animation->getByName("greenScroll")->frames, n->animation->getByName("greenScroll")->frames);
    EXPECT_DOUBLE_EQ(m->alpha, 0.6);
    // Types 9 and 11 ask for an atlas the pack does not hold here: a trace, no frames.
    Ref<Note> zolt = Note::create(0, 0, nullptr, false, 9, "funky", "normal");
    EXPECT_EQ(zolt->get_frames(), nullptr);
    EXPECT_EQ(libraries.tracesWith("Note atlas \"noteSkins/ZOLT_Notes\" is missing"), 1u);
}

TEST_F(NoteSkinTest, SheetsAreCutOnceAndSharedByEveryNoteOfTheLook) {
    Ref<Note> a = Note::create(0, 0), b = Note::create(0, 3);
    EXPECT_EQ(a->get_frames(), b->get_frames());
    EXPECT_EQ(a->animation->getByName("redScroll")->frames, b->animation->getByName("redScroll")->frames);
    // A destroyed graphic (a state switch) is loaded and cut afresh.
    Ref<vexel::VxGraphic> old = a->get_graphic();
    // The handle in old keeps the removed graphic alive, so its address cannot be reused and the
    // inequality below proves that a new one was made.
    vexel::VxG::bitmap->remove(old);
    Ref<Note> c = Note::create(0, 1);
    ASSERT_TRUE(c->get_graphic());
    EXPECT_NE(c->get_graphic(), old);
    EXPECT_TRUE(c->get_graphic()->bitmap && !c->get_graphic()->bitmap->get_disposed());
}

TEST_F(NoteSkinTest, SustainTrailsHaveTheirPiecesPlacesAndStretch) {
    Conductor::stepCrochet = 150;
    Ref<Note> head = Note::create(1000, 1);
    // Set before the trail is appended, because the pieces are expected to carry the head's value
    // from the start.
    head->mustPress = true;
    std::vector<Ref<Note>> trail;
    // 600 ms at 150 ms a step gives four pieces, at 1150, 1300, 1450 and 1600. They are linked in
    // a chain, the first to the head and the others to the piece before.
    Note::appendSustainTrail(*head, 600, 150, "funky", "default", trail);
    ASSERT_EQ(trail.size(), 4u);
    for (size_t i = 0; i < trail.size(); ++i) {
        Note& p = *trail[i];
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(p.strumTime, 1000 + 150.0 * Float(i + 1));
        EXPECT_EQ(&p.get_prevNote(), i == 0 ? head.get() : trail[i - 1].get());
        EXPECT_TRUE(p.mustPress);
        EXPECT_DOUBLE_EQ(p.alpha, 0.6);
        EXPECT_DOUBLE_EQ(p.multAlpha, 0.6);
        EXPECT_DOUBLE_EQ(p.originalHeightForCalcs, 6);
        // The skin is centred: 30 pixels, moved twice.
        EXPECT_DOUBLE_EQ(p.offsetX, 30);
        // Lane 1 starts at 50 + 112 = 162, and two moves of 30 bring the piece to 222. The 30 is
        // half the difference between the head's width of 102 and the piece's 42.
        EXPECT_DOUBLE_EQ(p.x, 50 + 112 + 60);
        EXPECT_DOUBLE_EQ(p.get_width(), 42);
        EXPECT_EQ(p.animation->get_curAnim()->name, i + 1 < trail.size() ? "bluehold" : "blueholdend");
        // Segments are stretched to a step at the scroll speed; the end is not.
        EXPECT_DOUBLE_EQ(p.scale->y, i + 1 < trail.size() ? 6 * (150.0 / 100 * 1.5 * 1) : 6);
        EXPECT_FALSE(p.flipY);
    }
    EXPECT_EQ(head->animation->get_curAnim()->name, "blueScroll");
    EXPECT_DOUBLE_EQ(head->scale->y, 6);
}

TEST_F(NoteSkinTest, TheStretchFollowsTheSavedOrTheChartsScrollSpeed) {
    struct Case {
        // The factor is step / 100 * 1.5 * speed, where speed is the saved value unless that is 1,
        // in which case it is the chart's. For saved 1, chart 2.5 and step 125: 1.25 * 1.5 * 2.5 =
        // 4.6875. With saved 2 the chart is ignored: 1.25 * 1.5 * 2 = 3.75.
        Float saved, chart, step, factor;
    };
    const Case cases[] = {
        {1, 2.5, 125, 4.6875},
        {2, 2.5, 125, 3.75},
        {1, 1, 150, 2.25},
        {0.5, 3, 100, 0.75},
    };
    for (const Case& c : cases) {
        SaveValue::set("scrollSpeed", c.saved);
        useChartSpeed(c.chart);
        Conductor::stepCrochet = c.step;
        Ref<Note> head = Note::create(0, 0);
        std::vector<Ref<Note>> trail;
        // Two steps make the shortest trail with both kinds of piece: one stretched segment and
        // one end.
        Note::appendSustainTrail(*head, c.step * 2, c.step, "funky", "default", trail);
        ASSERT_EQ(trail.size(), 2u);
        EXPECT_NEAR(trail[0]->scale->y, 6 * c.factor, 1e-9) << c.saved << " " << c.chart;
        EXPECT_DOUBLE_EQ(trail[1]->scale->y, 6);
        // The hold frame is 6 pixels high, so the height is 6 times the scale; this also shows
        // that the hitbox follows the stretch. In the first case the scale is 28.125 and the
        // height 168.75.
        EXPECT_NEAR(trail[0]->get_height(), 6 * 6 * c.factor, 1e-9);
    }
}

TEST_F(NoteSkinTest, DownscrollFlipsSustainPiecesOnly) {
    // Saved before the notes are made, as no update runs here and the flip must already be set on
    // creation.
    SaveValue::set("downscroll", true);
    Ref<Note> head = Note::create(0, 2);
    std::vector<Ref<Note>> trail;
    Note::appendSustainTrail(*head, 300, 150, "funky", "default", trail);
    EXPECT_FALSE(head->flipY);
    for (const Ref<Note>& p : trail) EXPECT_TRUE(p->flipY);
}

TEST_F(NoteSkinTest, OtherSkinsAndStylesPickTheirHoldSheets) {
    // A skin other than "funky" or "normal" is not centred and, in the pixel style, has
    // 17-pixel hold frames.
    note_sheets::addImage(*libraries.shared, "assets/shared/images/noteSkins/wide.png",
                          note_sheets::skinSheet());
    // 68 pixels across four lanes gives the 17-pixel frames, which at zoom 6 are 102 wide, as wide
    // as a head. Hence there is no centring offset, and x stays at 50.
    note_sheets::addImage(*libraries.shared, "assets/shared/images/noteSkins/wideEnds.png",
                          note_sheets::holdSheet(68));
    Ref<Note> head = Note::create(0, 0, nullptr, false, 0, "wide", "pixel");
    std::vector<Ref<Note>> trail;
    Note::appendSustainTrail(*head, 150, 150, "wide", "pixel", trail);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_DOUBLE_EQ(trail[0]->get_width(), 102);
    EXPECT_DOUBLE_EQ(trail[0]->offsetX, 0);
    EXPECT_DOUBLE_EQ(trail[0]->x, 50);

    // The duo style takes the plain holds for plain types and its own for its types, which do
    // not ship here: traced once however many notes ask.
    Ref<Note> plain = Note::create(0, 0, nullptr, true, 0, "funky", "borinsDuo");
    EXPECT_EQ(keyOf(*plain), "shared:assets/shared/images/noteSkins/normalEnds.png");
    EXPECT_FALSE(plain->rgbShader->get_enabled());
    EXPECT_DOUBLE_EQ(plain->originalHeightForCalcs, 6);
    for (int i = 0; i < 3; ++i) Note::create(0, 0, nullptr, true, 9, "funky", "borinsDuo");
    EXPECT_EQ(libraries.tracesWith("noteSkins/borinsDuoEnds.png\" is missing"), 1u);
}

TEST_F(NoteSkinTest, AMissingOrInvalidSkinLeavesTheNoteWithoutFramesAndATrace) {
    // "ghost" is a well-formed name with no image behind it, while the path-like one is rejected
    // as a name. The two cases leave different traces, checked after the loop.
    for (const char* skin : {"ghost", "../../etc/passwd", "a/b", "", "fun ky"}) {
        SCOPED_TRACE(skin);
        Ref<Note> n = Note::create(0, 1, nullptr, false, 0, skin);
        std::vector<Ref<Note>> trail;
        Note::appendSustainTrail(*n, 300, 150, skin, "default", trail);
        // The missing frames must be checked before draw, which fills them in with the
        // placeholder.
        EXPECT_EQ(n->get_frames(), nullptr);
        EXPECT_EQ(trail.back()->get_frames(), nullptr);
        // Drawing shows the engine's placeholder.
        n->draw();
        EXPECT_NE(n->get_frames(), nullptr);
    }
    // The loop asks for this skin for a head and its trail, yet the head image is reported once.
    EXPECT_EQ(
        libraries.tracesWith("Note image \"shared:assets/shared/images/noteSkins/ghost.png\" is missing"),
        1u);
    EXPECT_EQ(libraries.tracesWith("Note skin \"../../etc/passwd\" (not a valid name) is missing"), 1u);
    // No trace names an image path made from the rejected skin, so it is turned down at the name
    // check and not at the file lookup.
    EXPECT_EQ(libraries.tracesWith("etc/passwd.png"), 0u);
}

// The count is the number of whole steps in the length, so 99 ms at 100 ms a step gives 0. A
// negative or non-finite length, or a step of 0, also gives 0. A huge finite length is capped
// instead: 1e12 / 100 is 1e10, which is more than a 32-bit integer holds.
TEST_F(NoteSkinTest, SustainPiecesAreCountedSafely) {
    EXPECT_EQ(Note::sustainPieceCount(1000, 100), 10);
    EXPECT_EQ(Note::sustainPieceCount(99, 100), 0);
    EXPECT_EQ(Note::sustainPieceCount(-500, 100), 0);
    EXPECT_EQ(Note::sustainPieceCount(NAN, 100), 0);
    EXPECT_EQ(Note::sustainPieceCount(1000, 0), 0);
    EXPECT_EQ(Note::sustainPieceCount(INFINITY, 100), 0);
    EXPECT_EQ(Note::sustainPieceCount(1e12, 100), Note::MAX_SUSTAIN_PIECES);
    // One trace means that the infinite length was not treated as a cut, only the huge finite one.
    EXPECT_EQ(libraries.tracesWith("it is cut to 10000"), 1u);
}
