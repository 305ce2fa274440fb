#include "report/disk_target.h"

#include <cerrno>

#include "report/errno_errors.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class DiskTarget : public ReportTarget {
 public:
  DiskTarget(FileSystem& files, int fd, const RunControl& control)
      : files_(files), fd_(fd), control_(control) {}
  ~DiskTarget() override {
    if (fd_ >= 0) files_.closeFile(fd_);
  }

  void write(std::string_view item) override {
    if (item.empty()) return;
    send(item);
    column_ = static_cast<std::uint16_t>(column_ + item.size());
  }

  void endLine() override {
    send("\r\n");
    column_ = 0;
  }

  std::uint16_t column() const override { return column_; }

  // A report whose file was removed while it was written is gone although every write
  // succeeded: that is a failure, not a finished report.
  void close(bool quietly) override {
    const int fd = fd_;
    fd_ = -1;  // closed whatever close(2) says: the descriptor is gone either way
    if (quietly) {
      files_.closeFile(fd);
      return;
    }
    const long links = files_.linkCount(fd);  // asked while the descriptor still stands
    const int result = files_.closeFile(fd);
    if (links == 0) raiseRunError(RunError::FileNotFound);
    if (links < 0) raiseErrnoError(FailedCall::DiskWrite, static_cast<int>(-links));
    if (result < 0) raiseErrnoError(FailedCall::DiskWrite, -result);
  }

 private:
  // Whatever part of the bytes the file system took stays in the file; the rest is asked
  // again, and a write that takes nothing is a full disk. A write that a signal cut short (a
  // FIFO whose reader stopped) ends the run for that signal, and goes on for any other.
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const long taken = files_.writeFile(fd_, bytes);
      if (taken == -EINTR || (taken > 0 && static_cast<unsigned long>(taken) < bytes.size())) {
        control_.checkInterruption();
      }
      if (taken == -EINTR) continue;
      if (taken < 0) raiseErrnoError(FailedCall::DiskWrite, static_cast<int>(-taken));
      if (taken == 0) raiseRunError(RunError::DiskFull);
      bytes.remove_prefix(static_cast<std::size_t>(taken));
    }
  }

  FileSystem& files_;
  int fd_;
  const RunControl& control_;
  std::uint16_t column_ = 0;  // wraps like the 16-bit counter it stands for
};

// The descriptor of a file that this run alone now holds, emptied.
int openLocked(FileSystem& files, const std::string& path) {
  const int fd = files.openFile(path);
  if (fd < 0) raiseErrnoError(FailedCall::DiskCreate, -fd);
  int result = files.lockFile(fd);
  if (result == 0) result = files.truncateFile(fd);
  if (result < 0) {
    files.closeFile(fd);
    if (result == -EWOULDBLOCK) raiseRunError(RunError::InUse);
    raiseErrnoError(FailedCall::DiskCreate, -result);
  }
  return fd;
}

}  // namespace

std::unique_ptr<ReportTarget> openDiskTarget(FileSystem& files, const std::string& path,
                                             const RunControl& control) {
  return std::make_unique<DiskTarget>(files, openLocked(files, path), control);
}

}  // namespace toolrate
