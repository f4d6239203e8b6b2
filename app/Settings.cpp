/*
 * Finds the setting file under the user's configuration folder and hands out its first line as the
 * password. The file is read afresh on every call, so a changed setting takes effect at the next
 * registration.
 */
#include "Settings.h"

#include "vcl/SysUtils.h"
#include "win/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::string DatabasePasswordFile() {
  std::string base;
  // An empty variable counts as unset; otherwise the path would start at /herbref.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/herbref/database-password";
}

AnsiString DatabasePassword() {
  std::string file = DatabasePasswordFile();
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return AnsiString();
  struct stat st{};
  // Checked once a line has been read, so an absent or empty file brings no warning. Mode 0640
  // leaves 040 under the mask and warns; 0600 leaves 0.
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    std::fprintf(stderr,
                 "herbref: warning: the database password setting %s is open to other users (mode %04o); "
                 "make it readable by its owner alone: chmod 600 '%s'\n",
                 file.c_str(), static_cast<unsigned>(st.st_mode & 07777), file.c_str());
  AnsiString password = Trim(line);
  if (password.find(';') != AnsiString::npos)
    throw Exception("The database password setting " + win::Utf8ToAnsi(file) +
                    " holds \";\", which would add attributes to the data source; the data source is not "
                    "registered. Change the password setting.");
  return password;
}
