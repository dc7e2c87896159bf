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

using engine::Float4;
using engine::Int4;

/// What the frame of four units works out, one unit a lane.
struct Lanes {
    // The new position, the displacement, and all ones where it leaves the unit exactly where it
    // stood.
    Float4 nx, ny, nz, vx, vy, vz;
    Int4 same;
    // How far the unit turns (0 for not at all) and the speed its animation plays at; where any
    // lane turns, the direction it turns to and, for a direction in the ground plane, its
    // rotation (w, 0, y, 0).
    Float4 len, speed;
    bool turns;
    Float4 dx, dy, dz, rw, ry;
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// All ones in each lane where a and b hold the same bits.
Int4 SameBitsMask(Float4 a, Float4 b) { return reinterpret_cast<Int4>(a) == reinterpret_cast<Int4>(b); }

glm::vec3 Vec3(Float4 row) { return {row[0], row[1], row[2]}; }

/// Four units' inputs, one unit a lane: where they stand, where they walk, their rotations.
struct Quad {
    Float4 cx, cy, cz, tx, ty, tz, qx, qy, qz, qw;
};

/// Rows of four floats turned into lanes: the first lanes of the rows in x, and so on.
void FromRows(Float4 r0, Float4 r1, Float4 r2, Float4 r3, Float4& x, Float4& y, Float4& z, Float4& w) {
    engine::Transpose(r0, r1, r2, r3);
    x = r0;
    y = r1;
    z = r2;
    w = r3;
}

// The frame of four units worked out lane by lane: a unit closes the fraction `step` of its way;
// above a tenth of a unit this frame it turns toward where it is heading, its forward moving the
// fraction `turn` of the way to the unit direction toward the target (scaled by the distance,
// which leaves the direction as it is and needs no division). `gait` is the displacement that
// plays its animation at speed 1.
[[gnu::always_inline]] inline Lanes Walk(const Quad& in, Float4 step, Float4 turn, Float4 gait) {
    using engine::Sqrt;
    const Float4 cx = in.cx, cy = in.cy, cz = in.cz;
    const Float4 ax = in.tx - cx, ay = in.ty - cy, az = in.tz - cz;
    const Float4 nx = cx + ax * step, ny = cy + ay * step, nz = cz + az * step;
    const Float4 vx = nx - cx, vy = ny - cy, vz = nz - cz;
    const Float4 moved = vx * vx + vy * vy + vz * vz;
    const Float4 len = moved > 0.01f ? Sqrt(ax * ax + ay * ay + az * az) : engine::Splat<Float4>(0.0f);
    Lanes l;
    l.nx = nx;
    l.ny = ny;
    l.nz = nz;
    l.vx = vx;
    l.vy = vy;
    l.vz = vz;
    l.same = SameBitsMask(nx, cx) & SameBitsMask(ny, cy) & SameBitsMask(nz, cz);
    l.len = len;
    l.speed = Sqrt(moved) / gait;
    l.turns = engine::Any(len > 0.0f);
    if (!l.turns) return l;
    const Float4 qx = in.qx, qy = in.qy, qz = in.qz, qw = in.qw;
    const Float4 keep = (1.0f - turn) * len;
    // The current forward (the rotation applied to +Z) scaled by `keep`, plus the way times turn.
    l.dx = 2.0f * (qx * qz + qw * qy) * keep + ax * turn;
    l.dy = 2.0f * (qy * qz - qw * qx) * keep + ay * turn;
    l.dz = (1.0f - 2.0f * (qx * qx + qy * qy)) * keep + az * turn;
    engine::detail::GroundTurn(l.dx, l.dz, l.rw, l.ry);
    return l;
}

/// How many entries ahead a unit and its placement are asked for. (Asking for the animators too,
/// at any distance, measured slower: a standing unit never reads its animator.)
constexpr std::size_t PrefetchAhead = 16;

/// The displacement that plays a unit's animation at speed 1: attack mode plays the legs ten times
/// as fast.
float Gait(const Unit& u) { return u.animationMaxSpeed * (u.IsAttackMode() ? 0.1f : 1.0f); }

/// The targets of four entries, one a lane; those of consecutive points are read in one go.
[[gnu::always_inline]] inline void LoadTargets(const UnitMap::Entry* walkers, const glm::vec3* targets, Quad& in) {
    const int first = walkers[0].index;
    if (walkers[1].index == first + 1 && walkers[2].index == first + 2 && walkers[3].index == first + 3) {
        engine::LoadTriples(&targets[first], in.tx, in.ty, in.tz);
        return;
    }
    Float4 rows[4];
    for (std::size_t k = 0; k < 4; ++k) {
        const glm::vec3& t = targets[walkers[k].index];
        rows[k] = Float4{t.x, t.y, t.z, 0.0f};
    }
    Float4 unused;
    FromRows(rows[0], rows[1], rows[2], rows[3], in.tx, in.ty, in.tz, unused);
}

/// Four units walked from their places and rotations given as rows; `in` and `gait` are kept for
/// what follows the walk.
[[gnu::always_inline]] inline Lanes WalkRows(const UnitMap::Entry* walkers, const glm::vec3* targets, const Float4* at,
                                             const Float4* facing, float step, float turn, Quad& in, Float4& gait) {
    Float4 unused;
    FromRows(at[0], at[1], at[2], at[3], in.cx, in.cy, in.cz, unused);
    FromRows(facing[0], facing[1], facing[2], facing[3], in.qx, in.qy, in.qz, in.qw);
    LoadTargets(walkers, targets, in);
    gait = Float4{Gait(*walkers[0].unit), Gait(*walkers[1].unit), Gait(*walkers[2].unit), Gait(*walkers[3].unit)};
    return Walk(in, engine::Splat<Float4>(step), engine::Splat<Float4>(turn), gait);
}

} // namespace

