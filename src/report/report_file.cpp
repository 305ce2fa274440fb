#include "report/report_file.h"
// PLACEHOLDER: the report channel is being built.
namespace toolrate {
ReportFile::ReportFile(TextScreen& screen) : screen_(screen) {}
ReportFile::~ReportFile() = default;
void ReportFile::openReport(std::string_view) {}
void ReportFile::writeText(std::string_view) {}
void ReportFile::writeNumber(float) {}
void ReportFile::nextZone() {}
void ReportFile::endLine() {}
void ReportFile::closeReport() { target_.reset(); }
void ReportFile::closeQuietly() { target_.reset(); }
}  // namespace toolrate
