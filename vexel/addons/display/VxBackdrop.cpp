/*
 * Fills the game area with copies of one frame and draws them shifted for each camera. loadGraphic
 * finds the frame and loadFrame stores it with its step; regenGraphic then turns step and scale
 * into a tile list or a baked bitmap. Scale changes and game resizes lead back to regenGraphic,
 * while draw only works out the shift. _ppoint and _matrix are scratch values shared by
 * regenGraphic and draw, so neither may rely on what the other left there.
 */
#include "vexel/addons/display/VxBackdrop.h"

#include <cmath>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxColorTransformUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxBackdrop::VxBackdrop(const VxGraphicAsset& graphic, Float scrollX, Float scrollY, Bool repeatX,
                       Bool repeatY, Int spaceX, Int spaceY)
    : VxSprite(0, 0) {
    // Every change of scale rebuilds the tiling.
    scale = VxDestroyUtil::put(std::move(scale));
    scale = makeRef<VxCallbackPoint>([this](VxPoint&) { scaleCallback(); });
    // No tile is loaded yet, so a callback from this call finds no _tileFrame and builds nothing.
    scale->set(1, 1);
    _repeatX = repeatX;
    _repeatY = repeatY;
    _spaceX = spaceX;
    _spaceY = spaceY;
    scrollFactor->set(scrollX, scrollY);
    // Loading comes after the repeat flags and the spacing because loadFrame and regenGraphic read
    // them.
    if (!graphic.isNull()) loadGraphic(graphic);
    if (VxG::signals) {
        VxG::signals->gameResized.add(this, &VxBackdrop::onGameResize);
        _listening = true;
    }
}

VxBackdrop::~VxBackdrop() {
    // A backdrop released without destroy must not stay subscribed.
    if (_listening && VxG::signals) VxG::signals->gameResized.remove(this, &VxBackdrop::onGameResize);
}

VxSprite* VxBackdrop::loadGraphic(const VxGraphicAsset& graphic, Bool, Int, Int, Bool,
                                  std::optional<String>) {
    if (!VxG::bitmap) return this;
    Ref<VxGraphic> g = VxG::bitmap->add(graphic, false);
    if (!g) return this;
    Ref<VxImageFrame> whole = g->get_imageFrame();
    if (!whole || !whole->get_frame()) return this;
    loadFrame(whole->get_frame());
    return this;
}

VxBackdrop* VxBackdrop::loadFrame(const Ref<VxFrame>& frame) {
    setTileFrame(frame);
    if (_tileFrame) {
        // The step from one tile to the next is the frame's full source size plus the spacing: 32
        // wide with a spacing of 4 gives 36.
        _scrollW = num::toInt(_tileFrame->sourceSize->x + _spaceX);
        _scrollH = num::toInt(_tileFrame->sourceSize->y + _spaceY);
    }
    regenGraphic();
    return this;
}

Ref<VxFrame> VxBackdrop::setTileFrame(const Ref<VxFrame>& frame) {
    // Moves this backdrop's use from the old frame's graphic to the new one's. Setting the same
    // frame again leaves the counts alone; passing null only gives the old use back, which is how
    // destroy releases it.
    if (frame != _tileFrame) {
        if (_tileFrame) {
            if (Ref<VxGraphic> old = _tileFrame->parent.lock()) old->set_useCount(old->get_useCount() - 1);
        }
        if (frame) {
            if (Ref<VxGraphic> g = frame->parent.lock()) g->set_useCount(g->get_useCount() + 1);
        }
    }
    _tileFrame = frame;
    return frame;
}

void VxBackdrop::scaleCallback() {
    if (_tileFrame) regenGraphic();
}

void VxBackdrop::onGameResize(Int, Int) {
    if (_tileFrame) regenGraphic();
}

void VxBackdrop::regenGraphic() {
    if (!_tileFrame || !scale) return;
    // A mirrored scale is negative, but the tiling loops need positive steps, so the sign is
    // dropped.
    const Float sx = std::abs(scale->x), sy = std::abs(scale->y);
    const Int ssw = num::toInt(_scrollW * sx), ssh = num::toInt(_scrollH * sy);
    // A repeated axis gets one step more than the game size, because draw shifts the pattern left
    // or up by less than one step. With a step of 32 and a game width of 320, w is 352 and the
    // loop places 11 tiles, at 0 to 320. Without repeat, w is one step and holds one tile.
    const Int w = ssw + (_repeatX ? VxG::width : 0);
    const Int h = ssh + (_repeatY ? VxG::height : 0);

    _tileInfo.clear();
    _numTiles = 0;
    // A step of zero (zero scale or an empty frame) would never end the loops: no tiles.
    const Bool tileable = ssw > 0 && ssh > 0;
    if (VxG::renderBlit()) {
        if (!tileable) return;
        Ref<platform::BitmapData> pixels = get_pixels();
        if (!get_graphic() || !pixels || pixels->get_width() != w || pixels->get_height() != h)
            makeGraphic(w, h, 0x00000000u, true);
        // makeGraphic may have replaced the bitmap, so it is fetched again.
        pixels = get_pixels();
        if (!pixels) return;
    } else {
        frameWidth = w;
        set_width(w);
        frameHeight = h;
        set_height(h);
        if (!tileable) return;
    }

    _ppoint.x = 0;
    _ppoint.y = 0;
    Ref<platform::BitmapData> pixels, tile;
    if (VxG::renderBlit()) {
        pixels = get_pixels();
        // The bitmap is reused while its size still fits, so the former pattern must be cleared
        // first.
        pixels->fillRect(pixels->get_rect(), 0x00000000u);
        _matrix.identity();
        _matrix.scale(sx, sy);
        tile = _tileFrame->paint();
    }
    while (_ppoint.y < h) {
        while (_ppoint.x < w) {
            if (VxG::renderBlit()) {
                pixels->draw(tile, &_matrix);
                _matrix.tx += ssw;
            } else {
                _tileInfo.push_back(_ppoint.x);
                _tileInfo.push_back(_ppoint.y);
                ++_numTiles;
            }
            _ppoint.x += ssw;
        }
        _ppoint.x = 0;
        _ppoint.y += ssh;
        if (VxG::renderBlit()) {
            _matrix.tx = 0;
            _matrix.ty += ssh;
        }
    }
    if (VxG::renderBlit()) {
        if (tile) tile->dispose();
        dirty = true;
        calcFrame();
    }
}

