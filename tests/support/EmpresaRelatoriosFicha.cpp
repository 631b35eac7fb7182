/*
 * Seeds a company with a small bill of materials and reads back the report made from it. SetUp
 * saves the two processes and their flow first, then the sheets that name them, and the stock
 * values last. GravaFicha turns the compact rows of kFichasFicha into the nested records the sheet
 * class takes. A test can then change the loss settings, save a layout, build a filter, run Relata
 * and compare the lines that TodasAsLinhas cuts out of the transcript.
 */
#include "tests/support/EmpresaRelatoriosFicha.h"

#include "platform/family/base/ProdutoDF.h"
#include "platform/family/estoque/ServidorEstoque.h"

namespace {

// Scales to 10^-8 and adds one half before the cast truncates: 12.5 becomes 1250000000, and 0.1,
// which has no exact binary form, becomes 10000000. Adding one half rounds correctly for values of
// zero or more, the only ones given here.
CY V8(double valor) { return CYDeInt64(static_cast<int64_t>(valor * 100000000.0 + 0.5)); }

struct ProdutoFichaTeste {
  int32_t ponteiro;
  const char* codigo;
  const char* nome;
  uint16_t unidade;  // 1 UN, 2 KG, 3 PC
  uint8_t casasEstoque;
  bool embalagem;
};

const std::vector<ProdutoFichaTeste> kProdutosFicha = {
    {EmpresaRelatoriosFicha::kMesa, "MESA", "Mesa", 1, 0, false},
    {EmpresaRelatoriosFicha::kTampo, "TAMPO", "Tampo", 1, 0, false},
    {EmpresaRelatoriosFicha::kPerna, "PERNA", "Perna", 1, 0, false},
    {EmpresaRelatoriosFicha::kMadeira, "MAD", "Madeira", 2, 3, false},
    {EmpresaRelatoriosFicha::kParafuso, "PAR", "Parafuso", 3, 2, false},
    {EmpresaRelatoriosFicha::kCaixa, "CX", "Caixa", 1, 0, true},
    {EmpresaRelatoriosFicha::kCicA, "CICA", "CicA", 1, 0, false},
    {EmpresaRelatoriosFicha::kCicB, "CICB", "CicB", 1, 0, false},
    {EmpresaRelatoriosFicha::kQuebrado, "QBR", "Quebrado", 1, 0, false},
};

}  // namespace

using E = EmpresaRelatoriosFicha;

// Saved in this order, so Mesa goes in before Tampo and Perna have sheets, and saving CicB closes
// the loop that CicA opened. Leaving breaks aside, one Mesa takes 4 Perna directly and 2 + 1
// through its Tampo, 7 in all, and 2 + 4 = 6 Caixa. Mesa's last number is the break of CORTE
// itself, 1000 for 10 %; the rows that omit it get 0.
const std::vector<FichaTeste> EmpresaRelatoriosFicha::kFichasFicha = {
    {kMesa, kFilial, {{kTampo, 10000}}, {{kPerna, 40000}, {kCaixa, 20000}}, 1000},
    {kTampo, kFilial, {{kPerna, 20000}, {kMadeira, 15000}}, {{kPerna, 10000}, {kCaixa, 40000}}},
    {kPerna, kFilial, {{kMadeira, 5000, 2000, kLocalALM, 725000000}}, {{kParafuso, 30000}}},
    {kCicA, kFilial2, {{kCicB, 20000}}, {{kMadeira, 10000}}},
    {kCicB, kFilial2, {{kCicA, 10000}}, {}},
};

// A failed ASSERT returns only from the function it stands in, so each helper is wrapped;
// otherwise SetUp would go on to save sheets with process and flow pointers still 0.
void EmpresaRelatoriosFicha::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  ASSERT_NO_FATAL_FAILURE(SemeiaProcessos());
  for (const FichaTeste& ficha : kFichasFicha) ASSERT_NO_FATAL_FAILURE(GravaFicha(ficha));
  ASSERT_NO_FATAL_FAILURE(SemeiaEstoque());
}

void EmpresaRelatoriosFicha::AjustaProdutos(CadastroProdutosDF& c) {
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  ::Texto(unidade.szCodigo, "PC");
  // Appended, so that the units already in the catalogue keep their places; kProdutosFicha refers
  // to this one as 3.
  c.unidades.push_back(unidade);
  for (const ProdutoFichaTeste& p : kProdutosFicha) {
    auto registro = Zerado<_REG_PRODUTOPS>();
    registro.lPonteiroProduto = p.ponteiro;
    registro.cTipo = 'P';
    registro.iPonteiroUnidadeMedidaEstoque = p.unidade;
    registro.cQuantidadeCasasDecimaisEstoque = p.casasEstoque;
    registro.cEmbalagem = p.embalagem;
    ::Texto(registro.szCodigo, p.codigo);
    ::Texto(registro.szNome, p.nome);
    c.produtos.push_back(registro);
    c.precos.push_back({'P', 0, static_cast<uint32_t>(p.ponteiro), 1, {}});
  }
}

