// The Song and Charting tabs, and the widget events of every tab (check boxes and steppers)
// turned into changes of the chart, the song clock, the selected note and the volumes.
#include <array>

#include "platform/assets/AssetType.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/editor/Prompt.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/shell/CoolUtil.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;
namespace num = platform::num;

namespace {

constexpr const char* PROGRESS_WARNING = "This action will clear current progress.\n\nProceed?";

// Null when there is no sound front end or no music; each caller here tests for it.
vexel::VxSound* music() { return VxG::sound ? VxG::sound->music.get() : nullptr; }

Ref<vexel::VxUICheckBox> checkBox(Float x, Float y, const char* label, Int labelWidth = 100,
                                  vexel::VxUICheckBox::Callback callback = nullptr) {
    return platform::makeRef<vexel::VxUICheckBox>(x, y, vexel::VxUICheckBox::Picture{},
                                                  vexel::VxUICheckBox::Picture{}, String(label), labelWidth,
                                                  std::nullopt, std::move(callback));
}

Ref<vexel::VxText> label(Float x, Float y, const char* text, Int width = 0) {
    return platform::makeRef<vexel::VxText>(x, y, width, String(text));
}

// A name list of the tab; an empty or missing list offers the chart's own value.
std::vector<String> nameList(const char* path, const String& current) {
    std::vector<String> names =
        CoolUtil::coolTextFile(Paths::getPath(path, platform::AssetType::TEXT, std::nullopt));
    std::erase_if(names, [](const String& n) { return n.empty(); });
    // Blank lines are already gone here, so a file holding nothing else counts as empty. With no
    // current value either, the list stays empty.
    if (names.empty() && !current.empty()) names.push_back(current);
    return names;
}

// A stored preference: a missing key is written false first.
bool preference(const char* key) {
    if (!SaveValue::get(key)) SaveValue::set(key, false);
    return SaveValue::flag(key);
}

}  // namespace

// [SECTION] Song tab

