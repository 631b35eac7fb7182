/*
 * Seeds the test company that production reporting tests run against, by layering stock,
 * accounting and a saved production order over what EmpresaRegras prepares. SetUp registers the
 * accounting folder and server and opens the branch's period, then writes the products, the stock
 * and accounting records, the categories, operations and processes, and last the order. The later
 * steps use pointers gathered by the earlier ones: the processes saved through the hub fill
 * processos_, which the order then links to. Days are reckoned from DiaFixado, so the seeded
 * periods move together.
 */
#include "tests/rules/EmpresaApontamentos.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/DocumentoDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/contabil/IntegracaoContabil.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/kelmar/CRateioGerencial.h"

namespace {

_RegContaPS Conta(int32_t numero, const char* nome) {
  _RegContaPS conta = Zerado<_RegContaPS>();
  conta.lIndCon = numero;
  Texto(conta.szNome, nome);
  Texto(conta.szCnpjCpf, "99.888.777/0001-00");
  return conta;
}

// Both accounts are the same in each location, so locations differ just by code and by the three
// flags, which default to 0: an ordinary active one.
LocalES Local(const char* codigo, uint8_t inativo = 0, uint8_t ept = 0, uint8_t etpe = 0) {
  LocalES local = Zerado<LocalES>();
  Texto(local.regLocal.szCodigo, codigo);
  local.regLocal.lPonteiroContaEstoque = EmpresaApontamentos::kContaEstoque;
  local.regLocal.lPonteiroContaCusto = EmpresaApontamentos::kContaCusto;
  local.regLocal.cInativo = inativo;
  local.regLocal.cEPT = ept;
  local.regLocal.cETPE = etpe;
  local.iPonteiroFilial = EmpresaRegras::kFilial;
  return local;
}

}  // namespace

// The ASSERT macros return only from the function they stand in, so each seeding step is wrapped
// in ASSERT_NO_FATAL_FAILURE; without it a failed step would let the next run on partial data.
void EmpresaApontamentos::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
  Instalacao& instalacao = empresa_.GetInstalacao();
  // Writing a file makes the CT folder exist before the registry value names it, and the value
  // takes the Windows form of the same path.
  instalacao.dir().Write("empresas/TESTE/CT/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", "CT",
                        instalacao.dir().windows_path() + "empresas\\TESTE\\CT\\");
  ASSERT_EQ(contabil_.Registra(), S_OK);
  // The order server refuses an order emitted outside the branch's open period (1649).
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, Periodo(-30, 30)), S_OK);
  ASSERT_NO_FATAL_FAILURE(SemeiaProdutos());
  ASSERT_NO_FATAL_FAILURE(SemeiaEstoqueEContabil());
  ASSERT_NO_FATAL_FAILURE(SemeiaCadastros());
  ASSERT_NO_FATAL_FAILURE(GravaOrdem());
}

_REG_CN_PERIODOPS EmpresaApontamentos::Periodo(int inicio, int fim) {
  // Offsets are in days from the fixed day, so -30 and 30 give a period from thirty days before to
  // thirty after. The sum must fit 0 to 65535, as the cast wraps outside it.
  return {static_cast<uint16_t>(DiaFixado() + inicio), static_cast<uint16_t>(DiaFixado() + fim), {}};
}

