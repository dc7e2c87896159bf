/*
 * Plays clips by converting each clip and pitch pair into raw samples in the opened device's
 * format and giving that buffer to a mixer channel. A voice's number is also its channel number, 0
 * to 15; one-shots use channels 16 to 31. Open has to succeed first, because it sets the `mixer`
 * pointer that the methods use unchecked. Play and PlayOneShot both get their sound from ChunkFor,
 * which owns the result in `cache_`, so a cached sound has its channels halted by Release before
 * its memory goes.
 */
#include "engine/platform/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// One list drives the struct's fields and the code that fills them, so a mixer function called
// through `mixer->` has to be named here first.
#define KESTRUN_MIXER_FUNCTIONS(X)                                                                                     \
    X(Mix_OpenAudio)                                                                                                   \
    X(Mix_CloseAudio)                                                                                                  \
    X(Mix_QuerySpec)                                                                                                   \
    X(Mix_AllocateChannels)                                                                                            \
    X(Mix_ReserveChannels)                                                                                             \
    X(Mix_HaltChannel)                                                                                                 \
    X(Mix_Volume)                                                                                                      \
    X(Mix_GetChunk)                                                                                                    \
    X(Mix_Playing)                                                                                                     \
    X(Mix_Pause)                                                                                                       \
    X(Mix_Paused)                                                                                                      \
    X(Mix_Resume)                                                                                                      \
    X(Mix_PlayChannel)                                                                                                 \
    X(Mix_QuickLoad_RAW)                                                                                               \
    X(Mix_FreeChunk)

/// The mixer's functions. On the desktop the library is looked up when sound first opens, after
/// the first frame, rather than linked: loading it and the codecs and synthesisers it links took
/// milliseconds of every start.
struct Mixer {
// The type comes from the SDL_mixer header through decltype, which evaluates nothing, so naming
// the function here does not make the program link to it.
#define KESTRUN_MIXER_FIELD(name) decltype(&::name) name = nullptr;
    KESTRUN_MIXER_FUNCTIONS(KESTRUN_MIXER_FIELD)
#undef KESTRUN_MIXER_FIELD
};

#if defined(KESTRUN_MIXER_LOADED_LATE)
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
#endif

