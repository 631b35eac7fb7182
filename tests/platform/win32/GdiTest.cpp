/*
 * Tests the GDI layer through what it records instead of pixels: drawing calls append PaintRecords
 * to a display list, and the tests read the list back. The memory DC tests cover text layout,
 * measuring, fonts, object lifetimes, saved states and system colours. The PaintedWindow tests
 * drive a real message loop, where a window procedure logs its messages and paints a numbered
 * text, so that the order of messages and the replacement of a window's picture can be seen. Text
 * positions can be worked out by hand because a font gives the characters one fixed width.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"

namespace {

// A memory DC with DEFAULT_GUI_FONT selected: characters of 5 x 13 pixels.
class MemoryDc : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    ASSERT_NE(SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT)), nullptr);
  }
  void TearDown() override { EXPECT_TRUE(DeleteDC(dc_)); }

  // The records after the font's selection.
  std::vector<PaintRecord> Drawn() const {
    // Skipping one record relies on SetUp having selected the font, which put the first record in
    // the list. What remains is in the order of the calls.
    std::vector<PaintRecord> records = DeviceContextDisplayList(dc_);
    return std::vector<PaintRecord>(records.begin() + 1, records.end());
  }

  HDC dc_ = nullptr;
};

// Joins the laid-out lines into one string, so that a case compares position, text and number of
// lines at once. An empty line still shows, as "(0,13)|", while a record without lines gives "".
std::string Show(const std::vector<PaintLine>& lines) {
  std::string shown;
  for (const PaintLine& line : lines) {
    shown +=
        "(" + std::to_string(line.at.x) + "," + std::to_string(line.at.y) + ")" + line.text + "|";
  }
  return shown;
}

// One DrawTextA call and its expected layout, at 5 pixels a character and 13 a line. Centring
// "abc" in 50 pixels gives (50 - 15) / 2 = 17, rounded down. An ellipsis counts as three
// characters: of the 10 that fit, 7 are text, hence "abcdefg...". The path case has room for 20:
// "C:\dat", "..." and "\orders.dat" make 6 + 3 + 11.
struct DrawCase {
  const char* name;
  const char* text;
  RECT rect;
  UINT format;
  // Measured from the rectangle's top to the bottom of the text, so alignment counts: vertically
  // centred in 40 pixels, the line starts at (40 - 13) / 2 = 13 and the result is 13 + 13 = 26; at
  // the bottom it is 40.
  int height;         // what DrawTextA returns
  const char* drawn;  // the record's lines, "(x,y)text|" each
};

// 50 x 40 pixels hold 10 characters on 3 lines.
// clang-format off
const DrawCase kDrawCases[] = {
    {"left", "abc", {0, 0, 50, 40}, DT_SINGLELINE, 13, "(0,0)abc|"},
    {"centred", "abc", {0, 0, 50, 40}, DT_SINGLELINE | DT_CENTER, 13, "(17,0)abc|"},
    {"right", "abc", {10, 5, 60, 45}, DT_SINGLELINE | DT_RIGHT, 13, "(45,5)abc|"},
    {"vertically centred", "abc", {0, 0, 50, 40}, DT_SINGLELINE | DT_VCENTER, 26, "(0,13)abc|"},
    {"bottom", "abc", {0, 0, 50, 40}, DT_SINGLELINE | DT_BOTTOM, 40, "(0,27)abc|"},
    {"vcenter needs a single line", "abc", {0, 0, 50, 40}, DT_VCENTER, 13, "(0,0)abc|"},
    {"word break at the blank", "one two three", {0, 0, 50, 40}, DT_WORDBREAK, 26,
     "(0,0)one two|(0,13)three|"},
    {"word break centres each line", "one two three", {0, 0, 50, 40}, DT_WORDBREAK | DT_CENTER,
     26, "(7,0)one two|(12,13)three|"},
    {"a word that fits exactly", "abcde fghij", {0, 0, 55, 40}, DT_WORDBREAK, 13,
     "(0,0)abcde fghij|"},
    {"a long word sticks out", "a abcdefghijklm b", {0, 0, 50, 40}, DT_WORDBREAK, 39,
     "(0,0)a|(0,13)abcdefghijklm|(0,26)b|"},
    {"an edit control breaks a long word", "abcdefghijklm b", {0, 0, 50, 40},
     DT_WORDBREAK | DT_EDITCONTROL, 26, "(0,0)abcdefghij|(0,13)klm b|"},
    {"no word break: one long line", "one two three", {0, 0, 50, 40}, 0, 13,
     "(0,0)one two three|"},
    {"newline", "ab\ncd", {0, 0, 50, 40}, 0, 26, "(0,0)ab|(0,13)cd|"},
    {"carriage return and newline", "ab\r\ncd\n", {0, 0, 50, 40}, 0, 26, "(0,0)ab|(0,13)cd|"},
    {"an empty line between", "ab\n\ncd", {0, 0, 50, 40}, 0, 39, "(0,0)ab|(0,13)|(0,26)cd|"},
    {"single line keeps the newline", "ab\ncd", {0, 0, 50, 40}, DT_SINGLELINE, 13,
     "(0,0)ab\ncd|"},
    {"prefixes", "&Save && exit", {0, 0, 100, 40}, DT_SINGLELINE, 13, "(0,0)Save & exit|"},
    {"no prefix", "&Save && exit", {0, 0, 100, 40}, DT_SINGLELINE | DT_NOPREFIX, 13,
     "(0,0)&Save && exit|"},
    {"prefix removed before centring", "&abc", {0, 0, 50, 40}, DT_SINGLELINE | DT_CENTER, 13,
     "(17,0)abc|"},
    {"tabs expanded", "a\tb", {0, 0, 100, 40}, DT_SINGLELINE | DT_EXPANDTABS, 13,
     "(0,0)a       b|"},
    {"tabs kept", "a\tb", {0, 0, 100, 40}, DT_SINGLELINE, 13, "(0,0)a\tb|"},
    {"end ellipsis", "abcdefghijklmnop", {0, 0, 50, 40}, DT_SINGLELINE | DT_END_ELLIPSIS, 13,
     "(0,0)abcdefg...|"},
    {"end ellipsis on a text that fits", "abcdefghij", {0, 0, 50, 40},
     DT_SINGLELINE | DT_END_ELLIPSIS, 13, "(0,0)abcdefghij|"},
    {"end ellipsis on the last visible line", "one two three four five", {0, 0, 50, 26},
     DT_WORDBREAK | DT_END_ELLIPSIS, 26, "(0,0)one two|(0,13)three f...|"},
    {"end ellipsis where all lines fit", "one two three", {0, 0, 50, 26},
     DT_WORDBREAK | DT_END_ELLIPSIS, 26, "(0,0)one two|(0,13)three|"},
    {"ellipsis wider than the rectangle", "abcdef", {0, 0, 10, 13},
     DT_SINGLELINE | DT_END_ELLIPSIS, 13, "(0,0)...|"},
    {"word ellipsis", "alpha beta gamma", {0, 0, 50, 40}, DT_SINGLELINE | DT_WORD_ELLIPSIS, 13,
     "(0,0)alpha...|"},
    {"path ellipsis", "C:\\data\\company\\planning\\orders.dat", {0, 0, 100, 13},
     DT_SINGLELINE | DT_PATH_ELLIPSIS, 13, "(0,0)C:\\dat...\\orders.dat|"},
    {"empty text", "", {0, 0, 50, 40}, DT_WORDBREAK, 0, ""},
};
// clang-format on

TEST_F(MemoryDc, DrawTextBreaksAlignsAndCutsAsTheFormatSays) {
  for (const DrawCase& test : kDrawCases) {
    SCOPED_TRACE(test.name);
    // DrawTextA takes a rectangle it may write to, so each case passes a copy and compares it with
    // the original below.
    RECT rect = test.rect;
    EXPECT_EQ(DrawTextA(dc_, test.text, -1, &rect, test.format), test.height);
    std::vector<PaintRecord> drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    // The cases share one DC and its list keeps growing, so the last record belongs to this case.
    // Empty text must leave a record too, one with no lines.
    const PaintRecord& record = drawn.back();
    EXPECT_EQ(record.kind, PaintKind::kDrawText);
    EXPECT_EQ(record.flags, test.format);
    EXPECT_EQ(Show(record.lines), test.drawn);
    EXPECT_EQ(rect.right, test.rect.right);  // only DT_CALCRECT writes the rectangle
    EXPECT_EQ(rect.bottom, test.rect.bottom);
  }
}

// One measurement with DT_CALCRECT. The left and top edges stay; the right edge becomes left plus
// the widest line and the bottom becomes top plus the lines' height. "one two three" breaks after
// "one two", so right is 10 + 7 * 5 = 45 and bottom 20 + 2 * 13 = 46. Without a word break the
// width may pass the given 50 pixels: 16 characters end at 90.
struct MeasureCase {
  const char* name;
  const char* text;
  UINT format;
  RECT measured;  // from {10, 20, 60, 20}: 10 characters wide
};

// clang-format off
const MeasureCase kMeasureCases[] = {
    {"single line", "abc", DT_SINGLELINE, {10, 20, 25, 33}},
    {"single line wider than the rectangle", "abcdefghijklmnop", DT_SINGLELINE, {10, 20, 90, 33}},
    {"no ellipsis when measuring", "abcdefghijklmnop", DT_SINGLELINE | DT_END_ELLIPSIS,
     {10, 20, 90, 33}},
    {"word break: the widest line", "one two three", DT_WORDBREAK, {10, 20, 45, 46}},
    {"a long word sticks out", "abcdefghijklm", DT_WORDBREAK, {10, 20, 75, 33}},
    {"an edit control breaks it", "abcdefghijklm", DT_WORDBREAK | DT_EDITCONTROL, {10, 20, 60, 46}},
    {"lines", "a\nlonger line\nb", 0, {10, 20, 65, 59}},
    {"prefixes are not measured", "&&&File", DT_SINGLELINE, {10, 20, 35, 33}},
    {"empty", "", 0, {10, 20, 10, 20}},
};
// clang-format on

TEST_F(MemoryDc, CalcRectMeasuresAndDrawsNothing) {
  for (const MeasureCase& test : kMeasureCases) {
    SCOPED_TRACE(test.name);
    // The rectangle starts with no height, so the measured bottom comes from the text alone. Its
    // width still matters, as the limit for word breaks.
    RECT rect{10, 20, 60, 20};
    int height = DrawTextA(dc_, test.text, -1, &rect, test.format | DT_CALCRECT);
    EXPECT_EQ(rect.left, test.measured.left);
    EXPECT_EQ(rect.top, test.measured.top);
    EXPECT_EQ(rect.right, test.measured.right);
    EXPECT_EQ(rect.bottom, test.measured.bottom);
    EXPECT_EQ(height, test.measured.bottom - test.measured.top);
  }
  // The list is checked once after the loop, which covers the cases together: had one of them left
  // a record, it would still be here.
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(MemoryDc, DrawTextTakesALengthAndModifiesTheStringOnlyWhenAsked) {
  RECT rect{0, 0, 50, 13};
  // With a length of 3 the rest of the string must be ignored, although no terminator stands
  // there.
  EXPECT_EQ(DrawTextA(dc_, "abcdef", 3, &rect, DT_SINGLELINE), 13);
  EXPECT_EQ(Show(Drawn().back().lines), "(0,0)abc|");

  // A writable array, because DT_MODIFYSTRING makes DrawTextA write the shortened text into the
  // caller's buffer; a string literal could not be passed for that. The call without the flag
  // comes first, while the text is still whole.
  char text[32] = "abcdefghijklmnop";
  DrawTextA(dc_, text, -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_STREQ(text, "abcdefghijklmnop");
  DrawTextA(dc_, text, -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(text, "abcdefg...");
}

// A requested height and weight with the metrics they must give. In the rows with a height other
// than 0, the line is the height's magnitude plus 2, whatever the sign: -11 and 11 both give 13. A
// height of 0 gives 18, as a height of 16 would. Bold widens the characters but not the line: at
// -11 the width goes from 5 to 6.
struct FontCase {
  LONG height;
  LONG weight;
  LONG char_width;
  LONG line;
};

TEST(GdiFonts, MetricsFollowTheHeightAndWeight) {
  const FontCase cases[] = {
      {-11, FW_NORMAL, 5, 13}, {11, FW_NORMAL, 5, 13}, {-8, FW_NORMAL, 4, 10},
      {13, FW_NORMAL, 6, 15},  {-11, FW_BOLD, 6, 13},  {0, FW_NORMAL, 7, 18},
      {-1, FW_NORMAL, 1, 3},   {-24, FW_BOLD, 12, 26},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (const FontCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.height << " " << test.weight);
    HFONT font = CreateFontA(test.height, 0, 0, 0, test.weight, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_EQ(metrics.tmAveCharWidth, test.char_width);
    EXPECT_EQ(metrics.tmMaxCharWidth, test.char_width);
    EXPECT_EQ(metrics.tmHeight, test.line);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    EXPECT_EQ(metrics.tmWeight, test.weight);
    SIZE extent{};
    // Six characters, with the blank and the tab counted as one each: the tab is not expanded when
    // measuring here.
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "a b\tcd", 6, &extent));
    EXPECT_EQ(extent.cx, 6 * test.char_width);
    EXPECT_EQ(extent.cy, test.line);
    // Putting the previous font back does two things: it proves that `font` was the selected one,
    // and it frees the font for deletion, which is refused while a DC holds the object.
    EXPECT_EQ(SelectObject(dc, previous), font);
    EXPECT_TRUE(DeleteObject(font));
  }
  // A new DC draws with the bold system font of height 16.
  TEXTMETRICA system{};
  // Each round of the loop restored the original font, so the DC has its initial font again.
  ASSERT_TRUE(GetTextMetricsA(dc, &system));
  EXPECT_EQ(system.tmAveCharWidth, 8);
  EXPECT_EQ(system.tmHeight, 18);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiFonts, LogFontKeepsItsLayoutAndComesBackFromGetObject) {
  // Code that passes LOGFONTA as raw bytes depends on this layout: five 4-byte LONGs make 20,
  // eight single bytes follow up to 28, and the 32-byte face name ends at 60.
  EXPECT_EQ(sizeof(LOGFONTA), 60u);
  EXPECT_EQ(offsetof(LOGFONTA, lfItalic), 20u);
  EXPECT_EQ(offsetof(LOGFONTA, lfFaceName), 28u);

  LOGFONTA gui{};
  ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui),
            static_cast<int>(sizeof(gui)));
  EXPECT_STREQ(gui.lfFaceName, "MS Shell Dlg");
  EXPECT_EQ(gui.lfHeight, -11);
  // With no buffer, GetObjectA returns the size that the object needs.
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), 0, nullptr),
            static_cast<int>(sizeof(gui)));

  LOGFONTA asked{};
  asked.lfHeight = -13;
  asked.lfWeight = FW_BOLD;
  asked.lfItalic = TRUE;
  std::memset(asked.lfFaceName, 'x', sizeof(asked.lfFaceName));  // no terminator: cut at 31
  HFONT font = CreateFontIndirectA(&asked);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);
  LOGFONTA back{};
  ASSERT_EQ(GetObjectA(font, sizeof(back), &back), static_cast<int>(sizeof(back)));
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, TRUE);
  EXPECT_EQ(std::string(back.lfFaceName), std::string(31, 'x'));
  EXPECT_TRUE(DeleteObject(font));
  // The handle is dead after the deletion: reading it gives 0 bytes, and deleting it again fails
  // instead of passing quietly.
  EXPECT_EQ(GetObjectA(font, sizeof(back), &back), 0);
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(GdiObjects, StockObjectsSurviveDeletionAndSelectedObjectsAreKept) {
  HGDIOBJ stock[] = {GetStockObject(WHITE_BRUSH), GetStockObject(NULL_PEN),
                     GetStockObject(SYSTEM_FONT), GetSysColorBrush(COLOR_BTNFACE)};
  for (HGDIOBJ object : stock) {
    ASSERT_NE(object, nullptr);
    // Deleting a stock object or a system colour brush reports success but has no effect, as the
    // type query on the next line shows.
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_NE(GetObjectType(object), 0u);
  }
  EXPECT_EQ(GetStockObject(9), nullptr);  // no such stock object
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT + 1), nullptr);

  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_DASH, 2, RGB(4, 5, 6));
  // SelectObject replaces only the object of the same kind and returns the one it displaced, so
  // the brush and the pen each give back their own default.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_FALSE(DeleteObject(brush));  // still selected
  LOGBRUSH logbrush{};
  ASSERT_EQ(GetObjectA(brush, sizeof(logbrush), &logbrush), static_cast<int>(sizeof(logbrush)));
  EXPECT_EQ(logbrush.lbStyle, BS_SOLID);
  EXPECT_EQ(logbrush.lbColor, RGB(1, 2, 3));
  LOGPEN logpen{};
  ASSERT_EQ(GetObjectA(pen, sizeof(logpen), &logpen), static_cast<int>(sizeof(logpen)));
  EXPECT_EQ(logpen.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(logpen.lopnWidth.x, 2);
  EXPECT_EQ(logpen.lopnColor, RGB(4, 5, 6));

  // A saved state still holds the brush; restoring it brings the stock brush back.
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  // Both objects must leave the DC before they can be deleted. The restore has used up the saved
  // state, so nothing else holds the brush.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  // A deleted handle cannot be selected again; the call returns null.
  EXPECT_EQ(SelectObject(dc, brush), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetObjectType(dc), 0u);
}

// Walks the stack of saved states. Level 1 holds colour (1,1,1) with the opaque mode, level 2
// holds (2,2,2) with the transparent one, and level 3 holds (3,3,3). A positive argument names a
// level, a negative one counts back from the newest.
TEST(GdiObjects, SaveAndRestoreTakeLevelsBackAndForth) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 1, 1));
  EXPECT_EQ(SaveDC(dc), 1);
  SetTextColor(dc, RGB(2, 2, 2));
  SetBkMode(dc, TRANSPARENT);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(3, 3, 3));
  EXPECT_EQ(SaveDC(dc), 3);
  // Levels 0 and 4 do not exist. The failed calls must not change the stack, or the restore to
  // level 2 below would not work.
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, 4));
  EXPECT_TRUE(RestoreDC(dc, 2));  // back to the state level 2 saved; levels 2 and 3 are gone
  EXPECT_EQ(GetTextColor(dc), RGB(2, 2, 2));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  // Only level 1 is left, so two steps back is out of range while one step back succeeds.
  EXPECT_FALSE(RestoreDC(dc, -2));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // The new level is 1 again, which shows that the restores emptied the stack.
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiColours, ClassicSchemeAndItsBrushes) {
  // A COLORREF keeps red in the lowest byte: 212 is 0xD4, 208 is 0xD0 and 200 is 0xC8, which reads
  // as 0x00C8D0D4.
  EXPECT_EQ(RGB(212, 208, 200), 0x00C8D0D4u);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  struct {
    int index;
    COLORREF color;
  } const cases[] = {
      {COLOR_WINDOW, RGB(255, 255, 255)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_BTNFACE, RGB(212, 208, 200)},      {COLOR_3DFACE, RGB(212, 208, 200)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128)},    {COLOR_GRAYTEXT, RGB(128, 128, 128)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
      {COLOR_HIGHLIGHT, RGB(10, 36, 106)},      {COLOR_INFOTEXT, RGB(0, 0, 0)},
      {COLOR_INFOBK, RGB(255, 255, 225)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.index);
    EXPECT_EQ(GetSysColor(test.index), test.color);
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectA(GetSysColorBrush(test.index), sizeof(brush), &brush),
              static_cast<int>(sizeof(brush)));
    EXPECT_EQ(brush.lbColor, test.color);
  }
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_3DFACE));
  // An index without a colour gives 0, the same value as black, so the result alone cannot tell
  // the two apart. The brush query does it with null.
  EXPECT_EQ(GetSysColor(25), 0u);
  EXPECT_EQ(GetSysColorBrush(-1), nullptr);
}

// Makes a series of calls and then reads the records by position. A failed call leaves no record:
// SetBkMode with 3 and FillRect with a bad brush are absent, so eleven records remain. Adding a
// call in the first half shifts the indexes in the second.
TEST_F(MemoryDc, EachCallIsRecordedWithTheStateItMatters) {
  HFONT bold = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  EXPECT_EQ(SetTextColor(dc_, RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(dc_, RGB(0, 0, 255)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc_, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc_, 3), 0);
  EXPECT_EQ(SelectObject(dc_, bold), GetStockObject(DEFAULT_GUI_FONT));
  RECT face{0, 0, 80, 20};
  // A system colour index plus 1 may stand in for a brush handle; the 1 keeps index 0 from looking
  // like null. The record holds the real system brush, as drawn[4] shows.
  EXPECT_EQ(FillRect(dc_, &face, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), 1);
  EXPECT_EQ(FrameRect(dc_, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(FillRect(dc_, &face, reinterpret_cast<HBRUSH>(0x12345678)), 0);
  RECT text{0, 0, 80, 20};
  DrawTextA(dc_, "Hi", -1, &text, DT_SINGLELINE);
  EXPECT_TRUE(TextOutA(dc_, 3, 4, "out", 3));
  RECT box{0, 0, 13, 13};
  EXPECT_TRUE(DrawFrameControl(dc_, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
  RECT edge{0, 0, 80, 20};
  EXPECT_TRUE(DrawEdge(dc_, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  // BF_ADJUST shrinks the caller's rectangle by the sunken edge's two pixels a side: left goes
  // from 0 to 2 and bottom from 20 to 18.
  EXPECT_EQ(edge.left, 2);
  EXPECT_EQ(edge.bottom, 18);
  EXPECT_TRUE(Rectangle(dc_, 1, 2, 3, 4));

  std::vector<PaintRecord> drawn = Drawn();
  ASSERT_EQ(drawn.size(), 11u);
  EXPECT_EQ(drawn[0].kind, PaintKind::kSetTextColor);
  EXPECT_EQ(drawn[0].color, RGB(255, 0, 0));
  EXPECT_EQ(drawn[1].kind, PaintKind::kSetBkColor);
  EXPECT_EQ(drawn[2].kind, PaintKind::kSetBkMode);
  EXPECT_EQ(drawn[2].back_mode, TRANSPARENT);
  EXPECT_EQ(drawn[3].kind, PaintKind::kSelectObject);
  EXPECT_EQ(drawn[3].type, OBJ_FONT);
  EXPECT_STREQ(drawn[3].font.lfFaceName, "Tahoma");
  EXPECT_EQ(drawn[4].kind, PaintKind::kFillRect);
  EXPECT_EQ(drawn[4].object, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(drawn[4].color, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(drawn[4].rect.right, 80);
  EXPECT_EQ(drawn[5].kind, PaintKind::kFrameRect);
  EXPECT_EQ(drawn[5].color, RGB(0, 0, 0));
  // A text record carries the font, colours and background mode in force at the call, so a reader
  // need not replay the earlier records to know how the text looked.
  const PaintRecord& hi = drawn[6];
  EXPECT_EQ(hi.kind, PaintKind::kDrawText);
  EXPECT_EQ(hi.object, bold);
  EXPECT_EQ(hi.font.lfWeight, FW_BOLD);
  EXPECT_EQ(hi.color, RGB(255, 0, 0));
  EXPECT_EQ(hi.back_color, RGB(0, 0, 255));
  EXPECT_EQ(hi.back_mode, TRANSPARENT);
  EXPECT_EQ(drawn[7].kind, PaintKind::kTextOut);
  EXPECT_EQ(Show(drawn[7].lines), "(3,4)out|");
  EXPECT_EQ(drawn[7].rect.right, 3 + 3 * 6);  // bold: 6 pixels a character
  EXPECT_EQ(drawn[8].kind, PaintKind::kDrawFrameControl);
  EXPECT_EQ(drawn[8].type, DFC_BUTTON);
  EXPECT_EQ(drawn[8].flags, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(drawn[9].kind, PaintKind::kDrawEdge);
  EXPECT_EQ(drawn[9].type, EDGE_SUNKEN);
  EXPECT_EQ(drawn[9].rect.left, 0);  // the rectangle as asked, before the adjustment
  EXPECT_EQ(drawn[10].kind, PaintKind::kRectangle);
  // The fill comes from the DC's current brush, which is still the white one a new DC starts with.
  EXPECT_EQ(drawn[10].color, RGB(255, 255, 255));

  // The bold font must be out of the DC before DeleteObject can succeed.
  SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_TRUE(DeleteObject(bold));
}

TEST(GdiDeviceContexts, HandlesThatAreNotDcsOrWindowsFail) {
  HDC bogus = reinterpret_cast<HDC>(0x7777);
  RECT rect{0, 0, 10, 10};
  // Clearing the error first shows that the code read below was set by DrawTextA and is not left
  // from an earlier call.
  SetLastError(0);
  EXPECT_EQ(DrawTextA(bogus, "a", -1, &rect, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetTextColor(bogus, 0), CLR_INVALID);
  EXPECT_EQ(FillRect(bogus, &rect, GetSysColorBrush(COLOR_WINDOW)), 0);
  EXPECT_FALSE(DeleteDC(bogus));
  EXPECT_EQ(ReleaseDC(nullptr, bogus), 0);
  EXPECT_TRUE(DeviceContextDisplayList(bogus).empty());

  HWND not_a_window = reinterpret_cast<HWND>(0x4242);
  PAINTSTRUCT paint{};
  EXPECT_EQ(BeginPaint(not_a_window, &paint), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(GetDC(not_a_window), nullptr);
  EXPECT_TRUE(WindowDisplayList(not_a_window).empty());

  // The screen DC records into a list of its own; a memory DC is not released but deleted.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  FillRect(screen, &rect, GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(DeviceContextDisplayList(screen).size(), 1u);
  EXPECT_EQ(WindowFromDC(screen), nullptr);
  // The opposite mismatch to the memory DC below: a DC from GetDC is released, not deleted. The
  // refused deletion leaves it valid, since the release on the next line still returns 1.
  EXPECT_FALSE(DeleteDC(screen));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
  EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
  EXPECT_TRUE(DeleteDC(memory));
}

// A top-level window that paints "paint N" and, when it is asked to erase and answers that it
// did, fills its client area.
struct PaintLog {
  // Holds WM_PAINT, WM_ERASEBKGND and WM_USER in order of arrival; other messages are not logged.
  std::vector<UINT> messages;
  PAINTSTRUCT paint;
  // What the procedure returns for WM_ERASEBKGND. Nonzero means that the background was erased and
  // leaves fErase false; 0 leaves fErase true for the paint to see.
  LRESULT erase_answer = 1;
  int paints = 0;
};

// The window procedure is a plain function with no access to the fixture, so it reaches the log
// through this pointer. It must be set before the window is created, and it points to the running
// test's `log_`.
PaintLog* paint_log = nullptr;

// WM_PAINT is logged before BeginPaint because BeginPaint itself sends WM_ERASEBKGND, which enters
// this function again. The log therefore reads WM_PAINT, WM_ERASEBKGND, whereas the picture has
// the fill before the text.
LRESULT PaintingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    paint_log->messages.push_back(message);
    HDC dc = BeginPaint(window, &paint_log->paint);
    RECT rect{0, 0, 100, 20};
    std::string text = "paint " + std::to_string(++paint_log->paints);
    DrawTextA(dc, text.c_str(), -1, &rect, DT_SINGLELINE);
    EndPaint(window, &paint_log->paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    paint_log->messages.push_back(message);
    RECT client{};
    GetClientRect(window, &client);
    if (paint_log->erase_answer != 0) {
      // For WM_ERASEBKGND, `wparam` carries the DC to erase with, so the fill goes into the same
      // picture as the text that follows.
      FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_WINDOW));
    }
    return paint_log->erase_answer;
  }
  if (message == WM_USER) paint_log->messages.push_back(message);
  return DefWindowProcA(window, message, wparam, lparam);
}

class PaintedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    paint_log = &log_;
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &PaintingProcedure;
    window_class.lpszClassName = "GdiTestPainted";
    ASSERT_NE(RegisterClassA(&window_class), 0);
    window_ = CreateWindowExA(0, "GdiTestPainted", "", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200,
                              100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // A visible window gets a paint of its own after creation. Pumping it through, then resetting
    // the log and clearing the picture, makes each test start from nothing and number its first
    // text "paint 1".
    Pump();
    log_ = PaintLog{};
    ClearWindowDisplayList(window_);
  }
  void TearDown() override {
    // One test destroys the window itself. The window must be gone before its class can be
    // unregistered, and the log pointer is cleared last because the destruction can still call the
    // procedure.
    if (IsWindow(window_)) DestroyWindow(window_);
    UnregisterClassA("GdiTestPainted", nullptr);
    paint_log = nullptr;
  }

  // Handles messages until the queue is empty, without waiting for new ones. It ends only because
  // the procedure validates the window with BeginPaint; otherwise WM_PAINT would keep coming back.
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  // The window's picture, one entry a record: the kind's number and a text drawn.
  std::vector<std::string> Picture() const {
    std::vector<std::string> picture;
    for (const PaintRecord& record : WindowDisplayList(window_)) {
      std::string entry = std::to_string(static_cast<int>(record.kind));
      for (const PaintLine& line : record.lines) entry += " " + line.text;
      picture.push_back(entry);
    }
    return picture;
  }

  PaintLog log_;
  HWND window_ = nullptr;
};

// Picture() starts an entry with the kind's number, so a fill is this string alone and a text is
// kText followed by a blank and the words.
const std::string kFill = std::to_string(static_cast<int>(PaintKind::kFillRect));
const std::string kText = std::to_string(static_cast<int>(PaintKind::kDrawText));

TEST_F(PaintedWindow, PaintComesOnceWhenTheQueueIsOtherwiseEmpty) {
  EXPECT_TRUE(InvalidateRect(window_, nullptr, FALSE));
  EXPECT_TRUE(PostMessageA(window_, WM_USER, 0, 0));
  Pump();
  // WM_USER was posted after the invalidation yet arrives first, since WM_PAINT is produced only
  // when no other message waits.
  EXPECT_EQ(log_.messages, (std::vector<UINT>{WM_USER, WM_PAINT}));
  EXPECT_FALSE(log_.paint.fErase);
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_EQ(log_.paint.rcPaint.right, client.right);
  EXPECT_EQ(log_.paint.rcPaint.bottom, client.bottom);
  EXPECT_EQ(Picture(), (std::vector<std::string>{kText + " paint 1"}));
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE));  // the paint validated the window
  // With nothing left to update, a second pump must not paint again.
  Pump();
  EXPECT_EQ(log_.paints, 1);
}

TEST_F(PaintedWindow, EraseFlagSendsEraseBackgroundAndEachPaintReplacesThePicture) {
  RECT part{5, 6, 50, 40};
  EXPECT_TRUE(InvalidateRect(window_, &part, TRUE));
  Pump();
  EXPECT_EQ(log_.messages, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(log_.paint.fErase);  // the window erased
  EXPECT_EQ(log_.paint.rcPaint.left, 5);
  EXPECT_EQ(log_.paint.rcPaint.bottom, 40);
  EXPECT_EQ(Picture(), (std::vector<std::string>{kFill, kText + " paint 1"}));

  log_.erase_answer = 0;
  EXPECT_TRUE(InvalidateRect(window_, nullptr, TRUE));
  Pump();
  EXPECT_TRUE(log_.paint.fErase);  // no one erased: the paint must
  // The earlier fill and "paint 1" are gone: the new paint started a fresh picture, and with an
  // answer of 0 the procedure filled nothing.
  EXPECT_EQ(Picture(), (std::vector<std::string>{kText + " paint 2"}));

  // Without the erase flag, no WM_ERASEBKGND.
  log_.messages.clear();
  EXPECT_TRUE(InvalidateRect(window_, nullptr, FALSE));
  Pump();
  // The procedure logs WM_ERASEBKGND whatever it answers, so its absence here means that it was
  // not sent.
  EXPECT_EQ(log_.messages, (std::vector<UINT>{WM_PAINT}));
}

TEST_F(PaintedWindow, GetDcAppendsToThePictureUntilTheNextPaint) {
  EXPECT_TRUE(InvalidateRect(window_, nullptr, FALSE));
  EXPECT_TRUE(UpdateWindow(window_));  // at once, without the queue
  EXPECT_EQ(log_.paints, 1);
  HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), window_);
  RECT rect{0, 0, 10, 10};
  FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
  // Drawing through GetDC adds to the end of the picture instead of starting a new one, so "paint
  // 1" stays in front.
  EXPECT_EQ(Picture(), (std::vector<std::string>{kText + " paint 1", kFill}));

  EXPECT_TRUE(InvalidateRect(window_, nullptr, FALSE));
  Pump();
  EXPECT_EQ(Picture(), (std::vector<std::string>{kText + " paint 2"}));
}

TEST_F(PaintedWindow, DestroyedWindowLosesItsPictureAndItsOpenDcDrawsNothing) {
  EXPECT_TRUE(InvalidateRect(window_, nullptr, FALSE));
  Pump();
  // The DC is taken before the destruction and kept open across it, to see what becomes of it when
  // its window goes.
  HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  ASSERT_FALSE(WindowDisplayList(window_).empty());
  EXPECT_TRUE(DestroyWindow(window_));
  EXPECT_TRUE(WindowDisplayList(window_).empty());
  RECT rect{0, 0, 10, 10};
  // The fill has no window to land in, so neither the window's list nor the DC's gets a record.
  FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
  EXPECT_TRUE(WindowDisplayList(window_).empty());
  EXPECT_TRUE(DeviceContextDisplayList(dc).empty());
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  // The DC still has to be given back after its window is gone, and the release succeeds with the
  // old window handle.
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
  PAINTSTRUCT paint{};
  EXPECT_EQ(BeginPaint(window_, &paint), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
