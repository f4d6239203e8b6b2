// The form loader: the text form-file parser and the reader that builds components from it.
#include <cctype>
#include <cstdlib>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"
#include "vcl/TypInfo.h"
#include "win/CodePage.h"

namespace {

// Tells UTF-8 from GBK for one quoted part. n is the number of continuation bytes the lead byte
// asks for, with 9 marking a byte that cannot lead. The GBK bytes CB CE fail: CB asks for one
// continuation byte, but CE is not in 80..BF. Plain ASCII and the empty string pass.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
    // Lead bytes C0 and C1 could only begin overlong forms. The last test refuses a sequence cut
    // off by the end of the string; for a single byte (n = 0) it cannot be true.
    if (n == 9 || (n == 1 && c < 0xC2) || i + n >= s.size() + (n ? 0 : 1)) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// A recursive-descent parser over text it does not own: the caller's buffer must outlive it. It
// works straight on characters, without a token stage, so look-ahead means saving pos and line and
// putting both back.
class Parser {
 public:
  explicit Parser(std::string_view text) : s(text) {
    if (s.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // byte-order mark
  }

  TDfmObject ParseRoot() {
    SkipBlanks();
    TDfmObject root = ParseObject();
    SkipBlanks();
    if (pos < s.size()) Fail("end of file expected");
    return root;
  }

 private:
  std::string_view s;
  size_t pos = 0;
  int line = 1;

  [[noreturn]] void Fail(const std::string& what) const {
    throw EReadError(Format("Form file line %d: %s", line, what.c_str()));
  }
  // Gives '\0' past the end, which lets loops over digits or letters stop there without an AtEnd
  // test of their own.
  char Peek(size_t ahead = 0) const { return pos + ahead < s.size() ? s[pos + ahead] : '\0'; }
  bool AtEnd() const { return pos >= s.size(); }
  // Steps over one character and counts lines, so code that moves forward goes through here to
  // keep error positions right. Must not be called at the end of the text.
  void Next() {
    if (s[pos] == '\n') ++line;
    ++pos;
  }
  void SkipBlanks() {
    while (!AtEnd()) {
      char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        Next();
      else if (c == '/' && Peek(1) == '/') {
        while (!AtEnd() && Peek() != '\n') Next();
      } else
        break;
    }
  }
  static bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  // An identifier, with dots when dotted is set ("Font.Height").
  AnsiString Ident(bool dotted) {
    SkipBlanks();
    if (!IdentStart(Peek())) Fail("identifier expected");
    size_t start = pos;
    while (!AtEnd() && (IdentChar(Peek()) || (dotted && Peek() == '.' && IdentStart(Peek(1))))) Next();
    return AnsiString(s.substr(start, pos - start));
  }
  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c) Fail(Format("'%c' expected", c));
    Next();
  }

