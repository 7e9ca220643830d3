/*
 * Turns short keys into asset identifiers. The typed look-ups add a folder and an extension, then
 * hand the result to getPath, which either trusts a named library or probes the current level and
 * "shared" before settling on the default library. Song tracks and fonts skip that search and have
 * fixed places. Probing works in two static buffers that all calls share, so a view into them must
 * be used or copied before the next look-up, and look-ups must not overlap on different threads.
 * The public functions return Strings of their own.
 */
#include "source/shell/Paths.h"

#include <cstring>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

// Candidate identifiers are built here and only copied out when they answer, so a miss
// costs no allocation once the buffer has grown.
String& scratch() {
    // Each libraryForm call overwrites this text, so an id from an earlier probe is gone once the
    // next one starts.
    static String s;
    return s;
}

// The file part of a typed look-up ("images/" + key + ".png"), likewise reused.
std::string_view fileOf(std::string_view folder, std::string_view key, std::string_view ext) {
    // The returned view points into this buffer and lasts until the next fileOf call. The parts
    // must not point into it either, since it is cleared before they are copied.
    static String s;
    s.clear();
    s.append(folder).append(key).append(ext);
    return s;
}

std::string_view libraryForm(std::string_view library, std::string_view file) {
    String& s = scratch();
    // The 9 is the eight characters of ":assets/" plus one "/". For "shared" and "images/a.png"
    // that is 6 * 2 + 12 + 9 = 33, the length of "shared:assets/shared/images/a.png". The size
    // must match the pieces put below exactly, because memcpy checks no bounds.
    s.resize(library.size() * 2 + file.size() + 9);
    char* p = s.data();
    const auto put = [&p](std::string_view part) {
        std::memcpy(p, part.data(), part.size());
        p += part.size();
    };
    put(library);
    put(":assets/");
    put(library);
    put("/");
    put(file);
    return s;
}

// A library name that cannot change how its ids split or fold: no colon, no slash.
bool isPlainLibrary(std::string_view library) {
    // An empty name is not plain, so its ids take the full check in existsInLibrary.
    if (library.empty()) return false;
    for (char c : library)
        if (c == ':' || c == '/') return false;
    return true;
}

using platform::ascii::lower;

// Unlike fileOf, this returns a String of its own, which later look-ups leave alone.
String joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    String s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a).append(b).append(c);
    return s;
}

// Whether "<library>:assets/<library>/<file>" exists, built in the scratch buffer. clean:
// neither part adds a doubled slash or a colon (see isPlainLibrary), so the id is split and
// folded already and is checked without either step.
bool existsInLibrary(std::string_view library, std::string_view file, bool clean, std::string_view type,
                     std::string_view& id) {
    // The id is set on a miss too, but it is a view into the scratch buffer, so a caller that
    // wants to keep it must copy it before probing again.
    id = libraryForm(library, file);
    // The split falls at the library's length: "shared:assets/shared/a.png" gives "shared" from
    // substr(0, 6) and "assets/shared/a.png" from substr(7), which skips the colon.
    if (clean)
        return platform::Assets::existsIn(id.substr(0, library.size()), id.substr(library.size() + 1), type);
    return platform::Assets::exists(id, type);
}

}  // namespace

String Paths::getPath(std::string_view file, std::string_view type, Library library) {
    if (library) return getLibraryPath(file, library);
    // With no level set, neither the level nor "shared" is probed and the default library's path
    // is returned at once.
    if (currentLevel) {
        // A leading slash counts as unclean because the library form puts "/" right before the
        // file, which would double it. The file's part of the test is worked out once and serves
        // both probes; "shared" is plain by itself, so only the level's name needs checking.
        const bool clean = (file.empty() || file.front() != '/') && !platform::Assets::hasDoubledSlash(file);
        std::string_view id;
        if (existsInLibrary(*currentLevel, file, clean && isPlainLibrary(*currentLevel), type, id))
            return String(id);
        if (existsInLibrary("shared", file, clean, type, id)) return String(id);
    }
    return getPreloadPath(file);
}

