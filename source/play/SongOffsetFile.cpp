/*
 * Looks up a song's offset in the name of a file and makes that file when the song has none. The
 * lookup checks the song name, then the folder it resolves to, then scans the folder and hands the
 * first match to the name parser. A refused name, a missing folder or a failed listing answers the
 * caller's own value and writes nothing.
 */
#include "source/play/SongOffsetFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"

namespace game {

namespace fs = std::filesystem;

platform::Float SongOffsetFile::parseName(const platform::String& fileName) {
    // Without ".off" the search gives npos and substr keeps the whole name; "12.5.offset" is cut
    // at index 4, which leaves "12.5".
    const size_t off = fileName.find(".off");
    const platform::Float value = platform::num::parseFloat(std::string_view(fileName).substr(0, off));
    return std::isfinite(value) ? value : 0;
}

platform::Float SongOffsetFile::find(const platform::String& lowerSong, platform::Float current) {
    if (!std::isfinite(current)) current = 0;
    if (lowerSong.size() > MAX_NAME || !AssetName::isSafe(lowerSong) || lowerSong == "..") {
        VX_TRACE("SongOffsetFile", "find", "no offset file for the song name \"" + lowerSong + "\"");
        return current;
    }
    const platform::String directory = DATA_FOLDER + lowerSong + "/";
    std::error_code ec;
    // The folder must be a real folder inside the data folder (no link leading out).
    const fs::path root = fs::weakly_canonical(fs::path(DATA_FOLDER), ec);
    // Links are resolved on both sides, so the parent comparison below tests the real location: a
    // folder linked from elsewhere has another parent.
    const fs::path folder = ec ? fs::path() : fs::weakly_canonical(fs::path(directory), ec);
    if (ec || !fs::is_directory(folder, ec) || folder.parent_path() != root) {
        VX_TRACE("SongOffsetFile", "find",
                 "Offset folder " + directory + " is missing; no offset file is made");
        return current;
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        const platform::String name = it->path().filename().string();
        const platform::String path = directory + name;
        if (path.size() < 7 || path.compare(path.size() - 7, 7, ".offset") != 0) continue;
        VX_TRACE("SongOffsetFile", "find", "Found offset file: " + path);
        return parseName(name);
    }
    // The loop also stops on an error; leaving here keeps a half-read folder from getting a second
    // offset file.
    if (ec) {
        VX_TRACE("SongOffsetFile", "find",
                 "Offset folder " + directory + " cannot be listed: " + ec.message());
        return current;
    }
    VX_TRACE("SongOffsetFile", "find", "Offset file not found. Creating one @: " + directory);
    // A number that would print with an exponent names no sensible file: 0 then.
    platform::String number = platform::num::toString(current);
    // Text like "1e-07" contains an "e", so the file is named "0.offset" while this call still
    // answers the unchanged `current`.
    if (number.find_first_not_of("-0123456789.") != platform::String::npos) number = "0";
    const fs::path file = folder / (number + ".offset");
    std::ofstream out(file, std::ios::binary);
    if (!out) VX_TRACE("SongOffsetFile", "find", "The offset file " + file.string() + " cannot be written");
    return current;
}

}  // namespace game
