// The technical-sheet importer over files of 2,000 and 20,000 valid sheets of 10 processes with 5
// inputs each (61 lines a sheet): reading, the look-ups of each field, the duplicate search, the
// rule's check of each sheet and the saves through the sheets class. Each run prints its lines per
// second, and the last line the ratio of the two rates (1 when the import grows linearly with the
// file; the duplicate search is a hash of the keys, so it must not make the larger file slower).
//
// The base system's stand-ins read their tables whole on every call, so the master data is the
// same small set for every size and the sheets' keys differ by grade items only: products CAMISA1
// to CAMISA4, each with three grids of 28 items ("1" to "28"), give 4 x 28^3 = 87,808 distinct
// keys over flow FA at branch F01. The inputs are products INS1 to INS5 (no grids, unit UN of 2
// decimals) at location ALM, whose storage group 12 belongs to branch F01; processes P01 to P10
// make flow FA. Each size runs in a fresh company "BENCH" (the second import would otherwise meet
// the first one's sheets, 101), seeded with the layout "Padrao" of "PP"/"FTP" ('G', 'P', 'I' and
// 'T' fields in the columns after the letter). The seeding and the file are written before the
// timing starts; the time of the saves is also shown apart, and the sheets stored afterwards are
// counted.
//
// Usage: bench_importacao_fichas [smaller sheets] [larger sheets] [directory] (default 2000 and
// 20000). The directory (default: a fresh one under TMPDIR or /tmp) holds a registry file of its
// own and the company's directory; all of it is removed at the end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/CPPBufferDados.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/ImportadorMedido.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "rules/importacao/CPPImportacaoFichaTecnica.h"

namespace {

constexpr int kProdutosFicha = 4;
constexpr int kItensGrade = 28;
constexpr uint32_t kMaximoFichas = kProdutosFicha * kItensGrade * kItensGrade * kItensGrade;
constexpr int kProcessos = 10;
constexpr int kInsumos = 5;
constexpr uint32_t kLinhasFicha = 1 + kProcessos * (1 + kInsumos);
constexpr uint16_t kFilial = 1;

template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  std::memset(campo, 0, N);
  std::memcpy(campo, texto, std::min(std::strlen(texto), N - 1));
}

template <class T>
T Zerado() {
  T registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  return registro;
}

// Grids 1 to 3 of CAMISA1 ... grids 10 to 12 of CAMISA4: 28 items each, item n coded "n".
uint16_t Grade(int produto, int k) { return static_cast<uint16_t>(3 * produto + k + 1); }

void SemeiaProdutos() {
  CadastroProdutosDF cadastro;
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  Texto(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  cadastro.unidades = {unidade};
  int32_t ponteiro = 0;
  auto produto = [&](const std::string& codigo) -> _REG_PRODUTOPS& {
    auto registro = Zerado<_REG_PRODUTOPS>();
    registro.lPonteiroProduto = ++ponteiro;
    Texto(registro.szCodigo, codigo.c_str());
    registro.cTipo = 'P';
    registro.iPonteiroUnidadeMedidaEstoque = 1;
    registro.cQuantidadeCasasDecimaisEstoque = 2;
    cadastro.produtos.push_back(registro);
    // Price table 1 is the settings' table of products.
    cadastro.precos.push_back({'P', 0, static_cast<uint32_t>(ponteiro), 1, {}});
    return cadastro.produtos.back();
  };
  for (int p = 0; p < kProdutosFicha; ++p) {
    _REG_PRODUTOPS& camisa = produto("CAMISA" + std::to_string(p + 1));
    camisa.iPonteiroGrade1 = Grade(p, 0);
    camisa.iPonteiroGrade2 = Grade(p, 1);
    camisa.iPonteiroGrade3 = Grade(p, 2);
    for (int k = 0; k < 3; ++k) {
      for (uint16_t item = 1; item <= kItensGrade; ++item) {
        ItemGradeDF registro{};
        registro.iGrade = Grade(p, k);
        registro.regItem.iPosicao = item;
        Texto(registro.regItem.szCodigoItemGrade, std::to_string(item).c_str());
        cadastro.itensGrade.push_back(registro);
      }
    }
  }
  for (int i = 1; i <= kInsumos; ++i) produto("INS" + std::to_string(i));
  if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, cadastro)) Falha("GravaCadastroProdutosDF", hr);
}

