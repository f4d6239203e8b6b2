// Common controls: tree view, tool bar, status bar.
#pragma once
#include <functional>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/ImgList.h"
#include "vcl/SysUtils.h"
#include "vcl/TypInfo.h"

// ---- tree nodes ----

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

VCL_EXCEPTION(ETreeViewError, Exception);

// What a view of a node collection hears of its changes. While the collection is in an update, the
// single notices are held back and the view hears one reset at the end instead.
class TTreeNodesView {
 public:
  virtual ~TTreeNodesView() = default;
  virtual void NodesBeginInsert(TTreeNode* parent, int index) = 0;
  virtual void NodesEndInsert() = 0;
  virtual void NodesBeginRemove(TTreeNode* node) = 0;
  virtual void NodesEndRemove() = 0;
  virtual void NodesBeginReset() = 0;
  virtual void NodesEndReset() = 0;
  virtual void NodeChanged(TTreeNode* node) = 0;
  virtual void NodeExpandedChanged(TTreeNode* node) = 0;
  virtual void NodeSelectedChanged(TTreeNode* node) = 0;
};

class TTreeNode : public TPersistent {
 public:
  ~TTreeNode() override;

  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& text);
  // The parent node; nullptr for a root.
  TTreeNode* Parent() const;
  int Count() const { return static_cast<int>(FChildren.size()); }
  // A node has children when it holds any, or when it is marked so.
  bool HasChildren() const { return !FChildren.empty() || FHasChildren; }
  void SetHasChildren(bool value);
  TTreeNode* Item(int index) const;
  // The position among its siblings.
  int Index() const { return FIndex; }
  // The position in tree order over the whole collection.
  int AbsoluteIndex() const;
  // 0 for a root.
  int Level() const;

  // Only a node with children can be expanded. Collapsing a node that holds the selected node
  // selects the collapsed node.
  bool Expanded() const { return FExpanded && HasChildren(); }
  void SetExpanded(bool expanded);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool selected);
  // True when every ancestor is expanded.
  bool IsVisible() const;

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int index);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int index);
  void* Data = nullptr;

  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next and previous node in tree order (children before the next sibling).
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next and previous node in tree order that is visible.
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool HasAsParent(const TTreeNode* ancestor) const;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  // Deletes the node with its children.
  void Delete();
  void DeleteChildren();

 private:
  friend class TTreeNodes;
  explicit TTreeNode(TTreeNodes* owner) : FOwner(owner) {}

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;  // the collection's hidden top node for a root
  int FIndex = 0;
  std::vector<TTreeNode*> FChildren;
  AnsiString FText;
  bool FExpanded = false;
  bool FHasChildren = false;
  int FImageIndex = 0;
  int FSelectedIndex = 0;
  int FStateIndex = -1;
};

class TTreeNodes : public TPersistent {
 public:
  explicit TTreeNodes(TCustomTreeView* owner = nullptr);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FTreeView; }
  // The number of all nodes.
  int Count() const { return FCount; }
  // A node by its position in tree order.
  TTreeNode* Item(int index) const;
  TTreeNode* operator[](int index) const { return Item(index); }
  TTreeNode* GetFirstNode() const;

  // A new last sibling of sibling (a new last root when sibling is nullptr).
  TTreeNode* Add(TTreeNode* sibling, const AnsiString& s);
  // A new first sibling of sibling.
  TTreeNode* AddFirst(TTreeNode* sibling, const AnsiString& s);
  // A new last child of parent (a new last root when parent is nullptr).
  TTreeNode* AddChild(TTreeNode* parent, const AnsiString& s);
  TTreeNode* AddChildFirst(TTreeNode* parent, const AnsiString& s);
  // A new node just before sibling (a new last root when sibling is nullptr).
  TTreeNode* Insert(TTreeNode* sibling, const AnsiString& s);
  void Delete(TTreeNode* node);
  void Clear();

  // Builds the nodes from tab-indented text (see TCustomTreeView::LoadFromStream).
  void LoadFromText(const AnsiString& text);

  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* node);

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // The view that shows the nodes; set by the tree view.
  void SetView(TTreeNodesView* view) { FView = view; }
  TTreeNodesView* View() const { return FView; }
  // The hidden node above the roots.
  TTreeNode* Top() const { return FTop; }
  // Takes a selection made in the view, without telling the view back.
  void SelectFromView(TTreeNode* node) { FSelected = node; }

 private:
  friend class TTreeNode;
  TTreeNode* InsertAt(TTreeNode* parent, int index, const AnsiString& s);
  void Notify(const std::function<void(TTreeNodesView&)>& notice);
  void Forget(TTreeNode* node);

  TCustomTreeView* FTreeView;
  TTreeNodesView* FView = nullptr;
  TTreeNode* FTop;
  TTreeNode* FSelected = nullptr;
  int FCount = 0;
  int FUpdateCount = 0;
};

