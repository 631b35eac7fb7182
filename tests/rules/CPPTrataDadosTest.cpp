// The rule base over a company whose sessions open, with the base-system and inventory stand-ins
// seeded and the module's classes of the Varmo server linked into the process: each shared check
// passes what it should and names the right code (and HRESULT and context) when it fails, an
// inactive record is refused only for a new record, the validation frame and the error
// accumulation, the repeated-code map, and the expansion of a product's open grid with every
// task-allocator block given back.
#include "rules/CPPTrataDados.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/taskmem.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/UsuarioDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "rules/CPPTrataDadosGeral.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"

namespace {

constexpr HRESULT kNaoEncontrado = kFamiliaNaoEncontrado;
constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
// What the module's classes answer for a record pointer past their file.
constexpr int32_t kAlemDoFim = static_cast<int32_t>(0x80040000 | 16021);
using Empresa = EmpresaRegras;
constexpr uint16_t kFilial = Empresa::kFilial;
constexpr uint16_t kGradeTamanho = Empresa::kGradeTamanho;
constexpr uint16_t kGradeCor = Empresa::kGradeCor;
// Has a first grid, kGradeTamanho, and a second, kGradeCor, but no third. A position with a third
// item on it therefore fails with code 14, and leaving both items 0 opens the first grid.
constexpr int32_t kProdutoComGrades = Empresa::kProdutoComGrades;
// Has neither a first nor a second grid: item 1 in the first place gives code 12, in the second
// place 13.
constexpr int32_t kProdutoSemGrade = Empresa::kProdutoSemGrade;
constexpr int32_t kServico = Empresa::kServico;
constexpr uint16_t kUsuarioRemovido = Empresa::kUsuarioRemovido;
constexpr int32_t kRequisitanteAtivo = Empresa::kRequisitanteAtivo;
constexpr int32_t kRequisitanteInativo = Empresa::kRequisitanteInativo;

// A rule whose own checks record that they ran and answer as told, with the protected members in
// reach of the tests.
class RegraTeste : public CPPTrataDados {
 public:
  using CPPTrataDados::AdicionaAcumuladoMsgErro;
  using CPPTrataDados::EhCodigoRepetido;
  using CPPTrataDados::ErrosAcumulados;
  using CPPTrataDados::GetDadosMestre;
  using CPPTrataDados::Limpar;
  using CPPTrataDados::SetAcumularMsgErros;
  using CPPTrataDados::SetTipoOperacao;
  using CPPTrataDados::UltimoErro;
  using CPPTrataDados::VerificaAtivoInativo;
  using CPPTrataDados::VerificaColecao;
  using CPPTrataDados::VerificaFluxo;
  using CPPTrataDados::VerificaItemGrade;
  using CPPTrataDados::VerificaLocalES;
  using CPPTrataDados::VerificaLoteES;
  using CPPTrataDados::VerificaPlanoManutencao;
  using CPPTrataDados::VerificaProcesso;
  using CPPTrataDados::VerificaProduto;
  using CPPTrataDados::VerificaRecurso;
  using CPPTrataDados::VerificaRequisitante;
  using CPPTrataDados::VerificaServico;
  using CPPTrataDados::VerificaSimNao;
  using CPPTrataDados::VerificaTipoOP;
  using CPPTrataDados::VerificaUsuario;
  using CPPTrataDados::VerificaVolumeES;

  // Counts the runs of Consistir, so a test can tell a refusal made before the rule's own checks
  // from one made by them.
  int consistencias = 0;
  bool resposta = true;
  // Becomes the current error only when resposta is false; a passing Consistir leaves the error as
  // the frame set it.
  PPMensagemErro falha{};

 protected:
  // Ignores the record and always picks a change. Neither override reads its argument, which is
  // what lets the tests hand nullptr to TrataGravacao.
  void AtualizaTipoOperacao(TQVBaseParaDados*) override { SetTipoOperacao(TipoAlteracao); }
  bool Consistir(TQVBaseParaDados*) override {
    ++consistencias;
    if (!resposta) UltimoErro() = falha;
    return resposta;
  }
};

using Erro = CPPServidores::PPMensagemErro;

// Gives each test an initialised rule over the company that the base fixture sets up. The tests
// mostly call the checks directly, outside TrataGravacao, so the clearing of the error is done
// here and in Verifica.
class RegraBase : public EmpresaRegras {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function. The macro makes this
    // one return too, so the rule is not initialised over a company that failed to open.
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    regra_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    regra_.Limpar(erroChamador_);
  }
  void TearDown() override {
    // The reverse of SetUp: the rule is finalised while the company it was initialised on is still
    // there.
    regra_.Finaliza();
    EmpresaRegras::TearDown();
  }

