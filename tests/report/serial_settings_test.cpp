// Reading the settings after COM1: and COM2: — every accepted form and the ones refused.
#include "report/serial_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace toolrate {
namespace {

SerialSettings with(auto change) {
  SerialSettings settings;
  change(settings);
  return settings;
}

TEST(SerialSettingsTest, AcceptedForms) {
  struct Case {
    std::string text;
    SerialSettings expected;
  } cases[] = {
      {"", {}},
      {",,,", {}},
      {"9600,N,8,1", with([](auto& s) {
         s.speed = 9600, s.parity = Parity::None, s.dataBits = 8, s.stopBits = 1;
       })},
      {"9600,N,8,1,LF", with([](auto& s) {
         s.speed = 9600, s.parity = Parity::None, s.dataBits = 8, s.stopBits = 1, s.lineFeed = true;
       })},
      {"1200", with([](auto& s) { s.speed = 1200; })},
      {"75", with([](auto& s) { s.speed = 75, s.stopBits = 1; })},
      {"110", with([](auto& s) { s.speed = 110, s.stopBits = 1; })},
      {"110,,,2", with([](auto& s) { s.speed = 110, s.stopBits = 2; })},
      {"150", with([](auto& s) { s.speed = 150; })},
      {",O", with([](auto& s) { s.parity = Parity::Odd; })},
      {",M", with([](auto& s) { s.parity = Parity::Mark; })},
      {",S", with([](auto& s) { s.parity = Parity::Space; })},
      {",e", with([](auto& s) { s.parity = Parity::Even; })},
      {",,5", with([](auto& s) { s.dataBits = 5; })},
      {" 4800 , n , 8 ",
       with([](auto& s) { s.speed = 4800, s.parity = Parity::None, s.dataBits = 8; })},
      {",,,,RS,PE", with([](auto& s) { s.suppressRts = true, s.parityCheck = true; })},
      {",,,,CS", with([](auto& s) { s.cts = kDefaultHandshakeMs; })},
      {",,,,cs0,DS250,CD65535", with([](auto& s) { s.cts = 0, s.dsr = 250, s.carrier = 65535; })},
      {",,,,LF,LF", with([](auto& s) { s.lineFeed = true; })},
  };
  for (const Case& c : cases) {
    const std::optional<SerialSettings> parsed = parseSerialSettings(c.text);
    ASSERT_TRUE(parsed.has_value()) << "settings \"" << c.text << "\"";
    EXPECT_EQ(*parsed, c.expected) << "settings \"" << c.text << "\"";
  }
}

TEST(SerialSettingsTest, RefusedFields) {
  const char* cases[] = {
      "9600,X",         // parity letter
      "X",              // speed
      "19200",          // a speed not offered
      "0",              // nor this
      "9600,N,9",       // data bits
      "9600,N,4",       // data bits
      "9600,N,8,3",     // stop bits
      "9600,N,8,0",     // stop bits
      "9600,NN",        // parity is one letter
      "9600,N,8,1,XX",  // unknown option
      "LF",             // an option in the speed's place
      "9600,LF",        // an option in the parity's place
      ",,,,CS65536",    // milliseconds beyond 16 bits
      ",,,,CSX",        // milliseconds are digits
      ",,,,RS5",        // RS takes no number
      "9600.0",         // speed is whole digits
      "-300",
  };
  for (const char* text : cases)
    EXPECT_FALSE(parseSerialSettings(text).has_value()) << "settings \"" << text << "\"";
}

}  // namespace
}  // namespace toolrate
