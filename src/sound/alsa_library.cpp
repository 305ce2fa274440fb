#include "sound/alsa_library.h"

#include <optional>

#include "posix/loaded_library.h"

namespace toolrate {
namespace {

std::optional<AlsaLibrary> load() {
  LoadedLibrary library("libasound.so.2");
  if (!library.opened()) return std::nullopt;
  AlsaLibrary alsa{};
// Each member is bound to the symbol of its own name, so that name and type cannot part.
#define TOOLRATE_BIND(function) library.bind(#function, alsa.function)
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
  library.close();
  return std::nullopt;
}

}  // namespace

const AlsaLibrary* alsaLibrary() {
  // A function-local static: loaded at most once, and never by a run that sounds nothing.
  static const std::optional<AlsaLibrary> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace toolrate
