/*
 * Writes report layouts to disk and then has the COM server QVPP_Relatorios produce two reports,
 * logging each step to a stream. GravaLayoutsDemo expands the column ranges of kRelatoriosDemo and
 * stores each list under the name kLayoutDemo, the same name the reports later pass to the server,
 * so the layouts belong first. RelatorioPSFDemo and RelatorioAPIDemo each fill a filter and hand a
 * lambda to RelatorioDemo, which owns the shared sequence: create, initialise, call, release, then
 * check the files. Failures come back as an HRESULT.
 */
#include "demo/RelatoriosDemo.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "demo/SaidaDemo.h"
#include "demo/SementeDemo.h"
#include "foundation/QVCaminho.h"
#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path.h"
#include "server/idl/Varmo.h"

// Byte E3 is "ã" in Windows-1252. The hex escape ends at "o" only because that is no hex digit; a
// letter from a to f there would be absorbed into it.
const char kLayoutDemo[] = "Padr\xE3o";

// The reports of QVPP_Relatorios that answer something other than E_NOTIMPL, with their tables.
const std::vector<ColunasRelatorioDemo> kRelatoriosDemo = {
    {"NCP", {{101, 113}}},                          // requirements
    {"PSF", {{101, 106}}},                          // products without a technical sheet
    {"PXP", {{101, 120}}},                          // planned versus produced
    {"IOP", {{101, 117}}},                          // inputs per order
    {"APN", {{101, 125}}},                          // follow-up of sales orders and requirements
    {"API", {{101, 129}, {201, 227}}},              // in-house production reports
    {"APE", {{101, 107}, {201, 227}, {301, 306}, {401, 413}}},  // outsourced production reports
    {"APR", {{101, 123}, {201, 206}, {301, 304}, {402, 406}, {501, 502}, {601, 611}, {701, 724}}},  // resources
};

namespace {

constexpr uint16_t kVersaoInterface = 64;
const char kModulo[] = "PP";

// Whether a generated file exists, and its Linux path.
bool Existe(const std::string& caminhoSistema, std::string& caminho) {
  // Set before the existence test, so the caller can name the path even when the file is missing.
  caminho = ResolvePath(caminhoSistema).path;
  return QVExisteArquivo(caminhoSistema.c_str());
}

}  // namespace

HRESULT GravaLayoutsDemo(std::vector<std::string>& arquivos, std::ostream& saida) {
  arquivos.clear();
  saida << "Report layouts \"" << Utf8FromAnsi(kLayoutDemo) << "\" (every column):\n";
  for (const ColunasRelatorioDemo& relatorio : kRelatoriosDemo) {
    LayoutRelatorio layout;
    layout.nome = kLayoutDemo;
    std::string faixas;
    for (const auto& [usPrimeira, usUltima] : relatorio.faixas) {
      // Both ends are included: 201 to 227 adds 27 columns. The counter is 16 bits wide, so a
      // range must end below 65535 for the loop to stop.
      for (uint16_t coluna = usPrimeira; coluna <= usUltima; ++coluna) layout.colunas.push_back(coluna);
      // Text for the log only; API gives "101-129, 201-227".
      faixas += (faixas.empty() ? "" : ", ") + std::to_string(usPrimeira) + "-" + std::to_string(usUltima);
    }
    // A failure stops the run, and `arquivos` keeps the paths of the layouts already written.
    if (!CadastroRelatorios::GravaLayoutRelatorio(kModulo, relatorio.codigo, layout)) {
      saida << "  " << relatorio.codigo << ": the layout could not be written  FAILED\n";
      return E_FAIL;
    }
    const std::string arquivo = CadastroRelatorios::ArquivoLayouts(kModulo, relatorio.codigo);
    saida << "  " << relatorio.codigo << " columns " << faixas << ": " << arquivo << "\n";
    arquivos.push_back(arquivo);
  }
  return S_OK;
}

