/*
 * Shows a two-level options list with a line of text along the bottom. While isCat is false the
 * rows are categories; accepting one swaps the rows of grpControls for its options, and back swaps
 * them again or leaves for OptionsMenu. curSelected indexes whichever rows are shown, so both
 * swaps reset it to 0, and selectedOption() turns it into an option or null. update() handles
 * input, rewrites the bottom line and then lets flushIfChanged() decide whether the save record is
 * written.
 */
#include "source/options/OldOptionsMenu.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/HelperFunctions.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/options/OptionsMenu.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::Dynamic;
using platform::makeRef;
using vexel::VxG;
namespace num = platform::num;

OldOptionsMenu* OldOptionsMenu::instance = nullptr;

namespace {

constexpr const char* OFFSET_LINE = "Offset (Left, Right, Shift for slow): ";
constexpr const char* DESCRIPTION = " - Description - ";

Float savedOffset() { return SaveValue::number("offset").value_or(0); }

}  // namespace

// The flag has to stand as an argument of its own; an argument that merely contains it does not
// count.
Bool OldOptionsMenu::wanted(const std::vector<String>& args) {
    return std::find(args.begin(), args.end(), FLAG) != args.end();
}

OldOptionsMenu::OldOptionsMenu() : MusicBeatState() {
    // Without a first player the pointer is null and is handed to DFJKOption as such; the other
    // options do not receive it.
    PlayerSettings* player = PlayerSettings::get_player1();
    Controls* controls = player ? player->controls.get() : nullptr;
    auto opt = [](auto option) { return Ref<Option>(std::move(option)); };
    options = {
        makeRef<OptionCategory>(
            "Gameplay",
            std::vector<Ref<Option>>{
                opt(makeOption<DFJKOption>(controls)),
                opt(makeOption<SpectatorMode>(
                    String("Disables all the HUD Elements and serves for a good Cinematic Gamplay."))),
                opt(makeOption<MiddleScroll>(String("Center your NoteStrums in the Middle of the Screen"))),
                opt(makeOption<Vfx>(String("Enables Shaders"))),
                opt(makeOption<DownscrollOption>(String("Change the layout of the strumline."))),
                opt(makeOption<GhostTapOption>(
                    String("Ghost Tapping is when you tap a direction and it doesn't give you a miss."))),
                opt(makeOption<Judgement>(String("Customize your Hit Timings (LEFT or RIGHT)"))),
                opt(makeOption<FPSCapOption>(String("Cap your FPS"))),
                opt(makeOption<ScrollSpeedOption>(String("Change your scroll speed (1 = Chart dependent)"))),
                opt(makeOption<AccuracyDOption>(String(
                    "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)"))),
                opt(makeOption<ResetButtonOption>(String("Toggle pressing R to gameover."))),
            }),
        makeRef<OptionCategory>(
            "Appearance",
            std::vector<Ref<Option>>{
                opt(makeOption<DistractionsAndEffectsOption>(
                    String("Toggle stage distractions that can hinder your gameplay."))),
                opt(makeOption<RainbowFPSOption>(String("Make the FPS Counter Rainbow"))),
                opt(makeOption<AccuracyOption>(String("Display accuracy information."))),
                opt(makeOption<NPSDisplayOption>(String("Shows your current Notes Per Second."))),
                opt(makeOption<NoteSplashOption>(String("It is used to deactivate the Note Splashes"))),
                opt(makeOption<SongPositionOption>(String("Show the songs current position (as a bar)"))),
                opt(makeOption<LegacyDeathScreen>(String("Show Terravox's Death Screen"))),
            }),
        makeRef<OptionCategory>(
            "Misc",
            std::vector<Ref<Option>>{
                opt(makeOption<FPSOption>(String("Toggle the FPS Counter"))),
                opt(makeOption<FlashingLightsOption>(
                    String("Toggle flashing lights that can cause epileptic seizures and strain."))),
                opt(makeOption<WatermarkOption>(
                    String("Enable and disable all watermarks from the engine."))),
            }),
    };
    transIn = nullptr;
    transOut = nullptr;
    // The bottom line is rebuilt in each frame that takes input, and the reserve lets lines of up
    // to 256 characters reuse one buffer.
    _line.reserve(256);
}

OldOptionsMenu::~OldOptionsMenu() {
    if (instance == this) instance = nullptr;
}

// [SECTION] Building

Ref<Alphabet> OldOptionsMenu::row(const String& text, Int index, Bool centred) {
    // Rows stand 70 apart starting at 30, so index 2 is at y 170. targetY holds the plain index
    // until changeSelection() makes it relative to the marked row.
    auto a = makeRef<Alphabet>(0, 30 + 70 * index, text, true, false);
    a->isMenuItem = true;
    a->targetY = index;
    // Centring has to wait until the text is built, as it needs the width.
    if (centred) a->set_x((VxG::width - a->get_width()) / 2);
    grpControls->add(a);
    return a;
}

