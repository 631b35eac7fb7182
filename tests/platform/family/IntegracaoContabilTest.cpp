// The accounting-integration stand-in as a posting uses it: grids read by code into an array of a
// given size, entries answered with the integration code that the period, the blocked period and
// the accounts give them (or an injected one), and a journal of every start, split and entry that
// another process and a later object see.
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/family/contabil/IntegracaoContabil.h"
#include "platform/family/contabil/ServidorContabil.h"
#include "platform/com/currency.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "tests/platform/family/FamiliaSemeada.h"
#include "tests/support/EsperaFilhos.h"

namespace {

// Two grids, one that fits the array a read offers and one that overflows it. Code 77, used in the
// read test, is seeded for neither.
constexpr uint16_t kGrade = 5;
constexpr uint16_t kGradeLonga = 6;
// The bounds are inclusive on both ranges: 9000 and 9100 are accepted days, 9010 and 9020 are
// blocked ones. The blocked range lies strictly inside the period, so a day such as 9021 is
// accepted again.
constexpr uint16_t kInicio = 9000, kFim = 9100, kBloqueioInicio = 9010, kBloqueioFim = 9020;
// Inside 9000..9100 and past 9020, so a case that uses it can only be refused for its value or its
// accounts.
constexpr uint16_t kDataLivre = 9050;
constexpr HRESULT kFalhaRemota = static_cast<HRESULT>(0x800706BE);

_REG_CT_LINHA_GRADEPS Linha(uint16_t numero, uint16_t debito, uint16_t credito, uint8_t campoValor) {
  auto linha = Zerado<_REG_CT_LINHA_GRADEPS>();
  linha.usLinha = numero;
  linha.usContaDebito = debito;
  linha.usContaCredito = credito;
  linha.usHistorico = static_cast<uint16_t>(100 + numero);
  linha.cOrigemDebito = 21;
  linha.cCampoValor = campoValor;
  // Items 0 and 3 are filled with a gap between them, so a copy that shifted or truncated the
  // array would fail the byte comparison.
  linha.cItensComplemento[0] = 1;
  linha.cItensComplemento[3] = 6;
  return linha;
}

// The fixed document 12, branch 3 and history 101 are the values that the journal test expects
// back from the decoded record. Only what the checks look at (value, date and the two accounts)
// varies per call; an account of 0 leaves that side out.
tagRegContabilidade_ps Lancamento(int64_t unidades, uint16_t data, uint16_t debito, uint16_t credito) {
  auto lancamento = Zerado<tagRegContabilidade_ps>();
  lancamento.vValor = Unidades(unidades);
  lancamento.lNumeroDocumento = 12;
  lancamento.iPonteiroFilial = 3;
  lancamento.iData = data;
  lancamento.iContaDebito = debito;
  lancamento.iContaCredito = credito;
  lancamento.iHistorico = 101;
  // The text ends in a carriage return, so the whole-record comparison in the journal test also
  // shows that a control character survives.
  Texto(lancamento.cCompHistorico, "OP 0012\r");
  return lancamento;
}

// One share of an entry's value, splitting an accounting account over a management account. The
// journal test sends 60 and 40 for account 11 next to an entry of 100 that debits the same
// account.
tagRegGerencial_ps Parte(int64_t unidades, uint16_t contabil, uint16_t gerencial) {
  auto parte = Zerado<tagRegGerencial_ps>();
  parte.vValor = Unidades(unidades);
  parte.iContaContabil = contabil;
  parte.iContaGerencial = gerencial;
  return parte;
}

// Reads the journal afresh from the company's storage on each call. It checks with EXPECT because
// googletest's ASSERT macros need a function that returns void; a failed read therefore still
// returns a vector, and callers that index it assert its size first.
std::vector<RegistroDiarioCT> Diario() {
  std::vector<RegistroDiarioCT> diario;
  EXPECT_EQ(LeDiarioCT("TESTE", diario), S_OK);
  return diario;
}

// Every test starts from the same tables for company TESTE: a grid of 3 lines, one of 60, a period
// with a blocked stretch, and three accounts. Tests change these tables freely through the Grava
// and Injeta functions, while the server object under test is already open.
class IntegracaoContabilTest : public FamiliaSemeada<ServidorContabil> {
 protected:
  void SetUp() override {
    FamiliaSemeada<ServidorContabil>::SetUp();
    GradeContabilCT grade;
    grade.usCodigo = kGrade;
    Texto(grade.regCabecalho.szDescricao, "Producao");
    // One line with only a debit account, one with only a credit account and one with both, so
    // that a zero account is seen to come back as zero.
    grade.linhas = {Linha(1, 11, 0, 1), Linha(2, 0, 12, 1), Linha(3, 11, 12, 99)};
    ASSERT_EQ(GravaGradeContabilCT("TESTE", grade), S_OK);
    GradeContabilCT longa;
    longa.usCodigo = kGradeLonga;
    // 60 lines is more than the 50 a read asks for, yet still within what the table accepts, so
    // the save succeeds and only the read is short. Numbering from 1 lets a test tell from usLinha
    // which line landed in which slot.
    for (uint16_t i = 1; i <= 60; ++i) longa.linhas.push_back(Linha(i, 11, 12, 1));
    ASSERT_EQ(GravaGradeContabilCT("TESTE", longa), S_OK);
    ASSERT_EQ(GravaPeriodoContabilCT("TESTE", {kInicio, kFim, kBloqueioInicio, kBloqueioFim}), S_OK);
    // Accounts 11 and 12 are analytic and 13 is kept but not analytic. Accounts 40 and 99 are left
    // out on purpose, as the ones that are not kept.
    ASSERT_EQ(GravaContasIntegracaoCT("TESTE", {{11, 1, 0}, {12, 1, 0}, {13, 0, 0}}), S_OK);
  }

