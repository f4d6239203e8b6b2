// The unixODBC command-line client against the driver (ANSI functions, UTF-8).
#include <gtest/gtest.h>

#include <cstdio>

#include "Fixtures.h"
#include "SetupHelpers.h"

namespace {

// Runs isql on the data source with the given input and returns what it prints.
std::string Isql(const std::string& input, const std::string& options) {
  std::string inFile = SandboxPath("isql-input.sql");
  WriteBytes(inFile, input);
  std::string cmd = "isql VAVEDAR -b " + options + " < '" + inFile + "' 2>&1";
#ifdef HERB_ASAN_RUNTIME
  // isql is a C program: the C++ runtime is preloaded too, for the sanitizer's hook on exceptions.
  cmd = "LD_PRELOAD='" HERB_ASAN_RUNTIME " libstdc++.so.6' " + cmd;
#endif
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST(Isql, ListsTheCategoriesInOrder) {
  std::string path = WriteDatabase("isql.mdb", HerbDatabase());
  ASSERT_TRUE(RegisterHerbDsn(path, ';'));
  std::string out = Isql("Select TYPE From RK_XYYJC_TYPE order by TYPE \n", "-d'|' -c");
  EXPECT_EQ(out,
            "TYPE\n安神药\n补虚药\n化痰止咳平喘药\n活血化瘀药\n解表药\n理气药\n清热药\n泻下药\n");
}

TEST(Isql, ShowsTablesHerbsAndErrors) {
  std::string path = WriteDatabase("isql2.mdb", HerbDatabase());
  ASSERT_TRUE(RegisterHerbDsn(path, ';'));
  std::string out = Isql("help\n", "-d'|'");
  EXPECT_NE(out.find("RK_XYYJC_CONTENT"), std::string::npos) << out;
  // The columns of a table (SQLColumns): name, type -9 and size of each.
  out = Isql("help RK_XYYJC_TYPE\n", "-d'|'");
  EXPECT_NE(out.find("|RK_XYYJC_TYPE|TYPE|-9|VARCHAR|"), std::string::npos) << out;
  out = Isql("select 药物名称 from RK_XYYJC_CONTENT where TYPE='补虚药' order by 药物名称\n", "-d'|'");
  EXPECT_EQ(out, "当归\n甘草\n黄芪\n人参\n");
  out = Isql("select * from NOPE\n", "-3 -v");
  EXPECT_NE(out.find("42S02"), std::string::npos) << out;
  EXPECT_NE(out.find("Table 'NOPE' not found"), std::string::npos) << out;
}

}  // namespace
