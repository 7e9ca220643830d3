/*
 * Joins the parts of the play screen into one object and holds the statics through which other
 * code reaches the running song. Many of these statics are aliases into PlayHandOver::game or
 * PixelZoom, so a write through either name is seen by both. The constructor builds the parts
 * around one shared context, connects them once they exist, and installs hooks for the characters
 * and note splashes. The hooks look up the running screen when they are called, and so cope with
 * there being none. initStatics brings the shared state back to its starting values.
 */
#include "source/play/PlayState.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/NoteSplash.h"
#include "source/characters/PotionParticle.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/framerate/PlayView.h"
#include "source/menus/MenuScreens.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/online/DiscordClient.h"
#include "source/play/CameraFollow.h"
#include "source/play/ChatOverlay.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/CutscenePlayer.h"
#include "source/play/DeathSubState.h"
#include "source/play/DialogueBox.h"
#include "source/play/PauseSubState.h"
#include "source/play/ScreenshotWriter.h"
#include "source/play/SpammingSubState.h"
#include "source/shell/VeryAdvancedApi.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
namespace num = platform::num;

// [SECTION] Statics

PlayState* PlayState::instance = nullptr;

namespace {

// The debug pages read the running screen through the view.
const bool viewFilled = [] {
    // This runs during static initialisation, as the initialiser of viewFilled, before any screen
    // exists. It stores functions rather than values: each reads instance or a singer when called,
    // which is why it may name statics that are defined further down.
    PlayView& view = PlayView::get();
    view.screen = []() -> MusicBeatState* { return PlayState::instance; };
    view.isPlayScreen = [](const vexel::VxState& state) {
        // The match is on the exact class, so a state derived from PlayState isn't reported as the
        // play screen.
        return vexel::VxClass::get<PlayState>().isExactClassOf(&state);
    };
    view.mashViolations = [] {
        return PlayState::instance ? PlayState::instance->judge().mashViolations() : 0;
    };
    view.saturation = [] { return PlayState::instance ? PlayState::instance->vitals().saturation : 0; };
    view.dad = []() -> const Character* { return PlayState::dad.get(); };
    view.boyfriend = []() -> const Character* { return PlayState::boyfriend.get(); };
    view.gf = []() -> const Character* { return PlayState::gf.get(); };
    return true;
}();

}  // namespace
// A reference is bound once and can't be pointed elsewhere later. Assigning to SONG or combo
// changes the field in PlayHandOver::game, so these values outlast a single screen, and resetting
// that object resets them too.
Ref<Song>& PlayState::SONG = PlayHandOver::game.song;
Bool& PlayState::isStoryMode = PlayHandOver::game.isStoryMode;
Int& PlayState::storyWeek = PlayHandOver::game.storyWeek;
std::vector<String>& PlayState::storyPlaylist = PlayHandOver::game.storyPlaylist;
Int& PlayState::storyDifficulty = PlayHandOver::game.storyDifficulty;
Int& PlayState::campaignScore = PlayHandOver::game.campaignScore;
String& PlayState::previousState = PlayHandOver::game.previousState;
Bool& PlayState::chartingMode = PlayHandOver::game.chartingMode;
Bool& PlayState::offsetTesting = PlayHandOver::game.offsetTesting;
Bool& PlayState::seenCutscene = PlayHandOver::game.seenCutscene;
Ref<vexel::VxBasic> PlayState::luaModchart;
Bool& PlayState::botPlay = PlayHandOver::game.botPlay;
Bool& PlayState::botPlayWasUsed = PlayHandOver::game.botPlayWasUsed;
Int& PlayState::combo = PlayHandOver::game.counts.combo;
Int& PlayState::misses = PlayHandOver::game.counts.misses;
Int& PlayState::sicks = PlayHandOver::game.counts.sicks;
Int& PlayState::goods = PlayHandOver::game.counts.goods;
Int& PlayState::bads = PlayHandOver::game.counts.bads;
Int& PlayState::shits = PlayHandOver::game.counts.shits;
Ref<Character> PlayState::dad;
Ref<Character> PlayState::gf;
Ref<Boyfriend> PlayState::boyfriend;
Ref<DeadCharacter> PlayState::bfDead;
Ref<vexel::VxCamera> PlayState::camGame;
Ref<vexel::VxObject> PlayState::prevCamFollow;
Ref<vexel::VxTypedGroup<StrumNote>> PlayState::strumLineNotes;
Ref<vexel::VxTypedGroup<StrumNote>> PlayState::playerStrums;
Ref<vexel::VxTypedGroup<StrumNote>> PlayState::opponentStrums;
Ref<vexel::VxBar> PlayState::songPosBar;
Float PlayState::songOffset = 0;
String PlayState::curStage;
Int PlayState::STRUM_X = 42;
Int PlayState::STRUM_X_MIDDLESCROLL = 0;
Float& PlayState::daPixelZoom = PixelZoom::factor;
Ref<Song> PlayState::duoDadSONG;
Int PlayState::weekSong = 0;
Bool PlayState::loadRep = false;
std::vector<Bool> PlayState::noteBools;
Float PlayState::songRate = 1.5;
Bool PlayState::theFunne = true;
Float PlayState::timeCurrently = 0;
Float PlayState::timeCurrentlyR = 0;
Int PlayState::repPresses = 0;
Int PlayState::repReleases = 0;
// The three sub-screens are made through replaceable functions, so other code can put its own
// screen in place without changing the callers. initStatics leaves these functions alone, so a
// replacement stays after a reset.
std::function<Ref<vexel::VxSubState>(Float, Float, Int)> PlayState::pauseMenu =
    [](Float x, Float y, Int week) { return Ref<vexel::VxSubState>(PauseSubState::forPlay(x, y, week)); };
