// The described size of each column type holds the longest text that libmdb makes of its values.
#include <gtest/gtest.h>
#include <mdbtools.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "HerbTables.h"
#include "MdbFile.h"
#include "MdbWriter.h"

namespace mdbodbc {
namespace {

// A stored value at the edge of its type's range, as the raw bytes a table row would hold.
struct Extreme {
  const char* name;
  int type;
  std::vector<uint8_t> bytes;
};

// Copies the value in the machine's own byte order, which has to be little-endian to match the
// database format.
template <class T>
std::vector<uint8_t> Bytes(T v) {
  std::vector<uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// One sign byte and 16 bytes of magnitude; filling with 0xFF gives the largest one.
std::vector<uint8_t> Numeric(uint8_t sign, uint8_t fill) {
  std::vector<uint8_t> b(17, fill);
  b[0] = sign;
  return b;
}

TEST(TextSize, HoldsTheLongestTextOfEveryType) {
  std::string path = (std::filesystem::temp_directory_path() / ("textsize-" + std::to_string(getpid()) + ".mdb"));
  // The file serves only to obtain a real handle; the values are put straight into its page buffer
  // and never stored in a table.
  mdbw::WriteMdb(path, mdbw::Database{{mdbw::HerbTypeTable()}, "", 2052});
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  ASSERT_NE(mdb, nullptr);
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  // Negative extremes are used because the sign adds a character: INT16_MIN gives "-32768", six
  // characters. The dates are day counts from 1899-12-30, reaching from year 100 to the last
  // second of 9999.
  const Extreme cases[] = {
      {"byte", MDB_BYTE, {0xFF}},
      {"int", MDB_INT, Bytes<int16_t>(INT16_MIN)},
      {"long", MDB_LONGINT, Bytes<int32_t>(INT32_MIN)},
      {"money", MDB_MONEY, Bytes<int64_t>(INT64_MIN)},
      {"float max", MDB_FLOAT, Bytes<float>(-FLT_MAX)},
      {"float small", MDB_FLOAT, Bytes<float>(-1.1754942e-38f)},
      {"float denormal", MDB_FLOAT, Bytes<float>(-1.4e-45f)},
      {"double max", MDB_DOUBLE, Bytes<double>(-DBL_MAX)},
      {"double small", MDB_DOUBLE, Bytes<double>(-2.2250738585072014e-308)},
      {"double denormal", MDB_DOUBLE, Bytes<double>(-4.9e-324)},
      {"double fraction", MDB_DOUBLE, Bytes<double>(-123456789.12345678)},
      {"date last", MDB_DATETIME, Bytes<double>(2958465.999988426)},
      {"date first", MDB_DATETIME, Bytes<double>(-657434.0)},
      {"guid", MDB_REPID, std::vector<uint8_t>(16, 0xFF)},
      {"numeric largest", MDB_NUMERIC, Numeric(0x80, 0xFF)},
      {"numeric", MDB_NUMERIC, Numeric(0x80, 0x12)},
  };
  for (const Extreme& c : cases) {
    // Clearing removes the previous case's bytes. The longest value has 17 bytes, so from offset 8
    // it ends well within the 64.
    std::memset(mdb->pg_buf, 0, 64);
    std::memcpy(mdb->pg_buf + 8, c.bytes.data(), c.bytes.size());
    // Scale matters only to the numeric cases; the others repeat the same conversion.
    for (int scale : {0, 6, 28}) {
      char* text = c.type == MDB_NUMERIC
                       ? mdb_numeric_to_string(mdb, 8, scale, 28)
                       : mdb_col_to_string(mdb, mdb->pg_buf, 8, c.type, static_cast<int>(c.bytes.size()));
      ASSERT_NE(text, nullptr) << c.name;
      // Both sides leave out the terminating NUL.
      EXPECT_LE(std::strlen(text), static_cast<size_t>(TextSize(c.type, 0))) << c.name << ": " << text;
      g_free(text);
    }
  }
  // Binary is sized at two characters a byte, so 16 bytes need 32.
  EXPECT_EQ(TextSize(MDB_BINARY, 16), 32);
  mdb_close(mdb);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace mdbodbc
