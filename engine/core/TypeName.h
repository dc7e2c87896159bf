#pragma once
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

/// The short class name of a type (without namespaces or template arguments), as written in code.
std::string ShortTypeName(const std::type_info& type);
std::string ShortTypeName(std::type_index type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

} // namespace engine
