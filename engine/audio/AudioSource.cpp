/*
 * Drives one device voice per source, made on demand and tied to the audio device's generation.
 * Playback and the setters go through Voice(), which replaces a voice from another generation and
 * gives the new one the stored volume and pitch. IsPlaying, OnDisabled and OnDestroyed compare
 * generations themselves, so they never create a voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioDevice::Voice AudioSource::Voice() {
    if (generation_ != Audio::Generation()) {
        // The old voice went with the old device.
        generation_ = Audio::Generation();
        // A failed creation isn't retried until the generation changes again, since generation_ is
        // already up to date.
        voice_ = Audio::Device().CreateVoice();
        if (voice_ != AudioDevice::NoVoice) {
            Audio::Device().SetVolume(voice_, volume_);
            Audio::Device().SetPitch(voice_, pitch_);
        }
    }
    return voice_;
}

void AudioSource::SetVolume(float volume) {
    // Stored before a voice is asked for, so the value holds without one and reaches a voice made
    // later.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().SetVolume(v, volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().SetPitch(v, pitch_);
}

void AudioSource::Play() {
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().Play(v, clip, loop);
}

void AudioSource::Stop() {
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().Stop(v);
}

void AudioSource::Pause() {
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().Pause(v);
}

void AudioSource::UnPause() {
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().Resume(v);
}

bool AudioSource::IsPlaying() const {
    if (generation_ != Audio::Generation() || voice_ == AudioDevice::NoVoice) return false;
    return Audio::Device().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip) return;
    if (auto v = Voice(); v != AudioDevice::NoVoice) Audio::Device().PlayOneShot(v, oneShotClip, volumeScale);
}

void AudioSource::OnEnabled() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisabled() {
    if (generation_ == Audio::Generation() && voice_ != AudioDevice::NoVoice) Audio::Device().Stop(voice_);
}

void AudioSource::OnDestroyed() {
    // A handle from another generation must not reach the current device, which didn't create it.
    if (generation_ == Audio::Generation() && voice_ != AudioDevice::NoVoice) Audio::Device().DestroyVoice(voice_);
    voice_ = AudioDevice::NoVoice;
}

} // namespace engine
