/*
 * Follows an exception thrown by a frame listener out of Application::frame(): it becomes an
 * UNCAUGHT_ERROR event on the stage when someone listens there, and goes on to the caller when
 * nobody does. On the way the error gathers source sites, first the throw and then the frame
 * boundary in Application.cpp. The fixture builds a new headless application for each test, so
 * listeners do not carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/core/Error.h"
#include "platform/display/Sprite.h"

using namespace platform;

namespace {

class UncaughtError : public ::testing::Test {
protected:
    UncaughtError() {
        Application::Config config;
        config.headless = true;
        app = std::make_unique<Application>(config);
    }
    std::unique_ptr<Application> app;
};

std::string fileOf(const std::source_location& s) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name comes back;
    // "a/b.cpp" gives "b.cpp".
    std::string f = s.file_name();
    return f.substr(f.rfind('/') + 1);
}

TEST(ErrorSites, AnErrorKnowsWhereItWasThrownAndItsNativeFrames) {
    // The constructor call must stay on the very next line, since its recorded site is compared
    // with this number.
    const int line = __LINE__ + 1;
    Error e("boom");
    ASSERT_EQ(e.sites().size(), 1u);
    EXPECT_EQ(fileOf(e.sites()[0]), "UncaughtErrorTest.cpp");
    EXPECT_EQ(e.sites()[0].line(), unsigned(line));
    EXPECT_FALSE(e.nativeFrames().empty());
    EXPECT_STREQ(e.message(), "boom");
}

TEST_F(UncaughtError, AFrameErrorGoesToTheStageListenersWithTheBoundaryItPassed) {
    std::vector<UncaughtErrorEvent> seen;
    // Events are copied, because they are inspected after frame() has returned.
    app->stage().addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR,
                                  [&](Event& e) { seen.push_back(static_cast<UncaughtErrorEvent&>(e)); });
    int throwLine = 0;
    auto id = app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) {
        throwLine = __LINE__ + 1;
        throw Error("in a frame");
    });
    EXPECT_NO_THROW(app->frame());
    ASSERT_EQ(seen.size(), 1u);
    const Error& e = seen[0].error;
    EXPECT_STREQ(e.what(), "in a frame");
    ASSERT_EQ(e.sites().size(), 2u);
    EXPECT_EQ(fileOf(e.sites()[0]), "UncaughtErrorTest.cpp");
    EXPECT_EQ(e.sites()[0].line(), unsigned(throwLine));
    EXPECT_EQ(fileOf(e.sites()[1]), "Application.cpp");

    // Other exceptions arrive as errors with their text; the next frames run on.
    app->stage().removeEventListener(id);
    id = app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { throw std::out_of_range("index"); });
    app->frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_STREQ(seen[1].error.what(), "index");
    app->stage().removeEventListener(id);
    int frames = 0;
    app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    app->frame();
    EXPECT_EQ(frames, 1);
}

TEST_F(UncaughtError, ADisplayObjectsFrameErrorLeavesLaterFramesRunning) {
    app->stage().addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR, [](Event&) {});
    auto sprite = makeRef<Sprite>();
    int frames = 0;
    bool fail = true;
    // The sprite is not added to the stage, yet its listener must run in both frames.
    sprite->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        ++frames;
        if (fail) throw Error("once");
    });
    app->frame();
    fail = false;
    app->frame();
    EXPECT_EQ(frames, 2);
}

TEST_F(UncaughtError, WithoutAListenerTheErrorGoesOnToTheCaller) {
    app->stage().addEventListener(Event::ENTER_FRAME, [](Event&) { throw Error("to the entry"); });
    try {
        app->frame();
        // FAIL() returns from the test rather than throwing, so the catch below does not hide it.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "to the entry");
        EXPECT_EQ(e.sites().size(), 2u);
    }
}

}  // namespace
