#pragma once

#include <optional>

#include "vexel/VxSprite.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// A widget sprite: it remembers the asset its picture came from, so that resize loads a
// scaled copy of that source (never a copy of a copy), optionally keeping an aspect ratio
// and one relative point of the sprite in place.
class VxUISprite : public VxSprite, public IVxUIWidget, public IResizable {
    VX_CLASS_NAME(VxUISprite, "vexel.addons.ui.VxUISprite");
    VX_PROPERTIES(VxUISprite)
public:
    // Which side follows the other when a ratio is kept.
    static constexpr Int RESIZE_RATIO_X = 0;  // the width follows the height
    static constexpr Int RESIZE_RATIO_Y = 1;  // the height follows the width
    static constexpr Int RESIZE_RATIO_UNKNOWN = -1;

    explicit VxUISprite(Float x = 0, Float y = 0, const VxGraphicAsset& graphic = nullptr);
    ~VxUISprite() override;

    // [SECTION] Fields
    // The sprite sends no events itself; the widget interface asks for the switch.
    Bool broadcastToVxUI = true;
    String name;
    // The widget this sprite belongs to, for code that needs to find it; not owned.
    VxBasic* ptr_owner = nullptr;
    Bool recycled = false;
    // Width over height kept by resize; 0 or less keeps none.
    Float resize_ratio = 0;
    Int resize_ratio_axis = RESIZE_RATIO_Y;
    // The relative point that stays in place on resize ((0.5, 0.5): the centre); pooled.
    Ref<VxPoint> resize_point;
    // The cache or asset key of the picture loaded through loadGraphic.
    const String& get_originalKey() const { return _originalKey; }

protected:
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<VxUISprite>(); }

private:
    String _originalKey;

public:
    // [SECTION] Graphic and size
    // The sprite's loadGraphic, then the loaded graphic's asset key (else its cache key)
    // becomes the source that resize scales.
    VxSprite* loadGraphic(const VxGraphicAsset& graphic, Bool animated = false, Int width = 0, Int height = 0,
                          Bool unique = false, std::optional<String> key = std::nullopt) override;
    // The sprite's own loadGraphic: the source key stays as it is.
    VxSprite* loadFromScaledGraphic(const VxGraphicAsset& graphic, Bool animated = false, Int width = 0,
                                    Int height = 0, Bool unique = false,
                                    std::optional<String> key = std::nullopt);
    void loadGraphicAtScale(const String& assetId, Float width, Float height);
    void resize(Float w, Float h) override;
    Float set_resize_ratio(Float value) { return resize_ratio = value; }
    // A copy of the point (null keeps the current one); returns the sprite's point.
    Ref<VxPoint> set_resize_point(const Ref<VxPoint>& point);
    void recycle() { recycled = true; }
    void destroy() override;

    // [SECTION] Widget
    Float get_width() override { return VxSprite::get_width(); }
    Float set_width(Float value) override { return VxSprite::set_width(value); }
    Float get_height() override { return VxSprite::get_height(); }
    Float set_height(Float value) override { return VxSprite::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
};

}  // namespace vexel
