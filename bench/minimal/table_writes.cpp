// The write(2) calls of a report of N rows and nothing else: the header's writes, then four
// writes per row (three fields of 14, 10 and 10 bytes and the line end), into a new file. The
// whole-process table benchmark's reference.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void writeAll(int fd, const char* bytes) {
  const ssize_t ignored = write(fd, bytes, std::strlen(bytes));
  (void)ignored;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  const long rows = std::atol(argv[2]);
  const char* header[] = {"    ",
                          "4140 STEEL DRILL",
                          "                             FPM = ",
                          " 80 ",
                          "\r\n",
                          "\r\n",
                          "         DIA.",
                          "      SPEED",
                          "     FEED",
                          "         ",
                          "     (SPD. = RPM      FD.= IPM)",
                          "\r\n",
                          "         _____",
                          "     _____",
                          "     _____",
                          "\r\n"};
  for (const char* piece : header) writeAll(fd, piece);
  for (long row = 0; row < rows; ++row) {
    writeAll(fd, "      1000.000");
    writeAll(fd, "         0");
    writeAll(fd, "       0.0");
    writeAll(fd, "\r\n");
  }
  return close(fd) == 0 ? 0 : 1;
}
