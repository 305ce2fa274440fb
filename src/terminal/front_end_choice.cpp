/*
 * Picks a front end from standard input, standard output and TERM alone, then opens it, with the
 * typist's as the fallback when the full screen does not open.
 */
#include "terminal/front_end_choice.h"

#include <unistd.h>

#include <cstdlib>

#include "posix/plain_front_end.h"
#include "terminal/terminal_front_end.h"
#include "terminal/typist_front_end.h"

namespace toolrate {

FrontEndKind chooseFrontEnd(bool inputIsTerminal, bool outputIsTerminal, std::string_view term) {
  if (!inputIsTerminal) return FrontEndKind::Plain;
  if (!outputIsTerminal || term.empty() || term == "dumb") return FrontEndKind::Typist;
  return FrontEndKind::Terminal;
}

std::unique_ptr<FrontEnd> openFrontEnd(RunControl& control) {
  // A string_view may not be built from a null pointer, so an unset TERM becomes empty.
  const std::string_view term = std::getenv("TERM") ? std::getenv("TERM") : "";
  switch (chooseFrontEnd(isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1, term)) {
    case FrontEndKind::Plain:
      return openPlainFrontEnd(STDIN_FILENO, STDOUT_FILENO, control);
    case FrontEndKind::Terminal:
      if (std::unique_ptr<FrontEnd> frontEnd = openTerminalFrontEnd(control)) return frontEnd;
      [[fallthrough]];
    case FrontEndKind::Typist:
      break;
  }
  // The typist's mode does not imply a dumb terminal: with output sent to a file, TERM=xterm gives
  // true here and TERM=dumb false.
  const bool takesEscapes = !term.empty() && term != "dumb";
  return openTypistFrontEnd(STDIN_FILENO, STDOUT_FILENO, control, takesEscapes);
}

}  // namespace toolrate
