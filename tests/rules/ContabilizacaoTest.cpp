// The accounting posting of production over the family's stand-ins: the inventory master with a
// branch's grids and storage places, the branch, the chart of accounts, products, document types,
// fiscal operations, the accounting-integration server with its grids, period and accounts, and the
// management apportionment, all seeded in the test company's files. Grid k of the branch (the
// offset 2 + 2k of its grids record) is code 200 + k, whose one line posts the movement's total
// from account 11 to 12 under history 200 + k, so an entry's history names the grid used.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/DocumentoDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/contabil/IntegracaoContabil.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "rules/contabilizacao/CESContabilizacao.h"
#include "tests/platform/family/FamiliaSemeada.h"
#include "tests/support/EsperaFilhos.h"

namespace {

constexpr uint16_t kFilial = 1;
// No branch of this code is seeded, so a movement that carries it makes the posting fail when the
// branch is read.
constexpr uint16_t kFilialDesconhecida = 9;
// Storage places.
constexpr uint16_t kLocal = 1;            // accounts 21 and 22
// The place codes are 1-based positions in the `locais` list that SetUp and SemeiaMestre write:
// code 2 is its second element, Local(23). Reordering that list changes what each constant stands
// for.
constexpr uint16_t kLocalTransferido = 2;  // account 23
constexpr uint16_t kLocalETPE = 3;        // byte 98 set, no accounts
constexpr uint16_t kLocalExpedicao = 4;   // byte 96 set, account 24
constexpr uint16_t kLocalMesmaConta = 5;  // account 21, as kLocal
constexpr uint16_t kLocalSemConta = 6;    // no account, no flag
// Lies beyond the six seeded places, so reading it fails.
constexpr uint16_t kLocalDesconhecido = 77;
// Accounts of the chart ('C').
constexpr int32_t kContaFornecedor = 30;      // a supplier of another company
// Counts as the own branch because its CNPJ, 11.222.333/0009-99, shares the first eight digits
// with the branch's 11.222.333/0001-81. The digits after the slash differ on purpose.
constexpr int32_t kContaFilialPropria = 40;   // the branch's own CNPJ root
constexpr int32_t kContaEstoqueCusto = 41;
constexpr int32_t kContaElaboracao = 42;
constexpr int32_t kContaCFOP = 31;
// Missing from the seeded chart, yet present among the integration accounts and in the
// apportionment, which are what a posting to it needs here.
constexpr int32_t kContaGerencial = 50;  // requires management splits: 60% to 901, 40% to 902
constexpr int32_t kProduto = 5;
constexpr uint16_t kTipoDocumento = 3;
constexpr uint16_t kCFOP = 4;
constexpr uint16_t kGradeBase = 200;
// Type 12 uses offset 16 of the grids record, so k = (16 - 2) / 2 = 7 and the grid is 207. Most
// tests reseed this grid, because Movimento makes a type-12 movement by default.
constexpr uint16_t kGradeTipo12 = kGradeBase + 7;

// The same day as the one ComRelogio sets, and inside the accounting period that SetUp seeds.
const uint16_t kDia = QVMontaData(15, 6, 2026);
// The inventory stand-in's month number of kDia, in its movement keys (July 2024 is 2119).
constexpr uint16_t kMesES = 2119 + 23;

// CY holds its amount multiplied by 10000, so 100 units read here as 1000000. That is why the
// expected values below are multiplied by 10000.
int64_t Valor(CY cy) { return cy.int64; }

// Starts from a zeroed line, so both account origins are 0 (the fixed accounts given here are
// used) and no complement item is set. Tests that need an origin or items set them afterwards.
_REG_CT_LINHA_GRADEPS Linha(uint16_t debito, uint16_t credito, uint8_t campoValor, uint16_t historico = 1) {
  auto linha = Zerado<_REG_CT_LINHA_GRADEPS>();
  linha.usContaDebito = debito;
  linha.usContaCredito = credito;
  linha.usHistorico = historico;
  linha.cCampoValor = campoValor;
  return linha;
}

// The cost account is the stock account plus one, so Local(21) has 21 and 22. With stock account 0
// the cost account is 0 too, instead of a stray account 1.
LocalES Local(int32_t conta, uint8_t expedicao = 0, uint8_t etpe = 0) {
  LocalES local = Zerado<LocalES>();
  local.regLocal.lPonteiroContaEstoque = conta;
  local.regLocal.lPonteiroContaCusto = conta ? conta + 1 : 0;
  local.regLocal.cExpedicao = expedicao;
  local.regLocal.cETPE = etpe;
  local.iPonteiroFilial = kFilial;
  return local;
}

// The default CNPJ has another root than the branch's, so an account made without one is taken as
// another company's.
_RegContaPS Conta(int32_t numero, const char* nome, const char* cnpj = "99.888.777/0001-00") {
  _RegContaPS conta = Zerado<_RegContaPS>();
  conta.lIndCon = numero;
  Texto(conta.szNome, nome);
  Texto(conta.szCnpjCpf, cnpj);
  return conta;
}

// The day stays 0 unless given; the filter tests pass CESContabilizacao::kDataMestreSemETPE to
// make the place's byte 98 matter.
_REG_ES_MESTREPS Mestre(uint8_t origem, uint8_t contabiliza, uint8_t filialPropria, uint16_t dia = 0) {
  auto mestre = Zerado<_REG_ES_MESTREPS>();
  mestre.cOrigemContabilizacao = origem;
  mestre.cContabilizaProducao = contabiliza;
  mestre.cContabilizaFilialPropria = filialPropria;
  mestre.iDataMestre = dia;
  return mestre;
}

// A type-12 movement at branch 1, place 1, of total 100 (inputs 50, direct 30, indirect 20, ICMS 7,
// IPI 3), valued by a method that skips the integration checks of type 12.
_REG_ES_MOVIMENTOPS Movimento(uint8_t tipo = 12) {
  auto mov = Zerado<_REG_ES_MOVIMENTOPS>();
  mov.cTipoMovimento = tipo;
  mov.cFormaValorizacao = 2;
  mov.iPonteiroFilial = kFilial;
  mov.iPonteiroLocalArmazenagem = kLocal;
  mov.iDataMovimento = kDia;
  mov.regPosicaoProduto.lPonteiroProduto = kProduto;
  // Eight characters with no terminator; the rest of the field stays zero. The leading blanks and
  // the letters matter: the document number taken from it is 12, while the complement shows the
  // text as it stands.
  std::memcpy(mov.cDocumento, "  0012AB", 8);
  // The total equals its parts, 50 + 30 + 20. Value source 5 adds the taxes to it: 100 + 7 + 3 =
  // 110.
  mov.vValorTotal = Unidades(100);
  mov.vValorTotalInsumos = Unidades(50);
  mov.vValorTotalCustosDireto = Unidades(30);
  mov.vValorTotalCustosIndireto = Unidades(20);
  mov.regCompletaMovimentoPS.vValorICMS = Unidades(7);
  mov.regCompletaMovimentoPS.vValorIPI = Unidades(3);
  return mov;
}

// What the caller does with a posted record: every split, then the entries.
void LiberaLancamentos(_REG_ES_MOVIMENTOPS& mov) {
  // The splits go first, since their pointers live inside the entry array. Entries without splits
  // hold null, which CoTaskMemFree accepts.
  for (uint16_t i = 0; i < mov.iQuantidadeContabil; ++i) CoTaskMemFree(mov.pregContabil[i].pregGerencial);
  CoTaskMemFree(mov.pregContabil);
  // Null and zero together make the record fit for another posting and turn a second release into
  // a no-op, which the tests use by releasing after refused postings as well.
  mov.pregContabil = nullptr;
  mov.iQuantidadeContabil = 0;
}

// Fixtures name this as their first base class, so the clock is already fixed when the family's
// servers are constructed and is still fixed while they are destroyed.
struct ComRelogio {
  ComRelogio() {
    SYSTEMTIME agora{};
    agora.wYear = 2026;
    agora.wMonth = 6;
    agora.wDay = 15;
    agora.wHour = 8;
    relogio_.SetLocalTime(agora);
  }
  TestClock relogio_;
};

class Contabilizacao : protected ComRelogio, public FamiliaSemeada<ServidoresFamilia> {
 protected:
  void SetUp() override {
    FamiliaSemeada::SetUp();
    const std::string e = Instalacao::kEmpresa;
    // Owned by the fixture until TearDown. Complement item 6 copies this text into an entry's
    // history.
    complemento_ = SysAllocString(u"Baixa ref. OP 7");

    CadastroEstoqueES estoque;
    // In order: account 21, account 23, byte 98 set, account 24 with byte 96 set, account 21
    // again, and no account. The kLocal constants index this list from 1.
    estoque.locais = {Local(21), Local(23), Local(0, 0, 1), Local(24, 1), Local(21), Local(0)};
    // Posting is on through the second switch, and movements with the own branch are posted too,
    // so the filter lets the default movement through.
    estoque.mestre = {Mestre(0, 1, 1)};
    auto grades = Zerado<_REG_ES_GRADES_CONTABILIZACAOPS>();
    grades.iPonteiroFilial = kFilial;
    for (uint16_t k = 0; k < 16; ++k) grades.iGrade[k] = static_cast<uint16_t>(kGradeBase + k);
    estoque.grades = {grades};
    ASSERT_EQ(GravaCadastroEstoqueES(e, estoque), S_OK);

    auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
    filial.iCodigo = kFilial;
    Texto(filial.szCodigo, "11.222.333/0001-81");
    ASSERT_EQ(ServidorFiliais::GravaFiliais(e, {filial}), S_OK);
    // A zeroed parameters record is enough, but it has to exist: Inicializa reads it as a step of
    // its own, the LeParametros case below.
    ASSERT_EQ(ServidorFiliais::GravaParametros(e, Zerado<_REG_CN_PARAMETROSPS>()), S_OK);

    // Accounts whose name or CNPJ is read need an entry here. Accounts used just as a debit or
    // credit, such as 11 and 12, are in the integration list further down.
    ASSERT_EQ(GravaContasDF(e, kPlanoContabil,
                            {Conta(21, "Estoque do local"), Conta(kContaFornecedor, "Tecidos Ltda"),
                             Conta(kContaFilialPropria, "Filial propria", "11.222.333/0009-99"),
                             Conta(kContaEstoqueCusto, "Estoque e custo"), Conta(kContaElaboracao, "Em elaboracao")}),
              S_OK);
    ASSERT_EQ(GravaConfiguracaoPlanoDF(e, kPlanoContabil, Zerado<_REG_DF_CONFIGURACAO_PLANOPS>()), S_OK);
    CadastroProdutosDF produtos;
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = kProduto;
    Texto(produto.szNome, "Camisa");
    produtos.produtos = {produto};
    ASSERT_EQ(GravaCadastroProdutosDF(e, produtos), S_OK);
    auto tipo = Zerado<_REG_DF_TIPODOCUMENTOPS>();
    tipo.iPonteiro = kTipoDocumento;
    Texto(tipo.szDescricao, "Ordem de producao");
    Texto(tipo.szDescricaoComplementar, "Baixa de insumos");
    ASSERT_EQ(GravaTiposDocumentoDF(e, {tipo}), S_OK);
    auto cfop = Zerado<_REG_DF_CFOPPS>();
    cfop.iPonteiro = kCFOP;
    cfop.lPonteiroContaContabil = kContaCFOP;
    ASSERT_EQ(GravaCFOPsDF(e, {cfop}), S_OK);

    ContaRateioGerencial rateio{};
    rateio.iContaContabil = kContaGerencial;
    rateio.cExigeGerencial = 1;
    rateio.cQuantidadePartes = 2;
    rateio.partes[0] = {901, 60};
    rateio.partes[1] = {902, 40};
    ASSERT_EQ(RateioGerencialKelmar::Grava(e, {rateio}), S_OK);

    // The history number equals the grid's code, so a single entry is enough to tell which grid
    // was chosen: history 207 means offset 16.
    for (uint16_t k = 0; k < 16; ++k) SemeiaGrade(static_cast<uint16_t>(kGradeBase + k), {Linha(11, 12, 1, kGradeBase + k)});
    // The period runs from 1000 days before kDia to 100 days after it. The check test uses kDia -
    // 2000 to fall before its start.
    ASSERT_EQ(GravaPeriodoContabilCT(e, {static_cast<uint16_t>(kDia - 1000), static_cast<uint16_t>(kDia + 100), 0, 0}), S_OK);
    std::vector<ContaIntegracaoCT> contas;
    // An account used as a debit or credit in a test that runs the integration checks must be
    // listed here, or the check answers with a code for an unregistered account.
    for (uint16_t conta : {11, 12, 13, 21, 23, 30, 31, 40, 41, 42, 50}) contas.push_back({conta, 1, 0});
    ASSERT_EQ(GravaContasIntegracaoCT(e, contas), S_OK);
    // The error reports go to a file that outlives a posting object, so it is removed to keep an
    // earlier test's reports out of the counts.
    std::remove(ArquivoRelatosErroRudda().c_str());
  }
  void TearDown() override {
    SysFreeString(complemento_);
    FamiliaSemeada::TearDown();
  }

