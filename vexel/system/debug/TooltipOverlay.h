#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/text/TextField.h"
#include "vexel/VxTypes.h"

namespace vexel {

// One debugger tooltip: a box of text that shows beside the pointer while it rests on its
// owner (the owner's "mouseOver" and "mouseOut") and keeps itself on the stage.
class TooltipOverlay : public platform::Sprite {
public:
    static constexpr uint32_t BG_COLOR = 0xFF3A3A3Au;
    static constexpr Float TEXT_ALPHA = 0.8;
    static constexpr Float MARGIN_X = 10;
    static constexpr Float MARGIN_Y = 10;

    // A size of 0 or less on an axis fits the box to the text on that axis. The box holds
    // listeners on the owner but does not keep it.
    TooltipOverlay(platform::Sprite* owner, const String& text, Float width = 0, Float height = 0);
    ~TooltipOverlay() override;

    Ref<platform::TextField> textField;
    platform::Sprite* owner = nullptr;
    std::optional<platform::Point> maxSize;

    void destroy();
    void resize(Float width, Float height);
    void reposition(Float x, Float y);
    void setVisible(Bool value);
    void setText(const String& text);
    void toggleVisible() { setVisible(!visible); }
    void putOnTop();
    void update() {}
    void updateSize();
    void ensureOnScreen();
    void handleMouseEvents(platform::Event& event);

    Int get_boxWidth() const { return _width; }
    Int get_boxHeight() const { return _height; }

private:
    Int _width = 0;
    Int _height = 0;
    Ref<platform::Bitmap> _background;
    Ref<platform::Bitmap> _shadow;
    // Keeps the owner's listeners removable after the owner has gone.
    WeakRef<platform::Sprite> _ownerHandle;
};

}  // namespace vexel
