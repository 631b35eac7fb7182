// A screen of this test program asking for context help, over an installation with the XML
// document class served and the HTML Help library registered (AJUDA_HTML is its Linux path).
// F1 on a field reaches the screen's WM_HELP, which opens the help as the module's dialogs do.
// The help directory is "ajuda\" of the installation; EscreveMapa writes "PP.ContextHelp" in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/AjudaContexto.h"
#include "platform/com/apartment.h"
#include "platform/htmlhelp/htmlhelp.h"
#include "platform/msxml/standin.h"
#include "platform/win32/dialog.h"
#include "platform/win32/path.h"
#include "tests/support/Instalacao.h"
#include "tests/support/UsuarioSimulado.h"

class TelaAjuda : public ::testing::Test {
 protected:
  static constexpr int kNome = 101;
  static constexpr int kQuantidade = 102;
  static constexpr const char* kPrograma = "test_controls_help";

  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ASSERT_EQ(msxml_.Register(), S_OK);
    ASSERT_EQ(RegisterHtmlHelp(LocalHtmlHelp(), true), S_OK);
    instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Ajuda", DiretorioAjuda());
    DialogTemplate tela = {"Ajuda", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 200, 80, "", 0};
    tela.items = {
        {kNome, "Edit", "", 10, 8, 100, 16, WS_VISIBLE | WS_TABSTOP, 0},
        {kQuantidade, "Edit", "", 10, 32, 100, 16, WS_VISIBLE | WS_TABSTOP, 0},
    };
    RegisterDialogTemplate(Instancia(), 700, tela);
    tela_ = CreateDialogParamA(Instancia(), MAKEINTRESOURCEA(700), nullptr, &Procedimento, 0);
    ASSERT_NE(tela_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(tela_);
    CoUninitialize();
  }

  // The library's location as the family's installation writes it: "<directory>\AjudaHtml.dll".
  static std::string LocalHtmlHelp() {
    const std::string biblioteca = SystemPathOf(AJUDA_HTML);
    return biblioteca.substr(0, biblioteca.rfind('\\') + 1) + "AjudaHtml.dll";
  }

  std::string DiretorioAjuda() const { return instalacao_.dir().windows_path() + "ajuda\\"; }
  void EscreveMapa(const std::string& xml) const { instalacao_.dir().Write("ajuda/PP.ContextHelp", xml); }

  // F1 on the field; what AjudaContexto answered.
  int F1(int campo) {
    resultado_ = -1;
    SetFocus(GetDlgItem(tela_, campo));
    usuario_.Tecla(VK_F1);
    return resultado_;
  }

  // This program's screens belong to its own module: their windows carry its instance.
  static HINSTANCE Instancia() {
    static char modulo_teste;
    return reinterpret_cast<HINSTANCE>(&modulo_teste);
  }

  static INT_PTR Procedimento(HWND, UINT mensagem, WPARAM, LPARAM lParam) {
    if (mensagem != WM_HELP) return FALSE;
    resultado_ = AjudaContexto(reinterpret_cast<const HELPINFO*>(lParam), "PP");
    return TRUE;
  }

  static inline int resultado_ = -1;
  TestClock relogio_;
  Instalacao instalacao_;
  MsxmlStandIn msxml_;
  UsuarioSimulado usuario_{relogio_};
  HWND tela_ = nullptr;
};
