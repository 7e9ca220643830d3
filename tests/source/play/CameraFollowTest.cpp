#include "source/play/CameraFollow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::CameraFollow;

namespace {

// A turn with easy numbers: the opponent at (1000, 500), the player at (2000, 800), nudges
// of 40 / 13 pixels, beat 20.
CameraFollow::Inputs inputs(bool mustHit) {
    CameraFollow::Inputs in;
    in.mustHitSection = mustHit;
    in.mx = 1000;
    in.my = 500;
    in.bx = 2000;
    in.by = 800;
    in.dNX = 40;
    in.dNY = -13;
    in.bNX = -40;
    in.bNY = 13;
    in.curBeat = 20;
    in.dadCamPosX = 300;
    in.dadCamPosY = 70;
    in.bfCamPosX = 500;
    in.dadCamZoom = 0.7;
    in.bfCamZoom = 0.6;
    return in;
}

struct Expect {
    std::string opponent, stage, player;
    bool mustHit;
    double x, y, zoom;
};

TEST(CameraFollowTest, EachTableRowPlacesThePointAndZoom) {
    const Expect cases[] = {
        // Opponent rows (the plain target is mx + 150).
        {"brute", "stage", "bf", false, 40 + 1000 - 275, -13 + 500 - 200, 0.7},
        {"gf portal", "stage", "bf", false, -40 + 2000 - 250, 13 + 800 - 135, 1.6},
        {"gf walk", "stage", "bf", false, 500, 250, 1.05},
        {"gf winter", "stage", "bf", false, 40 + 500 - 90, -13 + 250, 1.6},
        {"old-zombPig", "stage", "bf", false, -13 + 1000 - 1700, 40 + 500 - 550, 0.7},
        {"piglin", "stage", "bf", false, 40 + 1000 - 1700, -13 + 500 - 550, 0.7},
        {"piglins", "stage", "bf", false, 40 + 1000 - 300, -13 + 500 - 600, 0.8},
        {"alive-piglins", "stage", "bf", false, 40 + 1000 - 300, -13 + 500 - 600, 0.8},
        {"pillager", "stage", "bf", false, 40 + 500 - 90, -13 + 250 - 20, 0.7},
        {"pillager run", "stage", "bf", false, 40 + 500 - 90, -13 + 250 - 50, 1.7},
        {"pngPig", "stage", "bf", false, 1000 + 705, 500 + 390, 1.1},
        {"skelly", "stage", "bf", false, 40 + 1000 - 300, -13 + 500 - 70, 0.7},
        {"wither-skelly", "stage", "bf", false, 40 + 1000 - 300, -13 + 500 - 70, 0.7},
        {"warden", "stage", "bf", false, 40 + 1000 - 255, -13 + 500 - 120, 1.5},
        {"zombolio", "stage", "bf", false, 40 + 1000 + 300, -13 + 500 - 100, 0.7},
        // An opponent without a row: the script offsets only, no nudge.
        {"dad", "stage", "bf", false, 1150, 400, 1.05},
        // Stage rows (the plain target is bx - 100).
        {"dad", "bastion", "bf", true, -40 + 2000 - 250, 13 + 800 - 135, 1.66},
        {"dad", "cave", "bf", true, -40 + 2000 - 560, 13 + 800 - 300, 0.6},
        {"dad", "deep-dark", "bf", true, -40 + 2000 - 250, 13 + 800 - 115, 2.2},
        {"dad", "nether", "bf", true, -40 + 2000 - 250, 13 + 800 - 220, 0.6},
        {"dad", "nether2", "bf", true, -40 + 2000 - 500, 13 + 800 - 640, 0.6},
        {"dad", "pigo", "bf", true, 2000 - 250, 800 - 115, 1.3},
        {"dad", "portal", "bf", true, -40 + 2000 - 250, 13 + 800 - 135, 1.6},
        {"dad", "raid", "bf", true, -40 + 1000 + 50, 13 + 400 + 25, 1.6},
        {"dad", "stage", "bf", true, -40 + 2000 - 100, 13 + 800 - 100, 1.05},
        // Player rows override the stage's; the last three frame the opponent.
        {"dad", "bastion", "bf onward", true, -40 + 2000 - 310, 13 + 800 - 170, 0.6},
        {"dad", "bastion", "bf run", true, -40 + 500, 13 + 250 - 100, 1.2},
        {"dad", "stage", "bf walk", true, -40 + 500, 13 + 250, 1.05},
        {"dad", "stage", "bf winter", true, -40 + 500, 13 + 250, 1.3},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.opponent + " / " + c.stage + " / " + c.player);
        CameraFollow follow;
        follow.setNames(c.opponent, c.stage, c.player);
        CameraFollow::Camera cam;
        EXPECT_TRUE(follow.moveCam(inputs(c.mustHit), cam, {}));
        EXPECT_DOUBLE_EQ(cam.followX, c.x);
        EXPECT_DOUBLE_EQ(cam.followY, c.y);
        EXPECT_DOUBLE_EQ(cam.defaultCamZoom, c.zoom);
    }
}

