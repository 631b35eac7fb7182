/*
 * Drives the dialog manager and its Button, Static and Edit controls with simulated keys and
 * mouse, then checks focus, notifications, text and recorded painting. Input is first queued by
 * the simulation calls and then taken by a pump that offers each message to the dialog manager
 * before dispatching it. What the dialog procedure hears goes through one global pointer into the
 * running test's record, so that pointer must be set before a dialog is created and stay valid
 * until it is destroyed. The modal tests cannot pump for themselves, so they install an idle hook
 * that queues the input from inside the modal loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/clock.h"
#include "platform/win32/input.h"

namespace {

constexpr int kName = 100;
constexpr int kCheck = 101;
constexpr int kDisabled = 102;
constexpr int kHidden = 103;
constexpr int kRadio1 = 110;
constexpr int kRadio2 = 111;
constexpr int kRadio3 = 112;
constexpr int kLabel = 120;
constexpr int kScreen = 500;
// An arbitrary non-null value, never dereferenced here; registering and creating a dialog must
// pass the same one for the template to be found.
HINSTANCE const kModule = reinterpret_cast<HINSTANCE>(0x1000);

// The hidden button spells out WS_TABSTOP alone instead of using this, so that only its missing
// WS_VISIBLE can make Tab skip it.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// The order of the items is the tab order, and several tests depend on it. WS_GROUP on the first
// radio button opens the group and WS_GROUP on the label closes it, so arrows wrap among A, B and
// C. Only A starts with a tab stop. Positions are in dialog units, not pixels.
DialogTemplate Screen() {
  return DialogTemplate{
      "Ordem", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 200, 120, "MS Shell Dlg", 8,
      {
          {kName, "Edit", "", 10, 10, 80, 12, kTab | ES_AUTOHSCROLL},
          {kCheck, "Button", "Urgente", 10, 30, 80, 10, kTab | BS_AUTOCHECKBOX},
          {kDisabled, "Button", "Off", 10, 45, 40, 14, kTab | WS_DISABLED},
          {kHidden, "Button", "Hidden", 60, 45, 40, 14, WS_TABSTOP},
          {IDOK, "Button", "OK", 100, 90, 40, 14, kTab | BS_DEFPUSHBUTTON},
          {IDCANCEL, "Button", "Cancelar", 150, 90, 40, 14, kTab},
          {kRadio1, "Button", "A", 100, 10, 40, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
          {kRadio2, "Button", "B", 100, 22, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
          {kRadio3, "Button", "C", 100, 34, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
          {kLabel, "Static", "Nome", 10, 60, 40, 10, WS_VISIBLE | WS_GROUP | SS_NOTIFY},
      }};
}

// What the dialog procedure heard: WM_COMMAND as id and code, and the idle kicks.
struct Heard {
  std::vector<std::pair<int, int>> commands;
  int kicks = 0;
  // Switches the recorder from only listening to closing the dialog on OK with the number typed in
  // the edit.
  bool ends_on_ok = false;
};
// A dialog procedure is a plain function without access to the fixture, so the record is reached
// through this global. The recorder dereferences it unchecked on every WM_COMMAND and WM_KICKIDLE.
Heard* heard = nullptr;

// Returning TRUE to WM_INITDIALOG leaves the initial focus to the dialog manager. The gray brush
// answered for statics is what the painting test later looks for in the display lists.
INT_PTR CALLBACK_Recorder(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(GetStockObject(GRAY_BRUSH));
  if (message == WM_KICKIDLE) ++heard->kicks;
  if (message != WM_COMMAND) return FALSE;
  heard->commands.emplace_back(LOWORD(wparam), HIWORD(wparam));
  if (heard->ends_on_ok && LOWORD(wparam) == IDOK) {
    BOOL translated = FALSE;
    UINT value = GetDlgItemInt(dialog, kName, &translated, FALSE);
    // Text that is no number ends with -2, which cannot be confused with the -1 of a dialog that
    // failed to open.
    EndDialog(dialog, translated ? static_cast<INT_PTR>(value) : -2);
    return TRUE;
  }
  // While only recording, every command counts as handled, so no default action follows. In the
  // ending mode, commands other than OK are left to the default handling.
  return !heard->ends_on_ok;
}

// The simulated user: a key pressed and released, typing, a click on a window's middle.
void Press(UINT key) {
  SimulateKey(key, true);
  SimulateKey(key, false);
}

// Takes x and y relative to the window's top left corner and adds the window's screen position,
// since simulated moves are in screen coordinates.
void MouseTo(HWND window, int x, int y) {
  RECT rect;
  GetWindowRect(window, &rect);
  SimulateMouseMove(rect.left + x, rect.top + y);
}

void ClickAt(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // The move has to come first: the button calls carry no position of their own.
  SimulateMouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  SimulateMouseButton(VK_LBUTTON, true);
  SimulateMouseButton(VK_LBUTTON, false);
}

// Runs what the simulated user queued, through the dialog manager, until the queue is empty.
void Pump(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // IsDialogMessageA dispatches what it takes, so going on to DispatchMessageA would deliver the
    // same message twice.
    if (IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

std::string Text(HWND window) {
  char buffer[256];
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

// Reads the selection both ways EM_GETSEL offers, through the two pointers and packed in the
// result, and expects them to agree. The start is the lower end, whichever side the caret is on.
std::pair<int, int> Selection(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  LRESULT packed = SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(packed, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
  return {static_cast<int>(start), static_cast<int>(end)};
}

// Opens the ten-item screen afresh for each test, with the focus on the edit, and offers the
// keyboard and mouse helpers. Key, KeyWith, Type and Click pump before they return, so their
// effects can be checked at once; Hold only queues.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    // Set before the dialog exists, because creation focuses the edit and its focus notification
    // arrives as a WM_COMMAND.
    heard = &record;
    RegisterDialogTemplate(kModule, kScreen, Screen());
    dialog = CreateDialogParamA(kModule, MAKEINTRESOURCEA(kScreen), nullptr, CALLBACK_Recorder, 0);
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    DestroyWindow(dialog);
    // Cleared only after the window is gone, so that a command sent during destruction still finds
    // its record.
    heard = nullptr;
  }
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  // GetKeyState follows the input the thread has taken, so a whole sequence is queued at once.
  void Hold(UINT modifier, UINT key) {
    SimulateKey(modifier, true);
    Press(key);
    SimulateKey(modifier, false);
  }
  void KeyWith(UINT modifier, UINT key) {
    Hold(modifier, key);
    Pump(dialog);
  }
  void Key(UINT key, bool shift = false) {
    if (shift) return KeyWith(VK_SHIFT, key);
    Press(key);
    Pump(dialog);
  }
  // Letters (capitals with Shift) and digits.
  void Type(const char* text) {
    // The virtual key of a letter is its capital's code, so 'a' presses 'A' without Shift and 'X'
    // presses 'X' with Shift held. The casts keep a negative char out of toupper and isupper,
    // where it would be undefined. The whole text is queued before the one pump at the end.
    for (const char* c = text; *c; ++c) {
      auto upper = static_cast<UINT>(std::toupper(static_cast<unsigned char>(*c)));
      if (std::isupper(static_cast<unsigned char>(*c))) {
        Hold(VK_SHIFT, upper);
      } else {
        Press(upper);
      }
    }
    Pump(dialog);
  }
  // The commands of everything but the edit, which notifies its focus and changes.
  std::vector<std::pair<int, int>> Commands() const {
    std::vector<std::pair<int, int>> commands;
    for (auto command : record.commands)
      if (command.first != kName) commands.push_back(command);
    return commands;
  }
  void Click(int id) {
    ClickAt(Item(id));
    Pump(dialog);
  }

  TestClock clock;  // double clicks by the clock, never by real time
  // GoogleTest builds a new fixture for each test, so the record starts out empty.
  Heard record;
  HWND dialog = nullptr;
};

// Dialog units become pixels as x * 6 / 4 and y * 13 / 8, so the edit's 80 units give a width of
// 120. The edit is both the first child and the first tab stop, and the default id comes from the
// item with BS_DEFPUSHBUTTON. An unregistered id must yield null and the resource error.
TEST_F(DialogTest, CreationFollowsTheTemplateAndFocusesTheFirstTabStop) {
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 300);   // 200 * 6 / 4
  EXPECT_EQ(client.bottom, 195);  // 120 * 13 / 8
  RECT item;
  GetWindowRect(Item(kName), &item);
  POINT origin{item.left, item.top};
  // GetWindowRect answers in screen coordinates, while the template places items relative to the
  // client area.
  ScreenToClient(dialog, &origin);
  EXPECT_EQ(origin.x, 15);
  EXPECT_EQ(origin.y, 16);  // 10 * 13 / 8 = 16.25
  EXPECT_EQ(item.right - item.left, 120);
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), Item(kName));
  EXPECT_EQ(GetFocus(), Item(kName));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELPARAM(IDOK, DC_HASDEFID));
  EXPECT_EQ(CreateDialogParamA(kModule, MAKEINTRESOURCEA(999), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// The page's position counts from the parent's client area: 20 * 6 / 4 = 30 across and 8 * 13 / 8
// = 13 down, with a width of 60 * 6 / 4 = 90. It has no font and no procedure, and still uses the
// same units and creates its items.
TEST_F(DialogTest, AChildTemplateLivesInItsParentsClientArea) {
  DialogTemplate page{"", WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 20, 8, 60, 40, "", 0,
                      {{kName, "Edit", "x", 4, 4, 40, 12, kTab}}};
  HWND child = CreateDialogIndirectParamA(kModule, &page, dialog, nullptr, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), dialog);
  RECT rect;
  GetWindowRect(child, &rect);
  POINT origin{rect.left, rect.top};
  ScreenToClient(dialog, &origin);
  EXPECT_EQ(origin.x, 30);
  EXPECT_EQ(origin.y, 13);
  EXPECT_EQ(rect.right - rect.left, 90);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(Text(GetDlgItem(child, kName)), "x");
}

// Each edge is converted by itself, x by 6 / 4 and y by 13 / 8, to the nearest pixel. In the third
// case -1 gives -1.5 and so -2, -3 gives -4.875 and so -5, 5 gives 7.5 and so 8, and 7 gives
// 11.375 and so 11.
TEST(DialogUnits, MapAsMulDivRounds) {
  struct Case {
    RECT units;
    RECT pixels;
  } cases[] = {
      {{0, 0, 4, 8}, {0, 0, 6, 13}},
      {{1, 1, 3, 3}, {2, 2, 5, 5}},      // 1.5 and 1.625 round up, 4.5 and 4.875 too
      {{-1, -3, 5, 7}, {-2, -5, 8, 11}},  // halves round away from zero
      {{2, 4, 100, 200}, {3, 7, 150, 325}},
  };
  for (const Case& c : cases) {
    RECT rect = c.units;
    // Without a dialog the system's base units apply, the 6 by 13 checked below. The rectangle is
    // converted in place, hence the copy of the case.
    ASSERT_TRUE(MapDialogRect(nullptr, &rect));
    EXPECT_EQ(rect.left, c.pixels.left);
    EXPECT_EQ(rect.top, c.pixels.top);
    EXPECT_EQ(rect.right, c.pixels.right);
    EXPECT_EQ(rect.bottom, c.pixels.bottom);
  }
  EXPECT_EQ(GetDialogBaseUnits(), MAKELPARAM(6, 13));
  // Division by zero is reported as -1 rather than trapping.
  EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

// Tab runs through edit, check box, OK, Cancel and radio A, then wraps. The last two cases start
// from radio buttons without a tab stop: the search still goes on from their place in the order,
// so C leads on past the label to the edit, and B leads back to A.
TEST_F(DialogTest, TabAndShiftTabSkipDisabledAndHiddenItemsAndWrap) {
  struct Case {
    int from;
    bool shift;
    int to;
  } cases[] = {
      {kName, false, kCheck},  {kCheck, false, IDOK},    {IDCANCEL, false, kRadio1},
      {kRadio1, false, kName}, {kName, true, kRadio1},   {IDOK, true, kCheck},
      {kRadio3, false, kName}, {kRadio2, true, kRadio1},
  };
  for (const Case& c : cases) {
    SetFocus(Item(c.from));
    Key(VK_TAB, c.shift);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to) << c.from << (c.shift ? " shift" : "");
  }
  // Reaching a button with Tab must not click it, not even the automatic radio button.
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogTest, TabIntoAnEditSelectsItsText) {
  SetDlgItemTextA(dialog, kName, "12345");
  // From radio A the next tab stop is the edit, by wrapping round.
  SetFocus(Item(kRadio1));
  Key(VK_TAB);
  EXPECT_EQ(Selection(Item(kName)), std::make_pair(0, 5));
}

// With a FALSE lParam, a zero wParam means the next tab stop and a nonzero one the previous; with
// TRUE, wParam is the window to focus. The group search wraps in both directions, from C to A and
// from A back to C.
TEST_F(DialogTest, NextDialogControlMovesByHandleOrOrder) {
  SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), Item(kCheck));
  SendMessageA(dialog, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), Item(kName));
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDCANCEL)), TRUE);
  EXPECT_EQ(GetFocus(), Item(IDCANCEL));
  EXPECT_EQ(GetNextDlgTabItem(dialog, Item(IDCANCEL), FALSE), Item(kRadio1));
  EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(kRadio3), FALSE), Item(kRadio1));
  EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(kRadio1), TRUE), Item(kRadio3));
}

// Enter clicks the focused push button if there is one, and otherwise the default button. A check
// box is not a push button, so it leaves Enter to OK. A disabled default button swallows the key
// without a command.
TEST_F(DialogTest, EnterGoesToTheDefaultButtonOrTheFocusedPushButtonAndEscToCancel) {
  struct Case {
    int focus;
    UINT key;
    WPARAM default_id;  // 0 keeps the template's
    int command;        // 0: none
  } cases[] = {
      {kName, VK_RETURN, 0, IDOK},         {kCheck, VK_RETURN, 0, IDOK},
      {IDCANCEL, VK_RETURN, 0, IDCANCEL},  {kName, VK_RETURN, IDCANCEL, IDCANCEL},
      {kName, VK_ESCAPE, 0, IDCANCEL},     {kName, VK_RETURN, kDisabled, 0},
  };
  for (const Case& c : cases) {
    record.commands.clear();
    // The default id outlasts a case, so it is set back to OK unless the case names another.
    SendMessageA(dialog, DM_SETDEFID, c.default_id ? c.default_id : IDOK, 0);
    SetFocus(Item(c.focus));
    Key(c.key);
    std::vector<std::pair<int, int>> expected;
    if (c.command) expected.emplace_back(c.command, BN_CLICKED);
    EXPECT_EQ(Commands(), expected) << c.focus << " key " << c.key;
    EXPECT_EQ(Text(Item(kName)), "");  // the edit never saw the character
  }
}

// Tab from OK to Cancel moves the default look there. The next Tab reaches a radio button, which
// cannot carry it, so the look returns to OK, the dialog's own default.
TEST_F(DialogTest, TheDefaultLookFollowsTheFocusedPushButton) {
  auto kind = [&](int id) { return GetWindowLongA(Item(id), GWL_STYLE) & BS_TYPEMASK; };
  SetFocus(Item(IDOK));
  Key(VK_TAB);
  EXPECT_EQ(kind(IDCANCEL), BS_DEFPUSHBUTTON);
  EXPECT_EQ(kind(IDOK), BS_PUSHBUTTON);
  Key(VK_TAB);
  EXPECT_EQ(kind(IDCANCEL), BS_PUSHBUTTON);
  EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
}

TEST_F(DialogTest, ArrowsMoveWithinTheRadioGroupAndCheck) {
  Click(kRadio1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio1), BST_CHECKED);
  Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(kRadio2));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio1), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio2), BST_CHECKED);
  // The checked button carries the group's tab stop.
  EXPECT_FALSE(GetWindowLongA(Item(kRadio1), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongA(Item(kRadio2), GWL_STYLE) & WS_TABSTOP);
  // From B the first Up reaches A, and the second wraps to C at the group's end.
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(GetFocus(), Item(kRadio3));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadio3), BST_CHECKED);
}

// Only the automatic kinds change their own check; the others just notify and leave it to the
// dialog. BS_AUTO3STATE goes from unchecked to checked to indeterminate and back, so two clicks
// end indeterminate and three unchecked. A second click on an automatic radio button leaves it
// checked.
TEST_F(DialogTest, ButtonKindsAnswerClicksAndSpace) {
  struct Case {
    DWORD kind;
    int clicks;
    LRESULT check;
  } cases[] = {
      {BS_PUSHBUTTON, 1, BST_UNCHECKED},     {BS_DEFPUSHBUTTON, 1, BST_UNCHECKED},
      {BS_CHECKBOX, 1, BST_UNCHECKED},       {BS_AUTOCHECKBOX, 1, BST_CHECKED},
      {BS_AUTOCHECKBOX, 2, BST_UNCHECKED},   {BS_RADIOBUTTON, 1, BST_UNCHECKED},
      {BS_3STATE, 1, BST_UNCHECKED},         {BS_AUTO3STATE, 2, BST_INDETERMINATE},
      {BS_AUTO3STATE, 3, BST_UNCHECKED},     {BS_USERBUTTON, 1, BST_UNCHECKED},
      {BS_AUTORADIOBUTTON, 2, BST_CHECKED},
  };
  for (const Case& c : cases) {
    record.commands.clear();
    HWND button = Item(kCheck);
    // Reset before the kind changes, so that the check left by the previous case does not count.
    SendMessageA(button, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(button, BM_SETSTYLE, c.kind, FALSE);
    for (int i = 0; i < c.clicks; ++i) {
      // The first click is by mouse, which also gives the button the focus that Space needs; after
      // that the two alternate.
      if (i % 2) {
        Key(VK_SPACE);
      } else {
        Click(kCheck);
      }
    }
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.check) << c.kind;
    // Every click is expected to notify once, including those that leave the check as it was.
    std::vector<std::pair<int, int>> clicked(c.clicks, {kCheck, BN_CLICKED});
    EXPECT_EQ(Commands(), clicked) << c.kind;
  }
  // A group box is only a frame: the click reaches the dialog behind it.
  record.commands.clear();
  SendMessageA(Item(kCheck), BM_SETSTYLE, BS_GROUPBOX, FALSE);
  Click(kCheck);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogTest, ButtonMessagesReportAndClick) {
  HWND button = Item(kCheck);
  SendMessageA(button, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{kCheck, BN_CLICKED}}));
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  SetFocus(button);
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED | BST_FOCUS);
  // Unchecked first, so that the next call has to change the state to pass.
  CheckDlgButton(dialog, kCheck, BST_UNCHECKED);
  CheckDlgButton(dialog, kCheck, BST_INDETERMINATE);  // a two-state box takes it as checked
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
  // A press that leaves the button before it is released does not click.
  record.commands.clear();
  RECT rect;
  GetWindowRect(Item(IDOK), &rect);
  SimulateMouseMove(rect.left + 2, rect.top + 2);
  SimulateMouseButton(VK_LBUTTON, true);
  // OK ends at client x 210, so the release at 230 falls on Cancel, which spans 225 to 285.
  // Neither button may click, though the press has already moved the focus to OK.
  SimulateMouseMove(rect.right + 20, rect.top + 2);
  SimulateMouseButton(VK_LBUTTON, false);
  Pump(dialog);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(GetFocus(), Item(IDOK));
}

// The clock stands still between the first two clicks, so the second counts as a double click.
TEST_F(DialogTest, StaticsNotifyClicksOnlyWithSsNotify) {
  Click(kLabel);
  Click(kLabel);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{kLabel, STN_CLICKED}, {kLabel, STN_DBLCLK}}));
  record.commands.clear();
  // Moves past the double-click time, so that the click below starts afresh and its silence is due
  // to the missing SS_NOTIFY alone.
  clock.Advance(1000);
  SetWindowLongA(Item(kLabel), GWL_STYLE, WS_CHILD | WS_VISIBLE);
  Click(kLabel);
  EXPECT_TRUE(Commands().empty());
}

// Spaces around a number are accepted, but trailing letters, a minus sign in an unsigned read and
// values out of range are not. 4294967296 is one above the unsigned maximum and 2147483648 one
// above the signed one, while -2147483648 just fits.
TEST_F(DialogTest, ItemTextsAndNumbers) {
  struct Case {
    const char* text;
    BOOL is_signed;
    BOOL translated;
    UINT value;
  } cases[] = {
      {"42", FALSE, TRUE, 42},          {" -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
      {"-7", FALSE, FALSE, 0},          {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},  {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u}, {"12a", FALSE, FALSE, 0},
      {"", FALSE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog, kName, c.text);
    // Starts as the opposite of the expected answer, so a call that never writes it fails.
    BOOL translated = !c.translated;
    EXPECT_EQ(GetDlgItemInt(dialog, kName, &translated, c.is_signed), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  SetDlgItemInt(dialog, kName, static_cast<UINT>(-15), TRUE);
  char text[8];
  // The count leaves out the terminator: three characters for "-15".
  EXPECT_EQ(GetDlgItemTextA(dialog, kName, text, sizeof text), 3u);
  EXPECT_STREQ(text, "-15");
  // A missing item still empties the buffer, which held "-15" until now.
  EXPECT_EQ(GetDlgItemTextA(dialog, 999, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
}

TEST_F(DialogTest, ControlsPaintWithTheirParentsBrush) {
  Pump(dialog);  // the pending paints
  // Takes the first record of the kind. When there is none it fails the test and returns an empty
  // record, so the later checks report instead of reading something invalid.
  auto find = [](HWND window, PaintKind kind) {
    for (const PaintRecord& record : WindowDisplayList(window))
      if (record.kind == kind) return record;
    ADD_FAILURE() << "no record of kind " << static_cast<int>(kind);
    return PaintRecord{};
  };
  PaintRecord frame = find(Item(IDOK), PaintKind::kDrawFrameControl);
  EXPECT_EQ(frame.type, DFC_BUTTON);
  EXPECT_EQ(frame.flags, DFCS_BUTTONPUSH);
  PaintRecord text = find(Item(IDOK), PaintKind::kDrawText);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_EQ(text.lines[0].text, "OK");
  EXPECT_EQ(text.font.lfHeight, -11);  // the template's 8 points
  // The brush is the one the recorder returned for WM_CTLCOLORSTATIC.
  EXPECT_EQ(find(Item(kLabel), PaintKind::kFillRect).object, GetStockObject(GRAY_BRUSH));
  CheckDlgButton(dialog, kCheck, BST_CHECKED);
  EnableWindow(Item(kCheck), FALSE);
  Pump(dialog);
  EXPECT_EQ(find(Item(kCheck), PaintKind::kDrawFrameControl).flags,
            DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
  // A read-only edit asks for a static's colours; a password shows as stars.
  SetWindowLongA(Item(kName), GWL_STYLE, WS_CHILD | WS_VISIBLE | ES_PASSWORD);
  SendMessageA(Item(kName), EM_SETREADONLY, TRUE, 0);
  SetWindowTextA(Item(kName), "abc");
  Pump(dialog);
  EXPECT_EQ(find(Item(kName), PaintKind::kFillRect).object, GetStockObject(GRAY_BRUSH));
  PaintRecord password = find(Item(kName), PaintKind::kDrawText);
  ASSERT_EQ(password.lines.size(), 1u);
  EXPECT_EQ(password.lines[0].text, "***");
}

// ---- Edit ----

// Records the edit's notifications in order.
class EditTest : public DialogTest {
 protected:
  HWND Edit() const { return Item(kName); }
  // The counterpart of Commands: the codes from the edit only, in order of arrival.
  std::vector<int> Notifications() const {
    std::vector<int> codes;
    for (auto [id, code] : record.commands)
      if (id == kName) codes.push_back(code);
    return codes;
  }
};

// A selection is removed before the limit is applied, so "Z" over one of three characters fits in
// a limit of 3. With "ab" and that limit, "cde" gets only its "c" in, and the rest raises
// EN_MAXTEXT. The case from 4 to 2 replaces "cd", giving "abXYef" with the caret at 4.
TEST_F(EditTest, TypingInsertsOrReplacesTheSelectionWithinTheLimit) {
  struct Case {
    const char* before;
    int start;
    int end;
    int limit;  // 0: the default
    const char* typed;
    const char* after;
    std::pair<int, int> selection;
    bool max_text;
  } cases[] = {
      {"", 0, 0, 0, "abc", "abc", {3, 3}, false},
      {"abcdef", 0, -1, 0, "x", "x", {1, 1}, false},
      {"abcdef", 4, 2, 0, "XY", "abXYef", {4, 4}, false},  // start > end is swapped
      {"abcdef", -1, 0, 0, "z", "zabcdef", {1, 1}, false},  // after WM_SETTEXT the caret is at 0
      {"ab", 2, 2, 3, "cde", "abc", {3, 3}, true},
      {"abc", 1, 2, 3, "Z", "aZc", {2, 2}, false},  // a replacement fits in the limit
  };
  for (const Case& c : cases) {
    SetWindowTextA(Edit(), c.before);
    SendMessageA(Edit(), EM_LIMITTEXT, c.limit, 0);
    SendMessageA(Edit(), EM_SETSEL, c.start, c.end);
    // Cleared only now, because setting the text above notifies as well.
    record.commands.clear();
    Type(c.typed);
    EXPECT_EQ(Text(Edit()), c.after) << c.before << " + " << c.typed;
    EXPECT_EQ(Selection(Edit()), c.selection) << c.before << " + " << c.typed;
    auto codes = Notifications();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT) > 0, c.max_text) << c.typed;
  }
  EXPECT_TRUE(SendMessageA(Edit(), EM_GETMODIFY, 0, 0));
  SetWindowTextA(Edit(), "x");
  // Setting the text from the program clears the modified flag that typing had set.
  EXPECT_FALSE(SendMessageA(Edit(), EM_GETMODIFY, 0, 0));
  SendMessageA(Edit(), EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageA(Edit(), EM_GETLIMITTEXT, 0, 0), EDIT_NO_LIMIT);
}

// Shift extends the selection from where it began. A plain Left with 5 to 6 selected collapses to
// 5 instead of going on to 4, and Backspace with a selection erases just that selection. Left and
// Backspace at the start do nothing.
TEST_F(EditTest, KeysMoveTheCaretAndShiftSelects) {
  struct Case {
    std::vector<std::pair<UINT, bool>> keys;  // key, with Shift
    std::pair<int, int> selection;
    const char* after;
  } cases[] = {
      {{{VK_HOME, false}}, {0, 0}, "abcdef"},
      {{{VK_HOME, false}, {VK_RIGHT, false}, {VK_END, true}}, {1, 6}, "abcdef"},
      {{{VK_LEFT, true}, {VK_LEFT, true}}, {4, 6}, "abcdef"},
      {{{VK_LEFT, true}, {VK_LEFT, false}}, {5, 5}, "abcdef"},
      {{{VK_BACK, false}}, {5, 5}, "abcde"},
      {{{VK_HOME, false}, {VK_DELETE, false}}, {0, 0}, "bcdef"},
      {{{VK_LEFT, true}, {VK_LEFT, true}, {VK_BACK, false}}, {4, 4}, "abcd"},
      {{{VK_HOME, false}, {VK_LEFT, false}, {VK_BACK, false}}, {0, 0}, "abcdef"},
  };
  for (const Case& c : cases) {
    SetWindowTextA(Edit(), "abcdef");
    // Needed because setting the text leaves the caret at 0, while the cases count from the end.
    SendMessageA(Edit(), EM_SETSEL, 6, 6);
    for (auto [key, shift] : c.keys) Key(key, shift);
    EXPECT_EQ(Text(Edit()), c.after);
    EXPECT_EQ(Selection(Edit()), c.selection);
    // Typing shows where the caret is: the selection is replaced at the caret's side.
    Type("q");
    std::string expected = c.after;
    // For the selection 4 to 6 of "abcdef" this expects "abcdq"; for an empty selection it is a
    // plain insertion.
    expected.replace(c.selection.first, c.selection.second - c.selection.first, "q");
    EXPECT_EQ(Text(Edit()), expected);
  }
}

// The caret stands between the brackets, so "[]" already uses two of a limit of 5 and only "hel"
// of "hello" fits. A line break in the clipboard ends the paste.
TEST_F(EditTest, PasteTakesTheClipboardsFirstLineUpToTheLimit) {
  struct Case {
    DWORD style;
    int limit;
    const char* clipboard;
    const char* after;
  } cases[] = {
      {0, 0, "hello\r\nworld", "[hello]"},
      {0, 5, "hello", "[hel]"},
      {ES_UPPERCASE, 0, "MiXed", "[MIXED]"},
      {ES_LOWERCASE, 0, "MiXed", "[mixed]"},
  };
  for (const Case& c : cases) {
    // Replaces the whole style, so the case filter of the previous round does not linger.
    SetWindowLongA(Edit(), GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | c.style);
    SetWindowTextA(Edit(), "[]");
    SendMessageA(Edit(), EM_LIMITTEXT, c.limit, 0);
    SendMessageA(Edit(), EM_SETSEL, 1, 1);
    SetClipboardText(c.clipboard);
    SetFocus(Edit());
    KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(Text(Edit()), c.after) << c.clipboard;
  }
  // From here on each step works on the text the previous one left, starting from the last case's
  // "[mixed]" with ES_LOWERCASE still set.
  SendMessageA(Edit(), EM_SETSEL, 0, 3);
  SendMessageA(Edit(), WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "[mi");
  EXPECT_EQ(Text(Edit()), "xed]");
  SendMessageA(Edit(), WM_PASTE, 0, 0);
  EXPECT_EQ(Text(Edit()), "[mixed]");
  SendMessageA(Edit(), EM_SETSEL, 1, 3);
  SendMessageA(Edit(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("XY"));
  EXPECT_EQ(Text(Edit()), "[xyxed]");  // ES_LOWERCASE holds for every insertion
  // Ctrl+C and Ctrl+X as typed, WM_CLEAR.
  SendMessageA(Edit(), EM_SETSEL, 1, 3);
  KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(GetClipboardText(), "xy");
  SendMessageA(Edit(), EM_SETSEL, 3, 5);
  KeyWith(VK_CONTROL, 'X');
  EXPECT_EQ(GetClipboardText(), "xe");
  EXPECT_EQ(Text(Edit()), "[xyd]");
  SendMessageA(Edit(), EM_SETSEL, 0, 1);
  SendMessageA(Edit(), WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(Edit()), "xyd]");
  // A read-only edit copies but neither cuts nor takes a paste.
  SendMessageA(Edit(), EM_SETREADONLY, TRUE, 0);
  SendMessageA(Edit(), EM_SETSEL, 0, -1);
  SendMessageA(Edit(), WM_CUT, 0, 0);
  SendMessageA(Edit(), WM_PASTE, 0, 0);
  EXPECT_EQ(Text(Edit()), "xyd]");
  EXPECT_EQ(GetClipboardText(), "xyd]");
  EXPECT_TRUE(GetWindowLongA(Edit(), GWL_STYLE) & ES_READONLY);
}

TEST_F(EditTest, StylesFilterWhatIsTyped) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* after;
  } cases[] = {
      {ES_NUMBER, "a1b2", "12"},
      {ES_READONLY, "abc", ""},
      {ES_UPPERCASE, "abc", "ABC"},
      {0, "0123456789012345678901234567890", "012345678901234567890123"},  // 120 pixels of 5
  };
  for (const Case& c : cases) {
    // ES_AUTOHSCROLL is left out, so typing stops once the text fills the window: 120 / 5 = 24
    // digits of the last case go in.
    SetWindowLongA(Edit(), GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style);
    SetWindowTextA(Edit(), "");
    SetFocus(Edit());
    Type(c.typed);
    EXPECT_EQ(Text(Edit()), c.after) << c.style;
  }
}

TEST_F(EditTest, NotificationsComeInOrder) {
  SetFocus(Item(kCheck));
  // Cleared after the focus has moved, so the EN_KILLFOCUS of leaving the edit is not counted.
  record.commands.clear();
  Key(VK_TAB, true);  // back to the edit
  Type("a");
  Key(VK_BACK);
  Key(VK_BACK);  // nothing left to erase: no notification
  Key(VK_TAB);
  // The edit no longer has the focus, yet a text set by the program still notifies an update and a
  // change.
  SetWindowTextA(Edit(), "z");
  EXPECT_EQ(Notifications(), (std::vector<int>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE,
                                               EN_CHANGE, EN_KILLFOCUS, EN_UPDATE, EN_CHANGE}));
}

// Enter inserts a carriage return and a line feed instead of clicking OK. In "a\r\nb" the second
// line starts at offset 3, so Shift+Home from the end selects 3 to 4.
TEST_F(EditTest, AMultilineEditWithWantReturnTakesEnter) {
  SetWindowLongA(Edit(), GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN);
  SetFocus(Edit());
  Type("a");
  Key(VK_RETURN);
  Type("b");
  Key(VK_HOME, true);
  EXPECT_EQ(Text(Edit()), "a\r\nb");
  EXPECT_EQ(Selection(Edit()), std::make_pair(3, 4));  // Home goes to the line's start
  EXPECT_TRUE(Commands().empty());
}

TEST_F(EditTest, AnAutoScrollingEditKeepsItsCaretInSight) {
  // Pumps first so that the pending paint is recorded, then returns the first line drawn, or an
  // empty string when there is none.
  auto shown = [&] {
    Pump(dialog);
    for (const PaintRecord& record : WindowDisplayList(Edit()))
      if (record.kind == PaintKind::kDrawText && !record.lines.empty()) return record.lines[0].text;
    return std::string();
  };
  SetFocus(Edit());
  // With the caret at the end, 30 - 24 = 6 characters are scrolled out, so the drawn text starts
  // at "g".
  Type("abcdefghijklmnopqrstuvwxyz1234");  // 30 characters, 24 fit the 120 pixels
  EXPECT_EQ(shown(), "ghijklmnopqrstuvwxyz1234");
  Key(VK_HOME);
  EXPECT_EQ(shown(), "abcdefghijklmnopqrstuvwxyz1234");
  // Moving the selection by message does not scroll; it takes EM_SCROLLCARET to bring the caret
  // into sight.
  SendMessageA(Edit(), EM_SETSEL, 30, 30);
  EXPECT_EQ(shown(), "abcdefghijklmnopqrstuvwxyz1234");
  SendMessageA(Edit(), EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(shown(), "ghijklmnopqrstuvwxyz1234");
  // Pixel 11 lies over column 11 / 5 = 2, and with 6 characters scrolled out the caret lands at 8.
  MouseTo(Edit(), 11, 3);  // the third character shown
  SimulateMouseButton(VK_LBUTTON, true);
  SimulateMouseButton(VK_LBUTTON, false);
  Pump(dialog);
  EXPECT_EQ(Selection(Edit()), std::make_pair(8, 8));
}

TEST_F(EditTest, AClickTakesTheFocusAndPlacesTheCaret) {
  SetWindowTextA(Edit(), "abcdef");
  SetFocus(Item(kCheck));
  MouseTo(Edit(), 11, 3);  // 2.2 characters of 5 pixels
  SimulateMouseButton(VK_LBUTTON, true);
  SimulateMouseButton(VK_LBUTTON, false);
  Pump(dialog);
  EXPECT_EQ(GetFocus(), Edit());
  EXPECT_EQ(Selection(Edit()), std::make_pair(2, 2));
}

// ---- The modal loop ----

HWND modal_owner = nullptr;
int hook_calls = 0;

// The scripted user of the modal dialog: types a number and presses Enter.
HWND modal_dialog = nullptr;
// Runs inside the modal loop, where the owner must already be disabled and the edit focused. It
// queues "42" and Enter on the first call only, so a loop that goes idle again does not type
// twice. The dialog's handle is kept for checking afterwards that it was destroyed.
bool TypeAndConfirm(HWND dialog) {
  modal_dialog = dialog;
  if (hook_calls++ > 0) return false;
  EXPECT_FALSE(IsWindowEnabled(modal_owner));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
  Press('4');
  Press('2');
  Press(VK_RETURN);
  return true;
}

// The queued Enter clicks the default OK, the recorder reads 42 from the edit and ends the dialog
// with it, and that becomes the result of DialogBoxParamA. Afterwards the owner must be enabled
// again and the dialog gone.
TEST(ModalDialog, RunsTheIdleHookAndReturnsTheEndResult) {
  ResetSimulatedInput();
  Heard record;
  record.ends_on_ok = true;
  heard = &record;
  hook_calls = 0;
  modal_owner = CreateWindowExA(0, "Static", "Dono", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr, kModule, nullptr);
  // Registered in capitals and opened in small letters below: template names ignore case.
  RegisterDialogTemplate(kModule, "ORDEM", Screen());
  ModalIdleHook previous = SetModalIdleHook(TypeAndConfirm);
  INT_PTR result = DialogBoxParamA(kModule, "ordem", modal_owner, CALLBACK_Recorder, 0);
  // The hook is global, so it is put back for the tests that follow.
  SetModalIdleHook(previous);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_GT(record.kicks, 0);
  EXPECT_TRUE(IsWindowEnabled(modal_owner));
  EXPECT_FALSE(IsWindow(modal_dialog));
  DestroyWindow(modal_owner);
  heard = nullptr;
}

// Without a procedure handling them, Esc and WM_CLOSE end a modal dialog with IDCANCEL; WM_QUIT
// ends the loop.
bool PressEscape(HWND) {
  Press(VK_ESCAPE);
  // The hook takes itself out, so the key is queued only once.
  SetModalIdleHook(nullptr);
  return true;
}

// A message filter that takes Esc for itself, as a window's PreTranslateMessage may.
int filtered = 0;
// Returning true keeps the message from the dialog manager. Only the press of Esc is taken; its
// release and the other messages are counted and passed on.
bool SwallowEscape(MSG* message, HWND dialog) {
  EXPECT_TRUE(message->hwnd == dialog || IsChild(dialog, message->hwnd));
  ++filtered;
  return message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE;
}

bool EscapeThenEnter(HWND) {
  Press(VK_ESCAPE);
  Press(VK_RETURN);
  SetModalIdleHook(nullptr);
  return true;
}

// Esc is queued ahead of Enter, so a result of IDOK shows that the filter stopped it; otherwise
// the dialog would have ended with IDCANCEL. With no procedure, OK ends the dialog by default.
TEST(ModalDialog, TheMessageFilterSeesEachMessageBeforeTheDialogManager) {
  ResetSimulatedInput();
  DialogTemplate screen = Screen();
  filtered = 0;
  SetModalIdleHook(EscapeThenEnter);
  MessageFilter previous = SetModalMessageFilter(SwallowEscape);
  EXPECT_EQ(DialogBoxIndirectParamA(kModule, &screen, nullptr, nullptr, 0), IDOK);
  EXPECT_EQ(SetModalMessageFilter(previous), SwallowEscape);
  EXPECT_GE(filtered, 3);  // Esc down, Esc up, Enter down at least
}

bool CloseByTheFrame(HWND dialog) {
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  SetModalIdleHook(nullptr);
  return true;
}

bool PostQuit(HWND) {
  PostQuitMessage(3);
  SetModalIdleHook(nullptr);
  return true;
}

TEST(ModalDialog, EscapeAndCloseEndWithCancelAndQuitEndsTheLoop) {
  ResetSimulatedInput();
  DialogTemplate screen = Screen();
  SetModalIdleHook(PressEscape);
  EXPECT_EQ(DialogBoxIndirectParamA(kModule, &screen, nullptr, nullptr, 0), IDCANCEL);
  SetModalIdleHook(CloseByTheFrame);
  EXPECT_EQ(DialogBoxIndirectParamA(kModule, &screen, nullptr, nullptr, 0), IDCANCEL);
  SetModalIdleHook(PostQuit);
  // WM_QUIT ends the loop with 0 and must stay available to the outer loop with its exit code. The
  // peek below checks that, and also takes it off the queue so that it does not reach a later
  // test.
  EXPECT_EQ(DialogBoxIndirectParamA(kModule, &screen, nullptr, nullptr, 0), 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // A template that is not found gives -1, distinct from the 0 of a loop that was quit.
  EXPECT_EQ(DialogBoxParamA(kModule, MAKEINTRESOURCEA(4242), nullptr, nullptr, 0), -1);
}

}  // namespace
