// The serial line adapter: open, lock, termios, byte writes that can wait for the line.
#include "devices/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstring>

#include "devices/errno_faults.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// A wait for the line is cut into slices so that a terminating signal still ends the run.
constexpr int kWaitSliceMs = 100;

speed_t speedCode(int speed) {
  constexpr struct {
    int speed;
    speed_t code;
  } kCodes[] = {{75, B75},     {110, B110},   {150, B150},   {300, B300},   {600, B600},
                {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600}};
  for (const auto& entry : kCodes)
    if (entry.speed == speed) return entry.code;
  return B300;  // the parser lets no other speed through
}

tcflag_t sizeFlag(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t parityFlags(Parity parity) {
  switch (parity) {
    case Parity::Odd:
      return PARENB | PARODD;
    case Parity::Even:
      return PARENB;
    case Parity::Mark:
      return PARENB | CMSPAR | PARODD;
    case Parity::Space:
      return PARENB | CMSPAR;
    default:
      return 0;
  }
}

int waitLimitMs(const SerialSettings& settings) {
  if (!settings.cts || *settings.cts == 0) return -1;
  return *settings.cts;
}

// A pseudo-terminal keeps its own framing (8 bits, no parity), which glibc reports as EINVAL
// although the kernel took everything else; a line that took the speed took the request.
bool settingsTaken(int fd, const termios& wanted) {
  if (tcsetattr(fd, TCSANOW, &wanted) == 0) return true;
  termios now{};
  return errno == EINVAL && tcgetattr(fd, &now) == 0 && cfgetospeed(&now) == cfgetospeed(&wanted) &&
         (now.c_cflag & CSTOPB) == (wanted.c_cflag & CSTOPB);
}

// Closes the descriptor unless ownership has been handed on.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// A raw line: the report's bytes go out exactly as written, with no output processing
// (which would turn LF into CR LF) and no software flow control.
void applySerialSettings(termios& tio, const SerialSettings& settings) {
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CLOCAL);
  tio.c_cflag |= CREAD | sizeFlag(settings.dataBits) | parityFlags(settings.parity);
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  if (settings.cts) tio.c_cflag |= CRTSCTS;
  if (!settings.carrier) tio.c_cflag |= CLOCAL;  // CD: honour the carrier line
  if (settings.parityCheck) tio.c_iflag |= INPCK;
  cfsetispeed(&tio, speedCode(settings.speed));
  cfsetospeed(&tio, speedCode(settings.speed));
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path,
                                             const SerialSettings& settings,
                                             const RunControl& control) {
  FdGuard guard{::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
  if (guard.fd < 0) raiseSystemError(serialOpenError(errno), std::strerror(errno), path);
  termios tio{};
  // A device without terminal attributes is not a serial line.
  if (tcgetattr(guard.fd, &tio) != 0) raiseRunError(RunError::DeviceUnavailable);
  // flock holds against everyone, root included; TIOCEXCL keeps out other users' opens.
  if (flock(guard.fd, LOCK_EX | LOCK_NB) != 0)
    raiseRunError(errno == EWOULDBLOCK ? RunError::InUse : RunError::DeviceUnavailable);
  ioctl(guard.fd, TIOCEXCL);
  const termios found = tio;
  applySerialSettings(tio, settings);
  if (!settingsTaken(guard.fd, tio)) raiseRunError(RunError::DeviceFault);
  if (settings.suppressRts) {
    int rts = TIOCM_RTS;
    ioctl(guard.fd, TIOCMBIC, &rts);  // a line without modem controls has nothing to drop
  }
  std::unique_ptr<SerialPort> port(new SerialPort(guard.fd, found, waitLimitMs(settings), control));
  guard.fd = -1;
  return port;
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) close(true);
}

void SerialPort::send(std::string_view bytes) {
  for (char byte : bytes) sendByte(byte);
}

void SerialPort::sendByte(char byte) {
  int waitedMs = 0;
  for (;;) {
    const ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) return;
    if (written < 0 && errno == EINTR) {
      control_.checkInterruption();
      continue;
    }
    if (written >= 0 || errno != EAGAIN) raiseRunError(RunError::DeviceFault);
    // The line took nothing within its time.
    if (waitMs_ >= 0 && waitedMs >= waitMs_) raiseRunError(RunError::DeviceTimeout);
    pollfd ready{fd_, POLLOUT, 0};
    const int slice = waitMs_ < 0 ? kWaitSliceMs : std::min(kWaitSliceMs, waitMs_ - waitedMs);
    if (poll(&ready, 1, slice) == 0) waitedMs += slice;
    control_.checkInterruption();
  }
}

void SerialPort::close(bool quietly) {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // At once: bytes still held up by the hand-shake must not hold the end of the run.
  tcsetattr(fd, TCSANOW, &found_);
  ioctl(fd, TIOCNXCL);  // leave the line open to others again
  if (::close(fd) != 0 && !quietly) raiseRunError(RunError::DeviceFault);
}

}  // namespace toolrate
