/*
 * Checks that the atlas readers turn packer descriptions into frames that paint their original
 * pictures. The tests hand a reader a graphic and a description, given as text, as the path of a
 * text asset or as a parsed document, and look at the atlas that comes back or at the message of
 * the error raised. The central path packs four known sprites on a sheet, reads it through a
 * description and compares painted pixels. A graphic keeps the first atlas read for it, so tests
 * that read the same pixels again wrap them in a new graphic, and refused descriptions must leave
 * no atlas behind.
 */
#include "vexel/graphics/frames/VxAtlasFrames.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Dynamic.h"
#include "support/TraceCapture.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/PackerFixtures.h"

using namespace vexel;
using namespace vexel::test;
using platform::BitmapData;

namespace {

// [SECTION] The packed sheet

// Four pictures as a packing tool lays them out on a 64 by 32 sheet: one whole, one trimmed,
// one trimmed and turned, one turned. Sparrow and TexturePacker store a turned sprite turned
// clockwise; LibGDX stores it turned counter-clockwise.
struct Sprite {
    const char* name;
    Ref<BitmapData> original;
    // The part of the original that is kept, measured on the upright picture before any turn.
    Int trimX, trimY, trimW, trimH;
    // Top left corner of the stored region on the sheet. For a turned sprite that region is trimH
    // wide and trimW high.
    Int atX, atY;
    bool turned;
};

// The regions stand edge to edge along the top of the sheet: 12 wide, then 8 from x 12, then
// run0000 turned to 11 by 7 from x 20, then jump0000 turned to 5 by 9 from x 31. The descriptions
// below repeat these numbers, so a change here has to be made in each of them too. Tests also pick
// entries by index, such as list[2] for run0000.
std::vector<Sprite> sprites() {
    return {
        {"idle0000", picture(12, 10, 0x11), 0, 0, 12, 10, 0, 0, false},
        {"idle0001", picture(12, 10, 0x22), 2, 3, 8, 6, 12, 0, false},
        {"run0000", picture(10, 14, 0x33), 1, 2, 7, 11, 20, 0, true},
        {"jump0000", picture(9, 5, 0x44), 0, 0, 9, 5, 31, 0, true},
    };
}

Ref<BitmapData> packSheet(const std::vector<Sprite>& list, bool turnClockwise) {
    // The sheet starts as opaque magenta rather than transparent, so a frame that reads past its
    // region picks up a visible colour instead of blending into an empty border.
    auto sheet = makeRef<BitmapData>(64, 32, true, 0xFFFF00FF);
    for (const Sprite& s : list) {
        // Trimming comes before turning because the trim rectangle is given in upright
        // coordinates. Cropping a picture already turned would cut out a different part.
        Ref<BitmapData> trimmed = crop(*s.original, s.trimX, s.trimY, s.trimW, s.trimH);
        Ref<BitmapData> stored =
            !s.turned ? trimmed
                      : (turnClockwise ? turnedClockwise(*trimmed) : turnedCounterClockwise(*trimmed));
        sheet->copyPixels(stored.get(), stored->get_rect(), platform::Point(s.atX, s.atY));
    }
    return sheet;
}

// The upright picture a frame must paint: the original without what was trimmed away.
Ref<BitmapData> uprightPicture(const Sprite& s) {
    // The canvas has the full original size and starts transparent. The trimmed border stays that
    // way, so a comparison also fails when a frame paints at the wrong offset or at its trimmed
    // size.
    auto b = makeRef<BitmapData>(s.original->get_width(), s.original->get_height(), true, 0);
    b->copyPixels(s.original.get(), platform::Rectangle(s.trimX, s.trimY, s.trimW, s.trimH),
                  platform::Point(s.trimX, s.trimY));
    return b;
}

// Compares an atlas with the packed sprites by name, so the order of the description does not
// matter here. turnedAngle is the angle expected on turned sprites, and nameOf supplies the names
// for formats that build them differently; without it the sprite's own name is used. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void expectSprites(const Ref<VxAtlasFrames>& atlas, const std::vector<Sprite>& list, Int turnedAngle,
                   const std::function<String(const Sprite&)>& nameOf = nullptr) {
    ASSERT_TRUE(atlas);
    // Looking frames up by name would miss surplus ones, so the count is checked first.
    ASSERT_EQ(atlas->get_numFrames(), static_cast<Int>(list.size()));
    for (const Sprite& s : list) {
        String name = nameOf ? nameOf(s) : String(s.name);
        SCOPED_TRACE(name);
        Ref<VxFrame> f = atlas->getByName(name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->angle, s.turned ? turnedAngle : FrameAngle::ANGLE_NONE);
        // Sizes and offsets are expected in upright terms even for turned sprites: run0000 must
        // report 10 by 14 and (1, 2), although its region on the sheet is 11 by 7.
        EXPECT_DOUBLE_EQ(f->sourceSize->x, s.original->get_width());
        EXPECT_DOUBLE_EQ(f->sourceSize->y, s.original->get_height());
        EXPECT_DOUBLE_EQ(f->offset->x, s.trimX);
        EXPECT_DOUBLE_EQ(f->offset->y, s.trimY);
        EXPECT_EQ(pixelDifference(*f->paint(), *uprightPicture(s)), "");
    }
}

// [SECTION] Descriptions as the tools write them

const char* kSparrow = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Created with a sprite packer -->
<TextureAtlas imagePath="hero.png" width="64" height="32">
	<SubTexture name="idle0000" x="0" y="0" width="12" height="10" frameX="0" frameY="0" frameWidth="12" frameHeight="10"/>
	<SubTexture name="idle0001" x="12" y="0" width="8" height="6" frameX="-2" frameY="-3" frameWidth="12" frameHeight="10"/>
	<SubTexture name="run0000" x="20" y="0" width="11" height="7" rotated="true" frameX="-1" frameY="-2" frameWidth="10" frameHeight="14"/>
	<SubTexture name="jump0000" x="31" y="0" width="5" height="9" rotated="true"/>
