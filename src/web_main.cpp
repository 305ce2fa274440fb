// toolrate in a web page: the page's face, tones and devices around the same run as on a
// terminal. The page calls toolrate_run for each run; the run tells the page how it ended.
#include <emscripten.h>

#include <chrono>
#include <string>

#include "app/whole_run.h"
#include "runtime/run_control.h"
#include "web/page_bridge.h"
#include "web/page_devices.h"
#include "web/page_face.h"
#include "web/page_tones.h"

namespace {

std::chrono::nanoseconds pageNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double, std::milli>(toolrate_now()));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void toolrate_run() {
  using namespace toolrate;
  // No signals reach a page, and its waits listen to the page itself: the keys and the
  // Break button wake them, so the run's arrivals need no waker.
  SignalArrivals arrivals;
  RunControl control(arrivals);
  PageFace face(control);
  PageTones tones([&face] { face.bringUpToDate(); });
  PageFileSystem files;

  const RunResult result =
      runWhole({face, face, tones, pageReportDevices(files), pageNow, control});
  std::string lines;
  for (const std::string& line : result.closingLines) lines += (lines.empty() ? "" : "\n") + line;
  toolrate_ended(result.exitStatus, lines.c_str());
}