void VxBackdrop::draw() {
    const Ref<VxCameraList>& list = get_cameras();
    if (!list || !scale) return;
    const Float ssw = std::abs(scale->x) * _scrollW, ssh = std::abs(scale->y) * _scrollH;
    if (!(ssw > 0) || !(ssh > 0)) return;
    for (size_t i = 0; i < list->size(); ++i) {
        VxCamera* camera = (*list)[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;

        _ppoint.x = x - offset->x - camera->scroll->x * scrollFactor->x;
        if (_repeatX) {
            // fmod keeps the sign of its first argument, so a positive result is moved one step
            // back and the offset ends above -ssw and at most 0. With a step of 32, 70 gives 6 and
            // then -26, while -70 gives -6 and stays.
            _ppoint.x = std::fmod(_ppoint.x, ssw);
            if (_ppoint.x > 0) _ppoint.x -= ssw;
        }
        _ppoint.y = y - offset->y - camera->scroll->y * scrollFactor->y;
        if (_repeatY) {
            _ppoint.y = std::fmod(_ppoint.y, ssh);
            if (_ppoint.y > 0) _ppoint.y -= ssh;
        }

        if (VxG::renderBlit()) {
            if (!get_graphic()) continue;
            if (dirty) calcFrame(useFramePixels);
            const Ref<platform::BitmapData>& pixels = get_graphic()->bitmap;
            const platform::Rectangle rect(0, 0, pixels ? pixels->get_width() : 0,
                                           pixels ? pixels->get_height() : 0);
            camera->copyPixels(drawnFrame().get(), framePixels.get(), &rect, _ppoint);
            continue;
        }

        if (!_tileFrame) continue;
        Ref<VxGraphic> tileGraphic = _tileFrame->parent.lock();
        if (!tileGraphic) continue;
        // The mask drops the top byte of color, so only its low 24 bits decide whether there is a
        // tint.
        const Bool colored = alpha != 1 || (color.toInt() & 0xFFFFFF) != 0xFFFFFF;
        const Bool hasOffsets = colorTransform && VxColorTransformUtil::hasRGBAOffsets(*colorTransform);
        VxDrawQuadsItem* batch = camera->startQuadBatch(tileGraphic.get(), colored, hasOffsets);
        if (!batch) continue;

        _tileFrame->prepareMatrix(_matrix);
        Float scaleX = scale->x, scaleY = scale->y;
        if (useScaleHack) {
            // The added scale is one pixel divided by the tile's size on screen. For a source 32
            // wide and a totalScaleX of 2 it is 1/64, which widens the tile by 0.5 units, or one
            // pixel after the camera's scale.
            scaleX += 1 / (_tileFrame->sourceSize->x * camera->totalScaleX);
            scaleY += 1 / (_tileFrame->sourceSize->y * camera->totalScaleY);
        }
        _matrix.scale(scaleX, scaleY);
        // The callback below overwrites tx and ty for each tile, so the translation of the
        // prepared matrix is saved here and added back every time.
        const Float tx0 = _matrix.tx, ty0 = _matrix.ty;
        if (!_tileFrame->frame) continue;
        batch->addTranslatedQuads(*_tileFrame->frame, _matrix, colorTransform.get(), _numTiles,
                                  [&](Int j, platform::Matrix& m) {
                                      const size_t at = 2 * size_t(j);
                                      m.tx = _tileInfo[at] + _ppoint.x + tx0;
                                      m.ty = _tileInfo[at + 1] + _ppoint.y + ty0;
                                  });
    }
}

void VxBackdrop::destroy() {
    _tileInfo.clear();
    _tileInfo.shrink_to_fit();
    _numTiles = 0;
    if (scale) {
        // The member is emptied before the point is destroyed; regenGraphic and draw both return
        // early on a null scale.
        Ref<VxPoint> s = std::move(scale);
        s->destroy();
    }
    setTileFrame(nullptr);
    if (_listening && VxG::signals) VxG::signals->gameResized.remove(this, &VxBackdrop::onGameResize);
    // Cleared so that the destructor does not unsubscribe a second time.
    _listening = false;
    VxSprite::destroy();
}

const VxPropertyRegistry& VxBackdrop::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.display.VxBackdrop", &VxSprite::staticProperties(),
                               &vxToParent<VxBackdrop, VxSprite>);
        VxPropertyRegistry::Builder<VxBackdrop>(reg).field("useScaleHack", &VxBackdrop::useScaleHack);
        return reg;
    }();
    return r;
}

}  // namespace vexel
