/*
 * Supplies the editor tests with generated assets, known static values and chart records. add()
 * fills the default library with images and a tone and registers a "songs" library holding the
 * same tone; it has to run before an editor is opened. section() and chart() assemble plain
 * Dynamic records, and chart() passes the result through Song::fromDynamic(), so tests enter by
 * the same conversion with good and with broken values. resetStatics() puts back the state shared
 * between tests.
 */
#include "tests/source/editor/EditorAssets.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/editor/ChartingState.h"

namespace editor_assets {

using platform::Ref;

void add(platform::AssetLibrary& defaults, double musicSeconds) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"chart_quant.png\">\n";
    auto quant = platform::makeRef<platform::BitmapData>(11 * 16, 16, true, 0xFFFF00FFu);
    // Cuts the 176 px wide image into 11 cells of 16 px. Cell 3, for example, is named
    // chart_quant0003 and starts at x = 48.
    for (int i = 0; i < 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "chart_quant%04d", i);
        xml += std::string("  <SubTexture name=\"") + name + "\" x=\"" + std::to_string(i * 16) +
               "\" y=\"0\" width=\"16\" height=\"16\"/>\n";
    }
    xml += "</TextureAtlas>\n";
    note_sheets::addImage(defaults, "assets/images/chart_quant.png", quant);
    note_sheets::addText(defaults, "assets/images/chart_quant.xml", xml);
    note_sheets::addImage(defaults, "assets/images/PreTitleBG.png",
                          platform::makeRef<platform::BitmapData>(64, 36, true, BACKGROUND));
    // One flat colour, so that a test can recognise the fallback icon by reading a single pixel.
    note_sheets::addImage(defaults, "assets/images/icons/icon-none.png",
                          platform::makeRef<platform::BitmapData>(450, 150, true, ICON));
    // A low rate and one channel keep the encoding small: the default 20 s are 160000 samples. The
    // duration matters, because the editor draws no preview for a section that starts after the
    // music's end.
    const int rate = 8000;
    auto samples = testing_support::sineTone(int64_t(musicSeconds * rate), 1, rate, 220, 0.05f);
    const std::vector<uint8_t> ogg = testing_support::encodeOgg(samples, 1, rate, 0.1f);
    // ASSERT_TRUE in a helper returns from the helper only. The calling test is marked as failed
    // but goes on.
    ASSERT_TRUE(defaults.addBytes(MUSIC, "MUSIC", ogg));
    // The editor loads the instrumental of the chart's name from the "songs" library: the
    // same quiet tone for the names the tests use.
    std::string error;
    Ref<platform::AssetLibrary> songs = platform::AssetLibrary::create("songs", defaults.get_root(), error);
    ASSERT_TRUE(songs) << error;
    // A new chart name that needs an instrumental has to be added to this list.
    for (const char* name : {"walk", "raid", "short", "test", "broken", "grid"})
        ASSERT_TRUE(songs->addBytes(std::string("assets/songs/") + name + "/Inst.ogg", "MUSIC", ogg));
    platform::Assets::registerLibrary("songs", songs);
}

void resetStatics() {
    using game::ChartingState;
    ChartingState::curSec = 0;
    ChartingState::vortex = false;
    ChartingState::quantization = 16;
    ChartingState::curQuant = 3;
    ChartingState::lastSong = std::string();
    // Drops the last test's chart, which would otherwise be opened by the next test that passes
    // none.
    game::PlayHandOver::game.song = nullptr;
    game::Conductor::seek(0);
    game::Conductor::bpmChangeMap.clear();
    game::Conductor::changeBPM(100);
}

// Values are stored unchecked, so a test can write lengths such as NaN or text. A null length
// leaves the field out, which is how a record without one is made.
platform::Dynamic section(const platform::Dynamic& lengthInSteps, bool mustHit,
                          const platform::Dynamic& notes, bool changeBPM, double bpm) {
    platform::Dynamic s = platform::Dynamic::object();
    s["sectionNotes"] = notes;
    if (!lengthInSteps.is_null()) s["lengthInSteps"] = lengthInSteps;
    s["mustHitSection"] = mustHit;
    // The tempo is written only together with the flag, so a change to 0 BPM differs from no
    // change at all.
    if (changeBPM) {
        s["changeBPM"] = true;
        s["bpm"] = bpm;
    }
    return s;
}

platform::Dynamic section(const platform::Dynamic& lengthInSteps, bool mustHit) {
    return section(lengthInSteps, mustHit, platform::Dynamic::array());
}

// Takes the sections by value and moves them into the record, in the given order.
Ref<game::Song> chart(const std::string& name, double bpm, std::vector<platform::Dynamic> sections,
                      const std::string& noteStyle) {
    platform::Dynamic song = platform::Dynamic::object();
    song["song"] = name;
    song["notes"] = platform::Dynamic::array();
    for (platform::Dynamic& s : sections) song["notes"].push_back(std::move(s));
    song["bpm"] = bpm;
    song["player1"] = "bf";
    song["player2"] = "dad";
    song["noteStyle"] = noteStyle;
    return game::Song::fromDynamic(std::move(song));
}

// The count must not be negative, since size_t would turn it into a huge number.
Ref<game::Song> emptyChart(const std::string& name, double bpm, int sections) {
    return chart(name, bpm, std::vector<platform::Dynamic>(size_t(sections), section(16)));
}

}  // namespace editor_assets
