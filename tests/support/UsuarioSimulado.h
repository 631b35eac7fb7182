// A scripted user of the window layer: it acts only through the layer's simulated keyboard and
// mouse (input.h), then pumps the thread's queue as a screen program would (the framework's pump:
// the PreTranslateMessage walk, translation and dispatch, until the queue is empty), so a control
// sees exactly the messages a user's action gives it.
//
// Modal dialogs: a script is declared for a dialog's caption with RoteiroDoDialogo before the
// dialog opens; when a modal dialog with that caption runs, its script runs once from the modal
// loop's idle hook, with the dialog's handle. The dialog must have ended when the script returns:
// if it has not, or a modal dialog opens without a script, the user cancels it (IDCANCEL) and the
// test fails, so a forgotten script never hangs a test. A script declared and never run fails the
// test when the user goes. Message boxes are captured while the user lives (Caixas) and answered
// with the answers given to Responde, in order, else with their default button.
//
// One user per thread at a time; it needs the test's TestClock (Espera advances it).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/window.h"

class UsuarioSimulado {
 public:
  using Roteiro = std::function<void(UsuarioSimulado& usuario, HWND dialogo)>;

  explicit UsuarioSimulado(TestClock& relogio);
  ~UsuarioSimulado();
  UsuarioSimulado(const UsuarioSimulado&) = delete;
  UsuarioSimulado& operator=(const UsuarioSimulado&) = delete;

  // Types the text key by key, holding Shift for capitals and shifted punctuation.
  void Digita(const std::string& texto);
  // Presses and releases one key, alone or with Ctrl or Shift held.
  void Tecla(UINT vk);
  void TeclaCtrl(UINT vk);
  void TeclaShift(UINT vk);
  void TeclaCtrlShift(UINT vk);
  // Moves the cursor to the control's centre (or the screen point) and clicks the left button.
  void Clica(HWND controle);
  void Clica(POINT ponto);
  void ClicaDuplo(HWND controle);
  void MoveMouse(POINT ponto);
  // Presses the left button at `de`, moves to `para` and releases it there.
  void Arrasta(POINT de, POINT para);
  // Turns the wheel by notches, away from the user for positive ones (the window with the focus
  // scrolls up).
  void Roda(int entalhes);
  // Puts the text on the clipboard and presses Ctrl+V.
  void Cola(const std::string& texto);
  // Drags the window's sizing frame until the window measures largura x altura.
  void ArrastaMoldura(HWND janela, int largura, int altura);
  // Lets time pass on the test's clock: due timers fire and the queue is pumped.
  void Espera(DWORD milissegundos);

  void RoteiroDoDialogo(const std::string& titulo, Roteiro roteiro);

  void Responde(int botao) { caixas_.Answer(botao); }
  std::vector<CapturedMessageBox> Caixas() const { return caixas_.boxes(); }

  // What the user reads back: a window's centre on the screen, its text, and its rectangle in its
  // parent's client coordinates (the screen's for a top-level window).
  static POINT Centro(HWND janela);
  static std::string Texto(HWND janela);
  static RECT Retangulo(HWND janela);

 private:
  struct RoteiroPendente {
    Roteiro roteiro;
    bool executado = false;
  };

  static bool NoOcio(HWND dialogo);
  bool AtendeDialogo(HWND dialogo);
  void Bota(UINT vk, bool pressionada);
  void ComModificador(UINT modificador, UINT vk);

  TestClock& relogio_;
  MessageBoxCapture caixas_;
  std::map<std::string, RoteiroPendente> roteiros_;
  std::set<HWND> atendidos_;
  UsuarioSimulado* anterior_;
  bool (*gancho_anterior_)(HWND);
};
