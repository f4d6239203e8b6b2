/*
 * Generates the herb database in memory and writes it to a file from a forked child process. Make
 * draws all its texts from one Gen, so the content depends on the order of the draws as well as on
 * the seed. StatusKb reads the figures of the calling process, which the child's memory does not
 * enter.
 */
#include "LargeDatabase.h"

#include "HerbTables.h"

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "win/CodePage.h"

namespace largedb {
namespace {

// The common characters of GB2312 (level 1), as UTF-8.
std::vector<std::string> CommonHan() {
  std::vector<std::string> out;
  for (int hi = 0xB0; hi <= 0xD7; ++hi)
    for (int lo = 0xA1; lo <= 0xFE; ++lo) {
      // The last lead byte stops at F9: 39 full rows of 94 and one of 89 give 3755 characters.
      if (hi == 0xD7 && lo > 0xF9) break;
      char gb[2] = {static_cast<char>(hi), static_cast<char>(lo)};
      out.push_back(win::AnsiToUtf8(std::string_view(gb, 2)));
    }
  return out;
}

// Every draw advances the one generator, so adding, removing or reordering a call changes all the
// text after it.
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
    // Every seventh character is a space, which makes words of six letters.
    for (int i = 0; i < chars; ++i) s.push_back(static_cast<char>((i % 7 == 6 ? ' ' : 'a' + c(rng))));
    return s;
  }
};

}  // namespace

mdbw::Database Make(const std::string& password) {
  Gen g;
  mdbw::Database db;
  db.password = password;
  mdbw::Table types = mdbw::HerbTypeTable();
  mdbw::Table content = mdbw::HerbContentTable();
  // Lengths in characters of the memo columns: a few lines of description each.
  const int memoChars[8][2] = {{150, 450}, {0, 150}, {40, 120}, {60, 160}, {80, 240}, {10, 30}, {100, 300},
                               {0, 150}};
  for (int c = 0; c < kCategories; ++c) {
    // The running number keeps the category unique even when the random characters repeat; the
    // herb names below do the same within a category.
    std::string type = g.Han(2, 5) + "药" + std::to_string(c);
    types.rows.push_back({type});
    for (int h = 0; h < kHerbsPerCategory; ++h) {
      std::string name = g.Han(2, 4) + std::to_string(h);
      std::vector<mdbw::Value> row = {type, name, g.Han(2, 4), g.Latin(24), g.Han(4, 30), g.Han(20, 80)};
      for (const auto& len : memoChars) row.push_back(g.Han(len[0], len[1]));
      content.rows.push_back(std::move(row));
    }
  }
  db.tables = {std::move(types), std::move(content)};
  return db;
}

bool WriteInChild(const std::string& path, const std::string& password) {
  // Empties the stdio buffers before fork copies them into the child.
  std::fflush(nullptr);
  pid_t child = ::fork();
  // The child leaves through _exit, so the parent's exit handlers and destructors do not run a
  // second time.
  if (child == 0) {
    try {
      mdbw::WriteMdb(path, Make(password));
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
  // A child ended by a signal counts as a failure too.
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

}  // namespace largedb
