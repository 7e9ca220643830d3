// Layout attributes: parsing a generated layout of 500 elements and reading every attribute
// through the typed readers, as the layout engine does when it builds a screen; and single
// numeric and Boolean reads, which must allocate nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "vexel/addons/ui/U.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// 500 elements of the kinds a layout holds, each with ids, positions, sizes, flags, colours
// and texts.
String layout() {
    String xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<data>\n";
    const char* kinds[] = {"button", "text", "chrome", "sprite", "checkbox"};
    for (int i = 0; i < 500; ++i) {
        const std::string n = std::to_string(i);
        xml += "  <" + std::string(kinds[i % 5]) + " id=\"item_" + n + "\" name=\"Item" + n + "\" x=\"" +
               std::to_string(i * 7 % 1280) + "\" y=\"" + std::to_string(i * 13 % 720) + "\" width=\"" +
               std::to_string(40 + i % 200) + ".5\" height=\"" + std::to_string(18 + i % 40) +
               "\" visible=\"" + (i % 3 ? "true" : "false") + "\" color=\"0xFF" + std::to_string(100000 + i) +
               "\" text=\"Label number " + n + "\" size=\"" + std::to_string(8 + i % 16) +
               "\" align=\"center\" border=\"outline\" border_size=\"1.5\" blend=\"normal\" "
               "slice9=\"6,6,11,11\"/>\n";
    }
    return xml + "</data>\n";
}

enum class Kind { TEXT, INT, FLOAT, BOOL, COLOR, LIST, BLEND };

Kind kindOf(std::string_view name) {
    if (name == "x" || name == "y" || name == "size") return Kind::INT;
    if (name == "width" || name == "height" || name == "border_size") return Kind::FLOAT;
    if (name == "visible") return Kind::BOOL;
    if (name == "color") return Kind::COLOR;
    if (name == "slice9") return Kind::LIST;
    if (name == "blend") return Kind::BLEND;
    return Kind::TEXT;
}

// Reads every attribute of every element with the reader of its kind; returns a checksum.
double readAll(const XmlNode& root) {
    double sum = 0;
    for (pugi::xml_node e = root.node().first_child(); e; e = e.next_sibling()) {
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            switch (kindOf(name)) {
                case Kind::INT: sum += U::xml_i(e, name); break;
                case Kind::FLOAT: sum += U::xml_f(e, name); break;
                case Kind::BOOL: sum += U::xml_bool(e, name); break;
                case Kind::COLOR: sum += U::xml_color(e, name)->get_blue(); break;
                case Kind::LIST: sum += U::xml_iArray(e, name)->size(); break;
                case Kind::BLEND: sum += static_cast<int>(U::xml_blend(e, name)); break;
                case Kind::TEXT: sum += U::xml_str(e, name, true).size(); break;
            }
        }
        sum += U::xml_name(e).size();
    }
    return sum;
}

const String& text() {
    static const String t = layout();
    return t;
}

}  // namespace

// Parse the layout and read all of its 500 x 15 attributes.
static void BM_UiXmlParseAndReadAll(benchmark::State& state) {
    for (auto _ : state) {
        XmlNode root = XmlNode::parse(text());
        benchmark::DoNotOptimize(readAll(root));
    }
    state.counters["elements"] = 500;
}
BENCHMARK(BM_UiXmlParseAndReadAll)->Unit(benchmark::kMillisecond);

// The reads alone, on a parsed layout.
static void BM_UiXmlReadAll(benchmark::State& state) {
    XmlNode root = XmlNode::parse(text());
    for (auto _ : state) benchmark::DoNotOptimize(readAll(root));
}
BENCHMARK(BM_UiXmlReadAll)->Unit(benchmark::kMicrosecond);

// One Int, Float and Boolean read of a late attribute: no allocation.
static void BM_UiXmlNumericAndBoolRead(benchmark::State& state) {
    XmlNode root = XmlNode::parse(text());
    pugi::xml_node e = root.node().last_child();
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationCount();
        benchmark::DoNotOptimize(U::xml_i(e, "size"));
        benchmark::DoNotOptimize(U::xml_f(e, "border_size"));
        benchmark::DoNotOptimize(U::xml_bool(e, "visible"));
        benchmark::DoNotOptimize(U::xml_i(e, "missing", 3));
        allocations += allocationCount() - before;
    }
    state.counters["allocs/read"] = double(allocations) / (4.0 * double(state.iterations()));
}
BENCHMARK(BM_UiXmlNumericAndBoolRead);
