// The file-system calls of the report channel behind one small interface, so that a test can
// make a create fail or a write come up short.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates `path` empty for writing, replacing a file of that name: a descriptor, or -errno.
  virtual int createFile(const std::string& path) = 0;
  // One write request: the number of bytes taken (possibly fewer than given), or -errno.
  virtual long writeFile(int fd, std::string_view bytes) = 0;
  // 0, or -errno.
  virtual int closeFile(int fd) = 0;
};

// The real calls: open(2), write(2) and close(2).
FileSystem& systemFileSystem();

}  // namespace toolrate