  // A server whose session and entries are open, as the posting's Inicializa leaves it.
  IQVCT_IntegracaoContabil* Integracao(bool abreLancamentos = true) {
    // The returned object belongs to the caller, which hands it to a Liberador. It is null when
    // the creation fails, so each test asserts the pointer before using it. With abreLancamentos
    // false only Inicializa runs: that is enough to read grids, but the entry methods then answer
    // E_UNEXPECTED.
    auto* integracao = Cria<IQVCT_IntegracaoContabil>(CLSID_QVCT_IntegracaoContabil, IID_IQVCT_IntegracaoContabil);
    if (!integracao) return nullptr;
    // The one string serves both calls and is freed here, since under COM rules a BSTR passed in
    // stays the caller's.
    const BSTR empresa = SysAllocString(u"TESTE");
    EXPECT_EQ(integracao->Inicializa(empresa, 7, 1234), S_OK);
    if (abreLancamentos) {
      EXPECT_EQ(integracao->InicializaIntegracao(empresa, 7, 1234), S_OK);
    }
    SysFreeString(empresa);
    return integracao;
  }

  // Takes the entry by value because the interface wants a pointer to a non-const record; this way
  // const cases and temporaries can be passed, and a caller's copy stays as it was for later
  // comparison.
  HRESULT Verifica(IQVCT_IntegracaoContabil* integracao, tagRegContabilidade_ps lancamento) {
    return integracao->VerificaLancamento(0, &lancamento);
  }
};

}  // namespace

TEST_F(IntegracaoContabilTest, AGridIsReadWithItsHeaderAndLinesInOrderAndAnUnknownCodeFails) {
  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao(false)};
  ASSERT_NE(integracao.servidor, nullptr);
  auto cabecalho = Zerado<_REG_CT_CABECALHO_GRADEPS>();
  // Filled with 77 and not with zeros, so that a slot the read leaves alone can be told from one
  // it clears.
  std::vector<_REG_CT_LINHA_GRADEPS> linhas(kCTMaximoLinhasGrade, Linha(77, 77, 77, 77));
  uint16_t quantidade = 0;
  ASSERT_EQ(integracao.servidor->LeGradeContabil(kGrade, &cabecalho, kCTMaximoLinhasGrade, &quantidade, linhas.data()),
            S_OK);
  EXPECT_EQ(cabecalho.usCodigo, kGrade);
  EXPECT_STREQ(cabecalho.szDescricao, "Producao");
  ASSERT_EQ(quantidade, 3);
  const _REG_CT_LINHA_GRADEPS esperadas[] = {Linha(1, 11, 0, 1), Linha(2, 0, 12, 1), Linha(3, 11, 12, 99)};
  // Compares every byte, including fields this test never names, so a line has to come back
  // exactly as it was saved.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&linhas[i], &esperadas[i], sizeof esperadas[i]), 0) << i;
  EXPECT_EQ(linhas[3].usLinha, 77) << "no line past the grid's count is written";

  // Unknown code: a failure, the outputs as they were.
  quantidade = 1234;
  EXPECT_EQ(integracao.servidor->LeGradeContabil(77, &cabecalho, kCTMaximoLinhasGrade, &quantidade, linhas.data()),
            kCTNaoEncontrado);
  EXPECT_EQ(quantidade, 1234);
  // The header still holds the grid from the successful read above, which shows that the failing
  // read neither cleared it nor filled in the unknown code 77.
  EXPECT_EQ(cabecalho.usCodigo, kGrade);
}