  // Replaces the lines stored under the code. The ASSERT needs a void method and returns from this
  // method alone: on a failed write the test is marked as failed but its body goes on.
  void SemeiaGrade(uint16_t codigo, std::vector<_REG_CT_LINHA_GRADEPS> linhas) {
    GradeContabilCT grade;
    grade.usCodigo = codigo;
    grade.linhas = std::move(linhas);
    ASSERT_EQ(GravaGradeContabilCT(Instalacao::kEmpresa, grade), S_OK);
  }
  // Writes the places and grids again together with the new master, since the three are stored in
  // one call. The lists must stay equal to SetUp's, or the place codes and history numbers would
  // mean something else after a reseed.
  void SemeiaMestre(const _REG_ES_MESTREPS& mestre) {
    CadastroEstoqueES estoque;
    estoque.locais = {Local(21), Local(23), Local(0, 0, 1), Local(24, 1), Local(21), Local(0)};
    estoque.mestre = {mestre};
    auto grades = Zerado<_REG_ES_GRADES_CONTABILIZACAOPS>();
    grades.iPonteiroFilial = kFilial;
    for (uint16_t k = 0; k < 16; ++k) grades.iGrade[k] = static_cast<uint16_t>(kGradeBase + k);
    estoque.grades = {grades};
    ASSERT_EQ(GravaCadastroEstoqueES(Instalacao::kEmpresa, estoque), S_OK);
  }

  // One posting as the production-report rule makes it: a new object, initialised; the management
  // check as Limpar leaves it unless `verificaGerencial`.
  bool Posta(_REG_ES_MOVIMENTOPS& mov, ESMensagemErro& erro, bool verificaGerencial = false) {
    // A new object for each posting means that nothing it has read, such as a grid or the master,
    // can carry over from the posting before. Tests that reseed between two postings depend on
    // this.
    CESContabilizacao contabilizacao;
    // An EXPECT rather than an ASSERT, because ASSERT returns without a value and cannot be used
    // in a method that returns bool.
    EXPECT_EQ(contabilizacao.Inicializa(Instalacao::kEmpresa, 7, 1234), S_OK);
    // The setter is negative: 0 turns on the check that refuses an account requiring management
    // splits. It has to follow Inicializa and come before the posting.
    if (verificaGerencial) contabilizacao.SetIgnoraVerificacaoGerencial(0);
    return contabilizacao.ContabilizarMovimento(&mov, complemento_, false, erro);
  }

  ClasseFamilia& Integracao() { return modulo_.contabil.IntegracaoContabil; }

  // Null until SetUp allocates it; SysFreeString accepts null, so TearDown works even if SetUp
  // stopped before the allocation.
  BSTR complemento_ = nullptr;
};

// ---- Inicializa ----

TEST_F(Contabilizacao, InicializaFailureIsReportedOnceWithItsStepAndStopsTheCreations) {
  // The classes in the order of their creation; the participant reader's accounting server last.
  std::vector<ClasseFamilia*> ordem = {&modulo_.estoque.Mestre, &modulo_.filiais.Filial, &modulo_.estoque.Armazenagem,
                                       &modulo_.base.Plano,     &modulo_.base.TipoDocumento, &Integracao(),
                                       &modulo_.base.Produto,   &modulo_.base.CFOP,          &modulo_.contabil.Contabilidade};
  // Each case breaks one step of Inicializa and expects the HRESULT, step id and module of that
  // step in the report. Within a class the creation comes first, then its Inicializa, then a read
  // where there is one, so {0, nullptr}, {0, "Inicializa"} and {0, "LeMestre"} are three
  // successive steps with three ids.
  struct Caso {
    size_t indice;        // of the class in `ordem`
    const char* metodo;   // null: the creation fails (server unavailable, not retried)
    int32_t lIdErro;
    int32_t lModulo;
  } casos[] = {
      {0, nullptr, 283916, 402},   {0, "Inicializa", 283924, 402}, {0, "LeMestre", 283932, 402},
      {1, nullptr, 283941, 8},     {1, "Inicializa", 283959, 8},   {1, "LeParametros", 283967, 8},
      {2, nullptr, 283975, 400},   {2, "Inicializa", 283983, 400}, {3, nullptr, 283991, 1},
      {3, "Inicializa", 284009, 1}, {4, nullptr, 284017, 44},      {4, "Inicializa", 284025, 44},
      {5, nullptr, 284033, 28},    {5, "Inicializa", 284041, 28},  {5, "InicializaIntegracao", 284050, 28},
      {6, nullptr, 339482, 24},    {6, "Inicializa", 339491, 24},  {7, nullptr, 339504, 37},
      {7, "Inicializa", 339512, 37}, {8, "Inicializa", 331368, 16},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.lIdErro));
    // Without this the reports would pile up from case to case, and the test for exactly one
    // report would fail at the second case.
    std::remove(ArquivoRelatosErroRudda().c_str());
    ClasseFamilia& classe = *ordem[caso.indice];
    HRESULT esperado = RPC_S_SERVER_UNAVAILABLE_HRESULT;
    if (caso.metodo) {
      // Differs from the code of a failed creation, so the report shows whether the call's own
      // result was passed on.
      esperado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
      classe.FalhaMetodo(caso.metodo, 1, esperado);
    } else {
      classe.FailStarts(1);
    }
    // The counters keep growing over the cases, so the test compares with a snapshot taken just
    // before the attempt instead of with fixed numbers.
    std::vector<int> criacoes;
    for (ClasseFamilia* c : ordem) criacoes.push_back(c->Criacoes());

