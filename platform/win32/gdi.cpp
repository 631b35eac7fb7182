/*
 * Keeps fonts, brushes, pens and device contexts as plain data and turns drawing calls into
 * PaintRecords instead of pixels. A drawing call finds its context by handle under the one
 * process-wide lock, reads the selected objects and colours from it, and appends a record to the
 * window's picture, or to the context's own list when it has no window. BeginPaint starts a
 * window's picture afresh, while drawing through GetDC adds to the one that is there. Text is laid
 * out with a fixed character width derived from the font, so lines are measured and cut by
 * counting characters.
 */
#include "platform/win32/gdi.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/window_internal.h"

namespace {
namespace gdi {

constexpr int kSystemColors = 25;

// The classic scheme, by COLOR_ index.
constexpr std::array<COLORREF, kSystemColors> kSystemColor = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3D dark shadow
    RGB(212, 208, 200),  // 3D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

constexpr LONG kDefaultFontHeight = 16;
constexpr size_t kTabColumns = 8;
// With none of these flags CutToFit leaves the text alone, even if it is wider or taller than the
// rectangle.
constexpr UINT kEllipses = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS;
constexpr int kStockObjects = DEFAULT_GUI_FONT + 1;
constexpr BYTE kFixed = FIXED_PITCH | FF_MODERN;
constexpr BYTE kVariable = VARIABLE_PITCH | FF_SWISS;

// The type tells which one of font, brush and pen holds data; the other two stay zeroed.
// SelectObject relies on that when it copies the font and colour of an object without first asking
// for its type.
struct GdiObject {
  UINT type;
  bool stock;
  LOGFONTA font;
  LOGBRUSH brush;
  LOGPEN pen;
};

// The part of a context that SaveDC copies and RestoreDC brings back as a whole. The three handles
// always name existing objects, because SelectObject looks them up and DeleteObject refuses an
// object in use.
struct DeviceState {
  HGDIOBJ font;
  HGDIOBJ brush;
  HGDIOBJ pen;
  COLORREF text_color;
  COLORREF back_color;
  int back_mode;
};

struct DeviceContext {
  HWND window;       // null for a memory or screen DC, which records into its own list
  bool window_gone;  // its window was destroyed while it was open: it records nothing more
  bool memory;
  DeviceState state;
  // A stack: the level that SaveDC returns is the position here plus one.
  std::vector<DeviceState> saved;
  std::vector<PaintRecord> own_list;
};

struct FontMetrics {
  LONG height;  // of the characters
  LONG line;    // tmHeight
  LONG width;   // of every character
};

// Declared ahead because the constructor of Gdi registers it, while its body needs the finished
// Gdi.
void ForgetWindow(HWND window);

GdiObject FontObject(const LOGFONTA& font) {
  GdiObject object{};
  object.type = OBJ_FONT;
  object.font = font;
  // A caller's LOGFONTA may fill the whole array without a terminator, so the last character is
  // given up to make the name a C string.
  object.font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return object;
}

GdiObject BrushObject(UINT style, COLORREF color) {
  GdiObject object{};
  object.type = OBJ_BRUSH;
  object.brush.lbStyle = style;
  object.brush.lbColor = color;
  return object;
}

GdiObject PenObject(UINT style, LONG width, COLORREF color) {
  GdiObject object{};
  object.type = OBJ_PEN;
  object.pen.lopnStyle = style;
  object.pen.lopnWidth.x = width;
  object.pen.lopnColor = color;
  return object;
}

LOGFONTA MakeFont(LONG height, LONG weight, BYTE char_set, BYTE pitch_and_family, LPCSTR face) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = char_set;
  font.lfPitchAndFamily = pitch_and_family;
  // The copy stops one short of the array, and the zeroed struct supplies the terminator, so a
  // longer face name is truncated.
  if (face != nullptr) std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// Objects, device contexts and window pictures of the process, under one lock. Handles are
// counted up and never reused; they start far above the small numbers that stand for system
// colour brushes in FillRect.
struct Gdi {
  // Not recursive: code that holds it must not call a public function here that takes it again,
  // nor send a message whose handler may draw.
  std::mutex lock;
  // Shared by objects and contexts, so a handle value is in at most one of the two maps.
  uintptr_t next_handle = 0x10000;
  std::map<uintptr_t, GdiObject> objects;
  std::map<uintptr_t, DeviceContext> contexts;
  // An entry appears with BeginPaint or with the first record for the window. It goes when the
  // window is destroyed or its list is cleared.
  std::map<HWND, std::vector<PaintRecord>> pictures;
  // Filled by the constructor and unchanged afterwards, as are the system brushes, which is why
  // their getters read them without the lock. An index that gets no object here stays null.
  std::array<HGDIOBJ, kStockObjects> stock{};
  std::array<HGDIOBJ, kSystemColors> system_brushes{};

