#pragma once

#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "vexel/system/VxBasePreloader.h"

namespace vexel {

// The engine's loading screen: a dark blue picture at double pixel size with the engine
// logo and its glow, corner decorations, scan lines, a progress bar and a line with the
// engine's version and the percent loaded.
class VxPreloader : public VxBasePreloader {
public:
    explicit VxPreloader(Float minDisplayTime = 0);

    void create() override;
    void update(Float percent) override;
    void destroy() override;

    // The embedded images: a light glow behind the logo and a frame of corner marks.
    static Ref<platform::BitmapData> graphicLogoLight(Int, Int);
    static Ref<platform::BitmapData> graphicLogoCorners(Int, Int);

private:
    // Container of everything drawn, scaled by 2: the background, the light behind the logo,
    // the bar, the text, the logo, its glow, the corners and the scan lines, bottom up.
    Ref<platform::Sprite> _buffer;
    Ref<platform::Bitmap> _bmpBar;
    Ref<platform::TextField> _text;
    Ref<platform::Sprite> _logo;
    Ref<platform::Sprite> _logoGlow;
    uint32_t _randomState = 0x9E3779B9u;
    // Uniform in [0, 1), for the flickering phases.
    Float nextRandom();
};

}  // namespace vexel
