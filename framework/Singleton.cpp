/*
 * Gives the singleton templates a type's readable name, for the objects they create, and tells
 * them whether the app is quitting.
 */
#include "framework/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace singleton_detail {

std::string SimpleTypeName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : t.name();
  std::free(d);
  // Only the part before the template arguments is searched for "::", so "ns::Box<a::B>" becomes
  // "Box<a::B>".
  size_t lt = name.find('<');
  std::string head = lt == std::string::npos ? name : name.substr(0, lt);
  size_t colon = head.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool AppQuitting() {
  engine::Engine* e = engine::Engine::Current();
  return e && e->isQuitting();
}

}  // namespace singleton_detail