TEST_F(IntegracaoContabilTest, AGridLongerThanTheArrayFillsOnlyTheArrayAndReportsItsWholeCount) {
  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao(false)};
  ASSERT_NE(integracao.servidor, nullptr);
  auto cabecalho = Zerado<_REG_CT_CABECALHO_GRADEPS>();
  // Room past the 50 lines asked for, so that an overrun shows as written guard lines.
  std::vector<_REG_CT_LINHA_GRADEPS> linhas(kCTLinhasGradeGravada, Linha(0, 0, 0, 0));
  uint16_t quantidade = 0;
  // The capacity passed is kCTMaximoLinhasGrade, smaller than the vector really is. The server can
  // only know the number it is given, so the rest of the vector acts as the guard area.
  ASSERT_EQ(integracao.servidor->LeGradeContabil(kGradeLonga, &cabecalho, kCTMaximoLinhasGrade, &quantidade,
                                                 linhas.data()),
            S_OK);
  // The count is that of the grid, not of the lines written: 60 is reported while 50 were filled.
  // A caller has to limit its loop to the smaller of this count and its own capacity.
  EXPECT_EQ(quantidade, 60);
  EXPECT_EQ(linhas[0].usLinha, 1);
  EXPECT_EQ(linhas[kCTMaximoLinhasGrade - 1].usLinha, kCTMaximoLinhasGrade);
  for (size_t i = kCTMaximoLinhasGrade; i < linhas.size(); ++i)
    ASSERT_EQ(linhas[i].usLinha, 0) << "line " << i << " past the maximum was written";

  // A grid the table cannot keep is refused, and the kept one stays.
  GradeContabilCT demais;
  demais.usCodigo = kGradeLonga;
  // Exactly one line more than the table keeps, which pins the limit from above. The read that
  // follows must still report 60, so the refusal happened before the kept grid was touched.
  demais.linhas.assign(kCTLinhasGradeGravada + 1, Linha(1, 11, 12, 1));
  EXPECT_EQ(GravaGradeContabilCT("TESTE", demais), E_INVALIDARG);
  ASSERT_EQ(integracao.servidor->LeGradeContabil(kGradeLonga, &cabecalho, kCTMaximoLinhasGrade, &quantidade,
                                                 linhas.data()),
            S_OK);
  EXPECT_EQ(quantidade, 60);
}

