// A corpus of damaged files, each made from one good file with one damage, read through the driver in
// a child process under a time and memory limit: every file ends in the good data (where the damage
// does not touch what is read) or a clean error that says the file is damaged, never in a crash, a
// hang or memory without end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "JetHeader.h"
#include "OdbcClient.h"

namespace {

constexpr size_t kPage = 4096;
using Bytes = std::string;

uint16_t Get16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t Get32(const Bytes& b, size_t at) { return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16); }
void Set16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  Set16(b, at, v & 0xFFFF);
  Set16(b, at + 2, v >> 16);
}

std::string Ucs2(const std::string& ascii) {
  std::string s;
  for (char c : ascii) s += std::string{c, '\0'};
  return s;
}

// A property list: a block of names, then one block of values naming the first of them.
std::string PropertyList(int names) {
  std::string list = "MR2";
  list.push_back('\0');
  std::string block;
  for (int i = 0; i < names; ++i) {
    std::string name = Ucs2(i == 0 ? "Description" : "Property" + std::to_string(1000 + i));
    block += std::string{static_cast<char>(name.size()), '\0'} + name;
  }
  auto add = [&](uint16_t type, const std::string& data) {
    std::string head(6, '\0');
    Set32(head, 0, static_cast<uint32_t>(6 + data.size()));
    Set16(head, 4, type);
    list += head + data;
  };
  add(0x80, block);
  std::string values(6, '\0');
  Set32(values, 0, 6);  // the block's name: none
  std::string entry(8, '\0');
  Set16(entry, 0, 10);
  entry[3] = 0x0A;  // text
  Set16(entry, 4, 0);
  Set16(entry, 6, 2);
  values += entry + Ucs2("x");
  add(0x00, values);
  return list;
}

// The good file: table T with a short, a one-page and a chained memo; table K with a small property
// list in its catalog entry, T with one long enough to be chained.
const Bytes& GoodFile() {
  static const Bytes bytes = [] {
    mdbw::Table t{"T", {{"Name", mdbw::ColumnType::Text, 20}, {"Note", mdbw::ColumnType::Memo, 0}}, {}};
    t.rows = {{"inline", "short"}, {"single", std::string(2000, 's')}, {"chain", std::string(10000, 'c')}};
    mdbw::Table k{"K", {{"V", mdbw::ColumnType::Text, 10}}, {{"a"}, {"b"}}};
    std::string path = SandboxPath("damage-good.mdb");
    mdbw::WriteMdb(path, mdbw::Database{{t, k}, "", 1033}, {{"T", PropertyList(300)}, {"K", PropertyList(2)}});
    return ReadBytes(path);
  }();
  return bytes;
}

// ---- where the structures of the good file lie ----

size_t Pages(const Bytes& b) { return b.size() / kPage; }
uint8_t Type(const Bytes& b, uint32_t page) { return static_cast<uint8_t>(b[page * kPage]); }

// The definition page of the table whose first column has that name.
uint32_t Tdef(const Bytes& b, const std::string& firstColumn) {
  for (uint32_t p = 3; p < Pages(b); ++p)
    if (Type(b, p) == 0x02 && b.substr(p * kPage, kPage).find(Ucs2(firstColumn)) != std::string::npos) return p;
  throw std::logic_error("no definition of " + firstColumn);
}

uint32_t FirstDataPage(const Bytes& b, uint32_t tdef) {
  for (uint32_t p = 3; p < Pages(b); ++p)
    if (Type(b, p) == 0x01 && Get32(b, p * kPage + 4) == tdef) return p;
  throw std::logic_error("no data page");
}

size_t RowOffsetAt(uint32_t page, unsigned row) { return page * kPage + 14 + 2 * row; }
size_t RowStart(const Bytes& b, uint32_t page, unsigned row) { return page * kPage + (Get16(b, RowOffsetAt(page, row)) & 0x1FFF); }
size_t RowEnd(const Bytes& b, uint32_t page, unsigned row) {
  return row == 0 ? (page + 1) * kPage : RowStart(b, page, row - 1);
}

