/*
 * Makes a pack by running registered producers on several threads and writing what they hand over.
 * add ties contract paths to producers and must be finished before run, because workers read the
 * claims without a lock; mutex_ guards the results they share: written files, previews and errors.
 * A producer gets an Output, whose write checks the claim and passes the bytes to record. After
 * the workers have joined, run verifies the outputs, then clears old files, writes the manifests
 * and draws the contact sheet on one thread.
 */
#include "tools/packgen/core/Generator.h"

#include <mbedtls/sha256.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/assets/AssetManifest.h"

namespace packgen {

namespace fs = std::filesystem;

// [SECTION] Files

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk, with no line ending conversion.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file that already holds these bytes is left alone, so its modification time does not change.
// Otherwise the bytes go to a temporary file that is renamed over the target, so a failed write
// does not leave a half-written target.
void writeFileIfChanged(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    // Comparing sizes first avoids reading a file that cannot be equal.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == bytes.size()) {
        std::ifstream in(file, std::ios::binary);
        std::string old(bytes.size(), '\0');
        if (in.read(old.data(), std::streamsize(old.size())) && old == bytes) return;
    }
    fs::create_directories(file.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one file system.
    fs::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename. If the folder could not be created,
        // opening fails here and the flush test reports it.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, file, ec);
    if (ec) throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char sum[32];
    // The final 0 selects SHA-256; 1 would select SHA-224.
    mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sum, 0);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : sum) {
        // The high half of the byte comes first: 0xAF gives "a" and then "f", so 32 bytes make 64
        // digits.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// [SECTION] Output

Profile Output::profile() const { return g_.options_.profile; }
const Contract& Output::contract() const { return g_.contract_; }
const fs::path& Output::sourceDir() const { return g_.options_.sourceDir; }

const Entry& Output::entry(const std::string& path) const {
    const Entry* e = g_.contract_.find(path);
    // A row that is in the contract but belongs to another producer is refused as well, so a
    // producer cannot quietly depend on someone else's row.
    if (!e || std::find(paths_.begin(), paths_.end(), path) == paths_.end())
        throw std::runtime_error(path + " is not claimed by this producer");
    return *e;
}

void Output::write(const std::string& path, std::string_view bytes) {
    auto it = g_.claimed_.find(path);
    // A file has one claimant and no producer's list is empty, so equal path lists mean the same
    // producer.
    if (it == g_.claimed_.end() || g_.producers_[it->second].paths != paths_)
        throw std::runtime_error("writes " + path + ", which it did not claim");
    g_.record(path, bytes);
}

void Output::writePng(const std::string& path, const Image& image, double previewScale) {
    // Writing comes first, so an unclaimed path throws before a preview is stored.
    write(path, image.encodePng());
    preview(path, image, previewScale);
}

void Output::preview(const std::string& label, const Image& image, double scale) {
    constexpr double kCell = 300;
    // A scale of zero or less means fit into 300 pixels: 1280 x 720 gets 300 / 1280, about 0.23,
    // and an image already smaller stays at 1. Whole factors from 1 up repeat pixels to keep them
    // sharp; other factors are smoothed.
    if (scale <= 0) scale = std::min(1.0, kCell / std::max(image.width(), image.height()));
    Image thumb = scale >= 1 && std::floor(scale) == scale ? image.scaledNearest(int(scale))
                                                           : image.scaledSmooth(scale);
    // The lock is taken after the scaling, so workers can scale their images at the same time.
    std::lock_guard lock(g_.mutex_);
    g_.previews_.push_back({label, std::move(thumb)});
}

// [SECTION] Generator

Generator::Generator(Options options) : options_(std::move(options)) {
    contract_ = Contract::load(options_.contractFile.string());
}

void Generator::add(const std::string& module, std::vector<std::string> paths, Produce produce) {
    if (paths.empty()) throw std::runtime_error(module + ": a producer claims no path");
    // The producer's position once it is pushed below; claimed_ stores it so that write can find
    // the producer from a file.
    size_t index = producers_.size();
    for (const std::string& p : paths) {
        const Entry* e = contract_.find(p);
        if (!e) throw std::runtime_error(module + ": claims " + p + ", which the contract does not list");
        for (const std::string& f : e->files()) {
            if (claimed_.count(f))
                throw std::runtime_error(module + ": claims " + f + ", claimed already by " +
                                         producers_[claimed_[f]].module);
            claimed_[f] = index;
        }
    }
    producers_.push_back({module, std::move(paths), std::move(produce)});
    // Every file of a claimed entry is written through the producer's own path list.
    for (const std::string& p : producers_.back().paths)
        for (const std::string& f : contract_.find(p)->files())
            if (f != p) producers_.back().paths.push_back(f);
}

void Generator::record(const std::string& path, std::string_view bytes) {
    // Writing and hashing happen before the lock, so that slow work does not hold up other
    // workers. The lock covers just the shared records.
    writeFileIfChanged(options_.outDir / path, bytes);
    std::string sum = sha256Hex(bytes);
    std::lock_guard lock(mutex_);
    if (!writtenPaths_.insert(path).second) throw std::runtime_error(path + " written twice");
    written_.push_back({path, std::move(sum), bytes.size()});
}

int Generator::run() {
    const bool partial = !options_.only.empty();
    for (const Entry& e : contract_.entries) {
        // Embedded and pending rows need no producer, and manifests are made by writeManifests. A
        // partial run skips the coverage check altogether.
        if (e.embedded || !e.pending.empty() || e.kind == "manifest" || partial) continue;
        for (const std::string& f : e.files())
            if (!claimed_.count(f))
                errors_.push_back(f + ": no producer makes it (mark the row pending until one does)");
    }
    // Missing producers end the run before a worker starts, so nothing has been written yet.
    if (!errors_.empty()) {
        for (const std::string& err : errors_) std::fprintf(stderr, "packgen: %s\n", err.c_str());
        return 1;
    }

    std::vector<size_t> queue;
    // The filter is matched as a substring of the producer's first path; its other paths do not
    // select it.
    for (size_t i = 0; i < producers_.size(); ++i)
        if (!partial || producers_[i].paths.front().find(options_.only) != std::string::npos)
            queue.push_back(i);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add gives each queue position to exactly one worker. With three producers,
        // positions 0, 1 and 2 are handed out and any worker that draws 3 or more stops.
        for (size_t k; (k = next.fetch_add(1)) < queue.size();) {
            Producer& p = producers_[queue[k]];
            Output out(*this, p.paths);
            try {
                p.produce(out);
            } catch (const std::exception& ex) {
                // An exception that left a thread's function would end the whole process, so it is
                // noted here and the worker goes on with the next producer.
                std::lock_guard lock(mutex_);
                errors_.push_back(p.module + " (" + p.paths.front() + "): " + ex.what());
            }
        }
    };
    std::vector<std::thread> threads;
    // Eight jobs for three producers become three, and zero jobs or an empty queue become one. The
    // calling thread works too, so one thread fewer is started.
    int jobs = std::max(1, std::min<int>(options_.jobs, int(queue.size())));
    for (int i = 1; i < jobs; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    // All workers have joined, so the shared lists are read without the lock from here on.
    for (size_t i : queue)
        for (const std::string& f : producers_[i].paths)
            if (!writtenPaths_.count(f)) errors_.push_back(f + ": its producer did not write it");
    // Stopping here keeps a failed run from reaching removeStale, which would delete older files
    // that the failed producers did not rewrite.
    if (!errors_.empty()) {
        for (const std::string& err : errors_) std::fprintf(stderr, "packgen: %s\n", err.c_str());
        return 1;
    }
    try {
        // A partial run writes only some files, so to removeStale the rest of the pack would look
        // stale. Stale files must go before the manifests are written, since those are built by
        // scanning the folders.
        if (!partial) {
            removeStale();
            writeManifests();
        }
        writeContactSheet();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "packgen: %s\n", ex.what());
        return 1;
    }
    return 0;
}

