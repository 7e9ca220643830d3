/*
 * Shows the chapters as a row of screen-wide pages and starts the chosen one. changeItem moves
 * curWeek and slides the row; selectWeek checks the choice, then starts a one-second timer, the
 * chart read and the track decode side by side. Their ends meet in enterSong, which the timer and
 * update both call and which switches screens only once everything it waits for is there.
 * selectedSomethin locks the menu from a choice until the switch, or until a chart turns out
 * unusable.
 */
#include "source/menus/StoryMenuState.h"

#include <cctype>
#include <cmath>

#include "platform/assets/AssetType.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/media/VideoPlayer.h"
#include "source/controls/Controls.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/Song.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/play/PlayState.h"
#include "source/shell/CoolUtil.h"
#include "source/shell/LoadingState.h"
#include "source/shell/MP4Preloader.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

using platform::ascii::lower;
using platform::ascii::upper;

// The themed button's label style.
Ref<vexel::VxText> themedLabel(const String& text) {
    auto label = makeRef<vexel::VxText>(0, 0, 0, text, 25);
    shadowText(*label, Language::fontPath(), 25, 2.5);
    label->antialiasing = false;
    return label;
}

}  // namespace

// Any value but 0 and 2 means the plain chart, whose file name has no suffix.
String StoryMenuState::difficultySuffix(Int difficulty) {
    if (difficulty == 0) return "-peaceful";
    if (difficulty == 2) return "-hardcore";
    return "";
}

StoryMenuState::StoryMenuState(Ref<vexel::TransitionData> in, Ref<vexel::TransitionData> out)
    : MusicBeatState(std::move(in), std::move(out)) {
    // The position in this list is curWeek, and the first song of an entry is the one selectWeek
    // loads. create sizes the row of pages from it.
    weekData = {{"Onward", "Raid", "Spawners", "Deep Dark"}, {"Portal", "Fortress", "Bastion"}};
}

StoryMenuState::~StoryMenuState() = default;

// [SECTION] Scene