Float4 Unit::MoveFour(const UnitMap::Entry* walkers, std::size_t live, const glm::vec3* targets, float step, float turn,
                      Float4 total, glm::vec3*& next) {
    // Four units placed by their local values are read and written as rows; anything else goes
    // one by one.
    Float4 at[4], facing[4];
    bool rows = live == 4;
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) rows = walkers[k].transform->GetLocalPlacementRows(at[k], facing[k]) && rows;
    if (!rows) return MoveEach(walkers, live, targets, step, turn, total, next);
    Quad in;
    Float4 gait;
    const Lanes l = WalkRows(walkers, targets, at, facing, step, turn, in, gait);
    // A turn off the ground plane is built one by one.
    if (l.turns && engine::Any((l.len > 0.0f) & (l.dy != 0.0f)))
        return MoveEach(walkers, live, targets, step, turn, total, next);
    Float4 p[4], v[4];
    FromRows(l.nx, l.ny, l.nz, Float4{}, p[0], p[1], p[2], p[3]);
    FromRows(l.vx, l.vy, l.vz, Float4{}, v[0], v[1], v[2], v[3]);
    if (l.turns) {
        // A ground turn's rotation is (0, y, 0, w); a unit that does not turn keeps its own.
        const Int4 turning = l.len > 0.0f;
        const Float4 zero{};
        FromRows(turning ? zero : in.qx, turning ? l.ry : in.qy, turning ? zero : in.qz, turning ? l.rw : in.qw,
                 facing[0], facing[1], facing[2], facing[3]);
    }
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) total += p[k];
    if (next)
        for (std::size_t k = 0; k < 4; ++k) *next++ = Vec3(p[k]);
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
        Unit& u = *walkers[k].unit;
        std::memcpy(static_cast<void*>(&u.velocity), &v[k], sizeof v[k]);
        walkers[k].transform->SetLocalPositionAndRotation(p[k], facing[k]);
        if (u.unitAnimator) u.unitAnimator->SetFloat(Speed, l.speed[k], u.speedSlot);
        u.still = false;
    }
    if (!engine::Any(l.same)) return total;
    // Standing exactly still: the same inputs next frame would give the same again.
    for (std::size_t k = 0; k < 4; ++k) {
        if (!l.same[k]) continue;
        Unit& u = *walkers[k].unit;
        u.stillAt = Vec3(p[k]);
        u.stillTarget = targets[walkers[k].index];
        u.stillStep = step;
        u.stillGait = gait[k];
        u.still = true;
    }
    return total;
}

