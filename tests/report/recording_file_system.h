// A file system in memory for report tests: it keeps the one file's bytes and every write
// request as it came, can hold only so many bytes (a disk that fills up), and can refuse a
// create, a write or a close with a chosen errno.
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "report/file_system.h"

namespace toolrate::testing {

class RecordingFileSystem : public FileSystem {
 public:
  int createFile(const std::string& path) override {
    created.push_back(path);
    if (createError) return -createError;
    contents.clear();
    ++openFiles;
    return kDescriptor;
  }
  long writeFile(int fd, std::string_view bytes) override {
    if (fd != kDescriptor) return -9;  // EBADF: a write after close, or to nothing
    writes.emplace_back(bytes);
    if (writeError) return -writeError;
    const std::size_t taken = std::min(bytes.size(), capacity - contents.size());
    contents.append(bytes.substr(0, taken));
    return static_cast<long>(taken);
  }
  int closeFile(int fd) override {
    if (fd != kDescriptor) return -9;
    --openFiles;
    ++closes;
    return closeError ? -closeError : 0;
  }

  static constexpr int kDescriptor = 7;

  int createError = 0;
  int writeError = 0;
  int closeError = 0;
  std::size_t capacity = std::numeric_limits<std::size_t>::max();

  std::vector<std::string> created;
  std::vector<std::string> writes;
  std::string contents;
  int openFiles = 0;
  int closes = 0;
};

}  // namespace toolrate::testing
