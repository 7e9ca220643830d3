/*
 * Shows an object as a frame of a graphic and keeps the sizes, flips, tint and animation that go
 * with it. The loaders end in set_frames, which takes hold of the graphic, picks a first frame and
 * resets sizes and origin. From the chosen frame set_frame derives drawn_.frame, shared or
 * clipped, which the draw steps use. Changes to the look raise dirty, and draw lets calcFrame act
 * on it before it visits the cameras. Per camera it then takes one quad, a plain pixel copy or a
 * matrix draw. The scratch members _point, _rect and _matrix are overwritten from step to step, so
 * nothing may rely on them for long.
 */
#include "vexel/VxSprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <typeinfo>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxUnturnedDraw.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxColorTransformUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

namespace {
// A tile grid of the graphic; the size point goes back to its pool unless the new
// collection took it.
Ref<VxTileFrames> tilesOf(const Ref<VxGraphic>& graphic, Float width, Float height) {
    Ref<VxPoint> size = VxPoint::get(width, height);
    Ref<VxTileFrames> tiles = VxTileFrames::fromGraphic(graphic, size);
    // The test is on identity: if the collection stores this very point, putting it back would let
    // the pool hand it out again while the collection still reads it.
    if (!tiles || tiles->tileSize != size) size->put();
    return tiles;
}

// Whether screen bounds meet the camera's view.
bool inView(const VxRect& b, const VxCamera& camera) {
    // Both comparisons are strict, so a sprite that just touches the edge is out. With a width of
    // 640 and a margin of 20, a sprite 16 wide at x = 4 ends at exactly 20 and is skipped.
    return b.x + b.width > camera.viewMarginX && b.x < camera.width - camera.viewMarginX &&
           b.y + b.height > camera.viewMarginY && b.y < camera.height - camera.viewMarginY;
}

// One camera's draw of an unturned, unmirrored sprite that takes the sprite's own steps, in
// tile rendering, whose frame has its tile matrix, in one step.
void drawUnturned(VxSprite& s, VxFrame& frame, VxCamera& camera) {
    unturned::Place at;
    if (!unturned::place(s, camera, at)) return;
    // The origin is added to the place here, as drawComplex adds it to its point before the last
    // translate.
    VxMatrix m = unturned::matrixAt(frame, s, at.x + s.origin->x, at.y + s.origin->y);
    // Rounding down comes after the matrix is complete, so it moves only the final position. floor
    // takes -0.5 to -1 where a cast would give 0, which keeps the steps even across zero.
    if (at.pixelPerfect) {
        m.tx = std::floor(m.tx);
        m.ty = std::floor(m.ty);
    }
    // The transform is dereferenced without a test. destroy resets it, but it gives up the points
    // as well, and draw returns early without them.
    const platform::ColorTransform& transform = *s.colorTransform;
    unturned::addQuad(s, camera, frame, m, VxColorTransformUtil::hasRGBMultipliers(transform),
                      VxColorTransformUtil::hasRGBAOffsets(transform));
}
}  // namespace

// [SECTION] Construction

VxSprite::VxSprite(Float x_, Float y_, const VxGraphicAsset& simpleGraphic) : VxObject(x_, y_) {
    // The base constructor cannot reach this class's initVars through a virtual call, so the
    // sprite's own part is set up here by hand.
    bindOwnPoints();
    initSpriteVars();
    set_useFramePixels(VxG::renderBlit());
    // A subclass that overrides loadGraphic still gets this version for the graphic passed in,
    // because its own part of the object is not built yet.
    if (!simpleGraphic.isNull()) VxSprite::loadGraphic(simpleGraphic);
}

// Only binds the points. The controller and the references to the points are set up by initVars,
// which has to run before the sprite is used.
VxSprite::VxSprite(SkipInitVars tag, Float x_, Float y_) : VxObject(tag, x_, y_, 0, 0) { bindOwnPoints(); }

VxSprite::~VxSprite() {
    // A sprite that goes without destroy still gives back its graphic (its use does) and
    // the points it was given.
    for (Ref<VxPoint>* p : {&offset, &origin, &scale}) *p = VxDestroyUtil::put(std::move(*p));
    // The test covers a sprite on which destroy has already run and let the controller go.
    if (animation) animation->destroy();
}

void VxSprite::initVars() {
    VxObject::initVars();
    initSpriteVars();
}

void VxSprite::bindOwnPoints() {
    for (VxPoint* p : {&_ownOrigin, &_ownOffset, &_ownScale}) p->bindToOwner(*this);
}

// The three references start out on points that are members of the sprite, not on pooled ones.
// Code may later put other points in their place, which is why prefetch compares addresses with
// the own ones.
void VxSprite::initSpriteVars() {
    animation = makeRef<VxAnimationController>(this);
    offset = Ref<VxPoint>(&_ownOffset);
    origin = Ref<VxPoint>(&_ownOrigin);
    scale = Ref<VxPoint>(&_ownScale);
    _matrix.identity();
}

// The current reference is passed along with each own point, since it may or may not still refer
// to that point. The first hit ends the search, and the base class is asked last.
bool VxSprite::membersHeld() const {
    return heldElsewhere(_ownOrigin, origin) || heldElsewhere(_ownOffset, offset) ||
           heldElsewhere(_ownScale, scale) || VxObject::membersHeld();
}

// [SECTION] Graphic and frames

VxSprite* VxSprite::loadGraphic(const VxGraphicAsset& source, Bool animated, Int width_, Int height_,
                                Bool unique, std::optional<String> key) {
    // Without a bitmap front end, or when add yields nothing, the sprite keeps the frames it had.
    if (!VxG::bitmap) return this;
    Ref<VxGraphic> graph = VxG::bitmap->add(source, unique, std::move(key));
    if (!graph) return this;
    // A width of 0 means "choose one". For an animated 128 by 32 strip it becomes min(128, 32) =
    // 32, and the height then min(32, 32) = 32, so the tiles are square. Without animation the
    // whole image is the frame and neither size has any effect.
    if (width_ == 0) width_ = animated ? std::min(graph->width, graph->height) : graph->width;
    if (!animated) {
        set_frames(graph->get_imageFrame());
    } else {
        if (height_ == 0) height_ = std::min(width_, graph->height);
        set_frames(tilesOf(graph, width_, height_));
    }
    return this;
}

