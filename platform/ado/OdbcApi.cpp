/*
 * Opens the driver manager library by name at run time and resolves its functions into one
 * process-wide table. A load fills a local table and publishes it only once every symbol is found,
 * so a failed attempt leaves the earlier table and name in force. One mutex guards the name, the
 * table and the loaded flag.
 */
#include "ado/OdbcApi.h"

#include <dlfcn.h>

#include <mutex>

namespace ado::odbc {
namespace {

std::mutex gLock;
std::string gName = "libodbc.so.2";
std::string gLoadedName;
Api gApi;
bool gLoaded = false;

template <class F>
bool Bind(void* lib, const char* symbol, F& slot) {
  slot = reinterpret_cast<F>(dlsym(lib, symbol));
  return slot != nullptr;
}

}  // namespace

const Api* Load() {
  std::lock_guard<std::mutex> guard(gLock);
  // A changed name fails this test even when a library is loaded, so the next call opens the new
  // one.
  if (gLoaded && gLoadedName == gName) return &gApi;
  // The library stays loaded for the life of the process, like the system's data-access components.
  void* lib = dlopen(gName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return nullptr;
  Api api;
  // The chain stops at the first symbol that is missing.
  bool ok = Bind(lib, "SQLAllocHandle", api.AllocHandle) && Bind(lib, "SQLFreeHandle", api.FreeHandle) &&
            Bind(lib, "SQLSetEnvAttr", api.SetEnvAttr) && Bind(lib, "SQLDriverConnectW", api.DriverConnectW) &&
            Bind(lib, "SQLDisconnect", api.Disconnect) && Bind(lib, "SQLPrepareW", api.PrepareW) &&
            Bind(lib, "SQLBindParameter", api.BindParameter) && Bind(lib, "SQLExecute", api.Execute) &&
            Bind(lib, "SQLNumResultCols", api.NumResultCols) && Bind(lib, "SQLDescribeColW", api.DescribeColW) &&
            Bind(lib, "SQLFetch", api.Fetch) && Bind(lib, "SQLGetData", api.GetData) &&
            Bind(lib, "SQLGetDiagRecW", api.GetDiagRecW);
  if (!ok) {
    dlclose(lib);
    return nullptr;
  }
  gApi = api;
  gLoaded = true;
  gLoadedName = gName;
  return &gApi;
}

const Api* Current() {
  std::lock_guard<std::mutex> guard(gLock);
  return gLoaded ? &gApi : nullptr;
}

std::string LibraryName() {
  std::lock_guard<std::mutex> guard(gLock);
  return gName;
}

void SetLibraryName(const std::string& name) {
  std::lock_guard<std::mutex> guard(gLock);
  gName = name;
}

}  // namespace ado::odbc
