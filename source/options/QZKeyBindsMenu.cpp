/*
 * Shows the key bindings and captures new ones. Pressing a row opens a WaitingKey on that row's
 * label; it writes the captured key's name to the save in memory, reports through notify to the
 * page's notice line and, on closing, refreshes the label from the save. The table in keyActions
 * ties everything together: its order gives the row numbers, its names identify the action to
 * WaitingKey and its fields say where the key name is stored. A single new binding reaches the
 * written save when the page is left, while a reset is written at once.
 */
#include "source/options/QZKeyBindsMenu.h"

#include <cstdio>

#include "platform/core/Trace.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyBinds.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxGradient.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;
namespace op = optionPage;

namespace {

// The stored key name of a field; empty when missing or not a text.
String storedName(std::string_view field) {
    const String* name = SaveValue::text(field);
    return name ? *name : String();
}

// The first %s becomes a and each later one b; any other % is copied as it stands. With "%s is
// also bound to %s", "J" and "Up", the result is "J is also bound to Up". Inserted text is not
// scanned again, so a % inside a name does no harm.
String format(const String& pattern, const String& a, const String& b = String()) {
    String out;
    size_t arg = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += arg++ == 0 ? a : b;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

// Row numbers index this table, the page's _rows and the rowY positions alike, so a new or moved
// entry needs matching changes there and in the test that puts the second heading before row 4.
// Labels are pointers, so the text is read when a row is built or a notice written, not when the
// table is made.
const std::array<KeyAction, 8>& keyActions() {
    static const std::array<KeyAction, 8> table = {{
        {&Language::left, "LEFT", "leftBind"},
        {&Language::down, "DOWN", "downBind"},
        {&Language::up, "UP", "upBind"},
        {&Language::right, "RIGHT", "rightBind"},
        {&Language::regenPotionKey, "REGEN", "regenPotionBind"},
        {&Language::actionKey, "ACTION", "actionKeyBind"},
        {&Language::screenShot, "SCREENSHOT", "screenShotBind"},
        {&Language::fullscreen, "FULLSCREEN", "fullScreenBind"},
    }};
    return table;
}

// The match is exact, including case. The pointer leads into the static table, so it stays valid
// and can be compared by address to recognise an action.
const KeyAction* keyAction(std::string_view name) {
    for (const KeyAction& a : keyActions())
        if (a.name == name) return &a;
    return nullptr;
}

std::optional<String> bindableKeyName(Int code) {
    String name = vexel::VxKey::toString(code);
    if (name.empty()) return std::nullopt;
    return name;
}

// [SECTION] Page

const String& QZKeyBindsMenu::noticeText(const String& translated, const String& english) {
    // Returns a reference to one of its arguments, so both must outlive the result; do not pass
    // temporaries and keep it.
    return translated.empty() ? english : translated;
}

QZKeyBindsMenu::QZKeyBindsMenu(Int fromMainMenu_) : MusicBeatState(), fromMainMenu(fromMainMenu_) {
    transOut = nullptr;
    // Only the main menu origin gets an incoming transition; the hub and the first-launch screen
    // do not.
    transIn = fromMainMenu == op::FROM_MAIN_MENU ? vexel::VxTransitionableState::defaultTransIn : nullptr;
}

QZKeyBindsMenu::~QZKeyBindsMenu() = default;

void QZKeyBindsMenu::create() {
    DiscordClient::changePresence("In the Key Binds Menu");

    // Three cameras are stacked: camMenu at the bottom for the frame of the page, camOptions for
    // the rows and camTransition on top for fades. The upper two have a clear background so that
    // what lies below shows through.
    camMenu = makeRef<vexel::VxCamera>();
    camOptions = makeRef<vexel::VxCamera>(0, 70, VxG::width, VxG::height - 100);
    camTransition = makeRef<vexel::VxCamera>();
    camOptions->bgColor.set_alpha(0);
    camTransition->bgColor.set_alpha(0);
    VxG::cameras->reset(camMenu);
    VxG::cameras->add(camOptions, true);
    VxG::cameras->add(camTransition, true);
    vexel::TransitionData::set_camera(camTransition);
    // Whatever is not given a camera lands on camOptions, which is why the title, the bottom
    // buttons and the notice name camMenu explicitly. Positions on camOptions count from its top
    // edge at 70, so a row at y 55 appears at 125 on the screen.
    vexel::VxCamera::set_defaultCameras(vexel::VxCameraList::of(camOptions));

    // The page stops updating while a WaitingKey is open, so the Escape that cancels a capture
    // does not also leave the page. It is still drawn, which keeps the "> <" mark visible.
    persistentUpdate = false;
    persistentDraw = true;
    transOut = nullptr;
    op::click();
    VxG::mouse->set_visible(true);
    VxG::mouse->set_useSystemCursor(true);

    Ref<vexel::VxSprite> page = op::backdrop(0xFF404040u);
    page->set_cameras(vexel::VxCameraList::of(camMenu));
    add(page);
    add(op::backdrop(0xFF252525u));

    Ref<vexel::VxSprite> topShade = vexel::VxGradient::createGradientVxSprite(
        VxG::width, 10, {vexel::VxColor(0xFF000000u), vexel::VxColor(0x00000000u)}, 1, 90, true);
    Ref<vexel::VxSprite> bottomShade = vexel::VxGradient::createGradientVxSprite(
        VxG::width, 10, {vexel::VxColor(0x00000000u), vexel::VxColor(0xFF000000u)}, 1, 90, true);
    bottomShade->set_y(VxG::height - 180);

    auto title = makeRef<vexel::VxText>(0, 25, 0, Language::keyBinds, 25);
    op::titleFormat(*title);
    title->set_x((VxG::width - title->get_width()) / 2);
    title->antialiasing = false;
    title->set_cameras(vexel::VxCameraList::of(camMenu));
    add(title);

    auto heading = [this](const String& text, Float y) {
        auto h = makeRef<vexel::VxText>(0, y, 0, text, 25);
        op::titleFormat(*h);
        // Centring uses the measured width, so it has to follow the text and its format.
        h->set_x((VxG::width - h->get_width()) / 2);
        h->antialiasing = false;
        add(h);
    };
    // Rows are 50 apart, except for the step of 100 from 205 to 305, which makes room for the
    // heading at 255.
    static const Float rowY[8] = {55, 105, 155, 205, 305, 355, 405, 455};
    // Holds the notice for the first row whose saved name matches no key; later ones find it
    // filled and are not reported. An empty name counts as unbound and raises no notice.
    String unknownSaved;
    for (size_t i = 0; i < keyActions().size(); ++i) {
        if (i == 0) heading(Language::notes, 5);
        if (i == 4) heading(Language::misc, 255);
        const KeyAction& action = keyActions()[i];
        const String name = storedName(action.field);
        // The row number is captured by value, so each button keeps its own after the loop moves
        // on.
        Ref<WidgetButton> b = op::button("button_small", op::SMALL, name, [this, i] { pressRow(i); });
        b->set_x(750);
        b->set_y(rowY[i]);
        auto label = makeRef<vexel::VxText>(0, 75, 0, *action.label, 25);
        op::titleFormat(*label, "left");
        label->set_x(300);
        label->set_y(b->y + 10);
        label->antialiasing = false;
        add(label);
        add(b);
        _rows[i] = b.get();
        // A name no key has (an edited save) never works as a binding.
        if (!name.empty() && vexel::VxKey::fromString(name) == vexel::VxKey::NONE && unknownSaved.empty())
            unknownSaved = format(noticeText(Language::keySavedUnknown, UNKNOWN_SAVED), *action.label);
    }
    // Added after the rows, so the shades are drawn over them.
    add(topShade);
    add(bottomShade);

    // Makes a button of the bottom band. A left-column button ignores x and is placed by its real
    // width instead.
    auto bottom = [this](const String& text, Float x, std::function<void()> onPress, bool leftColumn) {
        Ref<WidgetButton> b = op::button("button_medium", op::MEDIUM, text, std::move(onPress));
        // This label is only as wide as its text.
        auto label = makeRef<vexel::VxText>(0, 0, 0, text, 25);
        b->set_label(label);
        op::titleFormat(*label);
        label->antialiasing = false;
        // The label was just replaced and formatted, so it must be centred again, and only after
        // both steps.
        b->autoCenterLabel();
        b->set_x(leftColumn ? op::leftX(b->get_width()) : x);
        b->set_y(VxG::height - 40 - b->get_height());
        b->set_cameras(vexel::VxCameraList::of(camMenu));
        add(b);
        return b.get();
    };
    _reset = bottom(
        Language::defaultKey, 0, [this] { resetBinds(); }, true);
    _done = bottom(
        Language::done, op::RIGHT_X, [this] { leave(true); }, false);

    _notice = makeRef<vexel::VxText>(0, VxG::height - 28, VxG::width, unknownSaved, 20);
    op::titleFormat(*_notice);
    _notice->set_size(20);
    _notice->antialiasing = false;
    _notice->set_cameras(vexel::VxCameraList::of(camMenu));
    add(_notice);
    if (!unknownSaved.empty()) VX_TRACE("QZKeyBindsMenu", "create", unknownSaved);

    MusicBeatState::create();
}

void QZKeyBindsMenu::update(Float elapsed) {
    Controls* c = get_controls();
    if (c && c->get_BACK()) leave(false);
    MusicBeatState::update(elapsed);
}

void QZKeyBindsMenu::destroy() {
    // These are plain pointers to buttons held by the page, so they are cleared before the base
    // class tears the page down. After that the accessors give null, notice() gives an empty text
    // and setNotice does nothing.
    _rows.fill(nullptr);
    _reset = _done = nullptr;
    _notice = nullptr;
    MusicBeatState::destroy();
}

const String& QZKeyBindsMenu::notice() const {
    // A static empty text lets the function return a reference even when there is no notice line.
    static const String none;
    return _notice ? _notice->text : none;
}

void QZKeyBindsMenu::setNotice(const String& text) {
    if (_notice) _notice->set_text(text);
}

// A row out of range, or one without a button or label, is ignored before the click sounds.
// Creating the WaitingKey already changes the label to "> <", and the old notice is cleared so
// that it cannot be taken for the result of this capture.
void QZKeyBindsMenu::pressRow(size_t row) {
    WidgetButton* b = row < _rows.size() ? _rows[row] : nullptr;
    if (!b || !b->get_label()) return;
    op::click();
    auto wait = makeRef<WaitingKey>(b->get_label(), String(keyActions()[row].name));
    wait->notify = [this](const String& text) { setNotice(text); };
    setNotice(String());
    openSubState(wait);
}

void QZKeyBindsMenu::resetBinds() {
    op::click();
    // The defaults must be in place before the labels are refreshed, since the loop reads the
    // names back from the save.
    KeyBinds::resetBinds();
    op::flush();
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i] && _rows[i]->get_label())
            _rows[i]->get_label()->set_text(storedName(keyActions()[i].field));
    setNotice(String());
}

