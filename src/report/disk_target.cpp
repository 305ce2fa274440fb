#include "report/disk_target.h"

#include "report/file_faults.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class DiskTarget final : public ReportTarget {
 public:
  DiskTarget(FileSystem& files, FileHandle file, const RunControl& control)
      : files_(files), file_(file), control_(control) {}
  ~DiskTarget() override {
    if (open_) files_.closeFile(file_);
  }

  void write(std::string_view item) override {
    if (item.empty()) return;
    send(item);
    column_ = static_cast<std::uint16_t>(column_ + item.size());
  }

  void endLine() override {
    send(kLineEnd);
    column_ = 0;
  }

  // The requests of the whole line come from the file system's own loop, with no call
  // between them and the system's; the first that is not taken whole is finished here.
  void writeLine(std::initializer_list<std::string_view> items) override {
    WriteStop stop;
    const FileStatus written = files_.writeFileItems(file_, items, kLineEnd, stop);
    if (stop.item <= items.size()) finishLine(items, stop, written);
    column_ = 0;
  }

  std::uint16_t column() const override { return column_; }

  // A report whose file was removed while it was written is gone although every write
  // succeeded: that is a failure, not a finished report.
  void close(bool quietly) override {
    open_ = false;  // closed whatever the close says: the handle is gone either way
    if (quietly) {
      files_.closeFile(file_);
      return;
    }
    long links = 1;
    const FileStatus counted = files_.linkCount(file_, links);  // while the file stands
    const FileStatus closed = files_.closeFile(file_);
    if (links == 0) raiseSystemError(RunError::FileNotFound, counted.systemText);
    if (!counted) raiseFileFault(counted);
    if (!closed) raiseFileFault(closed);
  }

 private:
  // Whatever part of the bytes the file system took stays in the file; the rest is asked
  // again, and a write that takes nothing is a full disk. A write that a signal cut short (a
  // FIFO whose reader stopped) ends the run for that signal, and goes on for any other.
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t taken = 0;
      const FileStatus written = files_.writeFile(file_, bytes, taken);
      settle(written, taken, bytes);
    }
  }

  // What one request's answer does to the bytes still to send.
  void settle(const FileStatus& written, std::size_t taken, std::string_view& bytes) {
    const bool interrupted = written.fault == FileFault::Interrupted;
    if (interrupted || (written && taken > 0 && taken < bytes.size())) {
      control_.checkInterruption();
    }
    if (interrupted) return;
    if (!written) raiseFileFault(written);
    if (taken == 0) raiseRunError(RunError::DiskFull);
    bytes.remove_prefix(taken);
  }

  // Goes on from the line's request that was not taken whole as send() would have: its
  // answer, the rest of its item, then the items after it and the line end.
  void finishLine(std::initializer_list<std::string_view> items, const WriteStop& stop,
                  const FileStatus& written) {
    const bool atLineEnd = stop.item == items.size();
    std::string_view rest = atLineEnd ? kLineEnd : items.begin()[stop.item];
    settle(written, stop.taken, rest);
    send(rest);
    if (atLineEnd) return;
    for (const std::string_view* item = items.begin() + stop.item + 1; item != items.end();
         ++item) {
      send(*item);
    }
    send(kLineEnd);
  }

  static constexpr std::string_view kLineEnd = "\r\n";

  FileSystem& files_;
  FileHandle file_;
  bool open_ = true;
  const RunControl& control_;
  std::uint16_t column_ = 0;  // wraps like the 16-bit counter it stands for
};

// A file that this run alone now holds, emptied.
FileHandle openLocked(FileSystem& files, const std::string& path) {
  FileHandle file{};
  if (const FileStatus opened = files.openFile(path, file); !opened) raiseFileFault(opened);
  FileStatus status = files.lockFile(file);
  if (status) status = files.truncateFile(file);
  if (!status) {
    files.closeFile(file);
    // Another run's lock is no failure of the system: the line says what the code means.
    if (status.fault == FileFault::Locked) raiseRunError(RunError::InUse);
    raiseFileFault(status);
  }
  return file;
}

}  // namespace

std::unique_ptr<ReportTarget> openDiskTarget(FileSystem& files, const std::string& path,
                                             const RunControl& control) {
  return std::make_unique<DiskTarget>(files, openLocked(files, path), control);
}

}  // namespace toolrate
