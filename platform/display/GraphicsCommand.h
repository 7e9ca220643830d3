#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Shader.h"
#include "platform/display/VertexLayout.h"
#include "platform/geom/Matrix.h"

namespace platform {

// The command list of a Graphics object: one value per drawing call, in call order.
// Renderers walk it (std::visit); a renderer that meets a kind it does not draw skips it,
// so new kinds can be added without touching the others.
//
// Array arguments are not stored in the commands: they are appended to the Graphics
// object's two data arrays (floats(), ints()) and a command holds a DataRange into one of
// them. clear() empties the arrays but keeps their capacity, so a canvas that is cleared
// and redrawn every frame allocates nothing once warm.
//
// Adding a kind: define a struct in namespace gfx below, add it to the end of the
// GraphicsCommand variant, and add the Graphics method that appends it.

enum class GradientType { LINEAR, RADIAL };
enum class SpreadMethod { PAD, REFLECT, REPEAT };
// "rgb" interpolates the stored channels; "linearRGB" interpolates in linear light.
enum class InterpolationMethod { RGB, LINEAR_RGB };
// NORMAL scales the stroke with the object; NONE keeps it in target pixels; the two
// one-axis modes are drawn as NORMAL.
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };
enum class CapsStyle { ROUND, NONE, SQUARE };
enum class JointStyle { ROUND, MITER, BEVEL };
// Which triangles drawTriangles leaves out, by the sign of their area in target space
// (y down): POSITIVE those listed clockwise on screen, NEGATIVE those counter-clockwise.
enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };

// A slice of Graphics::floats() or Graphics::ints().
struct DataRange {
    uint32_t offset = 0;
    uint32_t count = 0;
};

namespace gfx {

// Fills take effect for the path that follows, up to endFill or the next fill; the path
// is closed and filled with the even-odd rule.
struct BeginFill {
    uint32_t color = 0;  // 0xRRGGBB
    Float alpha = 1;
};
struct BeginGradientFill {
    GradientType type = GradientType::LINEAR;
    DataRange colors;  // ints, 0xRRGGBB each
    DataRange alphas;  // floats
    DataRange ratios;  // ints, 0..255
    // Maps the gradient square (−819.2 .. 819.2 on both axes) into local space.
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::PAD;
    InterpolationMethod interpolation = InterpolationMethod::RGB;
    Float focalPointRatio = 0;  // radial only, −1 .. 1 along the x axis
};
struct BeginBitmapFill {
    Ref<BitmapData> bitmap;
    Matrix matrix;  // bitmap pixels to local space
    bool repeat = true;
    bool smooth = false;
};
// thickness NaN: no stroke from here on. 0 is a hairline of one target pixel.
struct LineStyle {
    Float thickness = 0;
    uint32_t color = 0;  // 0xRRGGBB
    Float alpha = 1;
    bool pixelHinting = false;
    LineScaleMode scaleMode = LineScaleMode::NORMAL;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
    Float miterLimit = 3;
};
struct EndFill {};
struct MoveTo {
    Float x = 0, y = 0;
};
struct LineTo {
    Float x = 0, y = 0;
};
// Quadratic curve from the pen through the control point's pull to the anchor.
struct CurveTo {
    Float controlX = 0, controlY = 0, anchorX = 0, anchorY = 0;
};
struct DrawRect {
    Float x = 0, y = 0, width = 0, height = 0;
};
// Corners are quarter ellipses of ellipseWidth × ellipseHeight (full sizes, not radii).
struct DrawRoundRect {
    Float x = 0, y = 0, width = 0, height = 0, ellipseWidth = 0, ellipseHeight = 0;
};
// Circular corners with one radius each.
struct DrawRoundRectComplex {
    Float x = 0, y = 0, width = 0, height = 0, topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
};
struct DrawCircle {
    Float x = 0, y = 0, radius = 0;
};
struct DrawEllipse {
    Float x = 0, y = 0, width = 0, height = 0;
};
// Triangles filled with the current fill. vertices: x, y pairs (floats); indices: three
// per triangle (ints; count 0 takes the vertices three by three); uvtData: u, v pairs or
// u, v, t triples per vertex in 0..1 of the bitmap fill (floats; count 0 uses the fill's
// own matrix).
struct DrawTriangles {
    DataRange vertices;
    DataRange indices;
    DataRange uvtData;
    TriangleCulling culling = TriangleCulling::NONE;
};

// A fill drawn by a shader, with the shader's state when the fill began: the values of
// its uniforms (Shader::packUniforms, floats), its per-vertex attributes that have values
// (ints, four per attribute: declaration, components, offset and count into floats) and
// its inputs' bitmaps and sampling.
struct BeginShaderFill {
    static constexpr int MAX_INPUTS = 4;
    struct Input {
        Ref<BitmapData> bitmap;
        uint16_t declaration = 0;
        TextureFilter filter = TextureFilter::NEAREST;
        TextureWrap wrap = TextureWrap::CLAMP;
    };
    Ref<Shader> shader;
    DataRange uniforms;
    DataRange attributes;
    Input inputs[MAX_INPUTS];
    uint8_t inputCount = 0;
    // The shader shows the texels of its first input unchanged (no alpha, no colour
    // change): where those are opaque, so is what it draws.
    bool showsTexels = false;
};
// Rectangles of the fill's bitmap (x, y, width, height in its pixels, floats), each drawn
// as a quad through its matrix (a, b, c, d, tx, ty, or tx, ty alone, floats; without
// transforms a quad stays where its rectangle is). indices pick the rectangle of each quad
// (ints; count 0 draws every rectangle once, in order). A shader fill's per-vertex
// attributes give four values per quad, one per corner: top left, top right, bottom
// right, bottom left.
struct DrawQuads {
    DataRange rects;
    DataRange indices;
    DataRange transforms;
};
// Quads whose vertices are finished: four per quad (top left, top right, bottom right,
// bottom left) of layout.stride floats in Graphics::vertexData(): x, y in local space, u, v
// in pixels of the fill's first bitmap, then the layout's attributes. Drawn with a shader
// fill, whose recorded per-vertex values they replace. quadAlphas (floats, one per quad or
// none) holds the alpha attribute's value of each quad at full precision, for a renderer
// that computes in doubles.
struct DrawVertexQuads {
    DataRange vertices;
    DataRange quadAlphas;
    VertexLayout layout;
};
// The blend mode of the draws that follow in this list, in place of the object's own;
// none gives the object's back.
struct OverrideBlendMode {
    std::optional<BlendMode> mode;
};

}  // namespace gfx

using GraphicsCommand =
    std::variant<gfx::BeginFill, gfx::BeginGradientFill, gfx::BeginBitmapFill, gfx::LineStyle, gfx::EndFill,
                 gfx::MoveTo, gfx::LineTo, gfx::CurveTo, gfx::DrawRect, gfx::DrawRoundRect,
                 gfx::DrawRoundRectComplex, gfx::DrawCircle, gfx::DrawEllipse, gfx::DrawTriangles,
                 gfx::BeginShaderFill, gfx::DrawQuads, gfx::OverrideBlendMode, gfx::DrawVertexQuads>;

}  // namespace platform
