// The stage's pieces of the HUD: the snowball prompts and the HUD camera's list.
#include "platform/core/Num.h"
#include "source/data/SongTraits.h"
#include "source/notes/StrumNote.h"
#include "source/play/DialogueBox.h"
#include "source/play/HudSprites.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;

// Both prompts are made for each song, but "press space" joins the screen only when the song has
// snowballs. Elsewhere the sprite exists without being updated or drawn by the screen, so its
// pointer being set doesn't mean it is on show.
void PlayStage::buildPressPrompts(Bool down, Float strumLineY, const SongTraits& traits) {
    // The button picture rests on its last frame; "press space" is hidden.
    daPressButton = hudSprites::comboPicture();
    ctx_.screen.add(daPressButton);
    daPressButton->scrollFactor->set(0, 0);
    pressSpace = platform::makeRef<VxSprite>();
    pressSpace->setFrames(Paths::getSparrowAtlas("hudassets/press space"));
    pressSpace->animation->addByPrefix("prepare", "PRESS SPACE", 10, false);
    pressSpace->animation->addByPrefix("pressed", "SPACE PRESSED", 10, false);
    pressSpace->antialiasing = false;
    // The tripled size has to be set before centring, which depends on the final width.
    pressSpace->setGraphicSize(platform::num::toInt(pressSpace->width * 3));
    pressSpace->animation->play(String("prepare"));
    hudSprites::centreX(*pressSpace);
    // With notes scrolling down, the prompt sits 150 above the bottom edge, at y 570 on a screen
    // 720 high. Otherwise it hangs 50 below the strum line.
    pressSpace->y = down ? VxG::height - 150 : strumLineY + 50;
    pressSpace->set_visible(false);
    if (traits.snowballs) {
        ctx_.screen.add(pressSpace);
        PlayState::setWindowDarkMode(true);
    }
}

// Call it after the notes, dialogue and prompts are made, since those still null are skipped. The
// three share one list with the caller, so editing it in place affects each holder.
Ref<vexel::VxCameraList> PlayStage::buildHudCameras() {
    const Ref<vexel::VxCameraList> hud =
        platform::makeRef<vexel::VxCameraList>(std::initializer_list<Ref<vexel::VxCamera>>{camHUD_});
    for (vexel::VxBasic* b : {static_cast<vexel::VxBasic*>(ctx_.strumLineNotes.get()),
                              static_cast<vexel::VxBasic*>(ctx_.flow.dialogueBox.get()),
                              static_cast<vexel::VxBasic*>(pressSpace.get())})
        if (b) b->set_cameras(hud);
    return hud;
}

}  // namespace game
