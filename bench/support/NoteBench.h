#pragma once

// What the note benchmarks share: the note sheets in memory (skin, holds, the atlas of the
// "normal" style), a synthetic chart, and the chart loader's steps from chart to notes.

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "vexel/system/VxAssets.h"

namespace notebench {

using platform::Ref;

inline void addImage(platform::AssetLibrary& lib, const std::string& id, const Ref<platform::BitmapData>& b) {
    lib.addBytes(id, platform::AssetType::IMAGE, b->encodePNG());
}

// The "default" and "shared" libraries with the sheets of the skin "funky" and the atlas.
inline void registerSheets() {
    platform::Assets::reset();
    std::string error;
    const std::string root = std::filesystem::temp_directory_path().string();
    auto defaults = platform::AssetLibrary::create("default", root, error);
    auto shared = platform::AssetLibrary::create("shared", root, error);
    vexel::VxAssets::registerEngineAssets(*defaults);
    auto sheet = platform::makeRef<platform::BitmapData>(68, 85, true, 0xFF808080u);
    for (int cell = 4; cell < 20; ++cell) {
        const int x = (cell % 4) * 17, y = (cell / 4) * 17;
        sheet->fillRect(platform::Rectangle(x, y, 17, 6), 0xFFFF0000u);
        sheet->fillRect(platform::Rectangle(x, y + 6, 17, 5), 0xFF00FF00u);
        sheet->fillRect(platform::Rectangle(x, y + 11, 17, 6), 0xFF0000FFu);
    }
    addImage(*shared, "assets/shared/images/noteSkins/funky.png", sheet);
    addImage(*shared, "assets/shared/images/noteSkins/funkyEnds.png",
             platform::makeRef<platform::BitmapData>(28, 12, true, 0xFFFF0000u));

    const char* names[] = {"purple0",           "blue0",           "green0",           "red0",
                           "pruple end hold",   "blue hold end",   "green hold end",   "red hold end",
                           "purple hold piece", "blue hold piece", "green hold piece", "red hold piece"};
    auto atlas = platform::makeRef<platform::BitmapData>(12 * 160, 160, true, 0);
    std::string xml = "<TextureAtlas imagePath=\"NOTE_assets.png\">";
    for (int i = 0; i < 12; ++i) {
        atlas->fillRect(platform::Rectangle(i * 160, 0, 157, 154),
                        0xFF000000u | uint32_t(0x203040 * (i + 1)));
        xml += "<SubTexture name=\"" + std::string(names[i]) + "0000\" x=\"" + std::to_string(i * 160) +
               "\" y=\"0\" width=\"157\" height=\"154\"/>";
    }
    xml += "</TextureAtlas>";
    addImage(*defaults, "assets/images/NOTE_assets.png", atlas);
    defaults->addBytes("assets/images/NOTE_assets.xml", platform::AssetType::TEXT,
                       std::vector<uint8_t>(xml.begin(), xml.end()));
    platform::Assets::registerLibrary("default", defaults);
    platform::Assets::registerLibrary("shared", shared);
}

// A chart of `notes` entries at 150 beats a minute: sixteen-step sections of eight notes on
// random lanes, every fifth note held for a second.
inline std::string syntheticChart(int notes) {
    std::mt19937 rng(7);
    std::string text =
        "{\"song\": {\"song\": \"Bench\", \"bpm\": 150, \"needsVoices\": true, \"speed\": 2.5, "
        "\"player1\": \"bf\", \"player2\": \"dad\", \"stage\": \"stage\", \"notes\": [";
    const int perSection = 8;
    const int sections = (notes + perSection - 1) / perSection;
    double time = 0;
    int made = 0;
    for (int s = 0; s < sections; ++s) {
        if (s) text += ",";
        text += std::string("{\"lengthInSteps\": 16, \"mustHitSection\": ") + (s % 2 ? "true" : "false") +
                ", \"typeOfSection\": 0, \"sectionNotes\": [";
        for (int n = 0; n < perSection && made < notes; ++n, ++made) {
            if (n) text += ",";
            time += 200;
            const int lane = static_cast<int>(rng() % 8);
            text += "[" + std::to_string(time) + "," + std::to_string(lane) + "," +
                    (made % 5 == 0 ? "1000" : "0") + ",0]";
        }
        text += "]}";
    }
    return text + "]}}";
}

// The notes of a chart as the play screen builds them: one per usable entry and one per step
// of its sustain, the player's side decided by the section, sorted by time.
inline void chartToNotes(const game::Song& song, const std::string& style,
                         std::vector<Ref<game::Note>>& out) {
    out.clear();
    const platform::Float step = game::Conductor::stepCrochet;
    for (const Ref<game::Section>& section : song.get_notes()) {
        if (!section) continue;
        for (const Ref<game::NoteEntry>& entry : section->get_sectionNotes()) {
            if (!entry || entry->fault()) continue;
            const platform::Int lane = entry->get_lane() % 4;
            const bool mustPress = section->get_mustHitSection() == (entry->get_lane() < 4);
            Ref<game::Note> head =
                game::Note::create(entry->get_time(), lane, out.empty() ? nullptr : out.back().get(), false,
                                   entry->get_noteType(), "funky", style);
            head->mustPress = mustPress;
            head->sustainLength = entry->get_sustainLength();
            out.push_back(head);
            game::Note::appendSustainTrail(*head, head->sustainLength, step, "funky", style, out);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Ref<game::Note>& a, const Ref<game::Note>& b) {
        return a->strumTime < b->strumTime;
    });
}

}  // namespace notebench
