/*
 * Runs the program from its command line: it starts COM, initialises the module with the class
 * table, then registers, unregisters or serves as the switch says. The module is ended only if its
 * initialisation succeeded, and COM is closed last in both cases.
 */
#include "server/VarmoPrograma.h"

#include "foundation/QVCom.h"
#include "platform/com/apartment.h"
#include "foundation/QVRelogio.h"
#include "server/CPPModulo.h"
#include "server/PPTabelaClasses.h"

PPComandoServidor PPComandoLinha(const char* szLinha) {
  for (const char* c = szLinha; *c; ++c) {
    // Each dash or slash is tried as the start of a switch, so those inside the path do no harm.
    // The whole rest of the line must match, ignoring case: "varmo -regserver" registers, "varmo
    // -regserver x" runs the server.
    if (*c != '-' && *c != '/') continue;
    const CString resto = c + 1;
    if (resto.CompareNoCase("UnregServer") == 0) return PPComandoServidor::kDesregistra;
    if (resto.CompareNoCase("RegServer") == 0) return PPComandoServidor::kRegistra;
  }
  return PPComandoServidor::kExecuta;
}

CString PPCaminhoPrograma(const char* szLinha) {
  const CString linha = szLinha;
  if (linha.IsEmpty()) return linha;
  if (linha[0] == '"') {
    const int fim = linha.Find('"', 1);
    // For "a b" -x with its quotes, fim is 4 and Mid(1, 3) gives a b. Without a closing quote the
    // rest of the line is the path.
    return fim < 0 ? linha.Mid(1) : linha.Mid(1, fim - 1);
  }
  const int fim = linha.FindOneOf(" \t");
  return fim < 0 ? linha : linha.Left(fim);
}

namespace {

HRESULT ExecutaComando(CPPModulo& modulo, const char* szLinhaComando) {
  const CString caminho = PPCaminhoPrograma(szLinhaComando);
  switch (PPComandoLinha(szLinhaComando)) {
    case PPComandoServidor::kDesregistra:
      modulo.DesregistraServidor(caminho);
      return S_OK;
    case PPComandoServidor::kRegistra:
      return modulo.RegistraServidor(caminho);
    case PPComandoServidor::kExecuta:
      modulo.ExecutaServidor();
      return S_OK;
  }
  return S_OK;
}

}  // namespace

// A run that runs out of memory anywhere ends with the module as before it (Termina), so that the
// next activation starts a whole new run.
int VarmoExecuta(const char* szLinhaComando) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  QVInicializaSegurancaCOM();
  CPPModulo& modulo = PPModulo();
  HRESULT hr = modulo.Inicializa(kPPClassesVarmo, kQuantidadeClassesVarmo, kPPBibliotecaVarmo);
  if (SUCCEEDED(hr)) {
    hr = QVHresultDaChamada([&] { return ExecutaComando(modulo, szLinhaComando); });
    modulo.Termina();
  }
  CoUninitialize();
  return hr;
}

bool VinculaServidorVarmo() { return LinkLocalServer(kPPNomeModuloVarmo, &VarmoExecuta); }