  Gdi() {
    Stock(WHITE_BRUSH, BrushObject(BS_SOLID, RGB(255, 255, 255)));
    Stock(LTGRAY_BRUSH, BrushObject(BS_SOLID, RGB(192, 192, 192)));
    Stock(GRAY_BRUSH, BrushObject(BS_SOLID, RGB(128, 128, 128)));
    Stock(DKGRAY_BRUSH, BrushObject(BS_SOLID, RGB(64, 64, 64)));
    Stock(BLACK_BRUSH, BrushObject(BS_SOLID, RGB(0, 0, 0)));
    Stock(NULL_BRUSH, BrushObject(BS_NULL, 0));
    Stock(WHITE_PEN, PenObject(PS_SOLID, 1, RGB(255, 255, 255)));
    Stock(BLACK_PEN, PenObject(PS_SOLID, 1, RGB(0, 0, 0)));
    Stock(NULL_PEN, PenObject(PS_NULL, 1, 0));
    Stock(OEM_FIXED_FONT, FontObject(MakeFont(12, FW_NORMAL, OEM_CHARSET, kFixed, "Terminal")));
    Stock(ANSI_FIXED_FONT, FontObject(MakeFont(13, FW_NORMAL, ANSI_CHARSET, kFixed, "Courier")));
    Stock(ANSI_VAR_FONT,
          FontObject(MakeFont(13, FW_NORMAL, ANSI_CHARSET, kVariable, "MS Sans Serif")));
    Stock(SYSTEM_FONT, FontObject(MakeFont(16, FW_BOLD, ANSI_CHARSET, kVariable, "System")));
    Stock(DEFAULT_GUI_FONT,
          FontObject(MakeFont(-11, FW_NORMAL, DEFAULT_CHARSET, FF_SWISS, "MS Shell Dlg")));
    for (int index = 0; index < kSystemColors; ++index) {
      system_brushes[index] = Add(BrushObject(BS_SOLID, kSystemColor[index]), true);
    }
    // A destroyed window must lose its picture, and contexts still open on it must stop recording;
    // ForgetWindow does both.
    AddWindowDestroyedListener(&ForgetWindow);
  }

  void Stock(int index, const GdiObject& object) { stock[index] = Add(object, true); }

  void* NewHandle() {
    void* handle = reinterpret_cast<void*>(next_handle);
    next_handle += 4;
    return handle;
  }

  // The stock mark is set here and overrides whatever the passed object carries. DeleteObject
  // reads it to leave shared objects in place.
  HGDIOBJ Add(GdiObject object, bool is_stock) {
    object.stock = is_stock;
    HGDIOBJ handle = NewHandle();
    objects[Key(handle)] = object;
    return handle;
  }

  // Gives null for an unknown handle and for an object of another type, so a pen passed as a brush
  // is refused like a bad handle. The pointer is to be used under the lock, since DeleteObject can
  // erase the entry.
  GdiObject* Find(HGDIOBJ handle, UINT type) {
    auto found = objects.find(Key(handle));
    if (found == objects.end() || found->second.type != type) return nullptr;
    return &found->second;
  }

  HDC Open(HWND window, bool memory) {
    DeviceContext context{};
    context.window = window;
    context.memory = memory;
    // The state a new context starts with: system font, white brush, black pen, black text on an
    // opaque white background. These are stock objects, so the handles stay valid for the life of
    // the process.
    context.state = DeviceState{stock[SYSTEM_FONT], stock[WHITE_BRUSH], stock[BLACK_PEN],
                                RGB(0, 0, 0),       RGB(255, 255, 255), OPAQUE};
    HDC dc = NewHandle();
    contexts[Key(dc)] = std::move(context);
    return dc;
  }

  // Looks through the saved states as well as the current one: RestoreDC can make a saved handle
  // current again, and FontOf and Rectangle would then fail to find an object deleted in between.
  bool Selected(HGDIOBJ object) const {
    auto uses = [object](const DeviceState& state) {
      return state.font == object || state.brush == object || state.pen == object;
    };
    for (const auto& entry : contexts) {
      const DeviceContext& context = entry.second;
      if (uses(context.state) || std::any_of(context.saved.begin(), context.saved.end(), uses)) {
        return true;
      }
    }
    return false;
  }

  // A brush handle, or a system colour index plus one as FillRect takes it.
  HBRUSH ResolveBrush(HBRUSH brush) const {
    uintptr_t value = Key(brush);
    // For example 6 is index 5 plus one and gives the white window brush. Zero is outside the
    // range and comes back as a null handle, which the later lookup refuses.
    if (value >= 1 && value <= kSystemColors) return system_brushes[value - 1];
    return brush;
  }

  const LOGFONTA& FontOf(const DeviceContext& context) {
    // at() throws for a missing key; it finds the font because a selected object cannot be
    // deleted.
    return objects.at(Key(context.state.font)).font;
  }

