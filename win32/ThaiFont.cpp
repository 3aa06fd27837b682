// SPDX-License-Identifier: MIT
#include "ThaiFont.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace love::win32 {

namespace {

// Chooses a font face for a text by asking GDI which of its characters have glyphs. FaceThatDraws
// tries the designed face first, then gathers the faces offered for Thai, probes each one and
// ranks those that pass. FaceDraws and SystemShows use the same probe for a plain yes or no. The
// probes all run through WithFace at one height, so the line heights it measures can be compared
// between faces.
constexpr int kProbeHeight = -11;  // 8 points at 96 dpi, the window's size

struct Candidate {
  std::wstring face;
  bool likeTahoma = false;  // proportional sans-serif
  int lineHeight = 0;
};

// Each character once, spaces and ASCII left out: every font has those.
std::wstring DistinctCharacters(std::wstring_view text)
{
  std::wstring distinct;
  for (const wchar_t c : text) {
    if (c > 0x7F && distinct.find(c) == std::wstring::npos) {
      distinct += c;
    }
  }
  return distinct;
}

// Runs `use` with `face` selected into a memory DC.
template <typename Use>
auto WithFace(const std::wstring& face, Use use)
{
  LOGFONTW font{};
  font.lfHeight = kProbeHeight;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  SetFace(font, face);
  HFONT handle = CreateFontIndirectW(&font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  auto result = use(dc);
  // The font has to leave the DC before DeleteObject, which fails on a font that is still
  // selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(handle);
  return result;
}

bool SelectedDraws(HDC dc, const std::wstring& distinct)
{
  std::vector<WORD> glyphs(distinct.size());
  if (GetGlyphIndicesW(dc, distinct.c_str(), static_cast<int>(distinct.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
    return false;
  }
  // 0xFFFF is the mark GDI leaves for a character without a glyph; a single one rules the face
  // out.
  return std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF; });
}

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD type,
                         LPARAM data)
{
  auto& faces = *reinterpret_cast<std::vector<Candidate>*>(data);
  const std::wstring face = FaceOf(*font);
  // Scalable faces only, and not the sideways '@' ones for vertical text.
  if ((type & TRUETYPE_FONTTYPE) == 0 || face.empty() || face.front() == L'@') {
    return TRUE;
  }
  // The enumeration can report one face several times, once for each style, so only its first
  // report is kept.
  if (std::none_of(faces.begin(), faces.end(),
                   [&](const Candidate& c) { return c.face == face; })) {
    // The low two bits hold the pitch and the high four the family: 0x22 is variable-pitch Swiss
    // and counts as like Tahoma, 0x21 is fixed-pitch and does not.
    const BYTE pitchAndFamily = font->lfPitchAndFamily;
    faces.push_back(
        {face, (pitchAndFamily & 0xF0) == FF_SWISS && (pitchAndFamily & 0x03) != FIXED_PITCH, 0});
  }
  return TRUE;
}

}  // namespace

bool FaceDraws(const std::wstring& face, std::wstring_view text)
{
  const std::wstring distinct = DistinctCharacters(text);
  return WithFace(face, [&](HDC dc) { return SelectedDraws(dc, distinct); });
}

std::wstring FaceThatDraws(const std::wstring& designed, std::wstring_view text)
{
  const std::wstring distinct = DistinctCharacters(text);
  if (WithFace(designed, [&](HDC dc) { return SelectedDraws(dc, distinct); })) {
    return designed;
  }
  std::vector<Candidate> faces;
  LOGFONTW wanted{};
  // With the face name left empty, the enumeration covers every face that has this character set.
  wanted.lfCharSet = THAI_CHARSET;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, screen);

  std::vector<Candidate> drawing;
  for (Candidate& candidate : faces) {
    const bool draws = WithFace(candidate.face, [&](HDC dc) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      // Must be set before the copy into `drawing`, since the ranking reads it there.
      candidate.lineHeight = metrics.tmHeight;
      return SelectedDraws(dc, distinct);
    });
    if (draws) {
      drawing.push_back(candidate);
    }
  }
  // The first of the best: among equals, the system's order stands.
  const auto best =
      std::min_element(drawing.begin(), drawing.end(), [](const Candidate& a, const Candidate& b) {
        // A face like Tahoma with lines of 18 beats another kind with 13; between two alike, 13
        // wins.
        if (a.likeTahoma != b.likeTahoma) {
          return a.likeTahoma;
        }
        return a.lineHeight < b.lineHeight;
      });
  return best == drawing.end() ? designed : best->face;
}

bool SystemShows(const LOGFONTW& font, std::wstring_view text)
{
  return FaceDraws(FaceOf(font), text) || FaceDraws(L"Tahoma", text);
}

std::wstring FaceOf(const LOGFONTW& font)
{
  const auto* begin = std::begin(font.lfFaceName);
  // A name that fills the whole array has no terminator, so the search is bounded by the array's
  // end.
  return {begin, std::find(begin, std::end(font.lfFaceName), L'\0')};
}

void SetFace(LOGFONTW& font, const std::wstring& face)
{
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
  // At most 31 characters are copied, so the last of the 32 keeps its null from the fill.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1),
              std::begin(font.lfFaceName));
}

}  // namespace love::win32
