/*
 * Checks how a printer's port list is matched to an LPT number, and how SerialSettings become the
 * numbers and flags of CommSettings.
 */
#include "windows/port_settings.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

TEST(PortSettingsTest, APrinterServesThePortsItsListNames) {
  struct Case {
    const char16_t* ports;
    int printer;
    bool serves;
  };
  // An entry must match whole, colon included, so LPT10: does not serve printer 1; letter case and
  // a blank after the comma make no difference.
  const Case cases[] = {
      {u"LPT1:", 1, true},       {u"lpt2:", 2, true},  {u"USB001, LPT3:", 3, true},
      {u"LPT1:,LPT2:", 2, true}, {u"LPT1:", 2, false}, {u"LPT1", 1, false},
      {u"LPT10:", 1, false},     {u"COM1:", 1, false}, {u"", 1, false},
      {u"nul:", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portListNames(c.ports, c.printer), c.serves)
        << c.printer << " in " << std::u16string_view(c.ports).size() << " characters";
  }
}

TEST(PortSettingsTest, TheDefaultsAndEachFieldReachTheDcb) {
  SerialSettings defaults;
  CommSettings expected{300, 7, 2, 2, false, false, false, true, false, 0};
  EXPECT_EQ(commSettingsOf(defaults), expected);

  SerialSettings typed;
  typed.speed = 9600;
  typed.parity = Parity::None;
  typed.dataBits = 8;
  typed.stopBits = 1;
  typed.cts = 500;
  typed.dsr = 0;
  typed.parityCheck = true;
  // Stop bits are a DCB code, not a count: 1 becomes 0 (ONESTOPBIT), while 2 stays 2
  // (TWOSTOPBITS).
  expected = {9600, 8, 0, 0, true, true, true, false, true, 500};
  EXPECT_EQ(commSettingsOf(typed), expected);

  SerialSettings quiet;
  quiet.suppressRts = true;
  quiet.parity = Parity::Space;
  EXPECT_FALSE(commSettingsOf(quiet).rtsOn);
  EXPECT_EQ(commSettingsOf(quiet).parity, 4);
}

}  // namespace
}  // namespace toolrate
