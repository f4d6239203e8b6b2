/*
 * Turns keyword-value text into a list of pairs in input order and finds keywords in that list.
 * The connection string parser understands braces and trims unbraced values, while the attribute
 * list parser splits at each ';' or NUL and keeps values as written. Malformed text raises no
 * error: pieces without '=' or with a blank keyword are dropped. Duplicates are kept, so the first
 * one wins in FindAttribute.
 */
#include "ConnString.h"

#include "Text.h"

namespace mdbodbc {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void AddPair(Attributes& out, std::string_view pair, bool trimValue) {
  size_t eq = pair.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view key = TrimBlanks(pair.substr(0, eq));
  std::string_view value = pair.substr(eq + 1);
  if (trimValue) value = TrimBlanks(value);
  if (!key.empty()) out.emplace_back(std::string(key), std::string(value));
}

}  // namespace

Attributes ParseConnectionString(std::string_view text) {
  Attributes out;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    size_t semi = text.find(';', i);
    // A ';' before the next '=' means that the '=' belongs to a later piece: in "abc;DBQ=x" the
    // ';' is at 3 and the '=' at 7, so the scan restarts at 4.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      if (semi == std::string_view::npos) break;
      i = semi + 1;  // a piece without '=' is skipped
      continue;
    }
    std::string_view key = TrimBlanks(text.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
    std::string value;
    if (v < text.size() && text[v] == '{') {
      size_t j = v + 1;
      for (; j < text.size(); ++j) {
        if (text[j] == '}') {
          // "{a}}b;c}" gives "a}b;c": the doubled brace adds one '}' and the single one ends the
          // value. Without a closing brace the value runs to the end of the text.
          if (j + 1 < text.size() && text[j + 1] == '}') {
            value.push_back('}');
            ++j;
            continue;
          }
          break;
        }
        value.push_back(text[j]);
      }
      // Text between the closing brace and the next ';' is ignored.
      size_t end = text.find(';', j);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      size_t end = text.find(';', v);
      value = std::string(TrimBlanks(text.substr(v, end == std::string_view::npos ? std::string_view::npos
                                                                                  : end - v)));
      i = end == std::string_view::npos ? text.size() : end + 1;
    }
    if (!key.empty()) out.emplace_back(std::string(key), std::move(value));
  }
  return out;
}

Attributes ParseAttributeList(std::string_view text) {
  Attributes out;
  size_t start = 0;
  // The index goes one past the end so that the last pair needs no separator; testing for the end
  // first keeps text[i] in range.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';' || text[i] == '\0') {
      AddPair(out, text.substr(start, i - start), false);
      start = i + 1;
    }
  }
  return out;
}

const std::string* FindAttribute(const Attributes& attrs, std::string_view key) {
  for (const auto& [k, v] : attrs)
    if (EqualsNoCase(k, key)) return &v;
  return nullptr;
}

}  // namespace mdbodbc
