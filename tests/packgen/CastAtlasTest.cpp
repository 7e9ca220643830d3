// The game's characters built from the smoke pack: every roster name whose atlas the pack
// holds is made by the game's own character class on the play screen and plays every
// animation its roster entry names, with no trace line.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/characters/DeadCharacter.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "support/VxTestEngine.h"
#include "tools/packgen/core/Contract.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"

namespace {

namespace fs = std::filesystem;

class CastAtlasTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    std::vector<std::string> traces;

    void SetUp() override {
        platform::Assets::reset();
        ASSERT_TRUE(platform::Assets::loadManifests(std::string(PELLOX_PACK_DIR) + "/",
                                                    {"default", "shared", "songs"}));
        engine.start([] { return platform::Ref<vexel::VxState>(platform::makeRef<game::PlayState>()); });
        engine.frame(10);
        old_ = platform::setTraceSink(
            [this](const platform::TraceLine& l) { traces.push_back(platform::formatTrace(l)); });
    }
    void TearDown() override {
        platform::setTraceSink(old_);
        game::PlayHandOver::game.song = nullptr;
        platform::Assets::reset();
    }

    // Whether the pack holds the atlas a roster entry loads.
    static bool inPack(const game::CharacterRoster::Info& info) {
        std::string folder = info.library.empty() ? "assets/images/" : "assets/" + info.library + "/images/";
        return fs::is_regular_file(fs::path(PELLOX_PACK_DIR) / (folder + info.atlas + ".png"));
    }

    // The frame count the contract gives a prefix of the atlas; -1 when it lists none.
    static int contractFrames(const game::CharacterRoster::Info& info, const std::string& prefix) {
        static const packgen::Contract contract =
            packgen::Contract::load(PELLOX_SOURCE_DIR "/tools/packgen/contract.json");
        std::string folder = info.library.empty() ? "assets/images/" : "assets/" + info.library + "/images/";
        const packgen::Entry* e = contract.find(folder + info.atlas + ".png");
        if (e)
            for (const packgen::Animation& a : e->animations)
                if (a.prefix == prefix) return a.minFrames;
        return -1;
    }

private:
    platform::TraceSink old_;
};

}  // namespace

TEST_F(CastAtlasTest, EveryCharacterInThePackPlaysEveryAnimationItsEntryNames) {
    std::set<std::string> built;
    for (const std::string& name : game::CharacterRoster::names()) {
        game::CharacterRoster::Info info;
        ASSERT_TRUE(game::CharacterRoster::describe(name, info));
        if (!inPack(info)) continue;
        SCOPED_TRACE(name);
        built.insert(name);
        auto ref = platform::makeRef<game::Character>(0, 0, name);
        game::Character& c = *ref;
        for (const auto& a : info.animations) {
            SCOPED_TRACE(a.name);
            platform::Ref<vexel::VxAnimation> anim = c.animation->getByName(a.name);
            ASSERT_TRUE(anim) << "no frames for \"" << a.prefix << "\"";
            if (a.highestIndex < 0)
                EXPECT_EQ(anim->get_numFrames(), contractFrames(info, a.prefix));
            else
                EXPECT_GE(anim->get_numFrames(), 1);
            c.playAnim(a.name, true);
            EXPECT_EQ(c.currentAnimName(), a.name);
            // Played through (a frame's time past its end), every step shows a frame.
            for (int f = 0; f <= anim->get_numFrames(); ++f) {
                c.update(1.0 / a.fps);
                ASSERT_TRUE(c.get_frame());
                EXPECT_GT(c.frameWidth, 0);
            }
        }
    }
    // The singers of the first songs and the death figure most songs fall back to.
    for (const char* name : {"bf", "gf", "old-zombPig", "bfterravox-death"})
        EXPECT_TRUE(built.count(name)) << name;
    EXPECT_TRUE(traces.empty()) << traces.front();
}

TEST_F(CastAtlasTest, ThePlayersDeathFigureComesFromThePack) {
    // "bf" has no row of its own: it takes the shared fallback figure, drawn x5.
    auto dead = platform::makeRef<game::DeadCharacter>(770, 450, "bf");
    ASSERT_TRUE(dead->animation->getByName("dead"));
    EXPECT_EQ(dead->animation->getByName("dead")->get_numFrames(), 24);
    EXPECT_GT(dead->frameWidth, 0);
    EXPECT_TRUE(traces.empty()) << traces.front();
}

TEST_F(CastAtlasTest, TheCastsIconsShowThreeMoods) {
    // "bf" and "gf" show the icons the character class names; the boar its own name's.
    for (const std::string& name : {game::Character::getIconPath("bf"), game::Character::getIconPath("gf"),
                                    game::Character::getIconPath("old-zombPig"), std::string("none")}) {
        SCOPED_TRACE(name);
        auto bmp = platform::Assets::getBitmapData("assets/images/icons/icon-" + name + ".png", false);
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->get_width(), 450);
        EXPECT_EQ(bmp->get_height(), 150);
        int differing = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x)
                differing += bmp->getPixel32(x, y) != bmp->getPixel32(x + 150, y) &&
                             bmp->getPixel32(x, y) != bmp->getPixel32(x + 300, y);
        if (name != "none") {
            EXPECT_GT(differing, 20);
        }
    }
}
