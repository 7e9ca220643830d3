/*
 * Shows a dialog from a layout and turns a button click into one of three answers for the state
 * that opened it. Texts and labels given to quickSetup() are held until create() has built the
 * layout, then applied once and dropped. Clicks arrive in getEvent(), which reads the answer from
 * the first parameter, reports it and closes the popup. Other events are passed on to the base
 * class.
 */
#include "vexel/addons/ui/VxUIPopup.h"

#include <cctype>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/U.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// Indexed by label position in _doQuickSetupButtons(), so the first label goes to btn0.
constexpr const char* kButtons[3] = {"btn0", "btn1", "btn2"};

// The built-in buttons carry 0, 1 and 2 as their first parameter: the same three answers.
constexpr const char* kAnswers[3] = {"affirm", "cancel", "alt"};

}  // namespace

VxUIPopup::VxUIPopup(VxColor bgColor) : VxUISubState(bgColor) {}

VxUIPopup::~VxUIPopup() = default;

void VxUIPopup::quickSetup(const String& title, const String& body, const std::vector<String>& buttonLabels) {
    // Merely stores the request, replacing an earlier one. It has to be called before create(),
    // which is where it is applied.
    _quickSetupParams = QuickSetup{title, body, buttonLabels};
}

String VxUIPopup::myGetTextFallback(const String& key, const String&, Bool) {
    if (key == "$POPUP_TITLE_DEFAULT") return "Alert!";
    if (key == "$POPUP_BODY_DEFAULT")
        return "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Aliquam consectetur vehicula "
               "pellentesque. Phasellus at blandit augue. Suspendisse vel leo ut elit imperdiet eleifend ut "
               "quis "
               "purus. Quisque imperdiet turpis vitae justo hendrerit molestie. Quisque tempor ante eget "
               "posuere "
               "viverra.";
    if (key == "$POPUP_OK") return "Ok";
    if (key == "$POPUP_YES") return "Yes";
    if (key == "$POPUP_NO") return "No";
    if (key == "$POPUP_CANCEL") return "Cancel";
    // An unknown key comes back unchanged, so it shows up as text instead of an empty label.
    return key;
}

void VxUIPopup::create() {
    // Chosen before the base create() runs, and only if no layout id was set beforehand.
    if (get_xml_id().empty()) set_xml_id(DEFAULT_LAYOUT);
    // A scroll factor of 0 keeps the popup fixed on the screen while the camera moves.
    scrollFactor = VxPoint::get(0, 0);
    getTextFallback = &VxUIPopup::myGetTextFallback;
    VxUISubState::create();
    // Needs the widgets, so it has to follow the base create().
    if (_quickSetupParams) _doQuickSetup();
    scrollFactor->set(0, 0);
    if (get_ui()) get_ui()->setScrollFactor(0, 0);
}

void VxUIPopup::_doQuickSetup() {
    // Without a layout the stored request is kept and nothing is applied.
    if (!get_ui() || !_quickSetupParams) return;
    if (Ref<VxText> title = get_ui()->getVxText("title")) title->set_text(_quickSetupParams->title);
    if (Ref<VxText> body = get_ui()->getVxText("body")) body->set_text(_quickSetupParams->body);
    _doQuickSetupButtons();
    _quickSetupParams->button_labels.clear();
    // Dropping the request makes it apply once; a second call returns at the check above.
    _quickSetupParams.reset();
}

void VxUIPopup::_doQuickSetupButtons() {
    if (!get_ui() || !_quickSetupParams) return;
    const std::vector<String>& labels = _quickSetupParams->button_labels;
    const size_t n = labels.size();
    // The number of labels picks the layout mode, so two labels give "2btn". With none or more
    // than three the mode is left alone, and labels after the third are not used.
    if (n >= 1 && n <= 3) get_ui()->setMode(String(1, char('0' + n)) + "btn");
    for (size_t i = 0; i < 3 && i < n; ++i) {
        Ref<VxSprite> button = get_ui()->getAsset(kButtons[i]);
        if (!button) continue;
        String label = labels[i];
        // These three placeholders are translated: "<yes>" becomes "YES" and is looked up as
        // "$POPUP_YES". If the lookup gives empty text, the label is "YES". Any other label is
        // shown as written.
        if (label == "<yes>" || label == "<no>" || label == "<cancel>") {
            String word = label.substr(1, label.size() - 2);
            for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
            const String text = get_ui()->getText("$POPUP_" + word, "ui", false);
            label = text.empty() ? word : text;
        }
        U::setButtonLabel(button.get(), label);
    }
}

