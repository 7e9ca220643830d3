#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/atlas/VxNode.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/input/IVxInput.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/VxPointer.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/input/touch/VxTouch.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/system/VxAssets.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButtonEvent.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxEventSubscription.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The registered class name of a typed button over label type T: the generated names of
// the two closed forms, the open form's name for every other label type.
template <class T>
struct VxTypedButtonClassName {
    static constexpr const char* value = "vexel.ui.VxTypedButton";
};
template <>
struct VxTypedButtonClassName<VxSprite> {
    static constexpr const char* value = "vexel.ui.VxTypedButton_vexel_VxSprite";
};
template <>
struct VxTypedButtonClassName<VxText> {
    static constexpr const char* value = "vexel.ui.VxTypedButton_vexel_text_VxText";
};

// Button statuses (VxButton publishes them as NORMAL, HIGHLIGHT, PRESSED).
struct VxButtonStatus {
    static constexpr Int NORMAL = 0;
    static constexpr Int HIGHLIGHT = 1;
    static constexpr Int PRESSED = 2;
};

// A clickable sprite: its animation shows the status (normal, highlight, pressed) and an
// optional label of type T follows it and fades with the status. Every update it looks at
// the mouse buttons and touches over it in each of its cameras and fires its four events;
// a click is the up event, a pointer released on the pressed button.
//
// Construction is two-phase, because a constructor cannot reach a subclass's overrides:
// the constructor only sets the fields; init() then re-applies position and alpha through
// the virtual setters and calls loadDefaultGraphic (whose frames call graphicLoaded and
// resetHelpers), all reaching the most derived class. Make buttons with create() (or a
// subclass's own factory, which calls its constructor and then init()).
//
// The button owns its label (destroyed with it; the label shares the button's scroll-factor
// point), its events, its label offset points, its input and its subscription to the
// stage's "mouseUp".
template <class T>
class VxTypedButton : public VxSprite, public IVxInput {
    static_assert(std::is_base_of_v<VxSprite, T>, "a button's label is a sprite");
    VX_CLASS_NAME(VxTypedButton, VxTypedButtonClassName<T>::value);
    VX_PROPERTIES(VxTypedButton)
public:
    using Callback = VxButtonEvent::Callback;
    using Label = T;

    ~VxTypedButton() override = default;

    static Ref<VxTypedButton> create(Float x = 0, Float y = 0, Callback onClick = nullptr) {
        Ref<VxTypedButton> b(new VxTypedButton(x, y, std::move(onClick)));
        b->init();
        return b;
    }
    static Ref<VxTypedButton> vxCreate() { return create(); }

    // [SECTION] Fields

    // Label position relative to the button's, per status; pooled, owned.
    std::vector<Ref<VxPoint>> labelOffsets;
    // Label alpha factor per status (times the button's alpha).
    std::vector<Float> labelAlphas;
    // Animation played for each status.
    std::vector<String> statusAnimations;
    // A pointer already held down when it comes onto the button presses it.
    Bool allowSwiping = true;
    // Mouse button ids that work the button (VxMouseButtonID).
    std::vector<Int> mouseButtons;
    // Greatest distance in screen pixels that the pressing pointer may move from where it
    // was pressed before the press is abandoned; infinity turns the test off.
    Float maxInputMovement = std::numeric_limits<Float>::infinity();
    Ref<VxButtonEvent> onUp;
    Ref<VxButtonEvent> onDown;
    Ref<VxButtonEvent> onOver;
    Ref<VxButtonEvent> onOut;
    // The button's own press state (id 0), stepped every update.
    Ref<VxInput> input;
    // The status whose animation was played last; -1 plays it at the first update.
    Int lastStatus = -1;

    // [SECTION] Properties