// The order of the checks matters as much as the codes, since an entry with several faults gets a
// single answer. The date comes before the value and the accounts, and both checks on the debit
// account come before those on the credit account.
TEST_F(IntegracaoContabilTest, AnEntryEarnsTheCodeOfItsFirstFaultInPeriodAccountsAndValue) {
  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao()};
  ASSERT_NE(integracao.servidor, nullptr);
  struct Caso {
    const char* nome;
    tagRegContabilidade_ps lancamento;
    HRESULT codigo;
  };
  // Two rows carry more than one fault to fix the order. Date 9101 with value 0 and accounts 99
  // and 99 still answers kCTDataForaPeriodo; debit 13, which is not analytic, with credit 40,
  // which is not kept, answers the debit's code. The date rows sit on either side of each bound:
  // 8999 and 9101 are outside, 9010 and 9020 blocked, 9021 accepted.
  const Caso casos[] = {
      {"both sides kept and analytic", Lancamento(100, kDataLivre, 11, 12), 0},
      {"debit only", Lancamento(100, kDataLivre, 11, 0), 0},
      {"credit only", Lancamento(100, kDataLivre, 0, 12), 0},
      {"no account at all", Lancamento(100, kDataLivre, 0, 0), 0},
      {"first day of the period", Lancamento(100, kInicio, 11, 12), 0},
      {"last day of the period", Lancamento(100, kFim, 11, 12), 0},
      {"day before the period", Lancamento(100, kInicio - 1, 11, 12), kCTDataForaPeriodo},
      {"day after the period", Lancamento(100, kFim + 1, 11, 12), kCTDataForaPeriodo},
      {"outside the period before a zero value", Lancamento(0, kFim + 1, 99, 99), kCTDataForaPeriodo},
      {"first blocked day", Lancamento(100, kBloqueioInicio, 11, 12), kCTDataBloqueada},
      {"last blocked day", Lancamento(100, kBloqueioFim, 11, 12), kCTDataBloqueada},
      {"day after the blocked period", Lancamento(100, kBloqueioFim + 1, 11, 12), 0},
      {"zero value", Lancamento(0, kDataLivre, 11, 12), kCTValorZero},
      {"negative value", Lancamento(-5, kDataLivre, 11, 12), kCTValorNegativo},
      {"same account both sides", Lancamento(100, kDataLivre, 11, 11), kCTContasIguais},
      {"debit not kept", Lancamento(100, kDataLivre, 40, 12), kCTDebitoNaoCadastrado},
      {"credit not kept", Lancamento(100, kDataLivre, 11, 40), kCTCreditoNaoCadastrado},
      {"debit not analytic", Lancamento(100, kDataLivre, 13, 12), kCTDebitoNaoAnalitico},
      {"credit not analytic", Lancamento(100, kDataLivre, 11, 13), kCTCreditoNaoAnalitico},
      {"debit's fault before credit's", Lancamento(100, kDataLivre, 13, 40), kCTDebitoNaoAnalitico},
  };
  for (const Caso& caso : casos) EXPECT_EQ(Verifica(integracao.servidor, caso.lancamento), caso.codigo) << caso.nome;

  // Without a blocked period the same days pass; without a period nothing can be checked.
  ASSERT_EQ(GravaPeriodoContabilCT("TESTE", {kInicio, kFim, 0, 0}), S_OK);
  // Day 9010 was refused as blocked a moment ago and passes now through the same open object, so
  // the period is looked up at each check and not held from the initialisation.
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(100, kBloqueioInicio, 11, 12)), 0);
  // A period whose end comes before its start is refused when saved, not when an entry is checked.
  EXPECT_EQ(GravaPeriodoContabilCT("TESTE", {kFim, kInicio, 0, 0}), E_INVALIDARG);
  // Writes the period table with no records at all, which GravaPeriodoContabilCT cannot express
  // because it takes a period to save.
  ASSERT_EQ(SemeiaTabelaFamilia("TESTE", "CT", "PERIODCT.DAT", sizeof(PeriodoContabilCT), {}), S_OK);
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(100, kDataLivre, 11, 12)), kCTNaoEncontrado);
}

