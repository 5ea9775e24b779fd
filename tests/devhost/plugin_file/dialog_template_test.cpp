// The host reads the plug-in's dialog templates from its resources; a
// template cut short is refused rather than read past its end.
#include "devhost/plugin_file/dialog_template.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// Little-endian words of a template being written.
struct TemplateBytes {
  std::vector<uint8_t> b;
  TemplateBytes& W(uint16_t w) {
    b.push_back(w & 0xFF);
    b.push_back(w >> 8);
    return *this;
  }
  TemplateBytes& D(uint32_t d) { return W(d & 0xFFFF).W(d >> 16); }
  TemplateBytes& Text(const char* t) {
    while (*t) W(static_cast<unsigned char>(*t++));
    return W(0);
  }
  TemplateBytes& Align() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};

// A classic template: visible, with a font, an OK button and a picture.
TemplateBytes Classic() {
  TemplateBytes t;
  t.D(0x10000000 | 0x40).D(0).W(2).W(0).W(0).W(211).W(94);
  t.W(0).W(0).Text("About").W(8).Text("MS Sans Serif");
  t.Align().D(0x50010001).D(0).W(15).W(72).W(40).W(14).W(1);
  t.W(0xFFFF).W(0x80).Text("OK").W(0);
  t.Align().D(0x5000000E).D(0).W(5).W(7).W(60).W(24).W(0xFFFF);
  t.W(0xFFFF).W(0x82).W(0xFFFF).W(16000).W(0);
  return t;
}

// Parses `t`; false with the reason printed.
bool Parse(const std::vector<uint8_t>& t, DialogTemplateInfo* info,
           size_t* styleAt) {
  std::string why;
  bool ok = ParseDialogTemplate(t.data(), t.size(), info, styleAt, &why);
  if (!ok) std::cerr << why << "\n";
  return ok;
}

TEST(DialogTemplate, ReadsSizeVisibilityAndItems) {
  DialogTemplateInfo info;
  size_t styleAt = 99;
  ASSERT_TRUE(Parse(Classic().b, &info, &styleAt));
  EXPECT_EQ(styleAt, 0u);
  EXPECT_EQ(info.width, 211);
  EXPECT_EQ(info.height, 94);
  EXPECT_TRUE(info.visible);
  ASSERT_EQ(info.items.size(), 2u);
  EXPECT_EQ(info.items[0], (std::pair<int32_t, std::string>{1, "OK"}));
  // A picture's text is a resource number: no text.
  EXPECT_EQ(info.items[1], (std::pair<int32_t, std::string>{-1, ""}));
}

TEST(DialogTemplate, ExtendedTemplateKeepsItsStyleAfterTheHeader) {
  TemplateBytes t;
  t.W(1).W(0xFFFF).D(0).D(0).D(0x80C00000).W(1).W(0).W(0).W(206).W(75);
  t.W(0).W(0).Text("P");
  t.Align().D(0).D(0).D(0x5000000E).W(0).W(0).W(206).W(79).D(1);
  t.W(0xFFFF).W(0x82).Text("pic").W(0);
  DialogTemplateInfo info;
  size_t styleAt = 0;
  ASSERT_TRUE(Parse(t.b, &info, &styleAt));
  EXPECT_EQ(styleAt, 12u);
  EXPECT_FALSE(info.visible);
  ASSERT_EQ(info.items.size(), 1u);
  EXPECT_EQ(info.items[0], (std::pair<int32_t, std::string>{1, "pic"}));
}

TEST(DialogTemplate, EveryCutShortCopyIsRefused) {
  TemplateBytes whole = Classic();
  for (size_t size = 0; size + 2 < whole.b.size(); ++size) {
    std::vector<uint8_t> cut(whole.b.begin(), whole.b.begin() + size);
    DialogTemplateInfo info;
    size_t styleAt = 0;
    std::string why;
    EXPECT_FALSE(
        ParseDialogTemplate(cut.data(), cut.size(), &info, &styleAt, &why))
        << "cut at " << size;
  }
}

}  // namespace
