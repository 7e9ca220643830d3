#include <gtest/gtest.h>

#include "packgen/audio/Listening.h"
#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"
#include "tools/packgen/audio/Melody.h"
#include "tools/packgen/audio/VocalRenderer.h"

using namespace packgen::audio;

namespace {

VoicePreset voice(const char* json) { return VoicePreset::from(platform::Dynamic::parse(json), "v"); }

const char* kLines = R"(
phrase a: C4/4 r/4 E4/8   G4/16
@0 opponent a
@2 player a
)";

}  // namespace

// A growl with a sub-octave and a clear voice sing at one level; outside their notes and
// releases the track is exactly silent.
TEST(VocalRenderer, SingersShareOneLevelAndSilenceIsExact) {
    const double step = 0.125;
    const VocalRenderer singer(
        {{"opponent", voice(R"({"rough": 0.8, "sub": 0.6, "pulseWidth": 0.15, "pan": -0.3})")},
         {"player", voice(R"({"pan": 0.3})")}},
        step);
    const std::vector<MelodyNote> notes = Melody::parse(kLines, "m").notes();
    const AudioBuffer a = singer.render(notes, framesOf(6.0), 1);
    const std::vector<float> m = listening::mono(a);
    const double opponent = listening::rms(m, 0.0, 4.0), player = listening::rms(m, 4.0, 8.0);
    EXPECT_NEAR(listening::db(opponent), listening::db(player), 1.5);
    // The rest between the first two notes: from the end of the release to the next onset.
    for (size_t i = framesOf(4 * step + 0.16); i < framesOf(8 * step); ++i) ASSERT_EQ(m[i], 0.0f) << i;
    EXPECT_GT(listening::db(listening::rms(m, 8 * step + 0.02, 8 * step + 0.1)), -30);
    EXPECT_EQ(errorOf([&] {
                  singer.render({{0, 1, 60, "choir", 0}}, 100, 1);
              }),
              "no voice for the singer \"choir\"");
}

TEST(VocalRenderer, PresetsAreCheckedByName) {
    EXPECT_EQ(errorOf([] { voice(R"({"growl": 1})"); }), "v: unknown voice field \"growl\"");
    EXPECT_EQ(errorOf([] { voice(R"({"vowels": "aqo"})"); }), "v: 'q' is not one of the vowels aeiou");
    EXPECT_EQ(errorOf([] { voice(R"({"breath": "lots"})"); }), "v: voice field \"breath\" is not a number");
}
