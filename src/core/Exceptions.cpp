/*
 * Returns the dynamic class name of an exception, demangled by the C++ ABI demangler, or the raw
 * mangled name when demangling fails. The unique_ptr frees the buffer that the demangler
 * allocates.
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
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
