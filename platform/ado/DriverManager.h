// Which ODBC driver manager library the ADO layer loads.
#pragma once
#include <string>

namespace ado::odbc {

// The file name that the layer opens when the first connection component is created ("libodbc.so.2").
// Tests point it elsewhere to see the failure; a change makes the next creation open the new name.
std::string LibraryName();
void SetLibraryName(const std::string& name);

}  // namespace ado::odbc