void StoryMenuState::create() {
    DiscordClient::changePresence("In the Story Mode Menu");
    VxG::mouse->set_visible(true);

    menuItems = makeRef<vexel::VxTypedGroup<vexel::VxSprite>>();
    camBG = makeRef<vexel::VxCamera>();
    camOther = makeRef<vexel::VxCamera>();
    camBG->bgColor.set_alpha(0);
    camOther->bgColor.set_alpha(0);
    VxG::cameras->add(camBG, true);
    VxG::cameras->add(camOther, true);
    vexel::TransitionData::set_camera(camOther);

    // Chapter scores are saved under the 0-based index, so this only ever reaches entry 0.
    for (Int diff = 0; diff <= 4; ++diff)
        for (size_t i = 0; i + 1 < weekData.size(); ++i)
            if (Highscore::songScores.count(Highscore::formatSong("week" + std::to_string(i + 1), diff)) &&
                i < weekUnlocked.size())
                weekUnlocked[i] = true;

    // Appended after the loop above, so the placeholder never counts as a chapter there. It makes
    // index 2 reachable in changeItem, and selectWeek answers that index with a notice.
    if (weekUnlocked.size() >= 2 && weekUnlocked[1]) weekData.push_back({"COMING SOON..."});

    // There is one page more than there are chapters: page 0 stands before the first, and chapter
    // index i is shown by page i + 1. Two chapters give pages 0, 1 and 2.
    for (size_t k = 0; k <= weekData.size(); ++k) {
        chapter = makeRef<vexel::VxSprite>();
        if (Ref<vexel::VxAtlasFrames> frames =
                Paths::getSparrowAtlas("story menu/chapt" + std::to_string(k), std::string_view("shared")))
            chapter->set_frames(frames);
        chapter->setGraphicSize(VxG::width);
        chapter->updateHitbox();
        chapter->set_y((VxG::height - chapter->get_height()) / 2);
        chapter->set_camera(camBG);
        // Each page registers all three names, though changeItem plays only the one equal to the
        // page's ID.
        for (int n = 1; n <= 3; ++n)
            chapter->animation->addByPrefix(std::to_string(n), "chapt " + std::to_string(n) + " idle", 24,
                                            false);
        // The row starts with page 0 on screen. The changeItem(0) at the end of create then slides
        // the chosen chapter's page in.
        chapter->set_x(Float(k) * VxG::width);
        chapter->ID = Int(k);
        chapter->antialiasing = true;
        menuItems->add(chapter);
    }
    add(menuItems);

    transIn = vexel::VxTransitionableState::defaultTransIn;
    transOut = vexel::VxTransitionableState::defaultTransOut;

    // Music that exists but has stopped is started again; when there is no music object, none is
    // started here.
    if (VxG::sound->music && !VxG::sound->music->get_playing())
        VxG::sound->playMusic(Paths::music("freakyMenu"), 1);
    persistentUpdate = true;
    persistentDraw = true;

    const String font = Language::fontPath();
    scoreText = makeRef<vexel::VxText>(40, 10, 0, String("SCORE: "), 32);
    scoreText->setFormat(font, 32);
    scoreText->set_camera(camOther);

    leftArrow = skinnedButton("qzButton/arrow_left", 11, 17, 5);
    leftArrow->screenCenter(vexel::VxAxes::Y);
    leftArrow->set_x(60);
    leftArrow->onDown->callback = [this] {
        if (!selectedSomethin) changeItem(-1);
    };
    leftArrow->set_camera(camOther);
    add(leftArrow);
    rightArrow = skinnedButton("qzButton/arrow_right", 11, 17, 5);
    rightArrow->screenCenter(vexel::VxAxes::Y);
    rightArrow->set_x(VxG::width - 60 - rightArrow->get_width());
    rightArrow->onDown->callback = [this] {
        if (!selectedSomethin) changeItem(1);
    };
    rightArrow->set_camera(camOther);
    add(rightArrow);

    aspectBars = makeRef<vexel::VxSprite>(0, 0);
    aspectBars->loadGraphic(Paths::image("aspect bars/aspectBars", std::string_view("shared")));
    aspectBars->screenCenter();
    aspectBars->scrollFactor->set(0, 0);
    aspectBars->updateHitbox();
    aspectBars->set_camera(camOther);
    add(aspectBars);

    txtTracklist = makeRef<vexel::VxText>(0, 5, VxG::width, Language::tracks, 24);
    txtTracklist->setFormat(font, 24, vexel::VxColor(0xFFFFFFFFu), String("center"));
    txtTracklist->set_camera(camOther);
    add(txtTracklist);

    checkMark = makeRef<vexel::VxSprite>();
    checkMark->loadGraphic(Paths::image("qzButton/checkmark"));
    checkMark->scale->set(2.5, 2.5);
    checkMark->updateHitbox();
    checkMark->antialiasing = false;
    // The box takes its x from the tick, so the tick is scaled and placed first.
    checkMark->set_x(VxG::width - 200 - checkMark->get_width());
    checkMark->set_y(VxG::height - 60);
    checkMark->set_visible(false);
    checkBox = skinnedButton("qzButton/checkboxes", 20, 20, 2.5);
    checkBox->set_x(checkMark->x);
    checkBox->set_y(VxG::height - 60);
    checkBox->has_toggle = true;
    // The tick is a separate sprite that the button does not know of, so togglePeaceful has to
    // switch both.
    checkBox->onDown->callback = [this] { togglePeaceful(); };
    checkBox->set_camera(camOther);
    checkMark->set_camera(camOther);
    add(checkBox);
    add(checkMark);

    peacefulText = makeRef<vexel::VxText>(0, 0, 0, Language::difficultyPeaceful, 25);
    peacefulText->setFormat(font, 25, vexel::VxColor(0x00FFFFFFu), String("center"),
                            vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF444444u));
    peacefulText->set_borderSize(2.5);
    peacefulText->set_borderQuality(0);
    peacefulText->antialiasing = false;
    peacefulText->set_x(checkBox->x + 60);
    peacefulText->set_y(VxG::height - 55);
    add(peacefulText);

    backButton = skinnedButton("qzButton/button_square", 20, 20, 2.5);
    shareLabelOffset(*backButton, -5);
    backButton->set_label(themedLabel("<"));
    backButton->autoCenterLabel();
    backButton->set_x(20);
    backButton->set_y(VxG::height - (backButton->get_height() + 20));
    backButton->onDown->callback = [this] { leave(); };
    backButton->set_camera(camOther);
    add(backButton);

    startButton = skinnedButton("qzButton/button_large", 200, 20, 2.5);
    shareLabelOffset(*startButton, -5);
    startButtonLabbel = themedLabel(Language::chapter + " 1");
    startButton->set_label(startButtonLabbel);
    // The label is made as wide as the button, so a longer or shorter chapter name can be set
    // later without placing the label again.
    startButtonLabbel->set_fieldWidth(startButton->get_width());
    startButton->autoCenterLabel();
    startButton->screenCenter(vexel::VxAxes::X);
    startButton->set_y(VxG::height - 70);
    startButton->onDown->callback = [this] { selectWeek(); };
    startButton->set_camera(camOther);
    cantPlayText = makeRef<vexel::VxText>(0, 0, VxG::width * 2 / 3, String("Available in V2"), 75);
    cantPlayText->setFormat(font, 75, vexel::VxColor(0xFFFFFFFFu), String("center"),
                            vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF3F3F3Fu));
    cantPlayText->screenCenter();
    cantPlayText->set_alpha(0);
    cantPlayText->set_camera(camOther);
    add(startButton);
    add(cantPlayText);

    scoreText->set_x(20);
    scoreText->set_y(20);
    add(scoreText);
    updateText();
    // A step of 0 keeps the chapter but still moves the pages, starts the animation and writes the
    // label. It uses startButtonLabbel, menuItems and txtTracklist, so it has to come after they
    // are made.
    changeItem(0);
    MusicBeatState::create();
}

