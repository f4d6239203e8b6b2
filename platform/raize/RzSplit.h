// A splitter with two panes side by side (or one above the other) and a bar between them that the
// user drags.
#pragma once
#include <vector>

#include "vcl/Controls.h"
#include "vcl/TypInfo.h"

class QWidget;
class TRzSplitter;
class TRzSplitterBarWidget;

enum TOrientation { orHorizontal, orVertical };
enum TFixedPane { fpUpperLeft, fpLowerRight };

// One pane; the controls placed in it align in it.
class TRzSplitterPane : public TWinControl {
 public:
  explicit TRzSplitterPane(TRzSplitter* splitter);

 protected:
  // A click in a pane leaves the focus where it is.
  void UpdateFocusPolicy() override;
};

class TRzSplitter : public TCustomControl {
 public:
  explicit TRzSplitter(TComponent* owner);
  ~TRzSplitter() override;

  // orHorizontal: panes left and right of a vertical bar; orVertical: above and below.
  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation orientation);
  // The size of the upper-left pane (the bar's distance from the left or top edge).
  int Position() const { return FPosition; }
  void SetPosition(int position);
  // The upper-left pane's share in percent; it governs the position only while UsePercent is on.
  int Percent() const { return FPercent; }
  void SetPercent(int percent);
  bool UsePercent() const { return FUsePercent; }
  void SetUsePercent(bool value);
  // The bar's thickness.
  int SplitterWidth() const { return FSplitterWidth; }
  void SetSplitterWidth(int width);
  // The pane that keeps its size when the splitter changes size.
  TFixedPane FixedPane() const { return FFixedPane; }
  void SetFixedPane(TFixedPane pane);
  // Off: a drag shows a track line and the panes take the new position when the button is released.
  bool RealTimeDrag() const { return FRealTimeDrag; }
  void SetRealTimeDrag(bool value) { FRealTimeDrag = value; }
  // The bar's rectangle in the client area. The stored value is taken as it is read; the place comes
  // from Position.
  TRect BarSize() const;
  void SetBarSize(const TRect& rect) { FStoredBarSize = rect; }

  TRzSplitterPane* UpperLeft() const { return FUpperLeft; }
  TRzSplitterPane* LowerRight() const { return FLowerRight; }
  // The controls of each pane. Setting moves each control into the pane.
  std::vector<TControl*> UpperLeftControls() const;
  void SetUpperLeftControls(const std::vector<TControl*>& controls);
  std::vector<TControl*> LowerRightControls() const;
  void SetLowerRightControls(const std::vector<TControl*>& controls);

  // True while the user drags the bar.
  bool Dragging() const { return FDragging; }
  // The place of the track line while dragging.
  int DragPosition() const { return FDragPosition; }

  // The position changed (by code or by a drag).
  TNotifyEvent OnChange;

 protected:
  void InitWidget(QWidget* widget) override;
  void AlignControls(TControl* control, TRect& rect) override;
  void Resize() override;
  void Paint(QPainter& painter) override;
  void UpdateFocusPolicy() override;

 private:
  friend class TRzSplitterBarWidget;
  int Extent() const;  // the splitter's size along the orientation
  int ClampPosition(int position) const;
  void PlacePanes();
  void BarMouseDown(int x, int y);
  void BarMouseMove(int x, int y);
  void BarMouseUp(int x, int y);
  void ShowTrack(int position);

  TOrientation FOrientation = orHorizontal;
  int FPosition = 100;
  int FPercent = 50;
  bool FUsePercent = false;
  int FSplitterWidth = 4;
  TFixedPane FFixedPane = fpUpperLeft;
  bool FRealTimeDrag = false;
  TRect FStoredBarSize;
  int FLowerRightSize = -1;  // kept while FixedPane is fpLowerRight
  int FLastExtent = -1;
  TRzSplitterPane* FUpperLeft = nullptr;
  TRzSplitterPane* FLowerRight = nullptr;
  QWidget* FBar = nullptr;
  QWidget* FTrack = nullptr;
  bool FDragging = false;
  int FDragOffset = 0;
  int FDragPosition = 0;
  bool FPlacing = false;
};

VCL_REGISTER_UNIT(RegisterRzSplit)
