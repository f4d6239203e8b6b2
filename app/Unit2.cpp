/*
 * Builds the About box, binds its components and handlers by name, and closes it from its button.
 * Form2 is reset by the destructor, so a test for null tells whether a box exists.
 */
#include "Unit2.h"

extern const unsigned char Unit2_dfm[];

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {}

// The reference points at the box only while it exists.
TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

const char* TForm2::FormDefinition() const { return reinterpret_cast<const char*>(Unit2_dfm); }

void TForm2::DeclareFields(TFieldTable& Fields) {
  Fields.Add("Panel1", Panel1);
  Fields.Add("Memo1", Memo1);
  Fields.Add("BitBtn1", BitBtn1);
}

void TForm2::DeclareMethods(TMethodTable& Methods) {
  Methods.Add("BitBtn1Click", &TForm2::BitBtn1Click);
  Methods.Add("FormCreate", &TForm2::FormCreate);
}

void TForm2::BitBtn1Click(TObject* Sender) {
  (void)Sender;
  // Only ends the modal display; the code that opened the box deletes it.
  Close();
}

void TForm2::FormCreate(TObject* Sender) {
  (void)Sender;
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetWindowState(wsNormal);
  SetPosition(poMainFormCenter);
  SetBorderStyle(bsSingle);
  SetFormStyle(fsNormal);
}