void EmpresaRelatoriosFicha::SemeiaProcessos() {
  int32_t* ponteiros[] = {&corte_, &montagem_};
  const char* codigos[] = {"CORTE", "MONTAGEM"};
  for (int i = 0; i < 2; ++i) {
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    ::Texto(processo.szCodigo, codigos[i]);
    ::Texto(processo.szDescricao, codigos[i]);
    processo.cAtivo = 'A';
    ASSERT_EQ(hub_.GetIProcesso()->Grava(0, processo, ponteiros[i]), S_OK);
  }
  // Copies the values of corte_ and montagem_, so it has to come after the loop that saves both
  // processes. Its order is the order of the flow, and usQtdProcessos below must match its length.
  _REG_VARMO_FLUXO_PROCESSOPS etapas[] = {{corte_, 1, {}}, {montagem_, 1, {}}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  ::Texto(fluxo.szCodigo, "FM");
  ::Texto(fluxo.szDescricao, "Moveis");
  fluxo.cAtivo = 'A';
  fluxo.lPonteiroTipoOP = tipoOP_[0];
  fluxo.usQtdProcessos = 2;
  fluxo.pregProcessos = etapas;
  ASSERT_EQ(hub_.GetIFluxoProcesso()->GravaFluxo(0, fluxo, &fluxoFicha_), S_OK);
}

// Builds the record from the inside out, inputs, then processes, then the sheet, because each
// level points to an array of the level below. Those arrays are locals and must live until Grava
// returns. Index 0 is CORTE and index 1 MONTAGEM throughout.
void EmpresaRelatoriosFicha::GravaFicha(const FichaTeste& f) {
  std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS> insumos[2];
  const std::vector<InsumoFichaTeste>* origens[] = {&f.corte, &f.montagem};
  for (int p = 0; p < 2; ++p) {
    for (const InsumoFichaTeste& i : *origens[p]) {
      auto insumo = Zerado<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>();
      insumo.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(i.produto);
      insumo.vQuantidade = CYDeInt64(i.quantidade);
      insumo.vQtdComQuebra = CYDeInt64(i.quantidade);
      insumo.usPercentualQuebra = i.quebra;
      insumo.usPonteiroLocalEstocagem = i.local;
      insumo.v8ValorUnitario = CYDeInt64(i.v8Valor);
      insumo.cPermiteAlterar = p == 0;
      insumos[p].push_back(insumo);
    }
  }
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS processos[2];
  for (int p = 0; p < 2; ++p) {
    processos[p] = Zerado<_REG_VARMO_PROCESSO_FICHA_TECNICAPS>();
    processos[p].lPonteiroProcesso = p == 0 ? corte_ : montagem_;
    processos[p].vCapacidadeProdutiva = Unidades(10);
    // Only CORTE carries a cost, so the sheet's process costs come from one figure; MONTAGEM stays
    // at 0.
    processos[p].v8CustoProcesso = CYDeInt64(p == 0 ? f.custoCorte : 0);
    processos[p].cApontarPesoBruto = p == 0;
    processos[p].usPercentualQuebra = p == 0 ? f.quebraCorte : 0;
    ::Texto(processos[p].szDetalhe, p == 0 ? "Cortar" : "Montar");
    processos[p].usQuantidadeProdutos = static_cast<uint16_t>(insumos[p].size());
    // The address is taken only now that both vectors are full, since push_back may move their
    // elements. An empty list gives a null pointer with a count of 0, as for CicB's MONTAGEM.
    processos[p].pregProdutos = insumos[p].empty() ? nullptr : insumos[p].data();
  }
  auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
  ficha.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(f.produto);
  ficha.lPonteiroFluxoProcesso = fluxoFicha_;
  ficha.usPonteiroFilial = f.filial;
  ficha.cTipoProdutoServico = 'P';
  ficha.cAtivo = 'A';
  ficha.usQuantidadeProcessos = 2;
  ficha.pregProcessos = processos;
  int32_t ponteiro = 0;
  ASSERT_EQ(hub_.GetIFichaTecnica()->Grava(0, ficha, &ponteiro), S_OK) << f.produto;
}

void EmpresaRelatoriosFicha::SemeiaEstoque() {
  CadastroEstoqueES estoque;
  LocalES local{};
  local.iPonteiroFilial = kFilial;
  ::Texto(local.regLocal.szCodigo, "ALM");
  ::Texto(local.regLocal.szNome, "Almoxarifado");
  // Two copies, so both locations belong to kFilial; the second is then renamed. Their places give
  // the numbers used below and in kLocalALM: 1 for ALM, 2 for OLD.
  estoque.locais = {local, local};
  ::Texto(estoque.locais[1].regLocal.szCodigo, "OLD");
  ::Texto(estoque.locais[1].regLocal.szNome, "Antigo");
  struct Valor {
    int32_t produto;
    uint16_t filial, local;
    double primeiro, segundo;
  };
  std::vector<SaldoInicialES> saldos;
  // The rows share one quantity and differ in their values, so a value in a report tells which row
  // it came from: 99 can only be OLD's, 20 or 21 only the second branch's.
  for (const Valor& v : std::vector<Valor>{{kMadeira, kFilial, 1, 12.5, 13},
                                           {kMadeira, kFilial, 2, 99, 99},
                                           {kMadeira, kFilial2, 1, 20, 21},
                                           {kParafuso, kFilial, 1, 0.1, 0.2}}) {
    SaldoInicialES saldo{};
    saldo.regChave.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(v.produto);
    saldo.regChave.iPonteiroFilial = v.filial;
    saldo.regChave.iPonteiroLocalArmazenagem = v.local;
    saldo.vQuantidade = Unidades(5);
    saldo.v8ValorUnitario = V8(v.primeiro);
    saldo.v8ValorUnitarioAlternativo = V8(v.segundo);
    saldos.push_back(saldo);
  }
  ASSERT_EQ(GravaCadastroEstoqueES(Instalacao::kEmpresa, estoque), S_OK);
  ASSERT_EQ(GravaSaldosIniciaisES(Instalacao::kEmpresa, saldos), S_OK);
}

// Reads the whole settings record and changes two fields of it, because Grava takes the full
// record and a fresh one would carry zeros for the other settings.
void EmpresaRelatoriosFicha::DefineMestre(uint8_t tipoPerda, bool embalagem) {
  _REG_VARMO_MESTRE mestre{};
  ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
  mestre.cTipoPerdaInsumo = tipoPerda;
  mestre.cTratarInsumoEmbalagem = embalagem ? 1 : 0;
  ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
}

void EmpresaRelatoriosFicha::GravaLayoutFicha(const std::string& nome, const std::vector<uint16_t>& colunas,
                                              bool subordinadas) {
  LayoutRelatorio layout;
  layout.nome = nome;
  layout.colunas = colunas;
  layout.linhaSubordinada = subordinadas;
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "FPR", layout)) << nome;
}

