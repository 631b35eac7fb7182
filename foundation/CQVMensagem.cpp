/*
 * Builds the text shown for an error from two sources, a system's message catalogue and the
 * operating system's description of an error code. QVMostraMensagem reads the catalogue, passes
 * the result to QVTextoCompletoErro for the fallback and the operating system's part, and shows
 * the box. No message is kept between calls.
 */
#include "foundation/CQVMensagem.h"

#include <string>

#include "foundation/QVCaminho.h"
#include "foundation/QVInstalacao.h"
#include "foundation/QVSistema.h"
#include "platform/family/comum/CatalogoMensagens.h"
#include "platform/win32/codepage.h"
#include "platform/win32/errortext.h"
#include "platform/win32/messagebox.h"

namespace {

CString TextoSO(int erro, DWORD flagsExtras) {
  char buffer[256] = {};
  // IGNORE_INSERTS is needed because no arguments are passed, and a system text holding %1 would
  // otherwise fail. A text too long for the 256 bytes gives 0 and so counts as none.
  DWORD tamanho = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | flagsExtras, nullptr,
                                 static_cast<DWORD>(erro), 0, buffer, sizeof buffer, nullptr);
  return tamanho ? CString(buffer) : CString();
}

}  // namespace

CString QVLeMensagem(int numero, int sistema) {
  CString nome;
  nome.Format("QV%sMens.txt", static_cast<const char*>(QVGetCodigoSistema(sistema)));
  CString caminho = QVConcatenaCaminho(QVGetDiretorioMensagens(), nome);
  std::string texto;
  if (!LeMensagemCatalogo(caminho, numero, texto)) {
    CString aviso;
    aviso.Format("Não foi possível abrir o arquivo texto de Mensagens %s. Caso o caminho esteja correto, atualize o arquivo."_ansi,
                 static_cast<const char*>(caminho));
    MessageBoxA(nullptr, aviso, "Erro", MB_OK | MB_ICONWARNING);
    return CString();
  }
  return CString(texto);
}

CString QVTextoCompletoErro(const CString& texto, int numero, int erroSO, bool bTextoSOCurto) {
  CString completo = texto;
  // An empty text with numero 12 ends in "Código (12)", also when QVLeMensagem has already shown
  // its own warning.
  if (completo.IsEmpty()) completo.Format("Erro desconhecido encontrado. Código (%d)"_ansi, numero);
  CString textoSO = erroSO ? TextoSO(erroSO, bTextoSOCurto ? FORMAT_MESSAGE_MAX_WIDTH_MASK : 0) : CString();
  if (textoSO.IsEmpty()) return completo;
  CString detalhe;
  detalhe.Format("\nErro do SO: %d - %s", erroSO, static_cast<const char*>(textoSO));
  return completo + detalhe;
}

int QVMostraMensagem(int numero, int sistema, int erroSO, UINT estilo) {
  CString texto = QVTextoCompletoErro(QVLeMensagem(numero, sistema), numero, erroSO, true);
  return MessageBoxA(nullptr, texto, QVGetTituloSistema(sistema), estilo);
}

CString QVTextoErroSO(int erro) { return TextoSO(erro, 0); }
