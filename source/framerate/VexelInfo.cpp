#include "source/framerate/VexelInfo.h"

#include "source/framerate/TextBuild.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxClass.h"

namespace game {

VexelInfo::VexelInfo() : FramerateCategory("Vexel Info") { _text.reserve(192); }

void VexelInfo::enterFrame(platform::Int deltaTime) {
    if (get_alpha() <= 0.05) return;
    using vexel::VxG;
    vexel::VxState* state = VxG::get_state();
    // Before the first switch there is no state (nor perhaps a game): "null" and 0.
    _text.assign("State: ");
    // Appended in place: a long class name is not copied every frame.
    if (state)
        _text.append(vexel::VxClass::of(*state).name());
    else
        _text.append("null");
    _text.append("\nObject Count: ");
    textbuild::appendInt(_text, state ? static_cast<int64_t>(state->members.size()) : 0);
    _text.append("\nCamera Count: ");
    textbuild::appendInt(
        _text, VxG::cameras && VxG::cameras->list ? static_cast<int64_t>(VxG::cameras->list->size()) : 0);
    _text.append("\nBitmaps Count: ");
    // The cache keeps its own count; no walk of its keys.
    textbuild::appendInt(_text, VxG::bitmap ? static_cast<int64_t>(VxG::bitmap->get_cache().size()) : 0);
    _text.append("\nSounds Count: ");
    textbuild::appendInt(_text, VxG::sound && VxG::sound->list ? VxG::sound->list->length : 0);
    _text.append("\nVxG.game Childs Count: ");
    textbuild::appendInt(_text, VxG::game ? VxG::game->get_numChildren() : 0);
    textbuild::assignIfChanged(*text, _text);
    FramerateCategory::enterFrame(deltaTime);
}

}  // namespace game
