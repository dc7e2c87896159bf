/*
 * Keeps parameters in a flat list searched by id: the inline array while they fit, the spill
 * vector for the whole list after that. Setters rely on Ensure to create or retype an entry;
 * getters use Find and check the type, so a read creates nothing. Adding or retyping draws a new
 * layout number, which tells a FloatSlot that its pointer may be stale.
 */
#include "engine/anim/Animator.h"

namespace engine {

std::uint64_t Animator::NextLayout() {
    // Counted on the main thread, where every animator lives.
    static std::uint64_t next = 0;
    // Counting starts at 1, so a default FloatSlot, whose layout is 0, cannot match.
    return ++next;
}

Animator::Parameter* Animator::Find(int id) {
    for (auto& p : Data())
        if (p.id == id) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(int id) const {
    for (const auto& p : Parameters())
        if (p.id == id) return &p;
    return nullptr;
}

// The reference lasts only until another parameter is added, since that can move the list; callers
// write through it at once.
Animator::Parameter& Animator::Ensure(int id, ParameterType type) {
    Parameter* p = Find(id);
    if (!p) {
        if (count_ < kInlineParameters) {
            p = &inline_[count_];
        } else {
            // The ninth parameter takes the first eight along, because Data() exposes one
            // contiguous block. The test relies on count_ being raised only afterwards.
            if (count_ == kInlineParameters) spill_.assign(inline_.begin(), inline_.end());
            p = &spill_.emplace_back();
        }
        ++count_;
        *p = {id, type};
        layout_ = NextLayout();
    }
    // A retype starts from default values, so nothing of the former type is left behind.
    if (p->type != type) {
        *p = Parameter{id, type};
        layout_ = NextLayout();
    }
    return *p;
}

float Animator::GetFloat(int id) const {
    const Parameter* p = Find(id);
    return p && p->type == ParameterType::Float ? p->floatValue : 0.0f;
}

void Animator::SetBool(int id, bool value) { Ensure(id, ParameterType::Bool).boolValue = value; }

bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id);
    return p && p->type == ParameterType::Bool && p->boolValue;
}

void Animator::SetInteger(int id, int value) { Ensure(id, ParameterType::Int).intValue = value; }

int Animator::GetInteger(int id) const {
    const Parameter* p = Find(id);
    return p && p->type == ParameterType::Int ? p->intValue : 0;
}

void Animator::SetTrigger(int id) { Ensure(id, ParameterType::Trigger).boolValue = true; }

void Animator::ResetTrigger(int id) {
    Parameter* p = Find(id);
    if (p && p->type == ParameterType::Trigger) p->boolValue = false;
}

bool Animator::IsTriggerSet(int id) const {
    const Parameter* p = Find(id);
    return p && p->type == ParameterType::Trigger && p->boolValue;
}

// Two SetTrigger calls before a consume yield a single true.
bool Animator::ConsumeTrigger(int id) {
    Parameter* p = Find(id);
    if (!p || p->type != ParameterType::Trigger || !p->boolValue) return false;
    p->boolValue = false;
    return true;
}

bool Animator::HasParameter(int id) const { return Find(id) != nullptr; }

void Animator::AddClip(std::string name, float length) { clips_.push_back({std::move(name), length}); }

} // namespace engine