    {
      // The inner scope destroys the object before the checks below. The Vivos test needs this, as
      // servers created before the failing step may be held until the destructor.
      CESContabilizacao contabilizacao;
      EXPECT_EQ(contabilizacao.Inicializa(Instalacao::kEmpresa, 7, 1234), esperado);
    }
    const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
    ASSERT_EQ(relatos.size(), 1u);
    EXPECT_EQ(relatos[0].hr, esperado);
    EXPECT_EQ(relatos[0].lIdErro, caso.lIdErro);
    EXPECT_EQ(relatos[0].lModulo, caso.lModulo);
    EXPECT_EQ(relatos[0].empresa, "TESTE");
    EXPECT_EQ(relatos[0].fonte, "ESContabilizacao");
    // The participant reader makes its own chart server: only the classes after the failing one
    // and not used by the reader count.
    for (size_t k = caso.indice + 1; k < ordem.size(); ++k) {
      if (ordem[k] != &modulo_.base.Plano) {
        EXPECT_EQ(ordem[k]->Criacoes(), criacoes[k]) << ordem[k]->Nome() << " created after the failure";
      }
    }
    // Covers classes created before the failure as well as the failing one: a half-finished
    // Inicializa must not leave a reference behind.
    for (ClasseFamilia* c : ordem) EXPECT_EQ(c->Vivos(), 0) << c->Nome() << " not released";
  }
}

// Only the inventory is registered: the branch class is unknown to the COM layer.
class ContabilizacaoSemFiliais : protected ComRelogio, public FamiliaSemeada<ServidorEstoque> {};

// The id and module are those of a failed branch creation in the table above; the HRESULT differs,
// since here COM knows no such class instead of having an unavailable server.
TEST_F(ContabilizacaoSemFiliais, AnUnregisteredClassIsReportedWithItsStep) {
  CadastroEstoqueES estoque;
  // The master must be readable, because it comes before the branch: without it Inicializa would
  // already stop at the LeMestre step with another id.
  estoque.mestre = {Mestre(0, 1, 1)};
  ASSERT_EQ(GravaCadastroEstoqueES(Instalacao::kEmpresa, estoque), S_OK);
  std::remove(ArquivoRelatosErroRudda().c_str());
  CESContabilizacao contabilizacao;
  EXPECT_EQ(contabilizacao.Inicializa(Instalacao::kEmpresa, 7, 1234), REGDB_E_CLASSNOTREG);
  const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
  ASSERT_EQ(relatos.size(), 1u);
  EXPECT_EQ(relatos[0].lIdErro, 283941);
  EXPECT_EQ(relatos[0].lModulo, 8);
  // The storage-place class comes after the branch in the creation order, so it must not have been
  // created.
  EXPECT_EQ(modulo_.Armazenagem.Criacoes(), 0);
}

// Either switch is enough to post: 1/0 posts just as 0/1 does, and only 0/0 leaves the movement
// without entries.
TEST_F(Contabilizacao, MasterSwitchesDecideWhetherAnythingIsPosted) {
  struct Caso {
    uint8_t origem, contabiliza;
    bool posta;
  } casos[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.origem) + "/" + std::to_string(caso.contabiliza));
    SemeiaMestre(Mestre(caso.origem, caso.contabiliza, 1));
    // Counted as a difference because the counter runs through the three cases. No read of the
    // grids with both switches off shows that the switches are tested before any grid is fetched.
    const int leituras = modulo_.estoque.Mestre.Chamadas("LeGradesContabilizacao");
    _REG_ES_MOVIMENTOPS mov = Movimento();
    ESMensagemErro erro;
    // Posting nothing is a success, so a caller has to look at the entry count to know whether
    // anything was posted.
    EXPECT_TRUE(Posta(mov, erro));
    EXPECT_EQ(mov.iQuantidadeContabil, caso.posta ? 1 : 0);
    EXPECT_EQ(modulo_.estoque.Mestre.Chamadas("LeGradesContabilizacao") - leituras, caso.posta ? 1 : 0);
    LiberaLancamentos(mov);
  }
}

// ---- The grid of each movement type ----

TEST_F(Contabilizacao, MovementTypeOwnBranchAndZeroingAdjustmentChooseTheGrid) {
  // The own branch changes the grid for types 1 and 15 (offset 2 to 30) and for 2, 8 and 16 (4 to
  // 32), but not for type 9, which stays at 12. A zeroing adjustment sends types 17 and 18 to 28.
  // Types 0, 7 and 19 have no grid, and neither flag gives type 7 one.
  struct Caso {
    uint8_t tipo;
    bool propria;
    uint8_t zeramento;
    int offset;  // in the grids record; 0: no grid
  } casos[] = {
      {0, false, 0, 0},   {1, false, 0, 2},   {1, true, 0, 30},  {15, false, 0, 2}, {15, true, 0, 30},
      {2, false, 0, 4},   {2, true, 0, 32},   {8, false, 0, 4},  {8, true, 0, 32},  {16, false, 0, 4},
      {16, true, 0, 32},  {3, false, 0, 6},   {4, true, 0, 6},   {5, false, 0, 8},  {6, false, 0, 10},
      {7, false, 0, 0},   {7, true, 1, 0},    {9, false, 0, 12}, {9, true, 0, 12},  {10, false, 0, 14},
      {11, false, 0, 18}, {12, false, 0, 16}, {13, false, 0, 22}, {14, false, 0, 20}, {17, false, 0, 24},
      {17, false, 1, 28}, {18, false, 0, 26}, {18, false, 1, 28}, {19, false, 0, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.tipo) + (caso.propria ? " own" : "") + (caso.zeramento ? " zeroing" : ""));
    _REG_ES_MOVIMENTOPS mov = Movimento(caso.tipo);
    // The own-branch case is not a flag of the movement: it comes from comparing the CNPJ of this
    // account with the branch's.
    mov.lPonteiroFornecedorCliente = caso.propria ? kContaFilialPropria : kContaFornecedor;
    mov.cAjusteComZeramento = caso.zeramento;
    ESMensagemErro erro;
    const bool ok = Posta(mov, erro);
    if (caso.offset == 0) {
      EXPECT_FALSE(ok);
      // The posting's messages are ANSI text, so an expected text with accents goes through
      // `_ansi`; messages in plain ASCII are compared directly.
      EXPECT_EQ(erro.strMensagem, CString("Falta configurar a grade contábil"_ansi));
      // A missing grid is a matter of configuration, not a failed call, so there is a message but
      // no HRESULT.
      EXPECT_EQ(erro.lHResult, 0);
      EXPECT_EQ(mov.pregContabil, nullptr);
    } else {
      ASSERT_TRUE(ok) << erro.strMensagem;
      ASSERT_EQ(mov.iQuantidadeContabil, 1);
      // Turns the offset back into the grid's code: offset 30 gives (30 - 2) / 2 = 14, hence
      // history 214. The last one, offset 32, gives 215.
      EXPECT_EQ(mov.pregContabil[0].iPonteiroHistorico, kGradeBase + (caso.offset - 2) / 2);
    }
    LiberaLancamentos(mov);
  }
}

