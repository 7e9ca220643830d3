// Draws the debugger overlay's small pictures (window grip, close cross, tool icons and
// cursors) and writes them, as unpremultiplied ARGB pixels, into a C++ source of the engine
// library (the definitions of DebuggerGraphics).
//
//   debugger_images OUTPUT.cpp
//
// The output is only rewritten when its content changes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Image {
    const char* name;
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

constexpr uint32_t kWhite = 0xFFFFFFFFu;

Image blank(const char* name, int w, int h) { return {name, w, h, std::vector<uint32_t>(size_t(w) * h, 0u)}; }

void put(Image& img, int x, int y, uint32_t c = kWhite) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.pixels[size_t(y) * img.width + x] = c;
}

// White with the given coverage (0 .. 1) as alpha.
uint32_t whiteAt(double coverage) {
    const auto a = uint32_t(std::lround(std::clamp(coverage, 0.0, 1.0) * 255));
    return (a << 24) | 0x00FFFFFFu;
}

// Fills the pixels whose centre passes the test.
void fillWhere(Image& img, const std::function<bool(double, double)>& inside) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (inside(x + 0.5, y + 0.5)) put(img, x, y);
}

// [SECTION] Window parts

// Grip lines of the resize handle: the anti-diagonals x + y = 10, 13, 16 white and
// 9, 12, 15, 18 black, all at alpha 166.
Image windowHandle() {
    Image img = blank("windowHandle", 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int s = x + y;
            if (s == 10 || s == 13 || s == 16) put(img, x, y, 0xA6FFFFFFu);
            if (s == 9 || s == 12 || s == 15 || s == 18) put(img, x, y, 0xA6000000u);
        }
    return img;
}

// Two diagonals of about 1.5 pixels, their edges anti-aliased by the distance of the pixel
// centre from each line.
Image closeButton() {
    Image img = blank("closeButton", 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d1 = std::abs(px - py) / std::sqrt(2.0);
            const double d2 = std::abs(px + py - 8) / std::sqrt(2.0);
            const double d = std::min(d1, d2);
            const double coverage = std::clamp(1.25 - d, 0.0, 1.0);
            if (coverage > 0) put(img, x, y, whiteAt(coverage));
        }
    return img;
}

// [SECTION] Tool icons

// A wedge whose tip points to the upper right.
Image interactive() {
    Image img = blank("interactive", 11, 11);
    // The triangle (10.5, 0.5), (1.5, 4.5), (6.5, 9.5) by the signs of its edge functions.
    auto edge = [](double ax, double ay, double bx, double by, double x, double y) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    fillWhere(img, [&](double x, double y) {
        const double e1 = edge(10.5, 0.5, 1.5, 4.5, x, y);
        const double e2 = edge(1.5, 4.5, 6.5, 9.5, x, y);
        const double e3 = edge(6.5, 9.5, 10.5, 0.5, x, y);
        return (e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0);
    });
    return img;
}

// A one-pixel cross through the centre row and column.
Image cross(const char* name) {
    Image img = blank(name, 11, 11);
    for (int i = 0; i < 11; ++i) {
        put(img, 5, i);
        put(img, i, 5);
    }
    return img;
}

// The cross with an arrowhead at each of its four ends.
Image moverTool() {
    Image img = cross("moverTool");
    for (int d = 1; d <= 2; ++d) {
        put(img, 5 - d, d), put(img, 5 + d, d);            // up
        put(img, 5 - d, 10 - d), put(img, 5 + d, 10 - d);  // down
        put(img, d, 5 - d), put(img, d, 5 + d);            // left
        put(img, 10 - d, 5 - d), put(img, 10 - d, 5 + d);  // right
    }
    return img;
}

