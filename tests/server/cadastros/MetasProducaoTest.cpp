// The production targets: their monthly files written and read byte by byte (offsets written here
// by hand), the refusals that leave a month's file as it was, the locks the writers wait for (the
// test clock runs through the 50 s at once), the lists over the open period
// (03/2024 to 05/2024, today 10/05/2024), the year-to-date sums and percentages against the branch
// holidays of the calendar, the chart's months, the product-usage slot and the COM class.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/win32/codepage.h"
#include "server/PPMovimentacaoProduto.h"
#include "server/cadastros/CPPServidorMetasProducao.h"
#include "server/idl/Varmo.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/server/op/PeriodosOP.h"

namespace {

// Answered by the operations that need a session while Inicializa has not yet succeeded, including
// after an Inicializa that was itself refused.
constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
// Answers a change aimed at a removed record. Reading the same kind of record by key answers
// kFiltrada instead, so the two codes are not interchangeable.
constexpr HRESULT kRemovida = PPErroHResult(1586);
// Answers a change whose regKey does not match what it points at, either because the month inside
// the key number differs or because the stored branch, project or product does.
constexpr HRESULT kChaveDiferente = PPErroHResult(1589);
// Answers a key number that lacks either of its halves, the record number or the month.
constexpr HRESULT kSemChave = PPErroHResult(1591);
constexpr HRESULT kForaPeriodo = PPErroHResult(1649);
constexpr HRESULT kFiltrada = PPErroHResult(1735);
constexpr HRESULT kDuplicada = PPErroHResult(1736);
// The error expected once the clock stands past 12/2026. It is built from a Win32 code, unlike the
// 15xx to 17xx messages above.
constexpr HRESULT kErroRelogio = HRESULT_FROM_WIN32(1901);  // ERROR_INVALID_TIME

// Branch 12 keeps holiday table 3 (2024's holidays); branch 7 table 5, which has none, so its
// months have no working day.
constexpr uint16_t kFilialComFeriados = 12;
constexpr uint16_t kFilialSemDiasUteis = 7;
constexpr uint16_t kTabelaFeriados = 3;
constexpr uint16_t kTabelaVazia = 5;
// Size of a record and also of the header block before the first one, so record n starts at byte n
// * 128 and numbering begins at 1.
constexpr size_t kTamanho = 128;

// February and June are the months just outside the open period of March to May. They serve both
// for writes that must be refused and for files that the lists must skip.
const uint16_t kFevereiro = QVMontaMesAno(2, 2024);
const uint16_t kMarco = QVMontaMesAno(3, 2024);
const uint16_t kAbril = QVMontaMesAno(4, 2024);
const uint16_t kMaio = QVMontaMesAno(5, 2024);
const uint16_t kJunho = QVMontaMesAno(6, 2024);

// Quantities are integers with four decimal places, so 12.345 becomes 123450. Half a unit is added
// away from zero because the cast truncates: a product that lands at 123449.9999 would otherwise
// lose a unit, and negatives need the opposite sign.
int64_t Quantidade(double valor) { return static_cast<int64_t>(valor * 10000 + (valor >= 0 ? 0.5 : -0.5)); }

// A stored target, as the test writes it.
struct MetaTeste {
  // EscreveMes overwrites this with the month of the file being written, so setting it in a test
  // has no effect.
  uint16_t mes = 0;
  uint32_t filial = kFilialComFeriados;
  uint32_t projeto = 3;
  uint32_t produto = 44;
  // The default grid is 0-0-0 while MetaCOM uses 1-2-0. A test that wants a stored record and a
  // COM record to share a key has to set one of the two.
  GradeTeste grade{};
  char tipo = 'P';
  double pretendida = 0, programada = 0, produzida = 0, cancelada = 0;
  bool removida = false;
  uint32_t usuario = 9;
  // Two different small day numbers, so a test can tell a date that was kept from one that was
  // replaced by today's.
  uint16_t inclusao = 100, alteracao = 200;
};

// Copies bytes because some fields are unaligned, such as the 32-bit branch at offset 46. The type
// of the argument decides how many bytes are written, so a field of the wrong width would run into
// its neighbour.
template <class T>
void Poe(std::string& registro, size_t deslocamento, T valor) {
  std::memcpy(&registro[deslocamento], &valor, sizeof valor);
}
// The caller names T, which has to have the stored width: reading the 16-bit month at 50 as 32
// bits would take in half of the user number at 52.
template <class T>
T Pega(const std::string& registro, size_t deslocamento) {
  T valor;
  std::memcpy(&valor, &registro[deslocamento], sizeof valor);
  return valor;
}

// Lays the fields out by literal offsets instead of through the server's own structure, so a
// change in that structure's layout shows up as a failure here. Bytes 62 to 127 stay zero.
std::string Registro(const MetaTeste& meta) {
  std::string registro(kTamanho, '\0');
  Poe(registro, 0, Quantidade(meta.pretendida));
  Poe(registro, 8, Quantidade(meta.programada));
  Poe(registro, 16, Quantidade(meta.produzida));
  Poe(registro, 24, Quantidade(meta.cancelada));
  Poe(registro, 32, meta.projeto);
  Poe(registro, 36, meta.produto);
  Poe(registro, 40, meta.grade.us1);
  Poe(registro, 42, meta.grade.us2);
  Poe(registro, 44, meta.grade.us3);
  // The three 16-bit grid positions end at byte 46, which leaves the four bytes of the branch off
  // a 4-byte boundary, and the month follows at 50.
  Poe(registro, 46, meta.filial);
  Poe(registro, 50, meta.mes);
  Poe(registro, 52, meta.usuario);
  Poe(registro, 56, meta.inclusao);
  Poe(registro, 58, meta.alteracao);
  registro[60] = meta.removida ? 1 : 0;
  registro[61] = meta.tipo;
  return registro;
}

// Builds the record a client would send: branch 12, project 3 and grid 1-2-0, with only month,
// quantity, product and kind left to vary. Two calls with the same month, product and kind
// therefore carry the same key.
_REG_PP_META_PRODUCAOPS MetaCOM(uint16_t mes, double pretendida, uint32_t produto = 44, char tipo = 'P') {
  _REG_PP_META_PRODUCAOPS meta{};
  meta.regKey.ulPonteiroFilial = kFilialComFeriados;
  meta.regKey.usMesAno = mes;
  meta.regKey.ulPonteiroProjeto = 3;
  meta.regKey.regPosicaoProdutoServico = {produto, 1, 2, 0};
  meta.regKey.cTipoProdutoServico = tipo;
  meta.vQuantPretendida.int64 = Quantidade(pretendida);
  meta.vQuantProgramada.int64 = Quantidade(7);  // never stored by Grava
  return meta;
}

// The kind decides whether the day counts as worked. Every holiday goes into table 3, so table 5
// stays empty.
FeriadoDF Feriado(uint16_t data, uint16_t tipo) {
  FeriadoDF feriado;
  std::memset(&feriado, 0, sizeof feriado);
  feriado.usTabela = kTabelaFeriados;
  feriado.regFeriado.iData = data;
  feriado.regFeriado.iTipo = tipo;
  return feriado;
}

// Links a branch to its holiday table. The working days behind the intended percentages are found
// through this link.
__MIDL___MIDL_itf_Brisel_0000_0003 Filial(uint16_t codigo, uint8_t tabela) {
  __MIDL___MIDL_itf_Brisel_0000_0003 filial;
  std::memset(&filial, 0, sizeof filial);
  filial.iCodigo = codigo;
  filial.cPonteiroFeriado = tabela;
  return filial;
}

// Copies the list, then frees the block the server allocated with the COM task allocator and
// clears the structure so that the next call can reuse it. An empty list, with count 0 and a null
// pointer, gives an empty vector, and CoTaskMemFree accepts null.
std::vector<_REG_PP_META_PRODUCAOPS> Entrega(_LISTA_REG_PP_META_PRODUCAOPS& lista) {
  std::vector<_REG_PP_META_PRODUCAOPS> metas(lista.pregLista, lista.pregLista + lista.ulQtd);
  CoTaskMemFree(lista.pregLista);
  lista = {};
  return metas;
}

std::vector<uint32_t> Chaves(const std::vector<_REG_PP_META_PRODUCAOPS>& metas) {
  std::vector<uint32_t> chaves;
  for (const auto& meta : metas) chaves.push_back(meta.ulChaveMetaProducao);
  return chaves;
}

// Fixture that gives each test a company with an open period, two branches and their holidays,
// plus a server object already in session. The tests put month files directly on disk, call the
// server and compare the bytes or the records that result.
class MetasProducao : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    const std::string e = Instalacao::kEmpresa;
    // The calendar lists the branches, which needs the company's record.
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(e, "Malharia Teste"), S_OK);
    // These bounds decide which months can be written and which the lists and the chart cover.
    // Reads by key and the year-to-date sums reach beyond them.
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(e, {Dia(1, 3, 2024), Dia(31, 5, 2024), {}}), S_OK);
    ASSERT_EQ(ServidorFiliais::GravaFiliais(
                  e, {Filial(kFilialComFeriados, kTabelaFeriados), Filial(kFilialSemDiasUteis, kTabelaVazia)}),
              S_OK);
    // 01/01, 01/05 and 07/05 are not worked; 02/05 is a holiday of a working kind.
    ASSERT_EQ(GravaFeriadosDF(e, {kTabelaFeriados, kTabelaVazia},
                              {Feriado(Dia(1, 1, 2024), 2), Feriado(Dia(1, 5, 2024), 2), Feriado(Dia(2, 5, 2024), 3),
                               Feriado(Dia(7, 5, 2024), 6), Feriado(Dia(25, 12, 2024), 10)}),
              S_OK);
    RegistraServidor();
    ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), true), S_OK);
  }
  // Ends the session before the base fixture's own teardown, in the reverse order of SetUp.
  void TearDown() override {
    servidor_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  static std::string Nome(uint16_t mes) { return MesOP::Nome("PPMP", mes); }
  // Writes a zeroed header block and then the records in order, so the first element of the vector
  // becomes record 1 and its key is QVMontaChave(mes, 1). Tests refer to records by this position,
  // so inserting one renumbers those after it.
  void EscreveMes(uint16_t mes, const std::vector<MetaTeste>& metas) const {
    std::string arquivo(kTamanho, '\0');
    // Taken by value because the month is filled in on the copy, which keeps the caller's list
    // unchanged.
    for (MetaTeste meta : metas) {
      meta.mes = mes;
      arquivo += Registro(meta);
    }
    empresa_.Escreve(Nome(mes), arquivo);
  }
  // Record 1 is bytes 128 to 255. A file that ends before the record's offset makes substr throw,
  // which fails the test instead of comparing an empty string.
  std::string LeRegistro(uint16_t mes, uint32_t n) const { return empresa_.Le(Nome(mes)).substr(n * kTamanho, kTamanho); }

  HRESULT Le(uint32_t chave, _REG_PP_META_PRODUCAOPS* meta, uint16_t tipo = 0) {
    return servidor_.LePonteiros(1, &chave, meta, tipo);
  }
  // Uses EXPECT because an ASSERT cannot return from a function that yields a value. After a
  // failed call the still empty list is what gets returned.
  std::vector<_REG_PP_META_PRODUCAOPS> Busca(uint16_t tipo) {
    _LISTA_REG_PP_META_PRODUCAOPS lista{};
    EXPECT_EQ(servidor_.BuscaRegistros(&lista, tipo), S_OK);
    return Entrega(lista);
  }

  // Called directly as a C++ object, without COM. The tests named ThroughCOM, and the one that
  // fails task allocations, create the class through CoCreateInstanceEx instead.
  CPPServidorMetasProducao servidor_;
};

