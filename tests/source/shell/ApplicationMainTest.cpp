/*
 * Checks what the program decides before its window opens: the default window settings, which
 * command-line options change them or are refused, and which asset libraries get preloaded from
 * which root folder. Window options pass through two separate steps, and the tests show where
 * these differ: refusal() judges the whole command line, while applyWindowArguments() changes the
 * config it is given and traces what it ignores. ManifestResources keeps its results in static
 * fields, so each init() replaces what the previous one left.
 */
#include "source/shell/ApplicationMain.h"

#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "source/shell/GameFolder.h"
#include "source/shell/ManifestResources.h"

using game::ApplicationMain;
using game::ManifestResources;

namespace {

TEST(ApplicationMainTest, TheProjectsWindowAndMetaData) {
    platform::Window::Config w = ApplicationMain::windowAttributes();
    EXPECT_EQ(w.title, "Quaverly: Pellox");
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 720);
    EXPECT_TRUE(w.resizable);
    EXPECT_FALSE(w.fullscreen);
    const auto& meta = ApplicationMain::meta();
    ASSERT_EQ(meta.size(), 6u);
    // The entries are compared by position, so their order counts as well: "build" comes first and
    // "version" last of the six.
    EXPECT_EQ(meta[0], (std::pair<std::string, std::string>{"build", "960"}));
    EXPECT_EQ(meta[5], (std::pair<std::string, std::string>{"version", "0.2.7.1"}));
}

// A bare switch such as --window-fullscreen means true. A value that cannot be read is traced and
// leaves the field as it was, so the width stays 800 although -5 comes later in the list.
TEST(ApplicationMainTest, WindowOptionsTakeOnlyKnownNamesAndSoundValues) {
    GameFolder traces;
    platform::Window::Config w = ApplicationMain::windowAttributes();
    ApplicationMain::applyWindowArguments(
        {"--window-width=800", "--window-height=99999", "--window-fullscreen", "--window-resizable=false",
         "--window-title=Test", "update", "--window-x=10", "--window-depth=true", "--window-hidden=maybe",
         "--window-width=-5", "--window-height=12px", "--other=1"},
        w);
    EXPECT_EQ(w.width, 800);
    // 99999 is a valid number but too large, so it is limited to 16384. The later 12px is refused
    // and does not disturb that.
    EXPECT_EQ(w.height, 16384);
    EXPECT_TRUE(w.fullscreen);
    EXPECT_FALSE(w.resizable);
    EXPECT_FALSE(w.hidden);
    EXPECT_EQ(w.title, "Test");
    EXPECT_TRUE(traces.traced("Ignoring the option --window-x=10: the window does not support it"));
    EXPECT_TRUE(traces.traced("Ignoring the option --window-depth=true: unknown window option"));
    EXPECT_TRUE(traces.traced("Ignoring the option --window-hidden=maybe: not true or false"));
    EXPECT_TRUE(traces.traced("Ignoring the option --window-width=-5: not a whole number"));
    EXPECT_TRUE(traces.traced("Ignoring the option --window-height=12px: not a whole number"));
    // Starts again from the defaults. Zero is a whole number, so it is raised to the smallest
    // size, 1, whereas -5 above was rejected outright.
    w = ApplicationMain::windowAttributes();
    ApplicationMain::applyWindowArguments({"--window-width=0"}, w);
    EXPECT_EQ(w.width, 1);
}

// An empty result means the command line is accepted. --window-x passes here although applying it
// only traces a message, while --window-depth is refused. --record takes the following argument as
// its file: "keys.json" is fine after it, but on its own it counts as an unknown option, and an
// empty file name is the same as none.
TEST(ApplicationMainTest, TheCommandLineRefusesWhatTheWindowProgramDoesNotTake) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> refusal;
    } cases[] = {
        {{}, std::nullopt},
        {{"--debugger", "--legacy-options", "--record", "keys.json", "update"}, std::nullopt},
        {{"--window-width=800", "--window-fullscreen", "--window-title=A = B", "--window-x=3"}, std::nullopt},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--debugger", "-h"}, "unknown option \"-h\""},
        {{"--window-depth=3"}, "unknown option \"--window-depth=3\""},
        {{"--window-"}, "unknown option \"--window-\""},
        {{"--play", "tutorial"}, "unknown option \"--play\""},
        {{"--record"}, "--record needs a file"},
        {{"--record", ""}, "--record needs a file"},
        {{"keys.json"}, "unknown option \"keys.json\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplicationMain::refusal(c.args), c.refusal) << c.args.size();
    const std::string usage = ApplicationMain::usage();
    for (const char* option : {"--debugger", "--legacy-options", "--record <file>", "--window-width=<n>",
                               "--window-height=<n>", "--window-fullscreen", "--window-resizable",
                               "--window-hidden", "--window-title=<text>", "--help", "pellox update"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// A missing config or rootPath gives "./". Otherwise a slash is added only where there is none, so
// "data" and "data/" both become "data/".
TEST(ManifestResourcesTest, TheRootFolderOfTheManifests) {
    struct Case {
        platform::Dynamic config;
        const char* root;
    } cases[] = {
        {nullptr, "./"},
        {platform::Dynamic::object(), "./"},
        {{{"rootPath", "data"}}, "data/"},
        {{{"rootPath", "data/"}}, "data/"},
    };
    for (const Case& c : cases) {
        // The null case is passed as a null pointer, not as a pointer to a null value, which
        // covers a start without any config.
        ManifestResources::init(c.config.is_null() ? nullptr : &c.config);
        EXPECT_EQ(ManifestResources::rootPath, c.root) << c.config.dump();
        EXPECT_EQ(ManifestResources::preloadLibraryNames,
                  (std::vector<std::string>{"songs", "shared", "default"}));
        EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
    }
}

TEST(ManifestResourcesTest, LibrariesLoadFromTheManifestsUnderTheRoot) {
    GameFolder folder;
    folder.add("assets/shared/images/logo.png").add("assets/images/menuBG.png");
    ASSERT_TRUE(folder.load());
    // Drops libraries that earlier tests may have registered, so the first init() has to rely on
    // the manifests.
    platform::Assets::reset();
    platform::Dynamic config = {{"rootPath", folder.dir.str()}};
    ManifestResources::init(&config);
    for (const char* name : ManifestResources::LIBRARIES)
        EXPECT_TRUE(platform::Assets::loadLibrary(name)) << name;
    EXPECT_TRUE(platform::Assets::exists("shared:assets/shared/images/logo.png", "IMAGE"));
    // A library already there is preloaded as it is, not made again.
    ManifestResources::init(&config);
    // All three libraries are registered by now, so the second init() lists them as objects and
    // leaves no names to be loaded.
    EXPECT_EQ(ManifestResources::preloadLibraries.size(), 3u);
    EXPECT_TRUE(ManifestResources::preloadLibraryNames.empty());
    EXPECT_TRUE(ManifestResources::registerFonts().empty());
}

}  // namespace
