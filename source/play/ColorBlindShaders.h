#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/Types.h"
#include "platform/display/BitmapFilter.h"

namespace game {

// The colour-blindness filter: a colour matrix chosen by the saved "colorblind" number,
// installed as the game's only filter (or appended to a list the caller installs).
class ColorBlindShaders {
public:
    static inline std::array<platform::Float, 20> matrix{};
    static inline std::vector<platform::String> nameByID;

    // The matrix of a setting number, 0 none, 1 protanopia, 2 protanomaly, 3 deuteranopia,
    // 4 tritanopia, 5 tritanomaly, 6 achromatopsia, 7 achromatomaly; any other value takes
    // the one of 0, as does none.
    static std::array<platform::Float, 20> matrixFor(std::optional<platform::Float> setting);
    static void UpdateColors(std::vector<platform::Ref<platform::BitmapFilter>>* filters = nullptr);
};

}  // namespace game
