/*
 * Creates and frees the font of the component and registers the properties, so that a form
 * definition can set them by name.
 */
#include "xpmenu/XPMenu.h"

TXPMenu::TXPMenu(TComponent* owner) : TComponent(owner), FFont(new TFont) {}

// The component owns the font, so a pointer obtained from Font() ends with it.
TXPMenu::~TXPMenu() { delete FFont; }

// The flag makes every call after the first return at once, so the class is registered a single
// time.
void RegisterXPMenu() {
  static bool done = false;
  if (done) return;
  done = true;
  // Font is registered through its getter, not a setter, so its sub-properties are written into
  // the existing font object.
  RegisterClass<TXPMenu, TComponent>("TXPMenu")
      .Int("DimLevel", &TXPMenu::SetDimLevel)
      .Int("GrayLevel", &TXPMenu::SetGrayLevel)
      .Object("Font", &TXPMenu::Font)
      .Color("Color", &TXPMenu::SetColor)
      .Bool("DrawMenuBar", &TXPMenu::SetDrawMenuBar)
      .Color("IconBackColor", &TXPMenu::SetIconBackColor)
      .Color("MenuBarColor", &TXPMenu::SetMenuBarColor)
      .Color("SelectColor", &TXPMenu::SetSelectColor)
      .Color("SelectBorderColor", &TXPMenu::SetSelectBorderColor)
      .Color("SelectFontColor", &TXPMenu::SetSelectFontColor)
      .Color("DisabledColor", &TXPMenu::SetDisabledColor)
      .Color("SeparatorColor", &TXPMenu::SetSeparatorColor)
      .Color("CheckedColor", &TXPMenu::SetCheckedColor)
      .Int("IconWidth", &TXPMenu::SetIconWidth)
      .Bool("DrawSelect", &TXPMenu::SetDrawSelect)
      .Bool("UseSystemColors", &TXPMenu::SetUseSystemColors)
      .Bool("UseDimColor", &TXPMenu::SetUseDimColor)
      .Bool("OverrideOwnerDraw", &TXPMenu::SetOverrideOwnerDraw)
      .Bool("Gradient", &TXPMenu::SetGradient)
      .Bool("FlatMenu", &TXPMenu::SetFlatMenu)
      .Bool("AutoDetect", &TXPMenu::SetAutoDetect)
      .Bool("Active", &TXPMenu::SetActive)
      // The place of a non-visual component on the design surface.
      .Ignore("Left")
      .Ignore("Top");
}
