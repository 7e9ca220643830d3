/*
 * Runs the song picker: a row of discs, a score, a difficulty, a music preview and the start of
 * play. Changing the row or difficulty goes through requestSong(), which drops the old chart and
 * audio and posts a numbered request to the loader. update() collects the answer with
 * applyLoaded() and then lets a waiting preview or start go on. The states _chart and _audio tell
 * the other methods what may be used, and selectedSomethin shuts off input once the player has
 * chosen to start or leave.
 */
#include "source/menus/FreeplayState.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/media/Sound.h"
#include "source/controls/Controls.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/data/SongTraits.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/play/PlayState.h"
#include "source/shell/CoolUtil.h"
#include "source/shell/LoadingState.h"
#include "source/shell/MP4Preloader.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/text/VxTextFormatMarkerPair.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

using platform::ascii::lower;
using platform::ascii::upper;

vexel::VxTweenFields values(const char* key, Float v) { return {{key, v}}; }

// Bundles the tween settings used in this file; a missing callback or delay leaves that option
// empty. The result is kept in a local at the call sites because tween() takes a pointer to it.
vexel::VxTweenOptions eased(std::function<Float(Float)> ease,
                            std::function<void(vexel::VxTween*)> done = nullptr,
                            std::optional<Float> delay = std::nullopt) {
    vexel::VxTweenOptions o;
    o.ease = std::move(ease);
    o.onComplete = std::move(done);
    o.startDelay = delay;
    return o;
}

// A full-width animated picture of the "shared" library.
Ref<vexel::VxSprite> fullWidthAtlas(const String& key, const String& animation, const String& prefix,
                                    Int fps) {
    auto s = makeRef<vexel::VxSprite>();
    // Frames have to be in place before the size, hitbox and animation below, which are worked out
    // from them. If the atlas cannot be had, the sprite stays without these frames and the scene
    // is still built.
    if (Ref<vexel::VxAtlasFrames> frames = Paths::getSparrowAtlas(key, std::string_view("shared")))
        s->set_frames(frames);
    s->setGraphicSize(VxG::width);
    s->updateHitbox();
    s->screenCenter(vexel::VxAxes::Y);
    // The animation does not loop. It runs once here and is started again from outside: by
    // beatHit() for the chapter pictures, by playDaSong() and accept() for the jukeboxes.
    s->animation->addByPrefix(animation, prefix, fps, false);
    s->animation->play(animation, true);
    s->antialiasing = true;
    return s;
}

}  // namespace

// [SECTION] Song titles

platform::String FreeplayState::getSongPlaying(std::string_view song) {
    // Keys are compared exactly and are lower case, so "Raid" would get the fallback while "raid"
    // finds its title. startPreview() passes a name it has already lowered.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> titles{{
        {"tutorial", "Tutorial - Quaverly Sound Team"},
        {"bastion", "Bastion - Quaverly Sound Team"},
        {"raid", "Raid - Quaverly Sound Team"},
        {"deep dark", "Deep Dark - Quaverly Sound Team"},
        {"portal", "Portal - Quaverly Sound Team"},
        {"fortress", "Fortress - Quaverly Sound Team"},
        {"spawners", "Spawners - Quaverly Sound Team"},
        {"pigomania", "Pigomania - Quaverly Sound Team"},
        {"onward", "Onward - Quaverly Sound Team"},
    }};
    for (const auto& [key, title] : titles)
        if (key == song) return platform::String(title);
    return "something but IDK";
}

// [SECTION] Scene

FreeplayState::FreeplayState(Ref<vexel::TransitionData> in, Ref<vexel::TransitionData> out)
    : MusicBeatState(std::move(in), std::move(out)) {
    // The two chapters. The practice song is reached through the play screen's fallback
    // chart and the headless runner, the hidden one through the main menu's random song.
    weekData = {
        {{"Onward", "gf onward", "bf onward", "Onward"},
         {"Raid", "pillager", "bf raid", "Raid"},
         {"Spawners", "zombolio", "bf-cave", "Spawners"},
         {"Deep Dark", "warden", "bf-warden", "Deep Dark"}},
        {{"Portal", "gf portal", "bf portal", "Portal"},
         {"Fortress", "wither-skelly", "bf nether", "Fortress"},
         {"Bastion", "brute", "bf bastion", "Bastion"}},
    };
    // Chapter index plus one becomes the week. Rows are stored in reading order, and that order
    // also picks the disc picture: Portal is the fifth row, so it has index 4, week 2 and "disc
    // 4.png".
    for (size_t c = 0; c < weekData.size(); ++c)
        for (const auto& e : weekData[c]) songs.emplace_back(e[0], Int(c) + 1, e[1], e[2], e[3]);
    daTextShader = makeRef<ColorSwap>();
    // The loader has to exist before create(), whose first changeSelection() already posts a
    // request through it.
    _loader = std::make_unique<SongLoader>();
}

FreeplayState::~FreeplayState() = default;