void Generator::removeStale() {
    std::error_code ec;
    std::vector<fs::path> stale;
    // Just these folders are searched, so the preview sheets at the top of the output folder are
    // kept.
    for (const char* top : {"assets", "manifest", "vexel"}) {
        fs::path base = options_.outDir / top;
        if (!fs::is_directory(base, ec)) continue;
        for (auto& it : fs::recursive_directory_iterator(base, ec)) {
            if (!it.is_regular_file(ec) && !it.is_symlink(ec)) continue;
            // The generic form uses forward slashes on every platform, to match the paths in
            // writtenPaths_.
            std::string rel = it.path().lexically_relative(options_.outDir).generic_string();
            // This run's manifests are not written yet, so that folder is left to writeManifests,
            // which clears it itself.
            if (!writtenPaths_.count(rel) && !rel.starts_with("manifest/")) stale.push_back(it.path());
        }
    }
    // Deleting after the walk keeps the directory iterator from running over a changing tree.
    for (const fs::path& p : stale) fs::remove(p, ec);
}

void Generator::writeManifests() {
    std::vector<platform::AssetManifest::Folders> libraries;
    for (const auto& [name, folder] : contract_.libraries) libraries.push_back({name, {folder}});
    std::vector<std::string> skipped;
    auto manifests = platform::AssetManifest::scanLibraries(options_.outDir.string(), libraries, &skipped);
    // The first file the scan skipped ends the run, before any manifest is written.
    for (const std::string& s : skipped) throw std::runtime_error("manifest: " + s);
    std::error_code ec;
    std::set<std::string> current;
    for (const auto& m : manifests) {
        std::string path = "manifest/" + m.name + ".json";
        if (!contract_.find(path)) throw std::runtime_error(path + ": the contract does not list it");
        record(path, m.toJson());
        current.insert(path);
    }
    fs::path dir = options_.outDir / "manifest";
    for (auto& it : fs::directory_iterator(dir, ec)) {
        std::string rel = "manifest/" + it.path().filename().string();
        // Removes what is left from libraries that no longer produce a manifest.
        if (!current.count(rel)) fs::remove(it.path(), ec);
    }
}

