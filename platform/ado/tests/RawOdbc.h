// Plain ODBC calls for comparing the layer's results with the driver manager's own.
#pragma once
#include <string>

// Connects with the ODBC connection string, runs the statement and returns the text of the first
// diagnostic record (UTF-8; all texts UTF-8).
std::string RawStatementError(const std::string& odbcConnection, const std::string& sql);
