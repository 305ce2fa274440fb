// How a run ends. Every ending (normal, break, run-time error, end of input, a terminating
// signal) unwinds to the entry as one RunEnding, which the end-of-run path turns into the
// screen report, the closing of the report file and the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/error_codes.h"

namespace toolrate {

struct RunEnding {
  enum class Kind { Normal, Break, Error, EndOfInput, Signal };

  Kind kind = Kind::Normal;
  std::uint16_t code = 0;                 // the error's number, for Kind::Error
  std::optional<std::uint32_t> location;  // failing step, for Kind::Error
  int signal = 0;                         // for Kind::Signal
  // The system's own words for the failure behind a Kind::Error, for standard error; empty
  // when no system call caused it.
  std::string systemText;
  std::string subject;  // the file or device a Kind::Error is about, empty when none

  static RunEnding normal() { return of(Kind::Normal); }
  static RunEnding breakKey() { return of(Kind::Break); }
  static RunEnding endOfInput() { return of(Kind::EndOfInput); }
  static RunEnding error(RunError runError, std::optional<std::uint32_t> at = {}) {
    RunEnding ending = of(Kind::Error);
    ending.code = errorNumber(runError);
    ending.location = at;
    return ending;
  }
  static RunEnding terminated(int signal) {
    RunEnding ending = of(Kind::Signal);
    ending.signal = signal;
    return ending;
  }

 private:
  static RunEnding of(Kind kind) {
    RunEnding ending;
    ending.kind = kind;
    return ending;
  }
};

// Ends the run with a run-time error. The location is the step that was running: either
// given here or filled in by the innermost atStep() around the failing call.
[[noreturn]] void raiseRunError(RunError error);
[[noreturn]] void raiseRunError(RunError error, std::uint32_t location);
// Ends the run with a run-time error that a system call caused, in the system's words
// `systemText`, on the file or device `subject` when it is not empty.
[[noreturn]] void raiseSystemError(RunError error, std::string systemText,
                                   std::string subject = {});

// The run ending for the exception being handled, one that is not a RunEnding (the memory
// running out, a library's error): error 7 for std::bad_alloc, 51 for any other. Call it only
// inside a catch block.
RunEnding endingOfForeignException(std::optional<std::uint32_t> at = {});

// Runs one step of the program that can fail, so that an error raised anywhere beneath it
// is reported at this step's location; so is any other exception thrown beneath it.
template <class Step>
decltype(auto) atStep(std::uint32_t location, Step&& step) {
  try {
    return step();
  } catch (RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Error && !ending.location) ending.location = location;
    throw;
  } catch (...) {
    throw endingOfForeignException(location);
  }
}

}  // namespace toolrate
