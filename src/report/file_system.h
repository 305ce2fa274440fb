// The file-system calls of the report channel behind one small interface, in the report's
// own terms: an opaque handle and the kinds of failure that the run-time errors tell apart.
// Each platform maps its system's errors onto them (devices/ on Linux); a test's file system
// makes an open, a lock or a write fail or come up short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace toolrate {

// An open file as its file system knows it: a descriptor, a handle, an index.
enum class FileHandle : std::intptr_t {};

// What went wrong, by what the report makes of it.
enum class FileFault : std::uint8_t {
  None,
  NotFound,       // the file, or a directory of its path, is not there
  AccessDenied,   // no permission, a directory of that name, a program that is running
  ReadOnly,       // a file system that takes no writes
  DiskFull,       // no room, the user's share used up, the file-size limit
  DeviceError,    // the device failed to read or write
  TooManyFiles,   // no handle left, for the process or the system
  OutOfMemory,    // the system had no memory for the call
  NotSameDevice,  // an operation across two file systems
  Locked,         // another open file holds the lock
  Interrupted,    // a signal cut the call short before it did anything
  Other,
};

struct FileStatus {
  FileFault fault = FileFault::None;
  std::string systemText;  // the system's own words for the fault, for standard error
  explicit operator bool() const { return fault == FileFault::None; }
};

// Where a run of write requests stopped: the request that was not taken whole and how many
// of its bytes were taken. Past the last request when every one was taken whole.
struct WriteStop {
  std::size_t item = 0;
  std::size_t taken = 0;
};

// One request for each nonempty item and then `last`, made by `request(bytes, taken)`,
// until one is not taken whole (a fault, a signal, a part, nothing): its answer, with
// `stop` at it.
template <class Request>
FileStatus writeEachItem(std::initializer_list<std::string_view> items, std::string_view last,
                         WriteStop& stop, Request&& request) {
  const std::size_t count = items.size() + 1;
  for (stop = {}; stop.item < count; ++stop.item) {
    const std::string_view bytes = stop.item < items.size() ? items.begin()[stop.item] : last;
    if (bytes.empty()) continue;
    FileStatus written = request(bytes, stop.taken);
    if (!written || stop.taken != bytes.size()) return written;
    stop.taken = 0;
  }
  return {};
}

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether `path` names a character or block device, a FIFO or a socket (following links).
  virtual bool isSpecialFile(const std::string& path) = 0;
  // Opens `path` for writing, creating it empty when there is none; an existing file keeps
  // its contents until truncateFile, so that a file another run holds is never touched.
  virtual FileStatus openFile(const std::string& path, FileHandle& file) = 0;
  // Takes the file's exclusive lock without waiting: Locked when another open file holds it.
  virtual FileStatus lockFile(FileHandle file) = 0;
  // Cuts the file to zero length.
  virtual FileStatus truncateFile(FileHandle file) = 0;
  // One write request: `taken` is how many bytes it took, possibly fewer than given.
  // Interrupted when a signal cut it short before it took anything.
  virtual FileStatus writeFile(FileHandle file, std::string_view bytes, std::size_t& taken) = 0;
  // The write requests of a whole line, as writeEachItem makes them. A system whose calls
  // cost more through each level between them and the report (where a system call clears
  // the processor's return predictions) makes them all from its own loop.
  virtual FileStatus writeFileItems(FileHandle file, std::initializer_list<std::string_view> items,
                                    std::string_view last, WriteStop& stop) {
    return writeEachItem(items, last, stop, [&](std::string_view bytes, std::size_t& taken) {
      return writeFile(file, bytes, taken);
    });
  }
  // The number of names the open file still has in the file system: 0 once it was removed,
  // with NotFound and the system's words for a file that is not there.
  virtual FileStatus linkCount(FileHandle file, long& links) = 0;
  virtual FileStatus closeFile(FileHandle file) = 0;
};

}  // namespace toolrate
