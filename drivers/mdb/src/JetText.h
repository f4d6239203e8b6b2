// The text of a Jet 4 Text value, decoded without iconv: UCS-2 little-endian, or the compressed form
// (FF FE, then one byte per character below 256, a 0 byte switching to and from two-byte characters).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace mdbodbc {

// Appends the UTF-8 form of the n stored bytes at p to out and returns true, or returns false (out
// unchanged) for a value that libmdb must decode: one that ends inside a character or holds a
// surrogate, U+0000, U+FFFE or U+FFFF.
bool DecodeJetText(const uint8_t* p, size_t n, std::string& out);

}  // namespace mdbodbc