void StoryMenuState::destroy() {
    // The timer's callback holds a bare this pointer and must not fire once the screen is gone.
    if (_startTimer) _startTimer->cancel();
    _startTimer = nullptr;
    if (_loader) {
        // A chart that landed but was not used goes to the worker to be freed. This needs the
        // loader, so it comes before the reset.
        _loader->retire(_chart.take(), std::move(_chartNotes));
        _loader.reset();
    }
    _chart = nullptr;
    _chartNotes.clear();
    MusicBeatState::destroy();
}

// [SECTION] Choices

void StoryMenuState::togglePeaceful() {
    if (selectedSomethin) return;
    checkMark->set_visible(!checkMark->visible);
    checkBox->set_toggled(!checkBox->get_toggled());
    // The difficulty swaps between 0 and 1: 0 becomes 1, and 1 becomes 2, which wraps to 0. The
    // hardcore value 2 cannot be reached from here.
    curDifficulty += 1;
    if (curDifficulty > 1) curDifficulty = 0;
    VX_TRACE("StoryMenuState", "togglePeaceful", std::to_string(curDifficulty));
}

void StoryMenuState::leave() {
    if (selectedSomethin) return;
    VxG::sound->play(Paths::sound("confirmMenu"));
    // Locked before the switch, so a further click or key press cannot ask for a second one.
    selectedSomethin = true;
    transOut = vexel::VxTransitionableState::defaultTransOut;
    VxG::switchState(makeRef<MainMenuState>());
}

