#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/NotePath.h"
#include "source/notes/NoteSkin.h"
#include "support/TempDir.h"
#include "vexel/system/VxAssets.h"

// Tiny note images painted in pure channels, so that a palette's effect shows in pixels:
// every 17 x 17 cell of a skin sheet is red in rows 0-5, green in rows 6-10 and blue in rows
// 11-16, except the receptors' "static" cells 0-3, which are grey (their own colour). Hold
// sheets are red; the special sheet and the atlas carry colours of their own.
namespace note_sheets {

using platform::Ref;

constexpr uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, GREY = 0xFF808080u;
constexpr uint32_t SPECIAL = 0xFF20A040u;
// The atlas frames' own colours: the four heads, then hold ends, then hold pieces.
constexpr uint32_t ATLAS_HEADS[4] = {0xFF8000FFu, 0xFF0080FFu, 0xFF00C000u, 0xFFFF2020u};
constexpr uint32_t ATLAS_END = 0xFFA0A0A0u, ATLAS_PIECE = 0xFF606060u;
constexpr int ATLAS_CELL = 20;

inline Ref<platform::BitmapData> skinSheet(int rows = 5) {
    auto b = platform::makeRef<platform::BitmapData>(68, 17 * rows, true, 0);
    for (int cell = 0; cell < 4 * rows; ++cell) {
        const int x = (cell % 4) * 17, y = (cell / 4) * 17;
        if (cell < 4) {
            b->fillRect(platform::Rectangle(x, y, 17, 17), GREY);
            continue;
        }
        b->fillRect(platform::Rectangle(x, y, 17, 6), RED);
        b->fillRect(platform::Rectangle(x, y + 6, 17, 5), GREEN);
        b->fillRect(platform::Rectangle(x, y + 11, 17, 6), BLUE);
    }
    return b;
}

inline Ref<platform::BitmapData> holdSheet(int width = 28) {
    return platform::makeRef<platform::BitmapData>(width, 12, true, RED);
}

// The atlas prefixes of the "normal" style, in the order of the frames on the image.
inline const std::vector<std::string>& atlasNames() {
    static const std::vector<std::string> names = {
        "purple0",           "blue0",           "green0",           "red0",
        "pruple end hold",   "blue hold end",   "green hold end",   "red hold end",
        "purple hold piece", "blue hold piece", "green hold piece", "red hold piece"};
    return names;
}

inline void addImage(platform::AssetLibrary& lib, const std::string& id, const Ref<platform::BitmapData>& b) {
    ASSERT_TRUE(lib.addBytes(id, platform::AssetType::IMAGE, b->encodePNG())) << id;
}

inline void addText(platform::AssetLibrary& lib, const std::string& id, const std::string& text) {
    ASSERT_TRUE(lib.addBytes(id, platform::AssetType::TEXT, std::vector<uint8_t>(text.begin(), text.end())));
}

// The skins "funky" and "normal" with their holds, the hard skin, the special sheet and the
// "NOTE_assets" atlas, where the game looks for them.
inline void addAll(platform::AssetLibrary& shared, platform::AssetLibrary& defaults) {
    const std::string dir = "assets/shared/images/noteSkins/";
    for (const char* skin : {"funky", "normal", "hardcore/funky"}) {
        addImage(shared, dir + skin + ".png", skinSheet());
        addImage(shared, dir + skin + "Ends.png", holdSheet());
    }
    addImage(shared, dir + "specialNotes.png",
             platform::makeRef<platform::BitmapData>(68, 153, true, SPECIAL));

    const int n = int(atlasNames().size());
    auto atlas = platform::makeRef<platform::BitmapData>(ATLAS_CELL * n, ATLAS_CELL, true, 0);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"NOTE_assets.png\">\n";
    for (int i = 0; i < n; ++i) {
        const uint32_t color = i < 4 ? ATLAS_HEADS[i] : i < 8 ? ATLAS_END : ATLAS_PIECE;
        atlas->fillRect(platform::Rectangle(i * ATLAS_CELL, 0, ATLAS_CELL, ATLAS_CELL), color);
        xml += "  <SubTexture name=\"" + atlasNames()[size_t(i)] + "0000\" x=\"" +
               std::to_string(i * ATLAS_CELL) + "\" y=\"0\" width=\"" + std::to_string(ATLAS_CELL) +
               "\" height=\"" + std::to_string(ATLAS_CELL) + "\"/>\n";
    }
    xml += "</TextureAtlas>\n";
    addImage(defaults, "assets/images/NOTE_assets.png", atlas);
    addText(defaults, "assets/images/NOTE_assets.xml", xml);
}

// The notes' statics at their start values.
inline void resetStatics() {
    game::Note::globalRgbShaders.clear();
    game::Note::swagWidth = 112;
    game::NoteSkin::clearCache();
    game::NotePath::localTrackedAssets.clear();
    game::NotePath::currentTrackedAssets.clear();
    game::PlayHandOver::game.song = nullptr;
    game::Conductor::setPosition(0);
    game::Conductor::safeZoneOffset = 166;
    game::Conductor::stepCrochet = 150;
}

// Registers "default" and "shared" libraries over a temporary folder, holding the sheets, and
// collects trace lines while it lives.
class Libraries {
public:
    TempDir root;
    Ref<platform::AssetLibrary> shared, defaults;
    std::vector<std::string> traces;

    explicit Libraries(bool withSheets = true) {
        platform::Assets::reset();
        std::string error;
        defaults = platform::AssetLibrary::create("default", root.str(), error);
        shared = platform::AssetLibrary::create("shared", root.str(), error);
        platform::Assets::registerLibrary("default", defaults);
        platform::Assets::registerLibrary("shared", shared);
        previous_ =
            platform::setTraceSink([this](const platform::TraceLine& l) { traces.push_back(l.message); });
        vexel::VxAssets::registerEngineAssets(*defaults);
        if (withSheets) addAll(*shared, *defaults);
        resetStatics();
    }
    ~Libraries() {
        resetStatics();
        platform::setTraceSink(previous_);
        platform::Assets::reset();
    }
    size_t tracesWith(const std::string& text) const {
        size_t n = 0;
        for (const std::string& t : traces) n += t.find(text) != std::string::npos;
        return n;
    }

private:
    platform::TraceSink previous_;
};

}  // namespace note_sheets
