/*
 * Builds a scrolling list of languages from JSON files in the asset library, lets a press mark one
 * and stores the choice in the save record. create() sets up the cameras, fills langList, makes
 * one text per entry and ends with set_scroll(), through which wheel and bar moves also reach
 * placeRows(). Texts that must follow a font change register a callback in fontToReload, which
 * toggleUnicode() runs again. selectedSomethin is the shared latch: once update() or finish() sets
 * it, the page takes no further input while the state switches.
 */
#include "source/options/LanguageMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/controls/Controls.h"
#include "source/data/AssetName.h"
#include "source/data/JsonText.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/options/OptionsMenu.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxGradient.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using platform::makeRef;
using vexel::VxG;
namespace op = optionPage;

namespace {

constexpr std::string_view FOLDER = "assets/languages/";
constexpr const char* UNIFONT = "unifont.ttf";
constexpr const char* THEMED = "terravox.ttf";
constexpr Float ROW = 33;
// A language file is a flat record of short texts.
constexpr size_t MAX_FILE_BYTES = 4u << 20;
constexpr int MAX_DEPTH = 16;

using platform::ascii::lower;
using platform::ascii::upper;

// Missing, null, false and 0 count as no. A string counts as yes whatever it says, so a
// usesUnicode of "false" in quotes still gives true, as do arrays and objects.
Bool truthy(const Dynamic* v) {
    if (!v || v->is_null()) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return platform::dynamicToFloat(*v) != 0;
    return true;
}

// The file checked whole as JSON, keeping only the two keys the page reads: a full file
// holds every interface text, and building all of them for 200 files would double the cost.
bool readKeys(std::string_view text, Dynamic& out, String& error) {
    // Returning false for a key drops it together with its value. Keys of the outermost object
    // arrive at depth 1, so a "languageName" nested inside another object is not taken for the
    // file's own.
    auto keep = [](int depth, Dynamic::parse_event_t event, Dynamic& parsed) {
        if (event != Dynamic::parse_event_t::key || depth != 1) return true;
        const String& key = parsed.get_ref<const String&>();
        return key == "languageName" || key == "usesUnicode";
    };
    return JsonText::parse(text, MAX_FILE_BYTES, MAX_DEPTH, out, error, keep);
}

Bool savedFlag(const char* field) { return SaveValue::flag(field); }

// Gives text in every case so that it can be compared with an entry's code: a missing field
// becomes "null", and a value of another type is turned into its text.
String savedLanguage() {
    const Dynamic* v = SaveValue::get("language");
    return !v ? String("null") : v->is_string() ? v->get<String>() : platform::dynamicToString(*v);
}

void listFormat(vexel::VxText& text, const String& font, Int size, Float border) {
    shadowText(text, "assets/fonts/" + font, size, border);
}

}  // namespace

LanguageMenu::LanguageMenu(Int fromMainMenu_)
    : MusicBeatState(), fontUsed(Language::fontUsed), fromMainMenu(fromMainMenu_) {
    // With both transitions null the page comes and goes without a fade. From the main menu it
    // fades in, and leaveTo() sets transOut later for the exits that fade.
    transOut = nullptr;
    transIn = fromMainMenu == op::FROM_MAIN_MENU ? vexel::VxTransitionableState::defaultTransIn : nullptr;
}

LanguageMenu::~LanguageMenu() = default;

// [SECTION] Discovery

Bool LanguageMenu::isCode(std::string_view code) { return AssetName::isLanguageCode(code); }

