#include "source/menus/FreeplayState.h"

#include <array>
#include <utility>

namespace game {

platform::String FreeplayState::getSongPlaying(std::string_view song) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> titles{{
        {"tutorial", "Tutorial - Quaverly Sound Team"},
        {"bastion", "Bastion - Quaverly Sound Team"},
        {"raid", "Raid - Quaverly Sound Team"},
        {"deep dark", "Deep Dark - Quaverly Sound Team"},
        {"portal", "Portal - Quaverly Sound Team"},
        {"fortress", "Fortress - Quaverly Sound Team"},
        {"spawners", "Spawners - Quaverly Sound Team"},
        {"pigomania", "Pigomania - Quaverly Sound Team"},
        {"onward", "Onward - Quaverly Sound Team"},
    }};
    for (const auto& [key, title] : titles)
        if (key == song) return platform::String(title);
    return "something but IDK";
}

}  // namespace game
