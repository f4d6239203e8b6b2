// The tree view on the screen: node images asked at drawing, clicks, the selection and the node model.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <map>

#include "vcl/ComCtrls.h"

namespace {

// Three images in plain colours: 0 red, 1 green, 2 blue.
const QRgb kImageColors[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

// The handlers of a window that uses the tree.
class Handlers : public TObject {
 public:
  explicit Handlers(TTreeView* tree) : Tree(tree) {}
  // Image 1 for an expanded node with children, 0 collapsed, 2 for a node without children.
  void GetImageIndex(TObject*, TTreeNode* node) {
    // The map makes a zero entry on first access, so a test can read the count of a node that was
    // not asked and get 0.
    ++Asked[node];
    node->SetImageIndex(node->HasChildren() ? (node->Expanded() ? 1 : 0) : 2);
  }
  // Notes what is selected at the moment of the click, so the log tells whether the selection had
  // already moved when OnClick ran.
  void Click(TObject*) { Clicks.push_back(Tree->Selected() ? Tree->Selected()->Text() : "(none)"); }

  TTreeView* Tree;
  std::map<TTreeNode*, int> Asked;
  std::vector<AnsiString> Clicks;
};

// Gives a test a shown tree with k1 (children h1 and h2, collapsed) and k2, its images and its
// handlers, and nothing selected.
class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    images = new TImageList(nullptr);
    // The strip holds three 16 pixel images side by side: pixel x of image i sits in column 16 * i
    // + x, so columns 16 to 31 are green.
    QImage strip(48, 16, QImage::Format_ARGB32);
    for (int i = 0; i < 3; ++i)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) strip.setPixel(16 * i + x, y, kImageColors[i] | 0xFF000000u);
    images->AddImage(strip);
    tree = new TTreeView(nullptr);
    // The handlers keep the tree's pointer for Click, so the tree has to exist first.
    handlers = new Handlers(tree);
    tree->SetImages(images);
    // Both events are connected before the nodes are loaded and the window shown, so the first
    // drawing already finds its images.
    tree->OnGetImageIndex = TTVExpandedEvent(handlers, &Handlers::GetImageIndex);
    tree->OnClick = TNotifyEvent(handlers, &Handlers::Click);
    tree->SetBounds(0, 0, 200, 300);
    // One tab stands for one level: h1 and h2 go under k1, while k1 and k2 are top nodes.
    TStringStream text("k1\r\n\th1\r\n\th2\r\nk2\r\n");
    tree->LoadFromStream(text);
    view = static_cast<QTreeView*>(tree->Widget());
    view->show();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Taking the focus has selected the first node.
    tree->SetSelected(nullptr);
  }
  void TearDown() override {
    // The tree goes first because it was given the images and the handlers and must not outlive
    // them.
    delete tree;
    delete handlers;
    delete images;
  }

  // Follows GetNext through all levels, collapsed ones too, and returns the first match or null.
  // The tests rely on the texts being unique.
  TTreeNode* Node(const char* text) {
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) return n;
    return nullptr;
  }
  // The image drawn on a node's row: the index of the first image colour found along the row.
  int DrawnImage(const QImage& shot, TTreeNode* node) {
    QRect row = view->visualRect(IndexOf(node));
    // visualRect counts from the viewport but the shot covers the whole view with its frame, so
    // the viewport's offset is added to the row's place.
    QPoint origin = view->viewport()->mapTo(view, QPoint(0, 0));
    int y = origin.y() + row.center().y();
    // Scans the middle line of the row from the left and compares colours exactly, without alpha.
    // The node must be on show, as a row under a collapsed parent has no rectangle.
    for (int x = origin.x(); x < origin.x() + view->viewport()->width(); ++x)
      for (int i = 0; i < 3; ++i)
        if ((shot.pixel(x, y) & 0xFFFFFF) == (kImageColors[i] & 0xFFFFFF)) return i;
    return -1;
  }
  // Climbs to the top node and builds the index on the way back. For h2 that is row 0 under the
  // invalid root index (k1), then row 1 under k1.
  QModelIndex IndexOf(TTreeNode* node) {
    QModelIndex parent = node->Parent() ? IndexOf(node->Parent()) : QModelIndex();
    return view->model()->index(node->Index(), 0, parent);
  }
  // A point on the node's text, in the viewport.
  QPoint PointOn(TTreeNode* node) {
    QRect row = view->visualRect(IndexOf(node));
    // The rectangle starts after the branch indent, so 16 pixels pass the image and 6 more reach
    // the text. A press further left could hit the expand mark.
    return QPoint(row.left() + 16 + 6, row.center().y());
  }
  // grab() paints the view anew on each call, which makes the tree ask for its images again.
  QImage Shot() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  TImageList* images = nullptr;
  TTreeView* tree = nullptr;
  Handlers* handlers = nullptr;
  QTreeView* view = nullptr;
};

