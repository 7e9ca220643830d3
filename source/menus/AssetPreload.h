#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform {
class BitmapData;
}

namespace game {

class Song;

// Decodes what the next screen loads (a song's tracks, the images of its stage and cast, a
// menu's pictures) on worker threads while a screen runs its confirm timers and fades, so
// that the next screen's create finds them decoded instead of decoding them in one long
// frame. ready() (main thread) puts the sounds into the asset cache under their ids and
// hands the images over to the image loads (Assets::handOverBitmapData), which take each
// once. The workers only read files and decode; everything shared is touched on the main
// thread.
//
// Ids that are not assets of their kind, or are cached already, are skipped; one that does
// not decode is left for the screen's own load to report (and fall back). Images past a
// budget of decoded bytes are left to the screen too. A preload dropped before it is ready
// lets its workers finish the file at hand, skip the rest and throw the result away;
// dropped after, it withdraws the images no load took.
//
// In a running game each frame also hands over the images decoded so far and has the
// window's renderer make their textures, a few milliseconds of it a frame (none in the frame
// of a state switch): the next screen's first frame then finds its pictures on the GPU.
class AssetPreload {
public:
    // A solid bitmap a screen's makeGraphic call makes (see vexel::VxPreparedFills).
    struct Fill {
        platform::Int width = 0;
        platform::Int height = 0;
        uint32_t color = 0;
    };
    struct Ids {
        std::vector<platform::String> sounds;
        std::vector<platform::String> images;
    };
    // Decoded bytes of images one preload holds at most.
    static constexpr size_t IMAGE_BUDGET = size_t(256) << 20;

    // The fills are made (on the workers too) and prepared for the makeGraphic calls.
    explicit AssetPreload(const Ids& ids, const std::vector<Fill>& fills = {});
    // Sounds alone.
    explicit AssetPreload(std::vector<platform::String> sounds) : AssetPreload(Ids{std::move(sounds), {}}) {}
    ~AssetPreload();
    AssetPreload(const AssetPreload&) = delete;
    AssetPreload& operator=(const AssetPreload&) = delete;

    // What the play screen decodes as it opens a song of a week: the instrumental, the vocals
    // when asked, the week's pause musics.
    static std::vector<platform::String> playScreenTracks(const platform::String& song, platform::Int week,
                                                          bool voices);
    // The largest images the play screen's create decodes for a chart record (the "song"
    // object of a chart file) of a week: its stage's, its characters' and the player's death.
    static std::vector<platform::String> playScreenImages(const platform::Dynamic& chart, platform::Int week);
    // The same for a song, in the current asset level (from the play screen's own create).
    static std::vector<platform::String> playScreenImages(const Song& song);
    // The screen-sized solid bitmaps the play screen's create makes for a chart record: its
    // overlays and the dialogue box's fade.
    static std::vector<Fill> playScreenFills(const platform::Dynamic& chart);

    // Main thread: true once every asset is decoded or has failed; the decoded ones are in
    // the cache or handed over from the first call that returns true.
    bool ready();
    // Main thread: blocks until every asset is decoded or has failed, then as ready(). The
    // decodes of a screen's own create, side by side instead of one after the other.
    void wait();

    // Keeps a preload, and the images it handed over, past the screen that made it: until
    // the end of the `switches`-th state switch from now (the create of the screen the
    // images are for, after any screens it passes through). Without a game to switch
    // states, it is dropped at once.
    static void carry(std::unique_ptr<AssetPreload> preload, int switches = 1);
    // Drops every carried preload at once, with the images and fills no load took: for a game
    // that ends before the switches they wait for.
    static void dropCarried();

    // Preloads whose workers still run or whose results are still held, for tests.
    static size_t liveCount();

    // Milliseconds a frame spends on texture uploads, about (a band of a few MiB goes up in
    // any frame that has one to do).
    static constexpr double UPLOAD_MS_PER_FRAME = 4;
    // One frame's share for every preload alive: hands over the images decoded so far and
    // makes their textures within the budget. Called by the game once a frame.
    static void onFrame();

    // Main thread: hands over the images decoded and the fills made so far (each frame of a
    // running game does it too); the rest stay with the workers.
    void takeImages();
    // Main thread: every image handed over is on the GPU (or gone).
    bool uploaded() const { return _toUpload.empty(); }

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    // The images handed over and the fills prepared, to withdraw what no load took.
    std::vector<std::pair<platform::String, const platform::BitmapData*>> _handed;
    std::vector<const platform::BitmapData*> _fills;
    // Handed over and not yet on the GPU (a load may have taken and dropped one since).
    std::vector<platform::WeakRef<platform::BitmapData>> _toUpload;
    bool _ready = false;
};

}  // namespace game
