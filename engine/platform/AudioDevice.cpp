/*
 * Holds the process's one audio device, creating a headless one on demand, and a generation number
 * that tells users of the device when it was replaced.
 */
#include "engine/platform/AudioDevice.h"

#include "engine/core/Statics.h"
#include "engine/platform/HeadlessAudioDevice.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& Current() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}
unsigned generation = 1;

void ResetAudio() {
    Current().reset();
    ++generation;
}
} // namespace

AudioDevice& Audio::Device() {
    auto& device = Current();
    if (!device) {
        Statics::Register(&ResetAudio);
        device = std::make_unique<HeadlessAudioDevice>();
    }
    return *device;
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    Statics::Register(&ResetAudio);
    // Installing null empties the slot, so the next Device call creates the headless device.
    Current() = std::move(device);
    ++generation;
}

unsigned Audio::Generation() { return generation; }

} // namespace engine
