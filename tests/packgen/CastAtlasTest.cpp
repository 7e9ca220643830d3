// The characters of the first songs, loaded from the smoke pack as the game builds them: each
// atlas through the engine's Sparrow reader, each animation added the way the character
// table adds it (by prefix, or by prefix and frame numbers), then played to its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "tools/packgen/core/Contract.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

using namespace vexel;

namespace {

struct Anim {
    const char* name;
    const char* prefix;
    std::vector<Int> indices = {};  // empty: by prefix
    Int fps = 24;
    bool looped = false;
};

struct Character {
    const char* key;
    const char* image;  // the atlas's PNG id
    std::vector<Anim> anims;
};

std::vector<Int> range(Int a, Int b) {
    std::vector<Int> v;
    for (Int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// The characters of the tutorial and pigomania and the death figure they fall back to, with
// the animations the character table and the death table give them.
std::vector<Character> cast() {
    std::vector<Int> danceLeft = {30};
    for (Int i = 0; i <= 14; ++i) danceLeft.push_back(i);
    return {
        {"bf",
         "assets/images/characters/BOYFRIEND.png",
         {{"idle", "BF idle dance"},
          {"singUP", "BF NOTE UP0"},
          {"singLEFT", "BF NOTE LEFT0"},
          {"singRIGHT", "BF NOTE RIGHT0"},
          {"singDOWN", "BF NOTE DOWN0"},
          {"singUPmiss", "BF NOTE UP MISS"},
          {"singLEFTmiss", "BF NOTE LEFT MISS"},
          {"singRIGHTmiss", "BF NOTE RIGHT MISS"},
          {"singDOWNmiss", "BF NOTE DOWN MISS"},
          {"hey", "BF HEY"},
          {"pre-attack", "bf pre attack"},
          {"attack", "boyfriend attack"},
          {"firstDeath", "BF dies"},
          {"deathLoop", "BF Dead Loop", {}, 24, true},
          {"deathConfirm", "BF Dead confirm"},
          {"scared", "BF idle shaking", {}, 24, true}}},
        {"gf",
         "assets/images/characters/GF_assets.png",
         {{"cheer", "GF Cheer"},
          {"singLEFT", "GF left note"},
          {"singRIGHT", "GF Right Note"},
          {"singUP", "GF Up Note"},
          {"singDOWN", "GF Down Note"},
          {"sad", "gf sad", range(0, 12)},
          {"danceLeft", "GF Dancing Beat", danceLeft},
          {"danceRight", "GF Dancing Beat", range(15, 29)},
          {"hairBlow", "GF Dancing Beat Hair blowing", range(0, 3), 24, true},
          {"hairFall", "GF Dancing Beat Hair Landing", range(0, 11)},
          {"scared", "GF FEAR", {}, 24, true}}},
        {"old-zombPig",
         "assets/images/characters/zombpig.png",
         {{"idle", "zombpig idle"},
          {"singUP", "zombpig up"},
          {"singLEFT", "zombpig left"},
          {"singRIGHT", "zombpig right"},
          {"singDOWN", "zombpig down"}}},
        {"bfterravox-death",
         "assets/shared/images/death/bfTerravoxDies.png.png",
         {{"firstDeath", "bfTerravoxDies.png Dies"},
          {"deathLoop", "bfTerravoxDies.png respawnButton", {}, 24, true},
          {"deathConfirm", "bfTerravoxDies.png respawnConfirm"}}},
        // The death figure of "bf" and of every name without a row of its own.
        {"DeadCharacter bf",
         "assets/shared/images/death/bfTerravoxDies.png.png",
         {{"dead", "bfTerravoxDies.png Dies"}}},
    };
}

// The id the game asks for: "shared:" ahead of a shared-library file.
std::string idOf(const std::string& path) {
    return path.starts_with("assets/shared/") ? "shared:" + path : path;
}

class CastAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        VxG::initStatics();
        platform::Assets::reset();
        ASSERT_TRUE(platform::Assets::loadManifests(std::string(PELLOX_PACK_DIR) + "/",
                                                    {"default", "shared", "songs"}));
        old_ = platform::setTraceSink(
            [this](const platform::TraceLine& l) { traces_.push_back(platform::formatTrace(l)); });
    }
    void TearDown() override {
        platform::setTraceSink(old_);
        platform::Assets::reset();
        VxG::destroyStatics();
    }

    Ref<VxSprite> load(const std::string& image) {
        std::string xml = image.substr(0, image.size() - 4) + ".xml";
        auto bmp = platform::Assets::getBitmapData(idOf(image), false);
        if (!bmp) return nullptr;
        auto graphic = VxGraphic::fromBitmapData(bmp, false, idOf(image));
        auto atlas = VxAtlasFrames::fromSparrow(graphic, idOf(xml));
        auto sprite = makeRef<VxSprite>(0, 0);
        sprite->set_frames(atlas);
        return sprite;
    }

    std::vector<std::string> traces_;
    platform::TraceSink old_;
};

// The number of frames the contract row asks of a prefix.
int contractFrames(const packgen::Contract& c, const std::string& image, const std::string& prefix) {
    const packgen::Entry* e = c.find(image);
    if (!e) return -1;
    for (const packgen::Animation& a : e->animations)
        if (a.prefix == prefix) return a.minFrames;
    return -1;
}

}  // namespace

