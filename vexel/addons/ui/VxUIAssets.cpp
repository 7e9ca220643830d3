#include "vexel/addons/ui/VxUIAssets.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/assets/AssetType.h"

namespace vexel {

using platform::BitmapData;

namespace {

// [SECTION] Painting

constexpr uint32_t CLEAR = 0x00000000;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t WHITE = 0xFFFFFFFF;

struct Canvas {
    Ref<BitmapData> bitmap;
    Canvas(Int w, Int h) : bitmap(makeRef<BitmapData>(w, h, true, CLEAR)) {}
    void px(Int x, Int y, uint32_t c) { bitmap->setPixel32(x, y, c); }
    void rect(Int x, Int y, Int w, Int h, uint32_t c) {
        bitmap->fillRect(platform::Rectangle(x, y, w, h), c);
    }
};

// A bevelled panel of w by h at (x, y): an outline, a light line inside its top and left
// edges, a dark one inside its bottom and right edges, and the face. With `round` the
// outline's corner pixels are left clear (and two of them with round > 1). Every row and
// every column away from the corners is the same, so any middle section stretches cleanly.
struct Panel {
    uint32_t outline, light, face, shadow;
    Int round = 1;
    bool openBottom = false;  // a tab: no bottom edge, the face runs to the last row
};

void drawPanel(Canvas& c, Int x, Int y, Int w, Int h, const Panel& p) {
    const Int bottom = p.openBottom ? h : h - 1;
    c.rect(x, y, w, h, p.outline);
    if (p.openBottom) c.rect(x + 1, y + h - 1, w - 2, 1, p.face);
    c.rect(x + 1, y + 1, w - 2, bottom - 1, p.face);
    c.rect(x + 1, y + 1, w - 2, 1, p.light);
    c.rect(x + 1, y + 1, 1, bottom - 1, p.light);
    c.rect(x + w - 2, y + 2, 1, bottom - 2, p.shadow);
    if (!p.openBottom) c.rect(x + 2, y + h - 2, w - 3, 1, p.shadow);
    // Rounded corners: the outline's own corner pixels go, and the face's corner pixel
    // becomes outline for a softer curve.
    auto corner = [&](Int cx, Int cy, Int dx, Int dy) {
        c.px(cx, cy, CLEAR);
        if (p.round > 1) {
            c.px(cx + dx, cy, CLEAR);
            c.px(cx, cy + dy, CLEAR);
            c.px(cx + dx, cy + dy, p.outline);
        }
    };
    if (p.round > 0) {
        corner(x, y, 1, 1);
        corner(x + w - 1, y, -1, 1);
        if (!p.openBottom) {
            corner(x, y + h - 1, 1, -1);
            corner(x + w - 1, y + h - 1, -1, -1);
        }
    }
}

// The three button states: normal, highlighted, pressed (the bevel turned inwards).
const Panel kButtonStates[3] = {
    {BLACK, 0xFFF0F0F0, 0xFFD0D0D0, 0xFF909090, 1, false},
    {BLACK, 0xFFFFFFFF, 0xFFE2E2E2, 0xFFA0A0A0, 1, false},
    {BLACK, 0xFF808080, 0xFFB4B4B4, 0xFFD8D8D8, 1, false},
};
// The toggled states: darker faces, the bevel turned inwards.
const Panel kToggledStates[3] = {
    {BLACK, 0xFF808080, 0xFFA8A8A8, 0xFFC8C8C8, 1, false},
    {BLACK, 0xFF909090, 0xFFBCBCBC, 0xFFD8D8D8, 1, false},
    {BLACK, 0xFF707070, 0xFF989898, 0xFFB8B8B8, 1, false},
};

Ref<BitmapData> buttonStrip(const Panel* states, Int count) {
    constexpr Int S = VxUIAssets::IMG_BUTTON_SIZE;
    Canvas c(S, S * count);
    for (Int i = 0; i < count; ++i) drawPanel(c, 0, i * S, S, S, states[i % 3]);
    return c.bitmap;
}

Ref<BitmapData> thinButton() {
    constexpr Int S = VxUIAssets::IMG_BUTTON_SIZE;
    const uint32_t faces[3] = {0xFFD0D0D0, 0xFFE2E2E2, 0xFFB0B0B0};
    Canvas c(S, S * 3);
    for (Int i = 0; i < 3; ++i) {
        c.rect(0, i * S, S, S, 0xFF505050);
        c.rect(1, i * S + 1, S - 2, S - 2, faces[i]);
    }
    return c.bitmap;
}

// A button strip with an arrow on each frame; direction 0 down, 1 left, 2 right, 3 up. The
// pressed frame shows the arrow one pixel down and right.
Ref<BitmapData> arrowButton(Int direction) {
    constexpr Int S = VxUIAssets::IMG_BUTTON_SIZE;
    Ref<BitmapData> strip = buttonStrip(kButtonStates, 3);
    Canvas c(0, 0);
    c.bitmap = strip;
    for (Int i = 0; i < 3; ++i) {
        const Int shift = i == 2 ? 1 : 0;
        for (Int r = 0; r < 5; ++r) {
            // Row r of the triangle is 10 - 2r pixels wide, from the base to the tip.
            const Int from = 4 + r, len = 10 - 2 * r;
            for (Int k = 0; k < len; ++k) {
                Int ax = 0, ay = 0;
                switch (direction) {
                    case 0:  // down: base at the top
                        ax = from + k, ay = 6 + r;
                        break;
                    case 3:  // up: base at the bottom
                        ax = from + k, ay = 11 - r;
                        break;
                    case 1:  // left: base on the right
                        ax = 11 - r, ay = from + k;
                        break;
                    default:  // right: base on the left
                        ax = 6 + r, ay = from + k;
                        break;
                }
                c.px(ax + shift, i * S + ay + shift, BLACK);
            }
        }
    }
    return strip;
}

Ref<BitmapData> chrome(Int size, const Panel& p) {
    Canvas c(size, size);
    drawPanel(c, 0, 0, size, size, p);
    return c.bitmap;
}

Ref<BitmapData> flatPanel(Int size, uint32_t edge, uint32_t face) {
    Canvas c(size, size);
    c.rect(0, 0, size, size, edge);
    c.rect(1, 1, size - 2, size - 2, face);
    return c.bitmap;
}

Ref<BitmapData> insetPanel() {
    Canvas c(12, 12);
    c.rect(0, 0, 12, 12, 0xFF202020);
    c.rect(1, 1, 11, 11, 0xFF6C6C6C);
    c.rect(1, 1, 10, 10, 0xFF404040);
    return c.bitmap;
}

Ref<BitmapData> outlinedBox(Int size, uint32_t face) {
    Canvas c(size, size);
    c.rect(0, 0, size, size, BLACK);
    c.rect(1, 1, size - 2, size - 2, face);
    return c.bitmap;
}

Ref<BitmapData> checkMark() {
    Canvas c(16, 16);
    // Two strokes, two pixels thick: down to the foot of the tick, then up to the right.
    for (Int i = 0; i <= 3; ++i) {
        c.rect(3 + i, 7 + i, 2, 2, BLACK);
    }
    for (Int i = 0; i <= 7; ++i) {
        c.rect(6 + i, 10 - i, 2, 2, BLACK);
    }
    return c.bitmap;
}

Ref<BitmapData> radio() {
    Canvas c(11, 11);
    for (Int y = 0; y < 11; ++y) {
        for (Int x = 0; x < 11; ++x) {
            const Float d = std::hypot(x - 5.0, y - 5.0);
            if (d > 5.4) continue;
            uint32_t color = 0xFFF0F0F0;
            if (d > 4.3) color = x + y <= 10 ? 0xFF404040 : 0xFFA8A8A8;
            c.px(x, y, color);
        }
    }
    return c.bitmap;
}

Ref<BitmapData> radioDot() {
    Canvas c(11, 11);
    for (Int y = 0; y < 11; ++y)
        for (Int x = 0; x < 11; ++x)
            if (std::hypot(x - 5.0, y - 5.0) <= 2.3) c.px(x, y, BLACK);
    return c.bitmap;
}

Ref<BitmapData> dropdownMark() {
    Canvas c(10, 6);
    for (Int r = 0; r < 5; ++r) c.rect(r, r, 10 - 2 * r, 1, BLACK);
    return c.bitmap;
}

Ref<BitmapData> mark(bool plus) {
    Canvas c(6, 6);
    c.rect(0, 2, 6, 2, BLACK);
    if (plus) c.rect(2, 0, 2, 6, BLACK);
    return c.bitmap;
}

Ref<BitmapData> solid(Int size, uint32_t color) {
    Canvas c(size, size);
    c.rect(0, 0, size, size, color);
    return c.bitmap;
}

Ref<BitmapData> swatch() {
    Canvas c(16, 16);
    c.rect(0, 0, 16, 16, 0xFF808080);
    c.rect(5, 5, 6, 6, WHITE);
    return c.bitmap;
}

// Four white triangles, 15 wide at the base and 8 deep, in 15 by 15 cells: pointing right,
// down, left, up.
Ref<BitmapData> tooltipArrow() {
    Canvas c(60, 15);
    for (Int d = 0; d < 8; ++d) {
        const Int from = d, len = 15 - 2 * d;
        c.rect(0 + d, from, 1, len, WHITE);        // right: base on the left edge
        c.rect(15 + from, d, len, 1, WHITE);       // down: base on the top edge
        c.rect(30 + 14 - d, from, 1, len, WHITE);  // left: base on the right edge
        c.rect(45 + from, 14 - d, len, 1, WHITE);  // up: base on the bottom edge
    }
    return c.bitmap;
}

// A hand with the index finger up: '#' is white, and every clear pixel beside it becomes
// the black outline.
constexpr std::array<std::string_view, 16> kFinger = {
    "                ",  //
    "     ##         ",  //
    "     ##         ",  //
    "     ##         ",  //
    "     ##         ",  //
    "     ## ## ##   ",  //
    "     ## ## ## # ",  //
    "  #  ########## ",  //
    "  ## ########## ",  //
    "   ############ ",  //
    "   ############ ",  //
    "    ########### ",  //
    "    ##########  ",  //
    "     ########   ",  //
    "     ########   ",  //
    "                ",  //
};

Ref<BitmapData> finger(Int scale) {
    const Int n = static_cast<Int>(kFinger.size());
    auto filled = [&](Int x, Int y) { return x >= 0 && y >= 0 && x < n && y < n && kFinger[y][x] == '#'; };
    Canvas c(n * scale, n * scale);
    for (Int y = 0; y < n; ++y) {
        for (Int x = 0; x < n; ++x) {
            uint32_t color = CLEAR;
            if (filled(x, y))
                color = WHITE;
            else if (filled(x - 1, y) || filled(x + 1, y) || filled(x, y - 1) || filled(x, y + 1))
                color = BLACK;
            if (color != CLEAR) c.rect(x * scale, y * scale, scale, scale, color);
        }
    }
    return c.bitmap;
}

// [SECTION] The table of images

struct Image {
    const char* id;
    Ref<BitmapData> (*draw)();
};

const Image kImages[] = {
    {VxUIAssets::IMG_BUTTON, [] { return buttonStrip(kButtonStates, 3); }},
    {VxUIAssets::IMG_BUTTON_ARROW_DOWN, [] { return arrowButton(0); }},
    {VxUIAssets::IMG_BUTTON_ARROW_LEFT, [] { return arrowButton(1); }},
    {VxUIAssets::IMG_BUTTON_ARROW_RIGHT, [] { return arrowButton(2); }},
    {VxUIAssets::IMG_BUTTON_ARROW_UP, [] { return arrowButton(3); }},
    {VxUIAssets::IMG_BUTTON_THIN, thinButton},
    {VxUIAssets::IMG_BUTTON_TOGGLE,
     [] {
         const Panel six[6] = {kButtonStates[0],  kButtonStates[1],  kButtonStates[2],
                               kToggledStates[0], kToggledStates[1], kToggledStates[2]};
         constexpr Int S = VxUIAssets::IMG_BUTTON_SIZE;
         Canvas c(S, S * 6);
         for (Int i = 0; i < 6; ++i) drawPanel(c, 0, i * S, S, S, six[i]);
         return c.bitmap;
     }},
    {VxUIAssets::IMG_CHECK_MARK, checkMark},
    {VxUIAssets::IMG_CHECK_BOX, [] { return outlinedBox(16, WHITE); }},
    {VxUIAssets::IMG_CHROME,
     [] {
         return chrome(18, {0xFF303030, 0xFFB4B4B4, 0xFF909090, 0xFF6C6C6C, 2, false});
     }},
    {VxUIAssets::IMG_CHROME_LIGHT,
     [] {
         return chrome(18, {0xFF7C7C7C, 0xFFF4F4F4, 0xFFD8D8D8, 0xFFB8B8B8, 2, false});
     }},
    {VxUIAssets::IMG_CHROME_FLAT, [] { return flatPanel(12, 0xFF6A6A6A, 0xFF8A8A8A); }},
    {VxUIAssets::IMG_CHROME_INSET, insetPanel},
    {VxUIAssets::IMG_RADIO, radio},
    {VxUIAssets::IMG_RADIO_DOT, radioDot},
    {VxUIAssets::IMG_TAB,
     [] {
         return chrome(18, {0xFF404040, 0xFFF4F4F4, 0xFFD8D8D8, 0xFFB0B0B0, 2, true});
     }},
    {VxUIAssets::IMG_TAB_BACK,
     [] {
         return chrome(18, {0xFF404040, 0xFFC4C4C4, 0xFFA0A0A0, 0xFF848484, 2, true});
     }},
    {VxUIAssets::IMG_BOX, [] { return outlinedBox(16, WHITE); }},
    {VxUIAssets::IMG_DROPDOWN, dropdownMark},
    {VxUIAssets::IMG_PLUS, [] { return mark(true); }},
    {VxUIAssets::IMG_MINUS, [] { return mark(false); }},
    {VxUIAssets::IMG_HILIGHT, [] { return solid(5, 0xFF2E6BD8); }},
    {VxUIAssets::IMG_INVIS, [] { return solid(5, CLEAR); }},
    {VxUIAssets::IMG_SWATCH, swatch},
    {VxUIAssets::IMG_TOOLTIP_ARROW, tooltipArrow},
    {VxUIAssets::IMG_FINGER_SMALL, [] { return finger(1); }},
    {VxUIAssets::IMG_FINGER_BIG, [] { return finger(2); }},
};

// [SECTION] Documents

constexpr const char* kXmlHeader = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

constexpr const char* kPopup = R"(<data>
	<sprite id="black" x="0" y="0" width="100%" height="100%" color="0x88000000"/>
	<chrome id="back" center_x="true" center_y="true" width="400" height="100"/>
	<text id="title" x="0" y="5" width="back.width" text="$POPUP_TITLE_DEFAULT" align="center">
		<anchor x="back.left" x-flush="left" y="back.top" y-flush="top"/>
	</text>
	<text id="body" x="5" y="5" width="back.width-10" text="$POPUP_BODY_DEFAULT" align="left">
		<anchor x="back.left" x-flush="left" y="title.bottom" y-flush="top"/>
	</text>
	<button id="btn0" y="-5" label="$POPUP_YES">
		<anchor y="back.bottom" y-flush="bottom"/>
		<param type="int" value="0"/>
	</button>
	<button id="btn1" label="$POPUP_NO">
		<anchor y="btn0.top" y-flush="top"/>
		<param type="int" value="1"/>
	</button>
	<button id="btn2" label="$POPUP_CANCEL">
		<anchor y="btn0.top" y-flush="top"/>
		<param type="int" value="2"/>
	</button>
	<mode id="1btn" is_default="true">
		<show id="btn0"/>
		<hide id="btn1,btn2"/>
		<change id="btn0" label="$POPUP_OK" width="back.width*0.25"/>
		<position id="btn0">
			<anchor x="back.center" x-flush="center"/>
		</position>
	</mode>
	<mode id="2btn">
		<show id="btn0,btn1"/>
		<hide id="btn2"/>
		<align axis="horizontal" spacing="10" resize="true">
			<bounds left="back.left" right="back.right-10"/>
			<objects value="btn0,btn1"/>
		</align>
		<change id="btn0" label="$POPUP_OK"/>
		<change id="btn1" label="$POPUP_CANCEL"/>
	</mode>
	<mode id="3btn">
		<show id="btn0,btn1,btn2"/>
		<align axis="horizontal" spacing="5" resize="true">
			<bounds left="back.left+5" right="back.right-5"/>
			<objects value="btn0,btn1,btn2"/>
		</align>
		<change id="btn0" label="$POPUP_YES"/>
		<change id="btn1" label="$POPUP_NO"/>
		<change id="btn2" label="$POPUP_CANCEL"/>
	</mode>
</data>
)";

}  // namespace

Ref<BitmapData> VxUIAssets::drawImage(std::string_view id) {
    for (const Image& image : kImages)
        if (id == image.id) return image.draw();
    return nullptr;
}

String VxUIAssets::documentText(std::string_view id) {
    if (id == XML_DEFAULT_POPUP_ID) return String(kXmlHeader) + kPopup;
    if (id == XML_DEFAULTS_ID || id == XML_DEFAULT_LOADING_SCREEN_ID) return String(kXmlHeader) + "<data/>\n";
    return String();
}

void VxUIAssets::registerAssets(platform::AssetLibrary& library) {
    for (const Image& image : kImages)
        library.addBytes(image.id, platform::AssetType::IMAGE, image.draw()->encodePNG());
    for (const char* id : {XML_DEFAULTS_ID, XML_DEFAULT_POPUP_ID, XML_DEFAULT_LOADING_SCREEN_ID}) {
        const String text = documentText(id);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        library.addBytes("assets/xml/" + String(id) + ".xml", platform::AssetType::TEXT, bytes);
        library.addBytes(id, platform::AssetType::TEXT, std::move(bytes));
    }
}

}  // namespace vexel