    const Ref<T>& get_label() const { return _label; }
    // Attaches a label (null detaches): it shares the button's scroll factor and is placed
    // for the current status. The old label is left as it is.
    Ref<T> set_label(const Ref<T>& value) {
        if (_label && _label != value) detachLabel(_label.get());
        if (value && value->scrollFactor != scrollFactor) {
            if (value->scrollFactor) value->scrollFactor->put();
            // A label holding the button's own point would keep the button, and so itself,
            // alive: they share a pooled point instead.
            if (scrollFactor && scrollFactor->memberOwner() == this)
                scrollFactor = VxPoint::get(scrollFactor->x, scrollFactor->y);
            value->scrollFactor = scrollFactor;
        }
        _label = value;
        _spriteLabel = value.get();
        updateLabelPosition();
        return value;
    }
    Int get_status() const { return _status; }
    Int set_status(Int value) {
        _status = value;
        updateLabelAlpha();
        return _status;
    }
    // The pointer (mouse button or touch) that pressed the button; null when none.
    IVxInput* get_currentInput() const { return _currentInput; }

    Bool get_justReleased() const override { return input && input->get_justReleased(); }
    Bool get_released() const override { return input && input->get_released(); }
    Bool get_pressed() const override { return input && input->get_pressed(); }
    Bool get_justPressed() const override { return input && input->get_justPressed(); }

    // [SECTION] Graphic

    // The engine's default button image: three 80 by 20 frames.
    virtual void loadDefaultGraphic() { loadGraphic(VxAssets::IMAGE_BUTTON, true, 80, 20); }
    // The three status animations, one frame each.
    void graphicLoaded() override {
        setupAnimation("normal", VxButtonStatus::NORMAL);
        setupAnimation("highlight", VxButtonStatus::HIGHLIGHT);
        setupAnimation("pressed", VxButtonStatus::PRESSED);
    }
    // A one-frame animation, the index capped at the last frame.
    void setupAnimation(const String& animationName, Int frameIndex) {
        frameIndex = std::min(frameIndex, numFrames - 1);
        if (animation) animation->add(animationName, std::vector<Int>{frameIndex});
    }
    virtual void updateStatusAnimation() {
        if (!animation || _status < 0 || static_cast<size_t>(_status) >= statusAnimations.size()) return;
        animation->play(statusAnimations[static_cast<size_t>(_status)]);
    }

    // [SECTION] Per frame

    void update(Float elapsed) override {
        Ref<VxTypedButton> self(this);
        VxSprite::update(elapsed);
        if (visible) {
            updateButton();
            if (_status != lastStatus) {
                updateStatusAnimation();
                lastStatus = _status;
            }
        }
        if (input) input->update();
    }

    virtual void updateButton() {
        Bool overlap = checkMouseOverlap();
        if (!overlap) overlap = checkTouchOverlap();
        if (_currentInput && _currentInput->get_justReleased() && overlap) onUpHandler();
        if (_status != VxButtonStatus::NORMAL &&
            (!overlap || (_currentInput && _currentInput->get_justReleased())))
            onOutHandler();
    }

    // Every camera with every listed mouse button; every pair is tested, even after a hit.
    Bool checkMouseOverlap() {
        VxMouse* mouse = VxG::mouse.get();
        if (!mouse) return false;
        Bool overlap = false;
        const Ref<VxCameraList> list = get_cameras();
        if (!list) return false;
        for (size_t c = 0; c < list->size(); ++c) {
            VxCamera* camera = (*list)[c].get();
            for (size_t i = 0; i < mouseButtons.size(); ++i) {
                VxMouseButton* button = VxMouseButton::getByID(mouseButtons[i]);
                if (button && checkInput(*mouse, button, button, button->justPressedPosition.get(), camera))
                    overlap = true;
            }
        }
        return overlap;
    }

    Bool checkTouchOverlap() {
        VxTouchManager* touches = VxG::touches.get();
        if (!touches) return false;
        Bool overlap = false;
        const Ref<VxCameraList> list = get_cameras();
        if (!list) return false;
        for (size_t c = 0; c < list->size(); ++c) {
            VxCamera* camera = (*list)[c].get();
            for (size_t i = 0; i < touches->list.size(); ++i) {
                VxTouch* touch = touches->list[i].get();
                if (touch && checkInput(*touch, touch, touch, touch->justPressedPosition.get(), camera))
                    overlap = true;
            }
        }
        return overlap;
    }