// An injection gives the code, how many checks answer it, and how many checks pass through first.
// With 15, 2 and 1, four checks answer 0, 15, 15 and 0.
TEST_F(IntegracaoContabilTest, AnInjectedCodeAnswersTheChecksItCoversThenTheTablesAnswerAgain) {
  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao()};
  ASSERT_NE(integracao.servidor, nullptr);
  const tagRegContabilidade_ps valido = Lancamento(100, kDataLivre, 11, 12);

  // One check let through, two that answer 15, then the tables again.
  ASSERT_EQ(InjetaCodigoIntegracaoCT("TESTE", 15, 2, 1), S_OK);
  EXPECT_EQ(Verifica(integracao.servidor, valido), 0);
  EXPECT_EQ(Verifica(integracao.servidor, valido), 15);
  // From the tables this entry would earn kCTValorZero; the injected code is answered in its
  // place.
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(0, kDataLivre, 11, 12)), 15) << "overrides the tables";
  EXPECT_EQ(Verifica(integracao.servidor, valido), 0);

  // Any code, a negative HRESULT too, for every check until cleared; a new object sees it.
  ASSERT_EQ(InjetaCodigoIntegracaoCT("TESTE", E_FAIL, -1), S_OK);
  Liberador<IQVCT_IntegracaoContabil> outra{Integracao()};
  ASSERT_NE(outra.servidor, nullptr);
  // A count of -1 does not run down, so three checks in a row give the same failure.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Verifica(outra.servidor, valido), E_FAIL);
  // Code 0 with a count of 0 ends the open-ended injection.
  ASSERT_EQ(InjetaCodigoIntegracaoCT("TESTE", 0, 0), S_OK);
  EXPECT_EQ(Verifica(outra.servidor, valido), 0);
  ASSERT_EQ(InjetaCodigoIntegracaoCT("TESTE", 21, 1), S_OK);
  // The injection is kept for the company and not in an object: the first object answers it
  // although the second one made the checks just before. The injected 21 is the value of
  // kCTDataBloqueada, so a caller cannot tell it from a real blocked date.
  EXPECT_EQ(Verifica(integracao.servidor, valido), kCTDataBloqueada);
  EXPECT_EQ(Verifica(integracao.servidor, valido), 0);

  // The journal keeps what each check answered.
  std::vector<HRESULT> respostas;
  for (const RegistroDiarioCT& registro : Diario()) respostas.push_back(registro.lResultado);
  // Ten checks made through two objects, in call order: four, then three failures, one after
  // clearing and two more. Injected answers are journaled like those from the tables, and opening
  // an object adds no record.
  EXPECT_EQ(respostas, (std::vector<HRESULT>{0, 15, 15, 0, E_FAIL, E_FAIL, E_FAIL, 0, 21, 0}));
}

TEST_F(IntegracaoContabilTest, TheJournalKeepsStartsSplitsAndEntriesInOrderAcrossObjects) {
  {
    // The inner scope releases this object before the next is created, so the numbering that
    // continues below can only come from what was stored.
    Liberador<IQVCT_IntegracaoContabil> integracao{Integracao()};
    ASSERT_NE(integracao.servidor, nullptr);
    EXPECT_EQ(integracao.servidor->IniciaLancamentos(0), S_OK);
    tagRegGerencial_ps partes[] = {Parte(60, 11, 501), Parte(40, 11, 502)};
    EXPECT_EQ(integracao.servidor->InformaLancamentoGerencial(0, 2, partes), S_OK);
    EXPECT_EQ(Verifica(integracao.servidor, Lancamento(100, kDataLivre, 11, 0)), 0);
  }
  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao()};
  ASSERT_NE(integracao.servidor, nullptr);
  EXPECT_EQ(integracao.servidor->IniciaLancamentos(0), S_OK);
  // An entry without splits is sent as a count of 0 with a null array. It succeeds and leaves no
  // record, which is why the second lot holds only its start and its entry.
  EXPECT_EQ(integracao.servidor->InformaLancamentoGerencial(0, 0, nullptr), S_OK);
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(0, kDataLivre, 0, 12)), kCTValorZero);

  const std::vector<RegistroDiarioCT> diario = Diario();
  // One start, two splits and one entry from the first object, then one start and one entry from
  // the second. The size is asserted because the lines below index the records.
  ASSERT_EQ(diario.size(), 6u);
  const uint8_t tipos[] = {kDiarioCTInicio, kDiarioCTGerencial, kDiarioCTGerencial,
                           kDiarioCTLancamento, kDiarioCTInicio, kDiarioCTLancamento};
  // Each IniciaLancamentos opens a new lot, and the splits and entries after it carry its number.
  // The second object's start gets 2, not 1.
  const uint32_t lotes[] = {1, 1, 1, 1, 2, 2};
  for (size_t i = 0; i < diario.size(); ++i) {
    EXPECT_EQ(diario[i].ulOrdem, i + 1);
    EXPECT_EQ(diario[i].cTipo, tipos[i]) << i;
    EXPECT_EQ(diario[i].ulLote, lotes[i]) << i;
  }
  // The splits: 60 and 40 of the debit account, in the order sent, the record as it was sent.
  EXPECT_EQ(diario[1].cyValor, Unidades(60).int64);
  EXPECT_EQ(diario[1].usContaContabil, 11);
  EXPECT_EQ(diario[1].usContaGerencial, 501);
  EXPECT_EQ(diario[2].cyValor, Unidades(40).int64);
  EXPECT_EQ(diario[2].usContaGerencial, 502);
  // The index counts from 0 within one call while the quantity is that of the whole call, so the
  // second of two splits has index 1 and quantity 2.
  EXPECT_EQ(diario[2].usIndice, 1);
  EXPECT_EQ(diario[2].usQuantidade, 2);
  // Rebuilt with the same arguments as the record sent, so that its bytes can be compared with the
  // raw copy the journal keeps beside the decoded fields.
  const tagRegGerencial_ps segunda = Parte(40, 11, 502);
  EXPECT_EQ(std::memcmp(diario[2].cRegistro, &segunda, sizeof segunda), 0);
  // The entries, decoded and whole.
  const RegistroDiarioCT& primeiro = diario[3];
  EXPECT_EQ(primeiro.lResultado, 0);
  EXPECT_EQ(primeiro.cyValor, Unidades(100).int64);
  EXPECT_EQ(primeiro.usFilial, 3);
  EXPECT_EQ(primeiro.usData, kDataLivre);
  EXPECT_EQ(primeiro.usContaDebito, 11);
  EXPECT_EQ(primeiro.usContaCredito, 0);
  EXPECT_EQ(primeiro.usHistorico, 101);
  EXPECT_EQ(primeiro.lDocumento, 12);
  const tagRegContabilidade_ps enviado = Lancamento(100, kDataLivre, 11, 0);
  EXPECT_EQ(std::memcmp(primeiro.cRegistro, &enviado, sizeof enviado), 0);
  // A refused entry is journaled too, with the code it earned; only the calls that fail as a whole
  // leave no record.
  EXPECT_EQ(diario[5].lResultado, kCTValorZero);
  EXPECT_EQ(diario[5].usContaCredito, 12);

  ASSERT_EQ(ApagaDiarioCT("TESTE"), S_OK);
  // Diario also expects S_OK, so a journal that was deleted reads as an empty one and not as an
  // error.
  EXPECT_TRUE(Diario().empty());
}

