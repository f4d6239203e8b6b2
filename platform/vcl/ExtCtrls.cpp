/*
 * Gives panels their bevelled frame, caption and registered properties. A setter that alters the
 * frame goes through FrameChanged, which realigns the children and asks for a repaint.
 * AdjustClientRect and Paint must take the same total off each side, so that aligned children
 * start where the frame ends. Paint works from the outside in, with one rect that each Frame3D
 * call narrows for the next.
 */
#include "vcl/ExtCtrls.h"

#include <QPainter>

void Frame3D(QPainter& painter, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  QColor top = ToQColor(topColor), bottom = ToQColor(bottomColor);
  // Inclusive right and bottom while drawing, as the platform's polylines do.
  --rect.Right;
  --rect.Bottom;
  for (; width > 0; --width) {
    int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    if (r >= l && b >= t) {
      // The bottom colour gets the top-right and bottom-left corners: the top row stops one pixel
      // short of the right column, and the bottom row is painted last, over the foot of the left
      // column.
      painter.fillRect(l, t, 1, b - t + 1, top);
      painter.fillRect(l, t, r - l, 1, top);
      painter.fillRect(r, t, 1, b - t, bottom);
      painter.fillRect(l, b, r - l + 1, 1, bottom);
    }
    // The rect narrows even when it was too small to paint. With width 1, (0, 0, 185, 41) ends as
    // (1, 1, 184, 40).
    ++rect.Left;
    ++rect.Top;
    --rect.Right;
    --rect.Bottom;
  }
  ++rect.Right;
  ++rect.Bottom;
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetCaptionFromName(true);
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

// With BorderWidth 3, BevelWidth 2 and both bevels on, this gives 3 + 2 + 2 = 7 pixels a side.
int TCustomPanel::FrameWidth() const {
  int w = FBorderWidth;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return w;
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  int w = FrameWidth();
  rect.Left += w;
  rect.Top += w;
  rect.Right -= w;
  rect.Bottom -= w;
}

void TCustomPanel::FrameChanged() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (value == FBevelOuter) return;
  FBevelOuter = value;
  FrameChanged();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (value == FBevelInner) return;
  FBevelInner = value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(int value) {
  if (value < 1) value = 1;
  if (value == FBevelWidth) return;
  FBevelWidth = value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(int value) {
  if (value < 0) value = 0;
  if (value == FBorderWidth) return;
  FBorderWidth = value;
  FrameChanged();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}

void TCustomPanel::TextChanged() { Invalidate(); }

namespace {
void BevelColors(TBevelCut cut, TColor& top, TColor& bottom) {
  // Only bvLowered swaps the colours; bvRaised and bvSpace are drawn alike.
  top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
  bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
}
}  // namespace

void TCustomPanel::Paint(QPainter& painter) {
  TRect rect = ClientRect();
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, top, bottom);
    Frame3D(painter, rect, top, bottom, FBevelWidth);
  }
  // One colour on both sides makes the border a flat strip; width 0 leaves the rect as it is.
  Frame3D(painter, rect, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, top, bottom);
    Frame3D(painter, rect, top, bottom, FBevelWidth);
  }
  if (!Caption().empty()) {
    painter.setFont(Font()->ToQFont());
    painter.setPen(ToQColor(Font()->Color()));
    int h = FAlignment == taLeftJustify ? Qt::AlignLeft : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    painter.drawText(ToQRect(rect), h | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(Caption()));
  }
}

void RegisterExtCtrls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterControls();
  // The list's array lives as long as this variable, so both bevel properties can read it below.
  auto bevels = {std::pair<const char*, TBevelCut>{"bvNone", bvNone}, {"bvLowered", bvLowered},
                 {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
  RegisterClass<TCustomPanel, TCustomControl>("TCustomPanel")
      .NoFactory()
      .Enum<TBevelCut>("BevelOuter", &TCustomPanel::SetBevelOuter, bevels)
      .Enum<TBevelCut>("BevelInner", &TCustomPanel::SetBevelInner, bevels)
      .Int("BevelWidth", &TCustomPanel::SetBevelWidth)
      .Int("BorderWidth", &TCustomPanel::SetBorderWidth)
      .Enum<TAlignment>("Alignment", &TCustomPanel::SetAlignment,
                        {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}})
      .Ignore("BorderStyle")
      .Ignore("FullRepaint")
      .Ignore("Locked");
  RegisterClass<TPanel, TCustomPanel>("TPanel");
}
