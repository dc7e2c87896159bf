#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// One value of an analytics event: a 32-bit integer, a boolean or a text.
using AnalyticsValue = std::variant<std::int32_t, bool, std::string>;

/// The parameters of an analytics event, in the order they were added (the services receive
/// them in this order).
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

/// The text form of a value: integers in decimal, booleans as "True" or "False", texts as they are.
std::string AnalyticsValueText(const AnalyticsValue& value);

} // namespace engine
