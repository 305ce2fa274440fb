// The print service's client library, loaded when the first print job starts rather than
// at start-up: it pulls in some thirty shared libraries, and printing is rare.
#pragma once

#include <cups/cups.h>

namespace toolrate {

// The functions a print job calls, each named as the library names it (hence ::, the global
// declaration, in each type).
struct CupsLibrary {
  decltype(&::cupsCancelJob2) cupsCancelJob2;
  decltype(&::cupsCreateJob) cupsCreateJob;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsFreeDests) cupsFreeDests;
  decltype(&::cupsGetDest) cupsGetDest;
  decltype(&::cupsGetDests2) cupsGetDests2;
  decltype(&::cupsGetResponse) cupsGetResponse;
  decltype(&::cupsLastError) cupsLastError;
  decltype(&::cupsLastErrorString) cupsLastErrorString;
  decltype(&::cupsServer) cupsServer;
  decltype(&::cupsStartDocument) cupsStartDocument;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData;
  decltype(&::httpClose) httpClose;
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::httpFlushWrite) httpFlushWrite;
  decltype(&::httpSetTimeout) httpSetTimeout;
  decltype(&::ippDelete) ippDelete;
  decltype(&::ippGetStatusCode) ippGetStatusCode;
  decltype(&::ippPort) ippPort;
};

// The library, loaded on the first call and kept to the end of the run; null when it is not
// installed or lacks one of the functions.
const CupsLibrary* cupsLibrary();

}  // namespace toolrate
