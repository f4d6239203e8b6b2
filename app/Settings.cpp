/*
 * Finds the user's password file and reads its first line, working out the path anew at each call.
 */
#include "Settings.h"

#include "vcl/SysUtils.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

std::string DatabasePasswordFile() {
  std::string base;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      // Without HOME, the account's own entry gives the home folder.
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/herbref/database-password";
}

AnsiString DatabasePassword() {
  std::ifstream in(DatabasePasswordFile());
  std::string line;
  if (!in || !std::getline(in, line)) return AnsiString();
  return Trim(line);
}
