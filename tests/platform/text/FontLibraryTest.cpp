/*
 * These tests ask the process-wide FontLibrary for glyph caches by font name or asset id, size and
 * style, then look at the face behind each cache. They cover the fonts of FontTable, styles
 * synthesised from a regular face, the fallback order for missing characters, and fonts opened
 * from a registered asset library. Because the library outlives each test, the cases that count or
 * expect trace lines use a fresh font name per run.
 */
#include "platform/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontTable.h"
#include "platform/text/GlyphCache.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// A missing cache or face gives an empty string, so a comparison with the expected family fails
// with a message instead of crashing.
String familyOf(GlyphCache* cache) { return cache && cache->face() ? cache->face()->familyName() : String(); }

// Collects trace lines while alive.
struct TraceCapture {
    std::vector<String> lines;
    TraceSink previous;
    TraceCapture() {
        // The sink keeps a pointer to this object, so a capture has to stay where it was built for
        // as long as it is installed.
        previous = setTraceSink([this](const TraceLine& l) { lines.push_back(l.message); });
    }
    // The destructor body runs before the members are destroyed, so the sink is replaced while
    // lines still exists.
    ~TraceCapture() { setTraceSink(previous); }
};

// The library is one per process and reports each unknown or damaged font once: a name of
// its own for every run keeps a test independent of what ran before it (--gtest_repeat too).
String freshName(const String& stem, const String& extension) {
    // The count is shared by all stems and carries on through --gtest_repeat, which repeats within
    // one process: the first call gives "stem-1.ttf", the next one ends in -2 whatever its stem.
    static int runs = 0;
    return stem + "-" + std::to_string(++runs) + extension;
}

}  // namespace

TEST(FontLibraryTest, EveryTableFileIsInstalledAndOpens) {
    for (const FontTable::Row& row : FontTable::rows()) {
        // A missing file does not end the loop here, and the message names the package that
        // belongs to it.
        EXPECT_TRUE(std::filesystem::exists(row.system)) << row.system << " (" << row.package << ")";
        GlyphCache* c = FontLibrary::get().cache(row.name, 16, isBold(row.style), isItalic(row.style));
        ASSERT_NE(c->face(), nullptr) << row.name;
    }
}

TEST(FontLibraryTest, NamesAndAssetIdsSelectTheirFaces) {
    struct Case {
        const char* font;
        bool bold;
        const char* family;
        FontStyle faceStyle;
    };
    // The family column is what the opened file calls itself, which can differ from the name asked
    // for: "VCR OSD Mono" is drawn with DejaVu Sans Mono.
    const Case cases[] = {
        {"Terravox Seven", false, "DotGothic16", FontStyle::REGULAR},
        {"VCR OSD Mono", false, "DejaVu Sans Mono", FontStyle::REGULAR},
        {"Unifont", false, "Unifont", FontStyle::REGULAR},
        {"Monsterrat", true, "Manrope", FontStyle::BOLD},
        {"_sans", true, "DejaVu Sans", FontStyle::BOLD},
        {"assets/fonts/vcr.ttf", false, "DejaVu Sans Mono", FontStyle::REGULAR},
        // A bold file's id draws bold without asking for it.
        {"assets/fonts/verab.ttf", false, "DejaVu Sans", FontStyle::BOLD},
        {"assets/fonts/terravox.ttf", false, "DotGothic16", FontStyle::REGULAR},
    };
    for (const Case& c : cases) {
        GlyphCache* cache = FontLibrary::get().cache(c.font, 16, c.bold, false);
        EXPECT_EQ(familyOf(cache), c.family) << c.font;
        ASSERT_NE(cache->face(), nullptr) << c.font;
        EXPECT_EQ(cache->face()->style(), c.faceStyle) << c.font;
    }
}

TEST(FontLibraryTest, StylesWithoutTheirOwnFileAreSynthesised) {
    FontLibrary& lib = FontLibrary::get();
    GlyphCache* regular = lib.cache("Terravox Seven", 16, false, false);
    GlyphCache* bold = lib.cache("Terravox Seven", 16, true, false);
    GlyphCache* italic = lib.cache("Terravox Seven", 16, false, true);
    // All that differs is the cache: the bold request reuses the regular face, which shows that no
    // separate bold file was opened.
    EXPECT_EQ(bold->face(), regular->face());
    EXPECT_NE(bold, regular);
    uint32_t g = 0;
    // The glyph index belongs to a face, so the one found through the regular cache can be used
    // with the caches that share its face.
    regular->find('M', g);
    // Emboldening widens the advance; slanting keeps it but moves the ink right at the top.
    EXPECT_GT(bold->advance(g), regular->advance(g));
    EXPECT_EQ(italic->advance(g), regular->advance(g));
    const GlyphCache::Bitmap upright = regular->bitmap(g, 0, 0);
    const GlyphCache::Bitmap slanted = italic->bitmap(g, 0, 0);
    EXPECT_GT(slanted.left + slanted.width, upright.left + upright.width);
}

