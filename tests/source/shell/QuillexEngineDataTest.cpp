/*
 * Checks how initSave() completes and repairs the bound save record, and what it passes on to the
 * rest of the game. The fixture binds a record in a temporary save folder and fixes the system
 * locale to de-DE; tests put values into the record, run initSave() and read the same record back.
 * Cases include missing keys, the frame-rate cap, the language and the chat key, along with the
 * values copied to Conductor, Main and the stage. GameFolder supplies the language files and
 * collects the trace messages the tests look for.
 */
#include "platform/core/Dynamic.h"
#include "source/shell/QuillexEngineData.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/Locale.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Conductor.h"
#include "source/shell/GameFolder.h"
#include "source/shell/Main.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using game::QuillexEngineData;
using platform::Dynamic;

namespace {

class InitSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the record is bound, so that the save lands in the temporary folder.
        platform::SharedObject::setSaveRoot(saves.str());
        vexel::VxG::initStatics();
        ASSERT_TRUE(vexel::VxG::save->bind("zorble", "tessmorrow"));
        // The lambda refers to this fixture, so TearDown has to put the previous provider back
        // before the object goes away.
        previousLocale = platform::Locale::setProvider([this] { return locale; });
    }
    void TearDown() override {
        platform::Locale::setProvider(previousLocale);
        vexel::VxG::destroyStatics();
        // A static that initSave() overwrites from the record; one test turns it off, and the next
        // should not inherit that.
        game::Main::watermarks = true;
        // A root made by a test leaves its counters behind; the next screen would read them.
        game::Main::fpsCounter = nullptr;
        game::Main::watermark = nullptr;
    }

    Dynamic& data() { return *vexel::VxG::save->data; }
    void languages(std::initializer_list<const char*> codes) {
        for (const char* c : codes) folder.add(std::string("assets/languages/") + c + ".json", "{}");
        // Two decoys beside the requested codes: a JSON file one folder deeper and a file with
        // another ending. No expected language comes from them.
        folder.add("assets/languages/sub/xx-yy.json", "{}").add("assets/languages/readme.txt");
        ASSERT_TRUE(folder.load());
    }

    TempDir saves;
    GameFolder folder;
    platform::Locale locale{"de", "DE"};
    platform::Locale::Provider previousLocale;
};

TEST_F(InitSaveTest, ANewRecordGetsEveryDefault) {
    languages({"de-de", "en-us"});
    QuillexEngineData::initSave();
    // The whole record is compared, so a default that is added, dropped or changed in initSave()
    // must be changed here too. The language is the one value that depends on the set-up: locale
    // de-DE with a de-de file present.
    const Dynamic want = Dynamic::parse(R"({
        "newInput": true, "isFirstTime": true, "downscroll": false, "dfjk": false,
        "accuracyDisplay": true, "offset": 0, "vfx": true, "songPosition": true, "fps": false,
        "changedHitX": -1, "changedHitY": -1, "changedHit": false, "fpsRain": false, "splash": true,
        "legacyDeath": true, "fpsCap": 120, "scrollSpeed": 1, "npsDisplay": false, "MiddleScroll": false,
        "frames": 10, "accuracyMod": 0, "watermark": true, "language": "de-de", "forceUnicode": false,
        "ghost": true, "distractions": true, "flashing": true, "resetButton": false,
        "dialoguesFreeplay": false, "botplay": false, "cpuStrums": false, "fullscreenBind": "F11",
        "noteSkinInt": 0, "noteSkin": "funky", "colorblind": 0, "comboAlert": true, "firstLaunch": true
    })");
    EXPECT_EQ(data(), want) << data().dump(1);
    EXPECT_TRUE(data()["scrollSpeed"].is_number_integer());
    EXPECT_TRUE(folder.traced("System language is: de"));
    EXPECT_TRUE(folder.traced("System reg is: de-de"));
    EXPECT_EQ(game::Conductor::safeFrames, 10);
    // Ten frames at 60 per second last 10 / 60 * 1000 = 166.67 ms, and the expected value is the
    // whole part. The five frames in the next test give 83.33 and so 83.
    EXPECT_EQ(game::Conductor::safeZoneOffset, 166);
}

TEST_F(InitSaveTest, PresentKeysStayAndNullsCountAsMissing) {
    languages({"en-us"});
    data()["downscroll"] = true;
    data()["ghost"] = nullptr;
    data()["changedHit"] = true;
    data()["frames"] = 5;
    data()["watermark"] = false;
    QuillexEngineData::initSave();
    EXPECT_EQ(data()["downscroll"], true);
    EXPECT_EQ(data()["ghost"], true);
    // A new record gets changedHitX as -1, but with changedHit already saved as true the missing
    // position is not filled in.
    EXPECT_FALSE(data().contains("changedHitX"));
    EXPECT_EQ(game::Conductor::safeFrames, 5);
    EXPECT_EQ(game::Conductor::safeZoneOffset, 83);
    EXPECT_FALSE(game::Main::watermarks);
}

