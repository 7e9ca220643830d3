/*
 * Keeps the position, scale and rotation of one node of the display tree, converts points and
 * bounds between coordinate spaces, and links all live nodes into one global list. The matrix
 * decides where things land, while scale and rotation are kept beside it: their setters rebuild
 * the matrix, and set_matrix derives them back from it. Conversions climb the parent pointers to
 * the top of the tree, and bounds are gathered downwards through accumulateBounds, each rectangle
 * widening one shared result. The global list, filled by the constructor and emptied by the
 * destructor, is what broadcast walks.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

// Cosine and sine of a turn in degrees, exact at the quarter turns.
void cosSin(Float degrees, Float& co, Float& si) {
    Float q = degrees / 90;
    if (q == std::floor(q)) {
        static constexpr Float c[4] = {1, 0, -1, 0}, s[4] = {0, 1, 0, -1};
        // fmod keeps the sign, so 4 is added before the last remainder to give an index of 0 to 3:
        // -90 degrees gives q = -1, then 3, hence cosine 0 and sine -1.
        int i = ((int(std::fmod(q, 4)) % 4) + 4) % 4;
        co = c[i];
        si = s[i];
        return;
    }
    Float r = degrees * std::numbers::pi / 180;
    co = std::cos(r);
    si = std::sin(r);
}

DisplayObject* firstObject = nullptr;
DisplayObject* lastObject = nullptr;

}  // namespace

DisplayObject::DisplayObject() {
    prevObject_ = lastObject;
    if (lastObject)
        lastObject->nextObject_ = this;
    else
        firstObject = this;
    lastObject = this;
}

DisplayObject::~DisplayObject() {
    (prevObject_ ? prevObject_->nextObject_ : firstObject) = nextObject_;
    (nextObject_ ? nextObject_->prevObject_ : lastObject) = prevObject_;
}

void DisplayObject::broadcast(Event& event) {
    // Listeners may create and destroy display objects: the receivers are taken first and
    // kept alive. Reused, so a frame allocates nothing once warm.
    static std::vector<Ref<DisplayObject>> receivers;
    static int depth = 0;
    if (depth > 0) return;  // a listener dispatching the same broadcast again
    // A listener's error may leave through here (to the frame's uncaught-error handler);
    // the next broadcast must still run.
    struct Depth {
        ~Depth() {
            receivers.clear();
            --depth;
        }
    } guard;
    ++depth;
    // Only objects that exist and listen at this point are taken; one created by a listener during
    // the dispatch waits for the next broadcast.
    for (DisplayObject* o = firstObject; o; o = o->nextObject_)
        if (!o->isStage_ && o->hasEventListener(event.type)) receivers.emplace_back(o);
    for (const Ref<DisplayObject>& o : receivers) {
        event.target = nullptr;
        o->dispatchEvent(event);
    }
}

void DisplayObject::addTransformedRect(const Rectangle& r, const Matrix& m, Rectangle& out, bool& any) {
    const Float xs[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
    const Float ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
    // The result is the upright box around the four moved corners. A 10 by 20 rectangle at the
    // origin turned by 90 degrees spans x from -20 to 0 and y from 0 to 10.
    Float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        Float x = m.transformX(xs[i], ys[i]), y = m.transformY(xs[i], ys[i]);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // NaN loses every comparison above, so corners that are all NaN leave the infinities in place
    // and the rectangle is dropped instead of spoiling the union.
    if (!(x1 >= x0 && y1 >= y0)) return;
    if (!any) {
        out.setTo(x0, y0, x1 - x0, y1 - y0);
        any = true;
        return;
    }
    Float ux0 = std::min(out.x, x0), uy0 = std::min(out.y, y0);
    Float ux1 = std::max(out.x + out.width, x1), uy1 = std::max(out.y + out.height, y1);
    out.setTo(ux0, uy0, ux1 - ux0, uy1 - uy0);
}

Float DisplayObject::set_scaleX(Float v) {
    scaleX_ = v;
    rebuildMatrix();
    return v;
}

Float DisplayObject::set_scaleY(Float v) {
    scaleY_ = v;
    rebuildMatrix();
    return v;
}

Float DisplayObject::set_rotation(Float degrees) {
    // Folds whole turns away: 270 is stored as -90 and -270 as 90. An infinite or NaN angle makes
    // fmod return NaN, which is stored as 0. The caller still gets its own argument back.
    Float r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    rotation_ = std::isfinite(r) ? r : 0;
    rebuildMatrix();
    return degrees;
}

Float DisplayObject::set_alpha(Float v) {
    // std::clamp would let NaN through, so it is tested first.
    alpha_ = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
    return v;
}

// Writes only the four linear entries, so the position in tx and ty survives. Scale X 2 at 90
// degrees gives a = 0 and b = 2.
void DisplayObject::rebuildMatrix() {
    Float co, si;
    cosSin(rotation_, co, si);
    matrix_.a = co * scaleX_;
    matrix_.b = si * scaleX_;
    matrix_.c = -si * scaleY_;
    matrix_.d = co * scaleY_;
}

const Matrix& DisplayObject::set_matrix(const Matrix& m) {
    matrix_ = m;
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    // A negative determinant means the matrix mirrors, and the mirroring is always booked on the Y
    // scale. With a = -1 and d = 1 this gives scales 1 and -1 and a rotation of 180, from which
    // rebuildMatrix gets the same a and d again.
    if (m.a * m.d - m.b * m.c < 0) scaleY_ = -scaleY_;
    rotation_ = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180 / std::numbers::pi;
    return m;
}

Float DisplayObject::get_width() const {
    Rectangle r;
    bool any = false;
    accumulateBounds(matrix_, r, any);
    return r.width;
}

Float DisplayObject::set_width(Float v) {
    Rectangle r;
    bool any = false;
    // Measured through the identity, so the current scale does not count: content 50 wide set to
    // 100 gets a scale of 2. A zero width would divide by zero and is left alone.
    accumulateBounds(Matrix(), r, any);
    if (r.width != 0) set_scaleX(v / r.width);
    return v;
}

Float DisplayObject::get_height() const {
    Rectangle r;
    bool any = false;
    accumulateBounds(matrix_, r, any);
    return r.height;
}

Float DisplayObject::set_height(Float v) {
    Rectangle r;
    bool any = false;
    accumulateBounds(Matrix(), r, any);
    if (r.height != 0) set_scaleY(v / r.height);
    return v;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix_;
    for (const DisplayObject* o = parent_; o; o = o->parent_) {
        // An ancestor's scroll offset shifts what lies inside it, so it must come before that
        // ancestor's own matrix. This object's own scroll rectangle is left to contentMatrix.
        if (o->scrollRect) m.translate(-o->scrollRect->x, -o->scrollRect->y);
        m.concat(o->matrix_);
    }
    return m;
}

Matrix DisplayObject::contentMatrix() const {
    Matrix m;
    if (scrollRect) m.translate(-scrollRect->x, -scrollRect->y);
    return m.concat(concatenatedMatrix());
}

Point DisplayObject::localToGlobal(const Point& p) const { return contentMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = contentMatrix();
    m.invert();
    return m.transformPoint(p);
}

Float DisplayObject::get_mouseX() const {
    return stage_ ? globalToLocal(Point(stage_->mouseX, stage_->mouseY)).x : 0;
}

Float DisplayObject::get_mouseY() const {
    return stage_ ? globalToLocal(Point(stage_->mouseX, stage_->mouseY)).y : 0;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    if (!targetSpace) targetSpace = this;
    // accumulateBounds expects the place before the object's own scroll rectangle, while the
    // target side uses content coordinates. With a null target and a scroll rectangle at x = 30,
    // the two leave a shift of 30, so the bounds start at 30, where the visible area lies in the
    // content.
    Matrix m = concatenatedMatrix();
    Matrix inv = targetSpace->contentMatrix();
    inv.invert();
    m.concat(inv);
    Rectangle r;
    bool any = false;
    accumulateBounds(m, r, any);
    return r;
}

void DisplayObject::accumulateBounds(const Matrix& m, Rectangle& out, bool& any) const {
    // A scroll rectangle fixes the bounds to its own size, whatever the content measures.
    if (scrollRect) {
        addTransformedRect(Rectangle(0, 0, scrollRect->width, scrollRect->height), m, out, any);
        return;
    }
    Rectangle c = contentBounds();
    // Content that is flat in one direction, such as a horizontal line, still counts; only content
    // without any extent is skipped.
    if (c.width > 0 || c.height > 0) addTransformedRect(c, m, out, any);
}

void DisplayObject::renderToBitmap(BitmapRenderer&, const RenderState&) const {}

}  // namespace platform
