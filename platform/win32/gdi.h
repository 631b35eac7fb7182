// Painting without a display: device contexts record every drawing call in a display list instead
// of drawing pixels, and text is measured with fixed metrics per font, so that what a control
// paints, and where its text lands, is the same on every machine and can be read back by a test.
//
// Kept: BeginPaint takes the window's pending update (its rectangle, its erase flag: WM_ERASEBKGND
// is sent with the paint's DC and fErase is TRUE when no one erased) and validates the window;
// GetDC/ReleaseDC, memory DCs, SaveDC/RestoreDC; the selected font, brush and pen, text colour,
// background colour and mode of a DC; stock objects that are never deleted; fonts from a LOGFONTA
// and GetObjectA giving it back; DrawTextA's line breaking, prefixes, ellipses, alignment and
// DT_CALCRECT; the classic system colours and their brushes; a FillRect brush given as a system
// colour index plus one.
// Not kept: pixels, clipping (DT_NOCLIP is only recorded), regions, bitmaps, mapping modes, real
// font files, kerning, text alignment modes of TextOutA.
//
// The picture of a window is its display list: what its last paint (BeginPaint to EndPaint,
// including the erase) drew, followed by what GetDC drew since. A paint starts a new list; a
// destroyed window's list is forgotten. A memory DC, and the screen DC of GetDC(nullptr), record
// into a list of their own that lives as long as the DC. Coordinates are client coordinates.
//
// Metrics, the same for every face: a font of height h (|lfHeight|, 16 when lfHeight is 0) has
// lines of h + 2 pixels (tmHeight, with 2 of internal leading) and every character, blank and tab
// included, is round(h * 5 / 11) pixels wide (at least 1), one more when the font is bold
// (lfWeight >= FW_BOLD). DEFAULT_GUI_FONT ("MS Shell Dlg", -11) thus has 5 x 13 characters.
//
// DrawTextA: '\n' (or "\r\n") ends a line unless DT_SINGLELINE; an empty text has no line and a
// final line break adds none. DT_WORDBREAK breaks a line at the blank before the first word that
// does not fit the rectangle's width and drops the blanks at the break; a word wider than the
// rectangle is broken where it overflows only with DT_EDITCONTROL, otherwise it stands on its own
// line and sticks out. DT_EXPANDTABS expands tabs to columns of 8 characters. '&' is removed and
// "&&" gives "&" unless DT_NOPREFIX. DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE only, as on
// Windows. DT_END_ELLIPSIS keeps the lines whose bottom fits the rectangle (at least one) and cuts
// the last of them to fit with "...", when it is too wide or lines follow it; DT_WORD_ELLIPSIS cuts
// at a blank, DT_PATH_ELLIPSIS keeps the last backslash part and cuts the middle, both falling back
// to the end cut; DT_MODIFYSTRING writes the drawn lines, joined by '\n', back into the text
// (room for 4 more characters is the caller's, as on Windows). A line too narrow for "..." shows
// "..." sticking out.
// DT_CALCRECT draws nothing and cuts nothing: it sets right to left plus the widest line and bottom
// to top plus the lines' height. Every call returns the text's height, or with DT_VCENTER or
// DT_BOTTOM the offset from the rectangle's top to the bottom of the text.
//
// All functions may be called from any thread; the display lists and objects are process-wide.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/window.h"

using HPEN = void*;
using ULONG_PTR = uintptr_t;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Font weights and character sets.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Object types (GetObjectType, GetCurrentObject).
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_MEMDC = 10;

// Brush and pen styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// System colours (COLOR_3D... are the button names).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

// DrawTextA formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_MODIFYSTRING = 0x10000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// DrawFrameControl kinds and states.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;  // with DFC_SCROLL
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;

// DrawEdge edges and borders. An edge is 1 pixel per part (outer, inner) it has.
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// Device contexts. BeginPaint fails (null) for a handle that is not a window, with
// ERROR_INVALID_WINDOW_HANDLE. A new DC has SYSTEM_FONT, WHITE_BRUSH, BLACK_PEN, black text on
// a white OPAQUE background.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);  // 1 when released
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);                 // the new level, from 1; 0 on failure
BOOL RestoreDC(HDC dc, int level);  // a level, or -n for n levels back
HWND WindowFromDC(HDC dc);

// Objects. A stock object or a system colour brush survives DeleteObject (which answers TRUE);
// an object selected into a DC is not deleted (FALSE). A handle never comes back after deletion.
HGDIOBJ GetStockObject(int index);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's LOGFONTA, LOGBRUSH or LOGPEN (at most size bytes); a null buffer asks the
// size. 0 for an unknown handle.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // the previous object of its kind, or null
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// State.
COLORREF SetTextColor(HDC dc, COLORREF color);  // the previous colour, CLR_INVALID on failure
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // the previous mode, 0 on failure
int GetBkMode(HDC dc);

// Drawing: each call appends one record to the DC's display list.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);  // current pen and brush
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);  // length -1: to the 0
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);  // BF_ADJUST shrinks the rectangle

// Measuring with the selected font.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

// The classic colour scheme; out of range gives 0 and a null brush.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// What a test reads back.
enum class PaintKind {
  kFillRect,
  kFrameRect,
  kRectangle,
  kTextOut,
  kDrawText,
  kDrawFrameControl,
  kDrawEdge,
  kSetTextColor,
  kSetBkColor,
  kSetBkMode,
  kSelectObject,
};

// One line of text as drawn: its top-left corner and its characters after breaking, prefixes,
// tabs and ellipsis.
struct PaintLine {
  POINT at;
  std::string text;
};

// One drawing call. Text records carry the DC's state at that moment; the other fields are zero
// unless the kind uses them.
struct PaintRecord {
  PaintKind kind;
  RECT rect;       // the call's rectangle (Rectangle's corners, TextOutA's text box)
  UINT type;       // DFC_ kind, EDGE_ edge, OBJ_ type of a selection
  UINT flags;      // DT_ format, DFCS_ state, BF_ flags
  HGDIOBJ object;  // the brush of a fill or frame, the selected object, the font of a text
  COLORREF color;  // the brush's colour, the colour set, the text colour of a text
  COLORREF back_color;
  int back_mode;  // of a text, or the mode SetBkMode set
  LOGFONTA font;  // the font of a text, or the selected font
  std::vector<PaintLine> lines;
};

// The window's picture; empty for a window never painted or no longer a window.
std::vector<PaintRecord> WindowDisplayList(HWND window);
void ClearWindowDisplayList(HWND window);
// What a DC has recorded into: its window's list, or its own for a memory or screen DC.
std::vector<PaintRecord> DeviceContextDisplayList(HDC dc);