// ---- tree view ----

using TTVChangedEvent = TClosure<TObject*, TTreeNode*>;
using TTVExpandedEvent = TClosure<TObject*, TTreeNode*>;
enum TSortType { stNone, stData, stText, stBoth };

class TTreeViewModel;

class TCustomTreeView : public TWinControl, private TTreeNodesView {
 public:
  explicit TCustomTreeView(TComponent* owner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FItems; }
  TTreeNode* Selected() const { return FItems->Selected(); }
  void SetSelected(TTreeNode* node) { FItems->SetSelected(node); }

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* images);
  int Indent() const { return FIndent; }
  void SetIndent(int indent);
  // Node texts are never edited in place; the setting is held.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool value);
  // Without the focus the selected node is drawn plain.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  // Held; nodes keep the order in which they are added.
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType value) { FSortType = value; }

  // Deletes every node, then reads the stream from its position to its end as tab-indented text:
  // lines end at CR LF, CR or LF; a NUL ends the text; a break at the very end adds no line; each
  // leading TAB or blank of a line is one level. The first line is a root; a later line becomes the
  // next sibling of the previous node (same level), its child (one level deeper) or the next sibling
  // of its ancestor at the line's level (shallower). A line two or more levels deeper raises
  // ETreeViewError "Invalid level (%d) for item "%s"" and the nodes added so far stay. The view is
  // redrawn once, at the end.
  void LoadFromStream(TStream& stream);

  void FullExpand();
  void FullCollapse();
  // The node at a point of the client area, or nullptr.
  TTreeNode* GetNodeAt(int x, int y) const;
  // The rectangle of a shown node's row in the client area (empty when the node is not shown).
  TRect NodeRect(TTreeNode* node) const;

  // Asked every time a node is drawn: the node's image, then, for the selected node, its selected
  // image.
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;
  // The selection moved.
  TTVChangedEvent OnChange;
  TTVExpandedEvent OnExpanded;
  TTVExpandedEvent OnCollapsed;

 protected:
  virtual void GetImageIndex(TTreeNode* node);
  virtual void GetSelectedIndex(TTreeNode* node);
  virtual void Change(TTreeNode* node);
  virtual void Expand(TTreeNode* node);
  virtual void Collapse(TTreeNode* node);
  QWidget* CreateWidget() override;
  void InitWidget(QWidget* widget) override;
  void ColorChanged() override;
  void FontChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TTreeViewModel;
  friend class TTreeViewWidget;
  friend class TTreeViewDelegate;
  void ApplySettings();
  // Gives the widget the expanded nodes and the selection of the nodes.
  void SyncView();
  // Notices of the nodes, passed on to the Qt model of the widget.
  void NodesBeginInsert(TTreeNode* parent, int index) override;
  void NodesEndInsert() override;
  void NodesBeginRemove(TTreeNode* node) override;
  void NodesEndRemove() override;
  void NodesBeginReset() override;
  void NodesEndReset() override;
  void NodeChanged(TTreeNode* node) override;
  void NodeExpandedChanged(TTreeNode* node) override;
  void NodeSelectedChanged(TTreeNode* node) override;
  // The image index that a node is drawn with now (asks the handlers).
  int DrawnImageIndex(TTreeNode* node, bool selected);

  TTreeNodes* FItems;
  TTreeViewModel* FModel = nullptr;
  TCustomImageList* FImages = nullptr;
  int FIndent = 19;
  bool FReadOnly = false;
  bool FShowLines = true;
  bool FShowButtons = true;
  bool FShowRoot = true;
  bool FHideSelection = true;
  TSortType FSortType = stNone;
};

class TTreeView : public TCustomTreeView {
 public:
  using TCustomTreeView::TCustomTreeView;
};

