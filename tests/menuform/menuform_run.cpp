// The test window as a program (MenuFormRun.h).
#include "MenuFormRun.h"

int main(int argc, char** argv) { return RunMenuForm(argc, argv); }
