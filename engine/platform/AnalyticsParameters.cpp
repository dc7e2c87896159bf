/*
 * Turns an analytics value into text by testing for an integer, then a boolean, and otherwise
 * taking the string.
 */
#include "engine/platform/AnalyticsParameters.h"

namespace engine {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    return std::get<std::string>(value);
}

} // namespace engine
