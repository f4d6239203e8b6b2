// The large generated herb database of the benchmarks: by default 20,000 herbs in 400 categories (50
// each) with texts of realistic length, from a fixed seed (every run writes the same file); and the
// reference scans that the benchmarks print beside their figures.
#pragma once
#include <chrono>
#include <string>

#include "MdbWriter.h"

namespace largedb {

constexpr int kHerbsPerCategory = 50;

// How many categories of kHerbsPerCategory herbs a database has.
struct Shape {
  int categories = 400;
  int Herbs() const { return categories * kHerbsPerCategory; }
};
// The shape asked for on a benchmark's command line: the number of herbs (rounded to whole
// categories, at least one), 20,000 when none is given; 0 herbs gives the tables without rows.
Shape ShapeFromArgs(int argc, char** argv);

mdbw::Database Make(const std::string& password, const Shape& shape);

// Writes the database in a child process, so that the writer's memory stays out of the caller's
// figures. Returns false, with the reason on stderr, when the file could not be written.
bool WriteInChild(const std::string& path, const std::string& password, const Shape& shape);

// The reference scans. Reading the whole file (warm cache); returns the bytes read.
size_t ReadWholeFile(const std::string& path);
// One libmdb scan of both tables with only the tree's columns bound (category name; herb category
// and name), or with every column bound; returns the rows read.
size_t LibmdbScan(const std::string& path, bool treeColumnsOnly);

// Measuring: milliseconds between two points of time, and a figure of /proc/self/status in kB
// ("VmHWM" is the peak memory, "VmRSS" the current one); -1 when there is none.
using Clock = std::chrono::steady_clock;
inline double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
long StatusKb(const char* key);

}  // namespace largedb