// Steps past either end wrap to the other: with two chapters last is 1, so 1 + 1 gives 0 and 0 - 1
// gives 1.
void StoryMenuState::changeItem(Int change) {
    if (selectedSomethin) return;
    curWeek += change;
    const Int last = Int(weekData.size()) - 1;
    if (curWeek > last) curWeek = 0;
    if (curWeek < 0) curWeek = last;
    VX_TRACE("StoryMenuState", "changeItem", std::to_string(curWeek));
    startButtonLabbel->set_text(Language::chapter + " " + std::to_string(curWeek + 1));
    for (const Ref<vexel::VxSprite>& item : menuItems->members) {
        if (!item) continue;
        // A quick second press arrives while the pages still move; without the cancel two tweens
        // would write the same x.
        vexel::VxTween::cancelTweensOf(item);
        vexel::VxTweenOptions o;
        o.ease = vexel::VxEase::circInOut;
        // Page curWeek + 1 goes to x 0 and the others line up around it. With curWeek 1, page 2
        // ends at 0, page 1 one screen to the left and page 0 two screens to the left.
        vexel::VxTween::tween(item, {{"x", Float((item->ID - curWeek - 1) * VxG::width)}}, 0.7, &o);
        if (item->ID == curWeek + 1) item->animation->play(std::to_string(item->ID), true);
    }
    updateText();
}

// Expects curWeek to be a valid index into weekData. For the second chapter the result is the
// heading, a line break and "PORTAL, FORTRESS, BASTION".
void StoryMenuState::updateText() {
    String text = Language::tracks;
    const std::vector<String>& week = weekData[size_t(curWeek)];
    for (size_t i = 0; i < week.size(); ++i) text += (i == 0 ? "\n" : ", ") + week[i];
    txtTracklist->set_text(upper(text));
    // Only the target changes here; update moves the displayed number towards it.
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
}

void StoryMenuState::showNotice(const String& text) {
    cantPlayText->set_text(text);
    cantPlayText->updateHitbox();
    cantPlayText->screenCenter();
    cantPlayText->set_alpha(1);
    // The fade of an earlier notice would go on dimming this one. The new text stays full for 0.5
    // seconds and is gone after 1.5.
    vexel::VxTween::cancelTweensOf(cantPlayText);
    vexel::VxTweenOptions o;
    o.ease = vexel::VxEase::smootherStepInOut;
    o.startDelay = 0.5;
    vexel::VxTween::tween(cantPlayText, {{"alpha", 0}}, 1, &o);
}

// The tests that can refuse a choice come before selectedSomethin is set, so after a notice the
// menu still takes input.
void StoryMenuState::selectWeek() {
    if (selectedSomethin) return;
    // Answered ahead of the unlock test, so this chapter gets its own notice whatever its
    // weekUnlocked entry says.
    if (curWeek == 2) {
        showNotice("Available in V2");
        return;
    }
    // weekUnlocked can be shorter than weekData, so the index is checked against its size before
    // it is used.
    if (curWeek < 0 || size_t(curWeek) >= weekUnlocked.size() || !weekUnlocked[size_t(curWeek)]) {
        showNotice("You haven't unlocked this Week.");
        VxG::sound->play(Paths::sound("cancelMenu"));
        return;
    }
    const std::vector<String>& week = weekData[size_t(curWeek)];
    const String first = lower(week.front());
    // "Onward" gives data/onward/onward-peaceful.json at difficulty 0 and data/onward/onward.json
    // at 1.
    const String chartPath = "data/" + first + "/" + first + difficultySuffix(curDifficulty) + ".json";
    SongLoader::Request r;
    // A name that isSafe rejects leaves the chart source empty and ends in the same notice as a
    // file that is not there.
    if (AssetName::isSafe(first))
        r.chart = SongLoader::resolve(Paths::getPath(chartPath, platform::AssetType::TEXT, std::nullopt),
                                      platform::AssetType::TEXT);
    if (!r.chart.present()) {
        VX_TRACE("StoryMenuState", "selectWeek", "Chart " + chartPath + " is missing");
        showNotice(week.front() + ": chart could not be read");
        return;
    }

    selectedSomethin = true;
    PlayState::storyPlaylist = week;
    PlayState::previousState = "story";
    PlayState::isStoryMode = true;
    updateText();
    VxG::sound->play(Paths::sound("confirmMenu"));
    PlayState::storyDifficulty = curDifficulty;
    // The chart is read during the one-second wait.
    if (!_loader) _loader = std::make_unique<SongLoader>();
    // The loader is kept after a failed chart, so each try needs a new number for update to tell
    // its result from an earlier one.
    r.generation = ++_generation;
    r.key = first;
    r.difficulty = curDifficulty;
    // Both flags start false on each try; enterSong does nothing until both are true.
    _chartLanded = false;
    _waitOver = false;
    // No audio source is set, so the worker answers with a chart half only; the song's tracks come
    // through _tracks instead.
    _loader->post(std::move(r));
    _tracks = std::make_unique<AssetPreload>(AssetPreload::playScreenTracks(first, curWeek, true));
    // The video step comes next the first time: the video library starts during the wait.
    if (!MP4Preloader::videoPreloaded) platform::VideoPlayer::startInBackground();
    PlayState::storyWeek = curWeek;
    PlayState::campaignScore = 0;
    if (const Ref<vexel::VxSound>& music = VxG::sound->music) music->fadeOut(0.5, 0);

    _startTimer = makeRef<vexel::VxTimer>();
    // Whichever is later, this timer or the chart, finds the other's flag already set and gets
    // past the first test in enterSong.
    _startTimer->start(1, [this](vexel::VxTimer*) {
        _waitOver = true;
        enterSong();
    });
}

