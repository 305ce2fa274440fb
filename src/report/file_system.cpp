#include "report/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace toolrate {
namespace {

class SystemFileSystem : public FileSystem {
 public:
  int createFile(const std::string& path) override {
    // The mode is the ordinary one for a user's file; the umask narrows it.
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
  }

  long writeFile(int fd, std::string_view bytes) override {
    // A signal that arrives before anything was taken is not a refusal; anything taken
    // stays taken, and a partial count goes back as it is.
    ssize_t taken;
    do {
      taken = ::write(fd, bytes.data(), bytes.size());
    } while (taken < 0 && errno == EINTR);
    return taken < 0 ? -errno : static_cast<long>(taken);
  }

  int closeFile(int fd) override {
    // close(2) is not retried on EINTR: on Linux the descriptor is gone either way.
    return ::close(fd) < 0 ? -errno : 0;
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static SystemFileSystem files;
  return files;
}

}  // namespace toolrate
