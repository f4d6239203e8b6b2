/*
 * Builds a herb database in memory from a fixed-seed random generator, has a forked child write it
 * to disk, and reads it back in plain ways that serve as yardsticks. The shape from the command
 * line passes through WriteInChild to Make, which draws its texts from one Gen, so the order of
 * the draws decides the content. The scans need the finished file and share no state with the
 * writer.
 */
#include "LargeDatabase.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include <mdbtools.h>  // after the C++ headers: it includes glib inside extern "C"

#include "HerbTables.h"

#include "win/CodePage.h"

namespace largedb {
namespace {

// The common characters of GB2312 (level 1), as UTF-8.
std::vector<std::string> CommonHan() {
  std::vector<std::string> out;
  for (int hi = 0xB0; hi <= 0xD7; ++hi)
    for (int lo = 0xA1; lo <= 0xFE; ++lo) {
      // The last row is shorter than the others: 40 rows of 94 cells less 5 give 3755 characters.
      if (hi == 0xD7 && lo > 0xF9) break;
      char gb[2] = {static_cast<char>(hi), static_cast<char>(lo)};
      out.push_back(win::AnsiToUtf8(std::string_view(gb, 2)));
    }
  return out;
}

struct Gen {
  std::mt19937 rng{20240601};
  std::vector<std::string> han = CommonHan();
  std::string Han(int minChars, int maxChars) {
    std::uniform_int_distribution<int> n(minChars, maxChars), c(0, static_cast<int>(han.size()) - 1);
    std::string s;
    for (int i = n(rng); i > 0; --i) s += han[static_cast<size_t>(c(rng))];
    return s;
  }
  std::string Latin(int chars) {
    std::uniform_int_distribution<int> c(0, 25);
    std::string s;
    // Every seventh character is a space and takes no draw: 24 characters make three words of six
    // letters and one of three.
    for (int i = 0; i < chars; ++i) s.push_back(static_cast<char>((i % 7 == 6 ? ' ' : 'a' + c(rng))));
    return s;
  }
};

}  // namespace

Shape ShapeFromArgs(int argc, char** argv) {
  Shape s;
  if (argc > 1) {
    long herbs = std::strtol(argv[1], nullptr, 10);
    // Text that is no number counts as 0. 30 herbs give 30 / 50 = 0, raised to 1 category; 120
    // give 2, so 100 herbs.
    s.categories = herbs <= 0 ? 0 : std::max(1L, herbs / kHerbsPerCategory);
  }
  return s;
}

mdbw::Database Make(const std::string& password, const Shape& shape) {
  Gen g;
  mdbw::Database db;
  db.password = password;
  mdbw::Table types = mdbw::HerbTypeTable();
  mdbw::Table content = mdbw::HerbContentTable();
  // Lengths in characters of the memo columns: a few lines of description each.
  const int memoChars[8][2] = {{150, 450}, {0, 150}, {40, 120}, {60, 160}, {80, 240}, {10, 30}, {100, 300},
                               {0, 150}};
  for (int c = 0; c < shape.categories; ++c) {
    std::string type = g.Han(2, 5) + "药" + std::to_string(c);
    types.rows.push_back({type});
    for (int h = 0; h < kHerbsPerCategory; ++h) {
      // The trailing number keeps names distinct within a category even when the random characters
      // repeat; the details query of the benchmark expects exactly one row.
      std::string name = g.Han(2, 4) + std::to_string(h);
      // A braced list is evaluated from left to right, so the draws keep a fixed order; reordering
      // them changes all later texts.
      std::vector<mdbw::Value> row = {type, name, g.Han(2, 4), g.Latin(24), g.Han(4, 30), g.Han(20, 80)};
      for (const auto& len : memoChars) row.push_back(g.Han(len[0], len[1]));
      content.rows.push_back(std::move(row));
    }
  }
  db.tables = {std::move(types), std::move(content)};
  return db;
}

bool WriteInChild(const std::string& path, const std::string& password, const Shape& shape) {
  // Empties the stdio buffers first, so that the child does not inherit pending output.
  std::fflush(nullptr);
  pid_t child = ::fork();
  // The child leaves through _exit, which skips the exit handlers and buffers it shares with the
  // parent.
  if (child == 0) {
    try {
      mdbw::WriteMdb(path, Make(password, shape));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot write the database: %s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  if (child < 0) {
    std::perror("fork");
    return false;
  }
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::vector<char> buf(1 << 20);
  size_t total = 0;
  // A read error ends the loop like the end of the file, leaving the bytes counted so far.
  for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += static_cast<size_t>(n);
  ::close(fd);
  return total;
}

size_t LibmdbScan(const std::string& path, bool treeColumnsOnly) {
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) return 0;
  const size_t bindSize = 65536;
  // Has to match the size of the buffers bound below, since libmdb writes up to this many bytes
  // into each.
  mdb_set_bind_size(mdb, bindSize);
  size_t rows = 0;
  const std::string name = mdbw::HerbColumns()[1];
  for (const char* table : {"RK_XYYJC_TYPE", "RK_XYYJC_CONTENT"}) {
    MdbTableDef* t = mdb_read_table_by_name(mdb, const_cast<char*>(table), MDB_TABLE);
    if (!t) continue;
    mdb_read_columns(t);
    mdb_rewind_table(t);
    std::vector<std::vector<char>> bufs(t->num_cols, std::vector<char>(bindSize));
    std::vector<int> lens(t->num_cols);
    for (unsigned i = 0; i < t->num_cols; ++i) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
      bool tree = std::strcmp(col->name, "TYPE") == 0 || name == col->name;
      // libmdb counts columns from 1. The buffers must outlive the fetch loop, which writes into
      // them at every row.
      if (!treeColumnsOnly || tree) mdb_bind_column(t, static_cast<int>(i + 1), bufs[i].data(), &lens[i]);
    }
    while (mdb_fetch_row(t)) ++rows;
    mdb_free_tabledef(t);
  }
  mdb_close(mdb);
  return rows;
}

// Takes the first line that starts with key; stol skips the blanks and stops before the unit, so
// "VmHWM:   1234 kB" gives 1234.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

}  // namespace largedb
