/*
 * Checks how asset keys turn into library ids, with and without a current level. The fixture
 * builds a game folder with files for the default, shared and week2 folders and loads it, then
 * clears the level, which is static state that the tests share. A key without a library name goes
 * through a search over registered libraries once a level is set, while a named library is
 * answered by string building alone. The week2 library stays unregistered until a test adds it, so
 * both the failing and the matching level candidate can be seen. The last test reaches the same
 * functions through the property registry.
 */
#include "source/shell/Paths.h"

#include <gtest/gtest.h>

#include <set>

#include "source/shell/GameFolder.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::Paths;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexel::VxG::initStatics();
        // The level is a static that outlives the fixture object, so it is cleared both here and
        // in TearDown; a level left over would turn plain default ids into searched ones.
        Paths::currentLevel.reset();
        folder.add("assets/images/menuBG.png")
            .add("assets/shared/images/onlyShared.png")
            .add("assets/shared/images/both.png")
            .add("assets/shared/data/notes.txt")
            .add("assets/week2/images/both.png");
        ASSERT_TRUE(folder.load());
    }
    void TearDown() override {
        Paths::currentLevel.reset();
        vexel::VxG::destroyStatics();
    }

    // A level library beside the manifests' three (the song start would register it).
    void registerWeek2() {
        // The ASSERT checks in this helper leave only the helper when they fail, and the calling
        // test runs on without a week2 library.
        std::string error;
        platform::AssetManifest m;
        m.name = "week2";
        m.assets.push_back({"assets/week2/images/both.png", "IMAGE", "assets/week2/images/both.png"});
        auto lib = platform::AssetLibrary::fromManifest(m, folder.dir.str(), error);
        ASSERT_TRUE(lib) << error;
        platform::Assets::registerLibrary("week2", lib);
    }

    GameFolder folder;
};