void FreeplayState::addSong(const String& songName, Int weekNum, const String& dadChar, const String& bfChar,
                            const String& display) {
    // Rows belong in the list before create() runs: it makes one disc per row, and dropDisc() and
    // playDaSong() index the discs by row number. A row added later would have no disc at its
    // index.
    songs.emplace_back(songName, weekNum, dadChar, bfChar, display);
}

void FreeplayState::create() {
    persistentUpdate = true;
    persistentDraw = true;

    const Ref<vexel::VxSound>& music = VxG::sound->music;
    // Music that is already running is kept and brought from its present volume to 0.8. Otherwise
    // the menu track starts, and its name and tempo are recorded with it so that the shared state
    // agrees with what is heard.
    if (music && music->get_playing()) {
        music->fadeIn(0.5, music->get_volume(), 0.8);
    } else {
        MainMenuState::playedMusic = "freakyMenu";
        VxG::sound->playMusic(Paths::music("freakyMenu"), 1);
        Conductor::changeBPM(125);
    }
    DiscordClient::changePresence("In the Freeplay Menu");
    // The selection is static and outlives the screen, and it can also be set by name, so it is
    // brought back into range before it is used as an index.
    if (curSelected < 0 || curSelected >= Int(songs.size())) curSelected = 0;
    // Supplies just the first icons, whatever row is selected; changeSelection(0) at the end of
    // create() loads the right ones. The list must not be empty.
    const SongMetadata& first = songs[0];
    const String font = Language::fontPath();

    chapter = fullWidthAtlas("freeplay/background/freeplay chapt 1", "1", "freeplay chapt 1 idle", 32);
    chapter->set_x(0);
    add(chapter);
    chapter2 = fullWidthAtlas("freeplay/background/freeplay chapt 2", "2", "freeplay chapt 2 idle", 32);
    chapter2->set_x(0);
    chapter2->set_alpha(0);
    add(chapter2);

    const Float titleY = 170;
    const String dadIconName = Character::getIconPath(first.dadCharacter);
    dadIcon = makeRef<HealthIcon>(dadIconName, false, dadIconName);
    dadIcon->set_y(titleY - 50);
    // The icon's own position and ogPos are set together here, as changeSelection() does for x, so
    // the two stay in agreement.
    dadIcon->ogPos->set_y(titleY - 50);
    add(dadIcon);
    const String bfIconName = Character::getIconPath(first.bfCharacter);
    bfIcon = makeRef<HealthIcon>(bfIconName, true, bfIconName);
    bfIcon->set_y(titleY - 50);
    bfIcon->ogPos->set_y(titleY - 50);
    add(bfIcon);

    songTitle = makeRef<vexel::VxText>(0, titleY, 0, String(), 54);
    songTitle->setFormat(font, 54, vexel::VxColor(0xFFFFFFFFu), String("center"));
    songTitle->set_text(songs[size_t(curSelected)].display);
    songTitle->screenCenter(vexel::VxAxes::X);
    songTitle->antialiasing = false;
    add(songTitle);

    chapterText = makeRef<vexel::VxText>(0, titleY - 15, VxG::width, Language::chapter + " 1", 20);
    chapterText->setFormat(font, 20, vexel::VxColor(0xFFFFFFFFu), String("center"));
    chapterText->screenCenter(vexel::VxAxes::X);
    add(chapterText);

    scoreText = makeRef<vexel::VxText>(20, 10, 0, String(), 40);
    scoreText->setFormat(font, 40, vexel::VxColor(0xFFFFFFFFu), String("right"));
    add(scoreText);
    diffText = makeRef<vexel::VxText>(scoreText->x, scoreText->y + scoreText->get_height(), 0, String(), 40);
    diffText->setFormat(font, 40, vexel::VxColor(0xFFFFFFFFu), String("right"));
    add(diffText);

    auto healthLabel = makeRef<vexel::VxText>(0, 10, 0, upper(Language::healthType), 40);
    healthLabel->setFormat(font, 40, vexel::VxColor(0xFFFFFFFFu), String("right"));
    // Right alignment is done by hand: the label's width is known after its text and format are
    // set, and x is then counted back from the screen's edge with a margin of 30.
    healthLabel->set_x(VxG::width - healthLabel->get_width() - 30);
    add(healthLabel);
    auto healthHint =
        makeRef<vexel::VxText>(0, healthLabel->y + 50, 0, "(" + Language::healthTypeChangeInfo + ")", 20);
    healthHint->setFormat(font, 20, vexel::VxColor(0xFFFFFFFFu), String("right"));
    healthHint->set_x(VxG::width - healthHint->get_width() - 30);
    add(healthHint);

    // The manager is set up before the loop below registers the discs with it.
    vexel::VxMouseEventManager::init();
    discItems = makeRef<vexel::VxTypedGroup<vexel::VxSprite>>();
    for (size_t i = 0; i < songs.size(); ++i) {
        disc = makeRef<vexel::VxSprite>();
        disc->loadGraphic(Paths::getPath("images/freeplay/discs/disc " + std::to_string(i) + ".png", "IMAGE",
                                         std::string_view("shared")));
        disc->set_width(1280);
        disc->set_x(disc->get_width() * 0.5);
        disc->set_y((VxG::height - disc->get_height()) * 0.5 - 50);
        // The ID and the disc's place in discItems are both the row index. changeSelection() uses
        // the ID to work out the x, while dropDisc() finds the disc by its place. The member disc
        // is left on the last one made.
        disc->ID = Int(i);
        vexel::VxMouseEventManager::add(disc, [this](vexel::VxObject* o) { onMouseDown(o); });
        discItems->add(disc);
    }
    add(discItems);

    jukeBox = fullWidthAtlas("freeplay/jukebox/jukebox chapt 1", "1", "jukebox chapt 1 START", 16);
    add(jukeBox);
    jukeBox2 = fullWidthAtlas("freeplay/jukebox/jukebox chapt 2", "2", "jukebox chapt 2 START", 16);
    jukeBox2->set_alpha(0);
    add(jukeBox2);

    healthType = makeRef<vexel::VxSprite>();
    healthType->loadGraphic(Paths::image("healthBars"), true, 42, 9);
    healthType->animation->add("qvy", std::vector<Int>{0}, 30, false);
    healthType->animation->add("qz", std::vector<Int>{1}, 30, false);
    healthType->scale->set(3, 3);
    healthType->updateHitbox();
    healthType->set_x(healthLabel->x - healthType->get_width());
    healthType->set_y(healthLabel->y + 20);
    healthType->animation->play(String(useTerravoxHealth ? "qz" : "qvy"));
    add(healthType);

    leftArrow = skinnedButton("qzButton/arrow_left", 11, 17, 5);
    leftArrow->set_x(VxG::width * 0.5 - 450 - leftArrow->get_width());
    leftArrow->set_y(songTitle->y + 100);
    leftArrow->onDown->callback = [this] {
        if (!selectedSomethin) changeSelection(-1);
    };
    add(leftArrow);
    rightArrow = skinnedButton("qzButton/arrow_right", 11, 17, 5);
    rightArrow->set_x(VxG::width * 0.5 + 450);
    rightArrow->set_y(songTitle->y + 100);
    rightArrow->onDown->callback = [this] {
        if (!selectedSomethin) changeSelection(1);
    };
    add(rightArrow);

    backButton = backArrowButton(font, 30, [this] { goBack(true); });
    add(backButton);

    songStartText = makeRef<vexel::VxText>(0, 0, VxG::width, String(), 20);
    songStartText->setFormat(font, 20, vexel::VxColor(0xFFFF0000u), String("center"),
                             vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF2A0000u));
    songStartText->set_borderSize(2);
    songStartText->set_borderQuality(0);
    songStartText->antialiasing = false;
    // The shader comes from daTextShader, so the hue that startPreview() animates on that object
    // shows in this text. The alpha of 0 below hides it until then.
    songStartText->shader = daTextShader->get_shader();
    songStartText->scrollFactor->set(0, 0);
    songStartText->set_alpha(0);
    songStartText->updateHitbox();
    songStartText->screenCenter();
    songStartText->set_y(songStartText->y + 170);
    songStartText->scale->set(1.5, 1.5);
    add(songStartText);

    noticeText = makeRef<vexel::VxText>(0, VxG::height - 150, VxG::width, String(), 24);
    noticeText->setFormat(font, 24, vexel::VxColor(0xFFFFFFFFu), String("center"),
                          vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF3F3F3Fu));
    noticeText->set_borderSize(2);
    noticeText->set_visible(false);
    add(noticeText);

    changeSelection(0);
    // Both calls post a request for the same row. The second one raises the generation, so an
    // answer to the first is thrown away by applyLoaded().
    changeDiff(0);
    // changeSelection(0) has just started the slides and fades. Finishing them at once opens the
    // screen with the discs and the chapter art in their final places.
    for (const Ref<vexel::VxSprite>& d : discItems->members) vexel::VxTween::completeTweensOf(d);
    vexel::VxTween::completeTweensOf(chapter2);
    vexel::VxTween::completeTweensOf(jukeBox2);
    MusicBeatState::create();
}

