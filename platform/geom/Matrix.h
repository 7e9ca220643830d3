#pragma once

#include <cmath>

#include "platform/core/Types.h"
#include "platform/geom/Point.h"

namespace platform {

// 2D affine transform. (x, y) maps to (x·a + y·c + tx, x·b + y·d + ty).
// translate, rotate, scale and concat apply their transform after the current one.
struct Matrix {
    Float a = 1;
    Float b = 0;
    Float c = 0;
    Float d = 1;
    Float tx = 0;
    Float ty = 0;

    Matrix() = default;
    explicit Matrix(Float a_, Float b_ = 0, Float c_ = 0, Float d_ = 1, Float tx_ = 0, Float ty_ = 0)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    Matrix& setTo(Float a_, Float b_, Float c_, Float d_, Float tx_, Float ty_) {
        a = a_;
        b = b_;
        c = c_;
        d = d_;
        tx = tx_;
        ty = ty_;
        return *this;
    }
    Matrix& copyFrom(const Matrix& m) { return setTo(m.a, m.b, m.c, m.d, m.tx, m.ty); }
    Matrix& identity() { return setTo(1, 0, 0, 1, 0, 0); }

    Matrix& translate(Float dx, Float dy) {
        tx += dx;
        ty += dy;
        return *this;
    }
    Matrix& scale(Float sx, Float sy) { return setTo(a * sx, b * sy, c * sx, d * sy, tx * sx, ty * sy); }
    // Clockwise on screen (y grows downwards).
    Matrix& rotate(Float radians) {
        Float co = std::cos(radians), si = std::sin(radians);
        return setTo(a * co - b * si, a * si + b * co, c * co - d * si, c * si + d * co, tx * co - ty * si,
                     tx * si + ty * co);
    }
    // This transform followed by `m`.
    Matrix& concat(const Matrix& m) {
        return setTo(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                     tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
    }
    // A singular matrix becomes the transform that maps everything to (-tx, -ty)
    // with no scale; it never produces NaN.
    Matrix& invert() {
        Float det = a * d - b * c;
        if (det == 0) return setTo(0, 0, 0, 0, -tx, -ty);
        Float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return setTo(ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id));
    }

    // Scale by (sx, sy), rotate, then move by (dx, dy).
    Matrix& createBox(Float sx, Float sy, Float rotation = 0, Float dx = 0, Float dy = 0) {
        Float co = std::cos(rotation), si = std::sin(rotation);
        return setTo(co * sx, si * sy, -si * sx, co * sy, dx, dy);
    }
    // Maps the gradient space (-819.2 .. 819.2 on both axes) onto the box of `width`
    // by `height` at (dx, dy), rotated about the box's centre.
    Matrix& createGradientBox(Float width, Float height, Float rotation = 0, Float dx = 0, Float dy = 0) {
        constexpr Float kGradientSize = 1638.4;
        Float sx = width / kGradientSize, sy = height / kGradientSize;
        Float co = std::cos(rotation), si = std::sin(rotation);
        return setTo(co * sx, si * sy, -si * sx, co * sy, dx + width / 2, dy + height / 2);
    }

    Float transformX(Float x, Float y) const { return x * a + y * c + tx; }
    Float transformY(Float x, Float y) const { return x * b + y * d + ty; }
    Point transformPoint(const Point& p) const { return {transformX(p.x, p.y), transformY(p.x, p.y)}; }
    // Without the translation.
    Point deltaTransformPoint(const Point& p) const { return {p.x * a + p.y * c, p.x * b + p.y * d}; }

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const Matrix&) const = default;
};

}  // namespace platform
