// Edits of a data-source file's text: one section changes, every other byte stays.
#include <gtest/gtest.h>

#include "IniText.h"

namespace mdbodbc {
namespace {

// One edit of the section "Herb": before goes in and after must come out, byte for byte. With
// remove set, values is not used.
struct IniCase {
  const char* name;
  const char* before;
  bool remove;  // else set the values below in section "Herb"
  Attributes values;
  const char* after;
};

class IniEdits : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniEdits, ChangeOneSectionOnly) {
  const IniCase& c = GetParam();
  std::string after = c.remove ? RemoveIniSection(c.before, "Herb") : SetIniValues(c.before, "Herb", c.values);
  EXPECT_EQ(after, c.after);
}

// The section is "[herb]" here while the tests ask for "Herb", so names must match whatever their
// case. It has a note between its values, and a blank line and another note before the next
// header, to show what an edit keeps.
const char* const kFile =
    "; the user's own notes\n"
    "[ODBC]\n"
    "Trace = No\n"
    "\n"
    "[herb]\n"
    "Driver = Old\n"
    "  # a note inside\n"
    "ReadOnly=1\n"
    "\n"
    "# about the next one\n"
    "[Other]\n"
    "DBQ=/x.mdb\n";

// New keys go right after the last value, before the blank line that ends the section. Removal
// runs up to the next header, so the notes before "[Other]" go too.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniEdits,
    ::testing::Values(
        IniCase{"NewSectionAtTheEnd", "[A]\nK=v", false, {{"Driver", "D"}, {"DBQ", "/a b.mdb"}},
                "[A]\nK=v\n\n[Herb]\nDriver=D\nDBQ=/a b.mdb\n"},
        IniCase{"NewSectionInAnEmptyFile", "", false, {{"Driver", "D"}}, "[Herb]\nDriver=D\n"},
        IniCase{"KnownKeysInPlaceNewKeysAfterTheLastValue", kFile, false,
                {{"DRIVER", "New"}, {"PWD", "1-2"}, {"readonly", "0"}},
                "; the user's own notes\n[ODBC]\nTrace = No\n\n[herb]\nDriver=New\n  # a note inside\nReadOnly=0\n"
                "PWD=1-2\n\n# about the next one\n[Other]\nDBQ=/x.mdb\n"},
        IniCase{"SameValuesGiveTheSameText", "[Herb]\nDriver=D\nDBQ=/a.mdb\n", false,
                {{"Driver", "D"}, {"DBQ", "/a.mdb"}}, "[Herb]\nDriver=D\nDBQ=/a.mdb\n"},
        IniCase{"LineEndsOfTheFileKept", "[Herb]\r\nA=1\r\n[B]\r\n", false, {{"A", "2"}, {"C", "3"}},
                "[Herb]\r\nA=2\r\nC=3\r\n[B]\r\n"},
        IniCase{"LastLineWithoutEnd", "[Herb]\nA=1", false, {{"A", "2"}, {"B", "3"}}, "[Herb]\nA=2\nB=3\n"},
        IniCase{"RemoveEverySectionOfTheName", "[Herb]\nA=1\n; c\n[B]\nX=1\n[HERB]\nA=2\n", true, {},
                "[B]\nX=1\n"},
        IniCase{"RemoveKeepsTheRest", kFile, true, {},
                "; the user's own notes\n[ODBC]\nTrace = No\n\n[Other]\nDBQ=/x.mdb\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniText, SectionsAndNamesThatCanBeWritten) {
  EXPECT_TRUE(HasIniSection(kFile, "HERB"));
  EXPECT_TRUE(HasIniSection(kFile, "other"));
  EXPECT_FALSE(HasIniSection(kFile, "Trace"));
  // A header inside a comment line does not count.
  EXPECT_FALSE(HasIniSection("; [Herb]\n", "Herb"));
  EXPECT_TRUE(IsIniName("MaxBufferSize"));
  // Each of these would be read back as something else: "=" ends a key, brackets mark a header,
  // "#" and ";" start a note, and a line end splits the line.
  for (const char* bad : {"", " ", "A=B", "[A", "A]", "#A", ";A", "A\nB"}) EXPECT_FALSE(IsIniName(bad)) << bad;
  EXPECT_TRUE(IsIniValue("a;b=c [d] #e"));
  // A line end in a value would add a Driver line of its own to the section.
  EXPECT_FALSE(IsIniValue("a\nDriver=x"));
  EXPECT_FALSE(IsIniValue("a\r"));
}

}  // namespace
}  // namespace mdbodbc
