// One change of a small text file as a single step, for files that several processes change at once
// (the data-source file): under an exclusive lock on the file it is read and edited, the result is
// written to a new file beside it and renamed over it. Readers see the old text or the new, never a
// part of either; writers that take the lock never lose each other's changes.
#pragma once
#include <functional>
#include <string>

namespace mdbodbc {

// Edits the file at path (a missing file reads as empty; a symbolic link is followed). edit gets the
// text and returns false to leave the file as it is. With private set, the file (new or unchanged) has
// mode 0600; otherwise a new file keeps the old one's mode (0644 when there was none). The new file has
// the owner of the old one. Returns whether the file changed; throws std::runtime_error naming what
// failed.
bool ChangeFileAtomically(const std::string& path, bool isPrivate, const std::function<bool(std::string& text)>& edit);

}  // namespace mdbodbc