void FreeplayState::destroy() {
    if (_loader) {
        // The chart and notes are handed over while the loader still exists, and the loader is
        // reset after that. applyLoaded() checks for a missing loader, so a late call does
        // nothing.
        _loader->retire(songJSON.take(), std::move(_songNotes));
        _loader.reset();
    }
    songJSON = nullptr;
    _songNotes.clear();
    _preview = nullptr;
    MusicBeatState::destroy();
}

// [SECTION] Selection

String FreeplayState::songKey() const { return lower(songs[size_t(curSelected)].songName); }

void FreeplayState::changeSelection(Int change) {
    VxG::sound->play(Paths::sound("scrollMenu"), 0.4);
    const Int count = Int(songs.size());
    // Steps of one wrap at both ends: with 7 rows, -1 becomes 6 and 7 becomes 0. A larger step
    // past an end also lands on the first or last row rather than being carried over. Zero keeps
    // the row and refreshes everything that depends on it.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    const SongMetadata& row = songs[size_t(curSelected)];
    songTitle->set_text(row.display);
    chapterText->set_text(Language::chapter + " " + std::to_string(row.week));
    songTitle->screenCenter(vexel::VxAxes::X);
    songTitle->updateHitbox();

    // While a disc drops, canTween is false and the discs and chapter art are left where they are,
    // so the slide does not mix with the drop.
    if (canTween) {
        for (const Ref<vexel::VxSprite>& d : discItems->members) {
            if (!d) continue;
            // The old slide is cancelled first; with quick key presses two tweens would otherwise
            // pull the same x toward different rows.
            vexel::VxTween::cancelTweensOf(d);
            vexel::VxTweenOptions o = eased(vexel::VxEase::expoInOut);
            // Discs lie one screen width apart around the selected one. With a screen and disc
            // both 1280 wide, the selected disc goes to 640 - 70 = 570, the next to 1850 and the
            // one before to -710.
            const Float x = d->get_width() * 0.5 + Float(VxG::width * (d->ID - curSelected)) - 70;
            vexel::VxTween::tween(d, values("x", x), 0.7, &o);
        }
        // The second chapter's art lies over the first's, so fading it is enough to change
        // chapters. Week 1 fades it out; week 2 shows it unless the song hides chapter art.
        // Another week leaves alpha empty and the picture as it was.
        std::optional<Float> alpha;
        if (row.week == 1) alpha = 0;
        if (row.week == 2) alpha = SongTraits::of(songKey()).hidesChapterArt ? 0 : 1;
        if (alpha) {
            for (const Ref<vexel::VxSprite>& s : {chapter2, jukeBox2}) {
                vexel::VxTweenOptions o = eased(vexel::VxEase::expoInOut);
                vexel::VxTween::tween(s, values("alpha", *alpha), 0.3, &o);
            }
        }
    }

    const String dadName = Character::getIconPath(row.dadCharacter);
    const String bfName = Character::getIconPath(row.bfCharacter);
    dadIcon->reloadIcon(dadName, false, dadName);
    bfIcon->reloadIcon(bfName, true, bfName);
    // The icons stand 20 pixels to either side of the title, so this comes after the title has its
    // new text and is centred, and after the icons are reloaded.
    dadIcon->set_x(songTitle->x - dadIcon->ogWidth - 20);
    dadIcon->ogPos->set_x(dadIcon->x);
    bfIcon->set_x(songTitle->x + songTitle->get_width() + 20);
    bfIcon->ogPos->set_x(bfIcon->x);

    requestSong();
}

