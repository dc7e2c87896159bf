#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Particle.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Mesh;

/// A CPU particle burst. Play emits `count` particles at the emitter's current world position,
/// flying within `spreadAngle` degrees of its forward axis (180 = every direction) at a speed in
/// [minSpeed, maxSpeed]; they live in world space, so moving the emitter later leaves them be.
/// Particles age with scaled frame time while the object is active. Play, Stop and Clear also
/// act on every ParticleEffect below this one unless told otherwise.
class ParticleEffect : public Component {
public:
    ParticleEffect();
    ~ParticleEffect() override;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    /// What the renderer draws for each particle, `size` across, in the particle's colour,
    /// tumbling and shrinking away over the last part of its life; none draws a small cube.
    Mesh* mesh = nullptr;
    /// Turns per second of the tumble.
    float spin = 1.5f;

    /// What a burst looks like; out-of-range values are brought into range when set.
    struct Definition {
        int count = 20;
        float lifetime = 1.0f;
        float minSpeed = 1.0f;
        float maxSpeed = 3.0f;
        float size = 0.2f;
        /// Multiplies the physics gravity.
        float gravityModifier = 0.0f;
        float spreadAngle = 180.0f;
        Color startColor = Color::White();
        /// Burst as soon as the component is enabled.
        bool playOnEnable = false;
        /// At most this many particles live at once (0: room for a few overlapping bursts); the
        /// room is set aside when the definition is set, and a burst that finds the room full
        /// emits only what fits, so playing never touches the heap.
        int maxParticles = 0;
    };

    const Definition& GetDefinition() const { return definition_; }
    void SetDefinition(const Definition& definition);

    Color StartColor() const { return definition_.startColor; }
    /// Sets the start colour of this effect and of every ParticleEffect below it, active or not.
    /// Live particles keep their colour.
    void SetStartColor(const Color& color);

    /// Raised once by every Play (not for the children it plays), so a sound can follow the burst.
    Event<> OnPlay;

    void Play(bool withChildren = true);
    /// Emits `count` more particles now, without changing whether the effect plays.
    void Emit(int count);
    /// Stops the effect; live particles fly on until their lifetime ends.
    void Stop(bool withChildren = true);
    /// Removes every live particle and stops.
    void Clear(bool withChildren = true);
    /// From Play until Stop, Clear, or the last particle of the burst dies.
    bool IsPlaying() const { return playing_; }

    const std::vector<Particle>& Particles() const { return particles_; }
    /// Every live effect, in no set order (the renderer skips the inactive ones).
    static const std::vector<ParticleEffect*>& All();

    /// The effect's own random stream (it never draws from the gameplay source).
    void SetRandomSeed(std::uint32_t seed) { random_ = seed ? seed : 1u; }

protected:
    void OnEnabled() override;
    void OnFrame() override;

private:
    static constexpr int kReservedBursts = 8;
    float NextFloat();
    int Room() const;
    void Advance(float dt);

    Definition definition_;
    std::vector<Particle> particles_;
    std::uint32_t random_ = NextSeed();
    bool playing_ = false;
    std::size_t registryIndex_ = 0;
    std::uint32_t emitted_ = 0;

    static std::uint32_t NextSeed();
};

} // namespace engine
