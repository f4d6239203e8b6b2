// String and file-name routines: the trimming of values and the folder of a file name.
#include <gtest/gtest.h>

#include "vcl/SysUtils.h"

TEST(SysUtils, TrimRemovesOnlyBytesUpToBlank) {
  struct Case { std::string in, out; };
  const std::string gbk = "\xC8\xCB\xB2\xCE";  // two GBK characters
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {" \t\r\n", ""},
           {std::string("\0\x01 a\x1F", 5), "a"},
           {"  a  b  ", "a  b"},
           {"\tx", "x"},
           {"\x7F", "\x7F"},                  // DEL stays
           {" " + gbk + "\r\n", gbk},         // double-byte characters are never cut
           {"\xA1\x20", "\xA1"},              // a trailing blank after a lead-range byte still goes
       })
    EXPECT_EQ(Trim(c.in), c.out) << c.in;
}

TEST(SysUtils, FolderOfAFileName) {
  struct Case { std::string file, dir, withDelimiter; };
  const std::string gbkDir = "/\xD2\xA9\xBC\xF8";  // a folder with a GBK name
  for (const Case& c : std::vector<Case>{
           {"/opt/herb/herbref", "/opt/herb", "/opt/herb/"},
           {"/herbref", "/", "/"},
           {"herbref", "", "/"},
           {gbkDir + "/herbref", gbkDir, gbkDir + "/"},
           {"/a/b/", "/a/b", "/a/b/"},
       }) {
    EXPECT_EQ(ExtractFileDir(c.file), c.dir) << c.file;
    EXPECT_EQ(IncludeTrailingPathDelimiter(ExtractFileDir(c.file)), c.withDelimiter) << c.file;
  }
  EXPECT_EQ(ExtractFileName("/opt/herb/herbref"), "herbref");
}
