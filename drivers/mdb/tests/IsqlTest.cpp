// Common clients against the driver: the unixODBC command-line client (ANSI functions, UTF-8) and a
// pyodbc script (wide functions).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "Fixtures.h"
#include "SetupHelpers.h"

namespace {

// Runs a client program that loads the driver and returns what it prints (standard error too); sets rc to
// its exit status.
std::string RunClient(std::string cmd, int* rc = nullptr) {
#ifdef HERB_ASAN_RUNTIME
  // The clients are C programs: the C++ runtime is preloaded too, for the sanitizer's hook on exceptions.
  // Leaks are the interpreter's business, not the driver's.
  cmd = "ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD='" HERB_ASAN_RUNTIME " libstdc++.so.6' " + cmd;
#endif
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = ::pclose(p);
  if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Runs isql on the data source with the given input and returns what it prints.
std::string Isql(const std::string& input, const std::string& options) {
  std::string inFile = SandboxPath("isql-input.sql");
  WriteBytes(inFile, input);
  return RunClient("isql VAVEDAR -b " + options + " < '" + inFile + "'");
}

TEST(Isql, ListsTheCategoriesInOrder) {
  std::string path = WriteDatabase("isql.mdb", HerbDatabase());
  // Both tests register the same data source name, so each must point it at its own file before
  // running isql.
  ASSERT_TRUE(RegisterHerbDsn(path, ';'));
  std::string out = Isql("Select TYPE From RK_XYYJC_TYPE order by TYPE \n", "-d'|' -c");
  // The first line is the column heading, which -c asks for; the next test leaves the option out
  // and expects rows only.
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

TEST(Pyodbc, ColumnsAndRowsOfEveryTable) {
  std::string path = WriteDatabase("pyodbc.mdb", HerbDatabase());
  ASSERT_TRUE(RegisterHerbDsn(path, ';'));
  int rc = -1;
  std::string out = RunClient("/usr/bin/python3 '" HERB_PYODBC_CLIENT "'", &rc);
  EXPECT_EQ(rc, 0) << out;
  // Every column's DATA_TYPE reads as the signed -9 (or -10 for memos); every row comes.
  EXPECT_EQ(out,
            "RK_XYYJC_CONTENT 14 -9,-9,-9,-9,-9,-9,-10,-10,-10,-10,-10,-10,-10,-10 11\n"
            "RK_XYYJC_TYPE 1 -9 8\n");
}

}  // namespace
