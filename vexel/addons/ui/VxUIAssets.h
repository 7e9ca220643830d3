#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The widget library's default skin: the asset ids of the images widgets load when given
// none, the slice lists of the nine-slice images, the frame size of the default buttons,
// and the ids of the library's XML documents.
//
// The images are drawn here, pixel by pixel; registerAssets lists them and the documents
// in an asset library at start-up, beside the engine's own images. Every nine-slice image
// keeps its middle rows and columns uniform, so that a panel stretches without seams.
class VxUIAssets {
public:
    VxUIAssets() = delete;

    // Three 18 by 18 frames stacked: normal, highlighted, pressed.
    static constexpr const char* IMG_BUTTON = "vexel/vexel-ui/img/button.png";
    static constexpr const char* IMG_BUTTON_ARROW_DOWN = "vexel/vexel-ui/img/button_arrow_down.png";
    static constexpr const char* IMG_BUTTON_ARROW_LEFT = "vexel/vexel-ui/img/button_arrow_left.png";
    static constexpr const char* IMG_BUTTON_ARROW_RIGHT = "vexel/vexel-ui/img/button_arrow_right.png";
    static constexpr const char* IMG_BUTTON_ARROW_UP = "vexel/vexel-ui/img/button_arrow_up.png";
    static constexpr const char* IMG_BUTTON_THIN = "vexel/vexel-ui/img/button_thin.png";
    // Six frames: normal, highlighted, pressed, then the same toggled.
    static constexpr const char* IMG_BUTTON_TOGGLE = "vexel/vexel-ui/img/button_toggle.png";
    static constexpr Int IMG_BUTTON_SIZE = 18;
    static constexpr const char* IMG_CHECK_MARK = "vexel/vexel-ui/img/check_mark.png";
    static constexpr const char* IMG_CHECK_BOX = "vexel/vexel-ui/img/check_box.png";
    static constexpr const char* IMG_CHROME = "vexel/vexel-ui/img/chrome.png";
    static constexpr const char* IMG_CHROME_LIGHT = "vexel/vexel-ui/img/chrome_light.png";
    static constexpr const char* IMG_CHROME_FLAT = "vexel/vexel-ui/img/chrome_flat.png";
    static constexpr const char* IMG_CHROME_INSET = "vexel/vexel-ui/img/chrome_inset.png";
    static constexpr const char* IMG_RADIO = "vexel/vexel-ui/img/radio.png";
    static constexpr const char* IMG_RADIO_DOT = "vexel/vexel-ui/img/radio_dot.png";
    static constexpr const char* IMG_TAB = "vexel/vexel-ui/img/tab.png";
    static constexpr const char* IMG_TAB_BACK = "vexel/vexel-ui/img/tab_back.png";
    static constexpr const char* IMG_BOX = "vexel/vexel-ui/img/box.png";
    static constexpr const char* IMG_DROPDOWN = "vexel/vexel-ui/img/dropdown_mark.png";
    static constexpr const char* IMG_PLUS = "vexel/vexel-ui/img/plus_mark.png";
    static constexpr const char* IMG_MINUS = "vexel/vexel-ui/img/minus_mark.png";
    static constexpr const char* IMG_HILIGHT = "vexel/vexel-ui/img/hilight.png";
    static constexpr const char* IMG_INVIS = "vexel/vexel-ui/img/invis.png";
    static constexpr const char* IMG_SWATCH = "vexel/vexel-ui/img/swatch.png";
    // Four 15 by 15 arrows side by side, pointing right, down, left and up.
    static constexpr const char* IMG_TOOLTIP_ARROW = "vexel/vexel-ui/img/tooltip_arrow.png";
    static constexpr const char* IMG_FINGER_SMALL = "vexel/vexel-ui/img/finger_small.png";
    static constexpr const char* IMG_FINGER_BIG = "vexel/vexel-ui/img/finger_big.png";

    static constexpr const char* SLICE9_BUTTON = "6,6,11,11";
    static constexpr const char* SLICE9_BUTTON_THIN = "2,2,15,15";
    static constexpr const char* SLICE9_BUTTON_TOGGLE = "6,6,11,11";
    static constexpr const char* SLICE9_TAB = "6,6,11,11";

    // Document ids, without extension; U::xml finds them under "assets/xml/" + id + ".xml".
    static constexpr const char* XML_DEFAULTS_ID = "vexel/vexel-ui/xml/defaults";
    static constexpr const char* XML_DEFAULT_POPUP_ID = "vexel/vexel-ui/xml/default_popup";
    static constexpr const char* XML_DEFAULT_LOADING_SCREEN_ID = "vexel/vexel-ui/xml/default_loading_screen";

    // The picture of one image id; null for an id that is not one of the skin's.
    static Ref<platform::BitmapData> drawImage(std::string_view id);
    // The text of one document id; empty for an id that is not one of the library's.
    static String documentText(std::string_view id);
    // Lists every skin image (as PNG) and document in the library: each image under its id,
    // each document under its id and under the asset id U::xml reads for it.
    static void registerAssets(platform::AssetLibrary& library);
};

}  // namespace vexel
