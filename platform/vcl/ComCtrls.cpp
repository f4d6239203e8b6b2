/*
 * Keeps a tree of text nodes and shows it in a Qt tree view, and lays out and paints tool bars and
 * status bars. The nodes own the text, expansion and selection; a Qt model reads them directly,
 * and changes made by code travel through TTreeNodes::Notify to the control and on to the model
 * and view. What the user does comes back through the view's signals, and the view's FSyncing flag
 * keeps one direction from echoing into the other. The bars hold plain fields, and their setters
 * ask for a new layout or a repaint. The last function registers the properties by name.
 */
#include "vcl/ComCtrls.h"

#include <QAbstractItemModel>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "win/CodePage.h"

// ---- tree nodes ----

TTreeNode::~TTreeNode() {
  // Frees the whole subtree but neither unlinks the node from its parent nor corrects the count or
  // the selection; TTreeNodes::Delete and Clear do that around the deletion.
  for (TTreeNode* child : FChildren) delete child;
}

void TTreeNode::SetText(const AnsiString& text) {
  if (text == FText) return;
  FText = text;
  FOwner->Notify([this](TTreeNodesView& v) { v.NodeChanged(this); });
}

// All roots are children of a hidden top node, which callers never get to see here: a root's
// Parent() is nullptr although its FParent is set.
TTreeNode* TTreeNode::Parent() const { return FParent == FOwner->FTop ? nullptr : FParent; }

void TTreeNode::SetHasChildren(bool value) {
  if (value == FHasChildren) return;
  FHasChildren = value;
  FOwner->Notify([this](TTreeNodesView& v) { v.NodeChanged(this); });
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return FChildren[static_cast<size_t>(index)];
}

// Counts the nodes before this one in display order, collapsed branches included. With root A, its
// children B and C, and a second root D, the index of D is 3. The cost grows with the position.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (const TTreeNode* n = GetPrev(); n; n = n->GetPrev()) ++index;
  return index;
}

// A root has level 0 and its children level 1; the hidden top node is not counted.
int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* n = FParent; n != FOwner->FTop; n = n->FParent) ++level;
  return level;
}

void TTreeNode::SetExpanded(bool expanded) {
  // A node without children cannot be expanded, so Expand(true) can run over leaves without
  // marking them.
  if (expanded && !HasChildren()) return;
  if (expanded == FExpanded) return;
  FExpanded = expanded;
  // A collapse would hide a selected descendant, so the selection moves up to this node first, and
  // only then is the view told to fold it.
  if (!expanded && FOwner->FSelected && FOwner->FSelected->HasAsParent(this)) FOwner->SetSelected(this);
  FOwner->Notify([this](TTreeNodesView& v) { v.NodeExpandedChanged(this); });
}

void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (TTreeNode* child : FChildren) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse)
    for (TTreeNode* child : FChildren) child->Collapse(true);
}

bool TTreeNode::Selected() const { return FOwner->FSelected == this; }

void TTreeNode::SetSelected(bool selected) {
  // Deselecting a node that is not the selected one does nothing, so it cannot clear another
  // node's selection.
  if (selected)
    FOwner->SetSelected(this);
  else if (Selected())
    FOwner->SetSelected(nullptr);
}

// Tells whether all ancestors are expanded, not whether the node is scrolled into view.
bool TTreeNode::IsVisible() const {
  for (const TTreeNode* n = Parent(); n; n = n->Parent())
    if (!n->Expanded()) return false;
  return true;
}

void TTreeNode::SetImageIndex(int index) {
  // No notice: the image is asked for every time the node is drawn.
  FImageIndex = index;
}

void TTreeNode::SetSelectedIndex(int index) { FSelectedIndex = index; }

void TTreeNode::SetStateIndex(int index) { FStateIndex = index; }

// Siblings are found through FIndex rather than by a search, so each insertion and removal has to
// renumber the siblings that follow.
TTreeNode* TTreeNode::GetNextSibling() const {
  size_t next = static_cast<size_t>(FIndex) + 1;
  return next < FParent->FChildren.size() ? FParent->FChildren[next] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  return FIndex > 0 ? FParent->FChildren[static_cast<size_t>(FIndex) - 1] : nullptr;
}

// Next in display order, collapsed branches included: the first child, otherwise the next sibling
// of the nearest node on the way up that has one. From the last child of A it climbs to A and
// returns A's next sibling.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n && n != FOwner->FTop; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// The mirror of GetNext: the last, deepest descendant of the previous sibling, or the parent when
// there is no such sibling.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* n = GetPrevSibling();
  if (!n) return Parent();
  while (!n->FChildren.empty()) n = n->FChildren.back();
  return n;
}

// Like GetNext, but a collapsed node is passed without entering its children. A node hidden under
// a collapsed ancestor has no visible neighbours and gives nullptr.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (!IsVisible()) return nullptr;
  if (Expanded()) return FChildren.empty() ? nullptr : FChildren.front();
  for (const TTreeNode* n = this; n && n != FOwner->FTop; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  if (!IsVisible()) return nullptr;
  // The descent stops at the first collapsed node, because its children are not shown.
  TTreeNode* n = GetPrevSibling();
  if (!n) return Parent();
  while (n->Expanded() && !n->FChildren.empty()) n = n->FChildren.back();
  return n;
}

// Tests every ancestor, not just the direct parent; a node does not count as its own ancestor.
bool TTreeNode::HasAsParent(const TTreeNode* ancestor) const {
  if (!ancestor) return false;
  for (const TTreeNode* n = Parent(); n; n = n->Parent())
    if (n == ancestor) return true;
  return false;
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

void TTreeNode::Delete() { FOwner->Delete(this); }

// Removes from the back, so that no remaining sibling needs a new index. Each child goes through
// TTreeNodes::Delete and so gives its own pair of notices.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
}

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : FTreeView(owner), FTop(new TTreeNode(this)) {}

TTreeNodes::~TTreeNodes() {
  // Without a view, nothing that happens while the nodes are being destroyed can send a notice to
  // the control.
  FView = nullptr;
  delete FTop;
}

// Walks from the first node on each call, so a loop over all indexes takes quadratic time; GetNext
// visits the same nodes in the same order in linear time.
TTreeNode* TTreeNodes::Item(int index) const {
  if (index < 0 || index >= FCount) throw EListError(Format("List index out of bounds (%d)", index));
  TTreeNode* n = GetFirstNode();
  while (index-- > 0) n = n->GetNext();
  return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return FTop->GetFirstChild(); }

// Appends after the last node on the sibling's level, not directly after the sibling; with nullptr
// it appends a root.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& s) {
  TTreeNode* parent = sibling ? sibling->FParent : FTop;
  return InsertAt(parent, parent->Count(), s);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const AnsiString& s) {
  return InsertAt(sibling ? sibling->FParent : FTop, 0, s);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& s) {
  TTreeNode* p = parent ? parent : FTop;
  return InsertAt(p, p->Count(), s);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const AnsiString& s) {
  return InsertAt(parent ? parent : FTop, 0, s);
}

