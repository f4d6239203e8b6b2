// The setup entry point that the ODBC installer calls for SQLConfigDataSource: adds, changes or
// removes a data source of the driver. Only the wide form is exported, so the installer hands over
// the application's UTF-16 text unchanged. The data-source file is changed as one step under a lock
// (programs that start together register at the same time), the other sections, comments and keys
// kept; the installer's own writers would rewrite the whole file at each value. The user's file holds
// the password, so it is kept readable by its owner alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <odbcinst.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "AtomicFile.h"
#include "ConnString.h"
#include "IniText.h"
#include "Text.h"

// The folder of the installer's system files (exported by the installer, not declared by odbcinst.h).
extern "C" char* odbcinst_system_file_path(char* buffer);

namespace mdbodbc {
namespace {

// The attribute list up to its double NUL (pairs separated by NUL or ';').
std::string AttributeText(LPCWSTR attrs) {
  if (!attrs) return {};
  std::u16string w;
  for (size_t i = 0;; ++i) {
    char16_t c = static_cast<char16_t>(attrs[i]);
    if (c == 0 && (i == 0 || attrs[i + 1] == 0)) break;
    w.push_back(c);
  }
  return ToUtf8(w);
}

// The user's data-source file: $ODBCINI, else .odbc.ini in the home folder of the passwd entry.
std::string UserIniPath() {
  if (const char* e = std::getenv("ODBCINI"); e && *e) return e;
  struct passwd pw{};
  struct passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
    return std::string(found->pw_dir) + "/.odbc.ini";
  return {};
}

bool SystemMode() {
  UWORD mode = ODBC_BOTH_DSN;
  SQLGetConfigMode(&mode);
  return mode == ODBC_SYSTEM_DSN;
}

// The data-source file of the installer's current mode: the user's, or the system's odbc.ini.
std::string DataSourceFile() {
  if (!SystemMode()) return UserIniPath();
  char buffer[4096 + 1] = {};
  const char* folder = odbcinst_system_file_path(buffer);  // after the first call, its own saved copy
  return std::string(folder ? folder : buffer) + "/odbc.ini";
}

// The installer keeps values it has read for 20 seconds and forgets them only after a write of its
// own: a write into an empty scratch file makes this process read the changed file at once.
void ForgetInstallerCache(const std::string& file) {
  using Clear = void (*)();
  if (auto clear = reinterpret_cast<Clear>(dlsym(RTLD_DEFAULT, "__clear_ini_cache"))) {
    clear();
    return;
  }
  std::string scratch = file + ".XXXXXX";
  int fd = mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) return;
  close(fd);
  SQLWritePrivateProfileString("ODBC", "Cache", nullptr, scratch.c_str());
  unlink(scratch.c_str());
}

BOOL Fail(DWORD code, const std::string& message) {
  SQLPostInstallerError(code, message.c_str());
  return false;
}

// The values of a data source as the file keeps them: every attribute but its name and driver, after
// the driver's name when one is given.
Attributes SectionValues(const Attributes& attrs, const std::string& driver) {
  Attributes values;
  if (!driver.empty()) values.emplace_back("Driver", driver);
  for (const auto& [key, value] : attrs)
    if (!EqualsNoCase(key, "DSN") && !EqualsNoCase(key, "Driver")) values.emplace_back(key, value);
  return values;
}

// The first attribute that cannot stand in the file as it is, or null.
const std::pair<std::string, std::string>* Unwritable(const Attributes& values) {
  for (const auto& pair : values)
    if (!IsIniName(pair.first) || !IsIniValue(pair.second)) return &pair;
  return nullptr;
}

enum class Change { Add, Config, Remove };

// Applies one request to the data-source file; false with the installer's error posted when it fails.
BOOL ChangeDataSource(Change change, const std::string& dsn, const Attributes& values) {
  std::string file = DataSourceFile();
  if (file.empty()) return Fail(ODBC_ERROR_REQUEST_FAILED, "No data-source file (no home folder)");
  bool found = true;
  // The user's file holds passwords: it is private. The system's keeps its mode (all users read it).
  ChangeFileAtomically(file, !SystemMode(), [&](std::string& text) {
    found = HasIniSection(text, dsn);
    if (!found && change != Change::Add) return false;
    text = change == Change::Remove ? RemoveIniSection(text, dsn) : SetIniValues(text, dsn, values);
    return true;
  });
  ForgetInstallerCache(file);
  if (!found && change != Change::Add)
    return Fail(ODBC_ERROR_INVALID_DSN, "Data source '" + dsn + "' not found");
  return true;
}

}  // namespace
}  // namespace mdbodbc

using namespace mdbodbc;

extern "C" BOOL INSTAPI ConfigDSNW(HWND, WORD request, LPCWSTR driver, LPCWSTR attributes) {
  try {
    Attributes attrs = ParseAttributeList(AttributeText(attributes));
    const std::string* dsnValue = FindAttribute(attrs, "DSN");
    std::string dsn = dsnValue ? *dsnValue : std::string();
    if (dsn.empty()) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "The attributes name no data source (DSN)");
    if (!SQLValidDSN(dsn.c_str())) return Fail(ODBC_ERROR_INVALID_DSN, "Invalid data source name '" + dsn + "'");
    std::u16string driverName;
    for (size_t i = 0; driver && driver[i]; ++i) driverName.push_back(static_cast<char16_t>(driver[i]));
    Attributes values = SectionValues(attrs, request == ODBC_ADD_DSN ? ToUtf8(driverName) : std::string());
    if (const auto* bad = Unwritable(values))
      return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                  "The attribute '" + bad->first + "' cannot be written to the data-source file");
    switch (request) {
      case ODBC_ADD_DSN:
        return ChangeDataSource(Change::Add, dsn, values);
      case ODBC_CONFIG_DSN:
        return ChangeDataSource(Change::Config, dsn, values);
      case ODBC_REMOVE_DSN:
        return ChangeDataSource(Change::Remove, dsn, values);
      default:
        return Fail(ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid request " + std::to_string(request));
    }
  } catch (const std::exception& e) {
    return Fail(ODBC_ERROR_GENERAL_ERR, e.what());
  }
}