std::vector<LanguageMenu::Entry> LanguageMenu::discover() {
    std::vector<Entry> found;
    platform::Ref<platform::AssetLibrary> lib = platform::Assets::getLibrary(platform::Assets::DEFAULT);
    if (!lib) return found;
    for (const String& id : lib->list()) {
        if (id.compare(0, FOLDER.size(), FOLDER) != 0) continue;
        const std::string_view name = std::string_view(id).substr(FOLDER.size());
        // Files of a sub-folder, whatever the sub-folder is called.
        if (name.find('/') != std::string_view::npos) continue;
        // The last dot splits the name: "pt-BR.JSON" passes with the code "pt-BR", while
        // "a.b.json" gives "a.b", which isCode() turns down for its dot.
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || lower(name.substr(dot + 1)) != "json") continue;
        const std::string_view code = name.substr(0, dot);
        if (!isCode(code)) {
            VX_TRACE("LanguageMenu", "create", "skipped " + id + ": its name is no language code");
            continue;
        }
        // A file that fails here or below is left out by itself, so one broken translation costs
        // its own row and not the page.
        std::optional<String> text = platform::Assets::getText(id);
        if (!text) {
            VX_TRACE("LanguageMenu", "create", "skipped " + id + ": it cannot be read");
            continue;
        }
        Dynamic record;
        String error;
        if (!readKeys(*text, record, error)) {
            VX_TRACE("LanguageMenu", "create", "skipped " + id + ": " + error);
            continue;
        }
        if (!record.is_object()) {
            VX_TRACE("LanguageMenu", "create", "skipped " + id + ": it is not a JSON object");
            continue;
        }
        // A file without languageName still gets a row, labelled "null", since its code is enough
        // to select it.
        auto nameIt = record.find("languageName");
        auto unicodeIt = record.find("usesUnicode");
        String display = nameIt == record.end() ? String("null")
                         : nameIt->is_string()  ? nameIt->get<String>()
                                                : platform::dynamicToString(*nameIt);
        found.push_back({String(code), std::move(display),
                         truthy(unicodeIt == record.end() ? nullptr : &*unicodeIt) ? "1" : "0"});
    }
    return found;
}

void LanguageMenu::sortEntries(std::vector<Entry>& list) {
    // Upper-casing both names makes the order ignore case, and the stable sort leaves equal names
    // in listing order. Row numbers come from this order, so create() sorts before it makes the
    // texts.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return upper(a[1]) < upper(b[1]); });
}

// [SECTION] Scene

