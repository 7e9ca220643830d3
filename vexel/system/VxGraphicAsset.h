#pragma once

#include <string_view>
#include <utility>
#include <variant>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The forms in which engine calls accept an image: a graphic, a bitmap, a class whose
// instances are bitmaps, or an asset id. Null is none of them.
class VxGraphicAsset {
public:
    VxGraphicAsset() = default;
    VxGraphicAsset(std::nullptr_t) {}
    VxGraphicAsset(Ref<VxGraphic> graphic) {
        if (graphic) value_ = std::move(graphic);
    }
    VxGraphicAsset(Ref<platform::BitmapData> bitmap) {
        if (bitmap) value_ = std::move(bitmap);
    }
    template <class B>
    requires(std::is_convertible_v<B*, platform::BitmapData*> && !std::is_same_v<B, platform::BitmapData>)
        VxGraphicAsset(const Ref<B>& bitmap)
        : VxGraphicAsset(Ref<platform::BitmapData>(bitmap)) {}
    VxGraphicAsset(const VxClass& bitmapClass) : value_(&bitmapClass) {}
    VxGraphicAsset(String assetId) : value_(std::move(assetId)) {}
    VxGraphicAsset(const char* assetId) {
        if (assetId) value_ = String(assetId);
    }
    VxGraphicAsset(std::string_view assetId) : value_(String(assetId)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    // Null unless the asset is of that form.
    Ref<VxGraphic> graphic() const;
    Ref<platform::BitmapData> bitmap() const;
    const VxClass* bitmapClass() const;
    const String* assetId() const { return std::get_if<String>(&value_); }

private:
    std::variant<std::monostate, Ref<VxGraphic>, Ref<platform::BitmapData>, const VxClass*, String> value_;
};

}  // namespace vexel
