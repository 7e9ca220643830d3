// VxUI: the loading pipeline of layout documents.
#include <algorithm>
#include <unordered_map>

#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// Loads in progress on the stack: nested layouts may bring in documents that nest layouts
// again, so the depth is bounded.
Int loadDepth = 0;

struct LoadDepth {
    LoadDepth() {
        // Tested before the count goes up: a constructor that throws gets no destructor call, so
        // the count would otherwise stay one too high.
        if (loadDepth >= VxUI::MAX_NESTING)
            throw Error("VxUI.load(): layouts nested more than " + std::to_string(VxUI::MAX_NESTING) +
                        " deep");
        ++loadDepth;
    }
    ~LoadDepth() { --loadDepth; }
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;
};

// Skins and panels that widgets let go of while a layout loads stay cached until the
// outermost load ends, so the next widget of the same look finds them.
struct HeldGraphics {
    // Keeps its own reference, so the hold ends on the same cache it began on even if the global
    // one is replaced during the load.
    Ref<BitmapFrontEnd> cache = VxG::bitmap;
    HeldGraphics() {
        if (cache) cache->beginHold();
    }
    ~HeldGraphics() {
        if (cache) cache->endHold();
    }
    HeldGraphics(const HeldGraphics&) = delete;
    HeldGraphics& operator=(const HeldGraphics&) = delete;
};

// The nesting of load_if blocks that one build or post-load pass follows.
constexpr Int MAX_BLOCK_DEPTH = 256;
// All text that injections may bring into one load.
constexpr size_t MAX_INJECTED_SIZE = VxUIDocumentCache::MAX_SIZE * 4;

// The build and post-load passes both recurse through load_if, and this turns a very deep document
// into an error before the stack runs out.
void checkBlockDepth(Int depth) {
    if (depth > MAX_BLOCK_DEPTH)
        throw Error("VxUI: load_if blocks nested more than " + std::to_string(MAX_BLOCK_DEPTH) + " deep");
}

bool hasElementChild(const XmlNode& node) { return static_cast<bool>(node.firstElement()); }

// Stands in for elements that other steps of the load deal with.
Ref<VxSprite> nothing(VxUI&, const XmlNode&, const XmlNode&) { return nullptr; }

}  // namespace

// [SECTION] Builders

VxUIIndex<VxUI::Builder>& VxUI::builders() {
    // Made on first use and never freed (builders may hold shared objects).
    static VxUIIndex<Builder>* table = [] {
        auto* t = new VxUIIndex<Builder>();
        // This builder and several below act on widgets that exist already and return null, which
        // tells _loadSub that there is nothing to name, add or place.
        t->set("align", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            ui.alignThing(data, true);
            return Ref<VxSprite>();
        });
        t->set("change", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            ui.changeThing(data);
            return Ref<VxSprite>();
        });
        t->set("failure", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            XmlNode check = data;
            // Only gathered here. The checks run at the end of postLoad, when sizes, positions and
            // the default mode are settled.
            check.unparent();
            if (!ui._failure_checks) ui._failure_checks.emplace();
            ui._failure_checks->push_back(std::move(check));
            return Ref<VxSprite>();
        });
        t->set("position", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            // Finds only what was built earlier in the document; the post-load pass handles
            // position elements again once all widgets exist.
            if (Ref<VxSprite> asset = ui.getAsset(U::xml_name(data))) ui._loadPosition(data, asset.get());
            return Ref<VxSprite>();
        });
        t->set("region", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            return Ref<VxSprite>(ui._loadRegion(data));
        });
        t->set("text", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            return Ref<VxSprite>(ui.loadText(data));
        });
        t->set("tile_test", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            return Ref<VxSprite>(ui._loadTileTest(data));
        });
        auto layout = [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            return Ref<VxSprite>(ui._loadLayout(data));
        };
        t->set("layout", layout);
        t->set("ui", layout);
        // Registered so that _loadThing finds a builder and does not go on to send a "ui_get:"
        // request for them.
        for (const char* passed : {"default", "group", "include", "inject", "load_if", "mode"})
            t->set(passed, nothing);
        addWidgetBuilders(*t);
        addControlBuilders(*t);
        addChoiceBuilders(*t);
        return t;
    }();
    return *table;
}