void LanguageMenu::create() {
    DiscordClient::changePresence("In the Language Menu");

    // The list camera sits 70 pixels down, so a sprite at y 0 in it shows at screen y 70. Later
    // cameras draw over earlier ones, which is why camTransition is added last.
    camMenu = makeRef<vexel::VxCamera>();
    camOptions = makeRef<vexel::VxCamera>(0, 70, VxG::width, VxG::height - 100);
    camTop = makeRef<vexel::VxCamera>(0, 0, VxG::width, 70);
    camTransition = makeRef<vexel::VxCamera>();
    camOptions->bgColor.set_alpha(0);
    camTransition->bgColor.set_alpha(0);
    VxG::cameras->reset(camMenu);
    VxG::cameras->add(camOptions, true);
    VxG::cameras->add(camTop, true);
    VxG::cameras->add(camTransition, true);
    vexel::TransitionData::set_camera(camTransition);
    // Sprites given no cameras of their own go to camMenu and camTop, so whatever belongs to the
    // list has to be assigned camOptions explicitly.
    vexel::VxCamera::set_defaultCameras(
        makeRef<vexel::VxCameraList>(std::initializer_list<Ref<vexel::VxCamera>>{camMenu, camTop}));

    langList.clear();
    persistentUpdate = false;
    persistentDraw = true;
    if (fromMainMenu != op::FROM_MAIN_MENU) op::click();
    VxG::mouse->set_visible(true);
    VxG::mouse->set_useSystemCursor(true);

    add(op::backdrop(0xFF404040u));
    darkDirtBG = op::backdrop(0xFF252525u);
    darkDirtBG->set_cameras(vexel::VxCameraList::of(camOptions));
    add(darkDirtBG);

    Ref<vexel::VxSprite> topShade = vexel::VxGradient::createGradientVxSprite(
        VxG::width, 10, {vexel::VxColor(0xFF000000u), vexel::VxColor(0x00000000u)}, 1, 90, true);
    Ref<vexel::VxSprite> bottomShade = vexel::VxGradient::createGradientVxSprite(
        VxG::width, 10, {vexel::VxColor(0x00000000u), vexel::VxColor(0xFF000000u)}, 1, 90, true);
    topShade->set_cameras(vexel::VxCameraList::of(camOptions));
    bottomShade->set_cameras(vexel::VxCameraList::of(camOptions));
    // In the list camera's coordinates the shade ends at height - 170, where the scroll track ends
    // too: at a height of 720 it covers 540 to 550.
    bottomShade->set_y(VxG::height - 180);

    auto title = makeRef<vexel::VxText>(0, 25, VxG::width, Language::language + "...", 25);
    listFormat(*title, fontUsed, 25, 2.5);
    title->screenCenter(vexel::VxAxes::X);
    title->antialiasing = false;
    add(title);
    // The callback keeps a bare pointer, not a reference, so it may run only while the title
    // exists; destroy() empties fontToReload before the base class takes the scene down.
    vexel::VxText* titleText = title.get();
    fontToReload.push_back([this, titleText] { listFormat(*titleText, fontUsed, 25, 2.5); });

    langList = discover();
    sortEntries(langList);

    vexel::LineStyle outline;
    outline.thickness = 3;
    outline.color = vexel::VxColor(0xFFFFFFFFu);
    selectionBox = makeRef<vexel::VxShapeBox>(0, 0, VxG::width / 2, 33, outline, vexel::VxColor(0xFF000000u));
    selectionBox->set_cameras(vexel::VxCameraList::of(camOptions));
    selectionBox->set_x((VxG::width - selectionBox->get_width()) / 2);
    add(selectionBox);

    menuItems = makeRef<vexel::VxTypedGroup<vexel::VxText>>();
    add(menuItems);
    const String saved = savedLanguage();
    const Ref<vexel::VxCameraList> listCameras = vexel::VxCameraList::of(camOptions);
    for (size_t i = 0; i < langList.size(); ++i) {
        const Entry& e = langList[i];
        const Bool unicode = e[2] == "1";
        // Made empty and given its name once formatted, so it is drawn into its bitmap once.
        auto text = makeRef<vexel::VxText>(0, ROW * Float(i) + 80, VxG::width / 2, String(), 24);
        listFormat(*text, unicode ? String(UNIFONT) : fontUsed, 24, 2.4);
        text->set_text(e[1]);
        text->antialiasing = false;
        // placeRows() works out the row's place from this ID and update() copies it into
        // curSelected, so it must stay equal to the index in langList.
        text->ID = Int(i);
        // Lifts the drawn text 73 pixels above its y, so row 0 at y 80 shows at 7 in the list
        // camera. placeRows() and drawnUnderMouse() subtract the offset for this reason.
        text->offset->set_y(73);
        // Centred: a text of fixed field width is as wide as its field.
        text->set_x((VxG::width - VxG::width / 2) / 2);
        text->set_cameras(listCameras);
        if (e[0] == saved) curSelected = curLoaded = Int(i);
        if (!unicode) {
            // Rows that need the Unicode font are formatted once and left alone. The others follow
            // the saved flag and not fontUsed, which can be the Unicode font just because the
            // loaded language needs it.
            vexel::VxText* t = text.get();
            fontToReload.push_back(
                [t] { listFormat(*t, savedFlag("forceUnicode") ? UNIFONT : THEMED, 24, 2.4); });
        }
        menuItems->add(text);
    }
    add(topShade);
    add(bottomShade);

    const Float medium = op::MEDIUM * 2.5;
    auto bottom = [this](const String& text, Float x, std::function<void()> onPress) {
        Ref<WidgetButton> b = op::button("button_medium", op::MEDIUM, text, std::move(onPress));
        b->set_x(x);
        b->set_y(VxG::height - 40 - b->get_height());
        b->set_cameras(vexel::VxCameraList::of(camMenu));
        add(b);
        vexel::VxText* label = b->get_label().get();
        fontToReload.push_back([this, label] {
            if (label) listFormat(*label, fontUsed, 25, 2.5);
        });
        return b.get();
    };
    _unicode = bottom(Language::forceUnicode + (savedFlag("forceUnicode") ? Language::on : Language::off),
                      op::leftX(medium), [this] { toggleUnicode(); });
    _done = bottom(Language::done, op::RIGHT_X, [this] { finish(); });

    // Rows first formatted with fontUsed settle here on the font their callback picks.
    for (const auto& reload : fontToReload) reload();

    MusicBeatState::create();

    // Has to be set before set_scroll() below, which clamps to it. 40 entries give 24; 5 entries
    // give -11.
    maxScroll = Float(langList.size()) - ROWS;
    const Float track = VxG::height - 170;
    auto trackSprite = makeRef<vexel::VxSprite>();
    trackSprite->makeGraphic(20, Int(track), 0xFF000000u);
    trackSprite->set_cameras(listCameras);
    trackSprite->set_x(3 * VxG::width / 4 + 20);
    trackSprite->set_y(0);
    add(trackSprite);
    scrollBar = makeRef<vexel::VxSprite>();
    // No entries: no bar to size or drag.
    const Int thumb =
        langList.empty() ? 1 : platform::num::toInt32((16 * VxG::height - 2720) / Float(langList.size()));
    // The thumb takes the share of the track that 16 rows take of the list, as 16 * height - 2720
    // is 16 * (height - 170). At a height of 720 the track is 550, so 32 entries give 275 and 200
    // give 44. The minimum of 1 keeps a very long list from asking for a graphic of no height.
    scrollBar->makeGraphic(20, std::max<Int>(thumb, 1), 0xFFC0C0C0u);
    scrollBar->set_cameras(listCameras);
    scrollBar->set_x(trackSprite->x);
    scrollBar->visible = !langList.empty();
    add(scrollBar);

    _mouse = vexel::VxPoint::get();
    _drawn = vexel::VxPoint::get();
    // Opens with the marked row eight rows below the top, about the middle of the 16. Row 20 of 40
    // gives scroll 12; row 3 gives -5, which is clamped to 0.
    set_scroll(Float(curSelected - 8));
}

