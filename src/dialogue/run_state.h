// Every value that the dialogue and the cutting table keep for one run.
#pragma once

#include <string>

namespace toolrate {

using Single = float;

struct RunState {
  Single fineStep = 0;
  Single menuChoice = 0;
  Single maxRpm = 0;
  std::string materialOperation;
  std::string outputFileName;
  Single surfaceSpeed = 0;
  Single diameter = 0;
  Single segmentEndDiameter = 0;
  Single segmentEndFeed = 0;
  Single previousEndDiameter = 0;
  Single previousEndFeed = 0;
  Single feedRise = 0;
  Single stepCount = 0;
  Single feedStep = 0;
  Single rowFeed = 0;
  Single rowRpm = 0;
  Single rowIpm = 0;
  Single continueChoice = 0;
};

// One line of the report.
struct TableRow {
  Single diameter = 0;
  Single rowRpm = 0;
  Single rowIpm = 0;
};

}  // namespace toolrate
