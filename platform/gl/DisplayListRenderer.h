#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/display/BlendMode.h"
#include "platform/display/GraphicsCommand.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/gl/RenderQueue.h"
#include "platform/gl/TexelCells.h"

namespace platform {

class Bitmap;
class BitmapData;
class DisplayObject;
class Graphics;
class Stage;

// Turns the display list into a RenderQueue, without GL: objects in display order with
// their accumulated matrix, alpha, colour transform, blend mode and scroll-rectangle clip,
// each Graphics command list replayed in order. Quads, triangles and rectangles with solid,
// bitmap or shader fills become draws whose vertices are written on the CPU; a Graphics
// that also holds vector shapes (paths, curves, circles, strokes, gradients) has those
// drawn on the CPU into a bitmap, kept until the list or its scale changes, and shown as
// one textured quad before its quads. An object with filters becomes a layer the size of
// the area it can cover (its scroll rectangle, or what its content covers).
class DisplayListRenderer {
public:
    DisplayListRenderer();
    ~DisplayListRenderer();
    DisplayListRenderer(const DisplayListRenderer&) = delete;
    DisplayListRenderer& operator=(const DisplayListRenderer&) = delete;

    // The stage as it is now, for a target of the given size in pixels (the stage's size
    // is stretched onto it).
    void build(const Stage& stage, Int targetWidth, Int targetHeight, RenderQueue& queue);

    // Bitmaps of vector content rasterised so far (tests follow the cache with it).
    uint64_t rasterisations() const { return rasterisations_; }

    // Quads of a bitmap taller than this many rows (and not wider) are drawn as a column of
    // strips of at most this many rows, one texture each, skipping strips outside the view;
    // 0 draws every bitmap whole. The GL renderer sets its texture limit.
    void setStripRows(Int rows) { stripRows_ = rows > 0 ? rows : 0; }
    Int stripRows() const { return stripRows_; }

    // A large upright quad of a bitmap with fully transparent cells is drawn as the cells that
    // can show something (the same pixels, less to fill). On by default.
    void setCellSkipping(bool on) { cellSkipping_ = on; }

private:
    struct State {
        Matrix matrix;  // local coordinates to target pixels
        ColorTransform color;
        BlendMode blend = BlendMode::NORMAL;
        bool clipped = false;
        RenderRect clip;
    };
    struct Fill {
        enum Kind : uint8_t { NONE, SOLID, BITMAP, SHADER } kind = NONE;
        uint32_t color = 0;  // premultiplied ARGB after the colour transform (solid)
        const gfx::BeginBitmapFill* bitmap = nullptr;
        const gfx::BeginShaderFill* shader = nullptr;
    };
    struct Raster {
        WeakRef<const RefCounted> owner;
        uint64_t version = 0;
        Float a = 0, b = 0, c = 0, d = 0;
        Ref<BitmapData> bitmap;
        Int x = 0, y = 0;  // where the bitmap's top left lies, relative to the translation
        uint64_t lastUsed = 0;
    };

    RenderQueue* q_ = nullptr;
    RenderRect target_;
    Int stripRows_ = 0;
    uint64_t frame_ = 0;
    uint64_t rasterisations_ = 0;
    bool cellSkipping_ = true;
    TexelCells cells_;
    std::unordered_map<const void*, Raster> rasters_;

    void visit(const DisplayObject& o, const State& parent);
    void drawContent(const DisplayObject& o, const State& s);
    void drawGraphics(const Graphics& g, const State& s);
    void drawBitmapObject(const Bitmap& b, const State& s);
    // The CPU picture of the vector shapes of g, or of everything o draws, shown as one quad.
    void drawRaster(const DisplayObject* o, const Graphics* g, const State& s);
    RenderRect region(const DisplayObject& o, const Matrix& placed) const;

    void base(RenderDraw& d, const State& s, std::optional<BlendMode> override) const;
    void quads(const Graphics& g, const gfx::DrawQuads& cmd, const Fill& fill, const State& s,
               std::optional<BlendMode> blend);
    void vertexQuads(const Graphics& g, const gfx::DrawVertexQuads& cmd, const Fill& fill, const State& s,
                     std::optional<BlendMode> blend);
    // The shader, uniforms and textures of a shader fill.
    static void shaderFill(RenderDraw& d, const Graphics& g, const gfx::BeginShaderFill& f);
    // The quads that each(visit) visits (visit(i, rect, matrix)) over the strips of proto's
    // first texture, one draw per piece (joined while they follow each other in one strip).
    template <class ForEach, class Vertex>
    void stripQuads(ForEach&& each, const RenderDraw& proto, Vertex& vertex);
    // The draw's single quad as the runs of texel cells it keeps, when it qualifies (false:
    // draw it whole).
    template <class Vertex>
    bool cellQuads(const Graphics& g, const gfx::DrawQuads& cmd, RenderDraw& d, Vertex& vertex);
    void triangles(const Graphics& g, const gfx::DrawTriangles& cmd, const Fill& fill, const State& s,
                   std::optional<BlendMode> blend);
    void rect(const gfx::DrawRect& r, const Fill& fill, const State& s, std::optional<BlendMode> blend);
    static uint32_t solidColor(uint32_t rgb, Float alpha, const ColorTransform& ct);
    static RenderTexture bitmapTexture(const BitmapData& b, bool smooth, bool repeat);
};

}  // namespace platform
