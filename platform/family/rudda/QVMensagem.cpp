/*
 * Shows a module's numbered text in a message box that has no owner window. An empty catalogue
 * text counts as missing, so the box does not open blank.
 */
#include "platform/family/rudda/QVMensagem.h"

#include <string>

#include "platform/family/comum/CatalogoMensagens.h"
#include "platform/family/comum/DiretorioModulo.h"
#include "platform/win32/codepage.h"

int QVMensagem(int numero, const char* modulo, UINT estilo) {
  const std::string caminho = DiretorioInstalacao("Mensagens") + "QV" + modulo + "Mens.txt";
  std::string texto;
  if (!LeMensagemCatalogo(caminho.c_str(), numero, texto) || texto.empty()) {
    texto = "Mensagem " + std::to_string(numero) + " do módulo "_ansi + modulo +
            " não encontrada."_ansi;
  }
  return MessageBoxA(nullptr, texto.c_str(), "Atenção"_ansi, estilo);
}
