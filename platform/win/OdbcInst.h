// The ODBC installer, with the program's ANSI (GBK) texts. Include it before any ODBC header of the
// system in a translation unit (those define BOOL as a macro).
#pragma once

// Requests of SQLConfigDataSource (macros, as the installer's own header has them, with the same values).
#ifndef ODBC_ADD_DSN
#define ODBC_ADD_DSN 1
#define ODBC_CONFIG_DSN 2
#define ODBC_REMOVE_DSN 3
#define ODBC_ADD_SYS_DSN 4
#define ODBC_CONFIG_SYS_DSN 5
#define ODBC_REMOVE_SYS_DSN 6
#endif

#include "win/WinDef.h"

namespace win {

// Adds, changes or removes a data source through the installer and the driver's setup entry point.
// driver: the driver's registered name; attributes: "KEY=value" pairs separated by ";", one
// NUL-terminated text. Both are converted to UTF-16. Returns FALSE when the installer or the driver
// refuses the request.
BOOL SQLConfigDataSource(HWND parent, WORD request, const char* driver, const char* attributes);

}  // namespace win