  // Reads "object Name: TClass" or, for a nameless component, "object TClass", up to the matching
  // "end". Properties and children go to separate lists, each in file order, so how they were
  // interleaved is not kept.
  TDfmObject ParseObject() {
    TDfmObject obj;
    obj.Line = line;
    AnsiString keyword = Ident(false);
    if (!SameText(keyword, "object") && !SameText(keyword, "inherited") && !SameText(keyword, "inline"))
      Fail("'object' expected");
    AnsiString first = Ident(false);
    SkipBlanks();
    if (Peek() == ':') {
      Next();
      obj.Name = first;
      obj.ClassName = Ident(false);
    } else {
      obj.ClassName = first;
    }
    SkipBlanks();
    if (Peek() == '[') {  // creation index of an inherited child
      while (!AtEnd() && Peek() != ']') Next();
      Expect(']');
    }
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'end' expected");
      // The word may be "end", a property name or the start of a child. For a child the position
      // goes back to the keyword, because ParseObject reads it itself.
      size_t save = pos;
      int saveLine = line;
      AnsiString word = Ident(true);
      if (SameText(word, "end")) return obj;
      if (SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline")) {
        pos = save;
        line = saveLine;
        obj.Children.push_back(ParseObject());
        continue;
      }
      TDfmProperty prop;
      prop.Name = word;
      prop.Line = saveLine;
      Expect('=');
      prop.Value = ParseValue();
      obj.Props.push_back(std::move(prop));
    }
  }

  // The first character decides the kind: quote or # a string, sign, $ or digit a number, [ a set,
  // ( a list, < a collection, { binary data, a letter or underscore an identifier. Lists and
  // collection items call this method again for their nested values.
  TDfmValue ParseValue() {
    SkipBlanks();
    TDfmValue v;
    v.Line = line;
    char c = Peek();
    if (c == '\'' || c == '#') {
      v.Kind = TDfmValue::vkString;
      v.Str = ParseString();
    } else if (c == '-' || c == '+' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      ParseNumber(v);
    } else if (c == '[') {
      Next();
      v.Kind = TDfmValue::vkSet;
      SkipBlanks();
      while (Peek() != ']') {
        if (IdentStart(Peek()))
          v.Set.push_back(Ident(false));
        else {
          TDfmValue n;
          ParseNumber(n);
          // A numeric set element is kept as decimal text beside the names, so $10 is stored as
          // "16".
          v.Set.push_back(IntToStr(n.Int));
        }
        SkipBlanks();
        if (Peek() == ',') {
          Next();
          SkipBlanks();
        } else if (Peek() != ']') {
          Fail("']' expected");
        }
      }
      Next();
    } else if (c == '(') {
      Next();
      v.Kind = TDfmValue::vkList;
      SkipBlanks();
      while (Peek() != ')') {
        if (AtEnd()) Fail("')' expected");
        // List items are separated by blanks alone. Two strings on successive lines stay two items
        // unless a '+' joins them.
        v.List.push_back(ParseValue());
        SkipBlanks();
      }
      Next();
    } else if (c == '<') {
      Next();
      v.Kind = TDfmValue::vkCollection;
      SkipBlanks();
      while (Peek() != '>') {
        AnsiString word = Ident(false);
        if (!SameText(word, "item")) Fail("'item' expected");
        SkipBlanks();
        if (Peek() == '[') {
          while (!AtEnd() && Peek() != ']') Next();
          Expect(']');
        }
        // An item has properties but neither name nor class; its own "end" closes it, and '>'
        // closes the collection.
        std::vector<TDfmProperty> props;
        for (;;) {
          SkipBlanks();
          int propLine = line;
          AnsiString name = Ident(true);
          if (SameText(name, "end")) break;
          TDfmProperty prop;
          prop.Name = name;
          prop.Line = propLine;
          Expect('=');
          prop.Value = ParseValue();
          props.push_back(std::move(prop));
        }
        v.Items.push_back(std::move(props));
        SkipBlanks();
        if (AtEnd()) Fail("'>' expected");
      }
      Next();
    } else if (c == '{') {
      Next();
      v.Kind = TDfmValue::vkBinary;
      // Holds the high digit of a byte until the low one comes, or -1 when none is waiting. "4D"
      // gives 4 * 16 + 13 = 77. Blanks may fall even between the two digits, but an odd number of
      // digits is an error.
      int nibble = -1;
      for (;;) {
        if (AtEnd()) Fail("'}' expected");
        char h = Peek();
        Next();
        if (h == '}') break;
        if (h == ' ' || h == '\t' || h == '\r' || h == '\n') continue;
        int d = std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                : (h >= 'a' && h <= 'f')                    ? h - 'a' + 10
                : (h >= 'A' && h <= 'F')                    ? h - 'A' + 10
                                                            : -1;
        if (d < 0) Fail("invalid binary value");
        if (nibble < 0)
          nibble = d;
        else {
          v.Bytes.push_back(static_cast<char>(nibble * 16 + d));
          nibble = -1;
        }
      }
      if (nibble >= 0) Fail("invalid binary value");
    } else if (IdentStart(c)) {
      v.Kind = TDfmValue::vkIdent;
      v.Str = Ident(true);
    } else {
      Fail("invalid property value");
    }
    return v;
  }

  void ParseNumber(TDfmValue& v) {
    SkipBlanks();
    size_t start = pos;
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      Next();
    }
    if (Peek() == '$') {
      Next();
      size_t hs = pos;
      while (std::isxdigit(static_cast<unsigned char>(Peek()))) Next();
      if (pos == hs) Fail("number expected");
      // Read as unsigned so that all 64 bits can be given. $80000005 becomes 2147483653, not a
      // negative number; a minus sign in front negates the result.
      unsigned long long x = std::strtoull(std::string(s.substr(hs, pos - hs)).c_str(), nullptr, 16);
      v.Kind = TDfmValue::vkInteger;
      v.Int = negative ? -static_cast<long long>(x) : static_cast<long long>(x);
      return;
    }
    bool isFloat = false;
    size_t ds = pos;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) Next();
    if (pos == ds) Fail("number expected");
    // A dot belongs to the number only when a digit follows, and likewise an 'e' only when an
    // exponent really follows.
    if (Peek() == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))) {
      isFloat = true;
      Next();
      while (std::isdigit(static_cast<unsigned char>(Peek()))) Next();
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (std::isdigit(static_cast<unsigned char>(Peek(1))) ||
         ((Peek(1) == '-' || Peek(1) == '+') && std::isdigit(static_cast<unsigned char>(Peek(2)))))) {
      isFloat = true;
      Next();
      // The second step takes the sign or the first exponent digit, both already checked above:
      // '-' in 1E-5, '5' in 1E5.
      Next();
      while (std::isdigit(static_cast<unsigned char>(Peek()))) Next();
    }
    std::string text(s.substr(start, pos - start));
    if (isFloat) {
      v.Kind = TDfmValue::vkFloat;
      v.Float = std::strtod(text.c_str(), nullptr);
    } else {
      v.Kind = TDfmValue::vkInteger;
      v.Int = std::strtoll(text.c_str(), nullptr, 10);
    }
  }

  // Quoted parts (UTF-8, else GBK bytes) and #NNNN UTF-16 code units, joined with '+' across lines.
  AnsiString ParseString() {
    // Parts are gathered as UTF-16 and converted once at the end, so a surrogate pair written as
    // two # codes is whole by then.
    std::u16string wide;
    for (;;) {
      SkipBlanks();
      bool any = false;
      // Parts that touch run together, as in 'A'#13#10'B'; a blank ends the run, and only a '+'
      // can continue it.
      while (Peek() == '\'' || Peek() == '#') {
        any = true;
        if (Peek() == '#') {
          Next();
          long code = 0;
          if (Peek() == '$') {
            Next();
            size_t hs = pos;
            while (std::isxdigit(static_cast<unsigned char>(Peek()))) Next();
            if (pos == hs) Fail("invalid character code");
            code = std::strtol(std::string(s.substr(hs, pos - hs)).c_str(), nullptr, 16);
          } else {
            size_t ds = pos;
            while (std::isdigit(static_cast<unsigned char>(Peek()))) Next();
            if (pos == ds) Fail("invalid character code");
            code = std::strtol(std::string(s.substr(ds, pos - ds)).c_str(), nullptr, 10);
          }
          // An overlong code is caught here too, since strtol returns its largest value on
          // overflow.
          if (code < 0 || code > 0xFFFF) Fail("invalid character code");
          wide.push_back(static_cast<char16_t>(code));
        } else {
          Next();
          std::string part;
          for (;;) {
            if (AtEnd() || Peek() == '\n') Fail("unterminated string");
            char c = Peek();
            Next();
            if (c == '\'') {
              // A doubled quote stands for one quote character: 'It''s' gives It's.
              if (Peek() == '\'') {
                part.push_back('\'');
                Next();
                continue;
              }
              break;
            }
            part.push_back(c);
          }
          // The encoding is judged for each quoted part alone, so one string may mix UTF-8 and GBK
          // parts.
          wide += IsUtf8(part) ? win::Utf8ToWide(part) : win::AnsiToWide(part);
        }
      }
      if (!any) Fail("string expected");
      size_t save = pos;
      int saveLine = line;
      SkipBlanks();
      if (Peek() == '+') {
        Next();
        continue;
      }
      // No '+' followed, so the blanks looked over are given back, together with the lines counted
      // in them.
      pos = save;
      line = saveLine;
      break;
    }
    return win::WideToAnsi(wide);
  }
};

}  // namespace