// May be called any number of times: it returns without effect until the wait is over, the chart
// has landed and, for a usable chart, the tracks and images are ready.
void StoryMenuState::enterSong() {
    if (!_waitOver || !_chartLanded) return;
    // A decode slower than the wait holds the switch for a few frames more.
    if (_chart->is_object() && ((_tracks && !_tracks->ready()) || (_images && !_images->ready()))) return;
    // Cleared before acting, so the call that update makes on later frames cannot enter the song
    // or show the notice twice.
    _waitOver = false;
    // A failed chart did not wait for the preloads above. The menu is unlocked again and the music
    // that selectWeek faded out comes back from its present volume.
    if (!_chart->is_object()) {
        VX_TRACE("StoryMenuState", "selectWeek", _chartError);
        showNotice(weekData[size_t(curWeek)].front() + ": chart could not be read");
        selectedSomethin = false;
        if (const Ref<vexel::VxSound>& music = VxG::sound->music) music->fadeIn(0.5, music->get_volume(), 1);
        return;
    }
    PlayState::SONG =
        Song::fromRecord(_chart.take(), std::move(_chartNotes), weekData[size_t(curWeek)].front());
    // A moved-from container holds an unspecified value, so it is emptied explicitly.
    _chartNotes.clear();
    // The decoded images stay until the play screen's create, past the video step.
    AssetPreload::carry(std::move(_images), MP4Preloader::videoPreloaded ? 1 : 2);
    _tracks = nullptr;
    // The video step is put in between only while videoPreloaded is false, which is the case that
    // carry counts as 2.
    if (MP4Preloader::videoPreloaded)
        VxG::switchState(LoadingState::getNextState(makeRef<PlayState>(), true));
    else
        VxG::switchState(makeRef<MP4Preloader>());
}

// [SECTION] Per frame

