// The pack check on songs and sounds: it decodes every sound with the engine's decoder, loads
// every chart with the game's chart loader, and compares a song's charts and tracks.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "TestPaths.h"
#include "support/TempDir.h"
#include "tools/packgen/audio/OggEncoder.h"
#include "tools/packgen/check/PackCheck.h"

using namespace packgen;
namespace fs = std::filesystem;

namespace {

// Every line, the last included, ends in a newline, so an empty list gives an empty string. The
// video test compares two such texts whole, which makes the number and order of the problems count
// as well as their wording.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The string is only a container for the encoded bytes, as the cases below hold file contents as
// strings. One second comes to the 44100 frames that the shortened vocals case expects to read in
// its message.
std::string silence(double seconds) {
    const std::vector<uint8_t> bytes =
        audio::OggEncoder{}.encode(audio::AudioBuffer(audio::framesOf(seconds)));
    return std::string(bytes.begin(), bytes.end());
}

// The note's row is time in milliseconds, lane, sustain and type. With a sustain of 0 the note
// ends where it starts, so a note put at 3600000 is also reported as ending at 3600000. Each
// placeholder may stand here only once, because only its first occurrence is replaced.
const char* kTinyChart = R"({"song": {"song": "tutorial", "bpm": 100.0, "needsVoices": true, "notes": [
    {"sectionNotes": [[%MS%, 0, 0.0, %TYPE%]], "lengthInSteps": 16, "mustHitSection": true}]}})";

// The 4 and 6 are the lengths of the placeholders and must change with them. The time is written
// with six decimals, 1000 as 1000.000000, which JSON reads as a number.
std::string chartWithNoteAt(double ms, int type = 0) {
    std::string s = kTinyChart;
    s.replace(s.find("%MS%"), 4, std::to_string(ms));
    s.replace(s.find("%TYPE%"), 6, std::to_string(type));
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
    // Each case puts one file into a copy of the built pack, and its expected text is the
    // beginning of a message, up to where measured values or further detail may follow.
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
        // The instrumental twice over is about 6 dB hotter than the ceiling allows.
        {"vocals as loud as the instrumental", "assets/songs/tutorial/Voices.ogg",
         packgen::readFile(fs::path(PELLOX_PACK_DIR) / "assets/songs/tutorial/Inst.ogg"),
         "assets/songs/tutorial: Inst and Voices together peak at"},
        {"a special note its row does not name", "assets/data/tutorial/tutorial.json",
         chartWithNoteAt(1000, 14),
         "assets/data/tutorial/tutorial.json: has notes of type 14, which its row does not name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case keeps one case's fault out of the next one's report.
        TempDir copy;
        fs::copy(PELLOX_PACK_DIR, copy.path(), fs::copy_options::recursive);
        // The fault goes in after the copy: copying without an overwrite option fails on a file
        // that already exists.
        copy.write(c.file, c.content);
        const std::string problems =
            joined(PackCheck(contract, copy.path(), packgen::Profile::Smoke).checkAll());
        // Looks for the expected text anywhere in the report, since one changed file may raise
        // several problems. The full report is printed when it is missing.
        EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
    }
}

// Each video is read by ffprobe against its row: streams, size, rate, faststart and length.
TEST(SongPackCheck, VideosAreProbedForTheirStreamsAndLength) {
    TempDir dir;
    Entry row;
    row.path = "assets/videos/x.mp4";
    row.kind = "mp4";
    // The clips below last 2 s, short of these 3 s, yet only the full profile is expected to
    // complain. The smoke cases prove that it lets the length pass.
    row.setExtra(nlohmann::json::parse(R"({"minSeconds": 3})"));
    struct Case {
        const char* what;
        std::string input, output;
        Profile profile;
        std::vector<std::string> problems;
    };
    const std::string picture = "-f lavfi -i testsrc=size=1280x720:rate=24:duration=2 ",
                      sound = "-f lavfi -i sine=duration=2 ",
                      h264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac ";
    // The third case leaves out the sound input, the right size and the faststart flag at once, so
    // its three problems must come in exactly this order.
    const Case cases[] = {
        {"as the pack makes them", picture + sound, h264 + "-movflags +faststart", Profile::Smoke, {}},
        {"too short for the full profile",
         picture + sound,
         h264 + "-movflags +faststart",
         Profile::Full,
         {"lasts 2.000000 s, less than 3.000000 s"}},
        {"small, silent and with its index last",
         "-f lavfi -i testsrc=size=640x360:rate=24:duration=2 ",
         "-c:v libx264 -preset ultrafast -pix_fmt yuv420p",
         Profile::Smoke,
         {"is 640x360, not 1280x720", "has 0 sound streams, not 1",
          "does not have its index first (faststart)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.path() / "x.mp4";
        // All cases write the same file, so -y is needed to replace the clip of the case before.
        // The -t 2 stands among the output options and caps the finished clip, not an input.
        const std::string cmd = "ffmpeg -v error -y " + c.input + c.output + " -t 2 " + file.string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> expected;
        for (const std::string& p : c.problems) expected.push_back(row.path + ": " + p);
        // Here the whole text is compared, unlike in the test above: a problem too many fails too,
        // and the first case must give an empty report.
        EXPECT_EQ(joined(PackCheck::checkVideo(row, file, c.profile)), joined(expected));
    }
}
