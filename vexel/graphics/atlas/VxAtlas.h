#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/atlas/VxNode.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxAtlasFrames;
class VxGraphic;
class VxState;
class VxTileFrames;

// Packs bitmaps at run time into one growing, transparent bitmap. The layout is a tree of
// nodes: each insertion cuts an empty rectangle into a filled part of the bitmap's size plus
// `border` and the leftovers (guillotine cuts); when no empty rectangle fits, the whole tree
// grows to the right or downwards, up to maxWidth by maxHeight. The result is offered as an
// atlas frame collection over a graphic cached under `name`, per packed bitmap as image or
// tile frames, and as LibGDX atlas text.
//
// The atlas destroys itself when a new state is created, unless it is persistent and its
// graphic, when it has one, is still in use. It owns its tree and its pixels; the cache owns
// the graphic once made.
class VxAtlas : public RefCounted, public IVxDestroyable {
public:
    // A bitmap waiting in the queue.
    struct QueueRecord {
        Ref<platform::BitmapData> bmd;
        std::optional<String> keyStr;
    };

    static inline Ref<VxPoint> defaultMinSize = makeRef<VxPoint>(128, 128);
    static inline Ref<VxPoint> defaultMaxSize = makeRef<VxPoint>(1024, 1024);
    // Scratch values of the drawing.
    static inline platform::Point point;
    static inline platform::Matrix matrix;

    // Its rectangle starts at (0, 0) and is the atlas size; null once destroyed.
    Ref<VxNode> root;
    // The key of the atlas graphic in the cache, and the page name of the LibGDX text.
    String name;
    // Transparent pixels kept to the right of and below every packed bitmap.
    Int border = 1;
    Bool allowRotation = false;

    VxAtlas(String name, Bool powerOfTwo = false, Int border = 1, Bool rotate = false,
            const Ref<VxPoint>& minSize = nullptr, const Ref<VxPoint>& maxSize = nullptr);
    ~VxAtlas() override;

    // [SECTION] Packing
    // The node of the key: the one packed before, or the bitmap packed now; null without a key
    // or a bitmap, or when it cannot fit within maxWidth by maxHeight.
    Ref<VxNode> addNode(const VxGraphicAsset& source, const std::optional<String>& key = std::nullopt);
    // Packs the sheet re-spaced and bordered, and cuts it into tiles. With tileBorder, the
    // caller's tileSize grows by twice the border on each axis (the cell size on the sheet).
    Ref<VxTileFrames> addNodeWithSpacesAndBorders(const VxGraphicAsset& source,
                                                  const std::optional<String>& key,
                                                  const Ref<VxPoint>& tileSize,
                                                  const Ref<VxPoint>& tileSpacing = nullptr,
                                                  const Ref<VxPoint>& tileBorder = nullptr,
                                                  const Ref<VxRect>& region = nullptr);
    // Packs the pairs widest first (largest first with rotation); null, and nothing queued,
    // when the counts differ.
    VxAtlas* addNodes(const std::vector<Ref<platform::BitmapData>>& bitmaps,
                      const std::vector<std::optional<String>>& keys);
    VxAtlas* createQueue();
    VxAtlas* addToQueue(const Ref<platform::BitmapData>& data, const std::optional<String>& key);
    VxAtlas* generateFromQueue();
    void addFromAtlasObjects(std::vector<QueueRecord> records);

    // [SECTION] Reading
    // The atlas collection of the atlas graphic (made on first use); null while there are no
    // pixels yet. Bitmaps packed later add their frames to it at once.
    Ref<VxAtlasFrames> getAtlasFrames();
    Ref<VxNode> getNode(const String& key) const;
    Bool hasNodeWithName(const String& key) const { return getNode(key) != nullptr; }
    String getLibGdxData() const;
    // The keys in packing order.
    const std::vector<String>& keys() const { return _order; }

    // [SECTION] Lifecycle
    // Empties the atlas and drops its graphic from the cache; the settings, the queue and the
    // state-switch listener stay.
    void clear();
    void destroy() override;

    // [SECTION] Properties
    // The atlas graphic, made and cached on first use; null while there are no pixels yet.
    Ref<VxGraphic> get_graphic();
    const Ref<platform::BitmapData>& get_bitmapData() const { return _bitmapData; }
    Ref<platform::BitmapData> set_bitmapData(Ref<platform::BitmapData> value);
    Bool get_persist() const { return _persist; }
    Bool set_persist(Bool value);
    Bool get_powerOfTwo() const { return _powerOfTwo; }
    // Switching on rounds the root up to powers of two; false, with the flag unchanged, when
    // that would pass the maximum size.
    Bool set_powerOfTwo(Bool value);
    // The root's size (0 without a root); writing grows the root.
    Int get_width() const { return root ? root->get_width() : 0; }
    Int set_width(Int value);
    Int get_height() const { return root ? root->get_height() : 0; }
    Int set_height(Int value);
    Int get_minWidth() const { return _minWidth; }
    Int set_minWidth(Int value);
    Int get_minHeight() const { return _minHeight; }
    Int set_minHeight(Int value);
    // 0 or less: no limit in the fit tests.
    Int get_maxWidth() const { return _maxWidth; }
    Int set_maxWidth(Int value);
    Int get_maxHeight() const { return _maxHeight; }
    Int set_maxHeight(Int value);

    static Int getNextPowerOfTwo(Float number);

    // [SECTION] Steps of packing
    void initRoot();
    void wrapRoot();
    Ref<VxNode> insertFirstNodeInRoot(const Ref<platform::BitmapData>& data, const String& key);
    Ref<VxNode> tryInsert(const Ref<platform::BitmapData>& data, const String& key);
    // The smallest empty leaf that holds the size; null when none.
    Ref<VxNode> findNodeToInsert(Int insertWidth, Int insertHeight);
    Bool needToDivideHorizontally(const VxNode& node, Int insertWidth, Int insertHeight) const;
    // Cuts the node and returns its new first grandchild, which holds the bitmap when a key
    // is given.
    Ref<VxNode> divideNode(const Ref<VxNode>& node, Int insertWidth, Int insertHeight,
                           Bool divideHorizontally, const Ref<platform::BitmapData>& data = nullptr,
                           const std::optional<String>& key = std::nullopt, Bool rotated = false);
    Ref<VxNode> expand(const Ref<platform::BitmapData>& data, const String& key);
    void expandRoot(Int newWidth, Int newHeight, Bool divideHorizontally, Bool decide = false);
    void expandBitmapData();
    void addNodeToAtlasFrames(const Ref<VxNode>& node);
    void deleteSubtree(const Ref<VxNode>& node);
    Int bitmapSorter(const QueueRecord& a, const QueueRecord& b) const;
    void onClear(VxState* state);

private:
    Ref<platform::BitmapData> _bitmapData;
    Bool _persist = false;
    Bool _powerOfTwo = false;
    Int _minWidth = 128;
    Int _minHeight = 128;
    Int _maxWidth = 1024;
    Int _maxHeight = 1024;
    Ref<VxGraphic> _graphic;
    std::optional<std::vector<QueueRecord>> _tempStorage;
    // The filled node of every key, and the keys in packing order (the order of frames and
    // of the LibGDX regions).
    std::unordered_map<String, Ref<VxNode>> _nodes;
    std::vector<String> _order;
    // The walk of findNodeToInsert, kept between calls.
    std::vector<VxNode*> _stack;
    Bool _listening = false;

    void stopListening();
};

}  // namespace vexel
