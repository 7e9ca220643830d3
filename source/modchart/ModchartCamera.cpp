/*
 * Lets a script place, turn and zoom the two cameras, set the health and move the strum line. Each
 * handler fetches its target anew from the play screen or from VxG, so nothing here holds on to an
 * object of an earlier screen. A missing camera or line fails the script's call with an Error.
 */
#include "source/modchart/ModchartCamera.h"

#include "platform/core/Error.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartState.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"

namespace game {

namespace {

vexel::VxCamera& hud() {
    vexel::VxCamera* c = ModchartState::screen().stage().camHUD().get();
    if (!c) throw platform::Error("the play screen has no HUD camera");
    return *c;
}

// This one comes from VxG and not from the play screen's stage, unlike the HUD camera.
vexel::VxCamera& gameCamera() {
    vexel::VxCamera* c = vexel::VxG::get_camera().get();
    if (!c) throw platform::Error("there is no game camera");
    return *c;
}

void setHudAngle(LuaCall& c) { hud().set_angle(c.toFloat(0)); }
// Written straight to the field as given; no range is applied here.
void setHealth(LuaCall& c) { ModchartState::screen().vitals().health = c.toFloat(0); }
// Both coordinates are always set, as whole numbers: a call with only 5 moves the HUD to x 5 and y
// 0, because a missing argument reads as 0.
void setHudPosition(LuaCall& c) {
    vexel::VxCamera& h = hud();
    h.set_x(c.toInt(0));
    h.set_y(c.toInt(1));
}
void getHudX(LuaCall& c) { c.returnFloat(hud().x); }
void getHudY(LuaCall& c) { c.returnFloat(hud().y); }
void setCamPosition(LuaCall& c) {
    vexel::VxCamera& g = gameCamera();
    g.set_x(c.toInt(0));
    g.set_y(c.toInt(1));
}
void getCameraX(LuaCall& c) { c.returnFloat(gameCamera().x); }
void getCameraY(LuaCall& c) { c.returnFloat(gameCamera().y); }
void setCamZoom(LuaCall& c) { gameCamera().set_zoom(c.toFloat(0)); }
void setHudZoom(LuaCall& c) { hud().set_zoom(c.toFloat(0)); }
// Addresses the line's sprite alone and, unlike the camera positions, keeps fractions.
void setStrumlineY(LuaCall& c) {
    vexel::VxSprite* line = ModchartState::screen().judge().strumLine.get();
    if (!line) throw platform::Error("the play screen has no strum line");
    line->set_y(c.toFloat(0));
}

}  // namespace

void ModchartCamera::registerFunctions(LuaBridge& bridge) {
    bridge.registerFunction("setHudAngle", setHudAngle);
    bridge.registerFunction("setHealth", setHealth);
    bridge.registerFunction("setHudPosition", setHudPosition);
    bridge.registerFunction("getHudX", getHudX);
    bridge.registerFunction("getHudY", getHudY);
    bridge.registerFunction("setCamPosition", setCamPosition);
    bridge.registerFunction("getCameraX", getCameraX);
    bridge.registerFunction("getCameraY", getCameraY);
    bridge.registerFunction("setCamZoom", setCamZoom);
    bridge.registerFunction("setHudZoom", setHudZoom);
    bridge.registerFunction("setStrumlineY", setStrumlineY);
}

}  // namespace game
