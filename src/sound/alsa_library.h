// The sound card's library, loaded when the first tone sounds rather than at start-up: it is
// large, and most runs sound one short tone at their very end.
#pragma once

#include <alsa/asoundlib.h>

namespace toolrate {

// The functions the tone device calls, each named as the library names it (hence ::, the
// global declaration, in each type).
struct AlsaLibrary {
  // NOLINTBEGIN(readability-identifier-naming): the library's names
  decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler;
  decltype(&::snd_pcm_close) snd_pcm_close;
  decltype(&::snd_pcm_drain) snd_pcm_drain;
  decltype(&::snd_pcm_drop) snd_pcm_drop;
  decltype(&::snd_pcm_hw_params_current) snd_pcm_hw_params_current;
  decltype(&::snd_pcm_hw_params_get_rate) snd_pcm_hw_params_get_rate;
  decltype(&::snd_pcm_hw_params_sizeof) snd_pcm_hw_params_sizeof;
  decltype(&::snd_pcm_nonblock) snd_pcm_nonblock;
  decltype(&::snd_pcm_open) snd_pcm_open;
  decltype(&::snd_pcm_prepare) snd_pcm_prepare;
  decltype(&::snd_pcm_recover) snd_pcm_recover;
  decltype(&::snd_pcm_set_params) snd_pcm_set_params;
  decltype(&::snd_pcm_sw_params) snd_pcm_sw_params;
  decltype(&::snd_pcm_sw_params_current) snd_pcm_sw_params_current;
  decltype(&::snd_pcm_sw_params_set_start_threshold) snd_pcm_sw_params_set_start_threshold;
  decltype(&::snd_pcm_sw_params_sizeof) snd_pcm_sw_params_sizeof;
  decltype(&::snd_pcm_wait) snd_pcm_wait;
  decltype(&::snd_pcm_writei) snd_pcm_writei;
  // NOLINTEND(readability-identifier-naming)
};

// The library, loaded on the first call and kept to the end of the run; null when it is not
// installed or lacks one of the functions.
const AlsaLibrary* alsaLibrary();

}  // namespace toolrate
