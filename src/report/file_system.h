// The file-system calls of the report channel behind one small interface, so that a test can
// make an open, a lock or a write fail or come up short.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether `path` names a character or block device, a FIFO or a socket (following links).
  virtual bool isSpecialFile(const std::string& path) = 0;
  // Opens `path` for writing, creating it empty when there is none; an existing file keeps
  // its contents until truncateFile, so that a file another run holds is never touched.
  // A descriptor, or -errno.
  virtual int openFile(const std::string& path) = 0;
  // Takes the file's exclusive lock without waiting: 0, or -errno (-EWOULDBLOCK when another
  // open file holds it).
  virtual int lockFile(int fd) = 0;
  // Cuts the file to zero length: 0, or -errno.
  virtual int truncateFile(int fd) = 0;
  // One write request: the number of bytes taken (possibly fewer than given), or -errno
  // (-EINTR when a signal cut it short before it took anything).
  virtual long writeFile(int fd, std::string_view bytes) = 0;
  // The number of names the open file still has in the file system (0 once it was removed),
  // or -errno.
  virtual long linkCount(int fd) = 0;
  // 0, or -errno.
  virtual int closeFile(int fd) = 0;
};

}  // namespace toolrate