  // Runs one check from a clean error on a rule set for the kind of operation; its answer.
  bool Verifica(CPPTrataDados::PPTipoOperacaoDados tipo, const std::function<bool(RegraTeste&)>& verificacao) {
    Erro descartado{};
    // A check writes only the error fields it names, so without this clearing a code or context
    // from the previous case would show up in the next case's comparison.
    regra_.Limpar(descartado);
    regra_.SetTipoOperacao(tipo);
    return verificacao(regra_);
  }

  // Its current error lasts from one call to the next within a test; a test that calls several
  // checks without Verifica sees what the earlier ones left.
  RegraTeste regra_;
  Erro erroChamador_{};
};

using Tipo = CPPTrataDados::PPTipoOperacaoDados;
constexpr Tipo kInclusao = CPPTrataDados::TipoInclusao;
constexpr Tipo kAlteracao = CPPTrataDados::TipoAlteracao;

}  // namespace

// ---- The checks -------------------------------------------------------------------------------

TEST_F(RegraBase, EachCheckPassesOrNamesItsFailure) {
  // The records the checks fill. They are declared ahead of the table because its lambdas hold
  // them by reference, and they are shared by the cases; the table judges only the answer and the
  // error, not their contents.
  CPPDadosProduto produto;
  CPPDadosServico servico;
  CPPDadosTipoOP tipoOP;
  CPPDadosFluxo fluxo;
  CPPDadosProcesso processo;
  CPPDadosRecurso recurso;
  CPPDadosPlanoManutencao plano;
  CPPDadosColecao colecao;
  CPPDadosLocalES local;
  _REG_PRODUTOLITEPS leve;
  tagREG_REQUERENTEPS requerente;
  REGUSU_PS usuario;
  // The position is captured by value because the returned lambda runs long after this call has
  // ended, while the record is captured by reference. The type of the record, here and in
  // Completo, selects which overload of VerificaProduto runs.
  const auto Leve = [&](_REG_POSICAO_PRODUTOPS p) { return [&leve, p](RegraTeste& r) { return r.VerificaProduto(p, leve); }; };
  const auto Completo = [&](_REG_POSICAO_PRODUTOPS p) {
    return [&produto, p](RegraTeste& r) { return r.VerificaProduto(p, produto); };
  };
  const auto Servico = [&](_REG_POSICAO_PRODUTOPS p) {
    return [&servico, p](RegraTeste& r) { return r.VerificaServico(p, servico); };
  };
  // One row per case. The expected error lists HRESULT, code, field and context in that order:
  // {kNaoEncontrado, 15, 0, 24} is a failed read reported as code 15 in context 24, while {0, 851,
  // 0, 0} is a refusal by rule with no failed call behind it. An empty error on a passing row also
  // demands that the check leaves nothing behind.
  const struct {
    const char* caso;
    Tipo tipo;
    std::function<bool(RegraTeste&)> verificacao;
    bool passa;
    Erro esperado;  // the current error afterwards
  } casos[] = {
      // Inactive records: refused for a new record, accepted on a change.
      {"active order type", kInclusao, [&](RegraTeste& r) { return r.VerificaTipoOP(tipoOP_[0], tipoOP); }, true, {}},
      {"inactive order type, new", kInclusao, [&](RegraTeste& r) { return r.VerificaTipoOP(tipoOP_[1], tipoOP); }, false, {0, 851, 0, 0}},
      {"inactive order type, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaTipoOP(tipoOP_[1], tipoOP); }, true, {}},
      {"unknown order type", kAlteracao, [&](RegraTeste& r) { return r.VerificaTipoOP(999, tipoOP); }, false, {kAlemDoFim, 0, 0, 0}},
      {"active flow", kInclusao, [&](RegraTeste& r) { return r.VerificaFluxo(fluxo_[0], fluxo); }, true, {}},
      {"inactive flow, new", kInclusao, [&](RegraTeste& r) { return r.VerificaFluxo(fluxo_[1], fluxo); }, false, {0, 203, 0, 0}},
      {"inactive flow, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaFluxo(fluxo_[1], fluxo); }, true, {}},
      {"inactive process, new", kInclusao, [&](RegraTeste& r) { return r.VerificaProcesso(processo_[1], processo); }, false, {0, 504, 0, 0}},
      {"inactive process, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaProcesso(processo_[1], processo); }, true, {}},
      {"active resource", kInclusao, [&](RegraTeste& r) { return r.VerificaRecurso(recurso_[0], recurso, false); }, true, {}},
      {"inactive resource, new", kInclusao, [&](RegraTeste& r) { return r.VerificaRecurso(recurso_[1], recurso, false); }, false, {0, 404, 0, 0}},
      {"inactive resource, new, accepted", kInclusao, [&](RegraTeste& r) { return r.VerificaRecurso(recurso_[1], recurso, true); }, true, {}},
      {"inactive resource, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaRecurso(recurso_[1], recurso, false); }, true, {}},
      {"unknown resource", kInclusao, [&](RegraTeste& r) { return r.VerificaRecurso(999, recurso, false); }, false, {kAlemDoFim, 0, 0, 1711}},
      {"inactive plan, new", kInclusao, [&](RegraTeste& r) { return r.VerificaPlanoManutencao(plano_[1], plano); }, false, {0, 554, 0, 0}},
      {"inactive plan, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaPlanoManutencao(plano_[1], plano); }, true, {}},
      {"collection", kInclusao, [&](RegraTeste& r) { return r.VerificaColecao(colecao_, colecao); }, true, {}},
      {"active location", kInclusao, [&](RegraTeste& r) { return r.VerificaLocalES(1, local); }, true, {}},
      {"inactive location, new", kInclusao, [&](RegraTeste& r) { return r.VerificaLocalES(2, local); }, false, {0, 41, 0, 0}},
      {"inactive location, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaLocalES(2, local); }, true, {}},
      {"unknown location", kAlteracao, [&](RegraTeste& r) { return r.VerificaLocalES(3, local); }, false, {kNaoEncontrado, 0, 0, 0}},
      {"active requester", kInclusao, [&](RegraTeste& r) { return r.VerificaRequisitante(kRequisitanteAtivo, requerente); }, true, {}},
      {"marked requester, new", kInclusao, [&](RegraTeste& r) { return r.VerificaRequisitante(kRequisitanteInativo, requerente); }, false, {0, 800, 0, 0}},
      {"marked requester, change", kAlteracao, [&](RegraTeste& r) { return r.VerificaRequisitante(kRequisitanteInativo, requerente); }, true, {}},
      {"unknown requester", kAlteracao, [&](RegraTeste& r) { return r.VerificaRequisitante(7, requerente); }, false, {kNaoEncontrado, 15, 0, 0}},
      // Products, light form.
      {"light: no product", kInclusao, Leve({0, 1, 0, 0}), false, {0, 10, 0, 0}},
      {"light: unknown product", kInclusao, Leve({11, 0, 0, 0}), false, {kNaoEncontrado, 11, 0, 0}},
      {"light: first item 0 reads no grid", kInclusao, Leve({kProdutoComGrades, 0, 99, 99}), true, {}},
      {"light: both items", kInclusao, Leve({kProdutoComGrades, 2, 9, 0}), true, {}},
      {"light: no first grid", kInclusao, Leve({kProdutoSemGrade, 1, 0, 0}), false, {0, 12, 0, 0}},
      {"light: unknown first item", kInclusao, Leve({kProdutoComGrades, 4, 0, 0}), false, {kNaoEncontrado, 15, 0, 24}},
      {"light: third item without grid", kInclusao, Leve({kProdutoComGrades, 1, 4, 1}), false, {0, 14, 0, 0}},
      // Products, data-class form: item 0 of a grid the product has passes through the reader.
      {"full: no product", kInclusao, Completo({0, 0, 0, 0}), false, {0, 10, 0, 0}},
      {"full: unknown product", kInclusao, Completo({11, 0, 0, 0}), false, {kNaoEncontrado, 11, 0, 24}},
      {"full: items 0", kInclusao, Completo({kProdutoComGrades, 0, 0, 0}), true, {}},
      {"full: unknown second item", kInclusao, Completo({kProdutoComGrades, 1, 5, 0}), false, {kNaoEncontrado, 15, 0, 24}},
      {"full: item without first grid", kInclusao, Completo({kProdutoSemGrade, 1, 0, 0}), false, {0, 12, 0, 0}},
      {"full: item without second grid", kInclusao, Completo({kProdutoSemGrade, 0, 1, 0}), false, {0, 13, 0, 0}},
      {"full: item without third grid", kInclusao, Completo({kProdutoComGrades, 1, 4, 2}), false, {0, 14, 0, 0}},
      // Services.
      {"service", kInclusao, Servico({kServico, 0, 0, 0}), true, {}},
      {"no service", kInclusao, Servico({0, 0, 0, 0}), false, {0, 116, 0, 0}},
      {"unknown service", kInclusao, Servico({2, 0, 0, 0}), false, {kNaoEncontrado, 117, 0, 24}},
      {"service with an item", kInclusao, Servico({kServico, 0, 0, 3}), false, {0, 118, 0, 0}},
      // Users, flags.
      {"user", kInclusao, [&](RegraTeste& r) { return r.VerificaUsuario(kUsuarioTeste, usuario); }, true, {}},
      {"removed user", kInclusao, [&](RegraTeste& r) { return r.VerificaUsuario(kUsuarioRemovido, usuario); }, false, {0, 23, 0, 0}},
      {"unknown user", kInclusao, [&](RegraTeste& r) { return r.VerificaUsuario(8, usuario); }, false, {kNaoEncontrado, 0, 0, 0}},
      {"A", kInclusao, [](RegraTeste& r) { return r.VerificaAtivoInativo('A'); }, true, {}},
      {"I", kInclusao, [](RegraTeste& r) { return r.VerificaAtivoInativo('I'); }, true, {}},
      {"a", kInclusao, [](RegraTeste& r) { return r.VerificaAtivoInativo('a'); }, false, {0, 5, 0, 0}},
      {"yes", kInclusao, [](RegraTeste& r) { return r.VerificaSimNao(1); }, true, {}},
      {"2 is neither", kInclusao, [](RegraTeste& r) { return r.VerificaSimNao(2); }, false, {0, 20, 0, 0}},
  };
  // The expectations are non-fatal, so one failing row does not hide the rows after it; the trace
  // adds the row's name to the failure message.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(Verifica(c.tipo, c.verificacao), c.passa);
    // Compares the whole error and not just the code, so a stray HRESULT or context fails the row
    // as well.
    EXPECT_EQ(Descreve(regra_.UltimoErro()), Descreve(c.esperado));
  }
}

TEST_F(RegraBase, ACheckSetsOnlyTheFieldsItNamesAndTheLightReadFillsTheRecord) {
  _REG_PRODUTOLITEPS leve;
  // Filled with a non-zero pattern so that a zero found afterwards must have been written by the
  // check.
  std::memset(&leve, 0xAB, sizeof leve);
  // Field and context get marks that code 12 has no reason to touch; they must come back as 33 and
  // 44.
  regra_.UltimoErro() = {0, 0, 33, 44};
  EXPECT_FALSE(regra_.VerificaProduto(_REG_POSICAO_PRODUTOPS{kProdutoSemGrade, 1, 0, 0}, leve));
  EXPECT_EQ(Descreve(regra_.UltimoErro()), Descreve({0, 12, 33, 44}));
  // The check fails on the item only after the product has been read, so the record is already
  // filled although the answer is false.
  EXPECT_EQ(leve.iPonteiroGrade1, 0);
  EXPECT_EQ(leve.cKit, 0);  // zeroed before the read
  // Run without clearing the error: code 12 from the call above is still current, and the check
  // passes regardless. Callers must go by the answer and not by a leftover error.
  ASSERT_TRUE(regra_.VerificaProduto(_REG_POSICAO_PRODUTOPS{kProdutoComGrades, 0, 0, 0}, leve));
  EXPECT_EQ(leve.iPonteiroGrade2, kGradeCor);
}

TEST_F(RegraBase, TheLightFormWithoutAFirstItemAndTheItemZeroOfTheFullFormCallNoGridServer) {
  // A failure injected into every grid-item read: neither check may meet it.
  base_.GradesProduto.FalhaMetodo("LeItemGrade", 1, kNegado);
  _REG_PRODUTOLITEPS leve;
  CPPDadosProduto produto;
  // Item 7 in the second place is not looked up, because the light form stops at a first item of
  // 0.
  EXPECT_TRUE(regra_.VerificaProduto(_REG_POSICAO_PRODUTOPS{kProdutoComGrades, 0, 7, 0}, leve));
  // The full form does examine items of 0, but it settles them without reaching LeItemGrade.
  EXPECT_TRUE(regra_.VerificaProduto(_REG_POSICAO_PRODUTOPS{kProdutoComGrades, 0, 0, 0}, produto));
  // Shows that the injected failure was live and still waiting; without this call the two passes
  // above would prove nothing. The read's own HRESULT arrives with code 15 and context 24, the
  // same pair an unknown item gives.
  EXPECT_FALSE(regra_.VerificaItemGrade(kGradeTamanho, 1));
  EXPECT_EQ(Descreve(regra_.UltimoErro()), Descreve({kNegado, 15, 0, 24}));
}

TEST_F(RegraBase, BatchAndVolumeAreCopiedOutAndAFailedCallGivesItsHResult) {
  _REG_ES_LOTEPS lote;
  // The pattern leaves no terminator in the text fields, so the string comparison holds only if
  // the check really copied the batch out. The volume below is prepared in the same way.
  std::memset(&lote, 0xAB, sizeof lote);
  ASSERT_TRUE(regra_.VerificaLoteES(1, lote));
  EXPECT_STREQ(lote.cNumeroLote, "L-01");
  _REG_ES_VOLUMEPS volume;
  std::memset(&volume, 0xAB, sizeof volume);
  ASSERT_TRUE(regra_.VerificaVolumeES(1, volume));
  EXPECT_STREQ(volume.cVolume, "CX-9");

  EXPECT_FALSE(regra_.VerificaLoteES(2, lote));
  // Only the HRESULT is set, with code 0: a caller that looks at the code alone would miss this
  // failure.
  EXPECT_EQ(Descreve(regra_.UltimoErro()), Descreve({kNaoEncontrado, 0, 0, 0}));
  // Volume 1 was read without trouble just above, so the refusal that follows can come only from
  // the injected failure.
  estoque_.Movimento.FalhaMetodo("LeVolume", 1, kNegado);
  EXPECT_FALSE(regra_.VerificaVolumeES(1, volume));
  EXPECT_EQ(regra_.UltimoErro().hr, kNegado);
}

TEST_F(RegraBase, TheMasterSettingsAreReadAndTheirFailureIs600WithoutTheHResult) {
  CPPDadosMestre mestre;
  ASSERT_TRUE(regra_.GetDadosMestre(mestre));
  EXPECT_EQ(mestre.GetPonteiroTabelaPrecoVendaProduto(), 1u);

  // A rule whose hub cannot create the class: the getter's HRESULT is not kept either.
  empresa_.Apaga("PPMESTRE.DAT");
  RegraTeste outra;
  // The file is erased before this second rule is initialised, so the rule meets its absence from
  // the start; regra_ has already read the settings and would not show the case.
  outra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_FALSE(outra.GetDadosMestre(mestre));
  // The HRESULT stays 0, so code 600 is the only sign of the failure that the caller gets.
  EXPECT_EQ(Descreve(outra.UltimoErro()), Descreve({0, 600, 0, 0}));
  // The fixture finalises only regra_; a rule a test initialises for itself has to be finalised by
  // that test.
  outra.Finaliza();
}

TEST_F(RegraBase, AHubWithoutItsServerFailsTheCheckWithTheCreationsHResult) {
  // Set before the second rule is initialised, so that the failure is in place whenever that rule
  // creates its product server.
  base_.Produto.FalhaInicializacao(kNegado);
  RegraTeste outra;
  outra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  _REG_PRODUTOLITEPS leve;
  EXPECT_FALSE(outra.VerificaProduto(_REG_POSICAO_PRODUTOPS{kProdutoComGrades, 0, 0, 0}, leve));
  // Code 11 is also what an unknown product gives, so only the HRESULT tells a server that could
  // not be created from a product that does not exist.
  EXPECT_EQ(Descreve(outra.UltimoErro()), Descreve({kNegado, 11, 0, 0}));
  T_Lista<CPPDadosGradeProduto> lista;
  // Starts at a value the call must overwrite: the 0 expected below shows that the grid number is
  // reset even when the expansion fails at the outset.
  uint16_t grade = 99;
  EXPECT_EQ(outra.CarregarListaGrades({kProdutoComGrades, 0, 0, 0}, lista, grade), kNegado);
  EXPECT_EQ(grade, 0);
  // Withdraws the injected failure before the rule is finalised and the fixture is taken down.
  base_.Produto.FalhaInicializacao(S_OK);
  outra.Finaliza();
}

// ---- The frame ---------------------------------------------------------------------------------

TEST_F(RegraBase, TheFrameRefusesAnUninitialisedRuleAndCopiesTheFailureOfConsistir) {
  RegraTeste nova;
  // Non-zero in all four fields, so the comparison shows that the refusal rewrites the whole error
  // and does not merely set code 6.
  Erro erro{1, 2, 3, 4};
  EXPECT_FALSE(nova.TrataGravacao(nullptr, erro));
  EXPECT_EQ(Descreve(erro), Descreve({0, 6, 0, 0}));
  EXPECT_EQ(nova.UltimoErro().lCodigo, 6);
  // The refusal comes before the rule's own checks are reached.
  EXPECT_EQ(nova.consistencias, 0);

  // Marked again so that the empty error after a pass is seen to be written by the frame.
  erro = {1, 2, 3, 4};
  EXPECT_TRUE(regra_.TrataGravacao(nullptr, erro));
  EXPECT_EQ(Descreve(erro), Descreve({}));
  regra_.resposta = false;
  regra_.falha = {kNegado, 404, 3, 1711};
  EXPECT_FALSE(regra_.TrataGravacao(nullptr, erro));
  // Consistir put this failure in the rule's current error; the frame carries all four values over
  // to the caller's.
  EXPECT_EQ(Descreve(erro), Descreve({kNegado, 404, 3, 1711}));
  // One run passed and one failed, so Consistir is called once per validation whatever its answer.
  EXPECT_EQ(regra_.consistencias, 2);

  // The general rule refuses whatever it is given.
  CPPTrataDadosGeral geral;
  geral.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_FALSE(geral.TrataGravacao(nullptr, erro));
  // The variable still held the previous failure, so the refusal did clear it. It gives no code at
  // all, which means the false answer is the only sign of it.
  EXPECT_EQ(Descreve(erro), Descreve({}));
  geral.Finaliza();
}

TEST_F(RegraBase, RemovalAndTheBasesSaveAreRefused) {
  Erro erro{1, 2, 3, 4};
  EXPECT_FALSE(regra_.TrataExclusao(nullptr, erro));
  // The refusal leaves the caller's error exactly as it was, unlike TrataGravacao, which rewrites
  // it. Old contents must not be taken for the reason of the refusal.
  EXPECT_EQ(Descreve(erro), Descreve({1, 2, 3, 4}));
  uint32_t ponteiro = 77;
  EXPECT_FALSE(regra_.Gravar(nullptr, &ponteiro, erro));
  // Gravar sets only the HRESULT and the context, so the 2 and 3 from the start survive. The cast
  // is needed because the hexadecimal literal does not fit a signed 32-bit integer, and braces
  // refuse a narrowing conversion.
  EXPECT_EQ(Descreve(erro), Descreve({int32_t(0x800406CA), 2, 3, 1701}));
  // The record pointer is an output that a refused save must leave alone.
  EXPECT_EQ(ponteiro, 77u);

  // Deleted through its base, the rule is destroyed whole (the sanitizers would see the rest).
  CPPTrataDados* base = new CPPTrataDadosGeral;
  // Deleting a derived object through a base pointer is defined only with a virtual destructor,
  // which CPPTrataDados must therefore keep.
  delete base;
}

TEST_F(RegraBase, AccumulationKeepsEveryFailureAndOffKeepsTheCurrentOne) {
  regra_.UltimoErro() = {kNegado, 15, 2, 24};
  // With accumulation off the answer is false and the error stays current, so a check can return
  // this answer directly to stop at its first failure.
  EXPECT_FALSE(regra_.AdicionaAcumuladoMsgErro());
  EXPECT_EQ(Descreve(regra_.UltimoErro()), Descreve({kNegado, 15, 2, 24}));
  EXPECT_EQ(regra_.ErrosAcumulados().GetSize(), 0);

  regra_.SetAcumularMsgErros(true);
  for (uint16_t i = 1; i <= 101; ++i) {
    // The field carries the loop number, which lets the comparison below verify the order as well
    // as the count.
    regra_.UltimoErro() = {0, 4, i, 0};
    ASSERT_TRUE(regra_.AdicionaAcumuladoMsgErro());
    // Storing an error also clears the current one, so the next check starts clean and its failure
    // is not mixed with the one before.
    ASSERT_EQ(Descreve(regra_.UltimoErro()), Descreve({}));
  }
  ASSERT_EQ(regra_.ErrosAcumulados().GetSize(), 101);
  EXPECT_EQ(regra_.ErrosAcumulados()[0].usCampo, 1);
  // Entry 100 is the one stored with i = 101: the list counts from 0 and keeps the order in which
  // the failures were added.
  EXPECT_EQ(regra_.ErrosAcumulados()[100].usCampo, 101);

  // A new validation starts from an empty list.
  Erro erro{};
  // Passes although 101 failures were on the list, because resposta is still true and the earlier
  // failures do not count against a new validation.
  EXPECT_TRUE(regra_.TrataGravacao(nullptr, erro));
  EXPECT_EQ(regra_.ErrosAcumulados().GetSize(), 0);
}

TEST_F(RegraBase, ARepeatedCodeIs2AndTheMapKeepsTheFirstValue) {
  CMapStringToPtr mapa(10);
  // The table size is chosen while the map is still empty, before the first code goes in.
  mapa.InitHashTable(17);
  // Asking about a new code also records it with the given value, so the question itself changes
  // the map.
  EXPECT_FALSE(regra_.EhCodigoRepetido(&mapa, "P01", 1));
  EXPECT_EQ(regra_.UltimoErro().lCodigo, 0);
  EXPECT_FALSE(regra_.EhCodigoRepetido(&mapa, "p01", 2));  // case counts
  EXPECT_TRUE(regra_.EhCodigoRepetido(&mapa, "P01", 3));
  EXPECT_EQ(regra_.UltimoErro().lCodigo, 2);
  void* valor = nullptr;
  ASSERT_TRUE(mapa.Lookup("P01", valor));
  // The map stores pointers, and the number travels as one. It is still 1: the refused call with 3
  // did not replace the first value.
  EXPECT_EQ(reinterpret_cast<intptr_t>(valor), 1);
  // P01 and p01 are two entries; the repeated P01 added none.
  EXPECT_EQ(mapa.GetCount(), 2);
  mapa.RemoveAll();
  EXPECT_FALSE(mapa.Lookup("P01", valor));
}

// ---- The grid of a position --------------------------------------------------------------------

TEST_F(RegraBase, TheOpenGridIsExpandedInTheGridsOrder) {
  T_Lista<CPPDadosGradeProduto> lista;
  uint16_t grade = 99;
  // Every grid the product has is given: nothing to expand.
  EXPECT_EQ(regra_.CarregarListaGrades({kProdutoComGrades, 1, 4, 0}, lista, grade), S_OK);
  // The answer is S_OK with or without an open grid, so a caller tells the two apart by this
  // number: 0 means there was nothing to expand.
  EXPECT_EQ(grade, 0);
  EXPECT_EQ(lista.GetSize(), 0);

  ASSERT_EQ(regra_.CarregarListaGrades({kProdutoComGrades, 1, 0, 0}, lista, grade), S_OK);
  // The first item is given and the second is 0, so the second grid is the open one, and its
  // number is returned along with its items.
  EXPECT_EQ(grade, kGradeCor);
  std::vector<int> itens;
  for (int i = 0; i < lista.GetSize(); ++i) itens.push_back(lista[i].GetPosicao());
  // The items come in the order the grid holds them, not by number: 7, 4, 9 would be 4, 7, 9 if
  // sorted.
  EXPECT_EQ(itens, (std::vector<int>{7, 4, 9}));

  // A failed check gives its HRESULT, 0 for a code alone, with the list emptied.
  EXPECT_EQ(regra_.CarregarListaGrades({kProdutoSemGrade, 1, 0, 0}, lista, grade), S_OK);
  // The call above answered S_OK although the check failed, so a caller has to look at the code as
  // well as at the HRESULT.
  EXPECT_EQ(regra_.UltimoErro().lCodigo, 12);
  // The list held three items and the grid number was kGradeCor after the previous expansion; a
  // failed check resets both.
  EXPECT_EQ(lista.GetSize(), 0);
  EXPECT_EQ(grade, 0);
  EXPECT_EQ(regra_.CarregarListaGrades({11, 0, 0, 0}, lista, grade), kNaoEncontrado);
}

TEST_F(RegraBase, ACheckCodeAfterAFailedReadIsAnswered0NotWithTheEarlierHResult) {
  T_Lista<CPPDadosGradeProduto> lista;
  uint16_t grade = 0;
  struct Caso {
    _REG_POSICAO_PRODUTOPS posicao;
    int32_t lCodigo;
  };
  // An item on a product with no first grid gives 12, and a position with no product gives 10.
  // Both are refusals by rule, with no failed call to supply an HRESULT.
  const Caso casos[] = {{{kProdutoSemGrade, 1, 0, 0}, 12}, {{0, 0, 0, 0}, 10}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.lCodigo);
    // Repeated before each case so that the current error holds a failed HRESULT when the call
    // under test begins.
    ASSERT_EQ(regra_.CarregarListaGrades({11, 0, 0, 0}, lista, grade), kNaoEncontrado);
    EXPECT_EQ(regra_.CarregarListaGrades(caso.posicao, lista, grade), S_OK);
    EXPECT_EQ(regra_.UltimoErro().lCodigo, caso.lCodigo);
    // The current error must drop the earlier HRESULT too, or a later reader would blame a failed
    // read for what is only a check code.
    EXPECT_EQ(regra_.UltimoErro().hr, S_OK);
  }
}

TEST_F(RegraBase, AFailedItemReadEndsTheExpansionAndTheArrayStillGoesBack) {
  T_Lista<CPPDadosGradeProduto> lista;
  uint16_t grade = 0;
  // The tests compare with this starting count and not with zero, so blocks already held elsewhere
  // in the process do not matter.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  // The last argument lets two reads through before the failure, so the expansion breaks at the
  // third item, with the array of items already allocated.
  base_.GradesProduto.FalhaMetodo("LeItemGrade", 1, kNegado, 2);
  EXPECT_EQ(regra_.CarregarListaGrades({kProdutoComGrades, 0, 0, 0}, lista, grade), kNegado);
  // Unlike a failed check, which gives 0, a failure during the expansion keeps the number of the
  // grid being expanded.
  EXPECT_EQ(grade, kGradeTamanho);
  // The two items read before the failure stay in the list, so after a failed answer it may be
  // partly filled and must not be taken as the whole grid.
  EXPECT_EQ(lista.GetSize(), 2);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);

  ASSERT_EQ(regra_.CarregarListaGrades({kProdutoComGrades, 0, 0, 0}, lista, grade), S_OK);
  // Three and not five: the two items left by the failed call are discarded before the list is
  // filled again.
  EXPECT_EQ(lista.GetSize(), 3);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);

  // Here the call that would supply the array fails, so the expansion ends before any item is
  // read, and the block count must again be unchanged.
  base_.GradesProduto.FalhaMetodo("ItensGrade", 1, kNegado);
  EXPECT_EQ(regra_.CarregarListaGrades({kProdutoComGrades, 0, 0, 0}, lista, grade), kNegado);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}
