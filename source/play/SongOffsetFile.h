#pragma once

#include "platform/core/Types.h"

namespace game {

// The per-song offset file: an empty file in the song's chart folder
// "assets/data/<song>/" (below the working folder) whose name is the offset in
// milliseconds followed by ".offset" ("12.5.offset" gives 12.5).
//
// Only a song name that is one safe path component is looked up, and only a folder that
// lies inside the data folder; a folder that does not exist is no error and gets no file.
class SongOffsetFile {
public:
    static constexpr const char* DATA_FOLDER = "assets/data/";
    // Longest song name that becomes a folder name.
    static constexpr size_t MAX_NAME = 200;

    // The offset of the first ".offset" entry of the song's folder in listing order (0 when
    // its name has no leading number, or the number is not finite). Without one, an empty
    // file named after `current` (0 when not finite) is created there and `current` is the
    // answer. Failures are traced and answer `current`.
    static platform::Float find(const platform::String& lowerSong, platform::Float current);
    // The offset a file name carries: its leading number before the first ".off".
    static platform::Float parseName(const platform::String& fileName);
};

}  // namespace game