TEST_F(InitSaveTest, FrameRateCapIsKeptInItsRange) {
    languages({"en-us"});
    // Both ends, 60 and 285, are kept. A value outside is replaced by the default and not moved to
    // the nearest end: 286 becomes 120, not 285. Fractions such as 144.5 survive, while null and
    // text count as unusable.
    const std::pair<Dynamic, Dynamic> cases[] = {{285, 285},     {60, 60},       {286, 120},    {59, 120},
                                                 {nullptr, 120}, {144.5, 144.5}, {"fast", 120}, {-1, 120}};
    for (const auto& [saved, kept] : cases) {
        data()["fpsCap"] = saved;
        QuillexEngineData::initSave();
        EXPECT_EQ(data()["fpsCap"], kept) << saved.dump();
    }
}

TEST_F(InitSaveTest, SavedLanguagesAreMigratedAndChecked) {
    // Only these codes have files. Results such as "de-de" and "fr-fr" therefore show that a short
    // code is expanded, and a well-formed tag kept, without a matching file.
    languages({"en-us", "x", "pt_BR"});
    // The code ends up in a file name under the languages folder, so values with path parts fall
    // back to "en-us", as do numbers and arrays. "nb" does not follow the doubling seen in "de" to
    // "de-de"; it maps to "no-no". The underscore in "en_gb" becomes a hyphen because no file has
    // that exact name.
    const std::pair<Dynamic, const char*> cases[] = {
        {"de", "de-de"},
        {"en", "en-us"},
        {"fr", "fr-fr"},
        {"it", "it-it"},
        {"nb", "no-no"},
        {"en_gb", "en-gb"},
        {"pt_BR", "pt_BR"},  // the folder's own file keeps its "_"
        {"EN-GB", "EN-GB"},
        {"de-de", "de-de"},
        {"pt-br-x1", "pt-br-x1"},
        {"x", "x"},  // not a language tag, but a file of the folder
        {"../../etc/passwd", "en-us"},
        {"de/../../x", "en-us"},
        {"", "en-us"},
        {42, "en-us"},
        {Dynamic::array({"de"}), "en-us"},
    };
    for (const auto& [saved, code] : cases) {
        data()["language"] = saved;
        QuillexEngineData::initSave();
        EXPECT_EQ(data()["language"], code) << saved.dump();
    }
}

TEST_F(InitSaveTest, AFirstStartPicksTheSystemLanguageFromTheFolder) {
    // For locale de-DE the exact "de-de" wins, then plain "de", then "en-us", which is chosen even
    // when it has no file. Matching is case-sensitive, so "DE-DE" is passed over, and another
    // region such as "de-at" is not taken.
    struct Case {
        std::vector<std::string> files;
        const char* want;
    } cases[] = {
        {{"de-de", "en-us"}, "de-de"}, {{"de", "en-us"}, "de"}, {{"fr-fr"}, "en-us"},
        {{"DE-DE"}, "en-us"},          {{"de-at", "de"}, "de"}, {{}, "en-us"},
    };
    for (const Case& c : cases) {
        GameFolder f;
        for (const std::string& code : c.files) f.add("assets/languages/" + code + ".json", "{}");
        // Keeps the pack from being empty in the case without language files; a missing asset
        // library is tested separately below.
        f.add("assets/images/keep.png");
        ASSERT_TRUE(f.load());
        // A language that is present would be kept, so the choice of the previous case has to go
        // first.
        data().erase("language");
        QuillexEngineData::initSave();
        EXPECT_EQ(data()["language"], c.want) << ::testing::PrintToString(c.files);
    }
    // Without any asset library (an empty pack) the language is still chosen.
    platform::Assets::reset();
    data().erase("language");
    QuillexEngineData::initSave();
    EXPECT_EQ(data()["language"], "en-us");
}

TEST_F(InitSaveTest, TheChatKeyIsClearedEveryTime) {
    languages({"en-us"});
    for (int i = 0; i < 2; ++i) {
        data()["chatBind"] = "T";
        // Without this, the message from the first pass would satisfy the check in the second.
        folder.traces.clear();
        QuillexEngineData::initSave();
        EXPECT_TRUE(data()["chatBind"].is_null());
        EXPECT_TRUE(folder.traced("nulled out chat key"));
    }
    // The key is already null now, so the message must not appear again.
    folder.traces.clear();
    QuillexEngineData::initSave();
    EXPECT_FALSE(folder.traced("nulled out chat key"));
}

TEST_F(InitSaveTest, TheCapReachesTheRunningRootsStage) {
    languages({"en-us"});
    platform::Application::Config config;
    config.headless = true;
    config.frameRate = 120;
    platform::Application app(config);
    auto main = platform::makeRef<game::Main>();
    app.stage().addChild(main);
    // Inside the allowed range and different from the 120 the application starts with, so the
    // stage can only show 200 if the saved cap reached it.
    data()["fpsCap"] = 200;
    QuillexEngineData::initSave();
    EXPECT_EQ(app.stage().get_frameRate(), 200);
    app.stage().removeChild(main.get());
}

TEST(InitSaveUnbound, DoesNothingWithoutARecord) {
    // Serves only to collect traces here. The fixture is not used because it binds a record, which
    // this test must do without.
    GameFolder traces;
    vexel::VxG::initStatics();
    QuillexEngineData::initSave();
    EXPECT_TRUE(traces.traced("No save record is bound"));
    vexel::VxG::destroyStatics();
}

}  // namespace
