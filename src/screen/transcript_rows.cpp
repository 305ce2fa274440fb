#include "screen/transcript_rows.h"

namespace toolrate {

std::vector<std::string> TranscriptRows::leave(int row, const std::string& codes, Leaving how) {
  std::vector<std::string> rows;
  if (heldRow_) {
    if (row == *heldRow_) {
      heldRow_.reset();  // the cursor was back in it: what it holds now is what counts
    } else if (how == Leaving::Move && codes.empty() && row == *heldRow_ + 1) {
      return rows;  // the empty row below, left perhaps for the held row itself
    } else {
      rows.push_back(heldCodes_);
      heldRow_.reset();
    }
  }
  const bool byLineEnd = how != Leaving::Move;
  if (!records(codes, byLineEnd)) return rows;
  if (how == Leaving::Wrap) {
    // A wrap out of the window's last row scrolls the window: the row moves up with it.
    heldRow_ = row == TextScreen::kWindowRows ? row - 1 : row;
    heldCodes_ = codes;
    return rows;
  }
  rows.push_back(codes);
  return rows;
}

std::vector<std::string> TranscriptRows::finish() {
  if (!heldRow_) return {};
  heldRow_.reset();
  return {heldCodes_};
}

}  // namespace toolrate