TEST(FontLibraryTest, MissingCharactersComeFromTheFallbacksInOrder) {
    GlyphCache* sans = FontLibrary::get().cache("_sans", 16, false, false);
    uint32_t glyph = 0;
    // find returns the cache that supplies the character and stores the glyph index in its second
    // argument. Index 0 is the missing-glyph box, so a real hit must be nonzero.
    EXPECT_EQ(sans->find('A', glyph), sans);
    EXPECT_NE(glyph, 0u);
    GlyphCache* terravox = FontLibrary::get().cache("Terravox Seven", 16, false, false);
    // DotGothic16 lacks the check mark; DejaVu Sans, the first fallback, has it.
    EXPECT_EQ(familyOf(terravox->find(0x2713, glyph)), "DejaVu Sans");
    // Only Unifont, the second, has this Hangul syllable among them.
    EXPECT_EQ(familyOf(sans->find(0xD55C, glyph)), "Unifont");
    // A character nobody has keeps the font's own missing-glyph box.
    EXPECT_EQ(sans->find(0x10FFFD, glyph), sans);
    EXPECT_EQ(glyph, 0u);
}

TEST(FontLibraryTest, UnknownFontsDrawInTheDefaultFontWithOneTraceLine) {
    const String unknown = freshName("null\\Fonts\\consola", ".ttf");
    TraceCapture trace;
    GlyphCache* a = FontLibrary::get().cache(unknown, 12, false, false);
    // The second request differs only in size. It must add no trace line, because the report is
    // made once per name and not once per cache.
    GlyphCache* b = FontLibrary::get().cache(unknown, 20, false, false);
    EXPECT_EQ(a->face(), FontLibrary::get().cache(FontTable::DEFAULT_FONT, 12, false, false)->face());
    EXPECT_EQ(b->face(), a->face());
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("consola"), String::npos);
}

TEST(FontLibraryTest, FontAssetsOutsideTheTableOpenFromTheAssetStore) {
    TempDir dir;
    std::filesystem::create_directories(dir / "fonts");
    // The copy gets a file name unlike its family, so the "DejaVu Serif" expected below can only
    // come from inside the font file.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                               dir / "fonts/custom-serif.ttf");
    // A damaged font is reported once per name, so a fixed name would leave the trace empty on a
    // repeated run.
    const String broken = "fonts/" + freshName("broken-font", ".ttf");
    dir.write(broken, "this is no font file");
    String error;
    Ref<AssetLibrary> lib = AssetLibrary::create("fonttest", dir.str(), error);
    ASSERT_TRUE(lib) << error;
    ASSERT_TRUE(lib->addFile("fonts/custom-serif.ttf", AssetType::FONT, "fonts/custom-serif.ttf"));
    ASSERT_TRUE(lib->addFile(broken, AssetType::FONT, broken));
    // This entry points at a valid font file but is registered as TEXT, so the refusal further
    // down must come from the asset's type and not from its content.
    ASSERT_TRUE(lib->addFile("fonts/readme.txt", AssetType::TEXT, "fonts/custom-serif.ttf"));
    Assets::registerLibrary("fonttest", lib);

    GlyphCache* custom = FontLibrary::get().cache("fonttest:fonts/custom-serif.ttf", 16, false, false);
    EXPECT_EQ(familyOf(custom), "DejaVu Serif");
    Ref<Font> font = Font::fromAsset("fonttest:fonts/custom-serif.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName, "DejaVu Serif");
    // Once known, the family name selects the file too.
    EXPECT_EQ(FontLibrary::get().cache("DejaVu Serif", 16, false, false)->face(), custom->face());

    // For a font of the table, fontName is the name the table gives it, not the "DejaVu Sans Mono"
    // stored in the file that is drawn.
    EXPECT_EQ(Font::fromAsset("assets/fonts/vcr.ttf")->fontName, "VCR OSD Mono");
    EXPECT_EQ(Font::fromAsset("assets/fonts/veraz.ttf")->fontStyle, FontStyle::BOLD_ITALIC);
    EXPECT_FALSE(Font::fromAsset("fonttest:fonts/readme.txt"));
    EXPECT_FALSE(Font::fromAsset("fonttest:fonts/none.ttf"));

    // A damaged font file is reported and drawn in a font that opens.
    TraceCapture trace;
    // The capture starts just before this call, so the lines it holds come from opening the
    // damaged file and not from the earlier lookups.
    GlyphCache* fallback = FontLibrary::get().cache("fonttest:" + broken, 16, false, false);
    ASSERT_NE(fallback->face(), nullptr);
    EXPECT_EQ(fallback->face()->familyName(), "DejaVu Sans");
    EXPECT_FALSE(trace.lines.empty());
    // The registration is global and would outlast this test, so it is taken back before a
    // repeated run registers the same name again.
    Assets::unloadLibrary("fonttest");
}
