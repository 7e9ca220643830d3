/*
 * Packs many bitmaps into one large bitmap and finds them again by key. A binary tree of
 * rectangles tracks the space: a new bitmap goes into the smallest free leaf that holds it, or the
 * root grows to the right or downwards within the maximum size. Splitting a leaf also enlarges the
 * shared bitmap to the root's size, copies the pixels and records the node. The graphic and its
 * atlas frames are made on request, and nodes packed later are added to them. Clearing leaves an
 * empty atlas ready for use, while destroying leaves no root, so additions then return null.
 */
#include "vexel/graphics/atlas/VxAtlas.h"

#include <algorithm>
#include <cstdint>

#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/FrameAngle.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxSort.h"

namespace vexel {

using platform::BitmapData;

namespace {

// A power of two has a single bit set, and n & (n - 1) clears the lowest one: 8 & 7 is 0, but 12 &
// 11 is 8.
Bool isPowerOfTwo(Int n) { return n > 0 && (n & (n - 1)) == 0; }

// A null bitmap measures 0 by 0, which lets bitmapSorter place queued nulls after real bitmaps.
Int widthOf(const Ref<BitmapData>& b) { return b ? b->get_width() : 0; }
Int heightOf(const Ref<BitmapData>& b) { return b ? b->get_height() : 0; }

Ref<VxNode> emptyNode(VxAtlas* atlas, Float x, Float y, Float width, Float height) {
    return makeRef<VxNode>(VxRect::get(x, y, width, height), atlas);
}

}  // namespace

VxAtlas::VxAtlas(String name_, Bool powerOfTwo, Int border_, Bool rotate, const Ref<VxPoint>& minSize,
                 const Ref<VxPoint>& maxSize)
    : name(std::move(name_)) {
    // There is no root yet, so these setters only store values. initRoot has to follow them, since
    // it sizes the root from the minimum and the power-of-two flag.
    set_powerOfTwo(powerOfTwo);
    border = border_;
    const Ref<VxPoint>& least = minSize ? minSize : defaultMinSize;
    const Ref<VxPoint>& most = maxSize ? maxSize : defaultMaxSize;
    set_minWidth(num::toInt(least->x));
    set_minHeight(num::toInt(least->y));
    // A maximum that does not exceed the minimum is replaced by it: with a minimum of 256 and a
    // maximum of 128, the limit requested is 256.
    set_maxWidth(most->x > least->x ? num::toInt(most->x) : _minWidth);
    set_maxHeight(most->y > least->y ? num::toInt(most->y) : _minHeight);
    allowRotation = rotate;
    initRoot();
    if (VxG::signals) {
        // The signal is given a pointer to this atlas, so it must be removed before the atlas is
        // freed. _listening records whether there is anything to remove.
        VxG::signals->preStateCreate.add(this, &VxAtlas::onClear);
        _listening = true;
    }
}

VxAtlas::~VxAtlas() {
    // Unlike destroy, the destructor does not take the atlas's graphic out of the cache.
    stopListening();
    // Freed without recursion down a deep tree.
    if (root) deleteSubtree(root);
}

void VxAtlas::stopListening() {
    // Both destroy and the destructor come here; the flag makes the second call do nothing.
    if (_listening && VxG::signals) VxG::signals->preStateCreate.remove(this, &VxAtlas::onClear);
    _listening = false;
}

Int VxAtlas::getNextPowerOfTwo(Float number) {
    const Int n = num::toInt(number);
    // Zero and negative sizes give 1. A power of two is returned as it is, so 64 stays 64 while
    // 100 becomes 128.
    if (n <= 0) return 1;
    if (isPowerOfTwo(n)) return n;
    // Above 2^30 there is no larger Int power of two; the largest stands in.
    uint32_t p = 1;
    while (p < static_cast<uint32_t>(n) && p < (1u << 30)) p <<= 1;
    return static_cast<Int>(p);
}

// [SECTION] Packing

Ref<VxNode> VxAtlas::addNode(const VxGraphicAsset& source, const std::optional<String>& key_) {
    std::optional<String> key = VxAssets::resolveKey(source, key_);
    if (!key || !root) return nullptr;
    // A key that is already packed returns its node, and the bitmap passed with it is not compared
    // or copied.
    if (Ref<VxNode> node = getNode(*key)) return node;
    Ref<BitmapData> data = VxAssets::resolveBitmapData(source);
    if (!data) return nullptr;
    if (!root->left) return insertFirstNodeInRoot(data, *key);
    if (!root->right) return expand(data, *key);
    if (Ref<VxNode> node = tryInsert(data, *key)) return node;
    // expand hangs the new area in the root's right slot, which is taken here. Wrapping puts the
    // whole tree on the left of a new root of the same size and so frees that slot.
    wrapRoot();
    return expand(data, *key);
}

Ref<VxNode> VxAtlas::insertFirstNodeInRoot(const Ref<BitmapData>& data, const String& key) {
    if (!root || root->left) return nullptr;
    // The border is added once per axis, so it lies to the right of and below the image: 60 by 30
    // with a border of 1 needs 61 by 31.
    const Int insertWidth = data->get_width() + border;
    const Int insertHeight = data->get_height() + border;
    Int w = _powerOfTwo ? getNextPowerOfTwo(insertWidth) : insertWidth;
    Int h = _powerOfTwo ? getNextPowerOfTwo(insertHeight) : insertHeight;
    w = std::max(_minWidth, w);
    h = std::max(_minHeight, h);
    if (_powerOfTwo) {
        // Rounded a second time because the minimum itself need not be a power of two: a need of
        // 64 raised to a minimum of 100 becomes 128.
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    // A maximum of 0 or less means no limit on that axis. The test comes before the root is
    // resized, so a refusal leaves the tree unchanged.
    if ((_maxWidth > 0 && w > _maxWidth) || (_maxHeight > 0 && h > _maxHeight)) return nullptr;
    root->set_width(w);
    root->set_height(h);
    return divideNode(root, insertWidth, insertHeight,
                      needToDivideHorizontally(*root, insertWidth, insertHeight), data, key, false);
}

Bool VxAtlas::needToDivideHorizontally(const VxNode& node, Int insertWidth, Int insertHeight) const {
    // Cuts across the axis with more space left over, which keeps the larger remainder in one
    // piece. Equal leftovers give false, a split into upper and lower parts.
    return node.get_width() - insertWidth > node.get_height() - insertHeight;
}

Ref<VxNode> VxAtlas::divideNode(const Ref<VxNode>& node, Int insertWidth, Int insertHeight,
                                Bool divideHorizontally, const Ref<BitmapData>& data,
                                const std::optional<String>& key, Bool rotated) {
    if (!node) return nullptr;
    // Splits on two levels: a strip as wide (or as high) as the image, then the image's own
    // rectangle within that strip. A 61 by 31 image in a 128 by 64 node at 0, 0, divided
    // horizontally, gives a 61 by 64 strip and a free 67 by 64 node at x 61; in the strip the
    // image takes the top 31 rows and a free 61 by 33 node starts at y 31. A remainder of 0 gets
    // no node.
    const Int X = node->get_x(), Y = node->get_y(), W = node->get_width(), H = node->get_height();

    Ref<VxNode> firstChild, secondChild, secondGrandChild;
    if (divideHorizontally) {
        firstChild = emptyNode(this, X, Y, insertWidth, H);
        if (W - insertWidth > 0) secondChild = emptyNode(this, X + insertWidth, Y, W - insertWidth, H);
    } else {
        firstChild = emptyNode(this, X, Y, W, insertHeight);
        if (H - insertHeight > 0) secondChild = emptyNode(this, X, Y + insertHeight, W, H - insertHeight);
    }
    const Int fx = firstChild->get_x(), fy = firstChild->get_y();
    const Int fw = firstChild->get_width(), fh = firstChild->get_height();
    auto firstGrandChild = makeRef<VxNode>(VxRect::get(fx, fy, insertWidth, insertHeight), this,
                                           key.has_value(), key.value_or(String()), rotated);
    if (divideHorizontally) {
        if (fh - insertHeight > 0)
            secondGrandChild = emptyNode(this, fx, fy + insertHeight, insertWidth, fh - insertHeight);
    } else {
        if (fw - insertWidth > 0)
            secondGrandChild = emptyNode(this, fx + insertWidth, fy, fw - insertWidth, insertHeight);
    }
    firstChild->left = firstGrandChild;
    firstChild->right = secondGrandChild;
    node->left = firstChild;
    node->right = secondChild;

    // expandRoot and set_powerOfTwo call without key and data to shape the tree only; no pixels or
    // records change then.
    if (key && data) {
        // The root may have grown since the last copy, so the bitmap must catch up before pixels
        // are written at the new node.
        expandBitmapData();
        const Int gx = firstGrandChild->get_x(), gy = firstGrandChild->get_y();
        if (!rotated) {
            point.setTo(gx, gy);
            _bitmapData->copyPixels(data, data->get_rect(), point);
        } else {
            // A quarter turn clockwise, then moved so that the turned bitmap starts at the node.
            matrix.setTo(0, 1, -1, 0, data->get_height() + gx, gy);
            // For a 20 by 10 bitmap at node 0, 0, the point (x, y) lands at (10 - y, x), so the
            // result covers 10 by 20.
            _bitmapData->draw(data, &matrix, nullptr, platform::BlendMode::NORMAL, nullptr, false);
        }
        addNodeToAtlasFrames(firstGrandChild);
        // Guarded so that a key is listed once; getAtlasFrames and getLibGdxData walk this list to
        // keep packing order.
        if (!_nodes.count(*key)) _order.push_back(*key);
        _nodes[*key] = firstGrandChild;
    }
    return firstGrandChild;
}

Ref<VxNode> VxAtlas::tryInsert(const Ref<BitmapData>& data, const String& key) {
    Int insertWidth = data->get_width() + border;
    Int insertHeight = data->get_height() + border;
    Ref<VxNode> node = findNodeToInsert(insertWidth, insertHeight);
    Bool rotated = false;
    if (allowRotation) {
        Ref<VxNode> turned = findNodeToInsert(insertHeight, insertWidth);
        // The turned position wins only if the upright one has no leaf or needs a strictly larger
        // one. Areas are computed in 64 bits because the product of two Int sizes can overflow.
        if (turned && (!node || int64_t{node->get_width()} * node->get_height() >
                                    int64_t{turned->get_width()} * turned->get_height())) {
            node = turned;
            // From here on the sizes describe the turned image, as divideNode expects.
            std::swap(insertWidth, insertHeight);
            rotated = true;
        }
    }
    if (!node) return nullptr;
    return divideNode(node, insertWidth, insertHeight,
                      (node->get_width() - insertWidth) > (node->get_height() - insertHeight), data, key,
                      rotated);
}

Ref<VxNode> VxAtlas::findNodeToInsert(Int insertWidth, Int insertHeight) {
    VxNode* best = nullptr;
    int64_t bestArea = int64_t{_maxWidth} * _maxHeight + 1;
    // The stack is a member reused between calls, so each search has to start by emptying it.
    _stack.clear();
    VxNode* current = root.get();
    while (current) {
        if (current->get_isEmpty() && current->canPlace(insertWidth, insertHeight)) {
            const int64_t area = int64_t{current->get_width()} * current->get_height();
            // The strict comparison keeps the first of several equally small leaves, with left
            // subtrees searched before right ones.
            if (area < bestArea) {
                best = current;
                bestArea = area;
            }
        }
        VxNode* l = current->left.get();
        VxNode* r = current->right.get();
        // Descendants lie inside their parent's rectangle, so a child that cannot hold the image
        // rules out its whole subtree.
        const Bool canLeft = l && l->canPlace(insertWidth, insertHeight);
        const Bool canRight = r && r->canPlace(insertWidth, insertHeight);
        if (canLeft && canRight) {
            _stack.push_back(r);
            current = l;
        } else if (canLeft) {
            current = l;
        } else if (canRight) {
            current = r;
        } else if (!_stack.empty()) {
            current = _stack.back();
            _stack.pop_back();
        } else {
            current = nullptr;
        }
    }
    return Ref<VxNode>(best);
}

Ref<VxNode> VxAtlas::expand(const Ref<BitmapData>& data, const String& key) {
    // The right slot must be free; addNode wraps a full root before calling.
    if (!root || root->right) return nullptr;
    const Int w = data->get_width() + border;
    const Int h = data->get_height() + border;
    const Int R = root->get_width(), S = root->get_height();

    struct Candidate {
        Int width, height;
    };
    // Four ways to grow are compared by total area. With a 100 by 50 root and a 30 by 60 image, no
    // border and no rounding, right gives 130 by 60 (7800) and below gives 100 by 110 (11000);
    // turned, they give 160 by 50 and 100 by 80 (8000 each). Upright beats turned on the right,
    // turned beats upright below, and right wins with 7800 against 8000.
    Candidate right{R + w, std::max(S, h)};
    Candidate bottom{std::max(R, w), S + h};
    Candidate rightTurned = allowRotation ? Candidate{R + h, std::max(S, w)} : right;
    Candidate bottomTurned = allowRotation ? Candidate{std::max(R, h), S + w} : bottom;
    if (_powerOfTwo) {
        for (Candidate* c : {&right, &bottom, &rightTurned, &bottomTurned}) {
            c->width = getNextPowerOfTwo(c->width);
            c->height = getNextPowerOfTwo(c->height);
        }
    }
    auto fits = [this](const Candidate& c) {
        return (_maxWidth <= 0 || c.width <= _maxWidth) && (_maxHeight <= 0 || c.height <= _maxHeight);
    };
    // The limits are tested after rounding, since the rounded size is what the root will get.
    Bool canRight = fits(right);
    Bool canBottom = fits(bottom);
    const Bool canRightTurned = allowRotation && fits(rightTurned);
    const Bool canBottomTurned = allowRotation && fits(bottomTurned);
    if (!canRight && !canBottom && !canRightTurned && !canBottomTurned) return nullptr;

    auto area = [](const Candidate& c) { return int64_t{c.width} * c.height; };
    int64_t rightArea = area(right), bottomArea = area(bottom);
    Bool turnRight = false, turnBottom = false;
    if (canRightTurned && (!canRight || rightArea > area(rightTurned))) {
        right = rightTurned;
        rightArea = area(rightTurned);
        canRight = true;
        turnRight = true;
    }
    if (canBottomTurned && (!canBottom || bottomArea > area(bottomTurned))) {
        bottom = bottomTurned;
        bottomArea = area(bottomTurned);
        canBottom = true;
        turnBottom = true;
    }
    // A direction that does not fit is given an area one larger than the other's, so it loses the
    // comparison below even if its real area is smaller. Equal areas go to the right.
    if (canBottom && !canRight) rightArea = bottomArea + 1;
    if (canRight && !canBottom) bottomArea = rightArea + 1;

    if (bottomArea < rightArea) {
        const Int iw = turnBottom ? h : w, ih = turnBottom ? w : h;
        // Grows by exactly the image's size first, so that root->right is a strip the image fits
        // along one axis. The second expandRoot then adds any power-of-two rounding as free space;
        // without rounding it returns at once.
        expandRoot(std::max(R, iw), S + ih, false);
        Ref<VxNode> node = divideNode(root->right, iw, ih, true, data, key, turnBottom);
        expandRoot(bottom.width, bottom.height, false, true);
        return node;
    }
    const Int iw = turnRight ? h : w, ih = turnRight ? w : h;
    expandRoot(R + iw, std::max(S, ih), true);
    Ref<VxNode> node = divideNode(root->right, iw, ih, true, data, key, turnRight);
    expandRoot(right.width, right.height, false, true);
    return node;
}

void VxAtlas::expandRoot(Int newWidth, Int newHeight, Bool divideHorizontally, Bool decide) {
    // Neither size may be smaller than the old root's, as the old tree is placed whole inside the
    // new root.
    if (!root || (newWidth <= root->get_width() && newHeight <= root->get_height())) return;
    Ref<VxNode> old = root;
    root = emptyNode(this, 0, 0, newWidth, newHeight);
    // The caller's direction is replaced when decide is set.
    if (decide) divideHorizontally = needToDivideHorizontally(*root, old->get_width(), old->get_height());
    divideNode(root, old->get_width(), old->get_height(), divideHorizontally);
    // The split left a blank node of the old root's size at 0, 0. The old tree takes its place,
    // and its coordinates stay right because it does not move.
    root->left->left = old;
}

void VxAtlas::wrapRoot() {
    if (!root) return;
    Ref<VxNode> old = root;
    root = emptyNode(this, 0, 0, old->get_width(), old->get_height());
    root->left = old;
}

void VxAtlas::initRoot() {
    root = emptyNode(this, 0, 0, _powerOfTwo ? getNextPowerOfTwo(_minWidth) : _minWidth,
                     _powerOfTwo ? getNextPowerOfTwo(_minHeight) : _minHeight);
}

void VxAtlas::expandBitmapData() {
    if (!root) return;
    const Int W = root->get_width(), H = root->get_height();
    if (_bitmapData && _bitmapData->get_width() == W && _bitmapData->get_height() == H) return;
    auto fresh = makeRef<BitmapData>(W, H, true, 0x00000000);
    if (_bitmapData) {
        point.setTo(0, 0);
        // The old pixels go back at 0, 0 because the root grows only to the right and downwards,
        // so recorded node positions still match.
        fresh->copyPixels(_bitmapData, _bitmapData->get_rect(), point);
    }
    // The old bitmap may be disposed only after the copy above has read it.
    VxDestroyUtil::dispose(_bitmapData);
    set_bitmapData(fresh);
}

void VxAtlas::addNodeToAtlasFrames(const Ref<VxNode>& node) {
    // Until a graphic and its atlas frames exist there is nothing to update; getAtlasFrames adds
    // the earlier nodes later.
    if (!_graphic || !node || !node->filled) return;
    Ref<VxAtlasFrames> frames = _graphic->get_atlasFrames();
    if (!frames || frames->framesHash.count(node->key)) return;
    // The border belongs to the node but not to the frame. A turned node's source size is swapped
    // back: a 20 by 10 image stored as 10 by 20 reports 20 by 10.
    const Int w = node->get_width() - border, h = node->get_height() - border;
    Ref<VxPoint> sourceSize = node->rotated ? VxPoint::get(h, w) : VxPoint::get(w, h);
    frames->addAtlasFrame(VxRect::get(node->get_x(), node->get_y(), w, h), sourceSize, VxPoint::get(0, 0),
                          node->key,
                          node->rotated ? FrameAngle::ANGLE_COUNTERCLOCKWISE : FrameAngle::ANGLE_NONE);
}

// [SECTION] Queue

VxAtlas* VxAtlas::createQueue() {
    // Starting a queue discards records still waiting in an earlier one.
    _tempStorage.emplace();
    return this;
}

VxAtlas* VxAtlas::addToQueue(const Ref<BitmapData>& data, const std::optional<String>& key) {
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({data, key});
    return this;
}

VxAtlas* VxAtlas::generateFromQueue() {
    // The records are moved out, and addFromAtlasObjects closes the queue when it is done.
    if (_tempStorage) addFromAtlasObjects(std::move(*_tempStorage));
    return this;
}

VxAtlas* VxAtlas::addNodes(const std::vector<Ref<BitmapData>>& bitmaps,
                           const std::vector<std::optional<String>>& keys) {
    // Lists of different length give null before the queue is touched, so a chained call must
    // check the result.
    if (bitmaps.size() != keys.size()) return nullptr;
    createQueue();
    for (size_t i = 0; i < bitmaps.size(); ++i) addToQueue(bitmaps[i], keys[i]);
    return generateFromQueue();
}

Int VxAtlas::bitmapSorter(const QueueRecord& a, const QueueRecord& b) const {
    const Int aw = widthOf(a.bmd), ah = heightOf(a.bmd), bw = widthOf(b.bmd), bh = heightOf(b.bmd);
    // Larger images come first, measured by area when they may be turned, otherwise by width and
    // then height. A 30 by 10 image precedes a 20 by 50 one by width, but follows it by area (300
    // against 1000).
    if (allowRotation) {
        const int64_t d = int64_t{bw} * bh - int64_t{aw} * ah;
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    return aw == bw ? bh - ah : bw - aw;
}

void VxAtlas::addFromAtlasObjects(std::vector<QueueRecord> records) {
    VxSort::stableSort(records,
                       [this](const QueueRecord& a, const QueueRecord& b) { return bitmapSorter(a, b); });
    // The result of addNode is dropped, so an image that did not fit is noticed only by looking up
    // its key with getNode.
    for (const QueueRecord& record : records) addNode(record.bmd, record.keyStr);
    _tempStorage.reset();
}

// [SECTION] Tiles

Ref<VxTileFrames> VxAtlas::addNodeWithSpacesAndBorders(
    const VxGraphicAsset& source, const std::optional<String>& key_, const Ref<VxPoint>& tileSize,
    const Ref<VxPoint>& tileSpacing, const Ref<VxPoint>& tileBorder, const Ref<VxRect>& region) {
    std::optional<String> resolved = VxAssets::resolveKey(source, key_);
    if (!resolved) return nullptr;
    // The tile layout takes part in the key along with the sheet's own key, and the same key is
    // used for the lookup and the insertion below.
    const String key =
        VxG::bitmap->getKeyWithSpacesAndBorders(*resolved, tileSize, tileSpacing, tileBorder, region);
    // The packed sheet's cells are the tiles with their borders, however the node was found.
    auto enlarge = [&] {
        // Whole pixels, as the sheet was bordered.
        if (tileBorder && tileSize) {
            // This changes the caller's point: a 16 pixel tile with a border of 1 becomes 18.
            tileSize->x += 2 * num::toInt(tileBorder->x);
            tileSize->y += 2 * num::toInt(tileBorder->y);
        }
    };
    if (Ref<VxNode> node = getNode(key)) {
        enlarge();
        return node->getTileFrames(tileSize, tileSpacing, tileBorder);
    }
    Ref<BitmapData> data = VxAssets::resolveBitmapData(source);
    if (!data) return nullptr;
    data = VxBitmapDataUtil::addSpacesAndBorders(data, tileSize, tileSpacing, tileBorder, region);
    Ref<VxNode> node = addNode(data, key);
    if (!node) return nullptr;
    // Must wait until addSpacesAndBorders has used the original tile size. A failed insertion
    // returns earlier and leaves the caller's point as it was.
    enlarge();
    return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

// [SECTION] Reading

Ref<VxGraphic> VxAtlas::get_graphic() {
    if (_graphic) return _graphic;
    // Without pixels the cache makes no graphic.
    if (!_bitmapData || !VxG::bitmap) return nullptr;
    // Cached under the atlas's name, which is the key clear and destroy use to remove it.
    _graphic = VxG::bitmap->add(_bitmapData, false, name);
    if (_graphic) _graphic->persist = _persist;
    return _graphic;
}

Ref<VxAtlasFrames> VxAtlas::getAtlasFrames() {
    Ref<VxGraphic> graphic = get_graphic();
    if (!graphic) return nullptr;
    Ref<VxAtlasFrames> frames = graphic->get_atlasFrames();
    if (!frames) frames = makeRef<VxAtlasFrames>(graphic.get());
    // Picks up nodes packed before the graphic or its frames existed. The collection is obtained
    // first because addNodeToAtlasFrames looks it up through the graphic; keys it already has are
    // skipped.
    for (const String& key : _order) addNodeToAtlasFrames(_nodes[key]);
    return frames;
}

Ref<VxNode> VxAtlas::getNode(const String& key) const {
    auto it = _nodes.find(key);
    return it == _nodes.end() ? nullptr : it->second;
}

String VxAtlas::getLibGdxData() const {
    String data = "\n" + name + "\n" + "format: RGBA8888\n" + "filter: Linear,Linear\n" + "repeat: none\n";
    for (const String& key : _order) {
        // at() throws for an unknown key; _order and _nodes are filled and emptied together, so
        // each listed key has its node.
        const VxNode& node = *_nodes.at(key);
        const Int W = node.get_width(), H = node.get_height();
        const Int A = allowRotation ? H : W, B = allowRotation ? W : H;
        const String size = num::toString(A) + ", " + num::toString(B) + "\n";
        data += node.key + "\n";
        data += String("  rotate: ") + (node.rotated ? "true" : "false") + "\n";
        data += "  xy: " + num::toString(node.get_x()) + ", " + num::toString(node.get_y()) + "\n";
        data += "size: " + size;
        data += "orig: " + size;
        data += "  offset: 0, 0\n";
        data += "  index: -1\n";
    }
    return data;
}

// [SECTION] Lifecycle

void VxAtlas::deleteSubtree(const Ref<VxNode>& node) {
    if (!node) return;
    // Post-order (left subtree, right subtree, node) with an explicit stack: the tree may be
    // deeper than the call stack allows.
    std::vector<std::pair<Ref<VxNode>, Bool>> pending;
    pending.emplace_back(node, false);
    while (!pending.empty()) {
        // Taken out of the vector by value, because pop_back and the later insertions would
        // invalidate a reference into it.
        auto [current, childrenDone] = std::move(pending.back());
        pending.pop_back();
        if (childrenDone) {
            current->destroy();
            continue;
        }
        // Each node is met twice: first it goes back marked as done, beneath its children, and
        // when it surfaces again they have been destroyed and it can follow.
        pending.emplace_back(current, true);
        if (current->right) pending.emplace_back(current->right, false);
        if (current->left) pending.emplace_back(current->left, false);
    }
}

void VxAtlas::clear() {
    // The old tree is torn down before initRoot replaces root. The waiting queue and the state
    // listener are kept, unlike in destroy.
    deleteSubtree(root);
    initRoot();
    if (VxG::bitmap) VxG::bitmap->removeByKey(name);
    _bitmapData = nullptr;
    _nodes.clear();
    _order.clear();
    _graphic = nullptr;
}

void VxAtlas::destroy() {
    _tempStorage.reset();
    deleteSubtree(root);
    root = nullptr;
    if (VxG::bitmap) VxG::bitmap->removeByKey(name);
    _bitmapData = nullptr;
    _nodes.clear();
    _order.clear();
    _graphic = nullptr;
    // This can run from within the signal's own call, since onClear leads here.
    stopListening();
}

void VxAtlas::onClear(VxState*) {
    // A persistent atlas survives the state switch unless its graphic was made and has no users
    // left. One whose graphic was never requested stays.
    if (!_persist || (_graphic && _graphic->get_useCount() <= 0)) destroy();
}

// [SECTION] Properties

Ref<BitmapData> VxAtlas::set_bitmapData(Ref<BitmapData> value) {
    _bitmapData = value;
    // The existing graphic takes over the new bitmap and its size, so its holders need no new
    // graphic. Null is not passed on.
    if (value && _graphic) _graphic->set_bitmap(value);
    return value;
}

Bool VxAtlas::set_persist(Bool value) {
    _persist = value;
    if (_graphic) _graphic->persist = value;
    return value;
}

Bool VxAtlas::set_powerOfTwo(Bool value) {
    if (value && root && (!isPowerOfTwo(root->get_width()) || !isPowerOfTwo(root->get_height()))) {
        const Int w = getNextPowerOfTwo(root->get_width()), h = getNextPowerOfTwo(root->get_height());
        // If rounding would exceed a limit, the call returns false and keeps the previous setting
        // and root.
        if ((_maxWidth > 0 && w > _maxWidth) || (_maxHeight > 0 && h > _maxHeight)) return false;
        Ref<VxNode> old = root;
        root = emptyNode(this, 0, 0, w, h);
        // A packed tree is hung inside the larger root: 100 by 60 becomes 128 by 64, and the 28
        // spare columns outweigh the 4 spare rows, so the split is horizontal. An empty root is
        // simply replaced.
        if (old->left) {
            divideNode(root, old->get_width(), old->get_height(),
                       needToDivideHorizontally(*root, old->get_width(), old->get_height()));
            root->left->left = old;
        }
    }
    _powerOfTwo = value;
    return value;
}

Int VxAtlas::set_width(Int value) {
    // Only growth has an effect. The result is the requested width, rounded up if powers of two
    // are on, and not necessarily the width reached: a value above the maximum leaves the root
    // alone.
    if (value > get_width()) {
        if (_powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= _maxWidth && root && root->get_width() < value)
            expandRoot(value, root->get_height(),
                       needToDivideHorizontally(*root, root->get_width(), root->get_height()));
    }
    return value;
}

Int VxAtlas::set_height(Int value) {
    if (value > get_height()) {
        if (_powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= _maxHeight && root && root->get_height() < value)
            expandRoot(root->get_width(), value,
                       needToDivideHorizontally(*root, root->get_width(), root->get_height()));
    }
    return value;
}

Int VxAtlas::set_minWidth(Int value) {
    // A minimum above the maximum is refused and the old one returned. An accepted one also grows
    // an existing root that is narrower.
    if (value <= _maxWidth) {
        _minWidth = value;
        if (root && root->get_width() < value) set_width(value);
    }
    return _minWidth;
}

Int VxAtlas::set_minHeight(Int value) {
    if (value <= _maxHeight) {
        _minHeight = value;
        if (root && root->get_height() < value) set_height(value);
    }
    return _minHeight;
}

Int VxAtlas::set_maxWidth(Int value) {
    // The limit cannot drop below the minimum or below the root's present width, so what is
    // already packed stays within it.
    if (value >= _minWidth && (!root || root->get_width() <= value)) _maxWidth = value;
    return _maxWidth;
}

Int VxAtlas::set_maxHeight(Int value) {
    if (value >= _minHeight && (!root || root->get_height() <= value)) _maxHeight = value;
    return _maxHeight;
}

}  // namespace vexel
