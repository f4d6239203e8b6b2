/*
 * Implements the component tree, the in-memory stream and the string lists. An owner deletes its
 * components, and insertions and removals are announced through Notification, which runs down the
 * tree; free notices also reach components outside it. TStrings does its work through a few
 * virtual primitives, which TStringList supplies over a vector. BeginUpdate and EndUpdate nest
 * around larger changes so that a list reports once at the end. Text enters a list through
 * SplitLines, whether it comes from SetText or from a stream.
 */
#include "vcl/Classes.h"

#include <algorithm>
#include <cstring>

#include "vcl/SysUtils.h"

void TPersistent::Assign(TPersistent* source) {
  AnsiString from = source ? source->ClassName() : AnsiString("nil");
  throw EConvertError(Format("Cannot assign a %s to a %s", from.c_str(), ClassName().c_str()));
}

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole subtree first, so that a component told below can see csDestroying. Each
  // partner is popped before it is told, so the loop ends even if its Notification drops the link
  // itself. Owned components go next, and the owner hears last.
  Destroying();
  // Tell whoever asked for a notice.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& back = other->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const AnsiString& name) { FName = name; }

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
  // Components without a name hold an empty FName, so an empty search would otherwise find one of
  // them.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::SetState(TComponentStateFlag flag, bool on) {
  if (on)
    FComponentState |= flag;
  else
    FComponentState &= ~static_cast<unsigned>(flag);
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component), FComponents.end());
  component->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // A component has one owner at a time. Inserting it again under the same owner moves it to the
  // end of the list.
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  // Sent after Insert, so the new component is among those told. When the TComponent constructor
  // gets here, the object is not yet its derived class and its own override is not reached.
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Sent while the component is still in the list and still knows its owner, so it hears of its
  // own removal.
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Unlinking first clears FOwner, so the child's destructor does not call RemoveComponent on
    // this owner while the loop runs.
    Remove(c);
    delete c;
  }
}

// Enters the link on both sides, without duplicates, so whichever component dies first tells the
// other and takes itself off its list.
void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
      component->FFreeNotifies.end())
    component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
  auto& back = component->FFreeNotifies;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Loaded() { SetState(csLoading, false); }

void TComponent::Destroying() {
  if (HasState(csDestroying)) return;
  SetState(csDestroying, true);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
  }
  // Every owned component hears of it, last first.
  for (size_t i = FComponents.size(); i-- > 0;) {
    // A handler may remove components while this runs; the test skips an index that has fallen off
    // the end.
    if (i < FComponents.size()) FComponents[i]->Notification(component, operation);
  }
}

// ---- streams ----

int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

int64_t TStringStream::Read(void* buffer, int64_t count) {
  int64_t left = static_cast<int64_t>(FDataString.size()) - FPosition;
  // With 10 bytes and the position at 8, a request for 5 gives 2. A negative count gives 0.
  int64_t n = std::max<int64_t>(0, std::min(count, left));
  if (n > 0) std::memcpy(buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TStringStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // Overwrites from the position and grows the string as needed: 10 bytes, position 8 and count 5
  // give an end of 13.
  size_t end = static_cast<size_t>(FPosition + count);
  if (end > FDataString.size()) FDataString.resize(end);
  std::memcpy(FDataString.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : static_cast<int64_t>(FDataString.size());
  // Keeps the position between 0 and the size, which Read, Write and ReadString rely on. A seek
  // past the end stops at the end, so Write leaves no gap.
  FPosition = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(FDataString.size()));
  return FPosition;
}

AnsiString TStringStream::ReadString(int64_t count) {
  int64_t left = static_cast<int64_t>(FDataString.size()) - FPosition;
  int64_t n = std::max<int64_t>(0, std::min(count, left));
  AnsiString r = FDataString.substr(static_cast<size_t>(FPosition), static_cast<size_t>(n));
  FPosition += n;
  return r;
}

// ---- TStrings ----

std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  size_t end = text.find('\0');
  if (end == AnsiString::npos) end = text.size();
  size_t i = 0;
  // A CR and an LF right after it are skipped as one break: a, CR LF, CR LF, b gives "a", an empty
  // line and "b". LF followed by CR counts as two breaks.
  while (i < end) {
    size_t start = i;
    while (i < end && text[i] != '\r' && text[i] != '\n') ++i;
    lines.emplace_back(text, start, i - start);
    if (i < end && text[i] == '\r') ++i;
    if (i < end && text[i] == '\n') ++i;
  }
  return lines;
}

void TStrings::Error(const char* message, int index) const { throw EStringListError(Format(message, index)); }

// Replaces by deleting and inserting; the object is fetched first because Delete drops it along
// with the string.
void TStrings::Put(int index, const AnsiString& s) {
  TObject* obj = GetObject(index);
  Delete(index);
  Insert(index, s);
  PutObject(index, obj);
}

TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const AnsiString& s) {
  int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const AnsiString& s, TObject* object) {
  int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings& strings) {
  BeginUpdate();
  for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
  EndUpdate();
}

int TStrings::IndexOf(const AnsiString& s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Get(i), s)) return i;
  return -1;
}

AnsiString TStrings::Text() const {
  AnsiString r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    // The last line gets a break as well, so a list of one empty line yields CR LF, which SetText
    // reads back as one line.
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(const AnsiString& text) {
  BeginUpdate();
  Clear();
  for (const AnsiString& line : SplitLines(text)) Add(line);
  EndUpdate();
}

void TStrings::LoadFromStream(TStream& stream) {
  int64_t size = stream.Size() - stream.Position();
  // The buffer starts as NULs, so after a short read a NUL stands where the data ends and
  // SplitLines stops there.
  AnsiString data(static_cast<size_t>(std::max<int64_t>(0, size)), '\0');
  stream.Read(data.data(), static_cast<int64_t>(data.size()));
  SetText(data);
}

void TStrings::SaveToStream(TStream& stream) const {
  AnsiString t = Text();
  stream.Write(t.data(), static_cast<int64_t>(t.size()));
}

void TStrings::BeginUpdate() {
  // Nested calls are counted; just the outermost pair reaches SetUpdateState.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TStrings*>(source)) {
    BeginUpdate();
    Clear();
    AddStrings(*other);
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

// ---- TStringList ----

AnsiString TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  return FItems[static_cast<size_t>(index)].text;
}

void TStringList::Put(int index, const AnsiString& s) {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  FItems[static_cast<size_t>(index)].text = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  return FItems[static_cast<size_t>(index)].object;
}

void TStringList::PutObject(int index, TObject* object) {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  // Changed is not called, so attaching an object does not fire OnChange.
  FItems[static_cast<size_t>(index)].object = object;
}

void TStringList::Insert(int index, const AnsiString& s) {
  if (index < 0 || index > Count()) Error("List index out of bounds (%d)", index);
  FItems.insert(FItems.begin() + index, Item{s, nullptr});
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TStringList::SetText(const AnsiString& text) {
  BeginUpdate();
  FItems.clear();
  for (AnsiString& line : SplitLines(text)) FItems.push_back(Item{std::move(line), nullptr});
  // Inside the update this fires no OnChange; EndUpdate does, once the count is back at 0. An
  // outer update delays it further.
  Changed();
  EndUpdate();
}

void TStringList::SetUpdateState(bool updating) {
  // Ending an update reports a change even if nothing was altered meanwhile.
  if (!updating) Changed();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}