void ChartingState::addSongUI() {
    UI_songTitle = platform::makeRef<vexel::VxUIInputText>(10, 10, 70, _song->getString("song"), 8);
    blockPressWhileTypingOn.push_back(UI_songTitle);
    shownTitle_ = UI_songTitle->text;

    Ref<vexel::VxUICheckBox> voices = checkBox(10, 25, "Has voice track");
    voices->set_checked(_song->getBool("needsVoices"));
    // The box stores this callback, so a plain pointer to it stays valid as long as the callback
    // exists; a Ref would make the box hold itself.
    voices->callback = [this, box = voices.get()] { _song->set("needsVoices", box->get_checked()); };

    Ref<vexel::VxButton> save = vexel::VxButton::create(110, 8, String("Save"), [this] { saveLevel(); });
    Ref<vexel::VxButton> reloadAudio =
        vexel::VxButton::create(save->x + 90, save->y, String("Reload Audio"), [this] {
            // The typed title is stored before loadSong runs. updateWaveform comes last, since it
            // compares the loaded buffers with those it last drew.
            currentSongName = UI_songTitle->text;
            loadSong();
            updateWaveform();
        });
    Ref<vexel::VxButton> reloadJson =
        vexel::VxButton::create(reloadAudio->x, save->y + 30, String("Reload JSON"), [this] {
            // The reload waits in the prompt's callback. ignoreWarnings is read at the moment of
            // the click, so a change made on the Charting tab counts for the next press.
            openSubState(platform::makeRef<Prompt>(
                String(PROGRESS_WARNING), 0,
                [this] {
                    // name is a copy, so the chart keeps its title. Only A to Z are lowered: "My
                    // Song" becomes "my song", while spaces and bytes outside ASCII pass
                    // unchanged.
                    String name = _song->getString("song");
                    for (char& c : name)
                        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
                    loadJson(name);
                },
                nullptr, ignoreWarnings));
        });
    Ref<vexel::VxButton> loadAutosaveButton = vexel::VxButton::create(
        reloadJson->x, reloadJson->y + 30, String("Load Autosave"), [this] { loadAutosave(); });
    Ref<vexel::VxButton> clear = vexel::VxButton::create(320, 310, String("Clear notes"), [this] {
        openSubState(platform::makeRef<Prompt>(
            String(PROGRESS_WARNING), 0,
            [this] {
                // Empties the note lists of all sections but keeps the sections and their
                // settings. A slot of the list may hold no section, hence the test.
                for (const Ref<Section>& section : _song->editNotes())
                    if (section) section->editSectionNotes().clear();
                updateGrid();
            },
            nullptr, ignoreWarnings));
    });
    clear->set_color(vexel::VxColor(0xFFFF0000u));
    if (clear->get_label()) clear->get_label()->set_color(vexel::VxColor(0xFFFFFFFFu));

    Ref<vexel::VxUINumericStepper> bpm =
        platform::makeRef<vexel::VxUINumericStepper>(10, 70, 1, 1, 1, 400, 3);
    // The value shown is the clock's tempo, not the chart's field. song_bpm is the name by which
    // getEvent recognises this stepper, and a change made there goes to the clock again.
    bpm->set_value(Conductor::bpm);
    bpm->set_name("song_bpm");
    blockPressWhileTypingOnStepper.push_back(bpm);
    Ref<vexel::VxUINumericStepper> speed =
        platform::makeRef<vexel::VxUINumericStepper>(10, bpm->y + 35, 0.1, 1, 0.1, 10, 1);
    speed->set_value(_song->getFloat("speed"));
    speed->set_name("song_speed");
    blockPressWhileTypingOnStepper.push_back(speed);

    const std::vector<String> characters = nameList("data/characterList.txt", _song->getString("player1"));
    const std::vector<String> girlfriends = nameList("data/gfVersionList.txt", _song->getString("gfVersion"));
    const std::vector<String> stages = nameList("data/stageList.txt", _song->getString("stage"));
    const std::vector<String> noteStyles = nameList("data/noteStyleList.txt", _song->getString("noteStyle"));

    // The entry at the chosen index goes into the chart field (an index outside stores none).
    auto pick = [this](const std::vector<String>& list, const char* field, bool heads) {
        // The list is captured by value, because the callback runs after addSongUI has returned
        // and its local lists are gone. The field can stay a plain pointer, since the callers pass
        // string literals.
        return [this, list, field, heads](const String& id) {
            // The id is the entry's index as text: "2" picks the third name, and an id that is no
            // number picks the first. The bounds test still matters then, since index 0 lies
            // outside an empty list.
            const Int index = num::parseInt(id).value_or(0);
            _song->set(field,
                       index >= 0 && size_t(index) < list.size() ? Dynamic(list[size_t(index)]) : Dynamic());
            // Only the three character lists pass heads as true; choosing a stage or a note style
            // leaves the heads alone.
            if (heads) updateHeads();
        };
    };
    auto dropDown = [](Float x, Float y, const std::vector<String>& list, VxUIDropDownMenuCustom::Callback cb,
                       const String& selected) {
        // The ids have to be index numbers, since pick parses them to find the entry.
        Ref<VxUIDropDownMenuCustom> d = platform::makeRef<VxUIDropDownMenuCustom>(
            x, y, VxUIDropDownMenuCustom::makeStrIdLabelArray(list, true), std::move(cb));
        d->set_selectedLabel(selected);
        return d;
    };
    // The column is chained from the tempo stepper: 70 + 35 puts the speed at 105, and the lists
    // follow at 150, 190 and 230. Moving one widget shifts those derived from it.
    Ref<VxUIDropDownMenuCustom> boyfriend = dropDown(
        10, speed->y + 45, characters, pick(characters, "player1", true), _song->getString("player1"));
    Ref<VxUIDropDownMenuCustom> girlfriend =
        dropDown(boyfriend->x, boyfriend->y + 40, girlfriends, pick(girlfriends, "gfVersion", true),
                 _song->getString("gfVersion"));
    Ref<VxUIDropDownMenuCustom> opponent =
        dropDown(boyfriend->x, girlfriend->y + 40, characters, pick(characters, "player2", true),
                 _song->getString("player2"));
    stageDropDown = dropDown(boyfriend->x + 140, boyfriend->y, stages, pick(stages, "stage", false),
                             _song->getString("stage"));
    noteStyleDropDown = dropDown(
        10, 300, noteStyles,
        [this, pickStyle = pick(noteStyles, "noteStyle", false)](const String& id) {
            // The chart takes the new style before the redraw; the other way round the grid would
            // be rebuilt with the old one still in the chart.
            pickStyle(id);
            updateGrid();
        },
        _song->getString("noteStyle"));
    blockPressWhileScrolling.push_back(boyfriend);
    blockPressWhileScrolling.push_back(girlfriend);
    blockPressWhileScrolling.push_back(opponent);
    blockPressWhileScrolling.push_back(stageDropDown);
    Ref<vexel::VxText> noteSkinLabel = label(10, 280, "Note Skin", 64);

    Ref<vexel::VxUI> tab = platform::makeRef<vexel::VxUI>(nullptr);
    tab->name = "Song";
    for (const Ref<vexel::VxSprite>& widget : std::initializer_list<Ref<vexel::VxSprite>>{
             UI_songTitle, voices, clear, save, reloadAudio, reloadJson, loadAutosaveButton, bpm, speed})
        tab->add(widget);
    tab->add(label(bpm->x, bpm->y - 15, "Song BPM:"));
    tab->add(label(speed->x, speed->y - 15, "Song Speed:"));
    tab->add(label(opponent->x, opponent->y - 15, "Opponent:"));
    tab->add(label(girlfriend->x, girlfriend->y - 15, "Girlfriend:"));
    tab->add(label(boyfriend->x, boyfriend->y - 15, "Boyfriend:"));
    tab->add(label(stageDropDown->x, stageDropDown->y - 15, "Stage:"));
    // The lists last, so that an open one draws over the other widgets.
    tab->add(noteStyleDropDown);
    tab->add(noteSkinLabel);
    // These three go in from the bottom of the column upwards: the opponent list at 230 first and
    // the boyfriend list at 150 last, so a list opened higher up covers the closed ones it hangs
    // over.
    tab->add(opponent);
    tab->add(girlfriend);
    tab->add(boyfriend);
    tab->add(stageDropDown);
    UI_box->addGroup(tab);
    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) camera->follow(camPos);
}

