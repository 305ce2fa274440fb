#include "launch/manual_location.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace toolrate {
namespace {

namespace fs = std::filesystem;

// The source tree named by the CMake cache beside the program, which is at the top of its
// build tree; empty when there is none.
fs::path sourceTreeOfBuild() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  std::ifstream cache(program.parent_path() / "CMakeCache.txt");
  constexpr std::string_view kEntry = "toolrate_SOURCE_DIR:STATIC=";
  for (std::string line; std::getline(cache, line);) {
    if (line.rfind(kEntry, 0) == 0) return {line.substr(kEntry.size())};
  }
  return {};
}

// A path as a shell word: quoted unless it is plain.
std::string shellWord(const std::string& path) {
  if (path.find_first_not_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-") ==
      std::string::npos)
    return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string manualCommand() {
  const fs::path source = sourceTreeOfBuild();
  if (source.empty()) return "man toolrate";
  const fs::path page = source / "docs" / "toolrate.1";
  std::error_code error;
  if (!fs::is_regular_file(page, error)) return "man toolrate";
  fs::path shown = page;
  // A working directory that was removed has no path: the page's own path is shown then.
  const fs::path here = fs::current_path(error);
  const fs::path relative = error ? fs::path() : fs::relative(page, here, error);
  if (!error && !relative.empty() && relative.native().size() < page.native().size()) {
    shown = relative;
  }
  return "man -l " + shellWord(shown.string());
}

}  // namespace toolrate
