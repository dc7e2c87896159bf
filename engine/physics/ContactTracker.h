#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// What a contact notice says happened to a pair this step.
enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

/// The contact bookkeeping both physics worlds share; their geometry stays their own. It keeps the
/// touching pairs between steps, turns each step's pairs into enter, stay and exit notices and
/// delivers them, and takes colliders out in the middle of all that. Handlers may remove or
/// destroy colliders at any time: every removal bumps an epoch, so a delivery re-checks its
/// colliders only when something went, and colliders whose exits are being delivered stay listed
/// as departing so they still count as whole.
///
/// `Traits` names the world's `Collider` (with `id_`, `contactCount_`, `Owner()` and
/// `AttachedRigidBody()`), its `Body`, `Vec`, the `Trigger` and `Collision` records, `Notify` for
/// each record, and `BodyGeneration()`: a number that changes whenever any collider may have got
/// another body (0 where the world does not track it, so the body is asked every time).
template <class Traits>
class ContactTracker {
public:
    using Collider = typename Traits::Collider;
    using Body = typename Traits::Body;
    using Vec = typename Traits::Vec;

    using Phase = ContactPhase;

    /// A touching pair; `a` has the lower id and `normal` points from b toward a.
    struct Pair {
        std::uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        Vec point{0.0f};
        Vec normal = Traits::Up();
        bool trigger = false;
        /// Its enter was never delivered, so leaving gives no exit either.
        bool silent = false;
    };

    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

    /// `registered`: the world's colliders, the ones that count as present.
    explicit ContactTracker(const std::vector<Collider*>& registered) : registered_(registered) {}

    void Reserve(std::size_t pairs) {
        contacts_.reserve(pairs);
        notices_.reserve(pairs);
        departing_.reserve(16);
    }

    /// True while notices are being handed out (a world must not step inside its own delivery).
    bool Delivering() const { return delivering_; }
    /// Pairs touching after the last step.
    std::size_t ContactCount() const { return contacts_.size(); }

    /// The end of a step: `found` (sorted by key) are the pairs touching now. Notices go out in key
    /// order; `found` is left holding the previous contacts (storage to reuse).
    void Update(std::vector<Pair>& found) {
        BuildNotices(found);
        contacts_.swap(found);
        Recount();
        Deliver();
    }

    /// A fresh id for a collider joining the world: one that comes back starts with no remembered
    /// pairs.
    std::uint32_t NextId() { return nextId_++; }

    /// Takes a collider out, after the world has taken it off its list. With `notify`, every pair
    /// it was part of gets its exit notice now while both colliders still exist; without, its
    /// pairs are dropped silently. The collider lets go of the world unless a handler destroyed it
    /// or enabled it again meanwhile.
    void Unregister(Collider& c, bool notify) {
        const bool destroyed = Leave(c, notify);
        if (!destroyed && !c.registered_) c.world_ = nullptr;
    }

    /// Forgets every collider, pair and notice without telling anyone (shutdown).
    void Clear() {
        for (Collider* c : registered_) Forget(*c);
        for (const Pair& p : contacts_) {
            Forget(*p.a);
            Forget(*p.b);
        }
        contacts_.clear();
        notices_.clear();
        departing_.clear();
        cursor_ = 0;
        ++epoch_;
    }

private:
    static void Forget(Collider& c) {
        c.registered_ = false;
        c.world_ = nullptr;
        c.contactCount_ = 0;
    }

