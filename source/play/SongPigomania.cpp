// The pigomania song: the song position bar's colours on every beat, the camera's follow
// lerp, and the three passages of shader pulses and zoom pushes.
#include <functional>

#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/PlayStage.h"
#include "source/play/SongBlocks.h"
#include "source/shell/Main.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"

namespace game {

using vexel::VxG;

namespace {

// 100 x 30 / frames per second; the configured rate stands in while none is measured yet.
Float fastLerp() {
    // The slower the frames, the larger the share covered per frame: 60 frames per second give 100
    // * (30 / 60) = 50, and 120 give 25.
    Main* main = Main::current();
    Float fps = main ? main->getFPS() : 0;
    // Written as a negated comparison so that NaN also falls back, to the cap if it is above zero
    // and to 60 otherwise.
    if (!(fps > 0)) fps = main && main->getFPSCap() > 0 ? main->getFPSCap() : 60;
    return 100 * (30 / fps);
}

void pulse(EventScene& s, Float to) {
    auto* shader = dynamic_cast<BlurVignetteShader*>(s.c.stage.butVignetteShader().get());
    if (!shader) return;
    vexel::VxTweenOptions o;
    o.ease = vexel::VxEase::smootherStepIn;
    // Run backward, so the strength jumps to `to` and eases back to its value from before the
    // pulse, within half a beat: a crochet of 500 ms gives 0.25 seconds.
    o.type = vexel::VxTween::BACKWARD;
    // The callbacks use the raw pointer; this reference, captured with it, keeps the shader alive
    // until the tween lets go of them.
    Ref<vexel::VxGraphicsShader> held = s.c.stage.butVignetteShader();
    o.onComplete = [shader, held](vexel::VxTween*) { shader->update(); };
    // Every step of the pulse reaches the shader.
    vexel::VxTween::num(shader->strenghValue, to, 0.5 * Conductor::crochet / 1000, &o,
                        [shader, held](Float v) {
                            shader->strenghValue = v;
                            shader->update();
                        });
}

void whiteVignette(EventScene& s, bool white) {
    if (auto* shader = dynamic_cast<BlurVignetteShader*>(s.c.stage.butVignetteShader().get()))
        shader->set_whiteVignette(white);
}

}  // namespace

void blocks::pigomaniaBeat(EventScene& s) {
    const Int b = s.beat;
    // Compared with 0 and not with 1, because a negative odd beat leaves -1.
    if (b % 2 != 0)
        bossBarPair(s, "yellow-bar", "yellow-fullbar");
    else
        bossBarPair(s, "blue-bar", "blue-fullbar");
    // Each setting is made once and holds until the next. The fast one is worked out from the
    // frame rate at beat 120 or 224 and doesn't follow later changes.
    if (b == 1) cameraFollow(s, 0.6);
    if (b == 120 || b == 224) cameraFollow(s, fastLerp());
    if (b == 184) cameraFollow(s, 0.3);
    const bool vfx = SaveValue::flag("vfx");
    vexel::VxCamera* game = VxG::get_camera().get();
    vexel::VxCamera* hud = s.c.stage.camHUD().get();
    // Zoom pushes happen with or without the "vfx" setting; only the pulses depend on it, and in
    // this passage the vignette colour too.
    if (b >= 120 && b <= 183) {
        if (vfx) {
            whiteVignette(s, false);
            pulse(s, 0.5);
        }
        addZoom(game, -0.09);
        addZoom(hud, 0.04);
    }
    if (b >= 224 && b <= 295) {
        whiteVignette(s, true);
        if (vfx) pulse(s, 0.6);
        addZoom(game, -0.09);
        addZoom(hud, -0.04);
    }
    // Even beats only, so 184, 186 and so on to 214: half as many pushes as in the other two
    // passages, and weaker ones.
    if (b >= 184 && b <= 215 && b % 2 == 0) {
        whiteVignette(s, false);
        if (vfx) pulse(s, 0.5);
        addZoom(game, -0.04);
        addZoom(hud, -0.01);
    }
}

}  // namespace game
