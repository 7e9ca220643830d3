#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Url.h"
#include "platform/core/Trace.h"

using namespace platform;

TEST(OpenUrl, HandsOverPlainUrlsAndRefusesControlCharacters) {
    std::vector<String> opened;
    UrlOpener previous = setUrlOpener([&](const String& url) {
        opened.push_back(url);
        return true;
    });
    int traces = 0;
    TraceSink previousSink = setTraceSink([&](const TraceLine&) { ++traces; });

    EXPECT_TRUE(openURL("https://example.org/a?b=c&d=e#f"));
    EXPECT_TRUE(openURL("http://example.org/$(reboot);`id`|x"));
    const std::string refused[] = {
        "",
        "http://example.org/\nsecond",
        "http://example.org/\r",
        "http://example.org/\t",
        "http://example.org/\x7f",
        "http://example.org/\x1b]0;title\x07",
        std::string("http://example.org/\0x", 21),
    };
    for (const std::string& url : refused) EXPECT_FALSE(openURL(url)) << url;

    EXPECT_EQ(opened, (std::vector<String>{"https://example.org/a?b=c&d=e#f",
                                           "http://example.org/$(reboot);`id`|x"}));
    EXPECT_EQ(traces, static_cast<int>(std::size(refused)));
    setTraceSink(previousSink);
    setUrlOpener(previous);
}