    // Whether the pointer is over the button in the camera; also updates the status. The
    // holder keeps the input alive while it is the current one.
    Bool checkInput(const VxPointer& pointer, IVxInput* in, RefCounted* holder, VxPoint* justPressedPosition,
                    VxCamera* camera) {
        if (maxInputMovement != std::numeric_limits<Float>::infinity() && justPressedPosition) {
            pointer.getScreenPosition(nullptr, _pointerPoint);
            if (justPressedPosition->distanceTo(_pointerPoint) > maxInputMovement && in == _currentInput) {
                setCurrentInput(nullptr, nullptr);
                return false;
            }
        }
        pointer.getWorldPosition(camera, _pointerPoint);
        if (!overlapsPoint(_pointerPoint, true, camera)) return false;
        updateStatus(in, holder);
        return true;
    }

    // Chooses the handler for an overlapping input; a pressed or highlighted button stays.
    void updateStatus(IVxInput* in, RefCounted* holder = nullptr) {
        if (!in) return;
        if (in->get_justPressed()) {
            setCurrentInput(in, holder);
            onDownHandler();
        } else if (_status == VxButtonStatus::NORMAL) {
            if (allowSwiping && in->get_pressed())
                onDownHandler();
            else
                onOverHandler();
        }
    }

    // [SECTION] Handlers (each sets the status first, so callbacks see the new one)

    virtual void onUpHandler() {
        set_status(VxButtonStatus::NORMAL);
        if (input) input->release();
        setCurrentInput(nullptr, nullptr);
        if (Ref<VxButtonEvent> e = onUp) e->fire();
    }
    virtual void onDownHandler() {
        set_status(VxButtonStatus::PRESSED);
        if (input) input->press();
        if (Ref<VxButtonEvent> e = onDown) e->fire();
    }
    virtual void onOverHandler() {
        if (!VxG::mouse || !VxG::mouse->enabled) {
            set_status(VxButtonStatus::NORMAL);
            return;
        }
        set_status(VxButtonStatus::HIGHLIGHT);
        if (Ref<VxButtonEvent> e = onOver) e->fire();
    }
    // The current input stays set.
    virtual void onOutHandler() {
        set_status(VxButtonStatus::NORMAL);
        if (input) input->release();
        if (Ref<VxButtonEvent> e = onOut) e->fire();
    }

    // The stage's "mouseUp", between frames: a release over a pressed button fires up at once.
    void onUpEventListener(platform::Event&) {
        if (visible && exists && active && _status == VxButtonStatus::PRESSED) {
            Ref<VxTypedButton> self(this);
            onUpHandler();
        }
    }

    // [SECTION] Label

    void updateLabelPosition() {
        if (!_spriteLabel || _status < 0 || static_cast<size_t>(_status) >= labelOffsets.size()) return;
        const VxPoint* offset = labelOffsets[static_cast<size_t>(_status)].get();
        if (!offset) return;
        const Float lx = (pixelPerfectPosition ? std::floor(x) : x) + offset->x;
        const Float ly = (pixelPerfectPosition ? std::floor(y) : y) + offset->y;
        // The motion update sets both coordinates every frame; a label already in place is
        // left alone.
        if (_spriteLabel->x != lx) _spriteLabel->set_x(lx);
        if (_spriteLabel->y != ly) _spriteLabel->set_y(ly);
    }
    void updateLabelAlpha() {
        if (_spriteLabel && _status >= 0 && static_cast<size_t>(_status) < labelAlphas.size())
            _spriteLabel->set_alpha(alpha * labelAlphas[static_cast<size_t>(_status)]);
    }

    Float set_x(Float value) override {
        VxSprite::set_x(value);
        updateLabelPosition();
        return x;
    }
    Float set_y(Float value) override {
        VxSprite::set_y(value);
        updateLabelPosition();
        return y;
    }
    Float set_alpha(Float value) override {
        VxSprite::set_alpha(value);
        updateLabelAlpha();
        return alpha;
    }

    void draw() override {
        VxSprite::draw();
        if (_spriteLabel && _spriteLabel->visible) {
            _spriteLabel->set_cameras(get_cameras());
            _spriteLabel->draw();
        }
    }

