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

const char kLayoutDemo[] = "Padr\xE3o";

// The reports of QVPP_Relatorios that answer something other than E_NOTIMPL, with their tables.
const std::vector<ColunasRelatorioDemo> kRelatoriosDemo = {
    {"NCP", 101, 113},  // requirements
    {"PSF", 101, 106},  // products without a technical sheet
    {"PXP", 101, 120},  // planned versus produced
    {"IOP", 101, 117},  // inputs per order
    {"APN", 101, 125},  // follow-up of sales orders and requirements
};

namespace {

constexpr uint16_t kVersaoInterface = 64;
const char kModulo[] = "PP";

// Whether a generated file exists, and its Linux path.
bool Existe(const std::string& caminhoSistema, std::string& caminho) {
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
    for (uint16_t coluna = relatorio.usPrimeira; coluna <= relatorio.usUltima; ++coluna)
      layout.colunas.push_back(coluna);
    if (!CadastroRelatorios::GravaLayoutRelatorio(kModulo, relatorio.codigo, layout)) {
      saida << "  " << relatorio.codigo << ": the layout could not be written  FAILED\n";
      return E_FAIL;
    }
    const std::string arquivo = CadastroRelatorios::ArquivoLayouts(kModulo, relatorio.codigo);
    saida << "  " << relatorio.codigo << " columns " << relatorio.usPrimeira << "-" << relatorio.usUltima << ": "
          << arquivo << "\n";
    arquivos.push_back(arquivo);
  }
  return S_OK;
}

HRESULT RelatorioPSFDemo(const char* empresa, const char* nomeEmpresa, const std::string& nomeArquivo,
                         std::vector<std::string>& arquivos, std::ostream& saida) {
  arquivos.clear();
  saida << "Products without a technical sheet (PSF) of " << empresa << ", branch " << kDemoFilial
        << ", through QVPP_Relatorios:\n";
  IQVPP_Relatorios* relatorios = nullptr;
  HRESULT hr = Mostra(saida, "CoCreateInstance(QVPP_Relatorios)",
                      CoCreateInstance(CLSID_QVPP_Relatorios, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVPP_Relatorios,
                                       reinterpret_cast<void**>(&relatorios)));
  if (FAILED(hr)) return hr;

  _REG_VARMO_INICIALIZAPS sessao{};
  std::strncpy(sessao.szEmpresa, empresa, sizeof sessao.szEmpresa - 1);
  sessao.usUsuario = 1;
  sessao.lNumeroSessao = 1;
  sessao.cInicializarCompleto = 1;
  hr = Mostra(saida, "Inicializa(64)", relatorios->Inicializa(sessao, kVersaoInterface));
  if (SUCCEEDED(hr)) {
    _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS filtro{};
    filtro.usPonteiroFilial = kDemoFilial;
    filtro.cTipoProdutoServico = 'P';
    BSTR arquivo = TextoBSTR(nomeArquivo);
    BSTR nome = TextoBSTR(nomeEmpresa);
    BSTR layout = TextoBSTR(kLayoutDemo);
    hr = Mostra(saida, "RelatorioProdutoSemFichaTecnica", relatorios->RelatorioProdutoSemFichaTecnica(
                                                              arquivo, nome, layout, filtro));
    SysFreeString(arquivo);
    SysFreeString(nome);
    SysFreeString(layout);
  }
  relatorios->Release();
  if (FAILED(hr)) return hr;
  if (hr != S_OK) {
    saida << "  no product lacks a technical sheet: nothing written\n";
    return hr;
  }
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