// ---- tool bar ----

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
 public:
  explicit TToolButton(TComponent* owner);

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  // The width follows the caption (and the image) instead of the bar's ButtonWidth.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle style);
  bool Down() const { return FDown; }
  void SetDown(bool down);
  // Starts a new row after this button.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool value);
  TToolBar* ToolBar() const;
  // The width the bar gives the button.
  int ButtonWidthOnBar() const;

  void SetParent(TWinControl* parent) override;
  void Click() override;
  TAccessibleRole AccessibleRole() const override {
    return FStyle == tbsSeparator || FStyle == tbsDivider ? arDefault : arPushButton;
  }

 protected:
  QWidget* CreateWidget() override;
  void Paint(QPainter& painter) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void TextChanged() override;
  void VisibleChanged() override;

 private:
  friend class TToolButtonWidget;
  void SetHot(bool hot);
  void Changed();

  int FImageIndex = -1;
  bool FAutoSize = false;
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FWrap = false;
  bool FPressed = false;  // the mouse button is down on it
  bool FHot = false;      // the mouse is over it
};

enum TEdgeBorder : unsigned { ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8 };
using TEdgeBorders = unsigned;

class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TComponent* owner);
  ~TToolBar() override;

  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int width);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int height);
  // The bar's height follows its rows of buttons.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // Buttons without a raised face until the mouse is over them.
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* images);
  // The caption under each button's image.
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value);
  // A control that does not fit in the row starts a new one.
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool value);
  // Lines along the edges (a line along the top by default).
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders borders);
  int Indent() const { return FIndent; }
  void SetIndent(int indent);

  int ButtonCount() const;
  TToolButton* Buttons(int index) const;
  TAccessibleRole AccessibleRole() const override { return arToolBar; }
  // The number of rows the controls take.
  int RowCount() const { return FRowCount; }

 protected:
  void AlignControls(TControl* control, TRect& rect) override;
  void Paint(QPainter& painter) override;
  void Notification(TComponent* component, TOperation operation) override;
  // A click on the bar or a button leaves the focus where it is.
  void UpdateFocusPolicy() override;

 private:
  friend class TToolButton;
  void UpdateEdges();
  void Relayout();

  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FAutoSize = false;
  bool FFlat = false;
  TCustomImageList* FImages = nullptr;
  bool FShowCaptions = false;
  bool FWrapable = true;
  TEdgeBorders FEdgeBorders = ebTop;
  int FIndent = 0;
  int FRowCount = 1;
  bool FLayingOut = false;
};

// ---- status bar ----

class TStatusBar;

class TStatusPanel : public TPersistent {
 public:
  int Width() const { return FWidth; }
  void SetWidth(int width);
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& text);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);
  // The reading order is held; on a left-to-right system it changes nothing on the screen.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode mode);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool value);
  int Index() const;

 private:
  friend class TStatusPanels;
  explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
  void Changed();

  TStatusBar* FBar;
  int FWidth = 50;
  AnsiString FText;
  TAlignment FAlignment = taLeftJustify;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
};

class TStatusPanels : public TPersistent {
 public:
  explicit TStatusPanels(TStatusBar* bar) : FBar(bar) {}
  ~TStatusPanels() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  TStatusPanel* Items(int index) const;
  TStatusPanel* operator[](int index) const { return Items(index); }
  TStatusPanel* Add();
  void Delete(int index);
  void Clear();

 private:
  friend class TStatusPanel;
  TStatusBar* FBar;
  std::vector<TStatusPanel*> FItems;
};

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels; }
  // One panel across the bar with SimpleText instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& text);
  // Drawn only when the window can be resized by its border.
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  // The panel rectangles in the client area, in order.
  TRect PanelRect(int index) const;
  TAccessibleRole AccessibleRole() const override { return arStatusBar; }
  int AccessiblePartCount() const override;
  AnsiString AccessiblePartText(int index) const override;
  TRect AccessiblePartRect(int index) const override;

 protected:
  void Paint(QPainter& painter) override;
  // A click on the bar leaves the focus where it is.
  void UpdateFocusPolicy() override;

 private:
  friend class TStatusPanel;
  TStatusPanels* FPanels;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
  bool FSizeGrip = true;
};

VCL_REGISTER_UNIT(RegisterComCtrls)
