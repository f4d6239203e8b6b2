// Data sets and fields: a forward-only cursor over the rows of a result, every value read as text.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "vcl/Classes.h"

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

class TDataSet;

// One column of a data set's result; its value is that of the data set's current row.
class TField : public TObject {
 public:
  TField(TDataSet* dataSet, int index, const AnsiString& fieldName)
      : FDataSet(dataSet), FIndex(index), FFieldName(fieldName) {}
  TDataSet* DataSet() const { return FDataSet; }
  int Index() const { return FIndex; }
  const AnsiString& FieldName() const { return FFieldName; }
  // True for a NULL value and when the data set has no current row.
  bool IsNull() const;
  // The value as text (whole, however long); the empty text for NULL and when there is no current row.
  AnsiString AsString() const;

 private:
  TDataSet* FDataSet;
  int FIndex;
  AnsiString FFieldName;
};

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner) : TComponent(owner) {}

  bool Active() const { return FActive; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  // True once no current row remains, and right after opening an empty result. Moving past the last
  // row leaves that row current, as a cursor at its end does; a closed data set is at its end.
  bool Eof() const { return !FActive || FEof; }
  bool Bof() const { return !FActive || FBof; }
  bool IsEmpty() const { return !FActive || !FHasRow; }
  void Next();

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField* Fields(int index) const;
  // Case-insensitive lookup (ASCII letters; the bytes of double-byte characters compare exactly).
  TField* FindField(const AnsiString& fieldName) const;
  // As FindField; raises EDatabaseError "Field '%s' not found" for a name the result lacks.
  TField* FieldByName(const AnsiString& fieldName) const;

  // Value of a column in the current row; nullopt for NULL and when there is no current row.
  const std::optional<AnsiString>& FieldValue(int index) const;

 protected:
  // Runs the statement and declares the result's columns with AddField; raises on failure.
  virtual void OpenCursor() = 0;
  // Releases the result; must not raise.
  virtual void CloseCursor() = 0;
  // Reads the next row into row (one value per column); false when no row remains.
  virtual bool FetchRow(std::vector<std::optional<AnsiString>>& row) = 0;

  void AddField(const AnsiString& fieldName);
  // Raises EDatabaseError, with "Name: " before the text when the component has a name.
  [[noreturn]] void DatabaseError(const AnsiString& message) const;
  void CheckActive() const;

 private:
  bool FActive = false;
  bool FEof = true;
  bool FBof = true;
  bool FHasRow = false;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<std::optional<AnsiString>> FRow;
};

// Compares two names as field and parameter names are matched: ASCII letters without regard to case,
// the bytes of double-byte characters exactly.
bool SameName(const AnsiString& a, const AnsiString& b);
