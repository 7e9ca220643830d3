// The title's confirm through the real update client against a server on this computer:
// every outcome of the decision, and the failures that must end on the main menu in time.
#include <chrono>
#include <map>
#include <memory>

#include "platform/net/HttpClient.h"
#include "source/menus/FirstLaunchState.h"
#include "source/updating/HttpsUpdateSource.h"
#include "source/updating/UpdateUtil.h"
#include "support/LoopbackServer.h"
#include "support/SaveFields.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::MainMenuState;
using game::TitleState;
using testing_support::LoopbackServer;

namespace {

class TitleUpdateOverHttp : public ScreenFixture {
protected:
    void TearDown() override {
        ScreenFixture::TearDown();
        // The address is static and would otherwise point the next test at a server that is gone.
        game::UpdateUtil::baseAddress.clear();
    }
    void confirm() {
        // Set before the start, so the first Enter skips the intro at once and the second
        // confirms.
        TitleState::initialized = true;
        startOn<TitleState>();
        TitleState* title = state<TitleState>();
        ASSERT_TRUE(title);
        tap(SDL_SCANCODE_RETURN);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(title->transitioning);
    }
    void saveBefore(const std::string& key, bool value) {
        // Has to run before confirm(), since the title's start reads the record that flush has
        // written.
        vexel::VxG::save->bind("zorble", "tessmorrow");
        testing_support::save::setBool(key, value);
        vexel::VxG::save->flush();
    }
    // The check ends in its own time; then the title's next frames take the outcome.
    void settle() {
        // The check starts only some time after the confirm; a join() made at once could find
        // nothing to wait for.
        seconds(1);
        game::UpdateCheck::join();
        frames(3);
    }
};

TEST_F(TitleUpdateOverHttp, EachOutcomeOfTheDecisionThroughTheRealClient) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // by file name under the changes folder
        bool firstLaunch;
        // Any text other than "notice" and "first" is taken as the main menu by the chain below.
        const char* expect;  // "notice", "first", "menu"
        bool stall = false;
    };
    // One byte over the cap, the smallest size that has to be refused.
    const std::string huge(game::HttpsUpdateSource::MAX_LIST_BYTES + 1, '1');
    // The rows without a list, with an oversized one and with a stall all have firstLaunch set and
    // still expect the menu: a check that fails does not greet.
    const Case cases[] = {
        {"newer build",
         {{"list_win.txt", "1.0.9\n1.1.0"}, {"1.1.0.txt", "a"}, {"changelog.txt", "c"}},
         false,
         "notice"},
        {"running build last", {{"list_win.txt", "1.0.8\n1.0.9"}, {"changelog.txt", "c"}}, false, "menu"},
        {"running build last, first launch",
         {{"list_win.txt", "1.0.8\n1.0.9"}, {"changelog.txt", "c"}},
         true,
         "first"},
        {"no list (404)", {}, true, "menu"},
        {"a list over the cap", {{"list_win.txt", huge}}, true, "menu"},
        {"a stalled server", {}, true, "menu", true},
        // Hostile lines are skipped: no address is made from them, so the running build is last.
        {"bad version strings",
         {{"list_win.txt", "1.0.9\n../../etc\nx y\n?q=1"}, {"changelog.txt", "c"}},
         false,
         "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler gets its own copies and so shares nothing with the row while it answers.
        const std::map<std::string, std::string> files = c.files;
        const bool stall = c.stall;
        LoopbackServer server([files, stall](const std::string& path) {
            if (stall) return LoopbackServer::Reply{"", true};
            // Only the part after the last slash is matched, so the folders in front of it do not
            // matter. Without a slash rfind gives npos, and npos + 1 is 0, which keeps the whole
            // path.
            const std::string name = path.substr(path.rfind('/') + 1);
            auto it = files.find(name);
            return it == files.end() ? LoopbackServer::status(404) : LoopbackServer::ok(it->second);
        });
        // Each row has a server of its own with its own port, so the address and the source are
        // set anew.
        game::UpdateUtil::baseAddress = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
        platform::HttpClient::Options o;
        // Ends the stalled row long before the 10 s bound below; the total limit covers an answer
        // that keeps trickling in.
        o.readTimeoutMs = 300;
        o.totalTimeoutMs = 2000;
        game::UpdateCheck::setSource(std::make_shared<game::HttpsUpdateSource>(o));
        saveBefore("firstLaunch", c.firstLaunch);

        const auto began = std::chrono::steady_clock::now();
        confirm();
        settle();
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
        const std::string expect = c.expect;
        if (expect == "notice")
            EXPECT_TRUE(state<game::UpdateAvailableScreen>());
        else if (expect == "first")
            EXPECT_TRUE(state<game::FirstLaunchState>());
        else
            EXPECT_TRUE(state<MainMenuState>());
        for (const std::string& p : server.paths()) EXPECT_EQ(p.find(".."), std::string::npos) << p;

        // The game goes first, while the server still stands; the server is destroyed at the end
        // of the row.
        engine.game = nullptr;
        engine.app.stage().removeChildAt(0);
        resetStatics();
        platform::SharedObject::setSaveRoot(saves.str() + "/" + c.name);
    }
}

TEST_F(TitleUpdateOverHttp, PlainHttpToAnotherComputerIsRefusedWithoutAHang) {
    // A documentation address: plain HTTP there is refused before any connection.
    game::UpdateUtil::baseAddress = "http://192.0.2.1:9/";
    // Clears any source set earlier, so that the check works from the address above.
    game::UpdateCheck::setSource(nullptr);
    saveBefore("firstLaunch", true);
    const auto began = std::chrono::steady_clock::now();
    confirm();
    settle();
    // Being refused has to be quick; waiting for a connection could use up the bound. The failure
    // ends on the main menu although a first launch is saved.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_TRUE(state<MainMenuState>());
}

}  // namespace