TDfmObject ParseFormText(std::string_view text) { return Parser(text).ParseRoot(); }

// ---- the base classes' properties ----

void RegisterBaseClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TComponent>("TComponent").NoFactory().Int("Tag", &TComponent::SetTag);
  RegisterClass<TStrings>("TStrings").Custom("Strings", [](TStrings* s, const TDfmValue& v, TReader&) {
    if (v.Kind != TDfmValue::vkList) throw EReadError("Invalid property value");
    // BeginUpdate and EndUpdate must pair up on the error path as well, since DfmString or Add may
    // throw midway. The stored lines replace what the list held.
    s->BeginUpdate();
    try {
      s->Clear();
      for (const TDfmValue& item : v.List) s->Add(DfmString(item));
    } catch (...) {
      s->EndUpdate();
      throw;
    }
    s->EndUpdate();
  });
  // Height and Size both set the one stored height (Size = -Height * 72 / 96, so -11 pixels is
  // about 8 points); if a file gives both, the later one wins.
  RegisterClass<TFont>("TFont")
      .Str("Name", &TFont::SetName)
      .Int("Height", &TFont::SetHeight)
      .Int("Size", &TFont::SetSize)
      .Charset("Charset", &TFont::SetCharset)
      .Color("Color", &TFont::SetColor)
      .Set<TFontStyles>("Style", &TFont::SetStyle,
                        {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                         {"fsStrikeOut", fsStrikeOut}})
      .Enum<TFontPitch>("Pitch", &TFont::SetPitch,
                        {{"fpDefault", fpDefault}, {"fpVariable", fpVariable}, {"fpFixed", fpFixed}});
  RegisterClass<TBitmap>("TBitmap")
      .Binary("Data", &TBitmap::LoadFromBytes)
      .Color("TransparentColor", &TBitmap::SetTransparentColor)
      .Bool("Transparent", &TBitmap::SetTransparent);
}

