/*
 * Covers small services around the debugger: log styles, the log, the debugger's settings, pausing
 * and stepping, and the version text. Tests that touch the VxG globals build a test engine first
 * and then call the service directly. State that lives outside the engine, such as the trace sink,
 * the system cursor and the version's sha, is put back by the test that changes it.
 */
#include <gtest/gtest.h>

#include "platform/app/Mouse.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/VxVersion.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"

using namespace vexel;

TEST(LogStyle, BuiltInStylesAndTheDefaults) {
    EXPECT_TRUE(LogStyle().equals(LogStyle::NORMAL));
    EXPECT_TRUE(LogStyle("", "").equals(LogStyle::NORMAL));  // a missing colour is white
    struct Case {
        // A reference, so the table checks the shared built-in styles themselves and not copies.
        const LogStyle& style;
        const char* prefix;
        const char* color;
        Bool sound, console;
    };
    const Case cases[] = {
        {LogStyle::NORMAL, "", "FFFFFF", false, false},
        {LogStyle::WARNING, "[WARNING] ", "D9F85C", true, true},
        {LogStyle::ERROR, "[ERROR] ", "FF8888", true, true},
        {LogStyle::NOTICE, "[NOTICE] ", "5CF878", false, false},
        {LogStyle::CONSOLE, "> ", "5A96FA", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(c.style.prefix, c.prefix);
        EXPECT_EQ(c.style.color, c.color);
        EXPECT_EQ(c.style.size, 12);
        EXPECT_EQ(c.style.errorSound.has_value(), c.sound);
        if (c.sound) {
            EXPECT_EQ(*c.style.errorSound, "vexel/sounds/beep");
        }
        EXPECT_EQ(c.style.openConsole, c.console);
    }
}

TEST(LogFrontEnd, EntriesChangeNothingAndRedirectionRestoresTheOriginalOutput) {
    test::VxTestEngine engine;
    Int lines = 0;
    // The sink counts into a local variable by reference, so the previous sink must be back in
    // place before this test returns.
    auto previous = platform::setTraceSink([&](const platform::TraceLine&) { ++lines; });
    auto log = makeRef<LogFrontEnd>();
    log->add("a");
    log->warn(1);
    log->error(nullptr);
    log->notice(2.5);
    log->advanced("b", &LogStyle::CONSOLE, true);
    log->clear();
    EXPECT_EQ(lines, 0);
    // While redirected, traces no longer reach the sink. Switching it off restores the output that
    // was there before, which here is the counting sink.
    log->set_redirectTraces(true);
    VX_TRACE("Test", "traces", "swallowed");
    EXPECT_EQ(lines, 0);
    log->set_redirectTraces(false);
    VX_TRACE("Test", "traces", "shown");
    EXPECT_EQ(lines, 1);
    platform::setTraceSink(previous);
}

TEST(DebuggerFrontEnd, SettersStoreWithoutSignals) {
    test::VxTestEngine engine;
    DebuggerFrontEnd& d = *VxG::debugger;
    EXPECT_EQ(d.get_precision(), 3);
    EXPECT_EQ(d.toggleKeys, (std::vector<Int>{113, 192, 220}));
    Int dispatched = 0;
    d.drawDebugChanged.add([&] { ++dispatched; });
    d.visibilityChanged.add([&] { ++dispatched; });
    // The setters return the value now stored, so a false result here means that false was set,
    // not that the call failed.
    EXPECT_FALSE(d.set_drawDebug(false));
    EXPECT_TRUE(d.set_drawDebug(true));
    EXPECT_TRUE(d.drawDebug);
    EXPECT_TRUE(d.set_visible(true));
    EXPECT_TRUE(d.visible);
    EXPECT_EQ(dispatched, 0);
}

TEST(VCRFrontEnd, PauseShowsTheSystemCursorOnceResumeHidesIt) {
    test::VxTestEngine engine;
    engine.start();
    VCRFrontEnd& vcr = *VxG::vcr;
    // The cursor is hidden by hand before the calls being checked, so that seeing it afterwards
    // shows the call itself brought it back.
    platform::Mouse::hide();
    vcr.resume();  // not paused: nothing
    EXPECT_FALSE(platform::Mouse::get_visible());
    vcr.pause();
    EXPECT_TRUE(vcr.paused);
    EXPECT_TRUE(platform::Mouse::get_visible());
    platform::Mouse::hide();
    vcr.pause();  // already paused: the cursor is not shown again
    EXPECT_FALSE(platform::Mouse::get_visible());
    vcr.resume();
    EXPECT_FALSE(vcr.paused);
    VxG::mouse->useSystemCursor = true;
    platform::Mouse::hide();
    vcr.pause();
    EXPECT_FALSE(platform::Mouse::get_visible());  // the system cursor is already in use
    platform::Mouse::show();

    // While paused a frame does nothing, unless one step is asked for.
    Int steps = 0;
    // preUpdate is sent in a frame that really runs, so the count tells a worked frame from one
    // skipped by the pause.
    VxG::signals->preUpdate.add([&] { ++steps; });
    engine.frame(9);
    EXPECT_EQ(steps, 0);
    // The frame that uses the request also clears it, so one request gives one step and the engine
    // remains paused.
    vcr.stepRequested = true;
    engine.frame(9);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(vcr.stepRequested);
    vcr.resume();
}

TEST(VxVersion, ProductNameNumbersAndShortSha) {
    // The sha is static and shared with other tests, so it is saved here and written back at the
    // end.
    const String saved = VxVersion::sha;
    struct Case {
        const char* sha;
        const char* text;
    };
    // A sha is cut to its first seven characters, a shorter one is used whole, and an empty one
    // leaves out the @ as well.
    const Case cases[] = {
        {"", "Vexel 4.11.0"}, {"0123456789ab", "Vexel 4.11.0@0123456"}, {"abc", "Vexel 4.11.0@abc"}};
    for (const Case& c : cases) {
        VxVersion::sha = c.sha;
        EXPECT_EQ(VxVersion(4, 11, 0).toString(), c.text);
    }
    VxVersion::sha = saved;
}
