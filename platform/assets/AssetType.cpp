/*
 * Defines which type names are valid, which listed types satisfy a request, and which type a path
 * suggests. Matching is deliberately looser than equality and is not symmetric, so the order of
 * its two arguments matters.
 */
#include "platform/assets/AssetType.h"

#include <array>

namespace platform {

bool AssetType::isKnown(std::string_view type) {
    for (std::string_view t : {BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT})
        if (type == t) return true;
    return false;
}

bool AssetType::matches(std::string_view actual, std::string_view requested) {
    // An empty or BINARY request accepts every type, since any asset can be read as bytes.
    if (requested.empty() || requested == BINARY || requested == actual) return true;
    auto audio = [](std::string_view t) { return t == SOUND || t == MUSIC; };
    if (audio(requested) && audio(actual)) return true;
    // A file of unrecognised kind may be asked for as text, but an IMAGE or FONT may not.
    return requested == TEXT && actual == BINARY;
}

const char* AssetType::ofFile(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // A leading dot marks a hidden name, not an extension, so ".txt" is BINARY.
    if (dot == std::string_view::npos || dot == 0) return BINARY;
    String ext;
    for (char c : file.substr(dot + 1)) ext += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;

    static constexpr std::array<std::string_view, 5> images{"png", "jpg", "jpeg", "gif", "bmp"};
    static constexpr std::array<std::string_view, 4> audio{"ogg", "wav", "mp3", "flac"};
    static constexpr std::array<std::string_view, 3> fonts{"ttf", "otf", "ttc"};
    static constexpr std::array<std::string_view, 18> texts{"txt",  "json", "xml",  "lua", "frag",   "vert",
                                                            "glsl", "csv",  "tsv",  "fnt", "ini",    "html",
                                                            "css",  "md",   "yaml", "yml", "offset", "plist"};
    for (std::string_view e : images)
        if (ext == e) return IMAGE;
    for (std::string_view e : fonts)
        if (ext == e) return FONT;
    for (std::string_view e : texts)
        if (ext == e) return TEXT;
    for (std::string_view e : audio) {
        if (ext != e) continue;
        std::string_view folders =
            slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
        // Needs a whole folder segment in this exact case: "music/a.ogg" and "assets/music/a.ogg"
        // give MUSIC, "mymusic/a.ogg" and "sfx/music.ogg" give SOUND.
        if (folders.starts_with("music/") || folders.find("/music/") != std::string_view::npos) return MUSIC;
        return SOUND;
    }
    return BINARY;
}

}  // namespace platform
