// How classes make themselves known to the form loader: class name -> factory, property name ->
// setter. Also the tables through which a form class publishes its component fields and handlers.
#pragma once
#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vcl/Classes.h"

// ---- values of a form file ----

struct TDfmProperty;

// One parsed value. Strings are already GBK.
struct TDfmValue {
  enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkList, vkCollection, vkBinary };
  TKind Kind = vkInteger;
  long long Int = 0;
  double Float = 0;
  AnsiString Str;                               // vkString (GBK text), vkIdent (the name)
  std::vector<AnsiString> Set;                  // vkSet: the identifiers
  std::vector<TDfmValue> List;                  // vkList
  std::vector<std::vector<TDfmProperty>> Items; // vkCollection: each item's properties
  std::string Bytes;                            // vkBinary
  int Line = 0;

  const char* KindName() const;
};

struct TDfmProperty {
  AnsiString Name;  // may be dotted: "Font.Height"
  TDfmValue Value;
  int Line = 0;
};

class TReader;

// Writes one property. Raise EReadError (with the reason only: "Invalid property value") on a value
// of the wrong kind; the reader puts the component and property name in front.
using TPropWriter = std::function<void(TPersistent* object, const TDfmValue& value, TReader& reader)>;

struct TPropInfo {
  TPropWriter Write;                                  // a plain property
  std::function<TPersistent*(TPersistent*)> Object;   // a sub-object ("Font" of "Font.Height")
};

struct TClassInfo {
  AnsiString Name;
  std::type_index Type = typeid(void);
  std::type_index ParentType = typeid(void);
  std::function<TComponent*(TComponent* owner)> Create;  // empty for a class the loader cannot make
  std::function<bool(TPersistent*)> IsInstance;
  std::map<AnsiString, TPropInfo> Props;                 // keys upper case
  // Takes a stored child object of an instance (TWinControl: InsertControl); empty: the parent's.
  std::function<void(TComponent* parent, TComponent* child)> InsertChild;

  // The property by name (case-insensitive), looked up through the parent classes.
  const TPropInfo* FindProp(std::string_view name) const;
  const TClassInfo* Parent() const;
  int Depth() const;
};

// The registry.
TClassInfo& RegisterClassInfo(const AnsiString& name, std::type_index type, std::type_index parent);
const TClassInfo* FindClassInfo(std::string_view className);
const TClassInfo* FindClassInfo(std::type_index type);
// The most derived registered class of an object (a form class of the program finds TForm).
const TClassInfo* ClassInfoOf(TPersistent* object);

// Conversions of values for writers; each raises EReadError "Invalid property value" on a wrong kind.
long long DfmInt(const TDfmValue& v);
double DfmFloat(const TDfmValue& v);
bool DfmBool(const TDfmValue& v);
const AnsiString& DfmString(const TDfmValue& v);
const AnsiString& DfmIdent(const TDfmValue& v);

