/*
 * Turns templates text into numbered dialog templates. LoadTemplatesFile reads the file whole and
 * hands it to ParseTemplatesText, which walks it line by line and skips blank and '#' lines. It
 * splits each other line with SplitLine and passes the words after "template" to
 * ParseTemplateWords. The first fault stops the read with "origin:line: why", and *out is replaced
 * only when every line parsed.
 */
#include "devhost/formats/templates_file.h"

#include <sstream>

#include "devhost/formats/file_path.h"

bool ParseTemplateWords(const std::vector<TextToken>& words,
                        NumberedTemplate* out, std::string* why) {
  const char* form =
      "a template is: template ID WIDTH HEIGHT shown|hidden, then an item ID "
      "and its text for each item";
  // The head takes four words (ID, width, height, shown or hidden) and each item adds two, so the
  // count must be even and at least four; 7 words would leave an item ID without its text.
  if (words.size() < 4 || words.size() % 2 != 0) {
    *why = form;
    return false;
  }
  NumberedTemplate read;
  int32_t* numbers[] = {&read.id, &read.info.width, &read.info.height};
  for (size_t i = 0; i < 3; ++i)
    if (!ParseNumber(words[i], numbers[i])) {
      *why = "\"" + words[i].text + "\" is not a number";
      return false;
    }
  if (words[3].text != "shown" && words[3].text != "hidden") {
    *why = "\"" + words[3].text + "\" is not shown or hidden";
    return false;
  }
  read.info.visible = words[3].text == "shown";
  // Items are read in pairs from word 4 on; the even count checked above keeps words[i + 1] in
  // range. The text word is taken as it stands, quoted or not.
  for (size_t i = 4; i < words.size(); i += 2) {
    int32_t id = 0;
    if (!ParseNumber(words[i], &id)) {
      *why = "\"" + words[i].text + "\" is not an item ID";
      return false;
    }
    read.info.items.push_back({id, words[i + 1].text});
  }
  *out = std::move(read);
  return true;
}

bool ParseTemplatesText(const std::string& text, const std::string& origin,
                        std::vector<NumberedTemplate>* out,
                        std::string* error) {
  std::vector<NumberedTemplate> read;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so a message's number is the line's place in the
  // text.
  for (int number = 1; ReadTextLine(lines, &line); ++number) {
    if (IsBlankOrComment(line)) continue;
    std::vector<TextToken> words;
    std::string why;
    NumberedTemplate one;
    if (SplitLine(line, &words, &why)) {
      // why ends up empty only when ParseTemplateWords succeeds and it is cleared. A fault in
      // SplitLine, a missing first word, or a quoted "template" keeps it set.
      if (words.empty() || words[0].quoted || words[0].text != "template")
        why = "a templates file holds only \"template\" lines";
      else if (ParseTemplateWords({words.begin() + 1, words.end()}, &one, &why))
        why.clear();
    }
    if (!why.empty()) {
      *error = origin + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    read.push_back(std::move(one));
  }
  *out = std::move(read);
  return true;
}

bool LoadTemplatesFile(const std::string& path,
                       std::vector<NumberedTemplate>* out, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    *error = "cannot read templates file \"" + path +
             "\"; check that it exists and is readable";
    return false;
  }
  return ParseTemplatesText(text, path, out, error);
}