String Paths::getLibraryPath(std::string_view file, Library library) {
    // Any name other than these two, even an empty one, goes into the identifier as it stands.
    std::string_view name = library.value_or("preload");
    if (name == "preload" || name == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, name);
}

String Paths::getLibraryPathForce(std::string_view file, std::string_view library) {
    String s;
    s.reserve(library.size() * 2 + file.size() + 9);
    // Same layout as libraryForm, so a named library and a successful probe give the same
    // identifier for the same file.
    s.append(library).append(":assets/").append(library).append("/").append(file);
    return s;
}

String Paths::getPreloadPath(std::string_view file) { return joined("assets/", file); }

String Paths::file(std::string_view file, Library type, Library library) {
    // The type only steers the search; when a library is named, getPath returns before looking at
    // it.
    return getPath(file, type.value_or(platform::AssetType::TEXT), library);
}

String Paths::txt(std::string_view key, Library library) {
    return getPath(fileOf("data/", key, ".txt"), platform::AssetType::TEXT, library);
}

String Paths::xml(std::string_view key, Library library) {
    return getPath(fileOf("data/", key, ".xml"), platform::AssetType::TEXT, library);
}

String Paths::json(std::string_view key, Library library) {
    return getPath(fileOf("data/", key, ".json"), platform::AssetType::TEXT, library);
}

String Paths::lua(std::string_view key, Library library) {
    return getPath(fileOf("data/", key, ".lua"), platform::AssetType::TEXT, library);
}

String Paths::luaImage(std::string_view key, Library library) {
    // These images sit under "data/" like the scripts, not under "images/", but are probed as
    // images.
    return getPath(fileOf("data/", key, ".png"), platform::AssetType::IMAGE, library);
}

String Paths::languageFile(std::string_view key, Library library) {
    return getPath(fileOf("languages/", key, ".json"), platform::AssetType::TEXT, library);
}

String Paths::shaderFragment(std::string_view key, Library library) {
    return getPath(fileOf("shaders/", key, ".frag"), platform::AssetType::TEXT, library);
}

String Paths::sound(std::string_view key, Library library) {
    // The joined extension is a temporary that lives until the end of this statement; fileOf has
    // copied it by then.
    return getPath(fileOf("sounds/", key, "." + SOUND_EXT), platform::AssetType::SOUND, library);
}

String Paths::soundRandom(std::string_view key, Int min, Int max, Library library) {
    // One number is drawn per call and becomes part of the key: "hit" with a draw of 2 looks up
    // "sounds/hit2.ogg".
    return sound(String(key) + std::to_string(vexel::VxG::random->int_(min, max)), library);
}

String Paths::music(std::string_view key, Library library) {
    return getPath(fileOf("music/", key, "." + SOUND_EXT), platform::AssetType::MUSIC, library);
}

String Paths::inst(std::string_view song) {
    // "MySong" gives "songs:assets/songs/mysong/Inst.ogg", whatever the current level is and
    // without checking that it exists.
    return joined("songs:assets/songs/", lower(song), "/Inst." + SOUND_EXT);
}

String Paths::voices(std::string_view song) {
    return joined("songs:assets/songs/", lower(song), "/Voices." + SOUND_EXT);
}

String Paths::image(std::string_view key, Library library) {
    return getPath(fileOf("images/", key, ".png"), platform::AssetType::IMAGE, library);
}

String Paths::font(std::string_view key) { return joined("assets/fonts/", key); }

String Paths::video(std::string_view key, Library library) {
    return getPath(fileOf("videos/", key, ".mp4"), platform::AssetType::BINARY, library);
}

Ref<vexel::VxAtlasFrames> Paths::getSparrowAtlas(std::string_view key, Library library) {
    // Image and description share folder and key and differ in extension: "bg/a" pairs
    // "images/bg/a.png" with "images/bg/a.xml". The first is probed as an image, the second as
    // text.
    return vexel::VxAtlasFrames::fromSparrow(
        image(key, library), file(joined("images/", key, ".xml"), platform::AssetType::TEXT, library));
}