// Builder: RegisterClass<TButton, TWinControl>("TButton").Int("Left", &TButton::SetLeft) ... Any
// setter is a callable taking (T*, value): a member function pointer or a lambda.
template <class T, class Parent = void>
class RegisterClass {
 public:
  explicit RegisterClass(const char* name)
      : FInfo(RegisterClassInfo(name, typeid(T), typeid(Parent))) {
    FInfo.IsInstance = [](TPersistent* o) { return dynamic_cast<T*>(o) != nullptr; };
    if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*> &&
                  !std::is_abstract_v<T>)
      FInfo.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
  }
  // The loader cannot create this class by name.
  RegisterClass& NoFactory() {
    FInfo.Create = nullptr;
    return *this;
  }
  RegisterClass& Custom(const char* name, std::function<void(T*, const TDfmValue&, TReader&)> write) {
    FInfo.Props[Key(name)].Write = [write](TPersistent* o, const TDfmValue& v, TReader& r) {
      write(dynamic_cast<T*>(o), v, r);
    };
    return *this;
  }
  template <class F>
  RegisterClass& Int(const char* name, F setter) {
    return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) {
      std::invoke(setter, o, static_cast<int>(DfmInt(v)));
    });
  }
  template <class F>
  RegisterClass& Float(const char* name, F setter) {
    return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) { std::invoke(setter, o, DfmFloat(v)); });
  }
  template <class F>
  RegisterClass& Bool(const char* name, F setter) {
    return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) { std::invoke(setter, o, DfmBool(v)); });
  }
  template <class F>
  RegisterClass& Str(const char* name, F setter) {
    return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) { std::invoke(setter, o, DfmString(v)); });
  }
  // An integer or a colour identifier (clBtnFace).
  template <class F>
  RegisterClass& Color(const char* name, F setter);
  // An integer or a charset identifier (DEFAULT_CHARSET).
  template <class F>
  RegisterClass& Charset(const char* name, F setter);
  // An identifier from the table.
  template <class E, class F>
  RegisterClass& Enum(const char* name, F setter, std::initializer_list<std::pair<const char*, E>> idents) {
    std::vector<std::pair<AnsiString, E>> table;
    for (auto& p : idents) table.emplace_back(p.first, p.second);
    return Custom(name, [setter, table](T* o, const TDfmValue& v, TReader&) {
      const AnsiString& id = DfmIdent(v);
      for (auto& p : table)
        if (SameIdent(p.first, id)) return std::invoke(setter, o, p.second);
      throw EReadError("Invalid property value");
    });
  }
  // A set [a, b]: the OR of the bits of the identifiers in the table.
  template <class S, class F>
  RegisterClass& Set(const char* name, F setter, std::initializer_list<std::pair<const char*, unsigned>> idents) {
    std::vector<std::pair<AnsiString, unsigned>> table;
    for (auto& p : idents) table.emplace_back(p.first, p.second);
    return Custom(name, [setter, table](T* o, const TDfmValue& v, TReader&) {
      if (v.Kind != TDfmValue::vkSet) throw EReadError("Invalid property value");
      unsigned bits = 0;
      for (const AnsiString& id : v.Set) {
        bool found = false;
        for (auto& p : table)
          if (SameIdent(p.first, id)) {
            bits |= p.second;
            found = true;
          }
        if (!found) throw EReadError("Invalid property value");
      }
      std::invoke(setter, o, static_cast<S>(bits));
    });
  }
  // Binary data {hex}.
  template <class F>
  RegisterClass& Binary(const char* name, F setter) {
    return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) {
      if (v.Kind != TDfmValue::vkBinary) throw EReadError("Invalid property value");
      std::invoke(setter, o, std::string_view(v.Bytes));
    });
  }
  // A sub-object whose own properties follow after a dot ("Font.Height"); its class must be
  // registered too. getter: T* -> TPersistent-derived pointer.
  template <class F>
  RegisterClass& Object(const char* name, F getter) {
    FInfo.Props[Key(name)].Object = [getter](TPersistent* o) -> TPersistent* {
      return std::invoke(getter, dynamic_cast<T*>(o));
    };
    return *this;
  }
  // A string list: "Lines.Strings = ('a' 'b')" (TStrings is registered with its Strings property).
  template <class F>
  RegisterClass& Strings(const char* name, F getter) {
    return Object(name, getter);
  }
  // A component of the same form by name, set after the whole definition has been read. R is the
  // class it must have (EInvalidCast otherwise). An empty name or "nil" sets nullptr at once.
  template <class R, class F>
  RegisterClass& Ref(const char* name, F setter);
  // A list of component references: "(TreeView1 Memo1)", set after the whole definition.
  template <class R, class F>
  RegisterClass& RefList(const char* name, F setter);
  // An event bound to the form's handler of that name; the handler's parameters must match.
  template <class C, class... A>
  RegisterClass& Event(const char* name, TClosure<A...> C::*member);
  // A collection <item ... end>: add() makes a new item (a registered TPersistent class) on which the
  // item's properties are written; clear() empties the collection first.
  RegisterClass& Items(const char* name, std::function<TPersistent*(T*)> add, std::function<void(T*)> clear = {});
  // How a stored child object joins an instance of this class.
  RegisterClass& Children(std::function<void(T*, TComponent*)> insert) {
    FInfo.InsertChild = [insert](TComponent* parent, TComponent* child) { insert(dynamic_cast<T*>(parent), child); };
    return *this;
  }
  // A stored property that has no effect here.
  RegisterClass& Ignore(const char* name) {
    FInfo.Props[Key(name)].Write = [](TPersistent*, const TDfmValue&, TReader&) {};
    return *this;
  }

  static bool SameIdent(const AnsiString& a, const AnsiString& b) { return Key(a) == Key(b); }

 private:
  static AnsiString Key(std::string_view s) {
    AnsiString k(s);
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return k;
  }
  TClassInfo& FInfo;
};

