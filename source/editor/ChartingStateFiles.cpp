// Chart files and audio: reloading a chart by name, the save dialog, the autosave in the
// save record, and the instrumental and vocal tracks of the song being edited. A chart or
// an autosave that cannot be read leaves the editor as it was and says so on screen.
#include <optional>

#include "platform/app/FileReference.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/shell/CoolUtil.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::ascii::lower;
using vexel::VxG;

namespace {

constexpr Float NOTICE_SECONDS = 4;

// Null when there is no sound system or no track, so each caller has to test the result.
vexel::VxSound* music() { return VxG::sound ? VxG::sound->music.get() : nullptr; }

}  // namespace

// Song names become parts of asset paths, so callers test them here before building one. Two dots
// in a row are refused anywhere, which also turns down a name like "a..b".
bool ChartingState::isSafeSongName(std::string_view name) {
    if (name.size() > MAX_SONG_NAME || !AssetName::isSafe(name) || name.find("..") != std::string_view::npos)
        return false;
    // The bytes are read as unsigned. As signed values, those above 0x7F would be negative, fall
    // below 0x20 and make this loop refuse accented names.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// [SECTION] Notices

void ChartingState::showNotice(const String& message) {
    VX_TRACE("ChartingState", "notice", message);
    // The text object is made on the first notice and then reused. A later notice replaces the
    // text and restarts the countdown, so only the newest one shows.
    if (!notice_) {
        notice_ = platform::makeRef<vexel::VxText>(10, VxG::height - 40, VxG::width - 20, String(), 16);
        notice_->set_color(vexel::VxColor(0xFFFFD040u));
        // The camera follows the strum line; a zero scroll factor keeps the notice fixed on the
        // screen.
        notice_->scrollFactor->set(0, 0);
        add(notice_);
    }
    notice_->set_text(message);
    notice_->set_visible(true);
    noticeLeft_ = NOTICE_SECONDS;
}

// Gives an empty string once updateNotice has hidden the text, even though the object still holds
// the old message.
String ChartingState::notice() const { return notice_ && notice_->visible ? notice_->text : String(); }

void ChartingState::updateNotice(Float elapsed) {
    // After the countdown ends this returns at once, so the text is hidden a single time.
    if (!notice_ || noticeLeft_ <= 0) return;
    noticeLeft_ -= elapsed;
    if (noticeLeft_ <= 0) notice_->set_visible(false);
}

// [SECTION] Charts

void ChartingState::loadJson(const String& song) {
    // Tries up to two file names in the song's folder and restarts the editor with the first that
    // loads. If none does, the current chart stays and a notice gives the reason.
    const String folder = lower(song);
    if (!isSafeSongName(folder)) {
        showNotice("Cannot load a chart named \"" + song + "\": not a valid song name");
        return;
    }
    // The editor's own name (song-difficulty), then the game's name for the difficulty.
    std::vector<String> names;
    // A difficulty outside the list skips the first name, and only the game's own name is tried.
    const Int diff = PlayHandOver::game.storyDifficulty;
    if (diff >= 0 && size_t(diff) < CoolUtil::difficultyArray.size())
        names.push_back(folder + "-" + lower(CoolUtil::difficultyArray[size_t(diff)]));
    const String gameName = lower(Highscore::formatSong(folder, diff));
    // When both schemes give the same name it is tried once.
    if (names.empty() || names.front() != gameName) names.push_back(gameName);

    String failure;
    for (const String& name : names) {
        try {
            // The hand-over is written only after the load has succeeded. If the load throws, the
            // song held there is untouched.
            Ref<Song> loaded = Song::loadFromJson(name, folder);
            PlayHandOver::game.song = loaded;
            VxG::switchState(platform::makeRef<ChartingState>());
            return;
        } catch (const platform::Error& e) {
            // Only the first failure is kept, so the notice speaks of the first name tried and not
            // of the fallback.
            if (failure.empty()) failure = e.what();
        }
    }
    showNotice("Could not load the chart: " + failure);
}

void ChartingState::loadAutosave() {
    // Null means that no autosave text is stored, which gets its own notice, apart from text that
    // can't be parsed.
    const String* stored = SaveValue::text("autosave");
    if (!stored) {
        showNotice("There is no autosave to load");
        return;
    }
    try {
        // The text is parsed into a local first, so a broken autosave throws before the hand-over
        // changes.
        Ref<Song> restored = Song::fromText(*stored);
        PlayHandOver::game.song = restored;
        // The editor shows the restored chart, so the next autosave keeps it.
        VxG::switchState(platform::makeRef<ChartingState>());
    } catch (const platform::Error& e) {
        showNotice(String("The autosave cannot be read: ") + e.what());
    }
}

// Opens the save dialog and returns; the outcome arrives later through one of the three handlers
// below, each of which ends by letting go of _file.
void ChartingState::saveLevel() {
    const String text = _song->stringify(true);
    if (text.empty()) return;
    // An earlier dialog may still be pending. Its listeners go first, because the handlers act on
    // whatever _file holds, and a late event from the old dialog would detach the new one.
    if (_file) {
        _file->removeEventListener(platform::Event::COMPLETE, this);
        _file->removeEventListener(platform::FileReference::CANCEL, this);
        _file->removeEventListener(platform::IOErrorEvent::IO_ERROR, this);
    }
    _file = platform::makeRef<platform::FileReference>();
    // The last argument names the owner of the listener. The removals pass the same pointer, which
    // is how they find these lambdas again.
    _file->addEventListener(
        platform::Event::COMPLETE, [this](platform::Event& e) { onSaveComplete(e); }, 0, this);
    _file->addEventListener(
        platform::FileReference::CANCEL, [this](platform::Event& e) { onSaveCancel(e); }, 0, this);
    _file->addEventListener(
        platform::IOErrorEvent::IO_ERROR, [this](platform::Event& e) { onSaveError(e); }, 0, this);
    // Called only once all listeners are in place, so no outcome can be missed. The suggested file
    // name is the song's name plus ".json".
    _file->save(text, _song->getString("song") + ".json");
}

namespace {
// Removes the three listeners and drops the reference, so the next saveLevel starts fresh. A null
// file is accepted and does nothing.
void detach(Ref<platform::FileReference>& file, const void* owner) {
    if (!file) return;
    file->removeEventListener(platform::Event::COMPLETE, owner);
    file->removeEventListener(platform::FileReference::CANCEL, owner);
    file->removeEventListener(platform::IOErrorEvent::IO_ERROR, owner);
    file = nullptr;
}
}  // namespace

void ChartingState::onSaveComplete(platform::Event&) {
    // The name has to be read before detach clears _file.
    if (_file) VX_TRACE("ChartingState", "onSaveComplete", "Chart saved as " + _file->get_name());
    detach(_file, this);
}

void ChartingState::onSaveCancel(platform::Event&) { detach(_file, this); }

void ChartingState::onSaveError(platform::Event& event) {
    // Gives null when the event is of another type, and the notice then falls back to a general
    // "write error".
    const auto* io = dynamic_cast<const platform::IOErrorEvent*>(&event);
    showNotice("The chart was NOT saved: " + (io ? io->text : String("write error")));
    detach(_file, this);
}

// Saves in two steps: the text goes into the save record, then the record is flushed to storage.
// Either step can fail, and a failure is only traced, so testPlay carries on regardless.
void ChartingState::autosaveSong() {
    if (!SaveValue::set("autosave", _song->stringify(false))) {
        VX_TRACE("ChartingState", "autosaveSong", "No save record is bound; the autosave was not kept");
        return;
    }
    if (!VxG::save || !VxG::save->flush())
        VX_TRACE("ChartingState", "autosaveSong",
                 "The save record could not be written; the autosave may be lost");
}

// [SECTION] Audio

void ChartingState::generateSong() {
    const String name = currentSongName.value_or(String());
    if (isSafeSongName(name)) {
        VxG::sound->playMusic(Paths::inst(name), 0.6);
    } else {
        VX_TRACE("ChartingState", "generateSong", "No instrumental for the song name \"" + name + "\"");
        // An empty sound goes through playMusic in place of the instrumental, so the volume and
        // end-of-song set-up below runs the same way for a song without one.
        VxG::sound->playMusic(platform::makeRef<platform::Sound>(), 0.6);
    }
    vexel::VxSound* m = music();
    if (!m) return;
    // The mute box is applied after the volume stepper, so a ticked box wins over its value.
    if (instVolume) m->set_volume(instVolume->get_value());
    if (check_mute_inst && check_mute_inst->get_checked()) m->set_volume(0);
    // The callback belongs to the track, which can outlast this editor. A weak reference lets it
    // notice that the editor is gone instead of using a dead pointer or keeping it alive.
    platform::WeakRef<ChartingState> self(this);
    m->onComplete = [self] {
        ChartingState* editor = self.get();
        vexel::VxSound* m = music();
        if (!editor || !m) return;
        m->pause();
        // The clock, the vocals and the section all go back to the start together; if one were
        // left behind, the grid would no longer match the audio.
        Conductor::seek(0);
        if (editor->vocals) {
            editor->vocals->pause();
            editor->vocals->set_time(0);
        }
        editor->changeSection(0, true);
        // The lambda doesn't capture "this", so curSec has to be static: it is shared by all
        // editors and outlives each one.
        curSec = 0;
        editor->updateGrid();
        editor->updateSectionUI();
        if (editor->vocals) editor->vocals->play();
    };
}

// Reloads both tracks and leaves them paused at the start of the current section. Vocals are
// rebuilt before generateSong, and the clock is set last, once the new instrumental is there.
void ChartingState::loadSong() {
    if (vexel::VxSound* m = music()) m->stop();
    // The previous vocal track goes, so Reload Audio never doubles the vocals.
    if (vocals) {
        vocals->stop();
        // Taken off the sound list before it is destroyed, so the list isn't left holding a dead
        // sound.
        if (VxG::sound && VxG::sound->list) VxG::sound->list->remove(vocals, true);
        vocals->destroy();
    }
    // A sound object is made even when there is no vocal file, so code that pauses or seeks the
    // vocals still has one to work on.
    vocals = platform::makeRef<vexel::VxSound>();
    const String name = currentSongName.value_or(String());
    if (!isSafeSongName(name)) {
        VX_TRACE("ChartingState", "loadSong", "No vocals for the song name \"" + name + "\"");
    } else if (const String id = Paths::voices(name); platform::Assets::exists(id)) {
        vocals->loadEmbedded(id);
        // Only a track that was really loaded joins the list.
        if (VxG::sound && VxG::sound->list) VxG::sound->list->add(vocals);
    }
    generateSong();
    if (vexel::VxSound* m = music()) {
        // playMusic has just started the track, so it is paused before being moved to the
        // section's start.
        m->pause();
        Conductor::seek(sectionStartTime());
        m->set_time(Conductor::songPosition);
    }
    // The work started here is picked up by pollWaveformSummaries at the top of each frame.
    startWaveformSummaries();
}

}  // namespace game