Ref<vexel::VxAtlasFrames> Paths::getPackerAtlas(std::string_view key, Library library) {
    // The same pairing as getSparrowAtlas, with a ".txt" description.
    return vexel::VxAtlasFrames::fromSpriteSheetPacker(
        image(key, library), file(joined("images/", key, ".txt"), platform::AssetType::TEXT, library));
}

// Affects every later look-up without a library: after "Week1" they probe "week1:assets/week1/..."
// first.
void Paths::setCurrentLevel(std::string_view name) { currentLevel = lower(name); }

bool Paths::doesTextAssetExist(std::string_view id) {
    // Takes a finished identifier, such as the result of txt(), not a short key.
    return platform::Assets::exists(id, platform::AssetType::TEXT);
}

const vexel::VxPropertyRegistry& Paths::staticProperties() {
    using Opt = std::optional<String>;
    // The Library made here is a view into the caller's String, so the parameter must stay a
    // reference; a copy would die on return and leave the view dangling. In the methods below,
    // that String is the lambda's own argument and outlives the call. "file" uses the same helper
    // for its optional type.
    auto lib = [](const Opt& l) { return l ? Library(*l) : Library(); };
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const vexel::VxPropertyRegistry r = [&] {
        vexel::VxPropertyRegistry reg("Paths");
        // An empty type that only fills the builder's template argument, since all entries
        // registered here are static.
        struct S {};
        vexel::VxPropertyRegistry::Builder<S>(reg)
            .staticProp(
                "currentLevel", [] { return currentLevel; }, [](Opt v) { currentLevel = std::move(v); })
            .staticMethod("getPath", [=](String f, String t, Opt l) { return getPath(f, t, lib(l)); })
            .staticMethod("getLibraryPath", [=](String f, Opt l) { return getLibraryPath(f, lib(l)); })
            .staticMethod("getLibraryPathForce", [](String f, String l) { return getLibraryPathForce(f, l); })
            .staticMethod("getPreloadPath", [](String f) { return getPreloadPath(f); })
            .staticMethod("file", [=](String f, Opt t, Opt l) { return file(f, lib(t), lib(l)); })
            .staticMethod("txt", [=](String k, Opt l) { return txt(k, lib(l)); })
            .staticMethod("xml", [=](String k, Opt l) { return xml(k, lib(l)); })
            .staticMethod("json", [=](String k, Opt l) { return json(k, lib(l)); })
            .staticMethod("lua", [=](String k, Opt l) { return lua(k, lib(l)); })
            .staticMethod("luaImage", [=](String k, Opt l) { return luaImage(k, lib(l)); })
            .staticMethod("languageFile", [=](String k, Opt l) { return languageFile(k, lib(l)); })
            .staticMethod("shaderFragment", [=](String k, Opt l) { return shaderFragment(k, lib(l)); })
            .staticMethod("sound", [=](String k, Opt l) { return sound(k, lib(l)); })
            .staticMethod("soundRandom",
                          [=](String k, Int min, Int max, Opt l) { return soundRandom(k, min, max, lib(l)); })
            .staticMethod("music", [=](String k, Opt l) { return music(k, lib(l)); })
            .staticMethod("inst", [](String s) { return inst(s); })
            .staticMethod("voices", [](String s) { return voices(s); })
            .staticMethod("image", [=](String k, Opt l) { return image(k, lib(l)); })
            .staticMethod("font", [](String k) { return font(k); })
            .staticMethod("video", [=](String k, Opt l) { return video(k, lib(l)); })
            .staticMethod("getSparrowAtlas", [=](String k, Opt l) { return getSparrowAtlas(k, lib(l)); })
            .staticMethod("getPackerAtlas", [=](String k, Opt l) { return getPackerAtlas(k, lib(l)); })
            .staticMethod("setCurrentLevel", [](String n) { setCurrentLevel(n); })
            .staticMethod("doesTextAssetExist", [](String id) { return doesTextAssetExist(id); });
        return reg;
    }();
    return r;
}

}  // namespace game
