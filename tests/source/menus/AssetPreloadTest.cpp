/*
 * Checks the background decoding of images before a screen needs them. The fixture registers small
 * PNGs in a default asset library; a preload decodes them on worker threads and hands the bitmaps
 * to Assets, where the next load of the same id takes them out. The tests follow a bitmap through
 * that path and through its other ends: a failed decode, a preload dropped early or late, and one
 * carried across state switches. The last test replaces the texture step to see how the work is
 * spread over frames. Assets is global, so the fixture resets it before and after each test.
 */
#include "source/menus/AssetPreload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TexturePrefetch.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"

using game::AssetPreload;
using platform::Assets;
using platform::BitmapData;
using platform::Ref;

namespace {

class AssetPreloadTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    TempDir dir;
    Ref<platform::AssetLibrary> defaults;

    void SetUp() override {
        Assets::reset();
        std::string error;
        // The library must exist and be registered before any picture is added, because the tests
        // load by ids that name no library.
        defaults = platform::AssetLibrary::create("default", dir.str(), error);
        ASSERT_TRUE(defaults) << error;
        Assets::registerLibrary("default", defaults);
        engine.start([] { return platform::makeRef<vexel::VxState>(); });
        engine.frame(10);
    }
    void TearDown() override { Assets::reset(); }

    // A picture of one colour with a marked first pixel, so two pictures never read alike.
    std::string picture(const std::string& name, uint32_t colour, int w = 24, int h = 16) {
        BitmapData b(w, h, true, colour);
        // The mark is the inverted colour made opaque: 0xFF3060C0 gets the first pixel 0xFFCF9F3F.
        // Tests that want the plain colour therefore read another pixel.
        b.setPixel32(0, 0, 0xFF000000u | ~colour);
        const std::string id = "assets/images/" + name + ".png";
        EXPECT_TRUE(defaults->addBytes(id, "IMAGE", b.encodePNG()));
        return id;
    }
    void switchState() {
        vexel::VxG::switchState(platform::makeRef<vexel::VxState>());
        // The switch is only requested above and takes place in the next frame.
        engine.frame(10);
    }
    // Workers of dropped preloads finish on their own; bounded, so a stuck one fails.
    static bool allWorkersGone() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (AssetPreload::liveCount() != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The count is read again, so a run into the time limit gives false.
        return AssetPreload::liveCount() == 0;
    }
};

TEST_F(AssetPreloadTest, EachDecodedImageIsTakenOnceByTheLoadOfItsId) {
    // The second picture differs in shape and is half transparent, so swapped sides or a lost
    // alpha would show.
    const std::string a = picture("a", 0xFF3060C0u), b = picture("b", 0x80C06030u, 7, 40);
    // The id of a is listed twice but must be decoded and handed over once, which gives the count
    // of 2.
    AssetPreload preload(AssetPreload::Ids{{}, {a, b, a}});
    preload.wait();
    EXPECT_EQ(Assets::handedOverCount(), 2u);
    for (const auto& [id, colour, w, h] :
         {std::tuple{a, 0xFF3060C0u, 24, 16}, std::tuple{b, 0x80C06030u, 7, 40}}) {
        SCOPED_TRACE(id);
        // This address is noted before the load, to prove afterwards that the load took this
        // object and not an equal copy.
        const BitmapData* decoded = Assets::handedOver(id);
        ASSERT_TRUE(decoded);
        // With the cache or without, the load takes that very bitmap, with the file's pixels.
        Ref<BitmapData> loaded = Assets::getBitmapData(id, id == a);
        EXPECT_EQ(loaded.get(), decoded);
        EXPECT_EQ(loaded->get_width(), w);
        EXPECT_EQ(loaded->get_height(), h);
        EXPECT_TRUE(loaded->get_transparent());
        EXPECT_EQ(loaded->getPixel32(3, 3), colour);
        EXPECT_EQ(loaded->getPixel32(0, 0), 0xFF000000u | ~colour);
        // Taking the bitmap removes it from the waiting ones, whether or not the cache keeps it.
        EXPECT_FALSE(Assets::handedOver(id));
        // Once: the next load without the cache decodes the file again.
        Ref<BitmapData> again = Assets::getBitmapData(id, false);
        ASSERT_TRUE(again);
        EXPECT_NE(again.get(), decoded);
        EXPECT_EQ(again->getPixel32(3, 3), colour);
    }
    // Cached or handed over already: nothing to decode again.
    AssetPreload second(AssetPreload::Ids{{}, {a}});
    second.wait();
    // Both bitmaps were taken in the loop and a is still in the cache, so the second preload has
    // nothing to hand over.
    EXPECT_EQ(Assets::handedOverCount(), 0u);
}

