#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/BorderDef.h"
#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/Rounding.h"
#include "vexel/addons/ui/VxUIFwd.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIIndex.h"
#include "vexel/addons/ui/VxUIValue.h"
#include "vexel/addons/ui/XmlNode.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/IFireTongue.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxGraphicAsset.h"

namespace vexel {

class TooltipData;
class VxUIDropDownMenu;
class VxUINumericStepper;
class VxText;
class VxUI9SliceSprite;
class VxUIBar;
class VxUICheckBox;
class VxUIInputText;
class VxUILine;
class VxUIRadioGroup;
class VxUIRegion;
class VxUISprite;
class VxUITabMenu;
class VxUIText;
class VxUITileTest;

// The layout container: a widget group that holds every widget built from one layout
// document and the indexes by which screens and the loader find them again (assets by id,
// groups, tags, definitions, variables and modes). It is a receiver on the widget event
// route: the events and requests of its widgets, and its own, go on to the receiver it was
// given. A nested container (a "layout" element) has the enclosing container as receiver
// and parent index, so lookups that fail in it go on up the chain.
//
// The receiver and the parent are back-pointers (their owners outlive the container, which
// clears them on destroy). Everything runs on the main thread.
//
// Sections: the event route, construction, the asset registry, focus and input delay,
// loading (VxUILoad.cpp), modes, conditionals, variables and parameter lists
// (VxUIModes.cpp), and the geometry and load conditions the pipeline calls
// (VxUIGeometry.cpp).
class VxUI : public VxUIGroup, public IEventGetter {
    VX_CLASS_NAME(VxUI, "vexel.addons.ui.VxUI");
    VX_PROPERTIES(VxUI)
public:
    using Variables = VxUIVariables;
    using TextFallback = VxUITextFallback;
    // Builds one element type: the container, the prepared element (definitions merged,
    // node conditions applied) and the element as the build pass met it. Null builds nothing.
    using Builder = std::function<Ref<VxSprite>(VxUI& ui, const XmlNode& data, const XmlNode& written)>;

    // A variable condition: name, operator, value, nothing trimmed.
    struct VarValue {
        String variable;
        String value;
        String op;
    };
    // The size bounds of an element; an absent minimum is 0, an absent maximum infinity.
    struct SizeBounds {
        Float min_width = 0;
        Float min_height = 0;
        Float max_width = std::numeric_limits<Float>::infinity();
        Float max_height = std::numeric_limits<Float>::infinity();
    };

    // Limits that keep outside documents from hanging or exhausting a load.
    static constexpr Int MAX_INJECTIONS = 256;
    static constexpr Int MAX_NESTING = 64;

    // [SECTION] The event route
    // The deepest open state, when it is a UI state, receives what widgets raise; a UI
    // state under any open sub-state receives nothing.
    static void event(std::string_view name, IVxUIWidget* sender, const VxUIValue& data = {},
                      const VxUIParams* params = nullptr);
    static void event(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                      const std::optional<VxUIParams>& params) {
        event(name, sender, data, params ? &*params : nullptr);
    }
    // Null when the leaf is no UI state.
    static VxUIValue request(std::string_view name, IVxUIWidget* sender, const VxUIValue& data = {},
                             const VxUIParams* params = nullptr);
    static void forceFocus(Bool on, IVxUIWidget* widget);
    static IVxUIState* getLeafUIState();
    static std::shared_ptr<IFireTongue> getTongue();
    // The font file of a face and style; the leaf UI state's provider maps the face first.
    static String font(std::string_view face, const std::optional<String>& style = String(),
                       const std::optional<String>& extension = String(".ttf"));
    // The size to draw a font file at: the leaf UI state's provider's, else the size given.
    static Int fontSize(const String& file, Int size);

