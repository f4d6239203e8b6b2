// The ODBC driver manager, loaded at run time. Internal to the ADO layer and its tests.
#pragma once
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "ado/DriverManager.h"

namespace ado::odbc {

// The entry points of the driver manager that the ADO layer calls.
struct Api {
  decltype(&::SQLAllocHandle) AllocHandle = nullptr;
  decltype(&::SQLFreeHandle) FreeHandle = nullptr;
  decltype(&::SQLSetEnvAttr) SetEnvAttr = nullptr;
  decltype(&::SQLDriverConnectW) DriverConnectW = nullptr;
  decltype(&::SQLDisconnect) Disconnect = nullptr;
  decltype(&::SQLPrepareW) PrepareW = nullptr;
  decltype(&::SQLBindParameter) BindParameter = nullptr;
  decltype(&::SQLExecute) Execute = nullptr;
  decltype(&::SQLNumResultCols) NumResultCols = nullptr;
  decltype(&::SQLDescribeColW) DescribeColW = nullptr;
  decltype(&::SQLFetch) Fetch = nullptr;
  decltype(&::SQLGetData) GetData = nullptr;
  decltype(&::SQLGetDiagRecW) GetDiagRecW = nullptr;
};

// Loads the driver manager (LibraryName) unless it is loaded already, and returns its entry points.
// Returns nullptr when the library or one of its entry points cannot be found (tried again on the next
// call).
const Api* Load();
// The entry points loaded last; nullptr before the first successful Load.
const Api* Current();

}  // namespace ado::odbc
