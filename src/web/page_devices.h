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
  FileStatus openFile(const std::string& path, FileHandle& file) override;
  FileStatus lockFile(FileHandle) override { return {}; }
  FileStatus truncateFile(FileHandle file) override;
  FileStatus writeFile(FileHandle file, std::string_view bytes, std::size_t& taken) override;
  FileStatus linkCount(FileHandle, long& links) override {
    links = 1;
    return {};
  }
  FileStatus closeFile(FileHandle file) override;

 private:
  struct File {
    std::string name;  // what the download is called
    std::string bytes;
  };
  File* fileOf(FileHandle file);

  std::vector<std::unique_ptr<File>> files_;
};

// The page's devices for a run, with `files` for the report files.
ReportDevices pageReportDevices(FileSystem& files);

}  // namespace toolrate