// Places the new node directly before the sibling, which moves up by one index; with nullptr it
// appends a root.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const AnsiString& s) {
  if (!sibling) return InsertAt(FTop, FTop->Count(), s);
  return InsertAt(sibling->FParent, sibling->FIndex, s);
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, int index, const AnsiString& s) {
  if (parent->FOwner != this) throw ETreeViewError("Invalid tree node");
  // The view must hear of the insertion while the child list is still unchanged, because Qt
  // compares the row count before and after. NodesEndInsert follows only once the list and the
  // indexes are complete.
  Notify([parent, index](TTreeNodesView& v) { v.NodesBeginInsert(parent, index); });
  auto* node = new TTreeNode(this);
  node->FParent = parent;
  node->FText = s;
  parent->FChildren.insert(parent->FChildren.begin() + index, node);
  // Renumbers the new node and those after it: inserting at 1 among three children sets the
  // indexes 1, 2 and 3.
  for (size_t i = static_cast<size_t>(index); i < parent->FChildren.size(); ++i)
    parent->FChildren[i]->FIndex = static_cast<int>(i);
  ++FCount;
  Notify([](TTreeNodesView& v) { v.NodesEndInsert(); });
  return node;
}

// Takes a whole subtree out of the count and clears the selection if it lies in there. It sends no
// selection notice, and it must run while the nodes still exist.
void TTreeNodes::Forget(TTreeNode* node) {
  --FCount;
  if (FSelected == node) FSelected = nullptr;
  for (TTreeNode* child : node->FChildren) Forget(child);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node || node == FTop || node->FOwner != this) return;
  // The notice reads the node's parent and index, so it has to come before the node is unlinked.
  // The matching end notice is sent when the node is gone and its siblings are renumbered.
  Notify([node](TTreeNodesView& v) { v.NodesBeginRemove(node); });
  TTreeNode* parent = node->FParent;
  parent->FChildren.erase(parent->FChildren.begin() + node->FIndex);
  // The removed node still holds its old index, which is now the place of the first sibling to be
  // renumbered.
  for (size_t i = static_cast<size_t>(node->FIndex); i < parent->FChildren.size(); ++i)
    parent->FChildren[i]->FIndex = static_cast<int>(i);
  Forget(node);
  delete node;
  // A parent that lost its last child must not stay marked as expanded, or it would open by itself
  // when it gets children again.
  if (parent != FTop && parent->FChildren.empty()) parent->FExpanded = false;
  Notify([](TTreeNodesView& v) { v.NodesEndRemove(); });
}

void TTreeNodes::Clear() {
  if (FTop->FChildren.empty()) return;
  // The reset begins before any node is freed, because Qt's indexes carry pointers to the nodes.
  // The hidden top node stays and only loses its children.
  BeginUpdate();
  for (TTreeNode* root : FTop->FChildren) delete root;
  FTop->FChildren.clear();
  FCount = 0;
  FSelected = nullptr;
  EndUpdate();
}

void TTreeNodes::SetSelected(TTreeNode* node) {
  // A node of another tree is ignored; nullptr clears the selection.
  if (node && node->FOwner != this) return;
  if (node == FSelected) return;
  // Stored before the notice, so that an OnChange handler already reads the new selection.
  FSelected = node;
  Notify([node](TTreeNodesView& v) { v.NodeSelectedChanged(node); });
}

// Calls may be nested: only the outermost BeginUpdate starts the reset of the view, and only the
// EndUpdate that brings the count back to 0 finishes it.
void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0 && FView) FView->NodesBeginReset();
}

void TTreeNodes::EndUpdate() {
  // An EndUpdate without a BeginUpdate changes nothing, so the count never becomes negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FView) FView->NodesEndReset();
}

// During an update, notices are dropped, not queued; the reset at the end makes the view read
// everything afresh. A selection made within an update therefore raises no OnChange.
void TTreeNodes::Notify(const std::function<void(TTreeNodesView&)>& notice) {
  if (FView && FUpdateCount == 0) notice(*FView);
}

void TTreeNodes::LoadFromText(const AnsiString& text) {
  // Ends the update in a destructor, so that the view also comes back to life when a badly
  // indented line raises an exception halfway.
  struct Update {
    TTreeNodes& nodes;
    explicit Update(TTreeNodes& n) : nodes(n) { nodes.BeginUpdate(); }
    ~Update() { nodes.EndUpdate(); }
  } update(*this);
  Clear();
  TTreeNode* last = nullptr;
  for (const AnsiString& line : SplitLines(text)) {
    // Each leading tab or space counts as one level, and the rest of the line is the node's text.
    size_t level = 0;
    while (level < line.size() && (line[level] == '\t' || line[level] == ' ')) ++level;
    AnsiString nodeText = line.substr(level);
    // The first line always becomes a root, however far it is indented.
    if (!last) {
      last = AddChild(nullptr, nodeText);
      continue;
    }
    const int lastLevel = last->Level();
    const int lineLevel = static_cast<int>(level);
    // The level is compared with that of the node added last. For the lines A, tab B, tab tab C,
    // D, the node C has level 2; D has level 0, so the walk goes from C over B to A, and D is
    // added beside A. A line may go only one level deeper than the one before it: from level 0 to
    // level 2 raises ETreeViewError, and the nodes read so far remain.
    if (lineLevel == lastLevel) {
      last = Add(last, nodeText);
    } else if (lineLevel == lastLevel + 1) {
      last = AddChild(last, nodeText);
    } else if (lineLevel < lastLevel) {
      TTreeNode* sibling = last;
      while (sibling->Level() > lineLevel) sibling = sibling->Parent();
      last = Add(sibling, nodeText);
    } else {
      throw ETreeViewError(Format("Invalid level (%d) for item \"%s\"", lineLevel, nodeText.c_str()));
    }
  }
}

// ---- tree view: the Qt side ----