TEST_F(Contabilizacao, GridReadFailuresAndAGridLongerThanTheArray) {
  _REG_ES_MOVIMENTOPS mov = Movimento();
  ESMensagemErro erro;
  // Fails a single call, so the next posting gets past the branch's grids and reaches the
  // following failure, the reading of the grid's lines.
  modulo_.estoque.Mestre.FalhaMetodo("LeGradesContabilizacao", 1, E_FAIL);
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.lHResult, E_FAIL);
  EXPECT_EQ(erro.lIdErro, 318825);
  EXPECT_EQ(erro.lModulo, 402);
  EXPECT_EQ(erro.strMensagem, CString("Erro ao ler as Grades de cotabilização do Orvel Estoque"_ansi));

  Integracao().FalhaMetodo("LeGradeContabil", 1, E_OUTOFMEMORY);
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.lHResult, E_OUTOFMEMORY);
  EXPECT_EQ(erro.lIdErro, 226165);
  EXPECT_EQ(erro.lModulo, 28);
  EXPECT_EQ(erro.strMensagem, CString("Erro ao ler a grade contábil"_ansi));

  // 60 lines: the server writes 50 and says 60.
  SemeiaGrade(kGradeTipo12, std::vector<_REG_CT_LINHA_GRADEPS>(60, Linha(11, 12, 1)));
  // The call itself succeeds but reports more lines than the array can hold. The posting must
  // refuse with E_UNEXPECTED instead of walking past the 50 lines it received.
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.lHResult, E_UNEXPECTED);
  EXPECT_EQ(erro.lIdErro, 226165);
  EXPECT_EQ(erro.lModulo, 28);
  EXPECT_EQ(erro.strMensagem, CString("Erro ao ler a grade contábil"_ansi));
  EXPECT_EQ(mov.pregContabil, nullptr);

  // Exactly 50 lines is the largest grid that is accepted, and each of them becomes an entry.
  SemeiaGrade(kGradeTipo12, std::vector<_REG_CT_LINHA_GRADEPS>(50, Linha(11, 12, 1)));
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  EXPECT_EQ(mov.iQuantidadeContabil, 50);
  LiberaLancamentos(mov);
}

// ---- Values, accounts, balance ----

TEST_F(Contabilizacao, ValueSourcesWithTheirZeroRules) {
  // With form 1 and zero totals, sources 1, 2 and 5 are expected to give 100, an amount that none
  // of the movement's fields holds. With form 2 the same sources give 0 for source 1 and no entry
  // for 2 and 5. Source 42 gives a zero entry under either form, while 99 gives none.
  struct Caso {
    uint8_t campo;
    bool totaisZero;
    uint8_t forma;
    int64_t valor;  // -1: no entry
  } casos[] = {
      {1, false, 2, 100}, {2, false, 2, 50}, {3, false, 2, 30}, {4, false, 2, 20}, {5, false, 2, 110},
      {6, false, 2, 7},   {7, false, 2, 3},  {99, false, 2, -1}, {42, false, 2, 0},
      {1, true, 1, 100},  {2, true, 1, 100}, {3, true, 1, -1},   {4, true, 1, -1}, {5, true, 1, 100},
      {6, true, 1, -1},   {7, true, 1, -1},  {1, true, 2, 0},    {2, true, 2, -1}, {5, true, 2, -1},
      {42, true, 1, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.campo) + (caso.totaisZero ? " zero totals" : "") + " forma " +
                 std::to_string(caso.forma));
    // The second line debits 13 instead of 11. When the first line is skipped, the second moves up
    // to index 0, and its account shows which of the two survived.
    SemeiaGrade(kGradeTipo12, {Linha(11, 12, caso.campo), Linha(13, 12, 1)});
    _REG_ES_MOVIMENTOPS mov = Movimento();
    mov.cFormaValorizacao = caso.forma;
    // Clears the amounts that Movimento sets, taxes included, so no source can find a value left
    // in the movement.
    if (caso.totaisZero) {
      for (CY* campo : {&mov.vValorTotal, &mov.vValorTotalInsumos, &mov.vValorTotalCustosDireto,
                        &mov.vValorTotalCustosIndireto, &mov.regCompletaMovimentoPS.vValorICMS,
                        &mov.regCompletaMovimentoPS.vValorIPI})
        std::memset(static_cast<void*>(campo), 0, sizeof(CY));
    }
    ESMensagemErro erro;
    ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
    // The second line is always kept (a nonzero source); source 42 and 0-valued source 1 are kept
    // in the posting but a source other than 0 stays after compaction.
    if (caso.valor < 0) {
      // Debit account 13 proves that the remaining entry comes from the second line.
      ASSERT_EQ(mov.iQuantidadeContabil, 1);
      EXPECT_EQ(mov.pregContabil[0].lPonteiroContaDebito, 13);
    } else {
      ASSERT_EQ(mov.iQuantidadeContabil, 2);
      EXPECT_EQ(Valor(mov.pregContabil[0].vValor), caso.valor * 10000);
      EXPECT_EQ(mov.pregContabil[0].iCampoValor, caso.campo);
    }
    LiberaLancamentos(mov);
  }
}

// Source 22 takes the supplier alone and fails even if a stock account is there. Source 23 falls
// back from supplier to stock, and 24 from the CFOP's account to stock. Source 28 takes stock and
// ignores the supplier. Sources 26 and 27 take the account of the transfer place and of the
// movement's own place, and both skip the line when the transfer place is a shipping place or has
// the same account.
TEST_F(Contabilizacao, AccountSourcesTakeTheMovementsAccountsOrSkipOrFail) {
  struct Caso {
    const char* nome;
    uint8_t origem;
    uint16_t local, transferido;
    int32_t fornecedor, estoqueCusto, elaboracao;
    uint16_t cfop;
    int32_t conta;  // 0: the line is skipped; -1: the posting fails
    const char* mensagem = nullptr;
    int32_t lCodigo = 0, lDetalhe = 0;
  } casos[] = {
      {"21 place", 21, kLocal, 0, 0, 0, 0, 0, 21},
      {"21 place without account", 21, kLocalSemConta, 0, 0, 0, 0, 0, -1, "Falta informar a conta empresarial do local", 534, 1},
      {"21 place that cannot be read", 21, kLocalDesconhecido, 0, 0, 0, 0, 0, -1, "Falta informar a conta empresarial do local", 534, 1},
      {"22 supplier", 22, kLocal, 0, kContaFornecedor, 0, 0, 0, kContaFornecedor},
      {"22 none", 22, kLocal, 0, 0, 41, 0, 0, -1, "Falta informar a conta empresarial", 529, 4},
      {"23 supplier", 23, kLocal, 0, kContaFornecedor, 41, 0, 0, kContaFornecedor},
      {"23 stock", 23, kLocal, 0, 0, 41, 0, 0, 41},
      {"23 none", 23, kLocal, 0, 0, 0, 0, 0, -1, "Falta informar a conta empresarial", 529, 5},
      {"24 CFOP", 24, kLocal, 0, 0, 41, 0, kCFOP, kContaCFOP},
      {"24 stock", 24, kLocal, 0, 0, 41, 0, 0, 41},
      {"24 none", 24, kLocal, 0, 0, 0, 0, 0, -1, "Falta informar a conta empresarial", 529, 5},
      {"25 in process", 25, kLocal, 0, 0, 0, 42, 0, 42},
      {"25 none", 25, kLocal, 0, 0, 0, 0, 0, -1, "Falta informar a conta empresarial", 529, 6},
      {"26 transfer", 26, kLocal, kLocalTransferido, 0, 0, 0, 0, 23},
      {"26 shipping place", 26, kLocal, kLocalExpedicao, 0, 0, 0, 0, 0},
      {"26 same account", 26, kLocal, kLocalMesmaConta, 0, 0, 0, 0, 0},
      {"26 without account", 26, kLocal, kLocalSemConta, 0, 0, 0, 0, -1, "Falta informar a conta empresarial do local", 534, 2},
      {"27 place", 27, kLocal, kLocalTransferido, 0, 0, 0, 0, 21},
      {"27 place without account", 27, kLocalSemConta, kLocalTransferido, 0, 0, 0, 0, -1, "Falta informar a conta empresarial do local", 534, 3},
      {"27 shipping place", 27, kLocal, kLocalExpedicao, 0, 0, 0, 0, 0},
      {"27 same account", 27, kLocal, kLocalMesmaConta, 0, 0, 0, 0, 0},
      {"28 stock", 28, kLocal, 0, 0, 41, 0, 0, 41},
      {"28 none", 28, kLocal, 0, kContaFornecedor, 0, 0, 0, -1, "Falta informar a conta empresarial", 529, 5},
  };
  for (const Caso& caso : casos) {
    // Each source is tried on both sides of the line, as debit and credit have separate origin
    // fields but must follow the same rules.
    for (const bool debito : {true, false}) {
      SCOPED_TRACE(std::string(caso.nome) + (debito ? " debit" : " credit"));
      // The side under test gets fixed account 0, so an account found there can only have come
      // from the origin.
      _REG_CT_LINHA_GRADEPS linha = debito ? Linha(0, 12, 1) : Linha(11, 0, 1);
      (debito ? linha.cOrigemDebito : linha.cOrigemCredito) = caso.origem;
      // The second line has fixed accounts and is posted in each successful case. So two entries
      // mean that the tested line was kept, and one that it was skipped.
      SemeiaGrade(kGradeTipo12, {linha, Linha(11, 12, 1)});
      _REG_ES_MOVIMENTOPS mov = Movimento();
      mov.iPonteiroLocalArmazenagem = caso.local;
      mov.iPonteiroLocalTransferido = caso.transferido;
      mov.lPonteiroFornecedorCliente = caso.fornecedor;
      mov.lPonteiroContaEstoqueCusto = caso.estoqueCusto;
      mov.lPonteiroContaProdutoElaboracao = caso.elaboracao;
      mov.regCompletaMovimentoPS.iPonteiroCFOP = caso.cfop;
      ESMensagemErro erro;
      const bool ok = Posta(mov, erro);
      if (caso.conta < 0) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(erro.strMensagem, CString(caso.mensagem));
        // Code and detail together tell which rule refused: 534 is a place without an account,
        // with details 1, 2 and 3 for sources 21, 26 and 27. 529 is a missing account of the
        // movement, with details 4, 5 and 6.
        EXPECT_EQ(erro.lCodigo, caso.lCodigo);
        EXPECT_EQ(erro.strSistema, CString("ES"));
        EXPECT_EQ(erro.lDetalhe, caso.lDetalhe);
      } else {
        ASSERT_TRUE(ok) << erro.strMensagem;
        ASSERT_EQ(mov.iQuantidadeContabil, caso.conta ? 2 : 1);
        if (caso.conta) {
          EXPECT_EQ(debito ? mov.pregContabil[0].lPonteiroContaDebito : mov.pregContabil[0].lPonteiroContaCredito,
                    caso.conta);
        }
      }
      LiberaLancamentos(mov);
    }
  }
}