namespace {

// One report of `empresa` through QVPP_Relatorios in the layout kLayoutDemo: `chamada` calls the
// report method with the file name, the company name and the layout; `nada` says what a report
// without lines means. Prints each HRESULT and the paths written.
template <class Chamada>
HRESULT RelatorioDemo(const char* empresa, const char* nomeEmpresa, const std::string& nomeArquivo,
                      const char* metodo, const char* nada, Chamada chamada, std::vector<std::string>& arquivos,
                      std::ostream& saida) {
  arquivos.clear();
  IQVPP_Relatorios* relatorios = nullptr;
  HRESULT hr = Mostra(saida, "CoCreateInstance(QVPP_Relatorios)",
                      CoCreateInstance(CLSID_QVPP_Relatorios, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVPP_Relatorios,
                                       reinterpret_cast<void**>(&relatorios)));
  if (FAILED(hr)) return hr;

  _REG_VARMO_INICIALIZAPS sessao{};
  // Copies at most size minus one bytes; the zeroed struct supplies the terminator, and a longer
  // company code is cut.
  std::strncpy(sessao.szEmpresa, empresa, sizeof sessao.szEmpresa - 1);
  sessao.usUsuario = 1;
  sessao.lNumeroSessao = 1;
  sessao.cInicializarCompleto = 1;
  hr = Mostra(saida, "Inicializa(64)", relatorios->Inicializa(sessao, kVersaoInterface));
  // When Inicializa fails, its HRESULT stays in hr and the report is not called, but control still
  // reaches Release.
  if (SUCCEEDED(hr)) {
    BSTR arquivo = TextoBSTR(nomeArquivo);
    BSTR nome = TextoBSTR(nomeEmpresa);
    BSTR layout = TextoBSTR(kLayoutDemo);
    hr = Mostra(saida, metodo, chamada(relatorios, arquivo, nome, layout));
    // The three strings belong to this function, so they are freed whatever the call returned.
    SysFreeString(arquivo);
    SysFreeString(nome);
    SysFreeString(layout);
  }
  // Released ahead of the result checks, so that every return below leaves no reference held.
  relatorios->Release();
  if (FAILED(hr)) return hr;
  // A success code other than S_OK means an empty report: 99 prints as 0x00000063, passes the
  // FAILED test and is returned here without looking for files.
  if (hr != S_OK) {
    saida << "  " << nada << ": nothing written\n";
    return hr;
  }
  // S_OK alone is not taken as proof: both files must exist. If only ".txt" is missing, the
  // ".html" path is already in `arquivos` when E_FAIL is returned.
  for (const char* extensao : {".html", ".txt"}) {
    std::string caminho;
    if (!Existe(nomeArquivo + extensao, caminho)) {
      saida << "  " << caminho << " was not written  FAILED\n";
      return E_FAIL;
    }
    saida << "  " << caminho << "\n";
    arquivos.push_back(caminho);
  }
  return S_OK;
}

}  // namespace

HRESULT RelatorioPSFDemo(const char* empresa, const char* nomeEmpresa, const std::string& nomeArquivo,
                         std::vector<std::string>& arquivos, std::ostream& saida) {
  saida << "Products without a technical sheet (PSF) of " << empresa << ", branch " << kDemoFilial
        << ", through QVPP_Relatorios:\n";
  // Fields not set below stay zero.
  _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS filtro{};
  filtro.usPonteiroFilial = kDemoFilial;
  filtro.cTipoProdutoServico = 'P';
  // The lambda holds `filtro` by reference, which works because RelatorioDemo calls it before
  // returning.
  return RelatorioDemo(
      empresa, nomeEmpresa, nomeArquivo, "RelatorioProdutoSemFichaTecnica", "no product lacks a technical sheet",
      [&](IQVPP_Relatorios* r, BSTR a, BSTR n, BSTR l) { return r->RelatorioProdutoSemFichaTecnica(a, n, l, filtro); },
      arquivos, saida);
}

HRESULT RelatorioAPIDemo(const char* empresa, const char* nomeEmpresa, const std::string& nomeArquivo,
                         std::vector<std::string>& arquivos, std::ostream& saida) {
  saida << "In-house production reports (API) of " << empresa << ", through QVPP_Relatorios:\n";
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  // The one field set; unlike the PSF filter, no branch is given here.
  filtro.cProcessoInterno = 1;
  return RelatorioDemo(
      empresa, nomeEmpresa, nomeArquivo, "RelatorioApontamentoInterno", "no in-house report is listed",
      [&](IQVPP_Relatorios* r, BSTR a, BSTR n, BSTR l) { return r->RelatorioApontamentoInterno(a, n, l, filtro); },
      arquivos, saida);
}
