#include "tools/packgen/video/SceneScript.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"
#include "tools/packgen/video/VideoRenderer.h"

using namespace packgen;
using namespace packgen::video;

namespace {

SceneScript script(const std::string& shots, const std::string& head = R"("seconds": 2, "silent": true)") {
    return SceneScript::parse(platform::Dynamic::parse(R"({"file": "assets/videos/x.mp4", )" + head +
                                                       R"(, "shots": )" + shots + "}"),
                              "x.json");
}

}  // namespace

TEST(SceneScript, ReadsShotsAndFindsTheShotOfATime) {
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
    double within = 0;
    EXPECT_EQ(&s.shotAt(0.2, within), &s.shots[0]);
    EXPECT_EQ(&s.shotAt(1.7, within), &s.shots[1]);
    EXPECT_NEAR(within, 0.2, 1e-9);
    EXPECT_EQ(&s.shotAt(9, within), &s.shots[1]);
}

TEST(SceneScript, RefusesWhatItCannotDraw) {
    struct Case {
        const char *head, *shots, *message;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string error = errorOf([&] { script(c.shots, c.head); });
        EXPECT_NE(error.find("x.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A shot fading in starts black and lights up; the cast is drawn where the script puts it.
TEST(VideoRenderer, FadesFromBlackAndDrawsTheCast) {
    const SceneScript s =
        script(R"([{"seconds": 2, "backdrop": {"sky": ["#000000", "#000000"], "ground": "#000000",
        "hills": "#000000"}, "cast": [{"figure": "player", "x": 900, "y": 640}], "fade": [1, 0]}])");
    const VideoRenderer renderer(s, 120);
    Image first(VideoRenderer::kWidth, VideoRenderer::kHeight),
        later(VideoRenderer::kWidth, VideoRenderer::kHeight);
    renderer.draw(0, first);
    renderer.draw(36, later);
    auto lit = [](const Image& img, int x0, int x1) {
        int n = 0;
        for (int y = 300; y < 640; y += 4)
            for (int x = x0; x < x1; x += 4) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_EQ(lit(first, 0, 1280), 0);
    EXPECT_GT(lit(later, 800, 1000), 50);
    EXPECT_EQ(lit(later, 100, 500), 0);
}