    // Moves the button's image (and the label's) into the atlas; false when one did not fit.
    Bool stampOnAtlas(VxAtlas* atlas) {
        if (!atlas || !get_graphic() || !get_graphic()->bitmap) return false;
        Ref<VxNode> node = atlas->addNode(get_graphic()->bitmap, get_graphic()->key);
        if (!node) return false;
        Ref<VxPoint> tileSize;
        if (auto* tiles = dynamic_cast<VxTileFrames*>(get_frames().get()); tiles && tiles->tileSize)
            tileSize = VxPoint::get(tiles->tileSize->x, tiles->tileSize->y);
        else
            tileSize = VxPoint::get(frameWidth, frameHeight);
        Ref<VxTileFrames> cut = node->getTileFrames(tileSize);
        if (!cut || cut->tileSize != tileSize) tileSize->put();
        if (cut) set_frames(cut);
        if (!_spriteLabel) return true;
        const Ref<VxGraphic>& labelGraphic = _spriteLabel->get_graphic();
        if (!labelGraphic || !labelGraphic->bitmap) return false;
        Ref<VxNode> labelNode = atlas->addNode(labelGraphic->bitmap, labelGraphic->key);
        if (!labelNode) return false;
        if (Ref<VxImageFrame> image = labelNode->getImageFrame()) _spriteLabel->set_frames(image);
        return true;
    }

    void destroy() override {
        if (Ref<T> old = _label) {
            detachLabel(old.get());
            old->destroy();
        }
        set_label(nullptr);
        _spriteLabel = nullptr;
        for (Ref<VxButtonEvent>* e : {&onUp, &onDown, &onOver, &onOut})
            *e = VxDestroyUtil::destroy(std::move(*e));
        VxDestroyUtil::putArray(labelOffsets);
        labelAlphas.clear();
        setCurrentInput(nullptr, nullptr);
        input = nullptr;
        _mouseUp.reset();
        _pointerPoint = VxDestroyUtil::put(std::move(_pointerPoint));
        VxSprite::destroy();
    }

protected:
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<VxTypedButton>(); }
    // The first phase: fields only; init() does the rest.
    VxTypedButton(Float x_, Float y_, Callback onClick) : VxSprite(x_, y_) {
        labelOffsets = {VxPoint::get(0, 0), VxPoint::get(0, 0), VxPoint::get(0, 1)};
        labelAlphas = {0.8, 1.0, 0.5};
        statusAnimations = {"normal", "highlight", "pressed"};
        mouseButtons = {VxMouseButtonID::LEFT};
        onUp = makeRef<VxButtonEvent>(std::move(onClick));
        onDown = makeRef<VxButtonEvent>();
        onOver = makeRef<VxButtonEvent>();
        onOut = makeRef<VxButtonEvent>();
        input = makeRef<VxInput>(0);
        _pointerPoint = VxPoint::get();
    }

    // The second phase, run once on the complete object. Subclasses that add steps call
    // their base's init first.
    virtual void init() {
        set_x(x);
        set_y(y);
        set_alpha(alpha);
        loadDefaultGraphic();
        set_status(VxButtonStatus::NORMAL);
        if (scrollFactor) scrollFactor->set(0, 0);
        if (platform::Stage* stage = VxG::get_stage())
            _mouseUp = VxEventSubscription(*stage, platform::MouseEvent::MOUSE_UP,
                                           [this](platform::Event& e) { onUpEventListener(e); });
    }

private:
    Ref<T> _label;
    // The label seen as a sprite (the label itself keeps it alive).
    VxSprite* _spriteLabel = nullptr;
    Int _status = VxButtonStatus::NORMAL;
    IVxInput* _currentInput = nullptr;
    Ref<RefCounted> _currentInputHolder;
    // Scratch for pointer positions, so that overlap tests allocate nothing.
    Ref<VxPoint> _pointerPoint;
    VxEventSubscription _mouseUp;

    void setCurrentInput(IVxInput* in, RefCounted* holder) {
        _currentInput = in;
        _currentInputHolder = Ref<RefCounted>(holder);
    }
    // A label that leaves the button gets a scroll-factor point of its own, so that its
    // destroy cannot put the button's point back into the pool.
    void detachLabel(T* old) {
        if (old && scrollFactor && old->scrollFactor == scrollFactor)
            old->scrollFactor = VxPoint::get(scrollFactor->x, scrollFactor->y);
    }
};

