#include "launch/face_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "posix/plain_face.h"
#include "terminal/terminal_face.h"
#include "terminal/typist_face.h"

namespace toolrate {

FaceKind chooseFace(bool inputIsTerminal, bool outputIsTerminal, std::string_view term) {
  if (!inputIsTerminal) return FaceKind::Plain;
  if (!outputIsTerminal || term.empty() || term == "dumb") return FaceKind::Typist;
  return FaceKind::Terminal;
}

std::unique_ptr<Face> openFace(RunControl& control) {
  const std::string_view term = std::getenv("TERM") ? std::getenv("TERM") : "";
  const FaceKind kind = chooseFace(isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1, term);
  if (kind == FaceKind::Plain) return openPlainFace(STDIN_FILENO, STDOUT_FILENO, control);
  if (kind == FaceKind::Terminal) {
    std::string failed;
    if (std::unique_ptr<Face> face = openTerminalFace(control, failed)) return face;
    // Curses cannot drive this terminal after all: rather than a run that shows nothing, the
    // line mode takes the terminal over, and the run says why at its end.
    if (!failed.empty()) {
      return openTypistFace(STDIN_FILENO, STDOUT_FILENO, control, false,
                            "toolrate: curses could not open the terminal as " + failed +
                                "; the run went on line by line");
    }
  }
  const bool takesEscapes = !term.empty() && term != "dumb";
  return openTypistFace(STDIN_FILENO, STDOUT_FILENO, control, takesEscapes);
}

}  // namespace toolrate
