/*
 * Turns a stage's tree of display objects into a queue of draws for one frame. build sets up the
 * frame and visit walks the tree, folding each object's matrix, colour, clip and blend mode into
 * its parent's before drawContent picks a routine for its kind. Graphics commands become quads or
 * triangles directly, while vector shapes and unknown kinds are painted into a cached bitmap that
 * is drawn as one quad. The routines share the queue pointer q_, which is valid only during build,
 * and the frame counter that ages the caches.
 */
#include "platform/gl/DisplayListRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Num.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/VertexQuad.h"
#include "platform/gl/BuiltinShaders.h"

namespace platform {

namespace {

// Frames a raster may go unused before build drops it: one last used in frame 100 survives frame
// 220 and goes in frame 221.
constexpr uint64_t RASTER_KEEP_FRAMES = 120;
// A bitmap past the strip limit goes up in strips of at most this many rows: a tall chart
// grid or waveform seen a screen at a time uploads a few thousand rows, not the limit's
// 16,384, and a redraw re-uploads only the strips in view.
constexpr Int STRIP_PIECE_ROWS = 2048;
// Largest width and height of a cached raster in pixels; drawRaster cuts off what lies further
// right or down.
constexpr Int MAX_RASTER_SIDE = 4096;
// A quad is drawn by its texel cells from this many target pixels on (a quarter of a
// 512 × 512 window): below it the empty cells save too little fill.
constexpr Float MIN_CELL_QUAD_AREA = 65536;
// Floats per vertex that the corner buffer in cellQuads has room for: x, y, u, v and eight
// attributes of four components, 4 + 4 · 8 = 36.
constexpr uint32_t MAX_CELL_STRIDE = 4 + 4 * VertexLayout::MAX_ATTRIBUTES;

// Joins several lambdas into one callable for std::visit. A handler for the exact command type
// wins over the generic `const auto&` one, which catches the rest.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

RenderRect deviceBounds(const Rectangle& r, const Matrix& m, Float margin = 0) {
    PixelRect p = PixelRect::deviceBounds(r, m, margin);
    return {p.x0, p.y0, p.x1, p.y1};
}

// The pixels a scroll rectangle keeps: those whose centres it holds (for a turned object,
// every pixel its box touches), as the bitmap renderer does.
RenderRect clipBounds(const Rectangle& r, const Matrix& placed) {
    // A turned box has no upright pixel edges, so its whole bounding box is kept. The box starts
    // at 0, 0 rather than r.x, r.y because the window stays at the object's origin while visit
    // shifts the content under it.
    if (placed.b != 0 || placed.c != 0) return deviceBounds(Rectangle(0, 0, r.width, r.height), placed);
    // Written as a negation so that a NaN size also ends here.
    if (!(r.width > 0 && r.height > 0)) return {};
    Float x0 = placed.transformX(0, 0), y0 = placed.transformY(0, 0);
    Float x1 = placed.transformX(r.width, r.height), y1 = placed.transformY(r.width, r.height);
    // A negative scale swaps the corners, so they are put in order first: a width of 10 at scale
    // -2 and no translation runs from 0 down to -20.
    PixelRect p =
        PixelRect::ofCentres(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    return {p.x0, p.y0, p.x1, p.y1};
}

// Whether the commands include one that has to be painted in software: a path, a rounded shape, a
// gradient or a line style with a thickness. A NaN thickness means no line. A single such command
// sends the whole Graphics through drawRaster.
bool hasVectorShapes(const Graphics& g) {
    for (const GraphicsCommand& c : g.commands()) {
        bool vector = std::visit(Overloaded{
                                     [](const gfx::MoveTo&) { return true; },
                                     [](const gfx::LineTo&) { return true; },
                                     [](const gfx::CurveTo&) { return true; },
                                     [](const gfx::DrawRoundRect&) { return true; },
                                     [](const gfx::DrawRoundRectComplex&) { return true; },
                                     [](const gfx::DrawCircle&) { return true; },
                                     [](const gfx::DrawEllipse&) { return true; },
                                     [](const gfx::BeginGradientFill&) { return true; },
                                     [](const gfx::LineStyle& s) { return !std::isnan(s.thickness); },
                                     [](const auto&) { return false; },
                                 },
                                 c);
        if (vector) return true;
    }
    return false;
}

// Index of the named declaration. An unknown name gives 0, which is also a valid index, so callers
// must pass a name the shader declares.
uint16_t declarationOf(Shader& shader, std::string_view name) {
    const auto& decls = shader.declarations();
    for (size_t i = 0; i < decls.size(); ++i)
        if (decls[i].name == name) return uint16_t(i);
    return 0;
}

// The solid shader and its vertex layout; the colour attribute is looked up once.
void useSolidShader(RenderDraw& d) {
    static const uint16_t color = declarationOf(BuiltinShaders::solid(), "vx_Color");
    d.shader = &BuiltinShaders::solid();
    d.layout.stride = BuiltinShaders::SOLID_STRIDE;
    d.layout.count = 1;
    // Declaration, component count, offset: four floats that start at float 4, right after x, y,
    // u, v.
    d.layout.attributes[0] = {color, 4, 4};
}

// Unpacks 0xAARRGGBB into r, g, b, a in 0..1: 0x80402010 gives 64/255, 32/255, 16/255 and 128/255.
void putColor(float* v, uint32_t premultiplied) {
    v[0] = float((premultiplied >> 16) & 0xFF) / 255.0f;
    v[1] = float((premultiplied >> 8) & 0xFF) / 255.0f;
    v[2] = float(premultiplied & 0xFF) / 255.0f;
    v[3] = float(premultiplied >> 24) / 255.0f;
}

// A colour matrix that only adds whole steps of 0..255 to red, green and blue: the identity
// with offsets (the colour-blindness filter's "none"). Returns the offsets as 0xRRGGBB.
bool liftOf(const BitmapFilter& f, uint32_t& rgb) {
    const auto* cm = dynamic_cast<const ColorMatrixFilter*>(&f);
    if (!cm) return false;
    const auto& m = cm->matrix;
    // The matrix has four rows of five values, the fifth being the row's offset: entries 4, 9 and
    // 14 lift red, green and blue, and 19 belongs to alpha and must be 0.
    for (size_t row = 0; row < 4; ++row)
        for (size_t col = 0; col < 4; ++col)
            if (m[row * 5 + col] != (row == col ? 1.0 : 0.0)) return false;
    if (m[19] != 0) return false;
    rgb = 0;
    for (size_t row = 0; row < 3; ++row) {
        const Float o = m[row * 5 + 4];
        // The negated range test refuses NaN too. Only whole steps fit the packed colour: offsets
        // 16, 0 and 32 become 0x100020.
        if (!(o >= 0 && o <= 255) || o != std::floor(o)) return false;
        rgb = rgb << 8 | uint32_t(o);
    }
    return true;
}

// Whether the draw's first quad is an opaque solid upright rectangle over all of `area`,
// drawn normally: everything drawn after it in `area` then lands on opaque pixels.
bool coversOpaquely(const RenderDraw& d, const RenderQueue& queue, const RenderRect& area) {
    const Matrix& m = d.transform;
    if (d.shader != &BuiltinShaders::solid() || d.geometry != RenderDraw::Geometry::QUADS ||
        d.vertexCount < 4 || m.b != 0 || m.c != 0 || d.blend != BlendMode::NORMAL ||
        d.layout.stride != BuiltinShaders::SOLID_STRIDE)
        return false;
    // A clip that cuts into the area would leave pixels the rectangle does not reach.
    if (d.clipped && d.clip.intersect(area) != area) return false;
    constexpr int S = BuiltinShaders::SOLID_STRIDE;
    float v[4 * S];
    queue.copyVertices(d, 0, 4, v);
    // Corners run top-left, top-right, bottom-right, bottom-left, so an upright rectangle shares x
    // between corners 0 and 3 and between 1 and 2, and y between 0 and 1 and between 2 and 3.
    if (v[0] != v[3 * S] || v[S] != v[2 * S] || v[1] != v[S + 1] || v[2 * S + 1] != v[3 * S + 1])
        return false;
    // The draw may go on with other rectangles: only the first one's colours count.
    for (int k = 0; k < 4; ++k)
        if (v[k * S + 7] != 1.0f) return false;
    // Corners 0 and 2 are enough once the rectangle and the matrix are known to be upright; min
    // and max allow for a negative scale.
    const double x0 = m.a * v[0] + m.tx, x1 = m.a * v[2 * S] + m.tx;
    const double y0 = m.d * v[1] + m.ty, y1 = m.d * v[2 * S + 1] + m.ty;
    return std::min(x0, x1) <= area.x0 && std::max(x0, x1) >= area.x1 && std::min(y0, y1) <= area.y0 &&
           std::max(y0, y1) >= area.y1;
}

}  // namespace

DisplayListRenderer::DisplayListRenderer() = default;
DisplayListRenderer::~DisplayListRenderer() = default;

// [SECTION] Walk

void DisplayListRenderer::build(const Stage& stage, Int targetWidth, Int targetHeight, RenderQueue& queue) {
    // Advanced before the walk, because rasters used in it are stamped with this number and the
    // sweep at the end compares against it.
    ++frame_;
    queue.clear();
    queue.targetWidth = targetWidth;
    queue.targetHeight = targetHeight;
    queue.clearColor = stage.color & 0xFFFFFF;
    q_ = &queue;
    target_ = {0, 0, targetWidth, targetHeight};
    State root;
    // Stage units to target pixels, each axis on its own: a stage 800 wide on a target 1600 wide
    // gives 2. A stage without a size uses 1 instead of dividing by zero.
    Float sx = stage.stageWidth > 0 ? Float(targetWidth) / stage.stageWidth : 1;
    Float sy = stage.stageHeight > 0 ? Float(targetHeight) / stage.stageHeight : 1;
    root.matrix.setTo(sx, 0, 0, sy, 0, 0);
    visit(stage, root);
    // The queue belongs to the caller, so no pointer to it is kept after the walk.
    q_ = nullptr;
    // Rasters are keyed by the raw address of their owner, so an entry whose owner is gone must
    // leave as well as one that is merely old. erase returns the next entry, which keeps the
    // iterator valid.
    for (auto it = rasters_.begin(); it != rasters_.end();)
        it = frame_ - it->second.lastUsed > RASTER_KEEP_FRAMES || it->second.owner.expired()
                 ? rasters_.erase(it)
                 : std::next(it);
    cells_.sweep(frame_, RASTER_KEEP_FRAMES);
}

// Combines one object with its parent's state and draws its subtree, or returns early when nothing
// of it could show. The parent state is left unchanged, so siblings start from the same values.
void DisplayListRenderer::visit(const DisplayObject& o, const State& parent) {
    if (!o.visible) return;
    State s;
    Matrix placed = o.get_matrix();
    // The object's own matrix applies first and the parent's after it: an object at x = 10 in a
    // parent scaled by 2 lands at x = 20.
    placed.concat(parent.matrix);
    s.matrix = placed;
    s.clipped = parent.clipped;
    s.clip = parent.clip;
    if (o.scrollRect) {
        const Rectangle& r = *o.scrollRect;
        RenderRect c = clipBounds(r, placed);
        // The window is fixed in target pixels from the unshifted matrix, then only the content
        // moves. With r.x = 30, content at local x = 30 lands on the object's origin. Without an
        // inherited clip, the target itself bounds the window.
        s.clip = (s.clipped ? s.clip : target_).intersect(c);
        s.clipped = true;
        s.matrix = Matrix(1, 0, 0, 1, -r.x, -r.y).concat(placed);
    }
    if (s.clipped && s.clip.empty()) return;
    s.color = o.colorTransform;
    // Alpha scales the object's own multiplier but not its alpha offset, and must be folded in
    // before the parent's colour is applied. An alpha of 0.5, a multiplier of 0.5 and a parent at
    // 0.5 give 0.125.
    s.color.alphaMultiplier *= o.get_alpha();
    s.color.concat(parent.color);
    // A positive alpha offset can make pixels visible even at multiplier 0, so both values are
    // tested.
    if (s.color.alphaMultiplier <= 0 && s.color.alphaOffset <= 0) return;
    // NORMAL stands for "inherit": a container's mode reaches the children that set none of their
    // own.
    s.blend = o.blendMode == BlendMode::NORMAL ? parent.blend : o.blendMode;

    if (!o.filters.empty()) {
        // The layer is limited to the pixels the subtree can touch within the target and the clip.
        // region gets `placed`, not s.matrix, because it works out the scroll window itself.
        RenderRect r = region(o, placed).intersect(target_);
        if (s.clipped) r = r.intersect(s.clip);
        if (r.empty()) return;
        // A lone colour lift over content that starts with an opaque fill of the whole layer
        // is the content drawn in place plus the lift added on top: no target and no pass
        // (the game's colour-blindness filter "none", on every screen). The identity is
        // nothing at all.
        uint32_t lift = 0;
        const bool liftOnly =
            o.filters.size() == 1 && s.blend == BlendMode::NORMAL && liftOf(*o.filters[0], lift);
        if (liftOnly && lift == 0) {
            drawContent(o, s);
            return;
        }
        // The layer as a whole is blended with the object's mode, so the content inside it is
        // drawn with NORMAL; otherwise the mode would apply twice.
        q_->beginLayer({r, &o.filters, s.blend});
        const size_t first = q_->draws().size();
        State inner = s;
        inner.blend = BlendMode::NORMAL;
        drawContent(o, inner);
        // The content may have queued nothing, so the count is checked before the first draw is
        // read.
        if (liftOnly && q_->draws().size() > first && coversOpaquely(q_->draws()[first], *q_, r)) {
            State top;
            Fill add;
            add.kind = Fill::SOLID;
            add.color = 0xFF000000u | lift;
            // r is already in target pixels, which the fresh state's identity matrix leaves as
            // they are.
            rect({Float(r.x0), Float(r.y0), Float(r.width()), Float(r.height())}, add, top, BlendMode::ADD);
            q_->endLayer(true);
        } else {
            q_->endLayer();
        }
        return;
    }
    drawContent(o, s);
}

// Draws the object's own content before its children, so the children lie on top, later ones above
// earlier ones. A container that is not a Sprite has no content drawn for itself; only its
// children are visited.
void DisplayListRenderer::drawContent(const DisplayObject& o, const State& s) {
    const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o);
    if (const auto* sprite = dynamic_cast<const Sprite*>(&o)) {
        drawGraphics(*sprite->get_graphics(), s);
    } else if (const auto* shape = dynamic_cast<const Shape*>(&o)) {
        drawGraphics(*shape->get_graphics(), s);
    } else if (const auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
        drawBitmapObject(*bitmap, s);
    } else if (!container) {
        // A kind this renderer does not know draws itself into a bitmap.
        drawRaster(&o, nullptr, s);
    }
    if (container)
        for (const Ref<DisplayObject>& child : container->children()) visit(*child, s);
}

namespace {
// Looks at the object's own values only, whereas visit tests the colour combined with its
// ancestors'. An object that only its parent's colour hides therefore still counts as drawing.
bool drawsNothing(const DisplayObject& o) {
    return !o.visible || (o.get_alpha() <= 0 && o.colorTransform.alphaOffset <= 0);
}
// Whether anything below o, o included, would be drawn.
bool hasContent(const DisplayObject& o) {
    if (drawsNothing(o)) return false;
    if (const auto* sprite = dynamic_cast<const Sprite*>(&o)) {
        if (!sprite->get_graphics()->empty()) return true;
    } else if (const auto* shape = dynamic_cast<const Shape*>(&o)) {
        if (!shape->get_graphics()->empty()) return true;
    } else {
        const Rectangle c = o.contentBounds();
        // One positive side is enough, so bounds of 10 × 0 still count as content.
        if (c.width > 0 || c.height > 0) return true;
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const Ref<DisplayObject>& child : container->children())
            if (hasContent(*child)) return true;
    return false;
}
}  // namespace

// Box in target pixels around the object and its descendants, for sizing a filter layer. The
// recursion combines child and parent matrices in the same order as visit; the two must agree, or
// a layer would cut off content. The result is not limited to the target, which visit does
// afterwards.
RenderRect DisplayListRenderer::region(const DisplayObject& o, const Matrix& placed) const {
    // A clip window covers all of itself once anything in it draws (a camera's window); one
    // with nothing to draw (a camera faded to alpha 0) makes no layer.
    if (o.scrollRect) return hasContent(o) ? clipBounds(*o.scrollRect, placed) : RenderRect{};
    RenderRect r = deviceBounds(o.contentBounds(), placed, 1);
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        for (const Ref<DisplayObject>& child : container->children()) {
            // Hidden children are left out, or they would enlarge the layer for nothing.
            if (drawsNothing(*child)) continue;
            Matrix m = child->get_matrix();
            m.concat(placed);
            r = r.unite(region(*child, m));
        }
    }
    return r;
}

