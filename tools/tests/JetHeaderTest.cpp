// The page-0 header: RC4, the masked fields at their offsets, and the readers' view of them.
#include <gtest/gtest.h>
#include <mdbtools.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "JetHeader.h"
#include "MdbWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(JetHeader, Rc4MatchesPublishedVectors) {
  struct Case {
    std::string key, plain;
    std::vector<uint8_t> cipher;
  };
  const Case cases[] = {
      {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
      {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
      {"Secret", "Attack at dawn", {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> key = Bytes(c.key), data = Bytes(c.plain);
    jet::Rc4(key.data(), key.size(), data.data(), data.size());
    EXPECT_EQ(data, c.cipher) << c.key;
    // RC4 XORs the data with a key stream, so a second run with the same key restores the plain
    // text, provided that each call sets up its state afresh.
    jet::Rc4(key.data(), key.size(), data.data(), data.size());
    EXPECT_EQ(data, Bytes(c.plain)) << c.key;
  }
}

// The plain fields at their offsets once the RC4 mask (key C7 DA 39 6B over 0x18..0x97) is taken off.
TEST(JetHeader, FieldsSitAtTheirOffsetsUnderTheMask) {
  // The 0xEE filling makes bytes that EncodeHeader does not write recognizable.
  std::vector<uint8_t> page(jet::kPageSize, 0xEE);
  jet::Header h;
  h.codePage = 936;
  h.sortOrder = 2052;
  h.password = u"A一";
  h.created = 45000.75;  // whole days 45000 = 0x0000AFC8
  jet::EncodeHeader(h, page.data());
  EXPECT_EQ(page[0], 0x00);
  // The 16 bytes are the 15 characters of the signature and its closing zero, at offsets 4 to 19.
  EXPECT_EQ(std::memcmp(page.data() + 4, "Standard Jet DB\0", 16), 0);
  EXPECT_EQ(page[0x14], 0x01);
  EXPECT_EQ(page[0x98], 0xEE) << "bytes after the masked block are left alone";

  // Masking and unmasking are the same operation. The block is 0x80 bytes long from 0x18, so 0x98
  // is the first byte outside it.
  const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  jet::Rc4(key, 4, page.data() + 0x18, 0x80);
  // 936 is 0x03A8, stored low byte first.
  EXPECT_EQ(page[0x3C], 0xA8);  // 936
  EXPECT_EQ(page[0x3D], 0x03);
  for (int i = 0x3E; i < 0x42; ++i) EXPECT_EQ(page[i], 0) << "database key byte " << i;
  // The password has a second mask: the whole days of the creation date as a 32-bit little-endian
  // number, repeated every four bytes. 'A' is 0x41, and 0x41 ^ 0xC8 puts 0x89 at 0x42.
  const uint8_t mask[4] = {0xC8, 0xAF, 0x00, 0x00};
  const uint8_t plain[6] = {'A', 0x00, 0x00, 0x4E, 0x00, 0x00};  // "A", U+4E00, end
  for (int i = 0; i < 6; ++i) EXPECT_EQ(page[0x42 + i] ^ mask[i % 4], plain[i]) << "password byte " << i;
  // The field has 40 bytes, room for 20 UTF-16 units. The unused ones are masked zeros, so the raw
  // bytes there show the mask itself.
  for (int i = 6; i < 40; ++i) EXPECT_EQ(page[0x42 + i] ^ mask[i % 4], 0) << "password byte " << i;
  EXPECT_EQ(page[0x6E], 0x04);  // 2052
  EXPECT_EQ(page[0x6F], 0x08);
  double created;
  // Offset 0x72 is not a multiple of 8, so the double is copied rather than read through a cast
  // pointer.
  std::memcpy(&created, page.data() + 0x72, 8);
  EXPECT_EQ(created, 45000.75);
}

TEST(JetHeader, EncodeAndDecodeAgree) {
  struct Case {
    std::u16string password;
    uint16_t sortOrder, codePage;
    double created;
  };
  // The third password fills all 20 units and leaves no room for a terminating zero. U+3000 and
  // U+0100 have a low byte of 0, which must not end the password early. The last two dates give a
  // day count of zero and a negative one.
  const Case cases[] = {
      {u"318-20261221", 2052, 936, 46000.5},
      {u"", 1033, 1252, 46000.0},
      {u"密码二十个字符的密码二十个字符的密码一二", 2052, 936, 38000.999},
      {u"\u3000\u0100x", 2052, 936, 0},
      {u"before 1900", 1033, 1252, -1000.25},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> page(jet::kPageSize);
    jet::Header h;
    h.password = c.password;
    h.sortOrder = c.sortOrder;
    h.codePage = c.codePage;
    h.created = c.created;
    jet::EncodeHeader(h, page.data());
    jet::Header d = jet::DecodeHeader(page.data(), page.size());
    EXPECT_EQ(d.password, c.password);
    EXPECT_EQ(d.sortOrder, c.sortOrder);
    EXPECT_EQ(d.codePage, c.codePage);
    // Exact comparison is right here, because the date is stored as the bits of the double and not
    // rounded.
    EXPECT_EQ(d.created, c.created);
    EXPECT_EQ(d.dbKey, 0u);
  }
}

TEST(JetHeader, PasswordOfMoreThanTwentyCharactersIsRefused) {
  std::vector<uint8_t> page(jet::kPageSize);
  jet::Header h;
  // One character more than the 40-byte field can take.
  h.password = std::u16string(21, u'x');
  EXPECT_THROW(jet::EncodeHeader(h, page.data()), std::runtime_error);
}

TEST(JetHeader, DecodeRefusesWhatIsNoJet4Header) {
  std::vector<uint8_t> good(jet::kPageSize);
  jet::EncodeHeader(jet::Header{}, good.data());
  struct Case {
    const char* what;
    size_t offset;  // byte to change, or SIZE_MAX to cut the buffer short
    uint8_t value;
    const char* message = "not an Access database file";
  };
  const Case cases[] = {
      {"page type", 0, 0x01},
      {"signature", 4, 'X'},
      {"signature end", 19, 'B'},
      {"Jet 3 version", 0x14, 0x00, "Jet 3"},  // an Access file of a format that is not read
      {"later version", 0x14, 0x02},
      {"short buffer", SIZE_MAX, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> page = good;
    size_t len = page.size();
    if (c.offset == SIZE_MAX)
      len = 0x97;
    else
      page[c.offset] = c.value;
    try {
      jet::DecodeHeader(page.data(), len);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
  EXPECT_THROW(jet::DecodeHeader(nullptr, 0), std::runtime_error);
  EXPECT_NO_THROW(jet::DecodeHeader(good.data(), 0x98));
}

// libmdb unmasks the code page and the sort order itself: an independent check of the mask.
TEST(JetHeader, LibmdbReadsCodePageAndSortOrderOfWrittenFiles) {
  // The process id keeps test runs at the same time from sharing a file.
  const std::string file = (std::filesystem::temp_directory_path() / ("jetheader-test-" + std::to_string(getpid()) + ".mdb")).string();
  for (uint16_t sort : {uint16_t{2052}, uint16_t{1033}}) {
    mdbw::WriteMdb(file, mdbw::Database{{{"T", {{"A", mdbw::ColumnType::Text, 5}}, {}}}, "318-20261221", sort});
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    ASSERT_NE(mdb, nullptr);
    EXPECT_EQ(mdb->f->jet_version, 1u);
    EXPECT_EQ(mdb->f->db_key, 0u);
    EXPECT_EQ(mdb->f->lang_id, sort);
    // Database has no code page field, so the writer has to derive it from the sort order.
    EXPECT_EQ(mdb->f->code_page, sort == 2052 ? 936 : 1252);
    mdb_close(mdb);
  }
  std::filesystem::remove(file);
}

}  // namespace