// EmpresaRegras's products, service and grids as it seeds them, with P40 and P50 added.
void EmpresaApontamentos::SemeiaProdutos(bool unidadeP50) {
  CadastroProdutosDF c;
  c.produtos.resize(5, Zerado<_REG_PRODUTOPS>());
  c.produtos[0].lPonteiroProduto = kProdutoComGrades;
  c.produtos[0].iPonteiroGrade1 = kGradeTamanho;
  c.produtos[0].iPonteiroGrade2 = kGradeCor;
  c.produtos[1].lPonteiroProduto = kProdutoSemGrade;
  c.produtos[2].lPonteiroProduto = kProdutoDeTerceiros;
  c.produtos[2].cProdutoDeTerceiros = 1;
  c.produtos[3].lPonteiroProduto = kProdutoComGrade;
  c.produtos[3].iPonteiroGrade1 = kGradeTamanho;
  c.produtos[4].lPonteiroProduto = kProdutoSimples;
  // One loop gives each product its type and a price entry under its own pointer, so a product
  // added to the list above is priced too.
  for (auto& p : c.produtos) {
    p.cTipo = 'P';
    c.precos.push_back({'P', 0, static_cast<uint32_t>(p.lPonteiroProduto), 1, {}});
  }
  // Only the two added products get a unit, decimals and a code. The code comes from the pointer:
  // 50 gives P50.
  for (int i = 3; i < 5; ++i) {
    _REG_PRODUTOPS& p = c.produtos[i];
    p.iPonteiroUnidadeMedidaEstoque = 1;
    p.cQuantidadeCasasDecimais = 2;
    p.cQuantidadeCasasDecimaisEstoque = 2;
    Texto(p.szCodigo, ("P" + std::to_string(p.lPonteiroProduto)).c_str());
  }
  // Units are numbered by position and one is seeded, so 9 points at no unit. This lets a test
  // have P50 without a readable unit.
  if (!unidadeP50) c.produtos[4].iPonteiroUnidadeMedidaEstoque = 9;
  c.servicos.resize(1, Zerado<_REG_SERVICOSPS>());
  c.servicos[0].cTipo = 'S';
  c.precos.push_back({'S', 0, kServico, 1, {}});
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  Texto(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  c.unidades = {unidade};
  // The pairs are deliberately not in grid or item order. Each item's code is its position as
  // text, so item 7 of the colour grid has code 7.
  for (auto [grade, item] : std::vector<std::pair<uint16_t, uint16_t>>{
           {kGradeTamanho, 1}, {kGradeTamanho, 2}, {kGradeCor, 7}, {kGradeTamanho, 3}, {kGradeCor, 4}, {kGradeCor, 9}}) {
    ItemGradeDF registro{};
    registro.iGrade = grade;
    registro.regItem.iPosicao = item;
    Texto(registro.regItem.szCodigoItemGrade, std::to_string(item).c_str());
    c.itensGrade.push_back(registro);
  }
  ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, c), S_OK);
}

void EmpresaApontamentos::SemeiaEstoqueEContabil(uint8_t formaValorizacao) {
  const std::string e = Instalacao::kEmpresa;
  CadastroEstoqueES estoque;
  estoque.locais = {Local("ALM"), Local("OLD", 1), Local("EPT", 0, 1), Local("ETPE", 0, 0, 1)};
  auto mestre = Zerado<_REG_ES_MESTREPS>();
  mestre.cContabilizaProducao = 1;
  mestre.cContabilizaFilialPropria = 1;
  mestre.cFormaValorizacao = formaValorizacao;
  estoque.mestre = {mestre};
  auto grades = Zerado<_REG_ES_GRADES_CONTABILIZACAOPS>();
  grades.iPonteiroFilial = kFilial;
  // These sixteen numbers, kGradeBase to kGradeBase + 15, must match the accounting grids written
  // further down, or a movement would name a grid that was never seeded.
  for (uint16_t k = 0; k < 16; ++k) grades.iGrade[k] = static_cast<uint16_t>(kGradeBase + k);
  estoque.grades = {grades};
  ASSERT_EQ(GravaCadastroEstoqueES(e, estoque), S_OK);
  // The opening balance is for kProdutoSemGrade, not for the product the order makes. Its unit
  // value is raw currency, where 10000 is 1,0000.
  SaldoInicialES saldo{};
  saldo.regChave.regPosicaoProduto = {kProdutoSemGrade, 0, 0, 0};
  saldo.regChave.iPonteiroFilial = kFilial;
  saldo.vQuantidade = Unidades(100);
  saldo.v8ValorUnitario = CYDeInt64(kValorSaldo);
  ASSERT_EQ(GravaSaldosIniciaisES(e, {saldo}), S_OK);

  // The posting opens the chart of accounts and the document types before it posts anything.
  ASSERT_EQ(GravaContasDF(e, kPlanoContabil, {Conta(kContaEstoque, "Estoque"), Conta(kContaCusto, "Elaboracao")}),
            S_OK);
  ASSERT_EQ(GravaConfiguracaoPlanoDF(e, kPlanoContabil, Zerado<_REG_DF_CONFIGURACAO_PLANOPS>()), S_OK);
  ASSERT_EQ(ServidorFiliais::GravaParametros(e, Zerado<_REG_CN_PARAMETROSPS>()), S_OK);
  auto tipo = Zerado<_REG_DF_TIPODOCUMENTOPS>();
  tipo.iPonteiro = 3;
  Texto(tipo.szDescricao, "Ordem de producao");
  ASSERT_EQ(GravaTiposDocumentoDF(e, {tipo}), S_OK);
  // The two parts add up to 100, as 60 and 40.
  ContaRateioGerencial rateio{};
  rateio.iContaContabil = kContaGerencial;
  rateio.cExigeGerencial = 0;  // the rule makes the management check: a required split would refuse
  rateio.cQuantidadePartes = 2;
  rateio.partes[0] = {901, 60};
  rateio.partes[1] = {902, 40};
  ASSERT_EQ(RateioGerencialKelmar::Grava(e, {rateio}), S_OK);
  // Each grid has a single line with the same debit and credit, so whichever of the sixteen is
  // chosen, the entry hits the same two accounts. Both must also be in the integration list below.
  for (uint16_t k = 0; k < 16; ++k) {
    GradeContabilCT grade;
    grade.usCodigo = static_cast<uint16_t>(kGradeBase + k);
    auto linha = Zerado<_REG_CT_LINHA_GRADEPS>();
    linha.usContaDebito = kContaGerencial;
    linha.usContaCredito = 12;
    linha.usHistorico = 1;
    linha.cCampoValor = 1;  // the movement's total
    grade.linhas = {linha};
    ASSERT_EQ(GravaGradeContabilCT(e, grade), S_OK);
  }
  // Far wider than the branch's period of thirty days either side, so a date accepted there also
  // falls inside the accounting period.
  ASSERT_EQ(GravaPeriodoContabilCT(e, {static_cast<uint16_t>(DiaFixado() - 1000),
                                       static_cast<uint16_t>(DiaFixado() + 100), 0, 0}),
            S_OK);
  std::vector<ContaIntegracaoCT> contas;
  for (uint16_t conta : {11, 12, kContaEstoque, kContaCusto, kContaGerencial}) contas.push_back({conta, 1, 0});
  ASSERT_EQ(GravaContasIntegracaoCT(e, contas), S_OK);
}

