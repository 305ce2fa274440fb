// The serial target on a pseudo-terminal standing in for the port: the bytes and line ends
// that reach the other end, the termios settings read back, and the open failures.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "devices/serial_port.h"
#include "devices/serial_target.h"
#include "report/run_error.h"
#include "report/serial_settings.h"
#include "support/temp_dir.h"
#include "support/terminating_signal.h"

namespace toolrate {
namespace {

using testing::runErrorOf;

// A pseudo-terminal pair: the target opens the slave by its path; the test reads what
// arrives at the master and keeps a slave descriptor of its own to read the settings back.
class PseudoLine {
 public:
  PseudoLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PseudoLine() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return slave_ >= 0; }
  const std::string& path() const { return path_; }
  int slave() const { return slave_; }

  std::string received() const {
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }
  termios settings() const {
    termios tio{};
    tcgetattr(slave_, &tio);
    return tio;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!line.ready()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  }
  SignalArrivals signals;
  RunControl control{signals};
  PseudoLine line;
};

TEST_F(SerialLineTest, LineEndIsCrAndLfOnlyWithTheOption) {
  struct Case {
    const char* settings;
    std::string expected;
  } cases[] = {
      {"9600,N,8,1,LF", "AB\r\nC\n\r\n"},
      {"", "AB\rC\n\r"},
      {"1200,,,,lf", "AB\r\nC\n\r\n"},
  };
  for (const Case& c : cases) {
    auto target = openSerialTargetAt(line.path(), c.settings, control);
    target->write("AB");
    target->endLine();
    target->write("C\n");  // a bare LF in a text goes out as it is, not as CR LF
    EXPECT_EQ(target->column(), 0);
    target->endLine();
    target->close(false);
    EXPECT_EQ(line.received(), c.expected) << "settings " << c.settings;
  }
}

struct FlagsCase {
  const char* settings;
  speed_t speed;
  tcflag_t size, parity;
  bool twoStopBits, hardwareHandshake, ignoresCarrier;
};

const FlagsCase kFlagsCases[] = {
    {"9600,N,8,1", B9600, CS8, 0, false, false, true},
    {"", B300, CS7, PARENB, true, false, true},
    {"75", B75, CS7, PARENB, false, false, true},
    {"110,O,5,2", B110, CS5, PARENB | PARODD, true, false, true},
    {"1800,M,6", B1800, CS6, PARENB | PARODD | CMSPAR, true, false, true},
    {"4800,S,8,1,CS500,CD", B4800, CS8, PARENB | CMSPAR, false, true, false},
};

// What a pseudo-terminal keeps of the settings: all but the data bits and the parity enable,
// which it forces to 8 bits without parity.
void expectLineFlags(const termios& tio, const FlagsCase& c) {
  EXPECT_EQ(cfgetospeed(&tio), c.speed);
  EXPECT_EQ(cfgetispeed(&tio), c.speed);
  EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parity & (PARODD | CMSPAR));
  EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits);
  EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.hardwareHandshake);
  EXPECT_EQ((tio.c_cflag & CLOCAL) != 0, c.ignoresCarrier);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u) << "output processing would change the report's bytes";
}

TEST(SerialFlagsTest, SettingsBecomeTermiosFlags) {
  for (const FlagsCase& c : kFlagsCases) {
    SCOPED_TRACE(std::string("settings ") + c.settings);
    termios tio{};
    tio.c_oflag = OPOST | ONLCR;
    tio.c_iflag = IXON | ICRNL;
    applySerialSettings(tio, *parseSerialSettings(c.settings));
    expectLineFlags(tio, c);
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
    EXPECT_EQ(tio.c_iflag & IXON, 0u) << "XON/XOFF would hold the report back";
  }
}

TEST_F(SerialLineTest, SettingsReadBackFromTheLine) {
  for (const FlagsCase& c : kFlagsCases) {
    auto target = openSerialTargetAt(line.path(), c.settings, control);
    const termios tio = line.settings();
    target->close(false);
    SCOPED_TRACE(std::string("settings ") + c.settings);
    expectLineFlags(tio, c);
  }
}

TEST_F(SerialLineTest, HeldLineIs55UntilItIsClosed) {
  auto first = openSerialTargetAt(line.path(), "", control);
  EXPECT_EQ(runErrorOf([&] { openSerialTargetAt(line.path(), "", control); }), 55);
  first->close(false);
  EXPECT_EQ(runErrorOf([&] { openSerialTargetAt(line.path(), "", control)->close(false); }),
            std::nullopt);

  const int holder = ::open(line.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(runErrorOf([&] { openSerialTargetAt(line.path(), "", control); }), 55);
  ::close(holder);
}

TEST_F(SerialLineTest, LineThatTakesNothingWithinTheCtsTimeIs24) {
  auto target = openSerialTargetAt(line.path(), "9600,N,8,1,CS50", control);
  // Nobody reads the other end, so the line's buffer fills and then takes nothing more.
  EXPECT_EQ(runErrorOf([&] { target->write(std::string(1 << 20, 'x')); }), 24);
}

TEST_F(SerialLineTest, TerminatingSignalEndsAWaitForTheLine) {
  // Ten seconds of CTS time, so that a wait that missed the signal still ends, with 24.
  auto target = openSerialTargetAt(line.path(), "9600,N,8,1,CS10000", control);
  signals.recordTermination(SIGTERM);
  EXPECT_EQ(testing::terminatingSignalOf([&] { target->write(std::string(1 << 20, 'x')); }),
            SIGTERM);
}

TEST(SerialOpenTest, MissingOrNotASerialLineIs68AndABadFieldIs64First) {
  SignalArrivals signals;
  RunControl control{signals};
  testing::TempDir dir;
  const std::string plainFile = dir.file("ttyS0");
  ::close(::open(plainFile.c_str(), O_CREAT | O_WRONLY, 0644));
  struct Case {
    std::string device, settings;
    std::uint16_t code;
  } cases[] = {
      {dir.file("absent"), "", 68},       {plainFile, "", 68},
      {"/dev/null", "9600,N,8,1", 68},    {dir.file("absent"), "9600,X", 64},
      {"/dev/null", "9600,N,8,1,XX", 64},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runErrorOf([&] { openSerialTargetAt(c.device, c.settings, control); }), c.code)
        << c.device << " with \"" << c.settings << "\"";
}

}  // namespace
}  // namespace toolrate