// Location ALM of branch F01 in storage group 12 of the same branch.
void SemeiaLocal() {
  CadastroEstoqueES cadastro;
  LocalES local{};
  local.iPonteiroFilial = kFilial;
  Texto(local.regLocal.szCodigo, "ALM");
  Texto(local.regLocal.szClassificacao, "12.1");
  cadastro.locais = {local};
  auto grupo = Zerado<_REG_ES_GRUPO_ARMAZENAGEMPS>();
  Texto(grupo.szCodigo, "12");
  grupo.iPonteiroFilial = kFilial;
  cadastro.grupos = {grupo};
  if (const HRESULT hr = GravaCadastroEstoqueES(EmpresaBench::kEmpresa, cadastro)) Falha("GravaCadastroEstoqueES", hr);
}

// Processes P01 to P10 and flow FA through them, saved through the module's classes.
void SemeiaFluxo(CPPBufferDados& hub) {
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas;
  IQVPP_Processo* processos = hub.GetIProcesso();
  if (!processos) Falha("the processes' class", hub.GetHR());
  for (int p = 1; p <= kProcessos; ++p) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "P%02d", p);
    Texto(processo.szDescricao, "Processo");
    processo.cAtivo = 'A';
    int32_t ponteiro = 0;
    if (const HRESULT hr = processos->Grava(0, processo, &ponteiro)) Falha("the processes' Grava", hr);
    etapas.push_back({ponteiro, 1, {}});
  }
  IQVPP_FluxoProcesso* fluxos = hub.GetIFluxoProcesso();
  if (!fluxos) Falha("the flows' class", hub.GetHR());
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  Texto(fluxo.szCodigo, "FA");
  Texto(fluxo.szDescricao, "Fluxo");
  fluxo.cAtivo = 'A';
  fluxo.usQtdProcessos = kProcessos;
  fluxo.pregProcessos = etapas.data();
  int32_t ponteiro = 0;
  if (const HRESULT hr = fluxos->GravaFluxo(0, fluxo, &ponteiro)) Falha("GravaFluxo", hr);
}

// Every field of the four letters in the column after the letter: 1001 in column 2, and so on.
void SemeiaLeiaute() {
  const LeiauteImportacao leiaute = LeiauteEmColunas(
      "Padrao", {{'G', 1001, 1010}, {'P', 2001, 2007}, {'I', 3001, 3009}, {'T', 4001, 4003}}, "Campo ");
  if (!GravaLeiauteImportacao(EmpresaBench::kEmpresa, "PP", "FTP", leiaute)) Falha("GravaLeiauteImportacao", 0);
}

void Semeia() {
  const std::string empresa = EmpresaBench::kEmpresa;
  if (const HRESULT hr = ServidorFiliais::GravaEmpresa(empresa, "Bench Ltda")) Falha("GravaEmpresa", hr);
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kFilial;
  Texto(filial.szCodigo, "F01");
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(empresa, {filial})) Falha("GravaFiliais", hr);
  SemeiaProdutos();
  SemeiaLocal();
  SemeiaLeiaute();
  CPPBufferDados hub;
  hub.Inicializa(empresa.c_str(), EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  SemeiaFluxo(hub);
  hub.Finaliza();
}

