/*
 * Reads from a dialog template the fields the host needs. Reader walks the bytes little-endian,
 * and once a read would pass the end it marks itself failed, moves to the end and returns zeros.
 * That lets ParseDialogTemplate read the header, skip the menu, class, caption and font, and read
 * each item's ID and text, checking ok() only once at the end.
 */
#include "devhost/plugin_file/dialog_template.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t at() const { return at_; }
  uint16_t Word() {
    // Fewer than two bytes left: the reader is failed and the word reads as 0.
    if (at_ + 2 > size_) return Short();
    uint16_t w = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    return w;
  }
  uint32_t Dword() {
    uint32_t low = Word();
    return low | static_cast<uint32_t>(Word()) << 16;
  }
  // Items start on 4-byte boundaries counted from the start of data, so 0x2E rounds to 0x30. This
  // may pass size_, and the next read then fails.
  void Align4() { at_ = (at_ + 3) & ~size_t{3}; }
  void Skip(size_t n) {
    // at_ still advances after a short skip, so every later read sees itself past the end and
    // returns 0.
    if (at_ + n > size_) Short();
    at_ += n;
  }
  // A name or a resource number: 0 none, 0xFFFF then a number, else
  // UTF-16 text up to a zero. Text outside Latin-1 reads as '?'.
  std::string NameOrNumber() {
    uint16_t first = Word();
    if (first == 0) return "";
    // 0xFFFF is followed by a 16-bit ordinal, which is read and dropped, so a numbered name or
    // text reads as "".
    if (first == 0xFFFF) {
      Word();
      return "";
    }
    std::string text(1, Narrow(first));
    while (ok_) {
      uint16_t c = Word();
      if (c == 0) break;
      text += Narrow(c);
    }
    return text;
  }

 private:
  static char Narrow(uint16_t c) {
    return c < 256 ? static_cast<char>(c) : '?';
  }
  uint16_t Short() {
    ok_ = false;
    at_ = size_;
    return 0;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kDsShellFont = 0x48;

}  // namespace

bool ParseDialogTemplate(const uint8_t* data, size_t size,
                         DialogTemplateInfo* info, size_t* styleOffset,
                         std::string* why) {
  Reader r(data, size);
  // The extended form begins with version 1 and signature 0xFFFF. It places the style after 8
  // bytes of header and the 4-byte extended style, at offset 12; the plain form puts it first, at
  // offset 0.
  bool extended = size >= 4 && data[0] == 1 && data[1] == 0 &&
                  data[2] == 0xFF && data[3] == 0xFF;
  uint32_t style = 0;
  if (extended) {
    r.Skip(8);  // version, signature, help ID
    r.Dword();  // extended style
    *styleOffset = r.at();
    style = r.Dword();
  } else {
    *styleOffset = 0;
    style = r.Dword();
    r.Dword();  // extended style
  }
  uint16_t count = r.Word();
  r.Skip(4);  // x, y
  DialogTemplateInfo out;
  out.width = static_cast<int16_t>(r.Word());
  out.height = static_cast<int16_t>(r.Word());
  out.visible = (style & kWindowStyleVisible) != 0;
  r.NameOrNumber();  // menu
  r.NameOrNumber();  // class
  r.NameOrNumber();  // caption
  // A font block follows only when the style asks for one; the extended form adds weight, italic
  // and character-set bytes before the typeface.
  if ((style & kDsSetFont) || (extended && (style & kDsShellFont))) {
    r.Word();                 // point size
    if (extended) r.Skip(4);  // weight, italic, character set
    r.NameOrNumber();         // typeface
  }
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    r.Align4();
    int32_t id = 0;
    if (extended) {
      // An extended item holds the help ID, extended style and style (12 bytes), then position and
      // size (8), then a 32-bit ID. A plain item holds 16 bytes, then a 16-bit ID that is
      // sign-extended, so 0xFFFF reads as -1.
      r.Skip(12 + 8);  // help ID, styles, position and size
      id = static_cast<int32_t>(r.Dword());
    } else {
      r.Skip(8 + 8);
      id = static_cast<int16_t>(r.Word());
    }
    r.NameOrNumber();  // class
    std::string text = r.NameOrNumber();
    // The creation data's byte count comes first; skipping that many bytes leaves the reader
    // before the next item, which Align4 rounds up.
    r.Skip(r.Word());  // creation data
    out.items.push_back({id, text});
  }
  if (!r.ok()) {
    *why = "the dialog template ends before its " + std::to_string(count) +
           " item(s) do";
    return false;
  }
  *info = std::move(out);
  return true;
}
