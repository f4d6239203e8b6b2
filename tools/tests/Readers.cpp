/*
 * Reads .mdb files back along two independent routes. One forks an mdbtools program, gathers its
 * output and error text through pipes, turns a non-zero exit into an exception and parses what was
 * printed. The other opens the file with libmdb inside this process and copies each cell out of
 * buffers bound to the columns. Table contents from both come out as rows of optional strings, so
 * a test can compare them directly with source values. Calls share no state, as each starts its
 * own process or opens its own handle.
 */
#include "Readers.h"

#include <mdbtools.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace readers {

Run Exec(const std::vector<std::string>& argv) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    std::vector<char*> args;
    // execvp wants non-const pointers but does not write through them; the strings stay owned by
    // argv.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit leaves without running the exit handlers or flushing
    // the stdio buffers copied from the parent.
    _exit(127);
  }
  // The parent must drop its write ends, or read would never report end of file and the loop below
  // would not finish.
  close(out[1]);
  close(err[1]);
  Run r;
  // Both pipes are watched together: reading one to its end first could block forever while the
  // child waits on the other, full one.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* dest[2] = {&r.out, &r.err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A pipe closed with nothing left to read may report only POLLHUP, so that also leads to a
      // read, which then returns 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        dest[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips entries with a negative descriptor, so the other stream can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

namespace {

// A program that cannot be started shows up here as status 127, one killed by a signal as -1.
Run Checked(const std::vector<std::string>& argv) {
  Run r = Exec(argv);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed (" + std::to_string(r.status) + "): " + r.err);
  return r;
}

// The NULL marker passed to mdb-export; a value never holds it unquoted.
constexpr char kNull[] = "\x01NULL\x01";

// CSV as mdb-export writes it: quoted fields with doubled quotes, unquoted NULL markers.
Rows ParseCsv(const std::string& s) {
  Rows rows;
  std::vector<Value> row;
  size_t i = 0;
  // sizeof also counts the terminating zero, which is not part of the marker.
  const size_t nullLen = sizeof kNull - 1;
  while (i < s.size()) {
    Value v;
    if (s[i] == '"') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= s.size()) throw std::runtime_error("unterminated quoted field in mdb-export output");
        if (s[i] == '"') {
          // Two quotes stand for one: the field "a""b" becomes a"b, and a single quote ends the
          // field.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += s[i++];
      }
      // Assigned even when text is empty, so "" gives an empty string, while the marker branch
      // leaves v as nullopt.
      v = text;
    } else if (s.compare(i, nullLen, kNull) == 0) {
      i += nullLen;
    } else {
      size_t e = s.find_first_of(",\n", i);
      if (e == std::string::npos) e = s.size();
      v = s.substr(i, e - i);
      i = e;
    }
    row.push_back(v);
    if (i >= s.size() || s[i] == '\n') {
      rows.push_back(std::move(row));
      row.clear();
      // Steps over the line break; one at the very end of the output therefore adds no extra row.
      ++i;
    } else if (s[i] == ',') {
      ++i;
      if (i == s.size()) row.push_back(std::string());
    } else {
      throw std::runtime_error("unexpected character after a field in mdb-export output");
    }
  }
  return rows;
}

}  // namespace

std::vector<std::string> MdbTables(const std::string& file) {
  std::istringstream in(Checked({"mdb-tables", "-1", file}).out);
  std::vector<std::string> names;
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) names.push_back(l);
  return names;
}

Rows MdbExport(const std::string& file, const std::string& table) {
  return ParseCsv(Checked({"mdb-export", "-H", "-0", kNull, file, table}).out);
}

std::string MdbSchema(const std::string& file) { return Checked({"mdb-schema", file}).out; }

LibTable LibMdbRead(const std::string& file, const std::string& table, size_t bindSize) {
  std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> mdb(mdb_open(file.c_str(), MDB_NOFLAGS), mdb_close);
  if (!mdb) throw std::runtime_error("libmdb cannot open " + file);
  mdb_set_bind_size(mdb.get(), bindSize);
  if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) throw std::runtime_error("libmdb reads no catalog");
  std::string name = table;
  MdbTableDef* t = mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE);
  if (!t) throw std::runtime_error("libmdb finds no table " + table);
  // Declared after mdb, so the table definition is freed before the handle is closed.
  std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> guard(t, mdb_free_tabledef);
  mdb_read_columns(t);
  mdb_rewind_table(t);
  LibTable out;
  const unsigned n = t->num_cols;
  // Sized once and not resized later, because libmdb keeps the pointers bound below and writes
  // each fetched row through them.
  std::vector<std::vector<char>> bufs(n, std::vector<char>(bindSize + 1));
  std::vector<int> lens(n);
  for (unsigned i = 0; i < n; ++i) {
    MdbColumn* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
    out.columns.push_back(c->name);
    out.types.push_back(c->col_type);
    out.sizes.push_back(c->col_size);
    // Binding numbers columns from 1, the array from 0.
    mdb_bind_column(t, static_cast<int>(i + 1), bufs[i].data(), &lens[i]);
  }
  std::vector<MdbField> fields(n + 1);
  while (mdb_fetch_row(t)) {
    int start = 0;
    size_t len = 0;
    // mdb_fetch_row has already moved cur_row past the row it delivered, hence the minus 1.
    if (mdb_find_row(mdb.get(), static_cast<int>(t->cur_row) - 1, &start, &len) != 0)
      throw std::runtime_error("libmdb cannot find the current row");
    int cracked = mdb_crack_row(t, start, len, fields.data());
    if (cracked < static_cast<int>(n)) throw std::runtime_error("libmdb cracks too few columns");
    std::vector<Value> row;
    for (unsigned i = 0; i < n; ++i) {
      // The null flag comes from the cracked row, since a bound length of 0 would not tell NULL
      // from an empty text.
      if (fields[i].is_null)
        row.emplace_back(std::nullopt);
      else
        row.emplace_back(std::string(bufs[i].data(), static_cast<size_t>(lens[i])));
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace readers
