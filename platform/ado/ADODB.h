// The data-access components: a connection to an ODBC data source and queries on it.
// Texts are GBK (the ANSI code page); they cross to the driver manager as UTF-16.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "ado/ComObj.h"
#include "ado/DB.h"
#include "vcl/Classes.h"
#include "vcl/TypInfo.h"

class EADOError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

class TADOQuery;

// A connection through the provider for ODBC ("MSDASQL", any version). Creating it loads the ODBC
// driver manager; without one, creation raises EOleSysError. The connection opens when a query first
// needs it (or on Open), never prompts for a login, stays open while KeepConnection is on and closes
// when the component is destroyed.
class TADOConnection : public TComponent {
 public:
  explicit TADOConnection(TComponent* owner);
  ~TADOConnection() override;

  // "Provider=MSDASQL.1;Persist Security Info=False;Data Source=NAME": the provider's keywords are
  // taken by the layer (Data Source, User ID, Password, Extended Properties); other keywords go to the
  // driver as they are. A different string while connected raises EOleException; the same string is
  // ignored.
  const AnsiString& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const AnsiString& value);
  // The provider; a Provider keyword in the connection string sets it too.
  const AnsiString& Provider() const { return FProvider; }
  void SetProvider(const AnsiString& value);
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }
  bool KeepConnection() const { return FKeepConnection; }
  void SetKeepConnection(bool value) { FKeepConnection = value; }

  bool Connected() const { return FDbc != nullptr; }
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  // Closes the queries that use the connection, then the connection.
  void Close() { SetConnected(false); }

  // The queries bound to this connection.
  int DataSetCount() const { return static_cast<int>(FDataSets.size()); }
  TADOQuery* DataSets(int index) const;

  void Loaded() override;

 private:
  friend class TADOQuery;
  void DoConnect();
  void DoDisconnect();
  void Register(TADOQuery* query);
  void Unregister(TADOQuery* query);
  void DataSetClosed();
  void* Handle();  // the open ODBC connection, opened on first use

  AnsiString FConnectionString;
  AnsiString FProvider;
  bool FLoginPrompt = true;
  bool FKeepConnection = true;
  bool FStreamedConnected = false;
  bool FDisconnecting = false;
  void* FEnv = nullptr;
  void* FDbc = nullptr;
  std::vector<TADOQuery*> FDataSets;
};

// A value of a query, written ":name" in its statement.
class TParameter : public TObject {
 public:
  explicit TParameter(const AnsiString& name) : FName(name) {}
  const AnsiString& Name() const { return FName; }
  // The value as text; a parameter that has no value (or was cleared) is passed as NULL.
  AnsiString Value() const { return FValue.value_or(AnsiString()); }
  void SetValue(const AnsiString& value) { FValue = value; }
  bool IsNull() const { return !FValue.has_value(); }
  void Clear() { FValue.reset(); }
  const std::optional<AnsiString>& Data() const { return FValue; }

 private:
  AnsiString FName;
  std::optional<AnsiString> FValue;
};

class TParameters : public TObject {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TParameter* Items(int index) const;
  // Case-insensitive; nullptr when there is none.
  TParameter* FindParam(const AnsiString& name) const;
  // As FindParam; raises EADOError "Parameter '%s' not found".
  TParameter* ParamByName(const AnsiString& name) const;

  // Replaces the parameters by those written in the statement; returns the statement with each ":name"
  // replaced by "?" and, in order, the index of the parameter of each "?". Quoted texts ('...', "...")
  // and bracketed names ([...]) are left alone; "::" stands for one colon.
  AnsiString ParseSQL(const AnsiString& sql, std::vector<int>& markers);

 private:
  std::vector<std::unique_ptr<TParameter>> FItems;
};

class TADOQuery : public TDataSet {
 public:
  explicit TADOQuery(TComponent* owner);
  ~TADOQuery() override;

  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* value);
  // The statement's lines; every change closes the query and reads the parameters again.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* value);
  TParameters* Parameters() const { return FParameters.get(); }

 protected:
  void OpenCursor() override;
  void CloseCursor() override;
  bool FetchRow(std::vector<std::optional<AnsiString>>& row) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TADOConnection;
  void SQLChanged(TObject* sender);
  AnsiString ReadColumn(int column, bool& isNull);

  TADOConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParameters> FParameters;
  AnsiString FCommandText;    // the statement with "?" markers
  std::vector<int> FMarkers;  // parameter index of each marker
  std::vector<std::u16string> FBound;
  std::vector<long> FBoundLengths;  // the driver manager's length of each bound value
  std::unique_ptr<char16_t[]> FChunk;  // buffer for reading values in parts
  void* FStmt = nullptr;
};

// The form loader knows TADOConnection (Provider, ConnectionString, LoginPrompt, KeepConnection,
// Connected; the design place Left/Top has no effect) and TADOQuery (Connection, SQL).
VCL_REGISTER_UNIT(RegisterADODB)
