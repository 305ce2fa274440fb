#include "report/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

// errno to the program's codes, by the meaning of the condition.
constexpr std::pair<int, RunError> kErrorCodes[] = {
    {ENOENT, RunError::PathNotFound},
    {ENOTDIR, RunError::PathNotFound},  // a file stands where a directory should
    {EACCES, RunError::AccessDenied},
    {EPERM, RunError::AccessDenied},
    {EISDIR, RunError::AccessDenied},   // a directory of that name
    {ETXTBSY, RunError::AccessDenied},  // a program that is running
    {EROFS, RunError::WriteProtected},
    {EMFILE, RunError::TooManyFiles},
    {ENFILE, RunError::TooManyFiles},
    {ENOMEM, RunError::OutOfMemory},
    {ENOSPC, RunError::DiskFull},
    {EDQUOT, RunError::DiskFull},  // the user's share of it
    {EFBIG, RunError::DiskFull},   // the file-size limit
    {EIO, RunError::DeviceFault},
    {EXDEV, RunError::NotSameDevice},
};

}  // namespace

FileSystem& systemFileSystem() {
  static SystemFileSystem files;
  return files;
}

RunError fileErrorCode(int errnoValue) {
  for (const auto& [value, code] : kErrorCodes) {
    if (value == errnoValue) return code;
  }
  return RunError::OtherFailure;
}

}  // namespace toolrate