TEST(TreeViewFocus, TakingTheFocusSelectsTheFirstNode) {
  TTreeView tree(nullptr);
  tree.SetBounds(0, 0, 100, 100);
  tree.Items()->AddChild(nullptr, "a");
  tree.Items()->AddChild(nullptr, "b");
  tree.Widget()->show();
  // Qt gives the keyboard focus only inside an active window, so the test waits for that before it
  // calls setFocus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(tree.Widget()));
  tree.Widget()->setFocus();
  EXPECT_EQ(tree.Selected(), tree.Items()->GetFirstNode());
}

TEST_F(TreeViewTest, ImageIndexIsAskedEveryTimeANodeIsDrawn) {
  TTreeNode* k1 = Node("k1");
  TTreeNode* k2 = Node("k2");
  QImage shot = Shot();
  EXPECT_EQ(DrawnImage(shot, k1), 0);  // collapsed
  EXPECT_EQ(DrawnImage(shot, k2), 2);  // no children
  // The count is kept before a second drawing. An index stored after the first question would
  // leave it unchanged and fail the check below.
  int before = handlers->Asked[k1];
  EXPECT_GT(before, 0);
  Shot();
  EXPECT_GT(handlers->Asked[k1], before);
  EXPECT_EQ(handlers->Asked[Node("h1")], 0);  // not shown

  k1->SetExpanded(true);
  shot = Shot();
  EXPECT_EQ(DrawnImage(shot, k1), 1);
  EXPECT_EQ(DrawnImage(shot, Node("h1")), 2);
  EXPECT_GT(handlers->Asked[Node("h1")], 0);

  // The selected node is drawn with its selected index, 0.
  tree->SetSelected(Node("h2"));
  shot = Shot();
  // GetImageIndex sets just the ordinary index, 2 for h2, so red can come only from the selected
  // index.
  EXPECT_EQ(DrawnImage(shot, Node("h2")), 0);
  EXPECT_EQ(DrawnImage(shot, Node("h1")), 2);
  tree->SetSelected(k1);
  shot = Shot();
  // k1 is expanded and would show 1 if it were not selected.
  EXPECT_EQ(DrawnImage(shot, k1), 0);

  k1->SetExpanded(false);
  tree->SetSelected(k2);
  shot = Shot();
  // The two zeros have different causes: k1 is collapsed, and k2, which has no children, is
  // selected.
  EXPECT_EQ(DrawnImage(shot, k1), 0);
  EXPECT_EQ(DrawnImage(shot, k2), 0);
}

TEST_F(TreeViewTest, ExpandingByTheUserChangesTheNodeAndItsImage) {
  TTreeNode* k1 = Node("k1");
  // A double click as the mouse makes it: a click, then the second press and its release.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOn(k1));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOn(k1));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, PointOn(k1));
  // The view's own expanding must reach the node, since GetImageIndex reads Expanded() from there.
  EXPECT_TRUE(k1->Expanded());
  // The whole double click counts as one OnClick; its second press adds none.
  EXPECT_EQ(handlers->Clicks, std::vector<AnsiString>{"k1"});
  EXPECT_EQ(DrawnImage(Shot(), Node("h1")), 2);
  // The clicks left k1 selected, so the Left key collapses that node.
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_FALSE(k1->Expanded());
}

