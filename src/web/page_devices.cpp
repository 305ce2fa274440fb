#include "web/page_devices.h"

#include <cerrno>

#include "report/errno_errors.h"
#include "report/serial_settings.h"
#include "runtime/run_ending.h"
#include "web/page_bridge.h"

namespace toolrate {
namespace {

// Descriptors as the file system hands them out: past the three standard ones.
constexpr int kFirstFd = 3;

const std::uint8_t* bytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// A printer's job: the bytes as the printer target sends them (its own line breaks after 80
// columns), to the print dialog once the report is closed.
class PagePrintJob final : public PrintJob {
 public:
  void send(std::string_view bytes) override { bytes_ += bytes; }
  void finish(bool /*quietly*/) override {
    toolrate_print(bytesOf(bytes_), static_cast<int>(bytes_.size()));
  }

 private:
  std::string bytes_;
};

// The system's errno value for what the page answered about a serial port.
int errnoOf(int answer) {
  switch (answer) {
    case kSerialAbsent:
      return ENOENT;
    case kSerialInUse:
      return EBUSY;
    default:
      return EIO;
  }
}

int parityCode(Parity parity) {
  switch (parity) {
    case Parity::None:
      return 0;
    case Parity::Odd:
      return 1;
    case Parity::Even:
      return 2;
    case Parity::Mark:
      return 3;
    case Parity::Space:
      return 4;
  }
  return 2;
}

// COM1: or COM2: on the port that the person chose: the bytes straight to it, CR (and LF with
// the LF option) for a line end, and a column that stays 0, as on a terminal's serial line.
class PageSerialTarget final : public ReportTarget {
 public:
  PageSerialTarget(std::string name, bool lineFeed) : name_(std::move(name)), lineFeed_(lineFeed) {}

  void write(std::string_view item) override { send(item); }
  void endLine() override { send(lineFeed_ ? "\r\n" : "\r"); }
  std::uint16_t column() const override { return 0; }
  void close(bool quietly) override {
    const int answer = toolrate_serial_close();
    if (answer != kSerialDone && !quietly) {
      raiseErrnoError(FailedCall::DiskWrite, errnoOf(answer), name_);
    }
  }

 private:
  void send(std::string_view bytes) {
    if (bytes.empty()) return;
    const int answer = toolrate_serial_write(bytesOf(bytes), static_cast<int>(bytes.size()));
    if (answer != kSerialDone) raiseErrnoError(FailedCall::DiskWrite, errnoOf(answer), name_);
  }

  std::string name_;
  bool lineFeed_;
};

std::unique_ptr<ReportTarget> openPageSerial(int port, std::string_view settings,
                                             const RunControl& /*control*/) {
  const std::optional<SerialSettings> parsed = parseSerialSettings(settings);
  if (!parsed) raiseRunError(RunError::BadName);
  // Named as a person names it; the line on standard error adds the colon after it.
  const std::string name = "COM" + std::to_string(port);
  const int answer =
      toolrate_serial_open(port, parsed->speed, parityCode(parsed->parity), parsed->dataBits,
                           parsed->stopBits, parsed->cts ? 1 : 0);
  if (answer != kSerialDone) raiseErrnoError(FailedCall::SerialOpen, errnoOf(answer), name);
  return std::make_unique<PageSerialTarget>(name, parsed->lineFeed);
}

}  // namespace

int PageFileSystem::openFile(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that ends in a slash names a folder, as it would on Linux.
  if (name.empty()) return -EISDIR;
  files_.push_back(std::make_unique<File>(File{std::move(name), {}}));
  return kFirstFd + static_cast<int>(files_.size()) - 1;
}

PageFileSystem::File* PageFileSystem::fileOf(int fd) {
  const int index = fd - kFirstFd;
  if (index < 0 || index >= static_cast<int>(files_.size()) || !files_[index]) return nullptr;
  return files_[index].get();
}

int PageFileSystem::truncateFile(int fd) {
  File* file = fileOf(fd);
  if (file == nullptr) return -EBADF;
  file->bytes.clear();
  return 0;
}

long PageFileSystem::writeFile(int fd, std::string_view bytes) {
  File* file = fileOf(fd);
  if (file == nullptr) return -EBADF;
  try {
    file->bytes += bytes;
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
  return static_cast<long>(bytes.size());
}

int PageFileSystem::closeFile(int fd) {
  File* file = fileOf(fd);
  if (file == nullptr) return -EBADF;
  toolrate_save_report(file->name.c_str(), bytesOf(file->bytes),
                       static_cast<int>(file->bytes.size()));
  files_[fd - kFirstFd].reset();
  return 0;
}

ReportDevices pageReportDevices(FileSystem& files) {
  return {files,
          [](int, const RunControl&) -> std::unique_ptr<PrintJob> {
            return std::make_unique<PagePrintJob>();
          },
          openPageSerial,
          {}};
}

}  // namespace toolrate