void FreeplayState::changeDiff(Int change) {
    // Two difficulties exist, 0 and 1, and the value wraps: 0 - 1 becomes 1 and 1 + 1 becomes 0.
    // Either direction therefore switches to the other one. Chart and score depend on it, hence
    // the new request.
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = 1;
    if (curDifficulty > 1) curDifficulty = 0;
    requestSong();
    diffText->set_text(upper(curDifficulty == 0 ? Language::difficultyPeaceful : Language::difficultyHard));
}

void FreeplayState::requestSong() {
    const String key = songKey();
    SongLoader::Request r;
    // The number ties an answer to this request. Answers to earlier ones may still arrive, and
    // applyLoaded() recognises them by their older number.
    r.generation = ++_generation;
    r.key = key;
    r.difficulty = curDifficulty;
    // Both parts start as pending. A problem that shows up here marks its part as failed at once;
    // the rest is settled by applyLoaded() when the loader answers.
    _chart = _audio = Load::Pending;
    _chartError.clear();
    _audioError.clear();
    _preview = nullptr;
    // The previous chart and notes leave the screen now, so nothing of the old row can be started
    // under the new selection.
    _loader->retire(songJSON.take(), std::move(_songNotes));
    _songNotes.clear();

    // The key becomes part of the asset paths below, so a name that does not pass fails both parts
    // before a path is built from it.
    if (!AssetName::isSafe(key)) {
        _chart = _audio = Load::Failed;
        _chartError = _audioError = "\"" + key + "\" is not a song name";
    } else {
        const String chartPath =
            "data/" + key + "/" + lower(Highscore::formatSong(key, curDifficulty)) + ".json";
        r.chart = SongLoader::resolve(Paths::getPath(chartPath, platform::AssetType::TEXT, std::nullopt),
                                      platform::AssetType::TEXT);
        if (!r.chart.present()) {
            _chart = Load::Failed;
            _chartError = "Chart " + chartPath + " is missing";
            // Cleared after its name has gone into the message, because the test before post()
            // reads an empty name as nothing to load. The audio is treated the same way.
            r.chart = {};
        }
        r.audio = SongLoader::resolve(Paths::inst(key), platform::AssetType::SOUND);
        if (!r.audio.present()) {
            _audio = Load::Failed;
            _audioError = r.audio.name + " is missing";
            r.audio = {};
        }
        const Int count = Int(songs.size());
        for (Int step : {1, -1}) {
            // Looks up the neighbours on both sides so their audio can be fetched ahead. Adding
            // count keeps the left operand from going negative: at row 0 of 7, step -1 gives (0 -
            // 1 + 7) % 7 = 6. In a list of one row, the neighbour is the row itself and is
            // skipped.
            const String next = lower(songs[size_t((curSelected + step + count) % count)].songName);
            if (!AssetName::isSafe(next) || next == key) continue;
            SongLoader::Source s = SongLoader::resolve(Paths::inst(next), platform::AssetType::SOUND);
            if (s.present()) r.prefetch.push_back(std::move(s));
        }
    }
    if (_chart == Load::Failed) {
        intendedScore = 0;
        VX_TRACE("FreeplayState", "changeSelection", _chartError);
    }
    if (_audio == Load::Failed) VX_TRACE("FreeplayState", "changeSelection", _audioError);
    // One usable source is enough to post, so a missing chart does not stop the audio from
    // loading, or the other way round. With neither there is no request, and the neighbours are
    // not fetched.
    if (!r.chart.name.empty() || !r.audio.name.empty()) _loader->post(std::move(r));
    showNotice();
}

