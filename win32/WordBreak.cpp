// SPDX-License-Identifier: MIT
#include "WordBreak.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <span>
#include <string>
#include <string_view>

#include "LineBreaks.h"
#include "PredictionTexts.h"
#include "Utf16.h"

namespace love::win32 {

namespace {

// The paragraph the box was last given (ShowPrediction) and how far its
// breaks are loosened so the box shows it whole. The procedure has no word
// of which box asks; the program has one prediction box.
struct Shown {
  int loveNumber = -1;
  std::uint8_t tolerance = 0;
};
Shown shown;

// Where the procedure is asked about. Windows documents a pointer to the
// whole text and its length; Wine passes a pointer to the start of the line
// being wrapped, with the length of the rest of the text on its first try and
// of the line it tried last on the next. Either way the control's text runs
// on from the pointer to its terminating null, so it is the tail of the
// paragraph shown, and `offset` says where the pointer is in it.
struct Place {
  int loveNumber = -1;
  std::size_t offset = 0;
};

const std::wstring& ShownParagraph()
{
  static std::wstring paragraph;
  static int converted = -1;
  if (converted != shown.loveNumber) {
    paragraph = ToUtf16(PredictionText(shown.loveNumber));
    converted = shown.loveNumber;
  }
  return paragraph;
}

// The control's text from `text` on, if it is no longer than the paragraph.
std::wstring_view Tail(const wchar_t* text)
{
  const std::size_t longest = ShownParagraph().size();
  const std::size_t length = wcsnlen(text, longest + 1);
  return length <= longest ? std::wstring_view(text, length) : std::wstring_view();
}

// Where `text` lies in the paragraph shown, if it is a tail of it (other
// text, such as an emptied box, is not).
Place Locate(std::wstring_view text)
{
  const std::wstring_view paragraph = ShownParagraph();
  if (shown.loveNumber >= 0 && !text.empty() && text.size() <= paragraph.size() &&
      paragraph.ends_with(text)) {
    return Place{shown.loveNumber, paragraph.size() - text.size()};
  }
  return Place{};
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// Whether a line may begin at `at` (0 < at < size) by the cluster rule alone.
bool IsClusterStart(std::wstring_view text, std::size_t at)
{
  return IsClusterBoundary(text[at - 1], text[at]);
}

// The largest position in (0, current] where a line may begin without
// splitting a cluster, preferring one after a space; 0 if there is none.
std::size_t ClusterBreakLeft(std::wstring_view text, std::size_t current)
{
  current = std::min(current, text.empty() ? 0 : text.size() - 1);
  for (std::size_t at = current; at > 0; --at) {
    if (IsSpace(text[at - 1]) && !IsSpace(text[at])) {
      return at;
    }
  }
  for (std::size_t at = current; at > 0; --at) {
    if (IsClusterStart(text, at)) {
      return at;
    }
  }
  return 0;
}

std::size_t ClusterBreakRight(std::wstring_view text, std::size_t current)
{
  for (std::size_t at = current + 1; at < text.size(); ++at) {
    if (IsClusterStart(text, at)) {
      return at;
    }
  }
  return text.size();
}

// Where the line that begins at the pointer ends, if the text fits on it up
// to `current` (the control asks again, further left, while it does not):
// the core's choice, relative to the pointer; else the cluster rule's answer.
// Where the pointer is the start of the whole text (Windows' documented
// call), the core judges the line from there: it still ends at an allowed
// start, and leans the more to moving a weak or lone word down.
std::size_t WordBreakLeft(std::wstring_view text, const Place& place, std::size_t current)
{
  const std::size_t end =
      LineEnd(place.loveNumber, place.offset, place.offset + current, shown.tolerance);
  if (end > place.offset) {
    return std::min(end - place.offset, text.size());
  }
  // No word fits on the line: part the first word at a cluster, never at 0,
  // which would let the box break anywhere.
  return ClusterBreakLeft(text, current);
}

std::size_t WordBreakRight(std::wstring_view text, const Place& place, std::size_t current)
{
  const std::span<const std::uint16_t> breaks = LineBreaks(place.loveNumber);
  const auto after = std::upper_bound(breaks.begin(), breaks.end(), place.offset + current);
  return after != breaks.end() ? *after - place.offset : text.size();
}

int Answer(std::size_t position) { return static_cast<int>(position); }

}  // namespace

int CALLBACK PredictionWordBreak(LPWSTR text, int current, int count, int code)
{
  if (text == nullptr || count <= 0 || current < 0) {
    return 0;
  }
  // The text as counted first, which never reads past what the control
  // passed; only if that is not a paragraph's tail (Wine's retries), the text
  // up to its null.
  std::wstring_view view(text, static_cast<std::size_t>(count));
  Place place = Locate(view);
  if (place.loveNumber < 0) {
    view = Tail(text);
    place = Locate(view);
  }
  if (place.loveNumber < 0 || view.size() < static_cast<std::size_t>(count)) {
    return ClusterWordBreak(text, current, count, code);
  }
  const auto at = std::min(static_cast<std::size_t>(current), view.size());
  switch (code) {
    case WB_LEFT:
      return Answer(WordBreakLeft(view, place, at));
    case WB_RIGHT:
      return Answer(WordBreakRight(view, place, at));
    case WB_ISDELIMITER: {
      // A line may end after this character.
      const std::span<const std::uint16_t> breaks = LineBreaks(place.loveNumber);
      return std::binary_search(breaks.begin(), breaks.end(), place.offset + at + 1) ? TRUE : FALSE;
    }
    default:
      return 0;
  }
}

namespace {

// Whether the box shows all its lines whole: the last one's bottom (its top
// and the distance from one line to the next, as the box places them) within
// its formatting rectangle and its client area.
bool ShowsWhole(HWND memo)
{
  const LRESULT lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
  if (lines < 2) {
    return true;
  }
  const auto top = [memo](LRESULT line) {
    const LRESULT index = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return static_cast<LONG>(static_cast<short>(HIWORD(static_cast<DWORD>(at))));
  };
  // The formatting rectangle may reach past the client area (Wine's does).
  RECT format{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  RECT client{};
  GetClientRect(memo, &client);
  const LONG first = top(0);
  const LONG pitch = top(1) - first;
  return first + static_cast<LONG>(lines) * pitch <= std::min(format.bottom, client.bottom);
}

void Wrap(HWND memo, const std::wstring& text, std::uint8_t tolerance)
{
  shown.tolerance = tolerance;
  SetWindowTextW(memo, text.c_str());
}

}  // namespace

void ShowPrediction(HWND memo, int loveNumber)
{
  shown = Shown{PredictionText(loveNumber).empty() ? -1 : loveNumber, 0};
  const std::wstring& text = ShownParagraph();
  // As the core chooses, loosened only as far as the box needs to show it
  // whole; where nothing shows it whole, the scroll bar brings the rest in.
  (void)LeastTolerance(shown.loveNumber, [&](std::uint8_t tolerance) {
    Wrap(memo, text, tolerance);
    return ShowsWhole(memo);
  });
}

int CALLBACK ClusterWordBreak(LPWSTR text, int current, int count, int code)
{
  if (text == nullptr || count <= 0 || current < 0) {
    return 0;
  }
  const std::wstring_view view(text, static_cast<std::size_t>(count));
  const auto at = std::min(static_cast<std::size_t>(current), view.size());
  switch (code) {
    case WB_LEFT:
      return Answer(ClusterBreakLeft(view, at));
    case WB_RIGHT:
      return Answer(ClusterBreakRight(view, at));
    case WB_ISDELIMITER:
      return at < view.size() && IsSpace(view[at]) ? TRUE : FALSE;
    default:
      return 0;
  }
}

}  // namespace love::win32