// create() centres the categories; on the way back from a category update() lists them from the
// left edge instead.
void OldOptionsMenu::categoryRows(Bool centred) {
    for (size_t i = 0; i < options.size(); ++i) row(options[i]->getName(), Int(i), centred);
}

void OldOptionsMenu::create() {
    instance = this;

    auto bg = makeRef<vexel::VxSprite>();
    bg->loadGraphic(Paths::image("menuBGBlue"));
    bg->setGraphicSize(num::toInt(bg->get_width() * 1.1));
    // The hitbox has to take on the enlarged size before the centring below reads width and
    // height.
    bg->updateHitbox();
    bg->set_x((VxG::width - bg->get_width()) / 2);
    bg->set_y((VxG::height - bg->get_height()) / 2);
    bg->antialiasing = true;
    add(bg);

    // The group must exist before categoryRows(), since row() adds to it without a check.
    grpControls = makeRef<vexel::VxTypedGroup<Alphabet>>();
    add(grpControls);
    categoryRows(true);

    currentDescription = "none";

    versionLine = makeRef<vexel::VxText>(5, VxG::height + 40, 0, String(), 12);
    // Text and format are set before the border is made, because its size is taken from the text.
    // The border is not resized afterwards, so the 900 extra pixels are what covers longer lines.
    rewriteBottomLine();
    versionLine->scrollFactor->set(0, 0);
    versionLine->setFormat(Language::fontPath(), 16, vexel::VxColor(0xFFFFFFFFu), String("left"),
                           vexel::VxTextBorderStyle::OUTLINE, vexel::VxColor(0xFF000000u));

    blackBorder = makeRef<vexel::VxSprite>(-30, VxG::height + 40);
    blackBorder->makeGraphic(num::toInt(versionLine->get_width()) + 900,
                             num::toInt(versionLine->get_height()) + 600, 0xFF000000u);
    blackBorder->set_alpha(0.5);
    add(blackBorder);
    add(versionLine);

    // Both start 40 pixels below the screen and rise together to height - 18 in two seconds: at a
    // height of 720, from 760 to 702.
    for (const Ref<vexel::VxSprite>& s : {Ref<vexel::VxSprite>(versionLine), blackBorder}) {
        vexel::VxTweenOptions o;
        o.ease = vexel::VxEase::elasticInOut;
        vexel::VxTween::tween(s, {{"y", Float(VxG::height - 18)}}, 2, &o);
    }

    MusicBeatState::create();
}

void OldOptionsMenu::destroy() {
    // If another menu has taken over instance by now, that pointer and versionLine are left as
    // they are.
    if (instance == this) {
        instance = nullptr;
        versionLine = nullptr;
    }
    grpControls = nullptr;
    currentSelectedCat = nullptr;
    blackBorder = nullptr;
    MusicBeatState::destroy();
}

// [SECTION] Selection and the bottom line

Option* OldOptionsMenu::selectedOption() const {
    // Null among the categories, and also for an index outside the option list, so callers have to
    // test the result.
    if (!isCat || !currentSelectedCat) return nullptr;
    const std::vector<Ref<Option>>& list = currentSelectedCat->getOptions();
    return curSelected >= 0 && size_t(curSelected) < list.size() ? list[size_t(curSelected)].get() : nullptr;
}

// Wraps by jumping to the far end, not by the remainder: with 11 rows, -1 from row 0 gives 10 and
// +5 from row 9 gives 0. A change of 0 keeps a valid mark and just refreshes the rows and the
// line, sound included.
void OldOptionsMenu::changeSelection(Int change) {
    VxG::sound->play(Paths::sound("scrollMenu"), 0.4);
    const Int length = grpControls ? grpControls->length : 0;
    curSelected += change;
    // With no rows this gives -1, which selectedOption() answers with null.
    if (curSelected < 0) curSelected = length - 1;
    if (curSelected >= length) curSelected = 0;

    Option* selected = selectedOption();
    currentDescription =
        isCat ? (selected ? selected->getDescription() : String()) : "Please select a category";
    rewriteBottomLine();

    if (!grpControls) return;
    Int i = 0;
    for (const Ref<Alphabet>& item : grpControls->members) {
        // The index advances over an empty slot too, so targets match positions in the group: the
        // marked row gets 0 and the one above it -1.
        const Int target = i++ - curSelected;
        if (!item) continue;
        item->targetY = target;
        item->scale->set(1, 0.9);
        item->set_alpha(0.6);
        if (target == 0) {
            item->set_alpha(1);
            item->scale->set(1, 1.05);
        }
    }
}