// [SECTION] load

void VxUI::load(const XmlNode& data) {
    // Entries of an earlier load are dropped first, even when there is no data to replace them.
    clearIndexes();
    // An empty load still reports that it finished, so a receiver waiting for the event is not
    // left hanging.
    if (!data) {
        _onFinishLoad();
        return;
    }
    LoadDepth depth;
    HeldGraphics held;
    // Held while loading: a receiver may drop the container from its state meanwhile.
    Ref<VxUI> self(this);
    // The bounds are worked out once at the end, not after every widget added.
    struct Bounds {
        VxUI& ui;
        const Bool automatic;
        explicit Bounds(VxUI& u) : ui(u), automatic(u.autoBounds) { u.autoBounds = false; }
        // Runs on every way out, early returns and exceptions included. Locals end in reverse
        // order, so this happens while self still holds the container.
        ~Bounds() {
            ui.autoBounds = automatic;
            if (automatic && ui.exists) ui.calcBounds();
        }
    } bounds(*this);

    // Made before anything is read from the document, so that elements can refer to "screen" by
    // name. A container with a _superIndexUI gets none of its own.
    if (!_superIndexUI) {
        auto screen = makeRef<VxUIRegion>(0, 0, VxG::width, VxG::height);
        screen->name = "screen";
        addAsset(screen, "screen");
        if (XmlNode override = data.child("screen_override"); override && loadTest(override)) {
            _loadPosition(override, screen.get());
            screen->set_width(loadWidth(override, VxG::width));
            screen->set_height(loadHeight(override, VxG::height));
        }
    }
    _data = data;

    // Injection comes first because it rewrites the tree in place: the definitions, groups and
    // widgets it brings in are then seen by every pass below. Includes add only definitions,
    // defaults and point sizes, and come before the document's own.
    injectAll(data);
    includeAll(data);
    if (data.child("point_size")) _loadPointSize(data);

    for (const XmlNode& definition : data.elements("definition")) {
        if (!loadTest(definition)) continue;
        const String id = U::xml_name(definition);
        // Included definitions and defaults share this index under these prefixes, so a plain
        // definition may not claim such a key.
        if (contains(id, "default:") || contains(id, "include:")) continue;
        _definition_index.set(id, unparentXML(definition));
    }
    // Written after the defaults of included documents and under the same keys, so the document's
    // own come last.
    for (const XmlNode& fallback : data.elements("default"))
        if (loadTest(fallback))
            _definition_index.set("default:" + U::xml_name(fallback), unparentXML(fallback));
    for (const XmlNode& variable : data.elements("variable")) {
        if (!loadTest(variable)) continue;
        const String id = U::xml_name(variable);
        if (!id.empty()) setVariable(id, U::xml_str(variable, "value"));
    }

    // Kept for postLoad, which looks through this list for the default mode after the widgets are
    // in place.
    _loadModes = data.elements("mode");
    for (const XmlNode& mode : _loadModes) {
        if (!loadTest(mode)) continue;
        // A mode without change nodes comes back as itself and leaves the document; a
        // changed copy is stored and the mode element stays.
        _mode_index.set(U::xml_name(mode), unparentXML(applyNodeConditionals(mode)));
    }

    // All groups are made and added before any other element, so a widget may name a group that
    // stands later in the document.
    for (const XmlNode& element : data.elements("group")) {
        if (!loadTest(element)) continue;
        const String id = U::xml_name(element);
        Ref<VxUIGroup> made;
        const String custom = U::xml_str(element, "custom");
        if (!custom.empty() && _ptr) {
            VxUIValue answer = _ptr->getRequest("ui_get_group:", this, VxUIValue(custom), nullptr);
            // An answer that is no group casts to null, and a plain group is made instead.
            made = Ref<VxUIGroup>(dynamic_cast<VxUIGroup*>(answer.widget.get()));
        }
        if (!made) made = makeRef<VxUIGroup>(0, 0);
        made->name = id;
        _group_index.set(id, made);
        // The request above runs a receiver's code, which may have destroyed this container.
        if (!group) return;
        add(made);
    }

    for (const XmlNode& child : data.elements()) {
        if (!group) return;
        _loadSub(child);
    }
    if (group) postLoad(data);
}