VxSprite* VxSprite::makeGraphic(Int width_, Int height_, uint32_t color_, Bool unique,
                                std::optional<String> key) {
    if (!VxG::bitmap) return this;
    Ref<VxGraphic> graph = VxG::bitmap->create(width_, height_, color_, unique, std::move(key));
    if (graph) set_frames(graph->get_imageFrame());
    return this;
}

VxSprite* VxSprite::loadGraphicFromSprite(VxSprite* sprite) {
    if (!sprite) return this;
    // This has to come first: it drops the animations, zeroes bakedRotationAngle and resets the
    // size, and would undo the copies made below.
    set_frames(sprite->get_frames());
    bakedRotationAngle = sprite->bakedRotationAngle;
    // Baked frames may be larger than the hitbox because of their buffer, so the size is copied
    // and the offset centred again. Otherwise the hitbox stays at the frame size that set_frames
    // gave it.
    if (bakedRotationAngle > 0) {
        set_width(sprite->width);
        set_height(sprite->height);
        centerOffsets();
    }
    antialiasing = sprite->antialiasing;
    if (animation) animation->copyFrom(sprite->animation.get());
    graphicLoaded();
    // Runs after the controller is copied because it looks up the frame by the controller's
    // frameIndex. Both sprites then refer to the same rectangle object.
    set_clipRect(sprite->clipRect);
    return this;
}

VxSprite* VxSprite::loadRotatedGraphic(const VxGraphicAsset& source, Int rotations, Int frameIndex,
                                       Bool antialiasing_, Bool autoBuffer, std::optional<String> key) {
    if (!VxG::bitmap) return this;
    Ref<VxGraphic> brushGraphic = VxG::bitmap->add(source, false, std::move(key));
    if (!brushGraphic || !brushGraphic->bitmap) return this;
    Ref<platform::BitmapData> brush = brushGraphic->bitmap;
    String sheetKey = brushGraphic->key ? *brushGraphic->key : String();

    // A negative index means the whole bitmap. Otherwise the strip is cut into squares as wide as
    // it is tall: 128 by 32 gives 4 frames, index 6 wraps to 6 % 4 = 2, and the copy starts at x =
    // 64.
    if (frameIndex >= 0) {
        const Int size = brush->get_height();
        const Int count = size > 0 ? brush->get_width() / size : 0;
        // A strip narrower than it is tall holds no square frame to pick.
        if (count == 0)
            throw Error("Cannot load a rotated frame from a strip of " + num::toString(brush->get_width()) +
                        " by " + num::toString(size) + " pixels: it holds no square frame.");
        if (frameIndex >= count) frameIndex %= count;
        sheetKey += ":" + num::toString(frameIndex);
        // Keeps the strip alive for the copy, since the next line points brush at a new bitmap.
        Ref<platform::BitmapData> full = brush;
        brush = makeRef<platform::BitmapData>(size, size, true, 0);
        // _flashRect is only borrowed here. set_frames below sets it back to the frame size
        // through resetSize.
        _flashRect.setTo(frameIndex * size, 0, size, size);
        brush->copyPixels(full, _flashRect, _flashPointZero);
    }
    // The key tells apart sheets made from the same source. Key "ship" with frame 2, 16 rotations
    // and a buffer gives "ship:2:16:true".
    sheetKey += ":" + num::toString(rotations) + ":" + (autoBuffer ? "true" : "false");

    // The rotations are painted only when no sheet is stored under this key.
    Ref<VxGraphic> sheet = VxG::bitmap->get(sheetKey);
    if (!sheet)
        sheet = VxGraphic::fromBitmapData(
            VxBitmapDataUtil::generateRotations(brush, rotations, antialiasing_, autoBuffer), false,
            sheetKey);
    Int tile = std::max(brush->get_width(), brush->get_height());
    // A turned square needs about 1.414 times its side, so half as much again leaves room. A side
    // of 20 has a diagonal of about 28.3 and gets a tile of 30. This size has to agree with the
    // cells that generateRotations lays out.
    if (autoBuffer) tile = num::toInt(tile * 1.5);
    set_frames(tilesOf(sheet, tile, tile));
    // set_frames has just sized the hitbox to the buffered tile. For a brush of 20 in a tile of 30
    // the width goes back to 20 and the offset becomes (30 - 20) * 0.5 = 5.
    if (autoBuffer) {
        set_width(brush->get_width());
        set_height(brush->get_height());
        centerOffsets();
    }
    // Set after set_frames, which zeroes it. 16 rotations give steps of 22.5 degrees. While the
    // value is above 0, drawComplex leaves out its own turn, as the frames are already turned.
    bakedRotationAngle = 360.0 / rotations;
    if (animation) animation->createPrerotated();
    return this;
}

VxSprite* VxSprite::loadRotatedFrame(const Ref<VxFrame>& source, Int rotations, Bool antialiasing_,
                                     Bool autoBuffer) {
    if (!source || !VxG::bitmap) return this;
    VxGraphic* parent = source->parent.get();
    // Builds the key under which the painted frame is stored: the parent's key, then the frame's
    // name or, without one, its rectangle. A missing parent or key reads as the text "null", a
    // missing rectangle as zeros.
    String key = parent && parent->key ? *parent->key : String("null");
    if (source->name) {
        key += ":" + *source->name;
    } else {
        const VxRect* r = source->frame.get();
        key += ":" + VxStringUtil::getDebugString({LabelValuePair::weak("x", r ? r->x : 0.0),
                                                   LabelValuePair::weak("y", r ? r->y : 0.0),
                                                   LabelValuePair::weak("w", r ? r->width : 0.0),
                                                   LabelValuePair::weak("h", r ? r->height : 0.0)});
    }
    Ref<VxGraphic> rotated = VxG::bitmap->get(key);
    if (!rotated) rotated = VxGraphic::fromBitmapData(source->paint(), false, key);
    // The index -1 makes loadRotatedGraphic take the painted bitmap whole instead of cutting
    // squares from it.
    return loadRotatedGraphic(rotated, rotations, -1, antialiasing_, autoBuffer);
}

