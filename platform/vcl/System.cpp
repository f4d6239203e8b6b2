/*
 * Turns a C++ type into its readable name; ClassName applies this to the object's dynamic type.
 */
#include "System.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

AnsiString TypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so free must release it.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? AnsiString(name.get()) : AnsiString(mangled);
}

AnsiString TObject::ClassName() const { return TypeName(typeid(*this)); }
