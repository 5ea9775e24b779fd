// What XML and HTML pages may hold of a plug-in's text, which need not be
// UTF-8 and may hold control bytes.
#pragma once

#include <stddef.h>

#include <string>

// The length of the UTF-8 sequence at text[i] when it is whole and a
// character XML 1.0 allows; 0 otherwise.
size_t MarkupCharacterAt(const std::string& text, size_t i);

// & < > and " as the references both XML and HTML read; null for any other.
const char* MarkupReference(char c);

// `text` with each character `reference` names (null for none) written as
// it says, and what XML cannot hold (control bytes, bytes that are not
// UTF-8) as U+FFFD.
std::string EscapeMarkup(const std::string& text,
                         const char* (*reference)(char c));

// `text` for an HTML element or a quoted attribute: & < > " ' escaped, line
// breaks and tabs kept, what a page cannot hold as U+FFFD.
std::string Html(const std::string& text);