// A failed read of a storage place is a place without accounts and flags, whatever the record held.
TEST_F(Contabilizacao, FailedReadsLeaveEmptyRecords) {
  // The readers are called directly, on one initialised object, without a posting around them.
  CESContabilizacao contabilizacao;
  ASSERT_EQ(contabilizacao.Inicializa(Instalacao::kEmpresa, 7, 1234), S_OK);
  _REG_ES_LOCAISPS local;
  // Filling the record with 0xFF makes the zeros expected below prove that the reader cleared it;
  // a record left alone would show -1 and 255.
  std::memset(&local, 0xFF, sizeof local);
  EXPECT_FALSE(contabilizacao.LeLocal(kLocalDesconhecido, &local));
  EXPECT_EQ(local.lPonteiroContaEstoque, 0);
  EXPECT_EQ(local.cExpedicao, 0);
  EXPECT_EQ(local.cETPE, 0);
  // Reuses the record of the failed read, so a good read after a failed one is covered too.
  EXPECT_TRUE(contabilizacao.LeLocal(kLocalExpedicao, &local));
  EXPECT_EQ(local.lPonteiroContaEstoque, 24);
  EXPECT_EQ(local.cExpedicao, 1);

  RegParticipanteConta participante;
  std::memset(&participante, 0xFF, sizeof participante);
  // Pointer 0 means that there is no participant: that is a success with an empty record, unlike
  // the unknown place above, which returns false. LeCFOP treats pointer 0 in the same way.
  EXPECT_TRUE(contabilizacao.LeParticipante(0, &participante));
  EXPECT_EQ(participante.lNumeroConta, 0);
  // The pointer travels as its low 16 bits: 65536 + 30 reads account 30.
  EXPECT_TRUE(contabilizacao.LeParticipante(65536 + kContaFornecedor, &participante));
  EXPECT_EQ(participante.lNumeroConta, kContaFornecedor);
  EXPECT_STREQ(participante.szCnpjCpf, "99.888.777/0001-00");
  _REG_DF_CFOPPS cfop;
  std::memset(&cfop, 0xFF, sizeof cfop);
  EXPECT_TRUE(contabilizacao.LeCFOP(0, kDia, &cfop));
  EXPECT_EQ(cfop.lPonteiroContaContabil, 0);
  EXPECT_TRUE(contabilizacao.LeCFOP(kCFOP, kDia, &cfop));
  EXPECT_EQ(cfop.lPonteiroContaContabil, kContaCFOP);
}

// Each line adds its value to the debits if it has a debit account and to the credits if it has a
// credit account. In the last case the 100 has no account and counts nowhere, which leaves 7 of
// debit against 0 of credit and refuses the posting.
TEST_F(Contabilizacao, DebitsMustEqualCreditsCountingOnlySidesWithAnAccount) {
  struct Caso {
    std::vector<_REG_CT_LINHA_GRADEPS> linhas;
    bool ok;
  } casos[] = {
      {{Linha(11, 0, 1), Linha(0, 12, 1)}, true},                    // 100 = 100
      {{Linha(11, 0, 2), Linha(11, 0, 2), Linha(0, 12, 1)}, true},   // 50 + 50 = 100
      {{Linha(11, 0, 1), Linha(0, 12, 6)}, false},                   // 100 against 7
      {{Linha(0, 0, 1), Linha(11, 12, 6)}, true},                    // no account: no side
      {{Linha(0, 0, 1), Linha(11, 0, 6)}, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linhas.size());
    SemeiaGrade(kGradeTipo12, caso.linhas);
    _REG_ES_MOVIMENTOPS mov = Movimento();
    ESMensagemErro erro;
    EXPECT_EQ(Posta(mov, erro), caso.ok);
    if (!caso.ok) {
      EXPECT_EQ(erro.strMensagem, CString("Total de débitos diferente do total de créditos"_ansi));
      // Unlike the other refusals with code and system "ES", this one concerns the whole grid, so
      // it can only be decided after all its lines have been valued.
      EXPECT_EQ(erro.lCodigo, 533);
      EXPECT_EQ(erro.strSistema, CString("ES"));
    }
    LiberaLancamentos(mov);
  }
}

// ---- Integration checks ----

TEST_F(Contabilizacao, IntegrationCodesGiveTheirMessages) {
  // Not initialised on purpose: turning a code into its message needs none of the servers.
  CESContabilizacao contabilizacao;
  // The index is the integration code, so the order matters. Codes 9 and 10 share a text, and 13,
  // 14 and 19 have the text for unknown errors.
  const char* mensagens[] = {
      nullptr,
      "Data fora do limite do período contábil",
      "Foi informada uma Conta débito igual a uma Conta crédito",
      "Uma Conta débito informada não está cadastrada",
      "Uma Conta crédito informada não está cadastrada",
      "Uma Conta débito informada não é analítica",
      "Uma Conta crédito informada não é analítica",
      "Foi informado um valor igual a zero",
      "Um Histórico informado não está cadastrado",
      "Foi informada uma filial inválida",
      "Foi informada uma filial inválida",
      "Valor contas crédito diferente do valor contas débito",
      "Foi informado um valor menor que zero",
      "Houve um erro desconhecido na integração",
      "Houve um erro desconhecido na integração",
      "Valor conta débito diferente do valor gerencial",
      "Falta informar gerencial da conta débito",
      "Valor conta crédito diferente do valor gerencial",
      "Falta informar gerencial da conta crédito",
      "Houve um erro desconhecido na integração",
      "Complemento de histórico inválido",
      "A data deve estar fora do período de bloqueio de integração",
  };
  // Goes one past the table, to 22, to cover a code above the highest one that has a text.
  for (int32_t codigo = 0; codigo <= 22; ++codigo) {
    SCOPED_TRACE(codigo);
    CString mensagem("antes");
    const bool aceito = contabilizacao.GetMensagemIntegracao(codigo, mensagem);
    EXPECT_EQ(aceito, codigo == 0);
    // The test for at most 21 keeps the index inside the 22 elements. For code 0 the element is
    // null and must not be used: the code is accepted and the text passed in stays as it was.
    const char* esperado = codigo == 0 ? "antes" : codigo <= 21 ? mensagens[codigo] : "Houve um erro desconhecido na integração";
    // The message is brought to UTF-8 here, the encoding of the table's literals, whereas other
    // tests convert the literal to ANSI.
    EXPECT_EQ(Utf8FromAnsi(static_cast<const char*>(mensagem)), codigo == 0 ? "antes" : esperado);
  }
}