// [SECTION] Charting tab

void ChartingState::addChartingUI() {
    Ref<vexel::VxUI> tab = platform::makeRef<vexel::VxUI>(nullptr);
    tab->name = "Charting";
    // Called for their effect alone: afterwards both keys exist, so updateWaveform and the boxes
    // below read a stored value.
    preference("chart_waveformInst");
    preference("chart_waveformVoices");

    waveformUseInstrumental = checkBox(10, 90, "Waveform for Instrumental");
    waveformUseInstrumental->set_checked(SaveValue::flag("chart_waveformInst"));
    waveformUseVoices =
        checkBox(waveformUseInstrumental->x + 120, waveformUseInstrumental->y, "Waveform for Voices");
    waveformUseVoices->set_checked(SaveValue::flag("chart_waveformVoices"));
    // The two exclude each other; unchecking the one that is on leaves both off.
    waveformUseInstrumental->callback = [this] {
        // Checking this box while the other is on turns the vocals off and the instrumental on.
        // Both flags must be stored before updateWaveform runs, because it reads them from the
        // saved preferences and does not look at the boxes.
        waveformUseVoices->set_checked(false);
        SaveValue::set("chart_waveformVoices", false);
        SaveValue::set("chart_waveformInst", waveformUseInstrumental->get_checked());
        updateWaveform();
    };
    // The counterpart of the callback above: whichever box was clicked last decides, and at most
    // one flag is left on.
    waveformUseVoices->callback = [this] {
        waveformUseInstrumental->set_checked(false);
        SaveValue::set("chart_waveformInst", false);
        SaveValue::set("chart_waveformVoices", waveformUseVoices->get_checked());
        updateWaveform();
    };

    // The mute is not stored as a preference; a click sets the volume directly to 0 or 1. The
    // inst_volume stepper writes the same volume, so the later of the two changes wins.
    check_mute_inst = checkBox(10, 310, "Mute Instrumental (in editor)");
    check_mute_inst->callback = [this] {
        if (vexel::VxSound* m = music()) m->set_volume(check_mute_inst->get_checked() ? 0 : 1);
    };
    check_vortex = checkBox(10, 160, "Vortex Editor (BETA)");
    check_vortex->set_checked(preference("chart_vortex"));
    check_vortex->callback = [this] {
        // The member is refreshed from the saved flag before the grid layer is rebuilt, so that
        // the new mode is in place during the rebuild.
        SaveValue::set("chart_vortex", check_vortex->get_checked());
        vortex = SaveValue::flag("chart_vortex");
        reloadGridLayer();
    };
    check_warnings = checkBox(10, 120, "Ignore Progress Warnings");
    check_warnings->set_checked(preference("ignoreWarnings"));
    check_warnings->callback = [this] {
        // This member is what the Song tab hands to its prompts, so the choice applies from the
        // next prompt on, without reopening the editor.
        SaveValue::set("ignoreWarnings", check_warnings->get_checked());
        ignoreWarnings = SaveValue::flag("ignoreWarnings");
    };
    Ref<vexel::VxUICheckBox> muteVocals =
        checkBox(check_mute_inst->x + 120, check_mute_inst->y, "Mute Vocals (in editor)");
    muteVocals->callback = [this, box = muteVocals.get()] {
        if (vocals) vocals->set_volume(box->get_checked() ? 0 : 1);
    };
    // The two note sound boxes, the metronome and the autoscroll box only record their choice;
    // their callbacks redraw nothing.
    playSoundBf = checkBox(check_mute_inst->x, muteVocals->y + 30, "Play Sound (Boyfriend notes)");
    playSoundBf->set_checked(preference("chart_playSoundBf"));
    playSoundBf->callback = [this] { SaveValue::set("chart_playSoundBf", playSoundBf->get_checked()); };
    playSoundDad = checkBox(check_mute_inst->x + 120, playSoundBf->y, "Play Sound (Opponent notes)");
    playSoundDad->set_checked(preference("chart_playSoundDad"));
    playSoundDad->callback = [this] { SaveValue::set("chart_playSoundDad", playSoundDad->get_checked()); };
    metronome = checkBox(10, 15, "Metronome Enabled");
    metronome->set_checked(preference("chart_metronome"));
    metronome->callback = [this] { SaveValue::set("chart_metronome", metronome->get_checked()); };

    const Dynamic bpm = _song->get("bpm");
    metronomeStepper = platform::makeRef<vexel::VxUINumericStepper>(
        15, 55, 5, platform::dynamicIsNumber(bpm) ? platform::dynamicToFloat(bpm) : 0, 1, 1500, 1);
    // getEvent has no branch for the two metronome steppers: their values stay in the widgets and
    // change neither the chart nor the song clock there.
    metronomeOffsetStepper = platform::makeRef<vexel::VxUINumericStepper>(
        metronomeStepper->x + 100, metronomeStepper->y, 25, 0, 0, 1000, 1);
    blockPressWhileTypingOnStepper.push_back(metronomeStepper);
    blockPressWhileTypingOnStepper.push_back(metronomeOffsetStepper);

    disableAutoScrolling =
        checkBox(metronome->x + 120, metronome->y, "Disable Autoscroll (Not Recommended)", 120);
    disableAutoScrolling->set_checked(preference("chart_noAutoScroll"));
    disableAutoScrolling->callback = [this] {
        SaveValue::set("chart_noAutoScroll", disableAutoScrolling->get_checked());
    };

    instVolume = platform::makeRef<vexel::VxUINumericStepper>(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
    // Shows the volume the music really has, or full volume without music. The names inst_volume
    // and voices_volume lead later changes through getEvent.
    instVolume->set_value(music() ? music()->get_volume() : 1);
    instVolume->set_name("inst_volume");
    blockPressWhileTypingOnStepper.push_back(instVolume);
    voicesVolume =
        platform::makeRef<vexel::VxUINumericStepper>(instVolume->x + 100, instVolume->y, 0.1, 1, 0, 1, 1);
    voicesVolume->set_value(vocals ? vocals->get_volume() : 1);
    voicesVolume->set_name("voices_volume");
    blockPressWhileTypingOnStepper.push_back(voicesVolume);

    tab->add(label(metronomeStepper->x, metronomeStepper->y - 15, "BPM:"));
    tab->add(label(metronomeOffsetStepper->x, metronomeOffsetStepper->y - 15, "Offset (ms):"));
    tab->add(label(instVolume->x, instVolume->y - 15, "Inst Volume"));
    tab->add(label(voicesVolume->x, voicesVolume->y - 15, "Voices Volume"));
    for (const Ref<vexel::VxSprite>& widget : std::initializer_list<Ref<vexel::VxSprite>>{
             metronome, disableAutoScrolling, metronomeStepper, metronomeOffsetStepper,
             waveformUseInstrumental, waveformUseVoices, instVolume, voicesVolume, check_mute_inst,
             muteVocals, check_vortex, check_warnings, playSoundBf, playSoundDad})
        tab->add(widget);
    UI_box->addGroup(tab);
}

// [SECTION] Widget events

void ChartingState::getEvent(std::string_view name, vexel::IVxUIWidget* sender, const vexel::VxUIValue&,
                             const vexel::VxUIParams*) {
    // Two kinds of event are handled and others are dropped. Check boxes are told apart by their
    // visible text and steppers by the name given when they were built.
    if (name == vexel::VxUICheckBox::CLICK_EVENT) {
        auto* box = dynamic_cast<vexel::VxUICheckBox*>(sender);
        Section* section = sectionAt(curSec);
        // Without a current section a click changes nothing here. Boxes of the other tabs also
        // arrive, but they match none of the texts below and act through their own callbacks
        // instead.
        if (!box || !section) return;
        const std::optional<String> text = box->get_text();
        if (!text) return;
        if (*text == "Alt Animation") {
            section->set("altAnim", box->get_checked());
        } else if (*text == "Change BPM") {
            section->set("changeBPM", box->get_checked());
        } else if (*text == "Must hit section") {
            section->set("mustHitSection", box->get_checked());
            // The section carries the new side before the grid and the heads are rebuilt.
            updateGrid();
            updateHeads();
        }
    } else if (name == vexel::VxUINumericStepper::CHANGE_EVENT) {
        auto* stepper = dynamic_cast<vexel::VxUINumericStepper*>(sender);
        if (!stepper) return;
        const String& id = stepper->get_name();
        const Float v = stepper->get_value();
        if (id == "section_length") {
            if (Section* section = sectionAt(curSec)) {
                section->set("lengthInSteps", num::toInt(v));
                updateGrid();
            }
        } else if (id == "song_speed") {
            _song->set("speed", v);
        } else if (id == "song_bpm") {
            tempBpm = v;
            Conductor::mapBPMChanges(_song);
            Conductor::changeBPM(v);
        } else if (id == "note_susLength") {
            // Slot 2 is the sustain length. It is written only for a selected note whose lane is
            // set and above -1, and the null test comes first so that a null lane is not
            // converted. Lane 5 takes the length, lane -1 does not.
            if (curSelectedNote && !curSelectedNote->get(1).is_null() &&
                platform::dynamicToFloat(curSelectedNote->get(1)) > -1) {
                curSelectedNote->set(2, v);
                updateGrid();
            } else {
                // Puts the stepper back to 0, so that it does not show a length that no note took.
                stepper->set_value(0);
            }
        } else if (id == "section_bpm") {
            // The tempo is stored whether or not the change box is on; addSectionUI shows the
            // stored value only while it is.
            if (Section* section = sectionAt(curSec)) {
                section->set("bpm", v);
                updateGrid();
            }
        } else if (id == "inst_volume") {
            if (vexel::VxSound* m = music()) m->set_volume(v);
        } else if (id == "voices_volume") {
            // Without a vocal track there is nothing to turn.
            if (vocals) vocals->set_volume(v);
        }
    }
}

}  // namespace game