void FreeplayState::applyLoaded() {
    SongLoader::Result r;
    if (!_loader || !_loader->poll(r)) return;
    // The player moved on before this answer came. Its chart and notes go back to the loader, and
    // the state of the current row is left untouched.
    if (r.generation != _generation) {
        _loader->retire(r.chart.take(), std::move(r.chartNotes));
        return;
    }
    // Chart and audio are judged separately, so either may arrive first or fail alone. The pending
    // test keeps a part that requestSong() has already failed from being changed by the answer.
    if (r.chartDone && _chart == Load::Pending) {
        // Chart data that is not a JSON object counts as a failure, since the code below and the
        // later methods look up fields in it.
        if (r.chart->is_object()) {
            songJSON = std::move(r.chart);
            _songNotes = std::move(r.chartNotes);
            _chart = Load::Ready;
            // Scores are looked up by the song name inside the chart; the row's own name stands in
            // when that field is absent or not a string.
            const auto name = songJSON->find("song");
            const String song =
                name != songJSON->end() && name->is_string() ? name->get<String>() : songKey();
            intendedScore = Highscore::getScore(song, curDifficulty);
        } else {
            _chart = Load::Failed;
            _chartError = r.chartError;
            intendedScore = 0;
            VX_TRACE("FreeplayState", "changeSelection", _chartError);
        }
    }
    if (r.audioDone && _audio == Load::Pending) {
        if (r.audio) {
            _preview = platform::Sound::fromPcm(std::move(r.audio));
            _audio = Load::Ready;
        } else {
            _audio = Load::Failed;
            _audioError = r.audioError;
            VX_TRACE("FreeplayState", "changeSelection", _audioError);
        }
    }
    showNotice();
}

void FreeplayState::showNotice() {
    if (!noticeText) return;
    const String& title = songs[size_t(curSelected)].display;
    // A chart failure is named first when both parts failed. With no failure the old text stays in
    // place but is hidden by the last line.
    if (_chart == Load::Failed)
        noticeText->set_text(title + ": chart could not be read");
    else if (_audio == Load::Failed)
        noticeText->set_text(title + ": no audio");
    noticeText->set_visible(_chart == Load::Failed || _audio == Load::Failed);
}

// [SECTION] Preview and start

void FreeplayState::dropDisc(std::function<void()> then) {
    Ref<vexel::VxSprite> d = discItems->members[size_t(curSelected)];
    // Holds back the left and right keys and the sliding of discs until the drop's callback sets
    // it again.
    canTween = false;
    // A slide still under way is finished first, so the disc falls from its proper x and not from
    // somewhere along the way.
    vexel::VxTween::completeTweensOf(d);
    vexel::VxTweenOptions o =
        eased(vexel::VxEase::backInOut, [then = std::move(then)](vexel::VxTween*) { then(); });
    vexel::VxTween::tween(d, values("y", 500), 0.75, &o);
}

void FreeplayState::playDaSong() {
    // The preview of this row is already playing. Restarting it would also repeat the disc drop.
    if (MainMenuState::playedMusic == songKey()) return;
    // Pending parts are let through: the disc takes 0.75 seconds to drop, and startPreview() waits
    // for whatever has not arrived by then.
    if (_chart == Load::Failed || _audio == Load::Failed) {
        VX_TRACE("FreeplayState", "playDaSong",
                 "No preview of " + songKey() + ": " + (_chart == Load::Failed ? _chartError : _audioError));
        return;
    }
    // An earlier preview leaves its disc lowered and hidden, so the whole row is put back to its
    // resting height before the next one drops.
    for (const Ref<vexel::VxSprite>& d : discItems->members) {
        d->set_visible(true);
        d->set_y((VxG::height - d->get_height()) * 0.5 - 50);
    }
    jukeBox->animation->play(String("1"), true);
    jukeBox2->animation->play(String("2"), true);
    VxG::sound->play(Paths::sound("discStart"), 1);
    // The callback holds this disc itself, not its index, so it hides the one that dropped even if
    // the selection has changed meanwhile.
    Ref<vexel::VxSprite> d = discItems->members[size_t(curSelected)];
    dropDisc([this, d] {
        d->set_visible(false);
        canTween = true;
        // beatHit() ignores a beat equal to prevBeat. Setting -1 against 0 makes the call below
        // count, so the icons and pictures bounce as the disc lands.
        prevBeat = -1;
        curBeat = 0;
        beatHit();
        _previewWaiting = true;
        startPreview();
    });
}

