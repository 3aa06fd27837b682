// SPDX-License-Identifier: MIT
#include "WindowDescription.h"

#include <cstdint>
#include <utility>

namespace love::win32 {

namespace {

// A bounds-checked cursor over the template's bytes (little-endian words).
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Failure is sticky: after the first read past the end, each later read gives 0 and the position
  // stays put, so a caller can read a run of fields and check once.
  [[nodiscard]] bool ok() const noexcept { return ok_; }

  std::uint16_t Word() { return static_cast<std::uint16_t>(Take(2)); }
  std::uint32_t Dword() { return static_cast<std::uint32_t>(Take(4)); }
  // Keeps the sign, so the word 0xFFFF comes out as -1.
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Take(1)); }

  std::wstring String()
  {
    std::wstring text;
    // A failed read also gives 0, so the loop ends on truncated data too; only ok() tells that
    // from a real terminator.
    for (std::uint16_t unit = Word(); ok_ && unit != 0; unit = Word()) {
      text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
  }

  // A name or an ordinal: 0 for none, 0xFFFF then a number, else a string.
  std::wstring NameOrOrdinal(std::uint16_t* ordinal)
  {
    *ordinal = 0;
    const std::size_t start = pos_;
    const std::uint16_t first = Word();
    if (first == 0) {
      return {};
    }
    if (first == 0xFFFF) {
      *ordinal = Word();
      return {};
    }
    // The word just read was the string's first character, so go back and read it again as part of
    // the string.
    pos_ = start;
    return String();
  }

  void Skip(std::size_t bytes) { Advance(bytes); }
  // Counted from the template's start: at 30 this skips 2 bytes, at 32 none, thanks to the outer %
  // 4.
  void AlignToDword() { Advance((4 - pos_ % 4) % 4); }

 private:
  std::uint32_t Take(std::size_t bytes)
  {
    // pos_ never exceeds size_, so the subtraction cannot wrap, whereas pos_ + bytes could for a
    // huge count.
    if (!ok_ || size_ - pos_ < bytes) {
      ok_ = false;
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      // The lowest byte comes first: 0x34 0x12 gives 0x1234.
      value |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    }
    pos_ += bytes;
    return value;
  }

  void Advance(std::size_t bytes)
  {
    if (!ok_ || size_ - pos_ < bytes) {
      ok_ = false;
      return;
    }
    pos_ += bytes;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The predefined control classes a template may name by number.
std::wstring ClassOfOrdinal(std::uint16_t ordinal)
{
  switch (ordinal) {
    case 0x0080:
      return L"Button";
    case 0x0081:
      return L"Edit";
    case 0x0082:
      return L"Static";
    case 0x0083:
      return L"ListBox";
    case 0x0084:
      return L"ScrollBar";
    case 0x0085:
      return L"ComboBox";
    default:
      return {};
  }
}

// Turns a position and size into edges: x 10 with cx 75 gives right 85.
RECT Bounds(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy)
{
  return RECT{x, y, x + cx, y + cy};
}

}  // namespace

std::optional<WindowDescription> LoadWindowDescription(HINSTANCE instance, int id)
{
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  if (found == nullptr) {
    return std::nullopt;
  }
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    return std::nullopt;
  }
  Reader in(static_cast<const std::uint8_t*>(bytes), SizeofResource(instance, found));

  WindowDescription window;
  const std::uint16_t version = in.Word();
  const std::uint16_t signature = in.Word();
  if (!in.ok() || version != 1 || signature != 0xFFFF) {
    return std::nullopt;  // only the extended form carries everything needed
  }
  in.Dword();  // help context
  window.exStyle = in.Dword();
  window.style = in.Dword();
  const std::uint16_t count = in.Word();
  // Read into locals one by one, because the order in which call arguments are evaluated is
  // unspecified.
  const std::int16_t x = in.Short();
  const std::int16_t y = in.Short();
  const std::int16_t cx = in.Short();
  const std::int16_t cy = in.Short();
  window.bounds = Bounds(x, y, cx, cy);
  std::uint16_t ordinal = 0;
  // The result is dropped, but the field must be read to move the cursor past it.
  in.NameOrOrdinal(&ordinal);  // menu: none here
  in.NameOrOrdinal(&ordinal);  // window class: the program registers its own
  window.caption = in.String();
  // The font fields are present only with this flag; reading them without it would eat into the
  // first control.
  if ((window.style & DS_SETFONT) != 0) {
    window.fontPoints = in.Word();
    window.fontWeight = in.Word();
    window.fontItalic = in.Byte() != 0;
    window.fontCharset = in.Byte();
    window.fontFace = in.String();
  }
  window.style &= ~static_cast<DWORD>(DS_SETFONT);

  for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
    // Aligning before each control, not after, means the last one needs no trailing padding.
    in.AlignToDword();
    ControlDescription control;
    in.Dword();  // help context
    control.exStyle = in.Dword();
    control.style = in.Dword();
    const std::int16_t left = in.Short();
    const std::int16_t top = in.Short();
    const std::int16_t width = in.Short();
    const std::int16_t height = in.Short();
    control.bounds = Bounds(left, top, width, height);
    control.id = static_cast<int>(in.Dword());
    control.className = in.NameOrOrdinal(&ordinal);
    // NameOrOrdinal resets the ordinal on each call, so nonzero here means this control's class
    // was given by number.
    if (ordinal != 0) {
      control.className = ClassOfOrdinal(ordinal);
    }
    control.text = in.NameOrOrdinal(&ordinal);
    in.Skip(in.Word());  // creation data
    // Covers an unknown class number as well as data that ran out before the class.
    if (control.className.empty()) {
      return std::nullopt;
    }
    window.controls.push_back(std::move(control));
  }
  // Catches truncation the loop did not report, such as in the header or the last control's final
  // fields.
  if (!in.ok()) {
    return std::nullopt;
  }
  return window;
}

}  // namespace love::win32
