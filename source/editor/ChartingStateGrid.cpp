// The chart editor's coordinate system: time inside the current section to y and back,
// section start times, the grid layer with its next-section preview, the zoom label and the
// strum line.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;

namespace {

// Maps time to y and back through gridBG, whose y and height are the scale for the conversions and
// whose bitmap height already includes the zoom. That makes reloadGridLayer the hub: it must have
// built gridBG before a conversion is asked for, and it runs again when the zoom or a section
// length changes. It takes lengths from gridSteps, start times from sectionStartTime and sprites
// from makeGrid and solidSprite. Those two draw on cached graphics, so a redraw at a known size
// paints nothing new.
constexpr uint32_t GRID_COLOR1 = 0xFFE7E6E6u;
constexpr uint32_t GRID_COLOR2 = 0xFFD9D5D5u;

// The tallest bitmap a narrow grid may be (BitmapData's cap on a side).
constexpr Int GRID_MAX_HEIGHT = 65536;

// The tempo is a divisor in sectionStartTime: zero would give an infinite start time and a
// negative one would run time backwards. NaN fails the finite test.
bool usableTempo(Float bpm) { return std::isfinite(bpm) && bpm > 0; }

// The generator's checkerboard (VxGridOverlay::createGrid, alternating), cell (cx, cy) in
// color1 when cx + cy is even, written row by row from two prepared rows: a grid of 30,000
// rows is a copy, not 6,000 rectangle fills.
Ref<platform::BitmapData> paintCheckerboard(Int cell, Int width, Int height, uint32_t color1,
                                            uint32_t color2) {
    auto bitmap = platform::makeRef<platform::BitmapData>(width, height, true, color1);
    // Two pixel rows are enough because row cy looks the same as row cy + 2: rows[0] serves even
    // cell rows, rows[1] odd ones with the colours swapped.
    std::vector<uint32_t> rows[2] = {std::vector<uint32_t>(size_t(width)),
                                     std::vector<uint32_t>(size_t(width))};
    for (Int x = 0; x < width; ++x) {
        const bool even = (x / cell) % 2 == 0;
        rows[0][size_t(x)] = even ? color1 : color2;
        rows[1][size_t(x)] = even ? color2 : color1;
    }
    // The copy treats the pixels as one packed block, each row starting exactly width pixels after
    // the one before.
    uint32_t* out = bitmap->mutableData();
    for (Int y = 0; y < height; ++y, out += width)
        std::memcpy(out, rows[(y / cell) % 2].data(), size_t(width) * sizeof(uint32_t));
    return bitmap;
}

}  // namespace

// [SECTION] Time and position

Float ChartingState::zoom() const {
    // An index outside zoomList gives 0, which makeGrid turns into a plain strip one pixel high.
    return curZoom >= 0 && size_t(curZoom) < zoomList.size() ? zoomList[size_t(curZoom)] : 0;
}

// The height of gridBG always stands for 16 steps here, whatever the section's own length. With
// zoomed set, the height is multiplied by the zoom on top of the zoom already in the bitmap, so
// callers must allow for that, as strumLineUpdateY does.
Float ChartingState::getStrumTime(Float y, Bool zoomed) const {
    const Float z = zoomed ? zoom() : 1;
    return vexel::VxMath::remapToRange(y, gridBG->y, gridBG->y + gridBG->get_height() * z, 0,
                                       16 * Conductor::stepCrochet);
}

Float ChartingState::getYfromStrum(Float strumTime, Bool zoomed) const {
    const Float z = zoomed ? zoom() : 1;
    return vexel::VxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, gridBG->y,
                                       gridBG->y + gridBG->get_height() * z);
}

// Beats appears above and below the division and cancels out, so a step is GRID_SIZE * zoom pixels
// tall for any beats value but 0, which must not be passed. Unlike getYfromStrum, this does not
// depend on the height of gridBG.
Float ChartingState::getYfromStrumNotes(Float strumTime, Float beats) const {
    const Float z = zoom();
    return GRID_SIZE * beats * 4 * z * (strumTime / (beats * 4 * Conductor::stepCrochet)) + gridBG->y;
}

