/*
 * Runs the file system that windowsFileSystem() gives against real files, then checks the outcome
 * from outside it with Win32 calls or a plain stream. A test that touches the disk makes a
 * ScratchFolder first, so that the folder is destroyed last. By then the test must have closed its
 * handles and removed any subfolder it made. The folder's name holds only the process id, so tests
 * of one process use the same path in turn and cannot run side by side in threads.
 */
#include "winapi/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace toolrate {
namespace {

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    char base[MAX_PATH + 1];
    GetTempPathA(sizeof base, base);
    path_ = std::string(base) + "toolrate-test-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  // Deletes files only: the pattern also finds the entries "." and "..", on which DeleteFileA
  // fails without harm. A subfolder left behind would make RemoveDirectoryA fail, since it takes
  // only empty folders.
  ~ScratchFolder() {
    const std::string files = path_ + "\\*";
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(files.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do DeleteFileA((path_ + "\\" + found.cFileName).c_str());
      while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(path_.c_str());
  }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(WindowsFileSystemTest, AReportIsCutOnlyOnceItsLockIsHeldAndASecondRunIsLockedOut) {
  ScratchFolder folder;
  const std::string path = folder / "R.TXT";
  // The unnamed stream is closed at the end of this statement, so it holds nothing open when
  // openFile comes.
  std::ofstream(path, std::ios::binary) << "an older report";
  FileSystem& files = windowsFileSystem();

  FileHandle first{};
  ASSERT_TRUE(files.openFile(path, first));
  ASSERT_TRUE(files.lockFile(first));
  // A second handle in the same process plays the second run, so the lock has to bind to the
  // handle and not to the process.
  FileHandle second{};
  ASSERT_TRUE(files.openFile(path, second));
  const FileStatus refused = files.lockFile(second);
  EXPECT_EQ(refused.fault, FileFault::Locked);
  EXPECT_FALSE(refused.systemText.empty());
  EXPECT_TRUE(files.closeFile(second));

  // Without the cut, five bytes written over the fifteen old ones would leave "der report" behind
  // the new row.
  ASSERT_TRUE(files.truncateFile(first));
  std::size_t taken = 0;
  ASSERT_TRUE(files.writeFile(first, "ROW\r\n", taken));
  EXPECT_EQ(taken, 5u);
  long links = 0;
  ASSERT_TRUE(files.linkCount(first, links));
  EXPECT_EQ(links, 1);
  EXPECT_TRUE(files.closeFile(first));
  EXPECT_EQ(contentsOf(path), "ROW\r\n");
}

bool underWine() {
  // Wine's ntdll exports this function and the one of Windows does not.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(WindowsFileSystemTest, AReportRemovedWhileOpenHasNoNameLeft) {
  if (underWine()) GTEST_SKIP() << "wine keeps a removed file's name until it is closed";
  ScratchFolder folder;
  const std::string path = folder / "GONE.TXT";
  FileSystem& files = windowsFileSystem();
  FileHandle file{};
  ASSERT_TRUE(files.openFile(path, file));
  ASSERT_TRUE(DeleteFileA(path.c_str()));
  // Starts at -1 so that a count never filled in cannot pass for zero.
  long links = -1;
  ASSERT_TRUE(files.linkCount(file, links));
  EXPECT_EQ(links, 0);
  files.closeFile(file);
}

TEST(WindowsFileSystemTest, NamesReachTheFileSystemAsTheyAreMeant) {
  ScratchFolder folder;
  FileSystem& files = windowsFileSystem();
  FileHandle file{};
  // A missing directory is not found, as on Linux (76).
  EXPECT_EQ(files.openFile(folder / "NO\\SUCH\\R.TXT", file).fault, FileFault::NotFound);
  // A name outside ASCII, in UTF-8, makes that very name.
  ASSERT_TRUE(files.openFile(folder / "BERICHT_F\xc3\xbcR.TXT", file));
  files.closeFile(file);
  const std::string ascii = folder / "";
  const std::wstring wide = std::wstring(ascii.begin(), ascii.end()) + L"BERICHT_F\u00fcR.TXT";
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  // A path longer than MAX_PATH.
  std::string deep = folder / std::string(120, 'D');
  CreateDirectoryA(deep.c_str(), nullptr);
  // The part below the scratch folder alone has 120 + 1 + 154 = 275 characters, above MAX_PATH
  // (260), while each single name stays below the usual limit of 255.
  const std::string longName = deep + "\\" + std::string(150, 'R') + ".TXT";
  ASSERT_TRUE(files.openFile(longName, file));
  files.closeFile(file);
  DeleteFileW((L"\\\\?\\" + std::wstring(longName.begin(), longName.end())).c_str());
  RemoveDirectoryA(deep.c_str());
  // The devices' names are the devices, in any folder: NUL takes every byte.
  EXPECT_TRUE(files.isSpecialFile(folder / "nul.txt"));
  ASSERT_TRUE(files.openFile("NUL", file));
  ASSERT_TRUE(files.lockFile(file));
  ASSERT_TRUE(files.truncateFile(file));
  std::size_t taken = 0;
  ASSERT_TRUE(files.writeFile(file, "nowhere", taken));
  EXPECT_EQ(taken, 7u);
  EXPECT_TRUE(files.closeFile(file));
}

}  // namespace
}  // namespace toolrate
