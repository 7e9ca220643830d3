#include "source/shell/VeryAdvancedApi.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <thread>

#include "platform/app/AudioDeviceWatch.h"
#include "platform/app/MainThread.h"
#include "source/shell/Main.h"
#include "source/shell/native/Windows.h"
#include "support/TraceCapture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::Main;
using game::VeryAdvancedApi;

namespace {

// An output (or capture) device removal, reported from another thread as SDL's audio
// thread reports it.
void removeDeviceElsewhere(bool capture) {
    std::thread t([capture] {
        SDL_Event e{};
        e.type = SDL_AUDIODEVICEREMOVED;
        e.adevice.which = 1;
        e.adevice.iscapture = capture ? 1 : 0;
        SDL_PushEvent(&e);
    });
    t.join();
}

class VeryAdvancedApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        platform::MainThread::runPending();
    }
    void TearDown() override {
        platform::MainThread::runPending();
        SDL_FlushEvent(SDL_AUDIODEVICEREMOVED);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Main::audioDisconnected = false;
    }
};

TEST_F(VeryAdvancedApiTest, ARemovedOutputSetsTheFlagOnTheMainThreadAndARegisterClearsIt) {
    bool callbackRan = false;
    auto previous = VeryAdvancedApi::audioChangeCallback;
    VeryAdvancedApi::audioChangeCallback = [&] { callbackRan = true; };

    Main::audioDisconnected = true;
    VeryAdvancedApi::registerAudio();
    EXPECT_TRUE(platform::AudioDeviceWatch::installed());
    EXPECT_FALSE(Main::audioDisconnected);

    // A capture device going away is not the output.
    removeDeviceElsewhere(true);
    platform::MainThread::runPending();
    EXPECT_FALSE(Main::audioDisconnected);

    // Reported on another thread, the flag changes only when the main thread runs its tasks.
    removeDeviceElsewhere(false);
    EXPECT_FALSE(Main::audioDisconnected);
    platform::MainThread::runPending();
    EXPECT_TRUE(Main::audioDisconnected);
    EXPECT_FALSE(callbackRan);

    // A second registration adds no second watch (one removal, one task) and clears the flag.
    VeryAdvancedApi::registerAudio();
    EXPECT_FALSE(Main::audioDisconnected);
    int runs = 0;
    platform::AudioDeviceWatch::install([&] { ++runs; });
    removeDeviceElsewhere(false);
    platform::MainThread::runPending();
    EXPECT_EQ(runs, 1);
    platform::AudioDeviceWatch::install([] { Main::audioDisconnected = true; });
    VeryAdvancedApi::audioChangeCallback = previous;
}

TEST_F(VeryAdvancedApiTest, WindowHelpersAreTraceOnlyAndReachableByName) {
    TraceCapture traces;
    const vexel::VxPropertyRegistry& r = VeryAdvancedApi::staticProperties();
    r.call(nullptr, "setWindowDarkModeValue", {vexel::VxValue(true)});
    VeryAdvancedApi::setWindowDarkModeValue(false);
    EXPECT_EQ(r.call(nullptr, "getSelectedWindowsTransparent", {vexel::VxValue(0)}).as<platform::Float>(),
              0.0);
    // No window: the icon calls have nothing to change, and a file that is no image is refused.
    VeryAdvancedApi::setWindowIcon("/nonexistent/icon.ico");
    VeryAdvancedApi::setWindowIconOther("no-such-image");
    game::native::Windows::registerAsDPICompatible();
    r.call(nullptr, "__audioChangeCallback");
    ASSERT_GE(traces.lines.size(), 5u);
    EXPECT_EQ(traces.lines[0], "window is now dark");
    EXPECT_EQ(traces.lines[1], "window is now light");
    EXPECT_EQ(traces.lines[2], "colour-key transparency is not available on this platform");
    EXPECT_EQ(traces.lines[3].rfind("cannot read the icon: ", 0), 0u) << traces.lines[3];
    EXPECT_EQ(traces.lines.back(), "i guess audio output changed");
}

TEST(NativeWindows, TotalRamIsTheKernelsMemoryInMebibytes) {
    struct sysinfo si {};
    ASSERT_EQ(::sysinfo(&si), 0);
    const int64_t bytes = static_cast<int64_t>(si.totalram) * si.mem_unit;
    EXPECT_EQ(game::native::Windows::getTotalRam(), static_cast<double>(bytes >> 20));
    EXPECT_EQ(game::native::Windows::staticProperties().call(nullptr, "getTotalRam").as<platform::Float>(),
              static_cast<double>(bytes >> 20));
}

}  // namespace
