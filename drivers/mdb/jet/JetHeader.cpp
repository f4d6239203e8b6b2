#include "JetHeader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace jet {
namespace {

constexpr uint8_t kMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr size_t kMaskStart = 0x18;
constexpr size_t kMaskLen = 0x80;  // 0x18 .. 0x97
constexpr size_t kVersionOffset = 0x14;
constexpr uint32_t kJet4 = 1;
constexpr size_t kCodePageOffset = 0x3C;
constexpr size_t kDbKeyOffset = 0x3E;
constexpr size_t kPasswordOffset = 0x42;
constexpr size_t kPasswordBytes = 40;
constexpr size_t kSortOrderOffset = 0x6E;
constexpr size_t kCreatedOffset = 0x72;
constexpr char kSignature[16] = "Standard Jet DB";  // with its NUL: 16 bytes at offset 4

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The password is additionally masked with the whole days of the creation date.
void PasswordMask(double created, uint8_t mask[4]) {
  // Day 45444.75 gives 45444, which is B184 in hexadecimal, so the mask is 84 B1 00 00.
  double days = std::trunc(created);
  int32_t d = 0;
  // Converting a double outside the int32_t range is undefined, so such a date, or one that is not
  // finite, gives a mask of zeros.
  if (std::isfinite(days) && days > -2147483648.0 && days < 2147483647.0) d = static_cast<int32_t>(days);
  Put32(mask, static_cast<uint32_t>(d));
}

void Mask(uint8_t* page0) {
  Rc4(kMaskKey, sizeof kMaskKey, page0 + kMaskStart, kMaskLen);
}

}  // namespace

void Rc4(const uint8_t* key, size_t keyLen, uint8_t* data, size_t len) {
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
  // An empty key would make i % keyLen divide by zero.
  if (keyLen > 0) {
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
      j = static_cast<uint8_t>(j + s[i] + key[i % keyLen]);
      std::swap(s[i], s[j]);
    }
  }
  // The uint8_t indexes wrap at 256, as the algorithm needs.
  uint8_t i = 0, j = 0;
  for (size_t n = 0; n < len; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
    data[n] ^= s[static_cast<uint8_t>(s[i] + s[j])];
  }
}

Header DecodeHeader(const uint8_t* page0, size_t len) {
  if (page0 == nullptr || len < kMaskStart + kMaskLen || page0[0] != 0 ||
      std::memcmp(page0 + 4, kSignature, sizeof kSignature) != 0)
    throw std::runtime_error("not an Access database file");
  switch (Get32(page0 + kVersionOffset)) {
    case kJet4:
      break;
    case 0:
      throw OtherFormat("Jet 3");
    default:
      throw std::runtime_error("not an Access database file");
  }
  uint8_t buf[kMaskStart + kMaskLen];
  std::memcpy(buf, page0, sizeof buf);
  Mask(buf);
  Header h;
  h.codePage = Get16(buf + kCodePageOffset);
  h.dbKey = Get32(buf + kDbKeyOffset);
  h.sortOrder = Get16(buf + kSortOrderOffset);
  std::memcpy(&h.created, buf + kCreatedOffset, sizeof h.created);
  uint8_t mask[4];
  PasswordMask(h.created, mask);
  for (size_t i = 0; i + 1 < kPasswordBytes; i += 2) {
    char16_t c = static_cast<char16_t>((buf[kPasswordOffset + i] ^ mask[i % 4]) |
                                       ((buf[kPasswordOffset + i + 1] ^ mask[(i + 1) % 4]) << 8));
    if (c == 0) break;
    h.password.push_back(c);
  }
  return h;
}

void EncodeHeader(const Header& h, uint8_t* page0) {
  // Checked before the first write, so a refused password leaves the page untouched.
  if (h.password.size() > kPasswordBytes / 2)
    throw std::runtime_error("the database password is longer than 20 characters");
  page0[0] = 0x00;
  page0[1] = 0x01;
  page0[2] = 0x00;
  page0[3] = 0x00;
  std::memcpy(page0 + 4, kSignature, sizeof kSignature);
  Put32(page0 + kVersionOffset, kJet4);
  // Bytes of the block that no field covers are zero before masking.
  std::memset(page0 + kMaskStart, 0, kMaskLen);
  Put16(page0 + kCodePageOffset, h.codePage);
  Put32(page0 + kDbKeyOffset, h.dbKey);
  uint8_t mask[4];
  PasswordMask(h.created, mask);
  // Unused units are written as masked zeros, which DecodeHeader turns back into the terminator.
  for (size_t i = 0; i < kPasswordBytes; i += 2) {
    char16_t c = i / 2 < h.password.size() ? h.password[i / 2] : u'\0';
    page0[kPasswordOffset + i] = static_cast<uint8_t>(c) ^ mask[i % 4];
    page0[kPasswordOffset + i + 1] = static_cast<uint8_t>(c >> 8) ^ mask[(i + 1) % 4];
  }
  Put16(page0 + kSortOrderOffset, h.sortOrder);
  std::memcpy(page0 + kCreatedOffset, &h.created, sizeof h.created);
  // Has to come last, since every field above is stored unmasked.
  Mask(page0);
}

}  // namespace jet
