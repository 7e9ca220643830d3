// The songs free play lists: each ships what the play screen reads, and each full-length song
// has the tempo, cast, stage and length the inventory gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "TestPaths.h"
#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/PackSong.h"
#include "tools/packgen/core/Contract.h"

using namespace packgen::audio;
namespace fs = std::filesystem;

namespace {

struct Expected {
    const char* stage;
    const char* player1;
    const char* player2;
    double bpm, speed;
    int beats;      // the instrumental lasts at least this long
    int chatLines;  // lines of dialogue.txt, read the way the play screen splits them
};

// The inventory's table of chapter songs.
const std::map<std::string, Expected> kSongs = {
    {"onward", {"onward", "bf onward", "gf walk", 150, 2.2, 540, 53}},
    {"raid", {"raid", "bf raid", "pillager", 140, 2.2, 404, 27}},
    {"spawners", {"cave", "bf-cave", "zombolio", 165, 2.4, 472, 22}},
    {"deep dark", {"deep-dark", "bf-warden", "warden", 135, 2.0, 496, 27}},
    {"portal", {"portal", "bf portal", "gf portal", 130, 2.0, 364, 6}},
    {"fortress", {"nether", "bf nether", "wither-skelly", 180, 2.6, 580, 21}},
    {"bastion", {"bastion", "bf bastion", "brute", 150, 2.2, 368, 23}},
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

platform::Dynamic readJson(const fs::path& path) { return platform::Dynamic::parse(readFile(path)); }

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const fs::path kPack = PELLOX_PACK_DIR;
const fs::path kGenerator = fs::path(PELLOX_SOURCE_DIR) / "tools/packgen";

}  // namespace

// Every row of the free-play list has both charts the menus reach, both tracks, the offset file
// and its chat lines, as rows the pack must hold and as files of the smoke pack.
TEST(ChapterSongs, EveryFreePlaySongShipsItsChartsTracksAndChat) {
    const packgen::Contract contract = packgen::Contract::load((kGenerator / "contract.json").string());
    std::istringstream list(readFile(kPack / "assets/data/freeplaySonglist.txt"));
    std::string line;
    int rows = 0;
    while (std::getline(list, line)) {
        if (line.empty()) continue;
        ++rows;
        const std::string s = lower(line);
        SCOPED_TRACE(s);
        const auto expected = kSongs.find(s);
        ASSERT_NE(expected, kSongs.end()) << "a free-play song without its expectations";
        for (const std::string& path :
             {"assets/data/" + s + "/" + s + ".json", "assets/data/" + s + "/" + s + "-peaceful.json",
              "assets/songs/" + s + "/Inst.ogg", "assets/songs/" + s + "/Voices.ogg",
              "assets/data/" + s + "/0.offset", "assets/data/" + s + "/dialogue.txt"}) {
            const packgen::Entry* row = contract.find(path);
            ASSERT_TRUE(row) << path << " has no contract row";
            EXPECT_TRUE(row->pending.empty()) << path << " is pending: " << row->pending;
            EXPECT_TRUE(fs::is_regular_file(kPack / path)) << path << " is not in the pack";
        }
        // The play screen takes the chat lines split at every LF, a final one included.
        const std::string chat = readFile(kPack / ("assets/data/" + s + "/dialogue.txt"));
        int lines = 1;
        for (char c : chat) lines += c == '\n';
        EXPECT_EQ(lines, expected->second.chatLines);
        EXPECT_EQ(chat.find("\n\n"), std::string::npos) << "an empty chat line";
    }
    EXPECT_EQ(rows, int(kSongs.size()));
}

// The full profile's songs: the chart settings and the length the inventory fixes, both sides
// singing, and a peaceful chart that keeps part of the hard one. Reads the song data only;
// nothing is rendered.
TEST(ChapterSongs, FullLengthSongsHaveTheirTempoCastStageAndLength) {
    const platform::Dynamic presets = readJson(kGenerator / "audio/instruments.json");
    const platform::Dynamic voices = readJson(kGenerator / "audio/voices.json");
    for (const auto& [name, e] : kSongs) {
        SCOPED_TRACE(name);
        const PackSong song(kGenerator / "songs" / name, presets, voices, false);
        const platform::Dynamic hard = song.charts().chart(Difficulty::Hard)["song"];
        EXPECT_EQ(hard["song"], name);
        EXPECT_EQ(hard["stage"], e.stage);
        EXPECT_EQ(hard["player1"], e.player1);
        EXPECT_EQ(hard["player2"], e.player2);
        EXPECT_EQ(hard["gfVersion"], "gf");
        EXPECT_EQ(hard["noteStyle"], "pixel");
        EXPECT_DOUBLE_EQ(hard["bpm"].get<double>(), e.bpm);
        EXPECT_DOUBLE_EQ(hard["speed"].get<double>(), e.speed);
        const double seconds = double(song.frames()) / kSampleRate;
        EXPECT_GE(seconds, e.beats * 60.0 / e.bpm);

        const auto notes = song.charts().notes(Difficulty::Hard);
        const auto peaceful = song.charts().notes(Difficulty::Peaceful);
        int player = 0;
        for (const auto& n : notes) player += n.player;
        EXPECT_GT(player, 100);
        EXPECT_GT(int(notes.size()) - player, 100);
        EXPECT_GT(peaceful.size(), notes.size() / 4);
        EXPECT_LT(peaceful.size(), notes.size());
        const auto& last = notes.back();
        EXPECT_LT((last.step + last.holdSteps + 1) * song.charts().stepMs() / 1000.0, seconds);
    }
}