namespace {

// Runs a Qt call that would report back through the view's signals without hearing it.
class Guard {
 public:
  // Remembers the earlier value and puts it back, so that guards on the same flag can be nested
  // without the inner one clearing it too soon.
  explicit Guard(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~Guard() { FFlag = FOld; }

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// Presents the nodes to Qt without copying them: each valid index carries a pointer to its node,
// and the invalid index stands for the hidden top node. An index is thus only usable while its
// node exists, which is why nodes are removed between begin and end notices.
class TTreeViewModel : public QAbstractItemModel {
 public:
  TTreeViewModel(TCustomTreeView* tree, QObject* parent) : QAbstractItemModel(parent), FTree(tree) {}
  ~TTreeViewModel() override {
    // The model belongs to the view widget and can go before the control does; clearing FModel
    // makes the control's later calls skip the view.
    if (FTree) FTree->FModel = nullptr;
  }
  // The tree view goes away first: the model becomes empty.
  void Detach() {
    // The pointer is cleared inside a reset, so that Qt discards its indexes; from then on the
    // structure queries report an empty tree.
    beginResetModel();
    FTree = nullptr;
    endResetModel();
  }

  static TTreeNode* Node(const QModelIndex& index) { return static_cast<TTreeNode*>(index.internalPointer()); }
  QModelIndex IndexOf(TTreeNode* node) const {
    if (!FTree || !node || node == FTree->Items()->Top()) return QModelIndex();
    return createIndex(node->Index(), 0, node);
  }
  TTreeNode* ParentOf(const QModelIndex& index) const {
    return index.isValid() ? Node(index) : FTree->Items()->Top();
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (!FTree || column != 0 || row < 0) return QModelIndex();
    TTreeNode* p = ParentOf(parent);
    if (row >= p->Count()) return QModelIndex();
    return createIndex(row, 0, p->Item(row));
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!FTree || !child.isValid()) return QModelIndex();
    TTreeNode* p = Node(child)->Parent();
    return p ? createIndex(p->Index(), 0, p) : QModelIndex();
  }
  int rowCount(const QModelIndex& parent) const override {
    // By Qt's convention only the first column has children.
    if (!FTree || parent.column() > 0) return 0;
    return ParentOf(parent)->Count();
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  bool hasChildren(const QModelIndex& parent) const override {
    if (!FTree) return false;
    return parent.isValid() ? Node(parent)->HasChildren() : FTree->Items()->Count() > 0;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!FTree || !index.isValid()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return ToQString(Node(index)->Text());
    return QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  // Wrappers of the protected notices.
  void BeginInsert(TTreeNode* parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
  void EndInsert() { endInsertRows(); }
  void BeginRemove(TTreeNode* node) { beginRemoveRows(IndexOf(node->Parent()), node->Index(), node->Index()); }
  void EndRemove() { endRemoveRows(); }
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void Changed(TTreeNode* node) {
    QModelIndex i = IndexOf(node);
    emit dataChanged(i, i);
  }

  TCustomTreeView* FTree;
};

class TTreeViewDelegate : public QStyledItemDelegate {
 public:
  TTreeViewDelegate(TCustomTreeView* tree, QObject* parent) : QStyledItemDelegate(parent), FTree(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TTreeNode* node = TTreeViewModel::Node(index);
    if (!node) return;
    const QWidget* view = option.widget;
    // The selection is taken from the node and not from Qt's option state, so the painting follows
    // the nodes even if the view has not caught up.
    const bool selected = node->Selected();
    const bool focused = view && view->hasFocus();
    int x = option.rect.x();
    if (TCustomImageList* images = FTree->Images()) {
      int image = FTree->DrawnImageIndex(node, selected);
      // The image is centred in the row: 16 pixels high in a row of 18, it starts 1 pixel down.
      // The extra pixel added to x separates it from the text box.
      images->Draw(*painter, x, option.rect.y() + (option.rect.height() - images->Height()) / 2, image);
      x += images->Width() + 1;
    }
    QFontMetrics fm(option.font);
    QString text = ToQString(node->Text());
    // The box allows 2 pixels on each side of the text; sizeHint adds the same 4 pixels, and the
    // two must stay equal or the text would be cut off.
    QRect box(x, option.rect.y(), fm.horizontalAdvance(text) + 4, option.rect.height());
    QColor textColor = ToQColor(FTree->Font()->Color());
    // Without the focus the selection turns to the button colours, or is not drawn at all if
    // HideSelection is on.
    if (selected && (focused || !FTree->HideSelection())) {
      painter->fillRect(box, ToQColor(focused ? clHighlight : clBtnFace));
      textColor = ToQColor(focused ? clHighlightText : clBtnText);
    }
    painter->setFont(option.font);
    painter->setPen(textColor);
    painter->drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (selected && focused) {
      QPen pen(ToQColor(clBlack), 1, Qt::DotLine);
      painter->setPen(pen);
      painter->setBrush(Qt::NoBrush);
      // A one-pixel pen draws the right and bottom lines one pixel outside the given rectangle,
      // hence the reduction.
      painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TTreeNode* node = TTreeViewModel::Node(index);
    QFontMetrics fm(option.font);
    int imageWidth = 0, imageHeight = 0;
    if (TCustomImageList* images = FTree->Images()) {
      imageWidth = images->Width() + 1;
      imageHeight = images->Height();
    }
    // The height is rounded down to an even number: a 16-pixel image gives 18, while a 13-pixel
    // font without images gives 15 and so 14. It does not depend on the node, as the view's
    // uniform row heights require.
    int height = std::max(fm.height() + 2, imageHeight + 2) & ~1;
    int width = imageWidth + (node ? fm.horizontalAdvance(ToQString(node->Text())) : 0) + 4;
    return QSize(width, height);
  }

 private:
  TCustomTreeView* FTree;
};

// The selection covers the node's text only, never the lines and buttons before it.
class TTreeViewStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ItemView_ShowDecorationSelected) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

class TTreeViewWidget : public QTreeView {
 public:
  explicit TTreeViewWidget(TCustomTreeView* tree) : FTree(tree) {
    // setStyle does not take ownership, so the style is made a child of the widget and goes with
    // it.
    auto* style = new TTreeViewStyle;
    style->setParent(this);
    setStyle(style);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setAnimated(false);
    setAllColumnsShowFocus(false);
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Sunken);
    setItemDelegate(new TTreeViewDelegate(tree, this));
  }

  bool Painting() const { return FPainting; }
  // True while the nodes and the view are being brought into line; the signal handlers return at
  // once then, so a change made by code is not taken for one by the user.
  bool FSyncing = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    // Painting calls the image events, whose handlers may change a node. NodeChanged checks this
    // flag and stays silent, since reporting the change would ask for another repaint from within
    // the repaint.
    Guard painting(FPainting);
    QTreeView::paintEvent(event);
  }

  void mousePressEvent(QMouseEvent* event) override {
    FClickPending = event->button() == Qt::LeftButton;
    // Qt handles the press first, so that the selection has already moved when the MouseDown
    // handler runs.
    QTreeView::mousePressEvent(event);
    QPoint p = event->position().toPoint();
    TMouseButton button = MouseButtonOf(event->button());
    TShiftState shift = ShiftStateOf(event);
    TCustomTreeView* tree = FTree;
    DispatchEvent([tree, button, shift, p] { tree->MouseDown(button, shift, p.x(), p.y()); });
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    QTreeView::mouseReleaseEvent(event);
    QPoint p = event->position().toPoint();
    TMouseButton button = MouseButtonOf(event->button());
    TShiftState shift = ShiftStateOf(event);
    TCustomTreeView* tree = FTree;
    // The press has moved the selection already: the click sees the node under the mouse.
    const bool click = event->button() == Qt::LeftButton && FClickPending;
    FClickPending = false;
    // The Click handler may destroy the control and this widget with it; MouseUp is sent only if
    // the widget is still there.
    QPointer<QWidget> self(this);
    if (click) DispatchEvent([tree] { tree->Click(); });
    if (self) DispatchEvent([tree, button, shift, p] { tree->MouseUp(button, shift, p.x(), p.y()); });
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // The second press of a double click is no click.
    FClickPending = false;
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
      TCustomTreeView* tree = FTree;
      DispatchEvent([tree] { tree->DblClick(); });
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    // Dragging over the nodes moves no selection.
    QPoint p = event->position().toPoint();
    TShiftState shift = ShiftStateOf(event);
    TCustomTreeView* tree = FTree;
    DispatchEvent([tree, shift, p] { tree->MouseMove(shift, p.x(), p.y()); });
  }

  void focusInEvent(QFocusEvent* event) override {
    QTreeView::focusInEvent(event);
    // Taking the focus without a selected node selects the first shown node.
    if (!FTree->Selected()) {
      if (TTreeNode* first = FTree->Items()->GetFirstNode()) {
        TCustomTreeView* tree = FTree;
        DispatchEvent([tree, first] { tree->SetSelected(first); });
      }
    }
    // The selected node is drawn differently with and without the focus, so gaining or losing it
    // needs a repaint.
    viewport()->update();
  }

  void focusOutEvent(QFocusEvent* event) override {
    QTreeView::focusOutEvent(event);
    viewport()->update();
  }

  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    // A click on the empty area below the nodes keeps the selection. Releases, moves and presses
    // of other buttons keep it too, so a right click does not select the node under it.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    if (event && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove))
      return QItemSelectionModel::NoUpdate;
    if (event && event->type() == QEvent::MouseButtonPress &&
        static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton)
      return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }

  // Dotted lines from each node to its parent's line and a boxed + or - on each node with children.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
    TTreeNode* node = TTreeViewModel::Node(index);
    if (!node) return;
    const int indent = indentation();
    // With lines at the roots, a node of level 2 has three columns; without them it has two, and a
    // root has none and draws nothing.
    const int offset = rootIsDecorated() ? 0 : 1;  // a root has a column only with lines at the roots
    const int columns = node->Level() + 1 - offset;
    if (columns <= 0) return;
    const int right = rect.right() + 1;
    const int top = rect.top(), bottom = rect.bottom() + 1, midY = top + rect.height() / 2;
    const QColor lineColor = ToQColor(clGrayText);
    // Which pixels are set depends on x + y and not on where the line starts, so the pieces drawn
    // row by row join into one even dotted line.
    auto vline = [&](int x, int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        if ((x + y) % 2 == 0) painter->fillRect(x, y, 1, 1, lineColor);
    };
    auto hline = [&](int x0, int x1, int y) {
      for (int x = x0; x < x1; ++x)
        if ((x + y) % 2 == 0) painter->fillRect(x, y, 1, 1, lineColor);
    };
    // The node's own column.
    const int colLeft = right - indent;
    // The node's own column is the last one before its text. With an indentation of 20 and the
    // text starting at 60, it covers 40 to 59 and its middle is 50.
    const int midX = colLeft + indent / 2;
    if (FTree->ShowLines()) {
      const bool first = node->Parent() == nullptr && node->Index() == 0;
      // The first root has nothing above it, so its line starts at the middle of the row; a node
      // without a later sibling ends its line there.
      vline(midX, first ? midY : top, node->GetNextSibling() ? bottom : midY + 1);
      hline(midX, right, midY);
      // The lines of the ancestors that have later siblings.
      TTreeNode* a = node->Parent();
      for (int c = columns - 2; c >= 0 && a; --c, a = a->Parent()) {
        // Column c belongs to the ancestor at that depth. With three columns, an indentation of 20
        // and the right edge at 60, c = 1 gives 60 - 40 + 10 = 30, the middle of the parent's
        // column.
        if (a->GetNextSibling()) vline(right - indent * (columns - c) + indent / 2, top, bottom);
      }
    }
    if (FTree->ShowButtons() && node->HasChildren()) {
      // A 9 by 9 box around the middle point, filled first so that the dotted lines do not show
      // through it.
      QRect box(midX - 4, midY - 4, 9, 9);
      painter->fillRect(box, ToQColor(clWindow));
      painter->setPen(ToQColor(clGrayText));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(box.adjusted(0, 0, -1, -1));
      painter->setPen(ToQColor(clWindowText));
      painter->drawLine(midX - 2, midY, midX + 2, midY);
      // The upright stroke turns the minus into a plus and is left out once the node is expanded.
      if (!node->Expanded()) painter->drawLine(midX, midY - 2, midX, midY + 2);
    }
  }

