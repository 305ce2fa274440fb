// A file system in memory for report tests: it keeps the one file's bytes, every call and
// every write request as they came, knows which paths name devices, can hold only so many bytes (a
// disk that fills up), can refuse any call with a chosen errno, and can have the file removed while
// it is open.
#pragma once

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "report/file_system.h"

namespace toolrate::testing {

class RecordingFileSystem : public FileSystem {
 public:
  bool isSpecialFile(const std::string& path) override {
    return std::find(specialFiles.begin(), specialFiles.end(), path) != specialFiles.end();
  }
  int openFile(const std::string& path) override {
    calls.push_back("open " + path);
    opened.push_back(path);
    if (openError) return -openError;
    ++openFiles;
    return kDescriptor;
  }
  int lockFile(int fd) override { return answer("lock", fd, lockError); }
  int truncateFile(int fd) override {
    const int result = answer("truncate", fd, truncateError);
    if (result == 0) contents.clear();
    return result;
  }
  long writeFile(int fd, std::string_view bytes) override {
    if (fd != kDescriptor) return -EBADF;  // a write after close, or to nothing
    writes.emplace_back(bytes);
    if (writeError) return -writeError;
    const std::size_t taken = std::min(bytes.size(), capacity - contents.size());
    contents.append(bytes.substr(0, taken));
    return static_cast<long>(taken);
  }
  long linkCount(int fd) override {
    const int result = answer("links", fd, statError);
    return result < 0 ? result : links;
  }
  int closeFile(int fd) override {
    const int result = answer("close", fd, 0);
    if (result < 0) return result;
    --openFiles;
    ++closes;
    return closeError ? -closeError : 0;
  }

  static constexpr int kDescriptor = 7;

  int openError = 0;
  int lockError = 0;
  int truncateError = 0;
  int statError = 0;
  int writeError = 0;
  int closeError = 0;
  long links = 1;  // 0: the file was removed while it was open
  std::size_t capacity = std::numeric_limits<std::size_t>::max();
  std::vector<std::string> specialFiles;  // the paths that name a device, FIFO or socket

  std::vector<std::string> calls;  // every call but the writes, in order
  std::vector<std::string> opened;
  std::vector<std::string> writes;
  std::string contents;
  int openFiles = 0;
  int closes = 0;

 private:
  int answer(const char* call, int fd, int error) {
    calls.emplace_back(call);
    if (fd != kDescriptor) return -EBADF;
    return error ? -error : 0;
  }
};

}  // namespace toolrate::testing