// `quantidade` valid sheets of distinct keys (sheet i: product i / 28^3, then its grade items by the
// digits of i in base 28), in a file of the company's directory; its path.
CString GravaArquivoFichas(const CString& diretorio, uint32_t quantidade) {
  std::string texto;
  texto.reserve(static_cast<size_t>(quantidade) * kLinhasFicha * 36);
  char linha[128];
  for (uint32_t i = 0; i < quantidade; ++i) {
    const uint32_t produto = i / (kItensGrade * kItensGrade * kItensGrade);
    std::snprintf(linha, sizeof linha, "G;CAMISA%u;%u;%u;%u;;FA;F01;;A;P\r\n", produto + 1,
                  i / (kItensGrade * kItensGrade) % kItensGrade + 1, i / kItensGrade % kItensGrade + 1,
                  i % kItensGrade + 1);
    texto += linha;
    for (int p = 1; p <= kProcessos; ++p) {
      std::snprintf(linha, sizeof linha, "P;P%02d;Etapa %d;1,5;0;2,5;1,25;N\r\n", p, p);
      texto += linha;
      for (int k = 1; k <= kInsumos; ++k) {
        std::snprintf(linha, sizeof linha, "I;INS%d;;;;%d,5;0,5;2;ALM;S\r\n", k, k);
        texto += linha;
      }
    }
  }
  const CString caminho = diretorio + "fichas.txt";
  GravaArquivo(caminho, std::vector<uint8_t>(texto.begin(), texto.end()));
  return caminho;
}


// The sheets stored in the company, counted through the sheets class.
uint32_t FichasGravadas() {
  CPPBufferDados hub;
  hub.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  IQVPP_FichaTecnica* fichas = hub.GetIFichaTecnica();
  if (!fichas) Falha("the sheets' class", hub.GetHR());
  _REG_VARMO_PONTEIROSPS lista{};
  if (const HRESULT hr = fichas->BuscaPonteiros(&lista)) Falha("the sheets' BuscaPonteiros", hr);
  const auto quantidade = static_cast<uint32_t>(lista.lQtd);
  CoTaskMemFree(lista.plPonteiro);
  hub.Finaliza();
  return quantidade;
}

// Lines per second of one import of `quantidade` sheets.
double Importa(const CString& arquivo, uint32_t quantidade) {
  const uint32_t linhas = quantidade * kLinhasFicha;
  ImportadorMedido<CPPImportacaoFichaTecnica> importador;
  const double segundos = ImportaMedido(importador, arquivo);
  if (const uint32_t gravadas = FichasGravadas(); gravadas != quantidade) Falha("sheets stored", gravadas);
  std::printf("import of %6u sheets, %8u lines %9.3f s %8.0f lines/s %7.1f sheets/s (saving %.3f s of it)\n",
              quantidade, linhas, segundos, linhas / segundos, quantidade / segundos, importador.segundosGravacao);
  std::fflush(stdout);
  return linhas / segundos;
}

uint32_t Quantidade(int argc, char** argv, int indice, uint32_t padrao) {
  return ContagemDoArgumento(argc, argv, indice, padrao, kMaximoFichas, "sheets (1 to 87808)");
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t quantidades[2] = {Quantidade(argc, argv, 1, 2000), Quantidade(argc, argv, 2, 20000)};
  // EmpresaBench takes its directory from argv[2]; ours is the third argument.
  char* argumentos[3] = {argv[0], argv[0], argc > 3 ? argv[3] : nullptr};
  const int nArgumentos = argc > 3 ? 3 : 1;
  double taxas[2] = {};
  for (int i = 0; i < 2; ++i) {
    EmpresaBench empresa(nArgumentos, argumentos);
    empresa.IniciaSessoes();
    Semeia();
    const CString arquivo = GravaArquivoFichas(empresa.Diretorio(), quantidades[i]);
    taxas[i] = Importa(arquivo, quantidades[i]);
  }
  std::printf("lines per second, %u sheets over %u sheets: %.2f\n", quantidades[1], quantidades[0],
              taxas[1] / taxas[0]);
  return 0;
}
