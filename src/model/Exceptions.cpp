/*
 * Gives an exception's dynamic class name, demangled through the Itanium C++ ABI and stripped of
 * its namespaces.
 */
#include "Exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

std::string ExceptionClassName(const std::exception& exception) {
    const char* mangled = typeid(exception).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    // When demangling fails, the mangled name is used as it stands.
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : mangled;
    // The class's own name, without the namespaces it is declared in.
    const std::size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}