</TextureAtlas>
)";

// Here w and h of "frame" are the upright size even when "rotated" is true: run0000 says 7 by 11
// where the Sparrow text gives the stored 11 by 7. The reader has to swap them to find the region
// on the sheet.
const char* kTexturePackerHash = R"({"frames": {
"idle0000": {"frame": {"x":0,"y":0,"w":12,"h":10}, "rotated": false, "trimmed": false,
  "spriteSourceSize": {"x":0,"y":0,"w":12,"h":10}, "sourceSize": {"w":12,"h":10}},
"idle0001": {"frame": {"x":12,"y":0,"w":8,"h":6}, "rotated": false, "trimmed": true,
  "spriteSourceSize": {"x":2,"y":3,"w":8,"h":6}, "sourceSize": {"w":12,"h":10}},
"run0000": {"frame": {"x":20,"y":0,"w":7,"h":11}, "rotated": true, "trimmed": true,
  "spriteSourceSize": {"x":1,"y":2,"w":7,"h":11}, "sourceSize": {"w":10,"h":14}},
"jump0000": {"frame": {"x":31,"y":0,"w":9,"h":5}, "rotated": true, "trimmed": false,
  "spriteSourceSize": {"x":0,"y":0,"w":9,"h":5}, "sourceSize": {"w":9,"h":5}}
},
"meta": {"image": "hero.png", "format": "RGBA8888", "size": {"w":64,"h":32}, "scale": "1"}
})";

// The same four records as in the hash, but with jump0000 moved to the front, so a test can tell
// that frames follow the order of the array.
const char* kTexturePackerArray = R"({"frames": [
{"filename": "jump0000", "frame": {"x":31,"y":0,"w":9,"h":5}, "rotated": true, "trimmed": false,
  "spriteSourceSize": {"x":0,"y":0,"w":9,"h":5}, "sourceSize": {"w":9,"h":5}},
{"filename": "idle0000", "frame": {"x":0,"y":0,"w":12,"h":10}, "rotated": false, "trimmed": false,
  "spriteSourceSize": {"x":0,"y":0,"w":12,"h":10}, "sourceSize": {"w":12,"h":10}},
{"filename": "idle0001", "frame": {"x":12,"y":0,"w":8,"h":6}, "rotated": false, "trimmed": true,
  "spriteSourceSize": {"x":2,"y":3,"w":8,"h":6}, "sourceSize": {"w":12,"h":10}},
{"filename": "run0000", "frame": {"x":20,"y":0,"w":7,"h":11}, "rotated": true, "trimmed": true,
  "spriteSourceSize": {"x":1,"y":2,"w":7,"h":11}, "sourceSize": {"w":10,"h":14}}
],
"meta": {"image": "hero.png", "size": {"w":64,"h":32}}
})";

// Sizes are those of the stored region, as in Sparrow, but offsets are positive. Entries without
// offset and original size stand for untrimmed sprites: jump0000 is 5 by 9 on the sheet and must
// come out as 9 by 5.
const char* kTexturePackerXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Created with a sprite packer -->
<!-- Format: n => name, x/y/w/h => sprite, oX/oY => offset, oW/oH => original size, r => 'y' if rotated -->
<TextureAtlas imagePath="hero.png" width="64" height="32">
    <sprite n="idle0000" x="0" y="0" w="12" h="10"/>
    <sprite n="idle0001" x="12" y="0" w="8" h="6" oX="2" oY="3" oW="12" oH="10"/>
    <sprite n="run0000" x="20" y="0" w="11" h="7" oX="1" oY="2" oW="10" oH="14" r="y"/>
    <sprite n="jump0000" x="31" y="0" w="5" h="9" r="y"/>
</TextureAtlas>
)";

// Offsets count from the bottom: 10 - 3 - 6 = 1 and 14 - 2 - 11 = 1.
const char* kLibGdx = R"(
hero.png
size: 64,32
format: RGBA8888
filter: Nearest,Nearest
repeat: none
idle
  rotate: false
  xy: 0, 0
  size: 12, 10
  orig: 12, 10
  offset: 0, 0
  index: 0
idle
  rotate: false
  xy: 12, 0
  size: 8, 6
  orig: 12, 10
  offset: 2, 1
  index: 1
run
  rotate: true
  xy: 20, 0
  size: 7, 11
  orig: 10, 14
  offset: 1, 1
  index: 0
jump
  rotate: true
  xy: 31, 0
  size: 9, 5
  orig: 9, 5
  offset: 0, 0
  index: -1
)";

// The reader joins a region's name and its index with an underscore, so "idle" with index 1
// becomes "idle_1". An index of -1 adds nothing, which leaves "jump" as it is.
String libGdxName(const Sprite& s) {
    String n = s.name;
    if (n == "idle0000") return "idle_0";
    if (n == "idle0001") return "idle_1";
    if (n == "run0000") return "run_0";
    return "jump";
}

// Changes the first match only and returns the text untouched when there is none, so a pattern
// that no longer fits its source goes unnoticed here and shows up only in the test that uses the
// result.
String replaced(String text, const String& from, const String& to) {
    size_t at = text.find(from);
    if (at != String::npos) text.replace(at, from.size(), to);
    return text;
}

// The text with every "\n" written as `end`.
String withLineEnds(const String& text, const String& end) {
    String out;
    for (char ch : text) out += ch == '\n' ? end : String(1, ch);
    return out;
}

}  // namespace

// Offers the same four sprites on two sheets: hero.png with turned sprites stored clockwise, for
// Sparrow and TexturePacker, and gdx.png with them stored counter-clockwise, for LibGDX. Reading a
// description against the other sheet would paint turned frames upside down.
class VxAtlasFramesTest : public GraphicsTest {
protected:
    // Initialised before SetUp runs, which packs both sheets from it. GoogleTest builds a new
    // fixture object for each test, so changes to the list do not carry over.
    std::vector<Sprite> list = sprites();