    // [SECTION] Construction
    // Two-phase: the container is built and then, when there is data, loaded.
    static Ref<VxUI> create(const XmlNode& data = {}, IEventGetter* receiver = nullptr,
                            VxUI* parent = nullptr, std::shared_ptr<IFireTongue> provider = nullptr,
                            const String& liveFilePath = "", const Variables* variables = nullptr);
    explicit VxUI(IEventGetter* receiver = nullptr, VxUI* parent = nullptr,
                  std::shared_ptr<IFireTongue> provider = nullptr, const Variables* variables = nullptr);
    ~VxUI() override;

    void destroy() override;
    void update(Float elapsed) override;
    void setSuperIndex(VxUI* container) { _superIndexUI = container; }

    // The element builders by lower-cased element type. The container's own elements are
    // registered from the start; widget libraries add theirs (a later entry replaces one).
    static void registerBuilder(const String& type, Builder builder);
    static const Builder* findBuilder(std::string_view type);

    // [SECTION] Fields
    Bool do_safe_input_delay = true;
    Float safe_input_delay_time = 0.01;
    Bool failed = false;
    Float failed_by = 0;
    // Accepted by the constructor and never stored.
    std::optional<String> liveFilePath;
    TextFallback getTextFallback;
    // The widget lists the widget cursor walks; null until a "cursor" element has a list.
    std::optional<std::vector<std::vector<Ref<VxSprite>>>> cursorLists;

    // The document last given to load.
    const XmlNode& get_data() const { return _data; }
    // The post-load pass of load has begun.
    Bool get_postLoaded() const { return _postLoaded; }
    // Point-size multipliers (a "point_size" element sets them).
    Float get_pointX() const { return _pointX; }
    Float get_pointY() const { return _pointY; }

private:
    XmlNode _data;
    Bool _postLoaded = false;
    Float _pointX = 1.0;
    Float _pointY = 1.0;
    Float _safe_input_delay_elapsed = 0;
    // The document's failure elements, collected while loading.
    std::optional<std::vector<XmlNode>> _failure_checks;

public:
    // The receiver is set and is the leaf UI state.
    Bool get_isRoot() const;
    const std::shared_ptr<IFireTongue>& get_tongue() const { return _ptr_tongue; }
    const std::shared_ptr<IFireTongue>& set_tongue(std::shared_ptr<IFireTongue> provider);
    IVxUIWidget* get_focus() const { return _focus ? asWidget(_focus.get()) : nullptr; }
    IVxUIWidget* set_focus(IVxUIWidget* widget);
    const String& get_currMode() const { return _curr_mode; }
    const String& set_currMode(const String& mode);
    IEventGetter* get_receiver() const { return _ptr; }
    VxUI* get_superIndex() const { return _superIndexUI; }

    // [SECTION] IEventGetter
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override;
    void callEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                   const VxUIParams* params) {
        getEvent(name, sender, data, params);
    }
    VxUIValue getRequest(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                         const VxUIParams* params) override;

    // [SECTION] Asset registry
    // False, changing nothing, when this index already holds the key (or the asset is no
    // widget); otherwise the asset joins the named group (or the container) and the index.
    Bool addAsset(const Ref<VxSprite>& asset, const String& key, const String& groupName = "",
                  Bool recursive = false);
    Ref<VxSprite> getAsset(std::string_view key, Bool recursive = true) const;
    Bool hasAsset(std::string_view key, Bool recursive = true) const;
    Ref<VxText> getVxText(std::string_view key, Bool recursive = true) const;
    std::vector<Ref<VxSprite>> getAllAssets() const;
    std::vector<String> getAssetKeys() const;
    // None when the tag is not registered or lists no ids.
    std::optional<std::vector<Ref<VxSprite>>> getAssetsWithTag(std::string_view tag) const;
    Ref<VxUIGroup> getGroup(std::string_view key, Bool recursive = true) const;
    Ref<VxUIGroup> getAssetGroup(const std::optional<String>& key = std::nullopt,
                                 VxSprite* asset = nullptr) const;
    // Only this index. With destroy the asset is destroyed and null returned.
    Ref<VxSprite> removeAsset(std::string_view key, Bool destroy = true);
    Ref<VxSprite> replaceAsset(std::string_view key, const Ref<VxSprite>& replacement, Bool centerX = true,
                               Bool centerY = true, Bool destroyOld = true);
    void replaceInGroup(VxSprite* old, const Ref<VxSprite>& replacement, Bool splice = false);
    void showThing(std::string_view key, Bool visibility = true, std::optional<Bool> active = std::nullopt);
    void showAsset(std::string_view key, Bool visibility, std::optional<Bool> active = std::nullopt);
    void showGroup(std::string_view key, Bool visibility, std::optional<Bool> active = std::nullopt);
    Bool toggleShow(std::string_view key);
    void sendToFront(std::string_view name, Bool recursive = true);
    void sendToBack(std::string_view name, Bool recursive = true);
    void sendTo(VxSprite* asset, Int direction);
    void addTags(const std::vector<String>& tags, const String& id);
    // The value of a reference in a layout expression ("btn.right", "bottom", "12.5").
    Float getAssetProperty(Int index, std::string_view target, std::string_view str) const;
    static Int thisWidth();
    static Int thisHeight();