void QZKeyBindsMenu::leave(Bool byDone) { op::leave(fromMainMenu, byDone); }

const vexel::VxPropertyRegistry& QZKeyBindsMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = QZKeyBindsMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([](std::optional<Int> from) { return makeRef<C>(from.value_or(op::FROM_HUB)); })
            .field("fromMainMenu", &C::fromMainMenu)
            .object<vexel::VxCamera>("camOptions", [](C& c) { return c.camOptions.get(); })
            .object<vexel::VxCamera>("camMenu", [](C& c) { return c.camMenu.get(); })
            .object<vexel::VxCamera>("camTransition", [](C& c) { return c.camTransition.get(); });
        return reg;
    }();
    return r;
}

// [SECTION] Waiting for a key

const std::array<Int, 7>& WaitingKey::refusedKeys() {
    static const std::array<Int, 7> keys = {vexel::VxKey::ENTER, vexel::VxKey::LEFT,  vexel::VxKey::DOWN,
                                            vexel::VxKey::UP,    vexel::VxKey::RIGHT, vexel::VxKey::CONTROL,
                                            vexel::VxKey::ALT};
    return keys;
}

// The old key name is not kept here; close reads it back from the save.
WaitingKey::WaitingKey(Ref<vexel::VxText> dalabel_, String daControl_)
    : VxSubState(), daControl(std::move(daControl_)), dalabel(std::move(dalabel_)) {
    if (dalabel) dalabel->set_text("> <");
}