// Reads fluxoFicha_, so it is of use only after SetUp has saved the flow. The product filter's
// mode stays 1 even when the product is 0, which stands for the sheets of all products.
_REG_PP_DET_RELATORIO_FICHA_TECNICAPS EmpresaRelatoriosFicha::Filtro(uint32_t produto, bool recursivo,
                                                                     uint16_t filial) const {
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_FICHA_TECNICAPS>();
  filtro.lPonteiroFluxoProcessos = fluxoFicha_;
  filtro.regPosicaoProdutoServico.lPonteiroProduto = produto;
  filtro.usPonteiroFilial = filial;
  filtro.cRecursivo = recursivo;
  filtro.cTipoProdutoServico = 'P';
  filtro.cFiltroProdutoServico = 1;
  return filtro;
}

EmpresaRelatorios::Resultado EmpresaRelatoriosFicha::Relata(const std::string& nome,
                                                            const _REG_PP_DET_RELATORIO_FICHA_TECNICAPS& filtro,
                                                            const std::string& layout) {
  return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
    return r->RelatorioFichaTecnica(a, e, s, filtro);
  });
}

// Walks the calls with one piece of state, the line now open. An opening call starts a new line
// with its mark, a closing call leaves none open, and cells added while none is open are dropped.
std::vector<std::vector<std::string>> EmpresaRelatoriosFicha::TodasAsLinhas(const Resultado& resultado) {
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string>* linha = nullptr;
  for (const std::string& chamada : resultado.transcricao) {
    if (chamada == "InicializaLinha()" || chamada == "InicializaLinhaSubordinada()") {
      linhas.push_back({chamada == "InicializaLinha()" ? "=" : "+"});
      // Stays valid until the next push_back, which may move the lines, but that branch sets the
      // pointer again at once.
      linha = &linhas.back();
    } else if (chamada == "FinalizaLinha()" || chamada == "FinalizaLinhaSubordinada()") {
      linha = nullptr;
    } else if (linha && chamada.rfind("Adiciona(\"", 0) == 0) {
      // Skips the 10 characters of the call's name, bracket and quote, and ends at the last quote
      // followed by a comma and a space: Adiciona("Mesa", 1) has that quote at 14, so 14 - 10 = 4
      // characters remain. Searching from the end keeps a cell whose own text holds the same
      // sequence whole.
      linha->push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
    }
  }
  return linhas;
}
