#include "winapi/windows_file_system.h"

#include <windows.h>

#include <cerrno>
#include <algorithm>
#include <utility>
#include <vector>

#include "windows/file_names.h"
#include "windows/system_errors.h"

namespace toolrate {
namespace {

// The report's error classes as the errno values the report channel takes them in.
int errnoOf(DWORD error) {
  switch (fileFaultOf(error)) {
    case FileFault::None: return 0;
    case FileFault::NotFound: return ENOENT;
    case FileFault::AccessDenied: return EACCES;
    case FileFault::ReadOnly: return EROFS;
    case FileFault::DiskFull: return ENOSPC;
    case FileFault::DeviceError: return EIO;
    case FileFault::TooManyFiles: return EMFILE;
    case FileFault::OutOfMemory: return ENOMEM;
    case FileFault::NotSameDevice: return EXDEV;
    case FileFault::Locked: return EWOULDBLOCK;
    case FileFault::Interrupted: return EINTR;
    case FileFault::Other: break;
  }
  return EINVAL;
}

int refusal() { return -errnoOf(GetLastError()); }

std::wstring wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// The name as CreateFileW takes it: a device's name as it is, a file's as a full path, in
// the long form where it is long.
std::wstring pathForWindows(const std::string& path, bool device) {
  const std::wstring name = wide(utf16Of(path));
  if (device) return name;
  const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (length == 0) return name;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(name.c_str(), length, full.data(), nullptr);
  full.resize(written);
  return wide(longPathForm(std::u16string(full.begin(), full.end())));
}

class WindowsFileSystem : public FileSystem {
 public:
  bool isSpecialFile(const std::string& path) override {
    return namesReservedDevice(path) || path.starts_with("\\\\.\\");
  }
  int openFile(const std::string& path) override {
    // Opened for others to read, write and remove, as on Linux: the lock, not a sharing
    // mode, keeps a second run off. An existing file keeps its contents until it is cut.
    const std::wstring name = pathForWindows(path, isSpecialFile(path));
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return refusal();
    files_.push_back(file);
    return static_cast<int>(files_.size() - 1);
  }
  int lockFile(int fd) override {
    if (!onDisk(fd)) return 0;  // a device has nothing to lock
    OVERLAPPED whole{};
    if (LockFileEx(files_[fd], LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
      return 0;
    }
    return refusal();
  }
  int truncateFile(int fd) override {
    if (!onDisk(fd)) return 0;
    if (SetFilePointer(files_[fd], 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !SetEndOfFile(files_[fd])) {
      return refusal();
    }
    return 0;
  }
  long writeFile(int fd, std::string_view bytes) override {
    DWORD taken = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(files_[fd], bytes.data(), asked, &taken, nullptr) && taken == 0) {
      return refusal();
    }
    return static_cast<long>(taken);
  }
  long linkCount(int fd) override {
    if (!onDisk(fd)) return 1;
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(files_[fd], FileStandardInfo, &info, sizeof info)) {
      return refusal();
    }
    return info.DeletePending ? 0 : static_cast<long>(info.NumberOfLinks);
  }
  int closeFile(int fd) override {
    const HANDLE file = std::exchange(files_[fd], INVALID_HANDLE_VALUE);
    return CloseHandle(file) ? 0 : refusal();
  }

 private:
  bool onDisk(int fd) const { return GetFileType(files_[fd]) == FILE_TYPE_DISK; }

  std::vector<HANDLE> files_;  // a report's descriptor is its place here
};

}  // namespace

FileSystem& windowsFileSystem() {
  static WindowsFileSystem files;
  return files;
}

}  // namespace toolrate
