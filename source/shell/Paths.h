#pragma once

#include <optional>
#include <string_view>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxAtlasFrames;
class VxPropertyRegistry;
}  // namespace vexel

namespace game {

using platform::Int;
using platform::Ref;
using platform::String;

// The game's asset path rules: a short key ("bg_images/dirt", "click_stereo") becomes the
// asset identifier the asset store answers. Identifiers of a named library read
// "<library>:assets/<library>/<file>"; those of the default library "assets/<file>". The
// store resolves identifiers through the loaded manifests only, so a key never reaches a
// file that no manifest lists.
class Paths {
public:
    // An optional library name; none searches the current level, then "shared".
    using Library = std::optional<std::string_view>;

    static inline const String SOUND_EXT = "ogg";
    // The level library searched first; none until a song start sets one. Kept in lower
    // case by setCurrentLevel (a write by name stores the text as given).
    static inline std::optional<String> currentLevel;

    // With a library: that library's identifier, no check. Without: the level's and then
    // the shared library's identifier when the store lists it as type, else the default
    // library's ("assets/" + file) whether or not it exists.
    static String getPath(std::string_view file, std::string_view type, Library library);
    // "preload" (also none) and "default" name the default library, compared exactly.
    static String getLibraryPath(std::string_view file, Library library = std::nullopt);
    static String getLibraryPathForce(std::string_view file, std::string_view library);
    static String getPreloadPath(std::string_view file);

    static String file(std::string_view file, Library type = std::nullopt, Library library = std::nullopt);
    static String txt(std::string_view key, Library library = std::nullopt);
    static String xml(std::string_view key, Library library = std::nullopt);
    static String json(std::string_view key, Library library = std::nullopt);
    static String lua(std::string_view key, Library library = std::nullopt);
    static String luaImage(std::string_view key, Library library = std::nullopt);
    static String languageFile(std::string_view key, Library library = std::nullopt);
    static String shaderFragment(std::string_view key, Library library = std::nullopt);
    static String sound(std::string_view key, Library library = std::nullopt);
    // sound(key + n) with n drawn by VxG.random from min to max, both included.
    static String soundRandom(std::string_view key, Int min, Int max, Library library = std::nullopt);
    static String music(std::string_view key, Library library = std::nullopt);
    // Song tracks always live in the songs library; the song name is lower-cased.
    static String inst(std::string_view song);
    static String voices(std::string_view song);
    static String image(std::string_view key, Library library = std::nullopt);
    // The key carries its own extension; no search.
    static String font(std::string_view key);
    static String video(std::string_view key, Library library = std::nullopt);

    // The image and its description come from the same library when one is named; without
    // one each runs its own search. Null when the image cannot be had.
    static Ref<vexel::VxAtlasFrames> getSparrowAtlas(std::string_view key, Library library = std::nullopt);
    static Ref<vexel::VxAtlasFrames> getPackerAtlas(std::string_view key, Library library = std::nullopt);

    static void setCurrentLevel(std::string_view name);
    static bool doesTextAssetExist(std::string_view id);

    // The functions and currentLevel by name (SOUND_EXT is not reachable).
    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
