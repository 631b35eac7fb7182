// The resource-type rule over a company with three production operations shown when resources are
// reported and one that is not, two units of measure and one unit of services: the type's own
// checks, each row check with its code and item, the rows of kinds an operation does not record
// dropped, a date interval stored without unit, single rows checked against the held type, and the
// rule's own save: read back as saved through the resource-type class, and refused by a recording
// class with its HRESULT.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/family/base/ProdutoDF.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "rules/CPPTrataDadosTipoRecurso.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"
#include "tests/support/ClasseGravadora.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// Position 2 exists among the units of measure but not among the units of services, so the letter
// decides whether it can be found: with 'P' the row passes, with 'S' the same number gives
// kFamiliaNaoEncontrado.
constexpr uint32_t kUnidadeMedida = 2;   // the second unit of measure; services have only one
// Position 1 exists in both unit tables, so a quantity row with this unit passes with 'S' and with
// 'P' alike.
constexpr uint32_t kUnidadeServico = 1;
constexpr uint8_t kTipoRecurso = 1;
// The reading of a type with its detail text, operations and each operation's rows.
constexpr uint16_t kLeituraCompleta = 7;
// Any failed HRESULT, where the server's own code is not the point.
constexpr int32_t kQualquerFalha = 1;

// Builds a counter row that passes its checks with the default arguments: both names filled, 6
// digits (1 to 9 are accepted) and a unit that exists for its letter. The letter picks the table
// in which the unit is looked up, 'P' for units of measure and 'S' for units of services, so unit
// and letter have to be changed together.
CPPDadosTipoRecursoOperacaoContador Contador(const char* nome, uint32_t unidade = kUnidadeMedida, char letra = 'P') {
  CPPDadosTipoRecursoOperacaoContador contador;
  contador.SetNomeInicial((std::string(nome) + " ini").c_str());
  contador.SetNomeFinal((std::string(nome) + " fim").c_str());
  contador.SetPonteiroUnidadeMedida(unidade);
  contador.SetUnidadeProdutoServico(static_cast<uint8_t>(letra));
  contador.SetNumeroDigitos(6);
  contador.SetObrigatorio(1);
  return contador;
}

// The defaults differ from those of Contador: unit 1 with letter 'S', so a valid type looks up
// units in both tables.
CPPDadosTipoRecursoOperacaoQuantidade Quantidade(const char* nome, uint32_t unidade = kUnidadeServico,
                                                 char letra = 'S') {
  CPPDadosTipoRecursoOperacaoQuantidade quantidade;
  quantidade.SetNome(nome);
  quantidade.SetPonteiroUnidadeMedida(unidade);
  quantidade.SetUnidadeProdutoServico(static_cast<uint8_t>(letra));
  return quantidade;
}

// The date flag is not set here, so the unit and its letter are checked. A test of date intervals
// sets the flag itself.
CPPDadosTipoRecursoOperacaoIntervalo Intervalo(const char* nome, uint32_t unidade = kUnidadeMedida) {
  CPPDadosTipoRecursoOperacaoIntervalo intervalo;
  intervalo.SetNomeInicial((std::string(nome) + " de").c_str());
  intervalo.SetNomeFinal((std::string(nome) + " ate").c_str());
  intervalo.SetPonteiroUnidadeMedida(unidade);
  intervalo.SetUnidadeProdutoServico('P');
  return intervalo;
}

// The default limits 2 and 40 respect the rule's bounds: a maximum from 1 to 1000 and a minimum
// not above the maximum. The equal pair 5 and 5 still passes.
CPPDadosTipoRecursoOperacaoDetalhe Detalhe(const char* nome, uint16_t minimo = 2, uint16_t maximo = 40) {
  CPPDadosTipoRecursoOperacaoDetalhe detalhe;
  detalhe.SetNome(nome);
  detalhe.SetMinCaracteres(minimo);
  detalhe.SetMaxCaracteres(maximo);
  return detalhe;
}