// Looks the mixer's functions up into `functions`; false (said) when the library or one of them
// is missing.
bool FindMixer(Mixer& functions) {
#if defined(KESTRUN_MIXER_LOADED_LATE)
    void* library = SDL_LoadObject(kMixerLibrary); // kept for the life of the process
    if (!library) {
        Log::Error(std::string("Sound is off: the mixer library could not be loaded (") + SDL_GetError() + ")");
        return false;
    }
#define KESTRUN_MIXER_LOOKUP(name)                                                                                     \
    functions.name = reinterpret_cast<decltype(&::name)>(SDL_LoadFunction(library, #name));                            \
    if (!functions.name) {                                                                                             \
        Log::Error(std::string("Sound is off: the mixer library has no ") + #name);                                    \
        return false;                                                                                                  \
    }
    // Returns at the first missing name, so a true result means that no pointer in the struct is
    // null.
    KESTRUN_MIXER_FUNCTIONS(KESTRUN_MIXER_LOOKUP)
#undef KESTRUN_MIXER_LOOKUP
#else
#define KESTRUN_MIXER_LINKED(name) functions.name = &::name;
    KESTRUN_MIXER_FUNCTIONS(KESTRUN_MIXER_LINKED)
#undef KESTRUN_MIXER_LINKED
#endif
    return true;
}

/// The mixer, or nullptr (reported once) when its library cannot be loaded.
const Mixer* LoadMixer() {
    static Mixer functions;
    // A static is initialised once, so a failed lookup is remembered too: a later Open gets
    // nullptr again without another try.
    static const Mixer* const found = FindMixer(functions) ? &functions : nullptr;
    return found;
}

/// Set by the first Open that found the mixer; every device method runs after that.
const Mixer* mixer = nullptr;

constexpr int kTotalChannels = SdlAudioDevice::kVoiceChannels + SdlAudioDevice::kOneShotChannels;
// Counted in entries, one per clip and pitch, not in bytes.
constexpr std::size_t kCacheLimit = 96;
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 4.0f;

// Undoes the subsystem start when the device fails to open, so a second call starts SDL audio
// afresh and can pick another driver.
bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Asks for 44100 Hz, signed 16-bit stereo and 1024 frames a buffer, about 23 ms. The device
    // may settle on something else, so Open reads back what it got.
    if (mixer->Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside the range are clamped.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

int PitchKey(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f)); }
} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    mixer = LoadMixer();
    if (!mixer) return nullptr;
    if (!TryOpen()) {
        Log::Info(std::string("No sound device opened (") + SDL_GetError() + "); using the silent dummy driver");
        // Override priority makes the hint win over an SDL_AUDIODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!TryOpen()) {
            Log::Error(std::string("Audio couldn't be opened even with the dummy driver: ") + SDL_GetError());
            return nullptr;
        }
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "unknown";
    Uint16 format = 0;
    mixer->Mix_QuerySpec(&device->frequency_, &format, &device->channels_);
    device->format_ = format;
    mixer->Mix_AllocateChannels(kTotalChannels);
    // Keeps the voices' channels out of the mixer's own choice of a free channel.
    mixer->Mix_ReserveChannels(kVoiceChannels);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The order matters: channels stop before their samples are freed, chunks go while the mixer
    // is still open, and the mixer closes before SDL's audio does.
    mixer->Mix_HaltChannel(-1);
    for (auto& entry : cache_) Release(entry);
    cache_.clear();
    mixer->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Turns a number that is out of range or not in use into null, which makes the callers do nothing.
SdlAudioDevice::Slot* SdlAudioDevice::Find(Voice voice) {
    if (voice < 0 || voice >= kVoiceChannels || !slots_[voice].used) return nullptr;
    return &slots_[voice];
}

const SdlAudioDevice::Slot* SdlAudioDevice::Find(Voice voice) const {
    if (voice < 0 || voice >= kVoiceChannels || !slots_[voice].used) return nullptr;
    return &slots_[voice];
}

// Hands out the lowest free number, so a destroyed voice's number comes back for a new one and its
// old holder must forget it. The channel is halted and set to full volume because it keeps the
// last owner's state.
AudioDevice::Voice SdlAudioDevice::CreateVoice() {
    for (int i = 0; i < kVoiceChannels; ++i) {
        if (slots_[i].used) continue;
        slots_[i] = Slot{};
        slots_[i].used = true;
        mixer->Mix_HaltChannel(i);
        mixer->Mix_Volume(i, MIX_MAX_VOLUME);
        return i;
    }
    Log::Error("No sound voice left: at most " + std::to_string(kVoiceChannels) + " sound sources can exist at once");
    return NoVoice;
}

void SdlAudioDevice::DestroyVoice(Voice voice) {
    if (auto* slot = Find(voice)) {
        mixer->Mix_HaltChannel(voice);
        *slot = Slot{};
    }
}

// The chunk only points into `entry.data`, so channels using it are halted before either is freed.
// Mix_FreeChunk leaves the samples alone, as the vector owns them.
void SdlAudioDevice::Release(Converted& entry) {
    if (!entry.chunk) return;
    for (int ch = 0; ch < kTotalChannels; ++ch)
        if (mixer->Mix_GetChunk(ch) == entry.chunk) mixer->Mix_HaltChannel(ch);
    mixer->Mix_FreeChunk(entry.chunk);
    entry.chunk = nullptr;
}

// Both tests are needed: a channel goes on naming its last chunk after that has finished.
bool SdlAudioDevice::Sounding(const Converted& entry) {
    for (int ch = 0; ch < kTotalChannels; ++ch)
        if (mixer->Mix_GetChunk(ch) == entry.chunk && mixer->Mix_Playing(ch)) return true;
    return false;
}

// Runs before an insertion. It drops entries whose clip is gone, even if sounding, then trims from
// the back to 95, leaving room for one more.
void SdlAudioDevice::Evict() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->clip.expired()) {
            Release(*it);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    // Least recently converted first, but never one that is sounding: a music loop converted once
    // and then left alone would be cut off by effects played at many pitches.
    for (auto it = cache_.end(); cache_.size() >= kCacheLimit && it != cache_.begin();) {
        --it;
        // At most 32 channels can sound at once, so a cache of 96 has an entry to drop.
        if (Sounding(*it)) continue;
        Release(*it);
        it = cache_.erase(it);
    }
}

