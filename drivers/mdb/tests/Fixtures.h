// Databases written by tools/ for the driver's tests, and the sandbox that the tests run in.
#pragma once
#include <string>
#include <vector>

#include "MdbWriter.h"
#include "OdbcSandbox.h"

// The sandbox of the test process (made in main before any ODBC call).
OdbcSandbox& Sandbox();

// A file path inside the sandbox folder.
std::string SandboxPath(const std::string& name);

// The password of the fixture databases (a test value, not the program's).
inline const std::string kFixturePassword = "246-13579086";

// The herb categories of the fixture, in file order (not sorted).
const std::vector<std::string>& FixtureCategories();

// Tables RK_XYYJC_TYPE and RK_XYYJC_CONTENT (with the thirteen text columns of a herb record).
mdbw::Database HerbDatabase(uint16_t sortOrder = 2052);

// Writes db to the sandbox under name and returns the path.
std::string WriteDatabase(const std::string& name, const mdbw::Database& db);

// The bytes of a file, and writing them back.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The connection string for a file with a password.
std::string FileConnection(const std::string& path, const std::string& password = kFixturePassword);