TEST_F(Contabilizacao, TheCheckFailsWithItsCodesMessageOrWithoutMessageWhenItCannotRun) {
  _REG_ES_MOVIMENTOPS mov = Movimento();
  // Form 0 makes the integration checks run; with the default form 2 a type-12 movement would skip
  // them and be posted.
  mov.cFormaValorizacao = 0;
  ESMensagemErro erro;
  // Earned from the stand-in's tables: a date outside the period.
  mov.iDataMovimento = static_cast<uint16_t>(kDia - 2000);
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.strMensagem, CString("Data fora do limite do período contábil"_ansi));
  LiberaLancamentos(mov);
  mov = Movimento();
  mov.cFormaValorizacao = 0;
  // Code 15 comes from the table of the previous test. It is injected because this movement, dated
  // inside the period and with balanced accounts, would otherwise pass the check.
  ASSERT_EQ(InjetaCodigoIntegracaoCT(Instalacao::kEmpresa, 15, 1), S_OK);
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.strMensagem, CString("Valor conta débito diferente do valor gerencial"_ansi));
  // A refusal by the check carries its message and no step id. The E_FAIL below is the reverse:
  // the check could not run, so there is an HRESULT with step id and module but no text.
  EXPECT_EQ(erro.lIdErro, 0);
  // The failure leaves the entries made so far in the record, the caller's to free.
  EXPECT_EQ(mov.iQuantidadeContabil, 1);
  EXPECT_NE(mov.pregContabil, nullptr);
  LiberaLancamentos(mov);
  ASSERT_EQ(InjetaCodigoIntegracaoCT(Instalacao::kEmpresa, E_FAIL, 1), S_OK);
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.lHResult, E_FAIL);
  EXPECT_EQ(erro.lIdErro, 226190);
  EXPECT_EQ(erro.lModulo, 28);
  // The same `erro` still held the text of the refusal before, so an empty message shows that a
  // posting clears it.
  EXPECT_EQ(erro.strMensagem, CString(""));
  LiberaLancamentos(mov);
}

// Form 0 runs the check even for type 12. With another form it runs for types 1, 9, 10, 15 and 16,
// and for type 11 unless cValorEntradaProd is set. Types 12 and 13 then go without it.
TEST_F(Contabilizacao, ChecksRunForUnvaluedMovementsAndSomeTypes) {
  struct Caso {
    uint8_t forma, tipo, valorEntradaProd;
    bool verifica;
  } casos[] = {
      {0, 12, 0, true}, {1, 12, 0, false}, {2, 13, 0, false}, {1, 1, 0, true},  {1, 9, 0, true},
      {1, 10, 0, true}, {1, 15, 0, true},  {1, 16, 0, true},  {1, 11, 0, true}, {1, 11, 1, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.forma) + " " + std::to_string(caso.tipo) + " " +
                 std::to_string(caso.valorEntradaProd));
    // The injected code fails the posting exactly when the check runs.
    ASSERT_EQ(InjetaCodigoIntegracaoCT(Instalacao::kEmpresa, 8, -1), S_OK);
    _REG_ES_MOVIMENTOPS mov = Movimento(caso.tipo);
    mov.cFormaValorizacao = caso.forma;
    mov.cValorEntradaProd = caso.valorEntradaProd;
    // The grids used here have a single line, so one call to the check is expected for a posting
    // that runs it and none for the others.
    const int antes = Integracao().Chamadas("VerificaLancamento");
    ESMensagemErro erro;
    EXPECT_EQ(Posta(mov, erro), !caso.verifica);
    EXPECT_EQ(Integracao().Chamadas("VerificaLancamento") - antes, caso.verifica ? 1 : 0);
    if (caso.verifica) {
      EXPECT_EQ(erro.strMensagem, CString("Um Histórico informado não está cadastrado"_ansi));
    }
    LiberaLancamentos(mov);
  }
  // Takes the injected code away again, as the cases in which no check runs do not use it up.
  ASSERT_EQ(InjetaCodigoIntegracaoCT(Instalacao::kEmpresa, 0, 0), S_OK);
}

// ---- History complement ----

TEST_F(Contabilizacao, ComplementItemsAndItsCut) {
  CESContabilizacao contabilizacao;
  ASSERT_EQ(contabilizacao.Inicializa(Instalacao::kEmpresa, 7, 1234), S_OK);
  // Builds one complement from a list of items and returns it as a string. The items fill the
  // line's array from its start; the remaining places stay 0, which is no item.
  auto Complemento = [&](std::vector<uint8_t> itens, const _REG_ES_MOVIMENTOPS& mov, BSTR texto) {
    _REG_CT_LINHA_GRADEPS linha = Linha(11, 12, 1);
    std::memcpy(linha.cItensComplemento, itens.data(), itens.size());
    tagRegContabilidade_ps lancamento;
    // The buffer is filled with '#' so that a missing terminator shows: stale zeros would
    // otherwise end the text by chance.
    std::memset(&lancamento, '#', sizeof lancamento);
    contabilizacao.MontaComplementoHistorico(mov, linha, texto, &lancamento);
    const std::string resultado(lancamento.cCompHistorico, strnlen(lancamento.cCompHistorico, 512));
    // strnlen gives 512 when it meets no terminator, so a smaller length proves that the text is
    // closed within the field.
    EXPECT_LT(resultado.size(), 512u);
    return resultado;
  };
  // Built in a lambda called on the spot so that the movement can be const. It has an account or
  // pointer for each item that needs one.
  const _REG_ES_MOVIMENTOPS cheio = [] {
    _REG_ES_MOVIMENTOPS mov = Movimento();
    mov.lPonteiroFornecedorCliente = kContaFornecedor;
    mov.lPonteiroContaEstoqueCusto = kContaEstoqueCusto;
    mov.lPonteiroContaProdutoElaboracao = kContaElaboracao;
    mov.iPonteiroTipoDocumento = kTipoDocumento;
    return mov;
  }();
  // Movimento already leaves supplier, stock, in-process account and document type at 0; the
  // fields cleared here are the ones it sets.
  _REG_ES_MOVIMENTOPS vazio = Movimento();
  std::memset(vazio.cDocumento, 0, sizeof vazio.cDocumento);
  vazio.regPosicaoProduto.lPonteiroProduto = 0;
  vazio.iPonteiroLocalArmazenagem = 0;
  _REG_ES_MOVIMENTOPS localSemConta = Movimento();
  localSemConta.iPonteiroLocalArmazenagem = kLocalSemConta;

  // An item without data still yields a single blank, so its line is kept. Item 6 leaves a blank
  // after the text, and the closing carriage return is written even when nothing came before it,
  // as for item 11.
  struct Caso {
    uint8_t item;
    const _REG_ES_MOVIMENTOPS* mov;
    std::string texto;
  } casos[] = {
      {1, &cheio, "  0012AB\r"},          {1, &vazio, " \r"},
      {2, &cheio, "15/06/26\r"},          {3, &cheio, "Tecidos Ltda\r"},
      {3, &vazio, " \r"},                 {4, &cheio, "Estoque e custo\r"},
      {4, &vazio, " \r"},                 {7, &cheio, "Em elaboracao\r"},
      {7, &vazio, " \r"},                 {5, &cheio, "Estoque do local\r"},
      {5, &vazio, " \r"},                 {5, &localSemConta, " \r"},
      {6, &cheio, "Baixa ref. OP 7 \r"},  {8, &cheio, "Camisa\r"},
      {8, &vazio, " \r"},                 {9, &cheio, "Ordem de producao\r"},
      {10, &cheio, "Baixa de insumos\r"}, {9, &vazio, " \r"},
      {10, &vazio, " \r"},                {11, &cheio, "\r"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.item));
    EXPECT_EQ(Complemento({caso.item}, *caso.mov, complemento_), caso.texto);
  }
  // An unknown item (0, 11) adds no line feed; the last one is dropped.
  EXPECT_EQ(Complemento({1, 11, 2, 6}, cheio, complemento_), "  0012AB\n15/06/26\nBaixa ref. OP 7 \r");
  // Zeros before and after an item leave no trace, neither a blank nor a line feed, so the items
  // need not be packed at the start.
  EXPECT_EQ(Complemento({0, 0, 1, 0}, cheio, complemento_), "  0012AB\r");

  // 600 characters of complement: the first 510, then the carriage return.
  const std::u16string longo(600, u'x');
  // Allocated with an explicit length and freed at the end of the test, since the complement
  // builder gets its own copy of the characters into the entry.
  const BSTR textoLongo = SysAllocStringLen(longo.data(), static_cast<UINT>(longo.size()));
  EXPECT_EQ(Complemento({6}, cheio, textoLongo), std::string(510, 'x') + "\r");
  // An item after the cut adds nothing, and the carriage return stays last: 510 characters, the
  // return and the terminator fill the 512 of the field.
  EXPECT_EQ(Complemento({6, 1}, cheio, textoLongo), std::string(510, 'x') + "\r");
  SysFreeString(textoLongo);
}