    void SetUp() override {
        GraphicsTest::SetUp();
        addImage("images/hero.png", packSheet(list, true));
        addImage("images/gdx.png", packSheet(list, false));
    }

    // The message of the Error the call raises, or "no error".
    static String errorOf(const std::function<void()>& call) {
        // Only Error is turned into text. An exception of another type passes through and fails
        // the test.
        try {
            call();
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
    // Looks the graphic up by its path again. The tests call it after a reader has been given the
    // same path, to see what that reader left on the graphic.
    Ref<VxGraphic> hero() { return VxG::bitmap->get("images/hero.png"); }
};

// [SECTION] Sparrow

TEST_F(VxAtlasFramesTest, SparrowReadsTrimmedAndTurnedFrames) {
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow("images/hero.png", String(kSparrow));
    // The sheet stores turned sprites clockwise, so the frame has to turn them back
    // counter-clockwise. The offsets change sign on the way: frameX -1 and frameY -2 of run0000
    // become the offset (1, 2).
    expectSprites(atlas, list, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    // Frames keep the order of the description.
    EXPECT_EQ(*atlas->frames[2]->name, "run0000");
    // The atlas is also attached to the graphic it was read for, which is what lets later calls
    // find it.
    EXPECT_EQ(hero()->get_atlasFrames(), atlas);
}

// Pins how loosely attributes are read. Numbers follow their leading part, while "rotated" counts
// only when it is exactly "true" in lower case.
TEST_F(VxAtlasFramesTest, SparrowAttributeRules) {
    const char* xml = R"(<TextureAtlas>
        <SubTexture name="a" x="0" y="0" width="4" height="6" rotated="TRUE" flipX="true"/>
        <SubTexture name="a" x="8" y="8" width="2" height="2"/>
        <SubTexture name="b" x="0" y="0" width="4" height="6" rotated="true"/>
        <SubTexture name="c" x="1.5" y=" 2" width="3e0" height="4px" rotated="1" flipY="true"/>
        <Other name="ignored" x="0" y="0" width="1" height="1"/>
        <Group><SubTexture name="nested" x="0" y="0" width="1" height="1"/></Group>
    </TextureAtlas>)";
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow("images/hero.png", String(xml));
    // Three frames remain of six SubTexture and Other elements: the second "a" is a duplicate,
    // "ignored" has another element name, and "nested" is not a direct child of the root.
    ASSERT_EQ(atlas->get_numFrames(), 3);
    Ref<VxFrame> a = atlas->getByName("a");
    EXPECT_EQ(a->angle, FrameAngle::ANGLE_NONE);
    EXPECT_TRUE(a->flipX);
    // The first of two entries with one name wins: x is 0, not the 8 of the second.
    EXPECT_DOUBLE_EQ(a->frame->x, 0);
    Ref<VxFrame> b = atlas->getByName("b");
    EXPECT_EQ(b->angle, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    // Without frame attributes the source size comes from the region. The region of b is 4 by 6 as
    // stored, so upright it is 6 by 4 with no offset.
    EXPECT_DOUBLE_EQ(b->sourceSize->x, 6);
    EXPECT_DOUBLE_EQ(b->sourceSize->y, 4);
    EXPECT_DOUBLE_EQ(b->offset->x, 0);
    Ref<VxFrame> c = atlas->getByName("c");
    // Leading blanks, an exponent and trailing letters are accepted: " 2" gives 2, "3e0" gives 3
    // and "4px" gives 4.
    EXPECT_DOUBLE_EQ(c->frame->x, 1.5);
    EXPECT_DOUBLE_EQ(c->frame->y, 2);
    EXPECT_DOUBLE_EQ(c->frame->width, 3);
    EXPECT_DOUBLE_EQ(c->frame->height, 4);
    EXPECT_EQ(c->angle, FrameAngle::ANGLE_NONE);
    EXPECT_TRUE(c->flipY);

    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(64, 64));
    Ref<VxAtlasFrames> trimmed = VxAtlasFrames::fromSparrow(
        g,
        String(
            R"(<A><SubTexture name="t" x="0" y="0" width="30" height="40" frameX="-3" frameY="-5" frameWidth="40" frameHeight="50"/></A>)"));
    Ref<VxFrame> t = trimmed->getByName("t");
    // frameX and frameY say where the full picture starts relative to the region, hence negative.
    // The offset is the reverse, from the picture to the region, so -3 and -5 become 3 and 5.
    EXPECT_DOUBLE_EQ(t->offset->x, 3);
    EXPECT_DOUBLE_EQ(t->offset->y, 5);
    EXPECT_DOUBLE_EQ(t->sourceSize->x, 40);
    EXPECT_DOUBLE_EQ(t->sourceSize->y, 50);
}

// A broken description raises an error and leaves nothing on the graphic, so a later call
// with a good description reads it.
TEST_F(VxAtlasFramesTest, BrokenSparrowIsRefusedAndLeavesNothingBehind) {
    // A complete entry from which the cases each take one attribute away. The frame attributes may
    // be absent altogether, as for jump0000 in kSparrow, but once frameX is given the others are
    // required too.
    const String good =
        R"(<A><SubTexture name="n" x="0" y="0" width="4" height="4" frameX="0" frameY="0" frameWidth="4" frameHeight="4"/></A>)";
    struct Case {
        String description, message;
    } cases[] = {
        {replaced(good, R"(name="n" )", ""), "SubTexture is missing attribute name"},
        {replaced(good, R"(x="0" )", ""), "SubTexture is missing attribute x"},
        {replaced(good, R"(height="4" )", ""), "SubTexture is missing attribute height"},
        {replaced(good, R"(frameY="0" )", ""), "SubTexture is missing attribute frameY"},
        {replaced(good, R"(frameHeight="4")", ""), "SubTexture is missing attribute frameHeight"},
        {"", "Sparrow atlas: the XML has no root element"},
        {"   \n ", "Sparrow atlas: the XML has no root element"},
        {"<!-- only a comment -->", "Sparrow atlas: the XML has no root element"},
        {"images/missing.xml", "Sparrow atlas: the XML has no root element"},
    };
    // All cases share one graphic. If a refused description left an atlas on it, the next call
    // would return that atlas instead of raising its own error. The path "images/missing.xml"
    // names no text asset, so it is read as XML itself and has no root element.
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromSparrow("images/hero.png", c.description); }), c.message);
        EXPECT_TRUE(hero()->getFramesCollections(VxFrameCollectionType::ATLAS).empty()) << c.message;
    }
    // One text stops inside a tag, one closes the wrong element and one never closes its root.
    // Only the start of the message is compared, because the rest depends on the parser; rfind
    // from position 0 matches nowhere but at the beginning.
    for (const String bad : {"<A><SubTexture name='n' x='0'", "<A></B>", "<A><SubTexture name=\"n\"/>"}) {
        String message = errorOf([&] { VxAtlasFrames::fromSparrow("images/hero.png", bad); });
        EXPECT_EQ(message.rfind("Sparrow atlas: malformed XML: ", 0), 0u) << message;
        EXPECT_TRUE(hero()->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
    }
    EXPECT_EQ(VxAtlasFrames::fromSparrow("images/hero.png", good)->get_numFrames(), 1);
}