// [SECTION] Draws

void DisplayListRenderer::base(RenderDraw& d, const State& s, std::optional<BlendMode> override) const {
    // Fills in what a draw takes from the state; the caller still has to add the shader, textures
    // and vertices. A mode set by an OverrideBlendMode command wins over the inherited one.
    d.transform = s.matrix;
    d.blend = override ? *override : s.blend;
    d.clipped = s.clipped;
    d.clip = s.clip;
    const ColorTransform& c = s.color;
    d.alpha = float(c.alphaMultiplier);
    d.colorMultiplier[0] = float(c.redMultiplier);
    d.colorMultiplier[1] = float(c.greenMultiplier);
    d.colorMultiplier[2] = float(c.blueMultiplier);
    // The alpha multiplier travels in d.alpha, so this one stays 1 and the factor is carried once.
    d.colorMultiplier[3] = 1;
    d.colorOffset[0] = float(c.redOffset);
    d.colorOffset[1] = float(c.greenOffset);
    d.colorOffset[2] = float(c.blueOffset);
    d.colorOffset[3] = float(c.alphaOffset);
    // The alpha multiplier is left out of the test, so an object that is only faded does not ask
    // for a colour transform. An alpha offset does.
    d.hasColorTransform = c.redMultiplier != 1 || c.greenMultiplier != 1 || c.blueMultiplier != 1 ||
                          c.redOffset != 0 || c.greenOffset != 0 || c.blueOffset != 0 || c.alphaOffset != 0;
}

