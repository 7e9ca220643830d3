#pragma once

#include "platform/core/Types.h"

namespace game {

// One entry of a free-play list: the song, its chapter, the two characters shown beside
// it and the title shown.
class SongMetadata {
public:
    platform::String songName = "";
    platform::Int week = 0;
    platform::String dadCharacter = "";
    platform::String bfCharacter = "";
    platform::String display = "";

    SongMetadata(platform::String song, platform::Int week = 0, platform::String dadCharacter = "",
                 platform::String bfCharacter = "", platform::String display = "")
        : songName(std::move(song)),
          week(week),
          dadCharacter(std::move(dadCharacter)),
          bfCharacter(std::move(bfCharacter)),
          display(std::move(display)) {}
};

}  // namespace game
