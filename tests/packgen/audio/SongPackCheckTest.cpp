// The pack check on songs and sounds: it decodes every sound with the engine's decoder, loads
// every chart with the game's chart loader, and compares a song's charts and tracks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "tools/packgen/audio/OggEncoder.h"
#include "tools/packgen/check/PackCheck.h"

using namespace packgen;
namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

std::string silence(double seconds) {
    const std::vector<uint8_t> bytes =
        audio::OggEncoder{}.encode(audio::AudioBuffer(audio::framesOf(seconds)));
    return std::string(bytes.begin(), bytes.end());
}

const char* kTinyChart = R"({"song": {"song": "tutorial", "bpm": 100.0, "needsVoices": true, "notes": [
    {"sectionNotes": [[%MS%, 0, 0.0, 0]], "lengthInSteps": 16, "mustHitSection": true}]}})";

std::string chartWithNoteAt(double ms) {
    std::string s = kTinyChart;
    s.replace(s.find("%MS%"), 4, std::to_string(ms));
    return s;
}

}  // namespace

TEST(SongPackCheck, FaultsInSoundsAndChartsAreNamed) {
    const Contract contract = Contract::load(PELLOX_SOURCE_DIR "/tools/packgen/contract.json");
    struct Case {
        const char* what;
        const char* file;
        std::string content;
        const char* expected;
    };
    const Case cases[] = {
        {"a damaged sound", "assets/sounds/click_stereo.ogg", "OggS but nothing after it",
         "assets/sounds/click_stereo.ogg: does not decode"},
        {"vocals shorter than the instrumental", "assets/songs/tutorial/Voices.ogg", silence(1.0),
         "assets/songs/tutorial/Voices.ogg: 44100 frames, but assets/songs/tutorial/Inst.ogg has"},
        {"a note after the end of the instrumental", "assets/data/tutorial/tutorial.json",
         chartWithNoteAt(3.6e6), "assets/data/tutorial/tutorial.json: the last note ends at 3600000"},
        {"a chart without its song record", "assets/data/pigomania/pigomania-hardcore.json",
         R"({"notes": []})",
         "assets/data/pigomania/pigomania-hardcore.json: does not load with the game's chart loader"},
        {"a chart without notes", "assets/data/tutorial.json",
         R"({"song": {"song": "tutorial", "notes": []}})", "assets/data/tutorial.json: has no notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir copy;
        fs::copy(PELLOX_PACK_DIR, copy.path(), fs::copy_options::recursive);
        copy.write(c.file, c.content);
        const std::string problems = joined(PackCheck(contract, copy.path()).checkAll());
        EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
    }
}
