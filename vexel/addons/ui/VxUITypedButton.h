#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/ui/VxTypedButton.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

// The registered name of a widget button over label type T: the open form's for sprite
// labels (as the game builds them), a generated one for text labels.
template <class T>
struct VxUITypedButtonClassName {
    static constexpr const char* value = "vexel.addons.ui.VxUITypedButton";
};
template <>
struct VxUITypedButtonClassName<VxUIText> {
    static constexpr const char* value = "vexel.addons.ui.VxUITypedButton_vexel_addons_ui_VxUIText";
};

// The widget library's button: the engine's typed button with a toggle (three more status
// animations and an optional second label), label colour and visibility per state, a
// centred label, widget events through VxUI::event, a switch that hands the pointer
// handling to a container (skipButtonUpdate), pointer-over tracking in inputOver, and its
// skin: one bitmap of equal frames stacked vertically (up, over, down, then the toggled
// three), assembled from source images, optionally as nine-slice panels, and kept in the
// engine's bitmap cache under a key that describes how it was made.
//
// Made in two phases like its base (create(), or a subclass's factory).
template <class T>
class VxUITypedButton : public VxTypedButton<T>,
                        public IVxUIWidget,
                        public IVxUIClickable,
                        public IVxUIButton,
                        public IHasParams,
                        public IResizable,
                        public ICursorPointable {
    VX_CLASS_NAME(VxUITypedButton, VxUITypedButtonClassName<T>::value);
    VX_PROPERTIES(VxUITypedButton)
public:
    using Base = VxTypedButton<T>;
    using Callback = typename Base::Callback;
    using Bitmap = platform::BitmapData;
    using Slices = std::vector<Int>;
    using SliceLists = std::vector<std::optional<Slices>>;
    using Assets = std::vector<VxGraphicAsset>;

    // The widget events.
    static inline const String CLICK_EVENT = "click_button";
    static inline const String OVER_EVENT = "over_button";
    static inline const String DOWN_EVENT = "down_button";
    static inline const String OUT_EVENT = "out_button";

    static Ref<VxUITypedButton> create(Float x = 0, Float y = 0, Callback onClick = nullptr) {
        Ref<VxUITypedButton> b(new VxUITypedButton(x, y, std::move(onClick)));
        b->init();
        return b;
    }
    static Ref<VxUITypedButton> vxCreate() { return create(); }
    ~VxUITypedButton() override = default;

    // [SECTION] Fields
    String name;
    // Width over height kept when the skin is sized; 0 or less keeps none.
    Float resize_ratio = -1;
    Int resize_ratio_axis = VxUISprite::RESIZE_RATIO_Y;
    // The relative point that stays in place on resize; pooled, owned.
    Ref<VxPoint> resize_point;
    // Tile flags of the skin's nine-slice panels.
    Int tile = 0;
    Bool has_toggle = false;
    Bool broadcastToVxUI = true;
    // Pressed while the pointer is over the button.
    Ref<VxInput> inputOver;
    // Label colours applied on up/out, over and down, normal and toggled; none leaves the
    // colour as it is.
    std::optional<VxColor> up_color, over_color, down_color;
    std::optional<VxColor> up_toggle_color, over_toggle_color, down_toggle_color;
    Bool up_visible = true, over_visible = true, down_visible = true;
    Bool up_toggle_visible = true, over_toggle_visible = true, down_toggle_visible = true;
    // Label positions are rounded to whole pixels.
    Bool round_labels = true;
    // Resizing also resizes a resizable label.
    Bool autoResizeLabel = false;
    // Drop the per-frame cache entries once a graphic is loaded.
    Bool get_autoCleanup() const { return _autoCleanup; }
    void set_autoCleanup(Bool on) { _autoCleanup = on; }
    // Bitmap-cache keys that cleanup drops; none after a cleanup.
    const std::optional<std::vector<String>>& get_assetsToCleanup() const { return _assetsToCleanup; }
    // The size of one frame in the skin's source image.
    Int get_src_w() const { return _src_w; }
    Int get_src_h() const { return _src_h; }
    // Which loaded frame serves each button state.
    const std::optional<std::vector<Int>>& get_frame_indeces() const { return _frame_indeces; }
    // The last skin, so that a resize can repeat it.
    const std::optional<SliceLists>& get_slice9_arrays() const { return _slice9_arrays; }
    const std::optional<Assets>& get_slice9_assets() const { return _slice9_assets; }
    // Centres the label on the button; pooled, owned (none after copying a button without).
    const Ref<VxPoint>& get_centerLabelOffset() const { return _centerLabelOffset; }

    // [SECTION] Properties
    Bool get_toggled() override { return _toggled; }
    // The status animation follows at once; the label at the next update.
    Bool set_toggled(Bool value) override {
        _toggled = value;
        updateStatusAnimation();
        return _toggled;
    }
    Bool get_has_toggle() override { return has_toggle; }
    const Ref<T>& toggleLabel() const { return _toggle_label; }
    Ref<VxSprite> get_toggle_label() override { return _toggle_label; }
    // Stored only while the button has a label; a sprite that is not a T counts as none.
    Ref<VxSprite> set_toggle_label(const Ref<VxSprite>& value) override {
        if (!this->get_label()) return nullptr;
        Ref<T> typed = platform::refCast<T>(value);
        if (_toggle_label && _toggle_label != typed) keepOwnScrollFactor(_toggle_label.get());
        _toggle_label = typed;
        return _toggle_label;
    }
    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override { return _skipButtonUpdate = value; }
    const std::optional<VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<VxUIParams> value) override { _params = std::move(value); }
    Int get_status() override { return Base::get_status(); }
    Int set_status(Int value) override { return Base::set_status(value); }
    Bool get_justMousedOver() override { return inputOver && inputOver->get_justPressed(); }
    Bool get_mouseIsOver() override { return inputOver && inputOver->get_pressed(); }
    Bool get_mouseIsOut() override { return inputOver && inputOver->get_released(); }
    Bool get_justMousedOut() override { return inputOver && inputOver->get_justReleased(); }

    // [SECTION] Label placement
    // Computes the centring offset; the label moves at the next update or move. A text
    // label is centred by its text field's width, any other by its own width.
    void autoCenterLabel() override {
        const Ref<T>& label = this->get_label();
        if (!label) return;
        if (!_centerLabelOffset) _centerLabelOffset = VxPoint::get();
        Float labelWidth = label->get_width();
        if (auto* text = dynamic_cast<VxUIText*>(label.get())) labelWidth = text->get_fieldWidth();
        _centerLabelOffset->set((this->get_width() - labelWidth) * 0.5,
                                (this->get_height() - label->get_height()) * 0.5);
    }
    void setAllLabelOffsets(Float x_, Float y_) {
        for (const Ref<VxPoint>& p : this->labelOffsets)
            if (p) p->set(x_, y_);
    }
    void setCenterLabelOffset(Float x_, Float y_) {
        if (!_centerLabelOffset) _centerLabelOffset = VxPoint::get();
        _centerLabelOffset->set(x_, y_);
    }
    // A copy the caller owns.
    Ref<VxPoint> getCenterLabelOffset() const {
        return _centerLabelOffset ? VxPoint::get(_centerLabelOffset->x, _centerLabelOffset->y)
                                  : VxPoint::get();
    }
    // The label for the toggle state, shown; the other one hidden.
    Ref<T> fetchAndShowCorrectLabel() {
        const Ref<T>& label = this->get_label();
        if (!has_toggle) return label;
        if (_toggled && _toggle_label) {
            if (label) label->set_visible(false);
            _toggle_label->set_visible(true);
            return _toggle_label;
        }
        if (_toggle_label) _toggle_label->set_visible(false);
        if (label) label->set_visible(true);
        return label;
    }
    // Runs the handler of a button event name, events included; other names do nothing.
    void forceStateHandler(const String& event) override {
        if (event == CLICK_EVENT)
            onUpHandler();
        else if (event == DOWN_EVENT)
            onDownHandler();
        else if (event == OUT_EVENT)
            onOutHandler();
        else if (event == OVER_EVENT)
            onOverHandler();
    }
    // The other button's label colours, visibilities, centring offset, label offsets and
    // label alphas; not its skin (copyGraphic).
    virtual void copyStyle(VxUITypedButton& other) {
        up_color = other.up_color;
        over_color = other.over_color;
        down_color = other.down_color;
        up_toggle_color = other.up_toggle_color;
        over_toggle_color = other.over_toggle_color;
        down_toggle_color = other.down_toggle_color;
        up_visible = other.up_visible;
        over_visible = other.over_visible;
        down_visible = other.down_visible;
        up_toggle_visible = other.up_toggle_visible;
        over_toggle_visible = other.over_toggle_visible;
        down_toggle_visible = other.down_toggle_visible;
        if (other._centerLabelOffset)
            setCenterLabelOffset(other._centerLabelOffset->x, other._centerLabelOffset->y);
        for (size_t i = 0; i < other.labelOffsets.size() && i < this->labelOffsets.size(); ++i)
            if (other.labelOffsets[i] && this->labelOffsets[i])
                this->labelOffsets[i]->set(other.labelOffsets[i]->x, other.labelOffsets[i]->y);
        if (this->labelAlphas.size() < other.labelAlphas.size())
            this->labelAlphas.resize(other.labelAlphas.size());
        for (size_t i = 0; i < other.labelAlphas.size(); ++i) this->labelAlphas[i] = other.labelAlphas[i];
    }
    Ref<Bitmap> getBmp(const VxGraphicAsset& asset) { return U::getBmp(asset); }

    // [SECTION] Per frame
    void update(Float elapsed) override {
        Ref<VxUITypedButton> self(this);
        Base::update(elapsed);
        // The pointer left without an out event.
        if (this->get_status() == VxButtonStatus::NORMAL && inputOver && inputOver->get_pressed() &&
            !(this->input && this->input->get_justReleased()))
            inputOver->release();
        if (inputOver) inputOver->update();
        if (this->get_label()) {
            Ref<T> shown = fetchAndShowCorrectLabel();
            if (!shown) return;
            const VxPoint* offset = statusOffset();
            Float lx = centerX() + this->x + (offset ? offset->x : 0);
            Float ly = centerY() + this->y + (offset ? offset->y : 0);
            if (round_labels) {
                lx = num::toInt(lx + 0.5);
                ly = num::toInt(ly + 0.5);
            }
            shown->set_x(lx);
            shown->set_y(ly);
            shareScrollFactor(shown.get());
        }
    }
    // The pointer is read only while skipButtonUpdate is off.
    void updateButton() override {
        if (!_skipButtonUpdate) Base::updateButton();
    }
    void updateStatusAnimation() override {
        if (!has_toggle || !_toggled) {
            Base::updateStatusAnimation();
            return;
        }
        const size_t index = static_cast<size_t>(this->get_status()) + 3;
        if (this->animation && index < this->statusAnimations.size())
            this->animation->play(this->statusAnimations[index]);
    }

    // [SECTION] Handlers: the base's, then the label's look, then the widget event
    void onUpHandler() override {
        Ref<VxUITypedButton> self(this);
        if (has_toggle) {
            _toggled = !_toggled;
            updateStatusAnimation();
        }
        Base::onUpHandler();
        styleLabel(_toggled ? up_toggle_visible : up_visible, _toggled ? up_toggle_color : up_color);
        raise(CLICK_EVENT);
    }
    void onDownHandler() override {
        Ref<VxUITypedButton> self(this);
        Base::onDownHandler();
        styleLabel(_toggled ? down_toggle_visible : down_visible, _toggled ? down_toggle_color : down_color);
        raise(DOWN_EVENT);
    }
    void onOverHandler() override {
        Ref<VxUITypedButton> self(this);
        Base::onOverHandler();
        if (inputOver) inputOver->press();
        styleLabel(_toggled ? over_toggle_visible : over_visible, _toggled ? over_toggle_color : over_color);
        raise(OVER_EVENT);
    }
    void onOutHandler() override {
        Ref<VxUITypedButton> self(this);
        Base::onOutHandler();
        if (inputOver) inputOver->release();
        styleLabel(_toggled ? up_toggle_visible : up_visible, _toggled ? up_toggle_color : up_color);
        raise(OUT_EVENT);
    }

    // [SECTION] Sprite overrides
    Float set_x(Float value) override {
        Base::set_x(value);
        placeLabelAxis(true);
        return this->x;
    }
    Float set_y(Float value) override {
        Base::set_y(value);
        placeLabelAxis(false);
        return this->y;
    }
    Bool set_visible(Bool value) override {
        if (this->visible && !value && inputOver) inputOver->release();
        return Base::set_visible(value);
    }
    void draw() override {
        Base::draw();
        if (has_toggle && _toggled && _toggle_label && _toggle_label->visible) {
            _toggle_label->set_cameras(this->get_cameras());
            _toggle_label->draw();
        }
    }
    // The base's three status animations, then the toggled three from frames 3 to 5 (each
    // limited to the last frame); then the per-frame cache entries go.
    void graphicLoaded() override {
        Base::graphicLoaded();
        this->setupAnimation("normal_toggled", 3);
        this->setupAnimation("highlight_toggled", 4);
        this->setupAnimation("pressed_toggled", 5);
        if (_autoCleanup) cleanup();
    }
    void destroy() override {
        resize_point = VxDestroyUtil::put(std::move(resize_point));
        if (_toggle_label) keepOwnScrollFactor(_toggle_label.get());
        Base::destroy();
    }

    // [SECTION] Size and skin
    void resize(Float w, Float h) override { doResize(w, h, true); }

    // Builds and loads the skin. Without assets the default button image (the toggle image
    // for a toggle) is cut into its frames, each painted as a nine-slice panel. One asset
    // is a strip of frames of src_w by src_h (or a single frame when it is no taller); an
    // asset per frame otherwise, four or more making a toggle. Throws when one asset comes
    // without a frame size.
    void loadGraphicSlice9(std::optional<Assets> assets = std::nullopt, Int w = 80, Int h = 20,
                           std::optional<SliceLists> slice9 = std::nullopt, Int tile_ = 0, Float ratio = -1,
                           Bool isToggle = false, Int srcW = 0, Int srcH = 0,
                           std::optional<std::vector<Int>> frameIndices = std::nullopt);
    // A strip that already holds the frames at their final size.
    void loadGraphicsUpOverDown(const VxGraphicAsset& asset, Bool forToggle = false,
                                const std::optional<String>& key = std::nullopt);
    // Three or six images, one per frame, unscaled; more than six are ignored.
    void loadGraphicsMultiple(std::vector<std::optional<String>> assets,
                              std::optional<String> key = String());
    // Frame `state` of a strip (a four-frame strip serves the toggled over and down states
    // with its fourth and third frames). With a key the frame is cached until cleanup.
    Ref<Bitmap> grabButtonFrame(const Bitmap* source, Int state, Bool forToggle = false, Int w = 0, Int h = 0,
                                const std::optional<String>& key = std::nullopt);
    // Up, over and down stacked (over and down may be null); null without up.
    static Ref<Bitmap> assembleButtonFrames(const Bitmap* up, const Bitmap* over, const Bitmap* down);
    static Ref<Bitmap> combineToggleBitmaps(const Bitmap& normal, const Bitmap& toggled);
    // Reloads the skin at the new size (0 or less: 80 by 20), resizes a resizable label
    // when asked, centres the label and keeps resize_point in place.
    void doResize(Float w, Float h, Bool redraw = true);
    // Takes over the other button's skin (not its toggle).
    void copyGraphic(VxUITypedButton& other);
    // The cache key of a skin, which says how its strip is made; with baseKey, the part
    // before the final size (the frames cut for the skin are cached under keys made from it).
    // The one-image form adds "_all" (and "_multiframe" for a strip of frames) to both.
    static String skinKey(const Assets& assets, const std::optional<SliceLists>& slices, Int srcW, Int srcH,
                          Int w, Int h, const std::vector<Int>& frameIndices, String* baseKey = nullptr);
    void addToCleanup(const String& key) {
        if (!_assetsToCleanup) _assetsToCleanup.emplace();
        if (std::find(_assetsToCleanup->begin(), _assetsToCleanup->end(), key) == _assetsToCleanup->end())
            _assetsToCleanup->push_back(key);
    }
    void cleanup() {
        if (_assetsToCleanup && VxG::bitmap)
            for (const String& key : *_assetsToCleanup) VxG::bitmap->removeByKey(key);
        _assetsToCleanup.reset();
    }

    // [SECTION] Widget
    Float get_width() override { return Base::get_width(); }
    Float set_width(Float value) override { return Base::set_width(value); }
    Float get_height() override { return Base::get_height(); }
    Float set_height(Float value) override { return Base::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }

