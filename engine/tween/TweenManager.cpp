/*
 * Forwards the per-frame update and the clearing to the core it owns, which lives and dies with
 * it.
 */
#include "engine/tween/TweenManager.h"

#include "engine/tween/TweenCore.h"

namespace engine {

TweenManager::TweenManager() : core_(std::make_unique<detail::TweenCore>()) {}
TweenManager::~TweenManager() = default;

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) { core_->Update(deltaTime, unscaledDeltaTime); }

void TweenManager::Clear() { core_->Clear(); }

} // namespace engine
