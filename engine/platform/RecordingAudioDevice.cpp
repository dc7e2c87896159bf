/*
 * Lets the headless device update the voice first, then logs the resulting state as an entry.
 * Stop, pause and resume requests are logged even if they changed nothing. Volume and pitch
 * changes make no entry of their own but show in later ones.
 */
#include "engine/platform/RecordingAudioDevice.h"

#include "engine/audio/AudioClip.h"

namespace engine {

void RecordingAudioDevice::Record(Kind kind, Voice voice, const std::shared_ptr<const AudioClip>& clip, float volume) {
    const auto& state = State(voice);
    // Only the clip's name is stored, so an entry doesn't keep the clip alive.
    entries_.push_back({kind, voice, clip ? clip->Name() : std::string(), volume, state.pitch, state.loop});
}

void RecordingAudioDevice::Play(Voice voice, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    HeadlessAudioDevice::Play(voice, clip, loop);
    Record(Kind::Play, voice, clip, State(voice).volume);
}

void RecordingAudioDevice::Stop(Voice voice) {
    HeadlessAudioDevice::Stop(voice);
    // Stopping leaves the clip in the voice, so its name can still be logged.
    Record(Kind::Stop, voice, State(voice).clip, State(voice).volume);
}

void RecordingAudioDevice::Pause(Voice voice) {
    HeadlessAudioDevice::Pause(voice);
    Record(Kind::Pause, voice, State(voice).clip, State(voice).volume);
}

void RecordingAudioDevice::Resume(Voice voice) {
    HeadlessAudioDevice::Resume(voice);
    Record(Kind::Resume, voice, State(voice).clip, State(voice).volume);
}

void RecordingAudioDevice::PlayOneShot(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!State(voice).used || !clip) return;
    // A voice at volume 0.5 with a scale of 0.5 is logged at 0.25; the voice itself doesn't
    // change.
    Record(Kind::OneShot, voice, clip, State(voice).volume * volumeScale);
}

std::vector<RecordingAudioDevice::Entry> RecordingAudioDevice::OfKind(Kind kind) const {
    std::vector<Entry> out;
    for (const auto& e : entries_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

} // namespace engine
