// Loading a tree view from tab-indented text.
#include <gtest/gtest.h>


#include "vcl/ComCtrls.h"

namespace {

// The tree as one "level:text" entry per node, in tree order.
std::string Dump(const TTreeNodes& nodes) {
  // GetNext goes down into children before siblings, so the levels alone show the structure. A
  // node with empty text still gives an entry, such as "0:".
  std::string out;
  for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(n->Level()) + ":" + n->Text();
  }
  return out;
}

// The text is a std::string so that it can hold NUL characters. When an error is expected, tree
// lists the nodes that remain after the failed load.
struct TextCase {
  const char* name;
  std::string text;
  const char* tree;
  const char* error;  // nullptr when the text loads
};

class TreeTextTest : public ::testing::TestWithParam<TextCase> {
 protected:
  // Creates the tree on first use and returns the same one afterwards; TearDown may delete a null
  // pointer when no test asked for it.
  TTreeView* Tree() {
    if (!tree) tree = new TTreeView(nullptr);
    return tree;
  }
  void TearDown() override { delete tree; }
  TTreeView* tree = nullptr;
};

using namespace std::string_literals;

// Each leading tab or blank counts as one level, and a line may lie at most one level below the
// line before it. The first line becomes a root whatever its indent: in "\t\ta\n\t\tb\n" a gets
// level 0, so b at level 2 is refused. The s suffix keeps the text after an embedded NUL, which a
// plain literal would lose.
const TextCase kCases[] = {
    {"crlf", "a\r\n\tb\r\n\tc\r\nd\r\n", "0:a 1:b 1:c 0:d", nullptr},
    {"cr_alone", "a\r\tb\rc", "0:a 1:b 0:c", nullptr},
    {"lf_alone", "a\n\tb\nc\n", "0:a 1:b 0:c", nullptr},
    {"mixed_breaks", "a\r\n\tb\r\tc\n\td", "0:a 1:b 1:c 1:d", nullptr},
    {"lf_cr_is_two_breaks", "a\n\rb", "0:a 0: 0:b", nullptr},
    {"nul_ends_text", "a\r\n\tb\0\tc\r\nd\r\n"s, "0:a 1:b", nullptr},
    {"nul_first", "\0a"s, "", nullptr},
    {"no_final_break", "a\r\nb", "0:a 0:b", nullptr},
    {"final_break_adds_no_line", "a\r\n", "0:a", nullptr},
    {"empty_text", "", "", nullptr},
    {"single_break_is_one_empty_line", "\r\n", "0:", nullptr},
    {"empty_lines_stay", "a\r\n\r\n\r\nb\r\n", "0:a 0: 0: 0:b", nullptr},
    {"tab_alone_is_empty_child", "a\r\n\t\r\n", "0:a 1:", nullptr},
    {"deeper_levels", "a\n\tb\n\t\tc\n\t\t\td\n", "0:a 1:b 2:c 3:d", nullptr},
    {"blanks_count_as_levels", "a\n b\n \tc\n\t  d", "0:a 1:b 2:c 3:d", nullptr},
    {"inner_blanks_and_tabs_kept", "a b\n\tc\td \n", "0:a b 1:c\td ", nullptr},
    {"first_line_deeper_is_root", "\t\ta\n\tb\n", "0:a 1:b", nullptr},
    {"first_line_deeper_then_same_level", "\t\ta\n\t\tb\n", "0:a", "Invalid level (2) for item \"b\""},
    {"shallower_to_root", "a\n\tb\n\t\tc\nd", "0:a 1:b 2:c 0:d", nullptr},
    {"shallower_to_middle", "a\n\tb\n\t\tc\n\td\n\t\te", "0:a 1:b 2:c 1:d 2:e", nullptr},
    {"two_levels_deeper", "a\n\tb\n\t\t\tc\nd\n", "0:a 1:b", "Invalid level (3) for item \"c\""},
    {"error_text_without_leading_blanks", "a\n \t x y\n", "0:a", "Invalid level (3) for item \"x y\""},
    {"gbk_texts",
     "\xB8\xF9\r\n\t\xD2\xB6\xD7\xD3\r\n",  // root and leaf in GBK
     "0:\xB8\xF9 1:\xD2\xB6\xD7\xD3", nullptr},
};

TEST_P(TreeTextTest, LoadsByTheLineRules) {
  const TextCase& c = GetParam();
  TTreeView* tv = Tree();
  // No expected tree contains this node, so it must be gone after a failed load or an empty text
  // as well.
  tv->Items()->AddChild(nullptr, "old");  // deleted by the load
  TStringStream stream(c.text);
  if (c.error) {
    try {
      tv->LoadFromStream(stream);
      FAIL() << "no error";
    } catch (const ETreeViewError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  } else {
    tv->LoadFromStream(stream);
  }
  EXPECT_EQ(Dump(*tv->Items()), c.tree);
  const std::string tree = c.tree;
  // No text in the table contains a colon, so the colons in the expected tree count its nodes.
  EXPECT_EQ(tv->Items()->Count(), std::count(tree.begin(), tree.end(), ':'));
  // Also checked after an error: a failed load must not leave the nodes in update mode.
  EXPECT_EQ(tv->Items()->Updating(), false);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TreeText, ReadsFromTheStreamPositionToItsEnd) {
  TTreeView tv(nullptr);
  TStringStream stream("skipped\r\nx\r\n\ty\r\n");
  // "skipped" and its line break take 9 bytes, so reading starts at x.
  stream.SetPosition(9);
  tv.LoadFromStream(stream);
  EXPECT_EQ(Dump(*tv.Items()), "0:x 1:y");
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(TreeText, ChildrenFollowTheirParentsInOrder) {
  TTreeView tv(nullptr);
  TStringStream stream("k1\r\n\th1\r\n\th2\r\nk2\r\nk3\r\n\th3\r\n");
  tv.LoadFromStream(stream);
  TTreeNodes& items = *tv.Items();
  // The lines below follow node pointers without null checks, so a wrong count stops the test
  // here.
  ASSERT_EQ(items.Count(), 6);
  TTreeNode* k1 = items.GetFirstNode();
  ASSERT_EQ(k1->Count(), 2);
  EXPECT_EQ(k1->Item(1)->Text(), "h2");
  EXPECT_EQ(k1->Item(1)->Parent(), k1);
  TTreeNode* k2 = k1->GetNextSibling();
  EXPECT_EQ(k2->Text(), "k2");
  // k3 has a child but k2 does not, so h3 must hang under the line just before it.
  EXPECT_FALSE(k2->HasChildren());
  EXPECT_EQ(k2->GetNextSibling()->GetFirstChild()->Text(), "h3");
  EXPECT_EQ(items.Item(5)->Text(), "h3");
  // The absolute index counts nodes in tree order: k1 0, h1 1, h2 2, k2 3, k3 4, h3 5.
  EXPECT_EQ(items.Item(5)->AbsoluteIndex(), 5);
  // Loading sets text and level only; nodes stay collapsed with image 0, and nothing gets
  // selected.
  for (TTreeNode* n = items.GetFirstNode(); n; n = n->GetNext()) {
    EXPECT_FALSE(n->Expanded());
    EXPECT_EQ(n->ImageIndex(), 0);
    EXPECT_EQ(n->SelectedIndex(), 0);
  }
  EXPECT_EQ(tv.Selected(), nullptr);
}

}  // namespace
