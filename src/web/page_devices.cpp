#include "web/page_devices.h"

#include "report/serial_settings.h"
#include "runtime/run_ending.h"
#include "web/page_bridge.h"

namespace toolrate {
namespace {

// The words a Linux system has for what the page answered, for the line on standard error.
constexpr const char* kNoSuchDevice = "No such file or directory";
constexpr const char* kBusy = "Device or resource busy";
constexpr const char* kInputOutput = "Input/output error";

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
  // The print dialog names no job.
  std::string requestId() const override { return {}; }

 private:
  std::string bytes_;
};

// A serial port's failure to take the report's bytes: a device fault, as on a line.
[[noreturn]] void raiseSerialFault(const std::string& name) {
  raiseSystemError(RunError::DeviceFault, kInputOutput, name);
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
    if (toolrate_serial_close() != kSerialDone && !quietly) raiseSerialFault(name_);
  }

 private:
  void send(std::string_view bytes) {
    if (bytes.empty()) return;
    const int answer = toolrate_serial_write(bytesOf(bytes), static_cast<int>(bytes.size()));
    if (answer != kSerialDone) raiseSerialFault(name_);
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
  const int answer = toolrate_serial_open(port, parsed->speed, parityCode(parsed->parity),
                                          parsed->dataBits, parsed->stopBits, parsed->cts ? 1 : 0);
  // As on Linux: a port that is not there, or one that another program holds.
  if (answer == kSerialInUse) raiseSystemError(RunError::InUse, kBusy, name);
  if (answer != kSerialDone) raiseSystemError(RunError::DeviceUnavailable, kNoSuchDevice, name);
  return std::make_unique<PageSerialTarget>(name, parsed->lineFeed);
}

}  // namespace

FileStatus PageFileSystem::openFile(const std::string& path, FileHandle& file) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that ends in a slash names a folder, as it would on Linux.
  if (name.empty()) return {FileFault::AccessDenied, "Is a directory"};
  files_.push_back(std::make_unique<File>(File{std::move(name), {}}));
  file = static_cast<FileHandle>(files_.size() - 1);
  return {};
}

PageFileSystem::File* PageFileSystem::fileOf(FileHandle file) {
  const auto index = static_cast<std::size_t>(file);
  return index < files_.size() ? files_[index].get() : nullptr;
}

FileStatus PageFileSystem::truncateFile(FileHandle handle) {
  File* file = fileOf(handle);
  if (file == nullptr) return {FileFault::Other, "Bad file descriptor"};
  file->bytes.clear();
  return {};
}

FileStatus PageFileSystem::writeFile(FileHandle handle, std::string_view bytes,
                                     std::size_t& taken) {
  taken = 0;
  File* file = fileOf(handle);
  if (file == nullptr) return {FileFault::Other, "Bad file descriptor"};
  try {
    file->bytes += bytes;
  } catch (const std::bad_alloc&) {
    return {FileFault::OutOfMemory, "Cannot allocate memory"};
  }
  taken = bytes.size();
  return {};
}

FileStatus PageFileSystem::closeFile(FileHandle handle) {
  File* file = fileOf(handle);
  if (file == nullptr) return {FileFault::Other, "Bad file descriptor"};
  toolrate_save_report(file->name.c_str(), bytesOf(file->bytes),
                       static_cast<int>(file->bytes.size()));
  files_[static_cast<std::size_t>(handle)].reset();
  return {};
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
