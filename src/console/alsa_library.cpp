#include "console/alsa_library.h"

#include <dlfcn.h>

#include <optional>

namespace toolrate {
namespace {

template <typename Function>
bool bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

std::optional<AlsaLibrary> load() {
  void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  AlsaLibrary alsa{};
// Each member is bound to the symbol of its own name, so that name and type cannot part.
#define TOOLRATE_BIND(function) bind(handle, #function, alsa.function)
  const bool complete =
      TOOLRATE_BIND(snd_lib_error_set_handler) && TOOLRATE_BIND(snd_pcm_close) &&
      TOOLRATE_BIND(snd_pcm_drain) && TOOLRATE_BIND(snd_pcm_drop) &&
      TOOLRATE_BIND(snd_pcm_hw_params_current) && TOOLRATE_BIND(snd_pcm_hw_params_get_rate) &&
      TOOLRATE_BIND(snd_pcm_hw_params_sizeof) && TOOLRATE_BIND(snd_pcm_nonblock) &&
      TOOLRATE_BIND(snd_pcm_open) && TOOLRATE_BIND(snd_pcm_prepare) &&
      TOOLRATE_BIND(snd_pcm_recover) && TOOLRATE_BIND(snd_pcm_set_params) &&
      TOOLRATE_BIND(snd_pcm_sw_params) && TOOLRATE_BIND(snd_pcm_sw_params_current) &&
      TOOLRATE_BIND(snd_pcm_sw_params_set_start_threshold) &&
      TOOLRATE_BIND(snd_pcm_sw_params_sizeof) && TOOLRATE_BIND(snd_pcm_wait) &&
      TOOLRATE_BIND(snd_pcm_writei);
#undef TOOLRATE_BIND
  if (complete) return alsa;
  dlclose(handle);
  return std::nullopt;
}

}  // namespace

const AlsaLibrary* alsaLibrary() {
  // A function-local static: loaded at most once, and never by a run that sounds nothing.
  static const std::optional<AlsaLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace toolrate