// An operation that records one row of each kind, all valid.
CPPDadosTipoRecursoOperacao Operacao(uint32_t producao, const char* nome = "Turno") {
  // Flags and rows belong together: the check drops the rows of a kind whose flag is 0, so a row
  // added without its flag would be gone afterwards. The operation's position is taken as given,
  // which lets callers pass 0 or a hidden operation to provoke a refusal.
  CPPDadosTipoRecursoOperacao operacao;
  operacao.SetPonteiroOperacaoProducao(producao);
  operacao.SetApontaContador(1);
  operacao.SetApontaQuantidade(1);
  operacao.SetApontaIntervalo(1);
  operacao.SetApontaDetalhe(1);
  operacao.AdicionaContador(Contador(nome));
  operacao.AdicionaQuantidade(Quantidade(nome));
  operacao.AdicionaIntervalo(Intervalo(nome));
  operacao.AdicionaDetalhe(Detalhe(nome));
  return operacao;
}

// A record's own bytes: the child arrays' counts and pointers are zeroed by their release.
template <class Dados>
std::string Bytes(const Dados& dados) {
  // The arrays have to be released before the bytes are taken, otherwise two equal records would
  // differ by the addresses of their children. The result therefore says nothing about child rows,
  // and callers compare those separately.
  typename Dados::Registro registro;
  dados.CopiarPara(&registro);
  Dados::LiberaArraysDeCopiarPara(&registro);
  return std::string(reinterpret_cast<const char*>(&registro), sizeof registro);
}

// Compares row by row, so order counts. The ASSERT on the size leaves this helper alone, before
// GetAt could run past the end of the shorter list; the calling function goes on with its next
// comparison.
template <class E>
void ExpectMesmasLinhas(const T_Lista<E>& esperadas, const T_Lista<E>& lidas) {
  ASSERT_EQ(lidas.GetSize(), esperadas.GetSize());
  for (int i = 0; i < lidas.GetSize(); ++i) EXPECT_EQ(Bytes(lidas.GetAt(i)), Bytes(esperadas.GetAt(i))) << i;
}

// Compares two types in depth: the bytes of the type, then those of each operation, then its four
// row lists. Positions given by the server take part in the bytes, so the expected type must
// already hold them.
void ExpectMesmoTipo(const CPPDadosTipoRecurso& esperado, const CPPDadosTipoRecurso& lido) {
  EXPECT_EQ(Bytes(lido), Bytes(esperado));
  ASSERT_EQ(lido.GetQuantidadeOperacao(), esperado.GetQuantidadeOperacao());
  for (int i = 0; i < lido.GetQuantidadeOperacao(); ++i) {
    SCOPED_TRACE(i);
    const CPPDadosTipoRecursoOperacao e = esperado.GetOperacao(i);
    const CPPDadosTipoRecursoOperacao l = lido.GetOperacao(i);
    EXPECT_EQ(Bytes(l), Bytes(e));
    ExpectMesmasLinhas(e.GetListaContador(), l.GetListaContador());
    ExpectMesmasLinhas(e.GetListaQuantidade(), l.GetListaQuantidade());
    ExpectMesmasLinhas(e.GetListaIntervalo(), l.GetListaIntervalo());
    ExpectMesmasLinhas(e.GetListaDetalhe(), l.GetListaDetalhe());
  }
}

// The failure expected of a check: its HRESULT (kQualquerFalha: any failed one), code, item and
// context.
struct Esperado {
  // hr and lCodigo are alternative ways to fail: a broken rule gives hr 0 with a code and an item,
  // while a failed lookup gives an HRESULT and a context with code and item 0. The item names the
  // field and not the row: a counter's missing final name is item 6 in the first row as in the
  // second.
  int32_t hr;
  int32_t lCodigo;
  uint16_t usItem;
  uint16_t usContexto;
};
// Passing also means a cleared error, since ExpectErro compares these four zeros with what the
// check wrote.
constexpr Esperado kPassa{0, 0, 0, 0};

