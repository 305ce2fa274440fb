#include "winapi/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "winapi/system_text.h"
#include "windows/file_names.h"
#include "windows/system_errors.h"

namespace toolrate {
namespace {

// The fault of the call that just failed, in the system's words.
FileStatus failure() {
  const DWORD error = GetLastError();
  return {fileFaultOf(error), systemText(error)};
}

HANDLE handleOf(FileHandle file) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

std::wstring wide(std::u16string_view text) {
  return {text.begin(), text.end()};
}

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
  FileStatus openFile(const std::string& path, FileHandle& file) override {
    // Opened for others to read, write and remove, as on Linux: the lock, not a sharing
    // mode, keeps a second run off. An existing file keeps its contents until it is cut.
    const std::wstring name = pathForWindows(path, isSpecialFile(path));
    const HANDLE opened = CreateFileW(name.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return failure();
    file = static_cast<FileHandle>(reinterpret_cast<std::intptr_t>(opened));
    return {};
  }
  FileStatus lockFile(FileHandle file) override {
    if (!onDisk(file)) return {};  // a device has nothing to lock
    OVERLAPPED whole{};
    if (LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
      return {};
    }
    return failure();
  }
  FileStatus truncateFile(FileHandle file) override {
    if (!onDisk(file)) return {};
    if (SetFilePointer(handleOf(file), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !SetEndOfFile(handleOf(file))) {
      return failure();
    }
    return {};
  }
  FileStatus writeFile(FileHandle file, std::string_view bytes, std::size_t& taken) override {
    DWORD written = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const bool wrote = WriteFile(handleOf(file), bytes.data(), asked, &written, nullptr);
    taken = written;
    return wrote || written > 0 ? FileStatus{} : failure();
  }
  FileStatus linkCount(FileHandle file, long& links) override {
    links = 1;
    if (!onDisk(file)) return {};
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(handleOf(file), FileStandardInfo, &info, sizeof info)) {
      return failure();
    }
    // Removed while open, the file lingers until closed, its removal pending; where the
    // system drops the name at once (wine), its path no longer leads to it.
    links = info.DeletePending || !stillNamed(handleOf(file))
                ? 0
                : static_cast<long>(info.NumberOfLinks);
    return {};
  }
  FileStatus closeFile(FileHandle file) override {
    return CloseHandle(handleOf(file)) ? FileStatus{} : failure();
  }

 private:
  // Whether the path the file was opened by still leads to that file.
  static bool stillNamed(HANDLE file) {
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0 || length >= path.size()) return true;  // nothing to tell by
    path.resize(length);
    const HANDLE named =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return fileFaultOf(GetLastError()) != FileFault::NotFound;
    BY_HANDLE_FILE_INFORMATION ours{};
    BY_HANDLE_FILE_INFORMATION theirs{};
    const bool same =
        GetFileInformationByHandle(file, &ours) && GetFileInformationByHandle(named, &theirs) &&
        ours.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
        ours.nFileIndexHigh == theirs.nFileIndexHigh && ours.nFileIndexLow == theirs.nFileIndexLow;
    CloseHandle(named);
    return same;
  }

  static bool onDisk(FileHandle file) { return GetFileType(handleOf(file)) == FILE_TYPE_DISK; }
};

}  // namespace

FileSystem& windowsFileSystem() {
  static WindowsFileSystem files;
  return files;
}

}  // namespace toolrate