TEST_F(IntegracaoContabilTest, EntriesNeedTheIntegrationOpenedAndARefusedCallJournalsNothing) {
  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao(false)};
  ASSERT_NE(integracao.servidor, nullptr);
  tagRegGerencial_ps parte = Parte(10, 11, 501);
  // Inicializa has run but InicializaIntegracao has not, and each of the three entry methods
  // refuses on its own.
  EXPECT_EQ(integracao.servidor->IniciaLancamentos(0), E_UNEXPECTED);
  EXPECT_EQ(integracao.servidor->InformaLancamentoGerencial(0, 1, &parte), E_UNEXPECTED);
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(100, kDataLivre, 11, 12)), E_UNEXPECTED);

  // Every method fails as injected (initialisations included), the failure before anything is sent.
  ClasseFamilia& classe = modulo_.IntegracaoContabil;
  classe.FalhaMetodo("InicializaIntegracao", 1, kFamiliaSemDiretorio);
  // The failure set just above covers one call: the first initialisation fails with the injected
  // code and the second, on the same object, succeeds and opens the entries.
  const BSTR empresa = SysAllocString(u"TESTE");
  EXPECT_EQ(integracao.servidor->InicializaIntegracao(empresa, 7, 1234), kFamiliaSemDiretorio);
  EXPECT_EQ(integracao.servidor->InicializaIntegracao(empresa, 7, 1234), S_OK);
  SysFreeString(empresa);
  // The last argument lets one call through before failing, so the first check below answers from
  // the tables and the second fails.
  classe.FalhaMetodo("VerificaLancamento", 1, E_OUTOFMEMORY, 1);
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(100, kDataLivre, 11, 12)), 0);
  EXPECT_EQ(Verifica(integracao.servidor, Lancamento(100, kDataLivre, 11, 12)), E_OUTOFMEMORY);
  classe.FalhaMetodo("InformaLancamentoGerencial", 1, E_FAIL);
  EXPECT_EQ(integracao.servidor->InformaLancamentoGerencial(0, 1, &parte), E_FAIL);
  classe.FalhaMetodo("LeGradeContabil", 1, kFalhaRemota);
  auto cabecalho = Zerado<_REG_CT_CABECALHO_GRADEPS>();
  std::vector<_REG_CT_LINHA_GRADEPS> linhas(kCTMaximoLinhasGrade);
  uint16_t quantidade = 0;
  EXPECT_EQ(integracao.servidor->LeGradeContabil(kGrade, &cabecalho, kCTMaximoLinhasGrade, &quantidade, linhas.data()),
            kFalhaRemota);
  // Of the three checks made, one was refused before the integration was opened, one passed and
  // one failed as injected. The failed split leaves no record either.
  EXPECT_EQ(Diario().size(), 1u) << "only the check that passed is journaled";
  // The call counter and the journal differ: the counter includes the refused call and the failed
  // one, so it reads 3 where the journal holds 1.
  EXPECT_EQ(classe.Chamadas("VerificaLancamento"), 3);
}