TEST_F(TreeViewTest, ClickRunsAfterThePressMovedTheSelection) {
  TTreeNode* k1 = Node("k1");
  k1->SetExpanded(true);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOn(Node("h2")));
  ASSERT_EQ(handlers->Clicks.size(), 1u);
  // Nothing was selected before the press, so an OnClick that ran too early would have logged
  // "(none)".
  EXPECT_EQ(handlers->Clicks[0], "h2");
  EXPECT_EQ(tree->Selected(), Node("h2"));
  // A click that leaves the selection where it is runs again.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOn(Node("h2")));
  ASSERT_EQ(handlers->Clicks.size(), 2u);
  EXPECT_EQ(handlers->Clicks[1], "h2");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOn(k1));
  ASSERT_EQ(handlers->Clicks.size(), 3u);
  EXPECT_EQ(handlers->Clicks[2], "k1");
  // A click below the last node keeps the selection and is still a click.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, view->viewport()->height() - 5));
  ASSERT_EQ(handlers->Clicks.size(), 4u);
  EXPECT_EQ(handlers->Clicks[3], "k1");
  // The right button makes no click and moves no selection.
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, PointOn(Node("h1")));
  EXPECT_EQ(handlers->Clicks.size(), 4u);
  EXPECT_EQ(tree->Selected(), k1);
}

TEST_F(TreeViewTest, KeyboardMovesTheSelectionWithoutAClick) {
  Node("k1")->SetExpanded(true);
  tree->SetSelected(Node("k1"));
  std::vector<TTreeNode*> changes;
  struct Spy : TObject {
    std::vector<TTreeNode*>* list;
    void Change(TObject*, TTreeNode* n) { list->push_back(n); }
  } spy;
  // The spy writes through a pointer into the test's own vector, which is compared at the end.
  spy.list = &changes;
  // Connected after k1 was selected, so the list holds just the changes made by the keys.
  tree->OnChange = TTVChangedEvent(&spy, &Spy::Change);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(tree->Selected(), Node("h1"));
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(tree->Selected(), Node("h2"));
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(tree->Selected(), Node("h1"));
  EXPECT_TRUE(handlers->Clicks.empty());
  // One change for one key, in the order of the keys, with the node newly selected; h1 appears
  // twice because Up returns to it.
  EXPECT_EQ(changes, (std::vector<TTreeNode*>{Node("h1"), Node("h2"), Node("h1")}));
  // The spy is a local and is gone before TearDown deletes the tree, so the tree must not keep a
  // handler that points to it.
  tree->OnChange = nullptr;
}

