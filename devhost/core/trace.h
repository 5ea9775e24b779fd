// The record of every host operation a plug-in called, in call order.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "devhost/core/code_names.h"  // RenderCode
#include "host/types.h"

struct TraceEntry {
  std::string suite;      // suite the operation belongs to; "" for messages
  std::string operation;  // e.g. "SpAcquireSuite", or the entry point's name
  std::string arguments;  // rendered as in source: "\"SP Blocks Suite\", 2"
  std::string result;     // rendered result; "" for operations without one
  // What the call handed back through the plug-in's pointers, rendered
  // after it returned: "{0, 0, 212, 112}"; "" when it wrote nothing.
  std::string output;
  int depth = 0;         // nesting: host calls made inside plug-in callbacks
  bool fault = false;    // the result was injected
  int32_t injected = 0;  // the code injected, when `fault`
  // A message the host sent the plug-in, under the name of its entry point,
  // rather than a call the plug-in made.
  bool message = false;

  // One readable line: `Operation(arguments) -> result output`.
  std::string Line() const;
  // The same, added to *out: a session writes hundreds a second.
  void AppendLine(std::string* out) const;
  // The part after the arguments: ` -> result output`, and the mark of an
  // injected fault; "" for a call that answered and handed back nothing.
  std::string Answer() const;
  void AppendAnswer(std::string* out) const;
};

class Trace {
 public:
  // A session makes a few hundred calls: room for them from the start.
  Trace() { entries_.reserve(512); }
  void Add(TraceEntry entry) { entries_.push_back(std::move(entry)); }
  void Clear() { entries_.clear(); }
  const std::vector<TraceEntry>& Entries() const { return entries_; }
  TraceEntry& At(size_t index) { return entries_[index]; }
  size_t Size() const { return entries_.size(); }

  // Operations in call order, optionally only those named `operation`.
  std::vector<std::string> Operations() const;
  std::vector<const TraceEntry*> Calls(const std::string& operation) const;
  size_t Count(const std::string& operation) const;

  // All lines, one per call, entries from `from` on.
  std::string Text(size_t from = 0) const;

 private:
  std::vector<TraceEntry> entries_;
};

// The most bytes of one text the trace reads. A text with no terminator
// among them is shown up to here and marked "...[cut: no end within N bytes]".
inline constexpr size_t kTraceTextLimit = 4096;

// Renders arguments the way they are written in code.
std::string RenderArg(const char* text);
std::string RenderArg(const unsigned char* lengthPrefixed);
std::string RenderArg(int32_t value);
std::string RenderArg(int16_t value);
std::string RenderArg(double value);
std::string RenderArg(const void* pointer);
std::string RenderArg(const HostRect* rect);    // "{left, top, right, bottom}"
std::string RenderArg(const HostPoint* point);  // "{h, v}"

// What a call handed back through one of the plug-in's pointers, rendered
// by what it points to: the value written there ("null" for no pointer).
std::string RenderOutput(const int32_t* value);
std::string RenderOutput(const float* value);
std::string RenderOutput(const char* filled);            // a buffer's text
std::string RenderOutput(const unsigned char* filled);   // length-prefixed
std::string RenderOutput(const char* const* handedOut);  // the host's text
std::string RenderOutput(const HostRect* rect);
std::string RenderOutput(const HostPoint* point);
// A handle, block, table or reference written into *out.
template <typename T>
std::string RenderOutput(T* const* out) {
  if (!out) return "null";
  return RenderArg(static_cast<const void*>(*out));
}

// Whether RenderArgs renders: off only while the current host keeps no
// trace (DevHost::set_tracing), since rendering is most of what a traced
// call costs. Written by the host alone.
inline bool gRenderArguments = true;

// Always renders: for words a person reads (a message, a finding).
template <typename... Args>
std::string RenderArgsNow(const Args&... args) {
  std::string out;
  ((out += (out.empty() ? "" : ", ") + RenderArg(args)), ...);
  return out;
}

// For a trace entry's arguments only: empty while nothing is traced.
template <typename... Args>
inline std::string RenderArgs(const Args&... args) {
  if (!gRenderArguments) return std::string();
  return RenderArgsNow(args...);
}

// For a trace entry's output: each pointer's value, in argument order.
template <typename... Outs>
inline std::string RenderOutputs(const Outs&... outs) {
  std::string out;
  if (!gRenderArguments) return out;
  ((out += (out.empty() ? "" : ", ") + RenderOutput(outs)), ...);
  return out;
}
