/*
 * Simulates bursts of particles. SetDefinition clamps the settings and reserves storage, Play
 * emits a burst from the transform's position inside a cone around its forward axis, and OnFrame
 * ages and moves the live ones until none is left and playing_ drops. Effects also enter a shared
 * registry on construction and leave it on destruction, which is what All() returns. Calls that
 * can include children go through ForEachEffect.
 */
#include "engine/anim/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {
std::uint32_t seedCounter = 0;
void ResetSeeds() { seedCounter = 0; }
constexpr float kPi = 3.14159265358979f;

std::vector<ParticleEffect*>& Registry() {
    static std::vector<ParticleEffect*> all;
    return all;
}
} // namespace

ParticleEffect::ParticleEffect() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

// Removal in constant time: the last entry takes the vacated slot and learns its new index, so the
// registry's order can change. When this effect is itself the last, it is copied onto itself and
// popped.
ParticleEffect::~ParticleEffect() {
    auto& all = Registry();
    ParticleEffect* last = all.back();
    all[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    all.pop_back();
}

const std::vector<ParticleEffect*>& ParticleEffect::All() { return Registry(); }

std::uint32_t ParticleEffect::NextSeed() {
    Statics::Register(&ResetSeeds);
    // Effects made in the same order get the same streams, run after run.
    std::uint32_t x = ++seedCounter * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    // The shifts and xors in NextFloat turn 0 into 0 for good, so a zero seed is replaced.
    return x ? x : 1u;
}

int ParticleEffect::Room() const {
    return definition_.maxParticles > 0 ? definition_.maxParticles : definition_.count * kReservedBursts;
}

float ParticleEffect::NextFloat() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly; scaling by 1 / (2^24 - 1) gives 0 to 1 with both ends
    // included.
    return static_cast<float>(random_ >> 8) * (1.0f / 16777215.0f);
}

void ParticleEffect::SetDefinition(const Definition& d) {
    definition_ = d;
    Definition& x = definition_;
    x.count = std::max(0, x.count);
    x.lifetime = std::max(0.0f, x.lifetime);
    x.minSpeed = std::max(0.0f, x.minSpeed);
    // Needs the clamped minSpeed: a minimum of 5 with a maximum of 3 becomes 5 and 5, so the range
    // Emit draws from is not negative.
    x.maxSpeed = std::max(x.minSpeed, x.maxSpeed);
    x.size = std::max(0.0f, x.size);
    x.spreadAngle = std::clamp(x.spreadAngle, 0.0f, 180.0f);
    x.maxParticles = std::max(0, x.maxParticles);
    // Set aside when the effect is built rather than mid-play.
    particles_.reserve(static_cast<std::size_t>(Room()));
}

namespace {
// Every effect on the object and (with `children`) below it, active or not, depth first. Effects
// are played at every unit's death, so this walks the tree instead of collecting a list.
template <class F>
void ForEachEffect(ParticleEffect& self, bool children, F&& f) {
    if (!children) {
        f(self);
        return;
    }
    auto visit = [&](auto& recurse, const SceneObject& o) -> void {
        for (const auto& c : o.Components())
            if (auto* e = dynamic_cast<ParticleEffect*>(c.get())) f(*e);
        for (const Transform* child : o.GetTransform().Children()) recurse(recurse, child->Object());
    };
    // The walk starts at the owner, so other effects on the same object are included too.
    visit(visit, self.Owner());
}
} // namespace

void ParticleEffect::SetStartColor(const Color& color) {
    ForEachEffect(*this, true, [&](ParticleEffect& e) { e.definition_.startColor = color; });
}

void ParticleEffect::Play(bool withChildren) {
    ForEachEffect(*this, withChildren, [](ParticleEffect& e) {
        e.playing_ = true;
        e.Emit(e.definition_.count);
        // Nothing is alive after a burst of 0, and Advance returns early on an empty list, so the
        // flag has to be taken back here.
        if (e.particles_.empty()) e.playing_ = false;
    });
    OnPlay.Invoke();
}

void ParticleEffect::Stop(bool withChildren) {
    // Live particles stay, and Advance goes on ageing and moving them; Clear is what removes them.
    ForEachEffect(*this, withChildren, [](ParticleEffect& e) { e.playing_ = false; });
}

void ParticleEffect::Clear(bool withChildren) {
    ForEachEffect(*this, withChildren, [](ParticleEffect& e) {
        e.particles_.clear();
        e.playing_ = false;
    });
}

void ParticleEffect::Emit(int count) {
    // A burst is cut to the free room: with room for 100 and 90 alive, a count of 30 emits 10.
    count = std::min(count, Room() - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::vec3 axis = t.Forward();
    // A basis around the axis to turn cone samples into world directions.
    const glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The helper switches to x when the axis is nearly vertical; crossing two almost parallel
    // vectors gives a near-zero result that cannot be normalized reliably.
    const glm::vec3 side = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 up = glm::cross(axis, side);
    const float cosSpread = std::cos(definition_.spreadAngle * kPi / 180.0f);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap within the spread.
        const float cosTheta = 1.0f - NextFloat() * (1.0f - cosSpread);
        // Drawing the cosine evenly gives equal areas equal shares; a 60 degree spread draws it
        // from 0.5 to 1. The max keeps rounding from handing the root a negative number.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = 2.0f * kPi * NextFloat();
        const glm::vec3 dir = axis * cosTheta + (side * std::cos(phi) + up * std::sin(phi)) * sinTheta;
        const float speed = definition_.minSpeed + (definition_.maxSpeed - definition_.minSpeed) * NextFloat();
        Particle p;
        p.position = origin;
        p.velocity = dir * speed;
        p.color = definition_.startColor;
        p.size = definition_.size;
        p.lifetime = definition_.lifetime;
        p.id = ++emitted_;
        particles_.push_back(p);
    }
}

void ParticleEffect::OnEnabled() {
    if (definition_.playOnEnable) Play(false);
}

void ParticleEffect::OnFrame() { Advance(Time::DeltaTime()); }

void ParticleEffect::Advance(float dt) {
    if (particles_.empty()) return;
    const glm::vec3 gravity = definition_.gravityModifier != 0.0f ? Physics::Gravity() * definition_.gravityModifier
                                                                  : glm::vec3(0.0f);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so gravity already counts in this step's movement.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Survivors are packed to the front in their old order; kept never passes i, so no unread
        // particle is overwritten.
        particles_[kept++] = p;
    }
    particles_.resize(kept);
    if (particles_.empty()) playing_ = false;
}

} // namespace engine
