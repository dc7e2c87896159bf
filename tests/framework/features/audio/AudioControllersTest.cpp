/*
 * Exercises the two small components that turn events into one-shot sounds, the button click and
 * the effect with a climbing pitch. The fixture installs a recording audio device and launches the
 * publish and audio managers; the tests then trigger a component and read back which clip, volume
 * and pitch reached the device. The pitch tests build on the same fixture and add a fully
 * configured controller.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/RecordingAudioDevice.h"
#include "engine/ui/ClickEventSource.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "framework/features/audio/AudioManager.h"
#include "framework/features/audio/ButtonAudioController.h"
#include "framework/features/audio/CustomAudioPitchController.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::AudioSystem::AudioManager;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using Corvel::Scripts::UI::ButtonAudioController;
using Corvel::Scripts::Utilities::CustomAudioPitchController;
using engine::RecordingAudioDevice;

std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
    // 441 mono samples at 22050 Hz make a clip of 20 ms; the name is what the recording device
    // reports back.
    return std::make_shared<engine::AudioClip>(name, 22050, 1, std::vector<std::int16_t>(441, 100));
}

// A minimal click source: the test invokes onClick itself, while the controller reaches it only
// through the ClickEventSource interface.
struct FakeButton : engine::Component, engine::ClickEventSource {
    engine::Event<> onClick;
    engine::Event<>& OnClickEvent() override { return onClick; }
};

class AudioControllersTest : public testsupport::EngineFixture {
protected:
    // The base set-up comes first because the device and the managers need its engine. The device
    // is in place before the launch, and the pointer to it is what every count is read from.
    void SetUp() override {
        EngineFixture::SetUp();
        device = &engine::Audio::Install<RecordingAudioDevice>();
        CorvelCore::Initialize({PubSubManager::LaunchInitialiser(), AudioManager::LaunchInitialiser()});
    }
    std::size_t Shots() const { return device->OfKind(RecordingAudioDevice::Kind::OneShot).size(); }
    RecordingAudioDevice* device = nullptr;
};

TEST_F(AudioControllersTest, ButtonClickPlaysTheClickSoundWhicheverComponentCameFirst) {
    for (bool buttonFirst : {true, false}) {
        SCOPED_TRACE(buttonFirst);
        // Both passes share one device, so the first pass's shot has to go or the second would
        // count two.
        device->Clear();
        FakeButton* button = nullptr;
        ButtonAudioController* controller = nullptr;
        {
            // The scope closes with the inner block, so both components are on the object before
            // the click is invoked, whichever was added first.
            engine::ConstructionScope scope; // as a template builds it
            auto* object = engine::SceneObject::Create("Button");
            if (buttonFirst) button = object->AddComponent<FakeButton>();
            controller = object->AddComponent<ButtonAudioController>();
            if (!buttonFirst) button = object->AddComponent<FakeButton>();
        }
        controller->SetAudioClip(Clip("Click"));
        button->onClick.Invoke();
        auto shots = device->OfKind(RecordingAudioDevice::Kind::OneShot);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].clip, "Click");
        EXPECT_FLOAT_EQ(shots[0].volume, 1.0f);
    }
}

TEST_F(AudioControllersTest, ButtonControllerWithoutAButtonIsHarmless) {
    auto* object = engine::SceneObject::Create("Plain");
    auto* controller = object->AddComponent<ButtonAudioController>();
    controller->sfx = Clip("Click");
    controller->PlaySfx();
    EXPECT_EQ(Shots(), 1u);
    // Destroying at once puts the controller's teardown inside the test, so that path is also run
    // with no button on the object.
    engine::SceneObject::DestroyImmediate(object);
}

class PitchControllerTest : public AudioControllersTest {
protected:
    // Fields are filled in before the frame that starts the component, so the start sees these
    // values rather than the defaults. The bounds are 0.8 to 1.5 with the start at 1.0, which
    // leaves room for one full step of 0.3 before the upper bound cuts in.
    CustomAudioPitchController& Make() {
        auto* object = engine::SceneObject::Create("Pitch");
        auto* source = object->AddComponent<engine::AudioSource>();
        auto* c = object->AddComponent<CustomAudioPitchController>();
        c->audioSource = source;
        c->audioClip = Clip("Pop");
        c->volume = 0.8f;
        c->startPitch = 1.0f;
        c->minPitch = 0.8f;
        c->maxPitch = 1.5f;
        c->pitchIncrementStep = 0.3f;
        c->pitchDecrementSpeed = 2.0f;
        Frames(1); // scene start
        return *c;
    }
};

TEST_F(PitchControllerTest, PitchRisesPerPlayAndNeverLeavesItsBounds) {
    auto& c = Make();
    // No frame runs inside the loop, so the pitch has no time to sink between plays. Steps of 0.3
    // from about 1.0 would pass 1.5 on the second rise; the remaining plays stay pinned at the
    // bound.
    for (int i = 0; i < 20; ++i) {
        c.PlayEffect();
        ASSERT_LE(c.CurrentPitch(), c.maxPitch);
        ASSERT_GE(c.CurrentPitch(), c.minPitch);
    }
    auto shots = device->OfKind(RecordingAudioDevice::Kind::OneShot);
    ASSERT_EQ(shots.size(), 20u);
    // Only the first two shots are compared, because a later step is cut short by the upper bound
    // and would be smaller than 0.3.
    EXPECT_NEAR(shots[1].pitch - shots[0].pitch, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(shots.back().pitch, 1.5f);
    EXPECT_FLOAT_EQ(shots[0].volume, 0.8f);

    // Five idle seconds are ample for the fall from 1.5 to 0.8, and the pitch must stop at the
    // minimum, not at the start pitch.
    Seconds(5.0);
    EXPECT_FLOAT_EQ(c.CurrentPitch(), c.minPitch);
    // A pitch set from outside is clamped as well: 100 becomes 1.5.
    c.SetCurrentPitch(100.0f);
    EXPECT_FLOAT_EQ(c.CurrentPitch(), c.maxPitch);
}

TEST_F(PitchControllerTest, MutedEffectIsSilentButStillClimbs) {
    auto& c = Make();
    AudioManager::Mute();
    // The pitch is read just before the play and compared with no frame between, so the sinking
    // over time cannot hide the rise.
    const float before = c.CurrentPitch();
    c.PlayEffect();
    EXPECT_EQ(Shots(), 0u);
    EXPECT_GT(c.CurrentPitch(), before);
}

} // namespace
