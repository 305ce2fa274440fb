/*
 * Checks how a terminal description is chosen by name and how delay marks are cut from control
 * strings. The choice asks a callable about each name, so the cases run against small maps and not
 * the machine's own terminal database.
 */
#include "terminal/curses_display.h"

#include <gtest/gtest.h>

#include <map>

namespace toolrate {
namespace {

// A terminal database of a few entries; every other name is missing.
TerminalEntry entryIn(const std::map<std::string, TerminalEntry>& database,
                      const std::string& name) {
  const auto found = database.find(name);
  return found == database.end() ? TerminalEntry::Missing : found->second;
}

TEST(TerminalDescription, TermsOwnEntryElseTheFirstBuiltInOneThatIsHere) {
  using E = TerminalEntry;
  // "dumb" is present but unusable, and its case expects nothing although usable fallbacks sit
  // beside it: a fallback replaces a missing entry, not an inadequate one.
  const std::map<std::string, E> full = {{"xterm-256color", E::Usable},
                                         {"xterm", E::Usable},
                                         {"ansi", E::Usable},
                                         {"vt100", E::Usable},
                                         {"dumb", E::CannotAddressCursor}};
  // Without "xterm-256color" here, "alacritty" has to fall through to "ansi".
  const std::map<std::string, E> bare = {{"ansi", E::Usable}};
  struct Case {
    const char* name;
    std::string term;
    // Null stands for a database with no entries.
    const std::map<std::string, E>* database;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"an entry of its own", "vt100", &full, "vt100"},
      {"no entry: the first fallback", "xterm-kitty", &full, "xterm-256color"},
      {"no entry, only the last fallback here", "alacritty", &bare, "ansi"},
      {"no entry and no fallback", "foot", nullptr, std::nullopt},
      {"cannot address the cursor", "dumb", &full, std::nullopt},
      {"unnamed", "", &full, std::nullopt},
  };
  const std::map<std::string, E> none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& database = c.database ? *c.database : none;
    EXPECT_EQ(
        chooseDescription(c.term, [&](const std::string& name) { return entryIn(database, name); }),
        c.expected);
  }
}

TEST(TerminalDescription, PaddingDelaysAreLeftOut) {
  EXPECT_EQ(withoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  // The mark is cut through its closing ">", flag included, while the parameter codes and the "x"
  // after it stay.
  EXPECT_EQ(withoutPadding("\x1b[%i%p1%d;%p2%dH$<5/>x"), "\x1b[%i%p1%d;%p2%dHx");
  // A lone "$" or a "$<" that never closes is ordinary text.
  EXPECT_EQ(withoutPadding("$ and $<unclosed"), "$ and $<unclosed");
}

}  // namespace
}  // namespace toolrate
