/*
 * Checks how the HUD's fades play out over time, by calling turnOffHUD and turnOnHUD on
 * stand-alone sprites and stepping a test engine. The fixture wires sprites, groups and bars into
 * the HUD before each test; a test then starts a fade, runs some frames and reads alpha and
 * position. Because frames have a fixed length, the checks don't depend on real time.
 */
#include "source/play/HudFades.h"

#include <gtest/gtest.h>

#include <cmath>

#include "source/data/SaveValue.h"
#include "support/VxTestEngine.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxSave.h"

using platform::Ref;

namespace {

class HudFadesTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    // Keeps the sprites alive, as the HUD is given raw pointers; slot i here matches slot i in the
    // HUD.
    std::vector<Ref<vexel::VxSprite>> objects;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> hearts =
        platform::makeRef<vexel::VxTypedGroup<vexel::VxSprite>>();
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> durability =
        platform::makeRef<vexel::VxTypedGroup<vexel::VxSprite>>();
    Ref<vexel::VxSprite> blackLow = platform::makeRef<vexel::VxSprite>(0, 0);
    Ref<vexel::VxSprite> blackTop = platform::makeRef<vexel::VxSprite>(0, 0);
    game::HudFades hud;

    void SetUp() override {
        engine.start([] { return platform::makeRef<vexel::VxState>(); });
        engine.frame(10);
        vexel::VxG::save->bind("hud-test");
        vexel::VxG::save->erase();
        vexel::VxG::save->bind("hud-test");
        for (size_t i = 0; i < hud.objects.size(); ++i) {
            objects.push_back(platform::makeRef<vexel::VxSprite>());
            hud.objects[i] = objects.back().get();
        }
        // Hidden by the health display in use: a missing one is skipped.
        hud.objects[5] = nullptr;
        for (int i = 0; i < 10; ++i) hearts->add(platform::makeRef<vexel::VxSprite>());
        for (int i = 0; i < 2; ++i) durability->add(platform::makeRef<vexel::VxSprite>());
        // The score line is also slot 9, so the tests can watch it through objects[9].
        hud.scoreTxt = objects[9].get();
        hud.hearts = hearts.get();
        hud.durabilityBar = durability.get();
        blackLow->set_alpha(1);
        blackTop->set_alpha(1);
        hud.blackLow = blackLow.get();
        hud.blackTop = blackTop.get();
    }
    void run(double seconds) {
        // Rounded, not truncated, so a product just under a whole number loses no frame: 0.55 s
        // gives 66 frames.
        for (int i = 0, n = int(std::lround(seconds * 120)); i < n; ++i) engine.frame(1000.0 / 120);
    }
    double alphaOf(const Ref<vexel::VxTypedGroup<vexel::VxSprite>>& g, size_t i) {
        return g->members[i]->alpha;
    }
};

TEST_F(HudFadesTest, OffTakesASecondOnTakesAFifthAndSlidesTheBarsAway) {
    hud.turnOffHUD();
    run(0.5);
    EXPECT_GT(objects[0]->alpha, 0);
    run(0.55);
    // 1.05 s have now run, past the one-second fade. Sprite 5 keeps its alpha of 1 because its
    // slot was set to null.
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_DOUBLE_EQ(objects[i]->alpha, i == 5 ? 1 : 0) << i;
    EXPECT_DOUBLE_EQ(alphaOf(hearts, 9), 0);
    EXPECT_DOUBLE_EQ(alphaOf(durability, 1), 0);
    // The bars are not the HUD's: off leaves them.
    EXPECT_DOUBLE_EQ(blackLow->alpha, 1);

    hud.turnOnHUD();
    run(0.25);
    EXPECT_DOUBLE_EQ(objects[13]->alpha, 1);
    EXPECT_DOUBLE_EQ(alphaOf(hearts, 0), 1);
    // The durability bar comes back more slowly than the hearts, so it is still partly faded at
    // 0.25 s.
    EXPECT_LT(alphaOf(durability, 0), 1);
    run(1.3);
    EXPECT_DOUBLE_EQ(alphaOf(durability, 0), 1);
    EXPECT_DOUBLE_EQ(blackLow->alpha, 0);
    EXPECT_DOUBLE_EQ(blackLow->x, 2400);
    EXPECT_DOUBLE_EQ(blackTop->x, -2400);
    // Again from where the bars are: they stay at the edges.
    hud.turnOnHUD();
    run(1.6);
    // A slide measured from the current x would end at -4800.
    EXPECT_DOUBLE_EQ(blackTop->x, -2400);
}

TEST_F(HudFadesTest, TheScoreLinesOwnTweenIsCancelledOnlyWithoutDownscroll) {
    for (bool downscroll : {false, true}) {
        SCOPED_TRACE(downscroll);
        game::SaveValue::set("downscroll", downscroll);
        objects[9]->y = 0;
        vexel::VxTween::tween(objects[9], {{"y", 100}}, 1);
        run(0.1);
        hud.turnOffHUD();
        run(1);
        // The tween has had 1.1 s, enough to reach 100 unless turnOffHUD cancelled it.
        EXPECT_EQ(objects[9]->y == 100, downscroll);
        run(0.2);
    }
}

}  // namespace
