// The text of an ODBC data-source file ("[section]" lines, "key=value" lines, comments starting with
// '#' or ';'), read as the installer reads it: names of sections and keys compare without case, keys
// and values are trimmed. Edits change one section and keep every other byte of the text.
#pragma once
#include <string>
#include <string_view>

#include "ConnString.h"

namespace mdbodbc {

// Whether the text holds a section of that name.
bool HasIniSection(std::string_view text, std::string_view section);

// The text with each value set in the first section of that name: a key that the section holds keeps
// its line (and spelling) with the new value, a new key goes after the section's last value; a
// missing section is added at the end.
std::string SetIniValues(std::string_view text, std::string_view section, const Attributes& values);

// The text without any section of that name (its heading and every line up to the next heading).
std::string RemoveIniSection(std::string_view text, std::string_view section);

// Whether a name or value can stand in the file as it is: no line break, and for a name, no '=',
// no brackets and no comment sign at its start.
bool IsIniName(std::string_view name);
bool IsIniValue(std::string_view value);

}  // namespace mdbodbc
