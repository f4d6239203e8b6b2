// The layout of the pages of a Jet 4 file after page 0, as the driver's checks and the writer share it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "JetHeader.h"

namespace jet {

constexpr size_t kDataHeader = 14;                           // data and long-value pages: before the row table
constexpr uint32_t kCatalogPage = 2;                         // the catalog's table definition
constexpr uint32_t kPagesPerMapPage = (kPageSize - 4) * 8;   // a usage-map page: its bitmap after a 4-byte header
constexpr size_t kMaxLongValue = 0x3FFFFFFF;                 // 1 GB, the longest long value

}  // namespace jet