// The file offset of a variable column's value in a row (one-byte null mask: fewer than 9 columns).
size_t VarValue(const Bytes& b, uint32_t page, unsigned row, unsigned varIndex) {
  size_t varTable = RowEnd(b, page, row) - 1;
  return RowStart(b, page, row) + Get16(b, varTable - 4 - 2 * varIndex);
}

// The memo field of row r of T, and the property-list field of catalog row r.
size_t MemoField(const Bytes& b, unsigned row) { return VarValue(b, FirstDataPage(b, Tdef(b, "Name")), row, 1); }
size_t PropsField(const Bytes& b, unsigned catalogRow) { return VarValue(b, FirstDataPage(b, 2), catalogRow, 1); }

size_t PointedRow(const Bytes& b, uint32_t pointer) { return RowStart(b, pointer >> 8, pointer & 0xFF); }

// The usage-map row that a definition names at offset 55.
size_t UsedMapRow(const Bytes& b, uint32_t tdef) { return PointedRow(b, Get32(b, tdef * kPage + 55)); }

// ---- running the driver on a file in a child process ----

const char* const kQueries[] = {"select V from K order by V", "select Name from T order by Name",
                                "select Name, Note from T order by Name"};

// What the child saw: "open:<state>:<message>", or one line per query: "ok:<rows>" or
// "err:<state>:<message>" (the last line).
std::string ReadInChild(const std::string& path) {
  int out[2];
  if (::pipe(out) != 0) return "pipe";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // The limits that make a hang or memory without end fail: CPU time and a wall clock alarm,
    // and the address space (the sanitizer build keeps its own limit of resident memory).
    struct rlimit cpu{20, 20};
    ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef HERB_ASAN_RUNTIME
    struct rlimit as{2ull << 30, 2ull << 30};
    ::setrlimit(RLIMIT_AS, &as);
#endif
    ::alarm(60);
    std::string result;
    {
      OdbcClient c(Api::Wide);
      if (auto f = c.Connect(FileConnection(path, ""))) {
        result = "open:" + f->diag.state + ":" + f->diag.message;
      } else {
        for (const char* sql : kQueries) {
          if (auto fail = c.Fails(sql)) {
            result += "err:" + fail->diag.state + ":" + fail->diag.message;
            break;
          }
          result += "ok:";
          for (const auto& row : c.Query(sql))
            for (const auto& cell : row) result += (cell ? cell->substr(0, 12) + "/" + std::to_string(cell->size()) : "NULL") + ",";
          result += "\n";
        }
      }
    }
    (void)!::write(out[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string result;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status)) + " after: " + result;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status)) + " after: " + result;
  return result;
}

enum class Ends { OpenError, ReadError, GoodData };

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  Ends ends;
  int query = 0;  // ReadError: the query that fails (the ones before give the good data)
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFiles, EndInGoodDataOrACleanError) {
  const DamageCase& c = GetParam();
  GoodFile();
  static const std::string good = ReadInChild(SandboxPath("damage-good.mdb"));
  ASSERT_EQ(good.rfind("ok:", 0), 0u) << good;
  Bytes bytes = GoodFile();
  c.damage(bytes);
  ASSERT_NE(bytes, GoodFile()) << "the damage changes nothing";
  std::string path = SandboxPath(std::string("damaged-") + c.name + ".mdb");
  WriteBytes(path, bytes);
  std::string got = ReadInChild(path);
  switch (c.ends) {
    case Ends::OpenError:
      EXPECT_EQ(got.rfind("open:08001:", 0), 0u) << got;
      EXPECT_NE(got.find("is damaged ("), std::string::npos) << got;
      break;
    case Ends::ReadError: {
      size_t lines = 0, at = 0;
      for (; lines < static_cast<size_t>(c.query); ++lines) at = good.find('\n', at) + 1;
      EXPECT_EQ(got.substr(0, at), good.substr(0, at)) << "the queries before";
      EXPECT_EQ(got.substr(at).rfind("err:HY000:", 0), 0u) << got;
      EXPECT_NE(got.find("is damaged ("), std::string::npos) << got;
      break;
    }
    case Ends::GoodData:
      EXPECT_EQ(got, good);
      break;
  }
}

