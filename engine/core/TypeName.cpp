/*
 * Demangles a type's runtime name and trims it to the bare class name.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine {

namespace {
std::string ShortName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Template arguments must go first, or a "::" inside them would be the last one found:
    // a::B<c::D> becomes a::B, then B.
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}
} // namespace

std::string ShortTypeName(const std::type_info& type) { return ShortName(type.name()); }

std::string ShortTypeName(std::type_index type) { return ShortName(type.name()); }

} // namespace engine
