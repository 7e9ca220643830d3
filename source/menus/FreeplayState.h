#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/DynamicBox.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/SongMetadata.h"
#include "source/menus/AssetPreload.h"
#include "source/menus/MenuScreens.h"
#include "source/menus/SongLoader.h"
#include "source/menus/WidgetButtonFwd.h"
#include "source/notes/ColorSwap.h"
#include "source/states/MusicBeatState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/text/VxText.h"

namespace platform {
class Sound;
}

namespace game {

using platform::Bool;
using platform::String;

// The free-play song list: one record disc per song in a carousel over the chapter's
// background, the song's title, chapter, singers' icons, best score and difficulty; SPACE
// (or a click on a disc) drops the disc into the jukebox and previews the instrumental,
// H switches the health style and ACCEPT starts the song outside story mode.
//
// Charts and instrumentals are read on a loader thread: a change of row or difficulty posts
// a request, and the row's score, chart and preview take the loaded values on the frame
// they land. A row whose chart or instrumental cannot be read shows a notice and cannot be
// previewed or started; browsing goes on.
class FreeplayState : public MusicBeatState {
    VX_CLASS_NAME(FreeplayState, "FreeplayState");
    VX_PROPERTIES(FreeplayState)
public:
    // The selected row, kept between visits.
    static inline Int curSelected = 0;
    // The themed heart health (true) or the classic bar, for free-play songs.
    static inline bool& useTerravoxHealth = MenuScreens::useTerravoxHealth;

    // "<title> - <credit>" for the song keys of the game (lower-case names), and
    // "something but IDK" for any other key.
    static String getSongPlaying(std::string_view song);

    explicit FreeplayState(Ref<vexel::TransitionData> transIn = nullptr,
                           Ref<vexel::TransitionData> transOut = nullptr);
    ~FreeplayState() override;

    std::vector<SongMetadata> songs;
    // 0 peaceful, 1 hard.
    Int curDifficulty = 1;
    Ref<vexel::VxSprite> chapter;
    Ref<vexel::VxSprite> chapter2;
    // Per chapter, its songs as [name, opponent, player, title].
    std::vector<std::vector<std::array<String, 4>>> weekData;
    Ref<vexel::VxText> scoreText;
    Ref<vexel::VxText> diffText;
    Ref<vexel::VxSprite> healthType;
    Int lerpScore = 0;
    Int intendedScore = 0;
    // A start or a way out is under way: input is ignored.
    Bool selectedSomethin = false;
    Ref<HealthIcon> bfIcon;
    Ref<HealthIcon> dadIcon;
    Ref<vexel::VxSprite> jukeBox;
    Ref<vexel::VxSprite> jukeBox2;
    Ref<vexel::VxText> songTitle;
    // False while a disc drops: the keyboard selection and the carousel wait.
    Bool canTween = true;
    Ref<vexel::VxText> chapterText;
    Ref<vexel::VxSprite> disc;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> discItems;
    Ref<ColorSwap> daTextShader;
    Ref<vexel::VxText> songStartText;
    // The selected row's chart record ("song" of its file), null until it has landed or
    // when it cannot be read. Its sections' note lists are read beside it (_songNotes).
    platform::DynamicBox songJSON;
    Ref<Character> tempBF;
    Ref<Character> tempDad;
    Int prevBeat = -1;

    Ref<WidgetButton> leftArrow, rightArrow, backButton;
    // The row's trouble in words ("<title>: chart could not be read" or ": no audio").
    Ref<vexel::VxText> noticeText;

    void create() override;
    void update(Float elapsed) override;
    void beatHit() override;
    void destroy() override;

    void changeSelection(Int change = 0);
    void changeDiff(Int change = 0);
    void playDaSong();
    void onMouseDown(vexel::VxObject* disc);
    void addSong(const String& songName, Int weekNum, const String& dadChar, const String& bfChar,
                 const String& display);
    void formatText(vexel::VxText* text);

    // What the loader knows of the selected row: its request, and whether the chart and the
    // instrumental have landed or failed.
    enum class Load { Pending, Ready, Failed };
    Load chartLoad() const { return _chart; }
    Load audioLoad() const { return _audio; }
    uint64_t loadGeneration() const { return _generation; }

private:
    String songKey() const;
    // Posts the selected row and difficulty to the loader and forgets the old row's values.
    void requestSong();
    // Takes what the loader has finished for the selected row.
    void applyLoaded();
    void showNotice();
    void startPreview();
    void accept();
    // Puts the preview's instrumental into the asset cache and starts decoding the vocals,
    // the pause musics and the images of the stage and cast.
    void preloadTracks();
    void startSong();
    void goBack(Bool withSound);
    void dropDisc(std::function<void()> then);
    void fadeMusicOut();

    std::unique_ptr<SongLoader> _loader;
    uint64_t _generation = 0;
    Load _chart = Load::Pending;
    Load _audio = Load::Pending;
    String _chartError, _audioError;
    Ref<platform::Sound> _preview;
    SectionNoteLists _songNotes;
    Ref<vexel::VxTween> _hueTween;
    // The drop of a preview has ended and waits for the instrumental.
    Bool _previewWaiting = false;
    // The drop of a start has ended and waits for the chart.
    Bool _startWaiting = false;
    // The accepted song's tracks and images, decoded while the disc drops.
    std::unique_ptr<AssetPreload> _preload;
    // The score the text shows; the text is rebuilt only when it changes.
    Int _shownScore = 0;
};

}  // namespace game
