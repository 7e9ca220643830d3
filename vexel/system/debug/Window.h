#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/text/TextField.h"
#include "vexel/VxTypes.h"
#include "vexel/system/debug/DebuggerPointerRouter.h"
#include "vexel/system/ui/VxSystemButton.h"

namespace vexel {

// A debugger panel on the platform's display list: a title bar to drag it by, an optional
// icon, a resize handle, an optional close button and, for windows without a close button,
// a visibility remembered in the shared save record ("windowSettings", one Boolean per
// window in creation order). The window's origin is the top-left corner of its title bar;
// its height includes the title bar.
class Window : public platform::Sprite {
public:
    static constexpr uint32_t BG_COLOR = 0xDD5F5F5Fu;
    static constexpr uint32_t HEADER_COLOR = 0xBB000000u;
    static constexpr Float HEADER_ALPHA = 0.8;
    static constexpr Int HEADER_HEIGHT = 15;
    // Windows without a close button made so far; the next one takes it as its _id.
    static inline Int windowAmount = 0;
    // Entries made when the save holds no (or no usable) list.
    static constexpr Int DEFAULT_SAVED_WINDOWS = 10;

    Window(const String& title, const Ref<platform::BitmapData>& icon = nullptr, Float width = 0,
           Float height = 0, Bool resizable = true, const platform::Rectangle* bounds = nullptr,
           Bool closable = false, Bool alwaysOnTop = true);
    ~Window() override;

    std::optional<platform::Point> minSize;
    std::optional<platform::Point> maxSize;
    // A button elsewhere that mirrors this window's visibility; not owned.
    Ref<VxSystemButton> toggleButton;

    // Releases the parts and the listeners; the window stays in its parent.
    virtual void destroy();
    void close() { destroy(); }
    void resize(Float width, Float height);
    void reposition(Float x, Float y);
    // The area the window must stay in (null: none); does not move or resize it.
    void updateBounds(const platform::Rectangle* bounds);
    void setVisible(Bool value);
    virtual void toggleVisible();
    void putOnTop();
    void loadSaveData();
    virtual void update() {}

    void init(platform::Event* event = nullptr);
    void onMouseMove(platform::Event* event = nullptr);
    void onMouseDown(platform::Event* event = nullptr);
    void onMouseUp(platform::Event* event = nullptr);
    void bound();
    void updateSize();

    Int get_width() const { return _width; }
    Int get_height() const { return _height; }
    Int get_id() const { return _id; }
    Bool get_resizable() const { return _resizable; }
    Bool get_closable() const { return _closable; }
    Bool get_alwaysOnTop() const { return _alwaysOnTop; }
    Bool get_dragging() const { return _dragging; }
    Bool get_resizing() const { return _resizing; }
    Bool get_overHeader() const { return _overHeader; }
    Bool get_overHandle() const { return _overHandle; }
    const std::optional<platform::Rectangle>& get_bounds() const { return _bounds; }
    const Ref<platform::Bitmap>& get_background() const { return _background; }
    const Ref<platform::Bitmap>& get_header() const { return _header; }
    const Ref<platform::Bitmap>& get_shadow() const { return _shadow; }
    const Ref<platform::Bitmap>& get_handle() const { return _handle; }
    const Ref<platform::Bitmap>& get_icon() const { return _icon; }
    const Ref<platform::TextField>& get_title() const { return _title; }
    const Ref<VxSystemButton>& get_closeButton() const { return _closeButton; }

protected:
    Int _width = 0;
    Int _height = 0;
    std::optional<platform::Rectangle> _bounds;
    Ref<platform::Bitmap> _background;
    Ref<platform::Bitmap> _header;
    Ref<platform::Bitmap> _shadow;
    Ref<platform::TextField> _title;
    Ref<platform::Bitmap> _handle;
    Ref<platform::Bitmap> _icon;
    Ref<VxSystemButton> _closeButton;
    Bool _overHeader = false;
    Bool _overHandle = false;
    std::optional<platform::Point> _drag;
    Bool _dragging = false;
    Bool _resizing = false;
    Bool _resizable = true;
    Bool _closable = false;
    Bool _alwaysOnTop = true;
    Int _id = 0;

private:
    // The stage that holds this window's listeners while it has them.
    WeakRef<platform::Stage> _listeningStage;
    Bool _listeningForFrames = false;
    Bool _listeningForPresses = false;
    Ref<DebuggerPointerRouter> _router;
};

}  // namespace vexel