 private:
  TCustomTreeView* FTree;
  bool FPainting = false;
  bool FClickPending = false;
};

// ---- tree view ----

TCustomTreeView::TCustomTreeView(TComponent* owner) : TWinControl(owner), FItems(new TTreeNodes(this)) {
  FItems->SetView(this);
  // The insets equal the 2-pixel sunken frame that the view widget draws around itself.
  SetNonClientInsets(Rect(2, 2, 2, 2));
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  // The nodes are cut off from the control and the model is emptied before the nodes are deleted,
  // because the widget and its model can outlive this point and hold indexes with node pointers.
  FItems->SetView(nullptr);
  if (FModel) FModel->Detach();
  if (FImages) FImages->RemoveChangeListener(this);
  delete FItems;
  FItems = nullptr;
}

QWidget* TCustomTreeView::CreateWidget() {
  auto* view = new TTreeViewWidget(this);
  // The view has to be the model's parent: ViewOf finds the widget through it, and the model is
  // freed together with the view.
  FModel = new TTreeViewModel(this, view);
  view->setModel(FModel);
  // Reached with FSyncing off only when the user opens a node; expansion by code is made under the
  // guard, so OnExpanded is not raised for it.
  QObject::connect(view, &QTreeView::expanded, view, [this, view](const QModelIndex& index) {
    if (view->FSyncing) return;
    TTreeNode* node = TTreeViewModel::Node(index);
    Guard syncing(view->FSyncing);
    node->SetExpanded(true);
    DispatchEvent([this, node] { Expand(node); });
  });
  QObject::connect(view, &QTreeView::collapsed, view, [this, view](const QModelIndex& index) {
    if (view->FSyncing) return;
    TTreeNode* node = TTreeViewModel::Node(index);
    {
      // The guard covers only the change of the node. It ends before the event, so that what an
      // OnCollapsed handler does to the nodes reaches the view.
      Guard syncing(view->FSyncing);
      node->SetExpanded(false);
    }
    DispatchEvent([this, node] { Collapse(node); });
  });
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                   [this, view](const QItemSelection&, const QItemSelection&) {
                     if (view->FSyncing) return;
                     QModelIndexList rows = view->selectionModel()->selectedRows();
                     TTreeNode* node = rows.isEmpty() ? nullptr : TTreeViewModel::Node(rows.front());
                     // If the nodes already have this selection there is nothing to report, and
                     // OnChange is not raised a second time.
                     if (node == FItems->Selected()) return;
                     FItems->SelectFromView(node);
                     DispatchEvent([this, node] { Change(node); });
                   });
  return view;
}

void TCustomTreeView::InitWidget(QWidget* widget) {
  TWinControl::InitWidget(widget);
  // Settings and nodes may have been given before there was a widget; they were only stored then
  // and are carried over to the new view here.
  ApplySettings();
  SyncView();
}

namespace {
// The widget of a tree view: the parent of its model.
TTreeViewWidget* ViewOf(const TCustomTreeView*, TTreeViewModel* model) {
  // The model has its own parent(index), which hides QObject's function, so the base class must be
  // named. The result is nullptr until the widget exists, and callers use that to skip the view.
  return model ? static_cast<TTreeViewWidget*>(model->QObject::parent()) : nullptr;
}
}  // namespace