// Replaces each inject element directly under the root with copies of the named document's
// elements, until none is left. It takes the first one each time, so injects brought in by a
// document are resolved in turn. Injects deeper in the tree are not looked at.
void VxUI::injectAll(const XmlNode& root) {
    // The documents each inject element came through, so that a document that brings
    // itself back in, directly or round a loop, ends the load with an error.
    std::unordered_map<pugi::xml_node_struct*, std::vector<String>> chains;
    Int injections = 0;
    size_t injectedSize = 0;
    pugi::xml_node parent = root.node();
    while (pugi::xml_node inject = parent.child("inject")) {
        const String id = U::xml_name(inject);
        std::vector<String> chain;
        // An inject from the original document has no entry and starts with an empty chain. The
        // entry is removed along with its element, since a later node might be given the same
        // address and would inherit the wrong chain.
        if (auto it = chains.find(inject.internal_object()); it != chains.end()) {
            chain = std::move(it->second);
            chains.erase(it);
        }
        // If a injects b and b injects a, the second a arrives with the chain a, b and the error
        // reads "a > b > a". The same document injected twice side by side is no cycle, as each
        // has its own chain.
        if (std::find(chain.begin(), chain.end(), id) != chain.end()) {
            String loop;
            for (const String& step : chain) loop += step + " > ";
            throw Error("VxUI.load(): inject cycle: " + loop + id);
        }
        // A chain stops only loops; this also bounds documents that multiply by injecting several
        // others each. Names without a document count too.
        if (++injections > MAX_INJECTIONS)
            throw Error("VxUI.load(): more than " + std::to_string(MAX_INJECTIONS) + " injections");
        if (XmlNode document = VxUIDocumentCache::get(id)) {
            // Charged for each injection, so a document brought in three times counts three times.
            injectedSize += VxUIDocumentCache::sizeOf(id);
            if (injectedSize > MAX_INJECTED_SIZE)
                throw Error("VxUI.load(): the injected documents exceed " +
                            std::to_string(MAX_INJECTED_SIZE) + " bytes");
            chain.push_back(id);
            // The cached document is only read and its elements are copied. Inserting each copy
            // before the inject element keeps their order and puts them where that element stood.
            for (pugi::xml_node child = document.node().first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                pugi::xml_node inserted = parent.insert_copy_before(child, inject);
                if (std::string_view(inserted.name()) == "inject") chains[inserted.internal_object()] = chain;
            }
        }
        // Comes last because the element marks the insertion point. It goes even when its document
        // was not found, or the loop would meet it again forever.
        parent.remove_child(inject);
    }
}

void VxUI::includeAll(const XmlNode& root) {
    for (const XmlNode& include : root.elements("include")) {
        // A copy is needed here, unlike in injectAll, because definitions are taken out of the
        // tree below and the cached document must stay whole.
        XmlNode document = VxUIDocumentCache::copy(U::xml_name(include));
        if (!document) continue;
        // The prefix keeps these apart from the document's own definitions, and getDefinition
        // tries it only after the plain name.
        for (const XmlNode& definition : document.elements("definition"))
            _definition_index.set("include:" + U::xml_name(definition), unparentXML(definition));
        if (document.child("point_size")) _loadPointSize(document);
        for (const XmlNode& fallback : document.elements("default"))
            if (loadTest(fallback))
                _definition_index.set("default:" + U::xml_name(fallback), unparentXML(fallback));
    }
}

