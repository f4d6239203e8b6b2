/*
 * Replaces a file's text by locking the file, editing a copy in memory and renaming a finished
 * temporary file over the original. The lock lives as long as the descriptor from OpenLocked, so
 * it covers everything from the read to the rename. Failures surface as exceptions, and Fd closes
 * the descriptors on the way out.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace mdbodbc {
namespace {

// Call it right after the failing call, while errno still holds the reason.
[[noreturn]] void Raise(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " '" + path + "': " + std::strerror(errno));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The file that a path names, through symbolic links; the path itself while the file is missing.
std::string Target(const std::string& path) {
  char buf[PATH_MAX];
  // Renaming over a symbolic link would replace the link itself, so lock, temporary file and
  // rename all use the resolved name.
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

std::string ReadAll(int fd, const std::string& path) {
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("Cannot read", path);
    if (n == 0) return text;
    text.append(buf, static_cast<size_t>(n));
  }
}

void WriteAll(int fd, const std::string& text, const std::string& path) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise("Cannot write", path);
    // write may take fewer bytes than asked; the loop goes on from there.
    done += static_cast<size_t>(n);
  }
}

// Opens the file and locks it; the lock counts only while the path still names the locked file
// (another writer may have renamed a new one over it meanwhile).
int OpenLocked(const std::string& path, struct stat* st, mode_t mode) {
  for (;;) {
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
    if (fd.get() < 0) Raise("Cannot open", path);
    while (::flock(fd.get(), LOCK_EX) != 0)
      if (errno != EINTR) Raise("Cannot lock", path);
    struct stat now{};
    if (::fstat(fd.get(), st) != 0) Raise("Cannot read the state of", path);
    // If writer A renames its file while B waits, B gets the lock on the old inode; the numbers
    // differ, so B closes it and opens the new file.
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st->st_dev && now.st_ino == st->st_ino)
      return fd.release();
  }
}

}  // namespace

bool ChangeFileAtomically(const std::string& path, bool isPrivate, const std::function<bool(std::string& text)>& edit) {
  const std::string target = Target(path);
  struct stat st{};
  Fd locked(OpenLocked(target, &st, isPrivate ? 0600 : 0644));
  const mode_t mode = isPrivate ? 0600 : (st.st_mode & 07777);
  std::string text = ReadAll(locked.get(), target);
  if (!edit(text)) {
    // Reached with a differing mode only for a private file, such as 0644 tightened to 0600.
    if ((st.st_mode & 07777) != mode && ::fchmod(locked.get(), mode) != 0) Raise("Cannot set the mode of", target);
    return false;
  }

  // Same folder, hence same file system, which rename requires.
  std::string temp = target + ".XXXXXX";
  Fd out(::mkostemp(temp.data(), O_CLOEXEC));  // mode 0600
  if (out.get() < 0) Raise("Cannot create a file beside", target);
  try {
    // The owner comes before the mode, because chown may clear the set-id bits.
    if (st.st_uid != ::geteuid() && ::fchown(out.get(), st.st_uid, st.st_gid) != 0)
      Raise("Cannot give the owner of the file to", temp);
    if (mode != 0600 && ::fchmod(out.get(), mode) != 0) Raise("Cannot set the mode of", temp);
    WriteAll(out.get(), text, temp);
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (::fsync(out.get()) != 0) Raise("Cannot write", temp);
    // Releasing first keeps the destructor from closing the descriptor twice if this throws.
    if (::close(out.release()) != 0) Raise("Cannot write", temp);
    if (::rename(temp.c_str(), target.c_str()) != 0) Raise("Cannot replace", target);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // The rename itself is made lasting with the folder.
  std::string dir = target.substr(0, target.rfind('/') + 1);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, hence an empty folder name.
  if (dir.empty()) dir = ".";
  Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is ignored: the new file is already in place.
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

}  // namespace mdbodbc
