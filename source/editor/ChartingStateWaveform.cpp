// The waveform behind the grid: the peaks of the instrumental, the vocals or both summed
// over the current section, one analysis row per pixel row of the grid, drawn as blue bars
// around the centre line. Each track is summarised once on a worker thread; until its
// summary arrives the rows are read from the decoded buffer directly, with the same result.
#include <algorithm>
#include <cmath>

#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/geom/Rectangle.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/editor/WaveformWorker.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace game {

using vexel::VxG;

namespace {

constexpr uint32_t CLEAR = 0x00FFFFFFu;
constexpr uint32_t BAR = 0xFF0000FFu;

// Null when the sound is missing or has no data. The shared pointer keeps the samples alive while
// they are read, even if the sound is replaced.
std::shared_ptr<const platform::PcmBuffer> bufferOf(const vexel::VxSound* sound) {
    if (!sound || !sound->get_sound()) return nullptr;
    return sound->get_sound()->buffer();
}

Float entryOr0(const std::vector<Float>& list, size_t i) { return i < list.size() ? list[i] : 0; }

}  // namespace

// [SECTION] Analysis

WaveformPeaks::Table ChartingState::waveformData(const std::shared_ptr<const platform::PcmBuffer>& buffer,
                                                 Float time, Float endTime, Float multiply,
                                                 const WaveformPeaks::Table* table,
                                                 std::optional<Int> steps) const {
    if (!buffer) return WaveformPeaks::emptyTable();
    // Works on a copy, so the caller's table stays as it was, and the new peaks are added to those
    // it already held.
    WaveformPeaks::Table out = table ? *table : WaveformPeaks::emptyTable();
    WaveformPeaks::rows(*buffer, waveformSummary(buffer.get()), time, endTime, multiply, out,
                        steps.value_or(1280));
    return out;
}

// Finds a summary by the address of its buffer. Each entry also holds the buffer, so that address
// cannot pass to another track while the entry exists. A null result makes the analysis read the
// samples directly.
const WaveformPeaks* ChartingState::waveformSummary(const platform::PcmBuffer* pcm) const {
    for (const WaveformWorker::Done& d : waveformPeaks_)
        if (d.pcm.get() == pcm) return d.peaks.get();
    return nullptr;
}

void ChartingState::startWaveformSummaries() {
    std::vector<std::shared_ptr<const platform::PcmBuffer>> tracks;
    for (const std::shared_ptr<const platform::PcmBuffer>& pcm :
         {bufferOf(VxG::sound ? VxG::sound->music.get() : nullptr), bufferOf(vocals.get())}) {
        if (!pcm || waveformSummary(pcm.get())) continue;
        tracks.push_back(pcm);
    }
    // Summaries of tracks no longer loaded go.
    std::erase_if(waveformPeaks_, [&](const WaveformWorker::Done& d) {
        return d.pcm != bufferOf(VxG::sound ? VxG::sound->music.get() : nullptr) &&
               d.pcm != bufferOf(vocals.get());
    });
    // Tested after the erase, so summaries of unloaded tracks go even when no new one is needed.
    if (tracks.empty()) return;
    if (!waveformWorker_) waveformWorker_ = std::make_unique<WaveformWorker>();
    waveformWorker_->start(std::move(tracks));
}

void ChartingState::pollWaveformSummaries() {
    if (waveformWorker_) waveformWorker_->poll(waveformPeaks_);
}

// [SECTION] Drawing