TEST_F(AssetPreloadTest, ABrokenOrMissingImageIsLeftToTheLoadsOwnErrorAndFallback) {
    const std::string good = picture("good", 0xFF00FF00u);
    std::vector<uint8_t> cut = BitmapData(30, 30, true, 0xFF123456u).encodePNG();
    // Half of the file keeps a valid PNG beginning but lacks the rest of the pixel data.
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(defaults->addBytes("assets/images/cut.png", "IMAGE", cut));
    const std::string text = "not a picture";
    ASSERT_TRUE(defaults->addBytes("assets/images/text.png", "IMAGE",
                                   std::vector<uint8_t>(text.begin(), text.end())));
    // Five ways to fail: data cut short, bytes that are no image, an id without a file, an unknown
    // library and an empty id.
    const std::vector<std::string> bad = {"assets/images/cut.png", "assets/images/text.png",
                                          "assets/images/missing.png", "nolibrary:x.png", ""};
    std::vector<std::string> ids = bad;
    // The good picture comes last, so it also shows that the failures before it do not stop the
    // others.
    ids.push_back(good);
    AssetPreload preload(AssetPreload::Ids{{}, ids});
    preload.wait();
    EXPECT_EQ(Assets::handedOverCount(), 1u);
    EXPECT_TRUE(Assets::handedOver(good));
    for (const std::string& id : bad) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Assets::handedOver(id));
        // The load reports it as it does without a preload: null and a trace line.
        TraceCapture traces;
        EXPECT_FALSE(Assets::getBitmapData(id, false));
        // The capture is new for each id, so exactly one line means that neither the preload nor
        // the load reported twice.
        ASSERT_EQ(traces.lines.size(), 1u);
        if (id == "assets/images/cut.png" || id == "assets/images/text.png") {
            // Only these two ids have bytes to decode; the other three fail earlier, and their
            // message is not checked.
            EXPECT_NE(traces.lines[0].find("not decoded"), std::string::npos) << traces.lines[0];
        }
    }
}

TEST_F(AssetPreloadTest, ADroppedPreloadLeavesNothingBehind) {
    std::vector<std::string> ids;
    for (int i = 0; i < 24; ++i)
        ids.push_back(picture("p" + std::to_string(i), 0xFF000000u | uint32_t(i * 0x0A0B0C), 300, 200));
    // Dropped at once: the workers skip what they have not started and throw the rest away.
    { AssetPreload early(AssetPreload::Ids{{}, ids}); }
    // The workers are waited for before the count is read, so a late result cannot arrive after
    // the check.
    EXPECT_TRUE(allWorkersGone());
    EXPECT_EQ(Assets::handedOverCount(), 0u);
    // Dropped after it handed the images over: what no load took is withdrawn.
    {
        AssetPreload late(AssetPreload::Ids{{}, ids});
        late.wait();
        EXPECT_EQ(Assets::handedOverCount(), ids.size());
        // One image is taken here, so the end of this scope has 23 of the 24 left to withdraw.
        EXPECT_TRUE(Assets::getBitmapData(ids[0], false));
    }
    EXPECT_TRUE(allWorkersGone());
    EXPECT_EQ(Assets::handedOverCount(), 0u);
    // Withdrawn bitmaps must not end up in the cache, and the one load above did not use it.
    EXPECT_EQ(Assets::cache().size(platform::AssetCache::BITMAP_DATA), 0u);
    // The loads decode the files themselves again.
    Ref<BitmapData> loaded = Assets::getBitmapData(ids[5], false);
    ASSERT_TRUE(loaded);
    // Picture 5 has the colour 0xFF32373C; pixel (1, 1) is read because (0, 0) holds the mark.
    EXPECT_EQ(loaded->getPixel32(1, 1), 0xFF000000u | uint32_t(5 * 0x0A0B0C));
}

