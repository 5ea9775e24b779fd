/*
 * Turns trace entries into readable lines and renders call arguments and outputs the way they are
 * written in code. Line and Text build on AppendLine, which indents by nesting depth, writes the
 * call, and then appends the answer part. Calls and Count scan the entries in call order. The
 * RenderArg overloads bound every text read and spell out null pointers. The RenderOutput
 * overloads dereference the plug-in's pointer before rendering what it points to.
 */
#include "devhost/core/trace.h"

#include <inttypes.h>
#include <stdio.h>

#include "devhost/formats/text.h"

std::string TraceEntry::Line() const {
  std::string line;
  AppendLine(&line);
  return line;
}

void TraceEntry::AppendLine(std::string* out) const {
  // Two spaces per level of depth, so an entry at depth 2 starts with four spaces.
  out->append(static_cast<size_t>(depth) * 2, ' ');
  *out += operation;
  *out += '(';
  *out += arguments;
  *out += ')';
  AppendAnswer(out);
}

std::string TraceEntry::Answer() const {
  std::string answer;
  AppendAnswer(&answer);
  return answer;
}

void TraceEntry::AppendAnswer(std::string* out) const {
  // The arrow appears when either part is present, and the space between them appears only when
  // both are. A result "0" with output "{1, 2}" reads ` -> 0 {1, 2}`, and the output alone reads `
  // -> {1, 2}`.
  if (!result.empty() || !output.empty()) {
    *out += " -> ";
    *out += result;
    if (!result.empty() && !output.empty()) *out += ' ';
    *out += output;
  }
  if (fault) *out += "  [injected]";
}

std::vector<std::string> Trace::Operations() const {
  std::vector<std::string> out;
  for (const TraceEntry& e : entries_) out.push_back(e.operation);
  return out;
}

std::vector<const TraceEntry*> Trace::Calls(
    const std::string& operation) const {
  std::vector<const TraceEntry*> out;
  // The pointers point into entries_, so an Add that grows the vector, or a Clear, leaves them
  // dangling.
  for (const TraceEntry& e : entries_)
    if (e.operation == operation) out.push_back(&e);
  return out;
}

size_t Trace::Count(const std::string& operation) const {
  return Calls(operation).size();
}

// A `from` at or past the end gives an empty string.
std::string Trace::Text(size_t from) const {
  std::string out;
  for (size_t i = from; i < entries_.size(); ++i)
    out += entries_[i].Line() + "\n";
  return out;
}

std::string RenderArg(const char* text) {
  if (!text) return "null";
  // Never more than the bound is read: a text without its terminator must
  // not run the read on through memory.
  size_t length = 0;
  while (length < kTraceTextLimit && text[length]) ++length;
  std::string out = QuoteText(text, length);
  if (length == kTraceTextLimit)
    out +=
        "...[cut: no end within " + std::to_string(kTraceTextLimit) + " bytes]";
  return out;
}

// The first byte is the length, so at most 255 bytes after it are read, and no terminator is
// looked for.
std::string RenderArg(const unsigned char* lengthPrefixed) {
  if (!lengthPrefixed) return "null";
  return "[" + std::to_string(lengthPrefixed[0]) + "]" +
         QuoteText(reinterpret_cast<const char*>(lengthPrefixed + 1),
                   lengthPrefixed[0]);
}

std::string RenderArg(int32_t value) { return std::to_string(value); }

std::string RenderArg(int16_t value) { return std::to_string(value); }

// %g keeps six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string RenderArg(double value) {
  char text[64];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string RenderArg(const void* pointer) {
  // A null pointer renders as "0", whereas null texts, rects and points render as "null".
  if (!pointer) return "0";
  // Written out, not "%p": that one differs between C libraries.
  char text[32];
  snprintf(text, sizeof text, "0x%" PRIxPTR,
           reinterpret_cast<uintptr_t>(pointer));
  return text;
}

std::string RenderArg(const HostRect* r) {
  if (!r) return "null";
  return "{" + RenderArgsNow(r->left, r->top, r->right, r->bottom) + "}";
}

std::string RenderArg(const HostPoint* point) {
  if (!point) return "null";
  return "{" + RenderArgsNow(point->h, point->v) + "}";
}

std::string RenderOutput(const int32_t* value) {
  return value ? RenderArg(*value) : "null";
}

std::string RenderOutput(const float* value) {
  return value ? RenderArg(static_cast<double>(*value)) : "null";
}

std::string RenderOutput(const char* filled) { return RenderArg(filled); }

std::string RenderOutput(const unsigned char* filled) {
  return RenderArg(filled);
}

// Renders the text the host handed out, not the pointer to it; a handed-out null renders as
// "null".
std::string RenderOutput(const char* const* handedOut) {
  return handedOut ? RenderArg(*handedOut) : "null";
}

std::string RenderOutput(const HostRect* rect) { return RenderArg(rect); }

std::string RenderOutput(const HostPoint* point) { return RenderArg(point); }
