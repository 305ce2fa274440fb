// One place a report can go: a disk file, the screen, nowhere, the keyboard, a printer or
// a serial port. Each operation hands its bytes on before it returns and ends the run
// through raiseRunError when it fails.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace toolrate {

class ReportTarget {
 public:
  virtual ~ReportTarget() = default;
  // One item: a text, a free-format number or the spaces of a zone jump.
  virtual void write(std::string_view item) = 0;
  virtual void endLine() = 0;
  // A whole line: each item as write() takes it, then the line end. A target whose calls
  // cost little (a disk file) makes them all from here, without a virtual call each.
  virtual void writeLine(std::initializer_list<std::string_view> items) {
    for (const std::string_view item : items) write(item);
    endLine();
  }
  // Characters on the current line as the target counts them (for nextZone).
  virtual std::uint16_t column() const = 0;
  // Finishes the target; `quietly` ignores a failure (the end of a run that already failed).
  virtual void close(bool quietly) = 0;
  // The print job the report became ("OFFICE-12"), empty for a target that makes none.
  virtual std::string requestId() const { return {}; }
};

}  // namespace toolrate