void Generator::writeContactSheet() {
    if (previews_.empty()) return;
    if (!options_.scenesDir.empty()) {
        // "scene: pigomania, player sings" -> pigomania-player-sings.png
        fs::create_directories(options_.scenesDir);
        for (const Preview& p : previews_) {
            if (!p.label.starts_with("scene: ")) continue;
            std::string name;
            // The prefix is 7 characters long. A run of other characters gives one hyphen, because
            // a second is not added after the first, and none is put at the start.
            for (char c : p.label.substr(7)) {
                if (std::isalnum(static_cast<unsigned char>(c)))
                    name += c;
                else if (!name.empty() && name.back() != '-')
                    name += '-';
            }
            writeFileIfChanged(options_.scenesDir / (name + ".png"), p.image.encodePng());
        }
    }
    // Threads finish in varying order; sorting by label gives the sheet a steady layout.
    std::sort(previews_.begin(), previews_.end(),
              [](const Preview& a, const Preview& b) { return a.label < b.label; });
    // Shelves of thumbnails, each with its file name below it.
    constexpr int kWidth = 1920, kGap = 12, kLabel = 16;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, shelf = 0;
    for (const Preview& p : previews_) {
        // Narrow thumbnails still take 120 pixels, which leaves room for their labels.
        int w = std::max(p.image.width(), 120);
        // With thumbnails 300 wide, x runs 12, 324, 636 and so on to 1572, where 1572 + 300 + 12 =
        // 1884 still fits. The seventh would need 2196, so it opens a new shelf below the tallest
        // image of this one.
        if (x + w + kGap > kWidth) {
            x = kGap;
            y += shelf + kLabel + kGap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        shelf = std::max(shelf, p.image.height());
    }
    int height = y + shelf + kLabel + kGap;
    Image sheet(kWidth, height);
    Canvas cr(sheet);
    // A checkerboard shows transparency.
    for (int ty = 0; ty < height; ty += 16)
        for (int tx = 0; tx < kWidth; tx += 16) {
            double v = ((tx / 16 + ty / 16) % 2) ? 0.22 : 0.28;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_rectangle(cr, tx, ty, 16, 16);
            cairo_fill(cr);
        }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (size_t i = 0; i < previews_.size(); ++i) {
        const Preview& p = previews_[i];
        cairo_set_source_surface(cr, p.image.surface(), places[i].x, places[i].y);
        // Setting a source surface creates a new pattern, so the filter has to be set again for
        // each thumbnail.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        std::string label = p.label;
        if (label.starts_with("assets/")) label = label.substr(7);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.85);
        // The text's baseline lies 12 pixels below the image, inside the 16 reserved for the
        // label.
        cairo_move_to(cr, places[i].x, places[i].y + p.image.height() + 12);
        cairo_show_text(cr, label.c_str());
    }
    writeFileIfChanged(options_.outDir / "pack-preview.png", sheet.encodePng());
    // A half-size copy, small enough to keep in the repository's docs.
    writeFileIfChanged(options_.outDir / "pack-preview-small.png", sheet.scaledSmooth(0.5).encodePng());
}

}  // namespace packgen