// Acceptance is derived from the expected error: true just when both hr and lCodigo are 0.
// Operation 999 expects {kQualquerFalha, 0, 0, 1705}, so the check must refuse, erro.hr must be
// negative, and code 0, item 0 and context 1705 must still match exactly.
void ExpectErro(bool aceito, const PPMensagemErro& erro, const Esperado& esperado) {
  EXPECT_EQ(aceito, esperado.lCodigo == 0 && esperado.hr == 0) << Descreve(erro);
  if (esperado.hr == kQualquerFalha) {
    EXPECT_LT(erro.hr, 0);
    // Putting the same placeholder in both hr fields takes the server's own code out of the
    // comparison. The placeholder is 1, which is not negative and so cannot be mistaken for a
    // failed HRESULT.
    PPMensagemErro semHR = erro;
    semHR.hr = kQualquerFalha;
    EXPECT_EQ(Descreve(semHR),
              Descreve({kQualquerFalha, esperado.lCodigo, esperado.usItem, esperado.usContexto}));
    return;
  }
  EXPECT_EQ(Descreve(erro), Descreve({esperado.hr, esperado.lCodigo, esperado.usItem, esperado.usContexto}));
}

// The company of EmpresaRegras with the operations and units that resource types name.
class RegrasTipoRecurso : public EmpresaRegras {
 protected:
  // A fatal failure in the base SetUp returns from that function alone; the wrapper stops here
  // too, before hub_ is used on a company that was not set up.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    // The rule reads no product: the base system's tables hold the units alone.
    CadastroProdutosDF unidades;
    // The two sizes define which units exist: positions 1 and 2 for measures, position 1 for
    // services. The cases with unit 3, and with unit 2 as a service, depend on these counts.
    unidades.unidades.resize(2, Zerado<_REG_UNIDADES_MEDIDAPS>());
    unidades.unidadesServico.resize(1, Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>());
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, unidades), S_OK);
    // Three visible operations are needed: one for the valid type, one to add as a second, and one
    // that stays unlisted in the single-row test. The fourth exists but is hidden, so it is
    // refused with 155, unlike position 999, which cannot be read.
    corte_ = GravaOperacaoProducao("COR", 1);
    costura_ = GravaOperacaoProducao("CST", 1);
    acabamento_ = GravaOperacaoProducao("ACB", 1);
    oculta_ = GravaOperacaoProducao("INS", 0);
  }
  uint32_t GravaOperacaoProducao(const char* codigo, uint8_t visivelNoRecurso) {
    auto operacao = Zerado<_REG_VARMO_OPERACAO_PRODUCAOPS>();
    Texto(operacao.szCodigo, codigo);
    Texto(operacao.szDescricao, "Operacao");
    operacao.cVisualizarEmApontamentoOP = 1;
    operacao.cVisualizarEmApontamentoRecurso = visivelNoRecurso;
    operacao.cAtivo = 1;
    int32_t ponteiro = 0;
    // EXPECT is used because ASSERT does not compile in a function that returns a value. If the
    // save fails without giving a position, 0 is returned and the test carries on with an
    // operation the rule refuses with 739.
    EXPECT_EQ(hub_.GetIOperacaoProducao()->Grava(0, operacao, &ponteiro), S_OK);
    return static_cast<uint32_t>(ponteiro);
  }

  // A type of kind 1 with detailed reports that passes its rule: one operation (cutting).
  CPPDadosTipoRecurso Tipo() const {
    // Reports are set as detailed because the flag and the operations must agree: an operation
    // without the flag gives 412, the flag without an operation gives 413. Each call builds a new
    // type, so a test can change its own freely. SetUp must have run, or corte_ would still be 0.
    CPPDadosTipoRecurso tipo;
    tipo.SetCodigo("PRENSA");
    tipo.SetDescricao("Prensas");
    tipo.SetDetalhamento("Prensas hidraulicas da linha 2");
    tipo.SetTipo(kTipoRecurso);
    tipo.SetDetalharApontamento(1);
    tipo.AdicionaOperacao(Operacao(corte_));
    return tipo;
  }

  uint32_t corte_ = 0, costura_ = 0, acabamento_ = 0, oculta_ = 0;
};

// ---- The check of a whole type ---------------------------------------------------------------------

