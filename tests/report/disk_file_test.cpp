// The report channel on the real file system: names as created, replacing a file, the
// refusals that end the run, a report that another run holds or that is removed while it is
// written, and a disk that fills up in the middle of a write.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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

// Runs `body` in a child process under a resource limit and returns the error code it
// ended with (0 for none), so that the limit never touches the test program itself.
int inChildWithLimit(int resource, rlim_t limit, const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // past the size limit a write comes up short instead
    const rlimit lowered{limit, limit};
    if (::setrlimit(resource, &lowered) != 0) ::_exit(255);
    ::_exit(runErrorOf(body).value_or(0));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DiskFileTest : public ::testing::Test {
 protected:
  ScreenHooks hooks;
  TextScreen screen{hooks};
  RunControl control;
  ReportFile report{screen, control};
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

TEST_F(DiskFileTest, MissingDirectoryIsError76AndCreatesNothing) {
  EXPECT_EQ(runErrorOf([&] { report.openReport(dir.file("nowhere/report.txt")); }), 76);
  EXPECT_FALSE(report.isOpen());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DiskFileTest, FileStandingForADirectoryIsError76) {
  writeFile(dir.file("PLAIN"), "");
  EXPECT_EQ(runErrorOf([&] { report.openReport(dir.file("PLAIN/report.txt")); }), 76);
}

TEST_F(DiskFileTest, DirectoryNameIsError75) {
  std::filesystem::create_directory(dir.file("SUB"));
  EXPECT_EQ(runErrorOf([&] { report.openReport(dir.file("sub")); }), 75);
  EXPECT_EQ(runErrorOf([&] { report.openReport(dir.file("sub/")); }), 75);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("SUB")));
}

TEST_F(DiskFileTest, ReadOnlyFileIsError75) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to a read-only file";
  writeFile(dir.file("LOCKED.TXT"), "kept");
  std::filesystem::permissions(dir.file("LOCKED.TXT"), std::filesystem::perms::owner_read);
  EXPECT_EQ(runErrorOf([&] { report.openReport(dir.file("locked.txt")); }), 75);
  EXPECT_EQ(readFile(dir.file("LOCKED.TXT")), "kept");
}

TEST_F(DiskFileTest, ReportThatAnotherRunHoldsIsError55AndStaysWhole) {
  report.openReport(dir.file("shared.txt"));
  report.writeText("first run");
  ReportFile second(screen, control);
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
