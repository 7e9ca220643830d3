/*
 * Tests how asset ids turn into paths, text, bytes and bitmaps. The fixture writes a game folder
 * and scans it into one JSON manifest per library; after loadAll() a lookup goes from the id, with
 * its optional "library:" prefix, through that library's manifest to a file under the game root.
 * Assets keeps its libraries and cache in static state, so the fixture calls reset() before and
 * after each test. Failed reads return an empty result and leave a trace, which the fixture
 * collects so that tests can count them.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A game folder laid out as the build lays it out: assets/ with the folders of the three
// libraries, and manifest/ written by the same scan the build's manifest tool runs.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::reset();
        previousSink = setTraceSink([this](const TraceLine& line) { traces.push_back(line.message); });
        game.write("assets/data/introText.txt", "hello--world\n");
        // Just the eight signature bytes of a PNG, enough for tests of ids and types. The decoding
        // test overwrites this file with a real image.
        game.write("assets/images/menuBG.png", std::string("\x89PNG\r\n\x1a\n", 8));
        game.write("assets/music/freakyMenu.ogg", "OggS-music");
        game.write("assets/sounds/scrollMenu.ogg", "OggS-sound");
        game.write("assets/videos/intro.mp4", "video");
        game.write("assets/fonts/vcr.ttf", "font");
        // This file and the one below have a dot name in their path, and the scan must leave both
        // out.
        game.write("assets/.keep", "");
        game.write("assets/data/.hidden/secret.txt", "hidden");
        game.write("assets/shared/images/logo.png", "shared-png");
        game.write("assets/shared/data/dialogue.txt", "shared-text");
        game.write("assets/songs/fortress/Inst.ogg", "inst");
        // Comes last, because the scan lists the files that exist at this moment. A test that adds
        // files later has to call it again before loading.
        writeManifests();
    }
    void TearDown() override {
        Assets::reset();
        // The sink holds this, so it must be gone before the fixture is destroyed.
        setTraceSink(previousSink);
    }

    void writeManifests() {
        // The folder of "default" contains those of the other two libraries. Files below
        // assets/shared and assets/songs go to their own library and are not listed twice.
        auto manifests = AssetManifest::scanLibraries(
            game.str(),
            {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const AssetManifest& m : manifests) game.write("manifest/" + m.name + ".json", m.toJson());
    }

    // Uses the manifests on disk, so a test can replace one of them first and then load.
    bool loadAll() { return Assets::loadManifests(game.str(), {"default", "shared", "songs"}); }

    TempDir game;
    std::vector<std::string> traces;
    TraceSink previousSink;
};

}  // namespace

// The fold scans eight bytes at a time, then the rest one by one: pairs at the start, across
// an eight-byte step, in the last bytes, and ids with none at all.
TEST(Assets, FoldSlashesFoldsEveryRunWherever) {
    // A run of any length becomes one slash: "a///b////c/d//" has runs of 3, 4, 1 and 2 and gives
    // "a/b/c/d/". A leading or trailing run keeps one slash too, and text without a double slash
    // comes back equal.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"a/b", "a/b"},
        {"assets/shared/images/stage/prop1234.png", "assets/shared/images/stage/prop1234.png"},
        {"//assets/data/introText.txt", "/assets/data/introText.txt"},
        {"abcdefg//hijklmnop", "abcdefg/hijklmnop"},                    // the pair spans bytes 7 and 8
        {"abcdefgh//ijklmnop", "abcdefgh/ijklmnop"},                    // the pair starts a step
        {"assets/data/introText.txt//", "assets/data/introText.txt/"},  // in the last bytes
        {"assets/data/introText.t//x", "assets/data/introText.t/x"},
        {"a///b////c/d//", "a/b/c/d/"},
        {"shared:assets/shared/images/stage//prop1234.png", "shared:assets/shared/images/stage/prop1234.png"},
    };
    for (const auto& [id, folded] : cases) {
        // New for each id, so no result can rest on text left by an earlier case.
        String storage;
        EXPECT_EQ(Assets::foldSlashes(id, storage), folded) << id;
    }
}

TEST_F(AssetsTest, ScanListsEveryFileOnceInItsOwnLibrary) {
    // The trailing slash in "assets/" must make no difference to the ids, which still start with
    // "assets/" and a single slash.
    auto manifests = AssetManifest::scanLibraries(
        game.str(), {{"default", {"assets/"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
    ASSERT_EQ(manifests.size(), 3u);
    // Puts the three fields of an entry into one string, so that a whole manifest is compared at
    // once and a failure prints readable lines.
    auto ids = [](const AssetManifest& m) {
        std::vector<std::string> out;
        for (auto& e : m.assets) out.push_back(e.id + " " + e.type + " " + e.file);
        return out;
    };
    // The order is part of the check: entries come sorted by path. The same .ogg ending gives
    // MUSIC below assets/music and SOUND below assets/sounds, and .mp4 falls back to BINARY.
    EXPECT_EQ(ids(manifests[0]), (std::vector<std::string>{
                                     "assets/data/introText.txt TEXT assets/data/introText.txt",
                                     "assets/fonts/vcr.ttf FONT assets/fonts/vcr.ttf",
                                     "assets/images/menuBG.png IMAGE assets/images/menuBG.png",
                                     "assets/music/freakyMenu.ogg MUSIC assets/music/freakyMenu.ogg",
                                     "assets/sounds/scrollMenu.ogg SOUND assets/sounds/scrollMenu.ogg",
                                     "assets/videos/intro.mp4 BINARY assets/videos/intro.mp4",
                                 }));
    EXPECT_EQ(ids(manifests[1]), (std::vector<std::string>{
                                     "assets/shared/data/dialogue.txt TEXT assets/shared/data/dialogue.txt",
                                     "assets/shared/images/logo.png IMAGE assets/shared/images/logo.png",
                                 }));
    // An .ogg outside the music folder is a SOUND, here below assets/songs.
    EXPECT_EQ(
        ids(manifests[2]),
        (std::vector<std::string>{"assets/songs/fortress/Inst.ogg SOUND assets/songs/fortress/Inst.ogg"}));

    // What is written reads back the same.
    String error;
    auto back = AssetManifest::parse(manifests[1].toJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "shared");
    EXPECT_EQ(ids(*back), ids(manifests[1]));
}

TEST_F(AssetsTest, IdentifiersResolveThroughTheirLibrary) {
    ASSERT_TRUE(loadAll());
    struct Case {
        const char* id;
        // An empty type accepts an asset of any kind.
        const char* type;
        bool found;
    };
    // An id without a prefix is looked up in "default" alone, and ids are matched exactly, case
    // included. BINARY fits an image as well, since any file can be read as bytes, but TEXT does
    // not.
    const Case cases[] = {
        {"assets/data/introText.txt", "TEXT", true},
        {"assets/data/introText.txt", "", true},
        {"assets/data/introText.txt", "IMAGE", false},
        {"default:assets/data/introText.txt", "TEXT", true},
        {"Default:assets/data/introText.txt", "TEXT", false},  // library names are exact
        {"shared:assets/shared/images/logo.png", "IMAGE", true},
        {"assets/shared/images/logo.png", "IMAGE", false},        // not in the default library
        {"songs:assets/songs/fortress/Inst.ogg", "MUSIC", true},  // sound and music stand for each other
        {"assets/music/freakyMenu.ogg", "SOUND", true},
        {"assets/videos/intro.mp4", "BINARY", true},
        {"assets/videos/intro.mp4", "TEXT", true},  // a file of unknown kind reads as text
        {"assets/images/menuBG.png", "BINARY", true},
        {"assets/images/menuBG.png", "TEXT", false},
        {"assets/fonts/vcr.ttf", "FONT", true},
        {"week2:assets/week2/images/logo.png", "IMAGE", false},  // no such library
        {"assets/.keep", "", false},
        {"assets/data/.hidden/secret.txt", "", false},
        {"assets/data/introtext.txt", "", false},
        {"./assets/data/introText.txt", "", false},
        // Runs of slashes fold into one (a path joined from an empty folder name), once and
        // nowhere else: a leading slash or a dot segment is still no identifier.
        {"assets/data//introText.txt", "TEXT", true},
        {"assets//data///introText.txt", "", true},
        {"shared:assets//shared/images/logo.png", "IMAGE", true},
        {"//assets/data/introText.txt", "", false},
        {"assets/data/./introText.txt", "", false},
        {"assets/data/introText.txt/", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Assets::exists(c.id, c.type), c.found) << c.id << " as " << c.type;

    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "hello--world\n");
    EXPECT_EQ(Assets::getText("shared:assets/shared/data/dialogue.txt"), "shared-text");
    EXPECT_EQ(Assets::getText("assets/data//introText.txt"), "hello--world\n");
    auto bytes = Assets::getBytes("songs:assets/songs/fortress/Inst.ogg");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "inst");
    // The path comes back absolute with links resolved, hence the comparison with the canonical
    // form.
    EXPECT_EQ(Assets::getPath("assets/videos/intro.mp4"),
              fs::canonical(game / "assets/videos/intro.mp4").string());
    // Nothing is traced up to here, although many exists() calls above answered false: asking
    // whether an asset exists is not an error.
    EXPECT_TRUE(traces.empty());

    EXPECT_EQ(Assets::getText("assets/data/missing.txt"), std::nullopt);
    EXPECT_EQ(Assets::getText("assets/images/menuBG.png"), std::nullopt);  // not text
    // One trace for the unknown id and one for the wrong type.
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[0].find("assets/data/missing.txt"), std::string::npos);

    // Ids from "default" are listed bare and those of other libraries with their prefix, so each
    // can be passed back to a lookup as it stands.
    EXPECT_EQ(Assets::list("IMAGE"),
              (std::vector<String>{"assets/images/menuBG.png", "shared:assets/shared/images/logo.png"}));
    // Asking for SOUND lists MUSIC too, in line with the lookups above.
    EXPECT_EQ(Assets::list("SOUND"),
              (std::vector<String>{"assets/music/freakyMenu.ogg", "assets/sounds/scrollMenu.ogg",
                                   "songs:assets/songs/fortress/Inst.ogg"}));
}

TEST_F(AssetsTest, LibrariesLoadByNameAndAnnounceChanges) {
    int changes = 0;
    int owner = 0;
    // The address of owner is the key under which the listener is removed at the end. The listener
    // refers to the local counter, so it must not outlive this test.
    Assets::addEventListener(
        Event::CHANGE, [&](Event&) { ++changes; }, &owner);

    EXPECT_FALSE(Assets::hasLibrary("shared"));
    ASSERT_TRUE(loadAll());
    // One change for each of the three libraries.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(Assets::hasLibrary("shared"));
    // Loading again gives the same library and no change.
    EXPECT_EQ(Assets::loadLibrary("shared"), Assets::getLibrary("shared"));
    EXPECT_EQ(changes, 3);

    // A library without a manifest, or with a broken one, is not loaded.
    EXPECT_FALSE(Assets::hasLibraryPath("week1"));
    EXPECT_EQ(Assets::loadLibrary("week1"), nullptr);
    game.write("manifest/tutorial.json", "{\"assets\": [");
    // Registers the manifest path and the root by hand, so loading gets as far as parsing the
    // cut-off JSON.
    Assets::setLibraryPath("tutorial", (game / "manifest/tutorial.json").string(), game.str());
    // Cleared so that the count below covers the broken manifest alone.
    traces.clear();
    EXPECT_EQ(Assets::loadLibrary("tutorial"), nullptr);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("tutorial"), std::string::npos);
    EXPECT_EQ(changes, 3);

    // Unloading drops the library's cached assets only.
    auto cached = makeRef<RefCounted>();
    // What the object is does not matter here, just the id it is stored under: one with the
    // "shared:" prefix, one bare.
    Assets::cache().set(AssetCache::BITMAP_DATA, "shared:assets/shared/images/logo.png", cached);
    Assets::cache().set(AssetCache::BITMAP_DATA, "assets/images/menuBG.png", cached);
    Assets::unloadLibrary("shared");
    // Unloading announces one change as well, which makes 3 + 1 = 4.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(Assets::exists("shared:assets/shared/images/logo.png"));
    EXPECT_FALSE(Assets::cache().hasBitmapData("shared:assets/shared/images/logo.png"));
    EXPECT_TRUE(Assets::cache().hasBitmapData("assets/images/menuBG.png"));
    Assets::unloadLibrary("default");
    // A bare id belongs to "default", so its entry goes with that library.
    EXPECT_FALSE(Assets::cache().hasBitmapData("assets/images/menuBG.png"));
    Assets::removeEventListener(Event::CHANGE, &owner);
}

TEST_F(AssetsTest, CacheKeepsOneObjectPerIdUntilRemoved) {
    AssetCache& cache = Assets::cache();
    auto a = makeRef<RefCounted>();
    cache.set(AssetCache::BITMAP_DATA, "assets/images/a.png", a);
    // The same id under another kind: the two entries must not replace or remove each other.
    cache.set(AssetCache::SOUND, "assets/images/a.png", makeRef<RefCounted>());
    EXPECT_EQ(cache.get(AssetCache::BITMAP_DATA, "assets/images/a.png"), a);
    EXPECT_TRUE(cache.removeBitmapData("assets/images/a.png"));
    // The return value tells whether something was removed, so the second call gives false.
    EXPECT_FALSE(cache.removeBitmapData("assets/images/a.png"));
    EXPECT_TRUE(cache.hasSound("assets/images/a.png"));  // kinds are apart

    cache.set(AssetCache::FONT, "shared:x", a);
    cache.set(AssetCache::FONT, "songs:y", a);
    // Clears by the start of the id, so "shared:x" goes and "songs:y" stays.
    cache.clear("shared:");
    EXPECT_FALSE(cache.hasFont("shared:x"));
    EXPECT_TRUE(cache.hasFont("songs:y"));

    // While the cache is disabled, set() stores nothing.
    cache.enabled = false;
    cache.set(AssetCache::FONT, "z", a);
    EXPECT_FALSE(cache.hasFont("z"));
    // The cache is shared by the whole process, so the switch is turned back on for the tests that
    // follow.
    cache.enabled = true;
}

TEST_F(AssetsTest, InMemoryAssetsAnswerLikeFiles) {
    String error;
    Ref<AssetLibrary> lib = AssetLibrary::create("default", game.str(), error);
    ASSERT_TRUE(lib) << error;
    EXPECT_TRUE(lib->addBytes("vexel/sounds/beep.ogg", AssetType::SOUND, {'O', 'g', 'g'}));
    // "PICTURE" is not an asset type, so the entry is refused rather than stored under an unknown
    // kind.
    EXPECT_FALSE(lib->addBytes("x", "PICTURE", {}));
    // Registered under the name "default", the library answers ids without a prefix.
    Assets::registerLibrary("default", lib);
    EXPECT_TRUE(Assets::exists("vexel/sounds/beep.ogg", AssetType::SOUND));
    EXPECT_EQ(Assets::getBytes("vexel/sounds/beep.ogg"), (std::vector<uint8_t>{'O', 'g', 'g'}));
    // The bytes have no file behind them, so there is no path to give although the asset exists.
    EXPECT_EQ(Assets::getPath("vexel/sounds/beep.ogg"), std::nullopt);
}

// Reports whether anything in a folder is opened or read while it is watched.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& folder) {
        // Non-blocking, so that sawOpen() returns at once when nothing has happened instead of
        // waiting for an event.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool available() const { return fd_ >= 0; }
    bool sawOpen() const {
        // The kernel writes inotify_event records into this buffer, so it needs their alignment.
        alignas(inotify_event) char buf[4096];
        // With no event queued, read() gives -1 and the answer is false. Reading also takes events
        // off the queue, so a later call reports what is still queued or new.
        return read(fd_, buf, sizeof buf) > 0;
    }

private:
    int fd_ = -1;
};

TEST_F(AssetsTest, NothingOutsideTheAssetRootCanBeReached) {
    TempDir outside;
    fs::path secret = outside.write("secret.txt", "secret");
    // The relative form is needed because the temporary folder names are not known beforehand. The
    // check below makes sure that it really climbs out of the game folder.
    std::string rel = fs::relative(secret, game.path()).generic_string();  // ../pellox-test-xxx/secret.txt
    ASSERT_TRUE(rel.starts_with("../"));

    // Links inside the root that lead out of it, and one that stays inside.
    fs::create_symlink(secret, game / "assets/data/link.txt");
    fs::create_directory_symlink(outside.path(), game / "assets/data/linkdir");
    fs::create_symlink(game / "assets/data/introText.txt", game / "assets/data/alias.txt");

    // A manifest that lists all of these, as a damaged or hostile one could.
    std::string manifest = R"({"name": "default", "assets": [
        {"id": "up", "type": "TEXT", "file": ")" +
                           rel + R"("},
        {"id": "absolute", "type": "TEXT", "file": ")" +
                           secret.string() + R"("},
        {"id": "dotted", "type": "TEXT", "file": "assets/data/../../)" +
                           rel + R"("},
        {"id": "link", "type": "TEXT", "file": "assets/data/link.txt"},
        {"id": "linkdir", "type": "TEXT", "file": "assets/data/linkdir/secret.txt"},
        {"id": "alias", "type": "TEXT", "file": "assets/data/alias.txt"},
        {"id": "assets/data/introText.txt", "type": "TEXT", "file": "assets/data/introText.txt"}
    ]})";
    // Replaces the manifest that SetUp() wrote for "default".
    game.write("manifest/default.json", manifest);

    // Starts after the secret has been written, because that write opens the file and would be
    // counted.
    OpenWatch watch(outside.path());
    ASSERT_TRUE(watch.available());
    ASSERT_TRUE(Assets::loadManifests(game.str(), {"default"}));
    // The three unsafe file paths are left out when the manifest is read.
    EXPECT_EQ(traces.size(), 3u);
    for (const char* id : {"up", "absolute", "dotted"}) EXPECT_FALSE(Assets::exists(id)) << id;

    // Tries the listed ids first, then raw paths used as ids, absolute and relative, with and
    // without a library prefix.
    const std::string ids[] = {
        "up",
        "absolute",
        "dotted",
        "link",
        "linkdir",
        secret.string(),
        "default:" + secret.string(),
        rel,
        "default:" + rel,
        "assets/../" + rel,
        "assets/data/../../" + rel,
        "assets/data/link.txt",
        "assets/data/linkdir/secret.txt",
    };
    for (const std::string& id : ids) {
        EXPECT_EQ(Assets::getText(id), std::nullopt) << id;
        EXPECT_EQ(Assets::getBytes(id), std::nullopt) << id;
        EXPECT_EQ(Assets::getPath(id), std::nullopt) << id;
    }
    // A link that stays inside the root is an ordinary file.
    EXPECT_EQ(Assets::getText("alias"), "hello--world\n");
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "hello--world\n");

    // Empty results alone would not show that the file stayed untouched; the watch also catches a
    // file that was opened and then rejected.
    EXPECT_FALSE(watch.sawOpen()) << "a file outside the asset root was opened";

    // The scan that writes manifests leaves the links out as well.
    std::vector<String> skipped;
    auto scanned = AssetManifest::scanLibraries(game.str(), {{"default", {"assets"}}}, &skipped);
    for (auto& e : scanned[0].assets) EXPECT_EQ(e.file.find("link"), std::string::npos) << e.file;
    // Two entries match the file link and the folder link. The alias that stays inside is not
    // among them, nor are the dot files.
    EXPECT_EQ(skipped.size(), 2u);
    EXPECT_FALSE(watch.sawOpen());
}

TEST(AssetManifest, SafeFilePaths) {
    // Dots are judged by whole path segments: "..x" and "x.." are plain names, while a segment
    // that is exactly ".." is refused.
    for (const char* ok : {"a", "assets/images/x.png", "a/b.c/d", "..x/y", "x../y"})
        EXPECT_TRUE(AssetManifest::isSafeFile(ok)) << ok;
    // Also refused are empty segments, as in "a//b" or "a/", a segment ".", an absolute path, a
    // backslash and control characters.
    for (const char* bad :
         {"", "/etc/passwd", "../x", "a/../b", "a/..", "./a", "a/./b", "a//b", "a/", "a\\b", "a\nb", "a\x7f"})
        EXPECT_FALSE(AssetManifest::isSafeFile(bad)) << bad;
}

TEST(AssetManifest, BrokenEntriesAreLeftOutAndBrokenDocumentsRefused) {
    String error;
    std::vector<String> skipped;
    // Of six entries the first is kept. The others have an unknown type, a repeated id, no type,
    // an empty id, and a number where an object belongs.
    auto m = AssetManifest::parse(R"({"name": "x", "assets": [
        {"id": "a", "type": "TEXT", "file": "a.txt"},
        {"id": "b", "type": "PICTURE", "file": "b.png"},
        {"id": "a", "type": "TEXT", "file": "again.txt"},
        {"id": "c", "file": "c.txt"},
        {"id": "", "type": "TEXT", "file": "d.txt"},
        7
    ]})",
                                  error, &skipped);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->assets.size(), 1u);
    // On a repeated id the first entry wins, so "again.txt" must not show up.
    EXPECT_EQ(m->assets[0].file, "a.txt");
    EXPECT_EQ(skipped.size(), 5u);

    // Two texts are not valid JSON, one is not an object, one has an object where the array of
    // assets belongs, and one has no assets. Each refuses the whole document instead of giving an
    // empty manifest.
    for (const char* text : {"", "{", "[]", "{\"assets\": {}}", "{\"name\": \"x\"}"}) {
        // Emptied each time, so that every refusal has to supply its own message.
        error.clear();
        EXPECT_FALSE(AssetManifest::parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(AssetsTest, BitmapsDecodeOnceThroughTheCache) {
    // Colours are 0xAARRGGBB: alpha 0x80, red 0xFF, green 0x20, blue 0x10. The half-transparent
    // fill checks that alpha and colour both survive the PNG unchanged.
    BitmapData source(3, 2, true, 0x80FF2010);
    // The last pixel of the 3 by 2 image gets its own colour, which would show up swapped rows or
    // columns.
    source.setPixel32(2, 1, 0xFF00FF00);
    std::vector<uint8_t> png = source.encodePNG();
    game.write("assets/images/menuBG.png", std::string(png.begin(), png.end()));
    // Half of the encoded bytes: the file starts like a PNG but ends too early.
    game.write("assets/images/cut.png",
               std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
    // cut.png is new, so the manifests have to be written again before loading or its id would be
    // unknown.
    writeManifests();
    ASSERT_TRUE(loadAll());

    Ref<BitmapData> a = Assets::getBitmapData("assets/images/menuBG.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->get_width(), 3);
    EXPECT_EQ(a->get_height(), 2);
    EXPECT_EQ(a->getPixel32(0, 0), 0x80FF2010u);
    EXPECT_EQ(a->getPixel32(2, 1), 0xFF00FF00u);
    // The same object, not just equal pixels: the second request must come from the cache.
    EXPECT_EQ(Assets::getBitmapData("assets/images/menuBG.png"), a);
    EXPECT_EQ(Assets::getBitmapData("assets//images/menuBG.png"), a);  // one cache entry per asset
    EXPECT_TRUE(Assets::cache().hasBitmapData("assets/images/menuBG.png"));

    // Without the cache: a bitmap of its own, and the cache is left as it was.
    Ref<BitmapData> own = Assets::getBitmapData("assets/images/menuBG.png", false);
    ASSERT_TRUE(own);
    EXPECT_NE(own, a);
    EXPECT_EQ(own->getPixel32(2, 1), 0xFF00FF00u);
    EXPECT_EQ(Assets::cache().getBitmapData("assets/images/menuBG.png"), a);

    EXPECT_TRUE(Assets::cache().removeBitmapData("assets/images/menuBG.png"));
    // The variable a still keeps the old bitmap alive, so its address cannot be reused and a
    // different pointer proves a new decode.
    EXPECT_NE(Assets::getBitmapData("assets/images/menuBG.png"), a);

    traces.clear();
    // Three ways to fail, each giving null and one trace: a damaged image, an asset of another
    // type, and an unknown id.
    EXPECT_EQ(Assets::getBitmapData("assets/images/cut.png"), nullptr);
    EXPECT_EQ(Assets::getBitmapData("assets/data/introText.txt"), nullptr);
    EXPECT_EQ(Assets::getBitmapData("assets/images/none.png"), nullptr);
    EXPECT_EQ(traces.size(), 3u);
    // A failed decode leaves no entry in the cache.
    EXPECT_FALSE(Assets::cache().hasBitmapData("assets/images/cut.png"));
}
