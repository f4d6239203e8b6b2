// Components with owners and notices, string lists and streams.
#pragma once
#include <cstdint>
#include <vector>

#include "vcl/System.h"

class TPersistent : public TObject {
 public:
  // Copies the state of another object of a compatible class; raises EConvertError otherwise.
  virtual void Assign(TPersistent* source);
};

enum TOperation { opInsert, opRemove };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
  csUpdating = 1u << 5,
};
using TComponentState = unsigned;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const AnsiString& Name() const { return FName; }
  virtual void SetName(const AnsiString& name);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  TComponent* FindComponent(const AnsiString& name) const;

  TComponentState ComponentState() const { return FComponentState; }
  bool HasState(TComponentStateFlag flag) const { return (FComponentState & flag) != 0; }
  void SetState(TComponentStateFlag flag, bool on);

  // Insertion and removal of owned components; every owned component hears of it.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();
  // Asks for a notice when the given component goes away, although this one does not own it.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Called when the form loader has written all stored settings.
  virtual void Loaded();
  // Marks the start of destruction (so that notices can tell).
  void Destroying();

 protected:
  // Told of every insertion into and removal from the owner's components, and of free notices.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  TComponent* FOwner = nullptr;
  AnsiString FName;
  int FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState = 0;
};

class TStream : public TObject {
 public:
  enum TSeekOrigin { soBeginning, soCurrent, soEnd };
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  int64_t Size();
};

class TStringStream : public TStream {
 public:
  explicit TStringStream(const AnsiString& data = AnsiString()) : FDataString(data) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  const AnsiString& DataString() const { return FDataString; }
  // The rest of the data from the current position.
  AnsiString ReadString(int64_t count);

 private:
  AnsiString FDataString;
  int64_t FPosition = 0;
};

class TStrings : public TPersistent {
 public:
  virtual int Count() const = 0;
  virtual AnsiString Get(int index) const = 0;
  virtual void Put(int index, const AnsiString& s);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual void Insert(int index, const AnsiString& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  AnsiString Strings(int index) const { return Get(index); }
  AnsiString operator[](int index) const { return Get(index); }
  int Add(const AnsiString& s);
  int AddObject(const AnsiString& s, TObject* object);
  void AddStrings(const TStrings& strings);
  int IndexOf(const AnsiString& s) const;

  // Every line followed by CR LF.
  virtual AnsiString Text() const;
  // Splits at CR LF, CR alone and LF alone; a NUL ends the text; a final break adds no empty line.
  virtual void SetText(const AnsiString& text);

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  void Assign(TPersistent* source) override;

 protected:
  virtual void SetUpdateState(bool updating);
  void Error(const char* message, int index) const;

 private:
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TNotifyEvent OnChange;
  int Count() const override { return static_cast<int>(FItems.size()); }
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;
  void SetText(const AnsiString& text) override;

 protected:
  void SetUpdateState(bool updating) override;
  virtual void Changed();

 private:
  struct Item {
    AnsiString text;
    TObject* object = nullptr;
  };
  std::vector<Item> FItems;
};

// Splits a text into lines by the rules of TStrings::SetText.
std::vector<AnsiString> SplitLines(const AnsiString& text);
