// The calendar handler over a company: the default calendar of a new company (its layout, its
// holidays, made once by two first sessions at once and made again after a creation cut short),
// the month and day reads, the month rewrite with its refusals, the bulk change by weekday with its
// history line, new and renamed calendars, and the lock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "server/cadastros/CPPServidorCalendario.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/EsperaFilhos.h"

namespace CPPServidorCalendarioTest {

namespace {

// Each refusal is compared as a whole HRESULT, so a call that fails for some other reason does not
// pass for the expected refusal.
constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);
constexpr HRESULT kArquivoFaltando = PPErroHResult(1616);
// Expected when a record number lies outside the records of a file: past the last one, or 0 in a
// read, since record 0 is the header. Arguments that a writer refuses before that, such as a wrong
// day count or a null array, give 1587 instead.
constexpr HRESULT kFimArquivo = PPErroHResult(16021);
constexpr HRESULT kMarcaOcupada = PPErroHResult(16233);  // the holder message of lock 2

// Record sizes as they stand on disk, kept apart from the structures so that a changed layout
// fails here. Each of the three files begins with one header record of its own size, so n records
// take (n + 1) times the size.
constexpr size_t kTamanhoCalendario = 64;
constexpr size_t kTamanhoMes = 16;
constexpr size_t kTamanhoDia = 6;
// 01/01/2005 to 31/12/2026: 22 years of 365 days are 8030, and the leap days of 2008, 2012, 2016,
// 2020 and 2024 make 8035.
constexpr uint32_t kDiasPadrao = 8035;
// 22 years of 12 months.
constexpr uint32_t kMeses = 264;

// Numbers months without a gap, so adding 1 to December gives January of the next year: 12/2004 is
// 1884, 01/2005 is 1885 and 12/2026 is 2148. It must agree with QVDataParaMesAno, as the tests
// pass both numberings to the same handler calls.
uint16_t MesAno(int m, int y) { return static_cast<uint16_t>((y - 1848) * 12 + m); }

// Copies the bytes out because a field at any offset of a string may be unaligned for a direct
// read. The caller must see to it that four bytes exist from `offset` on.
uint32_t U32(const std::string& bytes, size_t offset) {
  uint32_t valor;
  std::memcpy(&valor, bytes.data() + offset, sizeof valor);
  return valor;
}
uint16_t U16(const std::string& bytes, size_t offset) {
  uint16_t valor;
  std::memcpy(&valor, bytes.data() + offset, sizeof valor);
  return valor;
}

// The day records of the file, indexed by record number (0: the header).
std::vector<_REG_PP_DATA_CALENDARIOPS> DiasDoArquivo(const std::string& bytes) {
  // The division drops an incomplete record at the end. The copy lines up with the vector's
  // elements only while the structure takes exactly kTamanhoDia bytes.
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias(bytes.size() / kTamanhoDia);
  std::memcpy(static_cast<void*>(dias.data()), bytes.data(), dias.size() * kTamanhoDia);
  return dias;
}

// Compares field by field, which covers the percentage, the date and the kind of day.
bool Iguais(const _REG_PP_DATA_CALENDARIOPS& a, const _REG_PP_DATA_CALENDARIOPS& b) {
  return a.usData == b.usData && a.usPercentual == b.usPercentual && a.cTipoData == b.cTipoData;
}

// 02/01/2005 was a Sunday; 1 = Sunday .. 7 = Saturday.
int DiaDaSemana(uint16_t dia) { return static_cast<int>((dia - Dia(2, 1, 2005) + 7 * 1000) % 7) + 1; }

class ServidorCalendario : public EmpresaCadastros {
 protected:
  // The base goes first, since the session and the company's folder must exist before the handler
  // opens. This Inicializa is the first session of a new company, so it is what creates the
  // default calendar that the tests below start from.
  void SetUp() override {
    EmpresaCadastros::SetUp();
    ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  // Reverse order of SetUp: the handler lets go before the company is taken down. GoogleTest runs
  // this even when the ASSERT in SetUp failed, so Finaliza is also called on a handler whose
  // Inicializa was refused.
  void TearDown() override {
    servidor_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // The days of one month of a calendar, through the handler.
  std::vector<_REG_PP_DATA_CALENDARIOPS> DiasDoMes(uint32_t calendario, uint16_t usMesAno) {
    // Two steps: the month gives a count and the number of its first day record, then that many
    // records are read in one go. A month without days gives an empty vector, because reading zero
    // records succeeds even with a null array.
    uint16_t quantidade = 0;
    uint32_t primeiro = 0;
    EXPECT_EQ(servidor_.BuscaQtdDiasCalendario(calendario, usMesAno, &quantidade, &primeiro), S_OK);
    std::vector<_REG_PP_DATA_CALENDARIOPS> dias(quantidade);
    EXPECT_EQ(servidor_.LeDatasCalendario(primeiro, quantidade, dias.data()), S_OK);
    return dias;
  }
  _REG_PP_DATA_CALENDARIOPS DiaDoCalendario(uint32_t calendario, uint16_t dia) {
    for (const auto& registro : DiasDoMes(calendario, QVDataParaMesAno(dia)))
      if (registro.usData == dia) return registro;
    // A function that returns a value cannot use ASSERT, so the failure is recorded and a zeroed
    // record goes back to the caller, whose own checks then run on it.
    ADD_FAILURE() << "day " << dia << " not found";
    return {};
  }
  // The company's files but the empty operation journals, which a call refused after it began
  // leaves as it found them but made: empty, they hold nothing.
  std::map<std::string, std::string> Arquivos() const {
    std::map<std::string, std::string> arquivos = empresa_.Arquivos();
    std::erase_if(arquivos,
                  [](const auto& arquivo) { return arquivo.first.ends_with(".DIA") && arquivo.second.empty(); });
    return arquivos;
  }

  CPPServidorCalendario servidor_;
};

TEST_F(ServidorCalendario, ANewCompanyGetsTheDefaultCalendarWithItsLayoutAndHolidays) {
  const std::string calendarios = empresa_.Le("PPCALEND.DAT");
  ASSERT_EQ(calendarios.size(), 2 * kTamanhoCalendario);
  EXPECT_EQ(calendarios.substr(0, kTamanhoCalendario), std::string(kTamanhoCalendario, '\0'));
  const std::string registro = calendarios.substr(kTamanhoCalendario);
  // Layout of a calendar record: the number of its first month record in bytes 0 to 3, the count
  // of months in bytes 4 and 5, then the name, padded with zeros. The six bytes of the name and 52
  // zeros fill the remaining 58.
  EXPECT_EQ(U32(registro, 0), 1u) << "the month run starts at record 1";
  EXPECT_EQ(U16(registro, 4), kMeses);
  EXPECT_EQ(registro.substr(6), std::string("Padr\xe3o") + std::string(58 - 6, '\0'));
  EXPECT_EQ(empresa_.Le("PPCALEMA.DAT").size(), (kMeses + 1) * kTamanhoMes);
  // 8035 days and the header, 8036 records of 6 bytes.
  EXPECT_EQ(empresa_.Le("PPCALDAT.DAT").size(), 48216u);

  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  ASSERT_EQ(servidor_.BuscaPonteirosCalendario(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<uint32_t>{1});
  _REG_PP_CALENDARIOPS lido{};
  ASSERT_EQ(servidor_.Le(1, &lido), S_OK);
  EXPECT_EQ(lido.lPosicao, 1u);
  EXPECT_STREQ(lido.szNome, "Padr\xe3o");

  // Every day from 01/01/2005 to 31/12/2026 once, in order, month by month.
  uint32_t total = 0;
  // Runs along with the days read, across month borders, so a day missing, doubled or out of order
  // stops the test at the first one that differs. The total afterwards shows that the run also
  // reaches 31/12/2026.
  uint16_t esperado = Dia(1, 1, 2005);
  int feriados = 0;
  for (uint16_t mes = MesAno(1, 2005); mes <= MesAno(12, 2026); ++mes) {
    for (const auto& dia : DiasDoMes(1, mes)) {
      ASSERT_EQ(dia.usData, esperado) << "month " << mes;
      ++esperado;
      ++total;
      if (dia.cTipoData == 1) ++feriados;
    }
  }
  EXPECT_EQ(total, kDiasPadrao);
  EXPECT_EQ(feriados, 8 * 22) << "eight fixed holidays a year";
  // The two default kinds of day: a holiday is type 1 at percentage 0, any other day type 0 at
  // 10000, which is hundredths and so 100.00.
  const auto natal = DiaDoCalendario(1, Dia(25, 12, 2010));
  EXPECT_EQ(natal.cTipoData, 1);
  EXPECT_EQ(natal.usPercentual, 0);
  const auto seguinte = DiaDoCalendario(1, Dia(26, 12, 2010));
  EXPECT_EQ(seguinte.cTipoData, 0);
  EXPECT_EQ(seguinte.usPercentual, 10000);
  const auto sabado = DiaDoCalendario(1, Dia(4, 5, 2024));
  EXPECT_EQ(sabado.cTipoData, 0) << "weekends are worked in the default calendar";
  EXPECT_EQ(sabado.usPercentual, 10000);

  CPPServidorCalendario outro;
  ASSERT_EQ(outro.Inicializa(SessaoTeste(), 0), S_OK);
  EXPECT_EQ(empresa_.Le("PPCALEND.DAT").size(), 2 * kTamanhoCalendario) << "a second session makes none";
  EXPECT_EQ(empresa_.Le("PPCALDAT.DAT").size(), 48216u);
}

TEST_F(ServidorCalendario, MissingMonthOrDayFileGives1616AndAHandlerNotInitialisedGives1585) {
  for (const char* nome : {"PPCALEMA.DAT", "PPCALDAT.DAT"}) {
    // Taken and put back on each turn, so that each file is missing alone. PPCALEND.DAT is left
    // out of the list, as its absence is the normal state before a first session.
    const auto arquivos = Arquivos();
    empresa_.Apaga(nome);
    CPPServidorCalendario outro;
    EXPECT_EQ(outro.Inicializa(SessaoTeste(), 0), kArquivoFaltando) << nome;
    EXPECT_FALSE(outro.EstaInicializado());
    empresa_.Restaura(arquivos);
  }
  // Here Inicializa was not called at all. The empty bulk change at the end names calendar 0,
  // which an initialised handler refuses with 1587; getting 1585 shows that the state is checked
  // before the arguments.
  CPPServidorCalendario novo;
  uint16_t quantidade = 0;
  uint32_t ponteiro = 0;
  _REG_PP_CALENDARIOPS calendario{};
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  EXPECT_EQ(novo.BuscaPonteirosCalendario(&lista), kNaoInicializado);
  EXPECT_EQ(novo.Le(1, &calendario), kNaoInicializado);
  EXPECT_EQ(novo.BuscaQtdDiasCalendario(1, MesAno(1, 2010), &quantidade, &ponteiro), kNaoInicializado);
  EXPECT_EQ(novo.GravaCalendario(0, calendario, &ponteiro), kNaoInicializado);
  EXPECT_EQ(novo.GravaAlteracaoMultipla({}), kNaoInicializado);
}

TEST_F(ServidorCalendario, ACreationCutShortIsMadeAgainAtTheNextInicializa) {
  const std::string mesesAntes = empresa_.Le("PPCALEMA.DAT");
  const std::string diasAntes = empresa_.Le("PPCALDAT.DAT");
  // What a crash before the calendar record leaves: the runs appended, the calendar file with its
  // header only, or empty when the creator died before the header.
  for (const std::string& calendarios : {std::string(kTamanhoCalendario, '\0'), std::string()}) {
    empresa_.Escreve("PPCALEND.DAT", calendarios);
    CPPServidorCalendario outro;
    ASSERT_EQ(outro.Inicializa(SessaoTeste(), 0), S_OK);
    const std::string registro = empresa_.Le("PPCALEND.DAT").substr(kTamanhoCalendario);
    ASSERT_EQ(registro.size(), kTamanhoCalendario) << "one calendar";
    // With the old runs emptied first, the file holds 265 records and the new run starts at 265 -
    // 264 = 1. The formula would hold as well for a run appended behind an old one, so the
    // comparison of whole files after the loop is what proves the emptying.
    const uint32_t primeiroMes = U32(registro, 0);
    EXPECT_EQ(primeiroMes, empresa_.Le("PPCALEMA.DAT").size() / kTamanhoMes - kMeses)
        << "the new run, the file's last";
    uint16_t quantidade = 0;
    uint32_t primeiroDia = 0;
    // January 2005 is the first month of the run, so its first day record is also where the
    // calendar's whole day run starts.
    ASSERT_EQ(outro.BuscaQtdDiasCalendario(1, MesAno(1, 2005), &quantidade, &primeiroDia), S_OK);
    EXPECT_EQ(quantidade, 31);
    EXPECT_EQ(primeiroDia, empresa_.Le("PPCALDAT.DAT").size() / kTamanhoDia - kDiasPadrao);
    _REG_PP_DATA_CALENDARIOPS dia{};
    ASSERT_EQ(outro.LeDatasCalendario(primeiroDia, 1, &dia), S_OK);
    EXPECT_EQ(dia.usData, Dia(1, 1, 2005));
    EXPECT_EQ(dia.cTipoData, 1) << "01/01 is a holiday";
  }
  // The runs that no calendar refers to are emptied first: the files are as a whole first session
  // leaves them.
  EXPECT_EQ(empresa_.Le("PPCALEMA.DAT"), mesesAntes);
  EXPECT_EQ(empresa_.Le("PPCALDAT.DAT"), diasAntes);
}

TEST_F(ServidorCalendario, GravaDatasReplacesAMonthByAppendingAndLeavesTheOldDaysUnreferenced) {
  const uint16_t janeiro = MesAno(1, 2010);
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias = DiasDoMes(1, janeiro);
  ASSERT_EQ(dias.size(), 31u);
  const std::string antes = empresa_.Le("PPCALDAT.DAT");
  // The fifth day of the month. The order of the fields is percentage, date, type; the date is
  // kept, so the month still holds the same 31 days.
  dias[4] = {2500, dias[4].usData, 2};
  ASSERT_EQ(servidor_.GravaDatasCalendario(1, janeiro, 31, dias.data()), S_OK);
  uint16_t quantidade = 0;
  uint32_t primeiro = 0;
  ASSERT_EQ(servidor_.BuscaQtdDiasCalendario(1, janeiro, &quantidade, &primeiro), S_OK);
  EXPECT_EQ(quantidade, 31);
  // The file held records 0 to 8035, so the appended month begins at 8036, and the month record
  // now points there.
  EXPECT_EQ(primeiro, kDiasPadrao + 1);
  const std::string depois = empresa_.Le("PPCALDAT.DAT");
  EXPECT_EQ(depois.substr(0, antes.size()), antes) << "the old days stay";
  const auto gravados = DiasDoArquivo(depois);
  ASSERT_EQ(gravados.size(), kDiasPadrao + 1 + 31);
  for (size_t i = 0; i < 31; ++i) EXPECT_TRUE(Iguais(gravados[primeiro + i], dias[i])) << i;
  const auto lidos = DiasDoMes(1, janeiro);
  EXPECT_EQ(lidos[4].usPercentual, 2500);
  EXPECT_EQ(lidos[4].cTipoData, 2);
  // The same days once more: the handler does not compare them with what is stored or reuse the
  // run, so the file grows by another 31 records, 186 bytes.
  ASSERT_EQ(servidor_.GravaDatasCalendario(1, janeiro, 31, dias.data()), S_OK);
  EXPECT_EQ(empresa_.Le("PPCALDAT.DAT").size(), depois.size() + 31 * kTamanhoDia) << "a re-save appends";
}

TEST_F(ServidorCalendario, GravaDatasRefusesAWrongCountAMonthOutOfRangeAndPointerZeroWritingNothing) {
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias(31);
  struct Caso {
    uint32_t calendario;
    uint16_t mes;
    uint16_t quantidade;
    _REG_PP_DATA_CALENDARIOPS* array;
  } casos[] = {
      {1, MesAno(1, 2010), 30, dias.data()},   // January has 31
      {1, MesAno(12, 2004), 31, dias.data()},  // before the calendars' range: another calendar's run
      {1, MesAno(1, 2027), 31, dias.data()},   // after it
      {0, MesAno(1, 2010), 31, dias.data()},   // the header
      {1, MesAno(1, 2010), 31, nullptr},
  };
  const auto arquivos = Arquivos();
  for (const Caso& caso : casos) {
    EXPECT_EQ(servidor_.GravaDatasCalendario(caso.calendario, caso.mes, caso.quantidade, caso.array),
              kArgumentoInvalido)
        << caso.calendario << " " << caso.mes << " " << caso.quantidade;
    // Filled with 99 to show that the read writes both outputs. It answers S_OK with zeros where
    // the writer refuses.
    uint16_t quantidade = 99;
    uint32_t primeiro = 99;
    EXPECT_EQ(servidor_.BuscaQtdDiasCalendario(caso.calendario, caso.mes, &quantidade, &primeiro), S_OK);
    // The rows with a count of 30 and with a null array name a real calendar and month, for which
    // the read rightly finds 31 days. The other three must find none: 12/2004 lies one month
    // record before the run, which for a second calendar would be the last month of the first.
    if (caso.calendario == 0 || caso.mes != MesAno(1, 2010)) {
      EXPECT_EQ(quantidade, 0) << "never another calendar's days";
      EXPECT_EQ(primeiro, 0u);
    }
  }
  EXPECT_EQ(Arquivos(), arquivos);
  uint32_t ponteiro = 0;
  // The month, count and array are all good here, so the answer comes from the missing calendar
  // record, not from the argument checks.
  EXPECT_EQ(servidor_.GravaDatasCalendario(2, MesAno(1, 2010), 31, dias.data()), kFimArquivo) << "no calendar 2";
  _REG_PP_CALENDARIOPS calendario{};
  EXPECT_EQ(servidor_.GravaCalendario(2, calendario, &ponteiro), kFimArquivo) << "a rename past the end pads nothing";
  EXPECT_EQ(Arquivos(), arquivos);
}

TEST_F(ServidorCalendario, LeDatasAndLeReturnAFailedRead) {
  _REG_PP_DATA_CALENDARIOPS dias[2]{};
  // Record 8035 is the last of the file, so the first of the two records is read and delivered and
  // the second fails. A caller may find part of its array filled after an error.
  EXPECT_EQ(servidor_.LeDatasCalendario(kDiasPadrao, 2, dias), kFimArquivo);
  EXPECT_EQ(dias[0].usData, Dia(31, 12, 2026)) << "read up to the failure";
  EXPECT_EQ(servidor_.LeDatasCalendario(0, 1, dias), kFimArquivo) << "record 0 is the header";
  EXPECT_EQ(servidor_.LeDatasCalendario(0, 0, nullptr), S_OK);
  _REG_PP_CALENDARIOPS calendarios[2]{};
  uint32_t ponteiros[] = {1, 2};
  EXPECT_EQ(servidor_.LePonteirosCalendario(2, ponteiros, calendarios), kFimArquivo);
  EXPECT_STREQ(calendarios[0].szNome, "Padr\xe3o");
  // Unlike LeDatasCalendario, this read refuses a count of zero.
  EXPECT_EQ(servidor_.LePonteirosCalendario(0, ponteiros, calendarios), kArgumentoInvalido);
  EXPECT_EQ(servidor_.Le(0, calendarios), kFimArquivo);
}

TEST_F(ServidorCalendario, ANewCalendarHasItsOwnDaysAndARenameKeepsThem) {
  _REG_PP_CALENDARIOPS calendario{};
  // 33 characters, one more than the record keeps, so the X must be cut off.
  std::strcpy(calendario.szNome, "Turno B com nome longo demais p/X");
  uint32_t ponteiro = 0;
  // Pointer 0 asks for a new calendar, and the number it got comes back in `ponteiro`; any other
  // number renames that calendar.
  ASSERT_EQ(servidor_.GravaCalendario(0, calendario, &ponteiro), S_OK);
  ASSERT_EQ(ponteiro, 2u);
  _REG_PP_CALENDARIOPS lido{};
  ASSERT_EQ(servidor_.Le(2, &lido), S_OK);
  EXPECT_STREQ(lido.szNome, "Turno B com nome longo demais p/") << "32 characters kept";
  // Two day runs behind a single header: 16071 records of 6 bytes.
  EXPECT_EQ(empresa_.Le("PPCALDAT.DAT").size(), (2 * kDiasPadrao + 1) * kTamanhoDia);

  std::vector<_REG_PP_DATA_CALENDARIOPS> dias = DiasDoMes(2, MesAno(2, 2012));
  ASSERT_EQ(dias.size(), 29u) << "2012 is a leap year";
  dias[0].cTipoData = 2;
  ASSERT_EQ(servidor_.GravaDatasCalendario(2, MesAno(2, 2012), 29, dias.data()), S_OK);
  EXPECT_EQ(DiasDoMes(1, MesAno(2, 2012))[0].cTipoData, 0) << "calendar 1 untouched";

  // The first six bytes refer to the calendar's month run. The structure passed to the rename sets
  // nothing but a name, so the handler has to keep these bytes from the stored record.
  const std::string antes = empresa_.Le("PPCALEND.DAT").substr(2 * kTamanhoCalendario, 6);
  // The copy ends at its terminator, so the tail of the longer first name is still in the buffer
  // behind it. The check for 25 zeros after the new name therefore also shows that this tail does
  // not reach the file.
  std::strcpy(calendario.szNome, "Turno B");
  ASSERT_EQ(servidor_.GravaCalendario(2, calendario, &ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 2u);
  const std::string depois = empresa_.Le("PPCALEND.DAT");
  EXPECT_EQ(depois.size(), 3 * kTamanhoCalendario);
  EXPECT_EQ(depois.substr(2 * kTamanhoCalendario, 6), antes) << "months kept";
  EXPECT_EQ(depois.substr(2 * kTamanhoCalendario + 6, 32), std::string("Turno B") + std::string(25, '\0'));
  EXPECT_EQ(DiasDoMes(2, MesAno(2, 2012))[0].cTipoData, 2) << "days kept";
}

TEST_F(ServidorCalendario, AlteracaoMultiplaOfSaturdaysChangesExactlyTheSaturdaysOfTheRange) {
  const auto antes = DiasDoArquivo(empresa_.Le("PPCALDAT.DAT"));
  _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
  alteracao.ulPonteiroCalendario = 1;
  alteracao.usDataInicio = Dia(1, 5, 2024);
  alteracao.usDataFim = Dia(31, 5, 2024);
  alteracao.cSabado = 1;
  alteracao.cTipoData = 1;
  alteracao.usPercentual = 0;
  ASSERT_EQ(servidor_.GravaAlteracaoMultipla(alteracao), S_OK);
  const auto depois = DiasDoArquivo(empresa_.Le("PPCALDAT.DAT"));
  // The bulk change rewrites records in place, whereas GravaDatasCalendario appends a new run.
  // That is what allows the comparison record by record below.
  ASSERT_EQ(depois.size(), antes.size());
  std::vector<uint16_t> mudados;
  // Goes over the whole file, header included, so a change outside May 2024 would be listed too.
  for (size_t i = 0; i < antes.size(); ++i)
    if (!Iguais(antes[i], depois[i])) mudados.push_back(depois[i].usData);
  EXPECT_EQ(mudados, (std::vector<uint16_t>{Dia(4, 5, 2024), Dia(11, 5, 2024), Dia(18, 5, 2024), Dia(25, 5, 2024)}));
  EXPECT_EQ(DiaDoCalendario(1, Dia(11, 5, 2024)).cTipoData, 1);
  // The literals are split after \xed and \xe1 because the letters that follow, c and b, are
  // hexadecimal digits and would be read as part of the escape.
  EXPECT_EQ(Linhas(),
            (std::vector<LinhaCadastro>{{'A',
                                         "Data in\xed"
                                         "cio: 01/05/2024, Data fim: 31/05/2024, Dom:0 Seg:0 Ter:0 Qua:0 Qui:0 Sex:0 "
                                         "S\xe1"
                                         "b:1, Tipo: N\xe3o trabalhado, Perc:0.00"}}));
}

TEST_F(ServidorCalendario, AlteracaoMultiplaWithoutDatesCoversTheWholeCalendar) {
  const auto antes = DiasDoArquivo(empresa_.Le("PPCALDAT.DAT"));
  // Both dates stay zero, which stands for no limit; the history line then names the calendar's
  // first and last day instead.
  _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
  alteracao.ulPonteiroCalendario = 1;
  alteracao.cDomingo = 1;
  alteracao.cTipoData = 2;
  alteracao.usPercentual = 5000;
  ASSERT_EQ(servidor_.GravaAlteracaoMultipla(alteracao), S_OK);
  const auto depois = DiasDoArquivo(empresa_.Le("PPCALDAT.DAT"));
  int domingos = 0;
  // Starts at 1 because record 0 is the header and has no date to take a weekday from.
  for (size_t i = 1; i < depois.size(); ++i) {
    const bool domingo = DiaDaSemana(antes[i].usData) == 1;
    domingos += domingo;
    // Holidays get no exception: 25/12/2005 was a Sunday and goes from type 1 at 0 to type 2 at
    // 5000. Days other than Sundays must keep both values.
    EXPECT_EQ(depois[i].cTipoData, domingo ? 2 : antes[i].cTipoData) << antes[i].usData;
    EXPECT_EQ(depois[i].usPercentual, domingo ? 5000 : antes[i].usPercentual) << antes[i].usData;
  }
  // From Sunday 02/01/2005 to 31/12/2026 there are 8034 days, 1147 full weeks and 5 days, and
  // those 5 begin with one more Sunday.
  EXPECT_EQ(domingos, 1148) << "the Sundays of 2005..2026";
  EXPECT_EQ(Linhas(),
            (std::vector<LinhaCadastro>{{'A',
                                         "Data in\xed"
                                         "cio: 01/01/2005, Data fim: 31/12/2026, Dom:1 Seg:0 Ter:0 Qua:0 Qui:0 Sex:0 "
                                         "S\xe1"
                                         "b:0, Tipo: Diferenciado, Perc:50.00"}}));
  // Nothing else is changed from the call that succeeded, so the refusal is due to calendar 0, the
  // header record.
  alteracao.ulPonteiroCalendario = 0;
  EXPECT_EQ(servidor_.GravaAlteracaoMultipla(alteracao), kArgumentoInvalido);
}

// The percentage's two decimals come from its hundredths, whole and zero-padded, at every edge of
// the 16-bit field.
TEST_F(ServidorCalendario, AlteracaoMultiplaLinePrintsThePercentageOfEveryHundredthsExactly) {
  const std::vector<std::pair<uint16_t, std::string>> casos = {
      {0, "0.00"},     {1, "0.01"},       {9, "0.09"},        {10, "0.10"},       {99, "0.99"},
      {100, "1.00"},   {101, "1.01"},     {1005, "10.05"},    {9999, "99.99"},    {10000, "100.00"},
      {10001, "100.01"}, {65534, "655.34"}, {65535, "655.35"}};
  _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
  alteracao.ulPonteiroCalendario = 1;
  // A range of one day, a Monday, which the weekday flag must match for the change to reach a
  // record. Each call then writes one history line.
  alteracao.usDataInicio = alteracao.usDataFim = Dia(6, 5, 2024);
  alteracao.cSegundaFeira = 1;
  alteracao.cTipoData = 2;
  std::vector<std::string> esperados;
  for (const auto& [centesimos, texto] : casos) {
    alteracao.usPercentual = centesimos;
    ASSERT_EQ(servidor_.GravaAlteracaoMultipla(alteracao), S_OK) << centesimos;
    esperados.push_back(texto);
  }
  std::vector<std::string> impressos;
  // Skips the five characters of "Perc:" and takes the rest of the line, so anything printed after
  // the decimals would fail the comparison. Comparing the lists whole also checks the number and
  // order of the lines.
  for (const LinhaCadastro& linha : Linhas()) impressos.push_back(linha.texto.substr(linha.texto.rfind("Perc:") + 5));
  EXPECT_EQ(impressos, esperados);
}

TEST_F(ServidorCalendario, WritersWaitForLockTwoAndGiveItsHolderMessage) {
  CQVArqMarca marca;
  ASSERT_EQ(marca.Marca(empresa_.Diretorio().c_str(), 2), 0);
  // Taken once the lock is held, so whatever taking it leaves in the folder is in both snapshots.
  const auto arquivos = Arquivos();
  _REG_PP_CALENDARIOPS calendario{};
  uint32_t ponteiro = 0;
  // Reads while the lock is held and expects S_OK, so readers do not wait for lock 2. The days are
  // real ones, which leaves the lock as the reason for the refusal of the write below.
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias = DiasDoMes(1, MesAno(1, 2010));
  EXPECT_EQ(servidor_.GravaCalendario(0, calendario, &ponteiro), kMarcaOcupada);
  EXPECT_EQ(servidor_.GravaDatasCalendario(1, MesAno(1, 2010), 31, dias.data()), kMarcaOcupada);
  _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
  alteracao.ulPonteiroCalendario = 1;
  EXPECT_EQ(servidor_.GravaAlteracaoMultipla(alteracao), kMarcaOcupada);
  EXPECT_EQ(Arquivos(), arquivos);
}

// ---------------------------------------------------------------------------------------------------
// Two first sessions at once

class CalendarioDoisProcessos : public EmpresaCadastros {};

TEST_F(CalendarioDoisProcessos, TwoFirstSessionsAtOnceMakeOneCalendar) {
  // This fixture opens no handler in its SetUp, so the company is still without a calendar and
  // both children meet a first session.
  ASSERT_FALSE(empresa_.Existe("PPCALEND.DAT"));
  // Each child initialises a handler without COM as soon as the other child is ready too.
  ASSERT_NO_FATAL_FAILURE(CorreDoisFilhos(
      [](int, const std::function<void()>& barreira) {
        // Built before the barrier, so that what the two children run against each other is
        // Inicializa itself.
        CPPServidorCalendario calendario;
        barreira();
        return calendario.Inicializa(SessaoTeste(), 0);
      },
      std::chrono::minutes(5), std::chrono::seconds(30)));
  // A second calendar would make this 192 bytes instead of 128. The sizes of the other two files
  // show that the child that came second left no month or day run of its own behind either.
  EXPECT_EQ(empresa_.Le("PPCALEND.DAT").size(), 2 * kTamanhoCalendario);
  EXPECT_EQ(empresa_.Le("PPCALEMA.DAT").size(), (kMeses + 1) * kTamanhoMes);
  EXPECT_EQ(empresa_.Le("PPCALDAT.DAT").size(), 48216u);
}

}  // namespace

}  // namespace CPPServidorCalendarioTest