TEST(MetasProducaoSemSessao, EveryOperationButTheFilterAnswers1585BeforeInicializa) {
  CPPServidorMetasProducao servidor;
  // A well-formed key, so the refusals below come from the missing session and not from the
  // argument.
  uint32_t chave = QVMontaChave(QVMontaMesAno(5, 2024), 1);
  _REG_PP_META_PRODUCAOPS meta{};
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  int32_t teve = 0;
  uint16_t nivel = 0;
  EXPECT_EQ(servidor.Grava(0, meta, &chave), kNaoInicializado);
  EXPECT_EQ(servidor.Remove(chave), kNaoInicializado);
  EXPECT_EQ(servidor.LePonteiros(1, &chave, &meta, 0), kNaoInicializado);
  EXPECT_EQ(servidor.BuscaPonteiros(&ponteiros), kNaoInicializado);
  EXPECT_EQ(servidor.BuscaRegistros(&lista, 0), kNaoInicializado);
  EXPECT_EQ(servidor.BuscaDadoParaGrafico({}, &lista), kNaoInicializado);
  EXPECT_EQ(servidor.ProdutoTeveMovimentacao(44, &teve, &nivel), kNaoInicializado);
  // Setting and clearing the filter need no session, so they succeed where the other operations
  // are refused.
  EXPECT_EQ(servidor.SetFiltro({}), S_OK);
  EXPECT_EQ(servidor.LimpaFiltro(), S_OK);
  EXPECT_EQ(lista.pregLista, nullptr);
}

TEST_F(MetasProducao, NewTargetStoresTheIntendedQuantityWithTodayAndTheUser) {
  uint32_t chave = 0;
  ASSERT_EQ(servidor_.Grava(0, MetaCOM(kMaio, 100), &chave), S_OK);
  // The key packs the record number above a 12-bit month. May 2024 is month 2117, counting 12/2026
  // as 2148, so record 1 gives 4096 + 2117 = 6213.
  EXPECT_EQ(chave, (1u << 12) | kMaio);

  const std::string registro = LeRegistro(kMaio, 1);
  EXPECT_EQ(Pega<int64_t>(registro, 0), Quantidade(100));
  EXPECT_EQ(Pega<int64_t>(registro, 8), 0) << "scheduled comes from the orders, not from the caller";
  EXPECT_EQ(Pega<uint32_t>(registro, 32), 3u);
  EXPECT_EQ(Pega<uint32_t>(registro, 36), 44u);
  EXPECT_EQ(Pega<uint16_t>(registro, 40), 1);
  EXPECT_EQ(Pega<uint16_t>(registro, 42), 2);
  EXPECT_EQ(Pega<uint32_t>(registro, 46), kFilialComFeriados);
  EXPECT_EQ(Pega<uint16_t>(registro, 50), kMaio);
  // The user number comes from the session, since the record sent by the client does not set one.
  EXPECT_EQ(Pega<uint32_t>(registro, 52), kUsuarioTeste);
  EXPECT_EQ(Pega<uint16_t>(registro, 56), DiaFixado());
  EXPECT_EQ(Pega<uint16_t>(registro, 58), DiaFixado());
  EXPECT_EQ(registro[60], 0);
  EXPECT_EQ(registro[61], 'P');
  // The unused tail has to be written as zeros: 128 - 62 = 66 bytes.
  EXPECT_EQ(registro.substr(62), std::string(66, '\0'));
  // One history line of kind 'I' for the inclusion. The expected text is converted to the ANSI
  // code page, and the quantity carries a decimal comma and four places.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{
                          {'I', "Meta de Produção. Filial: 12; Projeto: 3; Produto: 44-1-2-0; Quant.: 100,0000"_ansi}}));
}

