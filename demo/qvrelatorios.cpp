// qvrelatorios <directory>: the reports of the local installation in <directory> (QV_REGISTRY), run
// after "Varmo /RegServer" and qvfluxo: writes the layout "Padrão" of every report the server builds,
// with all of its columns, to the installation's report-definitions directory, then makes the
// report of DEMO's products without a technical sheet and the listing of its in-house production
// reports (those qvfluxo left) through QVPP_Relatorios into <directory>/relatorios-gerados/DEMO_PSF
// and DEMO_API (.html and .txt), with the family's stand-ins and the history service served from
// inside this process (RelatoriosDemo.h). Prints each path written; exits with 1 when a layout or a
// report fails.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "demo/RelatoriosDemo.h"
#include "foundation/QVCaminho.h"
#include "platform/com/apartment.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/win32/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/path.h"
#include "server/VarmoPrograma.h"

namespace {

const char kEmpresa[] = "DEMO";
const char kRazaoSocial[] = "DEMO Industria e Comercio Ltda";

HRESULT Relatorios(const std::string& raiz) {
  std::vector<std::string> arquivos;
  if (HRESULT hr = GravaLayoutsDemo(arquivos, std::cout); FAILED(hr)) return hr;
  const std::string saida = raiz + "relatorios-gerados\\";
  if (!QVCriaDiretorio(saida.c_str())) return HRESULT_FROM_WIN32(GetLastError());
  ServidoresFamilia familia;
  StandInHistorico historico;
  if (HRESULT hr = historico.Register(); FAILED(hr)) return hr;
  if (HRESULT hr = familia.Registra(); FAILED(hr)) return hr;
  if (HRESULT hr = RelatorioPSFDemo(kEmpresa, kRazaoSocial, saida + kEmpresa + "_PSF", arquivos, std::cout);
      FAILED(hr))
    return hr;
  const HRESULT hr = RelatorioAPIDemo(kEmpresa, kRazaoSocial, saida + kEmpresa + "_API", arquivos, std::cout);
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: qvrelatorios <directory>\n");
    return 2;
  }
  std::string raiz = SystemPathOf(argv[1]);
  if (raiz.empty() || raiz.back() != '\\') raiz += '\\';
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  VinculaServidorVarmo();
  const HRESULT hr = Relatorios(raiz);
  std::cout.flush();
  if (FAILED(hr)) fprintf(stderr, "qvrelatorios: stopped with 0x%08X\n", static_cast<unsigned>(hr));
  // The server started for the report's object would end 5 s after the last one; stop it now.
  if (const DWORD execucao = LocalServerRunThread(kPPNomeModuloVarmo)) PostThreadMessageA(execucao, WM_QUIT, 0, 0);
  WaitForLocalServerRunEnd(kPPNomeModuloVarmo, INFINITE);
  CoUninitialize();
  return FAILED(hr) ? 1 : 0;
}