void FreeplayState::startPreview() {
    if (!_previewWaiting) return;
    // There are three outcomes: a failed part ends the wait, a pending one keeps it for the next
    // update(), and two ready parts start the music.
    if (_chart == Load::Failed || _audio == Load::Failed) {
        _previewWaiting = false;
        return;
    }
    if (_chart != Load::Ready || _audio != Load::Ready) return;
    _previewWaiting = false;

    const auto name = songJSON->find("song");
    MainMenuState::playedMusic =
        lower(name != songJSON->end() && name->is_string() ? name->get<String>() : songKey());
    // Playback begins silent and update() raises the volume by 0.5 a second until it reaches about
    // 0.7, which takes some 1.4 seconds.
    VxG::sound->playMusic(vexel::VxSoundAsset(_preview), 0);
    const auto bpm = songJSON->find("bpm");
    if (bpm != songJSON->end() && bpm->is_number()) Conductor::changeBPM(bpm->get<Float>());

    // Tweens of an earlier preview are stopped first; its delayed fade-out would otherwise hide
    // the new title too soon.
    vexel::VxTween::cancelTweensOf(daTextShader);
    vexel::VxTween::cancelTweensOf(songStartText);
    if (_hueTween) _hueTween->cancel();
    songStartText->set_text(Language::nowPlaying + getSongPlaying(MainMenuState::playedMusic));
    if (songStartText->shader) {
        ColorSwap* swap = daTextShader.get();
        _hueTween = vexel::VxTween::num(0, 2, 4, nullptr, [swap](Float v) { swap->set_hue(v); });
    }
    vexel::VxTweenOptions in = eased(vexel::VxEase::cubeInOut);
    vexel::VxTween::tween(songStartText, values("alpha", 1), 1, &in);
    // The title fades in during the first second, holds for another, and fades out from second 2
    // to second 4, which is when the hue run also ends.
    vexel::VxTweenOptions out = eased(vexel::VxEase::cubeInOut, nullptr, 2.0);
    vexel::VxTween::tween(songStartText, values("alpha", 0), 2, &out);
}

void FreeplayState::fadeMusicOut() {
    if (const Ref<vexel::VxSound>& music = VxG::sound->music) music->fadeOut(0.5, 0);
}

void FreeplayState::preloadTracks() {
    const String key = songKey();
    // The preview holds the instrumental already.
    const String inst = Paths::inst(key);
    if (_audio == Load::Ready && _preview && !platform::Assets::cache().hasSound(inst))
        platform::Assets::cache().set(platform::AssetCache::SOUND, inst, _preview);
    // Voices are assumed unless a loaded chart says otherwise in a boolean field. With a chart
    // still pending, the voice track may therefore be asked for without need.
    bool voices = true;
    if (_chart == Load::Ready)
        if (auto it = songJSON->find("needsVoices"); it != songJSON->end() && it->is_boolean())
            voices = it->get<bool>();
    const Int week = songs[size_t(curSelected)].week;
    AssetPreload::Ids ids{AssetPreload::playScreenTracks(key, week, voices), {}};
    // The stage and cast images (and the screen's fills) need the chart; one still loading
    // leaves them to the play screen.
    std::vector<AssetPreload::Fill> fills;
    if (_chart == Load::Ready) {
        ids.images = AssetPreload::playScreenImages(*songJSON, week);
        fills = AssetPreload::playScreenFills(*songJSON);
    }
    _preload = std::make_unique<AssetPreload>(ids, fills);
}

