#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Types.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

// Constants of the build: the program's version, its download page and the note lanes'
// colour triples (32-bit ARGB).
class GameConfig {
public:
    using ColorTriple = std::array<uint32_t, 3>;

    static inline const platform::String PelloxVer = "1.0.9";
    // The page where the program is published for download.
    static inline const platform::String PelloxUrl = "https://trevvin.itch.io/pellox";
    // By lane: the lane colour, white, the lane's dark colour.
    static constexpr std::array<ColorTriple, 4> arrowRGB = {{
        {0xFFC24B99, 0xFFFFFFFF, 0xFF3C1F56},
        {0xFF00FFFF, 0xFFFFFFFF, 0xFF1542B7},
        {0xFF12FA05, 0xFFFFFFFF, 0xFF0A4447},
        {0xFFF9393F, 0xFFFFFFFF, 0xFF651038},
    }};
    // Used in place of the lane's triple by the shielded note types.
    static constexpr ColorTriple shieldRGB = {0xFFFFFFFF, 0xFF85868C, 0xFF604A28};

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
