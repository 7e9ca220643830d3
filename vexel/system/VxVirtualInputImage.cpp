#include "vexel/system/VxVirtualInputImage.h"

#include "platform/display/Shape.h"

namespace vexel {

VxVirtualInputImage::VxVirtualInputImage() : platform::BitmapData(120, 120, true, 0) {
    auto shape = makeRef<platform::Shape>();
    platform::Graphics& g = *shape->get_graphics();
    // Round face buttons, each in its own colour.
    const uint32_t faces[] = {0x3DBF55, 0xE0484A, 0xF2C230, 0x3F7FE0, 0xA35BD8};
    for (Int i = 0; i < 5; ++i) {
        Float cx = (i % 3) * 40 + 20, cy = (i / 3) * 40 + 20;
        g.beginFill(0x202020, 0.85);
        g.drawCircle(cx, cy, 18);
        g.endFill();
        g.beginFill(faces[i]);
        g.drawCircle(cx, cy, 14);
        g.endFill();
    }
    // Direction buttons: a rounded pad with an arrow pointing up, down, left or right.
    struct Arrow {
        Float x, y, dx, dy;
    } arrows[] = {{80, 40, 0, -1}, {0, 80, 0, 1}, {40, 80, -1, 0}, {80, 80, 1, 0}};
    for (const Arrow& a : arrows) {
        g.beginFill(0x202020, 0.85);
        g.drawRoundRect(a.x + 2, a.y + 2, 36, 36, 10);
        g.endFill();
        Float cx = a.x + 20, cy = a.y + 20;
        // Tip, then the two corners of the base.
        g.beginFill(0xF0F0F0);
        g.moveTo(cx + a.dx * 12, cy + a.dy * 12);
        g.lineTo(cx - a.dx * 8 + a.dy * 11, cy - a.dy * 8 + a.dx * 11);
        g.lineTo(cx - a.dx * 8 - a.dy * 11, cy - a.dy * 8 - a.dx * 11);
        g.lineTo(cx + a.dx * 12, cy + a.dy * 12);
        g.endFill();
    }
    draw(shape.get(), nullptr, nullptr, platform::BlendMode::NORMAL, nullptr, true);
}

}  // namespace vexel
