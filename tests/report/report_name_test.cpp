// Which target a typed report name selects, and the name a disk file is created under.
#include "report/report_name.h"

#include <gtest/gtest.h>

#include <string>

#include "report/run_error.h"

namespace toolrate {
namespace {

using testing::runErrorOf;
using Kind = ReportTargetKind;

TEST(ReportNameTest, DeviceTestOnTheFirstFiveUpperCasedBytes) {
  using namespace std::string_literals;
  struct Case {
    std::string typed;
    Kind kind;
    int unit;
    std::string name;
    std::string settings;
  } cases[] = {
      {"KYBD:", Kind::Keyboard, 0, "KYBD:", ""},
      {"scrn:", Kind::Screen, 0, "SCRN:", ""},
      {"Null:", Kind::Null, 0, "NULL:", ""},
      {"lpt1:", Kind::Printer, 1, "LPT1:", ""},
      {"LPT1:REPORT.TXT", Kind::Printer, 1, "LPT1:REPORT.TXT", "REPORT.TXT"},
      {"lpt2:", Kind::Printer, 2, "LPT2:", ""},
      {"LPT3:", Kind::Printer, 3, "LPT3:", ""},
      {"com1:9600,n,8,1", Kind::Serial, 1, "COM1:9600,N,8,1", "9600,N,8,1"},
      {"COM2:", Kind::Serial, 2, "COM2:", ""},
      {"SCRN:\0"s, Kind::Screen, 0, "SCRN:\0"s, "\0"s},  // what follows the colon is ignored
      // Everything else is a file name.
      {"LPT1", Kind::Disk, 0, "LPT1", ""},
      {"PRN", Kind::Disk, 0, "PRN", ""},
      {"REPORT", Kind::Disk, 0, "REPORT", ""},
      {"LPT4:", Kind::Disk, 0, "LPT4:", ""},
      {"COM3:", Kind::Disk, 0, "COM3:", ""},
      {" NULL:", Kind::Disk, 0, " NULL:", ""},
      {"SCRN", Kind::Disk, 0, "SCRN", ""},
  };
  for (const Case& c : cases) {
    const ReportName name = parseReportName(c.typed);
    EXPECT_EQ(name.kind, c.kind) << c.typed;
    EXPECT_EQ(name.unit, c.unit) << c.typed;
    EXPECT_EQ(name.name, c.name) << c.typed;
    if (c.kind == Kind::Serial) {
      EXPECT_EQ(name.settings, c.settings) << c.typed;
    }
  }
}

TEST(ReportNameTest, FileNameUpperCasesOnlyItsLastComponent) {
  struct Case {
    std::string typed;
    std::string path;
  } cases[] = {
      {"report.txt", "REPORT.TXT"},
      {"Report.Txt", "REPORT.TXT"},
      {"/tmp/Jobs/report.txt", "/tmp/Jobs/REPORT.TXT"},
      {"out/lpt1:", "out/LPT1:"},
      {"jobs/", "jobs/"},
      {"a-z_09 {x}~", "A-Z_09 {X}~"},
  };
  for (const Case& c : cases) {
    const ReportName name = parseReportName(c.typed);
    EXPECT_EQ(name.kind, Kind::Disk) << c.typed;
    EXPECT_EQ(name.name, c.path) << c.typed;
  }
}

// The code page text as the UTF-8 of the characters it shows; upper-casing still changes only
// a to z, so that every other character is named as it was typed.
TEST(ReportNameTest, FileNameReachesTheFileSystemInUtf8) {
  struct Case {
    const char* typed;  // code page 437
    const char* path;   // UTF-8
  } cases[] = {
      {"bericht_f\x81r.txt", "BERICHT_FüR.TXT"},
      {"\x8e\x99\x9a", "ÄÖÜ"},
      {"\x84gal.txt", "äGAL.TXT"},
      {"k\x94ln/f\x81r.txt", "köln/FüR.TXT"},  // the directory keeps its case
      {"\xe0\xe1\xf8.txt", "αß°.TXT"},
      {"\x01\x7f\xff", "☺⌂\xc2\xa0"},  // codes without a letter: their glyphs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseReportName(c.typed).name, c.path) << c.typed;
  }
}

TEST(ReportNameTest, NameIsCutToItsFirst255Bytes) {
  const std::string typed = std::string(255, 'a') + "bcd";
  EXPECT_EQ(parseReportName(typed).name, std::string(255, 'A'));
  EXPECT_EQ(parseReportName(std::string(255, 'a') + '\0').name, std::string(255, 'A'));
}

TEST(ReportNameTest, EmptyNameOrAByteZeroIsError64) {
  using namespace std::string_literals;
  for (const std::string& typed : {""s, "\0"s, "report\0.txt"s, "report.txt\0"s}) {
    EXPECT_EQ(runErrorOf([&] { parseReportName(typed); }), 64) << typed.size() << " bytes";
  }
}

}  // namespace
}  // namespace toolrate
