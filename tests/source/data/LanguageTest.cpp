/*
 * Checks how Language::regenerateLang turns the code saved under "language" into the static texts
 * and the font name. Each test edits the save record, regenerates, and compares the statics, the
 * stored code and the trace lines. Two kinds of failure are told apart: a code without a file is
 * reset to en-us in the save, while a file that exists but cannot be used leaves the code alone
 * and only borrows the English texts. When English fails as well, the texts end up empty, yet the
 * font still follows the save.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataFixture.h"
#include "platform/core/Dynamic.h"
#include "source/data/Language.h"

using namespace game;
using platform::Dynamic;

namespace {

class LanguageTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The values differ in kind on purpose of the first test: 5 is shown as "5", 2.0 as "2",
        // true as "true" and null as an empty text, while the unknown key "extra" is ignored.
        addText("assets/languages/en-us.json",
                R"({"languageName": "English", "pressToPlay": "Press Enter", "on": " on", "combo": 5,
                    "score": 2.0, "yes": true, "no": null, "extra": "ignored"})");
        // Has no "combo", "score" or "yes", so switching here from English shows whether old texts
        // are cleared.
        addText(
            "assets/languages/de-de.json",
            R"({"languageName": "Deutsch", "usesUnicode": false, "pressToPlay": "Enter drücken", "on": " an"})");
        // Lies one folder above the languages, where the code "../secret" would lead if it were
        // taken as a relative path. The reset test expects the English text instead.
        addText("assets/secret.json", R"({"pressToPlay": "secret"})");
    }
    // Passing null would store a null, not remove the key, so the tests for a missing key erase it
    // themselves.
    void choose(const Dynamic& code) {
        save()["language"] = code;
        Language::regenerateLang();
    }
};

}  // namespace

TEST_F(LanguageTest, TheChosenLanguageFillsEveryTextAndKeepsItsCode) {
    choose("de-de");
    EXPECT_EQ(Language::pressToPlay, "Enter drücken");
    EXPECT_EQ(Language::on, " an");
    EXPECT_EQ(Language::languageName, "Deutsch");
    EXPECT_EQ(save()["language"], "de-de");
    EXPECT_EQ(Language::fontUsed, "terravox.ttf");
    // A code whose file is found and read leaves no trace line.
    EXPECT_EQ(traces.size(), 0u);

    // Every text of the previous language is replaced, with nothing where the file has none.
    choose("en-us");
    EXPECT_EQ(Language::pressToPlay, "Press Enter");
    EXPECT_EQ(Language::combo, "5");
    EXPECT_EQ(Language::score, "2");
    EXPECT_EQ(Language::yes, "true");
    EXPECT_EQ(Language::no, "");
    EXPECT_EQ(Language::gameMenu, "");
    // Neither file has this text, so only a clearing of all texts, not an overwrite by the file's
    // keys, can remove it.
    Language::gameMenu = "stale";
    choose("de-de");
    EXPECT_EQ(Language::combo, "");
    EXPECT_EQ(Language::gameMenu, "");
}

TEST_F(LanguageTest, ACodeWithNoFileOrNoCodeAtAllIsResetToEnglish) {
    struct Case {
        Dynamic code;  // null: missing
        std::string shown;
    };
    // A code has to match exactly: other capitals, an added extension or a path that leads to a
    // real file all count as missing. The message shows a number as its digits and a missing key
    // as "null".
    const Case cases[] = {{"xx-yy", "xx-yy"},
                          {"../secret", "../secret"},
                          {"../../assets/secret", "../../assets/secret"},
                          {"EN-US", "EN-US"},
                          {"en-us.json", "en-us.json"},
                          {"", ""},
                          {5, "5"},
                          {nullptr, "null"},
                          {"de-de/../en-us", "de-de/../en-us"}};
    for (const Case& c : cases) {
        traces.clear();
        // Cleared so that the English text left by the previous round cannot satisfy the check
        // below.
        Language::pressToPlay.clear();
        if (c.code.is_null())
            save().erase("language");
        else
            save()["language"] = c.code;
        Language::regenerateLang();
        EXPECT_EQ(tracesWith("reset to en-us, cause " + c.shown + " is missing"), 1u) << c.shown;
        EXPECT_EQ(Language::pressToPlay, "Press Enter") << c.shown;
        // The reset is written back, so the next regenerateLang finds a valid code and has nothing
        // to report.
        EXPECT_EQ(save()["language"], "en-us") << c.shown;
    }
}

TEST_F(LanguageTest, TheFontIsUnicodeWhenTheFileOrTheSaveAsksForIt) {
    addText("assets/languages/ja-jp.json", R"({"usesUnicode": true})");
    addText("assets/languages/ko-kr.json", R"({"usesUnicode": 1})");
    addText("assets/languages/zh-cn.json", R"({"usesUnicode": "true"})");
    struct Case {
        const char* code;
        Dynamic force;  // null: missing
        const char* font;
    };
    // Either source is enough: ja-jp gets unifont.ttf without force, and de-de gets it with force
    // although its file says false. True and nonzero numbers (1, 2) ask for it; the texts "true"
    // and "yes" do not, and a missing forceUnicode acts as false.
    const Case cases[] = {
        {"ja-jp", false, "unifont.ttf"},    {"ja-jp", nullptr, "unifont.ttf"},
        {"ko-kr", false, "unifont.ttf"},    {"zh-cn", false, "terravox.ttf"},
        {"en-us", true, "unifont.ttf"},     {"en-us", false, "terravox.ttf"},
        {"en-us", nullptr, "terravox.ttf"}, {"de-de", true, "unifont.ttf"},
        {"en-us", 2, "unifont.ttf"},        {"en-us", "yes", "terravox.ttf"},
    };
    for (const Case& c : cases) {
        if (c.force.is_null())
            save().erase("forceUnicode");
        else
            save()["forceUnicode"] = c.force;
        choose(c.code);
        EXPECT_EQ(Language::fontUsed, c.font) << c.code << " " << c.force;
    }
}

TEST_F(LanguageTest, AFileThatDoesNotReadFallsBackToEnglishAndThenToNoTexts) {
    // The French file breaks off inside a string and is not JSON at all; the Italian one is valid
    // JSON but a list. Both must take the same way back to English.
    addText("assets/languages/fr-fr.json", R"({"pressToPlay": "Appuyez)");
    addText("assets/languages/it-it.json", R"(["pressToPlay"])");
    for (const char* code : {"fr-fr", "it-it"}) {
        traces.clear();
        Language::pressToPlay.clear();
        choose(code);
        EXPECT_EQ(Language::pressToPlay, "Press Enter") << code;
        EXPECT_EQ(tracesWith("trying en-us instead of " + std::string(code)), 1u);
        // The choice stays: the file may be mended.
        EXPECT_EQ(save()["language"], code);
    }
    // The traces were cleared at the start of each round, so this looks at the Italian round
    // alone.
    EXPECT_EQ(tracesWith("language file assets/languages/it-it.json is not a JSON object"), 1u);

    // From here on English is unusable too, so the fallback from fr-fr has nothing left and all
    // texts are emptied.
    addText("assets/languages/en-us.json", "{broken");
    save()["forceUnicode"] = true;
    choose("fr-fr");
    EXPECT_EQ(Language::pressToPlay, "");
    EXPECT_EQ(Language::on, "");
    EXPECT_EQ(Language::fontUsed, "unifont.ttf");
    traces.clear();
    // Choosing the broken English file directly reports it once: it is not tried again as its own
    // fallback.
    choose("en-us");
    EXPECT_EQ(Language::pressToPlay, "");
    EXPECT_EQ(tracesWith("language file assets/languages/en-us.json is not valid JSON"), 1u);

    // No English file at all.
    library->remove("assets/languages/en-us.json");
    // The code is still reset and reported although en-us has no file either. The font is
    // unifont.ttf because forceUnicode is still set from above.
    traces.clear();
    choose("xx-yy");
    EXPECT_EQ(tracesWith("reset to en-us, cause xx-yy is missing"), 1u);
    EXPECT_EQ(Language::pressToPlay, "");
    EXPECT_EQ(Language::fontUsed, "unifont.ttf");
}
