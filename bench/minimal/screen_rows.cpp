// The bytes of a report's rows on the terminal and nothing else: waits for a line on standard
// input, writes each line of the file named with one write(2), then the question that follows
// a table. The screen report benchmark's reference.
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>

namespace {

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream rows(argv[1], std::ios::binary);
  if (!rows) return 1;
  char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) return 1;
  for (std::string row; std::getline(rows, row);) writeAll(row + "\n");
  writeAll("If You are Done Type [0] to Quit or [1] to cont.? ");
  [[maybe_unused]] const ssize_t ended = read(STDIN_FILENO, &key, 1);  // until stopped
  return 0;
}
