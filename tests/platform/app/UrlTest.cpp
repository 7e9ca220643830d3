/*
 * Tests which addresses openURL hands to the opener and when it opens nothing. Desktop installs an
 * opener and a trace sink that record into its vectors, then sets the environment so that a
 * display seems present; its destructor puts the earlier opener and sink back. The tests compare
 * openURL's result with what was recorded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Url.h"
#include "platform/core/Trace.h"

using namespace platform;

namespace {

// Records what would be opened on a desktop; the environment is put back afterwards.
struct Desktop {
    std::vector<String> opened;
    std::vector<String> traces;
    UrlOpener previousOpener;
    TraceSink previousSink;
    Desktop() {
        // Returning true plays a successful launch, so a false from openURL means the address was
        // refused earlier.
        previousOpener = setUrlOpener([this](const String& url) {
            opened.push_back(url);
            return true;
        });
        previousSink = setTraceSink([this](const TraceLine& line) { traces.push_back(line.message); });
        setenv("DISPLAY", ":99", 1);
        unsetenv("PELLOX_HEADLESS");
        unsetenv("CI");
    }
    ~Desktop() {
        setenv("PELLOX_HEADLESS", "1", 1);
        // Both callbacks hold this, so they must be replaced before the vectors are destroyed.
        setTraceSink(previousSink);
        setUrlOpener(previousOpener);
    }
};

}  // namespace

TEST(OpenUrl, WebAddressesAreHandedOverAndOthersRefused) {
    Desktop desktop;
    struct Case {
        // A std::string, because one case carries a NUL byte: 19 characters of address, the NUL
        // and an x make the length 21.
        std::string given;
        const char* opened;  // null: refused
    };
    const Case cases[] = {
        {"https://example.org/a?b=c&d=e#f", "https://example.org/a?b=c&d=e#f"},
        {"http://example.org/$(reboot);`id`|x", "http://example.org/$(reboot);`id`|x"},
        {"HTTPS://example.org", "HTTPS://example.org"},
        {"example.org/page", "https://example.org/page"},
        {"localhost:8080/x", "https://localhost:8080/x"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"mailto:someone@example.org", nullptr},
        {"", nullptr},
        {"http://example.org/\nsecond", nullptr},
        {"http://example.org/\r", nullptr},
        {"http://example.org/\t", nullptr},
        {"http://example.org/\x7f", nullptr},
        {"http://example.org/\x1b]0;title\x07", nullptr},
        {std::string("http://example.org/\0x", 21), nullptr},
    };
    for (const Case& c : cases) {
        desktop.opened.clear();
        desktop.traces.clear();
        EXPECT_EQ(openURL(c.given), c.opened != nullptr) << c.given;
        if (c.opened) {
            EXPECT_EQ(desktop.opened, std::vector<String>{c.opened}) << c.given;
        } else {
            EXPECT_TRUE(desktop.opened.empty()) << c.given;
            EXPECT_EQ(desktop.traces.size(), 1u) << c.given;
        }
    }
}

TEST(OpenUrl, NothingOpensWithoutADesktop) {
    Desktop desktop;
    const std::vector<std::pair<const char*, const char*>> unattended = {{"PELLOX_HEADLESS", "1"},
                                                                         {"CI", "true"}};
    for (const auto& [name, value] : unattended) {
        setenv(name, value, 1);
        desktop.traces.clear();
        EXPECT_FALSE(openURL("https://example.org/")) << name;
        EXPECT_EQ(desktop.traces, std::vector<String>{"No desktop to open https://example.org/ in"}) << name;
        // Unset again so that the next variable is tested alone.
        unsetenv(name);
    }
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(openURL("example.org"));
    // The list is not cleared in this test, so this covers the calls in the loop too.
    EXPECT_TRUE(desktop.opened.empty());
}
