#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/frames/FrameAngle.h"
#include "vexel/graphics/frames/FrameKind.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGraphic;

// One drawable sub-image of a graphic: where its pixels lie on the graphic's bitmap (`frame`,
// in the stored and possibly turned orientation), how they were trimmed and turned when the
// atlas was packed (`offset`, `sourceSize`, `angle`, flips), and the cached transforms that put
// them back into the untrimmed, upright picture.
//
// Frames belong to the collection that made them; a sprite keeps a private copy of its current
// frame (copyTo, clipTo). The parent graphic is not owned: the frame only watches it, so a
// frame whose graphic is gone reads a null parent and draws nothing.
//
// The scratch point, rectangle and matrix make paint, clipTo and subFrameTo non-reentrant on
// one frame; they allocate nothing per call.
//
// By name, scripts read every field and write the plain ones (name, angle, flips, type); a
// write of `frame` copies the rectangle's values in and recomputes `uv`. The owned points and
// rectangles are reached, not replaced.
class VxFrame : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxFrame)

public:
    using Matrix6 = std::array<Float, 6>;  // a, b, c, d, tx, ty

    // [SECTION] Scratch objects
    platform::Point point1;
    platform::Point point2;
    platform::Rectangle rect;
    VxMatrix matrix;

    // [SECTION] The record
    std::optional<String> name;
    // The rectangle on the parent's bitmap, in pixels. Read it freely; write it only through
    // set_frame, which keeps `uv` in step. Owned: it goes back to its pool on destroy.
    Ref<VxRect> frame;
    // `frame` divided by the parent's size: left, top, right and bottom texture coordinates in
    // x, y, width and height.
    Ref<VxRect> uv;
    WeakRef<VxGraphic> parent;
    Int angle = FrameAngle::ANGLE_NONE;
    Bool flipX = false;
    Bool flipY = false;
    // Size of the untrimmed upright picture, and where the trimmed pixels start inside it.
    // Pooled and owned.
    Ref<VxPoint> sourceSize;
    Ref<VxPoint> offset;
    Int type = FrameKind::FRAME_REGULAR;
    // Frame-local pixels to the picture, for batched drawing (tile rendering only).
    std::optional<Matrix6> tileMatrix;
    // Parent-bitmap pixels to the picture, for painting.
    std::optional<Matrix6> blitMatrix;

    explicit VxFrame(VxGraphic* parent, Int angle = FrameAngle::ANGLE_NONE, Bool flipX = false,
                     Bool flipY = false);
    explicit VxFrame(const Ref<VxGraphic>& parent, Int angle = FrameAngle::ANGLE_NONE, Bool flipX = false,
                     Bool flipY = false)
        : VxFrame(parent.get(), angle, flipX, flipY) {}

    // Stores the rectangle (null included) and, for a non-null one, recomputes `uv`.
    Ref<VxRect> set_frame(Ref<VxRect> value);

    // [SECTION] Matrices
    void cacheFrameMatrix();
    // The transform a sprite draws the frame with, before its own origin, scale, rotation and
    // position. The identity in blit rendering.
    VxMatrix& prepareMatrix(VxMatrix& matrix, Int rotation = FrameAngle::ANGLE_NONE, Bool flipX = false,
                            Bool flipY = false);
    // A quarter turn and mirrorings inside the source-size box.
    VxMatrix& rotateAndFlip(VxMatrix& matrix, Int rotation = FrameAngle::ANGLE_NONE, Bool flipX = false,
                            Bool flipY = false);
    VxMatrix& prepareBlitMatrix(VxMatrix& matrix, Bool blit = true);
    VxMatrix& fillBlitMatrix(VxMatrix& matrix);
    VxMatrix& prepareTransformedBlitMatrix(VxMatrix& matrix, Int rotation = FrameAngle::ANGLE_NONE,
                                           Bool flipX = false, Bool flipY = false);

    // [SECTION] Painting
    // Draws the upright picture into `bitmap` (a new one of the source size when null) with its
    // top-left corner at `point` ((0, 0) when null). Without mergeAlpha the area is cleared
    // first; with disposeIfNotEqual a bitmap of another size is disposed and replaced.
    Ref<platform::BitmapData> paint(Ref<platform::BitmapData> bitmap = nullptr,
                                    const platform::Point* point = nullptr, Bool mergeAlpha = false,
                                    Bool disposeIfNotEqual = false);
    Ref<platform::BitmapData> paintRotatedAndFlipped(Ref<platform::BitmapData> bitmap = nullptr,
                                                     const platform::Point* point = nullptr,
                                                     Int rotation = FrameAngle::ANGLE_NONE,
                                                     Bool flipX = false, Bool flipY = false,
                                                     Bool mergeAlpha = false, Bool disposeIfNotEqual = false);
    Ref<platform::BitmapData> checkInputBitmap(Ref<platform::BitmapData> bitmap, const platform::Point& point,
                                               Int rotation = FrameAngle::ANGLE_NONE, Bool mergeAlpha = false,
                                               Bool disposeIfNotEqual = false);
    // The box of `frame` through the matrix, in the scratch `rect`.
    platform::Rectangle& getDrawFrameRect(const platform::Matrix& matrix);

    // [SECTION] Copies
    // A copy of this frame cut to a rectangle of the upright picture, written into `target`
    // (a new frame when null). The rectangle is not changed; a weak one goes back to its pool.
    Ref<VxFrame> clipTo(const Ref<VxRect>& rect, Ref<VxFrame> target = nullptr);
    // A frame whose picture is the given sub-area of this frame's picture.
    Ref<VxFrame> subFrameTo(const Ref<VxRect>& rect, Ref<VxFrame> target = nullptr);
    // subFrameTo of the picture shrunk by the border on every side, keeping the name.
    Ref<VxFrame> setBorderTo(const Ref<VxPoint>& border, Ref<VxFrame> target = nullptr);
    Ref<VxFrame> copyTo(Ref<VxFrame> target = nullptr);

    void destroy() override;
    String toString() const;

    // Sorts frames in place, stably, by the number in each name between the first
    // prefixLength characters and the last postfixLength characters.
    static void sort(std::vector<Ref<VxFrame>>& frames, Int prefixLength, Int postfixLength);
    static Int sortByName(const Ref<VxFrame>& frame1, const Ref<VxFrame>& frame2, Int prefixLength,
                          Int postfixLength);

private:
    // Set up a target of clipTo, subFrameTo and copyTo: a new frame, or the given one with
    // this frame's parent and angle and without its rectangle.
    Ref<VxFrame> prepareTarget(Ref<VxFrame> target);
    // Maps a rectangle of the trimmed upright pixels back onto the parent's bitmap.
    Ref<VxRect> toParentRect(Float x, Float y, Float width, Float height, Float fx, Float fy, Float fw,
                             Float fh);
    void drawTurned(platform::BitmapData& bitmap);
    bool destroyed() const { return !sourceSize; }
};

}  // namespace vexel
