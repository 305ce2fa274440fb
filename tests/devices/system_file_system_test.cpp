// The system's file system under the report channel, on a real file: a report over 2 GiB is
// replaced as any other, also by a 32-bit build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "devices/system_devices.h"
#include "report/report_file.h"
#include "runtime/signal_arrivals.h"

namespace toolrate {
namespace {

namespace fs = std::filesystem;

TEST(SystemFileSystem, AReportOverTwoGibibytesIsReplaced) {
  char folder[] = "/tmp/toolrate-big-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path big = fs::path(folder) / "BIG.TXT";
  {
    // Sparse: one byte past 2 GiB, written after a hole, takes no room on the disk.
    std::ofstream file(big, std::ios::binary);
    file.seekp((std::streamoff{1} << 31));
    file.put('x');
    ASSERT_TRUE(file.good());
  }
  ASSERT_GT(fs::file_size(big), std::uintmax_t{1} << 31);

  SignalArrivals signals;
  RunControl control{signals};
  ReportFile report(control, systemReportDevices());
  report.openReport(big.parent_path().string() + "/big.txt");
  report.writeText("row");
  report.closeReport();
  EXPECT_EQ(fs::file_size(big), 3u);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace toolrate
