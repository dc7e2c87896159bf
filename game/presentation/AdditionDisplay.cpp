/*
 * Shows a crowd's gains as a pop-up label. While enabled it listens to the crowd's unit count, and
 * each gain restarts one tween sequence that scales the label in, lifts it and fades it out.
 */
#include "game/presentation/AdditionDisplay.h"

#include <string>

#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"
#include "game/crowds/Crowd.h"

namespace Kestrun::Scripts::UI {

void AdditionDisplay::OnCreated() {
    // The fade takes the label's alpha to 0, so the starting colour is kept here for the next
    // pop-up.
    if (text) defaultColor = text->color;
}

void AdditionDisplay::OnEnabled() {
    if (crowd) crowd->OnUnitCountChange.Add(this, &AdditionDisplay::UpdateText);
}

void AdditionDisplay::OnDisabled() {
    if (crowd) crowd->OnUnitCountChange.Remove(this, &AdditionDisplay::UpdateText);
}

void AdditionDisplay::UpdateText(int value, int delta) {
    // Going from 0 to 1 unit shows nothing, from 1 to 4 shows "+3", and losses stay silent.
    if (value < 2 || delta <= 0 || !text) return;
    text->text = "+" + std::to_string(delta);
    // The old sequence has to stop before the reset below, or it would keep writing scale, height
    // and alpha against the new one.
    tween.Kill(false);
    text->color = defaultColor;
    engine::Transform& t = GetTransform();
    t.SetLocalScale(0.0f);
    t.SetLocalPosition(glm::vec3(0.0f));
    engine::WorldText* label = text;
    // The scaling ends at 0.3 s and the pause at 0.5 s; the rise and the fade then run together
    // until 2.0 s.
    tween = engine::Tweens::NewSequence()
                .Append(engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack))
                .AppendInterval(0.2f)
                .Append(engine::Tweens::LocalMoveY(t, 10.0f, 1.5f).SetEase(engine::Ease::Linear))
                .Insert(0.5f, engine::Tweens::To(
                                  label, [label] { return label->color.a; }, [label](float a) { label->color.a = a; },
                                  0.0f, 1.5f));
}

} // namespace Kestrun::Scripts::UI