void FreeplayState::startSong() {
    // Cleared on entry and set again below while the preload is unfinished, so update() repeats
    // the call on the next frame.
    _startWaiting = false;
    if (_chart == Load::Ready && _preload && !_preload->ready()) {
        // A decode slower than the disc's drop holds the switch for a few frames more.
        _startWaiting = true;
        return;
    }
    if (_chart != Load::Ready) {
        // The chart failed while the disc dropped: the row stays selectable.
        VX_TRACE("FreeplayState", "startSong", "Cannot start " + songKey() + ": " + _chartError);
        // Takes back what accept() and dropDisc() changed: input works again, the discs may slide,
        // and this disc returns to its resting height.
        selectedSomethin = false;
        canTween = true;
        Ref<vexel::VxSprite> d = discItems->members[size_t(curSelected)];
        d->set_y((VxG::height - d->get_height()) * 0.5 - 50);
        d->set_visible(true);
        return;
    }
    const String key = songKey();
    const String name = Highscore::formatSong(key, curDifficulty);
    VX_TRACE("FreeplayState", "startSong", name);
    // take() empties songJSON and the notes are moved out, so from here on the song is read from
    // PlayState::SONG, as the video check below does.
    PlayState::SONG = Song::fromRecord(songJSON.take(), std::move(_songNotes), name);
    _songNotes.clear();
    PlayState::previousState = "freeplay";
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = songs[size_t(curSelected)].week;
    VX_TRACE("FreeplayState", "startSong", "CUR WEEK" + std::to_string(PlayState::storyWeek));
    fadeMusicOut();
    // The video preloader is put in front of the play screen when no videos are loaded yet and
    // either the saved dialogue flag or the song itself calls for them. The count given to carry()
    // has to match this choice: 2 with the extra state, 1 without.
    const bool viaCache =
        !MP4Preloader::videoPreloaded && (SaveValue::flag("dialoguesFreeplay") ||
                                          SongTraits::of(lower(PlayState::SONG->get_song())).needsVideos);
    Ref<vexel::VxState> next =
        viaCache ? Ref<vexel::VxState>(makeRef<MP4Preloader>()) : Ref<vexel::VxState>(makeRef<PlayState>());
    // The decoded images stay until the play screen's create, past the video step.
    AssetPreload::carry(std::move(_preload), viaCache ? 2 : 1);
    VxG::switchState(LoadingState::getNextState(next, true));
}

void FreeplayState::goBack(Bool withSound) {
    // Once a start or an exit is under way, a further request to leave is ignored. The on-screen
    // button passes true and gets the sound and the default transition; the key passes false.
    if (selectedSomethin) return;
    if (withSound) {
        VxG::sound->play(Paths::sound("confirmMenu"));
        transOut = vexel::VxTransitionableState::defaultTransOut;
    }
    selectedSomethin = true;
    VxG::switchState(makeRef<MainMenuState>());
}

// Which disc was clicked makes no difference: the selected row is previewed.
void FreeplayState::onMouseDown(vexel::VxObject*) { playDaSong(); }

void FreeplayState::formatText(vexel::VxText* text) {
    // Colours the parts of the text marked with <bf> and <dad>. Two temporary characters are made
    // to read their icon colours from the current row; those of the previous call are destroyed
    // first, so at most one pair is kept.
    if (!text || text->text.empty()) return;
    if (tempBF) tempBF->destroy();
    if (tempDad) tempDad->destroy();
    const SongMetadata& row = songs[size_t(curSelected)];
    tempBF = makeRef<Character>(-5, -5, row.bfCharacter);
    tempDad = makeRef<Character>(-5, -5, row.dadCharacter);
    auto bf = makeRef<vexel::VxTextFormat>(uint32_t(tempBF->iconColor));
    auto dad = makeRef<vexel::VxTextFormat>(uint32_t(tempDad->iconColor));
    text->applyMarkup(text->text, {makeRef<vexel::VxTextFormatMarkerPair>(bf, String("<bf>")),
                                   makeRef<vexel::VxTextFormatMarkerPair>(dad, String("<dad>"))});
}

// [SECTION] Per frame

void FreeplayState::update(Float elapsed) {
    const Ref<vexel::VxSound>& music = VxG::sound->music;
    // Set before the base update, so that it works with this frame's music time.
    if (music) Conductor::setPosition(music->get_time());
    MusicBeatState::update(elapsed);

    // The order matters: a chart or sound that arrives in this frame can be used by the preview
    // and the start right below, without waiting another frame.
    applyLoaded();
    startPreview();
    // A pending chart must not get through, because startSong() treats a chart that is not ready
    // as failed and would cancel the start.
    if (_startWaiting && _chart != Load::Pending) startSong();

    if (music && music->get_volume() < 0.7) music->set_volume(music->get_volume() + 0.5 * VxG::elapsed);

    const Float f = CoolUtil::boundTo(1 - 3.125 * elapsed, 0, 1);
    lerpScore = Int(std::floor(lerpScore + (intendedScore - lerpScore) * f));
    // Rounding down alone may never reach a higher target: from 99 toward 100 with a factor of
    // 0.95, floor(99.95) is 99 again. Within 10 points the value is therefore set to the target.
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    // The text is rebuilt when the number changes. The empty test covers the first frame, when the
    // score may already equal the one remembered as shown.
    if (lerpScore != _shownScore || scoreText->text.empty()) {
        _shownScore = lerpScore;
        scoreText->set_text(Language::songScore + std::to_string(lerpScore));
    }

    // Each frame keeps 95 percent of the extra zoom, so the 0.02 added by beatHit() goes from 1.02
    // to 1.019 and on toward 1.
    if (Ref<vexel::VxCamera> cam = VxG::get_camera()) cam->set_zoom(1 + (cam->zoom - 1) * 0.95);

    // Everything above still runs after a choice, which the waiting start depends on; what follows
    // is input.
    if (selectedSomethin) return;
    Controls* c = get_controls();
    vexel::VxKeyboard* keys = VxG::keys.get();
    // With both keys pressed in the same frame, UP wins over DOWN, and LEFT wins over RIGHT on the
    // next line.
    if (c && (c->get_UP_P() || c->get_DOWN_P())) changeDiff(c->get_UP_P() ? 1 : -1);
    if (c && canTween && (c->get_LEFT_P() || c->get_RIGHT_P())) changeSelection(c->get_LEFT_P() ? -1 : 1);
    if (c && c->get_BACK()) {
        goBack(false);
        return;
    }
    if (keys && keys->justPressed->get_H()) {
        useTerravoxHealth = !useTerravoxHealth;
        healthType->animation->play(String(useTerravoxHealth ? "qz" : "qvy"));
    }
    if (keys && keys->justPressed->get_SPACE()) playDaSong();
    if (c && c->get_ACCEPT()) accept();
}