// ---- the reader ----

namespace {

AnsiString JoinPath(const AnsiString& path, const AnsiString& name) {
  return path.empty() ? name : path + "." + name;
}

}  // namespace

// Looks at the root itself before the components it owns, and raises an error instead of returning
// null, so callers need no null test.
TComponent* TReader::FindComponent(const AnsiString& name) const {
  if (!FRoot->Name().empty() && SameText(FRoot->Name(), name)) return FRoot;
  if (TComponent* c = FRoot->FindComponent(name)) return c;
  throw EReadError(Format("Component %s not found", name.c_str()));
}

// Walks a dotted name from object to object. For "Font.Height" the Object accessor of "Font"
// yields the font, whose own class information then supplies the writer of "Height". Inner parts
// need an Object accessor, the last part a Write function.
void TReader::WriteProperty(TPersistent* object, const AnsiString& path, const TDfmProperty& prop) {
  // Kept in the reader, as ReadItemProperties takes it as the path of the collection being read.
  FCurrent = JoinPath(path, prop.Name);
  try {
    TPersistent* target = object;
    std::string_view rest = prop.Name;
    for (;;) {
      size_t dot = rest.find('.');
      std::string_view part = rest.substr(0, dot);
      const TClassInfo* info = ClassInfoOf(target);
      const TPropInfo* p = info ? info->FindProp(part) : nullptr;
      if (dot == std::string_view::npos) {
        if (p == nullptr || !p->Write)
          throw EReadError(Format("Property %s does not exist", AnsiString(part).c_str()));
        p->Write(target, prop.Value, *this);
        return;
      }
      if (p == nullptr || !p->Object)
        throw EReadError(Format("Property %s does not exist", AnsiString(part).c_str()));
      target = p->Object(target);
      if (target == nullptr) throw EReadError(Format("Property %s does not exist", AnsiString(part).c_str()));
      rest = rest.substr(dot + 1);
    }
  } catch (const EReadError& e) {
    // An error from a nested item already carries its full path; a second prefix would bury it
    // under the outer one.
    if (e.Message().rfind("Error reading ", 0) == 0) throw;
    throw EReadError(Format("Error reading %s: %s", FCurrent.c_str(), e.Message().c_str()));
  }
}

void TReader::ReadProperties(TPersistent* object, const AnsiString& path, const std::vector<TDfmProperty>& props) {
  for (const TDfmProperty& prop : props) WriteProperty(object, path, prop);
}

void ReadItemProperties(TReader& reader, TPersistent* item, const std::vector<TDfmProperty>& props) {
  // WriteProperty overwrites FCurrent, so the collection's path is copied first. Without the copy,
  // the second property of an item would be reported below the first, such as
  // Columns.Width.Caption.
  AnsiString context = reader.FCurrent;
  for (const TDfmProperty& prop : props) reader.WriteProperty(item, context, prop);
  reader.FCurrent = context;
}