TEST_F(RegrasTipoRecurso, EachCheckOfTheTypeAndItsRowsNamesItsCodeAndItem) {
  using Muda = std::function<void(CPPDadosTipoRecurso&)>;
  // These helpers must return references. With a plain auto return type they would give a copy,
  // and a case's change would be lost before the check. The later ones capture this one by
  // reference, which holds because the table is used within the same function.
  auto operacao = [](CPPDadosTipoRecurso& t) -> CPPDadosTipoRecursoOperacao& { return t.GetRefOperacao(0); };
  auto contador = [&](CPPDadosTipoRecurso& t) -> auto& { return operacao(t).GetRefContador(0); };
  auto quantidade = [&](CPPDadosTipoRecurso& t) -> auto& { return operacao(t).GetRefQuantidade(0); };
  auto intervalo = [&](CPPDadosTipoRecurso& t) -> auto& { return operacao(t).GetRefIntervalo(0); };
  auto detalhe = [&](CPPDadosTipoRecurso& t) -> auto& { return operacao(t).GetRefDetalhe(0); };
  struct Caso {
    const char* nome;
    Muda muda;
    Esperado esperado;
  };
  // Each case starts from a valid type, so the expected error comes from its own change. Items
  // follow the fields in order: 1 to 4 for the type and its operations, 5 to 8 for counters, 9 and
  // 10 for quantities, 11 to 13 for intervals, 14 to 16 for details. When several fields are
  // wrong, as with nothing filled in, the error reported is that of the first item.
  const std::vector<Caso> casos = {
      {"valid", [](auto&) {}, kPassa},
      {"nothing filled in", [](auto& t) { t = CPPDadosTipoRecurso(); }, {0, 1, 1, 0}},
      {"no description", [](auto& t) { t.SetDescricao(""); }, {0, 4, 2, 0}},
      {"kind 3", [](auto& t) { t.SetTipo(3); }, {0, 411, 3, 0}},
      {"kind 0", [](auto& t) { t.SetTipo(0); }, {0, 411, 3, 0}},
      {"kind 2", [](auto& t) { t.SetTipo(2); }, kPassa},
      {"an operation without detailed reports", [](auto& t) { t.SetDetalharApontamento(0); }, {0, 412, 4, 0}},
      {"no operation, no detailed reports",
       [](auto& t) {
         // Both changes are needed to pass: clearing the flag alone gives 412 and removing the
         // operations alone gives 413.
         t.SetDetalharApontamento(0);
         t.RemoveTodosOperacao();
       },
       kPassa},
      {"detailed reports without operation", [](auto& t) { t.RemoveTodosOperacao(); }, {0, 413, 4, 0}},
      {"operation 0", [&](auto& t) { operacao(t).SetPonteiroOperacaoProducao(0); }, {0, 739, 4, 0}},
      {"operation not shown in resource reports",
       [&](auto& t) { operacao(t).SetPonteiroOperacaoProducao(oculta_); }, {0, 155, 4, 0}},
      {"operation that cannot be read", [&](auto& t) { operacao(t).SetPonteiroOperacaoProducao(999); },
       {kQualquerFalha, 0, 0, 1705}},
      {"second operation fails", [&](auto& t) { t.AdicionaOperacao(Operacao(0)); }, {0, 739, 4, 0}},
      // Counters.
      {"counter without initial name", [&](auto& t) { contador(t).SetNomeInicial(""); }, {0, 157, 5, 0}},
      {"counter without final name", [&](auto& t) { contador(t).SetNomeFinal(""); }, {0, 158, 6, 0}},
      {"counter without unit", [&](auto& t) { contador(t).SetPonteiroUnidadeMedida(0); }, {0, 1004, 7, 0}},
      {"counter of unit kind X", [&](auto& t) { contador(t).SetUnidadeProdutoServico('X'); }, {0, 1083, 7, 0}},
      {"counter of a service unit that does not exist",
       [&](auto& t) { contador(t).SetUnidadeProdutoServico('S'); }, {kFamiliaNaoEncontrado, 0, 0, 24}},
      {"counter of a unit of measure that does not exist",
       [&](auto& t) { contador(t).SetPonteiroUnidadeMedida(3); }, {kFamiliaNaoEncontrado, 0, 0, 24}},
      {"counter of 0 digits", [&](auto& t) { contador(t).SetNumeroDigitos(0); }, {0, 1084, 8, 0}},
      {"counter of 9 digits", [&](auto& t) { contador(t).SetNumeroDigitos(9); }, kPassa},
      {"counter of 10 digits", [&](auto& t) { contador(t).SetNumeroDigitos(10); }, {0, 1085, 8, 0}},
      {"counter that updates the resource's counter, nothing else filled in",
       [&](auto& t) {
         // The row is replaced by a blank one, which would otherwise be refused for its missing
         // initial name with 157. The flag set next lifts the checks on names, unit and digits.
         contador(t) = CPPDadosTipoRecursoOperacaoContador();
         contador(t).SetAtualizarContadorRecurso(1);
       },
       kPassa},
      {"second counter fails",
       [&](auto& t) {
         // The first counter stays valid, so error 158 can come from the second row alone and
         // shows that the check goes past the first.
         operacao(t).AdicionaContador(Contador("Horas"));
         operacao(t).GetRefContador(1).SetNomeFinal("");
       },
       {0, 158, 6, 0}},
      // Quantities.
      {"quantity without name", [&](auto& t) { quantidade(t).SetNome(""); }, {0, 1086, 9, 0}},
      {"quantity without unit", [&](auto& t) { quantidade(t).SetPonteiroUnidadeMedida(0); }, {0, 1004, 10, 0}},
      {"quantity of unit kind 0", [&](auto& t) { quantidade(t).SetUnidadeProdutoServico(0); }, {0, 1083, 10, 0}},
      {"quantity of a unit of measure", [&](auto& t) { quantidade(t).SetUnidadeProdutoServico('P'); }, kPassa},
      // Intervals.
      {"interval without initial name", [&](auto& t) { intervalo(t).SetNomeInicial(""); }, {0, 157, 11, 0}},
      {"interval without final name", [&](auto& t) { intervalo(t).SetNomeFinal(""); }, {0, 158, 12, 0}},
      {"interval without unit", [&](auto& t) { intervalo(t).SetPonteiroUnidadeMedida(0); }, {0, 1004, 13, 0}},
      {"interval of unit kind X", [&](auto& t) { intervalo(t).SetUnidadeProdutoServico('X'); }, {0, 1083, 13, 0}},
      {"interval of a service unit that does not exist",
       [&](auto& t) { intervalo(t).SetUnidadeProdutoServico('S'); }, {kFamiliaNaoEncontrado, 0, 0, 24}},
      // Details.
      {"detail without name", [&](auto& t) { detalhe(t).SetNome(""); }, {0, 1086, 14, 0}},
      {"detail of at most 0 characters", [&](auto& t) { detalhe(t) = Detalhe("Obs", 0, 0); }, {0, 1087, 15, 0}},
      {"detail of at most 1000 characters", [&](auto& t) { detalhe(t) = Detalhe("Obs", 0, 1000); }, kPassa},
      {"detail of at most 1001 characters", [&](auto& t) { detalhe(t) = Detalhe("Obs", 0, 1001); }, {0, 1088, 15, 0}},
      {"detail of at least 10 and at most 5", [&](auto& t) { detalhe(t) = Detalhe("Obs", 10, 5); }, {0, 1089, 16, 0}},
      {"detail of at least 5 and at most 5", [&](auto& t) { detalhe(t) = Detalhe("Obs", 5, 5); }, kPassa},
  };
  // One rule serves all cases in turn, so an accepted or refused type must leave nothing behind
  // that changes the next result.
  CPPTrataDadosTipoRecurso& regra = NovaRegra<CPPTrataDadosTipoRecurso>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new type per case is required because the check writes its result back into the type it
    // receives, for instance by dropping rows.
    CPPDadosTipoRecurso tipo = Tipo();
    caso.muda(tipo);
    const Resultado resultado = Valida(regra, tipo);
    ExpectErro(resultado.aceito, resultado.erro, caso.esperado);
  }
}