Float4 Unit::MoveEach(const UnitMap::Entry* walkers, std::size_t live, const glm::vec3* targets, float step, float turn,
                      Float4 total, glm::vec3*& next) {
    Float4 at[4], facing[4];
    bool local[4];
    for (std::size_t k = 0; k < 4; ++k) {
        glm::vec3 c;
        glm::quat q;
        local[k] = walkers[k].transform->GetPositionAndRotation(c, q);
        at[k] = Float4{c.x, c.y, c.z, 0.0f};
        facing[k] = Float4{q.x, q.y, q.z, q.w};
    }
    Quad in;
    Float4 gait;
    const Lanes l = WalkRows(walkers, targets, at, facing, step, turn, in, gait);
    for (std::size_t k = 0; k < live; ++k) {
        const UnitMap::Entry& w = walkers[k];
        Unit& u = *w.unit;
        const glm::vec3 p(l.nx[k], l.ny[k], l.nz[k]);
        total += Float4{p.x, p.y, p.z, 0.0f};
        if (next) *next++ = p;
        u.velocity = glm::vec4(l.vx[k], l.vy[k], l.vz[k], 0.0f);
        // Standing exactly still: the same inputs next frame would give the same again.
        const bool still = l.same[k] != 0;
        if (still) {
            u.stillAt = p;
            u.stillTarget = targets[w.index];
            u.stillStep = step;
            u.stillGait = gait[k];
        }
        engine::Transform& t = *w.transform;
        // Each branch hands its rotation straight on, so it never goes through memory.
        const auto place = [&](const glm::quat& q) {
            if (local[k])
                t.SetLocalPositionAndRotation(p, q);
            else
                t.SetPositionAndRotation(p, q);
        };
        if (!(l.len[k] > 0)) {
            if (local[k])
                t.SetLocalPosition(p);
            else
                t.SetPosition(p);
        } else if (l.dy[k] == 0.0f) {
            place(glm::quat(l.rw[k], 0.0f, l.ry[k], 0.0f));
        } else {
            place(engine::LookRotation({l.dx[k], l.dy[k], l.dz[k]}));
        }
        u.AnimateMovement(l.speed[k]);
        u.still = still;
    }
    return total;
}

void Unit::MoveAll(std::span<const UnitMap::Entry> entries, const glm::vec3* targets, float dt, glm::vec3& sum,
                   glm::vec3* next) {
    // Units are independent of each other (none is placed under another), so four at a time are
    // read, worked out and written back: four entries in a row when each holds a unit that walks
    // with the rates at hand, otherwise the next four such units; a unit standing exactly still
    // is placed at once, after those waiting before it, so the positions are summed in order.
    std::array<UnitMap::Entry, 4> waiting;
    std::size_t count = 0;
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
    // Kept here rather than through the reference, which the calls below might reach; summed lane
    // by lane as the vector is.
    Float4 total{sum.x, sum.y, sum.z, 0.0f};
    const auto flush = [&] {
        if (!count) return;
        // Lanes without a unit work on the first one's numbers and are left unused.
        for (std::size_t k = count; k < 4; ++k) waiting[k] = waiting[0];
        total = MoveFour(waiting.data(), count, targets, rates.step, rates.turn, total, next);
        count = 0;
    };
    const std::size_t size = entries.size();
    // A large crowd's units do not stay in cache from one frame to the next: a unit and its
    // placement are asked for some entries ahead of their use, entry by entry (the compiler drops
    // a loop of nothing but these as one without effect).
    const auto prefetch = [&](std::size_t j) {
        if (j + PrefetchAhead < size)
            if (const UnitMap::Entry& ahead = entries[j + PrefetchAhead]; ahead.unit) {
                __builtin_prefetch(&ahead.unit->still);
                ahead.transform->Prefetch();
            }
    };
    const auto walks = [&](const UnitMap::Entry& e) {
        return e.unit && !e.unit->still && e.unit->settings == rates.settings;
    };
    std::size_t j = 0;
    while (j < size) {
        prefetch(j);
        const UnitMap::Entry& e = entries[j];
        if (!e.unit) {
            ++j;
            continue;
        }
        Unit& u = *e.unit;
        if (u.settings != rates.settings) {
            flush();
            rates = Rates(u.settings, dt);
        }
        if (u.still) {
            const engine::Transform& t = *e.transform;
            const glm::vec3 at = t.Position();
            if (SameBits(at, u.stillAt) && SameBits(targets[e.index], u.stillTarget) &&
                SameBits(rates.step, u.stillStep) && SameBits(Gait(u), u.stillGait) && t.PlacedAsLocal() &&
                SameBits(t.LocalPosition(), at)) {
                flush();
                total += Float4{at.x, at.y, at.z, 0.0f};
                if (next) *next++ = at;
                ++j;
                continue;
            }
        }
        // This unit walks: with the next three, when they walk too, straight from the entries.
        if (count == 0 && j + 4 <= size && walks(entries[j + 1]) && walks(entries[j + 2]) && walks(entries[j + 3])) {
            prefetch(j + 1);
            prefetch(j + 2);
            prefetch(j + 3);
            total = MoveFour(&entries[j], 4, targets, rates.step, rates.turn, total, next);
            j += 4;
            continue;
        }
        waiting[count++] = e;
        ++j;
        if (count == 4) flush();
    }
    flush();
    sum = Vec3(total);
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
