/*
 * Builds a temporary ODBC configuration in the constructor and undoes it in the destructor. The
 * files are written first, then the old variables are saved and redirected; the destructor puts
 * them back before it deletes the folder.
 */
#include "OdbcSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
const char* const kVars[3] = {"ODBCSYSINI", "ODBCINI", "HOME"};
}

std::string OdbcSandbox::DriverLibrary() { return HERB_MDB_DRIVER_PATH; }

OdbcSandbox::OdbcSandbox() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "odbc-sandbox-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so folder_ can take the name only afterwards.
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make the ODBC sandbox folder");
  folder_ = tmpl;
  // The system files live in a folder of their own, so that the system's odbc.ini (of system data
  // sources) is not the user's file.
  std::filesystem::create_directory(folder_ + "/etc");
  systemIni_ = folder_ + "/etc/odbcinst.ini";
  userIni_ = folder_ + "/odbc.ini";
  {
    std::ofstream inst(systemIni_);
    inst << "[" << kDriverName << "]\n"
         << "Description=Access (.mdb) files, read-only\n"
         << "Driver=" << DriverLibrary() << "\n"
         << "Setup=" << DriverLibrary() << "\n";
    // Opening a stream is enough to create an empty file; the end of the block closes all three.
    std::ofstream user(userIni_);
    std::ofstream systemDsns(folder_ + "/etc/odbc.ini");
  }
  for (int i = 0; i < 3; ++i) {
    if (const char* v = std::getenv(kVars[i])) saved_[i] = {true, v};
  }
  ::setenv("ODBCSYSINI", (folder_ + "/etc").c_str(), 1);
  ::setenv("ODBCINI", userIni_.c_str(), 1);
  ::setenv("HOME", folder_.c_str(), 1);
}

OdbcSandbox::~OdbcSandbox() {
  for (int i = 0; i < 3; ++i) {
    // A variable that was unset before is removed again, not left as an empty text.
    if (saved_[i].had)
      ::setenv(kVars[i], saved_[i].value.c_str(), 1);
    else
      ::unsetenv(kVars[i]);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string OdbcSandbox::ReadUserIni() const {
  std::ifstream in(userIni_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