Ref<VxUI> VxUI::createUI(const XmlNode& data) { return create(data, this, this, _ptr_tongue, "", nullptr); }

// [SECTION] Building elements

void VxUI::_loadSub(const XmlNode& data, Int depth) {
    checkBlockDepth(depth);
    const String type = toLower(data.name());
    // The children are built as if they stood in place of the block. A failed test skips all of
    // them.
    if (type == "load_if") {
        if (loadTest(data) && hasElementChild(data))
            for (const XmlNode& child : data.elements()) _loadSub(child, depth + 1);
        return;
    }
    const String id = U::xml_name(data);
    Ref<VxUIGroup> target;
    // Looked up before the widget is built; an unknown name leaves the target null and the widget
    // goes into this container.
    if (std::optional<std::string_view> groupName = data.attribute("group")) target = getGroup(*groupName);

    Ref<VxSprite> widget = _loadThing(type, data);
    // Nothing is built, or a receiver destroyed this container meanwhile.
    if (!widget || !group) return;
    // Taken from the element as written, not from the version merged with its definitions.
    _loadGlobals(data, widget.get());
    if (!id.empty()) {
        _asset_index.set(id, widget);
        if (IVxUIWidget* w = asWidget(widget.get())) w->set_name(id);
        // Tags are stored against the id, so a widget without a name cannot have any.
        const String tags = U::xml_str(data, "tags");
        if (!tags.empty()) addTags(split(tags, ","), id);
    }
    loadTooltip(widget.get(), data);
    if (target && target->group)
        target->add(widget);
    else
        add(widget);
    // Done after the widget has joined its parent, so that the parent's own offset cannot shift a
    // position already worked out.
    _loadPosition(data, widget.get());
}

Ref<VxSprite> VxUI::_loadThing(const String& type, const XmlNode& data) {
    // Null means that the load test failed, and neither a builder nor the receiver is asked.
    XmlNode info = loadThingGetInfo(data);
    if (!info) return nullptr;
    if (const Builder* builder = findBuilder(type)) return (*builder)(*this, info, data);
    if (!_ptr) return nullptr;
    // The receiver gets the merged data as the main value and the element as written in the
    // parameters, just as a builder gets both.
    const VxUIParams params{VxUIValue(data)};
    VxUIValue answer = _ptr->getRequest("ui_get:" + type, this, VxUIValue(info), &params);
    // Only a widget counts as an answer.
    if (answer.widget && asWidget(answer.widget.get())) return answer.widget;
    return nullptr;
}

XmlNode VxUI::loadThingGetInfo(const XmlNode& data) {
    // Text and comment nodes have no attributes to merge, so passing one here is an error and not
    // an empty result.
    if (data.type() != pugi::node_element)
        throw Error(String("Bad node type, expected Element but found ") + XmlNode::typeName(data.type()));
    // The order matters: the default is merged first, so it may itself supply the use_def that
    // names the next definition. Conditionals are then applied to the merged result, and the load
    // test runs last, so it also sees conditions that came from a definition.
    XmlNode info = data;
    if (XmlNode fallback = getDefinition("default:" + String(data.name())))
        info = consolidateData(info, fallback, true);
    const String useDef = U::xml_str(info, "use_def", true);
    if (!useDef.empty()) info = consolidateData(info, getDefinition(useDef));
    info = applyNodeConditionals(info);
    return loadTest(info) ? info : XmlNode();
}

void VxUI::_loadGlobals(const XmlNode& data, VxSprite* thing) {
    if (!thing) return;
    // A missing attribute sets the standard value and does not keep the widget's own: one that
    // arrives hidden becomes visible unless the data says otherwise.
    thing->set_visible(U::xml_bool(data, "visible", true));
    thing->set_active(U::xml_bool(data, "active", true));
    thing->ID = U::xml_i(data, "num_id", 0);
    thing->set_alpha(U::xml_f(data, "alpha", 1.0));
}

