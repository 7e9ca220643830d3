/*
 * Builds the tables through which tooltip data and its style are read and written by text name.
 * Each table is filled by a lambda on the first call and kept in a function static, so later calls
 * return the same object and its reference stays valid. Plain members are bound by member pointer,
 * while handles go through getter and setter pairs. The style's arrow is the one member converted
 * on the way, between a graphic asset and an optional text.
 */
#include "vexel/addons/ui/TooltipData.h"
#include "vexel/addons/ui/TooltipStyle.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

const VxPropertyRegistry& TooltipStyle::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.TooltipStyle");
        // The handle setters receive a raw pointer and store a new Ref made from it, so the record
        // then shares that object instead of copying it.
        VxPropertyRegistry::Builder<TooltipStyle>(reg)
            .object<FontDef>(
                "titleFormat", [](TooltipStyle& s) { return s.titleFormat; },
                [](TooltipStyle& s, FontDef* v) { s.titleFormat = Ref<FontDef>(v); })
            .object<FontDef>(
                "bodyFormat", [](TooltipStyle& s) { return s.bodyFormat; },
                [](TooltipStyle& s, FontDef* v) { s.bodyFormat = Ref<FontDef>(v); })
            .object<BorderDef>(
                "titleBorder", [](TooltipStyle& s) { return s.titleBorder; },
                [](TooltipStyle& s, BorderDef* v) { s.titleBorder = Ref<BorderDef>(v); })
            .object<BorderDef>(
                "bodyBorder", [](TooltipStyle& s) { return s.bodyBorder; },
                [](TooltipStyle& s, BorderDef* v) { s.bodyBorder = Ref<BorderDef>(v); })
            .object<VxPoint>(
                "titleOffset", [](TooltipStyle& s) { return s.titleOffset; },
                [](TooltipStyle& s, VxPoint* v) { s.titleOffset = Ref<VxPoint>(v); })
            .object<VxPoint>(
                "bodyOffset", [](TooltipStyle& s) { return s.bodyOffset; },
                [](TooltipStyle& s, VxPoint* v) { s.bodyOffset = Ref<VxPoint>(v); })
            .field("titleWidth", &TooltipStyle::titleWidth)
            .field("bodyWidth", &TooltipStyle::bodyWidth)
            .field("background", &TooltipStyle::background)
            .field("borderSize", &TooltipStyle::borderSize)
            .field("borderColor", &TooltipStyle::borderColor)
            .prop(
                "arrow",
                [](TooltipStyle& s) -> std::optional<String> {
                    // The text form carries an asset id only: an arrow that has no id reads as
                    // absent here, while an empty id still reads as an empty text.
                    if (const String* id = s.arrow.assetId()) return *id;
                    return std::nullopt;
                },
                [](TooltipStyle& s, std::optional<String> v) {
                    // The test is on the optional and not on the text, so an empty text builds an
                    // asset with an empty id, and only an absent one resets the arrow to none.
                    s.arrow = v ? VxGraphicAsset(std::move(*v)) : VxGraphicAsset();
                })
            .field("autoSizeVertical", &TooltipStyle::autoSizeVertical)
            .field("autoSizeHorizontal", &TooltipStyle::autoSizeHorizontal)
            .field("leftPadding", &TooltipStyle::leftPadding)
            .field("rightPadding", &TooltipStyle::rightPadding)
            .field("topPadding", &TooltipStyle::topPadding)
            .field("bottomPadding", &TooltipStyle::bottomPadding);
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& TooltipData::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.TooltipData");
        // Setting the anchor or style by name swaps the handle in this record. Holders of the
        // record see the new object, but whoever kept a Ref to the old one still has the old one.
        VxPropertyRegistry::Builder<TooltipData>(reg)
            .field("title", &TooltipData::title)
            .field("body", &TooltipData::body)
            .object<Anchor>(
                "anchor", [](TooltipData& d) { return d.anchor; },
                [](TooltipData& d, Anchor* v) { d.anchor = Ref<Anchor>(v); })
            .object<TooltipStyle>(
                "style", [](TooltipData& d) { return d.style; },
                [](TooltipData& d, TooltipStyle* v) { d.style = Ref<TooltipStyle>(v); })
            .field("delay", &TooltipData::delay)
            .field("moving", &TooltipData::moving)
            .field("init", &TooltipData::init);
        return reg;
    }();
    return r;
}

}  // namespace vexel
