#include "print/cups_library.h"

#include <optional>

#include "posix/loaded_library.h"

namespace toolrate {
namespace {

std::optional<CupsLibrary> load() {
  LoadedLibrary library("libcups.so.2");
  if (!library.opened()) return std::nullopt;
  CupsLibrary cups{};
// Each member is bound to the symbol of its own name, so that name and type cannot part.
#define TOOLRATE_BIND(function) library.bind(#function, cups.function)
  const bool complete = TOOLRATE_BIND(cupsCancelJob2) && TOOLRATE_BIND(cupsCreateJob) &&
                        TOOLRATE_BIND(cupsEncryption) && TOOLRATE_BIND(cupsFreeDests) &&
                        TOOLRATE_BIND(cupsGetDest) && TOOLRATE_BIND(cupsGetDests2) &&
                        TOOLRATE_BIND(cupsGetResponse) && TOOLRATE_BIND(cupsLastError) &&
                        TOOLRATE_BIND(cupsLastErrorString) && TOOLRATE_BIND(cupsServer) &&
                        TOOLRATE_BIND(cupsStartDocument) && TOOLRATE_BIND(cupsWriteRequestData) &&
                        TOOLRATE_BIND(httpClose) && TOOLRATE_BIND(httpConnect2) &&
                        TOOLRATE_BIND(httpFlushWrite) && TOOLRATE_BIND(httpSetTimeout) &&
                        TOOLRATE_BIND(ippDelete) && TOOLRATE_BIND(ippGetStatusCode) &&
                        TOOLRATE_BIND(ippPort);
#undef TOOLRATE_BIND
  if (complete) return cups;
  library.close();
  return std::nullopt;
}

}  // namespace

const CupsLibrary* cupsLibrary() {
  // A function-local static: the library is loaded at most once however many reports go to
  // a printer, and never by a run that prints nothing.
  static const std::optional<CupsLibrary> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace toolrate
