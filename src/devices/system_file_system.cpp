#include "report/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "devices/system_devices.h"

namespace toolrate {
namespace {

// A 32-bit build with 32-bit offsets could not open a report over 2 GiB to replace it.
static_assert(sizeof(off_t) == 8, "64-bit file offsets (_FILE_OFFSET_BITS=64)");

// Retries a call that a signal cut short before it did anything; -errno for a refusal.
template <class Call>
long retried(Call call) {
  long result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result < 0 ? -errno : result;
}

class SystemFileSystem : public FileSystem {
 public:
  bool isSpecialFile(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
           S_ISSOCK(info.st_mode);
  }

  int openFile(const std::string& path) override {
    // No O_TRUNC: the file is cut only once its lock is held. The mode is the ordinary one
    // for a user's file; the umask narrows it. Opened without waiting, since a FIFO that
    // nobody reads would hold open(2) for ever (it is ENXIO instead); the writes then wait.
    const int fd = static_cast<int>(retried([&] {
      return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    }));
    if (fd < 0) return fd;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      const int refusal = -errno;
      ::close(fd);
      return refusal;
    }
    return fd;
  }

  int lockFile(int fd) override {
    return static_cast<int>(retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }));
  }

  int truncateFile(int fd) override {
    // A FIFO or a device has no length to cut, and open(2) with O_TRUNC leaves them alone
    // too: only a regular file is truncated.
    struct stat info {};
    if (::fstat(fd, &info) < 0) return -errno;
    if (!S_ISREG(info.st_mode)) return 0;
    return static_cast<int>(retried([&] { return ::ftruncate(fd, 0); }));
  }

  long writeFile(int fd, std::string_view bytes) override {
    // Not retried: a signal that cut the write short goes back to the caller (-EINTR, or the
    // part taken), which asks the run whether it ends. Anything taken stays taken.
    const ssize_t taken = ::write(fd, bytes.data(), bytes.size());
    return taken < 0 ? -errno : taken;
  }

  long linkCount(int fd) override {
    struct stat info {};
    return ::fstat(fd, &info) < 0 ? -errno : static_cast<long>(info.st_nlink);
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