VxSprite* VxSprite::setFrames(const Ref<VxFramesCollection>& frames_, Bool saveAnimations) {
    if (!saveAnimations || !animation) {
        set_frames(frames_);
        return this;
    }
    // The map is taken out so that the frames setter's destroyAnimations keeps it.
    std::unique_ptr<VxAnimationController::AnimationMap> kept = std::move(animation->_animations);
    // The shared set is taken and given back together with the map, so the two stay a pair.
    std::shared_ptr<const VxAnimationSet> keptSet = std::move(animation->_set);
    // Read before the new frames go in, because set_frames puts the controller back to index 0.
    // The name, direction and position of the current animation are copied out for the same
    // reason.
    const Int index = animation->frameIndex;
    std::optional<String> playing;
    Bool reversed = false;
    Int curFrame = 0;
    if (VxAnimation* current = animation->get_curAnim()) {
        playing = current->name;
        reversed = current->reversed;
        curFrame = current->curFrame;
    }
    set_frames(frames_);
    // frames_ is the parameter here and hides the member of that name. If the lookup yields null,
    // set_frame falls back to the first frame.
    set_frame(frames_ ? frames_->getByIndex(index) : nullptr);
    if (animation) {
        if (kept) {
            animation->_animations = std::move(kept);
            animation->_set = std::move(keptSet);
        }
        // Has to follow the return of the map, since the animation is started by its name.
        if (playing) animation->play(playing, false, reversed, curFrame);
    }
    return this;
}