    // [SECTION] Focus, localisation and clean-up
    void onFocus(IVxUIWidget* widget);
    void onFocusLost(IVxUIWidget* widget);
    // Suppresses (or frees) the pointer input of a clickable asset; a group that is not
    // clickable passes it on to its members. A drop-down menu that is the exception is
    // left alone.
    static void setWidgetSuppression(VxSprite* asset, VxSprite* exception, Bool suppressed = true);
    void addToCleanup(const String& key);
    void addToScaledAssets(const String& key);
    // Drops the listed cached bitmaps; later additions are ignored.
    void cleanup();
    const std::optional<std::vector<String>>& get_assetsToCleanUp() const { return _assetsToCleanUp; }
    const std::optional<std::vector<String>>& get_scaledAssets() const { return _scaledAssets; }

    // [SECTION] Loading
    // Replaces the indexes (variables survive) and loads the document element; null data
    // only reports "finish_load". The element is edited (injections, definitions taken out):
    // pass a copy of a shared document. Errors of the document travel to the caller.
    void load(const XmlNode& data);
    Ref<VxUI> createUI(const XmlNode& data);
    void _loadSub(const XmlNode& data, Int depth = 0);
    Ref<VxSprite> _loadThing(const String& type, const XmlNode& data);
    Ref<VxSprite> loadThing(const String& type, const XmlNode& data) { return _loadThing(type, data); }
    // The element with its definitions merged and node conditions applied; null when its
    // load conditions fail.
    XmlNode loadThingGetInfo(const XmlNode& data);
    void _loadGlobals(const XmlNode& data, VxSprite* thing);
    Ref<VxUI> _loadLayout(const XmlNode& data);
    void postLoad(const XmlNode& data);
    void _postLoadThing(const String& type, const XmlNode& data, Int depth = 0);
    void _onFinishLoad();
    XmlNode getDefinition(std::string_view key, Bool recursive = true) const;
    static Int _loadTileRule(const XmlNode& data);
    static XmlNode unparentXML(XmlNode data);
    Ref<VxUIRegion> _loadRegion(const XmlNode& data);
    // A checkerboard whose square tiles fill the element's size (at least 2 pixels a side).
    Ref<VxUITileTest> _loadTileTest(const XmlNode& data);

    // [SECTION] Modes, conditionals, variables and parameter lists
    void setMode(const String& modeId, const String& targetId = "");
    XmlNode getMode(std::string_view key, Bool recursive = true) const;
    XmlNode applyNodeConditionals(const XmlNode& info);
    XmlNode applyNodeChanges(const XmlNode& data, std::string_view nodeName);
    std::optional<String> getVariable(std::string_view key, Bool recursive = true) const;
    void setVariable(const String& key, const String& value);
    static std::optional<VarValue> parseVarValue(std::string_view text);
    Bool checkVariable(std::string_view name, const String& value, std::string_view type,
                       const std::optional<String>& op = String("=="), Bool recursive = true) const;
    // None when the element has no param child.
    static std::optional<VxUIParams> getParams(const XmlNode& data);
    static Int sortParams(Int a, Int b);

