/*
 * Keeps no clock of its own: each function reads or sets the time of whichever engine is current
 * at the moment of the call, so values follow a change of engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {
float Time::DeltaTime() { return Engine::Current().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
float Time::FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }
float Time::TimeScale() { return Engine::Current().TimeScale(); }
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
double Time::Now() { return Engine::Current().Now(); }
double Time::UnscaledNow() { return Engine::Current().UnscaledNow(); }
double Time::Realtime() { return Engine::Current().Realtime(); }
long long Time::FrameCount() { return Engine::Current().FrameCount(); }
} // namespace engine
