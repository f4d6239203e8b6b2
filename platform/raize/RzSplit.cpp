/*
 * Divides its client area into two panes with a bar between them that the user can drag. Changes
 * of size, position or settings end in PlacePanes, which works out the position and then lays out
 * the panes and the bar. The bar's widget passes mouse events to the splitter, where a drag either
 * moves the panes at once or shows a track line until the button is released. FPosition is the
 * wanted position and may lie beyond the client area; it is clamped where it is used for the
 * layout.
 */
#include "raize/RzSplit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

// The bar between the panes: it takes the mouse for dragging and shows the resize cursor.
class TRzSplitterBarWidget : public QWidget {
 public:
  TRzSplitterBarWidget(TRzSplitter* splitter, QWidget* parent) : QWidget(parent), FSplitter(splitter) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Converted to the splitter's coordinates because the bar moves during a real-time drag: a
    // point relative to the bar would shift along with it.
    QPoint p = mapToParent(event->position().toPoint());
    DispatchEvent([this, p] { FSplitter->BarMouseDown(p.x(), p.y()); });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // A move event has no button of its own, so the set of pressed buttons is tested here, unlike
    // for press and release.
    if (!(event->buttons() & Qt::LeftButton)) return;
    QPoint p = mapToParent(event->position().toPoint());
    DispatchEvent([this, p] { FSplitter->BarMouseMove(p.x(), p.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QPoint p = mapToParent(event->position().toPoint());
    DispatchEvent([this, p] { FSplitter->BarMouseUp(p.x(), p.y()); });
  }

 private:
  TRzSplitter* FSplitter;
};

namespace {

// The track line of a drag: a dotted bar over the panes.
class TrackWidget : public QWidget {
 public:
  explicit TrackWidget(QWidget* parent) : QWidget(parent) {
    // The line is raised above the panes and the bar, so it must let the mouse through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
  }
};

}  // namespace

TRzSplitterPane::TRzSplitterPane(TRzSplitter* splitter) : TWinControl(splitter) {
  SetColor(clBtnFace);
  SetParent(splitter);
}

TRzSplitter::TRzSplitter(TComponent* owner)
    : TCustomControl(owner) {
  SetColor(clBtnFace);
  FUpperLeft = new TRzSplitterPane(this);
  FLowerRight = new TRzSplitterPane(this);
  PlacePanes();
  SetBounds(0, 0, 200, 100);
}

TRzSplitter::~TRzSplitter() = default;

void TRzSplitterPane::UpdateFocusPolicy() { Widget()->setFocusPolicy(Qt::NoFocus); }

void TRzSplitter::UpdateFocusPolicy() { Widget()->setFocusPolicy(Qt::NoFocus); }

// FBar and FTrack exist only from here on, which is why the other methods test them for null. The
// final PlacePanes gives the new bar its place and cursor.
void TRzSplitter::InitWidget(QWidget* widget) {
  TCustomControl::InitWidget(widget);
  FBar = new TRzSplitterBarWidget(this, widget);
  FTrack = new TrackWidget(widget);
  PlacePanes();
}

int TRzSplitter::Extent() const { return FOrientation == orHorizontal ? ClientWidth() : ClientHeight(); }

int TRzSplitter::ClampPosition(int position) const {
  // The inner max keeps the upper limit from going below 0, which std::clamp does not allow. With
  // an extent of 3 and a bar of 4 the position is 0.
  return std::clamp(position, 0, std::max(0, Extent() - FSplitterWidth));
}

TRect TRzSplitter::BarSize() const {
  // With a position of 150, a bar of 4 and a width of 100, the bar runs from 96 to 100.
  int p = ClampPosition(FPosition);
  if (FOrientation == orHorizontal) return Rect(p, 0, p + FSplitterWidth, ClientHeight());
  return Rect(0, p, ClientWidth(), p + FSplitterWidth);
}

void TRzSplitter::SetOrientation(TOrientation orientation) {
  if (orientation == FOrientation) return;
  FOrientation = orientation;
  PlacePanes();
}

void TRzSplitter::SetPosition(int position) {
  position = std::max(0, position);
  if (position == FPosition) return;
  FPosition = position;
  // Remembers what is left for the lower or right pane, so that a later change of size can restore
  // it when that pane is the fixed one.
  FLowerRightSize = Extent() - FSplitterWidth - FPosition;
  PlacePanes();
  OnChange(this);
}

void TRzSplitter::SetPercent(int percent) {
  FPercent = std::clamp(percent, 0, 100);
  // The share is stored in either case but moves the bar only while UsePercent is on.
  if (FUsePercent) PlacePanes();
}

void TRzSplitter::SetUsePercent(bool value) {
  FUsePercent = value;
  PlacePanes();
}

void TRzSplitter::SetSplitterWidth(int width) {
  FSplitterWidth = std::max(0, width);
  PlacePanes();
}

void TRzSplitter::SetFixedPane(TFixedPane pane) {
  FFixedPane = pane;
  // The size at this moment becomes the one to keep; the layout itself does not change.
  FLowerRightSize = Extent() - FSplitterWidth - FPosition;
}

std::vector<TControl*> TRzSplitter::UpperLeftControls() const {
  std::vector<TControl*> list;
  for (int i = 0; i < FUpperLeft->ControlCount(); ++i) list.push_back(FUpperLeft->Controls(i));
  return list;
}

std::vector<TControl*> TRzSplitter::LowerRightControls() const {
  std::vector<TControl*> list;
  for (int i = 0; i < FLowerRight->ControlCount(); ++i) list.push_back(FLowerRight->Controls(i));
  return list;
}

void TRzSplitter::SetUpperLeftControls(const std::vector<TControl*>& controls) {
  for (TControl* c : controls)
    if (c) c->SetParent(FUpperLeft);
}

void TRzSplitter::SetLowerRightControls(const std::vector<TControl*>& controls) {
  for (TControl* c : controls)
    if (c) c->SetParent(FLowerRight);
}

void TRzSplitter::Resize() {
  TCustomControl::Resize();
  PlacePanes();
}

void TRzSplitter::AlignControls(TControl* control, TRect& rect) {
  TCustomControl::AlignControls(control, rect);
  PlacePanes();
}

void TRzSplitter::PlacePanes() {
  // SetBounds on a pane can lead back here through AlignControls, and FPlacing stops that
  // recursion. The null tests cover a layout that starts before the constructor has made both
  // panes.
  if (FPlacing || !FUpperLeft || !FLowerRight) return;
  FPlacing = true;
  const int extent = Extent();
  // A change of size: the fixed pane keeps its size (or the share, with UsePercent).
  if (extent != FLastExtent && FLastExtent >= 0) {
    // With a bar of 4, growing from 200 to 300 while the lower right pane is fixed at 96 moves the
    // position from 100 to 200. With UsePercent at 25 and an extent of 204 it becomes 50. If the
    // upper left pane is fixed, the position simply stays.
    if (FUsePercent)
      FPosition = (extent - FSplitterWidth) * FPercent / 100;
    else if (FFixedPane == fpLowerRight && FLowerRightSize >= 0)
      FPosition = std::max(0, extent - FSplitterWidth - FLowerRightSize);
  } else if (FUsePercent) {
    FPosition = (extent - FSplitterWidth) * FPercent / 100;
  }
  FLastExtent = extent;
  // A negative size counts as not known yet and is taken from the present layout.
  if (FLowerRightSize < 0) FLowerRightSize = extent - FSplitterWidth - FPosition;
  const TRect bar = BarSize();
  if (FOrientation == orHorizontal) {
    FUpperLeft->SetBounds(0, 0, bar.Left, ClientHeight());
    FLowerRight->SetBounds(bar.Right, 0, std::max(0, ClientWidth() - bar.Right), ClientHeight());
  } else {
    FUpperLeft->SetBounds(0, 0, ClientWidth(), bar.Top);
    FLowerRight->SetBounds(0, bar.Bottom, ClientWidth(), std::max(0, ClientHeight() - bar.Bottom));
  }
  if (FBar) {
    FBar->setGeometry(ToQRect(bar));
    FBar->setCursor(FOrientation == orHorizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    // The panes are siblings of the bar and could cover it; on top it keeps receiving the mouse.
    FBar->raise();
  }
  FPlacing = false;
}

void TRzSplitter::ShowTrack(int position) {
  FDragPosition = position;
  if (!FTrack) return;
  if (FOrientation == orHorizontal)
    FTrack->setGeometry(position, 0, FSplitterWidth, ClientHeight());
  else
    FTrack->setGeometry(0, position, ClientWidth(), FSplitterWidth);
  FTrack->raise();
  FTrack->show();
  FTrack->update();
}

void TRzSplitter::BarMouseDown(int x, int y) {
  const int at = FOrientation == orHorizontal ? x : y;
  FDragging = true;
  // Keeps the distance between the pointer and the bar's edge, so the bar does not jump when
  // grabbed. Pressed at 103 on a bar at 100, the offset is 3, and moving to 153 puts the bar at
  // 150.
  FDragOffset = at - ClampPosition(FPosition);
  if (!FRealTimeDrag) ShowTrack(ClampPosition(FPosition));
}

void TRzSplitter::BarMouseMove(int x, int y) {
  if (!FDragging) return;
  const int position = ClampPosition((FOrientation == orHorizontal ? x : y) - FDragOffset);
  if (FRealTimeDrag)
    SetPosition(position);
  else
    ShowTrack(position);
}

void TRzSplitter::BarMouseUp(int x, int y) {
  if (!FDragging) return;
  const int position = ClampPosition((FOrientation == orHorizontal ? x : y) - FDragOffset);
  // Cleared before SetPosition, so an OnChange handler runs with the drag finished. If a real-time
  // drag already stands at this position, SetPosition returns early and OnChange is not raised
  // again.
  FDragging = false;
  if (FTrack) FTrack->hide();
  SetPosition(position);
}

void TRzSplitter::Paint(QPainter& painter) {
  painter.fillRect(ToQRect(BarSize()), ToQColor(Color()));
}

void RegisterRzSplit() {
  // The registration runs once; later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TRzSplitter, TWinControl>("TRzSplitter")
      .Enum<TOrientation>("Orientation", &TRzSplitter::SetOrientation,
                          {{"orHorizontal", orHorizontal}, {"orVertical", orVertical}})
      .Int("Position", &TRzSplitter::SetPosition)
      .Int("Percent", &TRzSplitter::SetPercent)
      .Bool("UsePercent", &TRzSplitter::SetUsePercent)
      .Int("SplitterWidth", &TRzSplitter::SetSplitterWidth)
      .Enum<TFixedPane>("FixedPane", &TRzSplitter::SetFixedPane,
                        {{"fpUpperLeft", fpUpperLeft}, {"fpLowerRight", fpLowerRight}})
      .Bool("RealTimeDrag", &TRzSplitter::SetRealTimeDrag)
      .Custom("BarSize",
              [](TRzSplitter* s, const TDfmValue& v, TReader&) {
                // Anything but a list of exactly four values is refused before the elements are
                // read, in the order left, top, right, bottom.
                if (v.Kind != TDfmValue::vkList || v.List.size() != 4) throw EReadError("Invalid property value");
                s->SetBarSize(Rect(static_cast<int>(DfmInt(v.List[0])), static_cast<int>(DfmInt(v.List[1])),
                                   static_cast<int>(DfmInt(v.List[2])), static_cast<int>(DfmInt(v.List[3]))));
              })
      .RefList<TControl>("UpperLeftControls", &TRzSplitter::SetUpperLeftControls)
      .RefList<TControl>("LowerRightControls", &TRzSplitter::SetLowerRightControls)
      .Event("OnChange", &TRzSplitter::OnChange);
}