void TCustomTreeView::ApplySettings() {
  auto* view = ViewOf(this, FModel);
  if (!view) return;
  view->setIndentation(FIndent);
  view->setRootIsDecorated(FShowRoot);
  view->setItemsExpandable(true);
  QPalette pal = view->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  pal.setColor(QPalette::Text, ToQColor(Font()->Color()));
  view->setPalette(pal);
  view->viewport()->update();
}

void TCustomTreeView::SyncView() {
  auto* view = ViewOf(this, FModel);
  if (!view) return;
  // Expanding and selecting make the view emit its signals, which would otherwise be reported as
  // actions of the user.
  Guard syncing(view->FSyncing);
  // Only expanded nodes are visited with a call, never collapsed ones: the function relies on a
  // view in which everything is folded, as it is when new or after a reset.
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNext())
    if (n->Expanded()) view->setExpanded(FModel->IndexOf(n), true);
  if (TTreeNode* s = FItems->Selected())
    view->selectionModel()->setCurrentIndex(FModel->IndexOf(s), QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
  else
    view->selectionModel()->clearSelection();
}

void TCustomTreeView::NodesBeginInsert(TTreeNode* parent, int index) {
  if (FModel) FModel->BeginInsert(parent, index);
}
void TCustomTreeView::NodesEndInsert() {
  if (FModel) FModel->EndInsert();
}
void TCustomTreeView::NodesBeginRemove(TTreeNode* node) {
  if (FModel) FModel->BeginRemove(node);
}
void TCustomTreeView::NodesEndRemove() {
  if (FModel) FModel->EndRemove();
}

void TCustomTreeView::NodesBeginReset() {
  if (!FModel) return;
  // Painting stays off until NodesEndReset, so the folded, unselected state between the two is
  // never seen.
  ViewOf(this, FModel)->setUpdatesEnabled(false);
  FModel->BeginReset();
}

void TCustomTreeView::NodesEndReset() {
  if (!FModel) return;
  // The order matters: the end of the reset makes Qt forget expansion and selection, SyncView
  // restores them from the nodes, and only then may the view paint again.
  FModel->EndReset();
  SyncView();
  ViewOf(this, FModel)->setUpdatesEnabled(true);
}

void TCustomTreeView::NodeChanged(TTreeNode* node) {
  auto* view = ViewOf(this, FModel);
  if (view && !view->Painting()) FModel->Changed(node);
}

void TCustomTreeView::NodeExpandedChanged(TTreeNode* node) {
  auto* view = ViewOf(this, FModel);
  // With FSyncing set, the change came from the view itself and must not be written back to it.
  if (!view || view->FSyncing) return;
  Guard syncing(view->FSyncing);
  view->setExpanded(FModel->IndexOf(node), node->Expanded());
}

void TCustomTreeView::NodeSelectedChanged(TTreeNode* node) {
  if (auto* view = ViewOf(this, FModel)) {
    Guard syncing(view->FSyncing);
    if (node)
      view->selectionModel()->setCurrentIndex(FModel->IndexOf(node), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    else
      view->selectionModel()->clearSelection();
    view->viewport()->update();
  }
  // The guard above silences the view's own signal, so OnChange is raised here, once, and also
  // when no widget exists yet. Expansion by code differs in that it raises no event.
  Change(node);
}

int TCustomTreeView::DrawnImageIndex(TTreeNode* node, bool selected) {
  // The handlers may set the index on the node, so it is read only after the event. For a selected
  // node both events are raised, the general one first, and the selected index is used.
  DispatchEvent([this, node] { GetImageIndex(node); });
  if (!selected) return node->ImageIndex();
  DispatchEvent([this, node] { GetSelectedIndex(node); });
  return node->SelectedIndex();
}

void TCustomTreeView::GetImageIndex(TTreeNode* node) { OnGetImageIndex(this, node); }
void TCustomTreeView::GetSelectedIndex(TTreeNode* node) { OnGetSelectedIndex(this, node); }
void TCustomTreeView::Change(TTreeNode* node) { OnChange(this, node); }
void TCustomTreeView::Expand(TTreeNode* node) { OnExpanded(this, node); }
void TCustomTreeView::Collapse(TTreeNode* node) { OnCollapsed(this, node); }

void TCustomTreeView::SetImages(TCustomImageList* images) {
  if (!LinkImageList(this, FImages, images, [this] { Invalidate(); })) return;
  // The images' size goes into the height and width of the rows, so a repaint alone would not be
  // enough.
  if (auto* view = ViewOf(this, FModel)) view->doItemsLayout();
  Invalidate();
}

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (UnlinkFreedImageList(this, FImages, component, operation)) Invalidate();
}

void TCustomTreeView::SetIndent(int indent) {
  FIndent = std::max(0, indent);
  ApplySettings();
}

void TCustomTreeView::SetShowLines(bool value) {
  FShowLines = value;
  Invalidate();
}

void TCustomTreeView::SetShowButtons(bool value) {
  FShowButtons = value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool value) {
  // Unlike the lines and buttons, which only change the painting, this alters the indentation of
  // the rows, so it is passed to the view.
  FShowRoot = value;
  ApplySettings();
}

void TCustomTreeView::SetHideSelection(bool value) {
  FHideSelection = value;
  Invalidate();
}

void TCustomTreeView::ColorChanged() {
  TWinControl::ColorChanged();
  ApplySettings();
}

void TCustomTreeView::FontChanged() {
  TWinControl::FontChanged();
  ApplySettings();
  // Row heights and text widths are derived from the font and have to be measured again.
  if (auto* view = ViewOf(this, FModel)) view->doItemsLayout();
}