TEST_F(CastAtlasTest, EveryCharacterPlaysEveryAnimationItNames) {
    packgen::Contract contract = packgen::Contract::load(PELLOX_SOURCE_DIR "/tools/packgen/contract.json");
    for (const Character& ch : cast()) {
        SCOPED_TRACE(ch.key);
        Ref<VxSprite> sprite = load(ch.image);
        ASSERT_TRUE(sprite) << ch.image << " does not load";
        VxAnimationController& anim = *sprite->animation;
        for (const Anim& a : ch.anims) {
            if (a.indices.empty())
                anim.addByPrefix(a.name, a.prefix, a.fps, a.looped);
            else
                anim.addByIndices(a.name, a.prefix, a.indices, "", a.fps, a.looped);
        }
        for (const Anim& a : ch.anims) {
            SCOPED_TRACE(a.name);
            Ref<VxAnimation> added = anim.getByName(a.name);
            ASSERT_TRUE(added) << "no frames for \"" << a.prefix << "\"";
            if (!a.indices.empty()) {
                // Every listed number found its own frame, in the order listed.
                ASSERT_EQ(added->get_numFrames(), Int(a.indices.size()));
                for (size_t i = 0; i < a.indices.size(); ++i)
                    EXPECT_EQ(anim.findSpriteFrame(a.prefix, a.indices[i], ""), (*added->frames)[i]);
            } else {
                EXPECT_EQ(added->get_numFrames(), contractFrames(contract, ch.image, a.prefix));
            }
            // Played to its end (one frame's time past its last frame), every frame shows a
            // picture.
            anim.play(std::string(a.name), true);
            for (Int f = 0; f <= added->get_numFrames(); ++f) {
                ASSERT_TRUE(sprite->frame);
                EXPECT_GT(sprite->frameWidth, 0);
                EXPECT_GT(sprite->frameHeight, 0);
                anim.update(1.0 / a.fps);
            }
            EXPECT_EQ(anim._curAnim->name, std::optional<String>(a.name));
            if (!a.looped) {
                EXPECT_TRUE(anim._curAnim->finished);
            }
        }
    }
    EXPECT_TRUE(traces_.empty()) << traces_.front();
}

TEST_F(CastAtlasTest, TheIconsOfTheCastAreThreeMoodsWide) {
    // "bf" and "gf" show the icons named by the character table; the boar shows its own name's.
    for (const char* name : {"bf-pixel", "gf-pixel", "old-zombPig", "none"}) {
        SCOPED_TRACE(name);
        auto bmp =
            platform::Assets::getBitmapData(std::string("assets/images/icons/icon-") + name + ".png", false);
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->get_width(), 450);
        EXPECT_EQ(bmp->get_height(), 150);
        // The three moods differ from each other.
        bool moodsDiffer = false;
        for (int y = 0; y < 150 && !moodsDiffer; ++y)
            for (int x = 0; x < 150 && !moodsDiffer; ++x)
                moodsDiffer = bmp->getPixel32(x, y) != bmp->getPixel32(x + 150, y) ||
                              bmp->getPixel32(x, y) != bmp->getPixel32(x + 300, y);
        EXPECT_TRUE(moodsDiffer || std::string(name) == "none");
    }
}