std::function<Ref<vexel::VxSubState>(Float, Float, Int, const std::optional<String>&)>
    PlayState::deathScreen = [](Float x, Float y, Int score, const std::optional<String>& reason) {
        return Ref<vexel::VxSubState>(platform::makeRef<DeathSubState>(x, y, score, reason));
    };
std::function<Ref<vexel::VxSubState>()> PlayState::spammingScreen = [] {
    return Ref<vexel::VxSubState>(platform::makeRef<SpammingSubState>());
};

// Resetting PlayHandOver::game covers the statics that are aliases into it; the rest are set one
// by one. A new static with storage of its own needs a line here, or its value carries over. The
// values should match the definitions above.
void PlayState::initStatics() {
    instance = nullptr;
    PlayHandOver::game.reset();
    luaModchart = nullptr;
    dad = nullptr;
    gf = nullptr;
    boyfriend = nullptr;
    bfDead = nullptr;
    camGame = nullptr;
    prevCamFollow = nullptr;
    strumLineNotes = nullptr;
    playerStrums = nullptr;
    opponentStrums = nullptr;
    songPosBar = nullptr;
    songOffset = 0;
    curStage = "";
    STRUM_X = 42;
    STRUM_X_MIDDLESCROLL = 0;
    // Writes through the alias, so PixelZoom::factor itself becomes 6 for whoever else reads it.
    daPixelZoom = 6;
    duoDadSONG = nullptr;
    weekSong = 0;
    loadRep = false;
    // The vector is empty until this line gives it four entries, so indexing it before initStatics
    // has run would be out of range.
    noteBools = {false, false, false, false};
    songRate = 1.5;
    theFunne = true;
    timeCurrently = timeCurrentlyR = 0;
    repPresses = repReleases = 0;
}

Ref<vexel::VxState> PlayState::newInstance() const { return platform::makeRef<PlayState>(); }

// [SECTION] Construction

namespace {

// What the rooms below the screen take from it: the class characters dance on, and the
// running screen's player skin and strum line for the splashes.
void handDownThePlay() {
    Character::playScreenType = &typeid(PlayState);
    // Both hooks return an empty optional when there is no running screen or the object they need
    // is missing, which leaves the choice of a fallback to the splash. They capture nothing, so
    // they stay valid after this screen is gone.
    NoteSplash::playHooks.playerSkin = []() -> std::optional<String> {
        if (!PlayState::instance || !PlayState::boyfriend) return std::nullopt;
        return PlayState::boyfriend->splashSkin;
    };
    NoteSplash::playHooks.strumLineY = []() -> std::optional<Float> {
        const PlayState* play = PlayState::instance;
        if (!play || !play->judge().strumLine) return std::nullopt;
        return play->judge().strumLine->y;
    };
}

}  // namespace

// The context takes references to parts that aren't constructed yet. Binding them is allowed, but
// a part's constructor must not use its siblings through the context. Members are constructed in
// the order the class declares them, whatever the order of this list.
PlayState::PlayState(Ref<vexel::TransitionData> transIn, Ref<vexel::TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)),
      context_(*this, flow_, judge_, hud_, vitals_, stage_),
      flow_(context_),
      judge_(context_),
      hud_(context_),
      vitals_(context_),
      stage_(context_),
      events_(context_) {
    // The parts are connected in the body because by then each of them is fully constructed.
    judge_.connect(vitals_, hud_, stage_);
    vitals_.connect(hud_, judge_);
    // The function captures this screen and is stored in flow_, which is one of its members, so
    // the two share a lifetime. The same holds for the countdown dances below.
    flow_.countdownStarts = [this] { startPartsCountdown(); };
    handDownThePlay();
    flow_.setCountdownDances([this](Int tick) { events_.countdownDances(tick); });
}

PlayState::~PlayState() {
    // A new screen may have taken instance before the old one is destroyed. The test keeps the old
    // screen from clearing the pointer to its successor.
    if (instance == this) instance = nullptr;
}

// [SECTION] Accessors

Float PlayState::set_defaultCamZoom(Float value) { return stage_.setDefaultCamZoom(value); }

void PlayState::addObject(const Ref<vexel::VxBasic>& object) { add(object); }

void PlayState::removeObject(vexel::VxBasic* object) { remove(object, false); }

// [SECTION] Helpers

String PlayState::lowerSongName() { return SONG ? platform::ascii::lower(SONG->get_song()) : String(); }

String PlayState::getSongPlaying(const String& lowerSong) { return MenuScreens::songPlaying(lowerSong); }

void PlayState::changePresence(const String& details, const std::optional<String>& state,
                               const std::optional<String>& smallImage, Bool hasStartTimestamp,
                               std::optional<Float> endTimestamp) {
    // Counts requests, not deliveries: the number goes up before the client is called, whatever
    // comes of the call.
    ++presencesSent_;
    DiscordClient::changePresence(details, state, smallImage, hasStartTimestamp, endTimestamp);
}

void PlayState::setWindowTitle(const String& title) {
    // With no application or no window the title is dropped without an error, so callers needn't
    // check first.
    platform::Application* app = platform::Application::current();
    if (platform::Window* window = app ? app->window() : nullptr) window->set_title(title);
}

void PlayState::setWindowDarkMode(Bool dark) { VeryAdvancedApi::setWindowDarkModeValue(dark); }

}  // namespace game
