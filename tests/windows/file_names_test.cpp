#include "windows/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace toolrate {
namespace {

TEST(FileNamesTest, TheDeviceNamesAreReservedInAnyDirectoryCaseAndExtension) {
  struct Case {
    const char* path;
    bool reserved;
  };
  const Case cases[] = {
      {"NUL", true},
      {"nul", true},
      {"CON.TXT", true},
      {"C:\\TEMP\\AUX.LOG", true},
      {"D:/out/prn", true},
      {"COM1", true},
      {"LPT9.TXT", true},
      {"NUL ", true},  // Windows drops the blanks at the end
      {"CONOUT$", true},
      {"C:NUL", true},
      {"COM0", false},
      {"COM10", false},
      {"LPT", false},
      {"NULL", false},
      {"REPORT.TXT", false},
      {"CONSOLE.TXT", false},
      {"C:\\NUL\\REPORT", false},  // a directory of that name is no device
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(namesReservedDevice(c.path), c.reserved) << c.path;
}

TEST(FileNamesTest, Utf8AndUtf16CarryEveryCharacterBothWays) {
  // The last character takes four bytes in UTF-8 and a surrogate pair in UTF-16, so both
  // directions must join and split units.
  const std::string text = "BERICHT_F\xc3\xbcR \xe2\x98\xba \xf0\x9f\x94\xa7.TXT";  // ü ☺ 🔧
  const std::u16string wide = utf16Of(text);
  EXPECT_EQ(wide, u"BERICHT_F\u00fcR \u263a \U0001f527.TXT");
  EXPECT_EQ(utf8Of(wide), text);
}

TEST(FileNamesTest, BrokenTextBecomesTheReplacementCharacter) {
  // The literal is split because a hex escape takes in every hex digit after it, and B is one.
  EXPECT_EQ(utf16Of("A\xff"
                    "B"),
            u"A\ufffdB");
  EXPECT_EQ(utf16Of("A\xc3"), u"A\ufffd");                    // cut short
  EXPECT_EQ(utf16Of("\xc0\xaf"), u"\ufffd\ufffd");            // overlong
  EXPECT_EQ(utf16Of("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd");  // a surrogate's UTF-8
  EXPECT_EQ(utf8Of(u"A\xd800"
                   "B"),
            "A\xef\xbf\xbd"
            "B");
}

TEST(FileNamesTest, OnlyLongPathsTakeTheLongForm) {
  // This has 253 characters, so the path with "/R.TXT" has 259, and that already takes the prefix.
  // Windows does not turn slashes round behind the prefix, hence the backslash expected.
  const std::u16string directory = u"C:\\" + std::u16string(250, u'd');
  EXPECT_EQ(longPathForm(u"C:\\TEMP\\REPORT.TXT"), u"C:\\TEMP\\REPORT.TXT");
  EXPECT_EQ(longPathForm(directory + u"/R.TXT"), u"\\\\?\\" + directory + u"\\R.TXT");
  const std::u16string share = u"\\\\server\\share\\" + std::u16string(250, u's');
  EXPECT_EQ(longPathForm(share), u"\\\\?\\UNC\\server\\share\\" + std::u16string(250, u's'));
  EXPECT_EQ(longPathForm(u"\\\\?\\" + directory), u"\\\\?\\" + directory);
}

}  // namespace
}  // namespace toolrate