// Entities declared in the document type stay in the name as written. The predefined &amp; and the
// character reference &#65; are still resolved, to & and A. If b were expanded, it would put a
// hundred letters into the name.
TEST_F(VxAtlasFramesTest, DocumentTypesAndEntitiesAreNotExpanded) {
    const char* xml = R"(<?xml version="1.0"?>
<!DOCTYPE atlas [
  <!ENTITY secret SYSTEM "file:///etc/passwd">
  <!ENTITY a "aaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
]>
<TextureAtlas><SubTexture name="&secret;&b;&amp;&#65;" x="0" y="0" width="1" height="1"/></TextureAtlas>)";
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow("images/hero.png", String(xml));
    ASSERT_EQ(atlas->get_numFrames(), 1);
    EXPECT_EQ(*atlas->frames[0]->name, "&secret;&b;&A");

    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(4, 4));
    // The two tags add 7 characters to a filling that already has the maximum size, so the text is
    // just over the limit. It needs a new graphic, since hero.png has its atlas by now and a
    // further description would not be read.
    String huge = "<A>" + String(VxAtlasFrames::MAX_DESCRIPTION_SIZE, ' ') + "</A>";
    EXPECT_EQ(
        errorOf([&] { VxAtlasFrames::fromSparrow(g, huge); }).rfind("The atlas description is too large", 0),
        0u);
    EXPECT_TRUE(g->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
}

