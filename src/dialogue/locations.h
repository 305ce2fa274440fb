// The location numbers of the error report: one fixed number for every step of the program
// that can fail, all listed here so that they stay distinct and the same on every run.
#pragma once

#include <cstdint>

namespace toolrate::location {

// The main dialogue, numbered after its steps.
inline constexpr std::uint32_t kMenuChoice = 105;      // storing the opening reply
inline constexpr std::uint32_t kDialogueColors = 107;  // setColors(7, 9)
inline constexpr std::uint32_t kRpmRangeReply = 110;   // storing the RPM range reply
inline constexpr std::uint32_t kOpenReport = 112;      // creating the report file
inline constexpr std::uint32_t kSurfaceSpeed = 113;    // storing the FPM reply
inline constexpr std::uint32_t kReportHeader = 115;    // writing the four header lines
inline constexpr std::uint32_t kSegmentEndDiameter = 162;
inline constexpr std::uint32_t kSegmentEndFeed = 164;
inline constexpr std::uint32_t kContinueChoice = 166;

// The cutting table: the steps of runRange and prepareNextRange that can fail (the
// others only compare or copy finite values).
inline constexpr std::uint32_t kFeedRise = 201;
inline constexpr std::uint32_t kStepCount = 202;
inline constexpr std::uint32_t kFeedStep = 203;
inline constexpr std::uint32_t kFirstRowFeed = 204;
inline constexpr std::uint32_t kRowRpm = 205;
inline constexpr std::uint32_t kRowIpm = 207;
inline constexpr std::uint32_t kReportRow = 208;  // writing one row to the report
inline constexpr std::uint32_t kNextDiameter = 209;
inline constexpr std::uint32_t kNextRowFeed = 211;
inline constexpr std::uint32_t kNextRangeDiameter = 223;

// The information and closing screens.
inline constexpr std::uint32_t kClosingColors = 402;  // setColors(4, 15)
inline constexpr std::uint32_t kClosingTone = 403;    // the tone's frequency and playTone
inline constexpr std::uint32_t kCloseReport = 405;

}  // namespace toolrate::location