Ref<VxUI> VxUI::_loadLayout(const XmlNode& data) {
    const String layoutName = U::xml_str(data, "name", true);
    const Float x = loadX(data), y = loadY(data);
    Ref<VxUI> ui = createUI(data);
    ui->set_x(x);
    ui->set_y(y);
    ui->name = layoutName;
    return ui;
}

Ref<VxUIRegion> VxUI::_loadRegion(const XmlNode& data) {
    // A region with no width or height is 10 by 10. With a width of 300 and bounds of 50 to 200 it
    // becomes 200 wide.
    std::optional<SizeBounds> bounds = calcMaxMinSize(data);
    Float w = num::toInt32(loadWidth(data, 10));
    Float h = num::toInt32(loadHeight(data, 10));
    if (bounds) {
        // Raised to the minimum, then lowered to the maximum.
        w = std::min(std::max(w, bounds->min_width), bounds->max_width);
        h = std::min(std::max(h, bounds->min_height), bounds->max_height);
        // Converted again because the bounds may have fractions, and a region's size is kept
        // whole.
        w = num::toInt32(w);
        h = num::toInt32(h);
    }
    auto region = makeRef<VxUIRegion>(0, 0, w, h);
    region->set_visible(U::xml_bool(data, "visible", true));
    return region;
}

// [SECTION] The post-load pass

void VxUI::postLoad(const XmlNode& data) {
    // Set before any work, so that an enclosing layout's pass can see that this one has had its
    // own.
    _postLoaded = true;
    // The children as they stand before the pass, in a list kept from one pass to the next.
    std::vector<XmlNode> children = std::move(_postLoadChildren);
    // The list was moved out of the member, so a pass that starts within this one gets a separate
    // list and cannot disturb the loop.
    children.clear();
    for (pugi::xml_node child = data.node().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && !data.document()->isHolder(child))
            children.emplace_back(data.document(), child);
    for (const XmlNode& child : children) {
        // Handling an element can run outside code that destroys the container.
        if (!group) break;
        _postLoadThing(toLower(child.name()), child);
    }
    // Drops the node handles but keeps the memory for the next pass.
    children.clear();
    _postLoadChildren = std::move(children);
    if (!group) return;

    const std::vector<XmlNode> modes = std::move(_loadModes);
    // With the modes taken out, a later post-load pass does not go back to the default mode.
    _loadModes.clear();
    for (const XmlNode& mode : modes) {
        // The first mode marked as default is applied and any others are ignored.
        if (!U::xml_bool(mode, "is_default", false)) continue;
        setMode(U::xml_name(mode));
        break;
    }

    if (_failure_checks) {
        const std::vector<XmlNode> checks = std::move(*_failure_checks);
        // Cleared before the checks run, so each is evaluated in one pass only.
        _failure_checks.reset();
        for (const XmlNode& check : checks) {
            if (checkFailure(check)) {
                // One failed check is enough; the rest are not evaluated.
                failed = true;
                break;
            }
        }
    }
    _onFinishLoad();
}

