/*
 * Words a failure as a single line: what it concerns, why it happened, and the error's number and
 * place where there is one. The system's own text is preferred, and errorMeaning stands in when
 * that is empty. Subject and system text pass through printable, which keeps a control character
 * from breaking the line.
 */
#include "app/error_line.h"

#include "runtime/error_codes.h"

namespace toolrate {
namespace {

std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& byte : shown) {
    // Where char is signed, bytes from 0x80 up would compare as negative and become '?'; unsigned,
    // the UTF-8 bytes of a file name stay as they are.
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7f) byte = '?';
  }
  return shown;
}

}  // namespace

std::string_view errorMeaning(std::uint16_t code) {
  switch (static_cast<RunError>(code)) {
    case RunError::InvalidArgument:
      return "invalid argument";
    case RunError::Overflow:
      return "overflow";
    case RunError::OutOfMemory:
      return "out of memory";
    case RunError::DivisionByZero:
      return "division by zero";
    case RunError::DeviceTimeout:
      return "device timeout";
    case RunError::OutOfPaper:
      return "out of paper";
    case RunError::OtherFailure:
      return "internal failure";
    case RunError::FileNotFound:
      return "file removed while it was written";
    case RunError::WriteToKeyboard:
      return "the keyboard takes no output";
    case RunError::InUse:
      return "in use";
    case RunError::DeviceFault:
      return "device fault";
    case RunError::DiskFull:
      return "disk full";
    case RunError::BadName:
      return "bad name or setting";
    case RunError::TooManyFiles:
      return "too many open files";
    case RunError::DeviceUnavailable:
      return "device unavailable";
    case RunError::WriteProtected:
      return "write-protected";
    case RunError::DriveNotReady:
      return "drive not ready";
    case RunError::DiskMediaFault:
      return "disk media fault";
    case RunError::NotSameDevice:
      return "not the same device";
    case RunError::AccessDenied:
      return "access denied";
    case RunError::PathNotFound:
      return "path not found";
  }
  // A code without a case still gets a word, so the line never lacks a reason.
  return "failure";
}

std::string standardErrorLine(std::string_view subject, std::string_view systemText,
                              std::optional<RunErrorPlace> error) {
  std::string line = "toolrate: ";
  if (!subject.empty()) line += printable(subject) + ": ";
  if (!systemText.empty()) {
    line += printable(systemText);
  } else {
    line += error ? errorMeaning(error->code) : "failure";
  }
  if (error) {
    // The number follows the system's text too, which does not carry it. With both texts empty,
    // code 11 at 300 gives "toolrate: division by zero (error 11 at 300)".
    line +=
        " (error " + std::to_string(error->code) + " at " + std::to_string(error->location) + ")";
  }
  return line;
}

}  // namespace toolrate
