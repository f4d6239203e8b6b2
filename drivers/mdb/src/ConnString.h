// Keyword-value lists: connection strings ("DSN=x;DBQ={a;b}") and installer attribute lists
// ("DSN=x\0DBQ=y\0\0" or "DSN=x;DBQ=y").
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mdbodbc {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A connection string: pairs separated by ';', a value in braces may hold ';' ("}}" is one '}').
Attributes ParseConnectionString(std::string_view text);

// An installer attribute list: pairs separated by ';' or NUL; no braces.
Attributes ParseAttributeList(std::string_view text);

// The value of the first pair whose keyword equals key (ASCII case-insensitive), or null.
const std::string* FindAttribute(const Attributes& attrs, std::string_view key);

}  // namespace mdbodbc
