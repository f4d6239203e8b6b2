// Conversions between the ANSI code page (GBK, code page 936) and UTF-16 / UTF-8.
// A character that the target cannot hold becomes "?", as the ANSI functions of the platform do.
#pragma once
#include <string>
#include <string_view>

namespace win {

std::u16string AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::u16string_view wide);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);
std::u16string Utf8ToWide(std::string_view utf8);

// True when the byte can start a double-byte character of the ANSI code page.
inline bool IsDBCSLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace win