TEST_F(TreeViewTest, LoadingResetsTheViewOnceWithoutSingleInserts) {
  // The spies stay on this one model, so loading has to refill it and not put another in its
  // place.
  QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
  QSignalSpy inserts(view->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removes(view->model(), &QAbstractItemModel::rowsRemoved);
  TStringStream text("a\r\n\tb\r\n\tc\r\nd\r\n\te\r\n");
  tree->LoadFromStream(text);
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(inserts.count(), 0);
  EXPECT_EQ(removes.count(), 0);
  EXPECT_TRUE(view->updatesEnabled());
  // Only a and d are top nodes; b, c and e count under their parents.
  EXPECT_EQ(view->model()->rowCount(QModelIndex()), 2);
  // A failed load resets once too and shows the nodes added before the error.
  TStringStream bad("x\r\n\t\t\ty\r\n");
  // The line of y has three tabs after a line with none, a jump in level that stops the load when
  // x is already in the tree.
  EXPECT_THROW(tree->LoadFromStream(bad), ETreeViewError);
  // The spy goes on counting: one reset from the good load and one from the failed one.
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(view->model()->rowCount(QModelIndex()), 1);
  // Drawing has to be switched on again on the error path too, or the view would stay frozen.
  EXPECT_TRUE(view->updatesEnabled());
}

TEST_F(TreeViewTest, NodesAddedOneByOneAppearAtOnce) {
  TTreeNode* k2 = Node("k2");
  tree->Items()->AddChild(k2, "h3");
  k2->SetExpanded(true);
  EXPECT_EQ(view->model()->rowCount(IndexOf(k2)), 1);
  EXPECT_TRUE(view->isExpanded(IndexOf(k2)));
  EXPECT_EQ(DrawnImage(Shot(), k2), 1);
  // h3 is the last child, so deleting it also collapses k2. Nothing is selected here, so the image
  // follows the handler: from 1 back to 2.
  Node("h3")->Delete();
  EXPECT_FALSE(k2->HasChildren());
  EXPECT_FALSE(k2->Expanded());
  EXPECT_EQ(DrawnImage(Shot(), k2), 2);
}

// The node model alone.
TEST(TreeNodes, CollapsingMovesTheSelectionUpToTheCollapsedNode) {
  TTreeView tree(nullptr);
  TTreeNode* a = tree.Items()->AddChild(nullptr, "a");
  TTreeNode* b = tree.Items()->AddChild(a, "b");
  TTreeNode* c = tree.Items()->AddChild(b, "c");
  // With true the expanding goes down to b as well, which brings c into view before it is
  // selected.
  a->Expand(true);
  EXPECT_TRUE(b->Expanded());
  c->SetSelected(true);
  EXPECT_TRUE(c->Selected());
  b->Collapse(false);
  // c is hidden once b collapses, so the selection goes to b, and a stays open.
  EXPECT_EQ(tree.Selected(), b);
  EXPECT_TRUE(a->Expanded());
  // Collapsing an ancestor of nothing selected keeps the selection.
  TTreeNode* d = tree.Items()->AddChild(nullptr, "d");
  tree.Items()->AddChild(d, "e");
  d->Expand(false);
  d->Collapse(false);
  EXPECT_EQ(tree.Selected(), b);
}

TEST(TreeNodes, OrderAndNavigation) {
  TTreeView tree(nullptr);
  TTreeNodes& items = *tree.Items();
  TTreeNode* b = items.Add(nullptr, "b");
  // AddFirst takes b as a sibling: a becomes the first node of b's level, not a child of b.
  TTreeNode* a = items.AddFirst(b, "a");
  TTreeNode* c = items.Insert(nullptr, "c");
  TTreeNode* b2 = items.AddChild(b, "b2");
  TTreeNode* b1 = items.AddChildFirst(b, "b1");
  // Insert puts the new node in front of the given one, here between b1 and b2. With null, as for
  // c, the node went to the end of the top level.
  TTreeNode* b15 = items.Insert(b2, "b1.5");
  EXPECT_EQ(items.Count(), 6);
  std::vector<TTreeNode*> order;
  for (TTreeNode* n = items.GetFirstNode(); n; n = n->GetNext()) order.push_back(n);
  EXPECT_EQ(order, (std::vector<TTreeNode*>{a, b, b1, b15, b2, c}));
  std::vector<TTreeNode*> back;
  // Going back from c leads to b2, the last node inside b, before b itself; collapsed levels are
  // walked too.
  for (TTreeNode* n = c; n; n = n->GetPrev()) back.push_back(n);
  EXPECT_EQ(back, (std::vector<TTreeNode*>{c, b2, b15, b1, b, a}));
  EXPECT_EQ(b2->Index(), 2);
  EXPECT_EQ(b2->Level(), 1);
  EXPECT_EQ(b2->Parent(), b);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->GetLastChild(), b2);
  EXPECT_EQ(b1->GetNextSibling(), b15);
  EXPECT_EQ(b1->GetPrevSibling(), nullptr);
  EXPECT_TRUE(b2->HasAsParent(b));
  EXPECT_FALSE(b->HasAsParent(b2));
  // Only shown nodes are visible in order.
  EXPECT_EQ(b->GetNextVisible(), c);
  b->SetExpanded(true);
  EXPECT_EQ(b->GetNextVisible(), b1);
  // With b open its last child lies between b and c on the screen.
  EXPECT_EQ(c->GetPrevVisible(), b2);
  // A node without children does not expand.
  a->SetExpanded(true);
  EXPECT_FALSE(a->Expanded());

  b15->SetSelected(true);
  b->Delete();
  // b takes its three children along, so 6 nodes become 2. The selected b1.5 is among them, which
  // leaves no selection, and c moves from index 2 to 1.
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(tree.Selected(), nullptr);
  EXPECT_EQ(c->Index(), 1);
  // The valid indexes are now 0 and 1.
  EXPECT_THROW(items.Item(2), EListError);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(items.GetFirstNode(), nullptr);
}

}  // namespace