// The solid shader only passes its vertex colour through, so the colour transform is applied here,
// once per fill. Channels are rounded and clamped as straight colour and premultiplied last: red
// 200 with multiplier 1.5 gives 300, clamped to 255.
uint32_t DisplayListRenderer::solidColor(uint32_t rgb, Float alpha, const ColorTransform& ct) {
    auto channel = [](Float v) { return uint32_t(std::clamp(num::roundInt(v), 0, 255)); };
    uint32_t r = channel(Float((rgb >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
    uint32_t g = channel(Float((rgb >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
    uint32_t b = channel(Float(rgb & 0xFF) * ct.blueMultiplier + ct.blueOffset);
    uint32_t a = channel(alpha * 255 * ct.alphaMultiplier + ct.alphaOffset);
    return GLTextureCache::premultiply((a << 24) | (r << 16) | (g << 8) | b);
}

RenderTexture DisplayListRenderer::bitmapTexture(const BitmapData& b, bool smooth, bool repeat) {
    RenderTexture t;
    // Refers to the bitmap and its pixels without copying them, so both must last as long as the
    // queued draw is in use. A disposed bitmap gives null pixels, which rules out strips and
    // cells.
    t.source = {&b, b.get_disposed() ? nullptr : b.data(), b.get_width(), b.get_height(), b.get_version()};
    t.filter = smooth ? TextureFilter::LINEAR : TextureFilter::NEAREST;
    t.wrap = repeat ? TextureWrap::REPEAT : TextureWrap::CLAMP;
    return t;
}

void DisplayListRenderer::drawGraphics(const Graphics& g, const State& s) {
    if (g.empty()) return;
    bool vector = hasVectorShapes(g);
    // The raster is queued before the loop, which then skips rectangles and triangles so that they
    // are not drawn a second time. Quads are still queued by the loop and so come after the
    // raster, whatever their place among the commands.
    if (vector) drawRaster(nullptr, &g, s);
    // The commands are replayed in order, with the fill and the blend mode as running state that
    // begin, end and override commands change for the draws after them. Bitmap and shader fills
    // point into the command list, so it must not change during the loop. A gradient leaves no
    // fill here, since it goes through the raster.
    Fill fill;
    std::optional<BlendMode> blend;
    for (const GraphicsCommand& c : g.commands()) {
        std::visit(Overloaded{
                       [&](const gfx::BeginFill& f) {
                           fill = Fill();
                           fill.kind = Fill::SOLID;
                           fill.color = solidColor(f.color, f.alpha, s.color);
                       },
                       [&](const gfx::BeginGradientFill&) { fill = Fill(); },
                       [&](const gfx::BeginBitmapFill& f) {
                           fill = Fill();
                           fill.kind = Fill::BITMAP;
                           fill.bitmap = &f;
                       },
                       [&](const gfx::BeginShaderFill& f) {
                           fill = Fill();
                           fill.kind = Fill::SHADER;
                           fill.shader = &f;
                       },
                       [&](const gfx::EndFill&) { fill = Fill(); },
                       [&](const gfx::OverrideBlendMode& o) { blend = o.mode; },
                       [&](const gfx::DrawRect& r) {
                           if (!vector) rect(r, fill, s, blend);
                       },
                       [&](const gfx::DrawTriangles& t) {
                           if (!vector) triangles(g, t, fill, s, blend);
                       },
                       [&](const gfx::DrawQuads& q) { quads(g, q, fill, s, blend); },
                       [&](const gfx::DrawVertexQuads& q) { vertexQuads(g, q, fill, s, blend); },
                       [](const auto&) {},
                   },
                   c);
    }
}

void DisplayListRenderer::drawBitmapObject(const Bitmap& b, const State& s) {
    if (!b.bitmapData || b.bitmapData->get_disposed()) return;
    const BitmapData& bd = *b.bitmapData;
    if (bd.get_width() <= 0 || bd.get_height() <= 0) return;
    RenderDraw d;
    base(d, s, std::nullopt);
    d.shader = &BuiltinShaders::bitmap();
    d.textureCount = 1;
    d.textures[0] = bitmapTexture(bd, b.smoothing, false);
    d.firstFloat = q_->reserveVertices(16, 4);
    float w = float(bd.get_width()), h = float(bd.get_height());
    // Four vertices of x, y, u, v in local units, from top-left clockwise to bottom-left, with the
    // whole bitmap as 0..1.
    const float v[16] = {0, 0, 0, 0, w, 0, 1, 0, w, h, 1, 1, 0, h, 0, 1};
    // The address is taken after reserveVertices, because growing the vertex store can move it.
    std::copy(v, v + 16, q_->vertices().data() + d.firstFloat);
    d.vertexCount = 4;
    q_->addDraw(d);
}

void DisplayListRenderer::rect(const gfx::DrawRect& r, const Fill& fill, const State& s,
                               std::optional<BlendMode> blend) {
    // A zero side draws nothing, while a negative one passes and puts the far corners left of or
    // above the start.
    if (fill.kind == Fill::NONE || fill.kind == Fill::SHADER || r.width == 0 || r.height == 0) return;
    const Float xs[4] = {r.x, r.x + r.width, r.x + r.width, r.x};
    const Float ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
    RenderDraw d;
    base(d, s, blend);
    if (fill.kind == Fill::SOLID) {
        useSolidShader(d);
        // fill.color already includes the colour transform, so its top byte is the final alpha.
        d.opaque = (fill.color >> 24) == 0xFF;
        d.firstFloat = q_->reserveVertices(4 * BuiltinShaders::SOLID_STRIDE, BuiltinShaders::SOLID_STRIDE);
        float* v = q_->vertices().data() + d.firstFloat;
        for (int k = 0; k < 4; ++k, v += BuiltinShaders::SOLID_STRIDE) {
            v[0] = float(xs[k]);
            v[1] = float(ys[k]);
            v[2] = v[3] = 0;
            putColor(v + 4, fill.color);
        }
    } else {
        const BitmapData& b = *fill.bitmap->bitmap;
        if (b.get_disposed() || b.get_width() <= 0 || b.get_height() <= 0) return;
        d.shader = &BuiltinShaders::bitmap();
        d.textureCount = 1;
        d.textures[0] = bitmapTexture(b, fill.bitmap->smooth, fill.bitmap->repeat);
        // The fill matrix places the bitmap in the shape's space, so its inverse leads from a
        // corner back to a texel. With a scale of 2 and a bitmap 50 wide, a corner at x = 100 is
        // texel 50, so u = 1.
        Matrix inv = fill.bitmap->matrix;
        inv.invert();
        d.firstFloat = q_->reserveVertices(16, 4);
        float* v = q_->vertices().data() + d.firstFloat;
        for (int k = 0; k < 4; ++k, v += 4) {
            v[0] = float(xs[k]);
            v[1] = float(ys[k]);
            v[2] = float(inv.transformX(xs[k], ys[k]) / b.get_width());
            v[3] = float(inv.transformY(xs[k], ys[k]) / b.get_height());
        }
    }
    d.vertexCount = 4;
    q_->addDraw(d);
}

// Draws a batch of texture rectangles in one of three ways, tried in turn: strips for a texture
// that is too tall, cells for a single large quad with empty parts, and otherwise one plain batch.
// The `vertex` lambda is handed to the first two, so all three write the same vertex layout.
void DisplayListRenderer::quads(const Graphics& g, const gfx::DrawQuads& cmd, const Fill& fill,
                                const State& s, std::optional<BlendMode> blend) {
    if (fill.kind == Fill::NONE || cmd.rects.count < 4) return;
    RenderDraw d;
    base(d, s, blend);
    const std::vector<Float>& floats = g.floats();
    // Rectangles are given in texels of the first texture, whose size turns them into 0..1.
    // Without one, dividing by 1 leaves them as they are.
    Float texW = 1, texH = 1;
    struct Attr {
        const Float* values;
        uint32_t count;
        uint8_t components;
    };
    Attr attrs[VertexLayout::MAX_ATTRIBUTES];
    uint32_t solidColor = 0;

    if (fill.kind == Fill::SHADER) {
        const gfx::BeginShaderFill& f = *fill.shader;
        shaderFill(d, g, f);
        if (d.textureCount > 0 && d.textures[0].source.width > 0) {
            texW = d.textures[0].source.width;
            texH = d.textures[0].source.height;
        }
        // Each attribute takes four ints: declaration, component count, offset into the floats and
        // number of values. Attributes follow x, y, u, v without gaps, so one of 1 component and
        // one of 4 get offsets 4 and 5 and a stride of 9. An incomplete last entry, and those
        // beyond MAX_ATTRIBUTES, are ignored.
        const Int* entries = g.ints().data() + f.attributes.offset;
        for (uint32_t e = 0; e + 3 < f.attributes.count && d.layout.count < VertexLayout::MAX_ATTRIBUTES;
             e += 4) {
            auto comps = uint8_t(std::clamp(entries[e + 1], 1, 4));
            attrs[d.layout.count] = {floats.data() + entries[e + 2], uint32_t(entries[e + 3]), comps};
            d.layout.attributes[d.layout.count++] = {uint16_t(entries[e]), comps, d.layout.stride};
            d.layout.stride = uint8_t(d.layout.stride + comps);
        }
    } else if (fill.kind == Fill::BITMAP) {
        const BitmapData& b = *fill.bitmap->bitmap;
        if (b.get_disposed() || b.get_width() <= 0 || b.get_height() <= 0) return;
        d.shader = &BuiltinShaders::bitmap();
        d.showsTexels = true;
        d.textureCount = 1;
        d.textures[0] = bitmapTexture(b, fill.bitmap->smooth, fill.bitmap->repeat);
        texW = b.get_width();
        texH = b.get_height();
    } else {
        useSolidShader(d);
        solidColor = fill.color;
    }

    const uint32_t stride = d.layout.stride;
    const bool solid = fill.kind == Fill::SOLID;
    // A solid fill has a colour attribute in its layout, but putColor writes it and attrs stays
    // unset, so the loops over attrs must not run.
    const int attributeCount = solid ? 0 : d.layout.count;
    // Without indices, each group of four floats in rects is one quad.
    uint32_t count = cmd.indices.count ? cmd.indices.count : cmd.rects.count / 4;
    // An attribute with a value for every vertex is copied without a range test per value.
    bool complete[VertexLayout::MAX_ATTRIBUTES] = {};
    for (int a = 0; a < attributeCount; ++a)
        complete[a] = attrs[a].count >= size_t(count) * 4 * attrs[a].components;
    // Position, texture coordinate and the attributes of corner k of quad i.
    auto vertex = [&](float* v, uint32_t i, int k, const Matrix& m, Float cx, Float cy, float u, float tv) {
        v[0] = float(m.a * cx + m.c * cy + m.tx);
        v[1] = float(m.b * cx + m.d * cy + m.ty);
        v[2] = u;
        v[3] = tv;
        if (solid) putColor(v + 4, solidColor);
        for (int a = 0; a < attributeCount; ++a) {
            const Attr& at = attrs[a];
            float* dst = v + d.layout.attributes[a].offset;
            // Values are stored vertex by vertex: corner 1 of quad 2 with 3 components starts at
            // (2 · 4 + 1) · 3 = 27.
            const size_t first = (size_t(i) * 4 + size_t(k)) * at.components;
            if (complete[a]) {
                const Float* src = at.values + first;
                for (int c = 0; c < at.components; ++c) dst[c] = float(src[c]);
                continue;
            }
            for (int c = 0; c < at.components; ++c) {
                size_t idx = first + size_t(c);
                // Values past the end read as 0, or as 1 in the fourth component.
                dst[c] = idx < at.count ? float(at.values[idx]) : (c == 3 ? 1.0f : 0.0f);
            }
        }
    };

    // Strips are cut along rows only, so the width has to fit the limit, and the pixels must be in
    // memory. A stripRows_ of 0 turns strips off.
    if (d.textureCount > 0 && stripRows_ > 0 && d.textures[0].source.argb &&
        d.textures[0].source.height > stripRows_ && d.textures[0].source.width <= stripRows_) {
        stripQuads([&](auto&& visit) { g.forEachQuad(cmd, visit); }, d, vertex);
        return;
    }
    // When cellQuads returns false it has reserved no vertices and queued no draw, so the plain
    // path can go on with the same d.
    if (count == 1 && cellSkipping_ && cellQuads(g, cmd, d, vertex)) return;

    d.firstFloat = q_->reserveVertices(size_t(count) * 4 * stride, stride);
    float* out = q_->vertices().data() + d.firstFloat;
    float* v = out;
    const float invW = float(1.0 / texW), invH = float(1.0 / texH);
    // The engine's plain batches carry one value per corner of a single attribute (the alpha):
    // those corners are written without the walk over attributes, to the same values.
    const bool oneValue = attributeCount == 1 && complete[0] && attrs[0].components == 1;
    const Float* alphas = oneValue ? attrs[0].values : nullptr;
    const uint32_t alphaAt = oneValue ? d.layout.attributes[0].offset : 0;
    g.forEachQuad(cmd, [&](uint32_t i, const Float* r, const Matrix& m) {
        const Float w = r[2], h = r[3];
        const Float cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
        const float u0 = float(r[0]) * invW, v0 = float(r[1]) * invH;
        const float u1 = float(r[0] + w) * invW, v1 = float(r[1] + h) * invH;
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        if (alphas) {
            // i is the quad's own number in the command, so its values are found even if earlier
            // quads were not visited.
            const Float* a = alphas + size_t(i) * 4;
            for (int k = 0; k < 4; ++k, v += stride) {
                v[0] = float(m.a * cx[k] + m.c * cy[k] + m.tx);
                v[1] = float(m.b * cx[k] + m.d * cy[k] + m.ty);
                v[2] = us[k];
                v[3] = vs[k];
                v[alphaAt] = float(a[k]);
            }
            return;
        }
        for (int k = 0; k < 4; ++k, v += stride) vertex(v, i, k, m, cx[k], cy[k], us[k], vs[k]);
    });
    d.vertexCount = uint32_t((v - out) / stride);
    // Gives back the room of quads that were reserved for but not visited.
    q_->vertices().resize(d.firstFloat + size_t(d.vertexCount) * stride);
    q_->addDraw(d);
}

void DisplayListRenderer::shaderFill(RenderDraw& d, const Graphics& g, const gfx::BeginShaderFill& f) {
    Shader& shader = *f.shader;
    d.shader = &shader;
    // Points into the Graphics' float store, which must stay unchanged until the uniforms have
    // been read.
    d.uniforms = g.floats().data() + f.uniforms.offset;
    d.uniformCount = f.uniforms.count;
    d.showsTexels = f.showsTexels;
    const auto& decls = shader.declarations();
    // Textures are numbered by the order of the sampler declarations, not of the inputs. A sampler
    // without a bitmap still takes its slot; otherwise the later textures would move to the wrong
    // sampler.
    for (size_t i = 0; i < decls.size() && d.textureCount < RenderDraw::MAX_TEXTURES; ++i) {
        if (!decls[i].isSampler()) continue;
        RenderTexture& t = d.textures[d.textureCount++];
        for (int k = 0; k < f.inputCount; ++k) {
            const gfx::BeginShaderFill::Input& in = f.inputs[k];
            if (in.declaration != i || !in.bitmap) continue;
            t = bitmapTexture(*in.bitmap, in.filter == TextureFilter::LINEAR, in.wrap == TextureWrap::REPEAT);
        }
    }
}

void DisplayListRenderer::vertexQuads(const Graphics& g, const gfx::DrawVertexQuads& cmd, const Fill& fill,
                                      const State& s, std::optional<BlendMode> blend) {
    const uint32_t stride = cmd.layout.stride;
    const uint32_t quadFloats = stride * 4;
    // Needs a shader fill, at least x, y, u, v per vertex, one whole quad and a range inside the
    // vertex store. The sum is made in size_t so that two 32-bit values do not wrap where size_t
    // is wider.
    if (fill.kind != Fill::SHADER || stride < 4 || cmd.vertices.count < quadFloats ||
        size_t(cmd.vertices.offset) + cmd.vertices.count > g.vertexData().size())
        return;
    RenderDraw d;
    base(d, s, blend);
    shaderFill(d, g, *fill.shader);
    // These vertices bring their own layout; the attribute list of the shader fill is not read
    // here.
    d.layout = cmd.layout;
    Float texW = 1, texH = 1;
    if (d.textureCount > 0 && d.textures[0].source.width > 0) {
        texW = d.textures[0].source.width;
        texH = d.textures[0].source.height;
    }
    const float* src = g.vertexData().data() + cmd.vertices.offset;
    // Rounds down, so a trailing part of a quad is ignored.
    const uint32_t count = cmd.vertices.count / quadFloats;

    if (d.textureCount > 0 && stripRows_ > 0 && d.textures[0].source.argb &&
        d.textures[0].source.height > stripRows_ && d.textures[0].source.width <= stripRows_) {
        // Each quad as its rectangle and matrix again, from its corners.
        auto each = [&](auto&& visit) {
            Float r[4];
            Matrix m;
            for (uint32_t i = 0; i < count; ++i) {
                // A quad without texel width or height has no matrix to recover and is left out.
                if (!quadFromCorners(src + size_t(i) * quadFloats, stride, r, m)) continue;
                visit(i, static_cast<const Float*>(r), m);
            }
        };
        auto vertex = [&](float* v, uint32_t i, int k, const Matrix& m, Float cx, Float cy, float u,
                          float tv) {
            v[0] = float(m.a * cx + m.c * cy + m.tx);
            v[1] = float(m.b * cx + m.d * cy + m.ty);
            v[2] = u;
            v[3] = tv;
            const float* from = src + size_t(i) * quadFloats + size_t(k) * stride;
            std::copy(from + 4, from + stride, v + 4);
        };
        stripQuads(each, d, vertex);
        return;
    }

    const float invW = float(1.0 / texW), invH = float(1.0 / texH);
    const auto n = uint32_t(count * 4);
    // The vertices are read from the graphics when the frame is uploaded, u and v normalised
    // there. A single value after x, y, u, v (the engine's alpha) that every vertex shares is
    // given as a constant: vertices of 4 floats, as many as an upload of plain quads.
    if (stride == 5 && d.layout.count == 1 && d.layout.attributes[0].components == 1 &&
        d.layout.attributes[0].offset == 4) {
        // Values are compared as bit patterns: one vertex that differs leaves a bit set in
        // `differs`. 0.0 and -0.0 count as different, which only means that the values are kept
        // per vertex. memcpy reads the bits without breaking the aliasing rules.
        uint32_t shared;
        std::memcpy(&shared, src + 4, sizeof(shared));
        uint32_t differs = 0;
        const float* from = src + 4;
        for (uint32_t k = 0; k < n; ++k, from += 5) {
            uint32_t bits;
            std::memcpy(&bits, from, sizeof(bits));
            differs |= bits ^ shared;
        }
        if (differs == 0) {
            d.hasConstantAttribute = true;
            d.constantDeclaration = d.layout.attributes[0].declaration;
            d.constantValue = src[4];
            d.layout.stride = 4;
            d.layout.count = 0;
            // Steps 5 floats through the source but keeps 4, since the fifth now travels as the
            // constant.
            d.firstFloat = q_->referVertices(src, n, 5, 4, invW, invH);
            d.vertexCount = n;
            q_->addDraw(d);
            return;
        }
    }
    // The queue is given the address of the vertices, so the Graphics must keep them in place
    // until they are read.
    d.firstFloat = q_->referVertices(src, n, stride, stride, invW, invH);
    d.vertexCount = n;
    q_->addDraw(d);
}

// Splits each quad along its source rows into pieces that each sample one strip of a tall texture.
// `each` supplies the quads as number, rectangle and matrix, and `vertex` writes one corner. With
// strips of 2048 rows, source rows 1000 to 5000 become 1000 to 2048, 2048 to 4096 and 4096 to
// 5000.
template <class ForEach, class Vertex>
void DisplayListRenderer::stripQuads(ForEach&& each, const RenderDraw& proto, Vertex& vertex) {
    const TextureSource whole = proto.textures[0].source;
    const Int rows = std::min(stripRows_, STRIP_PIECE_ROWS);
    const Float texW = whole.width;
    const uint32_t stride = proto.layout.stride;
    const RenderRect view = proto.clipped ? proto.clip.intersect(target_) : target_;
    RenderDraw d = proto;
    // Repeating would wrap within a single strip instead of the whole texture.
    d.textures[0].wrap = TextureWrap::CLAMP;
    each([&](uint32_t i, const Float* r, const Matrix& m) {
        const Float w = r[2];
        // A rectangle may have a negative height, hence min and max; rows outside the texture
        // belong to no strip and are cut off.
        const Float top = std::max<Float>(std::min(r[1], r[1] + r[3]), 0);
        const Float bottom = std::min<Float>(std::max(r[1], r[1] + r[3]), whole.height);
        if (!(bottom > top)) return;
        // Used only for the visibility test. The vertices are written with m alone, because the
        // draw still carries its own transform.
        Matrix placed = m;
        placed.concat(proto.transform);
        for (Int k = num::floorInt(top / rows); Float(k) * rows < bottom; ++k) {
            const Int stripTop = k * rows;
            const Int stripRows = std::min(rows, whole.height - stripTop);
            const Float s0 = std::max<Float>(top, stripTop),
                        s1 = std::min<Float>(bottom, stripTop + stripRows);
            if (!(s1 > s0)) continue;
            // Corners in the quad's own units: a source row s lies at s - r[1].
            const Float cy0 = s0 - r[1], cy1 = s1 - r[1];
            const Float cx[4] = {0, w, w, 0}, cy[4] = {cy0, cy0, cy1, cy1};
            // Strips outside the view are not drawn (nor uploaded).
            Float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            for (int c = 0; c < 4; ++c) {
                const Float px = placed.transformX(cx[c], cy[c]), py = placed.transformY(cx[c], cy[c]);
                x0 = c ? std::min(x0, px) : px;
                x1 = c ? std::max(x1, px) : px;
                y0 = c ? std::min(y0, py) : py;
                y1 = c ? std::max(y1, py) : py;
            }
            if (x1 <= view.x0 || x0 >= view.x1 || y1 <= view.y0 || y0 >= view.y1) continue;
            d.textures[0].source = whole;
            // The strip is presented as a texture of its own: the pixel pointer moves to its first
            // row, and `top` records which row of the whole that is.
            d.textures[0].source.argb = whole.argb + size_t(stripTop) * size_t(whole.width);
            d.textures[0].source.height = stripRows;
            d.textures[0].source.top = stripTop;
            const float u0 = float(r[0] / texW), u1 = float((r[0] + w) / texW);
            // v counts within the strip: row 3000 in the strip of 2048 rows that starts at 2048
            // gives 952 / 2048, about 0.465.
            const float v0 = float((s0 - stripTop) / stripRows), v1 = float((s1 - stripTop) / stripRows);
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
            d.firstFloat = q_->reserveVertices(size_t(4) * stride, stride);
            float* v = q_->vertices().data() + d.firstFloat;
            // A piece takes the attribute values of the quad's corner on its side.
            for (int c = 0; c < 4; ++c, v += stride) vertex(v, i, c, m, cx[c], cy[c], us[c], vs[c]);
            d.vertexCount = 4;
            q_->addDraw(d);
        }
    });
}

namespace {
// Whether a fully transparent fragment leaves the pixel below as it is.
bool transparentLeavesBelow(BlendMode mode) {
    // A mode that is not listed only loses the skipping of empty cells, so one in doubt belongs
    // with the default.
    switch (mode) {
        case BlendMode::NORMAL:
        case BlendMode::ADD:
        case BlendMode::SCREEN:
        case BlendMode::MULTIPLY:
        case BlendMode::ERASE:
        case BlendMode::SUBTRACT:
        case BlendMode::LIGHTEN: return true;
        default: return false;
    }
}
}  // namespace

// Draws one large quad without its empty texel cells. True means the quad is dealt with, even if
// no cell was kept and nothing was queued; false leaves the whole quad to the caller.
template <class Vertex>
bool DisplayListRenderer::cellQuads(const Graphics& g, const gfx::DrawQuads& cmd, RenderDraw& d,
                                    Vertex& vertex) {
    const RenderTexture& t = d.textures[0];
    const uint32_t stride = d.layout.stride;
    // A transparent texel must give a transparent fragment, and that must change nothing.
    if (!d.showsTexels || d.textureCount < 1 || t.wrap != TextureWrap::CLAMP || !t.source.argb ||
        !transparentLeavesBelow(d.blend) || d.transform.b != 0 || d.transform.c != 0 ||
        stride > MAX_CELL_STRIDE)
        return false;
    const Float texW = t.source.width, texH = t.source.height;
    bool handled = false;
    g.forEachQuad(cmd, [&](uint32_t i, const Float* r, const Matrix& m) {
        const Float x0 = r[0], y0 = r[1], w = r[2], h = r[3];
        // The rectangle must lie inside the texture, because the cell map covers nothing beyond
        // it. The negated comparisons turn away NaN as well.
        if (handled || m.b != 0 || m.c != 0 || !(w > 0 && h > 0) || !(x0 >= 0 && y0 >= 0) ||
            !(x0 + w <= texW && y0 + h <= texH))
            return;
        // Width and height times both scales give the area in target pixels: 128 × 128 texels at
        // scale 2 cover 256 × 256 = 65536, just enough.
        if (!(std::abs(m.a * w * d.transform.a * m.d * h * d.transform.d) >= MIN_CELL_QUAD_AREA)) return;
        // Pieces take corner 0's attributes: the four corners must agree.
        float corners[4 * MAX_CELL_STRIDE];
        // Position and texture coordinate are dummies here; only the attributes from float 4 on
        // are compared.
        for (int k = 0; k < 4; ++k) vertex(corners + size_t(k) * stride, i, k, m, 0, 0, 0, 0);
        for (int k = 1; k < 4; ++k)
            if (!std::equal(corners + 4, corners + stride, corners + size_t(k) * stride + 4)) return;
        const TexelCells::Map* map = cells_.find(t.source, frame_);
        if (!map) return;
        constexpr Int C = TexelCells::CELL;
        // Starts round down and ends round up, so cells the rectangle only partly covers are
        // included. If C were 32, texels 40 to 100 would give c0 = 1 and c1 = 4, which is
        // exclusive.
        const Int c0 = num::floorInt(x0 / C), c1 = std::min(num::ceilInt((x0 + w) / C), map->columns);
        const Int r0 = num::floorInt(y0 / C), r1 = std::min(num::ceilInt((y0 + h) / C), map->rows);
        size_t kept = 0;
        for (Int row = r0; row < r1; ++row)
            for (Int column = c0; column < c1; ++column) kept += map->keeps(column, row);
        // With no empty cell to leave out, the plain quad does the same with fewer vertices.
        if (kept == size_t(c1 - c0) * size_t(r1 - r0)) return;
        handled = true;
        // Cell edges in texels and in the quad's own units; the quad's edges are its own.
        auto edge = [](Int k, Int first, Int last, Float from, Float size, Float& texel, Float& local) {
            // Neighbouring pieces compute their common edge from the same k and so meet exactly.
            // The first and last edges come from the rectangle, because it may begin or end inside
            // a cell.
            texel = k == first ? from : k == last ? from + size : Float(k * C);
            local = k == first ? 0 : k == last ? size : Float(k * C) - from;
        };
        const float invW = float(1.0 / texW), invH = float(1.0 / texH);
        // An upper limit: neighbouring kept cells of a row are merged into one quad, so three in a
        // row fill 4 of the 12 vertices reserved for them.
        d.firstFloat = q_->reserveVertices(kept * 4 * stride, stride);
        float* out = q_->vertices().data() + d.firstFloat;
        float* v = out;
        for (Int row = r0; row < r1; ++row) {
            Float ty0, cy0, ty1, cy1;
            edge(row, r0, r1, y0, h, ty0, cy0);
            edge(row + 1, r0, r1, y0, h, ty1, cy1);
            const float v0 = float(ty0) * invH, v1 = float(ty1) * invH;
            for (Int column = c0; column < c1;) {
                if (!map->keeps(column, row)) {
                    ++column;
                    continue;
                }
                const Int start = column;
                while (column < c1 && map->keeps(column, row)) ++column;
                Float tx0, cx0, tx1, cx1;
                edge(start, c0, c1, x0, w, tx0, cx0);
                edge(column, c0, c1, x0, w, tx1, cx1);
                const float u0 = float(tx0) * invW, u1 = float(tx1) * invW;
                const Float cx[4] = {cx0, cx1, cx1, cx0}, cy[4] = {cy0, cy0, cy1, cy1};
                const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
                for (int k = 0; k < 4; ++k, v += stride) vertex(v, i, 0, m, cx[k], cy[k], us[k], vs[k]);
            }
        }
        d.vertexCount = uint32_t((v - out) / stride);
        // Cuts off the room that merging cells left unused.
        q_->vertices().resize(d.firstFloat + size_t(d.vertexCount) * stride);
        if (d.vertexCount > 0) q_->addDraw(d);
    });
    return handled;
}

void DisplayListRenderer::triangles(const Graphics& g, const gfx::DrawTriangles& cmd, const Fill& fill,
                                    const State& s, std::optional<BlendMode> blend) {
    if (fill.kind != Fill::SOLID && fill.kind != Fill::BITMAP) return;
    const std::vector<Float>& floats = g.floats();
    const Float* pos = floats.data() + cmd.vertices.offset;
    uint32_t nv = cmd.vertices.count / 2;
    if (nv < 3) return;
    // Cut down to whole triangles: 8 indices count as 6.
    uint32_t ni = cmd.indices.count ? cmd.indices.count - cmd.indices.count % 3 : nv - nv % 3;
    const Int* idx = g.ints().data() + cmd.indices.offset;
    const Float* uvt = floats.data() + cmd.uvtData.offset;
    // The length tells the form of the texture data: for 4 vertices, 12 values mean three per
    // vertex and 8 mean two. With fewer, the stride is 0 and u and v come from the fill matrix
    // instead. A third value is not used.
    uint32_t uvStride = cmd.uvtData.count >= nv * 3 ? 3 : cmd.uvtData.count >= nv * 2 ? 2 : 0;

    RenderDraw d;
    base(d, s, blend);
    d.geometry = RenderDraw::Geometry::TRIANGLES;
    Matrix inv;
    Float bw = 1, bh = 1;
    if (fill.kind == Fill::BITMAP) {
        const BitmapData& b = *fill.bitmap->bitmap;
        if (b.get_disposed() || b.get_width() <= 0 || b.get_height() <= 0) return;
        d.shader = &BuiltinShaders::bitmap();
        d.textureCount = 1;
        d.textures[0] = bitmapTexture(b, fill.bitmap->smooth, fill.bitmap->repeat);
        inv = fill.bitmap->matrix;
        inv.invert();
        bw = b.get_width();
        bh = b.get_height();
    } else {
        useSolidShader(d);
    }
    const uint32_t stride = d.layout.stride;
    d.firstFloat = q_->reserveVertices(size_t(ni) * stride, stride);
    float* out = q_->vertices().data() + d.firstFloat;
    float* v = out;
    // Culling looks at transformed positions, because a mirroring matrix reverses the direction of
    // a triangle.
    const Matrix& m = s.matrix;
    for (uint32_t t = 0; t + 2 < ni; t += 3) {
        uint32_t k[3];
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
            Int i = cmd.indices.count ? idx[t + uint32_t(j)] : Int(t + uint32_t(j));
            // One index outside the vertices drops the whole triangle before any position is read.
            // The sign is tested before the conversion to unsigned.
            ok = ok && i >= 0 && uint32_t(i) < nv;
            k[j] = uint32_t(i);
        }
        if (!ok) continue;
        if (cmd.culling != TriangleCulling::NONE) {
            Float x[3], y[3];
            for (int j = 0; j < 3; ++j) {
                x[j] = m.transformX(pos[k[j] * 2], pos[k[j] * 2 + 1]);
                y[j] = m.transformY(pos[k[j] * 2], pos[k[j] * 2 + 1]);
            }
            // Twice the signed area, positive for corners that run clockwise on screen with y
            // downwards: (0, 0), (1, 0), (0, 1) gives 1 · 1 - 0 · 0 = 1. Triangles of zero area
            // pass both culling modes.
            Float cross = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
            if (cmd.culling == TriangleCulling::POSITIVE && cross > 0) continue;
            if (cmd.culling == TriangleCulling::NEGATIVE && cross < 0) continue;
        }
        for (int j = 0; j < 3; ++j, v += stride) {
            Float px = pos[k[j] * 2], py = pos[k[j] * 2 + 1];
            v[0] = float(px);
            v[1] = float(py);
            if (fill.kind == Fill::SOLID) {
                v[2] = v[3] = 0;
                putColor(v + 4, fill.color);
            } else if (uvStride) {
                v[2] = float(uvt[k[j] * uvStride]);
                v[3] = float(uvt[k[j] * uvStride + 1]);
            } else {
                v[2] = float(inv.transformX(px, py) / bw);
                v[3] = float(inv.transformY(px, py) / bh);
            }
        }
    }
    d.vertexCount = uint32_t((v - out) / stride);
    // Skipped triangles leave reserved room at the end, which is cut off so that later vertices
    // follow directly.
    q_->vertices().resize(d.firstFloat + size_t(d.vertexCount) * stride);
    q_->addDraw(d);
}

// [SECTION] Vector content

void DisplayListRenderer::drawRaster(const DisplayObject* o, const Graphics* g, const State& s) {
    const RefCounted* owner = g ? static_cast<const RefCounted*>(g) : static_cast<const RefCounted*>(o);
    Rectangle bounds = g ? g->getBounds() : o->contentBounds();
    const Matrix& m = s.matrix;
    Raster& r = rasters_[owner];
    // Objects without a content version are drawn again every frame.
    const uint64_t version = g ? g->get_version() : o->contentVersion();
    // The owner is checked because a new object can get the address of one that was freed and
    // would otherwise find the old raster.
    bool fresh = version != 0 && !r.owner.expired() && r.version == version && r.a == m.a && r.b == m.b &&
                 r.c == m.c && r.d == m.d;
    // Stamped whether or not the raster is repainted; otherwise build would drop one that is still
    // in use.
    r.lastUsed = frame_;
    if (!fresh) {
        r.owner.reset(owner);
        r.version = version;
        r.a = m.a;
        r.b = m.b;
        r.c = m.c;
        r.d = m.d;
        Matrix linear(m.a, m.b, m.c, m.d, 0, 0);
        RenderRect area = deviceBounds(bounds, linear, 1);
        area.x1 = std::min(area.x1, area.x0 + MAX_RASTER_SIDE);
        area.y1 = std::min(area.y1, area.y0 + MAX_RASTER_SIDE);
        if (area.empty()) {
            // The empty result is remembered too, and nothing is drawn until the version or the
            // matrix changes.
            r.bitmap = nullptr;
        } else {
            // A bitmap of the right size is reused, but has to be cleared first, or old pixels
            // would remain where the new content is transparent.
            if (!r.bitmap || r.bitmap->get_width() != area.width() || r.bitmap->get_height() != area.height())
                r.bitmap = makeRef<BitmapData>(area.width(), area.height(), true, 0);
            else
                r.bitmap->fillRect(r.bitmap->get_rect(), 0);
            // Where the bitmap's corner lies relative to the object's origin. Painting subtracts
            // it and the final quad adds it back: with area.x0 = -11, device x = -11 is painted in
            // column 0 and drawn at -11 + m.tx.
            r.x = area.x0;
            r.y = area.y0;
            RenderState rs;
            rs.matrix = Matrix(m.a, m.b, m.c, m.d, -area.x0, -area.y0);
            rs.clip = {0, 0, area.width(), area.height()};
            BitmapRenderer renderer(*r.bitmap);
            if (g)
                renderer.drawGraphics(*g, rs);
            else
                o->renderToBitmap(renderer, rs);
            ++rasterisations_;
        }
    }
    if (!r.bitmap) return;
    RenderDraw d;
    State placed = s;
    // Scale and rotation are already in the pixels, so only the translation is left to apply.
    placed.matrix = Matrix(1, 0, 0, 1, m.tx, m.ty);
    base(d, placed, std::nullopt);
    d.shader = &BuiltinShaders::bitmap();
    d.textureCount = 1;
    // One raster pixel covers one target pixel, so it is sampled without smoothing, which would
    // blur it at a fractional position.
    d.textures[0] = bitmapTexture(*r.bitmap, false, false);
    d.firstFloat = q_->reserveVertices(16, 4);
    float x0 = float(r.x), y0 = float(r.y);
    float x1 = x0 + float(r.bitmap->get_width()), y1 = y0 + float(r.bitmap->get_height());
    const float v[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y1, 0, 1};
    std::copy(v, v + 16, q_->vertices().data() + d.firstFloat);
    d.vertexCount = 4;
    q_->addDraw(d);
}

}  // namespace platform