void TCustomTreeView::LoadFromStream(TStream& stream) {
  AnsiString text;
  char buffer[4096];
  // Reads blocks of up to 4096 bytes until the stream returns 0 or less; the text is split only
  // when complete, so a line may run across two blocks.
  for (int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  FItems->LoadFromText(text);
}

void TCustomTreeView::FullExpand() {
  // Within the update the view is rebuilt once instead of being told of each node.
  FItems->BeginUpdate();
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
  FItems->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FItems->BeginUpdate();
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
  FItems->EndUpdate();
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
  auto* view = ViewOf(this, FModel);
  if (!view) return nullptr;
  // An invalid index carries a null pointer, so a point beside all rows gives nullptr.
  return TTreeViewModel::Node(view->indexAt(QPoint(x, y)));
}

TRect TCustomTreeView::NodeRect(TTreeNode* node) const {
  auto* view = ViewOf(this, FModel);
  if (!view || !node || !node->IsVisible()) return TRect();
  QRect r = view->visualRect(FModel->IndexOf(node));
  if (r.isEmpty()) return TRect();
  // The rectangle spans the whole width of the view, not just the text. QRect's bottom is the last
  // row of pixels while TRect's lies one past it, hence the + 1.
  return Rect(0, r.top(), view->viewport()->width(), r.bottom() + 1);
}

// ---- tool button ----

namespace {

// The padding of a button around its caption or image.
constexpr int kButtonPadding = 11;
constexpr int kSeparatorWidth = 8;
// The edge line of a tool bar: a dark and a light line.
constexpr int kEdgeWidth = 2;

void FrameRect(QPainter& p, const QRect& r, TColor topLeft, TColor bottomRight) {
  // The top and left lines stop one pixel short, so the top-right and bottom-left corners take the
  // colour of the other two sides.
  p.fillRect(r.left(), r.top(), r.width() - 1, 1, ToQColor(topLeft));
  p.fillRect(r.left(), r.top(), 1, r.height() - 1, ToQColor(topLeft));
  p.fillRect(r.left(), r.bottom(), r.width(), 1, ToQColor(bottomRight));
  p.fillRect(r.right(), r.top(), 1, r.height(), ToQColor(bottomRight));
}

}  // namespace

// The plain widget of a tool button, which also hears the mouse come and go.
class TToolButtonWidget : public TVclWidget {
 public:
  explicit TToolButtonWidget(TToolButton* button) : TVclWidget(button), FButton(button) {}

 protected:
  void enterEvent(QEnterEvent* event) override {
    TVclWidget::enterEvent(event);
    FButton->SetHot(true);
  }
  void leaveEvent(QEvent* event) override {
    TVclWidget::leaveEvent(event);
    FButton->SetHot(false);
  }

 private:
  TToolButton* FButton;
};

// The owner's notices name the component as a tool button: it joins its owner from here, where it is one
// already, not from the base class.
TToolButton::TToolButton(TComponent* owner) : TGraphicControl(nullptr) {
  SetBounds(0, 0, 23, 22);
  if (owner) owner->InsertComponent(this);
}

QWidget* TToolButton::CreateWidget() { return new TToolButtonWidget(this); }

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* parent) {
  // The old bar has to be noted before the parent changes; it closes the gap, and Changed lays out
  // the new one.
  TToolBar* old = ToolBar();
  TGraphicControl::SetParent(parent);
  if (old && old != ToolBar()) old->Relayout();
  Changed();
}

void TToolButton::Changed() {
  // For changes that can alter the button's width or the row breaks: the bar arranges all its
  // controls anew. A change of the pressed or hot state needs only a repaint.
  if (TToolBar* bar = ToolBar()) bar->Relayout();
  Invalidate();
}

void TToolButton::SetImageIndex(int index) {
  if (index == FImageIndex) return;
  FImageIndex = index;
  Changed();
}

void TToolButton::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  Changed();
}

void TToolButton::SetStyle(TToolButtonStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TToolButton::SetDown(bool down) {
  if (down == FDown) return;
  FDown = down;
  Invalidate();
}

void TToolButton::SetWrap(bool value) {
  if (value == FWrap) return;
  FWrap = value;
  Changed();
}

void TToolButton::TextChanged() {
  TGraphicControl::TextChanged();
  Changed();
}

void TToolButton::VisibleChanged() {
  TGraphicControl::VisibleChanged();
  if (TToolBar* bar = ToolBar()) bar->Relayout();
}

// Separators have a fixed width, and without AutoSize the bar decides. With AutoSize the wider of
// image and caption counts: a 16-pixel image and a 30-pixel caption give 30 + 11 = 41, or 27 with
// captions off. The image's width counts even if the button shows none.
int TToolButton::ButtonWidthOnBar() const {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return kSeparatorWidth;
  TToolBar* bar = ToolBar();
  if (!bar) return Width();
  if (!FAutoSize) return bar->ButtonWidth();
  int imageWidth = bar->Images() ? bar->Images()->Width() : 0;
  int textWidth = 0;
  if (bar->ShowCaptions()) textWidth = QFontMetrics(Font()->ToQFont()).horizontalAdvance(ToQString(Caption()));
  return std::max(imageWidth, textWidth) + kButtonPadding;
}

void TToolButton::Click() {
  // A check button flips before the click is passed on, so the click handler sees the new state.
  if (FStyle == tbsCheck) SetDown(!FDown);
  TGraphicControl::Click();
}

void TToolButton::SetHot(bool hot) {
  if (hot == FHot) return;
  FHot = hot;
  Invalidate();
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
}

void TToolButton::Paint(QPainter& p) {
  TToolBar* bar = ToolBar();
  const QRect r(0, 0, Width(), Height());
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    if (FStyle == tbsDivider) {
      int x = r.width() / 2 - 1;
      p.fillRect(x, 0, 1, r.height(), ToQColor(clBtnShadow));
      p.fillRect(x + 1, 0, 1, r.height(), ToQColor(clBtnHighlight));
    }
    return;
  }
  const bool flat = bar && bar->Flat();
  // A held button looks pressed only while the mouse is over it; one that is Down looks pressed
  // regardless.
  const bool sunken = FDown || (FPressed && FHot);
  if (sunken)
    FrameRect(p, r, clBtnShadow, clBtnHighlight);
  else if (!flat || (FHot && Enabled()))
    FrameRect(p, r, clBtnHighlight, clBtnShadow);
  const int shift = sunken ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  const bool captions = bar && bar->ShowCaptions();
  QFont font = Font()->ToQFont();
  QFontMetrics fm(font);
  const int imageHeight = images && FImageIndex >= 0 ? images->Height() : 0;
  const int textHeight = captions ? fm.height() : 0;
  const int gap = imageHeight && textHeight ? 1 : 0;
  // Image, gap and caption are centred as one block. With a height of 36, a 16-pixel image and a
  // 13-pixel caption, y is (36 - 16 - 1 - 13) / 2 = 3 and the caption starts at 20. A sunken
  // button shifts everything by one pixel to the right and down.
  int y = (r.height() - imageHeight - gap - textHeight) / 2 + shift;
  if (imageHeight) {
    images->Draw(p, (r.width() - images->Width()) / 2 + shift, y, FImageIndex, Enabled());
    y += imageHeight + gap;
  }
  if (captions) {
    p.setFont(font);
    QRect textRect(shift, y, r.width(), textHeight);
    QString text = ToQString(Caption());
    if (!Enabled()) {
      // A disabled caption looks engraved: a light copy one pixel to the lower right, then the
      // dark text over it.
      p.setPen(ToQColor(clBtnHighlight));
      p.drawText(textRect.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
      p.setPen(ToQColor(clBtnShadow));
    } else {
      p.setPen(ToQColor(Font()->Color()));
    }
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}

// ---- tool bar ----

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  SetColor(clBtnFace);
  UpdateEdges();
}

TToolBar::~TToolBar() {
  if (FImages) FImages->RemoveChangeListener(this);
}

void TToolBar::UpdateEdges() {
  // The edges lie outside the client area, so the controls are laid out beside them and never over
  // them.
  SetNonClientInsets(Rect(FEdgeBorders & ebLeft ? kEdgeWidth : 0, FEdgeBorders & ebTop ? kEdgeWidth : 0,
                          FEdgeBorders & ebRight ? kEdgeWidth : 0, FEdgeBorders & ebBottom ? kEdgeWidth : 0));
  Relayout();
}

void TToolBar::UpdateFocusPolicy() { Widget()->setFocusPolicy(Qt::NoFocus); }

void TToolBar::SetButtonWidth(int width) {
  if (width == FButtonWidth) return;
  FButtonWidth = width;
  Relayout();
}

void TToolBar::SetButtonHeight(int height) {
  if (height == FButtonHeight) return;
  FButtonHeight = height;
  Relayout();
}

void TToolBar::SetAutoSize(bool value) {
  FAutoSize = value;
  Relayout();
}

void TToolBar::SetFlat(bool value) {
  FFlat = value;
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TToolBar::SetImages(TCustomImageList* images) {
  if (LinkImageList(this, FImages, images, [this] { Relayout(); })) Relayout();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (UnlinkFreedImageList(this, FImages, component, operation)) Relayout();
}

void TToolBar::SetShowCaptions(bool value) {
  FShowCaptions = value;
  Relayout();
}

void TToolBar::SetWrapable(bool value) {
  FWrapable = value;
  Relayout();
}

void TToolBar::SetEdgeBorders(TEdgeBorders borders) {
  FEdgeBorders = borders;
  UpdateEdges();
  Invalidate();
}

void TToolBar::SetIndent(int indent) {
  FIndent = indent;
  Relayout();
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int index) const {
  // Only tool buttons are counted: with a button, an edit field and another button on the bar,
  // index 1 is the last of them. A negative index never reaches 0 and ends in the exception too.
  int left = index;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)))
      if (left-- == 0) return b;
  throw EListError(Format("List index out of bounds (%d)", index));
}