// The outline of a slanted block.
Image eraserTool() {
    Image img = blank("eraserTool", 11, 11);
    // Corners (5, 0), (10, 5), (5, 10), (0, 5): four straight edges.
    auto line = [&](int x0, int y0, int x1, int y1) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= n; ++k)
            put(img, x0 + (x1 - x0) * k / std::max(n, 1), y0 + (y1 - y0) * k / std::max(n, 1));
    };
    line(5, 0, 10, 5);
    line(10, 5, 5, 10);
    line(5, 10, 0, 5);
    line(0, 5, 5, 0);
    line(3, 2, 8, 7);  // the band between the tip and the body
    return img;
}

// A square outline with a 3 by 3 handle at each corner.
Image transformTool() {
    Image img = blank("transformTool", 11, 11);
    for (int i = 1; i < 10; ++i) {
        put(img, i, 1), put(img, i, 9);
        put(img, 1, i), put(img, 9, i);
    }
    for (int cy : {0, 8})
        for (int cx : {0, 8})
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) put(img, cx + x, cy + y);
    return img;
}

// [SECTION] Transform cursors

// Three quarters of a ring with an arrowhead at its open end.
Image transformCursorRotate() {
    Image img = blank("transformCursorRotate", 10, 10);
    fillWhere(img, [](double x, double y) {
        const double dx = x - 5, dy = y - 5;
        const double r = std::sqrt(dx * dx + dy * dy);
        const bool openQuarter = dx > 0 && dy < 0;
        return r >= 2.6 && r <= 3.9 && !openQuarter;
    });
    // Arrowhead at the top of the ring, pointing right.
    put(img, 5, 0), put(img, 5, 1), put(img, 5, 2), put(img, 6, 1), put(img, 4, 1);
    return img;
}

Image transformCursorScaleX() {
    Image img = blank("transformCursorScaleX", 10, 10);
    for (int x = 0; x < 10; ++x) put(img, x, 4), put(img, x, 5);
    for (int d = 1; d <= 2; ++d)
        for (int y = 4 - d; y <= 5 + d; ++y) put(img, d, y), put(img, 9 - d, y);
    return img;
}

Image transpose(const Image& src, const char* name) {
    Image img = blank(name, src.height, src.width);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) put(img, y, x, src.pixels[size_t(y) * src.width + x]);
    return img;
}

Image transformCursorScaleXY() {
    Image img = blank("transformCursorScaleXY", 10, 10);
    for (int i = 0; i < 10; ++i) put(img, i, i);
    for (int i = 1; i <= 3; ++i) {
        put(img, i, 0), put(img, 0, i);
        put(img, 9 - i, 9), put(img, 9, 9 - i);
    }
    return img;
}

void writeImage(std::ostringstream& src, const Image& img) {
    src << "static const uint32_t " << img.name << "Pixels[] = {";
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        if (i % img.width == 0) src << "\n   ";
        char word[16];
        std::snprintf(word, sizeof word, " 0x%08Xu,", img.pixels[i]);
        src << word;
    }
    src << "\n};\nconst DebuggerImage DebuggerGraphics::" << img.name << "{" << img.width << ", "
        << img.height << ", " << img.name << "Pixels};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const Image scaleX = transformCursorScaleX();
    const std::vector<Image> images = {
        windowHandle(),
        closeButton(),
        interactive(),
        cross("cursorCross"),
        moverTool(),
        eraserTool(),
        transformTool(),
        cross("transformCursorDefault"),
        transformCursorRotate(),
        scaleX,
        transpose(scaleX, "transformCursorScaleY"),
        transformCursorScaleXY(),
    };
    std::ostringstream src;
    src << "// Written by tools/debugger_images.cpp when the engine is built.\n"
        << "#include \"vexel/system/debug/DebuggerGraphics.h\"\n\nnamespace vexel {\n\n";
    for (const Image& img : images) writeImage(src, img);
    src << "}  // namespace vexel\n";

    const std::string text = src.str();
    {
        std::ifstream in(argv[1], std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return 0;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "debugger_images: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