    // [SECTION] Sizes, references and rounding (VxUIGeometry.cpp)
    // One arithmetic tail of a reference: the reference before the operator, the operator
    // and its operand; the point flag says the operand was written in points.
    struct Operation {
        std::string_view reference;
        char op = 0;
        Float operand = 0;
        Bool point = false;
    };
    // The attribute (lower-cased; absent: the default as text) read for target "w" or "h"
    // and rounded by the element's "round" (absent: roundDefault).
    Float loadWidth(const XmlNode& data, Float defaultValue = 10, std::string_view str = "width",
                    std::string_view roundDefault = "");
    Float loadHeight(const XmlNode& data, Float defaultValue = 10, std::string_view str = "height",
                     std::string_view roundDefault = "");
    Float loadX(const XmlNode& data, Float defaultValue = 0);
    Float loadY(const XmlNode& data, Float defaultValue = 0);
    // A number, a percentage of the screen, a stretch between two references, a reference
    // with at most one operation, or a point value; anything else gives the default.
    Float getDataSize(std::string_view target, std::string_view str, Float defaultValue = 0) const;
    // -1 for an unresolved reference.
    Float _getStretch(Int index, std::string_view target, std::string_view text) const;
    // The views point into text.
    std::optional<Operation> _getOperation(std::string_view text) const;
    static Float _doOperation(Float value, char op, Float operand);
    static Rounding getRound(pugi::xml_node data, std::string_view defaultValue = "");
    static Float doRound(Float value, Rounding rounding);
    Int screenWidth() const;
    Float screenHeight() const;
    void _loadPointSize(const XmlNode& data);
    Float loadScale(const XmlNode& data, Float defaultValue = 1, std::string_view str = "scale");
    Float loadScaleX(const XmlNode& data, Float defaultValue = 1);
    Float loadScaleY(const XmlNode& data, Float defaultValue = 1);
    // (ratio, axis code); the ratio is -1 when the element gives none.
    Ref<VxPoint> getResizeRatio(const XmlNode& data, Int defaultAxis = 1) const;
    // None when the element has no exact_size, min_size or max_size child.
    std::optional<SizeBounds> calcMaxMinSize(const XmlNode& data, std::optional<Float> width = std::nullopt,
                                             std::optional<Float> height = std::nullopt);
    void resizeThing(VxSprite* thing, const SizeBounds& bounds);

    // [SECTION] Positions, anchors and alignment (VxUIGeometry.cpp)
    void _loadPosition(const XmlNode& data, VxSprite* thing);
    Float _getAnchorPos(VxSprite* thing, std::string_view axis, std::string_view str) const;
    // Null without an anchor child.
    Ref<Anchor> loadAnchor(const XmlNode& data);
    // Throws Error for an element without objects or with an axis that is no axis.
    void alignThing(const XmlNode& data, Bool suppressError = false);
    // Lays the named widgets out between bounds.x and bounds.y.
    void _doAlign(const std::vector<String>& objects, std::string_view axis, Float spacing, Bool resize,
                  const VxPoint& bounds, Bool allowGrow = true, Bool allowShrink = true);
    // A pooled point; the caller puts it back.
    static Ref<VxPoint> _loadCompass(const XmlNode& data, std::string_view str = "resize_point");
    static VxSprite* _center(VxSprite* thing, Bool X = true, Bool Y = true);
    static void _delta(VxSprite* thing, Float dX = 0, Float dY = 0);
    // The rectangle "x,y,width,height" of an image as a new bitmap; null, with a trace
    // line, for a rectangle that is not four whole numbers or an image that is missing.
    static Ref<platform::BitmapData> _loadBitmapRect(const String& source, std::string_view rect);

