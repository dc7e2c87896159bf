/*
 * Checks when an audio source starts and stops its voice, and which settings reach the device.
 * Each test installs a recording device and then reads back the calls the source made on it, so no
 * sound output is needed.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/RecordingAudioDevice.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::RecordingAudioDevice;

class AudioSourceTest : public testsupport::EngineOnlyFixture {};

TEST_F(AudioSourceTest, PlaysOnAwakeOnlyWhenAskedAndStopsWhenDisabled) {
    auto& device = engine::Audio::Install<RecordingAudioDevice>();
    auto clip = std::make_shared<engine::AudioClip>("Song", 22050, 1, std::vector<std::int16_t>(100));
    auto* object = engine::SceneObject::Create("Speaker");
    // The object is switched off before the source is added, so the clip and the loop flag are in
    // place when activation starts playback.
    object->SetActive(false);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = true;
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(device.OfKind(RecordingAudioDevice::Kind::Play).size(), 1u);
    EXPECT_TRUE(device.OfKind(RecordingAudioDevice::Kind::Play)[0].loop);
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());

    auto* quiet = engine::SceneObject::Create("Quiet")->AddComponent<engine::AudioSource>();
    quiet->playOnAwake = false;
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(AudioSourceTest, KeepsItsSettingsWhenTheDeviceIsReplaced) {
    // The source exists and has its settings before the recording device is installed, so the
    // values recorded below must come from the source itself.
    auto* source = engine::SceneObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetVolume(0.4f);
    source->SetPitch(1.5f);
    auto& device = engine::Audio::Install<RecordingAudioDevice>();
    source->PlayOneShot(std::make_shared<engine::AudioClip>("Pop", 22050, 1, std::vector<std::int16_t>(10)), 0.5f);
    auto shots = device.OfKind(RecordingAudioDevice::Kind::OneShot);
    ASSERT_EQ(shots.size(), 1u);
    // The source volume and the shot's own scale multiply: 0.4 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.2f);
    EXPECT_FLOAT_EQ(shots[0].pitch, 1.5f);
    // Destroying at once, without waiting for a frame, lets the voice count be read on the next
    // line.
    engine::SceneObject::DestroyImmediate(&source->Owner());
    EXPECT_EQ(device.LiveVoices(), 0) << "a destroyed source gives its voice back";
}

} // namespace