TEST_F(VxAtlasFramesTest, OneAtlasPerGraphicAndDescriptionsFromAssets) {
    // Stored as a text asset, so the description argument below is a path that the reader resolves
    // to this text.
    addText("images/hero.xml", kSparrow);
    Ref<VxAtlasFrames> first = VxAtlasFrames::fromSparrow("images/hero.png", String("images/hero.xml"));
    ASSERT_EQ(first->get_numFrames(), 4);
    // The second description is not read: the graphic keeps its first atlas.
    Ref<VxAtlasFrames> second = VxAtlasFrames::fromSparrow("images/hero.png", String("<A/>"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->get_numFrames(), 4);
    // With an atlas already on the graphic, a missing description is no obstacle: the existing
    // atlas is returned.
    EXPECT_EQ(VxAtlasFrames::fromSparrow("images/hero.png", std::nullopt), first);

    // An unknown image gives null even with a good description, and a known image without atlas or
    // description gives null as well. Neither case raises an error, and the second leaves no empty
    // atlas on the graphic.
    EXPECT_EQ(VxAtlasFrames::fromSparrow("images/none.png", String(kSparrow)), nullptr);
    EXPECT_EQ(VxAtlasFrames::fromSparrow("images/gdx.png", std::nullopt), nullptr);
    EXPECT_TRUE(
        VxG::bitmap->get("images/gdx.png")->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
}

// [SECTION] TexturePacker

TEST_F(VxAtlasFramesTest, TexturePackerJsonHashAndArrayGiveTheSameFrames) {
    Ref<VxAtlasFrames> hash =
        VxAtlasFrames::fromTexturePackerJson("images/hero.png", String(kTexturePackerHash));
    expectSprites(hash, list, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    EXPECT_EQ(*hash->frames[0]->name, "idle0000");

    // hero.png already carries the atlas from the hash and would return it unread. A new graphic
    // around a clone of its pixels lets the array be parsed for itself.
    Ref<VxGraphic> copy = VxGraphic::fromBitmapData(VxG::bitmap->get("images/hero.png")->bitmap->clone());
    addText("atlas/hero.json", kTexturePackerArray);
    Ref<VxAtlasFrames> array = VxAtlasFrames::fromTexturePackerJson(copy, String("atlas/hero.json"));
    expectSprites(array, list, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    EXPECT_EQ(*array->frames[0]->name, "jump0000");
    // A turned entry stores its region with w and h exchanged.
    EXPECT_DOUBLE_EQ(array->getByName("run0000")->frame->width, 11);

    Ref<VxGraphic> parsed = VxGraphic::fromBitmapData(picture(8, 8));
    // A parsed document is accepted in place of text, and its values are converted: the number 7
    // becomes the name "7", true becomes 1, and missing numbers become 0. An entry without
    // "filename" is kept as a frame whose name is unset.
    Dynamic doc = Dynamic::parse(R"({"frames": [
        {"filename": 7, "frame": {"x": 1, "y": true, "w": 2.5, "h": 3}, "sourceSize": {"w": 4}, "spriteSourceSize": {}},
        {"frame": {"x": 0}, "sourceSize": {}, "spriteSourceSize": {}}]})");
    Ref<VxAtlasFrames> fromDoc = VxAtlasFrames::fromTexturePackerJson(parsed, doc);
    ASSERT_EQ(fromDoc->get_numFrames(), 2);
    Ref<VxFrame> seven = fromDoc->getByName("7");
    ASSERT_TRUE(seven);
    EXPECT_DOUBLE_EQ(seven->frame->y, 1);
    EXPECT_DOUBLE_EQ(seven->frame->width, 2.5);
    EXPECT_DOUBLE_EQ(seven->sourceSize->x, 4);
    EXPECT_DOUBLE_EQ(seven->sourceSize->y, 0);
    EXPECT_FALSE(fromDoc->frames[1]->name);

    // A document without "frames" gives an atlas with no frames, whereas a null description gives
    // no atlas at all.
    Ref<VxGraphic> bare = VxGraphic::fromBitmapData(picture(8, 8));
    EXPECT_EQ(VxAtlasFrames::fromTexturePackerJson(bare, String(R"({"meta": {}})"))->get_numFrames(), 0);
    EXPECT_EQ(VxAtlasFrames::fromTexturePackerJson(VxGraphic::fromBitmapData(picture(8, 8)), nullptr),
              nullptr);
}

TEST_F(VxAtlasFramesTest, BrokenTexturePackerJsonIsRefused) {
    // A complete set of fields, used for the entry "ok" that stands beside the broken one in the
    // first case. One bad entry refuses the whole description, however good the others are.
    const String record =
        R"("frame": {"x":0,"y":0,"w":4,"h":4}, "sourceSize": {"w":4,"h":4}, "spriteSourceSize": {"x":0,"y":0})";
    struct Case {
        String description, message;
    } cases[] = {
        {R"({"frames": {"ok": {)" + record +
             R"(}, "a": {"sourceSize": {"w":4,"h":4}, "spriteSourceSize": {}}}})",
         "TexturePacker JSON atlas: the frame \"a\" is missing \"frame\""},
        {R"({"frames": [{"filename": "b", "frame": {}, "spriteSourceSize": {}}]})",
         "TexturePacker JSON atlas: the frame \"b\" is missing \"sourceSize\""},
        {R"({"frames": [{"frame": {}, "sourceSize": {}, "spriteSourceSize": 3}]})",
         "TexturePacker JSON atlas: the frame without a name is missing \"spriteSourceSize\""},
        {R"({"frames": [42]})", "TexturePacker JSON atlas: the frame without a name is not an object"},
    };
    // The three objects must be present, but they may be empty: "frame": {} passes, while a
    // "spriteSourceSize" that is the number 3 counts as missing. The message names the entry when
    // it has a name, so a broken record can be found in a long file.
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromTexturePackerJson("images/hero.png", c.description); }),
                  c.message);
        EXPECT_TRUE(hero()->getFramesCollections(VxFrameCollectionType::ATLAS).empty()) << c.message;
    }
    // A path that names no asset is parsed as JSON itself, so it ends in the same error as a
    // truncated text. Single quotes are not JSON either.
    for (const String bad : {"", "{\"frames\": [", "images/missing.json", "{'frames': 1}"}) {
        String message = errorOf([&] { VxAtlasFrames::fromTexturePackerJson("images/hero.png", bad); });
        EXPECT_EQ(message.rfind("TexturePacker JSON atlas: malformed JSON: ", 0), 0u) << message;
    }
    EXPECT_TRUE(hero()->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
}

TEST_F(VxAtlasFramesTest, TexturePackerXml) {
    Ref<VxAtlasFrames> atlas =
        VxAtlasFrames::fromTexturePackerXml("images/hero.png", String(kTexturePackerXml));
    expectSprites(atlas, list, FrameAngle::ANGLE_COUNTERCLOCKWISE);

    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(32, 32));
    // Element names do not matter here, unlike in Sparrow: sprite, any and b are all read, while
    // the comment and the loose text between them are skipped.
    Ref<VxAtlasFrames> odd = VxAtlasFrames::fromTexturePackerXml(
        g,
        String(
            R"(<Atlas><sprite n="a" x="1" y="2" w="3" h="4" r="y" oX="2"/><!-- note --><any x="5"/>text<b n="c" r="Y"/></Atlas>)"));
    ASSERT_EQ(odd->get_numFrames(), 3);
    Ref<VxFrame> a = odd->getByName("a");
    EXPECT_EQ(a->angle, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    // With oX alone, the other three values count as 0, so the source size is 0 by 0 and not 3 by
    // 4. The size of the region is used only when the offset attributes are left out, as for
    // jump0000 in kTexturePackerXml.
    EXPECT_DOUBLE_EQ(a->offset->x, 2);
    EXPECT_DOUBLE_EQ(a->offset->y, 0);
    EXPECT_DOUBLE_EQ(a->sourceSize->x, 0);
    EXPECT_DOUBLE_EQ(a->sourceSize->y, 0);
    // An element without n stays in the atlas with its name unset. Below, r="Y" does not turn the
    // frame, since only the lower case "y" does.
    EXPECT_FALSE(odd->frames[1]->name);
    EXPECT_DOUBLE_EQ(odd->frames[1]->frame->x, 5);
    EXPECT_EQ(odd->getByName("c")->angle, FrameAngle::ANGLE_NONE);

    Ref<VxGraphic> broken = VxGraphic::fromBitmapData(picture(8, 8));
    EXPECT_EQ(errorOf([&] {
                  VxAtlasFrames::fromTexturePackerXml(broken, String("<a><b></a>"));
              }).rfind("TexturePacker XML atlas: malformed XML: ", 0),
              0u);
    EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromTexturePackerXml(broken, String("")); }),
              "TexturePacker XML atlas: the XML has no root element");
    EXPECT_TRUE(broken->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
}

// [SECTION] Packer text and LibGDX