    // [SECTION] Texts, fonts and label styles (VxUITextLookup.cpp)
    // The provider's text, else the fallback's, re-cased by the code; else the flag as is.
    String getText(const String& flag, const String& context = "data", Bool safe = true,
                   std::string_view code = "");
    // "fu", "fu_", "l" and "u"; any other code leaves the text as it is.
    static String formatFromCode(const String& text, std::string_view code);
    String loadString(const XmlNode& data, std::string_view attribute);
    // Throws Error for a text that is no colour.
    VxColor loadColor(const XmlNode& data, std::string_view attribute = "color",
                      VxColor defaultValue = VxColor(0xFFFFFFFFu)) const;
    Ref<BorderDef> loadBorder(const XmlNode& data) const;
    // None selects the engine's default font.
    std::optional<String> loadFontFace(const XmlNode& data) const;
    Ref<FontDef> _loadFontDef(const XmlNode& data);
    Ref<ButtonLabelStyle> getLabelStyleFromData(const XmlNode& data);
    // Null when no such definition exists.
    Ref<ButtonLabelStyle> getLabelStyleFromDefinition(std::string_view name, Bool recursive = true);
    // A font path without extension.
    static String fontStr(std::string_view face, std::string_view style = "");
    // The "text" element. Throws Error for a text with input and for a colour that is none.
    Ref<VxUIText> loadText(const XmlNode& data);

    // [SECTION] Change elements, failure checks, cursor lists and load conditions
    // Resizes, re-texts and re-labels a built widget and replaces its parameters.
    void changeThing(const XmlNode& data);
    void changeParamsThing(const XmlNode& data);
    // True, setting failed_by, when the element's size condition holds.
    Bool checkFailure(const XmlNode& data);
    // [SECTION] Widget builders (VxUIWidgetBuilders.cpp)
    // The bitmap-cache key of the image the node names, fitted to the screen by the first of
    // its scale variants that matches the screen's aspect ratio; the image's plain asset path
    // without a match or when the fitted one cannot be made; "" without an image.
    String loadScaledSrc(const XmlNode& data, std::string_view attribute = "src",
                         std::string_view scaleName = "scale", Int tilesW = 1, Int tilesH = 1);
    static Bool loadSmooth(const XmlNode& data, Bool defaultValue);
    // Carries the grid over from the image's own size to the scaled image's, in place.
    static std::optional<std::vector<Int>>& load9SliceSprite_scaleSub(std::optional<std::vector<Int>>& slice9,
                                                                      const XmlNode& data,
                                                                      const std::optional<String>& scaledKey,
                                                                      std::string_view attribute = "src");
    // Null when its size comes out as zero.
    Ref<VxUI9SliceSprite> load9SliceSprite(const XmlNode& data, std::string_view loadType = "");
    Ref<VxUISprite> _loadSprite(const XmlNode& data);
    Ref<VxUISprite> _loadBox(const XmlNode& data);
    Ref<VxUILine> loadLine(const XmlNode& data);
    Ref<VxUIBar> _loadBar(const XmlNode& data);
    // A VxUIButton, or a VxUISpriteButton when the element has a sprite label.
    Ref<VxSprite> loadButton(const XmlNode& data, Bool setCallback = true, Bool isToggle = false,
                             std::string_view loadCode = "");
    // The formatted label of a button (or of a check box's button); null without a text child.
    Ref<VxText> formatButtonText(const XmlNode& data, VxSprite* button);
    Ref<VxUIInputText> loadInputText(const XmlNode& data);

    // Registers the tooltip of the element's first "tooltip" child with the leaf UI
    // state's manager; a check box's tooltip goes to its button (VxUITooltipLoad.cpp).
    void loadTooltip(VxSprite* thing, const XmlNode& data);
    // A tooltip node (none: the layout's "default:tooltip" alone) as tooltip data.
    Ref<TooltipData> loadTooltipData(const XmlNode& data);
    void loadTooltipText(const XmlNode& data, std::string_view attribute, TooltipData& tooltip);
    void _loadTooltipStyle(const XmlNode& node, TooltipData& tooltip);

