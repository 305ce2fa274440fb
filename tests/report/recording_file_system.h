// A file system in memory for report tests: it keeps the one file's bytes, every call and
// every write request as they came, knows which paths name devices, can hold only so many
// bytes (a disk that fills up), can refuse any call with a chosen fault, can answer one
// chosen write request with a fault or a part, and can have the file removed while it is open.
// A line's items reach it through the default writeFileItems, each its own request.
#pragma once

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/file_system.h"

namespace toolrate::testing {

class RecordingFileSystem : public FileSystem {
 public:
  // The words that every refusal comes with, as a system's would.
  static constexpr const char* kWords = "scripted refusal";

  bool isSpecialFile(const std::string& path) override {
    return std::find(specialFiles.begin(), specialFiles.end(), path) != specialFiles.end();
  }
  FileStatus openFile(const std::string& path, FileHandle& file) override {
    calls.push_back("open " + path);
    opened.push_back(path);
    if (openFault != FileFault::None) return refused(openFault);
    ++openFiles;
    file = kFile;
    return {};
  }
  FileStatus lockFile(FileHandle file) override { return answer("lock", file, lockFault); }
  FileStatus truncateFile(FileHandle file) override {
    FileStatus status = answer("truncate", file, truncateFault);
    if (status) contents.clear();
    return status;
  }
  FileStatus writeFile(FileHandle file, std::string_view bytes, std::size_t& taken) override {
    if (file != kFile) return refused(FileFault::Other);  // a write after close, or to nothing
    writes.emplace_back(bytes);
    const auto scripted = scriptedWrites.find(writes.size() - 1);
    const ScriptedWrite answer =
        scripted != scriptedWrites.end() ? scripted->second : ScriptedWrite{};
    if (answer.fault != FileFault::None) return refused(answer.fault);
    if (writeFault != FileFault::None) return refused(writeFault);
    taken = std::min({bytes.size(), capacity - contents.size(), answer.most});
    contents.append(bytes.substr(0, taken));
    return {};
  }
  FileStatus linkCount(FileHandle file, long& count) override {
    FileStatus status = answer("links", file, statFault);
    if (status) count = links;
    if (status && links == 0) return {FileFault::NotFound, "no such file"};
    return status;
  }
  FileStatus closeFile(FileHandle file) override {
    FileStatus status = answer("close", file, FileFault::None);
    if (!status) return status;
    --openFiles;
    ++closes;
    return closeFault != FileFault::None ? refused(closeFault) : FileStatus{};
  }

  static constexpr FileHandle kFile{7};

  FileFault openFault = FileFault::None;
  FileFault lockFault = FileFault::None;
  FileFault truncateFault = FileFault::None;
  FileFault statFault = FileFault::None;
  FileFault writeFault = FileFault::None;
  FileFault closeFault = FileFault::None;
  long links = 1;  // 0: the file was removed while it was open
  std::size_t capacity = std::numeric_limits<std::size_t>::max();
  std::vector<std::string> specialFiles;  // the paths that name a device, FIFO or socket
  // How one write request answers, by its place in `writes`: a fault, or at most so many bytes.
  struct ScriptedWrite {
    FileFault fault = FileFault::None;
    std::size_t most = std::numeric_limits<std::size_t>::max();
  };
  std::map<std::size_t, ScriptedWrite> scriptedWrites;

  std::vector<std::string> calls;  // every call but the writes, in order
  std::vector<std::string> opened;
  std::vector<std::string> writes;
  std::string contents;
  int openFiles = 0;
  int closes = 0;

 private:
  static FileStatus refused(FileFault fault) { return {fault, kWords}; }
  FileStatus answer(const char* call, FileHandle file, FileFault fault) {
    calls.emplace_back(call);
    if (file != kFile) return refused(FileFault::Other);
    return fault != FileFault::None ? refused(fault) : FileStatus{};
  }
};

}  // namespace toolrate::testing