TEST_F(VxAtlasFramesTest, SpriteSheetPackerText) {
    // This format has neither trimming nor turning, so the sheet holds two whole pictures of 12 by
    // 10 side by side, 24 by 10 in all.
    auto sheet = makeRef<BitmapData>(24, 10, true, 0);
    sheet->copyPixels(list[0].original.get(), list[0].original->get_rect(), platform::Point(0, 0));
    sheet->copyPixels(list[1].original.get(), list[1].original->get_rect(), platform::Point(12, 0));
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(sheet);
    // Mixes both kinds of line end, a blank line, indentation, trailing blanks and an equals sign
    // without spaces. None of these may become a frame or part of a name.
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSpriteSheetPacker(
        g, String("idle0000 = 0 0 12 10\r\n\r\n  idle0001=12 0 12 10  \n"));
    ASSERT_EQ(atlas->get_numFrames(), 2);
    EXPECT_EQ(pixelDifference(*atlas->getByName("idle0001")->paint(), *list[1].original), "");

    // Numbers are split at single spaces, so "1  2 3 4" reads as 1, nothing, 2, 3. That makes y 0
    // and the width 2 for b.
    Ref<VxAtlasFrames> small = VxAtlasFrames::fromSpriteSheetPacker(
        VxGraphic::fromBitmapData(picture(16, 16)), String("a = 1 2 3 4\nb = 1  2 3 4\nc = 5 x"));
    Ref<VxFrame> a = small->getByName("a");
    EXPECT_DOUBLE_EQ(a->frame->x, 1);
    EXPECT_DOUBLE_EQ(a->frame->y, 2);
    EXPECT_DOUBLE_EQ(a->sourceSize->x, 3);
    EXPECT_DOUBLE_EQ(a->sourceSize->y, 4);
    EXPECT_DOUBLE_EQ(a->offset->x, 0);
    // Two spaces shift the numbers; a missing number counts as 0.
    EXPECT_DOUBLE_EQ(small->getByName("b")->frame->y, 0);
    EXPECT_DOUBLE_EQ(small->getByName("b")->frame->width, 2);
    EXPECT_DOUBLE_EQ(small->getByName("c")->frame->width, 0);

    Ref<VxGraphic> other = VxGraphic::fromBitmapData(picture(16, 16));
    EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromSpriteSheetPacker(other, String(" \n ")); }),
              "Sprite sheet packer atlas: the description is empty");
    // Lines are counted from 1 in the message. The good first line does not rescue the
    // description, and no atlas is left with only that frame in it.
    EXPECT_EQ(
        errorOf([&] { VxAtlasFrames::fromSpriteSheetPacker(other, String("a = 1 2 3 4\nbroken line")); }),
        "Sprite sheet packer atlas: line 2 has no \"=\": broken line");
    EXPECT_TRUE(other->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
}

TEST_F(VxAtlasFramesTest, LibGdxPagesWithAndWithoutSizeLines) {
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromLibGdx("images/gdx.png", String(kLibGdx));
    // LibGDX stores turned sprites counter-clockwise, so these frames turn back clockwise. Offsets
    // are converted from the bottom edge as well: run0000 must come out with y 14 - 11 - 1 = 2.
    expectSprites(atlas, list, FrameAngle::ANGLE_CLOCKWISE, libGdxName);

    // Without the page's size line, and with CR LF line ends, which names never keep.
    String noSize = replaced(kLibGdx, "size: 64,32\n", "");
    String crlf;
    for (char ch : noSize) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    // images/gdx.png has its atlas from the first read, so the altered text needs a new graphic
    // around the same pixels.
    Ref<VxGraphic> copy = VxGraphic::fromBitmapData(VxG::bitmap->get("images/gdx.png")->bitmap->clone());
    Ref<VxAtlasFrames> windows = VxAtlasFrames::fromLibGdx(copy, crlf);
    ASSERT_EQ(windows->get_numFrames(), 4);
    EXPECT_TRUE(windows->getByName("idle_1"));
    EXPECT_TRUE(windows->getByName("jump"));
    EXPECT_EQ(pixelDifference(*windows->getByName("run_0")->paint(), *uprightPicture(list[2])), "");

    Ref<VxGraphic> empty = VxGraphic::fromBitmapData(picture(4, 4));
    // Blank lines alone are an error, but a page header without regions is a valid atlas of no
    // frames. The second call can use the same graphic because the refused one left nothing on it.
    EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromLibGdx(empty, String("\n\n")); }),
              "LibGDX atlas: the description is empty");
    EXPECT_EQ(VxAtlasFrames::fromLibGdx(empty, String("page.png\nformat: RGBA8888"))->get_numFrames(), 0);
}

TEST_F(VxAtlasFramesTest, LibGdxReadsThePageOfItsImage) {
    const char* pages = R"(
first.png
size: 16,16
format: RGBA8888
filter: Linear,Linear
repeat: none
a
  rotate: false
  xy: 0, 0
  size: 4, 4
  orig: 4, 4
  offset: 0, 0
  index: -1

second.png
size: 16,16
format: RGBA8888
filter: Linear,Linear
repeat: none
b
  rotate: false
  xy: 2, 2
  size: 6, 6
  orig: 6, 6
  offset: 0, 0
  index: -1
)";
    addImage("atlas/second.png", picture(16, 16, 0x55));
    addImage("atlas/first.png", picture(16, 16, 0x66));
    // Pages are matched by file name, so "atlas/second.png" finds "second.png" despite its folder.
    // The second page is read first: a reader that just took the first page would return "a" here.
    Ref<VxAtlasFrames> second = VxAtlasFrames::fromLibGdx("atlas/second.png", String(pages));
    ASSERT_EQ(second->get_numFrames(), 1);
    EXPECT_TRUE(second->getByName("b"));
    Ref<VxAtlasFrames> first = VxAtlasFrames::fromLibGdx("atlas/first.png", String(pages));
    ASSERT_EQ(first->get_numFrames(), 1);
    EXPECT_TRUE(first->getByName("a"));
    // A graphic that matches no page reads the first one, and says so.
    TraceCapture traces;
    addImage("atlas/other.png", picture(16, 16, 0x77));
    Ref<VxAtlasFrames> unnamed = VxAtlasFrames::fromLibGdx("atlas/other.png", String(pages));
    EXPECT_TRUE(unnamed->getByName("a"));
    EXPECT_EQ(traces.lines,
              std::vector<std::string>{"the graphic \"atlas/other.png\" names none of the 2 pages "
                                       "of its LibGDX atlas; reading the first, \"first.png\""});
}

