// The About box.
#pragma once
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// A modal window with one button that closes it; each opening builds a new object, so text typed
// into Memo1 is gone the next time.
class TForm2 : public TForm {
 public:
  TPanel* Panel1 = nullptr;
  TMemo* Memo1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;

  void BitBtn1Click(TObject* Sender);
  void FormCreate(TObject* Sender);

  explicit TForm2(TComponent* Owner);
  ~TForm2() override;

 protected:
  const char* FormDefinition() const override;
  void DeclareFields(TFieldTable& Fields) override;
  void DeclareMethods(TMethodTable& Methods) override;
};

extern TForm2* Form2;