TEST_F(MetasProducao, ChangeKeepsWhatTheOrdersGaveAndTheInclusionDate) {
  // The last three quantities are ones no client can set through Grava. They differ from each
  // other and from the 7 that MetaCOM sends, so a mix-up or an overwrite would be noticed.
  EscreveMes(kMaio, {{.tipo = 'S', .pretendida = 5, .programada = 8, .produzida = 6, .cancelada = 1}});
  _REG_PP_META_PRODUCAOPS meta = MetaCOM(kMaio, 20.5, 44, 'S');
  // The stored record has grid 0-0-0, and a change has to repeat the stored key exactly. With
  // MetaCOM's 1-2-0 the call would be refused with kChaveDiferente.
  meta.regKey.regPosicaoProdutoServico = {44, 0, 0, 0};
  uint32_t chave = 0;
  ASSERT_EQ(servidor_.Grava(QVMontaChave(kMaio, 1), meta, &chave), S_OK);
  EXPECT_EQ(chave, QVMontaChave(kMaio, 1));

  const std::string registro = LeRegistro(kMaio, 1);
  EXPECT_EQ(Pega<int64_t>(registro, 0), Quantidade(20.5));
  EXPECT_EQ(Pega<int64_t>(registro, 8), Quantidade(8));
  EXPECT_EQ(Pega<int64_t>(registro, 16), Quantidade(6));
  EXPECT_EQ(Pega<int64_t>(registro, 24), Quantidade(1));
  EXPECT_EQ(Pega<uint16_t>(registro, 56), 100) << "inclusion date kept";
  EXPECT_EQ(Pega<uint16_t>(registro, 58), DiaFixado());
  EXPECT_EQ(Pega<uint32_t>(registro, 52), kUsuarioTeste);
  // The header and the one record, 256 bytes. A change that appended a new version would give 384.
  EXPECT_EQ(empresa_.Le(Nome(kMaio)).size(), 2 * kTamanho) << "rewritten in place";
  // Kind 'S' turns the label into the word for service, and the line is of kind 'A' for an
  // alteration.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{
                          {'A', "Meta de Produção. Filial: 12; Projeto: 3; Serviço: 44-0-0-0; Quant.: 20,5000"_ansi}}));
}

TEST_F(MetasProducao, RefusedWritesLeaveTheMonthAsItWas) {
  // Record 1: the key of MetaCOM(…, 44); record 2: product 45; record 3: removed.
  const GradeTeste grade{1, 2, 0};
  EscreveMes(kMaio, {{.produto = 44, .grade = grade, .pretendida = 1},
                     {.produto = 45, .grade = grade, .pretendida = 2},
                     {.produto = 46, .grade = grade, .removida = true}});
  const std::string antes = empresa_.Le(Nome(kMaio));
  struct Caso {
    const char* nome;
    uint32_t ulChave;
    _REG_PP_META_PRODUCAOPS meta;
    HRESULT esperado;
  };
  // The order of the server's checks matters here. Moving record 2, product 45, onto product 44 is
  // also a change of the stored key, yet the duplicate is what gets answered. Product 47 belongs
  // to no record, so those cases reach the key comparison.
  const Caso casos[] = {
      {"month after the open period", 0, MetaCOM(kJunho, 1), kForaPeriodo},
      {"month before the open period", 0, MetaCOM(kFevereiro, 1), kForaPeriodo},
      {"new target with a live key", 0, MetaCOM(kMaio, 1, 44), kDuplicada},
      {"change onto another live target's key", QVMontaChave(kMaio, 2), MetaCOM(kMaio, 1, 44), kDuplicada},
      {"change whose key names another month", QVMontaChave(kAbril, 1), MetaCOM(kMaio, 1, 47), kChaveDiferente},
      {"change of the stored key", QVMontaChave(kMaio, 1), MetaCOM(kMaio, 1, 47), kChaveDiferente},
      {"change of a removed target", QVMontaChave(kMaio, 3), MetaCOM(kMaio, 1, 46), kRemovida},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A marker value that has to survive the call, which shows that a refused Grava leaves the
    // caller's key untouched.
    uint32_t chave = 0xABCD;
    EXPECT_EQ(servidor_.Grava(caso.ulChave, caso.meta, &chave), caso.esperado);
    EXPECT_EQ(chave, 0xABCDu);
    EXPECT_EQ(empresa_.Le(Nome(kMaio)), antes);
  }
  // Neither refused month may gain a file, not even an empty one, including April, which appears
  // only inside a key number.
  EXPECT_FALSE(empresa_.Existe(Nome(kJunho)));
  EXPECT_FALSE(empresa_.Existe(Nome(kAbril)));
  EXPECT_TRUE(Linhas().empty());
  // The removed target's key is free again.
  uint32_t chave = 0;
  // A removed record does not block its key, but its slot is not reused either: the new target is
  // appended as record 4 while record 3 stays marked.
  _REG_PP_META_PRODUCAOPS livre = MetaCOM(kMaio, 1, 46);
  EXPECT_EQ(servidor_.Grava(0, livre, &chave), S_OK);
  EXPECT_EQ(chave, QVMontaChave(kMaio, 4));
}

