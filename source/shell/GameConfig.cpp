/*
 * Exposes the build constants by name through a registry that is built on the first call and then
 * shared by later ones. Each entry reads its constant through a callback that ignores the object
 * pointer, as the values are static.
 */
#include "source/shell/GameConfig.h"

#include <vector>

#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {
// Keeps the order of the triple, so a reader can index the array as arrowRGB is indexed.
platform::Dynamic tripleOf(const GameConfig::ColorTriple& t) {
    return platform::Dynamic::array({t[0], t[1], t[2]});
}
}  // namespace

const vexel::VxPropertyRegistry& GameConfig::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("GameConfig");
        vexel::VxProperty p;
        p.type = vexel::VxPropertyType::STRING;
        p.name = "PelloxVer";
        p.read = [](void*, platform::Dynamic& out) { out = platform::Dynamic(PelloxVer); };
        reg.add(p);
        // The STRING type set above still holds; name and reader are replaced.
        p.name = "PelloxUrl";
        p.read = [](void*, platform::Dynamic& out) { out = platform::Dynamic(PelloxUrl); };
        reg.add(p);
        vexel::VxProperty list;
        list.type = vexel::VxPropertyType::LIST;
        list.name = "arrowRGB";
        // One value per lane, each itself an array of three colours.
        list.getList = [](void*) {
            std::vector<vexel::VxValue> lanes;
            for (const ColorTriple& t : arrowRGB) lanes.emplace_back(tripleOf(t));
            return lanes;
        };
        reg.add(list);
        // Reuses the LIST entry, but this list is flat: three plain colours without nesting.
        list.name = "shieldRGB";
        list.getList = [](void*) {
            std::vector<vexel::VxValue> colors;
            for (uint32_t c : shieldRGB) colors.emplace_back(platform::Dynamic(c));
            return colors;
        };
        reg.add(std::move(list));
        return reg;
    }();
    return r;
}

}  // namespace game