// Adds up the sections before curSec + offset, so an offset of 1 gives the end of the current one.
// Each section counts as four beats, whatever its lengthInSteps: at 120 BPM it adds 4 * 60000 /
// 120 = 2000 ms, and section 3 starts at 6000.
Float ChartingState::sectionStartTime(Int offset) const {
    // A tempo that is not a positive number (a broken chart) keeps the one before it, so
    // every start time stays finite.
    Float bpm = _song->get_bpm();
    if (!usableTempo(bpm)) bpm = Conductor::bpm;
    Float pos = 0;
    const Int end = platform::num::add(curSec, offset);
    for (Int i = 0; i < end; ++i) {
        if (const Section* section = sectionAt(i)) {
            // The tempo is switched before the section's time is added, so a change counts from
            // the start of the section that carries it.
            if (section->get_changeBPM() && usableTempo(section->get_bpm())) bpm = section->get_bpm();
            pos += 4 * 60000 / bpm;
        }
    }
    return pos;
}

Dynamic ChartingState::getSectionBeats(std::optional<Int> section) const {
    const Section* s = sectionAt(section.value_or(curSec));
    if (!s || !s->has("lengthInSteps")) return 4;
    Dynamic value = s->get("lengthInSteps");
    return value.is_null() ? Dynamic(4) : value;
}

// Null answers for a missing chart and for an index out of range on either side, so callers test
// the pointer instead of the range. The pointer holds no reference and is good only while the
// chart keeps that section.
Section* ChartingState::sectionAt(Int index) const {
    if (!_song || index < 0) return nullptr;
    const auto& sections = _song->get_notes();
    return size_t(index) < sections.size() ? sections[size_t(index)].get() : nullptr;
}

Int ChartingState::gridSteps(const Section* section) const {
    const Float raw = section ? section->getFloat("lengthInSteps", 0) : 0;
    // The cap of 1e9 applies before the conversion, so a huge length still fits an Int and reaches
    // the MAX_SECTION_STEPS branch. NaN and infinity become 0 and take the default instead.
    const Int steps = platform::num::toInt(std::isfinite(raw) ? std::fmin(raw, 1e9) : 0);
    // One trace per section and value, not one per redraw.
    auto trace = [&](const String& what) {
        // NaN never equals itself, so without the second test a NaN length would be traced on
        // every redraw.
        if (tracedSection_ == section &&
            (tracedSteps_ == raw || (std::isnan(tracedSteps_) && std::isnan(raw))))
            return;
        tracedSection_ = section;
        tracedSteps_ = raw;
        VX_TRACE("ChartingState", "gridSteps", what);
    };
    if (steps <= 0) {
        trace("a section without a usable length (" + platform::num::toString(raw) + ") is drawn with " +
              platform::num::toString(DEFAULT_SECTION_STEPS) + " steps");
        return DEFAULT_SECTION_STEPS;
    }
    if (steps > MAX_SECTION_STEPS) {
        trace("a section of " + platform::num::toString(raw) + " steps is drawn with " +
              platform::num::toString(MAX_SECTION_STEPS));
        return MAX_SECTION_STEPS;
    }
    return steps;
}

Float ChartingState::musicLength() const {
    const Ref<vexel::VxSound>& music = VxG::sound ? VxG::sound->music : nullptr;
    return music ? music->get_length() : 0;
}

// [SECTION] Grid layer

void ChartingState::clearGridCache() {
    // The graphics were pinned by checkerboard. They are released before the list is emptied,
    // because afterwards nothing here could reach them to do it.
    for (GridEntry& e : gridCache_)
        if (e.graphic) e.graphic->set_destroyOnNoUse(true);
    gridCache_.clear();
}

