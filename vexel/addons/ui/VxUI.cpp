// VxUI: the event route, construction, the asset registry, focus, input delay and clean-up.
#include "vexel/addons/ui/VxUI.h"

#include <algorithm>

#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGrammar.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/addons/ui/XmlNodeObject.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

namespace {

// The drop-down menu is known by its registered class name, so that focus handling does
// not depend on the menu's own library.
Bool isDropDownMenu(VxSprite* sprite) {
    return sprite && sprite->propertyRegistry().isA("vexel.addons.ui.VxUIDropDownMenu");
}

// Gives the live member vector, or null for a null group or one whose inner group is gone. Writing
// through the pointer bypasses the group's own add and remove, so the writers in this code call
// membersWritten() afterwards and adjust `length` when they shorten the list.
std::vector<Ref<VxSprite>>* memberList(VxUIGroup* group) {
    return group && group->group ? &group->group->members : nullptr;
}

// Calls f at least once and keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty piece. Pieces are views into `text` and are not trimmed, so "a, b" yields " b"
// with its space.
template <class F>
void forEachPiece(std::string_view text, char separator, F&& f) {
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        // For "a,b" the first find gives 1, so the piece is substr(0, 1) and the next start is 2;
        // the second find gives npos, which takes the rest, "b", and ends the loop.
        f(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

}  // namespace

// [SECTION] The event route

IVxUIState* VxUI::getLeafUIState() {
    // Walks down the chain of sub-states to the innermost one. Only that one is considered: if it
    // is no UI state the answer is null, even when a state further up the chain is one.
    VxState* state = VxG::get_state();
    if (!state) return nullptr;
    while (state->subState) state = state->subState.get();
    // The one place where the leaf is asked whether it is a UI state.
    return dynamic_cast<IVxUIState*>(state);
}

// The route for widgets that know no receiver: the event goes to the leaf state, and without a UI
// leaf it is dropped silently.
void VxUI::event(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                 const VxUIParams* params) {
    if (IVxUIState* leaf = getLeafUIState()) leaf->getEvent(name, sender, data, params);
}

// The counterpart of event() that wants an answer. A default VxUIValue comes back when there is no
// UI leaf, so callers have to cope with an empty answer.
VxUIValue VxUI::request(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                        const VxUIParams* params) {
    IVxUIState* leaf = getLeafUIState();
    return leaf ? leaf->getRequest(name, sender, data, params) : VxUIValue();
}

void VxUI::forceFocus(Bool on, IVxUIWidget* widget) {
    if (IVxUIState* leaf = getLeafUIState()) leaf->forceFocus(on, widget);
}

// Asks the leaf state for its provider, not a container's _ptr_tongue; null means no UI leaf or a
// leaf without one, and the font helpers then work without translation.
std::shared_ptr<IFireTongue> VxUI::getTongue() {
    IVxUIState* leaf = getLeafUIState();
    return leaf ? leaf->get_tongue() : nullptr;
}

// The provider first maps the face to the one its locale uses; style and extension are then
// applied to the mapped name. Without a provider the face goes to U::font as given.
String VxUI::font(std::string_view face, const std::optional<String>& style,
                  const std::optional<String>& extension) {
    if (std::shared_ptr<IFireTongue> tongue = getTongue())
        return U::font(tongue->getFont(String(face)), style, extension);
    return U::font(face, style, extension);
}

// The provider may adjust the size for the given font file; without one the size comes back
// unchanged.
Int VxUI::fontSize(const String& file, Int size) {
    std::shared_ptr<IFireTongue> tongue = getTongue();
    return tongue ? tongue->getFontSize(file, size) : size;
}

// [SECTION] Construction and destruction

Ref<VxUI> VxUI::create(const XmlNode& data, IEventGetter* receiver, VxUI* parent,
                       std::shared_ptr<IFireTongue> provider, const String&, const Variables* variables) {
    // Loading waits until a Ref holds the container. During the load, code may take and release
    // further Refs to it, as getEvent does with `self`; without this first Ref, the release of
    // such a temporary one would delete the container halfway through.
    Ref<VxUI> ui = makeRef<VxUI>(receiver, parent, std::move(provider), variables);
    if (data) {
        try {
            ui->load(data);
        } catch (...) {
            // A load that throws leaves a half-built tree. destroy() empties the indexes and
            // releases the members before the exception goes on, so the caller never gets a partly
            // loaded container.
            ui->destroy();
            throw;
        }
    }
    return ui;
}

VxUI::VxUI(IEventGetter* receiver, VxUI* parent, std::shared_ptr<IFireTongue> provider,
           const Variables* variables)
    : VxUIGroup(0, 0), _ptr_tongue(std::move(provider)), _ptr(receiver), _superIndexUI(parent) {
    // The entries are copied into the container's own index, so a later setVariable here does not
    // write to the caller's set. They are in place before create() starts the load, which can
    // therefore already test them.
    if (variables)
        for (const auto& [key, value] : variables->entries()) _variable_index.set(key, value);
}

VxUI::~VxUI() = default;

// Empties the lookup tables filled from the layout. Variables are left out on purpose of this
// list: destroy() clears them separately, so a caller of clearIndexes() alone keeps their values.
void VxUI::clearIndexes() {
    _group_index.clear();
    _asset_index.clear();
    _tag_index.clear();
    _definition_index.clear();
    _mode_index.clear();
}

// The links are cut before the base class destroys the members. With _ptr null, getEvent and
// getRequest return at once, so an event a widget sends while being destroyed no longer reaches
// the receiver; with _superIndexUI null, lookups no longer climb to the parent.
void VxUI::destroy() {
    clearIndexes();
    _variable_index.clear();
    _ptr = nullptr;
    _superIndexUI = nullptr;
    _ptr_tongue = nullptr;
    _focus = nullptr;
    cursorLists.reset();
    _failure_checks.reset();
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
    _loadModes.clear();
    _data = XmlNode();
    VxUIGroup::destroy();
}

// [SECTION] Builders

const VxUI::Builder* VxUI::findBuilder(std::string_view type) {
    // The table is the one registerBuilder writes to. The result points into it and is null for a
    // type without a builder.
    const VxUIIndex<Builder>& table = builders();
    return table.find(type);
}

// Setting a type that is already there replaces its builder, so a later registration wins.
void VxUI::registerBuilder(const String& type, Builder builder) { builders().set(type, std::move(builder)); }

// [SECTION] Safe-input delay

void VxUI::update(Float elapsed) {
    // While the delay runs, the base update is skipped, so the members get no update and cannot
    // react to input. The step that passes the limit falls through and updates them at once.
    if (do_safe_input_delay) {
        // The engine's frame time, not the argument: a container updated by hand still
        // counts real steps.
        _safe_input_delay_elapsed += VxG::elapsed;
        // The comparison is strict. With a limit of 0.05 and frames of 0.02, the sums 0.02 and
        // 0.04 return early; 0.06 ends the delay and the members are updated in that same frame.
        if (_safe_input_delay_elapsed > safe_input_delay_time)
            do_safe_input_delay = false;
        else
            return;
    }
    VxUIGroup::update(elapsed);
}

// [SECTION] Receiver

Bool VxUI::get_isRoot() const {
    // A container is root when its receiver is the leaf state itself; one nested in another
    // container, with that container as receiver, is not. The answer can change while the program
    // runs, as opening a sub-state makes another state the leaf.
    if (!_ptr) return false;
    IVxUIState* leaf = getLeafUIState();
    // Both sides are compared as IEventGetter pointers. The cast makes the addresses comparable,
    // as an object with several bases can have a different address for each.
    return leaf && static_cast<IEventGetter*>(leaf) == _ptr;
}

void VxUI::getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                    const VxUIParams* params) {
    // The receiver hears the event before the nested containers do. Without a receiver nothing is
    // forwarded either, so a destroyed container stays silent.
    if (!_ptr) return;
    _ptr->getEvent(name, sender, data, params);
    // A nested container whose receiver is this one would hand "post_load" back here; it
    // goes on to the receiver again, but is forwarded only once.
    if (name != "post_load" || _forwardingPostLoad) return;
    // Collected first, as Refs: a handler may add or remove assets while the event is sent, which
    // would disturb a loop over the index itself, and the Refs keep the nested containers alive
    // until their turn.
    std::vector<Ref<VxUI>> nested;
    for (const auto& [key, asset] : _asset_index.entries())
        if (VxUI* ui = dynamic_cast<VxUI*>(asset.get())) nested.emplace_back(ui);
    if (nested.empty()) return;
    _forwardingPostLoad = true;
    // Keeps this container alive until the flag below is written back, even if a handler drops the
    // last outside reference to it.
    Ref<VxUI> self(this);
    // Only the event's name, sender and data are handed down; the params stay with the receiver. A
    // nested container then repeats the same steps for the containers inside it.
    for (const Ref<VxUI>& ui : nested) ui->getEvent("post_load", sender, data, nullptr);
    _forwardingPostLoad = false;
}

VxUIValue VxUI::getRequest(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                           const VxUIParams* params) {
    return _ptr ? _ptr->getRequest(name, sender, data, params) : VxUIValue();
}

// [SECTION] Asset registry

Bool VxUI::addAsset(const Ref<VxSprite>& asset, const String& key, const String& groupName, Bool recursive) {
    // A destroyed container takes nothing.
    if (_asset_index.contains(key) || !group) return false;
    // The registry accepts widgets only, and the test comes before the add, so a refused sprite is
    // neither shown nor registered.
    if (!asWidget(asset.get())) {
        VX_TRACE("VxUI", "addAsset", "not a widget: " + key);
        return false;
    }
    // This local `group` hides the member of the same name tested above. When no group has the
    // given name, the asset goes straight into this container and is still registered under its
    // key.
    if (Ref<VxUIGroup> group = getGroup(groupName, recursive))
        group->add(asset);
    else
        add(asset);
    // Registered last, once the asset has a place. A key that was already taken was refused at the
    // top, so an existing asset is not overwritten; replaceAsset is the way to exchange one.
    _asset_index.set(key, asset);
    return true;
}

// The container's own index wins over its ancestors, so a nested layout can reuse a parent's key
// and hide that asset. With `recursive` the search climbs the _superIndexUI chain until one
// matches or the chain ends.
Ref<VxSprite> VxUI::getAsset(std::string_view key, Bool recursive) const {
    if (const Ref<VxSprite>* found = _asset_index.find(key)) return *found;
    if (recursive && _superIndexUI) return _superIndexUI->getAsset(key, recursive);
    return nullptr;
}

Bool VxUI::hasAsset(std::string_view key, Bool recursive) const {
    if (_asset_index.contains(key)) return true;
    return recursive && _superIndexUI && _superIndexUI->hasAsset(key, recursive);
}

Ref<VxText> VxUI::getVxText(std::string_view key, Bool recursive) const {
    Ref<VxSprite> asset = getAsset(key, recursive);
    // Null both for an unknown key and for an asset that exists but is no VxText.
    return Ref<VxText>(dynamic_cast<VxText*>(asset.get()));
}

// Covers this container only, not its ancestors. It walks the same entries as getAssetKeys, so the
// two results match position by position as long as the index is not changed in between.
std::vector<Ref<VxSprite>> VxUI::getAllAssets() const {
    std::vector<Ref<VxSprite>> out;
    out.reserve(_asset_index.size());
    for (const auto& [key, asset] : _asset_index.entries()) out.push_back(getAsset(key));
    return out;
}

std::vector<String> VxUI::getAssetKeys() const {
    std::vector<String> out;
    out.reserve(_asset_index.size());
    for (const auto& entry : _asset_index.entries()) out.push_back(entry.first);
    return out;
}

std::optional<std::vector<Ref<VxSprite>>> VxUI::getAssetsWithTag(std::string_view tag) const {
    const std::vector<String>* ids = _tag_index.find(tag);
    // nullopt means that nothing was ever filed under the tag. An empty vector is a different
    // answer: ids are filed, but none of them leads to an asset at the moment.
    if (!ids || ids->empty()) return std::nullopt;
    std::vector<Ref<VxSprite>> out;
    // Tags store ids, not sprites, so each id is looked up now. One replaced by replaceAsset gives
    // the new sprite, and one that is no longer found is left out.
    for (const String& id : *ids)
        if (Ref<VxSprite> asset = getAsset(id)) out.push_back(std::move(asset));
    return out;
}

Ref<VxUIGroup> VxUI::getGroup(std::string_view key, Bool recursive) const {
    if (const Ref<VxUIGroup>* found = _group_index.find(key)) return *found;
    if (recursive && _superIndexUI) return _superIndexUI->getGroup(key, recursive);
    return nullptr;
}

Ref<VxUIGroup> VxUI::getAssetGroup(const std::optional<String>& key, VxSprite* asset) const {
    Ref<VxSprite> looked;
    // A given sprite takes precedence and the key is then ignored; the key is looked up only when
    // the sprite is null.
    if (!asset) {
        if (!key || key->empty()) return nullptr;
        looked = getAsset(*key);
        asset = looked.get();
    }
    if (!asset) return nullptr;
    // Compares by identity among the direct members of each named group; a sprite inside an
    // unnamed group within a named one is not found. The first match is returned. Null can
    // therefore also mean that the asset sits directly in the container, which is how sendTo reads
    // it.
    for (const auto& [name, group] : _group_index.entries()) {
        const std::vector<Ref<VxSprite>>* members = memberList(group.get());
        if (members && std::find(members->begin(), members->end(), asset) != members->end()) return group;
    }
    return nullptr;
}

Ref<VxSprite> VxUI::removeAsset(std::string_view key, Bool destroy) {
    // Not recursive: a container removes only what it registered itself. The Ref keeps the sprite
    // alive while the group and the index let go of it.
    Ref<VxSprite> asset = getAsset(key, false);
    if (!asset) return nullptr;
    // With `splice` set the slot is closed, not left empty. The sprite leaves the member list
    // before it is destroyed, so the group holds no destroyed member.
    replaceInGroup(asset.get(), nullptr, true);
    _asset_index.erase(key);
    // With `destroy` false the caller receives the detached sprite and becomes responsible for it.
    // Null otherwise, which is also the answer for an unknown key.
    if (!destroy) return asset;
    asset->destroy();
    return nullptr;
}

Ref<VxSprite> VxUI::replaceAsset(std::string_view key, const Ref<VxSprite>& replacement, Bool centerX,
                                 Bool centerY, Bool destroyOld) {
    const Ref<VxSprite>* held = _asset_index.find(key);
    if (!held) return nullptr;
    if (!replacement || !asWidget(replacement.get())) {
        VX_TRACE("VxUI", "replaceAsset", "the replacement of " + String(key) + " is no widget");
        return nullptr;
    }
    // A copy of the Ref, since `held` points into the index and the set() below overwrites that
    // entry; without the copy the old sprite could be freed before it is returned or destroyed.
    Ref<VxSprite> old = *held;
    // Centring keeps the middle in place: an old sprite at x 100, 80 wide, and a replacement 50
    // wide give 100 + (80 - 50) * 0.5 = 115, while one 120 wide gives 80. Without centring the
    // left edges coincide. The old coordinates already include any shift by the group, so they can
    // be taken over as they are.
    replacement->set_x(centerX ? old->x + (old->get_width() - replacement->get_width()) * 0.5 : old->x);
    replacement->set_y(centerY ? old->y + (old->get_height() - replacement->get_height()) * 0.5 : old->y);
    replaceInGroup(old.get(), replacement);
    _asset_index.set(key, replacement);
    // Null is returned after the old sprite is destroyed as well as on a refusal; only with
    // `destroyOld` false does the result tell the two apart.
    if (!destroyOld) return old;
    old->destroy();
    return nullptr;
}

// Puts `replacement` into the very slot of `old`, so the drawing order is kept. A null replacement
// either closes the gap, with `splice`, or leaves a null entry there and the length unchanged.
void VxUI::replaceInGroup(VxSprite* old, const Ref<VxSprite>& replacement, Bool splice) {
    // The member lists are written directly: no shift by the group's position, no bounds.
    auto replaceIn = [&](VxUIGroup* holder) {
        std::vector<Ref<VxSprite>>* members = memberList(holder);
        if (!members) return false;
        auto it = std::find(members->begin(), members->end(), old);
        if (it == members->end()) return false;
        if (!replacement && splice) {
            members->erase(it);
            // The group keeps its length apart from the vector, so a direct erase has to lower it
            // by hand; otherwise the group would count one member too many.
            --holder->group->length;
        } else {
            *it = replacement;
        }
        // Tells the group that its list was changed behind its back, after an exchange as well as
        // after an erase.
        holder->group->membersWritten();
        return true;
    };
    // Named groups are searched first and the container's own list last; the search ends at the
    // first holder, so at most one slot is changed.
    for (const auto& [name, group] : _group_index.entries())
        if (replaceIn(group.get())) return;
    replaceIn(this);
}

void VxUI::showThing(std::string_view key, Bool visibility, std::optional<Bool> active) {
    // An asset takes precedence over a group of the same name, and an unknown name is skipped.
    // Without `active` the active state is left alone, unlike in showAsset and showGroup, where it
    // follows the visibility.
    auto showOne = [&](std::string_view k) {
        Ref<VxSprite> thing = getAsset(k);
        if (!thing) thing = getGroup(k);
        if (!thing) return;
        thing->set_visible(visibility);
        if (active) thing->set_active(*active);
    };
    // The comma is tested before "*", so a "*" within a list is taken as a plain name. Names in a
    // list are not trimmed.
    if (key.find(',') != std::string_view::npos) {
        forEachPiece(key, ',', showOne);
    } else if (key == "*") {
        // Works on a copy of the keys, so changes to the registry made meanwhile do not disturb
        // the loop. It reaches registered assets, not groups by name. An asset whose key is "*" is
        // passed over, as the nested call would otherwise start this branch again without end.
        for (const String& k : getAssetKeys())
            if (k != "*") showThing(k, visibility, active);
    } else {
        showOne(key);
    }
}

void VxUI::showAsset(std::string_view key, Bool visibility, std::optional<Bool> active) {
    Ref<VxSprite> asset = getAsset(key, false);
    if (!asset) return;
    asset->set_visible(visibility);
    // An omitted `active` follows the visibility: hiding also stops the asset's updates, and
    // showing starts them again. Pass a value to set the two apart.
    asset->set_active(active.value_or(visibility));
}

void VxUI::showGroup(std::string_view key, Bool visibility, std::optional<Bool> active) {
    Ref<VxUIGroup> group = getGroup(key, false);
    if (!group) return;
    group->set_visible(visibility);
    group->set_active(active.value_or(visibility));
}

// Gives what set_visible returns for the flipped flag. An asset is tried before a group of the
// same name, and false is also the answer when neither exists, so the result alone does not prove
// that something was hidden.
Bool VxUI::toggleShow(std::string_view key) {
    if (Ref<VxSprite> asset = getAsset(key, false)) return asset->set_visible(!asset->visible);
    if (Ref<VxUIGroup> group = getGroup(key, false)) return group->set_visible(!group->visible);
    return false;
}

void VxUI::sendToFront(std::string_view name, Bool recursive) {
    if (Ref<VxSprite> asset = getAsset(name, recursive)) sendTo(asset.get(), 1);
}

void VxUI::sendToBack(std::string_view name, Bool recursive) {
    if (Ref<VxSprite> asset = getAsset(name, recursive)) sendTo(asset.get(), -1);
}

void VxUI::sendTo(VxSprite* asset, Int direction) {
    Ref<VxUIGroup> holder = getAssetGroup(std::nullopt, asset);
    // No named group holding the asset means that the container's own list is tried. The asset
    // moves only within the list that holds it, so it passes its siblings there but not the
    // members of other groups.
    std::vector<Ref<VxSprite>>* members = memberList(holder ? holder.get() : this);
    if (!members) return;
    auto it = std::find(members->begin(), members->end(), asset);
    // Both conditions are checked before anything is moved, so a direction other than -1 or 1
    // leaves the list untouched.
    if (it == members->end() || (direction != -1 && direction != 1)) return;
    // The Ref is moved out first, so erasing the slot does not release the sprite. In a list [a,
    // b, c], direction 1 on a gives [b, c, a], and -1 on c gives [c, a, b]; the end of the list is
    // the front. The length stays the same, so only membersWritten() is needed.
    Ref<VxSprite> moved = std::move(*it);
    members->erase(it);
    if (direction == -1)
        members->insert(members->begin(), std::move(moved));
    else
        members->push_back(std::move(moved));
    (holder ? holder.get() : this)->group->membersWritten();
}

void VxUI::addTags(const std::vector<String>& tags, const String& id) {
    for (const String& tag : tags) {
        // A tag's list is created on first use, and an id enters it once however often it is
        // tagged. The asset need not exist yet, since getAssetsWithTag looks ids up later.
        std::vector<String>* ids = _tag_index.find(tag);
        if (!ids) ids = &_tag_index.set(tag, {});
        if (std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
    }
}

// Resolves a reference from a layout such as "panel.right" to a number. `target` names the
// attribute being computed and `index` tells which end of a stretch is asked for; both matter only
// for some properties. -1 stands for a reference that cannot be resolved.
Float VxUI::getAssetProperty(Int index, std::string_view target, std::string_view str) const {
    std::string_view id = str;
    std::optional<std::string_view> property = std::string_view();
    // "panel.right" splits into the id "panel" and the property "right"; anything after a second
    // dot is dropped. Without a dot the property stays empty, which has a meaning of its own
    // below.
    if (const size_t dot = str.find('.'); dot != std::string_view::npos) {
        id = str.substr(0, dot);
        std::string_view rest = str.substr(dot + 1);
        property = rest.substr(0, rest.find('.'));
    }
    Ref<VxSprite> asset = getAsset(id);
    if (!asset) {
        // These words are tried only after the asset lookup, so an asset named "right" or "top"
        // hides the screen edge. Left and top are 0, right and bottom are the screen's size.
        if (id == "bottom" || id == "down") return screenHeight();
        if (id == "right") return screenWidth();
        if (id == "left" || id == "top" || id == "up") return 0;
        // A number is read whole: "12.5" is itself, not an id "12" with a property "5".
        if (uigrammar::isNumberText(str)) {
            const Float value = num::parseFloat(str);
            return std::isnan(value) ? -1 : value;
        }
        return -1;
    }
    if (!property) return 0;
    // A width or height target changes how an empty property and the centre properties below are
    // read.
    const bool w = target == "w" || target == "width";
    const bool h = target == "h" || target == "height";
    const Float x = asset->x, y = asset->y, width = asset->get_width(), height = asset->get_height();
    const std::string_view p = *property;
    if (p.empty()) {
        // A bare id in a stretch: index 0 is the left end and takes the asset's far edge, index 1
        // is the right end and takes its near edge, so the stretch runs between the two assets.
        // With x 100 and width 40, index 0 gives 140 and index 1 gives 100.
        if (w) return index == 0 ? x + width : index == 1 ? x : 0;
        // The same vertically: the bottom edge for index 0, the top edge for index 1.
        if (h) return index == 0 ? y + height : index == 1 ? y : 0;
        return 0;
    }
    if (p == "left" || p == "x") return x;
    if (p == "right") return x + width;
    if (p == "top" || p == "up" || p == "y") return y;
    if (p == "bottom" || p == "down") return y + height;
    // "center" takes its axis from the target, so it works only for widths and heights; "centerx"
    // and "centery" name the axis themselves and give 0 for those targets. With x 100 and width
    // 40, "center" for "w" and "centerx" for "x" are both 120.
    if (p == "center") return w ? x + width * 0.5 : h ? y + height * 0.5 : 0;
    if (p == "centerx") return w || h ? 0 : x + width * 0.5;
    if (p == "centery") return w || h ? 0 : y + height * 0.5;
    if (p == "width") return width;
    if (p == "height") return height;
    if (p == "halfwidth") return width * 0.5;
    if (p == "halfheight") return height * 0.5;
    // An unknown property of an existing asset counts as 0, whereas an unknown asset gives -1.
    return 0;
}

Int VxUI::thisWidth() { return VxG::width; }
Int VxUI::thisHeight() { return VxG::height; }

// [SECTION] Focus

IVxUIWidget* VxUI::set_focus(IVxUIWidget* widget) {
    // The old widget loses the focus before the new one gets it. When focus passes from one
    // drop-down menu to another, the suppression is first lifted and then set for the new menu;
    // the other way round, the lifting would undo it.
    if (_focus) {
        Ref<VxSprite> old = std::move(_focus);
        onFocusLost(asWidget(old.get()));
    }
    // Held as a Ref to the sprite, so the focused widget stays alive while it has the focus. A
    // null widget just clears the focus.
    _focus = Ref<VxSprite>(widgetSprite(widget));
    if (widget) onFocus(widget);
    return widget;
}

void VxUI::onFocus(IVxUIWidget* widget) {
    VxSprite* sprite = widgetSprite(widget);
    // Only an open choice of a drop-down menu needs the others to be quiet; focus on another kind
    // of widget changes nothing here.
    if (!isDropDownMenu(sprite) || !_sprites) return;
    // Iterates over a copy, so a setter that changes the member list cannot disturb the loop.
    const std::vector<Ref<VxSprite>> members = *_sprites;
    for (const Ref<VxSprite>& member : members) setWidgetSuppression(member.get(), sprite, true);
}

void VxUI::onFocusLost(IVxUIWidget* widget) {
    // The reverse of onFocus. No exception is passed, so the menu itself is released along with
    // the other clickables.
    if (!isDropDownMenu(widgetSprite(widget)) || !_sprites) return;
    const std::vector<Ref<VxSprite>> members = *_sprites;
    for (const Ref<VxSprite>& member : members) setWidgetSuppression(member.get(), nullptr, false);
}

// Walks the member tree and sets the skip flag on the clickables in it. Clickable is tested before
// group: a widget that is both gets the flag itself and its members are not visited. A sprite that
// is neither is left alone.
void VxUI::setWidgetSuppression(VxSprite* asset, VxSprite* exception, Bool suppressed) {
    if (!asset) return;
    if (IVxUIClickable* clickable = dynamic_cast<IVxUIClickable*>(asset)) {
        // The focused menu keeps its own button updates; otherwise it would be silenced together
        // with the widgets it is meant to shut out.
        if (asset == exception && isDropDownMenu(asset)) return;
        clickable->set_skipButtonUpdate(suppressed);
    } else if (VxUIGroup* group = dynamic_cast<VxUIGroup*>(asset)) {
        if (!group->get_sprites()) return;
        const std::vector<Ref<VxSprite>> members = *group->get_sprites();
        for (const Ref<VxSprite>& member : members) setWidgetSuppression(member.get(), exception, suppressed);
    }
}

// [SECTION] Localisation

namespace {
// Hands the provider to the containers nested at any depth. The VxUI test must come first, because
// a VxUI is also a VxUIGroup: as a plain group it would be walked through without storing the
// provider. set_tongue then continues inside it, while plain groups only pass the provider on.
void tongueSet(const std::vector<Ref<VxSprite>>* list, const std::shared_ptr<IFireTongue>& provider) {
    if (!list) return;
    const std::vector<Ref<VxSprite>> members = *list;
    for (const Ref<VxSprite>& member : members) {
        if (VxUI* ui = dynamic_cast<VxUI*>(member.get()))
            ui->set_tongue(provider);
        else if (VxUIGroup* group = dynamic_cast<VxUIGroup*>(member.get()))
            tongueSet(group->get_sprites(), provider);
    }
}
}  // namespace

const std::shared_ptr<IFireTongue>& VxUI::set_tongue(std::shared_ptr<IFireTongue> provider) {
    // Stored before it is handed down. Only the provider changes here: texts already built are not
    // loaded again by this call.
    _ptr_tongue = std::move(provider);
    tongueSet(_sprites, _ptr_tongue);
    return _ptr_tongue;
}

const String& VxUI::set_currMode(const String& mode) {
    // setMode does the work; the result is the mode in force afterwards, which need not be the one
    // asked for.
    setMode(mode);
    return _curr_mode;
}

// [SECTION] Clean-up

void VxUI::addToCleanup(const String& key) {
    // The list exists only until cleanup() or destroy() drops it; keys added after that are
    // ignored. A key is listed once, so the cache is asked to remove it once.
    if (!_assetsToCleanUp) return;
    if (std::find(_assetsToCleanUp->begin(), _assetsToCleanUp->end(), key) == _assetsToCleanUp->end())
        _assetsToCleanUp->push_back(key);
}

void VxUI::addToScaledAssets(const String& key) {
    // Follows the same rules as addToCleanup, but these keys are only recorded: cleanup() forgets
    // the list without removing their bitmaps.
    if (!_scaledAssets) return;
    if (std::find(_scaledAssets->begin(), _scaledAssets->end(), key) == _scaledAssets->end())
        _scaledAssets->push_back(key);
}

void VxUI::cleanup() {
    // Takes the listed bitmaps out of the shared cache. A sprite still using one would be
    // affected, so this belongs after the layout's sprites are done with them. Both lists are
    // dropped even without a bitmap cache, which makes a second call do nothing.
    if (_assetsToCleanUp && VxG::bitmap)
        for (const String& key : *_assetsToCleanUp) VxG::bitmap->removeByKey(key);
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
}

// [SECTION] Members by name

namespace {

// The members that take or answer elements of a layout document (XmlNodeObject.h: a node
// object, or XML text parsed into a document of its own).
void addNodeMembers(VxPropertyRegistry& reg) {
    using N = const XmlNode&;
    using S = std::optional<String>;
    // Results that are nodes are wrapped as objects before they leave, since a caller by name
    // cannot hold an XmlNode directly.
    auto node = [](const XmlNode& n) { return XmlNodeObject::wrap(n); };
    VxPropertyRegistry::Builder<VxUI>(reg)
        .method("load", [](VxUI& ui, N data) { ui.load(data); })
        .method("_loadThing", [](VxUI& ui, const String& type, N data) { return ui._loadThing(type, data); })
        .method("_loadThingGetInfo", [node](VxUI& ui, N data) { return node(ui.loadThingGetInfo(data)); })
        .method("_loadGlobals", [](VxUI& ui, N data, VxSprite* thing) { ui._loadGlobals(data, thing); })
        .method("_loadLayout", [](VxUI& ui, N data) { return ui._loadLayout(data); })
        .method("_postLoad", [](VxUI& ui, N data) { ui.postLoad(data); })
        .method("getDefinition",
                [node](VxUI& ui, const String& key, std::optional<Bool> recursive) {
                    // Optional parameters arrive as std::optional and get their defaults here, as
                    // default arguments of a C++ method do not apply to a call by name. A default
                    // changed in the C++ declaration has to be changed here as well.
                    return node(ui.getDefinition(key, recursive.value_or(true)));
                })
        .method("getMode",
                [node](VxUI& ui, const String& key, std::optional<Bool> recursive) {
                    return node(ui.getMode(key, recursive.value_or(true)));
                })
        .method("applyNodeConditionals",
                [node](VxUI& ui, N info) { return node(ui.applyNodeConditionals(info)); })
        .method(
            "applyNodeChanges",
            [node](VxUI& ui, N data, const String& name) { return node(ui.applyNodeChanges(data, name)); })
        .staticMethod("_loadTileRule", [](N data) { return VxUI::_loadTileRule(data); })
        .staticMethod("unparentXML", [node](N data) { return node(VxUI::unparentXML(data)); })
        .method("_loadRegion", [](VxUI& ui, N data) { return ui._loadRegion(data); })
        .method("_loadTileTest", [](VxUI& ui, N data) { return ui._loadTileTest(data); })
        .method("_loadWidth",
                [](VxUI& ui, N data, std::optional<Float> d, S str, S round) {
                    // A missing width falls back to 10, read from the attribute "width"; the
                    // height below works alike, while positions fall back to 0 and scales to 1.
                    return ui.loadWidth(data, d.value_or(10), str.value_or("width"), round.value_or(""));
                })
        .method("_loadHeight",
                [](VxUI& ui, N data, std::optional<Float> d, S str, S round) {
                    return ui.loadHeight(data, d.value_or(10), str.value_or("height"), round.value_or(""));
                })
        .method("_loadX",
                [](VxUI& ui, N data, std::optional<Float> d) { return ui.loadX(data, d.value_or(0)); })
        .method("_loadY",
                [](VxUI& ui, N data, std::optional<Float> d) { return ui.loadY(data, d.value_or(0)); })
        .method("_loadPointSize", [](VxUI& ui, N data) { ui._loadPointSize(data); })
        .method("_loadScale", [](VxUI& ui, N data, std::optional<Float> d,
                                 S str) { return ui.loadScale(data, d.value_or(1), str.value_or("scale")); })
        .method("_loadScaleX",
                [](VxUI& ui, N data, std::optional<Float> d) { return ui.loadScaleX(data, d.value_or(1)); })
        .method("_loadScaleY",
                [](VxUI& ui, N data, std::optional<Float> d) { return ui.loadScaleY(data, d.value_or(1)); })
        .method("getResizeRatio",
                [](VxUI& ui, N data, std::optional<Int> axis) {
                    return ui.getResizeRatio(data, axis.value_or(1));
                })
        // The bounds as [min_width, min_height, max_width, max_height]; null without any.
        .method("calcMaxMinSize",
                [](VxUI& ui, N data, std::optional<Float> width,
                   std::optional<Float> height) -> std::optional<std::vector<Float>> {
                    std::optional<VxUI::SizeBounds> b = ui.calcMaxMinSize(data, width, height);
                    if (!b) return std::nullopt;
                    return std::vector<Float>{b->min_width, b->min_height, b->max_width, b->max_height};
                })
        .method("_loadPosition", [](VxUI& ui, N data, VxSprite* thing) { ui._loadPosition(data, thing); })
        .method("_loadAnchor", [](VxUI& ui, N data) { return ui.loadAnchor(data); })
        .method("_alignThing",
                [](VxUI& ui, N data, std::optional<Bool> suppress) {
                    ui.alignThing(data, suppress.value_or(false));
                })
        .method("_loadString",
                [](VxUI& ui, N data, const String& attribute) { return ui.loadString(data, attribute); })
        .method("_loadColor",
                [](VxUI& ui, N data, S attribute, std::optional<Int> defaultValue) {
                    // Colours cross this border as plain integers in both directions. Without a
                    // default from the caller, the value with all 32 bits set is used.
                    return ui
                        .loadColor(data, attribute.value_or("color"),
                                   defaultValue ? VxColor(*defaultValue) : VxColor(0xFFFFFFFFu))
                        .toInt();
                })
        .method("_loadBorder", [](VxUI& ui, N data) { return ui.loadBorder(data); })
        .method("_loadFontFace", [](VxUI& ui, N data) { return ui.loadFontFace(data); })
        .method("_loadFontDef", [](VxUI& ui, N data) { return ui._loadFontDef(data); })
        .method("getLabelStyleFromData", [](VxUI& ui, N data) { return ui.getLabelStyleFromData(data); })
        .method("_loadText", [](VxUI& ui, N data) { return ui.loadText(data); })
        .method("_changeThing", [](VxUI& ui, N data) { ui.changeThing(data); })
        .method("_changeParamsThing", [](VxUI& ui, N data) { ui.changeParamsThing(data); })
        .method("_checkFailure", [](VxUI& ui, N data) { return ui.checkFailure(data); })
        .method("_loadTooltip", [](VxUI& ui, VxSprite* thing, N data) { ui.loadTooltip(thing, data); })
        .method("_loadCursor", [](VxUI& ui, N data) { ui._loadCursor(data); })
        .method("_loadTest", [](VxUI& ui, N data) { return ui.loadTest(data); })
        .method("_loadTestSub", [](VxUI& ui, N data) { return ui._loadTestSub(data); })
        .staticMethod("consolidateData",
                      [node](N data, N definition, std::optional<Bool> combine) {
                          return node(VxUI::consolidateData(data, definition, combine.value_or(false)));
                      })
        .method("loadScaledSrc",
                [](VxUI& ui, N data, S attribute, S scaleName, std::optional<Int> tilesW,
                   std::optional<Int> tilesH) {
                    return ui.loadScaledSrc(data, attribute.value_or("src"), scaleName.value_or("scale"),
                                            tilesW.value_or(1), tilesH.value_or(1));
                })
        .staticMethod("loadSmooth",
                      [](N data, Bool defaultValue) { return VxUI::loadSmooth(data, defaultValue); })
        .staticMethod("load9SliceSprite_scaleSub",
                      [](std::optional<std::vector<Int>> slice9, N data, S scaledKey, S attribute) {
                          return VxUI::load9SliceSprite_scaleSub(slice9, data, scaledKey,
                                                                 attribute.value_or("src"));
                      })
        .method("_load9SliceSprite",
                [](VxUI& ui, N data, S loadType) { return ui.load9SliceSprite(data, loadType.value_or("")); })
        .method("_loadSprite", [](VxUI& ui, N data) { return ui._loadSprite(data); })
        .method("_loadBox", [](VxUI& ui, N data) { return ui._loadBox(data); })
        .method("_loadLine", [](VxUI& ui, N data) { return ui.loadLine(data); })
        .method("_loadBar", [](VxUI& ui, N data) { return ui._loadBar(data); })
        .method(
            "_loadButton",
            [](VxUI& ui, N data, std::optional<Bool> setCallback, std::optional<Bool> isToggle, S loadCode) {
                return ui.loadButton(data, setCallback.value_or(true), isToggle.value_or(false),
                                     loadCode.value_or(""));
            })
        .method("formatButtonText",
                [](VxUI& ui, N data, VxSprite* button) { return ui.formatButtonText(data, button); })
        .method("_loadInputText", [](VxUI& ui, N data) { return ui.loadInputText(data); })
        .method("_loadCheckBox", [](VxUI& ui, N data) { return ui.loadCheckBox(data); })
        .method("_loadRadioGroup", [](VxUI& ui, N data) { return ui._loadRadioGroup(data); })
        .method("_loadTabMenu", [](VxUI& ui, N data) { return ui._loadTabMenu(data); });
}

}  // namespace

const VxPropertyRegistry& VxUI::staticProperties() {
    // Built once, on the first call, and shared by all instances afterwards. The parent registry
    // is obtained during the build, so it exists before this one refers to it.
    static const VxPropertyRegistry r = [] {
        // The conversion function turns a VxUI pointer into a VxUIGroup pointer, so members
        // registered by the parent can be used on a VxUI.
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<VxUI, VxUIGroup>);
        VxPropertyRegistry::Builder<VxUI>(reg)
            .field("do_safe_input_delay", &VxUI::do_safe_input_delay)
            .field("safe_input_delay_time", &VxUI::safe_input_delay_time)
            .field("failed", &VxUI::failed)
            .field("failed_by", &VxUI::failed_by)
            .readOnly("isRoot", &VxUI::get_isRoot)
            .readOnly("liveFilePath", [](VxUI& ui) { return ui.liveFilePath; })
            .field("_postLoaded", &VxUI::_postLoaded)
            .field("_pointX", &VxUI::_pointX)
            .field("_pointY", &VxUI::_pointY)
            .field("_safe_input_delay_elapsed", &VxUI::_safe_input_delay_elapsed)
            .prop(
                "currMode", [](VxUI& ui) { return ui.get_currMode(); },
                [](VxUI& ui, const String& mode) { ui.set_currMode(mode); })
            .readOnly("_curr_mode", [](VxUI& ui) { return ui.get_currMode(); })
            .object<VxSprite>("focus", [](VxUI& ui) { return widgetSprite(ui.get_focus()); })
            .method("getAsset",
                    [](VxUI& ui, const String& key, std::optional<Bool> recursive) {
                        return ui.getAsset(key, recursive.value_or(true));
                    })
            .method("hasAsset",
                    [](VxUI& ui, const String& key, std::optional<Bool> recursive) {
                        return ui.hasAsset(key, recursive.value_or(true));
                    })
            .method("getGroup",
                    [](VxUI& ui, const String& key, std::optional<Bool> recursive) {
                        return ui.getGroup(key, recursive.value_or(true));
                    })
            .method("getAssetKeys", &VxUI::getAssetKeys)
            .method("removeAsset",
                    [](VxUI& ui, const String& key, std::optional<Bool> destroy) {
                        // Destroys by default: a caller that wants to keep the sprite has to pass
                        // false, and otherwise gets null back.
                        return ui.removeAsset(key, destroy.value_or(true));
                    })
            .method("showThing",
                    [](VxUI& ui, const String& key, std::optional<Bool> visibility,
                       std::optional<Bool> active) { ui.showThing(key, visibility.value_or(true), active); })
            .method("showAsset", [](VxUI& ui, const String& key, Bool visibility,
                                    std::optional<Bool> active) { ui.showAsset(key, visibility, active); })
            .method("showGroup", [](VxUI& ui, const String& key, Bool visibility,
                                    std::optional<Bool> active) { ui.showGroup(key, visibility, active); })
            .method("toggleShow", [](VxUI& ui, const String& key) { return ui.toggleShow(key); })
            .method("sendToFront",
                    [](VxUI& ui, const String& name, std::optional<Bool> recursive) {
                        ui.sendToFront(name, recursive.value_or(true));
                    })
            .method("sendToBack",
                    [](VxUI& ui, const String& name, std::optional<Bool> recursive) {
                        ui.sendToBack(name, recursive.value_or(true));
                    })
            .method("getAssetProperty",
                    [](VxUI& ui, Int index, const String& target, const String& str) {
                        return ui.getAssetProperty(index, target, str);
                    })
            .method("setMode", [](VxUI& ui, const String& mode,
                                  std::optional<String> target) { ui.setMode(mode, target.value_or("")); })
            .method("getVariable",
                    [](VxUI& ui, const String& key, std::optional<Bool> recursive) {
                        return ui.getVariable(key, recursive.value_or(true));
                    })
            .method("setVariable", &VxUI::setVariable)
            .method("checkVariable",
                    [](VxUI& ui, const String& name, const String& value, const String& type,
                       std::optional<String> op, std::optional<Bool> recursive) {
                        // An omitted operator means equality; the variable is then searched in the
                        // ancestors too unless `recursive` is false.
                        return ui.checkVariable(name, value, type, op ? op : String("=="),
                                                recursive.value_or(true));
                    })
            .method("addToCleanup", &VxUI::addToCleanup)
            .method("addToScaledAssets", &VxUI::addToScaledAssets)
            .method("cleanup", &VxUI::cleanup)
            .staticMethod("thisWidth", &VxUI::thisWidth)
            .staticMethod("thisHeight", &VxUI::thisHeight)
            .method("screenWidth", &VxUI::screenWidth)
            .method("screenHeight", &VxUI::screenHeight)
            .method("_getDataSize",
                    [](VxUI& ui, const String& target, const String& str, std::optional<Float> defaultValue) {
                        return ui.getDataSize(target, str, defaultValue.value_or(0));
                    })
            .method("_getStretch", [](VxUI& ui, Int index, const String& target,
                                      const String& text) { return ui._getStretch(index, target, text); })
            .method("_doOperation",
                    [](VxUI&, Float value, const String& op, Float operand) {
                        // _doOperation takes a single character, but the operator arrives as text.
                        // Text of one character is passed on, as "+" is; an empty or longer one
                        // becomes the character 0.
                        return VxUI::_doOperation(value, op.size() == 1 ? op[0] : 0, operand);
                    })
            .method("doRound",
                    [](VxUI&, Float value, Int rounding) {
                        // Only 0 to 3 are turned into a Rounding. Another number gives the value
                        // back unrounded, so no undefined enumerator reaches doRound.
                        return rounding >= 0 && rounding <= 3
                                   ? VxUI::doRound(value, static_cast<Rounding>(rounding))
                                   : value;
                    })
            .method("_getAnchorPos", [](VxUI& ui, VxSprite* thing, const String& axis,
                                        const String& str) { return ui._getAnchorPos(thing, axis, str); })
            .method("_doAlign",
                    [](VxUI& ui, std::vector<String> objects, const String& axis, Float spacing, Bool resize,
                       VxPoint* bounds, std::optional<Bool> grow, std::optional<Bool> shrink) {
                        // The bounds arrive as a pointer that may be null, while _doAlign wants a
                        // reference, so a call without bounds aligns nothing. Growing and
                        // shrinking are both allowed unless switched off.
                        if (bounds)
                            ui._doAlign(objects, axis, spacing, resize, *bounds, grow.value_or(true),
                                        shrink.value_or(true));
                    })
            .staticMethod("_center",
                          [](VxSprite* thing, std::optional<Bool> x, std::optional<Bool> y) {
                              return VxUI::_center(thing, x.value_or(true), y.value_or(true));
                          })
            .staticMethod("_delta",
                          [](VxSprite* thing, std::optional<Float> dX, std::optional<Float> dY) {
                              VxUI::_delta(thing, dX.value_or(0), dY.value_or(0));
                          })
            .staticMethod(
                "_loadBitmapRect",
                [](const String& source, const String& rect) { return VxUI::_loadBitmapRect(source, rect); })
            .method("getText",
                    [](VxUI& ui, const String& flag, std::optional<String> context, std::optional<Bool> safe,
                       std::optional<String> code) {
                        return ui.getText(flag, context.value_or("data"), safe.value_or(true),
                                          code.value_or(""));
                    })
            .staticMethod("formatFromCode",
                          [](const String& text, std::optional<String> code) {
                              return VxUI::formatFromCode(text, code.value_or(""));
                          })
            .staticMethod(
                "font",
                [](const String& face, std::optional<String> style, std::optional<String> extension) {
                    // Calls by name get the ".ttf" extension and an empty style when they leave
                    // these out.
                    return VxUI::font(face, style.value_or(""), extension.value_or(".ttf"));
                })
            .staticMethod("fontSize", [](const String& file, Int size) { return VxUI::fontSize(file, size); })
            .staticMethod("fontStr", [](const String& face, std::optional<String> style) {
                return VxUI::fontStr(face, style.value_or(""));
            });
        // Added to the same registry before it is returned, so the members that work on layout
        // nodes are found by name just like those above.
        addNodeMembers(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
