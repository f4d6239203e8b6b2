// The database password setting.
#pragma once
#include "vcl/System.h"

// The password of the herb database, from the user's setting file
// ($XDG_CONFIG_HOME/herbref/database-password, else ~/.config/herbref/database-password; its first line,
// trimmed).
// An absent or unreadable setting gives the empty text. A setting that other users can open is used
// with a warning on the error output; a password holding ";" (which would add attributes to the data
// source's registration) raises Exception.
AnsiString DatabasePassword();

// Where the setting is kept (UTF-8 file name).
std::string DatabasePasswordFile();