void TToolBar::Relayout() {
  if (!FLayingOut) Realign();
}

void TToolBar::AlignControls(TControl* control, TRect& rect) {
  TWinControl::AlignControls(control, rect);
  if (FLayingOut) return;
  // Moving the controls and setting the height can ask for another alignment; the flag keeps that
  // from starting a layout inside this one.
  Guard layingOut(FLayingOut);
  // Left to right in the order of the controls; a control that does not fit starts a new row;
  // hidden controls take no room.
  const int width = ClientWidth();
  int x = FIndent, y = 0, rows = 1;
  bool rowEmpty = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    auto* button = dynamic_cast<TToolButton*>(c);
    const int w = button ? button->ButtonWidthOnBar() : c->Width();
    // On a bar 100 pixels wide, four buttons of 23 reach 92 and the fifth would reach 115, so it
    // starts the next row. The first control of a row is placed even if it is too wide, or it
    // would leave an empty row behind.
    if (FWrapable && !rowEmpty && x + w > width) {
      x = FIndent;
      y += FButtonHeight;
      ++rows;
    }
    c->SetBounds(x, y, w, FButtonHeight);
    x += w;
    rowEmpty = false;
    // A button with Wrap ends its row even when Wrapable is off.
    if (button && button->Wrap()) {
      x = FIndent;
      y += FButtonHeight;
      ++rows;
      rowEmpty = true;
    }
  }
  // A Wrap on the last visible button opens a row that nothing follows into; it must not add to
  // the height.
  if (rowEmpty && rows > 1) --rows;
  FRowCount = rows;
  if (FAutoSize) {
    const TRect insets = NonClientInsets();
    // Two rows of 22 with only a top edge of 2 pixels give 46. The height is set only if it
    // differs, so a bar that already fits is not resized again.
    const int height = rows * FButtonHeight + insets.Top + insets.Bottom;
    if (height != Height()) SetHeight(height);
  }
}

void TToolBar::Paint(QPainter& p) {
  const QRect r(0, 0, Width(), Height());
  if (FEdgeBorders & ebTop) {
    p.fillRect(0, 0, r.width(), 1, ToQColor(clBtnShadow));
    p.fillRect(0, 1, r.width(), 1, ToQColor(clBtnHighlight));
  }
  if (FEdgeBorders & ebBottom) {
    p.fillRect(0, r.height() - 2, r.width(), 1, ToQColor(clBtnShadow));
    p.fillRect(0, r.height() - 1, r.width(), 1, ToQColor(clBtnHighlight));
  }
  if (FEdgeBorders & ebLeft) {
    p.fillRect(0, 0, 1, r.height(), ToQColor(clBtnShadow));
    p.fillRect(1, 0, 1, r.height(), ToQColor(clBtnHighlight));
  }
  if (FEdgeBorders & ebRight) {
    p.fillRect(r.width() - 2, 0, 1, r.height(), ToQColor(clBtnShadow));
    p.fillRect(r.width() - 1, 0, 1, r.height(), ToQColor(clBtnHighlight));
  }
}

// ---- status bar ----

void TStatusPanel::Changed() {
  if (FBar) FBar->Invalidate();
}

void TStatusPanel::SetWidth(int width) {
  FWidth = width;
  Changed();
}

void TStatusPanel::SetText(const AnsiString& text) {
  FText = text;
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment alignment) {
  FAlignment = alignment;
  Changed();
}

void TStatusPanel::SetBiDiMode(TBiDiMode mode) {
  // Choosing a mode ends the use of the parent's mode; SetParentBiDiMode(true) in turn resets the
  // mode to left-to-right. Neither repaints, as the bar's painting does not use the mode.
  FBiDiMode = mode;
  FParentBiDiMode = false;
}

void TStatusPanel::SetParentBiDiMode(bool value) {
  FParentBiDiMode = value;
  if (value) FBiDiMode = bdLeftToRight;
}

int TStatusPanel::Index() const {
  // A panel without a bar has no position and gives -1; otherwise the place is searched for on
  // each call, so it stays right after a removal.
  if (!FBar) return -1;
  const auto& items = FBar->Panels()->FItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

TStatusPanels::~TStatusPanels() {
  for (TStatusPanel* p : FItems) delete p;
}

TStatusPanel* TStatusPanels::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return FItems[static_cast<size_t>(index)];
}

TStatusPanel* TStatusPanels::Add() {
  FItems.push_back(new TStatusPanel(FBar));
  if (FBar) FBar->Invalidate();
  return FItems.back();
}

void TStatusPanels::Delete(int index) {
  // Items checks the range and raises EListError before anything is removed.
  TStatusPanel* p = Items(index);
  FItems.erase(FItems.begin() + index);
  delete p;
  if (FBar) FBar->Invalidate();
}

void TStatusPanels::Clear() {
  for (TStatusPanel* p : FItems) delete p;
  FItems.clear();
  if (FBar) FBar->Invalidate();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), FPanels(new TStatusPanels(this)) {
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
  SetColor(clBtnFace);
}

TStatusBar::~TStatusBar() {
  delete FPanels;
  FPanels = nullptr;
}

void TStatusBar::UpdateFocusPolicy() { Widget()->setFocusPolicy(Qt::NoFocus); }

void TStatusBar::SetSimplePanel(bool value) {
  FSimplePanel = value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& text) {
  FSimpleText = text;
  Invalidate();
}

void TStatusBar::SetSizeGrip(bool value) {
  FSizeGrip = value;
  Invalidate();
}