// Needs no fixture, as the method is static. Blanks are skipped, digits are read up to the first
// other character, and a sign is not a digit, so "-12" gives 0. Values above 2147483647 stay at
// that limit: 4294967296 would become 0 if it wrapped in 32 bits.
TEST(NumeroDocumento, LeadingDigitsWithinTheFieldAndWithoutWrapping) {
  struct Caso {
    const char* texto;  // up to 14 characters, the field filled after it by `resto`
    char resto;
    int32_t numero;
  } casos[] = {
      {"  0012AB", 0, 12},          {"", 0, 0},
      {"AB12", 0, 0},               {"-12", 0, 0},
      {"2147483647", 0, 2147483647}, {"2147483648", 0, 2147483647},
      {"4294967296", 0, 2147483647}, {"99999999999999", '9', 2147483647},
      {"00000000000012", '7', 12},  {"             7", '7', 7},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    // The field is followed by digits in the record: they must not be read.
    _REG_ES_MOVIMENTOPS mov = Zerado<_REG_ES_MOVIMENTOPS>();
    // The filler covers the whole field and the text is then copied over it without its
    // terminator, so a 14-character text leaves no zero to stop the reading.
    std::memset(mov.cDocumento, caso.resto, sizeof mov.cDocumento);
    std::memcpy(mov.cDocumento, caso.texto, std::strlen(caso.texto));
    // Puts digits right behind the field. Reading on from "00000000000012" would take in a 5 and
    // give 125 instead of 12.
    std::memset(static_cast<void*>(&mov.vQuantidade), '5', sizeof mov.vQuantidade);
    EXPECT_EQ(CESContabilizacao::NumeroDocumento(mov.cDocumento), caso.numero);
  }
}

// ---- Apportionment and compaction ----

TEST_F(Contabilizacao, AccountWithApportionmentGetsItsSplitsOrIsRefusedWhenChecked) {
  SemeiaGrade(kGradeTipo12, {Linha(kContaGerencial, 12, 1)});
  _REG_ES_MOVIMENTOPS mov = Movimento();
  mov.cFormaValorizacao = 0;  // the checks run: the splits reach the accounting side
  // Empties the accounting journal so that the records read back below come from this posting
  // alone.
  ASSERT_EQ(ApagaDiarioCT(Instalacao::kEmpresa), S_OK);
  ClasseFamilia& rateio = RateioGerencialKelmar::Classe();
  const int relacionamentos = rateio.Chamadas("ContaPossuiRelacionamento");

  ESMensagemErro erro;
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  // An unchanged count shows that the relation is not even asked for, not merely that its answer
  // was ignored.
  EXPECT_EQ(rateio.Chamadas("ContaPossuiRelacionamento"), relacionamentos) << "Limpar skips the check";
  ASSERT_EQ(mov.iQuantidadeContabil, 1);
  const _REG_ES_CONTABILIZACAOPS& entrada = mov.pregContabil[0];
  ASSERT_EQ(entrada.iQuantidadeGerencial, 2);
  // The entry's 100 is split by the seeded percentages, 60 to 901 and 40 to 902, in the order of
  // the parts.
  EXPECT_EQ(Valor(entrada.pregGerencial[0].vValor), 60 * 10000);
  EXPECT_EQ(entrada.pregGerencial[0].lPonteiroContaContabil, kContaGerencial);
  EXPECT_EQ(entrada.pregGerencial[0].lPonteiroContaGerencial, 901);
  EXPECT_EQ(Valor(entrada.pregGerencial[1].vValor), 40 * 10000);
  EXPECT_EQ(entrada.pregGerencial[1].lPonteiroContaGerencial, 902);
  std::vector<RegistroDiarioCT> diario;
  ASSERT_EQ(LeDiarioCT(Instalacao::kEmpresa, diario), S_OK);
  std::vector<int64_t> partes;
  for (const RegistroDiarioCT& r : diario)
    if (r.cTipo == kDiarioCTGerencial) {
      partes.push_back(r.cyValor);
      EXPECT_EQ(r.usContaContabil, kContaGerencial);
    }
  // The same two amounts must have reached the accounting server, in CY units: 60 * 10000 and 40 *
  // 10000.
  EXPECT_EQ(partes, (std::vector<int64_t>{600000, 400000}));
  ASSERT_FALSE(diario.empty());
  // The splits are handed over before the entry they belong to, so the entry is the journal's last
  // record.
  EXPECT_EQ(diario.back().cTipo, kDiarioCTLancamento);
  // The number taken from the document "  0012AB".
  EXPECT_EQ(diario.back().lDocumento, 12);
  LiberaLancamentos(mov);

  mov = Movimento();
  // With the check on, an account that requires management splits is refused, although the
  // apportionment could have supplied them.
  EXPECT_FALSE(Posta(mov, erro, true));
  EXPECT_EQ(erro.strMensagem, CString("Conta exige gerencial"));
  EXPECT_GT(rateio.Chamadas("ContaPossuiRelacionamento"), relacionamentos);
  LiberaLancamentos(mov);

  // The splits that cannot be computed, or handed over once computed (as without memory for the
  // list), fail the posting: the entry is never posted without them.
  for (const char* metodo : {"SetConta", "GetLancamentosGerenciais"}) {
    // Both failures lead to the same id, 247014; the failed hand-over to the accounting server
    // further down has its own, 247022.
    rateio.FalhaMetodo(metodo, 1, E_FAIL);
    EXPECT_FALSE(Posta(mov, erro)) << metodo;
    EXPECT_EQ(erro.lHResult, E_FAIL) << metodo;
    EXPECT_EQ(erro.lIdErro, 247014) << metodo;
    EXPECT_EQ(erro.lModulo, 28) << metodo;
    EXPECT_EQ(erro.strMensagem, CString("Erro ao verificar gerenciais")) << metodo;
    LiberaLancamentos(mov);
  }

  // Back to form 0: the splits are handed to the integration server only when its check runs, so
  // form 2 would never reach the failing call.
  mov.cFormaValorizacao = 0;
  Integracao().FalhaMetodo("InformaLancamentoGerencial", 1, E_FAIL);
  EXPECT_FALSE(Posta(mov, erro));
  EXPECT_EQ(erro.lIdErro, 247022);
  EXPECT_EQ(erro.strMensagem, CString("Erro ao informar lançamento gerencial"_ansi));
  LiberaLancamentos(mov);
}

