/*
 * Parses small scene scripts from inline JSON and checks the shots, cast and end positions read
 * from them, the errors for scripts that cannot be drawn, and the pictures drawn from them. The
 * helper below wraps a list of shots into a full script, which the parsing tests inspect directly
 * and the drawing tests hand to a renderer. Pictures are judged by counting pixels in regions, not
 * by comparison with stored images.
 */
#include "platform/core/Dynamic.h"
#include "tools/packgen/video/SceneScript.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"
#include "tools/packgen/video/Cast.h"
#include "tools/packgen/video/VideoRenderer.h"

using namespace packgen;
using namespace packgen::video;

namespace {

// The head is pasted in as bare JSON members, without braces, so a case can leave out or spoil a
// member such as the length or the music. The name x.json is what errors are expected to mention.
SceneScript script(const std::string& shots, const std::string& head = R"("seconds": 2, "silent": true)") {
    return SceneScript::parse(platform::Dynamic::parse(R"({"file": "assets/videos/x.mp4", )" + head +
                                                       R"(, "shots": )" + shots + "}"),
                              "x.json");
}

}  // namespace

TEST(SceneScript, ReadsShotsAndFindsTheShotOfATime) {
    // The shots last 1.5 + 1 = 2.5 s, enough for the 2 s of the default head; a script whose shots
    // fall short of its length is refused.
    const SceneScript s = script(R"([
        {"seconds": 1.5, "backdrop": {"sky": ["#000010", "#102030"], "particles": "snow"},
         "camera": {"from": [0, 0, 1], "to": [40, -10, 1.5]},
         "cast": [{"figure": "player", "pose": "sing-up", "x": 800, "mirror": true}], "fade": [0.5, 0]},
        {"seconds": 1, "caption": "Later."}])");
    ASSERT_EQ(s.shots.size(), 2u);
    EXPECT_EQ(s.shots[0].backdrop.skyBottom, 0x102030u);
    EXPECT_EQ(s.shots[0].to[2], 1.5);
    EXPECT_TRUE(s.shots[0].cast[0].mirror);
    // A shot without a camera move holds its view.
    EXPECT_EQ(s.shots[1].to, s.shots[1].from);
    // Filled by each call with the time since the found shot began: 1.7 s lies in the second shot,
    // which starts at 1.5, so it becomes 0.2.
    double within = 0;
    // Addresses are compared, so the call has to return the script's own shot and not a copy of
    // it.
    EXPECT_EQ(&s.shotAt(0.2, within), &s.shots[0]);
    EXPECT_EQ(&s.shotAt(1.7, within), &s.shots[1]);
    EXPECT_NEAR(within, 0.2, 1e-9);
    // A time past the end gives the last shot instead of failing.
    EXPECT_EQ(&s.shotAt(9, within), &s.shots[1]);
}

TEST(SceneScript, ReadsTheChapterStagesAndCast) {
    // Parsing is itself a check here, because an unknown stage, figure or pose is refused: every
    // name in this script has to exist, odd spelling and capitals included.
    const SceneScript s = script(R"([
        {"seconds": 2, "backdrop": {"stage": "raid"},
         "cast": [{"figure": "pillager", "pose": "aim", "x": 300, "y": 490},
                  {"figure": "bf raid", "pose": "run", "x": 800, "y": 490, "to": [1300, 480]},
                  {"figure": "skelly", "pose": "HE PULL GUITARRRRRRRR"},
                  {"figure": "skelly", "pose": "guitar idle"},
                  {"figure": "piglin", "pose": "shout"}, {"figure": "gf bastion", "pose": "wave"}]}])");
    EXPECT_EQ(s.shots[0].backdrop.stage, "raid");
    // Without an end place a figure ends where it starts, so it stands still.
    const CastMember& still = s.shots[0].cast[0];
    EXPECT_EQ(still.toX, still.x);
    EXPECT_EQ(still.toY, still.y);
    EXPECT_EQ(s.shots[0].cast[1].toX, 1300);
    EXPECT_EQ(s.shots[0].cast[1].toY, 480);
    // Figures face the way they stand on their stage: the raider looks right at the player.
    EXPECT_TRUE(castFigure("pillager")->facesRight);
    EXPECT_FALSE(castFigure("bf raid")->facesRight);
    EXPECT_EQ(castFigure("ghost"), nullptr);
}