  void Record(DeviceContext& context, PaintRecord record) {
    // Must come before the access to the pictures below, since operator[] would create a new entry
    // for a window that ForgetWindow has just removed.
    if (context.window_gone) return;
    if (context.window == nullptr) {
      context.own_list.push_back(std::move(record));
      return;
    }
    pictures[context.window].push_back(std::move(record));
  }
};

Gdi& State() {
  // Made on first use, which C++ guards against several threads at once, and never destroyed, so
  // the listener and any thread still running at exit find it intact.
  static Gdi* gdi = new Gdi;
  return *gdi;
}

void ForgetWindow(HWND window) {
  Gdi& gdi = State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  gdi.pictures.erase(window);
  for (auto& entry : gdi.contexts) {
    // The context stays open and keeps its window handle, so ReleaseDC with that window still
    // matches and can close it.
    if (entry.second.window == window) entry.second.window_gone = true;
  }
}

// Runs an action on a DC under the lock; a handle that is not a DC fails with
// ERROR_INVALID_HANDLE.
template <typename Result, typename Action>
Result WithDc(HDC dc, Result failure, Action action) {
  Gdi& gdi = State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  auto found = gdi.contexts.find(Key(dc));
  if (found == gdi.contexts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  // The action runs with the lock held and gets references into the maps, so it must not keep them
  // after it returns or take the lock again.
  return action(gdi, found->second);
}

BOOL Close(HDC dc, bool memory) {
  Gdi& gdi = State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  auto found = gdi.contexts.find(Key(dc));
  // The kind must match the closing call: DeleteDC closes memory contexts and ReleaseDC the
  // others. The wrong call leaves the context open.
  if (found == gdi.contexts.end() || found->second.memory != memory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  gdi.contexts.erase(found);
  return TRUE;
}

// A negative lfHeight counts like the positive one, and zero takes the default. The width is about
// 5/11 of the height, rounded, plus one for bold: the system font, 16 high and bold, gets (80 + 5)
// / 11 = 7, then 8, with a line of 18. A height of -11 gives a width of 5 and a line of 13. The
// width is at least 1, since DrawTextA divides by it.
FontMetrics MetricsOf(const LOGFONTA& font) {
  LONG height = font.lfHeight == 0 ? kDefaultFontHeight : std::abs(font.lfHeight);
  LONG width = std::max<LONG>(1, (height * 5 + 5) / 11);
  if (font.lfWeight >= FW_BOLD) ++width;
  return FontMetrics{height, height + 2, width};
}

// A negative length means that the text ends at its terminator. Otherwise exactly that many bytes
// are taken, zeros included.
std::string TextOf(LPCSTR text, int length) {
  if (text == nullptr) return std::string();
  if (length < 0) return std::string(text);
  return std::string(text, static_cast<size_t>(length));
}

PaintRecord NewRecord(PaintKind kind, const RECT& rect) {
  PaintRecord record{};
  record.kind = kind;
  record.rect = rect;
  return record;
}

// A text record carries the font and colours it is drawn with.
PaintRecord TextRecord(Gdi& gdi, const DeviceContext& context, PaintKind kind, const RECT& rect) {
  PaintRecord record = NewRecord(kind, rect);
  record.object = context.state.font;
  // The font is copied by value, so the record can still be read after the font has been
  // deselected and deleted.
  record.font = gdi.FontOf(context);
  record.color = context.state.text_color;
  record.back_color = context.state.back_color;
  record.back_mode = context.state.back_mode;
  return record;
}

int DrawWithBrush(HDC dc, const RECT* rect, HBRUSH brush, PaintKind kind) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(dc, 0, [&](Gdi& gdi, DeviceContext& context) {
    // The record names the resolved brush, so a system colour index passed as a brush appears as
    // the handle of the matching system brush.
    HBRUSH resolved = gdi.ResolveBrush(brush);
    const GdiObject* object = gdi.Find(resolved, OBJ_BRUSH);
    if (object == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    PaintRecord record = NewRecord(kind, *rect);
    record.object = resolved;
    record.color = object->brush.lbColor;
    gdi.Record(context, std::move(record));
    return 1;
  });
}

// Keeps the rectangle with the caller's type and flags uninterpreted; what they mean is left to
// the reader of the record.
BOOL RecordShape(HDC dc, const RECT* rect, PaintKind kind, UINT type, UINT flags) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDc(dc, FALSE, [&](Gdi& gdi, DeviceContext& context) {
    PaintRecord record = NewRecord(kind, *rect);
    record.type = type;
    record.flags = flags;
    gdi.Record(context, std::move(record));
    return TRUE;
  });
}

COLORREF SetColor(HDC dc, COLORREF color, PaintKind kind, COLORREF DeviceState::*member) {
  return WithDc(dc, CLR_INVALID, [&](Gdi& gdi, DeviceContext& context) {
    PaintRecord record = NewRecord(kind, RECT{});
    record.color = color;
    gdi.Record(context, std::move(record));
    // Hands back the old colour, as the setters promise. The record above is added even when the
    // colour does not change.
    return std::exchange(context.state.*member, color);
  });
}

COLORREF GetColor(HDC dc, COLORREF DeviceState::*member) {
  return WithDc(dc, CLR_INVALID,
                [member](Gdi&, DeviceContext& context) { return context.state.*member; });
}

// DrawTextA's lines: split at line breaks, prefixes and tabs resolved, broken at blanks.

std::vector<std::string> Paragraphs(const std::string& text, UINT format) {
  // Empty text has no lines at all, so DT_CALCRECT measures it with height 0.
  if (text.empty()) return {};
  // A single line is kept whole, with any line break characters still in it.
  if ((format & DT_SINGLELINE) != 0) return {text};
  std::vector<std::string> paragraphs;
  size_t start = 0;
  while (start < text.size()) {
    // Without a further break, find gives npos and min turns that into the end of the text. The
    // text "a\r\nb\n" yields "a" and "b": a break at the very end opens no extra line, while two
    // breaks in a row give an empty one.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    paragraphs.push_back(paragraph);
    start = end + 1;
  }
  return paragraphs;
}

// Drops the ampersand that marks a shortcut letter and keeps one of a doubled pair: "&File &&
// Edit" becomes "File & Edit". An ampersand at the end of the text vanishes.
std::string WithoutPrefixes(const std::string& text) {
  std::string result;
  for (size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '&') {
      result += text[index];
      continue;
    }
    if (index + 1 < text.size() && text[index + 1] == '&') {
      result += '&';
      ++index;
    }
  }
  return result;
}

std::string ExpandTabs(const std::string& text) {
  std::string result;
  for (char character : text) {
    if (character != '\t') {
      result += character;
      continue;
    }
    // Fills up to the next multiple of 8 columns, counted in the result so far: after "ab" come 6
    // blanks, and after 8 characters a full 8.
    result.append(kTabColumns - result.size() % kTabColumns, ' ');
  }
  return result;
}

// Puts a word at the start of a line; only an edit control breaks a word wider than the line.
void StartLine(std::string word, size_t capacity, bool break_words, std::string* line,
               std::vector<std::string>* lines) {
  // At least one character per piece, because with a capacity of 0 the loop would otherwise never
  // shorten the word.
  size_t piece = std::max<size_t>(1, capacity);
  // The remainder becomes the current line and can take further words: "abcdefgh" at capacity 3
  // stores "abc" and "def" and leaves "gh". Without word breaking, the word stays whole and
  // overhangs.
  while (break_words && word.size() > piece) {
    lines->push_back(word.substr(0, piece));
    word.erase(0, piece);
  }
  *line = word;
}

// Fills lines greedily, word by word. At capacity 5 "aa bb cc" becomes "aa bb" and "cc". Blanks at
// a break and at the end of the paragraph are dropped, those between words on one line are kept,
// and an empty paragraph still gives one empty line.
void Wrap(const std::string& paragraph, size_t capacity, bool break_words,
          std::vector<std::string>* lines) {
  std::string line;
  bool line_started = false;
  size_t position = 0;
  while (true) {
    size_t word_start = paragraph.find_first_not_of(' ', position);
    if (word_start == std::string::npos) break;
    size_t word_end = std::min(paragraph.find(' ', word_start), paragraph.size());
    std::string blanks = paragraph.substr(position, word_start - position);
    std::string word = paragraph.substr(word_start, word_end - word_start);
    position = word_end;
    if (line.size() + blanks.size() + word.size() <= capacity) {
      line += blanks + word;
    } else {
      // Without this test a first word wider than the capacity would be preceded by an empty line.
      if (line_started) lines->push_back(line);
      StartLine(word, capacity, break_words, &line, lines);
    }
    line_started = true;
  }
  // The last line is still open when the words run out, so it is stored here.
  lines->push_back(line);
}

std::vector<std::string> BreakLines(const std::string& text, UINT format, size_t capacity) {
  bool wraps = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
  std::vector<std::string> lines;
  for (std::string paragraph : Paragraphs(text, format)) {
    // Prefixes go before tabs are expanded, so that tab stops are counted on the characters that
    // are drawn; wrapping comes last because it measures the final text.
    if ((format & DT_NOPREFIX) == 0) paragraph = WithoutPrefixes(paragraph);
    if ((format & DT_EXPANDTABS) != 0) paragraph = ExpandTabs(paragraph);
    if (!wraps) {
      lines.push_back(paragraph);
      continue;
    }
    Wrap(paragraph, capacity, (format & DT_EDITCONTROL) != 0, &lines);
  }
  return lines;
}

// Leaves room for the three dots: "Hello world" at capacity 8 becomes "Hello...". At a capacity of
// 3 or less only the dots remain, even if they are wider than the space. A line that is short
// enough keeps all its text and gains the dots.
std::string EndCut(const std::string& line, size_t capacity) {
  size_t keep = capacity > 3 ? capacity - 3 : 0;
  return line.substr(0, std::min(keep, line.size())) + "...";
}

// Moves the cut back to a blank so that no word is split: "one two three" at capacity 9 may keep 6
// characters, which ends inside "two", so it becomes "one...". If there is no blank to go back to,
// or only one at the start, the cut falls inside the word as in EndCut.
std::string WordCut(const std::string& line, size_t capacity) {
  size_t keep = capacity > 3 ? capacity - 3 : 0;
  if (keep >= line.size() || line[keep] == ' ') return EndCut(line, capacity);
  size_t blank = line.rfind(' ', keep);
  if (blank == std::string::npos || blank == 0) return EndCut(line, capacity);
  return line.substr(0, blank) + "...";
}

// Cuts from the middle and keeps the last backslash with what follows. C:\dir\sub\file.txt at
// capacity 15 has a tail of 9, so 15 - 3 - 9 = 3 leading characters stay and the result is
// C:\...\file.txt.
std::string PathCut(const std::string& line, size_t capacity) {
  size_t backslash = line.rfind('\\');
  // A line that already fits gets here when further lines were hidden; it is then marked at its
  // end instead.
  if (backslash == std::string::npos || line.size() <= capacity) return EndCut(line, capacity);
  size_t tail = line.size() - backslash;
  // The name and the dots alone exceed the space, and the subtraction below would wrap around.
  if (tail + 3 > capacity) return EndCut(line, capacity);
  return line.substr(0, capacity - 3 - tail) + "..." + line.substr(backslash);
}

// Keeps the visible lines and cuts the last one with an ellipsis when it is too wide or lines
// follow it. True when it cut.
bool CutToFit(std::vector<std::string>* lines, UINT format, size_t capacity, size_t visible) {
  if ((format & kEllipses) == 0 || lines->empty()) return false;
  bool hidden = lines->size() > visible;
  // Relies on a visible count of at least 1, which DrawTextA ensures; with 0 there would be no
  // last line to take.
  lines->resize(std::min(lines->size(), visible));
  std::string& last = lines->back();
  if (!hidden && last.size() <= capacity) return false;
  // When several ellipsis flags are given, the path cut takes precedence, then the word cut.
  if ((format & DT_PATH_ELLIPSIS) != 0) {
    last = PathCut(last, capacity);
  } else if ((format & DT_WORD_ELLIPSIS) != 0) {
    last = WordCut(last, capacity);
  } else {
    last = EndCut(last, capacity);
  }
  return true;
}

// DT_MODIFYSTRING: the drawn text goes back into the caller's buffer, which has room for the
// text and 4 more characters.
void WriteBack(LPCSTR text, int length, const std::vector<std::string>& lines) {
  std::string drawn;
  for (const std::string& line : lines) drawn += (drawn.empty() ? "" : "\n") + line;
  size_t source_size = TextOf(text, length).size();
  // Dots add at most 3 characters to a line, but an expanded tab can add 7, so the result may
  // outgrow the buffer; the caller's text then stays as it was.
  if (drawn.size() > source_size + 4) return;
  char* buffer = const_cast<char*>(text);
  std::memcpy(buffer, drawn.data(), drawn.size());
  // With an explicit length the caller counts the characters itself, and no terminator is written.
  if (length < 0) buffer[drawn.size()] = '\0';
}

// Vertical alignment applies to DT_SINGLELINE only; other text starts at the top. A line of 18
// centred in a height of 40 starts 11 below the top.
LONG LinesTop(const RECT& rect, UINT format, LONG height) {
  if ((format & DT_SINGLELINE) == 0) return rect.top;
  if ((format & DT_VCENTER) != 0) return rect.top + (rect.bottom - rect.top - height) / 2;
  if ((format & DT_BOTTOM) != 0) return rect.bottom - height;
  return rect.top;
}

// Text wider than the rectangle gets a negative margin, so centred text overhangs on both sides
// and right-aligned text on the left.
LONG LineLeft(const RECT& rect, UINT format, LONG width) {
  if ((format & DT_CENTER) != 0) return rect.left + (rect.right - rect.left - width) / 2;
  if ((format & DT_RIGHT) != 0) return rect.right - width;
  return rect.left;
}

LONG Widest(const std::vector<std::string>& lines) {
  size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  return static_cast<LONG>(widest);
}

}  // namespace gdi
}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (WindowThread(window) == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  RECT update{};
  // The update rectangle and the erase request are taken before ValidateRect, which marks the
  // window as needing no more painting.
  GetUpdateRect(window, &update, FALSE);
  bool erase = TakeUpdateErase(window);
  ValidateRect(window, nullptr);
  HDC dc;
  {
    gdi::Gdi& gdi = gdi::State();
    std::lock_guard<std::mutex> guard(gdi.lock);
    // Painting replaces the picture: what earlier paints and GetDC drawing recorded is gone from
    // here on.
    gdi.pictures[window].clear();
    dc = gdi.Open(window, false);
  }
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = update;
  // The erase draws into the new picture; whoever answers 0 leaves the erasing to the paint.
  paint->fErase =
      erase && SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Nothing is flushed here, since the records are already in the picture. The window must be the
  // one given to BeginPaint.
  return ReleaseDC(window, paint->hdc) == 1 ? TRUE : FALSE;
}

