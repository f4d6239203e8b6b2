// Extended controls: the panel.
#pragma once
#include "vcl/Controls.h"

// A panel with an outer and an inner bevel (each BevelWidth pixels) and a border between them; the
// aligned children stay inside the frame. The caption is drawn in the middle.
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // The frame's width on each side.
  int FrameWidth() const;
  TAccessibleRole AccessibleRole() const override { return arPanel; }

 protected:
  void AdjustClientRect(TRect& rect) override;
  void Paint(QPainter& painter) override;
  void TextChanged() override;

 private:
  void FrameChanged();
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
};

// Draws a 3-D frame of the given width on each side, top-left in one colour, bottom-right in another,
// and narrows the rect by it.
void Frame3D(QPainter& painter, TRect& rect, TColor topColor, TColor bottomColor, int width);

VCL_REGISTER_UNIT(RegisterExtCtrls)
