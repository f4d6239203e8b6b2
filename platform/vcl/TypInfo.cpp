/*
 * Keeps one registry of class descriptions and finds the one that fits a name, a type or a live
 * object. Registration fills it, and property lookups climb from a class to its parents through
 * the same registry. The value conversions throw EReadError on a wrong kind, while the colour and
 * charset ones return false and leave the throwing to their caller. The field and method tables
 * are short lists searched in the order of their Add calls.
 */
#include "vcl/TypInfo.h"

#include <algorithm>
#include <unordered_map>

#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

namespace {

// Classes owns the descriptions and the maps only point at them. Each one is allocated separately,
// so references handed out earlier stay valid when the vector grows.
struct Registry {
  std::vector<std::unique_ptr<TClassInfo>> Classes;
  std::unordered_map<std::type_index, TClassInfo*> ByType;
  std::unordered_map<std::type_index, const TClassInfo*> ByDynamicType;  // cache of ClassInfoOf
};

// Built on the first call, so registrations that run from static initialisers find it ready
// whatever order the translation units start in.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

const char* TDfmValue::KindName() const {
  switch (Kind) {
    case vkInteger: return "integer";
    case vkFloat: return "float";
    case vkString: return "string";
    case vkIdent: return "identifier";
    case vkSet: return "set";
    case vkList: return "list";
    case vkCollection: return "collection";
    case vkBinary: return "binary";
  }
  return "?";
}

// Registering a type again returns the existing description; the name and parent of the first call
// stay.
TClassInfo& RegisterClassInfo(const AnsiString& name, std::type_index type, std::type_index parent) {
  Registry& r = TheRegistry();
  auto it = r.ByType.find(type);
  if (it != r.ByType.end()) return *it->second;
  r.Classes.push_back(std::make_unique<TClassInfo>());
  TClassInfo& info = *r.Classes.back();
  info.Name = name;
  info.Type = type;
  info.ParentType = parent;
  r.ByType[type] = &info;
  // The new class may fit a cached type more closely, or fit one cached as nullptr, so every
  // cached answer is dropped.
  r.ByDynamicType.clear();
  return info;
}

const TClassInfo* FindClassInfo(std::string_view className) {
  for (auto& c : TheRegistry().Classes)
    if (SameText(c->Name, className)) return c.get();
  return nullptr;
}

const TClassInfo* FindClassInfo(std::type_index type) {
  auto& m = TheRegistry().ByType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

// An exact type match wins. Otherwise each IsInstance is asked and the deepest match is taken: an
// unregistered class derived from one at depth 2 also matches the ancestors at 1 and 0, and gets
// the one at 2. A failed search is cached as nullptr too.
const TClassInfo* ClassInfoOf(TPersistent* object) {
  if (object == nullptr) return nullptr;
  Registry& r = TheRegistry();
  std::type_index type = typeid(*object);
  auto it = r.ByDynamicType.find(type);
  if (it != r.ByDynamicType.end()) return it->second;
  const TClassInfo* best = FindClassInfo(type);
  if (best == nullptr) {
    int depth = -1;
    for (auto& c : r.Classes)
      if (c->IsInstance && c->IsInstance(object)) {
        int d = c->Depth();
        if (d > depth) {
          depth = d;
          best = c.get();
        }
      }
  }
  r.ByDynamicType[type] = best;
  return best;
}

const TClassInfo* TClassInfo::Parent() const {
  if (ParentType == typeid(void)) return nullptr;
  return FindClassInfo(ParentType);
}

// Counts registered ancestors only, since Parent() gives nullptr for a parent type that is not
// registered.
int TClassInfo::Depth() const {
  int d = 0;
  for (const TClassInfo* p = Parent(); p; p = p->Parent()) ++d;
  return d;
}

// The nearest class wins, so a derived class can replace a property of its parent.
const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
  AnsiString key = UpperCase(name);
  for (const TClassInfo* c = this; c; c = c->Parent()) {
    auto it = c->Props.find(key);
    if (it != c->Props.end()) return &it->second;
  }
  return nullptr;
}

// ---- conversions ----

namespace {
[[noreturn]] void Invalid() { throw EReadError("Invalid property value"); }
}  // namespace

long long DfmInt(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkInteger) Invalid();
  return v.Int;
}

double DfmFloat(const TDfmValue& v) {
  if (v.Kind == TDfmValue::vkFloat) return v.Float;
  if (v.Kind == TDfmValue::vkInteger) return static_cast<double>(v.Int);
  Invalid();
}

bool DfmBool(const TDfmValue& v) {
  if (v.Kind == TDfmValue::vkIdent) {
    if (SameText(v.Str, "True")) return true;
    if (SameText(v.Str, "False")) return false;
  }
  Invalid();
}

const AnsiString& DfmString(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkString) Invalid();
  return v.Str;
}

const AnsiString& DfmIdent(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkIdent) Invalid();
  return v.Str;
}

bool DfmColor(const TDfmValue& v, int& color) {
  if (v.Kind == TDfmValue::vkInteger) {
    // Keeps the low 32 bits: 4278190085 (0xFF000005) becomes -16777211.
    color = static_cast<int>(static_cast<uint32_t>(v.Int));
    return true;
  }
  if (v.Kind == TDfmValue::vkIdent) {
    TColor c = 0;
    if (!IdentToColor(v.Str, c)) return false;
    color = c;
    return true;
  }
  return false;
}

bool DfmCharset(const TDfmValue& v, int& charset) {
  if (v.Kind == TDfmValue::vkInteger) {
    // The Charset writer narrows the result to uint8_t, where 256 would turn into 0.
    if (v.Int < 0 || v.Int > 255) return false;
    charset = static_cast<int>(v.Int);
    return true;
  }
  if (v.Kind == TDfmValue::vkIdent) return IdentToCharset(v.Str, charset);
  return false;
}

// Throws in both cases; the Event writer relies on this, as it dereferences its pointers right
// after the call.
void BindEventError(const AnsiString& handler, bool missing) {
  if (missing) throw EReadError(Format("Method %s not found", handler.c_str()));
  throw EReadError(Format("Method %s has parameters that do not match the event", handler.c_str()));
}

// ---- tables ----

bool TFieldTable::Bind(const AnsiString& name, TComponent* component) const {
  for (const Field& f : FFields)
    if (SameText(f.Name, name)) {
      f.Set(component);
      return true;
    }
  return false;
}

// Goes on after a match because several fields may refer to the same component.
void TFieldTable::Reset(TComponent* component) const {
  for (const Field& f : FFields)
    if (f.Refers(component)) f.Set(nullptr);
}

// The pointer leads into the FMethods vector, so a later Add may invalidate it.
const std::any* TMethodTable::Find(const AnsiString& name) const {
  for (const Method& m : FMethods)
    if (SameText(m.Name, name)) return &m.Closure;
  return nullptr;
}
