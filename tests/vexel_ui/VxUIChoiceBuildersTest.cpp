/*
 * Parses XML layouts into check boxes, radio groups and tab menus and checks the widgets that come
 * out, then clicks such widgets on a running stage. The first fixture puts engine assets, UI
 * assets and four small pictures in the library; its tests build a layout, fetch widgets by id and
 * read back pictures, labels, sizes, params and errors. The second fixture adds a layout to an
 * engine state that is also its event receiver, sends mouse clicks and reads the events that state
 * recorded. Both keep the current layout in `ui` and hand out raw widget pointers, so `ui` must
 * hold that layout for as long as its widgets are used.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// Fixture for tests that build a layout and inspect the result. No frame is stepped here, so what
// they read is the state straight after building.
class VxUIChoiceBuildersTest : public LayoutTest {
protected:
    // Declared before `ui` so that it is destroyed after it, because each layout built here is
    // given its plain address.
    RecordingReceiver receiver;
    Ref<VxUI> ui;

    // The pictures have to be in the library before a layout names them. Their sizes matter too:
    // "panel" is 16 wide, and a test reads that 16 back as the width of a box that gives none.
    VxUIChoiceBuildersTest() {
        VxAssets::registerEngineAssets(*library);
        VxUIAssets::registerAssets(*library);
        image("ui/mybox", 12, 12, 0xFFFF0000u);
        image("ui/mydot", 6, 6, 0xFF00FF00u);
        image("panel", 16, 16, 0xFF2040C0u);
        image("other", 16, 16, 0xFF40C020u);
        // An empty layout makes `ui` usable before `build` is called; BuildersByName calls the
        // builders on it directly.
        ui = VxUI::create(XmlNode::parse("<data/>"), &receiver);
    }
    // Encodes a bitmap of one colour as PNG and adds it under its full path, so "ui/mybox" becomes
    // "assets/gfx/ui/mybox.png". A failed ASSERT_TRUE returns from this helper only, and the
    // constructor goes on with the next picture.
    void image(const String& name, Int w, Int h, uint32_t color) {
        auto b = makeRef<platform::BitmapData>(w, h, true, color);
        ASSERT_TRUE(
            library->addBytes("assets/gfx/" + name + ".png", platform::AssetType::IMAGE, b->encodePNG()));
    }
    // Replaces `ui` and returns the same layout. Pointers taken from the former layout should not
    // be used after this call. The tongue stays null unless a test wants its labels translated.
    Ref<VxUI> build(const String& text, std::shared_ptr<IFireTongue> tongue = nullptr) {
        return ui = VxUI::create(XmlNode::parse(text), &receiver, nullptr, std::move(tongue));
    }
    // Gives null when the widget found under the id is of another type, so callers assert the
    // result before using it. The local Ref ends with the call, and from then on the layout has to
    // keep the widget alive.
    template <class W>
    W* as(const char* id) {
        Ref<VxSprite> s = ui->getAsset(id);
        return dynamic_cast<W*>(s.get());
    }
    // Keeps two failures apart in the output: "-" means there is no sprite or no graphic, while an
    // empty string means a graphic that has no assets key.
    static String key(const Ref<VxSprite>& s) {
        return s && s->get_graphic() ? s->get_graphic()->assetsKey.value_or("") : String("-");
    }
};

// [SECTION] Check boxes

TEST_F(VxUIChoiceBuildersTest, ACheckBoxWithoutAttributesIsAnUncheckedDefaultBox) {
    build("<data><checkbox name='c'/></data>");
    auto* box = as<VxUICheckBox>("c");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->get_checked());
    EXPECT_EQ(key(box->box), VxUIAssets::IMG_CHECK_BOX);
    EXPECT_EQ(key(box->mark), VxUIAssets::IMG_CHECK_MARK);
    // The fallback "none" tells a missing text from an empty one: a check box with no label must
    // still have a text, and it must be empty.
    EXPECT_EQ(box->get_text().value_or("none"), "");
    // The 100 is the label width used when no label_width is written. The formatted check box
    // further down writes 60 and gets 60 in the same sum.
    EXPECT_EQ(box->max_width, box->box->width + box->box_space + 100);
    // No param child: only the check box's own state record.
    ASSERT_TRUE(box->get_params());
    EXPECT_EQ(box->get_params()->size(), 1u);
}

// Of the values tried, "true" in lower or upper case and "1" check the box, while "yes", "0" and
// the empty string leave it unchecked.
TEST_F(VxUIChoiceBuildersTest, CheckedFlags) {
    struct Case {
        const char* value;
        Bool checked;
    } cases[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"yes", false}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        build(String("<data><checkbox name='c' checked='") + c.value + "'/></data>");
        auto* box = as<VxUICheckBox>("c");
        // A fatal failure ends the whole loop, so the value is streamed into the message to show
        // which case stopped it.
        ASSERT_TRUE(box) << c.value;
        EXPECT_EQ(box->get_checked(), c.checked) << c.value;
        // The mark's visibility has to agree with the flag, or the box would report one state and
        // show the other.
        EXPECT_EQ(box->mark->visible, c.checked) << c.value;
    }
}

// Four boxes cover the choices in turn: an attribute against a child, a nine-slice child, a plain
// sprite child, and a nine-slice child that cannot be used.
TEST_F(VxUIChoiceBuildersTest, CheckBoxPicturesComeFromTheAttributeElseTheChild) {
    build(R"(<data>
        <checkbox name='attr' box_src='UI/MyBox' check_src='ui/MyDot'><box src='panel'/></checkbox>
        <checkbox name='sliced'><box src='panel' slice9='4,4,12,12' width='30' height='20'/></checkbox>
        <checkbox name='plain'><box src='panel'/><check src='other'/></checkbox>
        <checkbox name='flat'><box src='panel' slice9='4,4,12,12' width='0'/></checkbox>
    </data>)");
    auto* attr = as<VxUICheckBox>("attr");
    ASSERT_TRUE(attr);
    // The attribute wins over the `<box src='panel'/>` child of the same element. Its value is
    // written 'UI/MyBox' and comes out as the key for "ui/mybox", so upper case in the layout does
    // not matter.
    EXPECT_EQ(key(attr->box), U::gfx(String("ui/mybox")));
    EXPECT_EQ(key(attr->mark), U::gfx(String("ui/mydot")));

    auto* sliced = as<VxUICheckBox>("sliced");
    ASSERT_TRUE(sliced);
    EXPECT_TRUE(dynamic_cast<VxUI9SliceSprite*>(sliced->box.get()));
    // The width is the 30 written on the child and not the picture's own 16.
    EXPECT_EQ(sliced->box->width, 30);
    // Only a box child was given, so the mark falls back to the default. Box and mark are chosen
    // independently of each other.
    EXPECT_EQ(key(sliced->mark), VxUIAssets::IMG_CHECK_MARK);

    auto* plain = as<VxUICheckBox>("plain");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(dynamic_cast<VxUISprite*>(plain->box.get()));
    // Without slice9 the child must give an ordinary sprite, even though it uses the same picture
    // as the sliced box above.
    EXPECT_FALSE(dynamic_cast<VxUI9SliceSprite*>(plain->box.get()));
    // No width is written, so the sprite keeps the 16 pixels of the "panel" picture.
    EXPECT_EQ(plain->box->width, 16);
    EXPECT_TRUE(dynamic_cast<VxUISprite*>(plain->mark.get()));

    // A nine-slice box of no size is none: the default box stands in.
    auto* flat = as<VxUICheckBox>("flat");
    ASSERT_TRUE(flat);
    EXPECT_EQ(key(flat->box), VxUIAssets::IMG_CHECK_BOX);
}

TEST_F(VxUIChoiceBuildersTest, CheckBoxLabelsFormatsOffsetsAndParams) {
    build(R"(<data>
        <checkbox name='c' label='mute' context='Audio' code='u' label_width='60' text_x='5' text_y='3'>
            <text size='12' color='0xff00ff00'/>
            <param type='string' value='mute'/>
        </checkbox>
    </data>)",
          std::make_shared<TestTongue>());
    auto* box = as<VxUICheckBox>("c");
    ASSERT_TRUE(box);
    // The label goes through the tongue together with its context: 'mute' in 'Audio' is expected
    // back as one bracketed string with both parts in upper case.
    EXPECT_EQ(box->get_text().value_or(""), "[AUDIO:MUTE]");
    // The written label_width of 60 takes the place of the default 100 in the sum.
    EXPECT_EQ(box->max_width, box->box->width + box->box_space + 60);
    EXPECT_EQ(box->get_textX(), 5);
    EXPECT_EQ(box->get_textY(), 3);
    ASSERT_TRUE(box->getLabel());
    EXPECT_EQ(box->getLabel()->get_size(), 12);
    EXPECT_EQ(box->getLabel()->get_alignment(), "left") << "check box labels are left-aligned";
    ASSERT_TRUE(box->get_params());
    // One param from the layout plus the check box's own state record makes two. The written one
    // must come first, because receivers read it at index 0, as the click test does.
    ASSERT_EQ(box->get_params()->size(), 2u);
    EXPECT_EQ(box->get_params()->front().as<String>(), "mute");

    // A param whose value cannot be parsed must fail the whole builder call with the parser's
    // message, and not give a check box that lacks the param.
    EXPECT_EQ(errorOf([&] {
                  ui->loadCheckBox(XmlNode::parse("<checkbox><param type='color' value='nah'/></checkbox>"));
              }),
              "U.parseHex() unable to parse hex String nah");
}

// [SECTION] Radio groups

TEST_F(VxUIChoiceBuildersTest, RadiosAreListedInReverseDocumentOrder) {
    build(R"(<data><radio_group name='g'>
        <radio name='A' label='Ay'/><radio id='b' label='Bee'/><radio name='c' label='Cee'/>
    </radio_group></data>)");
    auto* group = as<VxUIRadioGroup>("g");
    ASSERT_TRUE(group);
    // Written a, b, c and listed c, b, a. The name 'A' comes out in lower case, and `id` serves
    // for the second radio, which has no `name`.
    EXPECT_EQ(group->get_ids(), (std::vector<String>{"c", "b", "a"}));
    // Labels must have the same order as the ids, since the two lists are matched by index. Unlike
    // the ids, they keep their upper case.
    EXPECT_EQ(group->get_labels(), (std::vector<String>{"Cee", "Bee", "Ay"}));
    ASSERT_EQ(group->getRadios().size(), 3u);
    // Index 0 is therefore the radio written last. The click test relies on this when it picks
    // radios by index.
    EXPECT_EQ(group->getRadios()[0]->get_text().value_or(""), "Cee");
    EXPECT_EQ(key(group->getRadios()[0]->box), VxUIRadioGroup::DEFAULT_BOX);
    EXPECT_FALSE(group->fixedSize);
    // With no param child a radio group has no params at all, whereas a check box still holds its
    // own state record.
    EXPECT_FALSE(group->get_params());
}

// The dot depends on the box picture: the second case gives only dot_src and gets both defaults.
// The other way round works, as radio_src alone changes the box and keeps the default dot.
TEST_F(VxUIChoiceBuildersTest, RadioPicturesNeedARadioPicture) {
    struct Case {
        const char* attributes;
        const char* children;
        String box, dot;
    } cases[] = {
        {"", "", VxUIRadioGroup::DEFAULT_BOX, VxUIRadioGroup::DEFAULT_DOT},
        {"dot_src='ui/mydot'", "", VxUIRadioGroup::DEFAULT_BOX, VxUIRadioGroup::DEFAULT_DOT},
        {"radio_src='UI/MyBox'", "", U::gfx(String("ui/mybox")), VxUIRadioGroup::DEFAULT_DOT},
        {"radio_src='ui/mybox' dot_src='ui/mydot'", "", U::gfx(String("ui/mybox")),
         U::gfx(String("ui/mydot"))},
        // A sprite child stands for its picture.
        {"", "<box src='panel'/><dot src='other'/>", U::gfx(String("panel")), U::gfx(String("other"))},
    };
    // Every case builds a group with a single radio, so index 0 is that radio whatever the listing
    // order.
    for (const Case& c : cases) {
        const String xml = String("<data><radio_group name='g' ") + c.attributes + "><radio name='x'/>" +
                           c.children + "</radio_group></data>";
        build(xml);
        auto* group = as<VxUIRadioGroup>("g");
        ASSERT_TRUE(group) << xml;
        ASSERT_EQ(group->getRadios().size(), 1u);
        EXPECT_EQ(key(group->getRadios()[0]->box), c.box) << xml;
        EXPECT_EQ(key(group->getRadios()[0]->mark), c.dot) << xml;
    }
}

TEST_F(VxUIChoiceBuildersTest, RadioGroupSizesScrollOffsetsAndParams) {
    // The two groups differ in their size attributes: 'wide' has a width of 200 with a height of 0
    // and is still of fixed size, while 'free' writes neither and is not.
    build(R"(<data>
        <radio_group name='wide' width='200' height='0' y_space='30' radio_width='14' label_width='80'>
            <radio name='a'/><radio name='b'/>
            <button name='Prev' x='5'/><button name='other' x='9' y='9'/><button id='next' x='1' y='2'/>
            <param type='string' value='pick'/>
        </radio_group>
        <radio_group name='free'><radio name='a'/></radio_group>
    </data>)");
    auto* wide = as<VxUIRadioGroup>("wide");
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->fixedSize);
    EXPECT_EQ(wide->get_width(), 200);
    EXPECT_EQ(wide->get_y_space(), 30);
    EXPECT_EQ(wide->get_radioWidth(), 14);
    // Only radio_width is written, so the height keeps its default of 11 beside the written 14.
    EXPECT_EQ(wide->get_radioHeight(), 11);
    EXPECT_EQ(wide->get_label_width(), 80);
    ASSERT_TRUE(wide->get_list()->prevButtonOffset);
    // The offsets come from the button children called prev and next, by `name` or `id` and in
    // either case, so 'Prev' counts. The button 'other' must not leak its 9,9 into either offset.
    EXPECT_EQ(wide->get_list()->prevButtonOffset->x, 5);
    // The prev button writes no y, and a missing coordinate counts as 0.
    EXPECT_EQ(wide->get_list()->prevButtonOffset->y, 0);
    ASSERT_TRUE(wide->get_list()->nextButtonOffset);
    EXPECT_EQ(wide->get_list()->nextButtonOffset->x, 1);
    EXPECT_EQ(wide->get_list()->nextButtonOffset->y, 2);
    ASSERT_TRUE(wide->get_params());
    EXPECT_EQ(wide->get_params()->front().as<String>(), "pick");

    auto* free = as<VxUIRadioGroup>("free");
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->fixedSize);
}

TEST_F(VxUIChoiceBuildersTest, RadioLabelsShareOneFormatAndTheActiveStyleComesFromIt) {
    build(R"(<data>
        <radio_group name='g' text_x='4' text_y='2'>
            <radio name='a' label='Ay'/><radio name='b' label='Bee'/>
            <text size='14' color='0xff0000ff' border='outline' border_color='0xff00ff00'/>
        </radio_group>
        <radio_group name='bare'><radio name='a'/></radio_group>
    </data>)");
    auto* group = as<VxUIRadioGroup>("g");
    ASSERT_TRUE(group);
    // The group's single text child and its text_x and text_y have to reach each radio, not just
    // the first.
    for (const Ref<VxUICheckBox>& radio : group->getRadios()) {
        EXPECT_EQ(radio->get_textX(), 4);
        EXPECT_EQ(radio->get_textY(), 2);
        EXPECT_EQ(radio->getLabel()->get_size(), 14);
    }
    const Ref<CheckStyle>& style = group->get_activeStyle();
    ASSERT_TRUE(style);
    // The check colour is white although the text child is blue (0xff0000ff): the style takes its
    // font and border from the text child, but not this colour.
    EXPECT_EQ(style->checkColor, VxColor(0xffffffu));
    ASSERT_TRUE(style->font);
    EXPECT_EQ(style->font->get_size(), 14);
    // The text child names no alignment, so the style gets the same left alignment as check box
    // labels.
    EXPECT_EQ(style->align.value_or(""), "left");
    ASSERT_TRUE(style->border);
    EXPECT_EQ(style->border->style, VxTextBorderStyle::OUTLINE);
    EXPECT_EQ(style->border->color, VxColor(0xff00ff00u));

    auto* bare = as<VxUIRadioGroup>("bare");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->get_activeStyle()) << "no text child, no active style";
}

// [SECTION] Tab menus

TEST_F(VxUIChoiceBuildersTest, TabsAreNamedToggleButtonsOverTheBackPanel) {
    // Three tabs and three groups are written, and one of each has no name. The two cases are
    // treated differently, as the counts below show.
    build(R"(<data>
        <tab_menu name='m' width='300' height='200'>
            <tab name='b' label='Bee'/><tab label='nameless'/><tab name='a' label='Ay'/>
            <group name='b'><text name='inb' text='in b'/></group>
            <group name='a'><text name='ina' text='in a'/></group>
            <group><text name='loose' text='no name'/></group>
        </tab_menu>
    </data>)");
    auto* menu = as<VxUITabMenu>("m");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->get_numTabs(), 2) << "a tab without a name is skipped";
    // With no back_type written, the back panel is a nine-slice sprite.
    EXPECT_TRUE(dynamic_cast<VxUI9SliceSprite*>(menu->getBack().get()));
    auto* tabA = dynamic_cast<VxUIButton*>(menu->getTab("a").get());
    ASSERT_TRUE(tabA);
    EXPECT_TRUE(tabA->has_toggle);
    EXPECT_EQ(tabA->get_label()->text, "Ay");
    // The template (the first tab) has neither width nor text child: stretched, white labels.
    EXPECT_TRUE(menu->get_stretch_tabs());
    // These four label checks describe the look given to tabs whose template has no text child:
    // white text with a black outline one pixel wide.
    EXPECT_EQ(tabA->get_label()->color, VxColor(0xFFFFFFu));
    EXPECT_EQ(tabA->get_label()->borderStyle, VxTextBorderStyle::OUTLINE);
    EXPECT_EQ(tabA->get_label()->borderColor, VxColor(0u));
    EXPECT_EQ(tabA->get_label()->borderSize, 1);

    // Groups in document order b, a, unnamed; the tab a comes first and is selected.
    ASSERT_EQ(menu->get_tab_groups().size(), 3u);
    // A group without a name is kept with an empty name, while a tab without a name is dropped.
    EXPECT_EQ(menu->get_tab_groups()[2]->name, "");
    // The place in the layout does not decide this: a is written after b here, while the click
    // test writes 'one' before 'two' and starts on 'one'. Both results fit an order by name.
    EXPECT_EQ(menu->get_selected_tab_id(), "a");
    Ref<VxUIGroup> groupA = menu->getTabGroup("a"), groupB = menu->getTabGroup("b");
    ASSERT_TRUE(groupA && groupB);
    // Only the selected tab's group may be visible; the click test checks that the two swap when
    // the other tab is clicked.
    EXPECT_TRUE(groupA->visible);
    EXPECT_FALSE(groupB->visible);
    auto* nested = dynamic_cast<VxUI*>(groupA.get());
    ASSERT_TRUE(nested);
    // Each group is a layout of its own that points back to the outer one, while its events go to
    // the menu first, as the next check shows.
    EXPECT_EQ(nested->get_superIndex(), ui.get());
    // The cast matters because an interface base can sit at another address than the menu object
    // itself, and the receiver is held as the interface.
    EXPECT_EQ(nested->get_receiver(), static_cast<IEventGetter*>(menu));
    EXPECT_TRUE(nested->getAsset("ina", false));
    EXPECT_FALSE(ui->getAsset("ina", false)) << "a group's widgets are its own";
}

TEST_F(VxUIChoiceBuildersTest, TabTemplates) {
    build(R"(<data>
        <definition name='a' label='from a'/>
        <definition name='b' width='60'><text size='10' color='0xffff0000'/></definition>
        <tab_menu name='two' stretch_tabs='false'><tab name='x' use_def='a'/><tab name='y' use_def='b'/></tab_menu>
        <tab_menu name='missing' stretch_tabs='false'><tab name='x' use_def='nowhere' label='X'/></tab_menu>
        <tab_menu name='first' stretch_tabs='false'>
            <tab name='x' label='X' width='50'><text size='9' color='0xff00ff00'/></tab><tab name='y'/>
        </tab_menu>
        <tab_menu name='none' stretch_tabs='false'/>
    </data>)");
    // The last use_def names the template of every tab: width and text from b.
    auto* two = as<VxUITabMenu>("two");
    ASSERT_TRUE(two);
    auto* x = dynamic_cast<VxUIButton*>(two->getTab("x").get());
    ASSERT_TRUE(x);
    // Tab x names definition a, which has no width, yet it is 60 wide because b is the template
    // for the whole menu.
    EXPECT_EQ(x->get_width(), 60);
    EXPECT_EQ(x->get_label()->get_size(), 10);
    EXPECT_EQ(x->up_color, VxColor(0xffff0000u)) << "a template text child keeps the label's colours";
    EXPECT_FALSE(two->get_stretch_tabs()) << "a template width keeps stretch_tabs";

    // A definition that is missing is no template: the tab stands alone and is stretched white.
    auto* missing = as<VxUITabMenu>("missing");
    ASSERT_TRUE(missing);
    auto* mx = dynamic_cast<VxUIButton*>(missing->getTab("x").get());
    ASSERT_TRUE(mx);
    // The tab's own label still applies when its definition is not found.
    EXPECT_EQ(mx->get_label()->text, "X");
    // The layout says stretch_tabs='false', but with no template width the menu stretches its tabs
    // anyway. In 'two' and 'first' the template has a width, 60 and 50, and the written value
    // stands.
    EXPECT_TRUE(missing->get_stretch_tabs());
    EXPECT_EQ(mx->get_label()->color, VxColor(0xFFFFFFu));

    // Without use_def the first tab is the template of the others.
    auto* first = as<VxUITabMenu>("first");
    ASSERT_TRUE(first);
    auto* y = dynamic_cast<VxUIButton*>(first->getTab("y").get());
    ASSERT_TRUE(y);
    EXPECT_EQ(y->get_label()->get_size(), 9);
    // Tab y has no label of its own, so it takes the template's, along with the text size of 9.
    EXPECT_EQ(y->get_label()->text, "X");
    EXPECT_FALSE(first->get_stretch_tabs());

    auto* none = as<VxUITabMenu>("none");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->get_numTabs(), 0);
    EXPECT_FALSE(none->get_stretch_tabs()) << "no tabs: stretch_tabs as written";
}

TEST_F(VxUIChoiceBuildersTest, TabMenuBacksSpacingOffsetsAndStacking) {
    // Covers one back panel per menu: a region, a sprite, a chrome from a definition, and a type
    // that is not known. The upper-case 'REGION' must work like lower case.
    build(R"(<data>
        <definition name='backdef' src='panel' width='100'/>
        <tab_menu name='region' back_type='REGION' spacing='' tab_x='7' tab_y='3'><tab name='t'/></tab_menu>
        <tab_menu name='sprite' back_type='sprite' src='panel' spacing='12'>
            <stacking toggled='BACK'/><tab name='t'/>
        </tab_menu>
        <tab_menu name='chrome' back_def='backdef' src='other' width='80' height='40'><tab name='t'/></tab_menu>
        <tab_menu name='odd' back_type='whatever' back_def='nowhere' width='50' height='30'/>
    </data>)");
    auto* region = as<VxUITabMenu>("region");
    ASSERT_TRUE(region);
    EXPECT_TRUE(dynamic_cast<VxUIRegion*>(region->getBack().get()));
    EXPECT_FALSE(region->get_tab_spacing()) << "an empty spacing is none";
    ASSERT_TRUE(region->get_tab_offset());
    EXPECT_EQ(region->get_tab_offset()->x, 7);
    EXPECT_EQ(region->get_tab_offset()->y, 3);
    // This is the stacking when no `<stacking>` child is written.
    EXPECT_EQ(region->get_tab_stacking(), (std::vector<String>{"front", "back"}));

    auto* sprite = as<VxUITabMenu>("sprite");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(dynamic_cast<VxUISprite*>(sprite->getBack().get()));
    // The fallback of -1 makes a missing spacing fail the check instead of passing for some
    // number.
    EXPECT_EQ(sprite->get_tab_spacing().value_or(-1), 12);
    // The value 'BACK' is read in lower case and fills the first slot, which is "front" by
    // default. The second slot was not written and keeps its default "back".
    EXPECT_EQ(sprite->get_tab_stacking(), (std::vector<String>{"back", "back"}));

    // The definition's attributes win over the element's for the back panel.
    auto* chrome = as<VxUITabMenu>("chrome");
    ASSERT_TRUE(chrome);
    auto* back = dynamic_cast<VxUI9SliceSprite*>(chrome->getBack().get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_asset_id(), U::gfx(String("panel")));

    auto* odd = as<VxUITabMenu>("odd");
    ASSERT_TRUE(odd);
    auto* oddBack = dynamic_cast<VxUI9SliceSprite*>(odd->getBack().get());
    ASSERT_TRUE(oddBack);
    // An unknown back_type and a back_def that names nothing are not errors: the menu falls back
    // to a nine-slice panel with the flat chrome picture.
    EXPECT_EQ(oddBack->get_asset_id(), VxUIAssets::IMG_CHROME_FLAT);
}

// The first tab is the template: its sprite makes every tab a sprite button.
TEST_F(VxUIChoiceBuildersTest, SpriteTabsAreTintedWhiteThroughTheirLabel) {
    build(R"(<data><tab_menu name='m'>
        <tab name='icon'><sprite src='panel'/></tab><tab name='text' label='T'/>
    </tab_menu></data>)");
    auto* menu = as<VxUITabMenu>("m");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->get_numTabs(), 2);
    for (const char* name : {"icon", "text"}) {
        // The tab 'text' has no sprite child of its own, so this cast succeeds for it only because
        // the template's sprite is applied.
        auto* tab = dynamic_cast<VxUISpriteButton*>(menu->getTab(name).get());
        ASSERT_TRUE(tab) << name;
        ASSERT_TRUE(tab->get_label()) << name;
        // The mask drops the alpha byte, so only red, green and blue have to be white.
        EXPECT_EQ(tab->get_label()->color.toInt() & 0xFFFFFF, 0xFFFFFF) << name;
    }
}

TEST_F(VxUIChoiceBuildersTest, ErrorsOfNestedGroupsReachTheCaller) {
    // The bad colour sits inside a group, which is a layout of its own within the menu. Its error
    // has to pass through the menu's builder and the outer layout to get here.
    EXPECT_EQ(errorOf([&] {
                  build(
                      "<data><tab_menu><tab name='a'/><group name='a'><text "
                      "color='nah'/></group></tab_menu></data>");
              }),
              "U.parseHex() unable to parse hex String nah");
}

// [SECTION] Clicks through the stage

TEST_F(VxUIChoiceBuildersTest, BuildersByName) {
    // The builders are called by name with the XML as a string, and the results are read through
    // the property registry, so this path needs no C++ widget types.
    auto text = [](const char* t) { return VxValue(String(t)); };
    VxValue box = vxCall(*ui, "_loadCheckBox", {text("<checkbox label='Mute' checked='1'/>")});
    ASSERT_TRUE(box.isObject());
    EXPECT_EQ(box.object.registry->get<bool>(box.object.self, "checked"), true);
    EXPECT_EQ(box.object.registry->get<String>(box.object.self, "text"), "Mute");

    VxValue group = vxCall(*ui, "_loadRadioGroup",
                           {text("<radio_group><radio name='a'/><radio name='b'/></radio_group>")});
    ASSERT_TRUE(group.isObject());
    EXPECT_EQ(group.object.registry->get<Int>(group.object.self, "numRadios"), 2);

    VxValue menu = vxCall(*ui, "_loadTabMenu", {text("<tab_menu><tab name='one' label='One'/></tab_menu>")});
    ASSERT_TRUE(menu.isObject());
    EXPECT_EQ(menu.object.registry->get<Int>(menu.object.self, "numTabs"), 1);

    // A parse error has to come through the call by name with the same text as through a direct
    // call to loadCheckBox.
    EXPECT_EQ(errorOf([&] {
                  vxCall(*ui, "_loadCheckBox",
                         {text("<checkbox><param type='color' value='nah'/></checkbox>")});
              }),
              "U.parseHex() unable to parse hex String nah");
}

// Widgets built from a layout in a UI state, clicked with SDL mouse events.
class ChoiceClicksTest : public ::testing::Test {
protected:
    // Declared before `ui`, so the fixture lets go of the layout before the engine is torn down.
    WidgetEngine engine;
    Ref<VxUI> ui;

    // Uses the state as both parent and receiver. One frame is stepped before the events are
    // cleared, so events raised while building or in the first update are not counted as results
    // of a click.
    void load(const String& xml) {
        ui = VxUI::create(XmlNode::parse(xml), &engine.state());
        engine.state().add(ui);
        engine.step();
        engine.state().events.clear();
    }
    template <class W>
    W* as(const char* id) {
        Ref<VxSprite> s = ui->getAsset(id);
        return dynamic_cast<W*>(s.get());
    }
    // The events of that name received so far.
    std::vector<ReceivedEvent> named(const char* name) {
        std::vector<ReceivedEvent> out;
        for (const ReceivedEvent& e : engine.state().events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    // Uses the sprite's position directly as the click point, which holds while the camera is
    // neither scrolled nor zoomed. The default offset of 4,4 lands just inside the top-left corner
    // of a small box; larger widgets pass their own offset.
    void clickOn(VxSprite& s, Float dx = 4, Float dy = 4) {
        engine.click(int(s.x + dx), int(s.y + dy));
        engine.step();
    }
};

TEST_F(ChoiceClicksTest, CheckBoxLabelsAreDrawnRightOfTheirBoxes) {
    load(R"(<data>
        <checkbox name='plain' x='0' y='10' label='Mute'/>
        <checkbox name='formatted' x='0' y='40' label='Mute'><text size='12'/></checkbox>
        <checkbox name='shifted' x='20' y='70' label='Mute' text_x='5'/>
    </data>)");
    engine.step(2);
    struct Case {
        const char* id;
        Float shift;
    };
    // The shift is the text_x of each box: 5 for 'shifted' and 0 for the other two.
    for (const Case& c : {Case{"plain", 0}, Case{"formatted", 0}, Case{"shifted", 5}}) {
        SCOPED_TRACE(c.id);
        auto* box = as<VxUICheckBox>(c.id);
        ASSERT_TRUE(box && box->getLabel());
        const VxUIText& label = *box->getLabel();
        // The offset is taken off because a sprite is drawn at its position minus its offset. The
        // label has to start 2 pixels right of the box, plus text_x, so 7 pixels for 'shifted'.
        EXPECT_DOUBLE_EQ(label.x - label.offset->x, box->box->x + box->box->width + 2 + c.shift);
        // Compares the vertical centres and allows one pixel, as text height and box height need
        // not halve evenly.
        EXPECT_NEAR(label.y + label.height / 2, box->box->y + box->box->height / 2, 1);
    }
}

TEST_F(ChoiceClicksTest, ClicksRaiseTheWidgetEvents) {
    load(R"(<data>
        <checkbox name='c' x='20' y='20' label='Mute'><param type='string' value='mute'/></checkbox>
        <radio_group name='g' x='20' y='100'><radio name='a' label='Ay'/><radio name='b' label='Bee'/>
            <param type='string' value='pick'/></radio_group>
        <tab_menu name='m' x='400' y='100' width='300' height='200'>
            <tab name='one' label='One'/><tab name='two' label='Two'/>
            <group name='one'/><group name='two'/>
        </tab_menu>
    </data>)");
    auto* box = as<VxUICheckBox>("c");
    ASSERT_TRUE(box);
    clickOn(*box->box);
    EXPECT_TRUE(box->get_checked());
    std::vector<ReceivedEvent> seen = named("click_check_box");
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_FALSE(seen[0].params.empty());
    EXPECT_EQ(seen[0].params[0].as<String>(), "mute");
    EXPECT_EQ(seen[0].sender, static_cast<IVxUIWidget*>(box));
    // Without this clear, the check box's event would still be in the list when the radio part
    // below expects no click_check_box at all.
    engine.state().events.clear();

    // The first radio on screen is the last one written.
    auto* group = as<VxUIRadioGroup>("g");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->getRadios().size(), 2u);
    clickOn(*group->getRadios()[0]->box);
    EXPECT_EQ(group->get_selectedId().value_or(""), "b");
    clickOn(*group->getRadios()[1]->box);
    EXPECT_EQ(group->get_selectedId().value_or(""), "a");
    EXPECT_TRUE(group->getRadios()[1]->get_checked());
    // Selecting one radio must uncheck the other, so a group never ends with both checked here.
    EXPECT_FALSE(group->getRadios()[0]->get_checked());
    seen = named("click_radio_group");
    // Two clicks that each change the selection give exactly two events; the second is the one
    // looked at below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].sender, static_cast<IVxUIWidget*>(group));
    ASSERT_FALSE(seen[1].params.empty());
    EXPECT_EQ(seen[1].params[0].as<String>(), "pick");
    EXPECT_TRUE(named("click_check_box").empty()) << "radios raise no check box events";
    engine.state().events.clear();

    auto* menu = as<VxUITabMenu>("m");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->get_selected_tab_id(), "one");
    Ref<VxSprite> two = menu->getTab("two");
    ASSERT_TRUE(two);
    // Clicks the middle of the tab, since its size depends on the menu and the stretching.
    clickOn(*two, two->width / 2, two->height / 2);
    EXPECT_EQ(menu->get_selected_tab_id(), "two");
    EXPECT_TRUE(menu->getTabGroup("two")->visible);
    EXPECT_FALSE(menu->getTabGroup("one")->visible);
    seen = named("tab_menu_click");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sender, static_cast<IVxUIWidget*>(menu));
}

}  // namespace
}  // namespace vexel::test