TEST_F(AssetPreloadTest, ACarriedPreloadKeepsItsImagesForItsSwitchesOnly) {
    const std::string a = picture("a", 0xFF3060C0u), b = picture("b", 0xFFC06030u);
    struct Case {
        int switches;
        bool taken;
    } cases[] = {{1, false}, {2, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        auto preload = std::make_unique<AssetPreload>(AssetPreload::Ids{{}, {a, b}});
        preload->wait();
        // Ownership moves away from the test, and the number says how many state switches the
        // images may live through, the last of which drops them.
        AssetPreload::carry(std::move(preload), c.switches);
        if (c.taken) {
            // Taking one image early must not disturb the rest: b still has to survive until the
            // last switch.
            EXPECT_TRUE(Assets::getBitmapData(a, false));
        }
        // With 2 switches this runs once and b must still be waiting afterwards; with 1 it does
        // not run at all.
        for (int s = 1; s < c.switches; ++s) {
            switchState();
            EXPECT_TRUE(Assets::handedOver(b));
        }
        switchState();
        EXPECT_EQ(Assets::handedOverCount(), 0u);
    }
    EXPECT_TRUE(allWorkersGone());
}

TEST_F(AssetPreloadTest, TheFramesHandTheImagesOverAndSpreadTheirTexturesOutsideSwitchFrames) {
    // A renderer whose every texture takes three steps of 3 ms.
    struct Step {
        int frame;
        const BitmapData* bitmap;
    };
    std::vector<Step> steps;
    int frame = 0;
    const int token = 0;
    // The address of token identifies this hook, and uninstall needs the same one. The function
    // holds references to local variables, so it has to be removed before they go out of scope.
    platform::TexturePrefetch::install(&token, [&](const BitmapData& b) {
        steps.push_back({frame, &b});
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        int done = 0;
        // The step just recorded is counted too, so the answers for one bitmap are true, true,
        // false; true asks for another step.
        for (const Step& s : steps) done += s.bitmap == &b;
        return done < 3;
    });
    const std::vector<std::string> ids{picture("a", 0xFF3060C0u), picture("b", 0xFFC06030u),
                                       picture("c", 0xFF60C030u)};
    AssetPreload preload(AssetPreload::Ids{{}, ids});
    // Handed over by the frames, with no call to ready().
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Only engine frames run here, without wait(), so the handing over has to come from the frames
    // themselves; the time limit ends the loop if it never does.
    while (Assets::handedOverCount() < ids.size() && std::chrono::steady_clock::now() < end) {
        ++frame;
        engine.frame(10);
    }
    ASSERT_EQ(Assets::handedOverCount(), ids.size());
    // A frame with a state switch leaves its time to the new screen's create.
    ++frame;
    vexel::VxG::switchState(platform::makeRef<vexel::VxState>());
    engine.frame(10);
    const int switchFrame = frame;
    // Three images of three steps make nine steps in all, and twelve frames leave room to finish
    // whatever is still open.
    for (int i = 0; i < 12; ++i) {
        ++frame;
        engine.frame(10);
    }
    platform::TexturePrefetch::uninstall(&token);
    EXPECT_EQ(steps.size(), 3 * ids.size()) << "every texture whole, each step once";
    // Frames are numbered from 1 up to and including the last, so one extra slot is needed.
    std::vector<int> perFrame(size_t(frame) + 1, 0);
    for (const Step& s : steps) ++perFrame[size_t(s.frame)];
    EXPECT_EQ(perFrame[size_t(switchFrame)], 0);
    // Two steps already take 6 ms, and a third in the same frame would mean that the work is not
    // being spread.
    for (int f = 0; f <= frame; ++f) EXPECT_LE(perFrame[size_t(f)], 2) << "frame " << f;
    for (const std::string& id : ids) {
        // The preload is still alive and no load took its images, so they wait here even after the
        // switch, and their addresses can be compared with the recorded ones.
        const BitmapData* b = Assets::handedOver(id);
        ASSERT_TRUE(b);
        EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [&](const Step& s) { return s.bitmap == b; }), 3);
    }
}

}  // namespace