void FreeplayState::accept() {
    // A failed part blocks the start, while a pending one does not: the drop begins and the start
    // waits for the chart.
    if (_chart == Load::Failed || _audio == Load::Failed) {
        VX_TRACE("FreeplayState", "accept",
                 "Cannot start " + songKey() + ": " + (_chart == Load::Failed ? _chartError : _audioError));
        return;
    }
    VxG::sound->play(Paths::sound("confirmMenu"));
    selectedSomethin = true;
    // Started before the drop so that loading uses the time the animation takes; startSong() then
    // checks whether it has finished.
    preloadTracks();
    fadeMusicOut();
    Ref<vexel::VxSprite> d = discItems->members[size_t(curSelected)];
    // After a preview the disc is already inside and hidden, so the jukebox is not played again
    // for it. The drop still runs, as its callback carries the start.
    if (d->visible) {
        jukeBox->animation->play(String("1"), true);
        jukeBox2->animation->play(String("2"), true);
    }
    // A chart still pending when the disc lands leaves a flag, and update() starts the song once
    // the loader has answered.
    dropDisc([this] {
        if (_chart == Load::Pending)
            _startWaiting = true;
        else
            startSong();
    });
}

void FreeplayState::beatHit() {
    MusicBeatState::beatHit();
    // Stops one beat from being handled twice, which would add the camera zoom twice.
    if (curBeat == prevBeat) return;
    dadIcon->bump(curBeat);
    bfIcon->bump(curBeat);
    prevBeat = curBeat;
    // Once a choice is made the icons go on bouncing, but the pictures and the camera are left
    // alone.
    if (selectedSomethin) return;
    chapter->animation->play(String("1"), true);
    chapter2->animation->play(String("2"), true);
    if (Ref<vexel::VxCamera> cam = VxG::get_camera()) cam->set_zoom(cam->zoom + 0.02);
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& FreeplayState::staticProperties() {
    // Filled on the first call and reused afterwards, with lookups able to go on to the parent's
    // registry. Static members go through plain getters and setters, as there is no object to read
    // them from.
    static const vexel::VxPropertyRegistry r = [] {
        using C = FreeplayState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .staticProp(
                "curSelected", [] { return curSelected; }, [](Int v) { curSelected = v; })
            .staticProp(
                "useTerravoxHealth", [] { return Bool(useTerravoxHealth); },
                [](Bool v) { useTerravoxHealth = v; })
            .field("curDifficulty", &C::curDifficulty)
            .field("lerpScore", &C::lerpScore)
            .field("intendedScore", &C::intendedScore)
            .field("selectedSomethin", &C::selectedSomethin)
            .field("canTween", &C::canTween)
            .field("prevBeat", &C::prevBeat)
            .object<vexel::VxText>("scoreText", [](C& c) { return c.scoreText.get(); })
            .object<vexel::VxText>("diffText", [](C& c) { return c.diffText.get(); })
            .object<vexel::VxText>("songTitle", [](C& c) { return c.songTitle.get(); })
            .object<vexel::VxText>("chapterText", [](C& c) { return c.chapterText.get(); })
            .object<vexel::VxText>("songStartText", [](C& c) { return c.songStartText.get(); })
            .object<vexel::VxSprite>("chapter", [](C& c) { return c.chapter.get(); })
            .object<vexel::VxSprite>("chapter2", [](C& c) { return c.chapter2.get(); })
            .object<vexel::VxSprite>("jukeBox", [](C& c) { return c.jukeBox.get(); })
            .object<vexel::VxSprite>("jukeBox2", [](C& c) { return c.jukeBox2.get(); })
            .object<vexel::VxSprite>("healthType", [](C& c) { return c.healthType.get(); })
            .object<vexel::VxSprite>("disc", [](C& c) { return c.disc.get(); })
            .method("changeSelection", [](C& c, Int change) { c.changeSelection(change); })
            .method("changeDiff", [](C& c, Int change) { c.changeDiff(change); })
            .method("playDaSong", &C::playDaSong)
            .staticMethod("getSongPlaying", [](String key) { return getSongPlaying(key); });
        return reg;
    }();
    return r;
}

// Follows the same rule as the method it forwards to: a lower-case key, or the fallback text.
platform::String MenuScreens::songPlaying(std::string_view song) {
    return FreeplayState::getSongPlaying(song);
}

Ref<vexel::VxState> MenuScreens::freeplay() { return makeRef<FreeplayState>(); }

}  // namespace game
