#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/DynamicBox.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/editor/WaveformPeaks.h"
#include "source/editor/WaveformWorker.h"
#include "source/states/MusicBeatState.h"

namespace platform {
class BitmapData;
class Event;
class FileReference;
}  // namespace platform

namespace vexel {
class VxButton;
class VxGraphic;
class VxInputText;
class VxObject;
class VxSound;
class VxSprite;
class VxText;
class VxUICheckBox;
class VxUIInputText;
class VxUINumericStepper;
class VxUITabMenu;
template <class T>
class VxTypedGroup;
}  // namespace vexel

namespace game {

class AttachedSprite;
class HealthIcon;
class Note;
class VxUIDropDownMenuCustom;

using platform::Bool;
using platform::Dynamic;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The chart editor: one section of the chart at a time as a grid of eight lanes (four per
// singer) under a moving strum line, the next section dimmed below it, and the tab box of
// settings. The chart it edits is the hand-over's chart itself, so the play screen reads every edit.
//
// Its sources are split by concern: ChartingStateScreen.cpp (construction and create),
// ChartingStateGrid.cpp (time to position, the grid layer and zoom), ChartingStateRendering.cpp
// (the notes and sustains of the shown and the next section), ChartingStateNavigation.cpp
// (sections, seeking, the step counter and the icons).
class ChartingState : public MusicBeatState {
    VX_CLASS_NAME(ChartingState, "ChartingState");
    VX_PROPERTIES(ChartingState)
public:
    // [SECTION] Statics (kept while the editor is left and entered again)
    static inline std::array<String, 16> noteTypeList{"",
                                                      "",
                                                      "Poison",
                                                      "Wither",
                                                      "",
                                                      "Gapple",
                                                      "",
                                                      "2nd dad sing",
                                                      "2nd bf sing",
                                                      "duo dad sing",
                                                      "duo bf sing",
                                                      "ooh",
                                                      "yea",
                                                      "block",
                                                      "arrow",
                                                      "block with no damage"};
    static inline Bool goToPlayState = false;
    static inline Bool vortex = false;
    static inline Int curSec = 0;
    static inline Int lastSection = 0;
    static inline Int GRID_SIZE = 40;
    static inline Int quantization = 16;
    static inline Int curQuant = 3;
    // The song the editor last showed; none before the first visit.
    static inline std::optional<String> lastSong = String();

    // Steps of a section whose length is missing, not a number or not positive.
    static constexpr Int DEFAULT_SECTION_STEPS = 16;
    // Longest section the grid is built for; longer ones are drawn at this length.
    static constexpr Int MAX_SECTION_STEPS = 512;
    // Most entries Duet Notes leaves in a section, one for every cell of the longest section:
    // each duet doubles the section, so a few dozen presses would hold billions.
    static constexpr size_t MAX_DUET_NOTES = size_t(MAX_SECTION_STEPS) * 8;

    // [SECTION] Fields, in declaration order
    std::map<Int, String> noteTypeIntMap;
    std::map<String, Int> noteTypeMap;
    Bool ignoreWarnings = false;
    std::vector<platform::DynamicBox> undos;
    std::vector<platform::DynamicBox> redos;
    Ref<vexel::VxUITabMenu> UI_box;
    Ref<vexel::VxText> bpmTxt;
    Ref<vexel::VxObject> camPos;
    Ref<vexel::VxSprite> strumLine;
    Ref<AttachedSprite> quant;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> strumLineNotes;
    std::vector<Float> resetStrumAnim;
    String curSong = "Test";
    Int amountSteps = 0;
    Ref<vexel::VxTypedGroup<vexel::VxBasic>> generatedUI;
    Ref<vexel::VxSprite> highlight;
    Int CAM_OFFSET = 360;
    Ref<vexel::VxSprite> dummyArrow;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> curRenderedSustains;
    Ref<vexel::VxTypedGroup<Note>> curRenderedNotes;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> curRenderedNoteType;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> nextRenderedSustains;
    Ref<vexel::VxTypedGroup<Note>> nextRenderedNotes;
    Ref<vexel::VxSprite> gridBG;
    Ref<vexel::VxSprite> nextGridBG;
    Int daquantspot = 0;
    Int curUndoIndex = 0;
    Int curRedoIndex = 0;
    // The selected entry, shared with its section's list.
    Ref<NoteEntry> curSelectedNote;
    Float tempBpm = 0;
    Ref<vexel::VxSound> vocals;
    Ref<HealthIcon> leftIcon;
    Ref<HealthIcon> rightIcon;
    Ref<vexel::VxUIInputText> value1InputText;
    Ref<vexel::VxUIInputText> value2InputText;
    std::optional<String> currentSongName;
    Ref<vexel::VxButton> sectionButton;
    Ref<vexel::VxInputText> sectionInputBox;
    Ref<vexel::VxText> zoomTxt;
    std::vector<Float> zoomList{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
    Int curZoom = 2;
    std::vector<Ref<vexel::VxUIInputText>> blockPressWhileTypingOn;
    std::vector<Ref<vexel::VxUINumericStepper>> blockPressWhileTypingOnStepper;
    std::vector<Ref<VxUIDropDownMenuCustom>> blockPressWhileScrolling;
    Ref<vexel::VxSprite> waveformSprite;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> gridLayer;
    std::vector<Int> quantizations{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
    String text;
    Ref<vexel::VxUICheckBox> check_mute_inst;
    Ref<vexel::VxUICheckBox> check_vortex;
    Ref<vexel::VxUICheckBox> check_warnings;
    Ref<vexel::VxUICheckBox> playSoundBf;
    Ref<vexel::VxUICheckBox> playSoundDad;
    Ref<vexel::VxUIInputText> UI_songTitle;
    Ref<VxUIDropDownMenuCustom> stageDropDown;
    Ref<VxUIDropDownMenuCustom> noteStyleDropDown;
    Ref<vexel::VxUINumericStepper> stepperBeats;
    Ref<vexel::VxUICheckBox> check_mustHitSection;
    Ref<vexel::VxUICheckBox> check_changeBPM;
    Ref<vexel::VxUINumericStepper> stepperSectionBPM;
    Ref<vexel::VxUICheckBox> check_altAnim;
    Int sectionToCopy = 0;
    std::optional<std::vector<Ref<NoteEntry>>> notesCopied;
    Ref<vexel::VxUINumericStepper> stepperSusLength;
    Ref<vexel::VxUIInputText> strumTimeInputText;
    Ref<VxUIDropDownMenuCustom> noteTypeDropDown;
    Int currentType = 0;
    Ref<vexel::VxText> descText;
    Ref<vexel::VxUICheckBox> metronome;
    Ref<vexel::VxUINumericStepper> metronomeStepper;
    Ref<vexel::VxUINumericStepper> metronomeOffsetStepper;
    Ref<vexel::VxUICheckBox> disableAutoScrolling;
    Ref<vexel::VxUICheckBox> waveformUseInstrumental;
    Ref<vexel::VxUICheckBox> waveformUseVoices;
    Ref<vexel::VxUINumericStepper> instVolume;
    Ref<vexel::VxUINumericStepper> voicesVolume;
    Bool updatedSection = false;
    Float lastConductorPos = 0;
    Float colorSine = 0;
    Float lastSecBeats = 0;
    Float lastSecBeatsNext = 0;
    Bool waveformPrinted = true;
    WaveformPeaks::Table wavData = WaveformPeaks::emptyTable();

    // Only the field defaults: create builds the screen.
    explicit ChartingState(Ref<vexel::TransitionData> transIn = nullptr,
                           Ref<vexel::TransitionData> transOut = nullptr);
    ~ChartingState() override;

    // [SECTION] Screen (ChartingStateScreen.cpp)
    void create() override;
    // The frame (ChartingStateFrame.cpp).
    void update(Float elapsed) override;
    // Check boxes and steppers of the tabs (ChartingStateTabs.cpp); the base is not asked.
    void getEvent(std::string_view name, vexel::IVxUIWidget* sender, const vexel::VxUIValue& data,
                  const vexel::VxUIParams* params) override;
    // The base's, and the pooled sprites that are not members just now.
    void destroy() override;
    // Each section's own note list, in order (the lists themselves).
    std::vector<std::vector<Ref<NoteEntry>>*> getNotes();
    void generateUI();
    void setAllLabelsOffset(vexel::VxButton* button, Float x, Float y);
    void undo();
    void redo() {}

    // The tabs: Song and Charting in ChartingStateTabs.cpp, Section in
    // ChartingStateSection.cpp, Note in ChartingStateEditing.cpp.
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    void addChartingUI();

    // [SECTION] Waveform (ChartingStateWaveform.cpp)
    // The peak rows of a decoded track between two times (ms), added to a copy of table (a
    // new table without one). A null buffer gives a new table.
    WaveformPeaks::Table waveformData(const std::shared_ptr<const platform::PcmBuffer>& buffer, Float time,
                                      Float endTime, Float multiply = 1,
                                      const WaveformPeaks::Table* table = nullptr,
                                      std::optional<Int> steps = std::nullopt) const;
    // Draws the waveform of the current section; nothing is redrawn while the section, its
    // size, the tracks and the flags stay the same.
    void updateWaveform();
    // The summary of a loaded track once the worker has made it (null before).
    const WaveformPeaks* waveformSummary(const platform::PcmBuffer* pcm) const;
    // Whether summaries are still being made.
    bool waveformSummaryPending() const { return waveformWorker_ && waveformWorker_->busy(); }

    // [SECTION] Test play (ChartingStateFrame.cpp)
    // ENTER: autosave, stop the tracks, hand the chart to a new play screen in charting mode.
    void testPlay();

    // [SECTION] Chart files and audio (ChartingStateFiles.cpp)
    // Opens the editor again on the song's chart at the current difficulty. A name that is
    // no safe asset name, a missing or a broken chart changes nothing but shows a notice.
    void loadJson(const String& song);
    // Opens the save dialog with the chart as JSON (tab-indented).
    void saveLevel();
    void onSaveComplete(platform::Event& event);
    void onSaveCancel(platform::Event& event);
    // Shows the reason; the chart stays in memory as it is.
    void onSaveError(platform::Event& event);
    // The chart as compact JSON into the save's "autosave", then a flush.
    void autosaveSong();
    // Opens the editor again on the chart of the save's "autosave"; a missing or damaged
    // autosave changes nothing but shows a notice.
    void loadAutosave();
    // Starts the instrumental of currentSongName as music.
    void generateSong();
    // Loads the vocals (the previous vocal track goes) and the instrumental, then seeks to
    // the current section.
    void loadSong();
    // A song name that may name an asset folder: a safe asset name, without "..", control
    // characters, and at most MAX_SONG_NAME bytes.
    static bool isSafeSongName(std::string_view name);
    static constexpr size_t MAX_SONG_NAME = 128;
    // A line at the bottom of the screen for a few seconds (and a trace).
    void showNotice(const String& message);
    // The notice shown now ("" when none).
    String notice() const;

    // [SECTION] Grid geometry (ChartingStateGrid.cpp)
    // The zoom factor in force; an index outside zoomList reads as 0.
    Float zoom() const;
    Float getStrumTime(Float y, Bool zoomed = true) const;
    Float getYfromStrum(Float strumTime, Bool zoomed = true) const;
    Float getYfromStrumNotes(Float strumTime, Float beats) const;
    Float sectionStartTime(Int offset = 0) const;
    // The stored "lengthInSteps" unconverted, or the integer 4 when the section or the value
    // is missing.
    Dynamic getSectionBeats(std::optional<Int> section = std::nullopt) const;
    void reloadGridLayer();
    void updateZoom();
    void strumLineUpdateY();
    // The steps a section's grid is built for: its length as an integer, 16 when that is
    // missing, not a number or not positive, at most MAX_SECTION_STEPS (each with a trace).
    Int gridSteps(const Section* section) const;
    // The instrumental's length in ms (0 without music).
    Float musicLength() const;

    // [SECTION] Note rendering (ChartingStateRendering.cpp)
    void updateGrid();
    Ref<Note> setupNoteData(const NoteEntry& entry, Bool isNextSection);
    Ref<vexel::VxSprite> setupSusNote(const Note& note, Int steps);

    // [SECTION] Note editing (ChartingStateEditing.cpp)
    // Appends [time, lane, 0, type] to the current section and selects it; each argument
    // not given comes from the cursor cell, the mouse column and currentType. With Control
    // held the same note is also written on the other side.
    void addNote(std::optional<Float> time = std::nullopt, std::optional<Int> lane = std::nullopt,
                 std::optional<Int> type = std::nullopt);
    // Removes the note under the lane's strum arrow at the strum line, or adds one there.
    void doANoteThing(Float time, Int lane, Int type);
    // Selects the entry a rendered note stands for (another one with the same time and lane
    // when that entry is already selected).
    void selectNote(const Note& note);
    // Removes the first entry with the rendered note's time and lane, then redraws.
    void deleteNote(const Note& note);
    void changeNoteSustain(Float delta);
    void updateNoteUI();
    // Empties every section (the selection stays as it is).
    void clearSong();

    // [SECTION] Section tab (ChartingStateSection.cpp): the buttons' actions
    void jumpToSection();
    void copySection();
    void pasteSection();
    void clearSection();
    void swapSection();
    void copyLastSection();
    void duetNotes();
    void mirrorNotes();
    // The "Notes" box and the copy distance, read by the actions above.
    vexel::VxUICheckBox* checkSectionNotes() const { return check_notesSec_.get(); }
    vexel::VxUINumericStepper* stepperCopyDistance() const { return stepperCopy_.get(); }

    // [SECTION] Navigation (ChartingStateNavigation.cpp)
    void addSection(Int lengthInSteps = 16);
    void changeSection(Int section = 0, Bool seek = true);
    void resetSection(Bool toSongStart = false);
    Int recalculateSteps(Float offset = 0);
    void updateSectionUI();
    void updateHeads();

    // The section at an index of the chart, or null.
    Section* sectionAt(Int index) const;

    // Checkerboards made so far and checkerboards handed out from the cache, for tests and
    // benchmarks.
    static uint64_t gridBitmapsMade() { return gridBitmapsMade_; }
    // Forgets the cached checkerboards (they go once nothing shows them).
    void clearGridCache();

    // The chart being edited: the same record as the hand-over's chart (create takes it).
    const Ref<Song>& get_song() const { return _song; }
    void set_song(Ref<Song> song) { _song = std::move(song); }
    // The save dialog while a save runs.
    const Ref<platform::FileReference>& get_file() const { return _file; }

private:
    Ref<platform::FileReference> _file;
    Ref<Song> _song;
    Ref<vexel::VxUICheckBox> check_notesSec_;
    Ref<vexel::VxText> notice_;
    Float noticeLeft_ = 0;
    void updateNotice(Float elapsed);

    // [SECTION] Frame parts (ChartingStateFrame.cpp)
    void followMusic();
    void updateMouse();
    void updateKeys();
    void snappedSeek(bool up);
    void updateStrumTimers(Float elapsed);
    void updatePlayback(Float elapsed);
    void playHitSound(Int lane, Float pan);
    // The sound front-end's mute and volume keys, emptied while a field has the focus and
    // given back when the editor is left.
    void silenceVolumeKeys();
    void restoreVolumeKeys();
    std::optional<std::array<std::vector<Int>, 3>> savedVolumeKeys_;
    // The title last copied into the chart.
    String shownTitle_;
    // The numbers of the info text as last shown.
    struct InfoNumbers {
        Float position = 0;
        Float length = 0;
        Int section = 0;
        Float sections = 0;
        Int beat = 0;
        Int step = 0;
        Int snap = 0;
        bool same(const InfoNumbers& o) const;
    };
    std::optional<InfoNumbers> shownInfo_;
    String infoText_;
    String metronomeTickId_;
    // "GF_0" .. "GF_4", then "hitsound".
    std::array<String, 6> hitSoundIds_;

    // [SECTION] Waveform state (ChartingStateWaveform.cpp)
    void startWaveformSummaries();
    void pollWaveformSummaries();
    std::unique_ptr<WaveformWorker> waveformWorker_;
    std::vector<WaveformWorker::Done> waveformPeaks_;
    Ref<platform::BitmapData> waveBitmap_;
    // Per drawn row, the pixel columns its bar covers.
    std::vector<std::pair<Int, Int>> waveSpans_;
    struct WaveKey {
        Float start = -1;
        Float end = -1;
        Int width = 0;
        Int height = 0;
        bool inst = false;
        bool voices = false;
        const void* music = nullptr;
        const void* vocals = nullptr;
        bool operator==(const WaveKey&) const = default;
    };
    WaveKey waveKey_;
    Ref<vexel::VxUINumericStepper> stepperCopy_;

    // [SECTION] Grid cache: checkerboards by size and colours, the last few kept.
    struct GridKey {
        Int width = 0;
        Int height = 0;
        uint32_t color1 = 0;
        uint32_t color2 = 0;
        bool operator==(const GridKey&) const = default;
    };
    struct GridEntry {
        GridKey key;
        Ref<vexel::VxGraphic> graphic;
        uint64_t lastUse = 0;
    };
    static constexpr size_t GRID_CACHE_SIZE = 4;
    std::vector<GridEntry> gridCache_;
    uint64_t gridCacheClock_ = 0;
    static inline uint64_t gridBitmapsMade_ = 0;
    // The sprite of a section's grid (a plain sprite of the first colour when the area holds
    // no whole cell).
    Ref<vexel::VxSprite> makeGrid(Int steps);
    // The cached graphic of a checkerboard: kept while no sprite shows it, dropped with the
    // bitmap cache at a state switch (and then made again).
    Ref<vexel::VxGraphic> checkerboard(Int width, Int height);
    // A sprite of one colour, w by h: one pixel of the editor's own, stretched, so no size
    // makes a bitmap.
    Ref<vexel::VxSprite> solidSprite(Float x, Float y, Int width, Int height, uint32_t color);
    struct SolidEntry {
        uint32_t color;
        Ref<vexel::VxGraphic> graphic;
    };
    std::vector<SolidEntry> solids_;
    // The section and length last traced by gridSteps.
    mutable const Section* tracedSection_ = nullptr;
    mutable Float tracedSteps_ = 0;

    // [SECTION] Sprite pools: notes by look (lane and type), sustain bars.
    struct NoteSlot {
        std::vector<Ref<Note>> notes;
        size_t used = 0;
    };
    std::unordered_map<uint64_t, NoteSlot> notePool_;
    String notePoolStyle_;
    std::vector<Ref<vexel::VxSprite>> sustainPool_;
    size_t sustainsUsed_ = 0;
    Ref<Note> takeNote(Int lane, Int noteType, const String& style);
    // setupNoteData with the style, the section start and the section's span worked out once.
    Ref<Note> placeNote(const NoteEntry& entry, Bool isNextSection, const String& style, Float base,
                        Float span);
    Ref<vexel::VxSprite> takeSustain();
};

}  // namespace game
