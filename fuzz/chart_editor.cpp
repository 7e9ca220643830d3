// The chart editor's own reads of outside charts: its autosave in the save record and the
// chart files it loads by song name. The input is split at NUL bytes: the autosave text, the
// text of the chart file "data/fuzz/fuzz-<difficulty>.json", then editing steps (one byte
// each: sections, the section tab's operations, notes, sustains, undo, frames). The editor
// loads the autosave, edits it, saves it again, then loads the chart file and edits that: an
// unreadable chart leaves the editor as it was and says why, and every chart it saves reads
// back.
// The screen's caches make most inputs allocate more than they free, which would have
// libFuzzer run each input again for its leak check (leaks still end a run at exit):
// fuzz-flags: -detect_leaks=0
// Each input may open two editors: the kept corpus is small, so that the check stays short.
// fuzz-keep-kb: 8
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/Harness.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/editor/ChartingState.h"
#include "source/play/PlayState.h"
#include "source/shell/CoolUtil.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/util/VxSave.h"

using namespace game;
using vexel::VxG;

namespace {

constexpr size_t MAX_STEPS = 48;

void frame() {
    platform::Clock::advance(1000.0 / 120);
    fuzz::application().frame();
}

ChartingState* editor() { return dynamic_cast<ChartingState*>(VxG::get_state()); }

// The editor as a new visit finds it.
void resetEditor() {
    ChartingState::curSec = 0;
    ChartingState::vortex = false;
    ChartingState::quantization = 16;
    ChartingState::curQuant = 3;
    ChartingState::lastSong = std::string();
    Conductor::seek(0);
    Conductor::bpmChangeMap.clear();
    Conductor::changeBPM(100);
}

void edit(ChartingState& e, const std::string& steps) {
    const size_t n = steps.size() < MAX_STEPS ? steps.size() : MAX_STEPS;
    for (size_t i = 0; i < n; ++i) {
        const auto step = static_cast<unsigned char>(steps[i]);
        const Int sections = Int(e.getNotes().size());
        switch (step % 16) {
            case 0: e.changeSection(ChartingState::curSec + 1); break;
            case 1: e.changeSection(ChartingState::curSec - 1); break;
            case 2: e.changeSection(sections > 0 ? Int(step) % sections : 0); break;
            case 3: e.copySection(); break;
            case 4: e.pasteSection(); break;
            case 5: e.clearSection(); break;
            case 6: e.swapSection(); break;
            case 7: e.copyLastSection(); break;
            case 8: e.duetNotes(); break;
            case 9: e.mirrorNotes(); break;
            case 10: e.addNote(std::nullopt, Int(step >> 4) % 8, std::nullopt); break;
            case 11: e.changeNoteSustain(step & 0x80 ? -100 : 100); break;
            case 12: e.undo(); break;
            case 13: e.addSection(Int(step >> 4)); break;
            case 14: e.resetSection(step & 0x80); break;
            default: frame(); break;
        }
    }
    frame();
}

// The editor saves its chart as the autosave; the saved text reads back.
void saveAndReadBack(ChartingState& e) {
    e.autosaveSong();
    const platform::String* stored = SaveValue::text("autosave");
    if (!stored) std::abort();
    try {
        Song::fromText(*stored);
    } catch (const platform::Error&) {
        std::abort();
    }
}

ChartingState& afterLoad() {
    frame();
    ChartingState* e = editor();
    if (!e) std::abort();
    return *e;
}

// After a load the editor on screen is a new one, which is edited and saves a chart that reads
// back, or the load failed: the same editor, which says why.
ChartingState& opened(ChartingState& before, const std::string& steps) {
    ChartingState& e = afterLoad();
    if (&e == &before) {
        if (e.notice().empty()) std::abort();
        return e;
    }
    edit(e, steps);
    saveAndReadBack(e);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    fuzz::textLibrary({});
    PlayState::storyDifficulty = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = fuzz::parts(data, size);
    parts.resize(3);
    const std::string& autosave = parts[0];
    const std::string& chartFile = parts[1];
    const std::string& steps = parts[2];

    std::vector<std::pair<std::string, std::string>> files;
    const std::string difficulty = CoolUtil::difficultyArray[size_t(PlayState::storyDifficulty)];
    std::string lowered;
    for (char c : difficulty) lowered += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    files.emplace_back("assets/data/fuzz/fuzz-" + lowered + ".json", chartFile);
    files.emplace_back("assets/data/fuzz/fuzz.json", chartFile);
    fuzz::textLibrary(files);

    // The editor the last input left (a new one at first): a load that works opens a new
    // editor, and only new ones are edited, so no input sees what an earlier one did.
    ChartingState* e = editor();
    if (!e) {
        resetEditor();
        PlayState::SONG = nullptr;
        VxG::switchState(platform::makeRef<ChartingState>());
        e = &afterLoad();
    }
    SaveValue::set("autosave", autosave);
    resetEditor();
    e->loadAutosave();
    e = &opened(*e, steps);

    resetEditor();
    e->loadJson("fuzz");
    opened(*e, steps);
    return 0;
}
