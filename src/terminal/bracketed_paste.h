// Bracketed paste, in the DEC private mode that terminals with it understand: switched off
// while the program reads keys, so that pasted text arrives as typed keys, and back on at the
// end if the terminal said it was on. The key decoder takes the answer to the question.
#pragma once

#include <string_view>

namespace toolrate {

constexpr std::string_view kPasteOff = "\x1b[?2004l";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteQuestion = "\x1b[?2004$p";

}  // namespace toolrate