TEST_F(IntegracaoContabilTest, AnotherProcessSeesTheGridsAndJournalThisOneLeft) {
  // The child changes a grid line's debit account and journals a start and an entry through an
  // object of its own.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        // The child reports through the HRESULT it returns and uses no googletest check, since a
        // failure recorded in another process would not reach this one.
        GradeContabilCT grade;
        grade.usCodigo = kGrade;
        grade.linhas = {Linha(1, 12, 0, 1)};
        if (const HRESULT hr = GravaGradeContabilCT("TESTE", grade); FAILED(hr)) return hr;
        // The child builds its own class object and does not use the fixture's modulo_, so nothing
        // but the stored files links the two processes.
        ClasseFamilia classe("QVCT_IntegracaoContabil", CLSID_QVCT_IntegracaoContabil, IID_IQVCT_IntegracaoContabil,
                             "CT");
        auto* integracao = new QVCT_IntegracaoContabil(classe);
        const BSTR empresa = SysAllocString(u"TESTE");
        HRESULT hr = integracao->InicializaIntegracao(empresa, 7, 1234);
        SysFreeString(empresa);
        // Each step runs only if the one before succeeded, so the first failure is what gets
        // returned, and the release below happens either way.
        if (SUCCEEDED(hr)) hr = integracao->IniciaLancamentos(0);
        tagRegContabilidade_ps lancamento = Lancamento(100, kDataLivre, 12, 11);
        if (SUCCEEDED(hr)) hr = integracao->VerificaLancamento(0, &lancamento);
        // Released while classe, which the object was constructed with, still exists; classe goes
        // away when the lambda returns.
        integracao->Release();
        return hr;
      },
      std::chrono::seconds(60)));

  Liberador<IQVCT_IntegracaoContabil> integracao{Integracao()};
  ASSERT_NE(integracao.servidor, nullptr);
  auto cabecalho = Zerado<_REG_CT_CABECALHO_GRADEPS>();
  std::vector<_REG_CT_LINHA_GRADEPS> linhas(kCTMaximoLinhasGrade);
  uint16_t quantidade = 0;
  ASSERT_EQ(integracao.servidor->LeGradeContabil(kGrade, &cabecalho, kCTMaximoLinhasGrade, &quantidade, linhas.data()),
            S_OK);
  // The set-up saved three lines under this code and the child saved one, so saving a grid
  // replaces it whole and does not merge its lines.
  ASSERT_EQ(quantidade, 1);
  EXPECT_EQ(linhas[0].usContaDebito, 12);

  EXPECT_EQ(integracao.servidor->IniciaLancamentos(0), S_OK);
  const std::vector<RegistroDiarioCT> diario = Diario();
  // The child's start and entry, then the start just made here. Opening the object in this process
  // did not reset the journal.
  ASSERT_EQ(diario.size(), 3u);
  EXPECT_EQ(diario[1].cTipo, kDiarioCTLancamento);
  EXPECT_EQ(diario[1].usContaDebito, 12);
  EXPECT_EQ(diario[2].ulOrdem, 3u) << "this process numbers on from the child's records";
  // The child's start opened lot 1, so this process gets lot 2.
  EXPECT_EQ(diario[2].ulLote, 2u);
}