TEST_F(Contabilizacao, CompactionKeepsTheOrderAndFreesWhatItDrops) {
  // Skipped (99), value source 0 with splits (dropped), zero-valued source 3 (skipped), kept ones.
  SemeiaGrade(kGradeTipo12, {Linha(kContaGerencial, 12, 1, 1), Linha(11, 12, 99, 2), Linha(kContaGerencial, 12, 0, 3),
                             Linha(11, 12, 6, 4), Linha(11, 12, 3, 5)});
  _REG_ES_MOVIMENTOPS mov = Movimento();
  mov.vValorTotalCustosDireto = Unidades(0);
  // Taken after seeding and before the posting, so the later comparison counts just what the
  // posting allocated.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  ESMensagemErro erro;
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  ASSERT_EQ(mov.iQuantidadeContabil, 2);
  EXPECT_EQ(mov.pregContabil[0].iPonteiroHistorico, 1);
  EXPECT_EQ(mov.pregContabil[0].iQuantidadeGerencial, 2);
  EXPECT_EQ(mov.pregContabil[1].iPonteiroHistorico, 4);
  EXPECT_EQ(Valor(mov.pregContabil[1].vValor), 7 * 10000);
  LiberaLancamentos(mov);
  // The release can reach only the entries still in the record. An equal count therefore shows
  // that the splits of the dropped entry were freed during the compaction.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);

  // With no line left the array itself has to go: the record ends with null and 0, and the block
  // count is level without a call to LiberaLancamentos.
  SemeiaGrade(kGradeTipo12, {Linha(11, 12, 99), Linha(11, 12, 99)});
  mov = Movimento();
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  EXPECT_EQ(mov.iQuantidadeContabil, 0);
  EXPECT_EQ(mov.pregContabil, nullptr);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// ---- The posting filter ----

TEST_F(Contabilizacao, FilteredMovementsPostNothingAndSucceed) {
  // With the master's third switch at 0, movements with the own branch are left out for types 1,
  // 2, 8, 9 and 10, but not for type 12 nor for another company's supplier. A place with byte 98
  // is left out when the master's day is kDataMestreSemETPE, while other places still post on that
  // day.
  struct Caso {
    const char* nome;
    _REG_ES_MESTREPS mestre;
    uint8_t tipo;
    uint16_t local;
    int32_t fornecedor;
    bool posta;
  } casos[] = {
      {"posting off", Mestre(0, 0, 1), 12, kLocal, 0, false},
      {"master day with place byte 98", Mestre(0, 1, 1, CESContabilizacao::kDataMestreSemETPE), 12, kLocalETPE, 0, false},
      {"master day, other place", Mestre(0, 1, 1, CESContabilizacao::kDataMestreSemETPE), 12, kLocal, 0, true},
      {"own branch type 1", Mestre(0, 1, 0), 1, kLocal, kContaFilialPropria, false},
      {"own branch type 2", Mestre(0, 1, 0), 2, kLocal, kContaFilialPropria, false},
      {"own branch type 8", Mestre(0, 1, 0), 8, kLocal, kContaFilialPropria, false},
      {"own branch type 9", Mestre(0, 1, 0), 9, kLocal, kContaFilialPropria, false},
      {"own branch type 10", Mestre(0, 1, 0), 10, kLocal, kContaFilialPropria, false},
      {"own branch type 12", Mestre(0, 1, 0), 12, kLocal, kContaFilialPropria, true},
      {"other company type 1", Mestre(0, 1, 0), 1, kLocal, kContaFornecedor, true},
      {"own branch posted", Mestre(0, 1, 1), 1, kLocal, kContaFilialPropria, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SemeiaMestre(caso.mestre);
    _REG_ES_MOVIMENTOPS mov = Movimento(caso.tipo);
    mov.iPonteiroLocalArmazenagem = caso.local;
    mov.lPonteiroFornecedorCliente = caso.fornecedor;
    const int leituras = modulo_.estoque.Mestre.Chamadas("LeGradesContabilizacao");
    ESMensagemErro erro;
    EXPECT_TRUE(Posta(mov, erro)) << erro.strMensagem;
    EXPECT_EQ(mov.iQuantidadeContabil, caso.posta ? 1 : 0);
    // A filtered movement does not get as far as reading the grids, so it posts nothing even if
    // its grid is missing or wrong.
    EXPECT_EQ(modulo_.estoque.Mestre.Chamadas("LeGradesContabilizacao") - leituras, caso.posta ? 1 : 0);
    LiberaLancamentos(mov);
  }
}

// The master's day is 0 here, so the filter lets the place with byte 98 through. The movement then
// succeeds with no entry, and the CFOP is not read although the movement names one.
TEST_F(Contabilizacao, PlaceOfByte98WithoutAccountsPostsNoEntryAndABranchThatCannotBeReadFails) {
  _REG_ES_MOVIMENTOPS mov = Movimento();
  mov.iPonteiroLocalArmazenagem = kLocalETPE;
  mov.regCompletaMovimentoPS.iPonteiroCFOP = kCFOP;
  ESMensagemErro erro;
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  EXPECT_EQ(mov.iQuantidadeContabil, 0);
  EXPECT_EQ(modulo_.base.CFOP.Chamadas("Le"), 0);

  mov = Movimento();
  mov.iPonteiroFilial = kFilialDesconhecida;
  mov.lPonteiroFornecedorCliente = kContaFornecedor;
  EXPECT_FALSE(Posta(mov, erro));
  // A branch that cannot be read leaves neither a message nor an HRESULT in `erro`; the false
  // result is the caller's only sign.
  EXPECT_EQ(erro.strMensagem, CString(""));
  EXPECT_EQ(erro.lHResult, 0);
}

// ---- End to end and across processes ----

TEST_F(Contabilizacao, PostedMovementIsRecordedAndReadBackWithItsEntriesAndSplits) {
  // The fixed accounts are 0 and come from the origins: 21 takes the place's account 21 as debit,
  // and 28 the movement's stock account 41 as credit. Items 1, 2 and 6 then build a complement of
  // three lines.
  _REG_CT_LINHA_GRADEPS estoque = Linha(0, 0, 1, 10);
  estoque.cOrigemDebito = 21;
  estoque.cOrigemCredito = 28;
  estoque.cItensComplemento[0] = 1;
  estoque.cItensComplemento[1] = 2;
  estoque.cItensComplemento[2] = 6;
  // The second line posts the inputs, 50, and is split 30 and 20. The third has source 99 and
  // leaves no entry, so two entries are expected.
  SemeiaGrade(kGradeTipo12, {estoque, Linha(kContaGerencial, 12, 2, 20), Linha(11, 12, 99, 30)});
  const int32_t blocos = TaskMemoryOutstandingBlocks();

  _REG_ES_MOVIMENTOPS mov = Movimento();
  mov.lPonteiroContaEstoqueCusto = kContaEstoqueCusto;
  CString mensagem("antes");
  {
    // The object is destroyed before the entries are used, which shows that they belong to the
    // record and not to the object that posted them.
    CESContabilizacao contabilizacao;
    ASSERT_EQ(contabilizacao.Inicializa(Instalacao::kEmpresa, 7, 1234), S_OK);
    contabilizacao.SetIgnoraVerificacaoGerencial(1);
    ASSERT_TRUE(contabilizacao.Contabilizar(&mov, complemento_, mensagem));
  }
  // A successful Contabilizar empties the message it was given.
  EXPECT_EQ(mensagem, CString(""));
  ASSERT_EQ(mov.iQuantidadeContabil, 2);

  Liberador<IQVES_Movimento> movimentos{Cria<IQVES_Movimento>(CLSID_QVES_Movimento, IID_IQVES_Movimento)};
  ASSERT_NE(movimentos.servidor, nullptr);
  const BSTR empresa = SysAllocString(u"TESTE");
  ASSERT_EQ(movimentos.servidor->Inicializa(empresa, 7, 1234, kESModuloProducao), S_OK);
  SysFreeString(empresa);
  uint32_t numero = 0;
  ASSERT_EQ(movimentos.servidor->GravaMovimento(0, mov, complemento_, &numero), S_OK);
  _REG_ES_MOVIMENTOPS lido = Zerado<_REG_ES_MOVIMENTOPS>();
  // The key carries the movement's number above the low 12 bits and the month in them; month 2142
  // fits, as 12 bits hold up to 4095.
  ASSERT_EQ(movimentos.servidor->LeMovimento(numero << 12 | kMesES, &lido), S_OK);

  ASSERT_EQ(lido.iQuantidadeContabil, 2);
  const _REG_ES_CONTABILIZACAOPS& primeira = lido.pregContabil[0];
  EXPECT_EQ(Valor(primeira.vValor), 100 * 10000);
  EXPECT_EQ(primeira.lPonteiroContaDebito, 21);
  EXPECT_EQ(primeira.lPonteiroContaCredito, kContaEstoqueCusto);
  EXPECT_EQ(primeira.iPonteiroHistorico, 10);
  EXPECT_EQ(primeira.iCampoValor, 1);
  EXPECT_STREQ(primeira.cCompHistorico, "  0012AB\n15/06/26\nBaixa ref. OP 7 \r");
  EXPECT_EQ(primeira.iQuantidadeGerencial, 0);
  const _REG_ES_CONTABILIZACAOPS& segunda = lido.pregContabil[1];
  EXPECT_EQ(Valor(segunda.vValor), 50 * 10000);
  EXPECT_EQ(segunda.lPonteiroContaDebito, kContaGerencial);
  ASSERT_EQ(segunda.iQuantidadeGerencial, 2);
  EXPECT_EQ(Valor(segunda.pregGerencial[0].vValor), 30 * 10000);
  EXPECT_EQ(Valor(segunda.pregGerencial[1].vValor), 20 * 10000);
  EXPECT_EQ(segunda.pregGerencial[1].lPonteiroContaGerencial, 902);

  // The record read back has memory of its own: entries with their splits, composition and
  // references. It must be freed separately from `mov`, or the block count at the end would not
  // match.
  LiberaLancamentos(lido);
  CoTaskMemFree(lido.pregComposicao);
  CoTaskMemFree(lido.pregMovReferencia);
  LiberaLancamentos(mov);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// The grid has to be read from the company's files at each posting. A copy kept in this process
// would still debit 11 after the other process has written 13.
TEST_F(Contabilizacao, AnotherProcessChangingTheGridChangesTheNextPosting) {
  _REG_ES_MOVIMENTOPS mov = Movimento();
  ESMensagemErro erro;
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  ASSERT_EQ(mov.iQuantidadeContabil, 1);
  EXPECT_EQ(mov.pregContabil[0].lPonteiroContaDebito, 11);
  LiberaLancamentos(mov);

  // CorreFilho's assertions return from CorreFilho alone, so the wrapper is needed to stop this
  // test if the child fails. The lambda captures nothing of the fixture and names the company
  // itself.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        GradeContabilCT grade;
        grade.usCodigo = kGradeTipo12;
        grade.linhas = {Linha(13, 12, 1, kGradeTipo12)};
        return GravaGradeContabilCT("TESTE", grade);
      },
      std::chrono::seconds(60)));

  mov = Movimento();
  ASSERT_TRUE(Posta(mov, erro)) << erro.strMensagem;
  ASSERT_EQ(mov.iQuantidadeContabil, 1);
  EXPECT_EQ(mov.pregContabil[0].lPonteiroContaDebito, 13);
  LiberaLancamentos(mov);
}

}  // namespace
