#include "game/crowds/Unit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Float4.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowds/CrowdSettings.h"

namespace Kestrun::Scripts::Systems::Crowds {

const int Unit::Speed = engine::Animator::StringToHash("Speed");
const int Unit::Offset = engine::Animator::StringToHash("Offset");
const int Unit::IsAttacking = engine::Animator::StringToHash("Is Attacking");
const int Unit::IsDancing = engine::Animator::StringToHash("Is Dancing");
const int Unit::RandomID = engine::Animator::StringToHash("Random ID");

void Unit::Initialize(engine::Material* material, const CrowdSettings* crowdSettings) {
    still = false;
    settings = crowdSettings;
    if (unitRenderer) unitRenderer->material = material;
    if (unitAnimator) unitAnimator->SetFloat(Offset, engine::Random::Range(0.0f, 1.0f));
}

void Unit::Move(const glm::vec3& target) { Move(target, engine::Time::DeltaTime()); }

glm::vec3 Unit::Move(const glm::vec3& target, float dt) {
    const UnitMap::Entry entry{this, &GetTransform(), 0};
    glm::vec3 sum(0.0f), next;
    MoveAll({&entry, 1}, &target, dt, sum, &next);
    return next;
}

namespace {

/// A group of units' frame laid out value by value, so their arithmetic runs four at a time:
/// first what each unit brings (where it stands, its heading, its rates), then what its
/// frame works out.
struct Walk {
    static constexpr std::size_t Size = Unit::MoveGroup;
    float cx[Size], cy[Size], cz[Size];
    float tx[Size], ty[Size], tz[Size];
    float qw[Size], qx[Size], qy[Size], qz[Size];
    // The fractions of the way closed and turned this frame, and the displacement that plays
    // the animation at speed 1.
    float step[Size], turn[Size], gait[Size];
    float nx[Size], ny[Size], nz[Size];
    // This frame's displacement, and all ones where it leaves the unit exactly where it stood.
    float vx[Size], vy[Size], vz[Size];
    std::int32_t same[Size];
    // How far the unit turns (0 for not at all), the direction it turns to and, for a direction
    // in the ground plane, its rotation (w, 0, y, 0).
    float len[Size], dx[Size], dy[Size], dz[Size], rw[Size], ry[Size];
    float speed[Size];
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// All ones where a and b hold the same bits, for a float or each lane of a Float4.
std::int32_t SameBitsMask(float a, float b) { return SameBits(a, b) ? -1 : 0; }
engine::Int4 SameBitsMask(engine::Float4 a, engine::Float4 b) {
    return reinterpret_cast<engine::Int4>(a) == reinterpret_cast<engine::Int4>(b);
}

void StoreMask(std::int32_t* p, std::int32_t m) { *p = m; }
void StoreMask(std::int32_t* p, engine::Int4 m) { std::memcpy(p, &m, sizeof m); }

template <class T>
T Load(const float* p) {
    if constexpr (sizeof(T) == sizeof(float))
        return *p;
    else
        return engine::LoadFloat4(p);
}

template <class T>
void Store(float* p, T v) {
    if constexpr (sizeof(T) == sizeof(float))
        *p = v;
    else
        engine::StoreFloat4(p, v);
}

// One unit's frame (T = float) or four units' (T = Float4), by the same operations: the unit
// closes the fraction `step` of its way; above a tenth of a unit this frame it turns toward
// where it is heading, its forward moving the fraction `turn` of the way to the unit direction
// toward the target (scaled by the distance, which leaves the direction as it is and needs no
// division).
template <class T>
void Walk1(Walk& w, std::size_t i) {
    using engine::Sqrt;
    const T cx = Load<T>(w.cx + i), cy = Load<T>(w.cy + i), cz = Load<T>(w.cz + i);
    const T ax = Load<T>(w.tx + i) - cx, ay = Load<T>(w.ty + i) - cy, az = Load<T>(w.tz + i) - cz;
    const T step = Load<T>(w.step + i);
    const T nx = cx + ax * step, ny = cy + ay * step, nz = cz + az * step;
    const T vx = nx - cx, vy = ny - cy, vz = nz - cz;
    const T moved = vx * vx + vy * vy + vz * vz;
    const T len = moved > 0.01f ? Sqrt(ax * ax + ay * ay + az * az) : engine::Splat<T>(0.0f);
    Store(w.nx + i, nx);
    Store(w.ny + i, ny);
    Store(w.nz + i, nz);
    Store(w.vx + i, vx);
    Store(w.vy + i, vy);
    Store(w.vz + i, vz);
    StoreMask(w.same + i, SameBitsMask(nx, cx) & SameBitsMask(ny, cy) & SameBitsMask(nz, cz));
    Store(w.len + i, len);
    Store(w.speed + i, Sqrt(moved) / Load<T>(w.gait + i));
    if (!engine::Any(len > 0.0f)) return;
    const T k = Load<T>(w.turn + i);
    const T qw = Load<T>(w.qw + i), qx = Load<T>(w.qx + i), qy = Load<T>(w.qy + i), qz = Load<T>(w.qz + i);
    const T keep = (1.0f - k) * len;
    // The current forward (the rotation applied to +Z) scaled by `keep`, plus the way times k.
    const T dx = 2.0f * (qx * qz + qw * qy) * keep + ax * k;
    const T dy = 2.0f * (qy * qz - qw * qx) * keep + ay * k;
    const T dz = (1.0f - 2.0f * (qx * qx + qy * qy)) * keep + az * k;
    T rw, ry;
    engine::detail::GroundTurn(dx, dz, rw, ry);
    Store(w.dx + i, dx);
    Store(w.dy + i, dy);
    Store(w.dz + i, dz);
    Store(w.rw + i, rw);
    Store(w.ry + i, ry);
}

} // namespace

namespace {
constexpr std::size_t PrefetchAhead = 16;
}

void Unit::MoveAll(std::span<const UnitMap::Entry> entries, const glm::vec3* targets, float dt, glm::vec3& sum,
                   glm::vec3* next) {
    // Units are independent of each other (none is placed under another), so each group is read
    // whole, worked out, then written back.
    Walk w;
    // Each walker, where its new position goes among the group's, and whether its world
    // placement is its local one, seen once while gathering (writing a unit's placement changes
    // no other unit's parent).
    struct Walker {
        Unit* unit;
        engine::Transform* placement;
        std::uint32_t order;
        bool local;
    };
    std::array<Walker, Walk::Size> walkers;
    std::array<glm::vec3, Walk::Size> positions;
    // The fractions of the way closed and turned this frame, worked out once for the settings
    // the units share.
    struct Rates {
        const CrowdSettings* settings;
        float step, turn;
        Rates(const CrowdSettings* s, float dt)
            : settings(s), step(std::clamp((s ? s->speed : 1.0f) * dt, 0.0f, 1.0f)),
              turn(std::clamp((s ? s->turnSpeed : 1.0f) * dt, 0.0f, 1.0f)) {}
    };
    // Those of units without settings to start with, so a unit is checked against them alone.
    Rates rates(nullptr, dt);
    // Kept here rather than through the reference, which the calls below might reach.
    glm::vec3 total = sum;
    const std::size_t count = entries.size();
    std::size_t j = 0;
    while (j < count) {
        // A group is the next Walk::Size units; those standing exactly still are placed at once.
        std::size_t group = 0, n = 0;
        for (; j < count && group < Walk::Size; ++j) {
            // A large crowd's units do not stay in cache from one frame to the next: a unit and its
            // placement are asked for some units ahead of their use, its animator a group ahead.
            if (j + PrefetchAhead < count)
                if (const UnitMap::Entry& ahead = entries[j + PrefetchAhead]; ahead.unit) {
                    __builtin_prefetch(&ahead.unit->still);
                    ahead.transform->Prefetch();
                }
            const UnitMap::Entry& e = entries[j];
            if (!e.unit) continue;
            Unit& u = *e.unit;
            if (u.unitAnimator) u.unitAnimator->Prefetch();
            engine::Transform& t = *e.transform;
            const glm::vec3& target = targets[e.index];
            if (u.settings != rates.settings) rates = Rates(u.settings, dt);
            const float step = rates.step;
            const float gait = u.animationMaxSpeed * (u.isAttackMode ? 0.1f : 1.0f);
            if (u.still) {
                const glm::vec3 at = t.Position();
                if (SameBits(at, u.stillAt) && SameBits(target, u.stillTarget) && SameBits(step, u.stillStep) &&
                    SameBits(gait, u.stillGait) && t.PlacedAsLocal() && SameBits(t.LocalPosition(), at)) {
                    positions[group++] = at;
                    continue;
                }
            }
            // A standing unit never reads its rotation; a moving one reads both placements at once.
            glm::vec3 c;
            glm::quat q;
            const bool placedAsLocal = t.GetPositionAndRotation(c, q);
            w.cx[n] = c.x;
            w.cy[n] = c.y;
            w.cz[n] = c.z;
            w.tx[n] = target.x;
            w.ty[n] = target.y;
            w.tz[n] = target.z;
            w.qw[n] = q.w;
            w.qx[n] = q.x;
            w.qy[n] = q.y;
            w.qz[n] = q.z;
            w.step[n] = step;
            w.turn[n] = rates.turn;
            w.gait[n] = gait;
            walkers[n] = {&u, &t, static_cast<std::uint32_t>(group++), placedAsLocal};
            ++n;
        }
        // A group with no unit standing still is summed as it is written back, in the same order.
        const bool inOrder = n == group && !next;
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) Walk1<engine::Float4>(w, i);
        for (; i < n; ++i) Walk1<float>(w, i);
        for (i = 0; i < n; ++i) {
            const Walker& walker = walkers[i];
            Unit& u = *walker.unit;
            engine::Transform& t = *walker.placement;
            // What needs no call comes first, so none of it is kept across one.
            const glm::vec3 p(w.nx[i], w.ny[i], w.nz[i]);
            if (inOrder)
                total += p;
            else
                positions[walker.order] = p;
            u.velocity = glm::vec3(w.vx[i], w.vy[i], w.vz[i]);
            // Standing exactly still: the same inputs next frame would give the same again.
            const bool still = w.same[i] != 0;
            if (still) {
                u.stillAt = p;
                u.stillTarget = glm::vec3(w.tx[i], w.ty[i], w.tz[i]);
                u.stillStep = w.step[i];
                u.stillGait = w.gait[i];
            }
            // Each branch hands its rotation straight on, so it never goes through memory.
            const auto place = [&](const glm::quat& q) {
                if (walker.local)
                    t.SetLocalPositionAndRotation(p, q);
                else
                    t.SetPositionAndRotation(p, q);
            };
            if (!(w.len[i] > 0)) {
                if (walker.local)
                    t.SetLocalPosition(p);
                else
                    t.SetPosition(p);
            } else if (w.dy[i] == 0.0f) {
                place(glm::quat(w.rw[i], 0.0f, w.ry[i], 0.0f));
            } else {
                place(engine::LookRotation({w.dx[i], w.dy[i], w.dz[i]}));
            }
            u.AnimateMovement(w.speed[i]);
            u.still = still;
        }
        if (inOrder) continue;
        for (i = 0; i < group; ++i) total += positions[i];
        if (next) next = std::copy_n(positions.begin(), group, next);
    }
    sum = total;
}

void Unit::AnimateMovement(float speed) {
    still = false;
    if (unitAnimator) unitAnimator->SetFloat(Speed, speed, speedSlot);
}

void Unit::ToggleFightAnimation(bool value) {
    isAttackMode = value;
    if (unitAnimator) unitAnimator->SetBool(IsAttacking, value);
}

void Unit::ToggleDance(bool value) {
    if (unitAnimator) {
        unitAnimator->SetInteger(RandomID, engine::Random::Range(1, 3));
        unitAnimator->SetBool(IsDancing, value);
    }
}

} // namespace Kestrun::Scripts::Systems::Crowds