namespace {

// The registered way a stored child joins its enclosing object, looked up through the classes.
std::function<void(TComponent*, TComponent*)> InsertChildOf(TComponent* parent) {
  for (const TClassInfo* c = ClassInfoOf(parent); c; c = c->Parent())
    if (c->InsertChild) return c->InsertChild;
  return nullptr;
}

}  // namespace

void TReader::ReadObjectBody(TComponent* component, const TDfmObject& object) {
  auto* wc = dynamic_cast<TWinControl*>(component);
  // Alignment is held back while bounds and children are still arriving; each DisableAlign needs
  // its EnableAlign, also when reading fails.
  if (wc) wc->DisableAlign();
  try {
    // Properties are set before any child is made. Error paths start with the component's name, or
    // with its class if it has none.
    ReadProperties(component, component->Name().empty() ? object.ClassName : component->Name(), object.Props);
    ReadChildren(component, object.Children);
  } catch (...) {
    if (wc) wc->EnableAlign();
    throw;
  }
  if (wc) wc->EnableAlign();
}

void TReader::ReadChildren(TComponent* parent, const std::vector<TDfmObject>& children) {
  for (const TDfmObject& child : children) {
    const TClassInfo* info = FindClassInfo(child.ClassName);
    if (info == nullptr || !info->Create)
      throw EReadError(Format("Class %s not found", child.ClassName.c_str()));
    // The root is passed as owner at every depth, whatever the enclosing object; the nesting is
    // expressed by the insert step below.
    TComponent* component = info->Create(FRoot);
    component->SetState(csLoading, true);
    component->SetState(csReading, true);
    // Recorded before anything that can fail below, so that ReadComponentText can reset the
    // loading states of this component too.
    FLoaded.push_back(component);
    if (!child.Name.empty()) {
      TComponent* existing = FRoot->FindComponent(child.Name);
      if (existing != nullptr && existing != component)
        throw EReadError(Format("A component named %s already exists", child.Name.c_str()));
      component->SetName(child.Name);
      FFields.Bind(child.Name, component);
    }
    // The child joins its parent before its own properties and children are read. csReading ends
    // with its body, while csLoading is left set here.
    if (auto insert = InsertChildOf(parent)) insert(parent, component);
    ReadObjectBody(component, child);
    component->SetState(csReading, false);
  }
}

void TReader::ReadRoot(const TDfmObject& object) {
  AnsiString rootClass = FRoot->ClassName();
  // Drops a namespace: for "app::TMainForm" the last "::" is at 3, and erasing 5 characters leaves
  // "TMainForm".
  size_t colon = rootClass.rfind("::");
  if (colon != AnsiString::npos) rootClass.erase(0, colon + 2);
  if (!SameText(object.ClassName, rootClass))
    throw EReadError(Format("The form file is for class %s, not %s", object.ClassName.c_str(), rootClass.c_str()));
  FRoot->SetState(csLoading, true);
  FRoot->SetState(csReading, true);
  FLoaded.push_back(FRoot);
  if (!object.Name.empty()) FRoot->SetName(object.Name);
  ReadObjectBody(FRoot, object);
  FRoot->SetState(csReading, false);
  // Runs once the whole tree exists, so a fixup can reach a component stored later in the file.
  // Each one carries its own context for errors, FCurrent having moved on.
  for (const Fixup& f : FFixups) {
    try {
      f.Run();
    } catch (const EReadError& e) {
      throw EReadError(Format("Error reading %s: %s", f.Context.c_str(), e.Message().c_str()));
    }
  }
  FFixups.clear();
  // Comes last, when fixups are done, in order of creation: the root first and each parent before
  // its children.
  for (TComponent* c : FLoaded) c->Loaded();
}

void ReadComponentText(TComponent* root, std::string_view text, const TFieldTable& fields,
                       const TMethodTable& methods) {
  RegisterBaseClasses();
  // The whole text is parsed before the root is touched, so a syntax error leaves the root as it
  // was.
  TDfmObject object = ParseFormText(text);
  TReader reader(root, fields, methods);
  try {
    reader.ReadRoot(object);
  } catch (...) {
    // Takes the loading and reading states off the root and all components made so far. They are
    // not deleted here, and properties already set stay set.
    for (TComponent* c : reader.FLoaded) {
      c->SetState(csLoading, false);
      c->SetState(csReading, false);
    }
    throw;
  }
}