void LanguageMenu::destroy() {
    _unicode = _done = nullptr;
    fontToReload.clear();
    // The points come from a pool, so they are handed back with put(). Looping over the members'
    // addresses lets both be nulled, so a second destroy() returns nothing twice.
    for (Ref<vexel::VxPoint>* p : {&_mouse, &_drawn}) {
        if (*p) (*p)->put();
        *p = nullptr;
    }
    MusicBeatState::destroy();
}

// [SECTION] Scrolling

Float LanguageMenu::barRange() const { return scrollBar ? VxG::height - 170 - scrollBar->get_height() : 0; }

// A row stands at (ID - value) * 33 + 80. With value 10, row 10 is drawn from 7, row 9 from -26
// and still shows its last 7 pixels, and row 8 from -59 and is hidden.
void LanguageMenu::placeRows(Float value) {
    if (!menuItems) return;
    const Float bottom = VxG::height - 100;
    for (const Ref<vexel::VxText>& text : menuItems->members) {
        if (!text) continue;
        text->set_y((Float(text->ID) - value) * ROW - 20 + 100);
        // Rows outside the list's camera are not drawn, so their text is never laid out.
        const Float top = text->y - text->offset->y;
        text->visible = top + ROW > 0 && top < bottom;
        // The box lies 3 pixels below the drawn top of the marked row, 70 against the text's
        // offset of 73. update() uses the same 70 when a press moves the mark.
        if (text->ID == curSelected && selectionBox) selectionBox->set_y(text->y - 70);
    }
}

Float LanguageMenu::set_scroll(Float value) {
    // The order of the two clamps matters for a short list: with 5 entries maxScroll is -11, so 0
    // becomes -11 and row 0 lands at y 443.
    if (value < 0) value = 0;
    if (value > maxScroll) value = maxScroll;
    // The backdrop moves one row height per row scrolled and so keeps pace with the texts. The bar
    // is left alone during a drag, since update() has placed it from the pointer and derives value
    // from it.
    if (darkDirtBG) darkDirtBG->set_y(value * -ROW);
    // With no more entries than rows there is nothing to scroll: the bar rests at the top.
    if (!mouseClickScroll && scrollBar) scrollBar->set_y(maxScroll > 0 ? value * barRange() / maxScroll : 0);
    placeRows(value);
    _scroll = value;
    // Six significant digits keep the line short enough to need no heap while dragging.
    char text[24];
    std::snprintf(text, sizeof text, "%.6g", value);
    VX_TRACE("LanguageMenu", "set_scroll", String(text));
    return value;
}