TEST_F(RegrasTipoRecurso, ACheckedOperationKeepsOnlyTheRowsOfTheKindsItRecords) {
  CPPDadosTipoRecurso tipo = Tipo();
  CPPDadosTipoRecursoOperacao& operacao = tipo.GetRefOperacao(0);
  // The flags are cleared while a valid quantity and a valid detail are already present. With the
  // rows added below there are two of each, and both must be gone after the check, not just the
  // faulty ones.
  operacao.SetApontaQuantidade(0);
  operacao.SetApontaDetalhe(0);
  // Rows of a kind not recorded are not checked either.
  operacao.AdicionaQuantidade(Quantidade(""));
  // This row breaks two rules at once, an empty name (1086) and a minimum of 9 above a maximum of
  // 1 (1089), so a pass shows that neither was applied.
  operacao.AdicionaDetalhe(Detalhe("", 9, 1));
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosTipoRecurso>(), tipo);
  EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);
  // Read from the same type that was handed to Valida, since that is where the check leaves its
  // result.
  const CPPDadosTipoRecursoOperacao verificada = tipo.GetOperacao(0);
  EXPECT_EQ(verificada.GetQuantidadeContador(), 1);
  EXPECT_EQ(verificada.GetQuantidadeQuantidade(), 0);
  EXPECT_EQ(verificada.GetQuantidadeIntervalo(), 1);
  EXPECT_EQ(verificada.GetQuantidadeDetalhe(), 0);
}