// Runs a unit's registration once, from every translation unit that includes its header:
// at the end of a header, VCL_REGISTER_UNIT(RegisterStdCtrls); with void RegisterStdCtrls() in the unit.
#define VCL_REGISTER_UNIT(fn)                                                        \
  void fn();                                                                         \
  namespace {                                                                        \
  [[maybe_unused]] const bool fn##_registered = (fn(), true);                        \
  }

// ---- the tables of a form class ----

// The component fields of a form class: t.Add("ToolBar1", ToolBar1). The loader sets a field when it
// creates the component of that name; a component of another class raises EInvalidCast.
class TFieldTable {
 public:
  template <class T>
  void Add(const AnsiString& name, T*& field) {
    static_assert(std::is_base_of_v<TComponent, T>, "fields hold components");
    T** slot = &field;
    FFields.push_back({name, [slot](TComponent* c) {
                         if (c == nullptr) {
                           *slot = nullptr;
                           return;
                         }
                         T* typed = dynamic_cast<T*>(c);
                         if (typed == nullptr) throw EInvalidCast("Invalid class typecast");
                         *slot = typed;
                       },
                       [slot](TComponent* c) { return *slot != nullptr && static_cast<TComponent*>(*slot) == c; }});
  }
  // Sets the field of that name (case-insensitive); false when there is none.
  bool Bind(const AnsiString& name, TComponent* component) const;
  // Clears every field that refers to the component (it is going away).
  void Reset(TComponent* component) const;
  int Count() const { return static_cast<int>(FFields.size()); }

 private:
  struct Field {
    AnsiString Name;
    std::function<void(TComponent*)> Set;
    std::function<bool(TComponent*)> Refers;
  };
  std::vector<Field> FFields;
};

// The handler methods of a form class: t.Add("FormCreate", &TForm1::FormCreate).
class TMethodTable {
 public:
  explicit TMethodTable(TObject* instance) : FInstance(instance) {}
  template <class C, class... A>
  void Add(const AnsiString& name, void (C::*method)(A...)) {
    C* object = dynamic_cast<C*>(FInstance);
    if (object == nullptr) throw EInvalidCast("Invalid class typecast");
    FMethods.push_back({name, std::any(TClosure<A...>(object, method))});
  }
  // The closure of that name (case-insensitive); nullptr when there is none.
  const std::any* Find(const AnsiString& name) const;
  TObject* Instance() const { return FInstance; }

 private:
  struct Method {
    AnsiString Name;
    std::any Closure;
  };
  TObject* FInstance;
  std::vector<Method> FMethods;
};

// ---- reading ----

// Reads a form file's text (UTF-8; GBK bytes inside '...' are taken too) into root: the root's own
// properties, then each stored component in order (owner root, parent the enclosing control), fields
// bound as each component is created, handlers bound by name, references resolved at the end, then
// Loaded() on the root and every component read. Raises EReadError naming what it could not read.
void ReadComponentText(TComponent* root, std::string_view text, const TFieldTable& fields,
                       const TMethodTable& methods);

// The parser alone (for tools and tests): the root object of a form file.
struct TDfmObject {
  AnsiString Name;
  AnsiString ClassName;
  int Line = 0;
  std::vector<TDfmProperty> Props;
  std::vector<TDfmObject> Children;
};
TDfmObject ParseFormText(std::string_view text);

class TReader {
 public:
  TReader(TComponent* root, const TFieldTable& fields, const TMethodTable& methods)
      : FRoot(root), FFields(fields), FMethods(methods) {}
  TComponent* Root() const { return FRoot; }
  const TMethodTable& Methods() const { return FMethods; }
  // Runs after the whole definition has been read (in the order added); an EReadError from it is
  // reported for the property being read now.
  void AddFixup(std::function<void()> fixup) { FFixups.push_back({FCurrent, std::move(fixup)}); }
  // The root itself or a component that the root owns, by name; raises EReadError when missing.
  TComponent* FindComponent(const AnsiString& name) const;

  void ReadRoot(const TDfmObject& object);

 private:
  void ReadProperties(TPersistent* object, const AnsiString& path, const std::vector<TDfmProperty>& props);
  void WriteProperty(TPersistent* object, const AnsiString& path, const TDfmProperty& prop);
  void ReadChildren(TComponent* parent, const std::vector<TDfmObject>& children);
  void ReadObjectBody(TComponent* component, const TDfmObject& object);

