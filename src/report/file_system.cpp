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
constexpr std::pair<int, std::uint16_t> kErrorCodes[] = {
    {ENOENT, 76},               // path not found
    {ENOTDIR, 76},              // path not found: a file stands where a directory should
    {EACCES, 75},               // access denied
    {EPERM, 75},                // access denied
    {EISDIR, 75},               // access denied: a directory of that name
    {ETXTBSY, 75},              // access denied: a program that is running
    {EROFS, 70},                // write-protected
    {EMFILE, 67},               // too many open files
    {ENFILE, 67},               // too many open files
    {ENOMEM, 7},                // insufficient memory
    {ENOSPC, kShortWriteCode},  // disk full
    {EDQUOT, kShortWriteCode},  // disk full: the user's share of it
    {EFBIG, kShortWriteCode},   // disk full: the file-size limit
    {EIO, 57},                  // device fault
    {EXDEV, 74},                // not the same device
};
constexpr std::uint16_t kOtherRefusal = 51;

}  // namespace

FileSystem& systemFileSystem() {
  static SystemFileSystem files;
  return files;
}

std::uint16_t fileErrorCode(int errnoValue) {
  for (const auto& [value, code] : kErrorCodes) {
    if (value == errnoValue) return code;
  }
  return kOtherRefusal;
}

}  // namespace toolrate