TEST_F(MetasProducao, WritersWaitForTheTargetsLockAndANewTargetIsCalculatedUnderTheOrdersLock) {
  EscreveMes(kMaio, {{.pretendida = 5}});
  const std::string antes = empresa_.Le(Nome(kMaio));
  _REG_PP_META_PRODUCAOPS alterada = MetaCOM(kMaio, 6);
  alterada.regKey.regPosicaoProdutoServico = {44, 0, 0, 0};
  uint32_t chave = 0;
  {
    // Holds lock 14, the one for the targets, through a second object and releases it at the end
    // of this block. Inclusion, change and removal all have to wait for it and then give up.
    CQVArqMarca metas;
    ASSERT_EQ(metas.Marca(empresa_.Diretorio().c_str(), 14), 0);
    // The expected error is worked out from the lock number, so each lock has its own message and
    // the test can tell which one the server was waiting for.
    const HRESULT kMetasOcupadas = PPErroHResult(QVMensagemMarca(14, true));
    EXPECT_EQ(servidor_.Grava(0, MetaCOM(kMaio, 7), &chave), kMetasOcupadas);
    EXPECT_EQ(servidor_.Grava(QVMontaChave(kMaio, 1), alterada, &chave), kMetasOcupadas);
    EXPECT_EQ(servidor_.Remove(QVMontaChave(kMaio, 1)), kMetasOcupadas);
    EXPECT_EQ(empresa_.Le(Nome(kMaio)), antes);
  }

  // With the orders locked elsewhere a change still goes through: it runs no calculation.
  CQVArqMarca ordens;
  // Lock 29 guards the orders. It is held from here until Desmarca below, across both the change
  // that ignores it and the inclusion that needs it.
  ASSERT_EQ(ordens.Marca(empresa_.Diretorio().c_str(), 29), 0);
  ASSERT_EQ(servidor_.Grava(QVMontaChave(kMaio, 1), alterada, &chave), S_OK);
  EXPECT_EQ(Pega<int64_t>(LeRegistro(kMaio, 1), 0), Quantidade(6));
  // A new target's calculation waits for the orders and gives up: the target is not saved either.
  const std::string alterado = empresa_.Le(Nome(kMaio));
  chave = 0xABCD;
  // Product 44-1-2-0 is not a duplicate of the stored 44-0-0-0, so the orders lock is the one
  // thing that stops this call.
  EXPECT_EQ(servidor_.Grava(0, MetaCOM(kMaio, 7), &chave), PPErroHResult(QVMensagemMarca(29, true)));
  EXPECT_EQ(chave, 0xABCDu);
  EXPECT_EQ(empresa_.Le(Nome(kMaio)), alterado);
  ASSERT_EQ(ordens.Desmarca(), 0);
  EXPECT_EQ(servidor_.Grava(0, MetaCOM(kMaio, 8, 45), &chave), S_OK);
  // Number 2 confirms that the inclusion that gave up left no record behind, since a leftover
  // would have pushed this one to 3.
  EXPECT_EQ(chave, QVMontaChave(kMaio, 2));
}

// The task allocations of the save, from this one on; the one that reaches 0 fails.
int g_alocacoesAteAFalha = 0;

// The month's records: a file of its header alone holds none, as no file.
std::string RegistrosDoMes(const EmpresaTeste& empresa, const std::string& nome) {
  // Drops the header so that a month without a file and a month holding just its header compare as
  // equal. A failed save may create the file as long as it adds no record.
  return empresa.Existe(nome) ? empresa.Le(nome).substr(kTamanho) : std::string();
}

// Each task allocation of a new target's save through COM failed in turn (the intended quantity's
// text among them): the call answers E_OUTOFMEMORY with the month's records and the history as
// before, or S_OK with the target saved and its line, if the service took one, whole: never a line
// of another figure.
TEST_F(MetasProducao, ASaveShortOfTaskMemoryFailsWithNothingSavedOrSavesWithItsLineWhole) {
  MULTI_QI resultado{&IID_IQVPP_MetasProducao, nullptr, E_FAIL};
  ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_MetasProducao, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  // The pointer already is the interface asked for in the MULTI_QI, merely typed as IUnknown, so
  // the cast through void* changes its type without another QueryInterface.
  auto* metas = static_cast<IQVPP_MetasProducao*>(static_cast<void*>(resultado.pItf));
  ASSERT_EQ(metas->Inicializa(SessaoTeste(), 64), S_OK);
  int semMemoria = 0;
  // Round n makes the nth allocation of the save fail. The loop has no fixed end: it stops at the
  // first round whose n exceeds the number of allocations the save makes.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("task allocation " + std::to_string(n));
    // A new product each round, 101, 102 and so on. A round that succeeds leaves its target
    // stored, and repeating the product would then be refused as a duplicate.
    const uint32_t produto = 100 + static_cast<uint32_t>(n);
    const std::string antes = RegistrosDoMes(empresa_, Nome(kMaio));
    const std::vector<LinhaCadastro> linhasAntes = Linhas();
    // A global, because the hook's lambda captures nothing. With n = 3 the three calls leave 2, 1
    // and 0, and the third fails. Later calls go below 0 and succeed, so exactly one allocation
    // fails per round.
    g_alocacoesAteAFalha = n;
    const TaskMemoryFailureForTests anterior = SetTaskMemoryFailureForTests([] { return --g_alocacoesAteAFalha == 0; });
    uint32_t chave = 0;
    const HRESULT hr = metas->Grava(0, MetaCOM(kMaio, 100, produto), &chave);
    // The hook is put back before the results are read, so that the test's own reading of files
    // and history cannot use up the count or fail.
    SetTaskMemoryFailureForTests(anterior);
    const std::vector<LinhaCadastro> linhas = Linhas();
    // A count still above 0 means the failure was not reached, so this save ran with all its
    // memory and has to succeed.
    if (g_alocacoesAteAFalha > 0) {
      EXPECT_EQ(hr, S_OK) << "with memory enough";
      break;
    }
    if (FAILED(hr)) {
      EXPECT_EQ(hr, E_OUTOFMEMORY);
      EXPECT_EQ(RegistrosDoMes(empresa_, Nome(kMaio)), antes);
      EXPECT_EQ(linhas, linhasAntes);
      ++semMemoria;
      continue;
    }
    EXPECT_EQ(hr, S_OK);
    // Finds the record through the number inside the returned key, which checks that the key
    // points at the product just saved.
    EXPECT_EQ(Pega<uint32_t>(LeRegistro(kMaio, QVGetNumeroDaChave(chave)), 36), produto);
    if (linhas.size() == linhasAntes.size()) continue;  // the service took no line
    ASSERT_EQ(linhas.size(), linhasAntes.size() + 1);
    EXPECT_EQ(linhas.back(), (LinhaCadastro{'I', std::string("Meta de Produção. Filial: 12; Projeto: 3; Produto: "_ansi) +
                                                     std::to_string(produto) + "-1-2-0; Quant.: 100,0000"}));
  }
  // Without this the test would also pass if the hook were not connected, because the first round
  // would then simply succeed and end the loop.
  EXPECT_GT(semMemoria, 0) << "no allocation of the save failed it";
  EXPECT_EQ(metas->Finaliza(), S_OK);
  metas->Release();
}

TEST_F(MetasProducao, RemoveMarksTheTargetWhichReadsNoLonger) {
  EscreveMes(kMaio, {{.pretendida = 3}});
  // The bare month is a key with record number 0, which is the header's place, and the next line
  // has a record number with month 0. Both are refused before the period is considered.
  EXPECT_EQ(servidor_.Remove(kMaio), kSemChave) << "no record number";
  EXPECT_EQ(servidor_.Remove(1u << 12), kSemChave) << "no month";
  EXPECT_EQ(servidor_.Remove(QVMontaChave(kJunho, 1)), kForaPeriodo);
  ASSERT_EQ(servidor_.Remove(QVMontaChave(kMaio, 1)), S_OK);

  const std::string registro = LeRegistro(kMaio, 1);
  EXPECT_EQ(registro[60], 1);
  EXPECT_EQ(Pega<uint32_t>(registro, 52), kUsuarioTeste);
  EXPECT_EQ(Pega<uint16_t>(registro, 58), DiaFixado());
  // Removal sets the mark, the user and the change date and leaves the rest of the record readable
  // in the file.
  EXPECT_EQ(Pega<int64_t>(registro, 0), Quantidade(3));
  _REG_PP_META_PRODUCAOPS meta{};
  EXPECT_EQ(Le(QVMontaChave(kMaio, 1), &meta), kFiltrada);
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{
                          {'E', "Meta de Produção. Filial: 12; Projeto: 3; Produto: 44-0-0-0; Quant.: 3,0000"_ansi}}));
}

