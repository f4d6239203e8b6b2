// The sandbox is made before the first ODBC call and lives as long as the process.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {
OdbcSandbox* g_sandbox = nullptr;
}

OdbcSandbox& Sandbox() { return *g_sandbox; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  OdbcSandbox sandbox;
  g_sandbox = &sandbox;
  int rc = RUN_ALL_TESTS();
  g_sandbox = nullptr;
  return rc;
}