TEST_F(RegrasTipoRecurso, ADateIntervalPassesWithoutUnitAndLeavesProductKindAndUnit0) {
  CPPDadosTipoRecurso tipo = Tipo();
  CPPDadosTipoRecursoOperacaoIntervalo& intervalo = tipo.GetRefOperacao(0).GetRefIntervalo(0);
  // The date flag changes how the next two values are treated. Without it 'X' would be refused
  // with 1083, and there is no unit 77; with it both are replaced, by 'P' and 0, and the row
  // passes.
  intervalo.SetValorData(1);
  intervalo.SetUnidadeProdutoServico('X');
  intervalo.SetPonteiroUnidadeMedida(77);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosTipoRecurso>(), tipo);
  EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);
  const CPPDadosTipoRecursoOperacaoIntervalo verificado = tipo.GetRefOperacao(0).GetIntervalo(0);
  EXPECT_EQ(verificado.GetUnidadeProdutoServico(), 'P');
  EXPECT_EQ(verificado.GetPonteiroUnidadeMedida(), 0u);
}

// ---- Single rows of the editing screen ---------------------------------------------------------------

TEST_F(RegrasTipoRecurso, ARowIsCheckedAgainstTheHeldTypeIntoTheCallersRecord) {
  CPPDadosTipoRecurso tipo = Tipo();
  // The held list is now cutting at index 0 and sewing at index 1; the indices in the cases below
  // refer to this order.
  tipo.AdicionaOperacao(Operacao(costura_));
  CPPTrataDadosTipoRecurso& regra = NovaRegra<CPPTrataDadosTipoRecurso>();
  regra.SetDados(&tipo);
  // The rule holds a copy.
  tipo.RemoveTodosOperacao();
  ASSERT_EQ(regra.GetDados()->GetQuantidadeOperacao(), 2);

  // Finishing is not in the held type, so this row gets past the check for a repeated operation
  // and fails at its counter, with 157.
  CPPDadosTipoRecursoOperacao semNome = Operacao(acabamento_);
  semNome.GetRefContador(0).SetNomeInicial("");
  struct Caso {
    const char* nome;
    CPPDadosTipoRecursoOperacao linha;
    bool novo;
    int indice;
    Esperado esperado;
  };
  // An operation may appear once in the held type, and a changed row is not compared with itself.
  // Sewing is at index 1: as a change of row 1 it passes, as a change of row 0 it repeats row 1
  // and gives 156. A new row has no such exemption, so index 1 does not help it. New rows that
  // should get past this check use index 2, one past the end.
  const std::vector<Caso> casos = {
      {"new row of a listed operation", Operacao(costura_), true, 1, {0, 156, 4, 0}},
      {"row of a listed operation at its own index", Operacao(costura_), false, 1, kPassa},
      {"row of a listed operation at another index", Operacao(costura_), false, 0, {0, 156, 4, 0}},
      {"new row of an operation not listed", Operacao(acabamento_), true, 2, kPassa},
      {"new row of operation 0", Operacao(0), true, 2, {0, 739, 4, 0}},
      {"new row of an operation not shown in resource reports", Operacao(oculta_), true, 2, {0, 155, 4, 0}},
      {"new row whose counter has no initial name", semNome, true, 2, {0, 157, 5, 0}},
  };
  // Each case is copied because the row is passed as a record the check can write to, and the
  // table is const.
  for (Caso caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The start values differ from 0 in every field, so an accepted row must have its error
    // cleared by the check; one left untouched would not match kPassa.
    PPMensagemErro erro{-1, -1, 0xffff, 0xffff};
    const bool aceito = regra.ValidarOperacaoProducao(caso.linha, erro, caso.novo, caso.indice);
    ExpectErro(aceito, erro, caso.esperado);
  }
}