// Returns a chunk that the cache owns, or null for an empty clip or a failed conversion. A later
// call may evict it, so callers start it at once.
Mix_Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    if (!clip || clip->Samples().empty() || clip->SampleRate() <= 0 || clip->Channels() <= 0) return nullptr;
    const int key = PitchKey(pitch);
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->clipId == clip->Id() && it->pitchKey == key) {
            // Moving a hit to the front keeps the back the least recently used; splice relinks the
            // node without copying samples.
            cache_.splice(cache_.begin(), cache_, it);
            return cache_.front().chunk;
        }
    }
    Evict();
    // Resampling from a rate scaled by the pitch plays the clip faster or slower: the pitch.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(clip->SampleRate() * (key / 100.0))));
    // For example, a 22050 Hz clip at pitch 1.5 is declared as 33075 Hz. A 44100 Hz device then
    // gets 1.33 frames for each one of the clip's instead of 2, so the clip lasts two thirds as
    // long.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), sourceRate, format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
        Log::Error("Sound \"" + clip->Name() + "\" couldn't be converted: " + SDL_GetError());
        return nullptr;
    }
    const auto bytes = clip->Samples().size() * sizeof(std::int16_t);
    Converted entry;
    // Held weakly, so the cache does not keep a clip alive; the samples are copied below.
    entry.clip = clip;
    entry.clipId = clip->Id();
    entry.pitchKey = key;
    // SDL converts in place and needs room for the largest intermediate stage, `len_mult` times
    // the input.
    entry.data.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(entry.data.data(), clip->Samples().data(), bytes);
    cvt.buf = entry.data.data();
    cvt.len = static_cast<int>(bytes);
    std::size_t length = bytes;
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            Log::Error("Sound \"" + clip->Name() + "\" couldn't be converted: " + SDL_GetError());
            return nullptr;
        }
        length = static_cast<std::size_t>(cvt.len_cvt);
    }
    // The last resize has to come before the chunk is made, since the chunk keeps a raw pointer
    // into the buffer.
    entry.data.resize(length);
    entry.chunk = mixer->Mix_QuickLoad_RAW(entry.data.data(), static_cast<Uint32>(entry.data.size()));
    if (!entry.chunk) {
        Log::Error("Sound \"" + clip->Name() + "\" couldn't be prepared: " + SDL_GetError());
        return nullptr;
    }
    // Moving the vector hands over its heap buffer, so the chunk's pointer stays right.
    cache_.push_front(std::move(entry));
    return cache_.front().chunk;
}

void SdlAudioDevice::Play(Voice voice, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    auto* slot = Find(voice);
    if (!slot) return;
    // Halted first, so the old sound ends even if the new clip can't be played, and its chunk no
    // longer counts as sounding on this voice when ChunkFor evicts.
    mixer->Mix_HaltChannel(voice);
    slot->started = false;
    Mix_Chunk* chunk = ChunkFor(clip, slot->pitch);
    if (!chunk) return;
    mixer->Mix_Volume(voice, MixerVolume(slot->volume));
    if (mixer->Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0) return;
    if (mixer->Mix_Paused(voice)) mixer->Mix_Resume(voice);
    slot->started = true;
    slot->paused = false;
}

void SdlAudioDevice::Stop(Voice voice) {
    if (auto* slot = Find(voice)) {
        mixer->Mix_HaltChannel(voice);
        slot->started = false;
        slot->paused = false;
    }
}

// The mixer counts a paused channel as playing, so pausing twice is harmless, while a voice that
// has finished is never marked paused.
void SdlAudioDevice::Pause(Voice voice) {
    auto* slot = Find(voice);
    if (!slot || !mixer->Mix_Playing(voice)) return;
    mixer->Mix_Pause(voice);
    slot->paused = true;
}

void SdlAudioDevice::Resume(Voice voice) {
    auto* slot = Find(voice);
    if (!slot || !slot->paused) return;
    mixer->Mix_Resume(voice);
    slot->paused = false;
}

void SdlAudioDevice::SetVolume(Voice voice, float volume) {
    if (auto* slot = Find(voice)) {
        // Stored unclamped: a volume of 1.5 with a one-shot scale of 0.5 gives 0.75, as only the
        // product is clamped.
        slot->volume = volume;
        mixer->Mix_Volume(voice, MixerVolume(volume));
    }
}

// Takes effect at the next Play or PlayOneShot; a sound already started keeps its converted pitch.
void SdlAudioDevice::SetPitch(Voice voice, float pitch) {
    if (auto* slot = Find(voice)) slot->pitch = pitch;
}

bool SdlAudioDevice::IsPlaying(Voice voice) const {
    const auto* slot = Find(voice);
    // `started` stays set when a clip runs out, so the mixer is asked too; it still reports paused
    // channels as playing, hence the separate flag.
    return slot && slot->started && !slot->paused && mixer->Mix_Playing(voice);
}

// Borrows the voice's pitch and volume at this moment but sounds on its own channel, so stopping,
// pausing or destroying the voice later leaves it playing.
void SdlAudioDevice::PlayOneShot(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    const auto* slot = Find(voice);
    if (!slot) return;
    Mix_Chunk* chunk = ChunkFor(clip, slot->pitch);
    if (!chunk) return;
    // Pick the channel ourselves so its volume is set before it starts sounding.
    for (int ch = kVoiceChannels; ch < kTotalChannels; ++ch) {
        if (mixer->Mix_Playing(ch)) continue;
        mixer->Mix_Volume(ch, MixerVolume(slot->volume * volumeScale));
        mixer->Mix_PlayChannel(ch, chunk, 0);
        return;
    }
    // Every one-shot channel is busy: this one is dropped, as a mixer does under load.
}

} // namespace engine
