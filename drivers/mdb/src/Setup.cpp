// The setup entry point that the ODBC installer calls for SQLConfigDataSource: adds, changes or
// removes a data source of the driver. Only the wide form is exported, so the installer hands over
// the application's UTF-16 text unchanged; the values are written with the ANSI installer functions
// in UTF-8 (the wide ones lose CJK text). The user's file holds the password, so it is kept readable
// by its owner alone.
#include <fcntl.h>
#include <odbcinst.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ConnString.h"
#include "Text.h"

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

// Creates the user's file with mode 0600 if it is missing and takes group and other access away.
void KeepPrivate() {
  UWORD mode = ODBC_BOTH_DSN;
  SQLGetConfigMode(&mode);
  if (mode == ODBC_SYSTEM_DSN) return;
  std::string path = UserIniPath();
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
}

BOOL Fail(DWORD code, const std::string& message) {
  SQLPostInstallerError(code, message.c_str());
  return false;
}

// Whether the section exists (listing a section's keys bypasses the installer's cache of values).
bool DsnExists(const std::string& dsn) {
  char buf[4096] = {};
  return SQLGetPrivateProfileString(dsn.c_str(), nullptr, "", buf, sizeof buf, "odbc.ini") > 0 && buf[0];
}

BOOL WriteValues(const std::string& dsn, const Attributes& attrs) {
  for (const auto& [key, value] : attrs) {
    if (EqualsNoCase(key, "DSN") || EqualsNoCase(key, "Driver")) continue;
    if (!SQLWritePrivateProfileString(dsn.c_str(), key.c_str(), value.c_str(), "odbc.ini"))
      return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot write '" + key + "' of data source '" + dsn + "'");
  }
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
    switch (request) {
      case ODBC_ADD_DSN: {
        KeepPrivate();
        if (!SQLWriteDSNToIni(dsn.c_str(), ToUtf8(driverName).c_str()))
          return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Cannot create data source '" + dsn + "'");
        BOOL ok = WriteValues(dsn, attrs);
        KeepPrivate();
        return ok;
      }
      case ODBC_CONFIG_DSN: {
        if (!DsnExists(dsn)) return Fail(ODBC_ERROR_INVALID_DSN, "Data source '" + dsn + "' not found");
        KeepPrivate();
        BOOL ok = WriteValues(dsn, attrs);
        KeepPrivate();
        return ok;
      }
      case ODBC_REMOVE_DSN:
        if (!DsnExists(dsn)) return Fail(ODBC_ERROR_INVALID_DSN, "Data source '" + dsn + "' not found");
        if (!SQLRemoveDSNFromIni(dsn.c_str()))
          return Fail(ODBC_ERROR_REMOVE_DSN_FAILED, "Cannot remove data source '" + dsn + "'");
        return true;
      default:
        return Fail(ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid request " + std::to_string(request));
    }
  } catch (const std::exception& e) {
    return Fail(ODBC_ERROR_GENERAL_ERR, e.what());
  }
}