void EmpresaApontamentos::SemeiaCadastros() {
  std::vector<_REG_CATEGORIAS_PS> categorias;
  for (const char* codigo : {"1A", "2A", "3A"}) {
    auto categoria = Zerado<_REG_CATEGORIAS_PS>();
    Texto(categoria.szCodigo, codigo);
    Texto(categoria.szDescricao, "Informacao");
    // The size is taken before the push, so positions run 1, 2, 3.
    categoria.iPosicao = static_cast<uint16_t>(categorias.size() + 1);
    categorias.push_back(categoria);
  }
  ASSERT_EQ(GravaCategoriasDF(Instalacao::kEmpresa, categorias), S_OK);

  for (char tipo : {'O', 'P', 'X'}) {
    auto operacao = Zerado<_REG_VARMO_OPERACAO_PRODUCAOPS>();
    Texto(operacao.szCodigo, std::string(1, tipo).c_str());
    Texto(operacao.szDescricao, "Operacao");
    operacao.cTipoOperacao = static_cast<uint8_t>(tipo);
    operacao.cVisualizarEmApontamentoOP = 1;
    operacao.cVisualizarEmApontamentoRecurso = 1;
    operacao.cAtivo = 'A';
    int32_t ponteiro = 0;
    ASSERT_EQ(hub_.GetIOperacaoProducao()->Grava(0, operacao, &ponteiro), S_OK);
    // Appended in loop order, so index 0 is the O operation, 1 is P and 2 is X; tests that pick by
    // index depend on it.
    operacoes_.push_back(ponteiro);
  }

  for (int i = 0; i < 3; ++i) {
    // Declared outside the if because the process record keeps only its address, which must stay
    // valid until Grava has run. Only the first process gets a resource.
    auto recursoProcesso = Zerado<_REG_PP_PROCESSO_RECURSOPS>();
    recursoProcesso.lPonteiroRecurso = recurso_[0];
    auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
    Texto(processo.szCodigo, ("P" + std::to_string(i + 1)).c_str());
    Texto(processo.szDescricao, "Processo");
    processo.cAtivo = 'A';
    if (i == 0) {
      processo.usQtdRecursos = 1;
      processo.pregRecursos = &recursoProcesso;
    }
    ASSERT_EQ(hub_.GetIProcesso()->Grava(0, processo, &processos_[i]), S_OK);
  }
}

// Needs processos_ already filled by SemeiaCadastros and the product already written.
// primeiroPesado_ is read here, so a test must set it before the order is saved.
void EmpresaApontamentos::GravaOrdem() {
  _REG_VARMO_OP_PROCESSOPS processos[3];
  for (int i = 0; i < 3; ++i) {
    processos[i] = Zerado<_REG_VARMO_OP_PROCESSOPS>();
    processos[i].lPonteiroProcesso = processos_[i];
    processos[i].cRecebeApontamento = 1;
    processos[i].cSituacao = 1;
  }
  processos[0].cApontarPesoBruto = primeiroPesado_ ? 1 : 0;
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  // Balance equals the planned 100 units, so the order starts with nothing reported against it.
  item.vQuantidadeProgramada = item.vQuantidadeSaldo = Unidades(100);
  item.cTipoItem = 1;
  chaveOP_ = GravaOP(item, kProdutoSimples, processos, 3);
  // A key of 0 is taken as a failed save.
  ASSERT_NE(chaveOP_, 0u);
}