    // Returns whether a handler destroyed the collider meanwhile.
    bool Leave(Collider& c, bool notify) {
        ++epoch_;
        // Being destroyed (the silent path) ends any leaving still in progress further up the stack.
        for (auto& d : departing_)
            if (d.collider == &c) d.collider = nullptr;
        if (!notify) {
            PurgeSilently(c);
            return false;
        }
        const std::size_t depth = departing_.size();
        const std::uint32_t id = c.id_;
        departing_.push_back({&c, id});
        // After each handler: if the collider was destroyed meanwhile, its destructor cleaned up.
        auto gone = [&] { return !Known(&c, id, true); };
        bool destroyed = false;
        if (delivering_) {
            for (std::size_t k = cursor_; k < notices_.size() && !destroyed; ++k) {
                Notice& n = notices_[k];
                if (n.cancelled || !Involves(n.pair, &c)) continue;
                n.cancelled = true;
                if (n.phase == Phase::Enter) {
                    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), n.pair.key,
                                               [](const Pair& p, std::uint64_t key) { return p.key < key; });
                    if (it != contacts_.end() && it->key == n.pair.key) it->silent = true;
                } else if (n.phase == Phase::Exit) {
                    const Pair p = n.pair;
                    DeliverPair(p, Phase::Exit, true, true);
                    destroyed = gone();
                }
            }
        }
        while (!destroyed && c.contactCount_ > 0) {
            auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const Pair& p) { return Involves(p, &c); });
            if (it == contacts_.end()) {
                c.contactCount_ = 0;
                break;
            }
            const Pair p = *it;
            contacts_.erase(it);
            --p.a->contactCount_;
            --p.b->contactCount_;
            if (p.silent) continue;
            // Leaving in the middle of its own enter: only the side that had the enter hears the exit.
            const bool second = !(p.key == inflightKey_ && inflightPhase_ == Phase::Enter && !inflightSecondSide_);
            DeliverPair(p, Phase::Exit, true, second);
            destroyed = gone();
        }
        departing_.resize(depth);
        return destroyed;
    }

    struct Notice {
        Pair pair;
        Phase phase;
        bool cancelled;
    };
    struct Departing {
        Collider* collider;
        std::uint32_t id;
    };
    /// One side's delivery: who hears, about whom, and the epoch at which both were last known whole.
    struct Delivery {
        Collider* self;
        std::uint32_t selfId;
        Collider* other;
        std::uint32_t otherId;
        Phase phase;
        std::uint64_t epoch;
    };

    static bool Involves(const Pair& p, const Collider* c) { return p.a == c || p.b == c; }

    void BuildNotices(const std::vector<Pair>& found) {
        notices_.clear();
        std::size_t i = 0, j = 0;
        while (i < contacts_.size() || j < found.size()) {
            if (j == found.size() || (i < contacts_.size() && contacts_[i].key < found[j].key)) {
                notices_.push_back({contacts_[i++], Phase::Exit, false});
            } else if (i == contacts_.size() || found[j].key < contacts_[i].key) {
                notices_.push_back({found[j++], Phase::Enter, false});
            } else {
                // A collider that switched between trigger and solid ends one kind of contact and
                // starts the other.
                if (contacts_[i].trigger != found[j].trigger) {
                    notices_.push_back({contacts_[i], Phase::Exit, false});
                    notices_.push_back({found[j], Phase::Enter, false});
                } else {
                    notices_.push_back({found[j], Phase::Stay, false});
                }
                ++i;
                ++j;
            }
        }
    }

    void Recount() {
        for (Collider* c : registered_) c->contactCount_ = 0;
        for (const Pair& p : contacts_) {
            ++p.a->contactCount_;
            ++p.b->contactCount_;
        }
    }

    void Deliver() {
        delivering_ = true;
        for (cursor_ = 0; cursor_ < notices_.size();) {
            Notice& n = notices_[cursor_++];
            if (n.cancelled) continue;
            const Pair p = n.pair;
            inflightKey_ = p.key;
            inflightPhase_ = n.phase;
            inflightSecondSide_ = false;
            DeliverPair(p, n.phase, true, true);
        }
        inflightKey_ = 0;
        notices_.clear();
        cursor_ = 0;
        delivering_ = false;
    }

    /// Drops every pair and pending notice naming the collider, without telling anyone.
    void PurgeSilently(Collider& c) {
        if (delivering_)
            for (std::size_t k = cursor_; k < notices_.size(); ++k)
                if (Involves(notices_[k].pair, &c)) notices_[k].cancelled = true;
        if (c.contactCount_ == 0) return;
        contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                       [&](const Pair& p) {
                                           if (!Involves(p, &c)) return false;
                                           --p.a->contactCount_;
                                           --p.b->contactCount_;
                                           return true;
                                       }),
                        contacts_.end());
        c.contactCount_ = 0;
    }

    /// True when the collider at this address is still the one with this id: registered, or (for
    /// exits) in the middle of leaving. Never dereferences a collider that may be gone.
    bool Known(const Collider* c, std::uint32_t id, bool orDeparting) const {
        for (const Collider* x : registered_)
            if (x == c) {
                if (c->id_ == id) return true;
                break; // came back under a new id; it may still be finishing its old exits
            }
        if (orDeparting)
            for (const Departing& d : departing_)
                if (d.collider == c && d.id == id) return true;
        return false;
    }

    bool StillValid(Delivery& d) const {
        if (d.epoch == epoch_) return true;
        // Exits are also given for colliders on their way out; enter and stay need both present.
        const bool exit = d.phase == Phase::Exit;
        if (!Known(d.self, d.selfId, exit) || !Known(d.other, d.otherId, exit)) return false;
        d.epoch = epoch_;
        return true;
    }

    void DeliverPair(const Pair& p, Phase phase, bool firstSide, bool secondSide) {
        // Copies: the pair's storage may move while handlers run. Both colliders are whole here.
        Collider* a = p.a;
        Collider* b = p.b;
        const std::uint32_t ida = a->id_;
        const std::uint32_t idb = b->id_;
        const std::uint64_t start = epoch_;
        if (firstSide) DeliverSide({a, ida, b, idb, phase, start}, p, true);
        if (!secondSide) return;
        Delivery second{b, idb, a, ida, phase, start};
        if (!StillValid(second)) return;
        if (p.key == inflightKey_) inflightSecondSide_ = true;
        DeliverSide(second, p, false);
    }

    void DeliverSide(Delivery d, const Pair& p, bool asA) {
        if (!StillValid(d)) return;
        // Both objects die only with the collider (the body sits on its object or an ancestor).
        SceneObject* own = &d.self->Owner();
        const Body* body = d.self->AttachedRigidBody();
        SceneObject* bodyObject = body && &body->Owner() != own ? &body->Owner() : nullptr;
        DeliverTo(own, nullptr, d, p, asA);
        if (!bodyObject || !StillValid(d) || d.self->AttachedRigidBody() != body) return;
        DeliverTo(bodyObject, body, d, p, asA);
    }

    // Hands one side's notice to every active component of `target`. Handlers may do anything, so
    // the colliders are re-checked before each call and the record is rebuilt from live data.
    void DeliverTo(SceneObject* target, const Body* viaBody, Delivery& d, const Pair& p, bool asA) {
        std::uint64_t bodyGeneration = Traits::BodyGeneration();
        for (std::size_t i = 0;; ++i) {
            if (!StillValid(d)) return;
            // The body's object hears only while the collider still hangs below it.
            if (viaBody && (bodyGeneration == 0 || bodyGeneration != Traits::BodyGeneration())) {
                if (d.self->AttachedRigidBody() != viaBody) return;
                bodyGeneration = Traits::BodyGeneration();
            }
            const auto& components = target->Components();
            if (i >= components.size()) return;
            Component* c = components[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            Collider* o = d.other;
            if (p.trigger) {
                const typename Traits::Trigger contact{o, o->Owner().Tag(), o->AttachedRigidBody()};
                Traits::Notify(*c, d.phase, contact);
            } else {
                const typename Traits::Collision collision{o, o->AttachedRigidBody(), o->Owner().Tag(), p.point,
                                                           asA ? p.normal : -p.normal};
                Traits::Notify(*c, d.phase, collision);
            }
        }
    }

    const std::vector<Collider*>& registered_;
    std::uint32_t nextId_ = 1;
    std::vector<Pair> contacts_; // touching after the last step, by key
    std::vector<Notice> notices_;
    std::uint64_t epoch_ = 0;
    std::vector<Departing> departing_;
    bool delivering_ = false;
    std::size_t cursor_ = 0;
    // The notice being delivered right now, so a collider leaving in its middle gives the exit
    // only to the side that already had the enter.
    std::uint64_t inflightKey_ = 0;
    Phase inflightPhase_ = Phase::Stay;
    bool inflightSecondSide_ = false;
};

} // namespace engine
