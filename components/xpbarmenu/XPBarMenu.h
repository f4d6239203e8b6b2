// The menu side-bar component: it measures and paints the items of the menus that its owner form owns,
// with its own colours, fonts and icon column, flat frames around popup menu windows and a side bar
// along each popup menu level.
#pragma once
#include <memory>

#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Menus.h"
#include "vcl/TypInfo.h"
#include "win/Windows.h"

// The kind of side bar. Scoped: the class library's border styles hold a bsNone of their own.
enum class TBarStyle { bsText, bsBitmap, bsNone };

// Fired before the side bar of a menu level is painted; the bar is painted only when CanDraw is still
// true afterwards. ARect is a copy of the bar rectangle.
using TDrawBarEvent = TClosure<TObject*, TCanvas*, TRect, bool&>;
// Fired before the side bar is painted; the handler may change the item rectangle and the bar rectangle.
using TMeasureBarEvent = TClosure<TObject*, TCanvas*, TRect&, TRect&>;

class TXPBarMenu : public TComponent {
 public:
  // The owner must be a form (EInvalidCast otherwise).
  explicit TXPBarMenu(TComponent* AOwner);
  ~TXPBarMenu() override;

  // ---- published properties, in stored order ----
  bool BarStretch() const { return FBarStretch; }
  void SetBarStretch(bool value) { FBarStretch = value; }
  bool Frame3D() const { return FFrame3D; }
  void SetFrame3D(bool value) { FFrame3D = value; }
  int BarWidth() const { return FBarWidth; }
  void SetBarWidth(int value) { FBarWidth = value; }
  const AnsiString& BarCaption() const { return FBarCaption; }
  void SetBarCaption(const AnsiString& value) { FBarCaption = value; }
  TBitmap* BarBitmap() const { return FBarBitmap.get(); }
  void SetBarBitmap(TBitmap* value);
  TColor BarColorStart() const { return FBarColorStart; }
  void SetBarColorStart(TColor value) { FBarColorStart = value; }
  TColor BarColorEnd() const { return FBarColorEnd; }
  void SetBarColorEnd(TColor value) { FBarColorEnd = value; }
  int BarColorStep() const { return FBarColorStep; }
  void SetBarColorStep(int value);
  TBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TBarStyle value) { FBarStyle = value; }
  TFont* BarFont() const { return FBarFont.get(); }
  void SetBarFont(TFont* value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value) { FItemHeight = value; }
  // OnDrawItem, OnMeasureItem, OnDrawBar, OnMeasureBar: the event members below.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  TColor IconBackColor() const { return FIconBackColor; }
  void SetIconBackColor(TColor value) { FIconBackColor = value; }
  TColor MenuBarColor() const { return FMenuBarColor; }
  void SetMenuBarColor(TColor value);
  TColor SelectColor() const { return FSelectColor; }
  void SetSelectColor(TColor value) { FSelectColor = value; }
  TColor SelectBorderColor() const { return FSelectBorderColor; }
  void SetSelectBorderColor(TColor value) { FSelectBorderColor = value; }
  TColor SelectFontColor() const { return FSelectFontColor; }
  void SetSelectFontColor(TColor value) { FSelectFontColor = value; }
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor value) { FDisabledColor = value; }
  TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor value) { FSeparatorColor = value; }
  TColor CheckedColor() const { return FCheckedColor; }
  void SetCheckedColor(TColor value) { FCheckedColor = value; }
  int IconWidth() const { return FIconWidth; }
  void SetIconWidth(int value) { FIconWidth = value; }
  bool DrawSelect() const { return FDrawSelect; }
  void SetDrawSelect(bool value) { FDrawSelect = value; }
  bool UseSystemColors() const { return FUseSystemColors; }
  void SetUseSystemColors(bool value);
  bool OverrideOwnerDraw() const { return FOverrideOwnerDraw; }
  void SetOverrideOwnerDraw(bool value);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool value) { FGradient = value; }
  bool FlatMenu() const { return FFlatMenu; }
  void SetFlatMenu(bool value) { FFlatMenu = value; }
  bool AutoDetect() const { return FAutoDetect; }
  void SetAutoDetect(bool value) { FAutoDetect = value; }
  bool Active() const { return FActive; }
  void SetActive(bool value);

  // A side bar is to be shown: a bsText bar with a caption, or a bsBitmap bar with a picture.
  bool HasSideBar();

  // The handlers that the attach walk puts into the items' events.
  void HandleDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected);
  void HandleMeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);

  // Attaches the items of the item's menu level and of the levels below it that are not attached yet.
  void AttachMenuFamily(TMenuItem* Item);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend struct TXPBarMenuAccess;  // tests read the working colours and run the private steps

  // ---- attaching ----
  void AttachFormMenus(TForm* Form, bool Attaching);
  void AttachItemTree(TMenuItem* Item, bool Attaching);
  void AttachItem(TMenuItem* Item, bool Attaching);
  void AttachItemIfNew(TMenuItem* Item);
  void AttachNewItemTree(TMenuItem* Item);
  void RepaintMenuBar();

  // ---- working colours ----
  void ComputeWorkingColors(TCanvas* ACanvas);
  TColor MenuBarTextColor(TCanvas* ACanvas, TColor BackColor);
  bool IsWin2000OrLater();

  // ---- measuring ----
  TSize ItemImageSize(TMenuItem* Item);
  int MeasureSiblingHeight(TMenuItem* Item, TCanvas* ACanvas);
  // The item stands in the Items of a main menu.
  bool IsTopLevelItem(TMenuItem* Item);

  // ---- side bar ----
  void PaintSideBar(TMenuItem* Sender, TCanvas* ACanvas, TRect ARect);
  void PaintCaptionBar(TCanvas* ACanvas, TRect ARect);
  void PaintBitmapBar(TCanvas* ACanvas, TRect ARect);

  // ---- item parts ----
  void PaintMenuBarItem(TCanvas* ACanvas, TRect ARect, bool RightToLeft);
  void PaintCheckMark(TMenuItem* Sender, bool Selected, bool HasImageList, TCanvas* ACanvas, TRect CheckRect);
  void PaintItemText(AnsiString Text, AnsiString ShortCutText, TCanvas* ACanvas, TRect TextRect, bool Selected,
                     bool Enabled, bool Default, bool TopLevel, bool RightToLeft, win::UINT Format);
  void PaintItemImage(TCanvas* ACanvas, TBitmap* ImageBitmap, TRect IconRect, bool Selected, bool Enabled,
                      bool Checked, bool TopLevel, bool RightToLeft);

  // ---- gradient background and flat frame ----
  void PaintGradientBackground(TCanvas* ACanvas, TRect ARect, bool RightToLeft);
  void PaintMenuWindowFrame(win::HWND Window, bool RightToLeft);

  // ---- item painter ----
  void PaintMenuItem(TMenuItem* Sender, TCanvas* ACanvas, TRect ARect, bool Selected);

  // ---- fields, in declaration order ----
  bool FActive{};
  TForm* FOwnerForm = nullptr;  // not owned
  std::unique_ptr<TFont> FFont;
  TColor FColor{};
  TColor FIconBackColor{};
  TColor FMenuBarColor{};
  TColor FCheckedColor{};
  TColor FSeparatorColor{};
  TColor FSelectBorderColor{};
  TColor FSelectColor{};
  TColor FDisabledColor{};
  TColor FSelectFontColor{};
  int FIconWidth{};
  bool FDrawSelect{};
  bool FUseSystemColors{};
  // The working colours of the item being painted.
  TColor WorkBackColor{};
  TColor WorkIconColor{};
  TColor WorkSelectColor{};
  TColor WorkSelectBorderColor{};
  TColor WorkSelectFontColor{};
  TColor WorkCheckAreaColor{};
  TColor WorkCheckAreaSelectColor{};
  TColor WorkCheckFrameColor{};
  TColor WorkMenuBarColor{};
  TColor WorkDisabledColor{};
  TColor WorkSeparatorColor{};
  TColor WorkBorderColor{};
  TColor WorkShadowColor{};
  bool IsHighColor{};
  bool FOverrideOwnerDraw{};
  bool FGradient{};
  bool FFlatMenu{};
  bool FAutoDetect{};
  int FItemHeight{};
  bool FFrame3D{};

 public:
  TDrawBarEvent OnDrawBar;
  TMeasureBarEvent OnMeasureBar;

 private:
  bool FBarStretch{};
  AnsiString FBarCaption;
  int FBarWidth{};
  TColor FBarColorStart{};
  TColor FBarColorEnd{};
  std::unique_ptr<TBitmap> FBarBitmap;
  std::unique_ptr<TFont> FBarFont;
  TBarStyle FBarStyle{};

 public:
  TMenuDrawItemEvent OnDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

 private:
  int FBarColorStep{};
};

// Fills the font in place from the system menu font ("MS Sans Serif" becomes "Tahoma"); when that cannot
// be read, from a new font of the class library.
void LoadSystemMenuFont(TFont* Font);

// The colour functions: each returns the nearest colour that the canvas's device can show.
TColor DarkenColor(TCanvas* ACanvas, TColor Color, int Amount);
TColor LightenColor(TCanvas* ACanvas, TColor Color, int Percent);
TColor GrayTone(TCanvas* ACanvas, TColor Color, int Amount);

// Pixel effects on an item image, through the bitmap's own canvas.
void FadeBitmap(TBitmap* Bitmap, int Percent);
void GrayOutBitmap(TBitmap* Bitmap, int Amount);
// A one-colour silhouette of the image's opaque part (pixels other than its bottom-left one) at (X, Y).
void PaintImageShadow(TBitmap* Bitmap, TCanvas* ACanvas, int X, int Y, TColor Color);

VCL_REGISTER_UNIT(RegisterXPBarMenu)