// A null window gives a screen DC, which keeps its own list. For a real window the existing
// picture is kept and drawing is appended to it.
HDC GetDC(HWND window) {
  if (window != nullptr && WindowThread(window) == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  return gdi.Open(window, false);
}

int ReleaseDC(HWND window, HDC dc) {
  bool matches = gdi::WithDc(
      dc, false, [window](gdi::Gdi&, gdi::DeviceContext& context) { return context.window == window; });
  // Either the window is not the one the DC was opened for, or the handle is unknown, in which
  // case WithDc has set the error.
  if (!matches) return 0;
  // The lock was released after the check, so Close looks the handle up again. It also refuses a
  // memory DC, which matches a null window.
  return gdi::Close(dc, false) ? 1 : 0;
}

HDC CreateCompatibleDC(HDC dc) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  // The given DC is only checked for existence. The new one starts with the default state and
  // takes over none of its selections or colours.
  if (dc != nullptr && gdi.contexts.count(gdi::Key(dc)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return gdi.Open(nullptr, true);
}

BOOL DeleteDC(HDC dc) { return gdi::Close(dc, true); }

int SaveDC(HDC dc) {
  return gdi::WithDc(dc, 0, [](gdi::Gdi&, gdi::DeviceContext& context) {
    context.saved.push_back(context.state);
    return static_cast<int>(context.saved.size());
  });
}

BOOL RestoreDC(HDC dc, int level) {
  return gdi::WithDc(dc, FALSE, [level](gdi::Gdi&, gdi::DeviceContext& context) {
    int saved = static_cast<int>(context.saved.size());
    // A positive level is the number SaveDC returned; a negative one counts back from the latest.
    // With 3 states saved, -1 picks index 2 and 1 picks index 0.
    int index = level > 0 ? level - 1 : saved + level;
    if (level == 0 || index < 0 || index >= saved) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    context.state = context.saved[index];
    // Drops the restored state and the ones saved after it, so a level can be restored once. No
    // record is made of the change, which is one reason why text records carry their own font and
    // colours.
    context.saved.resize(index);
    return TRUE;
  });
}

HWND WindowFromDC(HDC dc) {
  return gdi::WithDc(dc, HWND{nullptr}, [](gdi::Gdi&, gdi::DeviceContext& context) {
    // Null for screen and memory DCs too, since they have no window.
    return context.window_gone ? nullptr : context.window;
  });
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= gdi::kStockObjects) return nullptr;
  return gdi::State().stock[index];
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  // The object keeps its own copy of the LOGFONTA, so the caller's may go away.
  return gdi.Add(gdi::FontObject(*font), false);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face) {
  LOGFONTA font = gdi::MakeFont(height, weight, static_cast<BYTE>(char_set),
                           static_cast<BYTE>(pitch_and_family), face);
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strike_out);
  font.lfOutPrecision = static_cast<BYTE>(out_precision);
  font.lfClipPrecision = static_cast<BYTE>(clip_precision);
  font.lfQuality = static_cast<BYTE>(quality);
  // Called without the lock, which the callee takes itself.
  return CreateFontIndirectA(&font);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  return gdi.Add(gdi::BrushObject(BS_SOLID, color), false);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  return gdi.Add(gdi::PenObject(static_cast<UINT>(style), width, color), false);
}