// Looks up a painted grid by size and colours, and paints one only on a miss. The clock goes up
// once per call, so the smallest lastUse marks the entry unused for longest. An entry whose bitmap
// has been disposed does not match and waits for its turn to be replaced.
Ref<vexel::VxGraphic> ChartingState::checkerboard(Int width, Int height) {
    const GridKey key{width, height, GRID_COLOR1, GRID_COLOR2};
    ++gridCacheClock_;
    GridEntry* oldest = nullptr;
    for (GridEntry& e : gridCache_) {
        if (e.key == key && e.graphic && e.graphic->bitmap && !e.graphic->bitmap->get_disposed()) {
            e.lastUse = gridCacheClock_;
            return e.graphic;
        }
        if (!oldest || e.lastUse < oldest->lastUse) oldest = &e;
    }
    Ref<platform::BitmapData> bitmap = paintCheckerboard(GRID_SIZE, width, height, GRID_COLOR1, GRID_COLOR2);
    ++gridBitmapsMade_;
    Ref<vexel::VxGraphic> graphic = vexel::VxGraphic::fromBitmapData(bitmap, false);
    // Pinned so that the graphic outlives the sprites showing it: reloadGridLayer clears the layer
    // first, and a size that comes back later should still be found.
    if (graphic) graphic->set_destroyOnNoUse(false);
    if (gridCache_.size() < GRID_CACHE_SIZE) {
        gridCache_.push_back({key, graphic, gridCacheClock_});
    } else {
        // The oldest goes back to the cache's rules: dropped when nothing shows it.
        if (oldest->graphic) oldest->graphic->set_destroyOnNoUse(true);
        *oldest = {key, graphic, gridCacheClock_};
    }
    return graphic;
}

// Keeps one single-pixel graphic per colour and stretches it by scale, so a line of any size needs
// no bitmap of its own. Sprites of one colour share that graphic, so alpha belongs on the sprite,
// as with dim.
Ref<VxSprite> ChartingState::solidSprite(Float x, Float y, Int width, Int height, uint32_t color) {
    Ref<vexel::VxGraphic>* graphic = nullptr;
    for (SolidEntry& e : solids_)
        if (e.color == color) graphic = &e.graphic;
    if (!graphic) graphic = &solids_.emplace_back(SolidEntry{color, nullptr}).graphic;
    // A disposed bitmap is replaced inside its existing entry, which keeps one entry per colour.
    if (!*graphic || !(*graphic)->bitmap || (*graphic)->bitmap->get_disposed()) {
        *graphic = vexel::VxGraphic::fromBitmapData(
            platform::makeRef<platform::BitmapData>(1, 1, true, color), false, std::nullopt, false);
        if (*graphic) (*graphic)->set_destroyOnNoUse(false);
    }
    Ref<VxSprite> sprite = platform::makeRef<VxSprite>(x, y);
    sprite->loadGraphic(*graphic);
    sprite->scale->set(width, height);
    sprite->updateHitbox();
    return sprite;
}

// Zoom changes the number of cells and not their size: 16 steps make 32 rows of cells at zoom 2
// and 8 rows at 0.5, unless the height cap cuts in.
Ref<VxSprite> ChartingState::makeGrid(Int steps) {
    const Int width = GRID_SIZE * 8;
    Float wanted = std::floor(Float(GRID_SIZE) * steps * zoom());
    if (wanted > GRID_MAX_HEIGHT) {
        VX_TRACE("ChartingState", "reloadGridLayer",
                 "a grid of " + platform::num::toString(wanted) + " px is cut to " +
                     platform::num::toString(GRID_MAX_HEIGHT) + " px");
        wanted = GRID_MAX_HEIGHT;
    }
    const Int height = platform::num::toInt(wanted);
    if (width < GRID_SIZE || height < GRID_SIZE) {
        // Too small for one cell: a plain area of the grid's first colour.
        Ref<VxSprite> plain = platform::makeRef<VxSprite>();
        plain->makeGraphic(width, std::max<Int>(height, 1), GRID_COLOR1);
        return plain;
    }
    Ref<VxSprite> grid = platform::makeRef<VxSprite>();
    grid->loadGraphic(checkerboard(width, height));
    return grid;
}

