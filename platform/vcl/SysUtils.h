// String and file-name routines of the class library. Texts are ANSI (GBK) byte strings; the scans are
// double-byte aware: the second byte of a GBK character is never taken for a delimiter.
#pragma once
#include <cstdarg>
#include <string_view>

#include "vcl/System.h"

// Removes every byte from 0 to 32 at both ends; byte 127 and bytes of 128 or more stay.
AnsiString Trim(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);

AnsiString IntToStr(long long value);
AnsiString UpperCase(std::string_view s);  // ASCII letters only
AnsiString LowerCase(std::string_view s);  // ASCII letters only
// Equal but for the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

// printf-style formatting (%s takes a const char*, so pass .c_str()).
AnsiString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };
TMbcsByteType ByteType(std::string_view s, size_t index);

// Index of the last byte of s that is one of the delimiters and a single-byte character, or npos.
size_t LastDelimiter(std::string_view delimiters, std::string_view s);

// The platform's folder separator ("/" here).
constexpr char PathDelim = '/';

// The folder of a file name: up to its last separator, without it, except at the root, which keeps it.
AnsiString ExtractFileDir(std::string_view fileName);
// The folder with its trailing separator.
AnsiString ExtractFilePath(std::string_view fileName);
// The folder with exactly one separator at its end (the root already has it).
AnsiString IncludeTrailingPathDelimiter(std::string_view folder);
// The name after the last separator.
AnsiString ExtractFileName(std::string_view fileName);
