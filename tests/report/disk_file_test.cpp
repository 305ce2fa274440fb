// The report channel on the real file system: names as created, replacing a file, the
// refusals that end the run, a report that another run holds or that is removed while it is
// written, and a disk that fills up in the middle of a write.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "devices/system_devices.h"
#include "dialogue/screen_target.h"
#include "report/report_file.h"
#include "report/run_error.h"
#include "support/temp_dir.h"

namespace toolrate {
namespace {

using testing::readFile;
using testing::runErrorOf;
using testing::TempDir;

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::filesystem::path> entriesOf(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

constexpr int kChildSetUpFailed = 255;

// Runs `body` in a child process once `setUp` has succeeded there, and returns the error code
// it ended with (0 for none), so that what `setUp` changes never touches the test program.
int inChild(const std::function<bool()>& setUp, const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!setUp()) ::_exit(kChildSetUpFailed);
    ::_exit(runErrorOf(body).value_or(0));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int inChildWithLimit(int resource, rlim_t limit, const std::function<void()>& body) {
  return inChild(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);  // past the size limit a write comes up short instead
        const rlimit lowered{limit, limit};
        return ::setrlimit(resource, &lowered) == 0;
      },
      body);
}

// The unprivileged user that a test run as root becomes, so that file permissions hold.
struct Unprivileged {
  uid_t uid;
  gid_t gid;
};

Unprivileged nobody() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? Unprivileged{entry->pw_uid, entry->pw_gid} : Unprivileged{65534, 65534};
}

// Runs `body` in a child process as an ordinary user: the test's own, or nobody when the test
// runs as root, whom no file mode stops.
int inUnprivilegedChild(const Unprivileged& user, const std::function<void()>& body) {
  const bool root = ::geteuid() == 0;
  return inChild(
      [&] {
        return !root ||
               (::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0);
      },
      body);
}

class DiskFileTest : public ::testing::Test {
 protected:
  ScreenHooks hooks;
  TextScreen screen{hooks};
  SignalArrivals signals;
  RunControl control{signals};
  ReportFile report{control, withScreenTarget(systemReportDevices(), screen)};
  TempDir dir;
};

TEST_F(DiskFileTest, FileIsCreatedUnderItsUpperCasedName) {
  std::filesystem::create_directory(dir.file("jobs"));
  report.openReport(dir.file("jobs/report.txt"));
  report.writeText("x");
  report.closeReport();
  EXPECT_EQ(readFile(dir.file("jobs/REPORT.TXT")), "x");
  EXPECT_FALSE(std::filesystem::exists(dir.file("jobs/report.txt")));
}

TEST_F(DiskFileTest, ExistingFileIsReplacedWithoutAsking) {
  writeFile(dir.file("OLD.TXT"), std::string(100, 'o'));
  report.openReport(dir.file("old.txt"));
  EXPECT_EQ(readFile(dir.file("OLD.TXT")), "");
  report.writeText("new");
  EXPECT_EQ(readFile(dir.file("OLD.TXT")), "new");  // written through, before any close
}

