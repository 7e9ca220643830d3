/*
 * Draws the logo step by step from timers and ends in a fade. create saves the engine settings it
 * overrides, puts a sprite and a text field straight on the stage and starts all the timers at
 * once. Each timer reaches timerCallback, where _curPart picks the drawing and the colour. The
 * fifth call starts two fades, and the end of the sprite's fade runs onComplete, which restores
 * the settings and switches state.
 */
#include "vexel/system/VxSplash.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxVersion.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxTimer.h"

namespace vexel {

VxSplash::VxSplash() : VxState() { _curPart = 0; }

void VxSplash::create() {
    if (VxG::cameras) {
        _cachedBgColor = VxG::cameras->get_bgColor();
        VxG::cameras->set_bgColor(VxColor(0xFF000000u));
    }
    _cachedTimestep = VxG::fixedTimestep;
    VxG::fixedTimestep = false;
    _cachedAutoPause = VxG::autoPause;
    VxG::autoPause = false;
    if (VxG::keys) VxG::keys->enabled = false;

    _times.assign(PART_TIMES, PART_TIMES + PARTS);
    _colors.assign(PART_COLORS, PART_COLORS + PARTS);
    _functions = {[this] { drawGreen(); }, [this] { drawYellow(); }, [this] { drawRed(); },
                  [this] { drawBlue(); }, [this] { drawLightBlue(); }};
    // All delays count from now, so the second part follows the first by 0.184 - 0.041 = 0.143 s.
    // timerCallback goes by the number of calls, not by which timer fired, so the times have to
    // rise in part order.
    for (Float time : _times) makeRef<VxTimer>()->start(time, [this](VxTimer* t) { timerCallback(t); });

    platform::Stage* stage = VxG::get_stage();
    _sprite = makeRef<platform::Sprite>();
    if (stage) stage->addChild(_sprite);
    _gfx = _sprite->get_graphics();

    _text = makeRef<platform::TextField>();
    _text->selectable = false;
    _text->embedFonts = true;
    _text->set_defaultTextFormat(platform::TextFormat(VxAssets::FONT_DEFAULT, 16, 0xFFFFFF, std::nullopt,
                                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                      platform::TextFormatAlign::CENTER));
    _text->set_text(VxVersion::PRODUCT);
    if (stage) stage->addChild(_text);

    // Has to follow the creation of both sprite and text, as onResize returns early without them.
    onResize(stage ? stage->stageWidth : VxG::width, stage ? stage->stageHeight : VxG::height);

    if (!muted && VxG::sound)
        if (Ref<VxSound> jingle = VxG::sound->load(VxAssets::getSound(VxAssets::SOUND_SPLASH)))
            jingle->play();
}

void VxSplash::onResize(Int width, Int height) {
    if (!_sprite || !_text) return;
    const Float s = VxG::game ? VxG::game->get_scaleX() : 1;
    const Float t = VxG::game ? VxG::game->get_scaleY() : 1;
    // On a 1280 by 720 stage at scale 2 the logo sits at (640, 320) and the text at y 480. The
    // text's width of 640 doubles to 1280, so it spans the stage.
    _sprite->set_x(width * 0.5);
    _sprite->set_y(height * 0.5 - 20 * t);
    _text->set_width(width / s);
    _text->set_x(0);
    _text->set_y(_sprite->get_y() + 80 * t);
    _sprite->set_scaleX(s);
    _sprite->set_scaleY(t);
    _text->set_scaleX(s);
    _text->set_scaleY(t);
}

void VxSplash::timerCallback(VxTimer*) {
    // Once destroy has emptied the list no index is in range and the call does nothing.
    if (_curPart < 0 || _curPart >= static_cast<Int>(_functions.size())) return;
    _functions[_curPart]();
    if (_text) {
        _text->set_textColor(static_cast<uint32_t>(_colors[_curPart]));
        _text->set_text(VxVersion::PRODUCT);
    }
    ++_curPart;
    // Passes on the fifth call, when the counter goes from 4 to 5. The fade thus starts at about
    // 0.636 s and ends near 3.636 s.
    if (_curPart != PARTS) return;

    // The sprite's and the text's alpha, eased out together; the sprite's tween ends the
    // splash.
    VxTweenOptions spriteFade;
    spriteFade.ease = VxEase::quadOut;
    spriteFade.onComplete = [this](VxTween* tween) { onComplete(tween); };
    // The step holds the sprite itself, not the field, which destroy sets to null.
    VxTween::num(1, 0, FADE_TIME, &spriteFade, [sprite = _sprite](Float a) { sprite->set_alpha(a); });
    VxTweenOptions textFade;
    textFade.ease = VxEase::quadOut;
    VxTween::num(1, 0, FADE_TIME, &textFade, [text = _text](Float a) { text->set_alpha(a); });
}

void VxSplash::onComplete(VxTween*) {
    // Restored before the switch, so the next state starts under the earlier settings.
    if (VxG::cameras) VxG::cameras->set_bgColor(_cachedBgColor);
    VxG::fixedTimestep = _cachedTimestep;
    VxG::autoPause = _cachedAutoPause;
    if (VxG::keys) VxG::keys->enabled = true;
    if (platform::Stage* stage = VxG::get_stage()) {
        if (_sprite) stage->removeChild(_sprite);
        if (_text) stage->removeChild(_text);
    }
    VxG::switchState(nextState ? nextState() : makeRef<VxState>());
    if (VxG::game) VxG::game->_gameJustStarted = true;
}

void VxSplash::destroy() {
    // Off the stage whatever ended the splash, so nothing of it stays on screen.
    if (platform::Stage* stage = VxG::get_stage()) {
        if (_sprite && stage->contains(_sprite.get())) stage->removeChild(_sprite);
        if (_text && stage->contains(_text.get())) stage->removeChild(_text);
    }
    _sprite = nullptr;
    _gfx = nullptr;
    _text = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    VxState::destroy();
}

// [SECTION] The logo's parts

void VxSplash::drawPolygon(Int color, std::initializer_list<std::pair<Float, Float>> points) {
    // The first point is read below without a check, so an empty list must stop here.
    if (!_gfx || points.size() == 0) return;
    _gfx->beginFill(static_cast<uint32_t>(color), 1);
    auto p = points.begin();
    _gfx->moveTo(p->first, p->second);
    for (++p; p != points.end(); ++p) _gfx->lineTo(p->first, p->second);
    _gfx->endFill();
}

// The centre diamond, its tips cut to one unit, as from (0, -37) to (1, -37). The other four parts
// each share one of its slanted edges, so moving a point here means moving it there too.
void VxSplash::drawGreen() {
    drawPolygon(PART_COLORS[0],
                {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}, {0, -37}});
}

void VxSplash::drawYellow() {
    drawPolygon(PART_COLORS[1], {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}, {-50, -50}});
}

void VxSplash::drawRed() {
    drawPolygon(PART_COLORS[2], {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}, {50, -50}});
}

void VxSplash::drawBlue() {
    drawPolygon(PART_COLORS[3], {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}, {-50, 50}});
}

// The inner edge runs from (1, 37) to (37, 1), the outer ends of the diamond's bottom and right
// tips.
void VxSplash::drawLightBlue() {
    drawPolygon(PART_COLORS[4], {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}, {50, 50}});
}

}  // namespace vexel
