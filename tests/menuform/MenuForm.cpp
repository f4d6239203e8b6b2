/*
 * Ties the test window's class to its stored form definition: it hands over the definition's bytes
 * and lists, by name, the fields and the click handler that the definition can refer to. Clicks
 * that reach the handler are recorded by item name, so a test can compare their order.
 */
#include "MenuForm.h"

extern const unsigned char MenuForm_dfm[];

// Sender must be a TComponent, as the cast is not checked at run time.
void TMenuForm::ItemClick(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }

TMenuForm* TMenuForm::Make() {
  TMenuForm* form = nullptr;
  Application->CreateForm(form);
  return form;
}

const char* TMenuForm::FormDefinition() const { return reinterpret_cast<const char*>(MenuForm_dfm); }

// Each string must match its component's name in the definition; a new component needs a member
// and a line here.
void TMenuForm::DeclareFields(TFieldTable& t) {
  t.Add("Panel1", Panel1);
  t.Add("ImageList1", ImageList1);
  t.Add("MainMenu1", MainMenu1);
  t.Add("FileItem", FileItem);
  t.Add("NewItem", NewItem);
  t.Add("OpenItem", OpenItem);
  t.Add("SaveItem", SaveItem);
  t.Add("N1", N1);
  t.Add("ToolBarItem", ToolBarItem);
  t.Add("LargeItem", LargeItem);
  t.Add("SmallItem", SmallItem);
  t.Add("RefreshItem", RefreshItem);
  t.Add("DisabledItem", DisabledItem);
  t.Add("HiddenItem", HiddenItem);
  t.Add("RecentItem", RecentItem);
  t.Add("Recent1Item", Recent1Item);
  t.Add("Recent2Item", Recent2Item);
  t.Add("N2", N2);
  t.Add("ExitItem", ExitItem);
  t.Add("EditItem", EditItem);
  t.Add("CutItem", CutItem);
  t.Add("FindItem", FindItem);
  t.Add("HelpItem", HelpItem);
  t.Add("AboutItem", AboutItem);
  t.Add("PopupMenu1", PopupMenu1);
  t.Add("CopyItem", CopyItem);
  t.Add("PasteItem", PasteItem);
  t.Add("N3", N3);
  t.Add("PropertiesItem", PropertiesItem);
}

void TMenuForm::DeclareMethods(TMethodTable& t) { t.Add("ItemClick", &TMenuForm::ItemClick); }