    // [SECTION] Control builders (VxUIControlBuilders.cpp and the files it names)
    // Numeric steppers and drop-down menus (VxUIStepperBuilders.cpp). Without setCallback the
    // param children are not read.
    Ref<VxUINumericStepper> _loadNumericStepper(const XmlNode& data, Bool setCallback = true);
    Ref<VxUIDropDownMenu> _loadDropDownMenu(const XmlNode& data);
    // A part built from a definition by the builder of an element type; null without a
    // definition or a builder. The guarded form leaves the part out on a platform Error.
    Ref<VxSprite> _buildPart(std::string_view type, const XmlNode& definition);
    Ref<VxSprite> _buildPartGuarded(std::string_view type, const XmlNode& definition);
    void _loadCursor(const XmlNode& data);
    Bool loadTest(const XmlNode& data) const;
    Bool _loadTestSub(const XmlNode& data) const;
    // A copy of the definition with the data's attributes and children over it.
    static XmlNode consolidateData(const XmlNode& data, const XmlNode& definition,
                                   Bool combineUniqueChildren = false);

    // [SECTION] Choice builders (VxUIChoiceBuilders.cpp)
    // The picture of a check box or radio part: the attribute's image, else a "slice9" child
    // as a nine-slice sprite, else the child as a sprite; none for the widget's default.
    std::variant<std::monostate, Ref<VxSprite>, VxGraphicAsset> _loadChoiceGraphic(
        const XmlNode& data, std::string_view attribute, std::string_view childName);
    // The element's "label" through getText, with its "context" and "code".
    String _loadChoiceLabel(const XmlNode& data);
    Ref<VxUICheckBox> loadCheckBox(const XmlNode& data);
    Ref<VxUIRadioGroup> _loadRadioGroup(const XmlNode& data);
    // A back panel, one toggle button per named tab and one nested container per group.
    Ref<VxUITabMenu> _loadTabMenu(const XmlNode& data);

private:
    std::shared_ptr<IFireTongue> _ptr_tongue;
    Ref<VxSprite> _focus;
    VxUIIndex<Ref<VxUIGroup>> _group_index;
    VxUIIndex<Ref<VxSprite>> _asset_index;
    VxUIIndex<std::vector<String>> _tag_index;
    VxUIIndex<XmlNode> _definition_index;
    Variables _variable_index;
    VxUIIndex<XmlNode> _mode_index;
    String _curr_mode;
    IEventGetter* _ptr = nullptr;
    VxUI* _superIndexUI = nullptr;
    std::optional<std::vector<String>> _assetsToCleanUp{std::vector<String>()};
    std::optional<std::vector<String>> _scaledAssets{std::vector<String>()};
    // The mode elements of the load in progress, in document order.
    std::vector<XmlNode> _loadModes;
    // While this container forwards "post_load" to its nested containers.
    Bool _forwardingPostLoad = false;
    // Kept from one reading to the next, so that laying a layout out again allocates nothing.
    String _valueText;
    String _alignText;
    std::vector<std::string_view> _alignNames;
    std::vector<XmlNode> _postLoadChildren;

    // The builder table, with the container's own element types from the first use.
    static VxUIIndex<Builder>& builders();
    // The widget builders, each group in a file of its own (VxUIWidgetBuilders.cpp:
    // images, nine-slice sprites, sprites, bars, buttons, input text; VxUIControlBuilders.cpp:
    // check boxes, radio groups, steppers, drop-downs, tab menus).
    static void addWidgetBuilders(VxUIIndex<Builder>& table);
    static void addControlBuilders(VxUIIndex<Builder>& table);
    // Check boxes, radio groups and tab menus (VxUIChoiceBuilders.cpp).
    static void addChoiceBuilders(VxUIIndex<Builder>& table);
    void clearIndexes();
    void injectAll(const XmlNode& root);
    void includeAll(const XmlNode& root);
    void applyModeChild(const XmlNode& child);
    // The attribute lower-cased, or the default written as a number; valid until the next call.
    std::string_view loweredValue(pugi::xml_node data, std::string_view attribute, Float defaultValue);
    void alignNames(const std::vector<std::string_view>& objects, std::string_view axis, Float spacing,
                    Bool resize, const VxPoint& bounds, Bool allowGrow, Bool allowShrink);
};

}  // namespace vexel
