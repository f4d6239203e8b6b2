// The large generated herb database of the benchmarks: 20,000 herbs in 400 categories (50 each) with
// texts of realistic length, from a fixed seed (every run writes the same file).
#pragma once
#include <chrono>
#include <string>

#include "MdbWriter.h"

namespace largedb {

constexpr int kCategories = 400;
constexpr int kHerbsPerCategory = 50;

mdbw::Database Make(const std::string& password);

// Writes the database in a child process, so that the writer's memory stays out of the caller's
// figures. Returns false, with the reason on stderr, when the file could not be written.
bool WriteInChild(const std::string& path, const std::string& password);

// Measuring: milliseconds between two points of time, and a figure of /proc/self/status in kB
// ("VmHWM" is the peak memory, "VmRSS" the current one); -1 when there is none.
using Clock = std::chrono::steady_clock;
inline double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
long StatusKb(const char* key);

}  // namespace largedb
