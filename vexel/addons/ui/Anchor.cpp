/*
 * Places one object against another by matching a point on each. On each axis, side picks the
 * point on the destination, flush picks the point of the thing that is laid on it, and offset
 * shifts the result. Flipping swaps the named sides and negates the offset, which mirrors the
 * placement, and clone is a flip on neither axis. Both points are dropped by destroy, so the
 * methods that read them allow for null.
 */
#include "vexel/addons/ui/Anchor.h"

#include "vexel/VxObject.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Anchor::Anchor(Float xOffset, Float yOffset, std::optional<String> xSide, std::optional<String> ySide,
               std::optional<String> xFlush, std::optional<String> yFlush)
    : x(makeRef<AnchorPoint>(xOffset, std::move(xSide), std::move(xFlush))),
      y(makeRef<AnchorPoint>(yOffset, std::move(ySide), std::move(yFlush))) {}

// For a destination at x 100 and 200 wide, a thing 50 wide and an offset of 10, side RIGHT with
// flush LEFT gives 300 + 10 = 310, just outside the right edge. Flush RIGHT gives 300 - 50 + 10 =
// 260. A side or flush that is absent or not known on its axis counts as left or top.
void Anchor::anchorThing(VxObject& thing, VxObject& destination) const {
    if (!x || !y) return;
    const Float dw = destination.get_width(), dh = destination.get_height();
    const Float tw = thing.get_width(), th = thing.get_height();
    Float tx = destination.x;
    if (x->side == CENTER)
        tx = destination.x + dw * 0.5;
    else if (x->side == RIGHT)
        tx = destination.x + dw;
    Float ty = destination.y;
    if (y->side == BOTTOM)
        ty = destination.y + dh;
    else if (y->side == CENTER)
        ty = destination.y + dh * 0.5;
    if (x->flush == CENTER)
        tx -= tw * 0.5;
    else if (x->flush == RIGHT)
        tx -= tw;
    if (y->flush == BOTTOM)
        ty -= th;
    else if (y->flush == CENTER)
        ty -= th * 0.5;
    thing.set_x(tx + x->offset);
    thing.set_y(ty + y->offset);
}

// CENTER, an absent side and unknown names come back unchanged, as they have no opposite.
std::optional<String> Anchor::flipAnchorSide(const std::optional<String>& side) {
    if (side == LEFT) return String(RIGHT);
    if (side == RIGHT) return String(LEFT);
    if (side == TOP) return String(BOTTOM);
    if (side == BOTTOM) return String(TOP);
    return side;
}

// Offset 10, side RIGHT and flush LEFT flip on x to -10, LEFT and RIGHT. With a destination at 100
// that is 200 wide and a thing 50 wide, x goes from 310 to 100 - 50 - 10 = 40, which leaves the
// same gap of 10 on the other side.
Ref<Anchor> Anchor::getFlipped(Bool flipX, Bool flipY, Ref<Anchor> into) const {
    // A destroyed anchor flips as one of no offsets and no sides.
    const AnchorPoint none(0, std::nullopt, std::nullopt);
    const AnchorPoint& ax = x ? *x : none;
    const AnchorPoint& ay = y ? *y : none;
    // All six values are copied before into is written, so into may be this very anchor.
    const Float xo = flipX ? -ax.offset : ax.offset;
    const Float yo = flipY ? -ay.offset : ay.offset;
    std::optional<String> xs = flipX ? flipAnchorSide(ax.side) : ax.side;
    std::optional<String> xf = flipX ? flipAnchorSide(ax.flush) : ax.flush;
    std::optional<String> ys = flipY ? flipAnchorSide(ay.side) : ay.side;
    std::optional<String> yf = flipY ? flipAnchorSide(ay.flush) : ay.flush;
    if (!into) return makeRef<Anchor>(xo, yo, std::move(xs), std::move(ys), std::move(xf), std::move(yf));
    // A target that was destroyed has no points and gets new ones; existing points are changed in
    // place, so others holding them see the new values.
    if (!into->x) into->x = makeRef<AnchorPoint>(0, std::nullopt, std::nullopt);
    if (!into->y) into->y = makeRef<AnchorPoint>(0, std::nullopt, std::nullopt);
    into->x->offset = xo;
    into->x->side = std::move(xs);
    into->x->flush = std::move(xf);
    into->y->offset = yo;
    into->y->side = std::move(ys);
    into->y->flush = std::move(yf);
    return into;
}

Ref<Anchor> Anchor::clone() const { return getFlipped(false, false); }

// After this anchorThing leaves the thing where it is.
void Anchor::destroy() {
    x = nullptr;
    y = nullptr;
}

const VxPropertyRegistry& Anchor::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.Anchor");
        VxPropertyRegistry::Builder<Anchor>(reg)
            .object<AnchorPoint>("x", [](Anchor& a) { return a.x; })
            .object<AnchorPoint>("y", [](Anchor& a) { return a.y; })
            .method("getFlipped",
                    [](Anchor& a, Bool fx, Bool fy, Ref<Anchor> into) { return a.getFlipped(fx, fy, into); })
            .method("clone", [](Anchor& a) { return a.clone(); })
            .method("destroy", [](Anchor& a) { a.destroy(); })
            .staticMethod("flipAnchorSide", [](std::optional<String> s) { return flipAnchorSide(s); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
