#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxBasic.h"

namespace vexel {

// A plugin that captures the stage (or a region of it) into a bitmap when one of its hot
// keys is released, or when grab is called, and saves captures as PNG files through the
// platform's save dialog. Its state is static: every instance shares it.
class VxScreenGrab : public VxBasic {
    VX_PROPERTIES(VxScreenGrab)
public:
    VxScreenGrab() = default;

    static Ref<platform::Bitmap> screenshot;
    // The clock of the default file name; tests fix it.
    static std::function<std::time_t()> now;

    static void defineHotKeys(std::vector<Int> hotkeys, Bool saveToFile = false, Bool hideMouse = false);
    static void clearHotKeys();
    static void defineCaptureRegion(Int x, Int y, Int width, Int height);
    static void clearCaptureRegion();
    static Ref<platform::Bitmap> grab(const platform::Rectangle* captureRegion = nullptr,
                                      std::optional<Bool> saveToFile = std::nullopt, Bool hideMouse = false);
    // The dialog chooses the path; the name is not passed on.
    static void save(const String& fileName = "");
    static String fixFilename(const String& fileName);

    void update(Float elapsed) override;
    void destroy() override;

private:
    static std::optional<std::vector<Int>> _hotkeys;
    static Bool _autoSave;
    static Bool _autoHideMouse;
    static std::optional<platform::Rectangle> _region;
};

}  // namespace vexel
