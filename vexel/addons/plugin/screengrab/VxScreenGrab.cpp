/*
 * Captures the stage into a bitmap kept in screenshot and optionally saves it as a PNG. update
 * watches the hot keys and calls grab with the stored settings; grab chooses the region, captures,
 * and calls save when asked. save encodes the latest capture at once but writes it only when the
 * dialog reports a path. The settings are static, so a change made through one instance affects
 * all of them.
 */
#include "vexel/addons/plugin/screengrab/VxScreenGrab.h"

#include <cmath>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/FileDialog.h"
#include "platform/core/Trace.h"
#include "platform/geom/Matrix.h"
#include "platform/storage/AtomicFile.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Ref<platform::Bitmap> VxScreenGrab::screenshot;
std::function<std::time_t()> VxScreenGrab::now = [] { return std::time(nullptr); };
// Unset until hot keys are first defined, and an empty list after clearing; update treats both as
// no hot keys.
std::optional<std::vector<Int>> VxScreenGrab::_hotkeys;
Bool VxScreenGrab::_autoSave = false;
Bool VxScreenGrab::_autoHideMouse = false;
std::optional<platform::Rectangle> VxScreenGrab::_region;

void VxScreenGrab::defineHotKeys(std::vector<Int> hotkeys, Bool saveToFile, Bool hideMouse) {
    _hotkeys = std::move(hotkeys);
    _autoSave = saveToFile;
    _autoHideMouse = hideMouse;
}

void VxScreenGrab::clearHotKeys() {
    _hotkeys = std::vector<Int>();
    _autoSave = false;
    _autoHideMouse = false;
}

void VxScreenGrab::defineCaptureRegion(Int x, Int y, Int width, Int height) {
    _region = platform::Rectangle(x, y, width, height);
}

void VxScreenGrab::clearCaptureRegion() { _region.reset(); }

// The region comes from the argument first, then from defineCaptureRegion, and otherwise is the
// whole stage. Without an application or with an empty region the result is still a bitmap, but
// nothing is captured into it.
Ref<platform::Bitmap> VxScreenGrab::grab(const platform::Rectangle* captureRegion,
                                         std::optional<Bool> saveToFile, Bool hideMouse) {
    platform::Application* app = platform::Application::current();
    platform::Rectangle bounds;
    if (captureRegion)
        bounds = *captureRegion;
    else if (_region)
        bounds = *_region;
    else if (app)
        bounds = platform::Rectangle(0, 0, app->stage().stageWidth, app->stage().stageHeight);
    // Sizes are rounded down to whole pixels, so a width of 100.9 gives 100, and negative ones
    // become 0.
    const Int w = std::max(0, num::toInt(std::floor(bounds.width)));
    const Int h = std::max(0, num::toInt(std::floor(bounds.height)));
    auto bitmap = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(w, h, true, 0x00000000u));
    // Moves the region's corner to the bitmap's corner: with a region at x 40, stage x 50 lands in
    // column 10.
    const platform::Matrix m(1, 0, 0, 1, -bounds.x, -bounds.y);
    const Bool hide = hideMouse && VxG::mouse;
    if (hide) VxG::mouse->set_visible(false);
    if (app && w > 0 && h > 0) app->captureStage(*bitmap->bitmapData, m);
    if (hide) VxG::mouse->set_visible(true);
    // Stored before saving, because save reads the shared screenshot rather than taking a bitmap.
    screenshot = bitmap;
    if (saveToFile.value_or(false)) save();
    return bitmap;
}

void VxScreenGrab::save(const String&) {
    if (!screenshot || !screenshot->bitmapData) return;
    // The bytes are taken now: later frames must not change what is saved.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(screenshot->bitmapData->encodePNG());
    platform::FileDialog::current().browse(
        platform::FileDialog::Type::SAVE, "*.png", platform::documentsDirectory(), fixFilename(""),
        &fixFilename, [bytes](std::optional<String> path) {
            // No path means no file was chosen, so nothing is written. The chosen name goes
            // through fixFilename again, as it may lack the extension.
            if (!path) return;
            const String file = fixFilename(*path);
            const platform::AtomicWriteResult written = platform::writeFileAtomically(
                file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            if (!written.ok) VX_TRACE("VxScreenGrab", "save", written.message());
        });
}

String VxScreenGrab::fixFilename(const String& fileName) {
    if (fileName.empty()) {
        const std::time_t t = now ? now() : std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char text[32] = {};
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        String stamp(text);
        // Colons are not accepted in file names on some systems, so 04:05:06 becomes 04-05-06.
        for (char& c : stamp)
            if (c == ':') c = '-';
        return "grab-" + stamp + ".png";
    }
    // The size test keeps the subtraction from wrapping around on short names. "shot" becomes
    // "shot.png", while "shot.png" is returned unchanged.
    if (fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".png") == 0) return fileName;
    return fileName + ".png";
}

void VxScreenGrab::update(Float) {
    if (!_hotkeys || _hotkeys->empty() || !VxG::keys) return;
    // The null region lets a region set by defineCaptureRegion apply to hot key captures too.
    if (VxG::keys->anyJustReleased(std::span<const Int>(*_hotkeys))) grab(nullptr, _autoSave, _autoHideMouse);
}

// Clears the shared region and hot keys, so capturing by key stops for every instance. The last
// screenshot is kept.
void VxScreenGrab::destroy() {
    clearCaptureRegion();
    clearHotKeys();
    VxBasic::destroy();
}

const VxPropertyRegistry& VxScreenGrab::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.plugin.screengrab.VxScreenGrab", &VxBasic::staticProperties(),
                               &vxToParent<VxScreenGrab, VxBasic>);
        return reg;
    }();
    return r;
}

}  // namespace vexel
