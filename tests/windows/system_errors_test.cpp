#include "windows/system_errors.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

TEST(SystemErrorsTest, EachCodeFallsIntoTheClassOfItsMeaning) {
  struct Case {
    std::uint32_t code;
    FileFault fault;
  };
  const Case cases[] = {
      {0, FileFault::None},           {2, FileFault::NotFound},  // a file
      {3, FileFault::NotFound},                                  // a directory of the path
      {15, FileFault::NotFound},                                 // a drive
      {5, FileFault::AccessDenied},    // also a directory of the file's name
      {19, FileFault::ReadOnly},       // a write-protected medium
      {4, FileFault::TooManyFiles},    //
      {8, FileFault::OutOfMemory},     //
      {17, FileFault::NotSameDevice},  //
      {32, FileFault::Locked},         // another run holds the report
      {33, FileFault::Locked},         //
      {112, FileFault::DiskFull},      //
      {1295, FileFault::DiskFull},     // the user's quota
      {31, FileFault::DeviceError},    // a general failure
      {23, FileFault::DeviceError},    // a data error
      {995, FileFault::Interrupted},   // cancelled by the run's end
      {87, FileFault::Other},          // ERROR_INVALID_PARAMETER: no class of its own
      {0xffffffff, FileFault::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(fileFaultOf(c.code), c.fault) << c.code;
}

TEST(SystemErrorsTest, APortHeldByAnotherProgramIsInUseAndAMissingOneIsNot) {
  EXPECT_TRUE(portInUse(5));
  EXPECT_TRUE(portInUse(32));
  EXPECT_FALSE(portInUse(2));
  EXPECT_FALSE(portInUse(3));
}

}  // namespace
}  // namespace toolrate
