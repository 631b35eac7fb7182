/*
 * Turns the actions of a test into simulated key and mouse input and pumps the thread's queue so
 * that the windows react before the call returns. When that reaction opens a modal dialog, the
 * idle modal loop calls NoOcio, which finds the thread's user and lets AtendeDialogo run the
 * script declared for the caption; the script acts through the same methods, nested inside the
 * first call. The constructor saves the previous user and hook and the destructor puts them back,
 * so users on a thread must end in the reverse order of their creation.
 */
#include "tests/support/UsuarioSimulado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "platform/mfc/CWnd.h"
#include "platform/win32/dialog.h"
#include "platform/win32/input.h"

namespace {

// The idle hook is a plain function pointer without an object, so NoOcio finds its user here.
thread_local UsuarioSimulado* usuario_da_thread = nullptr;

// The key and the Shift state that type a character on the layer's US keyboard; vk 0 for a
// character no key types.
struct TeclaDoCaractere {
  UINT vk;
  bool shift;
};

TeclaDoCaractere TeclaPara(char c) {
  // The position is the digit that shares the key: '!' stands at 1 and gives '1' with Shift.
  static const char kComShift[] = ")!@#$%^&*(";
  static const struct {
    char sem_shift;
    char com_shift;
    UINT vk;
  } kPontuacao[] = {
      {';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},
      {'.', '>', 0xBE}, {'/', '?', 0xBF}, {'`', '~', 0xC0}, {'[', '{', 0xDB},
      {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
  };
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return {static_cast<UINT>(std::toupper(u)), false};
  if (u >= 'A' && u <= 'Z') return {u, true};
  if (u >= '0' && u <= '9') return {u, false};
  if (c == ' ') return {VK_SPACE, false};
  if (c == '\n') return {VK_RETURN, false};
  if (c == '\t') return {VK_TAB, false};
  // strchr also finds the terminating zero; without the test for it, '\0' would pass as position
  // 10.
  if (const char* digito = std::strchr(kComShift, c); c != '\0' && digito != nullptr) {
    return {static_cast<UINT>('0' + (digito - kComShift)), true};
  }
  for (const auto& p : kPontuacao) {
    if (c == p.sem_shift) return {p.vk, false};
    if (c == p.com_shift) return {p.vk, true};
  }
  return {0, false};
}

}  // namespace

UsuarioSimulado::UsuarioSimulado(TestClock& relogio)
    : relogio_(relogio), anterior_(usuario_da_thread), gancho_anterior_(SetModalIdleHook(&NoOcio)) {
  usuario_da_thread = this;
  ResetSimulatedInput();
}

UsuarioSimulado::~UsuarioSimulado() {
  SetModalIdleHook(gancho_anterior_);
  usuario_da_thread = anterior_;
  for (const auto& [titulo, pendente] : roteiros_) {
    if (!pendente.executado) ADD_FAILURE() << "the dialog \"" << titulo << "\" never opened";
  }
}

void UsuarioSimulado::Bota(UINT vk, bool pressionada) { SimulateKey(vk, pressionada); }

void UsuarioSimulado::ComModificador(UINT modificador, UINT vk) {
  Bota(modificador, true);
  Bota(vk, true);
  Bota(vk, false);
  Bota(modificador, false);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::Digita(const std::string& texto) {
  for (char c : texto) {
    const TeclaDoCaractere tecla = TeclaPara(c);
    if (tecla.vk == 0) {
      ADD_FAILURE() << "no key of the keyboard types '" << c << "'";
      continue;
    }
    if (tecla.shift) {
      ComModificador(VK_SHIFT, tecla.vk);
    } else {
      Tecla(tecla.vk);
    }
  }
}

void UsuarioSimulado::Tecla(UINT vk) {
  Bota(vk, true);
  Bota(vk, false);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::TeclaCtrl(UINT vk) { ComModificador(VK_CONTROL, vk); }

void UsuarioSimulado::TeclaShift(UINT vk) { ComModificador(VK_SHIFT, vk); }

void UsuarioSimulado::TeclaCtrlShift(UINT vk) {
  Bota(VK_CONTROL, true);
  // ComModificador pumps before it returns, so the window handles the key while Ctrl is still
  // down; releasing Ctrl needs the second pump.
  ComModificador(VK_SHIFT, vk);
  Bota(VK_CONTROL, false);
  AfxPumpUntilIdle();
}

POINT UsuarioSimulado::Centro(HWND janela) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(janela, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string UsuarioSimulado::Texto(HWND janela) {
  // One byte more than the length, for the terminator: a text of 5 characters gets 6 bytes and is
  // cut back to the 5 copied.
  std::string texto(static_cast<size_t>(std::max(GetWindowTextLengthA(janela), 0)) + 1, '\0');
  const int copiados = GetWindowTextA(janela, texto.data(), static_cast<int>(texto.size()));
  texto.resize(static_cast<size_t>(copiados));
  return texto;
}

RECT UsuarioSimulado::Retangulo(HWND janela) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(janela, &r);
  if (GetWindowLongA(janela, GWL_STYLE) & WS_CHILD) {
    // The rectangle is mapped as two points: a child at (120, 80) on the screen, in a parent whose
    // client area starts at (100, 50), gets (20, 30).
    MapWindowPoints(nullptr, GetParent(janela), reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void UsuarioSimulado::MoveMouse(POINT ponto) {
  SimulateMouseMove(ponto.x, ponto.y);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::Clica(POINT ponto) {
  MoveMouse(ponto);
  SimulateMouseButton(VK_LBUTTON, true);
  SimulateMouseButton(VK_LBUTTON, false);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::Clica(HWND controle) { Clica(Centro(controle)); }

void UsuarioSimulado::Arrasta(POINT de, POINT para) {
  MoveMouse(de);
  SimulateMouseButton(VK_LBUTTON, true);
  // Pumped here so that the window has handled the press before the cursor moves.
  AfxPumpUntilIdle();
  MoveMouse(para);
  SimulateMouseButton(VK_LBUTTON, false);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::Roda(int entalhes) {
  SimulateMouseWheel(entalhes * WHEEL_DELTA);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::ClicaDuplo(HWND controle) {
  Clica(controle);
  Clica(controle);
}

void UsuarioSimulado::Cola(const std::string& texto) {
  SetClipboardText(texto);
  TeclaCtrl('V');
}

void UsuarioSimulado::ArrastaMoldura(HWND janela, int largura, int altura) {
  SimulateFrameDrag(janela, largura, altura);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::Espera(DWORD milissegundos) {
  relogio_.Advance(milissegundos);
  AfxPumpUntilIdle();
}

void UsuarioSimulado::RoteiroDoDialogo(const std::string& titulo, Roteiro roteiro) {
  // Declaring a caption again replaces its script and lets it run once more.
  roteiros_[titulo] = RoteiroPendente{std::move(roteiro), false};
}

bool UsuarioSimulado::NoOcio(HWND dialogo) {
  if (usuario_da_thread == nullptr) return false;
  return usuario_da_thread->AtendeDialogo(dialogo);
}

// Runs once per dialog; the dialog's later idle moments are not the user's business.
bool UsuarioSimulado::AtendeDialogo(HWND dialogo) {
  // Marked before the script runs, because the script pumps the queue and the hook may be called
  // again for the same dialog.
  if (!atendidos_.insert(dialogo).second) return false;
  const std::string titulo = Texto(dialogo);
  auto roteiro = roteiros_.find(titulo);
  if (roteiro == roteiros_.end() || roteiro->second.executado) {
    ADD_FAILURE() << "the dialog \"" << titulo << "\" opened without a script: cancelled";
    EndDialog(dialogo, IDCANCEL);
    return true;
  }
  roteiro->second.executado = true;
  // A copy: the script may declare the scripts of the dialogs it opens, even under its own caption.
  const Roteiro copia = roteiro->second.roteiro;
  copia(*this, dialogo);
  // EndDialog hides the dialog at once but leaves the handle valid until the modal loop ends, so a
  // hidden window counts as ended.
  if (IsWindow(dialogo) && IsWindowVisible(dialogo)) {
    ADD_FAILURE() << "the script of the dialog \"" << titulo
                  << "\" left it open: the user cancels it";
    EndDialog(dialogo, IDCANCEL);
  }
  return true;
}
