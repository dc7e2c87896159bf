/*
 * Synthesises the game's own sound effects from tones and noise and prepares them, together with
 * the framework's sounds, as clips looked up by cue. A table in cue order says which bank each
 * sound comes from and under what name. PrepareNext walks that table one clip per call, so loading
 * can be spread out, while PrepareAll runs it to the end. The bank, the clips, the position in the
 * table and the ready event share one state object.
 */
#include "content/GameSounds.h"

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/StaticState.h"
#include "framework/features/audio/DefaultSounds.h"

namespace Kestrun::Content {
namespace {
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;
using engine::SoundSynth;
using Env = SoundSynth::Envelope;
// The framework's own rate, so sounds from both banks match.
constexpr int kRate = DefaultSounds::SampleRate;

// Notes are MIDI numbers, where 12 steps make an octave. The parameter is a double so that a note
// can be bent by part of a step, as MakeLose does.
double Hz(double midi) { return SoundSynth::NoteHz(midi); }

// A quick rising arpeggio of plucked bell notes over a breath of air: passing a gate.
SoundSynth::Samples Arpeggio(std::initializer_list<int> notes, double step, double air, double ring) {
    SoundSynth::Buffer b;
    double t = 0;
    for (int note : notes) {
        // Equal start and end frequencies keep the pitch steady. Each note rings on past the start
        // of the next, and the envelope times are shares of ring, so a longer ring also fades more
        // slowly.
        SoundSynth::AddTone(b, kRate, t, ring, Hz(note), Hz(note), 0.28, Env{0.003, ring * 0.35, 0, ring * 0.3},
                            {1.0, 0.4, 0.18, 0.08});
        t += step;
    }
    // After the loop t is one step past the last note, so the noise spans the whole run: three
    // steps of 0.055 plus 0.1 give 0.265 seconds.
    SoundSynth::AddNoise(b, kRate, 0, t + 0.1, air, Env{0.04, 0.12, 0, 0.08}, 7000, 1800, 0x6A7Eu);
    return SoundSynth::Render(std::move(b), kRate, 0.75);
}

// A major triad, C, E and G, with notes starting at 0, 0.055 and 0.11 seconds.
SoundSynth::Samples MakeGate() { return Arpeggio({72, 76, 79}, 0.055, 0.12, 0.35); }

SoundSynth::Samples MakeGateMultiply() {
    // Higher, one note more and a shimmer an octave up: the bigger reward sounds bigger.
    auto b = SoundSynth::Buffer{};
    double t = 0;
    for (int note : {79, 84, 88, 91}) {
        SoundSynth::AddTone(b, kRate, t, 0.45, Hz(note), Hz(note), 0.25, Env{0.003, 0.16, 0, 0.12},
                            {1.0, 0.45, 0.2, 0.1});
        // The shimmer is the same note 12 steps up, much quieter and 0.01 seconds late, so it
        // trails the main tone instead of sharpening its attack.
        SoundSynth::AddTone(b, kRate, t + 0.01, 0.3, Hz(note + 12), Hz(note + 12), 0.07, Env{0.003, 0.08, 0, 0.1},
                            {1.0});
        t += 0.05;
    }
    SoundSynth::AddNoise(b, kRate, 0, 0.35, 0.14, Env{0.03, 0.1, 0, 0.1}, 9000, 2500, 0x3C3Cu);
    return SoundSynth::Render(std::move(b), kRate, 0.8);
}

SoundSynth::Samples MakeGiantHit() {
    SoundSynth::Buffer b;
    // A heavy thump with a short crack on top.
    SoundSynth::AddTone(b, kRate, 0, 0.2, 140, 55, 0.7, Env{0.002, 0.06, 0, 0.06}, {1.0, 0.35, 0.1});
    // The noise lasts 0.06 seconds against 0.2 for the thump, whose pitch falls from 140 to 55 Hz,
    // so it colours only the start of the hit.
    SoundSynth::AddNoise(b, kRate, 0, 0.06, 0.4, Env{0.001, 0.012, 0, 0.02}, 3000, 250, 0xB0B0u);
    return SoundSynth::Render(std::move(b), kRate, 0.8);
}

SoundSynth::Samples MakeGiantDeath() {
    SoundSynth::Buffer b;
    // A deep boom, its rumble, and a falling groan.
    SoundSynth::AddTone(b, kRate, 0, 1.1, 110, 32, 0.75, Env{0.003, 0.35, 0, 0.3}, {1.0, 0.4, 0.15});
    // The longest layer at 1.2 seconds; the boom ends at 1.1 and the groan at 0.95, leaving the
    // rumble as the tail.
    SoundSynth::AddNoise(b, kRate, 0, 1.2, 0.45, Env{0.005, 0.3, 0, 0.4}, 700, 40, 0xD1E5u);
    SoundSynth::AddTone(b, kRate, 0.05, 0.9, 330, 110, 0.16, Env{0.05, 0.4, 0, 0.3}, {1.0, 0.5, 0.33, 0.25, 0.2});
    return SoundSynth::Render(std::move(b), kRate, 0.85);
}

SoundSynth::Samples MakeShieldBreak() {
    SoundSynth::Buffer b;
    SoundSynth::AddNoise(b, kRate, 0, 0.35, 0.45, Env{0.001, 0.07, 0, 0.1}, 9500, 2200, 0x5E1Du);
    // Shards: short inharmonic pings scattered over the first moments, placed by their own
    // little generator so the sound is the same every time.
    std::uint32_t state = 0x51EDu;
    // A linear congruential generator: the unsigned arithmetic wraps at 32 bits by definition. The
    // low 8 bits, the least random ones, are dropped, and the remaining 24 divided by 2^24 give a
    // value from 0 up to but not including 1.
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    for (int i = 0; i < 9; ++i) {
        // Multiplying two draws crowds the shards towards the beginning: two draws of 0.5 give
        // 0.0625 seconds, and no shard starts as late as 0.25. Time is drawn before frequency, so
        // adding or moving a draw changes every later shard.
        const double t = 0.25 * next() * next();
        const double f = 2200 + 3800 * next();
        SoundSynth::AddTone(b, kRate, t, 0.18, f, f * 0.98, 0.12, Env{0.001, 0.035, 0, 0.05}, {1.0, 0.0, 0.4});
    }
    return SoundSynth::Render(std::move(b), kRate, 0.8);
}

SoundSynth::Samples MakeChestOpen() {
    SoundSynth::Buffer b;
    // The lid: a short woody creak; then gold: a shower of small coin pings.
    SoundSynth::AddTone(b, kRate, 0, 0.28, 170, 240, 0.22, Env{0.02, 0.15, 0.3, 0.08},
                        {1.0, 0.6, 0.45, 0.3, 0.22, 0.15});
    SoundSynth::AddNoise(b, kRate, 0, 0.25, 0.1, Env{0.02, 0.1, 0.2, 0.08}, 1800, 300, 0xC4E5u);
    const int notes[] = {88, 91, 95, 93, 96, 100};
    // The pings start at 0.22 seconds, just before the creak ends at 0.28, and follow every 0.07,
    // the last at 0.57. The count of 6 must match the length of notes.
    for (int i = 0; i < 6; ++i)
        SoundSynth::AddTone(b, kRate, 0.22 + 0.07 * i, 0.3, Hz(notes[i]), Hz(notes[i]), 0.17, Env{0.002, 0.09, 0, 0.08},
                            {1.0, 0.3, 0.12});
    return SoundSynth::Render(std::move(b), kRate, 0.8);
}

SoundSynth::Samples MakeWin() {
    SoundSynth::Buffer b;
    // The backing array lives as long as this variable, so the same overtones can be passed to
    // several calls.
    const std::initializer_list<double> brass{1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
    // Three quick notes up to a held major chord over its root.
    double t = 0;
    for (int note : {67, 72, 76}) {
        SoundSynth::AddTone(b, kRate, t, 0.2, Hz(note), Hz(note), 0.2, Env{0.012, 0.1, 0.6, 0.05}, brass);
        t += 0.12;
    }
    // The chord begins at 0.36 seconds, after three steps of 0.12, and its four notes sound
    // together. The root at 48 lies two octaves below the lowest of them, 72.
    for (int note : {72, 76, 79, 84})
        SoundSynth::AddTone(b, kRate, t, 1.2, Hz(note), Hz(note), 0.13, Env{0.02, 0.5, 0.45, 0.45}, brass);
    SoundSynth::AddTone(b, kRate, t, 1.2, Hz(48), Hz(48), 0.25, Env{0.01, 0.5, 0.3, 0.4}, {1.0, 0.4, 0.15});
    SoundSynth::AddNoise(b, kRate, t, 0.6, 0.06, Env{0.002, 0.2, 0, 0.2}, 10000, 5000, 0x7A7Au);
    return SoundSynth::Render(std::move(b), kRate, 0.85);
}

SoundSynth::Samples MakeLose() {
    SoundSynth::Buffer b;
    const std::initializer_list<double> soft{1.0, 0.0, 0.3, 0.0, 0.15};
    // Falling steps, the last one sagging further as it fades.
    double t = 0;
    for (int note : {67, 66, 65}) {
        // Each step sags by 0.3 of a semitone and lasts 0.32 seconds, slightly more than the 0.3
        // spacing, so no gap opens between steps.
        SoundSynth::AddTone(b, kRate, t, 0.32, Hz(note), Hz(note - 0.3), 0.24, Env{0.02, 0.2, 0.5, 0.08}, soft);
        t += 0.3;
    }
    // Both closing tones start at 0.9 seconds and slide down two semitones in parallel, two
    // octaves apart.
    SoundSynth::AddTone(b, kRate, t, 1.1, Hz(64), Hz(62), 0.26, Env{0.02, 0.5, 0.4, 0.5}, soft);
    SoundSynth::AddTone(b, kRate, t, 1.1, Hz(40), Hz(38), 0.2, Env{0.02, 0.5, 0.3, 0.5}, {1.0, 0.3});
    return SoundSynth::Render(std::move(b), kRate, 0.8);
}

struct Slot {
    bool ownBank; // else the framework's
    const char* name;
};
// Indexed by the numeric value of Cue, so the order must follow that enum exactly. Too many
// entries fail to compile, but a missing one at the end would leave a slot with a null name.
constexpr std::array<Slot, GameSounds::CueCount> kSlots{{
    {false, DefaultSounds::Click},
    {false, DefaultSounds::Pop},
    {false, DefaultSounds::Coin},
    {true, GameSounds::Gate},
    {true, GameSounds::GateMultiply},
    {true, GameSounds::GiantHit},
    {true, GameSounds::GiantDeath},
    {true, GameSounds::ShieldBreak},
    {true, GameSounds::ChestOpen},
    {true, GameSounds::Win},
    {true, GameSounds::Lose},
    {false, DefaultSounds::MusicA},
    {false, DefaultSounds::MusicB},
}};

// Hands over the functions without calling them here. Every name marked as ownBank in kSlots needs
// its entry in this list.
engine::SoundBank MakeBank() {
    engine::SoundBank bank(kRate);
    bank.Add(GameSounds::Gate, &MakeGate);
    bank.Add(GameSounds::GateMultiply, &MakeGateMultiply);
    bank.Add(GameSounds::GiantHit, &MakeGiantHit);
    bank.Add(GameSounds::GiantDeath, &MakeGiantDeath);
    bank.Add(GameSounds::ShieldBreak, &MakeShieldBreak);
    bank.Add(GameSounds::ChestOpen, &MakeChestOpen);
    bank.Add(GameSounds::Win, &MakeWin);
    bank.Add(GameSounds::Lose, &MakeLose);
    return bank;
}

// next is both the index of the cue to load and the number already loaded. Clips are filled in
// that order, so those from next onwards are still null.
struct State {
    engine::SoundBank bank = MakeBank();
    std::array<std::shared_ptr<const engine::AudioClip>, GameSounds::CueCount> clips;
    std::size_t next = 0;
    engine::Event<> onReady;
};
State& Current() { return engine::StaticState<State>::Get(); }
} // namespace

engine::SoundBank& GameSounds::Bank() { return Current().bank; }

// The cue is used as an index without a range check, so it must be a real cue and not the count.
const char* GameSounds::NameOf(Cue cue) { return kSlots[static_cast<std::size_t>(cue)].name; }

// Returns true while cues remain. With 13 cues, the first 12 calls return true; the 13th loads the
// last clip, fires onReady and returns false, and later calls return false without firing again.
bool GameSounds::PrepareNext() {
    State& s = Current();
    if (s.next >= CueCount) return false;
    const Slot& slot = kSlots[s.next];
    s.clips[s.next] = slot.ownBank ? Bank().Load(DefaultSounds::Folder(), slot.name) : DefaultSounds::Load(slot.name);
    // next is raised before the event is fired, so listeners already see Ready() return true.
    if (++s.next < CueCount) return true;
    s.onReady.Invoke();
    return false;
}

// Carries on from wherever earlier PrepareNext calls stopped, and does nothing once all cues are
// loaded. Listeners of onReady run inside this call.
void GameSounds::PrepareAll() {
    while (PrepareNext()) {
    }
}

bool GameSounds::Ready() { return Current().next >= CueCount; }

// Returns a reference to the stored pointer, which is null until PrepareNext has reached this cue.
const std::shared_ptr<const engine::AudioClip>& GameSounds::Clip(Cue cue) {
    return Current().clips[static_cast<std::size_t>(cue)];
}

// The event fires once, when the last cue is loaded, so a caller that subscribes late should test
// Ready() first.
engine::Event<>& GameSounds::OnReady() { return Current().onReady; }

} // namespace Kestrun::Content
