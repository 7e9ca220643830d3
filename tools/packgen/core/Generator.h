#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/packgen/core/Contract.h"
#include "tools/packgen/core/Image.h"

namespace packgen {

enum class Profile { Smoke, Full };

class Generator;

// What a producer writes through: the files it claimed, under the pack's root. Writes of a
// file the producer did not claim are refused, so every file of the pack has its contract
// row. Files whose bytes did not change are left alone (their times too).
class Output {
public:
    Profile profile() const;
    bool smoke() const { return profile() == Profile::Smoke; }
    const Contract& contract() const;
    // The contract row of a claimed path (for a Sparrow atlas: its PNG path).
    const Entry& entry(const std::string& path) const;
    // The first path the producer claimed.
    const Entry& entry() const { return entry(paths_.front()); }
    const std::vector<std::string>& paths() const { return paths_; }
    // The repository's root, for hand-written data.
    const std::filesystem::path& sourceDir() const;

    void write(const std::string& path, std::string_view bytes);
    void writeText(const std::string& path, std::string_view text) { write(path, text); }
    // Writes the PNG and puts the image on the contact sheet, scaled by previewScale
    // (0: fit the sheet's cell).
    void writePng(const std::string& path, const Image& image, double previewScale = 0);
    // Adds an image to the contact sheet only.
    void preview(const std::string& label, const Image& image, double scale = 0);

private:
    friend class Generator;
    Output(Generator& g, std::vector<std::string> paths) : g_(g), paths_(std::move(paths)) {}
    Generator& g_;
    std::vector<std::string> paths_;
};

using Produce = std::function<void(Output&)>;

// Walks the contract: every row that is not pending needs one producer, every producer makes
// only contract rows. Runs the producers on several threads, then writes the manifests of the
// libraries, the hash list and the contact sheet, and removes files no producer wrote.
class Generator {
public:
    struct Options {
        Profile profile = Profile::Smoke;
        std::filesystem::path sourceDir;  // the repository
        std::filesystem::path outDir;     // the pack's root (assets/, manifest/ below it)
        std::filesystem::path contractFile;
        int jobs = 4;
        std::string only;                 // run only producers whose first path contains this text
        std::filesystem::path scenesDir;  // when set, the review scenes are written there as PNGs
    };

    explicit Generator(Options options);

    // A module claims contract paths (for a Sparrow atlas its PNG path, which also covers the
    // XML) and gives the function that writes them. Paths must be claimed once.
    void add(const std::string& module, std::vector<std::string> paths, Produce produce);
    void add(const std::string& module, const std::string& path, Produce produce) {
        add(module, std::vector<std::string>{path}, std::move(produce));
    }

    const Contract& contract() const { return contract_; }
    const Options& options() const { return options_; }

    // Returns 0 on success; errors go to stderr with the path they concern.
    int run();

    struct Written {
        std::string path;
        std::string sha256;
        size_t size = 0;
    };
    const std::vector<Written>& written() const { return written_; }

private:
    friend class Output;
    struct Producer {
        std::string module;
        std::vector<std::string> paths;
        Produce produce;
    };
    struct Preview {
        std::string label;
        Image image;
    };

    void record(const std::string& path, std::string_view bytes);
    void writeManifests();
    void writeContactSheet();
    void removeStale();

    Options options_;
    Contract contract_;
    std::vector<Producer> producers_;
    std::map<std::string, size_t> claimed_;  // file -> producer
    std::mutex mutex_;
    std::vector<Written> written_;
    std::set<std::string> writtenPaths_;
    std::vector<Preview> previews_;
    std::vector<std::string> errors_;
};

// Writes bytes to a file unless it already holds them; throws on failure.
void writeFileIfChanged(const std::filesystem::path& file, std::string_view bytes);
std::string readFile(const std::filesystem::path& file);
std::string sha256Hex(std::string_view bytes);

}  // namespace packgen