// ---- The rule's own save -------------------------------------------------------------------------------

TEST_F(RegrasTipoRecurso, ATypeCheckedAndSavedByItsRuleIsReadBackAsSaved) {
  CPPDadosTipoRecurso tipo = Tipo();
  // Flags are set on different rows and kinds because a field left at 0 would also match a reading
  // that lost it. The second operation has other row names, so swapped operations would show as
  // well.
  tipo.GetRefOperacao(0).GetRefContador(0).SetSugerirContadorInicial(1);
  tipo.GetRefOperacao(0).GetRefContador(0).SetPodeInicialIgualFinal(1);
  tipo.GetRefOperacao(0).GetRefIntervalo(0).SetObrigatorio(1);
  tipo.AdicionaOperacao(Operacao(costura_, "Lote"));
  tipo.GetRefOperacao(1).GetRefQuantidade(0).SetObrigatorio(1);
  tipo.GetRefOperacao(1).GetRefDetalhe(0).SetObrigatorio(1);
  CPPTrataDadosTipoRecurso& regra = NovaRegra<CPPTrataDadosTipoRecurso>();
  // The type is checked first because the check may change it; what is saved and later compared is
  // the checked form.
  ASSERT_TRUE(Valida(regra, tipo).aceito);

  PPMensagemErro erro{-1, -1, 0xffff, 0xffff};
  uint32_t ponteiro = 0;
  ASSERT_TRUE(regra.Gravar(&tipo, &ponteiro, erro));
  EXPECT_EQ(erro.hr, S_OK);
  ASSERT_NE(ponteiro, 0u);

  CPPDadosTipoRecurso lido;
  // The full reading is needed: the comparison covers the detail text, the operations and their
  // rows.
  ASSERT_EQ(hub_.LeTipoRecurso(ponteiro, &lido, kLeituraCompleta), S_OK);
  // The server gives the type its position and each operation the records of its rows.
  CPPDadosTipoRecurso esperado = tipo;
  esperado.SetPosicao(ponteiro);
  ASSERT_EQ(lido.GetQuantidadeOperacao(), 2);
  for (int i = 0; i < 2; ++i) {
    CPPDadosTipoRecursoOperacao& operacao = esperado.GetRefOperacao(i);
    const CPPDadosTipoRecursoOperacao gravada = lido.GetOperacao(i);
    // These four positions are chosen by the server and cannot be predicted. They are copied from
    // the reading into the expected type, so the byte comparison then proves nothing about them;
    // for the counter and the detail, these two checks for a nonzero value do.
    EXPECT_NE(gravada.GetPonteiroApontaContador(), 0u);
    EXPECT_NE(gravada.GetPonteiroApontaDetalhe(), 0u);
    operacao.SetPonteiroApontaContador(gravada.GetPonteiroApontaContador());
    operacao.SetPonteiroApontaQuantidade(gravada.GetPonteiroApontaQuantidade());
    operacao.SetPonteiroApontaIntervalo(gravada.GetPonteiroApontaIntervalo());
    operacao.SetPonteiroApontaDetalhe(gravada.GetPonteiroApontaDetalhe());
  }
  ExpectMesmoTipo(esperado, lido);

  // Checked again as a change, and saved at its position.
  lido.SetDescricao("Prensas novas");
  // The type read back carries its position, and that makes the save a change: Gravar returns the
  // same position instead of a new one.
  ASSERT_TRUE(Valida(regra, lido).aceito);
  uint32_t alterado = 0;
  ASSERT_TRUE(regra.Gravar(&lido, &alterado, erro));
  EXPECT_EQ(alterado, ponteiro);
  CPPDadosTipoRecurso relido;
  ASSERT_EQ(hub_.LeTipoRecurso(ponteiro, &relido, kLeituraCompleta), S_OK);
  EXPECT_EQ(std::string(relido.GetDescricao()), "Prensas novas");

  // Another new type gets a position of its own.
  CPPDadosTipoRecurso outro = Tipo();
  // This type comes from Tipo and has no position from an earlier save, so Gravar must create a
  // record although the same rule has just changed another one.
  outro.SetCodigo("TORNO");
  uint32_t novo = 0;
  ASSERT_TRUE(regra.Gravar(&outro, &novo, erro));
  EXPECT_NE(novo, 0u);
  EXPECT_NE(novo, ponteiro);
}

