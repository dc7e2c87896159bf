/*
 * Carries an announced currency add to the balance in shares, one per flying element.
 * HandleCurrencyIncremented claims the add, books it in currencyRemains and starts SpawnElements,
 * which releases the elements over the spawn time. Each AnimateElement flight then takes its share
 * off the booked amount and lands it on the currency. AddRemainingCurrencyAmounts credits whatever
 * is still booked in one go, before a save and on disable.
 */
#include "framework/services/CurrencyAnimation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {
namespace {
// The square root spreads points evenly over the disc; a plain uniform radius would crowd them
// around the centre. A draw of 0.25 gives radius 0.5, so a quarter of the points fall in the inner
// disc that holds a quarter of the area.
glm::vec3 InsideUnitCircle() {
    const float r = std::sqrt(engine::Random::Value());
    const float angle = engine::Random::Range(0.0f, 6.28318530718f);
    return {r * std::cos(angle), r * std::sin(angle), 0.0f};
}

// 2^24: up to here a float holds every whole number.
constexpr float kExactWholeFloat = 16777216.0f;

// What float shares can leave behind on an amount of this size: each landing rounds to the last
// place, and an add lands in at most `elements` shares.
float Dust(float magnitude, int elements) {
    const float m = std::max(std::fabs(magnitude), 1.0f);
    const float lastPlace = std::nextafter(m, INFINITY) - m;
    // Near 3570 neighbouring floats are about 0.000244 apart, so 25 elements give 26 × 0.000244,
    // about 0.0063. For small amounts the floor of 0.001 wins.
    return std::max(1e-3f, static_cast<float>(std::max(elements, 0) + 1) * lastPlace);
}
} // namespace

glm::vec3 CurrencyAnimation::WorldPositionOf(const engine::SceneObject& node) {
    if (const auto* rect = node.GetComponent<engine::RectTransform>()) return rect->WorldPosition();
    return node.GetTransform().Position();
}

void CurrencyAnimation::PlaceAt(engine::SceneObject& node, const glm::vec3& position) {
    if (auto* rect = node.GetComponent<engine::RectTransform>())
        rect->SetWorldPosition(position);
    else
        node.GetTransform().SetPosition(position);
}

void CurrencyAnimation::OnCreated() {
    if (!animationSettings)
        animationSettings = engine::Resources::Load<CurrencyAnimationSettings>(CurrencyAnimationSettings::DefaultPath);
}

const CurrencyAnimationSettings& CurrencyAnimation::Settings() const {
    // Static, so the returned reference stays valid after the call when no settings are present.
    static const CurrencyAnimationSettings defaults;
    return animationSettings ? *animationSettings : defaults;
}

engine::SceneObject& CurrencyAnimation::Content() const { return content ? *content.Get() : Owner(); }

float CurrencyAnimation::OffsetRadius() const {
    const engine::SceneObject& c = Content();
    const auto* rect = c.GetComponent<engine::RectTransform>();
    // A UI container measures in pixels per unit, any other node by its world scale. With a radius
    // setting of 0.1, a scale of 1 and a screen 1080 wide, the result is 108.
    const float worldScale = rect ? rect->PixelsPerUnit().x : c.GetTransform().LossyScale().x;
    return Settings().OffsetRadius() * (worldScale * static_cast<float>(engine::Screen::Width()));
}

// Creates a zero entry for a currency not seen before. The reference points into the vector, so it
// is good only until another entry is added.
float& CurrencyAnimation::Remains(CurrencySettings* currency) {
    for (auto& [c, amount] : currencyRemains)
        if (c == currency) return amount;
    return currencyRemains.emplace_back(currency, 0.0f).second;
}

float CurrencyAnimation::CurrencyRemains(const CurrencySettings* currency) const {
    for (const auto& [c, amount] : currencyRemains)
        if (c == currency) return amount;
    return 0.0f;
}

std::size_t CurrencyAnimation::FlyingCount() const {
    return static_cast<std::size_t>(std::count_if(flying.begin(), flying.end(), [](const auto& e) { return bool(e); }));
}

void CurrencyAnimation::OnEnabled() {
    subscribed.clear();
    for (const auto& [type, currency] : CurrencyManager::CurrencyByType()) {
        currency->OnValueIncremented.Add(this, &CurrencyAnimation::HandleCurrencyIncremented);
        // The shared pointer keeps the currency alive until OnDisabled has removed the listener,
        // whatever happens to the manager's map meanwhile.
        subscribed.push_back(currency);
    }
    CurrencyManager::OnPreSave().Add(this, &CurrencyAnimation::AddRemainingCurrencyAmounts);
}

void CurrencyAnimation::OnDisabled() {
    // Listeners come off before the remaining amounts are credited, so an add raised during that
    // credit is not claimed by a component that is shutting down.
    for (const auto& currency : subscribed)
        currency->OnValueIncremented.Remove(this, &CurrencyAnimation::HandleCurrencyIncremented);
    subscribed.clear();
    CurrencyManager::OnPreSave().Remove(this, &CurrencyAnimation::AddRemainingCurrencyAmounts);
    AddRemainingCurrencyAmounts();
    // Their routines stop here and their shares were just credited; left behind they would
    // hang frozen on screen.
    for (auto& element : flying)
        if (element) engine::SceneObject::Destroy(element.Get());
    flying.clear();
}

