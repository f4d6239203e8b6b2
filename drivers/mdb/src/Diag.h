// Diagnostic records of a handle and the error type that the driver's code throws. A handle's records
// are cleared when the next function (other than the diagnostic functions) is called on it.
#pragma once
#include <sql.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mdbodbc {

// Native error numbers of the driver.
enum NativeError : SQLINTEGER {
  kErrGeneral = 1,
  kErrFileNotFound = 2,
  kErrNotAccessFile = 3,
  kErrWrongPassword = 4,
  kErrDamaged = 5,
  kErrNoTable = 6,
  kErrNoColumn = 7,
  kErrSyntax = 8,
  kErrReadOnly = 9,
  kErrNoDatabase = 10,
};

class OdbcError : public std::runtime_error {
 public:
  OdbcError(std::string state, std::string message, SQLINTEGER native = kErrGeneral)
      : std::runtime_error(message), state_(std::move(state)), native_(native) {}
  const std::string& State() const { return state_; }
  SQLINTEGER Native() const { return native_; }

 private:
  std::string state_;
  SQLINTEGER native_;
};

struct DiagRecord {
  std::string state;    // five characters
  SQLINTEGER native = 0;
  std::string message;  // UTF-8, with the driver's prefix
};

class DiagList {
 public:
  void Clear() {
    records_.clear();
    returnCode_ = SQL_SUCCESS;
  }
  void Add(const std::string& state, const std::string& message, SQLINTEGER native = kErrGeneral);
  const std::vector<DiagRecord>& Records() const { return records_; }
  void SetReturnCode(SQLRETURN rc) { returnCode_ = rc; }
  SQLRETURN ReturnCode() const { return returnCode_; }

 private:
  std::vector<DiagRecord> records_;
  SQLRETURN returnCode_ = SQL_SUCCESS;
};

// The prefix of every message text: the vendor and the component, as ODBC messages carry them.
inline constexpr const char* kMessagePrefix = "[herbref][MDB ODBC driver]";

}  // namespace mdbodbc