void VxUIPopup::getEvent(std::string_view eventName, IVxUIWidget* sender, const VxUIValue& data,
                         const VxUIParams* eventParams) {
    // Works on a copy, because the sender's list is const and the popup's own params are added to
    // it. They go at the end, so that the first entry is still the button's own parameter, which
    // decides the answer.
    std::optional<VxUIParams> list;
    if (eventParams) list = *eventParams;
    if (params) {
        if (!list) list.emplace();
        list->insert(list->end(), params->begin(), params->end());
    }
    // A click that has a parameter list ends here whether or not it is an answer, so the base
    // class does not see it. A click without any list goes on to the base class.
    if (eventName == "click_button" && list) {
        String buttonName;
        Int index = 0;
        if (!list->empty()) {
            const Dynamic& first = list->front().value();
            if (first.is_string()) {
                buttonName = first.get<String>();
            } else if (platform::dynamicIsNumber(first)) {
                index = platform::dynamicToInt(first);
                // The built-in layout's buttons: 0, 1 and 2 answer as affirm, cancel and alt.
                if (index >= 0 && index < 3) buttonName = kAnswers[index];
            }
        }
        if (buttonName == "affirm" || buttonName == "cancel" || buttonName == "alt") {
            // A parent state that implements IVxUIState gets the answer directly; otherwise it
            // goes through the general VxUI event. The list is local to this call, so a receiver
            // that needs it later must copy it.
            if (auto* parent = dynamic_cast<IVxUIState*>(_parentState.get()))
                parent->getEvent(CLICK_EVENT, this, VxUIValue(index), &*list);
            else
                VxUI::event(CLICK_EVENT, this, VxUIValue(index), &*list);
            // Closes after the event, so the receiver still finds the popup open while it handles
            // the answer.
            close();
        }
        return;
    }
    // The base class gets the merged list, so the popup's own params are included here too.
    VxUISubState::getEvent(eventName, sender, data, list ? &*list : nullptr);
}

const VxPropertyRegistry& VxUIPopup::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.VxUIPopup", &VxUISubState::staticProperties(),
                               &vxToParent<VxUIPopup, VxUISubState>);
        // The constructor entry takes the background colour as an optional integer and uses 0 when
        // none is given.
        VxPropertyRegistry::Builder<VxUIPopup>(reg)
            .field("broadcastToVxUI", &VxUIPopup::broadcastToVxUI)
            .field("name", &VxUIPopup::name)
            .field("x", &VxUIPopup::x)
            .field("y", &VxUIPopup::y)
            .field("_width", &VxUIPopup::_width)
            .field("_height", &VxUIPopup::_height)
            .prop("width", &VxUIPopup::get_width, &VxUIPopup::set_width)
            .prop("height", &VxUIPopup::get_height, &VxUIPopup::set_height)
            .field("alpha", &VxUIPopup::alpha)
            .field("angle", &VxUIPopup::angle)
            .field("facing", &VxUIPopup::facing)
            .field("moves", &VxUIPopup::moves)
            .prop("immovable", &VxUIPopup::get_immovable, &VxUIPopup::set_immovable)
            .method("quickSetup", [](VxUIPopup& p, String title, String body,
                                     std::vector<String> labels) { p.quickSetup(title, body, labels); })
            .method("reset", &VxUIPopup::reset)
            .method("setPosition", &VxUIPopup::setPosition)
            .constructor(
                [](std::optional<Int> color) { return makeRef<VxUIPopup>(VxColor(color.value_or(0))); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
