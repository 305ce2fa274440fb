// How the report's name reaches Windows' file system: as UTF-16, in the long form where the
// path is too long for the ordinary one, and with the names that Windows keeps for its
// devices recognised as such. Pure, so that the rules are tested on every build.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

// Whether the last part of `path` is a name Windows keeps for a device (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$) in any case, with or without an extension or a
// colon: in any directory, such a name opens the device, never a file.
bool namesReservedDevice(std::string_view path);

// The UTF-16 of UTF-8 text; a byte that is no part of valid UTF-8 becomes U+FFFD.
std::u16string utf16Of(std::string_view utf8);
// The UTF-8 of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string utf8Of(std::u16string_view utf16);

// A full path (C:\dir\file or \\server\share\file) as Windows takes it: paths of 248
// characters or more (a directory's limit) in the \\?\ form, which MAX_PATH does not hold
// (\\?\C:\... and \\?\UNC\server\share\...), with / made \, which that form does not
// translate; shorter paths and those already in that form as they are.
std::u16string longPathForm(std::u16string_view fullPath);

}  // namespace toolrate