  TComponent* FRoot;
  const TFieldTable& FFields;
  const TMethodTable& FMethods;
  struct Fixup {
    AnsiString Context;
    std::function<void()> Run;
  };
  std::vector<Fixup> FFixups;
  AnsiString FCurrent;  // "Component.Property" being read
  std::vector<TComponent*> FLoaded;
  friend void ReadComponentText(TComponent*, std::string_view, const TFieldTable&, const TMethodTable&);
  friend void ReadItemProperties(TReader&, TPersistent*, const std::vector<TDfmProperty>&);
};

// ---- template members ----

bool DfmColor(const TDfmValue& v, int& color);
bool DfmCharset(const TDfmValue& v, int& charset);

template <class T, class Parent>
template <class F>
RegisterClass<T, Parent>& RegisterClass<T, Parent>::Color(const char* name, F setter) {
  return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) {
    int c = 0;
    if (!DfmColor(v, c)) throw EReadError("Invalid property value");
    std::invoke(setter, o, c);
  });
}

template <class T, class Parent>
template <class F>
RegisterClass<T, Parent>& RegisterClass<T, Parent>::Charset(const char* name, F setter) {
  return Custom(name, [setter](T* o, const TDfmValue& v, TReader&) {
    int c = 0;
    if (!DfmCharset(v, c)) throw EReadError("Invalid property value");
    std::invoke(setter, o, static_cast<uint8_t>(c));
  });
}

template <class T, class Parent>
template <class R, class F>
RegisterClass<T, Parent>& RegisterClass<T, Parent>::Ref(const char* name, F setter) {
  return Custom(name, [setter](T* o, const TDfmValue& v, TReader& r) {
    AnsiString target = v.Kind == TDfmValue::vkString ? v.Str : DfmIdent(v);
    if (target.empty() || RegisterClass::SameIdent(target, "nil")) {
      std::invoke(setter, o, static_cast<R*>(nullptr));
      return;
    }
    r.AddFixup([o, setter, target, &r] {
      TComponent* c = r.FindComponent(target);
      R* typed = dynamic_cast<R*>(c);
      if (typed == nullptr) throw EInvalidCast("Invalid class typecast");
      std::invoke(setter, o, typed);
    });
  });
}

template <class T, class Parent>
template <class R, class F>
RegisterClass<T, Parent>& RegisterClass<T, Parent>::RefList(const char* name, F setter) {
  return Custom(name, [setter](T* o, const TDfmValue& v, TReader& r) {
    if (v.Kind != TDfmValue::vkList) throw EReadError("Invalid property value");
    std::vector<AnsiString> names;
    for (const TDfmValue& item : v.List) names.push_back(DfmIdent(item));
    r.AddFixup([o, setter, names, &r] {
      std::vector<R*> list;
      for (const AnsiString& n : names) {
        R* typed = dynamic_cast<R*>(r.FindComponent(n));
        if (typed == nullptr) throw EInvalidCast("Invalid class typecast");
        list.push_back(typed);
      }
      std::invoke(setter, o, list);
    });
  });
}

// Writes the properties of one collection item.
void ReadItemProperties(TReader& reader, TPersistent* item, const std::vector<TDfmProperty>& props);

// Binds an event to a handler of the form's method table, checking the parameter types.
void BindEventError(const AnsiString& handler, bool missing);

template <class T, class Parent>
template <class C, class... A>
RegisterClass<T, Parent>& RegisterClass<T, Parent>::Event(const char* name, TClosure<A...> C::*member) {
  static_assert(std::is_base_of_v<C, T>, "the event is a member of the class or a parent");
  return Custom(name, [member](T* o, const TDfmValue& v, TReader& r) {
    const AnsiString& handler = DfmIdent(v);
    const std::any* found = r.Methods().Find(handler);
    if (found == nullptr) BindEventError(handler, true);
    const TClosure<A...>* closure = std::any_cast<TClosure<A...>>(found);
    if (closure == nullptr) BindEventError(handler, false);
    o->*member = *closure;
  });
}

template <class T, class Parent>
RegisterClass<T, Parent>& RegisterClass<T, Parent>::Items(const char* name, std::function<TPersistent*(T*)> add,
                                                          std::function<void(T*)> clear) {
  return Custom(name, [add, clear](T* o, const TDfmValue& v, TReader& r) {
    if (v.Kind != TDfmValue::vkCollection) throw EReadError("Invalid property value");
    if (clear) clear(o);
    for (const auto& props : v.Items) ReadItemProperties(r, add(o), props);
  });
}