void CurrencyAnimation::HandleCurrencyIncremented(CurrencyIncrement& increment) {
    // An add already claimed by another listener must be left alone, or it would be credited
    // twice.
    if (increment.delivered || !increment.currency) return;
    CurrencySettings* currency = increment.currency;
    const CurrencyDisplay* display = nullptr;
    for (const auto& candidate : currencyDisplay) {
        if (candidate && candidate->IsActiveAndEnabled() && candidate->CurrencyType() == currency->CurrencyType()) {
            display = candidate.Get();
            break;
        }
    }
    // Left undelivered, the currency credits the add at once: no display must not mean no coins.
    if (!display) return;

    // Claiming the add makes this component responsible for crediting it. The amount is booked
    // before the routine starts, so a wholesale credit finds it even if no element has been
    // released.
    increment.delivered = true;
    Remains(currency) += increment.amount;
    StartRoutine(
        SpawnElements(increment.fromPoint, WorldPositionOf(display->AnimationTarget()), currency, increment.amount));
}

void CurrencyAnimation::AddRemainingCurrencyAmounts() {
    // Walks a copy, so the loop stays valid even if something reached from Land adds an entry to
    // currencyRemains.
    const auto owed = currencyRemains;
    for (const auto& [currency, amount] : owed) {
        // Cleared before Land, so code reached from there finds nothing owed and cannot credit
        // this amount again.
        Remains(currency) = 0.0f;
        currency->Land(amount, currency->Value() + amount);
    }
}

engine::Routine CurrencyAnimation::SpawnElements(glm::vec3 from, glm::vec3 to, CurrencySettings* currency,
                                                 float delta) {
    const int n = currency->GetElementCount(delta);
    if (n <= 0) co_return; // the whole add waits in the remains for the next wholesale credit
    const float step = Settings().SpawnTime() / static_cast<float>(n);
    const float share = delta / static_cast<float>(n);
    // A whole-coin add lands in whole coins (80 as 5 × 4 + 20 × 3, not 25 × 3.2), so the balance
    // stays exact for as long as a float holds every whole number.
    const bool wholeCoins = std::floor(delta) == delta && std::fabs(delta) <= kExactWholeFloat;
    // Each share is the difference of two rounded-down running totals, so the shares add up to the
    // exact whole. For 80 over 25, i = 0 gives 3 - 0 = 3 and i = 4 gives 16 - 12 = 4.
    auto shareOf = [&](int i) {
        if (!wholeCoins) return share;
        const double total = static_cast<double>(delta);
        return static_cast<float>(std::floor(total * (i + 1) / n) - std::floor(total * i / n));
    };
    float accumulated = 0.0f;
    int released = 0;
    while (released < n) {
        accumulated += engine::Time::DeltaTime();
        // Several elements can fall due in one frame. With 0.2 s for 25 elements the step is 0.008
        // s, so a first frame of 0.0167 s releases two and carries about 0.0007 s over. A spawn
        // time of zero releases them all in the first pass.
        while (accumulated >= step && released < n) {
            accumulated -= step;
            ++released;
            engine::SceneObject& parent = Content();
            const glm::quat rotation = parent.GetTransform().Rotation();
            engine::SceneObject* element = nullptr;
            if (const engine::Template* t = currency->ElementTemplate())
                element = t->Instantiate(&parent.GetTransform());
            if (element) {
                element->GetTransform().SetRotation(rotation);
                PlaceAt(*element, from);
                flying.emplace_back(element);
            }
            // Started even when there is no element to show, because the flight's end is what
            // credits the share.
            StartRoutine(
                AnimateElement(engine::Ref<engine::SceneObject>(element), from, to, currency, shareOf(released - 1)));
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine CurrencyAnimation::AnimateElement(engine::Ref<engine::SceneObject> element, glm::vec3 from,
                                                  glm::vec3 to, CurrencySettings* currency, float currencyAmount) {
    const CurrencyAnimationSettings& settings = Settings();
    const float duration = settings.AnimationDuration();
    float t = 0.0f;
    // The random offset is turned by the container's rotation, so the bend lies in the container's
    // own plane.
    const glm::vec3 bend = from + Content().GetTransform().Rotation() * (InsideUnitCircle() * OffsetRadius());
    while (t < duration) {
        if (engine::SceneObject* e = element.Get()) {
            const float u = t / duration;
            const float a = settings.AnimationEase().Evaluate(u);
            // Nested mixes trace a quadratic Bézier curve that is pulled towards bend without
            // having to touch it: at a = 0.5 the point is a quarter from, half bend and a quarter
            // to.
            const glm::vec3 p = glm::mix(glm::mix(from, bend, a), glm::mix(bend, to, a), a);
            PlaceAt(*e, p);
            e->GetTransform().SetLocalScale(settings.ScaleEase().Evaluate(u) * settings.ScaleMultiplier());
        }
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    if (engine::SceneObject* e = element.Get()) {
        engine::SceneObject::Destroy(e);
        std::erase(flying, element);
    }
    float& remains = Remains(currency);
    remains -= currencyAmount;
    float value = currency->Value() + currencyAmount;
    // Shares like 3.2 leave float dust (469.99997 for 470 coins, 3570.0024 for 2000 onto 1570);
    // once nothing is owed, a balance that is a whole number but for that dust is the whole
    // number it stands for.
    const float dust = Dust(value, currency->MaxCurrencyElements());
    if (std::fabs(remains) < dust) {
        remains = 0.0f;
        const float whole = std::round(value);
        // Only a balance within the dust of a whole number is rounded; a real fraction such as
        // 12.5 stays as it is.
        if (std::fabs(value - whole) < dust) value = whole;
    }
    currency->Land(currencyAmount, value);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