void ChartingState::updateWaveform() {
    const bool inst = SaveValue::flag("chart_waveformInst");
    const bool voices = SaveValue::flag("chart_waveformVoices");
    const Int width = platform::num::toInt(Float(GRID_SIZE) * 8);
    const Int height = gridBG ? platform::num::toInt(gridBG->get_height()) : 0;
    const Int steps = gridSteps(sectionAt(curSec));
    const Float start = sectionStartTime();
    const Float end = start + Conductor::stepCrochet * steps;
    const std::shared_ptr<const platform::PcmBuffer> music =
        inst ? bufferOf(VxG::sound ? VxG::sound->music.get() : nullptr) : nullptr;
    const std::shared_ptr<const platform::PcmBuffer> vocal = voices ? bufferOf(vocals.get()) : nullptr;

    // The same section, size, tracks and flags give the same drawing: nothing to do.
    const WaveKey key{start, end, width, height, inst, voices, music.get(), vocal.get()};
    // The kept bitmap counts only while the sprite still shows it and it is not disposed;
    // otherwise the recorded spans say nothing about what is on screen.
    const bool ours = waveBitmap_ && waveformSprite && waveformSprite->get_pixels() == waveBitmap_.get() &&
                      !waveBitmap_->get_disposed();
    if (waveformPrinted && ours && key == waveKey_) return;

    if (waveformPrinted) {
        if (ours && waveBitmap_->get_width() == width &&
            waveBitmap_->get_height() == std::max<Int>(height, 1)) {
            // Only the columns drawn last time are wiped, row by row. Rows without a bar hold
            // equal ends and are skipped.
            for (size_t row = 0; row < waveSpans_.size(); ++row)
                if (waveSpans_[row].second > waveSpans_[row].first)
                    waveBitmap_->fillRect(
                        platform::Rectangle(waveSpans_[row].first, Float(row),
                                            waveSpans_[row].second - waveSpans_[row].first, 1),
                        CLEAR);
        } else {
            waveBitmap_ =
                platform::makeRef<platform::BitmapData>(width, std::max<Int>(height, 1), true, CLEAR);
            waveformSprite->loadGraphic(
                vexel::VxGraphic::fromBitmapData(waveBitmap_, false, std::nullopt, false));
        }
        waveSpans_.clear();
    }
    // Stays false when both tracks are off and turns true again only after the rows are drawn, so
    // the early return above applies only to a finished drawing.
    waveformPrinted = false;
    waveKey_ = key;
    if (!inst && !voices) return;

    // Cleared once before both tracks, because the second analysis adds its peaks to the rows of
    // the first.
    for (auto& channel : wavData)
        for (auto& list : channel) list.clear();
    if (wavData.size() < 2) wavData = WaveformPeaks::emptyTable();
    if (music) WaveformPeaks::rows(*music, waveformSummary(music.get()), start, end, 1, wavData, height);
    if (vocal) WaveformPeaks::rows(*vocal, waveformSummary(vocal.get()), start, end, 1, wavData, height);

    const Float w = width;
    // h is both the centre column and the furthest reach to either side. For a width of 320 it is
    // 160, and scale is 320 / 1.12, about 285.7.
    const Float h = platform::num::toInt(w / 2);
    const Float scale = w / 1.12;
    size_t size = 0;
    for (const auto& channel : wavData)
        for (const auto& list : channel) size = std::max(size, list.size());
    waveSpans_.assign(size, {0, 0});
    const platform::PixelRect bounds{0, 0, waveBitmap_->get_width(), waveBitmap_->get_height()};
    for (size_t i = 0; i < size; ++i) {
        // Each channel is limited to half of h, so the two together do not reach past the edge. A
        // peak of 0.28 scales to 80 and is halved to 40 here.
        const Float lmin = std::clamp(entryOr0(wavData[0][0], i) * scale, -h, h) / 2;
        const Float lmax = std::clamp(entryOr0(wavData[0][1], i) * scale, -h, h) / 2;
        const Float rmin = std::clamp(entryOr0(wavData[1][0], i) * scale, -h, h) / 2;
        const Float rmax = std::clamp(entryOr0(wavData[1][1], i) * scale, -h, h) / 2;
        // With 40 from each channel on both sides, the bar starts at 160 - 80 = 80 and is 160
        // wide, ending at 240.
        const platform::Rectangle bar(h - (lmin + rmin), Float(i), (lmin + rmin) + (lmax + rmax), 1);
        // The span records the columns covered after clipping to the bitmap, which the next call
        // needs to erase them; a row with an empty one keeps the {0, 0} it was assigned.
        const platform::PixelRect drawn = platform::PixelRect::fromRectangle(bar).intersect(bounds);
        if (drawn.empty()) continue;
        waveBitmap_->fillRect(bar, BAR);
        waveSpans_[i] = {drawn.x0, drawn.x1};
    }
    waveformPrinted = true;
}

}  // namespace game
