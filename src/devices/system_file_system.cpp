#include "report/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devices/errno_faults.h"
#include "devices/system_devices.h"

namespace toolrate {
namespace {

// A 32-bit build with 32-bit offsets could not open a report over 2 GiB to replace it.
static_assert(sizeof(off_t) == 8, "64-bit file offsets (_FILE_OFFSET_BITS=64)");

int descriptorOf(FileHandle file) {
  return static_cast<int>(file);
}

// What a call that answered -1 left in errno.
FileStatus failed() {
  return fileStatusOf(errno);
}

// Retries a call that a signal cut short before it did anything; -1 with errno for a refusal.
template <class Call>
long retried(Call call) {
  long result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

class SystemFileSystem : public FileSystem {
 public:
  bool isSpecialFile(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
           S_ISSOCK(info.st_mode);
  }

  FileStatus openFile(const std::string& path, FileHandle& file) override {
    // No O_TRUNC: the file is cut only once its lock is held. The mode is the ordinary one
    // for a user's file; the umask narrows it. Opened without waiting, since a FIFO that
    // nobody reads would hold open(2) for ever (it is ENXIO instead); the writes then wait.
    const int fd = static_cast<int>(retried([&] {
      return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    }));
    if (fd < 0) return failed();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      FileStatus refusal = failed();
      ::close(fd);
      return refusal;
    }
    file = FileHandle{fd};
    return {};
  }

  FileStatus lockFile(FileHandle file) override {
    if (retried([&] { return ::flock(descriptorOf(file), LOCK_EX | LOCK_NB); }) == 0) return {};
    // Held by another open file: what the report is to say is its own, not the system's.
    if (errno == EWOULDBLOCK) return {FileFault::Locked, std::strerror(errno)};
    return failed();
  }

  FileStatus truncateFile(FileHandle file) override {
    // A FIFO or a device has no length to cut, and open(2) with O_TRUNC leaves them alone
    // too: only a regular file is truncated.
    struct stat info {};
    if (::fstat(descriptorOf(file), &info) < 0) return failed();
    if (!S_ISREG(info.st_mode)) return {};
    if (retried([&] { return ::ftruncate(descriptorOf(file), 0); }) < 0) return failed();
    return {};
  }

  FileStatus writeFile(FileHandle file, std::string_view bytes, std::size_t& taken) override {
    // Not retried: a signal that cut the write short goes back to the caller (Interrupted,
    // or the part taken), which asks the run whether it ends. Anything taken stays taken.
    const ssize_t written = ::write(descriptorOf(file), bytes.data(), bytes.size());
    if (written < 0) return failed();
    taken = static_cast<std::size_t>(written);
    return {};
  }

  // The same requests as writeFile's, but each write(2) made from this one loop.
  FileStatus writeFileItems(FileHandle file, std::initializer_list<std::string_view> items,
                            std::string_view last, WriteStop& stop) override {
    const int fd = descriptorOf(file);
    return writeEachItem(items, last, stop, [fd](std::string_view bytes, std::size_t& taken) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0) return failed();
      taken = static_cast<std::size_t>(written);
      return FileStatus{};
    });
  }

  FileStatus linkCount(FileHandle file, long& links) override {
    struct stat info {};
    if (::fstat(descriptorOf(file), &info) < 0) return failed();
    links = static_cast<long>(info.st_nlink);
    // A file that no name reaches is one that is not found, in the system's words for that.
    return links == 0 ? fileStatusOf(ENOENT) : FileStatus{};
  }

  FileStatus closeFile(FileHandle file) override {
    // close(2) is not retried on EINTR: on Linux the descriptor is gone either way.
    return ::close(descriptorOf(file)) < 0 ? failed() : FileStatus{};
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static SystemFileSystem files;
  return files;
}

}  // namespace toolrate
