/*
 * Composes a still of the play screen on one opaque black 1280 x 720 image. Backdrops have their
 * scroll factor and size turned into a position and offset, then go through the same camera
 * transform as sprite frames; receptors and notes are drawn straight in screen pixels. Nothing is
 * sorted by depth, so callers draw from back to front.
 */
#include <cmath>

#include "tools/packgen/play/PlayArt.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen::play {

Scene::Scene(Camera camera) : image(1280, 720), camera_(camera) {
    Canvas cr(image);
    shapes::setColour(cr, 0x000000);
    cairo_paint(cr);
}

void Scene::frame(const Image& img, double x, double y, double offX, double offY, double originX,
                  double originY, double scale, bool smooth) {
    Canvas cr(image);
    // The camera's scroll puts the follow point at the screen's centre; the zoom scales
    // about the centre.
    cairo_translate(cr, 640, 360);
    cairo_scale(cr, camera_.zoom, camera_.zoom);
    cairo_translate(cr, -camera_.followX, -camera_.followY);
    // cairo applies the latest transform to the picture first, so the steps work from the bottom
    // up: origin to zero, scale, place in the world, subtract the follow point, zoom.
    cairo_translate(cr, x - offX + originX, y - offY + originY);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -originX, -originY);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

// With followX 840 and scroll 0.9, sx is 200 * 0.1 = 20, so at zoom 1 the layer slides 180 pixels
// left instead of 200.
void Scene::layer(const Image& img, double x, double y, double scale, double scroll, bool smooth) {
    // A scroll factor s draws the layer as if it were moved by (1 - s) of the camera's scroll.
    double sx = (camera_.followX - 640) * (1 - scroll), sy = (camera_.followY - 360) * (1 - scroll);
    double w = img.width(), h = img.height();
    // updateHitbox after setGraphicSize: the offset centres the scaled frame on the hitbox.
    double offX = -0.5 * (w * scale - w), offY = -0.5 * (h * scale - h);
    // A width of 200 at scale 1.1 gives offX = -10, which cancels the 10 pixels the left edge
    // moves when scaled about the centre.
    frame(img, x + sx, y + sy, offX, offY, w / 2, h / 2, scale, smooth);
}

void Scene::strums(const std::string& skin, int litLane) {
    Image sheet = noteSkinSheet(skin);
    Canvas cr(image);
    auto put = [&](const Image& cell, double x, double y) {
        // The context is shared by all cells, so without the restore each scale of 6 would
        // multiply the last.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 6, 6);
        cairo_set_source_surface(cr, cell.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    for (int side = 0; side < 2; ++side)
        for (int lane = 0; lane < 4; ++lane) {
            double x = 50 + 112 * lane + 640 * side, y = 50;
            bool lit = side == 1 && lane == litLane;
            put(lit ? shaded(sheet.crop(lane * 17, 51, 17, 17), kLanePalettes[lane])
                    : sheet.crop(lane * 17, 0, 17, 17),
                x, y);
            Image head = shaded(sheet.crop(lane * 17, 17, 17, 17), kLanePalettes[lane]);
            for (int k = 0; k < 3; ++k) {
                if ((lane * 5 + k * 3 + side) % 3 == 0) continue;
                double ny = 200 + k * 170 + (lane * 53) % 110;
                if (ny < 560) put(head, x, ny);
            }
        }
}

}  // namespace packgen::play