WaitingKey::~WaitingKey() = default;

// The order of the tests matters: Escape cancels first, then the refused keys are turned away, and
// only then does any other key count as an answer. A refused or nameless key leaves the sub-state
// open for another try.
void WaitingKey::update(Float) {
    vexel::VxKeyboard* keys = VxG::keys.get();
    if (!keys) return;
    if (keys->justPressed->get_ESCAPE()) {
        close();
        return;
    }
    if (keys->anyJustPressed(std::span<const Int>(refusedKeys()))) {
        VX_TRACE("WaitingKey", "update", "nothing lol");
        if (notify) notify(QZKeyBindsMenu::noticeText(Language::keyRefused, QZKeyBindsMenu::REFUSED));
        return;
    }
    if (!keys->justPressed->get_ANY()) return;
    const std::vector<Ref<vexel::VxInput>> down = keys->getIsDown();
    // front() on an empty list would be undefined, so a press with no key held is passed over.
    if (down.empty()) return;
    const std::optional<String> bindable = bindableKeyName(down.front()->ID);
    if (!bindable) {
        // Stored, it could never be read back as a key: keep waiting.
        VX_TRACE("WaitingKey", "update", "key code " + std::to_string(down.front()->ID) + " has no name");
        if (notify) notify(QZKeyBindsMenu::noticeText(Language::keyUnknown, QZKeyBindsMenu::UNKNOWN_KEY));
        return;
    }
    const String& name = *bindable;
    // A name that is no action stores nothing, yet the sub-state still closes.
    if (const KeyAction* action = keyAction(daControl)) {
        // The new name is stored before close, which reads it back for the label. Sharing a key is
        // allowed and only reported: binding "J" to one action while two others hold it lists both
        // labels, separated by a comma. The action itself is left out by comparing addresses in
        // the table.
        SaveValue::set(action->field, name);
        String others;
        for (const KeyAction& a : keyActions())
            if (&a != action && storedName(a.field) == name)
                others += (others.empty() ? "" : ", ") + *a.label;
        if (!others.empty() && notify)
            notify(format(QZKeyBindsMenu::noticeText(Language::keyShared, QZKeyBindsMenu::SHARED), name,
                          others));
    }
    close();
}

// Serves both cancel and success, because the label is taken from the save: after Escape that is
// the old name, after a capture the new one. An unknown action shows "None".
void WaitingKey::close() {
    if (dalabel) {
        const KeyAction* action = keyAction(daControl);
        dalabel->set_text(action ? storedName(action->field) : String("None"));
    }
    VxSubState::close();
}

const vexel::VxPropertyRegistry& WaitingKey::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = WaitingKey;
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxSubState::staticProperties(),
                                      &vexel::vxToParent<C, vexel::VxSubState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("daControl", &C::daControl)
            .method("close", &C::close);
        return reg;
    }();
    return r;
}

}  // namespace game