// A field name before the colon is optional, and so are blanks around the numbers. A part that is
// no number leaves only its own value unset, so "x, 5" still gives y, but without a comma neither
// value is set: "9" does not become x.
TEST_F(VxAtlasFramesTest, LibGdxDimensionLines) {
    struct Case {
        const char* line;
        std::optional<Int> x, y;
    } cases[] = {
        {"  xy: 3, 4", 3, 4},
        {"size:12,-7", 12, -7},
        {"  orig: x, 5", std::nullopt, 5},
        {"offset: 9", std::nullopt, std::nullopt},
        {"7, 8", 7, 8},
    };
    for (const Case& c : cases) {
        VxAtlasFrames::Dimensions d = VxAtlasFrames::getDimensions(c.line);
        EXPECT_EQ(d.x, c.x) << c.line;
        EXPECT_EQ(d.y, c.y) << c.line;
    }
}

TEST_F(VxAtlasFramesTest, BordersAreAddedOnce) {
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow("images/hero.png", String(kSparrow));
    // addBorder returns the general frames type, so the result is cast back before it can be
    // searched by name.
    auto bordered = platform::refCast<VxAtlasFrames>(atlas->addBorder(VxPoint::get(1, 1)));
    ASSERT_TRUE(bordered);
    EXPECT_NE(bordered, atlas);
    // Asking again with an equal border returns the atlas made before, not another copy.
    EXPECT_EQ(atlas->addBorder(VxPoint::get(1, 1)), bordered);
    EXPECT_DOUBLE_EQ(bordered->border->x, 1);
    Ref<VxFrame> idle = bordered->getByName("idle0000");
    // The border is taken off every side: a region 12 wide starting at x 0 becomes 12 - 2 * 1 = 10
    // wide and starts at x 1.
    EXPECT_DOUBLE_EQ(idle->sourceSize->x, 10);
    EXPECT_DOUBLE_EQ(idle->frame->x, 1);
    // Both atlases stay on the graphic and are told apart by their border. Without one, the lookup
    // must find the plain atlas and not the bordered one.
    EXPECT_EQ(VxAtlasFrames::findFrame(hero()), atlas);
    EXPECT_EQ(VxAtlasFrames::findFrame(hero(), VxPoint::get(1, 1)), bordered);
}

// [SECTION] Files laid out as the packers write them

TEST_F(VxAtlasFramesTest, PackerFilesGiveUprightFrames) {
    for (const PackerFixture& c : packerFixtures()) {
        SCOPED_TRACE(c.file);
        // A new graphic for each file, painted with the turn that its packer uses. Sharing one
        // would hand back the atlas of the first file.
        Ref<VxGraphic> g = VxGraphic::fromBitmapData(packerPage(c.storedClockwise));
        Ref<VxAtlasFrames> atlas = c.read(g, readFixture(c.file));
        ASSERT_TRUE(atlas);
        EXPECT_EQ(atlas->get_numFrames(), c.frames);
        Ref<VxFrame> walk = atlas->getByName(c.walk);
        ASSERT_TRUE(walk);
        // The 24 rows kept of 26 leave one row above and 26 - 1 - 24 = 1 below, so the offset is
        // (2, 1) whether a format counts from the top or the bottom. The frames in kLibGdx are the
        // ones where the two counts differ.
        EXPECT_DOUBLE_EQ(walk->offset->x, 2);
        EXPECT_DOUBLE_EQ(walk->offset->y, 1);
        EXPECT_EQ(pixelDifference(*walk->paint(), *uprightWalk()), "");
        if (!c.turned) continue;
        Ref<VxFrame> turned = atlas->getByName(c.turned);
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->angle,
                  c.storedClockwise ? FrameAngle::ANGLE_COUNTERCLOCKWISE : FrameAngle::ANGLE_CLOCKWISE);
        // The frame keeps the region as stored, 8 by 12, while the source size is that of the
        // upright picture, 12 by 8.
        EXPECT_DOUBLE_EQ(turned->frame->width, 8);
        EXPECT_DOUBLE_EQ(turned->frame->height, 12);
        EXPECT_DOUBLE_EQ(turned->sourceSize->x, 12);
        EXPECT_DOUBLE_EQ(turned->sourceSize->y, 8);
        EXPECT_EQ(pixelDifference(*turned->paint(), *turnedPicture()), "");
    }
}

TEST_F(VxAtlasFramesTest, LineReadersEndLinesAtLfCrLfOrALoneCr) {
    // The same texts are read with each line end. With CR LF the pair must count as one end, and
    // with a lone CR a reader that splits only at LF would see a single long line.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        Ref<VxAtlasFrames> packer = VxAtlasFrames::fromSpriteSheetPacker(
            VxGraphic::fromBitmapData(picture(16, 16)), withLineEnds("a = 1 2 3 4\n\nb = 5 6 7 8\n", end));
        ASSERT_EQ(packer->get_numFrames(), 2);
        EXPECT_DOUBLE_EQ(packer->getByName("a")->frame->height, 4);
        EXPECT_DOUBLE_EQ(packer->getByName("b")->frame->x, 5);

        // No reader has been given images/gdx.png in this test, so the graphic is asked for with
        // add instead of get. Each round clones it, because a graphic keeps the atlas of its first
        // read.
        Ref<VxGraphic> copy =
            VxGraphic::fromBitmapData(VxG::bitmap->add(String("images/gdx.png"))->bitmap->clone());
        Ref<VxAtlasFrames> gdx = VxAtlasFrames::fromLibGdx(copy, withLineEnds(kLibGdx, end));
        ASSERT_EQ(gdx->get_numFrames(), 4);
        EXPECT_TRUE(gdx->getByName("jump"));
        EXPECT_EQ(pixelDifference(*gdx->getByName("run_0")->paint(), *uprightPicture(list[2])), "");
    }
    // A carriage return inside a line ends it: the rest is a line of its own, never a name.
    Ref<VxGraphic> other = VxGraphic::fromBitmapData(picture(16, 16));
    EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromSpriteSheetPacker(other, String("walk\r0 = 1 2 3 4")); }),
              "Sprite sheet packer atlas: line 1 has no \"=\": walk");
}

