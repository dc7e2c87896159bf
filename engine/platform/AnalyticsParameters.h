#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/FixedList.h"

namespace engine {

/// One value of an analytics event: a 32-bit integer, a boolean or a text.
using AnalyticsValue = std::variant<std::int32_t, bool, std::string>;

/// Most parameters an analytics event has.
inline constexpr std::size_t MaxAnalyticsParameters = 8;
/// The parameters of an analytics event, in the order they were added (the services receive
/// them in this order). Kept inline: events are made and sent during play.
using AnalyticsParameters = FixedList<std::pair<std::string, AnalyticsValue>, MaxAnalyticsParameters>;

/// The text form of a value: integers in decimal, booleans as "True" or "False", texts as they are.
std::string AnalyticsValueText(const AnalyticsValue& value);

} // namespace engine
