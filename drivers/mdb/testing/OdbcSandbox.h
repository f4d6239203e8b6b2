// A private ODBC configuration for tests: a temporary folder with etc/odbcinst.ini, which registers
// the project's Access driver (the built library, also as its setup library), an empty etc/odbc.ini
// (system data sources) and an empty user file odbc.ini.
// ODBCSYSINI, ODBCINI and HOME point at it while the sandbox lives, so tests never touch the user's
// or the system's configuration. Construct it before the first ODBC call of the process.
#pragma once
#include <string>

class OdbcSandbox {
 public:
  // The name under which the driver is registered.
  static constexpr const char* kDriverName = "Microsoft Access Driver (*.mdb)";

  OdbcSandbox();
  ~OdbcSandbox();  // restores the three variables and removes the folder
  OdbcSandbox(const OdbcSandbox&) = delete;
  OdbcSandbox& operator=(const OdbcSandbox&) = delete;

  const std::string& Folder() const { return folder_; }           // also $HOME
  const std::string& UserIni() const { return userIni_; }        // $ODBCINI
  const std::string& SystemIni() const { return systemIni_; }    // $ODBCSYSINI/odbcinst.ini
  static std::string DriverLibrary();                            // the built driver library
  std::string ReadUserIni() const;                               // the text of the user file

 private:
  std::string folder_, userIni_, systemIni_;
  struct Saved {
    bool had = false;
    std::string value;
  } saved_[3];
};
