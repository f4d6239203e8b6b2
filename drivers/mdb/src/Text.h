// Text at the driver's edges: ANSI arguments are UTF-8, wide arguments UTF-16; inside, everything is
// UTF-8. The output helpers fill an application buffer, truncate at a character boundary, always
// terminate, and report the full length.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

namespace mdbodbc {

class DiagList;

// An input string of an ANSI function: len is a byte count or SQL_NTS.
std::string FromAnsi(const SQLCHAR* s, SQLLEN len);
// An input string of a wide function: len is a count of UTF-16 units or SQL_NTS.
std::string FromWide(const SQLWCHAR* s, SQLLEN len);

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// How an output buffer counts: ANSI (bytes of UTF-8), or wide with its length in units or in bytes.
enum class OutKind { Ansi, WideUnits, WideBytes };

// Writes utf8 into buf (of bufLen in the unit of kind), sets *outLen (may be null) to the full length
// in that unit, and returns SQL_SUCCESS, or SQL_SUCCESS_WITH_INFO with 01004 in diag when it had to
// cut. A null buf only reports the length.
SQLRETURN PutText(std::string_view utf8, SQLPOINTER buf, SQLLEN bufLen, OutKind kind, SQLLEN* outLen,
                  DiagList* diag);

// The same for the SQLSMALLINT and SQLINTEGER length arguments of the API.
template <class L>
SQLRETURN PutText(std::string_view utf8, SQLPOINTER buf, SQLLEN bufLen, OutKind kind, L* outLen,
                  DiagList* diag) {
  SQLLEN n = 0;
  SQLRETURN rc = PutText(utf8, buf, bufLen, kind, &n, diag);
  if (outLen) *outLen = static_cast<L>(n);
  return rc;
}

// Length of a UTF-8 prefix of at most max bytes that ends at a character boundary.
size_t Utf8Boundary(std::string_view s, size_t max);

// ASCII case-insensitive equality.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace mdbodbc