// ---- A refused save, without the server ------------------------------------------------------------------

class RegrasTipoRecursoSemServidor : public EmpresaCadastros {};

TEST_F(RegrasTipoRecursoSemServidor, ARefusedSaveGivesFalseAndItsHResultWithContext1717WhenItsLowWordIsSet) {
  struct Caso {
    const char* nome;
    HRESULT resposta;
    uint16_t usContexto;
  };
  // Both values are negative and so count as failures; they differ in the low 16 bits. 0x80040123
  // has 0x0123 there and gets context 1717, while 0x80040000 has 0 and the caller's 0xffff stays.
  const std::vector<Caso> casos = {
      {"low word set", static_cast<HRESULT>(0x80040123), 1717},
      {"low word 0: the context is left as it was", static_cast<HRESULT>(0x80040000), 0xffff},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The recording class must be registered before the rule saves, since the rule creates the
    // class through COM. A new one per case keeps the recorded calls and the live count separate.
    ClasseGravadora gravadora(CLSID_QVPP_TipoRecurso, IID_IQVPP_TipoRecurso, typeid(IQVPP_TipoRecurso), S_OK);
    gravadora.Responde(&IQVPP_TipoRecurso::Grava, caso.resposta);
    ASSERT_EQ(gravadora.Registro(), S_OK);
    {
      // The inner block ends the rule's life before the live objects are counted below; a rule
      // still in scope could still hold the class.
      CPPTrataDadosTipoRecurso regra;
      regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
      CPPDadosTipoRecurso tipo;
      tipo.SetCodigo("PRENSA");
      tipo.SetDescricao("Prensas");
      // The type has an operation, yet detailed reports and kind are not set, which the check
      // would not accept. The class's answer still comes back, so Gravar does not repeat the
      // checks: callers have to validate first.
      tipo.AdicionaOperacao(Operacao(1));
      PPMensagemErro erro{-1, -1, 0xffff, 0xffff};
      // A nonzero start value shows that a refused save sets the returned position to 0 and does
      // not merely leave it alone.
      uint32_t ponteiro = 12345;
      EXPECT_FALSE(regra.Gravar(&tipo, &ponteiro, erro));
      EXPECT_EQ(ponteiro, 0u);
      // A refused save writes hr and, depending on the low word, the context. Code and item keep
      // the start values -1 and 0xffff, so a caller must not read them as a rule's error.
      EXPECT_EQ(Descreve(erro), Descreve({caso.resposta, -1, 0xffff, caso.usContexto}));
    }
    // The class was created through COM and initialised with the session and the module's version.
    const std::vector<ClasseGravadora::Chamada> chamadas = gravadora.Chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].versao, 64);
    EXPECT_EQ(chamadas[0].registro.usUsuario, kUsuarioTeste);
    EXPECT_EQ(chamadas[0].registro.lNumeroSessao, kSessaoTeste);
    // Counted after the rule is gone: zero means that each instance it created was released.
    EXPECT_EQ(gravadora.Vivos(), 0);
  }
}

}  // namespace
