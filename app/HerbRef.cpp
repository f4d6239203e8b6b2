// Main block.
#include "Unit1.h"

// Initialize comes before CreateForm, and Run starts once Form1 exists.
int main(int argc, char** argv) {
  return RunProgram(argc, argv, [] {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  });
}