// Everything below is placed by the size of gridBG, so that is made first. The order of the add
// calls is the drawing order: both grids, then the dimming, the divider and the beat lines.
void ChartingState::reloadGridLayer() {
    gridLayer->clear();
    const Float z = zoom();
    gridBG = makeGrid(gridSteps(sectionAt(curSec)));

    if (SaveValue::flag("chart_waveformInst") || SaveValue::flag("chart_waveformVoices")) updateWaveform();

    Int height = platform::num::toInt(gridBG->get_height());
    // The next section is shown if it starts no later than the music ends. changeSection repeats
    // this test and must stay in agreement with it.
    const bool preview = !(sectionStartTime(1) > musicLength());
    if (preview) {
        nextGridBG = makeGrid(gridSteps(sectionAt(curSec + 1)));
        height = platform::num::toInt(gridBG->get_height() + nextGridBG->get_height());
    } else {
        // A transparent pixel keeps nextGridBG non-null, so it can be placed and added without a
        // check.
        nextGridBG = solidSprite(0, 0, 1, 1, 0x00000000u);
    }
    nextGridBG->set_y(gridBG->get_height());
    gridLayer->add(nextGridBG);
    gridLayer->add(gridBG);

    if (preview) {
        Ref<VxSprite> dim = solidSprite(0, gridBG->get_height(), platform::num::toInt(Float(GRID_SIZE) * 8),
                                        platform::num::toInt(nextGridBG->get_height()), 0xFF000000u);
        dim->set_alpha(0.4);
        gridLayer->add(dim);
    }

    // The grid is eight cells wide, so four cells back from its right edge is the middle.
    Ref<VxSprite> divider = solidSprite(gridBG->x + gridBG->get_width() - GRID_SIZE * 4, 0, 2,
                                        std::max<Int>(height, 1), 0xFF000000u);
    gridLayer->add(divider);

    // Lines fall at steps 4, 8 and 12. At zoom 2 the first is 8 cells down, which is where step 4
    // lies.
    for (Int k = 1; k <= 3; ++k) {
        Ref<VxSprite> beatLine = solidSprite(gridBG->x, GRID_SIZE * 4 * z * k,
                                             platform::num::toInt(gridBG->get_width()), 1, 0x44FF0000u);
        if (vortex) gridLayer->add(beatLine);
    }

    updateGrid();

    // The lengths the grid was built for: changeSection rebuilds when either changes.
    lastSecBeats = gridSteps(sectionAt(curSec));
    // Zero means no preview, the same value changeSection uses, so gaining or losing the preview
    // counts as a change.
    lastSecBeatsNext = preview ? gridSteps(sectionAt(curSec + 1)) : 0;
}

void ChartingState::updateZoom() {
    const Float z = zoom();
    String label = "1 / " + platform::num::toString(z);
    // Below 1 the fraction is turned over and rounded to the nearest whole number: 0.25 gives
    // floor(4 + 0.5) = 4, shown as "4 / 1".
    if (z < 1) label = platform::num::toString(platform::num::toInt(std::floor(1 / z + 0.5))) + " / 1";
    zoomTxt->set_text("Zoom: " + label);
    // The zoom is part of the grid bitmaps' height, so a new zoom needs new grids.
    reloadGridLayer();
}

// Dividing by the zoom cancels the extra factor in getYfromStrum, leaving elapsed time / (16 *
// stepCrochet) * the height of gridBG. At 8 steps into the section the line is halfway down.
void ChartingState::strumLineUpdateY() {
    const Float z = zoom();
    strumLine->set_y(getYfromStrum((Conductor::songPosition - sectionStartTime()) / z));
}

}  // namespace game