// [SECTION] Per frame

// The engine's pointer test measures the mouse through the default camera, which would put
// every row 70 pixels (the list camera's place) away from where it is drawn; the row is
// tested where the list camera draws it instead.
Bool LanguageMenu::drawnUnderMouse(vexel::VxText& text) {
    // _mouse has to be filled for camOptions before this is called. The text is as wide as its
    // field, so a press anywhere across the column counts, not just one on the letters.
    text.getScreenPosition(_drawn, camOptions.get());
    const Float left = _drawn->x - text.offset->x, top = _drawn->y - text.offset->y;
    return _mouse->x >= left && _mouse->x < left + text.get_width() && _mouse->y >= top &&
           _mouse->y < top + text.get_height();
}

void LanguageMenu::update(Float elapsed) {
    if (!selectedSomethin) {
        Controls* c = get_controls();
        vexel::VxMouse& mouse = *VxG::mouse;
        if (c && c->get_BACK()) {
            // No flush here: the page leaves as it was.
            selectedSomethin = true;
            VxG::switchState(op::destination(fromMainMenu, false));
        } else {
            if (mouse.get_justPressed()) {
                const Int y = mouse.screenY;
                mouse.getScreenPosition(camOptions.get(), _mouse);
                // Screen y 70 to height - 100 is 0 to height - 170 in the list camera, the same
                // span as the track. Rows can reach below it, behind the bottom buttons, and a
                // press there must not mark them.
                if (y > 70 && y < VxG::height - 100) {
                    // There is no break, so where the boxes of two rows overlap the later one
                    // wins.
                    for (const Ref<vexel::VxText>& text : menuItems->members) {
                        if (!text || !drawnUnderMouse(*text)) continue;
                        curSelected = text->ID;
                        selectionBox->set_y(text->y - 70);
                    }
                }
                // The positions of pointer and bar at the press are kept, so that the drag moves
                // the bar by the difference instead of jumping its top to the pointer.
                if (maxScroll > 0 && scrollBar->visible && _mouse->x >= scrollBar->x &&
                    _mouse->x < scrollBar->x + scrollBar->get_width() && _mouse->y >= scrollBar->y &&
                    _mouse->y < scrollBar->y + scrollBar->get_height()) {
                    mouseClickScroll = true;
                    startBarOffset = scrollBar->y;
                    startMousePos = _mouse->y;
                }
            }
            Bool wheel = true;
            if (mouse.get_justReleased() && mouseClickScroll) {
                mouseClickScroll = false;
                startBarOffset = scrollBar->y;
            } else if (mouseClickScroll) {
                wheel = false;
                if (mouse.get_justMoved()) {
                    mouse.getScreenPosition(camOptions.get(), _mouse);
                    const Float range = barRange();
                    // Rounds to the nearest pixel. Grabbed at 200 with the bar at 120, a pointer
                    // now at 230 gives 150; with a range of 400 and a maxScroll of 40 that is
                    // scroll 15.
                    const Float y = std::floor(_mouse->y - startMousePos + startBarOffset + 0.5);
                    // std::clamp requires an upper bound no lower than the lower one, hence the
                    // max on a range that can be negative.
                    scrollBar->set_y(std::clamp(y, 0.0, std::max(range, 0.0)));
                    set_scroll(range > 0 ? scrollBar->y * maxScroll / range : 0);
                }
            }
            // A wheel step of 1 moves half a row, 16.5 pixels, and a positive wheel goes towards
            // the top.
            if (wheel && mouse.wheel != 0) set_scroll(_scroll - mouse.wheel * 0.5);
        }
    }
    MusicBeatState::update(elapsed);
}