BOOL DeleteObject(HGDIOBJ object) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  auto found = gdi.objects.find(gdi::Key(object));
  if (found == gdi.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects and system brushes report success but stay, since other contexts and later
  // callers share them.
  if (found->second.stock) return TRUE;
  // An object that a DC uses now or has in a saved state is kept; the caller must select another
  // one or close that DC first.
  if (gdi.Selected(object)) return FALSE;
  gdi.objects.erase(found);
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  auto found = gdi.objects.find(gdi::Key(object));
  if (found == gdi.objects.end() || size < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const gdi::GdiObject& value = found->second;
  const void* source = &value.font;
  int full = static_cast<int>(sizeof(LOGFONTA));
  if (value.type == OBJ_BRUSH) {
    source = &value.brush;
    full = static_cast<int>(sizeof(LOGBRUSH));
  } else if (value.type == OBJ_PEN) {
    source = &value.pen;
    full = static_cast<int>(sizeof(LOGPEN));
  }
  // A null buffer asks for the size needed, whatever size was passed.
  if (buffer == nullptr) return full;
  // A smaller buffer gets the leading bytes of the structure, and the result tells how many.
  int copied = std::min(size, full);
  std::memcpy(buffer, source, static_cast<size_t>(copied));
  return copied;
}

// Handles of contexts and objects come from one counter, so the order of the two lookups does not
// matter. An unknown handle gives 0.
DWORD GetObjectType(HGDIOBJ object) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  auto context = gdi.contexts.find(gdi::Key(object));
  if (context != gdi.contexts.end()) return context->second.memory ? OBJ_MEMDC : OBJ_DC;
  auto found = gdi.objects.find(gdi::Key(object));
  return found == gdi.objects.end() ? 0 : found->second.type;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return gdi::WithDc(dc, HGDIOBJ{nullptr}, [object](gdi::Gdi& gdi, gdi::DeviceContext& context) -> HGDIOBJ {
    auto found = gdi.objects.find(gdi::Key(object));
    if (found == gdi.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    const gdi::GdiObject& value = found->second;
    // The type of the object picks the slot, so selecting a brush leaves font and pen alone. The
    // last case is the pen, as the table holds no fourth type.
    HGDIOBJ* slot = value.type == OBJ_FONT    ? &context.state.font
                    : value.type == OBJ_BRUSH ? &context.state.brush
                                              : &context.state.pen;
    // The previous handle goes back to the caller, who can select it again and then delete its own
    // object.
    HGDIOBJ previous = std::exchange(*slot, object);
    PaintRecord record = gdi::NewRecord(PaintKind::kSelectObject, RECT{});
    record.type = value.type;
    record.object = object;
    record.font = value.font;
    record.color = value.type == OBJ_PEN ? value.pen.lopnColor : value.brush.lbColor;
    gdi.Record(context, std::move(record));
    return previous;
  });
}

// Reads the same slots that SelectObject fills; another type is refused with
// ERROR_INVALID_PARAMETER.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  return gdi::WithDc(dc, HGDIOBJ{nullptr}, [type](gdi::Gdi&, gdi::DeviceContext& context) -> HGDIOBJ {
    if (type == OBJ_FONT) return context.state.font;
    if (type == OBJ_BRUSH) return context.state.brush;
    if (type == OBJ_PEN) return context.state.pen;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  });
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return gdi::SetColor(dc, color, PaintKind::kSetTextColor, &gdi::DeviceState::text_color);
}