protected:
    // The skin is a blank bitmap.
    Bool _no_graphic = false;

    const std::type_info& spriteStepsClass() const override {
        return VxSprite::spriteStepsOf<VxUITypedButton>();
    }

    VxUITypedButton(Float x_, Float y_, Callback onClick) : Base(x_, y_, std::move(onClick)) {
        inputOver = makeRef<VxInput>(0);
        _centerLabelOffset = VxPoint::get(0, 0);
        this->statusAnimations.insert(this->statusAnimations.end(),
                                      {"normal_toggled", "highlight_toggled", "pressed_toggled"});
        this->labelAlphas = {1, 1, 1};
    }

private:
    Bool _autoCleanup = true;
    std::optional<std::vector<String>> _assetsToCleanup = std::vector<String>();
    Int _src_w = 0;
    Int _src_h = 0;
    std::optional<std::vector<Int>> _frame_indeces;
    std::optional<SliceLists> _slice9_arrays;
    std::optional<Assets> _slice9_assets;
    Ref<VxPoint> _centerLabelOffset;
    Bool _toggled = false;
    Ref<T> _toggle_label;
    Bool _skipButtonUpdate = false;
    std::optional<VxUIParams> _params;

    Float centerX() const { return _centerLabelOffset ? _centerLabelOffset->x : 0; }
    Float centerY() const { return _centerLabelOffset ? _centerLabelOffset->y : 0; }
    const VxPoint* statusOffset() const {
        const Int s = const_cast<VxUITypedButton*>(this)->Base::get_status();
        if (s < 0 || static_cast<size_t>(s) >= this->labelOffsets.size()) return nullptr;
        return this->labelOffsets[static_cast<size_t>(s)].get();
    }
    // One coordinate of the label (and of the toggle label) after a move.
    void placeLabelAxis(bool horizontal) {
        const Ref<T>& label = this->get_label();
        if (!label) return;
        const VxPoint* offset = statusOffset();
        Float v = horizontal ? centerX() + this->x + (offset ? offset->x : 0)
                             : centerY() + this->y + (offset ? offset->y : 0);
        if (round_labels) v = num::toInt(v + 0.5);
        horizontal ? label->set_x(v) : label->set_y(v);
        if (has_toggle && _toggle_label) horizontal ? _toggle_label->set_x(v) : _toggle_label->set_y(v);
    }
    void styleLabel(Bool shown, const std::optional<VxColor>& color) {
        if (!this->get_label()) return;
        Ref<T> label = fetchAndShowCorrectLabel();
        if (!label) return;
        label->set_visible(shown);
        if (color) label->set_color(*color);
    }
    void raise(const String& event) {
        if (broadcastToVxUI) VxUI::event(event, this, nullptr, _params);
    }
    void shareScrollFactor(VxSprite* sprite) {
        if (!sprite || sprite->scrollFactor == this->scrollFactor) return;
        if (sprite->scrollFactor) sprite->scrollFactor->put();
        // A label holding the button's own point would keep the button, and so itself,
        // alive: they share a pooled point instead.
        if (this->scrollFactor && this->scrollFactor->memberOwner() == this)
            this->scrollFactor = VxPoint::get(this->scrollFactor->x, this->scrollFactor->y);
        sprite->scrollFactor = this->scrollFactor;
    }
    // A label that leaves the button gets a scroll-factor point of its own, so that its
    // destroy cannot put the button's point back into the pool.
    void keepOwnScrollFactor(VxSprite* sprite) {
        if (sprite && this->scrollFactor && sprite->scrollFactor == this->scrollFactor)
            sprite->scrollFactor = VxPoint::get(this->scrollFactor->x, this->scrollFactor->y);
    }

    // Skin helpers (VxUITypedButtonSkin.h).
    static String assetText(const VxGraphicAsset& asset);
    static String keyText(const Assets& assets);
    static String keyText(const SliceLists& slices);
    static String keyText(const std::vector<Int>& values);
    void loadAssembled(std::vector<Ref<Bitmap>>& frames, Int w, Int h, const String& key);
    void loadCached(const String& key, Int w, Int h) { this->loadGraphic(key, true, w, h); }
};

}  // namespace vexel

#include "vexel/addons/ui/VxUITypedButtonSkin.h"