template <class T>
const VxPropertyRegistry& VxTypedButton<T>::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(),
                               &vxToParent<VxTypedButton, VxSprite>);
        VxPropertyRegistry::Builder<VxTypedButton>(reg)
            .template object<T>(
                "label", [](VxTypedButton& b) { return b._label.get(); },
                [](VxTypedButton& b, T* v) { b.set_label(Ref<T>(v)); })
            .list("labelOffsets", &VxTypedButton::labelOffsets)
            .list("labelAlphas", &VxTypedButton::labelAlphas)
            .list("statusAnimations", &VxTypedButton::statusAnimations)
            .field("allowSwiping", &VxTypedButton::allowSwiping)
            .list("mouseButtons", &VxTypedButton::mouseButtons)
            .field("maxInputMovement", &VxTypedButton::maxInputMovement)
            .prop("status", &VxTypedButton::get_status, &VxTypedButton::set_status)
            .template object<VxButtonEvent>("onUp", [](VxTypedButton& b) { return b.onUp.get(); })
            .template object<VxButtonEvent>("onDown", [](VxTypedButton& b) { return b.onDown.get(); })
            .template object<VxButtonEvent>("onOver", [](VxTypedButton& b) { return b.onOver.get(); })
            .template object<VxButtonEvent>("onOut", [](VxTypedButton& b) { return b.onOut.get(); })
            .readOnly("justReleased", &VxTypedButton::get_justReleased)
            .readOnly("released", &VxTypedButton::get_released)
            .readOnly("pressed", &VxTypedButton::get_pressed)
            .readOnly("justPressed", &VxTypedButton::get_justPressed)
            .template object<VxInput>("input", [](VxTypedButton& b) { return b.input.get(); })
            .field("lastStatus", &VxTypedButton::lastStatus)
            .method("get_justReleased", &VxTypedButton::get_justReleased)
            .method("get_released", &VxTypedButton::get_released)
            .method("get_pressed", &VxTypedButton::get_pressed)
            .method("get_justPressed", &VxTypedButton::get_justPressed)
            .method("set_label", [](VxTypedButton& b, Ref<T> v) { return b.set_label(v); })
            .method("set_status", &VxTypedButton::set_status)
            .method("loadDefaultGraphic", &VxTypedButton::loadDefaultGraphic)
            .method("graphicLoaded", &VxTypedButton::graphicLoaded)
            .method("setupAnimation", &VxTypedButton::setupAnimation)
            .method("updateStatusAnimation", &VxTypedButton::updateStatusAnimation)
            .method("update", &VxTypedButton::update)
            .method("updateButton", &VxTypedButton::updateButton)
            .method("checkMouseOverlap", &VxTypedButton::checkMouseOverlap)
            .method("checkTouchOverlap", &VxTypedButton::checkTouchOverlap)
            .method("onUpHandler", &VxTypedButton::onUpHandler)
            .method("onDownHandler", &VxTypedButton::onDownHandler)
            .method("onOverHandler", &VxTypedButton::onOverHandler)
            .method("onOutHandler", &VxTypedButton::onOutHandler)
            .method("updateLabelPosition", &VxTypedButton::updateLabelPosition)
            .method("updateLabelAlpha", &VxTypedButton::updateLabelAlpha)
            .method("set_x", &VxTypedButton::set_x)
            .method("set_y", &VxTypedButton::set_y)
            .method("set_alpha", &VxTypedButton::set_alpha)
            .method("draw", &VxTypedButton::draw)
            .method("destroy", &VxTypedButton::destroy);
        return reg;
    }();
    return r;
}

extern template class VxTypedButton<VxSprite>;
extern template class VxTypedButton<VxText>;

}  // namespace vexel