COLORREF GetTextColor(HDC dc) { return gdi::GetColor(dc, &gdi::DeviceState::text_color); }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return gdi::SetColor(dc, color, PaintKind::kSetBkColor, &gdi::DeviceState::back_color);
}

COLORREF GetBkColor(HDC dc) { return gdi::GetColor(dc, &gdi::DeviceState::back_color); }

int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // Zero can only mean failure, since neither of the two modes has that value.
    return 0;
  }
  return gdi::WithDc(dc, 0, [mode](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    PaintRecord record = gdi::NewRecord(PaintKind::kSetBkMode, RECT{});
    record.back_mode = mode;
    gdi.Record(context, std::move(record));
    return std::exchange(context.state.back_mode, mode);
  });
}

int GetBkMode(HDC dc) {
  return gdi::WithDc(dc, 0, [](gdi::Gdi&, gdi::DeviceContext& context) { return context.state.back_mode; });
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return gdi::DrawWithBrush(dc, rect, brush, PaintKind::kFillRect);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return gdi::DrawWithBrush(dc, rect, brush, PaintKind::kFrameRect);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return gdi::WithDc(dc, FALSE, [&](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    PaintRecord record = gdi::NewRecord(PaintKind::kRectangle, RECT{left, top, right, bottom});
    record.object = context.state.brush;
    // The brush is sure to be found, as DeleteObject refuses one that is selected. The record
    // holds the brush and its colour but not the pen.
    record.color = gdi.objects.at(gdi::Key(context.state.brush)).brush.lbColor;
    gdi.Record(context, std::move(record));
    return TRUE;
  });
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  // A null text is accepted only with length 0, which records an empty line.
  if (text == nullptr && length != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return gdi::WithDc(dc, FALSE, [&](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    gdi::FontMetrics metrics = gdi::MetricsOf(gdi.FontOf(context));
    std::string line = gdi::TextOf(text, length);
    // With the default font, 8 wide and 18 per line, 5 characters at (10, 20) give the rectangle
    // (10, 20, 50, 38).
    LONG width = static_cast<LONG>(line.size()) * metrics.width;
    PaintRecord record =
        gdi::TextRecord(gdi, context, PaintKind::kTextOut, RECT{x, y, x + width, y + metrics.line});
    record.lines.push_back(PaintLine{POINT{x, y}, line});
    gdi.Record(context, std::move(record));
    return TRUE;
  });
}

int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
  if (text == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return gdi::WithDc(dc, 0, [&](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    gdi::FontMetrics metrics = gdi::MetricsOf(gdi.FontOf(context));
    LONG width = rect->right - rect->left;
    // The width in whole characters: 100 across with the default font is 100 / 8 = 12. An empty or
    // inverted rectangle gives 0, which keeps a negative value out of the unsigned type.
    size_t capacity = width > 0 ? static_cast<size_t>(width / metrics.width) : 0;
    std::vector<std::string> lines = gdi::BreakLines(gdi::TextOf(text, length), format, capacity);
    // Measuring only: the rectangle is resized to the widest line and the number of lines, nothing
    // is recorded, and no ellipsis is applied.
    if ((format & DT_CALCRECT) != 0) {
      rect->right = rect->left + gdi::Widest(lines) * metrics.width;
      rect->bottom = rect->top + static_cast<LONG>(lines.size()) * metrics.line;
      return static_cast<int>(rect->bottom - rect->top);
    }
    size_t visible =
        static_cast<size_t>(std::max<LONG>(1, (rect->bottom - rect->top) / metrics.line));
    if (gdi::CutToFit(&lines, format, capacity, visible) && (format & DT_MODIFYSTRING) != 0) {
      gdi::WriteBack(text, length, lines);
    }
    // Computed after the cut, so that alignment works with the lines that remain.
    LONG height = static_cast<LONG>(lines.size()) * metrics.line;
    LONG top = gdi::LinesTop(*rect, format, height);
    PaintRecord record = gdi::TextRecord(gdi, context, PaintKind::kDrawText, *rect);
    record.flags = format;
    for (size_t index = 0; index < lines.size(); ++index) {
      LONG left = gdi::LineLeft(*rect, format, static_cast<LONG>(lines[index].size()) * metrics.width);
      LONG line_top = top + static_cast<LONG>(index) * metrics.line;
      record.lines.push_back(PaintLine{POINT{left, line_top}, lines[index]});
    }
    gdi.Record(context, std::move(record));
    // Measured from the top of the rectangle to the bottom of the last line, so the margin above
    // aligned text counts: a line of 18 centred in 40 returns 11 + 18 = 29.
    return static_cast<int>(top - rect->top + height);
  });
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  return gdi::RecordShape(dc, rect, PaintKind::kDrawFrameControl, type, state);
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  // Recorded before the adjustment below, so the record keeps the outer rectangle.
  if (!gdi::RecordShape(dc, rect, PaintKind::kDrawEdge, edge, flags)) return FALSE;
  if ((flags & BF_ADJUST) == 0) return TRUE;
  // The low two bits describe the outer edge and the next two the inner one, each one unit thick.
  // EDGE_RAISED, which is 0x5, has both and gives 2.
  LONG thickness = ((edge & 0x3) != 0 ? 1 : 0) + ((edge & 0xC) != 0 ? 1 : 0);
  if ((flags & BF_LEFT) != 0) rect->left += thickness;
  if ((flags & BF_TOP) != 0) rect->top += thickness;
  if ((flags & BF_RIGHT) != 0) rect->right -= thickness;
  if ((flags & BF_BOTTOM) != 0) rect->bottom -= thickness;
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (metrics == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return gdi::WithDc(dc, FALSE, [metrics](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    const LOGFONTA& font = gdi.FontOf(context);
    gdi::FontMetrics fixed = gdi::MetricsOf(font);
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = fixed.line;
    // A fifth of the line lies below the baseline, and the ascent takes the rest, so the two
    // always add up to tmHeight: a line of 18 splits into 3 and 15.
    metrics->tmDescent = std::max<LONG>(1, fixed.line / 5);
    metrics->tmAscent = fixed.line - metrics->tmDescent;
    metrics->tmInternalLeading = fixed.line - fixed.height;
    metrics->tmAveCharWidth = fixed.width;
    // Equal to the average because every character has the same width.
    metrics->tmMaxCharWidth = fixed.width;
    metrics->tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = font.lfItalic;
    metrics->tmUnderlined = font.lfUnderline;
    metrics->tmStruckOut = font.lfStrikeOut;
    metrics->tmPitchAndFamily = font.lfPitchAndFamily;
    metrics->tmCharSet = font.lfCharSet;
    return TRUE;
  });
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
  if (size == nullptr || length < 0 || (text == nullptr && length != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return gdi::WithDc(dc, FALSE, [&](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    gdi::FontMetrics metrics = gdi::MetricsOf(gdi.FontOf(context));
    // Only the count matters and the text is not read: tabs and ampersands count as one character
    // each, as in TextOutA. Five characters in the default font measure 40 by 18.
    size->cx = length * metrics.width;
    size->cy = metrics.line;
    return TRUE;
  });
}

DWORD GetSysColor(int index) {
  // The 0 for an unknown index equals black, so the result alone does not reveal a bad index.
  if (index < 0 || index >= gdi::kSystemColors) return 0;
  return gdi::kSystemColor[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= gdi::kSystemColors) return nullptr;
  // The handle belongs to all callers; it is marked as stock, so DeleteObject leaves it in place.
  return gdi::State().system_brushes[index];
}

std::vector<PaintRecord> WindowDisplayList(HWND window) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  auto found = gdi.pictures.find(window);
  if (found == gdi.pictures.end()) return {};
  // A copy made under the lock, so the caller can read it while other threads go on drawing.
  return found->second;
}

void ClearWindowDisplayList(HWND window) {
  gdi::Gdi& gdi = gdi::State();
  std::lock_guard<std::mutex> guard(gdi.lock);
  // Open DCs of the window stay usable, and the next record creates the entry again.
  gdi.pictures.erase(window);
}

std::vector<PaintRecord> DeviceContextDisplayList(HDC dc) {
  return gdi::WithDc(dc, std::vector<PaintRecord>{}, [](gdi::Gdi& gdi, gdi::DeviceContext& context) {
    if (context.window == nullptr) return context.own_list;
    // Tested before the lookup below, which would otherwise create a picture for a destroyed
    // window.
    if (context.window_gone) return std::vector<PaintRecord>{};
    // The whole picture of the window, including what was drawn through its other DCs.
    return gdi.pictures[context.window];
  });
}
