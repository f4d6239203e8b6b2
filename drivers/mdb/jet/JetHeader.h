// The database definition page (page 0) of a Jet 4 file: the masked fields that readers and the
// writer share (code page, database key, password, sort order, creation date).
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace jet {

constexpr size_t kPageSize = 4096;

struct Header {
  uint16_t codePage = 936;
  uint32_t dbKey = 0;          // non-zero means every page is encrypted
  std::u16string password;     // at most 20 UTF-16 units
  uint16_t sortOrder = 2052;   // 1033 General, 2052 Chinese PRC
  double created = 0;          // creation date, days since 1899-12-30
};

// RC4 in place: XORs data with the key stream of key.
void Rc4(const uint8_t* key, size_t keyLen, uint8_t* data, size_t len);

// An Access database file of another format than Jet 4; what() names the format ("Jet 3").
struct OtherFormat : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the masked fields of page 0 of a Jet 4 file; throws OtherFormat for the header of another
// Access format and std::runtime_error("not an Access database file") for bytes that are no header.
Header DecodeHeader(const uint8_t* page0, size_t len);

// Writes the header fields into a page-0 buffer of kPageSize bytes (masking included): the page
// type, the signature and the version, then the masked block.
void EncodeHeader(const Header& h, uint8_t* page0);

}  // namespace jet