TEST(SceneScript, RefusesWhatItCannotDraw) {
    struct Case {
        const char *head, *shots, *message;
    };
    // Messages are given in part. In the second case the script asks for 3 s while its one shot
    // lasts 2, which gives the 2.000000 in the text.
    const Case cases[] = {
        {R"("seconds": 2, "silent": true)", "[]", "\"shots\" is a list of shots"},
        {R"("seconds": 3, "silent": true)", R"([{"seconds": 2}])", "the shots last 2.000000 s, less than"},
        {R"("seconds": 2)", R"([{"seconds": 2}])", "a video with sound has a \"music\" recipe"},
        {R"("seconds": 0, "silent": true)", R"([{"seconds": 2}])", "\"seconds\" is above 0"},
        {R"("seconds": 2, "silent": true)", R"([{"seconds": 2, "cast": [{"figure": "ghost"}]}])",
         "no figure \"ghost\""},
        {R"("seconds": 2, "silent": true)",
         R"([{"seconds": 2, "cast": [{"figure": "boar", "pose": "fly"}]}])", "no pose \"fly\""},
        {R"("seconds": 2, "silent": true)", R"([{"seconds": 2, "backdrop": {"ground": "green"}}])",
         "is a colour \"#rrggbb\""},
        {R"("seconds": 2, "silent": true)", R"([{"seconds": 2, "camera": {"from": [0, 0, 0]}}])",
         "with a zoom above 0"},
        {R"("seconds": 2, "silent": true)", R"([{"seconds": 2, "fade": [1]}])", "\"fade\" is [in, out]"},
        {R"("seconds": 2, "silent": true)", R"([{"seconds": 2, "backdrop": {"stage": "moon"}}])",
         "no stage \"moon\""},
        // The chapter cast has its own moves; the smooth cast lacks them.
        {R"("seconds": 2, "silent": true)",
         R"([{"seconds": 2, "cast": [{"figure": "warden", "pose": "guitar idle"}]}])",
         "no pose \"guitar idle\" of \"warden\""},
        {R"("seconds": 2, "silent": true)",
         R"([{"seconds": 2, "cast": [{"figure": "player", "pose": "run"}]}])", "no pose \"run\""},
        {R"("seconds": 2, "silent": true)",
         R"([{"seconds": 2, "cast": [{"figure": "brute", "to": [1, 2, 3]}]}])",
         "a figure's \"to\" is [x, y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The shots come first in the call although the case lists the head first.
        const std::string error = errorOf([&] { script(c.shots, c.head); });
        // The error must name the script as well as the fault, so that it can be traced to its
        // file.
        EXPECT_NE(error.find("x.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A shot fading in starts black and lights up; the cast is drawn where the script puts it.
TEST(VideoRenderer, FadesFromBlackAndDrawsTheCast) {
    // Sky, hills and ground are all black, so a pixel that is not black can only come from the
    // figure.
    const SceneScript s =
        script(R"([{"seconds": 2, "backdrop": {"sky": ["#000000", "#000000"], "ground": "#000000",
        "hills": "#000000"}, "cast": [{"figure": "player", "x": 900, "y": 640}], "fade": [1, 0]}])");
    const VideoRenderer renderer(s, 120);
    Image first(VideoRenderer::kWidth, VideoRenderer::kHeight),
        later(VideoRenderer::kWidth, VideoRenderer::kHeight);
    // Frame 0 is the very start of the one-second fade in, where even the figure has to be black.
    renderer.draw(0, first);
    renderer.draw(36, later);
    // Counts pixels that are not black on a grid of every fourth column and row between y 300 and
    // 640. The mask drops the top byte, so a set alpha does not count as light.
    auto lit = [](const Image& img, int x0, int x1) {
        int n = 0;
        for (int y = 300; y < 640; y += 4)
            for (int x = x0; x < x1; x += 4) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_EQ(lit(first, 0, 1280), 0);
    // The region reaches 100 pixels to either side of the figure's x of 900. It holds 50 x 85 =
    // 4250 sampled points, of which more than 50 must be lit.
    EXPECT_GT(lit(later, 800, 1000), 50);
    EXPECT_EQ(lit(later, 100, 500), 0);
}

// A chapter figure is drawn over its stage at its place, walking to its end place over the shot.
TEST(VideoRenderer, WalksTheChapterCastOverItsStage) {
    const std::string stage = R"("backdrop": {"stage": "deep-dark"})";
    const SceneScript walk = script(R"([{"seconds": 2, )" + stage +
                                    R"(, "cast": [{"figure": "bf-warden", "pose": "walk", "x": 300, "y": 616,
                                    "to": [1000, 616]}]}])");
    const SceneScript empty = script(R"([{"seconds": 2, )" + stage + "}]");
    const VideoRenderer withCast(walk, 120), without(empty, 120);
    // Draws the same frame with and without the cast and counts the sampled pixels that differ.
    // Whatever the stage itself shows at that frame is equal in both pictures and cancels out,
    // which leaves the figure.
    auto changed = [&](int frame, int x0, int x1) {
        Image a(VideoRenderer::kWidth, VideoRenderer::kHeight),
            b(VideoRenderer::kWidth, VideoRenderer::kHeight);
        withCast.draw(frame, a);
        without.draw(frame, b);
        int n = 0;
        for (int y = 440; y < 640; y += 2)
            for (int x = x0; x < x1; x += 2) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    // The stage alone is drawn (not black).
    Image bare(VideoRenderer::kWidth, VideoRenderer::kHeight);
    without.draw(0, bare);
    EXPECT_NE(bare.pixel(640, 700) & 0xFFFFFF, 0u);
    // At the start the figure stands around x 300 and nothing has changed near its goal. By frame
    // 47 it is close to x 1000 and its first place shows the bare stage again, so it has moved and
    // left no trace.
    EXPECT_GT(changed(0, 220, 380), 200);
    EXPECT_EQ(changed(0, 900, 1100), 0);
    EXPECT_GT(changed(47, 920, 1080), 200);
    EXPECT_EQ(changed(47, 200, 400), 0);
}
