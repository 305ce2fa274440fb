// What a report reaches in the page: files kept in memory and downloaded when the report is
// closed, the print dialog for LPT1:-LPT3:, and a serial port chosen by the person (Web
// Serial) for COM1: and COM2:.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/report_devices.h"

namespace toolrate {

// Each file opened is a buffer of its own; closing it downloads it under the last part of its
// name, with its bytes as they are.
class PageFileSystem final : public FileSystem {
 public:
  bool isSpecialFile(const std::string&) override { return false; }
  int openFile(const std::string& path) override;
  int lockFile(int) override { return 0; }
  int truncateFile(int fd) override;
  long writeFile(int fd, std::string_view bytes) override;
  long linkCount(int) override { return 1; }
  int closeFile(int fd) override;

 private:
  struct File {
    std::string name;  // what the download is called
    std::string bytes;
  };
  File* fileOf(int fd);

  std::vector<std::unique_ptr<File>> files_;
};

// The page's devices for a run, with `files` for the report files.
ReportDevices pageReportDevices(FileSystem& files);

}  // namespace toolrate