TEST_F(DiskFileTest, FileGetsTheOrdinaryModeLessTheUmask) {
  const mode_t previous = ::umask(022);
  report.openReport(dir.file("mode.txt"));
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("MODE.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A name that cannot be a file ends the run and leaves the directory as it was.
TEST_F(DiskFileTest, NamesThatCannotBeAFileAreErrors75And76) {
  struct Case {
    const char* name;
    const char* existingFile;       // made before the name is tried, if not null
    const char* existingDirectory;  // likewise
    const char* typed;
    int code;
  };
  const Case cases[] = {
      {"missing directory", nullptr, nullptr, "nowhere/report.txt", 76},
      {"a file standing for a directory", "PLAIN", nullptr, "PLAIN/report.txt", 76},
      {"a directory's name", nullptr, "SUB", "sub", 75},
      {"a directory's name with a slash", nullptr, "SUB", "sub/", 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir place;
    if (c.existingFile) writeFile(place.file(c.existingFile), "");
    if (c.existingDirectory) std::filesystem::create_directory(place.file(c.existingDirectory));
    const std::vector<std::filesystem::path> before = entriesOf(place.path());
    EXPECT_EQ(runErrorOf([&] { report.openReport(place.file(c.typed)); }), c.code);
    EXPECT_FALSE(report.isOpen());
    EXPECT_EQ(entriesOf(place.path()), before);
  }
}

TEST_F(DiskFileTest, ReadOnlyFileIsError75) {
  const Unprivileged user = nobody();
  writeFile(dir.file("LOCKED.TXT"), "kept");
  std::filesystem::permissions(dir.file("LOCKED.TXT"), std::filesystem::perms::owner_read);
  if (::geteuid() == 0) {
    // The user's own file in the user's own directory, refused only by its mode.
    ASSERT_EQ(::chown(dir.path().c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown(dir.file("LOCKED.TXT").c_str(), user.uid, user.gid), 0);
  }
  const int code = inUnprivilegedChild(user, [&] { report.openReport(dir.file("locked.txt")); });
  EXPECT_EQ(code, 75);
  EXPECT_EQ(readFile(dir.file("LOCKED.TXT")), "kept");
}

TEST_F(DiskFileTest, ReportThatAnotherRunHoldsIsError55AndStaysWhole) {
  report.openReport(dir.file("shared.txt"));
  report.writeText("first run");
  ReportFile second(control, withScreenTarget(systemReportDevices(), screen));
  EXPECT_EQ(runErrorOf([&] { second.openReport(dir.file("shared.txt")); }), 55);
  report.endLine();
  report.closeReport();
  EXPECT_EQ(readFile(dir.file("SHARED.TXT")), "first run\r\n");

  second.openReport(dir.file("shared.txt"));  // free again once the first run let go
  EXPECT_EQ(readFile(dir.file("SHARED.TXT")), "");
}

TEST_F(DiskFileTest, ReportRemovedWhileWrittenIsError53) {
  std::filesystem::create_directory(dir.file("jobs"));
  report.openReport(dir.file("jobs/gone.txt"));
  report.writeText("rows");
  std::filesystem::remove_all(dir.file("jobs"));
  report.writeText("more rows");  // an unlinked file still takes every write
  EXPECT_EQ(runErrorOf([&] { report.closeReport(); }), 53);
  EXPECT_FALSE(std::filesystem::exists(dir.file("jobs")));
}

TEST_F(DiskFileTest, NameThatLeadsToADeviceWritesToItWithoutCuttingIt) {
  // /dev/null has no length to cut: the report goes there as open(2) would send it.
  std::filesystem::create_symlink("/dev/null", dir.file("SINK"));
  report.openReport(dir.file("sink"));
  report.writeText("into nothing");
  report.closeReport();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("SINK")));
}

TEST_F(DiskFileTest, FifoThatNobodyReadsIsError51AtOnce) {
  // Its open(2) would wait for a reader for ever, deaf to SIGTERM; now it is refused.
  ASSERT_EQ(mkfifo(dir.file("PIPE").c_str(), 0600), 0);
  EXPECT_EQ(runErrorOf([&] { report.openReport(dir.file("pipe")); }), 51);
}

TEST_F(DiskFileTest, TooManyOpenFilesIsError67) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own in the child";
#endif
  const int code = inChildWithLimit(RLIMIT_NOFILE, 0, [&] { report.openReport(dir.file("a")); });
  EXPECT_EQ(code, 67);
}

TEST_F(DiskFileTest, DiskFillingUpMidWriteIsError61WithThePartKept) {
  // The file may grow to 20 bytes: the line end and one field fit, the next field in part.
  const int code = inChildWithLimit(RLIMIT_FSIZE, 20, [&] {
    report.openReport(dir.file("full.txt"));
    report.writeText("0123456789");
    report.endLine();
    report.writeText("abcdefghij");
  });
  EXPECT_EQ(code, 61);
  EXPECT_EQ(readFile(dir.file("FULL.TXT")), "0123456789\r\nabcdefgh");
}

TEST_F(DiskFileTest, WriteAtTheFullMarkIsError61) {
  const int code = inChildWithLimit(RLIMIT_FSIZE, 10, [&] {
    report.openReport(dir.file("full.txt"));
    report.writeText("0123456789");
    report.endLine();
  });
  EXPECT_EQ(code, 61);
  EXPECT_EQ(readFile(dir.file("FULL.TXT")), "0123456789");
}

}  // namespace
}  // namespace toolrate