Ref<VxFramesCollection> VxSprite::set_frames(const Ref<VxFramesCollection>& value) {
    // Dropped first, even when the same collection is set again. Callers that want to keep their
    // animations go through setFrames.
    if (animation) animation->destroyAnimations();
    if (value) {
        // The collection has only a weak link to its graphic, so the sprite takes a hold of its
        // own before it uses the frames.
        set_graphic(value->parent.lock());
        frames_ = value;
        // The order counts: frames_ must already be in place for the fallback in set_frame, and a
        // frame must be chosen before resetHelpers reads its source size.
        set_frame(value->getByIndex(0));
        numFrames = value->get_numFrames();
        resetHelpers();
        // New frames are taken as unturned. The loaders of rotated graphics write their angle
        // after this call.
        bakedRotationAngle = 0;
        if (animation) animation->set_frameIndex(0);
        graphicLoaded();
    } else {
        // Cleared before set_frame is called with null, which would otherwise pick the first frame
        // of the old collection again.
        frames_ = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return frames_;
}

Ref<VxFrame> VxSprite::set_frame(const Ref<VxFrame>& value) {
    frame_ = value;
    if (value) {
        resetFrameSize();
        dirty = true;
    } else if (frames_ && frames_->get_numFrames() > 0 && numFrames > 0) {
        // A null frame on a sprite that still has frames means the first one, so an index lookup
        // that fails does not leave the sprite without a picture.
        frame_ = frames_->getByIndex(0);
        dirty = true;
    } else {
        // This way out leaves drawn_.frame as it was, which is why destroy clears it itself.
        return nullptr;
    }
    // The painted graphic belongs to the earlier frame. If it stayed, updateFramePixels would
    // return early and never paint the new one.
    if (VxG::renderTile() && frameGraphic_) frameGraphic_ = VxDestroyUtil::destroy(std::move(frameGraphic_));
    if (!frame_) return frame_;
    if (clipRect) {
        // The clip starts from the full frame_ each time, so a wider rectangle can bring back what
        // a narrower one cut off. frameCopy_ is passed in as the target.
        frameCopy_ = frame_->clipTo(clipRect, frameCopy_);
        drawn_.frame = frameCopy_;
    } else {
        // Shared, not copied: a frame change touches only the frame chosen. Its matrices are
        // brought up to date with its rectangle and offsets, as a copy would have been.
        frame_->cacheFrameMatrix();
        drawn_.frame = frame_;
    }
    return frame_;
}

Ref<VxGraphic> VxSprite::set_graphic(const Ref<VxGraphic>& value) {
    graphic_.reset(value);
    return graphic_.get();
}

// Setting the same frame again rebuilds drawn_.frame, so a rectangle in clipRect that was changed
// in place takes effect.
void VxSprite::resetFrame() { set_frame(frame_); }

// A sprite without a frame loads the logo, which also gives it the logo's frame size, hitbox and
// origin.
void VxSprite::checkEmptyFrame() {
    if (!drawn_.frame) loadGraphic(VxAssets::IMAGE_LOGO);
}

// Carries over what loadGraphicFromSprite copies. Position, scale, angle and colour are not handed
// on here.
Ref<VxSprite> VxSprite::clone() {
    Ref<VxSprite> copy = makeRef<VxSprite>();
    copy->loadGraphicFromSprite(this);
    return copy;
}

// [SECTION] Geometry

void VxSprite::resetHelpers() {
    // Frame size, hitbox and origin are set in this order because each later one is worked out
    // from frameWidth and frameHeight.
    resetFrameSize();
    resetSizeFromFrame();
    _flashRect2.x = 0;
    _flashRect2.y = 0;
    if (graphic_) {
        _flashRect2.width = graphic_->width;
        _flashRect2.height = graphic_->height;
    }
    centerOrigin();
    if (VxG::renderBlit()) {
        // dirty has to be raised first, since updateFramePixels returns at once without it.
        dirty = true;
        updateFramePixels();
    }
}

void VxSprite::resetFrameSize() {
    // A frame whose graphic was destroyed has no source size left.
    if (!frame_ || !frame_->sourceSize) return;
    frameWidth = num::toInt(frame_->sourceSize->x);
    frameHeight = num::toInt(frame_->sourceSize->y);
    resetSize();
}

// _flashRect covers the whole frame in its own coordinates. drawSimple uses it as the source area
// and updateFramePixels as the area to tint.
void VxSprite::resetSize() { _flashRect.setTo(0, 0, frameWidth, frameHeight); }

void VxSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// Fits the hitbox to the scaled picture. A 16 by 16 frame at scale 2 gets a width of 32 and an
// offset of -0.5 * (32 - 16) = -8. Scaling about the centre moves the left edge 8 to the left, and
// subtracting -8 brings it back to x. This holds only with a centred origin, hence the last call.
// abs keeps the size positive for a negative scale.
void VxSprite::updateHitbox() {
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

// A side of 0 or less follows the other one's scale. For a 64 by 32 frame, (128, 0) first gives
// scales of 2 and 0, and then y is set to 2 as well. The hitbox is left alone; updateHitbox brings
// it in line.
void VxSprite::setGraphicSize(Int width_, Int height_) {
    if (width_ <= 0 && height_ <= 0) return;
    const Float sx = static_cast<Float>(width_) / frameWidth;
    const Float sy = static_cast<Float>(height_) / frameHeight;
    scale->set(sx, sy);
    if (width_ <= 0)
        scale->set_x(sy);
    else if (height_ <= 0)
        scale->set_y(sx);
}

// With adjustPosition the position moves by the new offset. Since drawing subtracts the offset, a
// picture that had none before stays where it was on screen.
void VxSprite::centerOffsets(Bool adjustPosition) {
    offset->set((frameWidth - get_width()) * 0.5, (frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

void VxSprite::centerOrigin() { origin->set(frameWidth * 0.5, frameHeight * 0.5); }

// Uses the frame size and not the hitbox, and takes no account of offset or scale. Without a point
// passed in, the result comes from the pool.
Ref<VxPoint> VxSprite::getGraphicMidpoint(Ref<VxPoint> point) {
    if (!point) point = VxPoint::get();
    point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return point;
}

Ref<VxRect> VxSprite::getScreenBounds(Ref<VxRect> rect, VxCamera* camera) {
    if (!rect) rect = VxRect::get();
    if (!camera) camera = VxG::get_camera().get();
    rect->setPosition(x, y);
    if (pixelPerfectPosition) rect->floor();
    // Scaling keeps the origin in place, so the top left corner moves by origin - origin * scale.
    // An origin of 8 at scale 2 gives 8 - 16 = -8.
    const Float scaledOriginX = origin->x * scale->x, scaledOriginY = origin->y * scale->y;
    Float scrollX = 0, scrollY = 0;
    if (camera && camera->scroll) {
        // The scroll is cut to whole pixels after the factor is applied: 10.7 at a factor of 0.5
        // is 5.35 and counts as 5.
        scrollX = num::toInt(camera->scroll->x * scrollFactor->x);
        scrollY = num::toInt(camera->scroll->y * scrollFactor->y);
    }
    rect->x += -scrollX - offset->x + origin->x - scaledOriginX;
    rect->y += -scrollY - offset->y + origin->y - scaledOriginY;
    if (isPixelPerfectRender(camera)) rect->floor();
    rect->setSize(frameWidth * std::abs(scale->x), frameHeight * std::abs(scale->y));
    // Unturned, the bounds are the rectangle itself, and no pooled origin is needed.
    if (angle == 0 || std::fmod(angle, 360.0) == 0) return rect;
    // The rectangle already starts at the scaled corner, so the pivot is the scaled origin
    // measured from there. The same rectangle serves as input and result.
    return rect->getRotatedBounds(angle, VxPoint::weak(scaledOriginX, scaledOriginY), rect);
}

// Works in world coordinates on the hitbox with the unscaled origin, while getScreenBounds takes
// the scaled frame as a camera sees it.
Ref<VxRect> VxSprite::getRotatedBounds(Ref<VxRect> rect) {
    if (!rect) rect = VxRect::get();
    rect->set(x, y, get_width(), get_height());
    return rect->getRotatedBounds(angle, origin, rect);
}

// [SECTION] Facing and flips

void VxSprite::setFacingFlip(VxDirectionFlags direction, Bool flipX_, Bool flipY_) {
    // The map is made on first use, so a sprite without facing flips has none. The key is the
    // exact flag value: a combination of directions needs an entry of its own, and a second call
    // for the same value replaces the first.
    if (!facingFlip_) facingFlip_ = std::make_unique<std::map<Int, FacingFlip>>();
    (*facingFlip_)[direction.value] = FacingFlip{flipX_, flipY_};
}

VxDirectionFlags VxSprite::set_facing(VxDirectionFlags value) {
    if (facingFlip_) {
        // A direction without an entry leaves the flips as they are.
        if (auto it = facingFlip_->find(value.value); it != facingFlip_->end()) {
            const FacingFlip f = it->second;
            set_flipX(f.x);
            set_flipY(f.y);
        }
    }
    return facing = value;
}

Bool VxSprite::set_flipX(Bool value) {
    // Painted frame pixels have the flip worked in, so a change must lead to a new painting.
    if (value != flipX) dirty = true;
    return flipX = value;
}

Bool VxSprite::set_flipY(Bool value) {
    if (value != flipY) dirty = true;
    return flipY = value;
}

// Each flip of the sprite, the frame and the running animation toggles the result, so two cancel
// out. A flipped sprite with a flipped frame and no animation flip gives false.
Bool VxSprite::checkFlipX() const {
    Bool doFlip = drawn_.frame ? flipX != drawn_.frame->flipX : flipX;
    if (animation && !animationIdle() && animation->get_curAnim())
        doFlip = doFlip != animation->get_curAnim()->flipX;
    return doFlip;
}

Bool VxSprite::checkFlipY() const {
    Bool doFlip = drawn_.frame ? flipY != drawn_.frame->flipY : flipY;
    if (animation && !animationIdle() && animation->get_curAnim())
        doFlip = doFlip != animation->get_curAnim()->flipY;
    return doFlip;
}

// [SECTION] Per frame

void VxSprite::update(Float elapsed) {
    VxObject::update(elapsed);
    updateAnimation(elapsed);
}

void VxSprite::updateAnimation(Float elapsed) {
    if (animation && !animationIdle()) animation->update(elapsed);
}

Float VxSprite::set_angle(Float value) {
    const Bool changed = value != angle;
    VxObject::set_angle(value);
    if (changed) {
        // The sine and cosine are not worked out here but by updateTrig when they are needed, so
        // several changes of angle cost one calculation.
        angleChanged_ = true;
        // An elapsed time of 0 lets the controller respond to the new angle without moving an
        // animation on in time.
        if (animation) animation->update(0);
    }
    return value;
}

void VxSprite::draw() {
    // A destroyed sprite has let go of its points: there is nothing to place.
    if (!scale || !origin || !offset || !scrollFactor) return;
    // May load the logo, so it has to run before drawn_.frame is tested below.
    checkEmptyFrame();
    if (alpha == 0 || !drawn_.frame || drawn_.frame->type == FrameKind::FRAME_EMPTY) return;
    // In tile rendering without frame pixels calcFrame paints nothing and dirty stays raised, so
    // this call is then made on each draw.
    if (dirty) calcFrame(useFramePixels);

    const Ref<VxCameraList>& list = get_cameras();
    if (!list) return;
    // A sprite whose class keeps this class's steps takes them by direct calls, without a
    // dispatch per step.
    if (drawSteps_ == Steps::UNKNOWN)
        drawSteps_ = spriteStepsClass() == typeid(*this) ? Steps::SPRITE : Steps::OWN;
    // The answer is kept after the first draw, as an object's class does not change. If a class
    // with its own draw steps counted as plain, its overrides would be passed over below.
    const bool plain = drawSteps_ == Steps::SPRITE;
    // Taken only after calcFrame, because updateFramePixels can put a different frame into
    // drawn_.frame.
    VxFrame& frame = *drawn_.frame;
    // Comparing with the frame's own flip asks whether sprite and animation add none. With a
    // flipped frame and an unflipped sprite checkFlipX gives true, which equals frame.flipX, so
    // the stored tile matrix can be used as it is.
    const bool unturned = plain && angle == 0 && VxG::renderTile() && frame.tileMatrix &&
                          checkFlipX() == frame.flipX && checkFlipY() == frame.flipY;
    for (size_t i = 0; i < list->size(); ++i) {
        VxCamera* camera = (*list)[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        if (unturned && camera->scroll) {
            drawUnturned(*this, frame, *camera);
            continue;
        }
        if (plain) {
            if (!inView(*VxSprite::getScreenBounds(_rect, camera), *camera)) continue;
            VxObject::getScreenPosition(_point, camera);
        } else {
            if (!isOnScreen(camera)) continue;
            getScreenPosition(_point, camera);
        }
        // The own scratch point is written directly; the virtual setters serve points that
        // others hand in.
        VxPoint& p = *_point;
        // Both draw methods read _point as the sprite's place with the offset already taken off,
        // and both may change it, so it is worked out anew for each camera.
        p.x -= offset->x;
        p.y -= offset->y;
        if (plain ? VxSprite::isSimpleRender(camera) : isSimpleRender(camera))
            drawSimple(camera);
        else if (plain)
            VxSprite::drawComplex(camera);
        else
            drawComplex(camera);
    }
}

void VxSprite::prefetchOwn(Bool forDraw) const {
    if (!forDraw) {
        VxObject::prefetchOwn(false);
        __builtin_prefetch(&animation);
        return;
    }
    // The draw reads the first two lines and the fields from the object's scroll factor to the
    // drawn frame, in one piece. Nothing here reads those lines: they are on their way.
    prefetchBytes(this, 2 * 64);
    // The length is the distance between two members, so it depends on the layout: scrollFactor
    // must lie before drawn_.frame. Otherwise the difference is negative and the cast turns it
    // into a huge size.
    const char* from = reinterpret_cast<const char*>(&scrollFactor);
    prefetchBytes(from, static_cast<size_t>(reinterpret_cast<const char*>(&drawn_.frame + 1) - from));
}

// Meant to follow prefetchOwn: to find what to ask for next, it reads pointers from the sprite
// itself, which are quick to reach only once those lines have arrived.
void VxSprite::prefetch(Bool forDraw) const {
    // The one-step draw reads neither the scratch point nor rectangle; the general steps also
    // read the rest of the draw cache and the matrix.
    if (forDraw && drawsInOneStep()) {
        if (scrollFactor.get() != &_ownScrollFactor) prefetchPointValues(scrollFactor.get());
    } else {
        VxObject::prefetch(forDraw);
        if (forDraw) {
            prefetchBytes(&drawn_, sizeof(DrawCache));
            prefetchBytes(&_matrix, sizeof(_matrix));
        }
    }
    // Both passes ask an animation controller that plays something for its current (or
    // prerotated) animation.
    if (!animationIdle()) {
        if (const VxAnimationController* a = animation.get()) {
            __builtin_prefetch(&a->_curAnim);
            __builtin_prefetch(&a->_prerotated);
        }
    }
    if (!forDraw) return;
    // Points given by code live elsewhere; the own ones were asked for with the sprite.
    if (origin.get() != &_ownOrigin) prefetchPointValues(origin.get());
    if (offset.get() != &_ownOffset) prefetchPointValues(offset.get());
    if (scale.get() != &_ownScale) prefetchPointValues(scale.get());
    if (const VxFrame* f = drawn_.frame.get()) {
        __builtin_prefetch(&f->frame);
        prefetchBytes(&f->tileMatrix, sizeof(f->tileMatrix));
    }
}

// Goes through the virtual getScreenBounds, so a subclass with other bounds is judged by them.
// Overwrites _rect, and answers false when there is no camera at all.
Bool VxSprite::isOnScreen(VxCamera* camera) {
    if (!camera) camera = VxG::get_camera().get();
    if (!camera) return false;
    return inView(*getScreenBounds(_rect, camera), *camera);
}

Bool VxSprite::isSimpleRender(VxCamera* camera) {
    return VxG::renderTile() ? false : isSimpleRenderBlit(camera);
}

Bool VxSprite::isSimpleRenderBlit(VxCamera* camera) {
    // Without a camera, as in the call from stamp, the sprite's own setting decides, and an unset
    // one counts as false.
    const Bool pixelPerfect = camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false);
    // A plain copy can neither turn, scale nor blend, so each of these rules it out. A baked
    // sprite passes at any angle because its frame already shows the turned picture.
    return (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend && pixelPerfect;
}

// Relies on _point with the offset taken off, as draw leaves it.
void VxSprite::drawSimple(VxCamera* camera) {
    if (isPixelPerfectRender(camera)) _point->floor();
    _flashPoint.x = _point->x;
    _flashPoint.y = _point->y;
    camera->copyPixels(drawn_.frame.get(), framePixels.get(), &_flashRect, _flashPoint, colorTransform.get(),
                       blend, antialiasing);
}

void VxSprite::drawComplex(VxCamera* camera) {
    // The steps must keep this order: origin to zero, scale, turn, then move into place. For a 16
    // wide frame with origin 8, scale 2 and a place of 100, the left edge goes 0, -8, -16 and then
    // by 108 to 92, the right edge to 124. Scaling before the first translate would no longer hold
    // the origin still.
    drawn_.frame->prepareMatrix(_matrix, FrameAngle::ANGLE_NONE, checkFlipX(), checkFlipY());
    const Float ox = origin->x, oy = origin->y;
    _matrix.translate(-ox, -oy);
    _matrix.scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0) {
        if (angle != 0) rotateByAngle(_matrix);
    }
    VxPoint& p = *_point;
    p.x += ox;
    p.y += oy;
    _matrix.translate(p.x, p.y);
    // Rounded only at the end, because scaling and turning can make the translation fractional
    // again.
    if (isPixelPerfectRender(camera)) {
        _matrix.tx = std::floor(_matrix.tx);
        _matrix.ty = std::floor(_matrix.ty);
    }
    camera->drawPixels(drawn_.frame.get(), framePixels.get(), _matrix, colorTransform.get(), blend,
                       antialiasing, shader.get());
}

// Anything that reads drawn_.sinAngle or drawn_.cosAngle has to call this first, as set_angle only
// marks them as out of date.
void VxSprite::updateTrig() {
    if (!angleChanged_) return;
    const Float r = std::numbers::pi / 180 * angle;
    drawn_.sinAngle = std::sin(r);
    drawn_.cosAngle = std::cos(r);
    angleChanged_ = false;
}

void VxSprite::calcFrame(Bool paintPixels) {
    checkEmptyFrame();
    if (VxG::renderBlit() || paintPixels) updateFramePixels();
}

// Blit rendering paints only when something changed or force is set. Tile rendering does not
// otherwise keep frame pixels unless asked to, so here it requests them whatever force says; stamp
// depends on that.
void VxSprite::drawFrame(Bool force) {
    if (VxG::renderBlit()) {
        if (force || dirty) {
            dirty = true;
            calcFrame();
        }
    } else {
        dirty = true;
        calcFrame(true);
    }
}

const Ref<platform::BitmapData>& VxSprite::updateFramePixels() {
    if (!drawn_.frame || !dirty) return framePixels;
    if (VxG::renderTile() && frameGraphic_) {
        dirty = false;
        return framePixels;
    }
    const Bool fx = checkFlipX(), fy = checkFlipY();
    // An unflipped regular frame can be painted directly. The existing bitmap is passed in as the
    // target and the result replaces it.
    if (!fx && !fy && drawn_.frame->type == FrameKind::FRAME_REGULAR)
        framePixels = drawn_.frame->paint(framePixels, &_flashPointZero, false, true);
    else
        framePixels = drawn_.frame->paintRotatedAndFlipped(framePixels, &_flashPointZero,
                                                           FrameAngle::ANGLE_NONE, fx, fy, false, true);
    // The tint goes into the pixels after painting, over the whole frame area.
    if (useColorTransform && framePixels) framePixels->colorTransform(_flashRect, *colorTransform);

    if (VxG::renderTile() && useFramePixels && framePixels) {
        frameGraphic_ = VxDestroyUtil::destroy(std::move(frameGraphic_));
        // Tile rendering draws from graphics, so the painted bitmap is wrapped in one and its
        // single frame becomes the drawn frame.
        frameGraphic_ = VxGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        if (Ref<VxImageFrame> image = frameGraphic_->get_imageFrame())
            if (Ref<VxFrame> painted = image->get_frame()) {
                frameCopy_ = painted->copyTo(frameCopy_);
                drawn_.frame = frameCopy_;
            }
    }
    dirty = false;
    return framePixels;
}

Bool VxSprite::set_useFramePixels(Bool value) {
    // Blit rendering draws from frame pixels, so there they cannot be switched off.
    if (VxG::renderBlit()) return useFramePixels = true;
    if (value != useFramePixels) {
        useFramePixels = value;
        // Goes back to the source frame, drops the painted graphic and raises dirty.
        // updateFramePixels needs all three before it paints anew.
        set_frame(frame_);
        if (value) updateFramePixels();
    }
    return value;
}

void VxSprite::destroy() {
    VxObject::destroy();
    // Let go first, so that set_frames below finds no controller to reset.
    if (animation) animation = VxDestroyUtil::destroy(std::move(animation));
    for (Ref<VxPoint>* p : {&offset, &origin, &scale}) *p = VxDestroyUtil::put(std::move(*p));
    if (framePixels) framePixels = VxDestroyUtil::dispose(std::move(framePixels));
    colorTransform.reset();
    set_blend(std::nullopt);
    set_frames(nullptr);
    set_graphic(nullptr);
    // Cleared before the copy is destroyed, since drawn_.frame may refer to that same copy.
    drawn_.frame = nullptr;
    frameCopy_ = VxDestroyUtil::destroy(std::move(frameCopy_));
    frameGraphic_ = VxDestroyUtil::destroy(std::move(frameGraphic_));
    shader = nullptr;
}

// [SECTION] Colour, blending and pixels

Float VxSprite::set_alpha(Float value) {
    if (value == alpha) return alpha;
    // Values outside the range are pulled in, so 1.5 is stored as 1.
    alpha = std::clamp(value, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

VxColor VxSprite::set_color(VxColor value) {
    if (value == color) return color;
    color = value;
    updateColorTransform();
    return color;
}

// Writes the multipliers only; offsets given through setColorTransform stay as they are. A red of
// 128 becomes 128 / 255, about 0.502.
void VxSprite::updateColorTransform() {
    useColorTransform = alpha != 1 || color.value != 0x00FFFFFFu;
    if (useColorTransform)
        colorTransform->setMultipliers(color.get_red() / 255.0, color.get_green() / 255.0,
                                       color.get_blue() / 255.0, alpha);
    else
        colorTransform->setMultipliers(1, 1, 1, 1);
    dirty = true;
}

void VxSprite::setColorTransform(Float redMultiplier, Float greenMultiplier, Float blueMultiplier,
                                 Float alphaMultiplier, Int redOffset, Int greenOffset, Int blueOffset,
                                 Int alphaOffset) {
    // Turns a multiplier into a colour byte, rounded to the nearest: 0.5 gives floor(127.5 + 0.5)
    // = 128, and 2.0 gives 510, which is held at 255.
    auto channel = [](Float m) {
        return static_cast<uint32_t>(std::clamp(num::floorInt(m * 255 + 0.5), 0, 255));
    };
    set_color(
        VxColor(channel(redMultiplier) << 16 | channel(greenMultiplier) << 8 | channel(blueMultiplier)));
    set_alpha(alphaMultiplier);
    // Has to follow the two setters, whose updateColorTransform writes multipliers derived from
    // the clamped colour and alpha. Here the exact values replace them, so a red multiplier of 2
    // survives although color holds 255.
    colorTransform->setMultipliers(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier);
    colorTransform->setOffsets(redOffset, greenOffset, blueOffset, alphaOffset);
    useColorTransform =
        alpha != 1 || color.value != 0xFFFFFFu || redOffset != 0 || greenOffset != 0 || blueOffset != 0;
    dirty = true;
}

VxSprite::Blend VxSprite::set_blend(Blend value) { return blend = value; }

Ref<VxRect> VxSprite::set_clipRect(Ref<VxRect> value) {
    if (value)
        value->set(num::round(value->x), num::round(value->y), num::round(value->width),
                   num::round(value->height));
    // Stored before the frame is set, because set_frame reads clipRect. The rounding above changes
    // the caller's own rectangle.
    clipRect = value;
    if (frames_) set_frame(frames_->getByIndex(animation ? animation->frameIndex : -1));
    return value;
}

void VxSprite::stamp(VxSprite* brush, Int x_, Int y_) {
    if (!brush) throw Error("Cannot stamp to or from a VxSprite with no graphics.");
    // Comes first so that the brush's framePixels are there to copy from, also in tile rendering.
    brush->drawFrame();
    if (!graphic_ || !brush->get_graphic() || !graphic_->bitmap)
        throw Error("Cannot stamp to or from a VxSprite with no graphics.");
    const Ref<platform::BitmapData>& source = brush->framePixels;
    if (!source) return;
    // The position is relative to the current frame, so its place in the sheet is added. With a
    // frame at x = 64, a stamp at 5 lands at 69 in the bitmap.
    const Float fx = frame_ && frame_->frame ? frame_->frame->x : 0;
    const Float fy = frame_ && frame_->frame ? frame_->frame->y : 0;
    // Writes into the graphic's own bitmap, so other sprites that use this graphic show the stamp
    // too.
    platform::BitmapData& target = *graphic_->bitmap;
    if (isSimpleRenderBlit()) {
        _flashPoint.x = x_ + fx;
        _flashPoint.y = y_ + fy;
        _flashRect2.width = source->get_width();
        _flashRect2.height = source->get_height();
        target.copyPixels(source, _flashRect2, _flashPoint, nullptr, nullptr, true);
        // _flashRect2 was borrowed for the size of the brush. Here it gets back the size of the
        // whole graphic, as resetHelpers set it.
        _flashRect2.width = target.get_width();
        _flashRect2.height = target.get_height();
    } else {
        // Places the brush as drawComplex would: scaled and turned about its own origin, then
        // moved to the target.
        _matrix.identity();
        _matrix.translate(-brush->origin->x, -brush->origin->y);
        _matrix.scale(brush->scale->x, brush->scale->y);
        if (brush->angle != 0) _matrix.rotate(brush->angle * std::numbers::pi / 180);
        _matrix.translate(x_ + fx + brush->origin->x, y_ + fy + brush->origin->y);
        target.draw(source, &_matrix, nullptr, brush->blend.value_or(platform::BlendMode::NORMAL), nullptr,
                    brush->antialiasing);
    }
    // Blit rendering shows framePixels, a painted copy, so it must be painted again before the
    // stamp can be seen.
    if (VxG::renderBlit()) {
        dirty = true;
        calcFrame();
    }
}

// Hands out the graphic's bitmap itself, the whole sheet and not just the current frame.
Ref<platform::BitmapData> VxSprite::get_pixels() { return graphic_ ? graphic_->bitmap : nullptr; }

Ref<platform::BitmapData> VxSprite::set_pixels(const Ref<platform::BitmapData>& bitmap) {
    if (!bitmap || !VxG::bitmap) return bitmap;
    // A bitmap the front end already knows keeps its key and graphic; an unknown one is added
    // under a new unique key. Either way the sprite ends up with the whole image as its one frame.
    if (std::optional<String> key = VxG::bitmap->findKeyForBitmap(bitmap))
        set_graphic(VxG::bitmap->get(*key));
    else
        set_graphic(VxG::bitmap->add(bitmap, false, VxG::bitmap->getUniqueKey()));
    if (graphic_) set_frames(graphic_->get_imageFrame());
    return bitmap;
}

std::optional<std::vector<Ref<VxPoint>>> VxSprite::replaceColor(uint32_t color_, uint32_t newColor,
                                                                Bool fetchPositions) {
    auto positions = VxBitmapDataUtil::replaceColor(get_pixels(), color_, newColor, fetchPositions);
    if (positions) dirty = true;
    return positions;
}

Bool VxSprite::pixelsOverlapPoint(const Ref<VxPoint>& point, Int mask, VxCamera* camera) {
    if (!camera) camera = VxG::get_camera().get();
    getScreenPosition(_point, camera);
    _point->subtract(offset->x, offset->y);
    const Float scrollX = camera && camera->scroll ? camera->scroll->x : 0;
    const Float scrollY = camera && camera->scroll ? camera->scroll->y : 0;
    _flashPoint.x = point->x - scrollX - _point->x;
    _flashPoint.y = point->y - scrollY - _point->y;
    // Only after the last read of the point, which may go back to the pool here.
    point->putWeak();
    if (_flashPoint.x < 0 || _flashPoint.x > frameWidth || _flashPoint.y < 0 || _flashPoint.y > frameHeight)
        return false;
    // Paints first if something has changed, so the test sees the current picture even before a
    // draw.
    const Ref<platform::BitmapData>& pixels = updateFramePixels();
    // The range test lets the right and bottom edges in; the bitmap answers 0 there.
    const uint32_t c = pixels ? pixels->getPixel32(num::toInt(_flashPoint.x), num::toInt(_flashPoint.y)) : 0;
    // The pixel's alpha byte is weighed by the sprite's alpha: 200 at an alpha of 0.5 counts as
    // 100 and meets a mask of 100. A mask of 0 is met even by a clear pixel within the frame.
    return (c >> 24) * alpha >= mask;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxSprite::staticProperties() {
    // Built once, on the first call, and linked to the base class's registry. Where an entry names
    // a setter, a write by name has the same effects as one in code: an alpha of 2 is stored as 1
    // and the tint is brought up to date.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxSprite", &VxObject::staticProperties(),
                               &vxToParent<VxSprite, VxObject>);
        VxPropertyRegistry::Builder<VxSprite>(reg)
            .prop("alpha", &VxSprite::alpha, &VxSprite::set_alpha)
            .prop(
                "facing", [](VxSprite& s) { return s.facing.value; },
                [](VxSprite& s, Int v) { s.set_facing(VxDirectionFlags(v)); })
            .prop("flipX", &VxSprite::flipX, &VxSprite::set_flipX)
            .prop("flipY", &VxSprite::flipY, &VxSprite::set_flipY)
            .prop(
                "color", [](VxSprite& s) { return s.color.toInt(); },
                [](VxSprite& s, Int v) { s.set_color(VxColor(v)); })
            .prop(
                "blend",
                [](VxSprite& s) -> std::optional<Int> {
                    return s.blend ? std::optional<Int>(static_cast<Int>(*s.blend)) : std::nullopt;
                },
                [](VxSprite& s, std::optional<Int> v) {
                    // Checked before the cast, which would accept numbers that stand for no blend
                    // mode. SUBTRACT serves as the upper bound, so a mode placed after it in the
                    // enum would be refused here.
                    if (v && (*v < 0 || *v > static_cast<Int>(platform::BlendMode::SUBTRACT)))
                        throw Error("Property \"blend\" of vexel.VxSprite takes a blend mode, not " +
                                    num::toString(*v));
                    s.set_blend(v ? Blend(static_cast<platform::BlendMode>(*v)) : std::nullopt);
                })
            .readOnlyField("frameWidth", &VxSprite::frameWidth)
            .readOnlyField("frameHeight", &VxSprite::frameHeight)
            .readOnlyField("numFrames", &VxSprite::numFrames)
            .object<VxAnimationController>("animation", [](VxSprite& s) { return s.animation.get(); })
            .field("dirty", &VxSprite::dirty)
            .prop("antialiasing", &VxSprite::antialiasing, &VxSprite::set_antialiasing)
            .prop("useFramePixels", &VxSprite::useFramePixels, &VxSprite::set_useFramePixels)
            .readOnlyField("useColorTransform", &VxSprite::useColorTransform)
            .readOnlyField("bakedRotationAngle", &VxSprite::bakedRotationAngle)
            .object<VxPoint>("offset", &VxSprite::offset)
            .object<VxPoint>("origin", &VxSprite::origin)
            .object<VxPoint>("scale", &VxSprite::scale)
            .object<VxRect>("clipRect", &VxSprite::clipRect,
                            [](VxSprite& s, VxRect* rect) { s.set_clipRect(Ref<VxRect>(rect)); })
            .object<VxGraphic>("graphic", &VxSprite::get_graphic,
                               [](VxSprite& s, VxGraphic* g) { s.set_graphic(Ref<VxGraphic>(g)); })
            .object<VxFramesCollection>(
                "frames", &VxSprite::get_frames,
                [](VxSprite& s, VxFramesCollection* f) { s.set_frames(Ref<VxFramesCollection>(f)); })
            .object<VxFrame>("frame", &VxSprite::get_frame,
                             [](VxSprite& s, VxFrame* f) { s.set_frame(Ref<VxFrame>(f)); })
            .object<platform::BitmapData>(
                "pixels", &VxSprite::get_pixels,
                [](VxSprite& s, platform::BitmapData* b) { s.set_pixels(Ref<platform::BitmapData>(b)); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
