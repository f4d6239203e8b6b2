/*
 * Runs the GoogleTest cases with the application initialized first, offscreen unless
 * QT_QPA_PLATFORM is already set.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "vcl/Forms.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  int result = RUN_ALL_TESTS();
  Application->DestroyComponents();
  return result;
}
