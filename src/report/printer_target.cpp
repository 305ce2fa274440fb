// LPT1:-LPT3: as report targets: the printer's column and line width, on a print job.
#include "report/printer_target.h"

#include <string>
#include <utility>

namespace toolrate {
namespace {

constexpr std::uint16_t kPrinterWidth = 80;
constexpr std::string_view kPrinterLineEnd = "\r\n";

class PrinterTarget : public ReportTarget {
 public:
  explicit PrinterTarget(PrintJobStart start) : start_(std::move(start)) {}

  // The item with the printer's own line ends worked in, sent as one piece.
  void write(std::string_view item) override {
    std::string bytes;
    if (column_ + item.size() > kPrinterWidth && item.size() <= kPrinterWidth) breakLine(bytes);
    for (char byte : item) {
      bytes += byte;
      if (++column_ == kPrinterWidth) breakLine(bytes);
    }
    send(bytes);
  }

  void endLine() override {
    column_ = 0;
    send(kPrinterLineEnd);
  }

  std::uint16_t column() const override { return column_; }
  void close(bool quietly) override {
    if (job_) job_->finish(quietly);
  }
  std::string requestId() const override { return job_ ? job_->requestId() : ""; }

 private:
  void send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!job_) job_ = start_();
    job_->send(bytes);
  }

  void breakLine(std::string& bytes) {
    bytes += kPrinterLineEnd;
    column_ = 0;
  }

  PrintJobStart start_;
  std::unique_ptr<PrintJob> job_;  // none until the first byte
  std::uint16_t column_ = 0;
};

}  // namespace

std::unique_ptr<ReportTarget> makePrinterTarget(PrintJobStart start) {
  return std::make_unique<PrinterTarget>(std::move(start));
}

}  // namespace toolrate