TEST_F(VxAtlasFramesTest, LibGdxFieldsInAnyLayout) {
    // The newer layout: bounds and offsets in one line each, split and pad skipped.
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromLibGdx(packerPage(false), readFixture("libgdx_new.atlas"));
    Ref<VxFrame> panel = atlas->getByName("panel");
    ASSERT_TRUE(panel);
    // The panel lies to the right of what packerPage paints, which ends at x 24, so its numbers
    // are checked and not its pixels.
    EXPECT_DOUBLE_EQ(panel->frame->x, 32);
    EXPECT_DOUBLE_EQ(panel->frame->width, 16);
    EXPECT_DOUBLE_EQ(panel->sourceSize->y, 16);
    EXPECT_EQ(panel->angle, FrameAngle::ANGLE_NONE);

    // Pages named by the graphic; one that names none reads the first.
    addImage("atlas/page1.png", picture(64, 64));
    Ref<VxAtlasFrames> second =
        VxAtlasFrames::fromLibGdx("atlas/page1.png", readFixture("libgdx_pages.atlas"));
    ASSERT_EQ(second->get_numFrames(), 1);
    EXPECT_DOUBLE_EQ(second->getByName("jump")->frame->x, 4);
}

TEST_F(VxAtlasFramesTest, LibGdxLayoutsItCannotReadAreErrors) {
    const String region = "page.png\nsize: 8,8\nwalk\n  xy: 0, 0\n  size: 4, 4\n";
    struct Case {
        String description, message;
    } cases[] = {
        {readFixture("sparrow.xml"),
         "LibGDX atlas: line 2: the region \"<!-- Created with a sprite packer -->\" "
         "has neither \"bounds\" nor \"xy\" and \"size\""},
        {"page.png\nwalk\n  xy: 0, 0\n",
         "LibGDX atlas: line 2: the region \"walk\" has neither \"bounds\" "
         "nor \"xy\" and \"size\""},
        {region + "  orig: 4\n", "LibGDX atlas: line 6: \"orig\" needs 2 numbers, not \"4\""},
        {region + "  rotate: 180\n",
         "LibGDX atlas: line 6: the region \"walk\" is turned by \"180\"; only 0 and 90 degrees can be read"},
        {"page.png\nwalk\nbounds: 0,0,4\n",
         "LibGDX atlas: line 3: \"bounds\" needs 4 numbers, not \"0,0,4\""},
    };
    // Every case gets its own graphic, and a refused description must leave it without an atlas,
    // even when a region before the bad field was complete.
    for (const Case& c : cases) {
        Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(8, 8));
        EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromLibGdx(g, c.description); }), c.message);
        EXPECT_TRUE(g->getFramesCollections(VxFrameCollectionType::ATLAS).empty()) << c.message;
    }
    // Fields it does not use are skipped, in the header and in a region.
    Ref<VxAtlasFrames> extra = VxAtlasFrames::fromLibGdx(
        VxGraphic::fromBitmapData(picture(8, 8)), region + "  pad: 1, 1, 1, 1\n  custom: 3\n\tindex: 2\n");
    // The region is found under "walk_2", so the tab-indented index after the unknown fields was
    // still read.
    ASSERT_EQ(extra->get_numFrames(), 1);
    EXPECT_DOUBLE_EQ(extra->getByName("walk_2")->frame->width, 4);
}

TEST_F(VxAtlasFramesTest, PackerJsonMultiAtlasReadsThePageOfItsGraphic) {
    const String text = readFixture("packer_multi.json");
    // The graphic's file name selects the page. The later page is asked for first, so taking the
    // first one regardless would fail.
    addImage("atlas/page1.png", picture(64, 64));
    Ref<VxAtlasFrames> second = VxAtlasFrames::fromTexturePackerJson("atlas/page1.png", text);
    ASSERT_EQ(second->get_numFrames(), 2);
    EXPECT_DOUBLE_EQ(second->getByName("jump_0001.png")->frame->x, 12);
    addImage("atlas/page0.png", picture(64, 64));
    EXPECT_TRUE(VxAtlasFrames::fromTexturePackerJson("atlas/page0.png", text)->getByName("walk_0000.png"));

    addImage("atlas/other.png", picture(64, 64));
    // Unlike the LibGDX reader, which falls back to the first page with a notice, this one refuses
    // a graphic that matches none of several pages and lists their names.
    EXPECT_EQ(errorOf([&] { VxAtlasFrames::fromTexturePackerJson("atlas/other.png", text); }),
              "TexturePacker JSON atlas: the graphic \"atlas/other.png\" is none of its pages "
              "(\"page0.png\", \"page1.png\")");
    EXPECT_TRUE(
        VxG::bitmap->get("atlas/other.png")->getFramesCollections(VxFrameCollectionType::ATLAS).empty());
    // A single page is read whatever the graphic is called.
    Ref<VxAtlasFrames> one = VxAtlasFrames::fromTexturePackerJson(
        VxGraphic::fromBitmapData(picture(64, 64)),
        String(R"({"textures": [{"image": "x.png", "frames": {"a": {"frame": {"x": 1, "y": 2, "w": 3, "h": 4},
            "sourceSize": {"w": 3, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}}}}]})"));
    ASSERT_EQ(one->get_numFrames(), 1);
    EXPECT_DOUBLE_EQ(one->getByName("a")->frame->y, 2);
}