TEST(CameraFollowTest, BeatWindowsAndZoomConditionsPickTheirVariant) {
    struct Beat {
        const char* opponent;
        const char* stage;
        bool mustHit;
        int beat;
        double zoom;
    } beats[] = {
        {"pngPig", "stage", false, 183, 2}, {"pngPig", "stage", false, 184, 1.1},
        {"pngPig", "stage", false, 224, 2}, {"pngPig", "stage", false, 284, 1.1},
        {"dad", "pigo", true, 120, 2.2},    {"dad", "pigo", true, 119, 1.3},
    };
    for (const Beat& b : beats) {
        SCOPED_TRACE(std::string(b.opponent) + " beat " + std::to_string(b.beat));
        CameraFollow follow;
        follow.setNames(b.opponent, b.stage, "bf");
        CameraFollow::Inputs in = inputs(b.mustHit);
        in.curBeat = b.beat;
        CameraFollow::Camera cam;
        follow.moveCam(in, cam, {});
        EXPECT_DOUBLE_EQ(cam.defaultCamZoom, b.zoom);
    }

    // "nether" adds the player's nudge only while bfCamZoom is below 1.2.
    CameraFollow nether;
    nether.setNames("dad", "nether", "bf");
    CameraFollow::Inputs in = inputs(true);
    in.bfCamZoom = 1.2;
    CameraFollow::Camera cam;
    nether.moveCam(in, cam, {});
    EXPECT_DOUBLE_EQ(cam.followX, 2000 - 250);
    EXPECT_DOUBLE_EQ(cam.followY, 800 - 220);

    // "gf walk" sits 100 lower during the first 16 beats.
    CameraFollow walk;
    walk.setNames("gf walk", "onward", "bf");
    in = inputs(false);
    in.curBeat = 15;
    cam = {};
    walk.moveCam(in, cam, {});
    EXPECT_DOUBLE_EQ(cam.followY, 350);

    // "zombolio" picks its point by the zoom it ends with, and turns the camera only while
    // tweens are allowed.
    CameraFollow zomb;
    zomb.setNames("zombolio", "cave", "bf");
    in = inputs(false);
    in.dadCamZoom = 0.2;
    cam = {};
    cam.canTween = true;
    zomb.moveCam(in, cam, {});
    EXPECT_DOUBLE_EQ(cam.followX, 40 + 1000 - 100);
    EXPECT_DOUBLE_EQ(cam.followY, -13 + 500 - 540);
    EXPECT_DOUBLE_EQ(cam.defaultCamAngle, -4 - 40 / 26.0);
    cam = {};
    cam.canChangeDefaultZoom = false;
    cam.defaultCamZoom = 1.0;
    zomb.moveCam(in, cam, {});
    EXPECT_DOUBLE_EQ(cam.followX, 40 + 1000 + 300);
    EXPECT_DOUBLE_EQ(cam.defaultCamAngle, 0);
}

TEST(CameraFollowTest, ALockedZoomKeepsItsValueWhileThePositionsApply) {
    CameraFollow follow;
    follow.setNames("warden", "cave", "bf winter");
    for (bool mustHit : {false, true}) {
        CameraFollow::Camera cam;
        cam.canChangeDefaultZoom = false;
        cam.defaultCamZoom = 0.9;
        cam.canTween = true;
        EXPECT_TRUE(follow.moveCam(inputs(mustHit), cam, {}));
        EXPECT_DOUBLE_EQ(cam.defaultCamZoom, 0.9);
        EXPECT_DOUBLE_EQ(cam.followX, mustHit ? -40 + 500 : 40 + 1000 - 255);
        // The cave stage turns the camera on the player's turn.
        EXPECT_DOUBLE_EQ(cam.defaultCamAngle, mustHit ? 4 + 40 / 26.0 : 0);
    }
}

TEST(CameraFollowTest, TheTurnRunsOnlyWhileOffItsPlainTargetAndCallsTheScriptBetween) {
    std::vector<std::string> calls;
    CameraFollow::Camera cam;
    CameraFollow::Script script;
    script.followOffsets = [&](double& fx, double& fy) {
        calls.push_back("offsets");
        fx = 0;
        fy = 0;
    };
    script.call = [&](const char* hook) {
        calls.push_back(std::string(hook) + "@" + std::to_string(int(cam.followX)));
    };

    // No row, no offset: the first call puts the point on mx + 150, the next ones do nothing.
    CameraFollow plain;
    plain.setNames("dad", "stage", "bf");
    CameraFollow::Inputs in = inputs(false);
    EXPECT_TRUE(plain.moveCam(in, cam, script));
    EXPECT_FALSE(plain.moveCam(in, cam, script));
    EXPECT_EQ(calls, (std::vector<std::string>{"offsets", "playerTwoTurn@1150"}));
    // The opponent moves: the turn runs again.
    in.mx += 10;
    EXPECT_TRUE(plain.moveCam(in, cam, script));
    EXPECT_EQ(calls.size(), 4u);

    // A row that keeps the point off the plain target runs on every call; the hook sees the
    // plain point, the row comes after it.
    calls.clear();
    CameraFollow warden;
    warden.setNames("warden", "stage", "bf");
    cam = {};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(warden.moveCam(inputs(false), cam, script));
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "playerTwoTurn@1150");
    EXPECT_DOUBLE_EQ(cam.followX, 40 + 1000 - 255);

    // The script's offsets move the plain point of both turns.
    script.followOffsets = [](double& fx, double& fy) {
        fx = 7;
        fy = -3;
    };
    cam = {};
    plain.moveCam(inputs(true), cam, script);
    EXPECT_DOUBLE_EQ(cam.followX, -40 + 2000 - 100 + 7);
    EXPECT_DOUBLE_EQ(cam.followY, 13 + 800 - 100 - 3);
}

}  // namespace