TEST_F(MetasProducao, LePonteirosStopsAtTheFirstFailure) {
  EscreveMes(kMaio, {{.pretendida = 1}, {.removida = true}, {.pretendida = 3}});
  const uint32_t chaves[] = {QVMontaChave(kMaio, 1), QVMontaChave(kMaio, 2), QVMontaChave(kMaio, 3)};
  _REG_PP_META_PRODUCAOPS metas[3];
  // Fills the output with a recognisable byte, so that a record the server zeroed can be told from
  // one it did not touch.
  std::memset(metas, 0x5A, sizeof metas);
  // Record 2 is removed, so the call fails there. What was read before it stays delivered, and
  // record 3 is skipped although it is valid.
  EXPECT_EQ(servidor_.LePonteiros(3, chaves, metas, 0), kFiltrada);
  EXPECT_EQ(metas[0].ulChaveMetaProducao, chaves[0]);
  EXPECT_EQ(metas[0].vQuantPretendida.int64, Quantidade(1));
  EXPECT_EQ(metas[0].usPercProduzida, 0) << "without bit 15 no percentage";
  EXPECT_EQ(metas[1].ulChaveMetaProducao, 0u) << "the failed record is zeroed";
  EXPECT_EQ(metas[2].ulChaveMetaProducao, 0x5A5A5A5Au) << "nothing read after the failure";

  _REG_PP_META_PRODUCAOPS meta{};
  EXPECT_EQ(Le(QVMontaChave(kMaio, 9), &meta), PPErroHResult(16021)) << "past the month's end";
  EXPECT_EQ(Le(QVMontaChave(kAbril, 1), &meta), PPErroHResult(16021)) << "a month without file";
  EXPECT_FALSE(empresa_.Existe(Nome(kAbril))) << "a read creates no month";
}

TEST_F(MetasProducao, ListsCoverTheOpenPeriodUnderTheFilter) {
  EscreveMes(kFevereiro, {{.pretendida = 1}});  // before the open period
  EscreveMes(kMarco, {{.pretendida = 2}, {.tipo = 'S', .pretendida = 3}});
  EscreveMes(kMaio, {{.removida = true}, {.filial = 99, .pretendida = 4}, {.tipo = 'S', .pretendida = 5}});
  // Keys come in month order and then in record order. February falls outside the period and May's
  // record 1 is removed, while branch 99 is listed although the calendar does not hold it.
  EXPECT_EQ(Chaves(Busca(0)), (std::vector<uint32_t>{QVMontaChave(kMarco, 1), QVMontaChave(kMarco, 2),
                                                      QVMontaChave(kMaio, 2), QVMontaChave(kMaio, 3)}));

  _REG_PP_FILTRO_META_PRODUCAOPS servicos{};
  servicos.cFiltroProdutoServico = 2;
  ASSERT_EQ(servidor_.SetFiltro(servicos), S_OK);
  EXPECT_EQ(Chaves(Busca(0)), (std::vector<uint32_t>{QVMontaChave(kMarco, 2), QVMontaChave(kMaio, 3)}));
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  // The pointer list follows the same filter as the record list and has to give the same keys in
  // the same order.
  ASSERT_EQ(servidor_.BuscaPonteiros(&ponteiros), S_OK);
  EXPECT_EQ(PonteirosLista(ponteiros), (std::vector<uint32_t>{QVMontaChave(kMarco, 2), QVMontaChave(kMaio, 3)}));

  // Branch 99 from April on.
  _REG_PP_FILTRO_META_PRODUCAOPS filial{};
  filial.ulPonteiroFilial = 99;
  // The end month stays 0, which sets no upper bound, so the range runs to the end of the open
  // period.
  filial.usMesAnoInicio = kAbril;
  ASSERT_EQ(servidor_.SetFiltro(filial), S_OK);
  const auto filtradas = Busca(0);
  ASSERT_EQ(filtradas.size(), 1u);
  EXPECT_EQ(filtradas[0].vQuantPretendida.int64, Quantidade(4));

  // Nothing passes: count 0 and no list.
  _REG_PP_FILTRO_META_PRODUCAOPS nenhum{};
  nenhum.ulPonteiroProjeto = 77;
  ASSERT_EQ(servidor_.SetFiltro(nenhum), S_OK);
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  ASSERT_EQ(servidor_.BuscaRegistros(&lista, 0), S_OK);
  EXPECT_EQ(lista.ulQtd, 0u);
  EXPECT_EQ(lista.pregLista, nullptr);

  // A new session starts without filter.
  ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), true), S_OK);
  EXPECT_EQ(Busca(0).size(), 4u);
}

