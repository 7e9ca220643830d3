// Loading a layout: generated documents of regions with definitions, type defaults, groups
// and tags, two modes, variables, an include and conditionals (blocks, element conditions,
// window change nodes). Parse, copy, the whole load, the post-load pass alone and a screen's
// rebuild after a resize are measured apart. Argument: elements. Counters: allocations per
// element, and the texts parsed over the whole run (each document once). A menu of 200
// widgets is loaded and placed, and laid out again after a resize, on its own; so is a menu of
// 200 widgets of the element builders (panels, buttons, sprites, bars, check boxes, radio
// groups, steppers, drop-down menus, tab menus, tooltips, boxes, lines, input texts) in a UI
// state, warm and with the bitmap cache emptied.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

namespace {

String layoutText(int elements) {
    String t =
        "<layout><include name='bench_shared'/><default name='region' width='40' height='20'/>"
        "<definition name='wide' width='300'/><variable name='lang' value='en'/>"
        "<variable name='level' value='3'/>";
    for (int g = 0; g < 5; ++g) t += "<group name='g" + std::to_string(g) + "'/>";
    t += "<mode name='a' is_default='true'><hide name='r1,r2,r3'/><show name='r4' active='true'/></mode>"
         "<mode name='b'><show name='*'/></mode>";
    for (int i = 0; i < elements; ++i) {
        const String id = "r" + std::to_string(i);
        const String at =
            " x='" + std::to_string(i % 100 * 12) + "' y='" + std::to_string(i / 100 * 24) + "'";
        switch (i % 10) {
            case 0:
                t += "<load_if variable='lang==en'><region name='" + id + "'" + at + "/></load_if>";
                break;
            case 1:
                t += "<region name='" + id + "' use_def='wide' group='g" + std::to_string(i % 5) +
                     "' tags='t" + std::to_string(i % 3) + "'" + at + "/>";
                break;
            case 2:
                t += "<region name='" + id + "'" + at + "><load_if variable='level>=2' type='int'/></region>";
                break;
            case 3:
                t += "<region name='" + id + "'" + at +
                     "><window name='1280,720'><change width='55'/></window></region>";
                break;
            case 4: t += "<region name='" + id + "' use_def='shared_box'" + at + "/>"; break;
            default: t += "<region name='" + id + "' width='" + std::to_string(10 + i % 30) + "'" + at + "/>";
        }
    }
    return t + "</layout>";
}

const char* sharedText =
    "<shared><definition name='shared_box' width='64' height='32'/><default name='text' size='12'/></shared>";

// The engine's statics, a 1280 by 720 game and a library holding the generated documents.
struct Setup {
    Ref<platform::AssetLibrary> library;
    explicit Setup(int elements) {
        platform::setTraceSink([](const platform::TraceLine&) {});
        VxG::initStatics();
        VxG::width = 1280;
        VxG::height = 720;
        platform::Assets::reset();
        VxUIDocumentCache::clear();
        String error;
        library =
            platform::AssetLibrary::create("default", std::filesystem::temp_directory_path().string(), error);
        add("assets/xml/bench_layout.xml", layoutText(elements));
        add("assets/xml/bench_shared.xml", sharedText);
        platform::Assets::registerLibrary("default", library);
    }
    ~Setup() {
        VxUIDocumentCache::clear();
        platform::Assets::reset();
        VxG::destroyStatics();
        platform::setTraceSink({});
    }
    void add(const String& id, const String& text) {
        library->addBytes(id, platform::AssetType::TEXT, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

void perElement(benchmark::State& state, long allocations) {
    state.counters["allocs_per_element"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * state.range(0));
    state.counters["parses"] = VxUIDocumentCache::get_parseCount();
}

}  // namespace

static void BM_LayoutParse(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    const String text = layoutText(static_cast<int>(state.range(0)));
    const long before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(XmlNode::parse(text));
    perElement(state, allocationCount() - before);
}
BENCHMARK(BM_LayoutParse)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The copy of the cached document that every load edits.
static void BM_LayoutCopy(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    VxUIDocumentCache::get("bench_layout");
    const long before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(VxUIDocumentCache::copy("bench_layout"));
    perElement(state, allocationCount() - before);
}
BENCHMARK(BM_LayoutCopy)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Copy, build and post-load pass: everything a screen's create does with its layout.
static void BM_LayoutLoad(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    VxUIDocumentCache::get("bench_layout");
    const long before = allocationCount();
    for (auto _ : state) {
        Ref<VxUI> ui = VxUI::create(VxUIDocumentCache::copy("bench_layout"));
        benchmark::DoNotOptimize(ui.get());
        ui->destroy();
    }
    perElement(state, allocationCount() - before);
}
BENCHMARK(BM_LayoutLoad)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The post-load pass alone, run again over a loaded container (sizes, positions, order).
static void BM_LayoutPostLoad(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    Ref<VxUI> ui = VxUI::create(VxUIDocumentCache::copy("bench_layout"));
    const long before = allocationCount();
    for (auto _ : state) ui->postLoad(ui->get_data());
    perElement(state, allocationCount() - before);
    ui->destroy();
}
BENCHMARK(BM_LayoutPostLoad)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// A screen's rebuild after a window resize: the old container goes, the document is copied
// from the cache and loaded into a new one.
static void BM_LayoutReloadAfterResize(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    auto screen = makeRef<VxUIState>();
    screen->set_xml_id("bench_layout");
    screen->create();
    const long before = allocationCount();
    for (auto _ : state) screen->reloadUI();
    perElement(state, allocationCount() - before);
    screen->destroy();
}
BENCHMARK(BM_LayoutReloadAfterResize)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

namespace {

// A menu of 200 widgets: a centred panel, a title, and forty rows of a region, a label, a
// value, a stretch between them and a dot with a bounded point size; the dots form an
// aligned row and a resized column; two modes.
String menuText() {
    String t =
        "<layout><mode name='compact' is_default='true'><hide name='dot3,dot4'/></mode>"
        "<mode name='full'><show name='*'/></mode>"
        "<region name='panel' width='60%' height='80%'>"
        "<anchor x='center' x-flush='center' y='center' y-flush='center'/></region>"
        "<text name='title' text='Main menu' width='400' size='32' align='center' center_on_x='panel'>"
        "<anchor y='panel.top+12'/></text>";
    for (int i = 0; i < 40; ++i) {
        const String n = std::to_string(i), row = "row" + n;
        t += "<region name='" + row +
             "' width='panel.width-40' height='18'><anchor x='panel.left+20' y='panel.top+" +
             std::to_string(60 + i * 14) + "'/></region>";
        t += "<text name='label" + n + "' text='Option " + n + "' width='180' size='14'><anchor x='" + row +
             ".left' y='" + row + ".top'/></text>";
        t += "<text name='value" + n + "' text='" + n + "%' width='60' size='14' align='right'><anchor x='" +
             row + ".right' x-flush='right' y='" + row + ".top'/></text>";
        t += "<region name='gap" + n + "' width='stretch:label" + n + ",value" + n + "' height='" + row +
             ".height/2' x='label" + n + ".right'><anchor y='" + row + ".center' y-flush='center'/></region>";
        t += "<region name='dot" + n +
             "' width='8pt' height='8pt'><max_size width='1%' height='2%'/></region>";
    }
    t += "<align axis='horizontal'><objects value='";
    for (int i = 0; i < 20; ++i) t += (i ? ",dot" : "dot") + std::to_string(i);
    t += "'/><bounds left='panel.left' right='panel.right'/></align>";
    t += "<align axis='vertical' resize='true' spacing='2'><objects value='";
    for (int i = 20; i < 40; ++i) t += (i > 20 ? ",dot" : "dot") + std::to_string(i);
    t += "'/><bounds top='panel.top' bottom='panel.bottom'/></align>";
    return t + "</layout>";
}

}  // namespace

// Copy, build and post-load pass of the menu, with the font caches warm.
static void BM_MenuLoad(benchmark::State& state) {
    Setup setup(1);
    setup.add("assets/xml/bench_menu.xml", menuText());
    VxUI::create(VxUIDocumentCache::copy("bench_menu"))->destroy();
    const long before = allocationCount();
    for (auto _ : state) {
        Ref<VxUI> ui = VxUI::create(VxUIDocumentCache::copy("bench_menu"));
        benchmark::DoNotOptimize(ui.get());
        ui->destroy();
    }
    state.counters["allocs_per_load"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuLoad)->Unit(benchmark::kMillisecond);

// The menu laid out again after the game size changed (1280 by 720 and 1600 by 900 in
// turn): the screen region follows the game and the post-load pass reads every size and
// position again. No text changes size, so none is drawn again.
static void BM_MenuRelayoutAfterResize(benchmark::State& state) {
    Setup setup(1);
    setup.add("assets/xml/bench_menu.xml", menuText());
    Ref<VxUI> ui = VxUI::create(VxUIDocumentCache::copy("bench_menu"));
    Ref<VxSprite> screen = ui->getAsset("screen");
    auto relayout = [&](bool large) {
        VxG::width = large ? 1600 : 1280;
        VxG::height = large ? 900 : 720;
        screen->set_width(VxG::width);
        screen->set_height(VxG::height);
        ui->postLoad(ui->get_data());
    };
    relayout(true);
    relayout(false);
    bool large = false;
    const long before = allocationCount();
    for (auto _ : state) {
        large = !large;
        relayout(large);
    }
    state.counters["allocs_per_relayout"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
    ui->destroy();
}
BENCHMARK(BM_MenuRelayoutAfterResize)->Unit(benchmark::kMicrosecond);

namespace {

// A menu of 200 widgets of the builders: ten nine-slice panels, sixty buttons from one
// definition with state label colours (twenty with a tooltip), twenty sprites fitted to the
// screen and ten plain ones, twenty bars, thirty check boxes (five with a tooltip), four
// radio groups of three, two steppers, two drop-down menus, two tab menus of three tabs with
// a group each, ten boxes, ten lines, ten input texts and ten texts.
String widgetMenuText() {
    String t =
        "<layout><definition name='btn' width='120' height='24'><text size='12' color='0xffffffff'>"
        "<color name='over' value='0xffffff00'/><color name='down' value='0xff808080'/></text></definition>"
        "<mode name='compact' is_default='true'><hide name='bar0,bar1'/></mode><mode name='full'><show "
        "name='*'/></mode>";
    auto at = [](int i, int columns, int w, int h) {
        return " x='" + std::to_string(20 + i % columns * w) + "' y='" +
               std::to_string(20 + i / columns * h) + "'";
    };
    auto n = [](int i) { return std::to_string(i); };
    for (int i = 0; i < 10; ++i)
        t += "<chrome name='panel" + n(i) + "' src='panel' slice9='8,8,24,24' width='" + n(200 + i * 10) +
             "' height='120'" + at(i, 5, 240, 130) + "/>";
    for (int i = 0; i < 60; ++i) {
        t += "<button name='btn" + n(i) + "' use_def='btn' label='Option " + n(i) + "'" + at(i, 10, 124, 28) +
             "><param type='int' value='" + n(i) + "'/>";
        if (i % 3 == 0)
            t += i % 2 ? "<tooltip text='Option " + n(i) + "'/>"
                       : "<tooltip><title text='Option " + n(i) + "'/><body text='What it does'/></tooltip>";
        t += "</button>";
    }
    for (int i = 0; i < 20; ++i)
        t += "<sprite name='icon" + n(i) + "' src='icon'" + at(i, 20, 40, 40) +
             "><scale scale='0.5'/></sprite>";
    for (int i = 0; i < 10; ++i)
        t += "<sprite name='swatch" + n(i) + "' color='0xff" + (i % 2 ? "336699" : "993366") +
             "' width='16' height='16'" + at(i, 20, 20, 20) + "/>";
    for (int i = 0; i < 20; ++i)
        t += "<bar name='bar" + n(i) + "' width='100' height='8' value='" + n(i * 5) +
             "' filled_color='0xff00ff00' border_color='0xffffffff'" + at(i, 4, 110, 12) + "/>";
    for (int i = 0; i < 30; ++i) {
        t += "<checkbox name='check" + n(i) + "' label='Setting " + n(i) + "' checked='" +
             (i % 2 ? "true" : "false") + "'" + at(i, 6, 150, 20) + "><text size='10' color='0xffffffff'/>";
        if (i % 6 == 0) t += "<tooltip text='Setting " + n(i) + "'/>";
        t += "</checkbox>";
    }
    for (int i = 0; i < 4; ++i)
        t += "<radio_group name='radios" + n(i) + "'" + at(i, 4, 160, 100) +
             "><text size='10' color='0xffffffff'/>"
             "<radio name='low' label='Low'/><radio name='mid' label='Middle'/><radio name='high' "
             "label='High'/>"
             "</radio_group>";
    for (int i = 0; i < 2; ++i)
        t += "<num_stepper name='stepper" + n(i) + "' value='" + n(3 + i) + "' min='0' max='10'" +
             at(i, 2, 160, 30) + "><text text='" + n(3 + i) + "' width='40' size='12'/></num_stepper>";
    for (int i = 0; i < 2; ++i)
        t +=
            "<dropdown name='drop" + n(i) + "' label='Quality'" + at(i, 2, 160, 30) +
            "><data name='low' label='Low'/><data name='mid' label='Middle'/><data name='high' label='High'/>"
            "</dropdown>";
    for (int i = 0; i < 2; ++i) {
        t += "<tab_menu name='tabs" + n(i) + "' width='300' height='200'" + at(i, 2, 320, 210) + ">";
        for (const char* tab : {"audio", "video", "input"})
            t += String("<tab name='") + tab + "' label='" + tab + "'/>";
        for (const char* tab : {"audio", "video", "input"})
            t += String("<group name='") + tab + "'><text name='caption' text='" + tab +
                 "' width='100' size='12' x='10' y='40'/></group>";
        t += "</tab_menu>";
    }
    for (int i = 0; i < 10; ++i)
        t += "<box name='box" + n(i) + "' width='40' height='30' thickness='2'" + at(i, 10, 44, 34) + "/>";
    for (int i = 0; i < 10; ++i)
        t += "<line name='line" + n(i) + "' axis='h' width='300' thickness='1'" + at(i, 1, 0, 6) + "/>";
    for (int i = 0; i < 10; ++i)
        t += "<input_text name='field" + n(i) + "' text='name' width='120' size='12'" + at(i, 5, 130, 20) +
             "/>";
    for (int i = 0; i < 10; ++i)
        t += "<text name='label" + n(i) + "' text='Label " + n(i) + "' width='100' size='12'><anchor x='btn" +
             n(i) + ".right' y='btn" + n(i) + ".top'/></text>";
    return t + "</layout>";
}

// The menu's images and document on a headless game whose state is a UI state, so that
// tooltips have a manager to register with.
struct WidgetMenu {
    std::unique_ptr<platform::Application> app;
    Setup setup;
    Ref<VxGame> game;

    static std::unique_ptr<platform::Application> headless() {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.headless = true;
        return std::make_unique<platform::Application>(c);
    }
    WidgetMenu() : app(headless()), setup(1) {
        VxAssets::registerEngineAssets(*setup.library);
        VxUIAssets::registerAssets(*setup.library);
        setup.library->addBytes("assets/gfx/panel.png", platform::AssetType::IMAGE,
                                makeRef<platform::BitmapData>(32, 32, true, 0xFF203040u)->encodePNG());
        setup.library->addBytes("assets/gfx/icon.png", platform::AssetType::IMAGE,
                                makeRef<platform::BitmapData>(64, 64, true, 0xFFC08040u)->encodePNG());
        setup.add("assets/xml/bench_widgets.xml", widgetMenuText());
        game = makeRef<VxGame>(
            1280, 720, [] { return Ref<VxState>(makeRef<VxUIState>()); }, 1.0, 120, 120, true);
        app->stage().addChild(game);
        for (int i = 0; i < 3; ++i) {
            platform::Clock::advance(1000.0 / 120);
            app->frame();
        }
    }
    ~WidgetMenu() {
        app->stage().removeChild(game.get());
        game = nullptr;
        platform::Clock::useReal();
    }
    VxUIState& state() { return *dynamic_cast<VxUIState*>(VxG::get_state()); }
    Ref<VxUI> load() { return VxUI::create(VxUIDocumentCache::copy("bench_widgets"), &state()); }
    // What a screen does when it leaves: its container goes and so do its tooltips.
    void unload(const Ref<VxUI>& ui) {
        state().tooltips->clear();
        ui->destroy();
    }
};

}  // namespace

// Loads of the menu, one after another, each unloaded before the next as a screen leaves.
// Only the load is timed (copy, build and post-load pass); the unload's time per load is the
// counter unload_ms, with the allocations of both.
void widgetMenuLoads(benchmark::State& state, bool emptyCache) {
    WidgetMenu menu;
    {
        Ref<VxUI> first = menu.load();
        // What a load makes: the container's members and the tooltips registered.
        state.counters["widgets"] = double(first->get_members().size());
        state.counters["tooltips"] = double(menu.state().tooltips->get_list().size());
        menu.unload(first);
    }
    const long before = allocationCount();
    std::chrono::steady_clock::duration unloading{};
    for (auto _ : state) {
        if (emptyCache) {
            state.PauseTiming();
            VxG::bitmap->clearCache();
            state.ResumeTiming();
        }
        Ref<VxUI> ui = menu.load();
        benchmark::DoNotOptimize(ui.get());
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        menu.unload(ui);
        unloading += std::chrono::steady_clock::now() - start;
        state.ResumeTiming();
    }
    const double loads = static_cast<double>(state.iterations());
    state.counters["allocs_per_load"] = static_cast<double>(allocationCount() - before) / loads;
    state.counters["unload_ms"] = std::chrono::duration<double, std::milli>(unloading).count() / loads;
}

// With the source images decoded and the glyphs rendered by earlier loads; the skins and
// panels an earlier load painted went with its widgets.
static void BM_WidgetMenuLoadWarm(benchmark::State& state) { widgetMenuLoads(state, false); }
BENCHMARK(BM_WidgetMenuLoadWarm)->Unit(benchmark::kMillisecond);

// The same after the bitmap cache dropped everything it held: images are read and scaled,
// skins and boxes drawn again (the glyph caches stay warm).
static void BM_WidgetMenuLoadCold(benchmark::State& state) { widgetMenuLoads(state, true); }
BENCHMARK(BM_WidgetMenuLoadCold)->Unit(benchmark::kMillisecond);

// The widget menu laid out again after the game size changed.
static void BM_WidgetMenuRelayoutAfterResize(benchmark::State& state) {
    WidgetMenu menu;
    Ref<VxUI> ui = menu.load();
    Ref<VxSprite> screen = ui->getAsset("screen");
    bool large = false;
    const long before = allocationCount();
    for (auto _ : state) {
        large = !large;
        VxG::width = large ? 1600 : 1280;
        VxG::height = large ? 900 : 720;
        screen->set_width(VxG::width);
        screen->set_height(VxG::height);
        ui->postLoad(ui->get_data());
    }
    state.counters["allocs_per_relayout"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
    menu.unload(ui);
}
BENCHMARK(BM_WidgetMenuRelayoutAfterResize)->Unit(benchmark::kMicrosecond);
