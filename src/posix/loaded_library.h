// A shared library opened when it is first needed rather than linked, so that a run that never
// prints or sounds never pays for loading it. Its functions are bound one by one, by name.
#pragma once

#include <dlfcn.h>

namespace toolrate {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}

  bool opened() const { return handle_ != nullptr; }
  // Points `function` at the library's symbol `name`; false when the library lacks it.
  template <typename Function>
  bool bind(const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    return function != nullptr;
  }
  // For a library that lacked a function: nothing of it is kept.
  void close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

 private:
  void* handle_;
};

}  // namespace toolrate