TRect TStatusBar::PanelRect(int index) const {
  // Panels start 2 pixels below the top edge and stand 2 pixels apart; the last one reaches the
  // right edge.
  int x = 0;
  for (int i = 0; i < index; ++i) x += FPanels->Items(i)->Width();
  // With panels 50, 80 and 60 wide on a bar of 300, the rectangles run from 0 to 48, 50 to 128 and
  // 130 to 298: the last one ignores its own width. std::max keeps it from ending left of its
  // start when the bar is too narrow.
  int right = index == FPanels->Count() - 1 ? std::max(x, Width()) : x + FPanels->Items(index)->Width();
  return Rect(x, 2, right - 2, Height());
}

// The accessibility layer reads the painted texts through these three functions. In simple mode
// the single text is the only part, and the panels are not reported.
int TStatusBar::AccessiblePartCount() const { return FSimplePanel ? 1 : FPanels->Count(); }

AnsiString TStatusBar::AccessiblePartText(int index) const {
  return FSimplePanel ? FSimpleText : FPanels->Items(index)->Text();
}

TRect TStatusBar::AccessiblePartRect(int index) const {
  return FSimplePanel ? Rect(0, 2, Width(), Height()) : PanelRect(index);
}

void TStatusBar::Paint(QPainter& p) {
  p.setFont(Font()->ToQFont());
  p.setPen(ToQColor(Font()->Color()));
  auto drawPanel = [&](const TRect& r, const AnsiString& text, TAlignment alignment) {
    QRect q(r.Left, r.Top, r.Width(), r.Height());
    // A panel 2 pixels wide or less has no room left after the gap and is skipped.
    if (q.width() <= 0) return;
    FrameRect(p, q, clBtnShadow, clBtnHighlight);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= alignment == taCenter ? Qt::AlignHCenter : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    p.setPen(ToQColor(Font()->Color()));
    // The text keeps clear of the frame by 3 pixels at the sides and 1 at the top and bottom.
    p.drawText(q.adjusted(3, 1, -3, -1), flags, ToQString(text));
  };
  if (FSimplePanel) {
    drawPanel(AccessiblePartRect(0), FSimpleText, taLeftJustify);
  } else {
    for (int i = 0; i < FPanels->Count(); ++i)
      drawPanel(PanelRect(i), FPanels->Items(i)->Text(), FPanels->Items(i)->Alignment());
  }
  // The size grip shows only on a window that can be resized by its border.
  if (FSizeGrip && TopControl()->SizeableByBorder()) {
    const int w = Width(), h = Height();
    for (int i = 0; i < 3; ++i) {
      // Three ridges at distances 3, 7 and 11 from the bottom-right corner, each a light diagonal
      // followed by two dark ones, running from the bottom edge to the right edge.
      int d = 4 * i + 3;
      p.setPen(ToQColor(clBtnHighlight));
      p.drawLine(w - d - 1, h - 1, w - 1, h - d - 1);
      p.setPen(ToQColor(clBtnShadow));
      p.drawLine(w - d, h - 1, w - 1, h - d);
      p.drawLine(w - d + 1, h - 1, w - 1, h - d + 1);
    }
  }
}

// ---- registration ----

void RegisterComCtrls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterImgList();

  RegisterClass<TCustomTreeView, TWinControl>("TCustomTreeView")
      .Ref<TCustomImageList>("Images", &TCustomTreeView::SetImages)
      .Int("Indent", &TCustomTreeView::SetIndent)
      .Bool("ReadOnly", &TCustomTreeView::SetReadOnly)
      .Bool("ShowLines", &TCustomTreeView::SetShowLines)
      .Bool("ShowButtons", &TCustomTreeView::SetShowButtons)
      .Bool("ShowRoot", &TCustomTreeView::SetShowRoot)
      .Bool("HideSelection", &TCustomTreeView::SetHideSelection)
      .Enum<TSortType>("SortType", &TCustomTreeView::SetSortType,
                       {{"stNone", stNone}, {"stData", stData}, {"stText", stText}, {"stBoth", stBoth}})
      .Event("OnGetImageIndex", &TCustomTreeView::OnGetImageIndex)
      .Event("OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex)
      .Event("OnChange", &TCustomTreeView::OnChange)
      .Event("OnExpanded", &TCustomTreeView::OnExpanded)
      .Event("OnCollapsed", &TCustomTreeView::OnCollapsed);
  // Adds no properties of its own; those of TCustomTreeView come from the named base class.
  RegisterClass<TTreeView, TCustomTreeView>("TTreeView");

  RegisterClass<TToolButton, TGraphicControl>("TToolButton")
      .Int("ImageIndex", &TToolButton::SetImageIndex)
      .Bool("AutoSize", &TToolButton::SetAutoSize)
      .Enum<TToolButtonStyle>("Style", &TToolButton::SetStyle,
                              {{"tbsButton", tbsButton},
                               {"tbsCheck", tbsCheck},
                               {"tbsDropDown", tbsDropDown},
                               {"tbsSeparator", tbsSeparator},
                               {"tbsDivider", tbsDivider}})
      .Bool("Down", &TToolButton::SetDown)
      .Bool("Wrap", &TToolButton::SetWrap);

  RegisterClass<TToolBar, TWinControl>("TToolBar")
      .Int("ButtonWidth", &TToolBar::SetButtonWidth)
      .Int("ButtonHeight", &TToolBar::SetButtonHeight)
      .Bool("AutoSize", &TToolBar::SetAutoSize)
      .Bool("Flat", &TToolBar::SetFlat)
      .Ref<TCustomImageList>("Images", &TToolBar::SetImages)
      .Bool("ShowCaptions", &TToolBar::SetShowCaptions)
      .Bool("Wrapable", &TToolBar::SetWrapable)
      .Set<TEdgeBorders>("EdgeBorders", &TToolBar::SetEdgeBorders,
                         {{"ebLeft", ebLeft}, {"ebTop", ebTop}, {"ebRight", ebRight}, {"ebBottom", ebBottom}})
      .Int("Indent", &TToolBar::SetIndent);

  RegisterClass<TStatusPanel>("TStatusPanel")
      .Int("Width", &TStatusPanel::SetWidth)
      .Str("Text", &TStatusPanel::SetText)
      .Enum<TAlignment>("Alignment", &TStatusPanel::SetAlignment,
                        {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}})
      .Enum<TBiDiMode>("BiDiMode", &TStatusPanel::SetBiDiMode,
                       {{"bdLeftToRight", bdLeftToRight},
                        {"bdRightToLeft", bdRightToLeft},
                        {"bdRightToLeftNoAlign", bdRightToLeftNoAlign},
                        {"bdRightToLeftReadingOnly", bdRightToLeftReadingOnly}})
      .Bool("ParentBiDiMode", &TStatusPanel::SetParentBiDiMode);
  // Panels is a collection: one function adds an empty panel and returns it so that its properties
  // can be set, the other removes all panels.
  RegisterClass<TStatusBar, TWinControl>("TStatusBar")
      .Items(
          "Panels", [](TStatusBar* s) -> TPersistent* { return s->Panels()->Add(); },
          [](TStatusBar* s) { s->Panels()->Clear(); })
      .Bool("SimplePanel", &TStatusBar::SetSimplePanel)
      .Str("SimpleText", &TStatusBar::SetSimpleText)
      .Bool("SizeGrip", &TStatusBar::SetSizeGrip);
}
