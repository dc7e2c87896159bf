/*
 * Simulates voices as records in a vector, where a voice's number is its index. Changes go through
 * Find, which turns away numbers not in use, while reads go through State, which falls back to
 * defaults. No clock runs here, so playback changes only through calls.
 */
#include "engine/platform/HeadlessAudioDevice.h"

#include <algorithm>

namespace engine {

AudioDevice::Voice HeadlessAudioDevice::CreateVoice() {
    // Reuses the lowest free number before growing: with voices 0, 1 and 2 made and 1 destroyed,
    // the next voice is 1 again.
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].used) {
            voices_[i] = VoiceState{};
            voices_[i].used = true;
            return static_cast<Voice>(i);
        }
    }
    // Growing may move the records, so a pointer from Find or a reference from State must not be
    // kept across this call.
    voices_.push_back(VoiceState{});
    voices_.back().used = true;
    return static_cast<Voice>(voices_.size() - 1);
}

HeadlessAudioDevice::VoiceState* HeadlessAudioDevice::Find(Voice voice) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size() || !voices_[voice].used) return nullptr;
    return &voices_[voice];
}

const HeadlessAudioDevice::VoiceState& HeadlessAudioDevice::State(Voice voice) const {
    static const VoiceState none;
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size()) return none;
    return voices_[voice];
}

int HeadlessAudioDevice::LiveVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const VoiceState& v) { return v.used; }));
}

void HeadlessAudioDevice::DestroyVoice(Voice voice) {
    // The reset releases the clip and frees the number for CreateVoice. The vector doesn't shrink,
    // so the other voices keep their numbers.
    if (auto* v = Find(voice)) *v = VoiceState{};
}

void HeadlessAudioDevice::Play(Voice voice, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    auto* v = Find(voice);
    if (!v) return;
    v->clip = clip;
    v->loop = loop;
    // A null clip replaces the old one and leaves the voice silent.
    v->playing = clip != nullptr;
    v->paused = false;
}

void HeadlessAudioDevice::Stop(Voice voice) {
    if (auto* v = Find(voice)) {
        v->playing = false;
        v->paused = false;
    }
}

void HeadlessAudioDevice::Pause(Voice voice) {
    // Only a playing voice can become paused, so Resume can't start one that was stopped.
    if (auto* v = Find(voice); v && v->playing) {
        v->playing = false;
        v->paused = true;
    }
}

void HeadlessAudioDevice::Resume(Voice voice) {
    if (auto* v = Find(voice); v && v->paused) {
        v->playing = true;
        v->paused = false;
    }
}

void HeadlessAudioDevice::SetVolume(Voice voice, float volume) {
    if (auto* v = Find(voice)) v->volume = volume;
}

void HeadlessAudioDevice::SetPitch(Voice voice, float pitch) {
    if (auto* v = Find(voice)) v->pitch = pitch;
}

bool HeadlessAudioDevice::IsPlaying(Voice voice) const {
    const auto& v = State(voice);
    return v.used && v.playing;
}

void HeadlessAudioDevice::PlayOneShot(Voice, const std::shared_ptr<const AudioClip>&, float) {}

} // namespace engine
