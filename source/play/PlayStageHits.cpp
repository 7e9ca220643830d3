// What the judge's hits and misses do to the stage: camera shakes and zooms, and the singers'
// camera shift.
#include "source/characters/Character.h"
#include "source/play/PlayContext.h"
#include "source/play/PlayStage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"

namespace game {

void PlayStage::shake(Float intensity) {
    if (ctx_.camGame) ctx_.camGame->shake(intensity, 0.05);
    if (camHUD_) camHUD_->shake(intensity, 0.05);
}

void PlayStage::singerShift(Bool player, Int lane) {
    Int& x = player ? bfnoteMovementXoffset : dadnoteMovementXoffset;
    Int& y = player ? bfnoteMovementYoffset : dadnoteMovementYoffset;
    // Left, down, up, right.
    switch (lane) {
        case 0: x = -posOffset, y = 0; break;
        case 1: x = 0, y = posOffset; break;
        case 2: x = 0, y = -posOffset; break;
        case 3: x = posOffset, y = 0; break;
        default: break;
    }
}

void PlayStage::wardenZoom(Float r) {
    Ref<vexel::VxCamera> camera = vexel::VxG::get_camera();
    if (r < 25) {
        if (camera) camera->set_zoom(camera->zoom + 0.015);
        if (camHUD_) camHUD_->set_zoom(camHUD_->zoom + 0.015);
    } else {
        if (camera) camera->set_zoom(camera->zoom - 0.025);
        if (camHUD_) camHUD_->set_zoom(camHUD_->zoom - 0.015);
    }
}

Character* PlayStage::secondPlayer() { return duoBF_.get(); }

}  // namespace game
