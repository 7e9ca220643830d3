/*
 * Plays short songs with Lua modcharts attached and checks what the scripts see, what they can
 * change and how their failures are contained. The fixture writes a chart and a script to disk and
 * starts the play state, then steps frames by hand; results come back through the script's own
 * globals or through the live game objects. Later code can be run in the same Lua state, replacing
 * hooks mid-song. The alert callback is static, so it is swapped before each test and put back
 * after it. The closing window test needs no song and checks plain rectangle arithmetic.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../play/PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartState.h"
#include "source/modchart/ModchartWindow.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using platform::Dynamic;

namespace {

// A song at 120 BPM with a script "assets/data/fixture/modchart.lua": one player section
// with notes in lanes 0 and 1 and opponent notes in lanes 4 and 5, played by autoplay.
class Modchart : public PlayFixture {
protected:
    // One "title|text" entry for each alert raised. It lives as long as the fixture object, so a
    // test that restarts the game in a loop has to clear it itself.
    std::vector<std::string> boxes;
    // Initialised when the fixture is constructed, before SetUp installs the recording callback,
    // so it holds the handler that TearDown must restore.
    decltype(ModchartState::alert) gameAlert = ModchartState::alert;

    void SetUp() override {
        PlayFixture::SetUp();
        FreeplayState::useTerravoxHealth = false;
        // The callback captures this, so it must not stay installed after the fixture is gone.
        ModchartState::alert = [this](const String& title, const String& text) {
            boxes.push_back(title + "|" + text);
        };
    }
    void TearDown() override {
        ModchartState::alert = gameAlert;
        // The host is ended while the play state still exists. It is null when no script host was
        // created, and a test may already have ended it, which is harmless because a second die
        // does nothing.
        if (ModchartState* h = host()) h->die();
        PlayFixture::TearDown();
    }

    // The chart and script must be on disk before start() loads them. The last note is at 1000 ms
    // and the tracks run for 3000 ms, which leaves room to play past the notes before the song
    // ends.
    void song(const std::string& script, bool autoplay = true) {
        chart(
            "fixture", "fixture", fields("fixture"),
            R"({"mustHitSection": true, "sectionNotes": [[600, 0, 0], [700, 4, 0], [900, 1, 0], [1000, 5, 0]]})");
        write("assets/data/fixture/0.offset", "");
        write("assets/data/fixture/modchart.lua", script);
        tracks("fixture", 3000);
        PlayState::botPlay = autoplay;
        start("fixture");
    }
    ModchartState* host() const { return ModchartState::of(PlayState::luaModchart); }
    // Steps 10 ms frames until the song clock reaches songMs. The result is false if the limit
    // runs out first, so callers assert on it.
    bool playUntil(Float songMs) {
        return framesUntil([&] { return Conductor::songPosition >= songMs; }, 10, 5000);
    }
    // Gives a null value when there is no host, so a comparison with an expected value fails
    // instead of dereferencing null.
    Dynamic global(const char* name) { return host() ? host()->getVar(name, std::nullopt) : Dynamic(); }
    // Runs text in the script's state, as a hook would.
    void lua(const std::string& text) {
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(host() && host()->running());
        std::string error;
        // The leading "=" makes Lua use the rest of the chunk name as it stands in error messages.
        ASSERT_TRUE(host()->bridge()->run(text, "=test", error)) << error;
    }
};

// Records hook calls in order in the global table log. The topLevel variables are evaluated while
// the chunk loads, the others inside hooks, which shows when the game's functions and globals
// become available. The beat and step hooks are filtered so that the log stays short.
const char* LOGGING_SCRIPT = R"(
    topLevelSawFunctions = makeSprite ~= nil
    topLevelSawGlobals = bpm ~= nil
    log = {}
    local function add(s) log[#log + 1] = s end
    function start(song) add("start " .. song); globalsAtStart = {difficulty, bpm, crochet, screenWidth, screenHeight,
        strumLine1Visible, showOnlyStrums, followXOffset, defaultStrum4X ~= nil, type(makeSprite)} end
    function onCountdown() add("countdown " .. swagCounter) end
    function beatHit(b) if b <= 2 then add("beat " .. b .. " " .. curBeat) end end
    function stepHit(s) if s == 3 then add("step " .. s .. " " .. curStep) end end
    function update(e) updates = (updates or 0) + 1; lastElapsed = e; lastSongPos = songPos end
    function playerOneSing(lane, pos) add("p1 " .. lane) end
    function playerTwoSing(lane, pos) add("p2 " .. lane) end
    function playerOneMiss(lane, pos) add("miss " .. lane) end
)";

}  // namespace

// Both topLevel checks are false and the values captured in start() are filled in, so a script can
// use the game's functions and globals from its hooks but not while its chunk is loading.
TEST_F(Modchart, HooksFireAtTheirCallSitesWithTheirArguments) {
    song(LOGGING_SCRIPT);
    // 1200 ms lies past step 3 (375 ms), beat 2 (1000 ms) and the last note (1000 ms), so each
    // hook checked below has had its turn.
    ASSERT_TRUE(playUntil(1200));
    ASSERT_TRUE(host() && host()->running());
    EXPECT_EQ(global("topLevelSawFunctions"), false);
    EXPECT_EQ(global("topLevelSawGlobals"), false);
    // At 120 BPM a beat lasts 60000 / 120 = 500 ms; the script's crochet is a quarter of that,
    // 125. Flags reach the script as the numbers 1 and 0, while the "~= nil" comparison made in
    // Lua gives a real boolean.
    EXPECT_EQ(global("globalsAtStart"), Dynamic::array({Float(PlayState::storyDifficulty), 120.0, 125.0,
                                                        1280.0, 720.0, 1.0, 0.0, 0.0, true, "function"}));
    const Dynamic log = global("log");
    ASSERT_TRUE(log.is_array());
    std::vector<std::string> lines;
    for (const Dynamic& l : log) lines.push_back(l.get<std::string>());
    const std::vector<std::string> expectedStart = {"start fixture", "countdown 0", "countdown 1",
                                                    "countdown 2",   "countdown 3", "countdown 4"};
    ASSERT_GE(lines.size(), expectedStart.size());
    // The opening order is compared exactly: start comes first, then counts 0 to 4, before any
    // beat or note is logged. Later entries are only searched for, since their interleaving is not
    // fixed here.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), expectedStart);
    auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
    // The opponent's chart lanes 4 and 5 arrive as 0 and 1: the sing hooks receive the lane within
    // one side.
    for (const char* s : {"beat 1 1", "beat 2 2", "step 3 3", "p1 0", "p1 1", "p2 0", "p2 1"})
        EXPECT_TRUE(has(s)) << s;
    EXPECT_GT(global("updates").get<double>(), 50);
    // update receives seconds, so a 10 ms frame arrives as 0.01, while songPos is in milliseconds.
    EXPECT_NEAR(global("lastElapsed").get<double>(), 0.01, 1e-9);
    EXPECT_GT(global("lastSongPos").get<double>(), 1100);
}

// Sections of 16 steps last 16 * 125 = 2000 ms, so stopping at 2300 ms is inside the second one,
// where the turn passes to the player. mustHit is printed as 0 or 1 because it is a number in the
// script.
TEST_F(Modchart, CameraTurnsCallTheTurnHooksAfterTheFollowOffsets) {
    chart("fixture", "fixture", fields("fixture"),
          R"({"mustHitSection": false, "sectionNotes": []}, {"mustHitSection": true, "sectionNotes": []})");
    write("assets/data/fixture/0.offset", "");
    write("assets/data/fixture/modchart.lua", R"(
        turns = {}
        function playerTwoTurn() turns[#turns + 1] = "two " .. tostring(mustHit) end
        function playerOneTurn() turns[#turns + 1] = "one " .. tostring(mustHit) end
    )");
    tracks("fixture", 5000);
    start("fixture");
    ASSERT_TRUE(framesUntil([] { return Conductor::songPosition >= 2300; }, 10, 5000));
    const Dynamic turns = global("turns");
    ASSERT_TRUE(turns.is_array());
    ASSERT_GE(turns.size(), 2u) << turns.dump();
    EXPECT_EQ(turns[0], "two 0");
    // Looks at the last entry rather than index 1, so repeated calls of the first hook would not
    // upset the check.
    EXPECT_EQ(turns[turns.size() - 1], "one 1");
}

TEST_F(Modchart, ReadBackGlobalsMoveTheCamerasAndHideTheHudAndStrums) {
    // The script only assigns globals; the game reads them back and applies them to its cameras
    // and HUD.
    song(
        R"(function update() cameraAngle = 15; camHudAngle = 5; showOnlyStrums = 1; strumLine1Visible = 0 end)");
    ASSERT_TRUE(playUntil(300));
    PlayHud& hud = screen->hud();
    EXPECT_DOUBLE_EQ(vexel::VxG::get_camera()->angle, 15);
    EXPECT_DOUBLE_EQ(screen->stage().camHUD()->angle, 5);
    EXPECT_FALSE(hud.iconP1->visible);
    EXPECT_FALSE(hud.iconP2->visible);
    EXPECT_FALSE(hud.scoreTxt->visible);
    EXPECT_FALSE(hud.healthBarBG->visible);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(PlayState::strumLineNotes->members[i]->visible, i >= 4) << i;

    // Redefining update replaces the hook for the next frame. strumLine1Visible has to be set back
    // to 1 explicitly, because globals keep their values between calls.
    lua("function update() showOnlyStrums = 0; strumLine1Visible = 1; strumLine2Visible = 0 end");
    frame(10);
    EXPECT_TRUE(hud.iconP1->visible);
    EXPECT_TRUE(hud.scoreTxt->visible);
    EXPECT_TRUE(hud.healthBarBG->visible);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(PlayState::strumLineNotes->members[i]->visible, i < 4) << i;
}

TEST_F(Modchart, AScriptThatFailsToLoadShowsTheBoxAndReturnsToTheMainMenu) {
    struct Case {
        const char* what;
        std::string script;
        const char* message;
    };
    // The explicit length 5 keeps the zero byte in the bytecode case; built from the literal
    // alone, the string would stop before it. That case expects the loader to refuse binary
    // chunks, and the endless loop expects the time limit to apply during loading too.
    const std::vector<Case> cases = {
        {"syntax error", "function (", "LUA COMPILE ERROR:\n"},
        {"error at top level", "error('broken on purpose')", "broken on purpose"},
        {"bytecode", std::string("\x1bLJ\x02\x00", 5) + "junk", "wrong mode"},
        {"endless top level", "while true do end", LuaBridge::TOO_LONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        song(c.script);
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test: compile and
        // top-level errors share the same heading.
        EXPECT_EQ(boxes[0].rfind(std::string(ModchartState::BOX_TITLE) + "|LUA COMPILE ERROR:\n", 0), 0u)
            << boxes[0];
        EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
        EXPECT_FALSE(host() && host()->running());
        EXPECT_TRUE(framesUntil(
            [] { return dynamic_cast<MainMenuState*>(vexel::VxG::get_state()) != nullptr; }, 10, 5));
        // Restarts the fixture so each case begins with a fresh game. The SetUp after the last
        // case is paired with the TearDown that gtest runs itself.
        TearDown();
        SetUp();
    }
}

// update raises an error on each frame and beatHit indexes nil, yet the host keeps running and no
// box appears. The repeated message is traced just once, so a broken hook does not flood the log.
TEST_F(Modchart, FailingAndMissingHooksChangeNothing) {
    song("function update() error('every frame') end\nfunction beatHit() local x = nil; x.y = 1 end");
    const Float before = screen->vitals().health;
    ASSERT_TRUE(playUntil(1500));
    EXPECT_TRUE(host()->running());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(tracesWith("every frame"), 1u);
    EXPECT_EQ(screen->vitals().health >= before, true);
}

// Fifteen "a*" groups can share up to fifteen letters in C(30,15) = 155117520 ways, and none is
// followed by a "b". All that work happens inside one string.find call, where no Lua instructions
// run, so a limit that merely counts instructions would not stop it.
TEST_F(Modchart, ABacktrackingPatternInAHookFailsThatCallWithinTheFrameAndTheSongPlaysOn) {
    song("function update() return string.find(string.rep('a', 15), string.rep('a*', 15) .. 'b') end");
    double slowest = 0;
    for (int i = 0; i < 200 && Conductor::songPosition < 1000; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        frame(40);
        slowest = std::max(slowest,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    EXPECT_GE(Conductor::songPosition, 1000);
    // The extra 0.25 s allows for the rest of the frame around the hook's own time limit.
    EXPECT_LT(slowest, LuaBridge::CALL_SECONDS + 0.25);
    EXPECT_TRUE(host()->running());
    EXPECT_EQ(tracesWith(LuaBridge::TOO_LONG), 1u);
}

// Covers the lookup order and its limits: characters win over script sprites of the same name,
// numbers pick a strum, and only some play state members can be reached.
TEST_F(Modchart, ActorNamesResolveToCharactersSpritesStrumsAndWhitelistedMembers) {
    song("");
    ASSERT_TRUE(host()->running());
    const auto& strums = PlayState::strumLineNotes->members;
    ModchartState::luaSprites["dad"] = platform::makeRef<vexel::VxSprite>();
    ModchartState::luaSprites["mine"] = platform::makeRef<vexel::VxSprite>();
    struct Case {
        const char* name;
        const void* expected;
    };
    // Numeric names are parsed leniently: "7abc" gives 7 and "0x2" gives 2. Only 0 to 7 exist, so
    // "-1" and "8" resolve to nothing. Pointers are compared as raw addresses, which is why the
    // dad entry is cast to the Character type first.
    const std::vector<Case> cases = {
        {"boyfriend", PlayState::boyfriend.get()},
        {"dad", static_cast<Character*>(PlayState::dad.get())},  // the character, never the sprite
        {"mine", ModchartState::luaSprites["mine"].get()},
        {"4", strums[4].get()},
        {"7abc", strums[7].get()},
        {"0x2", strums[2].get()},
        {"-1", nullptr},
        {"8", nullptr},
        {"iconP1", screen->hud().iconP1.get()},
        {"camHUD", screen->stage().camHUD().get()},
        {"health", nullptr},   // a plain value, not an object
        {"gf", nullptr},       // class-level members are not found
        {"camGame", nullptr},  // not on the whitelist
        {"nothing", nullptr},
    };
    for (const Case& c : cases) {
        const LuaActor a = host()->getActorByName(c.name);
        EXPECT_EQ(a ? a.target.self : nullptr, c.expected) << c.name;
    }
    EXPECT_EQ(host()->getPropertyByName("health"), Dynamic(screen->vitals().health));
    // Property lookup is the counterpart of actor lookup: it returns plain values such as health
    // and gives null for an object such as camHUD.
    EXPECT_TRUE(host()->getPropertyByName("camHUD").is_null());
    EXPECT_TRUE(host()->getPropertyByName("defaultCamZoom").is_null());
    // The sprite map is static, so the planted entries are removed here rather than left for a
    // later test.
    ModchartState::luaSprites.erase("dad");
    ModchartState::luaSprites.erase("mine");
}

TEST_F(Modchart, ActorFunctionsGoThroughTheSetters) {
    song("");
    // Values are adjusted on the way in: 10.9 is cut to 10, alpha 1.5 is limited to 1, and the
    // flip flag 2 counts as true. The unknown actor and the call with six arguments raise Lua
    // errors, which pcall turns into false plus a message.
    lua(R"(
        setActorX(10.9, "4"); setActorAlpha(1.5, "5"); setActorFlipX(2, "boyfriend"); setActorFlipX(0, "dad")
        x4 = getActorX("4"); a5 = getActorAlpha("5")
        playActorAnimation("6", "confirm", true)
        ok, missing = pcall(setActorX, 1, "nobody")
        ok2, tooMany = pcall(setActorX, 1, 2, 3, 4, 5, 6)
    )");
    EXPECT_EQ(global("x4"), 10.0);
    EXPECT_EQ(global("a5"), 1.0);
    EXPECT_TRUE(PlayState::boyfriend->flipX);
    EXPECT_FALSE(PlayState::dad->flipX);
    EXPECT_EQ(global("ok"), false);
    EXPECT_NE(global("missing").get<std::string>().find("nobody"), std::string::npos);
    EXPECT_NE(global("tooMany").get<std::string>().find("> 5 arguments is not supported"), std::string::npos);
}

// A swap creates a new object, so pointers to the former character must be fetched again. The new
// one takes over the position and stands in the state's member list exactly once, while the old
// one is no longer in it.
TEST_F(Modchart, ACharacterSwapKeepsThePlaceAndRefusesUnknownNames) {
    song("");
    Character* old = PlayState::dad.get();
    old->setPosition(123, 45);
    lua("changeDadCharacter('bf'); ok, why = pcall(changeBoyfriendCharacter, 'nobody')");
    Character* now = PlayState::dad.get();
    ASSERT_NE(now, old);
    EXPECT_EQ(now->curCharacter, "bf");
    EXPECT_DOUBLE_EQ(now->x, 123);
    EXPECT_DOUBLE_EQ(now->y, 45);
    const auto& members = screen->members;
    EXPECT_EQ(std::count_if(members.begin(), members.end(), [&](const auto& m) { return m.get() == old; }),
              0);
    EXPECT_EQ(std::count_if(members.begin(), members.end(),
                            [&](const auto& m) { return m.get() == static_cast<vexel::VxBasic*>(now); }),
              1);
    // An unknown name raises an error that mentions it, and the current boyfriend stays in place.
    EXPECT_EQ(global("ok"), false);
    EXPECT_NE(global("why").get<std::string>().find("nobody"), std::string::npos);
    EXPECT_EQ(PlayState::boyfriend->curCharacter, "bf");
}

TEST_F(Modchart, ScriptSpritesAreFittedIntoTheGameAreaAndNamesAreChecked) {
    image("assets/data/fixture/big.png", 2560, 1440);
    image("assets/data/fixture/small.png", 640, 360);
    image("assets/data/fixture/tall.png", 1000, 2000);
    image("assets/data/fixture/huge.png", 9000, 2);
    // This file really exists one folder up, so refusing "../secret" below shows that the name is
    // rejected, not that the image is absent.
    image("assets/data/secret.png", 4, 4);
    song("");
    struct Case {
        const char* image;
        Float width, height;
    };
    // Images are only shrunk, with their proportions kept: 2560x1440 is halved, 640x360 is left
    // alone, and 1000x2000 is scaled by 720 / 2000 = 0.36 to 360x720.
    for (const Case& c : std::vector<Case>{{"big", 1280, 720}, {"small", 640, 360}, {"tall", 360, 720}}) {
        lua(std::string("made = makeSprite('") + c.image + "', 's_" + c.image + "', false)");
        EXPECT_EQ(global("made"), std::string("s_") + c.image);
        const Ref<vexel::VxSprite>& s = ModchartState::luaSprites.at(std::string("s_") + c.image);
        EXPECT_DOUBLE_EQ(s->width, c.width) << c.image;
        EXPECT_DOUBLE_EQ(s->height, c.height) << c.image;
    }
    // The doubled backslashes are unescaped once by C++ and once by Lua, so the script passes a
    // single one. "huge" exists, but at 9000 pixels wide it is refused as well, and no refused
    // name leaves an entry in the map.
    for (const char* bad : {"../secret", "sub/x", "sub\\\\x", "/etc/passwd", "C:x", "missing", "huge"}) {
        lua(std::string("ok, why = pcall(makeSprite, '") + bad + "', 'bad', false)");
        EXPECT_EQ(global("ok"), false) << bad;
        EXPECT_EQ(ModchartState::luaSprites.count("bad"), 0u) << bad;
    }
    // A destroyed sprite still answers to its name: its position can be set and read afterwards.
    lua("gone = destroySprite('s_big'); notThere = destroySprite('nope'); setActorX(33, 's_big'); bx = "
        "getActorX('s_big')");
    EXPECT_EQ(global("gone"), true);
    EXPECT_EQ(global("notThere"), false);
    EXPECT_EQ(global("bx"), 33.0);
    for (const char* n : {"s_big", "s_small", "s_tall"}) ModchartState::luaSprites.erase(n);
}

TEST_F(Modchart, TweenCompletionsCallTheirHookOnceWithTheActorOrCamera) {
    song(R"(done = {} function finished(who) done[#done + 1] = who end)");
    lua(R"(tweenPos("4", 100, 200, 0.2, "finished"); tweenHudZoom(1.2, 0.1, ""); tweenHudAngleOut(3, 0.1, "finished"))");
    // 40 frames of 10 ms make 0.4 s, longer than the longest tween of 0.2 s.
    for (int i = 0; i < 40; ++i) frame(10);
    EXPECT_DOUBLE_EQ(PlayState::strumLineNotes->members[4]->x, 100);
    EXPECT_DOUBLE_EQ(PlayState::strumLineNotes->members[4]->y, 200);
    EXPECT_DOUBLE_EQ(screen->stage().camHUD()->zoom > 0 ? 1 : 0, 1);
    const Dynamic done = global("done");
    // Three tweens run but only two name the hook. The camera one ends at 0.1 s and the strum at
    // 0.2 s, which fixes the order of the entries.
    ASSERT_EQ(done.size(), 2u) << done.dump();
    EXPECT_EQ(done[0], "camera");
    EXPECT_EQ(done[1], "4");
}

// The tween needs 0.5 s and die() comes before any frame has run. The 80 frames that follow cover
// 0.8 s, so a surviving tween would complete and set reached in the new host.
TEST_F(Modchart, AfterDieNoTweenOfTheOldScriptReachesTheNextOne) {
    song(R"(function finished(who) reached = who end)");
    lua(R"(tweenAngle("boyfriend", 90, 0.5, "finished"))");
    ModchartState* old = host();
    old->die();
    EXPECT_FALSE(old->running());
    old->die();  // a second die does nothing
    // The next song's host, with a hook of the same name.
    Ref<ModchartState> next = ModchartState::createModchartState();
    PlayState::luaModchart = next;
    for (int i = 0; i < 80; ++i) frame(10);
    EXPECT_TRUE(next->getVar("reached", std::nullopt).is_null());
}

// The hook waits until a note is rendered and then runs its checks once, guarded by seen. Index 0
// must work, while 1000 and -1 must raise errors that pcall catches.
TEST_F(Modchart, RenderedNoteFunctionsFailOnMissingNotes) {
    song(R"(function update() if anyNotes() and not seen then seen = true
        count = getRenderedNotes(); calcX = getRenderedNoteCalcX(0); lane = getRenderedNoteType(0)
        mustPress = getRenderedNoteHit(0); parentIsSustain = isParentSustain(0)
        okScale = pcall(setRenderedNoteScale, 100, 50, 0)
        ok, message = pcall(setRenderedNotePos, 1, 2, 1000)
        ok2 = pcall(getRenderedNoteX, -1)
    end end)");
    ASSERT_TRUE(framesUntil([&] { return global("seen") == true; }, 10, 300));
    EXPECT_GE(global("count").get<double>(), 1);
    const Dynamic lane = global("lane");
    const bool player = global("mustPress") == true;
    // The lane counts within one side, so it indexes playerStrums for a player note. For an
    // opponent note it indexes the full list, whose first four members are the opponent's.
    const auto& group = player ? PlayState::playerStrums : PlayState::strumLineNotes;
    EXPECT_EQ(global("calcX"), Dynamic(group->members[static_cast<size_t>(lane.get<double>())]->x));
    EXPECT_EQ(global("parentIsSustain"), false);
    EXPECT_EQ(global("okScale"), true);
    EXPECT_EQ(global("ok"), false);
    EXPECT_NE(global("message").get<std::string>().find(
                  "error! you cannot set a rendered notes position when it doesnt exist! ID: 1000"),
              std::string::npos);
    EXPECT_EQ(global("ok2"), false);
}

TEST(ModchartWindow, MovesAndSizesAreKeptOnADisplay) {
    using R = ModchartWindow::Rect;
    const std::vector<R> displays = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    struct Move {
        Int x, y, w, h, ex, ey;
    };
    // At least 64 pixels of the window stay on a display. With a width of 1280, x = -5000 becomes
    // -1280 + 64 = -1216; x = 9000 becomes 3200 - 64 = 3136, measured from the right edge of the
    // second display.
    for (const Move& m : std::vector<Move>{{100, 100, 1280, 720, 100, 100},
                                           {-5000, 50, 1280, 720, -1280 + 64, 50},
                                           {9000, 9000, 800, 600, 1920 + 1280 - 64, 1024 - 64},
                                           {2500, -900, 800, 600, 2500, -600 + 64}}) {
        // The clamp functions change their arguments in place, so they work on copies and the
        // table row stays available for the messages.
        Int x = m.x, y = m.y;
        ModchartWindow::clampPosition(x, y, m.w, m.h, displays);
        EXPECT_EQ(x, m.ex) << m.x << "," << m.y;
        EXPECT_EQ(y, m.ey) << m.x << "," << m.y;
    }
    struct Size {
        Int w, h, ew, eh;
    };
    // Each side is at least 160, even for negative input, and at most that of the display holding
    // the window. The window at 100,100 is on the first display, hence 1920x1040.
    for (const Size& s :
         std::vector<Size>{{1280, 720, 1280, 720}, {1, -5, 160, 160}, {10000, 10000, 1920, 1040}}) {
        Int w = s.w, h = s.h;
        ModchartWindow::clampSize(w, h, R{100, 100, 1280, 720}, displays);
        EXPECT_EQ(w, s.ew);
        EXPECT_EQ(h, s.eh);
    }
}