// The second visit to each element, now that every widget exists: sizes and positions may depend
// on widgets that stand later in the document. It follows load_if blocks as _loadSub does, so it
// reaches the same elements.
void VxUI::_postLoadThing(const String& type, const XmlNode& data, Int depth) {
    checkBlockDepth(depth);
    if (type == "load_if") {
        if (loadTest(data) && hasElementChild(data))
            for (const XmlNode& child : data.elements())
                _postLoadThing(toLower(child.name()), child, depth + 1);
        return;
    }
    if (!loadTest(data)) return;
    const String id = U::xml_name(data);
    const bool isGroup = type == "group";
    // Groups and widgets are held in separate indexes, so the element's type decides where its
    // name is looked up.
    Ref<VxSprite> asset = isGroup ? Ref<VxSprite>(getGroup(id)) : getAsset(id);

    if (type == "align") alignThing(data);
    if (type == "change") changeThing(data);
    if (type == "position") {
        if (asset) _loadPosition(data, asset.get());
        // A position element only moves its target; resizing and send_to belong to the widget's
        // own element.
        return;
    }
    if (type == "cursor") _loadCursor(data);
    if (!asset) return;

    if (!isGroup) {
        if (IResizable* resizable = dynamic_cast<IResizable*>(asset.get())) {
            Float ww = getDataSize("w", U::xml_attr(data, "width").value_or(std::string_view()));
            Float hh = getDataSize("h", U::xml_attr(data, "height").value_or(std::string_view()));
            // From here on 0 means that this side needs no change, either because no size was
            // given or because the widget already has it.
            if (ww == 0 || ww == resizable->get_width()) ww = 0;
            if (hh == 0 || hh == resizable->get_height()) hh = 0;
            if (std::optional<SizeBounds> bounds = calcMaxMinSize(data)) {
                if (ww != 0) {
                    // Equal minimum and maximum fix the side: a width of 300 with a maximum of 200
                    // becomes 200, and both bounds are set to it. A side left at 0 keeps its
                    // range.
                    ww = std::min(std::max(ww, bounds->min_width), bounds->max_width);
                    bounds->min_width = bounds->max_width = ww;
                }
                if (hh != 0) {
                    hh = std::min(std::max(hh, bounds->min_height), bounds->max_height);
                    bounds->min_height = bounds->max_height = hh;
                }
                resizeThing(asset.get(), *bounds);
            }
        }
        // Placed again from (0, 0) now that every widget exists, so offsets apply once.
        asset->set_x(asset->x - asset->x);
        asset->set_y(asset->y - asset->y);
        _loadPosition(data, asset.get());
    }
    // Read for groups too, which skip the resizing and placing above. Any other value leaves the
    // drawing order alone.
    const String place = U::xml_str(data, "send_to", true);
    if (place == "back" || place == "bottom")
        sendTo(asset.get(), -1);
    else if (place == "front" || place == "top")
        sendTo(asset.get(), 1);
    // A nested layout whose post-load pass has run already is not told again.
    if (!isGroup)
        if (VxUI* nested = dynamic_cast<VxUI*>(asset.get()); nested && !nested->_postLoaded)
            nested->getEvent("post_load", this, {}, nullptr);
}

// The last step of a load, so the receiver finds the default mode applied and the failed flag
// decided.
void VxUI::_onFinishLoad() {
    if (_ptr) _ptr->getEvent("finish_load", this, {}, nullptr);
}

// [SECTION] Definitions

XmlNode VxUI::getDefinition(std::string_view key, Bool recursive) const {
    // For "btn" the search takes this container's "btn", then whatever the enclosing containers
    // find, their included definitions among it, and last this container's "include:btn". An
    // inherited definition therefore wins over one this container only included.
    if (const XmlNode* found = _definition_index.find(key)) return *found;
    if (recursive && _superIndexUI)
        if (XmlNode inherited = _superIndexUI->getDefinition(key, recursive)) return inherited;
    // A key that has the prefix already is not given it twice, which ends the recursion.
    if (!contains(key, "include:")) return getDefinition("include:" + String(key), recursive);
    return {};
}

Int VxUI::_loadTileRule(const XmlNode& data) {
    // One hex digit for each direction: 0x10 is horizontal, 0x01 vertical, and "hv" gives both as
    // 0x11. Any other text, or none, means no tiling.
    const String tile = U::xml_str(data, "tile", true);
    if (tile == "h" || tile == "horizontal") return 0x10;
    if (tile == "v" || tile == "vertical") return 0x01;
    if (tile == "all" || tile == "both" || tile == "hv" || tile == "true" || tile == "vh") return 0x11;
    return 0;
}

XmlNode VxUI::unparentXML(XmlNode data) { return U::unparentXML(std::move(data)); }

}  // namespace vexel