const DamageCase kCases[] = {
    // Page types and owners.
    {"DataPageBecomesIndexPage", [](Bytes& b) { b[FirstDataPage(b, Tdef(b, "Name")) * kPage] = 0x04; }, Ends::ReadError, 1},
    {"DataPageOfAnotherTable",
     [](Bytes& b) { Set32(b, FirstDataPage(b, Tdef(b, "Name")) * kPage + 4, Tdef(b, "V")); }, Ends::ReadError, 1},
    {"CatalogPageBecomesIndexPage", [](Bytes& b) { b[FirstDataPage(b, 2) * kPage] = 0x04; }, Ends::OpenError},
    // Usage maps.
    {"UsedPagesRowPastTheMapPage", [](Bytes& b) { b[Tdef(b, "Name") * kPage + 55] = 100; }, Ends::OpenError},
    {"UsedPagesRowOfLengthZero",
     [](Bytes& b) {
       uint32_t ptr = Get32(b, Tdef(b, "Name") * kPage + 55);
       uint32_t page = ptr >> 8, row = ptr & 0xFF;
       // Its offset made equal to the row before it (or to the page end for row 0).
       Set16(b, RowOffsetAt(page, row), row == 0 ? kPage : Get16(b, RowOffsetAt(page, row - 1)));
     },
     Ends::OpenError},
    {"UsageMapOfUnknownType", [](Bytes& b) { b[UsedMapRow(b, Tdef(b, "Name"))] = 7; }, Ends::OpenError},
    {"UsageMapNamesPagesOutsideTheFile",
     [](Bytes& b) { Set32(b, UsedMapRow(b, Tdef(b, "Name")) + 1, static_cast<uint32_t>(Pages(b) - 1)); }, Ends::ReadError,
     1},
    // Row tables of data pages.
    {"RowOffsetInsideThePageHeader",
     [](Bytes& b) { Set16(b, RowOffsetAt(FirstDataPage(b, Tdef(b, "Name")), 0), 6); }, Ends::ReadError, 1},
    {"RowsOverlap",
     [](Bytes& b) {
       uint32_t p = FirstDataPage(b, Tdef(b, "Name"));
       Set16(b, RowOffsetAt(p, 1), Get16(b, RowOffsetAt(p, 0)) + 4);
     },
     Ends::ReadError, 1},
    {"PageDeclaresMoreRowsThanItHolds",
     [](Bytes& b) { Set16(b, FirstDataPage(b, Tdef(b, "Name")) * kPage + 12, 3000); }, Ends::ReadError, 1},
    // Row contents.
    {"RowColumnsRunPastTheRow",
     [](Bytes& b) {
       uint32_t p = FirstDataPage(b, Tdef(b, "Name"));
       Set16(b, RowEnd(b, p, 0) - 1 - 4 - 2 * 2, 4000);  // the end of its variable data
     },
     Ends::ReadError, 1},
    {"RowDeclaresTooManyColumns",
     [](Bytes& b) { Set16(b, RowStart(b, FirstDataPage(b, Tdef(b, "Name")), 0), 0xFFF0); }, Ends::ReadError, 1},
    // Long values (the memo of T).
    {"MemoNamesAMissingPage", [](Bytes& b) { Set32(b, MemoField(b, 1) + 4, static_cast<uint32_t>(Pages(b) + 5) << 8); },
     Ends::ReadError, 2},
    {"MemoNamesPage0", [](Bytes& b) { Set32(b, MemoField(b, 1) + 4, 0); }, Ends::ReadError, 2},
    {"MemoNamesAMissingRow", [](Bytes& b) { b[MemoField(b, 1) + 4] = 50; }, Ends::ReadError, 2},
    {"MemoLongerThanItsRow", [](Bytes& b) { Set32(b, MemoField(b, 1), 0x40000000u | 4090); }, Ends::ReadError, 2},
    {"MemoChainPointsToItself",
     [](Bytes& b) {
       uint32_t first = Get32(b, MemoField(b, 2) + 4);
       Set32(b, PointedRow(b, first), first);
     },
     Ends::ReadError, 2},
    {"MemoChainPointsBack",
     [](Bytes& b) {
       uint32_t first = Get32(b, MemoField(b, 2) + 4);
       uint32_t second = Get32(b, PointedRow(b, first));
       Set32(b, PointedRow(b, second), first);
     },
     Ends::ReadError, 2},
    {"MemoChainEndsBeforeItsLength",
     [](Bytes& b) { Set32(b, PointedRow(b, Get32(b, MemoField(b, 2) + 4)), 0); }, Ends::ReadError, 2},
    // Property lists of the catalog (K's inline, T's chained).
    {"PropertyBlockOfLengthZero", [](Bytes& b) { Set32(b, PropsField(b, 2) + 12 + 4, 0); }, Ends::OpenError},
    {"PropertyBlockOfHugeLength", [](Bytes& b) { Set32(b, PropsField(b, 2) + 12 + 4, 0x7FFFFFF0); }, Ends::OpenError},
    {"PropertyEntryOfLengthZero",
     [](Bytes& b) {
       size_t list = PropsField(b, 2) + 12;
       size_t values = list + 4 + Get32(b, list + 4);
       Set16(b, values + 6 + 6, 0);  // the first entry after the block's header and its empty name
     },
     Ends::OpenError},
    {"PropertyListOfUnknownHeader", [](Bytes& b) { b[PropsField(b, 2) + 12] = 'X'; }, Ends::OpenError},
    {"PropertyChainPointsToItself",
     [](Bytes& b) {
       uint32_t first = Get32(b, PropsField(b, 1) + 4);
       Set32(b, PointedRow(b, first), first);
     },
     Ends::OpenError},
    // Table definitions.
    {"VariableColumnCountDisagrees", [](Bytes& b) { b[Tdef(b, "Name") * kPage + 43] = 5; }, Ends::OpenError},
    {"ColumnOfUnknownType", [](Bytes& b) { b[Tdef(b, "Name") * kPage + 63] = 0x7F; }, Ends::OpenError},
    {"DefinitionContinuesInALoop",
     [](Bytes& b) { Set32(b, Tdef(b, "Name") * kPage + 4, Tdef(b, "Name")); }, Ends::OpenError},
    {"CatalogDefinitionWithoutColumns", [](Bytes& b) { Set16(b, 2 * kPage + 45, 0); }, Ends::OpenError},
    // Header and size.
    {"FileCutInsideAPage", [](Bytes& b) { b.resize(b.size() - 100); }, Ends::OpenError},
    {"FileLosesItsLastPages", [](Bytes& b) { b.resize(b.size() - 3 * kPage); }, Ends::OpenError},
    // Damage outside what is read: the free-space word of a data page, a deleted row's bytes.
    {"FreeSpaceWordOfADataPage", [](Bytes& b) { Set16(b, FirstDataPage(b, Tdef(b, "Name")) * kPage + 2, 1); },
     Ends::GoodData},
};

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose pages are encrypted with its database key reads as the plain one.
TEST(EncryptedFile, ReadsAsThePlainOne) {
  Bytes bytes = GoodFile();
  const std::string good = ReadInChild(SandboxPath("damage-good.mdb"));
  auto* page0 = reinterpret_cast<uint8_t*>(bytes.data());
  jet::Header h = jet::DecodeHeader(page0, kPage);
  h.dbKey = 0x5A3C96E1;
  jet::EncodeHeader(h, page0);
  for (uint32_t p = 1; p < Pages(bytes); ++p) {
    uint32_t k = h.dbKey ^ p;
    uint8_t key[4] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k >> 16),
                      static_cast<uint8_t>(k >> 24)};
    jet::Rc4(key, sizeof key, page0 + p * kPage, kPage);
  }
  std::string path = SandboxPath("encrypted.mdb");
  WriteBytes(path, bytes);
  EXPECT_EQ(ReadInChild(path), good);
}

}  // namespace