TEST_F(PathsTest, WithoutALevelEveryKeyIsADefaultLibraryIdWithoutACheck) {
    EXPECT_EQ(Paths::image("menuBG"), "assets/images/menuBG.png");
    // This file exists only in the shared folder, yet the default id comes back: without a level
    // nothing is looked up.
    EXPECT_EQ(Paths::image("onlyShared"), "assets/images/onlyShared.png");
    EXPECT_EQ(Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf");
}

TEST_F(PathsTest, WithALevelTheSearchGoesLevelThenSharedThenDefault) {
    // The mixed-case name is stored in lower case, which is what lets it match the library
    // registered as "week2" further down.
    Paths::setCurrentLevel("Week2");
    EXPECT_EQ(Paths::currentLevel, "week2");
    // week2 is not registered: its candidate fails and the shared library answers.
    EXPECT_EQ(Paths::image("both"), "shared:assets/shared/images/both.png");
    EXPECT_EQ(Paths::image("onlyShared"), "shared:assets/shared/images/onlyShared.png");
    // When no candidate exists, the default id is returned as it is, although that file does not
    // exist either.
    EXPECT_EQ(Paths::image("nowhere"), "assets/images/nowhere.png");
    registerWeek2();
    // The same key gave the shared id a few lines above; registering the level library is all that
    // changed, so the result is looked up again on each call.
    EXPECT_EQ(Paths::image("both"), "week2:assets/week2/images/both.png");
    EXPECT_EQ(Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf");
}

TEST_F(PathsTest, TheSearchAsksForTheType) {
    Paths::setCurrentLevel("week2");
    // The shared text asset answers a text request; an image request for it misses.
    EXPECT_EQ(Paths::file("data/notes.txt"), "shared:assets/shared/data/notes.txt");
    // The shared library does hold this path, but as text, so the search ends at the unchecked
    // default id.
    EXPECT_EQ(Paths::file("data/notes.txt", "IMAGE"), "assets/data/notes.txt");
    EXPECT_EQ(Paths::txt("notes"), "shared:assets/shared/data/notes.txt");
}

// The search checks its candidates as Assets::exists would: slash runs fold and the id
// splits at its first colon, also where the key or the level name brings them in.
TEST_F(PathsTest, CandidatesFoldAndSplitLikeEveryLookup) {
    std::string error;
    // Registers a library holding one image under the given id. The file behind it is the same for
    // each, since only the id matters to the search.
    auto library = [&](const std::string& name, const std::string& id) {
        auto lib = platform::AssetLibrary::create(name, folder.dir.str(), error);
        ASSERT_TRUE(lib) << error;
        ASSERT_TRUE(lib->addFile(id, "IMAGE", "assets/week2/images/both.png"));
        platform::Assets::registerLibrary(name, lib);
    };
    library("wk/", "assets/wk/images/both.png");
    // Level "a:b" gives the candidate "a:b:assets/a:b/images/both.png". Split at its first colon,
    // that is library "a" and id "b:assets/a:b/images/both.png", which is why the library and id
    // are registered in this odd form.
    library("a", "b:assets/a:b/images/both.png");
    library("week2", "assets/week2/images/both.png");
    // Folding serves the lookup only: the returned id keeps its slashes as written, so
    // "images//both.png" matches the asset with one slash but comes back with two. A slash at the
    // end is not dropped, so "images/both.png/" finds nothing and falls through to the default id.
    struct Case {
        const char* level;
        const char* file;
        const char* want;
    } cases[] = {
        {"week2", "images//both.png", "week2:assets/week2/images//both.png"},
        {"week2", "/images/both.png", "week2:assets/week2//images/both.png"},
        {"week2", "images///onlyShared.png", "shared:assets/shared/images///onlyShared.png"},
        {"wk/", "images/both.png", "wk/:assets/wk//images/both.png"},
        {"a:b", "images/both.png", "a:b:assets/a:b/images/both.png"},
        {"week2", "images/both.png/", "assets/images/both.png/"},
        {"", "images/both.png", "shared:assets/shared/images/both.png"},
    };
    for (const Case& c : cases) {
        // Assigned directly instead of through setCurrentLevel, so the level name enters the
        // search exactly as the table has it.
        Paths::currentLevel = c.level;
        EXPECT_EQ(Paths::file(c.file, "IMAGE"), c.want) << c.level << " " << c.file;
    }
}

TEST_F(PathsTest, ANamedLibrarySkipsTheSearch) {
    Paths::setCurrentLevel("week2");
    // The calls run while the table is built, so the level must be set before it. Most of these
    // files do not exist, which shows that a named library is not checked. "preload" and "default"
    // both give an id without a prefix, but the match is case-sensitive: "Default" counts as a
    // library of its own. Song names are put in lower case, "Fortress" becoming "fortress".
    struct Case {
        std::string got, want;
    } cases[] = {
        {Paths::image("x", "shared"), "shared:assets/shared/images/x.png"},
        {Paths::txt("k", "shared"), "shared:assets/shared/data/k.txt"},
        {Paths::xml("k", "shared"), "shared:assets/shared/data/k.xml"},
        {Paths::json("k", "shared"), "shared:assets/shared/data/k.json"},
        {Paths::lua("k", "shared"), "shared:assets/shared/data/k.lua"},
        {Paths::luaImage("k", "shared"), "shared:assets/shared/data/k.png"},
        {Paths::languageFile("de-de", "shared"), "shared:assets/shared/languages/de-de.json"},
        {Paths::shaderFragment("k", "shared"), "shared:assets/shared/shaders/k.frag"},
        {Paths::sound("k", "shared"), "shared:assets/shared/sounds/k.ogg"},
        {Paths::music("k", "shared"), "shared:assets/shared/music/k.ogg"},
        {Paths::video("k", "shared"), "shared:assets/shared/videos/k.mp4"},
        {Paths::image("k", "preload"), "assets/images/k.png"},
        {Paths::image("k", "default"), "assets/images/k.png"},
        {Paths::getLibraryPath("a.txt"), "assets/a.txt"},
        {Paths::getLibraryPath("a.txt", "default"), "assets/a.txt"},
        {Paths::getLibraryPath("a.txt", "Default"), "Default:assets/Default/a.txt"},
        {Paths::getPreloadPath("a.txt"), "assets/a.txt"},
        {Paths::inst("Fortress"), "songs:assets/songs/fortress/Inst.ogg"},
        {Paths::voices("Fortress"), "songs:assets/songs/fortress/Voices.ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(PathsTest, RandomSoundsDrawFromBothEnds) {
    std::set<std::string> seen;
    // With even draws, the chance that 200 of them miss one of the three numbers is about 3 *
    // (2/3)^200, so the test does not fail by bad luck. Comparing whole sets also catches a number
    // outside 1 to 3.
    for (int i = 0; i < 200; ++i) seen.insert(Paths::soundRandom("miss", 1, 3));
    EXPECT_EQ(seen, (std::set<std::string>{"assets/sounds/miss1.ogg", "assets/sounds/miss2.ogg",
                                           "assets/sounds/miss3.ogg"}));
}

TEST_F(PathsTest, FunctionsAndTheLevelByName) {
    // These members are static, so the registry takes nullptr in place of an object.
    const vexel::VxPropertyRegistry& r = Paths::staticProperties();
    r.set(nullptr, "currentLevel", "week2");
    EXPECT_EQ(Paths::currentLevel, "week2");
    EXPECT_EQ(r.call(nullptr, "image", {vexel::VxValue("onlyShared")}).as<std::string>(),
              "shared:assets/shared/images/onlyShared.png");
    EXPECT_EQ(r.call(nullptr, "image", {vexel::VxValue("x"), vexel::VxValue("shared")}).as<std::string>(),
              "shared:assets/shared/images/x.png");
    // A null value empties the optional level instead of storing some text for it.
    r.set(nullptr, "currentLevel", nullptr);
    EXPECT_FALSE(Paths::currentLevel);
    EXPECT_FALSE(r.has("SOUND_EXT"));
}

}  // namespace
