// qvfluxo: the module's daily flow on the companies DEMO and ANTIGA of the local installation
// (QV_REGISTRY), run after "Varmo /RegServer" through the server's COM classes, with the family's
// stand-ins and the history service served from inside this process: the master data, an order of
// 10 shirts, the report of its first process, the value of its entry and the report of its last
// process that posts it, the reads of what was reported and the removal of the last report
// (FluxoPrincipal.h), each step printed with its HRESULT and what it changed, the average unit
// costs among it. On ANTIGA, which the run upgraded, the master data are its own and its orders are
// listed first. Exits with 1 at the first failure.
#include <cstdio>
#include <iostream>

#include "demo/FluxoPrincipal.h"
#include "demo/SementeAntiga.h"
#include "demo/SementeDemo.h"
#include "foundation/QVRelogio.h"
#include "platform/com/apartment.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/win32/clock.h"
#include "platform/win32/msgqueue.h"
#include "server/VarmoPrograma.h"

namespace {

// The upgraded company's orders were emitted in the installation's month and the month before.
constexpr uint16_t kDiasConsultados = 62;

// The orders of the upgraded company's two months as a client lists them, before the day's order.
HRESULT ConsultaAntiga(const ParametrosFluxo& parametros) {
  std::cout << "The upgraded orders of company " << kAntigaEmpresa << " and their reports:\n";
  ObjetosFluxo objetos;
  if (HRESULT hr = objetos.Cria(parametros, std::cout); FAILED(hr)) return hr;
  return PassoComRelogio(std::cout, [&] {
    const uint16_t hoje = QVGetDataAtual(false);
    std::vector<OrdemConsultada> ordens;
    return ConsultaOrdensFluxo(objetos, static_cast<uint16_t>(hoje - kDiasConsultados), hoje, ordens, std::cout);
  });
}

HRESULT Fluxo() {
  ServidoresFamilia familia;
  StandInHistorico historico;
  if (HRESULT hr = historico.Register(); FAILED(hr)) return hr;
  if (HRESULT hr = familia.Registra(); FAILED(hr)) return hr;
  std::cout << "The daily flow, company DEMO, user 1, session 1:\n";
  ResultadoFluxo resultado;
  if (HRESULT hr = ExecutaFluxo(ParametrosFluxoDemo("DEMO"), resultado, std::cout); FAILED(hr)) return hr;
  const ParametrosFluxo antiga = ParametrosFluxoAntiga();
  if (HRESULT hr = ConsultaAntiga(antiga); FAILED(hr)) return hr;
  std::cout << "The daily flow, company " << kAntigaEmpresa << " on its upgraded records, user 1, session 1:\n";
  return ExecutaFluxo(antiga, resultado, std::cout);
}

}  // namespace

int main() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  VinculaServidorVarmo();
  const HRESULT hr = Fluxo();
  std::cout.flush();
  if (FAILED(hr)) fprintf(stderr, "qvfluxo: the flow stopped with 0x%08X\n", static_cast<unsigned>(hr));
  // The server started for the flow's objects would end 5 s after the last one; stop it now.
  if (const DWORD execucao = LocalServerRunThread(kPPNomeModuloVarmo)) PostThreadMessageA(execucao, WM_QUIT, 0, 0);
  WaitForLocalServerRunEnd(kPPNomeModuloVarmo, INFINITE);
  CoUninitialize();
  return FAILED(hr) ? 1 : 0;
}