// [SECTION] Buttons

void LanguageMenu::toggleUnicode() {
    if (selectedSomethin) return;
    op::click();
    SaveValue::set("forceUnicode", Dynamic(!savedFlag("forceUnicode")));
    // The loaded language decides here, not the marked one, because its texts stay on screen until
    // finish() loads others.
    const Bool loadedNeedsUnicode =
        curLoaded >= 0 && size_t(curLoaded) < langList.size() && langList[size_t(curLoaded)][2] == "1";
    fontUsed = savedFlag("forceUnicode") || loadedNeedsUnicode ? UNIFONT : THEMED;
    // The saved flag and both copies of the font are set before the callbacks run, as these read
    // the flag or fontUsed.
    Language::fontUsed = fontUsed;
    if (_unicode && _unicode->get_label())
        _unicode->get_label()->set_text(Language::forceUnicode +
                                        (savedFlag("forceUnicode") ? Language::on : Language::off));
    for (const auto& reload : fontToReload) reload();
    op::flush();
}

void LanguageMenu::leaveTo(Ref<vexel::VxState> next, Bool fade) {
    if (fade) transOut = vexel::VxTransitionableState::defaultTransOut;
    VxG::switchState(std::move(next));
}

void LanguageMenu::finish() {
    if (selectedSomethin) return;
    selectedSomethin = true;
    // With no entries there is nothing to choose: the language stays as it is.
    const Bool marked = curSelected >= 0 && size_t(curSelected) < langList.size();
    const String code = marked ? langList[size_t(curSelected)][0] : String();
    // Leaving without a change writes and reloads nothing. Of these exits just the one to the main
    // menu clicks and fades.
    if (!marked || code == savedLanguage()) {
        switch (fromMainMenu) {
            case op::FROM_MAIN_MENU:
                op::click();
                leaveTo(makeRef<MainMenuState>(), true);
                return;
            case op::FROM_FIRST_LAUNCH: leaveTo(makeRef<FirstLaunchState>(true, true), false); return;
            default: leaveTo(makeRef<OptionsMenu>(), false); return;
        }
    }
    // regenerateLang() is passed no code, so the new one has to be in the record before that call.
    SaveValue::set("language", Dynamic(code));
    op::flush();
    VX_TRACE("LanguageMenu", "finish", std::to_string(curSelected));
    VX_TRACE("LanguageMenu", "finish", code);
    VX_TRACE("LanguageMenu", "finish", savedLanguage());
    Language::regenerateLang();
    VxG::sound->play(Paths::sound("confirmMenu"));
    switch (fromMainMenu) {
        case op::FROM_MAIN_MENU: leaveTo(makeRef<MainMenuState>(), true); return;
        case op::FROM_FIRST_LAUNCH: leaveTo(makeRef<FirstLaunchState>(false, false), true); return;
        default: leaveTo(makeRef<OptionsMenu>(true, true), true); return;
    }
}

// The registry is built on the first call and shared afterwards. "scroll" goes through
// set_scroll(), so a write by name clamps and moves the rows; writing "curSelected" changes the
// number alone, and the box follows at the next placeRows().
const vexel::VxPropertyRegistry& LanguageMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = LanguageMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([](std::optional<Int> from) { return makeRef<C>(from.value_or(op::FROM_HUB)); })
            .field("curSelected", &C::curSelected)
            .field("curLoaded", &C::curLoaded)
            .field("maxScroll", &C::maxScroll)
            .field("selectedSomethin", &C::selectedSomethin)
            .field("fromMainMenu", &C::fromMainMenu)
            .field("fontUsed", &C::fontUsed)
            .field("mouseClickScroll", &C::mouseClickScroll)
            .field("startMousePos", &C::startMousePos)
            .field("startBarOffset", &C::startBarOffset)
            .prop(
                "scroll", [](C& c) { return c.get_scroll(); }, [](C& c, Float v) { c.set_scroll(v); })
            .method("toggleUnicode", &C::toggleUnicode)
            .method("finish", &C::finish);
        return reg;
    }();
    return r;
}

}  // namespace game
