/*
 * Renders the sound recipes and music records kept as JSON beside the audio tools and measures the
 * samples that come out: length, peak, loudness, tail, loop seam and beat. A sound goes from its
 * entry in the recipe file straight to a rendered buffer, while music is first parsed into a track
 * together with its instruments and melody, then cut to a few bars and rendered. Recipes with
 * mistakes are written inline and judged by the exact text of the error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "packgen/audio/Listening.h"
#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"
#include "tools/packgen/audio/Random.h"
#include "tools/packgen/audio/SoundRecipe.h"
#include "tools/packgen/audio/Track.h"
#include "tools/packgen/audio/TrackRenderer.h"

using namespace packgen::audio;
namespace fs = std::filesystem;

namespace {

const std::string kRoot = std::string(PELLOX_SOURCE_DIR) + "/tools/packgen/audio";

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

platform::Dynamic readJson(const fs::path& p) { return platform::Dynamic::parse(readFile(p)); }

// Told by parts of the path alone. A match raises the length limit from 1 to 3 seconds, so a
// renamed sound may fall back under the shorter limit.
bool isStinger(const std::string& path) {
    return path.find("/death/") != std::string::npos || path.find("qvy_loss_sfx") != std::string::npos ||
           path.find("awesomecombo") != std::string::npos || path.find("Titleselect") != std::string::npos;
}

Track loadMusic(const fs::path& file) {
    const platform::Dynamic record = readJson(file);
    // The melody's file name is taken relative to the folder of the record that names it, and a
    // record without one is parsed with an empty melody text.
    const std::string melody =
        record.contains("melody") ? readFile(file.parent_path() / record["melody"].get<std::string>()) : "";
    return Track::parse(record, readJson(kRoot + "/instruments.json"), melody, file.stem().string(),
                        file.string());
}

}  // namespace

// Every sound of the recipe file: short (stingers excepted), audible, peaking at its level.
TEST(Sounds, EveryRecipeRendersShortAndAudible) {
    const platform::Dynamic sounds = readJson(kRoot + "/sounds.json");
    ASSERT_GE(sounds.size(), 50u);
    for (const auto& [path, recipe] : sounds.items()) {
        SCOPED_TRACE(path);
        const SoundRecipe sound(recipe, path);
        const AudioBuffer a = sound.render(Random::hash(path));
        const double seconds = double(a.frames()) / kSampleRate;
        EXPECT_LE(seconds, isStinger(path) ? 3.0 : 1.0);
        // In decibels, with -3 for a recipe that sets no level of its own. The rendered peak has
        // to meet it to within 0.01 dB.
        const double peak = recipe.value("peak", -3.0);
        EXPECT_NEAR(listening::db(a.peak()), peak, 0.01);
        const std::vector<float> m = listening::mono(a);
        // The first tenth of a second, or the whole of a shorter sound, may lie at most 40 dB
        // under the peak: with a peak of -3 the level must be above -43 dB. This catches a sound
        // that starts with a long silence.
        EXPECT_GT(listening::db(listening::rms(m, 0, std::min(seconds, 0.1))), peak - 40);
        // Nothing is cut off sounding: the last millisecond is near silence.
        EXPECT_LT(listening::rms(m, seconds - 0.001, seconds), 0.05);
    }
}

TEST(Sounds, BadRecipesAreRefusedByName) {
    const struct {
        const char* recipe;
        const char* error;
    } cases[] = {
        {R"({"layers": [{"wave": "sine"}], "volume": 1})", "s: unknown recipe key \"volume\""},
        {R"({"layers": []})", "s: \"layers\" is a list of layers"},
        {R"({"layers": [{"freq": 3}]})", "s: layer 1: no \"wave\""},
        {R"({"layers": [{"wave": "sine", "pitch": 3}]})", "s: layer 1: unknown layer key \"pitch\""},
        {R"({"layers": [{"wave": "kazoo"}]})", "s: layer 1: unknown wave \"kazoo\""},
        {R"({"layers": [{"wave": "sine", "note": "H4"}]})", "s: layer 1: \"note\": not a note name: \"H4\""},
        {R"({"layers": [{"wave": "sine", "decay": "long"}]})", "s: layer 1: \"decay\" is not a number"},
        {R"({"length": 99, "layers": [{"wave": "sine"}]})",
         "s: \"length\" must be above 0 and at most 30 seconds"},
    };
    // The message must match in full, with the name given to the recipe in front. Layers are
    // counted from 1 in it.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { SoundRecipe(platform::Dynamic::parse(c.recipe), "s"); }), c.error);
}

// A looping track carries its tails over the seam: the jump from its last frame to its first
// is no larger than the steps inside it.
TEST(Music, LoopsAreSeamlessAndTheMenuHasItsBeat) {
    int tracks = 0;
    for (const auto& entry : fs::directory_iterator(kRoot + "/music")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Track whole = loadMusic(entry.path());
        ASSERT_TRUE(whole.loop);
        // A loop of 16 bars is rendered as 4, a loop of 2 stays at 2, so the seam measured below
        // is the one of the cut track.
        const Track t = whole.cut(std::min(whole.bars, 4));
        const AudioBuffer a = TrackRenderer(t).render(7);
        // Exactly the length of the bars: tails left hanging after the last bar would make the
        // buffer longer and put a gap into the loop.
        ASSERT_EQ(a.frames(), framesOf(t.bars * t.barSeconds()));
        // The largest jump between neighbouring samples of the left channel, the yardstick for the
        // jump across the seam.
        float inside = 0;
        for (size_t i = 1; i < a.frames(); ++i)
            inside = std::max(inside, std::abs(a.left[i] - a.left[i - 1]));
        EXPECT_LE(std::abs(a.left.front() - a.left.back()), inside);
        ++tracks;
    }
    // Also keeps the test from passing on a folder where the loop above found nothing. It has to
    // change when a track is added or removed.
    EXPECT_EQ(tracks, 10);

    // The title's intro runs on the menu music's beats from the start: 125 beats a minute.
    const Track menu = loadMusic(kRoot + "/music/freakyMenu.json");
    // The period is 60000 / 125 = 480 ms, and the offset is how far the strongest beat lies from a
    // grid starting at the first sample.
    const listening::Beat beat =
        listening::findBeat(listening::mono(TrackRenderer(menu.cut(8)).render(1)), 480.0);
    EXPECT_LE(std::abs(beat.offsetMs), 10.0);
    EXPECT_GT(beat.strength, 3.0);
}
