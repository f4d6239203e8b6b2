/*
 * Holds the state of a forward-only cursor and leaves the data access to the virtual OpenCursor,
 * FetchRow and CloseCursor. Opening declares the fields and reads the first row at once; Next
 * replaces that row, and fields look their value up in it by index. Closing destroys the TField
 * objects, so pointers to them end with the cursor.
 */
#include "ado/DB.h"

#include "vcl/SysUtils.h"
#include "win/CodePage.h"

namespace {
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool SameName(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (win::IsDBCSLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      // A double-byte character: both bytes must match exactly (a trail byte may look like a letter).
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      // Skips the trail byte, so it is not folded as a letter.
      ++i;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool TField::IsNull() const { return !FDataSet->FieldValue(FIndex).has_value(); }

AnsiString TField::AsString() const { return FDataSet->FieldValue(FIndex).value_or(AnsiString()); }

void TDataSet::SetActive(bool value) {
  if (value == FActive) return;
  if (value) {
    FFields.clear();
    FRow.clear();
    try {
      OpenCursor();
      FRow.assign(FFields.size(), std::nullopt);
      std::vector<std::optional<AnsiString>> row;
      FHasRow = FetchRow(row);
      if (FHasRow) FRow = std::move(row);
    } catch (...) {
      // FActive is still false here, so Close() would do nothing; the cursor is released directly.
      CloseCursor();
      FFields.clear();
      FRow.clear();
      FHasRow = false;
      throw;
    }
    FEof = !FHasRow;
    FBof = true;
    FActive = true;
  } else {
    // Cleared before CloseCursor, because TADOConnection::DataSetClosed looks for queries that are
    // still active.
    FActive = false;
    FEof = FBof = true;
    FHasRow = false;
    FRow.clear();
    FFields.clear();
    CloseCursor();
  }
}

void TDataSet::Next() {
  CheckActive();
  if (FEof) return;
  // Fetching into a separate row keeps the current one intact at the end or on an error.
  std::vector<std::optional<AnsiString>> row;
  if (FetchRow(row)) {
    FRow = std::move(row);
    FBof = false;
  } else {
    FEof = true;
  }
}

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) DatabaseError(Format("Field index out of range"));
  return FFields[static_cast<size_t>(index)].get();
}

TField* TDataSet::FindField(const AnsiString& fieldName) const {
  for (const auto& f : FFields)
    if (SameName(f->FieldName(), fieldName)) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const AnsiString& fieldName) const {
  TField* f = FindField(fieldName);
  if (f == nullptr) DatabaseError(Format("Field '%s' not found", fieldName.c_str()));
  return f;
}

const std::optional<AnsiString>& TDataSet::FieldValue(int index) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::optional<AnsiString> none;
  if (!FActive || !FHasRow || index < 0 || static_cast<size_t>(index) >= FRow.size()) return none;
  return FRow[static_cast<size_t>(index)];
}

void TDataSet::AddField(const AnsiString& fieldName) {
  FFields.push_back(std::make_unique<TField>(this, FieldCount(), fieldName));
}

void TDataSet::DatabaseError(const AnsiString& message) const {
  if (Name().empty()) throw EDatabaseError(message);
  throw EDatabaseError(Name() + ": " + message);
}

void TDataSet::CheckActive() const {
  if (!FActive) DatabaseError("Cannot perform this operation on a closed dataset");
}
