// The least a program can do to show toolrate's first screen: the alternate screen, blank,
// the opening line on row 1 and the first question on row 3, then wait for one key in raw
// mode and put the terminal back. The start-up benchmark's reference.
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {

void send(const char* text) {
  const ssize_t ignored = write(STDOUT_FILENO, text, std::strlen(text));
  (void)ignored;
}

}  // namespace

int main() {
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  send(
      "\x1b[?1049h\x1b[H\x1b[2J\x1b[?25l"
      "Type [1] for Program Information and Help\r\n\r\n"
      "Type [0] To continue with the program? \x1b[?25h");
  char key;
  const ssize_t ignored = read(STDIN_FILENO, &key, 1);
  (void)ignored;
  send("\x1b[?1049l");
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