void OldOptionsMenu::rewriteBottomLine() {
    if (!versionLine) return;
    Option* selected = selectedOption();
    _line.clear();
    // An option that takes left and right shows its own value. Otherwise, categories included,
    // those keys move the offset, so the offset is shown.
    if (selected && selected->getAccept()) {
        _line += selected->getValue();
    } else {
        _line += OFFSET_LINE;
        num::appendFloat(_line, HelperFunctions::truncateFloat(savedOffset(), 2));
    }
    _line += DESCRIPTION;
    _line += currentDescription;
    versionLine->set_text(_line);
}

// [SECTION] Update

void OldOptionsMenu::update(Float elapsed) {
    MusicBeatState::update(elapsed);

    Controls* c = get_controls();
    if (acceptInput && c) {
        if (c->get_BACK() && !isCat) {
            VxG::switchState(makeRef<OptionsMenu>());
        } else if (c->get_BACK()) {
            // The rows are categories again from here, so up and down in the same frame already
            // act on them.
            isCat = false;
            grpControls->clear();
            categoryRows(false);
            curSelected = 0;
        }
        if (c->get_UP_P()) changeSelection(-1);
        if (c->get_DOWN_P()) changeSelection(1);

        vexel::VxKeyboard* keys = VxG::keys.get();
        const Bool shift = keys && keys->pressed->get_SHIFT();
        // Read after back, up and down are handled and before accept can change the rows, so the
        // keys below act on the row now marked.
        Option* selected = selectedOption();
        // Shift works in opposite ways in the two branches. An option's value steps once per press
        // and repeats while held with shift; the offset repeats while held and steps once per
        // press with shift. Held without shift for 10 frames, the offset moves by 1.0.
        if (keys && selected && selected->getAccept()) {
            if (shift) {
                if (keys->pressed->get_RIGHT()) selected->right();
                if (keys->pressed->get_LEFT()) selected->left();
            } else {
                if (keys->justPressed->get_RIGHT()) selected->right();
                if (keys->justPressed->get_LEFT()) selected->left();
            }
        } else if (keys) {
            const Bool right = shift ? keys->justPressed->get_RIGHT() : keys->pressed->get_RIGHT();
            const Bool left = shift ? keys->justPressed->get_LEFT() : keys->pressed->get_LEFT();
            if (right)
                SaveValue::set("offset", savedOffset() + 0.1);
            else if (left)
                SaveValue::set("offset", savedOffset() - 0.1);
        }

        rewriteBottomLine();

        if (c->get_RESET()) SaveValue::set("offset", Int(0));

        if (c->get_ACCEPT()) {
            if (isCat) {
                // When press() returns true the row is replaced by one built from getDisplay() at
                // the height row() would give it; on false the old row stays.
                if (selected && selected->press()) {
                    const Int index = curSelected;
                    if (index >= 0 && size_t(index) < grpControls->members.size())
                        if (Alphabet* old = grpControls->members[size_t(index)].get())
                            grpControls->remove(old);
                    auto label = makeRef<Alphabet>(0, 70 * index + 30, selected->getDisplay(), true, false);
                    label->isMenuItem = true;
                    grpControls->add(label);
                }
            } else if (curSelected >= 0 && size_t(curSelected) < options.size()) {
                currentSelectedCat = options[size_t(curSelected)];
                isCat = true;
                grpControls->clear();
                const std::vector<Ref<Option>>& list = currentSelectedCat->getOptions();
                for (size_t i = 0; i < list.size(); ++i) row(list[i]->getDisplay(), Int(i), false);
                curSelected = 0;
            }
        }
    }

    // Stands outside the input test, so changes are still noticed while acceptInput is off.
    flushIfChanged();
}

void OldOptionsMenu::flushIfChanged() {
    vexel::VxSave* save = VxG::save.get();
    if (!save || !save->data) return;
    // Comparing the whole record with the copy from the last write catches changes made by options
    // as well as the offset. The first call writes in any case, as there is no copy yet.
    if (_everWritten && *save->data == *_written) return;
    // A held arrow changes the record every frame; its steps are written once it is let go,
    // so holding it never costs a file write (and its sync) per frame.
    vexel::VxKeyboard* keys = VxG::keys.get();
    // A skipped change is found again on the next call, because the record still differs from the
    // copy. An offset held from 0 to 0.5 over five frames becomes one write after release.
    if (_everWritten && keys && (keys->pressed->get_LEFT() || keys->pressed->get_RIGHT())) return;
    save->flush();
    _written = *save->data;
    _everWritten = true;
    ++_writes;
}

// Called by name without an argument, changeSelection gets 0 and so refreshes the rows without
// moving the mark.
const vexel::VxPropertyRegistry& OldOptionsMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = OldOptionsMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([] { return makeRef<C>(); })
            .field("curSelected", &C::curSelected)
            .field("acceptInput", &C::acceptInput)
            .field("isCat", &C::isCat)
            .method("changeSelection",
                    [](C& c, std::optional<Int> change) { c.changeSelection(change.value_or(0)); });
        return reg;
    }();
    return r;
}

}  // namespace game
