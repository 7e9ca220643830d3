/*
 * Turns the saved "colorblind" number into a colour matrix and wraps it in a filter.
 * UpdateColors() either appends that filter to the caller's list or hands it to the running game,
 * and keeps the matrix in a shared static either way.
 */
#include "source/play/ColorBlindShaders.h"

#include <cmath>

#include "platform/display/ColorMatrixFilter.h"
#include "source/data/SaveValue.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

namespace game {

using platform::Float;

std::array<Float, 20> ColorBlindShaders::matrixFor(std::optional<Float> setting) {
    static const Float rows[9][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {0.567, 0.433, 0, 0.558, 0.442, 0, 0, 0.242, 0.758},
        {0.817, 0.183, 0, 0.333, 0.667, 0, 0, 0.125, 0.875},
        {0.625, 0.375, 0, 0.7, 0.3, 0, 0, 0, 1},
        {0.8, 0.2, 0, 0.258, 0.742, 0, 0, 0.142, 0.858},
        {0.95, 0.05, 0, 0, 0.433, 0.567, 0, 0.475, 0.525},
        {0.967, 0.033, 0, 0, 0.733, 0.267, 0, 0.183, 0.817},
        {0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114},
        {0.618, 0.32, 0.062, 0.163, 0.775, 0.062, 0.163, 0.32, 0.516},
    };
    // The stored numbers follow the accessibility page's eight names, which have no
    // deuteranomaly: 4 and up take the row after it.
    static const int rowOf[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    int row = 0;
    if (setting) {
        const Float v = *setting;
        // The range is tested before the cast, so the index stays within rowOf. 4 takes row 5,
        // while 2.5, -1 and NaN keep row 0.
        if (v >= 0 && v <= 7 && v == std::floor(v)) row = rowOf[static_cast<int>(v)];
    }
    const Float* r = rows[row];
    // Spreads the nine weights over four rows of five; the last row passes alpha through
    // unchanged.
    return {r[0], r[1], r[2], 0, 1, r[3], r[4], r[5], 0, 1, r[6], r[7], r[8], 0, 1, 0, 0, 0, 1, 0};
}

void ColorBlindShaders::UpdateColors(std::vector<platform::Ref<platform::BitmapFilter>>* filters) {
    matrix = matrixFor(SaveValue::number("colorblind"));
    auto filter =
        platform::makeRef<platform::ColorMatrixFilter>(std::vector<Float>(matrix.begin(), matrix.end()));
    if (filters) {
        filters->push_back(filter);
        return;
    }
    // Without a game the matrix is still updated, but nothing is installed.
    if (!vexel::VxG::game) return;
    vexel::VxG::game->filtersEnabled = true;
    vexel::VxG::game->setFilters({filter});
}

}  // namespace game
