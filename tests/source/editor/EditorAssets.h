#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/RefCounted.h"
#include "source/notes/NoteSheets.h"
#include "support/OggWriter.h"

namespace platform {
class AssetLibrary;
}
namespace game {
class Song;
}

// What the chart editor loads, made tiny: the 11-frame snap atlas, the background, one icon
// (the fallback every name reaches) and a quiet instrumental (also as the "songs" library's
// instrumental of the tests' chart names); the note sheets come from note_sheets. Also the editor's statics
// at their start values.
namespace editor_assets {

constexpr uint32_t BACKGROUND = 0xFF808080u;
constexpr uint32_t ICON = 0xFF30A0C0u;
constexpr const char* MUSIC = "assets/music/editorTest.ogg";

void add(platform::AssetLibrary& defaults, double musicSeconds = 20);

void resetStatics();

// A section record of the chart file: its length (left out when null), side, entries and tempo
// change.
platform::Dynamic section(const platform::Dynamic& lengthInSteps, bool mustHit,
                          const platform::Dynamic& notes, bool changeBPM = false, double bpm = 0);
// One without entries.
platform::Dynamic section(const platform::Dynamic& lengthInSteps, bool mustHit = true);

// A chart record named `name` at `bpm` with the given sections.
platform::Ref<game::Song> chart(const std::string& name, double bpm, std::vector<platform::Dynamic> sections,
                                const std::string& noteStyle = "funky");
// One of `sections` empty sections of 16 steps.
platform::Ref<game::Song> emptyChart(const std::string& name, double bpm, int sections);

}  // namespace editor_assets
