/*
 * Describes one rectangle of a graphic's bitmap and turns it into pixels, draw matrices or further
 * frames. Setting the rectangle derives the texture coordinates, and cacheFrameMatrix then folds
 * turn and trim offset into stored matrix values that turned painting and prepareMatrix start
 * from. The deriving methods follow one path: read this frame's numbers, clear the target with
 * prepareTarget, fill in its fields, then set its rectangle and cache its matrices. Many of the
 * methods work in the shared scratch objects matrix, rect, point1 and point2, so a result left
 * there lasts only until the next call that writes to it.
 */
#include "vexel/graphics/frames/VxFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSort.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

using platform::BitmapData;

namespace {

// The order a, b, c, d, tx, ty is a contract with setValues, which reads the six values back by
// position.
VxFrame::Matrix6 valuesOf(const platform::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

void setValues(platform::Matrix& m, const VxFrame::Matrix6& v) {
    m.setTo(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The substring rule of name cutting: both bounds clamped to the text, exchanged when the
// first passes the second.
std::string_view cut(std::string_view text, Int start, Int end) {
    // Clamping comes before the exchange, so the start handed to substr is never past the end of
    // the text, where substr would throw. A start of 7 and an end of 5 in a nine-character text
    // give the two characters from 5 up to 7.
    Int len = static_cast<Int>(text.size());
    start = std::clamp(start, 0, len);
    end = std::clamp(end, 0, len);
    if (start > end) std::swap(start, end);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// With prefixLength 4 and postfixLength 4, "walk12.png" has 10 characters, so the cut runs from 4
// to 6 and yields 12. A frame without a name, or a cut that does not parse, counts as 0.
Int numberInName(const VxFrame& frame, Int prefixLength, Int postfixLength) {
    std::string_view name = frame.name ? std::string_view(*frame.name) : std::string_view();
    std::string_view digits = cut(name, prefixLength, static_cast<Int>(name.size()) - postfixLength);
    return num::parseInt(digits).value_or(0);
}

}  // namespace

// The matrices get placeholder values here and become meaningful once cacheFrameMatrix has run
// with a rectangle set. tileMatrix exists only under tile rendering, and prepareMatrix tests for
// its presence.
VxFrame::VxFrame(VxGraphic* parent_, Int angle_, Bool flipX_, Bool flipY_)
    : parent(parent_), angle(angle_), flipX(flipX_), flipY(flipY_) {
    sourceSize = VxPoint::get(0, 0);
    offset = VxPoint::get(0, 0);
    blitMatrix = Matrix6{};
    if (VxG::renderTile()) tileMatrix = Matrix6{};
}

// The last two uv slots hold the right and bottom edges, not a size: a frame (64, 32, 64, 32) in a
// 256 by 128 graphic gives 0.25, 0.25, 0.5, 0.5. A null value leaves uv as it was. The previous
// rectangle is not returned to the pool here, so the caller must put it first, as prepareTarget
// and destroy do.
Ref<VxRect> VxFrame::set_frame(Ref<VxRect> value) {
    frame = value;
    if (value) {
        if (!uv) uv = VxRect::get(0, 0, 0, 0);
        VxGraphic* graphic = parent.get();
        Float w = graphic ? graphic->width : 0;
        Float h = graphic ? graphic->height : 0;
        uv->set(value->x / w, value->y / h, (value->x + value->width) / w, (value->y + value->height) / h);
    }
    return value;
}

// [SECTION] Matrices

void VxFrame::cacheFrameMatrix() {
    // Rectangle, angle and offset are all baked into the result, so this has to run again after
    // any of them changes. Both passes use the same scratch matrix, which is why the values are
    // copied out after each one.
    if (!frame || destroyed()) return;
    prepareBlitMatrix(matrix, true);
    blitMatrix = valuesOf(matrix);
    if (VxG::renderTile()) {
        prepareBlitMatrix(matrix, false);
        tileMatrix = valuesOf(matrix);
    }
}

// The steps depend on their order: bring the frame's corner to the origin (blit only), turn, push
// the picture back into positive coordinates, then add the trim offset. A clockwise turn of a 100
// by 40 frame leaves it at x from -40 to 0, and moving it by its height of 40 puts it at 0 to 40.
VxMatrix& VxFrame::prepareBlitMatrix(VxMatrix& m, Bool blit) {
    m.identity();
    if (!frame || destroyed()) return m;
    if (blit) m.translate(-frame->x, -frame->y);
    if (angle == FrameAngle::ANGLE_CLOCKWISE) {
        m.rotateByPositive90();
        m.translate(frame->height, 0);
    } else if (angle == FrameAngle::ANGLE_COUNTERCLOCKWISE) {
        m.rotateByNegative90();
        m.translate(0, frame->width);
    }
    m.translate(offset->x, offset->y);
    return m;
}

// The identity is used after destroy, which empties blitMatrix.
VxMatrix& VxFrame::fillBlitMatrix(VxMatrix& m) {
    if (blitMatrix)
        setValues(m, *blitMatrix);
    else
        m.identity();
    return m;
}

// Works with the untrimmed size, so the trim offset already in the matrix is turned and mirrored
// along with the picture. Width and height are exchanged after a turn because the flips act on the
// turned picture: for a 100 by 60 source turned clockwise, flipX maps x to 60 - x.
VxMatrix& VxFrame::rotateAndFlip(VxMatrix& m, Int rotation, Bool flipX_, Bool flipY_) {
    if (destroyed()) return m;
    Int w = num::toInt(sourceSize->x);
    Int h = num::toInt(sourceSize->y);
    if (rotation == FrameAngle::ANGLE_CLOCKWISE) {
        m.rotateByPositive90();
        m.translate(sourceSize->y, 0);
        std::swap(w, h);
    } else if (rotation == FrameAngle::ANGLE_COUNTERCLOCKWISE) {
        m.rotateByNegative90();
        m.translate(0, sourceSize->x);
        std::swap(w, h);
    }
    if (flipX_) {
        m.scale(-1, 1);
        m.translate(w, 0);
    }
    if (flipY_) {
        m.scale(1, -1);
        m.translate(0, h);
    }
    return m;
}

// The cached matrix does not contain the frame's own mirroring, so it is combined with the
// requested one here. Two flips on the same axis cancel: a frame with flipX set, asked for flipX,
// is drawn without a mirror on that axis.
VxMatrix& VxFrame::prepareMatrix(VxMatrix& m, Int rotation, Bool flipX_, Bool flipY_) {
    if (VxG::renderBlit() || !tileMatrix) {
        m.identity();
        return m;
    }
    setValues(m, *tileMatrix);
    Bool mirrorX = flipX_ != flipX;
    Bool mirrorY = flipY_ != flipY;
    if (rotation == FrameAngle::ANGLE_NONE && !mirrorX && !mirrorY) return m;
    return rotateAndFlip(m, rotation, mirrorX, mirrorY);
}

// Takes the flips as final values and does not look at the frame's own; paintRotatedAndFlipped
// combines them before calling.
VxMatrix& VxFrame::prepareTransformedBlitMatrix(VxMatrix& m, Int rotation, Bool flipX_, Bool flipY_) {
    fillBlitMatrix(m);
    return rotateAndFlip(m, rotation, flipX_, flipY_);
}

// [SECTION] Painting

Ref<BitmapData> VxFrame::checkInputBitmap(Ref<BitmapData> bitmap, const platform::Point& point, Int rotation,
                                          Bool mergeAlpha, Bool disposeIfNotEqual) {
    // The needed size is the untrimmed one, with its sides exchanged for either quarter turn, and
    // 0 by 0 once the frame is destroyed. A bitmap passed in is cleared over that area unless
    // mergeAlpha asks to draw on top of what it holds. The bitmap may be replaced on the way, so
    // callers must go on with the returned one.
    Int w = destroyed() ? 0 : num::toInt(sourceSize->x);
    Int h = destroyed() ? 0 : num::toInt(sourceSize->y);
    if (rotation != FrameAngle::ANGLE_NONE) std::swap(w, h);
    if (bitmap && disposeIfNotEqual) bitmap = VxDestroyUtil::disposeIfNotEqual(bitmap, w, h);
    if (bitmap && !mergeAlpha) {
        rect.setTo(point.x, point.y, w, h);
        bitmap->fillRect(rect, 0);
    } else if (!bitmap) {
        bitmap = makeRef<BitmapData>(w, h, true, 0);
    }
    return bitmap;
}

// Two opposite corners are enough because the matrices used here hold only quarter turns, mirrors
// and shifts, which keep the rectangle's sides parallel to the axes. A turn or mirror can exchange
// the corners, hence the minimum and maximum. The result is the shared rect.
platform::Rectangle& VxFrame::getDrawFrameRect(const platform::Matrix& m) {
    if (!frame) return rect.setEmpty();
    Float x1 = m.transformX(frame->x, frame->y);
    Float y1 = m.transformY(frame->x, frame->y);
    Float right = frame->x + frame->width, bottom = frame->y + frame->height;
    Float x2 = m.transformX(right, bottom);
    Float y2 = m.transformY(right, bottom);
    Float left = std::min(x1, x2), top = std::min(y1, y2);
    return rect.setTo(left, top, std::max(x1, x2) - left, std::max(y1, y2) - top);
}

// Expects the caller to have left the complete transform in matrix. The draw call takes the whole
// graphic, so the clip is what keeps neighbouring frames of the atlas out of the picture.
void VxFrame::drawTurned(BitmapData& bitmap) {
    VxGraphic* graphic = parent.get();
    if (!graphic || !graphic->bitmap) return;
    const platform::Rectangle& clip = getDrawFrameRect(matrix);
    bitmap.draw(graphic->bitmap, &matrix, nullptr, platform::BlendMode::NORMAL, &clip, false);
}

Ref<BitmapData> VxFrame::paint(Ref<BitmapData> bitmap, const platform::Point* point, Bool mergeAlpha,
                               Bool disposeIfNotEqual) {
    // Held by value, so that later writes to the shared points cannot move the destination.
    platform::Point at = point ? *point : point1.setTo(0, 0);
    bitmap = checkInputBitmap(std::move(bitmap), at, FrameAngle::ANGLE_NONE, mergeAlpha, disposeIfNotEqual);
    if (type == FrameKind::FRAME_EMPTY || !frame || destroyed()) return bitmap;

    // An unturned frame needs no transform, so its pixels are copied straight across, with the
    // trim offset added to the destination by hand.
    if (angle == FrameAngle::ANGLE_NONE) {
        VxGraphic* graphic = parent.get();
        if (!graphic || !graphic->bitmap) return bitmap;
        point2.setTo(offset->x + at.x, offset->y + at.y);
        rect.setTo(frame->x, frame->y, frame->width, frame->height);
        bitmap->copyPixels(graphic->bitmap.get(), rect, point2, nullptr, nullptr, mergeAlpha);
    } else {
        // The cached matrix already includes the trim offset, so only the destination is added.
        fillBlitMatrix(matrix);
        matrix.translate(at.x, at.y);
        drawTurned(*bitmap);
    }
    return bitmap;
}

Ref<BitmapData> VxFrame::paintRotatedAndFlipped(Ref<BitmapData> bitmap, const platform::Point* point,
                                                Int rotation, Bool flipX_, Bool flipY_, Bool mergeAlpha,
                                                Bool disposeIfNotEqual) {
    // An empty frame that is to be turned does not take this shortcut, because its blank bitmap
    // still needs the exchanged sides that checkInputBitmap works out from the rotation.
    if (type == FrameKind::FRAME_EMPTY && rotation == FrameAngle::ANGLE_NONE)
        return paint(std::move(bitmap), point, mergeAlpha, disposeIfNotEqual);
    platform::Point at = point ? *point : point2.setTo(0, 0);
    bitmap = checkInputBitmap(std::move(bitmap), at, rotation, mergeAlpha, disposeIfNotEqual);
    if (type == FrameKind::FRAME_EMPTY || !frame || destroyed()) return bitmap;

    prepareTransformedBlitMatrix(matrix, rotation, flipX_ != flipX, flipY_ != flipY);
    // Added after the turn and the flips, so the destination itself is neither turned nor
    // mirrored.
    matrix.translate(at.x, at.y);
    drawTurned(*bitmap);
    return bitmap;
}

// [SECTION] Copies

Ref<VxFrame> VxFrame::prepareTarget(Ref<VxFrame> target) {
    // The target may be this very frame, and its rectangle goes back to the pool here. Callers
    // therefore copy every number they need from the rectangle, offset and size beforehand, and
    // set type, size and offset themselves afterwards.
    if (!target) return makeRef<VxFrame>(parent.get(), angle);
    target->parent = parent;
    target->angle = angle;
    if (target->frame) target->frame->put();
    target->set_frame(nullptr);
    return target;
}

// Takes a rectangle measured in the upright picture, without the trim offset, and returns it in
// the graphic's coordinates. For a clockwise frame of 100 by 40, the upright box is 40 by 100; its
// part (0, 0, 10, 20) has corners that map to (0, 40) and (20, 30), giving (0, 30, 20, 10) before
// fx and fy are added.
Ref<VxRect> VxFrame::toParentRect(Float x, Float y, Float w, Float h, Float fx, Float fy, Float fw,
                                  Float fh) {
    Float x1 = x, y1 = y, x2 = x + w, y2 = y + h;
    if (angle != FrameAngle::ANGLE_NONE) {
        // The inverse of the frame's own turn.
        matrix.identity();
        if (angle == FrameAngle::ANGLE_COUNTERCLOCKWISE) {
            matrix.rotateByPositive90();
            matrix.translate(fw, 0);
        } else if (angle == FrameAngle::ANGLE_CLOCKWISE) {
            matrix.rotateByNegative90();
            matrix.translate(0, fh);
        }
        Float tx1 = matrix.transformX(x1, y1), ty1 = matrix.transformY(x1, y1);
        Float tx2 = matrix.transformX(x2, y2), ty2 = matrix.transformY(x2, y2);
        x1 = tx1;
        y1 = ty1;
        x2 = tx2;
        y2 = ty2;
    }
    Float left = std::min(x1, x2), top = std::min(y1, y2);
    return VxRect::get(left + fx, top + fy, std::max(x1, x2) - left, std::max(y1, y2) - top);
}

namespace {

// The overlap of (0, 0, bw, bh) with (x, y, w, h); false when they do not overlap.
bool overlapWithBox(Float bw, Float bh, Float x, Float y, Float w, Float h, Float out[4]) {
    Float x0 = std::max(x, 0.0), x1 = std::min(x + w, bw);
    Float y0 = std::max(y, 0.0), y1 = std::min(y + h, bh);
    // Rectangles that merely touch do not overlap. The negated comparisons also turn away a NaN in
    // x, y, w or h.
    if (!(x0 < x1) || !(y0 < y1)) return false;
    out[0] = x0;
    out[1] = y0;
    out[2] = x1 - x0;
    out[3] = y1 - y0;
    return true;
}

}  // namespace

Ref<VxFrame> VxFrame::clipTo(const Ref<VxRect>& clip, Ref<VxFrame> target) {
    // Everything read from this frame is taken first: the target may be this frame.
    const Float cx = clip->x, cy = clip->y, cw = clip->width, ch = clip->height;
    // The clip may go back to the pool here, so its numbers are not read from it after this.
    clip->putWeak();
    if (destroyed()) return target ? target : makeRef<VxFrame>(parent.get(), angle);
    const Int kind = type;
    const Float fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
    const Float fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
    const Float ox = offset->x, oy = offset->y;
    const Float sw = sourceSize->x, sh = sourceSize->y;

    target = prepareTarget(std::move(target));
    // The untrimmed size stays the same: a clipped frame takes up as much room as before and only
    // shows less of itself.
    target->sourceSize->set(sw, sh);
    // Assigned, not copied through a temporary, so the target's text is reused: no
    // allocation per frame change. prepareTarget leaves the name alone.
    if (target.get() != this) target->name = name;
    if (kind == FrameKind::FRAME_EMPTY) {
        target->type = FrameKind::FRAME_EMPTY;
        target->offset->set(0, 0);
        return target;
    }

    // The overlap is computed in the upright picture, whose sides are exchanged when the frame is
    // stored turned.
    Float bw = angle == FrameAngle::ANGLE_NONE ? fw : fh;
    Float bh = angle == FrameAngle::ANGLE_NONE ? fh : fw;
    Float r[4] = {0, 0, 0, 0};
    // Subtracting the offset moves the clip into the trimmed picture's own coordinates. For a 50
    // by 50 frame with offset (10, 5), a clip (0, 0, 30, 30) becomes (-10, -5, 30, 30) and leaves
    // (0, 0, 20, 25); the offset added back below makes the visible part start at (10, 5) again.
    if (!overlapWithBox(bw, bh, cx - ox, cy - oy, cw, ch, r) || r[2] == 0 || r[3] == 0) {
        target->type = FrameKind::FRAME_EMPTY;
        target->set_frame(VxRect::get(0, 0, 0, 0));
        target->offset->set(0, 0);
        return target;
    }
    target->type = FrameKind::FRAME_REGULAR;
    target->offset->set(r[0] + ox, r[1] + oy);
    target->set_frame(toParentRect(r[0], r[1], r[2], r[3], fx, fy, fw, fh));
    // Comes last, since it reads the angle, offset and rectangle set above.
    target->cacheFrameMatrix();
    return target;
}

// Unlike clipTo, the area becomes the new frame's whole untrimmed size, and the offset is measured
// from the area's corner. The name is not passed on.
Ref<VxFrame> VxFrame::subFrameTo(const Ref<VxRect>& area, Ref<VxFrame> target) {
    const Float ax = area->x, ay = area->y, aw = area->width, ah = area->height;
    area->putWeak();
    if (destroyed()) return target ? target : makeRef<VxFrame>(parent.get(), angle);
    const Int kind = type;
    const Float fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
    const Float fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
    const Float ox = offset->x, oy = offset->y;

    target = prepareTarget(std::move(target));
    target->sourceSize->set(aw, ah);
    if (kind == FrameKind::FRAME_EMPTY) {
        target->type = FrameKind::FRAME_EMPTY;
        target->offset->set(0, 0);
        return target;
    }

    Float bw = angle == FrameAngle::ANGLE_NONE ? fw : fh;
    Float bh = angle == FrameAngle::ANGLE_NONE ? fh : fw;
    Float sx = std::max(ox, 0.0), sy = std::max(oy, 0.0);
    Float r[4] = {0, 0, 0, 0};
    if (!overlapWithBox(bw, bh, ax - sx, ay - sy, aw, ah, r) || r[2] == 0 || r[3] == 0) {
        target->type = FrameKind::FRAME_EMPTY;
        target->set_frame(VxRect::get(0, 0, 0, 0));
        target->offset->set(0, 0);
        return target;
    }
    target->type = FrameKind::FRAME_REGULAR;
    // With an offset of 10 and a 50 wide frame, an area 30 wide starting at 20 overlaps from 10 to
    // 40, so the new offset is 10 - 20 + 10 = 0. An area starting at 0 overlaps from 0 to 20 and
    // keeps an offset of 10, the blank margin on its left.
    target->offset->set(r[0] - ax + ox, r[1] - ay + oy);
    target->set_frame(toParentRect(r[0], r[1], r[2], r[3], fx, fy, fw, fh));
    target->cacheFrameMatrix();
    return target;
}

Ref<VxFrame> VxFrame::setBorderTo(const Ref<VxPoint>& border, Ref<VxFrame> target) {
    if (destroyed()) return target ? target : makeRef<VxFrame>(parent.get(), angle);
    const std::optional<String> frameName = name;
    // The border comes off both sides: a 100 by 80 source with border (2, 3) gives the area (2, 3,
    // 96, 74).
    Ref<VxRect> r =
        VxRect::get(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
    target = subFrameTo(r, std::move(target));
    // subFrameTo leaves the name out, so it is carried over here.
    target->name = frameName;
    r->put();
    return target;
}

Ref<VxFrame> VxFrame::copyTo(Ref<VxFrame> target) {
    if (destroyed()) return target ? target : makeRef<VxFrame>(parent.get(), angle);
    const Float ox = offset->x, oy = offset->y, sw = sourceSize->x, sh = sourceSize->y;
    const Bool fX = flipX, fY = flipY;
    const Int kind = type;
    // Copied before prepareTarget, which would otherwise release the rectangle first when the
    // target is this frame.
    Ref<VxRect> copy = frame ? VxRect::get(frame->x, frame->y, frame->width, frame->height) : nullptr;

    target = prepareTarget(std::move(target));
    target->offset->set(ox, oy);
    target->flipX = fX;
    target->flipY = fY;
    target->sourceSize->set(sw, sh);
    target->set_frame(copy);
    target->type = kind;
    if (target.get() != this) target->name = name;
    // Does nothing when there was no rectangle to copy.
    target->cacheFrameMatrix();
    return target;
}

// [SECTION] Life cycle

void VxFrame::destroy() {
    name.reset();
    parent = nullptr;
    sourceSize = VxDestroyUtil::put(sourceSize);
    offset = VxDestroyUtil::put(offset);
    // The rectangle is put back while the frame still refers to it. Passing null to set_frame then
    // touches neither the parent, already cleared, nor uv, which is released next.
    if (frame) frame->put();
    set_frame(nullptr);
    uv = VxDestroyUtil::put(uv);
    blitMatrix.reset();
    tileMatrix.reset();
}

String VxFrame::toString() const {
    return VxStringUtil::getDebugString(
        {name ? LabelValuePair::weak("name", *name) : LabelValuePair::weak("name", nullptr)});
}

// [SECTION] Members by name

const VxPropertyRegistry& VxFrame::staticProperties() {
    // Built once, on the first call; later calls return the same registry.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.graphics.frames.VxFrame");
        VxPropertyRegistry::Builder<VxFrame>(reg)
            .field("name", &VxFrame::name)
            .object<VxRect>(
                "frame", [](VxFrame& f) { return f.frame.get(); },
                [](VxFrame& f, VxRect* value) {
                    // The frame keeps its own rectangle: a shared one would go back to the
                    // pool twice.
                    if (f.frame)
                        f.frame->set(value->x, value->y, value->width, value->height);
                    else
                        f.frame = VxRect::get(value->x, value->y, value->width, value->height);
                    // Setting the same rectangle again recomputes uv from its new numbers. The
                    // cached matrices are not rebuilt, so cacheFrameMatrix has to follow before
                    // the frame is drawn through them.
                    f.set_frame(f.frame);
                },
                false)
            .object<VxRect>("uv", [](VxFrame& f) { return f.uv.get(); })
            .object<VxGraphic>("parent", [](VxFrame& f) { return f.parent.get(); })
            .field("angle", &VxFrame::angle)
            .field("flipX", &VxFrame::flipX)
            .field("flipY", &VxFrame::flipY)
            .object<VxPoint>("sourceSize", [](VxFrame& f) { return f.sourceSize.get(); })
            .object<VxPoint>("offset", [](VxFrame& f) { return f.offset.get(); })
            .field("type", &VxFrame::type);
        return reg;
    }();
    return r;
}

// [SECTION] Sorting

Int VxFrame::sortByName(const Ref<VxFrame>& frame1, const Ref<VxFrame>& frame2, Int prefixLength,
                        Int postfixLength) {
    // Orders by the number's value rather than by text: 2 against 10 gives -8, so frame 2 comes
    // first, where comparing the characters would put "10" ahead of "2".
    return num::sub(numberInName(*frame1, prefixLength, postfixLength),
                    numberInName(*frame2, prefixLength, postfixLength));
}

void VxFrame::sort(std::vector<Ref<VxFrame>>& frames, Int prefixLength, Int postfixLength) {
    // Compared directly rather than by the difference, which could wrap for huge numbers.
    VxSort::stableSort(frames, [&](const Ref<VxFrame>& a, const Ref<VxFrame>& b) {
        // Both numbers are parsed anew at each comparison. Frames with equal numbers, including
        // those whose names yield 0 for lack of digits, keep their existing order because the sort
        // is stable.
        Int na = numberInName(*a, prefixLength, postfixLength),
            nb = numberInName(*b, prefixLength, postfixLength);
        return na < nb ? -1 : (na > nb ? 1 : 0);
    });
}

}  // namespace vexel