void StoryMenuState::update(Float elapsed) {
    // Set before the base update at the end of this method; without music the position is not
    // touched here.
    if (const Ref<vexel::VxSound>& music = VxG::sound->music) Conductor::setPosition(music->get_time());

    if (_loader && !_chartLanded) {
        SongLoader::Result r;
        // poll has to come first, as it fills r. A result of an earlier try is taken out of the
        // loader and dropped.
        if (_loader->poll(r) && r.generation == _generation && r.chartDone) {
            _chart = std::move(r.chart);
            _chartNotes = std::move(r.chartNotes);
            _chartError = std::move(r.chartError);
            // Set for a failed chart too, since enterSong is what reports the failure.
            _chartLanded = true;
            // The images to decode depend on what the chart contains, so this cannot start in
            // selectWeek with the tracks. It comes before enterSong, which then waits for them.
            if (_chart->is_object())
                _images = std::make_unique<AssetPreload>(
                    AssetPreload::Ids{{}, AssetPreload::playScreenImages(*_chart, curWeek)},
                    AssetPreload::playScreenFills(*_chart));
            enterSong();
        }
    }
    // Tries again on each frame while only the tracks or images are missing.
    if (_waitOver && _chartLanded) enterSong();

    // Each frame covers half the distance, rounded down. From 0 to 100 it shows 50, 75, 87, 93,
    // 96, 98 and 99; there 99.5 rounds back to 99, so the next line jumps to 100 instead of
    // sticking.
    const Int next = Int(std::floor(lerpScore + (intendedScore - lerpScore) * 0.5));
    lerpScore = next == lerpScore && lerpScore != intendedScore ? intendedScore : next;
    // The text is rebuilt only when the number changes. The placeholder from create forces the
    // first write even if the score equals _shownScore.
    if (lerpScore != _shownScore || scoreText->text == "SCORE: ") {
        _shownScore = lerpScore;
        scoreText->set_text(Language::weekScore + std::to_string(lerpScore));
    }

    // The distance from zoom 1 shrinks by elapsed * 3.125: at 1/60 second, 1.01 becomes about
    // 1.0095. A frame of 0.32 seconds or longer brings the factor to 0 and the zoom straight to 1,
    // never below it.
    camBG->set_zoom(1 + (camBG->zoom - 1) * CoolUtil::boundTo(1 - elapsed * 3.125, 0, 1));

    if (Controls* c = get_controls()) {
        if (c->get_RIGHT_P()) changeItem(1);
        if (c->get_LEFT_P()) changeItem(-1);
        if (c->get_ACCEPT()) selectWeek();
        // This path does not go through leave, so it tests and sets the lock itself. If ACCEPT
        // started a chapter in the same frame, BACK is ignored.
        if (c->get_BACK() && !selectedSomethin) {
            selectedSomethin = true;
            VxG::sound->play(Paths::sound("cancelMenu"));
            VxG::switchState(makeRef<MainMenuState>());
        }
    }
    MusicBeatState::update(elapsed);
}

void StoryMenuState::beatHit() {
    MusicBeatState::beatHit();
    // A fixed value rather than an addition, so beats in quick succession cannot build up the
    // zoom; update eases it back.
    camBG->set_zoom(1.01);
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& StoryMenuState::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = StoryMenuState;
        // Built once, on the first call, and linked to the MusicBeatState registry. The object
        // entries read the pointer when they are asked, so they give null for widgets that create
        // has not made yet.
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("curWeek", &C::curWeek)
            .field("curDifficulty", &C::curDifficulty)
            .field("selectedSomethin", &C::selectedSomethin)
            .field("lerpScore", &C::lerpScore)
            .field("intendedScore", &C::intendedScore)
            .object<vexel::VxText>("scoreText", [](C& c) { return c.scoreText.get(); })
            .object<vexel::VxText>("txtTracklist", [](C& c) { return c.txtTracklist.get(); })
            .object<vexel::VxText>("cantPlayText", [](C& c) { return c.cantPlayText.get(); })
            .object<vexel::VxText>("startButtonLabbel", [](C& c) { return c.startButtonLabbel.get(); })
            .object<vexel::VxCamera>("camBG", [](C& c) { return c.camBG.get(); })
            .object<vexel::VxCamera>("camOther", [](C& c) { return c.camOther.get(); })
            .method("changeItem", [](C& c, Int change) { c.changeItem(change); })
            .method("selectWeek", &C::selectWeek)
            .method("updateText", &C::updateText);
        return reg;
    }();
    return r;
}

// Defined next to the class, so callers need only the forward declaration of VxState in
// MenuScreens.h.
Ref<vexel::VxState> MenuScreens::storyMenu() { return makeRef<StoryMenuState>(); }

}  // namespace game