TEST_F(MetasProducao, FilterFieldsEachRestrict) {
  const GradeTeste grade{1, 2, 3};
  // The five records differ from the first in one field each: kind, product, project and second
  // grid position. A filter on one field therefore picks a set that no other field would explain.
  EscreveMes(kMaio, {{.produto = 44, .grade = grade}, {.produto = 44, .grade = grade, .tipo = 'S'},
                     {.produto = 45, .grade = grade}, {.projeto = 8, .produto = 44, .grade = grade},
                     {.produto = 44, .grade = {1, 9, 3}}});
  struct Caso {
    const char* nome;
    _REG_PP_FILTRO_META_PRODUCAOPS filtro;
    std::vector<uint32_t> registros;
  };
  // Starts from an all-zero filter, which restricts nothing, and sets what the case is about. Any
  // narrowing of the list then comes from those fields.
  auto filtro = [](auto muda) {
    _REG_PP_FILTRO_META_PRODUCAOPS f{};
    muda(f);
    return f;
  };
  // In cFiltroProdutoServico 1 admits products, 2 services and 3 both. The product case also sets
  // the kind 'S', so it finds record 2 and not records 1, 4 and 5, which have product 44 as well.
  const Caso casos[] = {
      {"key", filtro([](auto& f) { f.ulChaveMetaProducao = QVMontaChave(kMaio, 3); }), {3}},
      {"project", filtro([](auto& f) { f.ulPonteiroProjeto = 8; }), {4}},
      {"products only", filtro([](auto& f) { f.cFiltroProdutoServico = 1; }), {1, 3, 4, 5}},
      {"both kinds", filtro([](auto& f) { f.cFiltroProdutoServico = 3; }), {1, 2, 3, 4, 5}},
      {"product needs its kind", filtro([](auto& f) {
         f.regPosicaoProdutoServico = {44, 0, 0, 0};
         f.cTipoProdutoServico = 'S';
       }),
       {2}},
      {"grid position 2", filtro([](auto& f) { f.regPosicaoProdutoServico.iPonteiroItemGrade2 = 9; }), {5}},
      {"month after the end", filtro([](auto& f) { f.usMesAnoFim = kAbril; }), {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ASSERT_EQ(servidor_.SetFiltro(caso.filtro), S_OK);
    std::vector<uint32_t> esperadas;
    for (uint32_t r : caso.registros) esperadas.push_back(QVMontaChave(kMaio, r));
    EXPECT_EQ(Chaves(Busca(0)), esperadas);
  }
}

TEST_F(MetasProducao, Bit15GivesTheYearToDateAndThePercentages) {
  const GradeTeste grade{1, 2, 0};
  // Outside the open period but inside the year, so it still enters the sums: produced is 10 + 90
  // + 50 = 150 and intended 50 + 50 + 100 = 200.
  EscreveMes(kFevereiro, {{.grade = grade, .pretendida = 50, .produzida = 10, .cancelada = 1}});
  EscreveMes(kMarco, {{.grade = grade, .pretendida = 50, .produzida = 90, .cancelada = 1}});
  // The records differ in branch or project, and each accumulates over its own key. The 700
  // produced by project 5 and the 5 scheduled by project 4 must not reach record 1's sums.
  EscreveMes(kMaio, {{.grade = grade, .pretendida = 100, .programada = 12.345, .produzida = 50},
                     {.projeto = 4, .grade = grade, .programada = 5},
                     {.filial = kFilialSemDiasUteis, .pretendida = 10, .programada = 10, .produzida = 10},
                     {.projeto = 5, .grade = grade, .pretendida = 1, .produzida = 700}});
  EscreveMes(kJunho, {{.grade = grade, .pretendida = 1000, .produzida = 1000}});  // after the month read

  _REG_PP_META_PRODUCAOPS meta{};
  ASSERT_EQ(Le(QVMontaChave(kMaio, 1), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
  EXPECT_EQ(meta.vQuantPretendidaAcumulada.int64, Quantidade(200));
  EXPECT_EQ(meta.vQuantProgramadaAcumulada.int64, Quantidade(12.345));
  EXPECT_EQ(meta.vQuantProduzidaAcumulada.int64, Quantidade(150));
  EXPECT_EQ(meta.vQuantCanceladaAcumulada.int64, Quantidade(2));
  // May: 29 working days, 8 of them up to 10/05; the year 362, 128 of them passed.
  EXPECT_EQ(meta.usPercPretendida, 8 * 100 / 29);
  EXPECT_EQ(meta.usPercPretendidaAcumulada, 128 * 100 / 362);
  EXPECT_EQ(meta.usPercProgramada, 12) << "0.12345 of the intended";
  EXPECT_EQ(meta.usPercProduzida, 50);
  EXPECT_EQ(meta.usPercCancelada, 0);
  EXPECT_EQ(meta.usPercProgramadaAcumulada, 6) << "12.345 / 200 = 0.0617";
  EXPECT_EQ(meta.usPercProduzidaAcumulada, 75);
  EXPECT_EQ(meta.usPercCanceladaAcumulada, 16) << "2 / 12.345 = 0.162";

  // Intended 0: the percentages over it stay 0; cancelled over scheduled is still given.
  ASSERT_EQ(Le(QVMontaChave(kMaio, 2), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
  EXPECT_EQ(meta.usPercProgramada, 0);
  EXPECT_EQ(meta.usPercProduzida, 0);
  EXPECT_EQ(meta.usPercProgramadaAcumulada, 0);
  EXPECT_EQ(meta.vQuantProgramadaAcumulada.int64, Quantidade(5));
  EXPECT_EQ(meta.usPercPretendida, 8 * 100 / 29);

  // A branch whose months have no working day: both intended percentages 0, the others given.
  ASSERT_EQ(Le(QVMontaChave(kMaio, 3), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
  EXPECT_EQ(meta.usPercPretendida, 0);
  EXPECT_EQ(meta.usPercPretendidaAcumulada, 0);
  EXPECT_EQ(meta.usPercProduzida, 100);

  // 70000 % does not fit 16 bits: it reads as the largest percentage, not as 70000 - 65536.
  ASSERT_EQ(Le(QVMontaChave(kMaio, 4), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
  // 700 over 1 is 70000 %. Stored without a ceiling in 16 bits it would read as 4464.
  EXPECT_EQ(meta.usPercProduzida, 65535);
  EXPECT_EQ(meta.usPercProduzidaAcumulada, 65535);

  // Another month rebuilds the sums: March's year runs January to March.
  ASSERT_EQ(Le(QVMontaChave(kMarco, 1), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
  EXPECT_EQ(meta.vQuantProduzidaAcumulada.int64, Quantidade(100));
  EXPECT_EQ(meta.usPercPretendida, 100) << "March has passed";
}

// A negative quantity, or a divisor of 0 or below, reads as 0 %, never as a wrapped 16-bit figure
// (-50 % as 65,486 %); cancelled over scheduled is still given where its divisor is above 0.
TEST_F(MetasProducao, ANegativeQuantityOrDivisorReadsAsZeroPercent) {
  const GradeTeste grade{1, 2, 0};
  EscreveMes(kMaio, {{.grade = grade, .pretendida = -100, .programada = 50, .produzida = 50, .cancelada = 10},
                     {.projeto = 4, .grade = grade, .pretendida = 100, .programada = -50, .produzida = -1,
                      .cancelada = 10},
                     {.projeto = 5, .grade = grade, .pretendida = 100, .programada = 50, .produzida = 50,
                      .cancelada = -10}});
  // Scheduled and produced are divided by intended, cancelled by scheduled. Record 1 has intended
  // -100, so two figures are 0 while 10 / 50 gives 20. In record 2 the divisor of cancelled is
  // -50, and in record 3 the cancelled quantity itself is negative.
  const struct {
    uint16_t usProgramada, usProduzida, usCancelada;
  } esperados[] = {{0, 0, 20}, {0, 0, 0}, {50, 50, 0}};
  for (uint32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    _REG_PP_META_PRODUCAOPS meta{};
    ASSERT_EQ(Le(QVMontaChave(kMaio, n), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
    const auto& esperado = esperados[n - 1];
    EXPECT_EQ(meta.usPercProgramada, esperado.usProgramada);
    EXPECT_EQ(meta.usPercProduzida, esperado.usProduzida);
    EXPECT_EQ(meta.usPercCancelada, esperado.usCancelada);
    EXPECT_EQ(meta.usPercProgramadaAcumulada, esperado.usProgramada) << "the year holds this month alone";
    EXPECT_EQ(meta.usPercCanceladaAcumulada, esperado.usCancelada);
  }
}

// The intended percentages of a target of the window's last year count that year's working days
// as any other year's: at 31/05 both 2025 and 2026 have passed all of May and 151 of 365 days
// (41 %), where a year run to "January 2027 less one month" would end before its January and give
// 0 and 0; at 31/12 the whole month and year have passed.
TEST_F(MetasProducao, TheIntendedPercentagesOfTheWindowsLastYearCountItsDays) {
  // Table 3 has no holidays in 2025 or 2026, so every day counts and the year has 365. In the last
  // case today is 15/12 but the target is November's: the days passed stop at 30/11, giving 334
  // and not 349.
  struct Caso {
    const char* hoje;
    uint16_t mes;
    uint16_t usPercPretendida, usPercPretendidaAcumulada;
  } casos[] = {
      {"31/05/2026", QVMontaMesAno(5, 2026), 100, 151 * 100 / 365},
      {"31/05/2025", QVMontaMesAno(5, 2025), 100, 151 * 100 / 365},
      {"31/12/2026", QVMontaMesAno(12, 2026), 100, 100},
      {"31/12/2025", QVMontaMesAno(12, 2025), 100, 100},
      {"15/12/2026", QVMontaMesAno(11, 2026), 100, 334 * 100 / 365},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.hoje);
    // Moves today through the environment value the clock reads. The server object stays the same
    // throughout, so it has to notice the new day on its next read.
    empresa_.GetInstalacao().GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                        "QV_DATETIME",
                                        std::string("1;") + caso.hoje + ";10:00:00:000;15/01/2024;09:00:00:000");
    EscreveMes(caso.mes, {{.grade = {1, 2, 0}, .pretendida = 100, .produzida = 50}});
    _REG_PP_META_PRODUCAOPS meta{};
    // The open period still ends in May 2024, which shows that a read by key is not limited to it.
    ASSERT_EQ(Le(QVMontaChave(caso.mes, 1), &meta, CPPServidorMetasProducao::kLeAcumulados), S_OK);
    EXPECT_EQ(meta.usPercPretendida, caso.usPercPretendida);
    EXPECT_EQ(meta.usPercPretendidaAcumulada, caso.usPercPretendidaAcumulada);
    EXPECT_EQ(meta.usPercProduzida, 50);
  }
}

// A targets object kept open across days answers each day as a fresh one does: the days passed
// follow today, where an answer kept per branch and month would give the 3 % and 91 % of the day
// it was opened on every later day; past the window both answer the clock's error, never its
// exception (the handler is called here outside the classes' frame) and never a stale answer.
TEST_F(MetasProducao, TheIntendedPercentagesFollowTodayInASessionLeftOpen) {
  const uint16_t dezembro = QVMontaMesAno(12, 2026);
  EscreveMes(dezembro, {{.grade = {1, 2, 0}, .pretendida = 100, .produzida = 50}});
  const uint32_t chave = QVMontaChave(dezembro, 1);
  struct Caso {
    const char* nome;
    // Fields in the order of SYSTEMTIME: year, month, weekday, day, hour, minute, second and
    // millisecond. The weekday is left at 0.
    SYSTEMTIME hoje;
    HRESULT hr;
    uint16_t usPercPretendida, usPercPretendidaAcumulada;
  } casos[] = {
      {"01/12/2026, opened", {2026, 12, 0, 1, 10, 0, 0, 0}, S_OK, 1 * 100 / 31, 335 * 100 / 365},
      {"15/12/2026", {2026, 12, 0, 15, 10, 0, 0, 0}, S_OK, 15 * 100 / 31, 349 * 100 / 365},
      {"31/12/2026 23:59", {2026, 12, 0, 31, 23, 59, 0, 0}, S_OK, 100, 100},
      {"01/01/2027", {2027, 1, 0, 1, 0, 0, 0, 0}, kErroRelogio, 0, 0},
  };
  // The order of the cases is part of the test, because servidor_ carries over whatever it kept
  // from the previous day. The expected pairs are 3 and 91, then 48 and 95, then 100 and 100.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    empresa_.PoeMomento(caso.hoje);
    CPPServidorMetasProducao fresco;
    ASSERT_EQ(fresco.Inicializa(SessaoTeste(), true), S_OK);
    // Both objects are held to the same figures, so a stale answer shows as a failure of servidor_
    // alone. In the last case the percentages stay 0 along with the error.
    for (CPPServidorMetasProducao* servidor : {&servidor_, &fresco}) {
      _REG_PP_META_PRODUCAOPS meta{};
      EXPECT_EQ(servidor->LePonteiros(1, &chave, &meta, CPPServidorMetasProducao::kLeAcumulados), caso.hr);
      EXPECT_EQ(meta.usPercPretendida, caso.usPercPretendida);
      EXPECT_EQ(meta.usPercPretendidaAcumulada, caso.usPercPretendidaAcumulada);
    }
  }
}

TEST_F(MetasProducao, ChartGivesOneRecordPerMonthAlsoWithoutFile) {
  // March has two targets of project 3 and one of project 9. The chart adds up the first two, 2 +
  // 3 = 5, and leaves out the 50.
  EscreveMes(kMarco, {{.pretendida = 2, .produzida = 1}, {.pretendida = 3, .cancelada = 1}, {.projeto = 9, .pretendida = 50}});
  EscreveMes(kMaio, {{.pretendida = 7, .programada = 4}, {.pretendida = 70, .removida = true}});
  _REG_PP_FILTRO_META_PRODUCAOPS filtro{};
  filtro.ulPonteiroProjeto = 3;
  filtro.ulPonteiroFilial = kFilialComFeriados;
  // No end month is set, so the chart runs to the end of the open period and gives three months.
  filtro.usMesAnoInicio = kFevereiro;  // before the open period: it starts at the open start
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  ASSERT_EQ(servidor_.BuscaDadoParaGrafico(filtro, &lista), S_OK);
  const auto meses = Entrega(lista);
  ASSERT_EQ(meses.size(), 3u);
  const uint16_t esperados[] = {kMarco, kAbril, kMaio};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(meses[i].regKey.usMesAno, esperados[i]);
    EXPECT_EQ(meses[i].regKey.ulPonteiroProjeto, 3u);
    EXPECT_EQ(meses[i].regKey.ulPonteiroFilial, kFilialComFeriados);
    // A chart record is a sum over several targets, so it names none of them. Branch and project
    // are filled in from the filter.
    EXPECT_EQ(meses[i].ulChaveMetaProducao, 0u);
  }
  EXPECT_EQ(meses[0].vQuantPretendida.int64, Quantidade(5));
  EXPECT_EQ(meses[0].vQuantProduzida.int64, Quantidade(1));
  EXPECT_EQ(meses[0].vQuantCancelada.int64, Quantidade(1));
  // April has no file and still gets its record, with zeros, so the chart shows no gap. Reading it
  // must not create the file.
  EXPECT_EQ(meses[1].vQuantPretendida.int64, 0);
  EXPECT_EQ(meses[1].vQuantProgramada.int64, 0);
  EXPECT_EQ(meses[2].vQuantPretendida.int64, Quantidade(7));
  EXPECT_EQ(meses[2].vQuantProgramada.int64, Quantidade(4));
  EXPECT_FALSE(empresa_.Existe(Nome(kAbril)));
}

TEST_F(MetasProducao, ProductUsageSlotRaisesTheGridLevel) {
  // The level is the deepest grid position in use. For product 44 the live targets reach position
  // 2, and the removed one with position 3 does not count. Product 45 reaches 3, and product 46
  // has no target and gives 0 and 0.
  EscreveMes(kFevereiro, {{.produto = 44, .grade = {1, 0, 0}}});
  EscreveMes(kMaio, {{.produto = 44, .grade = {1, 2, 0}, .tipo = 'S'},
                     {.produto = 44, .grade = {0, 0, 3}, .removida = true},
                     {.produto = 45, .grade = {1, 2, 3}},
                     {.produto = 44, .grade = {0, 2, 0}}});
  struct Caso {
    uint32_t produto;
    int32_t teve;
    uint16_t nivel;
  };
  for (const Caso caso : {Caso{44, 1, 2}, Caso{45, 1, 3}, Caso{46, 0, 0}}) {
    SCOPED_TRACE(caso.produto);
    int32_t teve = 0;
    uint16_t nivel = 0;
    // Goes through the shared product-usage query with the slot of the targets, not through
    // servidor_, so it also checks that the slot is connected.
    EXPECT_EQ(PPConsultaMovimentacaoProduto(kPPMovimentacaoMetasProducao, SessaoTeste(), 0, caso.produto, &teve,
                                            &nivel),
              S_OK);
    EXPECT_EQ(teve, caso.teve);
    EXPECT_EQ(nivel, caso.nivel);
  }
}

// The month range of the class's filter: only a bound that crosses the window's edge is clamped;
// a range wholly before 01/1927 or wholly past 12/2026 lists no target, where it was moved onto the
// window's first or last month and listed the targets there. 0 is no bound.
TEST_F(MetasProducao, ThroughCOMAMonthRangeWhollyOutsideTheWindowListsNoTarget) {
  // Opens the period to the whole window, so what a case lists depends on its filter and not on
  // the open months.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {kQVDataMinima, kQVDataMaxima, {}}), S_OK);
  EscreveMes(kQVMesAnoMinimo, {{.pretendida = 1}});
  EscreveMes(kQVMesAnoMaximo, {{.pretendida = 2}});
  const std::vector<uint32_t> nenhuma, daPrimeira{QVMontaChave(kQVMesAnoMinimo, 1)},
      daUltima{QVMontaChave(kQVMesAnoMaximo, 1)}, ambas{daPrimeira[0], daUltima[0]};
  MULTI_QI resultado{&IID_IQVPP_MetasProducao, nullptr, E_FAIL};
  ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_MetasProducao, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  auto* metas = static_cast<IQVPP_MetasProducao*>(static_cast<void*>(resultado.pItf));
  ASSERT_EQ(metas->Inicializa(SessaoTeste(), 64), S_OK);
  // Months are plain numbers here: 949 is 01/1927 and 2148 is 12/2026, 1200 months in all. 948 and
  // 2149 are the first values outside on either side, and 1500 lies inside but has no file. A
  // start of 2149 without an end lists nothing, while 948 without an end lists both.
  const struct {
    uint16_t usInicio, usFim;
    const std::vector<uint32_t>& esperadas;
  } casos[] = {
      {947, 948, nenhuma},     {948, 948, nenhuma},   {0, 948, nenhuma},      {948, 949, daPrimeira},
      {949, 949, daPrimeira},  {1500, 1500, nenhuma}, {2148, 2148, daUltima}, {2148, 2149, daUltima},
      {2149, 2149, nenhuma},   {2149, 65535, nenhuma}, {65535, 65535, nenhuma}, {2149, 0, nenhuma},
      {0, 65535, ambas},       {948, 0, ambas},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.usInicio) + ".." + std::to_string(caso.usFim));
    _REG_PP_FILTRO_META_PRODUCAOPS filtro{};
    filtro.usMesAnoInicio = caso.usInicio;
    filtro.usMesAnoFim = caso.usFim;
    ASSERT_EQ(metas->SetFiltro(filtro), S_OK);
    _LISTA_REG_PP_META_PRODUCAOPS lista{};
    ASSERT_EQ(metas->BuscaRegistros(&lista, 0), S_OK);
    EXPECT_EQ(Chaves(Entrega(lista)), caso.esperadas);
  }
  EXPECT_EQ(metas->Finaliza(), S_OK);
  metas->Release();
}

TEST_F(MetasProducao, ThroughCOMTheClassReadsWithBit15) {
  EscreveMes(kMaio, {{.pretendida = 100, .programada = 12.345, .produzida = 50}});
  MULTI_QI resultado{&IID_IQVPP_MetasProducao, nullptr, E_FAIL};
  ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_MetasProducao, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
  ASSERT_EQ(resultado.hr, S_OK);
  auto* metas = static_cast<IQVPP_MetasProducao*>(static_cast<void*>(resultado.pItf));
  _LISTA_REG_PP_META_PRODUCAOPS lista{};
  // The refused Inicializa must leave the object without a session, which the next line confirms
  // through the 1585 answer.
  EXPECT_EQ(metas->Inicializa(SessaoTeste(), 63), PPErroHResult(1677));
  EXPECT_EQ(metas->BuscaRegistros(&lista, 0x8000), kNaoInicializado);
  ASSERT_EQ(metas->Inicializa(SessaoTeste(), 64), S_OK);
  // 0x8000 is bit 15, which asks for the sums and percentages along with each record, the same
  // flag the direct tests pass to LePonteiros.
  ASSERT_EQ(metas->BuscaRegistros(&lista, 0x8000), S_OK);
  const auto lidas = Entrega(lista);
  ASSERT_EQ(lidas.size(), 1u);
  EXPECT_EQ(lidas[0].ulChaveMetaProducao, QVMontaChave(kMaio, 1));
  EXPECT_EQ(lidas[0].usPercProgramada, 12);
  EXPECT_EQ(lidas[0].usPercProduzida, 50);
  EXPECT_EQ(lidas[0].usPercPretendida, 8 * 100 / 29);
  EXPECT_EQ(lidas[0].vQuantPretendidaAcumulada.int64, Quantidade(100));

  // The client's filter admits services only; a filtered call for products lists the product
  // target, and the client's filter is back afterwards.
  _REG_PP_FILTRO_META_PRODUCAOPS servicos{};
  servicos.cFiltroProdutoServico = 2;
  _REG_PP_FILTRO_META_PRODUCAOPS produtos{};
  produtos.cFiltroProdutoServico = 1;
  ASSERT_EQ(metas->SetFiltro(servicos), S_OK);
  // The filter given in this call replaces the client's for its duration and is not combined with
  // it. Combining products with services would list nothing.
  ASSERT_EQ(metas->BuscaRegistrosFiltrado(produtos, &lista, 0), S_OK);
  EXPECT_EQ(Entrega(lista).size(), 1u);
  ASSERT_EQ(metas->BuscaRegistros(&lista, 0), S_OK);
  EXPECT_EQ(lista.ulQtd, 0u) << "the client's filter is back";
  EXPECT_EQ(metas->LimpaFiltro(), S_OK);
  ASSERT_EQ(metas->BuscaRegistros(&lista, 0), S_OK);
  EXPECT_EQ(Entrega(lista).size(), 1u);
  _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
  // This function is not offered by the class. It answers with a failure and leaves the output
  // pointer null, so the caller has nothing to free.
  EXPECT_EQ(metas->FuncaoGenerica(1, {}, &saida), static_cast<HRESULT>(0x80040001));
  EXPECT_EQ(saida, nullptr);
  EXPECT_EQ(metas->Finaliza(), S_OK);
  // Gives back the reference obtained from CoCreateInstanceEx. Finaliza ends the session but does
  // not release the object.
  metas->Release();
}

}  // namespace
