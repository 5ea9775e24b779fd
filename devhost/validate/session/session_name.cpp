/*
 * Turns the parts of a session's name into one name that a shell and a file system both take as
 * they are, turns that name into a file name, and suggests the nearest known names when a typed
 * one matches none. SessionName escapes each part with NamePart and joins the parts with '/'.
 * CodePart strips the quotes from a rendered code before escaping it. NearestNames ranks the names
 * by edit distance.
 */
#include "devhost/validate/session/session_name.h"

#include <stdio.h>

#include <algorithm>

#include "devhost/core/code_names.h"

// Letters, digits and "_.#-" stay as they are, and a space becomes '_'. Any other byte becomes '%'
// followed by two hex digits, so "a b/c" becomes "a_b%2Fc".
std::string NamePart(const std::string& text) {
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
        (u >= '0' && u <= '9') || c == '_' || c == '.' || c == '#' ||
        c == '-') {
      out += c;
    } else if (c == ' ') {
      out += '_';
    } else {
      // Room for '%', two hex digits and the terminating NUL.
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", u);
      out += hex;
    }
  }
  return out;
}

std::string SessionName(std::initializer_list<std::string> parts) {
  std::string name;
  for (const std::string& part : parts)
    name += (name.empty() ? "" : "/") + NamePart(part);
  return name;
}

std::string CodePart(int32_t code) {
  std::string text = RenderCodeAlone(code);
  // The quotes of a four-character code say nothing a name needs.
  if (text.size() > 2 && text.front() == '\'' && text.back() == '\'')
    text = text.substr(1, text.size() - 2);
  return NamePart(text);
}

std::string SessionFileName(const std::string& name) {
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '+');
  return file;
}

namespace {

// Levenshtein distance kept in a single row: `diagonal` holds the previous row's value at j-1
// before it is overwritten. For example, "ab" against "b" gives 1.
size_t Edits(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// Ties in edit count keep the order of `names`, because the pair also compares the index. If
// `most` is 0 the result is empty.
std::vector<std::string> NearestNames(const std::string& wanted,
                                      const std::vector<std::string>& names,
                                      size_t most) {
  std::vector<std::pair<size_t, size_t>> ranked;  // edits, index
  for (size_t i = 0; i < names.size(); ++i)
    ranked.push_back({Edits(wanted, names[i]), i});
  std::stable_sort(ranked.begin(), ranked.end());
  std::vector<std::string> out;
  for (size_t i = 0; i < ranked.size() && i < most; ++i)
    out.push_back(names[ranked[i].second]);
  return out;
}
