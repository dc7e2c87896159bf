/*
 * Decodes WAV files into 16-bit samples and wraps them in clips that each carry their own id.
 * LoadWav reads the file through SDL, plans a conversion to native 16-bit samples, runs it in a
 * work buffer and builds the clip from the result. A step that SDL reports as failed is logged and
 * yields null.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Counts up from 1, so 0 is never handed out.
std::uint64_t NextClipId() {
    static std::uint64_t next = 0;
    return ++next;
}
} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 0), channels_(channels > 0 ? channels : 0),
      samples_(std::move(samples)), id_(NextClipId()) {}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::string& file) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &length)) {
        Log::Error("Sound \"" + file + "\" couldn't be loaded: " + SDL_GetError());
        return nullptr;
    }
    // Keep the file's rate and channel count; only the sample format is normalised.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, format.channels,
                          format.freq) < 0) {
        Log::Error("Sound \"" + file + "\" has an unsupported format: " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // sound with a len_mult of 2 take 2000.
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("Sound \"" + file + "\" couldn't be converted: " + SDL_GetError());
        return nullptr;
    }
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    // Whole samples only: 2001 bytes give 1000 samples, and the odd byte is dropped.
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return std::make_shared<AudioClip>(std::filesystem::path(file).stem().string(), format.freq, format.channels,
                                       std::move(samples));
}

} // namespace engine
