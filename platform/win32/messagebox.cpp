/*
 * Answers a message box at once: the style selects a button set and a default button, then the box
 * goes either into the innermost capture or to standard error. One process-wide lock guards the
 * chain of captures and their contents. Captures link through previous_, so they must be destroyed
 * in the reverse order of their creation.
 */
#include "platform/win32/messagebox.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/win32/codepage.h"

namespace {
namespace messagebox {

struct ButtonSet {
  std::vector<int> buttons;
  const char* words;  // for the line on standard error
};

// Indexed by style & MB_TYPEMASK, so the order must follow the values MB_OK (0) to
// MB_CANCELTRYCONTINUE (6).
const ButtonSet kButtonSets[] = {
    {{IDOK}, "OK"},
    {{IDOK, IDCANCEL}, "OK/Cancelar"},
    {{IDABORT, IDRETRY, IDIGNORE}, "Anular/Repetir/Ignorar"},
    {{IDYES, IDNO, IDCANCEL}, "Sim/Não/Cancelar"},
    {{IDYES, IDNO}, "Sim/Não"},
    {{IDRETRY, IDCANCEL}, "Repetir/Cancelar"},
    {{IDCANCEL, IDTRYAGAIN, IDCONTINUE}, "Cancelar/Tentar novamente/Continuar"},
};

const char* IconWord(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return "erro";
    case MB_ICONQUESTION: return "pergunta";
    case MB_ICONEXCLAMATION: return "aviso";
    case MB_ICONASTERISK: return "informação";
    default: return "mensagem";
  }
}

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

MessageBoxCapture* current_capture = nullptr;  // guarded by Lock()

}  // namespace messagebox
}  // namespace

struct MessageBoxInternals {
  // With the lock held: records the box in the current capture, if any, and gives its answer.
  static bool Capture(CapturedMessageBox& box) {
    MessageBoxCapture* capture = messagebox::current_capture;
    if (!capture) return false;
    // A scripted answer replaces the default without a check that the box has such a button.
    if (capture->next_answer_ < capture->answers_.size())
      box.answer = capture->answers_[capture->next_answer_++];
    // Stored after the answer is settled, so the record holds what the caller gets.
    capture->boxes_.push_back(box);
    return true;
  }
};

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR title, UINT style) {
  const UINT set = style & MB_TYPEMASK;
  // Values 7 to 15 have no entry; such a call returns before any capture could record it.
  if (set >= std::size(messagebox::kButtonSets)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<int>& buttons = messagebox::kButtonSets[set].buttons;
  // MB_YESNO | MB_DEFBUTTON2 is 0x104: set 4, index 1, IDNO. With MB_DEFBUTTON3 the index 2 is
  // past both buttons, giving IDYES.
  const UINT default_index = (style & MB_DEFMASK) >> 8;
  CapturedMessageBox box{owner, Utf8FromAnsi(title ? title : "Erro"),
                         Utf8FromAnsi(text ? text : ""), style,
                         buttons[default_index < buttons.size() ? default_index : 0]};
  // Held through the printing too, so boxes of several threads do not mix their lines.
  std::lock_guard<std::mutex> guard(messagebox::Lock());
  if (MessageBoxInternals::Capture(box)) return box.answer;
  fprintf(stderr, "[%s] (%s)\n%s\n[%s] -> %d\n", box.title.c_str(), messagebox::IconWord(style),
          box.text.c_str(), messagebox::kButtonSets[set].words, box.answer);
  fflush(stderr);
  return box.answer;
}

MessageBoxCapture::MessageBoxCapture() {
  std::lock_guard<std::mutex> guard(messagebox::Lock());
  previous_ = messagebox::current_capture;
  messagebox::current_capture = this;
}

MessageBoxCapture::~MessageBoxCapture() {
  std::lock_guard<std::mutex> guard(messagebox::Lock());
  messagebox::current_capture = previous_;
}

void MessageBoxCapture::Answer(int button) {
  std::lock_guard<std::mutex> guard(messagebox::Lock());
  answers_.push_back(button);
}

// Returns a copy, which stays valid while other threads add boxes.
std::vector<CapturedMessageBox> MessageBoxCapture::boxes() const {
  std::lock_guard<std::mutex> guard(messagebox::Lock());
  return boxes_;
}
