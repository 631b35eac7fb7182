/*
 * Sets up a fresh company for the report benches, runs a report object against it and compares the
 * time per record at two sizes. Constructing EmpresaRelatorioBench pins the clock, starts the
 * sessions, seeds the family's records and the module's masters, and creates the output directory.
 * A bench then saves a layout with GravaLayoutBench before RodaRelatorioBench, since the report is
 * prepared with that layout's name. Failures go to Falha with the failing step and its result.
 */
#include "bench/RelatorioBench.h"

#include <cstdio>
#include <filesystem>

#include "access/CPPBufferDados.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVData.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorio.h"

// The same day is pinned by FixaRelogio in the constructor below and its month by kMesAnoBench, so
// the three change together.
uint16_t DiaBench() { return QVMontaData(15, 1, 2020); }

// Widens each char to one UTF-16 unit without decoding, so the text must be ASCII. The caller
// frees the result with SysFreeString.
BSTR TextoLargo(const std::string& texto) {
  const std::u16string largo(texto.begin(), texto.end());
  return SysAllocString(largo.c_str());
}

void GravaLayoutBench(const std::string& raiz, const char* codigo, const std::vector<uint16_t>& colunas) {
  std::filesystem::create_directories(raiz + "/relatorios");
  GravaValorRegistro("SOFTWARE\\QV Rivovoda", "Relatorios", SystemPathOf(raiz + "/relatorios") + "\\");
  LayoutRelatorio layout;
  // RodaRelatorioBench passes this same name to Prepara.
  layout.nome = "Bench";
  layout.colunas = colunas;
  if (!CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout)) Falha("GravaLayoutRelatorio", 0);
}

void SemeiaFamiliaBench(uint32_t produtos) {
  CadastroProdutosDF c;
  // Pointers start at kProdutoBench: with 1 and three products they are 1, 2 and 3, coded P1, P2
  // and P3.
  for (uint32_t ponteiro = kProdutoBench; ponteiro < kProdutoBench + produtos; ++ponteiro) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = static_cast<int32_t>(ponteiro);
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "P%u", ponteiro);
    std::strcpy(produto.szNome, "Produto");
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, ponteiro, 1, {}});
  }
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  std::strcpy(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  c.unidades = {unidade};
  // Any non-zero result stops the bench here, success codes such as S_FALSE included.
  if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, c)) Falha("GravaCadastroProdutosDF", hr);
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kFilialBench;
  std::strcpy(filial.szCodigo, "1");
  if (const HRESULT hr = ServidorFiliais::GravaEmpresa(EmpresaBench::kEmpresa, "Bench")) Falha("GravaEmpresa", hr);
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(EmpresaBench::kEmpresa, {filial})) Falha("GravaFiliais", hr);

  CPPBufferDados hub;
  // Takes the current session's number, so the sessions must be started before this function is
  // called.
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  std::strcpy(tipo.szCodigo, "T1");
  tipo.cAtivo = 'A';
  int32_t ponteiro = 0;
  if (const HRESULT hr = hub.GetITipoOP()->Grava(0, tipo, &ponteiro)) Falha("order type", hr);
  auto operacao = Zerado<_REG_VARMO_OPERACAO_PRODUCAOPS>();
  std::strcpy(operacao.szCodigo, "OPE");
  operacao.cTipoOperacao = 'O';
  operacao.cAtivo = 1;
  if (const HRESULT hr = hub.GetIOperacaoProducao()->Grava(0, operacao, &ponteiro)) Falha("operation", hr);
  hub.Finaliza();
}

void RodaRelatorioBench(const char* codigo, CPPRelatorio& relatorio, TQVBaseParaDados& dados,
                        const std::string& saida) {
  BSTR arquivo = TextoLargo(saida);
  BSTR empresa = TextoLargo("Bench");
  BSTR layout = TextoLargo("Bench");
  relatorio.Prepara(EmpresaBench::Sessao(), arquivo, empresa, layout);
  const int32_t hr = relatorio.Executa(&dados);
  // The strings are released only after Executa returns, so they outlive the whole run.
  SysFreeString(arquivo);
  SysFreeString(empresa);
  SysFreeString(layout);
  if (hr != 0) {
    // The builder's last calls tell where the report stopped.
    const std::vector<std::string> transcricao = CadastroRelatorios::Transcricao();
    // Starts at the fifth call from the end: 8 calls start at index 3. With 5 or fewer it starts
    // at 0, as the unsigned subtraction would wrap.
    for (size_t i = transcricao.size() > 5 ? transcricao.size() - 5 : 0; i < transcricao.size(); ++i)
      std::printf("  %s\n", transcricao[i].c_str());
    Falha(codigo, hr);
  }
  // Cleared after a success so that a later failure prints only its own run's calls.
  CadastroRelatorios::LimpaTranscricao();
}

namespace {

char** ArgvDe(const char* programa) {
  // Static because the returned pointer is used after the function ends; each call overwrites the
  // same slot.
  static char* argv[1];
  argv[0] = const_cast<char*>(programa);
  return argv;
}

}  // namespace

EmpresaRelatorioBench::EmpresaRelatorioBench(const char* programa) : empresa(1, ArgvDe(programa)) {
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  raiz = DiretorioDoBench(1, nullptr);
  saida = SystemPathOf(raiz) + "\\relatorio";
}

// The body runs before the members are destroyed, so the directory goes while the company still
// exists.
EmpresaRelatorioBench::~EmpresaRelatorioBench() { std::filesystem::remove_all(raiz); }

int ComparaTamanhosBench(int argc, char** argv, int indice, uint32_t menor, uint32_t maior, uint32_t maximo,
                         const std::vector<RelatorioComparadoBench>& relatorios,
                         const std::function<std::vector<double>(uint32_t)>& mede) {
  menor = ContagemDoArgumento(argc, argv, indice, menor, maximo, "smaller size");
  maior = ContagemDoArgumento(argc, argv, indice + 1, maior, maximo, "larger size");
  const std::vector<double> a = mede(menor);
  const std::vector<double> b = mede(maior);
  // Results pair with the reports by index, so mede must answer at least one figure per report.
  // For example, 2 ms per order at the smaller size and 3 ms at the larger print x1.50.
  for (size_t i = 0; i < relatorios.size(); ++i) {
    const RelatorioComparadoBench& r = relatorios[i];
    std::printf("%s: %u vs %u %s, time per %s x%.2f\n", r.codigo, maior, menor, r.registros, r.umRegistro,
                b[i] / a[i]);
  }
  return 0;
}
