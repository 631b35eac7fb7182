// The checks of the planning masters over their fixture company (EmpresaChecksPlanos): calendars,
// sections, collections, production operations and scrap reasons. Damage is written as bytes at
// the records' offsets; a damaged record gives its identity line and its lines in the check's
// place of the run, and nothing else of the run changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksPlanos.h"

namespace {

// The calendar check reads three of these files as a chain: a calendar points to its run of months
// in PPCALEMA, and each month to its run of days in PPCALDAT. The other files each have a check of
// their own.
constexpr const char* kColecao = "PPCOLCAO.DAT";
constexpr const char* kCalendario = "PPCALEND.DAT";
constexpr const char* kMeses = "PPCALEMA.DAT";
constexpr const char* kDias = "PPCALDAT.DAT";
constexpr const char* kSecao = "PPSECAOP.DAT";
constexpr const char* kOperacao = "PPOPPCAB.DAT";
constexpr const char* kMotivoRefugo = "PPMOTREF.DAT";

// The printed headers, compared in full, so the uneven spacing between words matters. They select
// the block in which a case's lines are expected.
constexpr const char* kTituloColecao = "C O L E Ç Ã O  /  P R O J E T O";
constexpr const char* kTituloCalendario = "C A L E N D Á R I O   I N D U S T R I A L";
constexpr const char* kTituloSecao = "S E Ç Õ E S  D E  P R O D U Ç Ã O";
constexpr const char* kTituloOperacao = "O P E R A Ç Õ E S  D A  P R O D U Ç Ã O";
constexpr const char* kTituloMotivoRefugo = "M O T I V O   D E   R E F U G O";

// Where the fixture's calendars lie, as the calendar class writes them (asserted by the fixture
// test): calendar 1's months from record 1 and its days from record 1, calendar 2's after them.
constexpr uint32_t kMesesPorCalendario = 264;
// Both counts cover 22 years: 264 / 12 = 22, and 2005 to 2026 has 22 * 365 + 5 leap days = 8035.
constexpr uint32_t kDiasPorCalendario = 8035;
// Records are numbered from 1, since record 0 is reserved, so calendar 1 takes months 1 to 264 and
// calendar 2 starts at 265. By the same rule its first day is record 8036.
constexpr uint32_t kPrimeiroMes2 = 1 + kMesesPorCalendario;
constexpr uint32_t kPrimeiroDia2 = 1 + kDiasPorCalendario;

// Record r of a file of `tamanho`-byte records, at field `campo`.
constexpr size_t Em(size_t tamanho, uint32_t registro, size_t campo) { return tamanho * registro + campo; }
// For the collections, sections, operations and scrap reasons, all with records of 128 bytes:
// Em128(2, 61) is 317.
constexpr size_t Em128(uint32_t registro, size_t campo) { return Em(128, registro, campo); }

std::string Byte(uint8_t valor) { return std::string(1, static_cast<char>(valor)); }
// Low byte first, as the records store numbers: 9999 (0x270F) becomes 0F 27. Long puts two of
// these together, low word first.
std::string Word(uint16_t valor) { return {static_cast<char>(valor & 0xff), static_cast<char>(valor >> 8)}; }
std::string Long(uint32_t valor) { return Word(valor & 0xffff) + Word(static_cast<uint16_t>(valor >> 16)); }
// A text field of `largura` bytes: the text, zeros after (no terminator when it fills the field).
std::string Campo(const char* texto, size_t largura) {
  // Campo("", 10) gives ten zero bytes and so clears a field. A text longer than the field would
  // be cut by the resize and not spill into the next field.
  std::string campo(texto);
  campo.resize(largura, '\0');
  return campo;
}

// The position is an absolute file offset worked out by the caller, because one case may mix
// records of 6, 16 and 64 bytes.
struct Escrita {
  const char* arquivo;
  size_t posicao;
  std::string bytes;
};

LinhaCheck Id(const char* textoUtf8) { return {0, AnsiFromUtf8(textoUtf8)}; }
LinhaCheck Erro(const char* textoUtf8) { return {2, AnsiFromUtf8(textoUtf8)}; }

// All lines of a case are expected under a single header, so its damage must concern only one
// check.
struct Caso {
  const char* nome;
  std::vector<Escrita> escritas;
  const char* titulo;  // the check whose lines follow its header
  std::vector<LinhaCheck> linhas;
};

class CPPCheckPlanos : public EmpresaChecksPlanos {
 protected:
  void Escreve(const std::vector<Escrita>& escritas) {
    for (const Escrita& escrita : escritas) EscreveBytes(escrita.arquivo, escrita.posicao, escrita.bytes);
  }
  // Each case starts from the same clean files and is compared with the entire run, so a stray
  // line under any other header fails it. The restore is reached even after a failed EXPECT.
  void RodaCasos(const std::vector<Caso>& casos) {
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      Escreve(caso.escritas);
      EXPECT_EQ(Roda(), 0);
      EXPECT_EQ(host_.linhas, LinhasRun({{caso.titulo, caso.linhas}}));
      empresa_.Restaura(limpo);
    }
  }
};

}  // namespace

TEST_F(CPPCheckPlanos, TheCleanCompanyIsSilentInTheRunsOrder) {
  // The later tests compute offsets from the constants above, so the layout is confirmed first:
  // the first field of a calendar is its first month record, and the first field of a month is its
  // first day record.
  EXPECT_EQ(LeNumero(kCalendario, Em(64, 1, 0), 4), 1u);
  EXPECT_EQ(LeNumero(kCalendario, Em(64, 2, 0), 4), kPrimeiroMes2);
  EXPECT_EQ(LeNumero(kMeses, Em(16, 1, 0), 4), 1u);
  EXPECT_EQ(LeNumero(kMeses, Em(16, kPrimeiroMes2, 0), 4), kPrimeiroDia2);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
}

// The code is read within its 10 bytes, so a full code never takes in the description after it.
TEST_F(CPPCheckPlanos, CollectionsAndScrapReasons) {
  // The two checks punctuate differently: the scrap reasons print "Registro" without a colon after
  // it.
  const char* kIdColecao = "Código: C1; Registro: 1";
  const char* kIdMotivo = "Código: R1; Registro 1";
  // Byte 61 is the deletion flag in both files. A 1 silences the record. A 2 reduces the code test
  // to presence, so "c 1" passes despite its lowercase letter and space; the collections report
  // the 2 itself, the scrap reasons do not. " COLECAO12" fills all 10 bytes and has no terminator.
  // A repeated code is reported on the later record, not on the first.
  RodaCasos({
      {"colecao excluida com lixo",
       {{kColecao, Em128(1, 61), Byte(1)}, {kColecao, Em128(1, 0), Campo("", 10)}, {kColecao, Em128(1, 60), Byte(3)},
        {kColecao, Em128(1, 100), Byte(9)}},
       kTituloColecao,
       {}},
      {"colecao com exclusao 2: codigo so presente",
       {{kColecao, Em128(1, 61), Byte(2)}, {kColecao, Em128(1, 0), Campo("c 1", 10)}},
       kTituloColecao,
       {Id("Código: c 1; Registro: 1"), Erro("Flag excluído - inválido!")}},
      {"colecao com exclusao 2 sem codigo",
       {{kColecao, Em128(1, 61), Byte(2)}, {kColecao, Em128(1, 0), Campo("", 10)}},
       kTituloColecao,
       {Id("Código: ; Registro: 1"), Erro("Código não informado!"), Erro("Flag excluído - inválido!")}},
      {"situacao 3", {{kColecao, Em128(1, 60), Byte(3)}}, kTituloColecao,
       {Id(kIdColecao), Erro("Situação inválida no registro!")}},
      {"situacao 0", {{kColecao, Em128(1, 60), Byte(0)}}, kTituloColecao,
       {Id(kIdColecao), Erro("Situação inválida no registro!")}},
      {"situacao 2", {{kColecao, Em128(1, 60), Byte(2)}}, kTituloColecao, {}},
      {"colecao: descricao, codigo minusculo e filler",
       {{kColecao, Em128(1, 0), Campo("C1x", 10)}, {kColecao, Em128(1, 10), Campo("", 50)},
        {kColecao, Em128(1, 127), Byte(1)}},
       kTituloColecao,
       {Id("Código: C1x; Registro: 1"), Erro("Código contém letras minúsculas! C1x"),
        Erro("Descrição não informado(a)!"), Erro("Filler contém informações!")}},
      {"codigo cheio com espaco", {{kColecao, Em128(1, 0), " COLECAO12"}}, kTituloColecao,
       {Id("Código:  COLECAO12; Registro: 1"), Erro("Código contém espaços!  COLECAO12")}},
      {"colecao repetida", {{kColecao, Em128(2, 0), Campo("C1", 10)}}, kTituloColecao,
       {Id("Código: C1; Registro: 2"), Erro("Código repetido!")}},
      {"indicador X", {{kMotivoRefugo, Em128(1, 60), "X"}}, kTituloMotivoRefugo,
       {Id(kIdMotivo), Erro("Indicador de ativo/inativo inválido!")}},
      {"motivo com exclusao 2: flag nao testada, codigo so presente",
       {{kMotivoRefugo, Em128(1, 61), Byte(2)}, {kMotivoRefugo, Em128(1, 0), Campo("r 1", 10)}},
       kTituloMotivoRefugo,
       {}},
      {"motivo excluido com lixo",
       {{kMotivoRefugo, Em128(1, 61), Byte(1)}, {kMotivoRefugo, Em128(1, 60), "X"},
        {kMotivoRefugo, Em128(1, 10), Campo("", 50)}},
       kTituloMotivoRefugo,
       {}},
      {"motivo: descricao, filler, codigo repetido",
       {{kMotivoRefugo, Em128(2, 0), Campo("R1", 10)}, {kMotivoRefugo, Em128(2, 10), Campo("", 50)},
        {kMotivoRefugo, Em128(2, 62), Byte(1)}},
       kTituloMotivoRefugo,
       {Id("Código: R1; Registro 2"), Erro("Código repetido!"), Erro("Descrição não informado(a)!"),
        Erro("Filler contém informações!")}},
  });
}

// A section's code has 12 bytes; its calendar is tested only while the section is in use.
TEST_F(CPPCheckPlanos, Sections) {
  const char* kId = "Código: S1; Registro: 1";
  // Byte 68 is the deletion flag. With 2 the calendar is not tested, so a null reference gives
  // only the flag's line; with 1 nothing is. The calendar is the first field but the last to be
  // tested, after description and filler. The code lies at 4 to 15 and the description at 16 to
  // 67, which is why "s12345678901" ends right where the description begins.
  RodaCasos({
      {"calendario 0", {{kSecao, Em128(1, 0), Long(0)}}, kTituloSecao,
       {Id(kId), Erro("Referência nula para o calendário industrial!")}},
      {"calendario 0 com exclusao 2", {{kSecao, Em128(1, 0), Long(0)}, {kSecao, Em128(1, 68), Byte(2)}},
       kTituloSecao, {Id(kId), Erro("Flag de exclusão - inválido!")}},
      {"calendario desconhecido", {{kSecao, Em128(1, 0), Long(99)}}, kTituloSecao,
       {Id(kId), Erro("Referência inválida para o calendário industrial!")}},
      {"excluida com lixo",
       {{kSecao, Em128(1, 0), Long(0)}, {kSecao, Em128(1, 68), Byte(1)}, {kSecao, Em128(1, 16), Campo("", 52)}},
       kTituloSecao,
       {}},
      {"ordem das linhas",
       {{kSecao, Em128(1, 0), Long(0)}, {kSecao, Em128(1, 16), Campo("", 52)}, {kSecao, Em128(1, 127), Byte(1)}},
       kTituloSecao,
       {Id(kId), Erro("Descrição não informado(a)!"), Erro("Filler contém informações!"),
        Erro("Referência nula para o calendário industrial!")}},
      {"codigo cheio", {{kSecao, Em128(1, 4), "s12345678901"}}, kTituloSecao,
       {Id("Código: s12345678901; Registro: 1"), Erro("Código contém letras minúsculas! s12345678901")}},
      {"secao repetida", {{kSecao, Em128(2, 4), Campo("S1", 12)}}, kTituloSecao,
       {Id("Código: S1; Registro: 2"), Erro("Código repetido!")}},
  });
}

TEST_F(CPPCheckPlanos, ProductionOperations) {
  // The identity line has no code in it, so damage to the code shows only in the lines that
  // follow.
  const char* kId = "Registro: 1";
  // Offset 0 refers to the detail text, and 100000 lies past its end. Bytes 66, 67 and 68 are
  // three flags, each refused at 2 with its own message. With byte 66 at 2 the lowercase "op1"
  // draws no line, because the code then only has to be present. With 1 in that byte the bad
  // indicator and the bad reference are skipped as well.
  RodaCasos({
      {"detalhamento alem do fim", {{kOperacao, Em128(1, 0), Long(100000)}}, kTituloOperacao,
       {Id(kId), Erro("Detalhamento não foi lido!")}},
      {"indicadores",
       {{kOperacao, Em128(1, 64), "X"}, {kOperacao, Em128(1, 65), "X"}},
       kTituloOperacao,
       {Id(kId), Erro("Indicador de operação/parada inválido!"), Erro("Indicador de ativo/inativo inválido!")}},
      {"flags 2 e codigo so presente",
       {{kOperacao, Em128(1, 4), Campo("op1", 10)}, {kOperacao, Em128(1, 66), Byte(2)},
        {kOperacao, Em128(1, 67), Byte(2)}, {kOperacao, Em128(1, 68), Byte(2)}},
       kTituloOperacao,
       {Id(kId), Erro("Flag de exclusão - inválido!"), Erro("Flag visualizaçao em apontamento de OP - inválido!"),
        Erro("Flag visualização em apontamento de recurso - inválido!")}},
      {"excluida com lixo",
       {{kOperacao, Em128(1, 66), Byte(1)}, {kOperacao, Em128(1, 64), "X"}, {kOperacao, Em128(1, 0), Long(100000)}},
       kTituloOperacao,
       {}},
      {"codigo cheio com espaco, descricao e filler",
       {{kOperacao, Em128(2, 4), " OPERACAO2"}, {kOperacao, Em128(2, 14), Campo("", 50)},
        {kOperacao, Em128(2, 127), Byte(1)}},
       kTituloOperacao,
       {Id("Registro: 2"), Erro("Código contém espaços!  OPERACAO2"), Erro("Descrição não informado(a)!"),
        Erro("cFiller contém informações!")}},
      {"operacao repetida", {{kOperacao, Em128(2, 4), Campo("OP1", 10)}}, kTituloOperacao,
       {Id("Registro: 2"), Erro("Código repetido!")}},
  });
}

// Calendar 2's first month (01/2005) and its first day (01/01/2005, a holiday: kind 1, 0%).
TEST_F(CPPCheckPlanos, CalendarsMonthsAndDays) {
  const std::string mes = "Registro: 2 -> MêsAno: " + std::to_string(kPrimeiroMes2) + " -> ";
  // mes already ends in a space, so the printed path has two spaces before "Data:", as in the line
  // written out in full below.
  const std::string dia = mes + " Data: " + std::to_string(kPrimeiroDia2) + " -> ";
  const auto linha = [](const std::string& prefixo, const char* texto) { return Erro((prefixo + texto).c_str()); };
  const size_t calendario2 = Em(64, 2, 0);
  const size_t mes2 = Em(16, kPrimeiroMes2, 0);
  const size_t dia2 = Em(6, kPrimeiroDia2, 0);
  // Writes both halves of the rule for a day, the percentage at offset 0 and the kind at offset 4.
  // The date between them at offset 2 is left alone.
  const auto tipo = [&](uint8_t tipoData, uint16_t percentual) {
    return std::vector<Escrita>{{kDias, dia2, Word(percentual)}, {kDias, dia2 + 4, Byte(tipoData)}};
  };
  const char* kPercentual = "Percentual inválido!";
  // The two calendars fill month records 1 to 528, so 529 is the first one past the end.
  const uint32_t alemDoFim = 2 * kMesesPorCalendario + 1;
  const std::string alem = "Registro: 2 -> MêsAno: " + std::to_string(alemDoFim) + " -> ";
  // The percentage depends on the kind of day: kind 0 takes 10000 and refuses 9999, kind 1 refuses
  // 1, kind 2 takes 5000 and refuses 10000. A month that cannot be read is still tested as zeros,
  // which adds three lines to the failed read. The full path case leads calendar 1 to month 4 and
  // that month to day 9, showing that the path prints record numbers and not positions in the
  // walk.
  RodaCasos({
      {"sem meses", {{kCalendario, calendario2 + 4, Word(0)}}, kTituloCalendario,
       {Id("Registro: 2"), Erro("Número de registros no arquivo de meses/anos - inválido!")}},
      {"ponteiro de meses nulo", {{kCalendario, calendario2, Long(0)}}, kTituloCalendario,
       {Id("Registro: 2"), Erro("Referência nula para o arquivo de meses/anos!")}},
      {"dois calendarios com um codigo", {{kCalendario, calendario2 + 6, Campo("PADRAO", 32)}}, kTituloCalendario,
       {Id("Registro: 2"), Erro("Código repetido!")}},
      {"codigo minusculo e filler",
       {{kCalendario, calendario2 + 6, Campo("Turno", 32)}, {kCalendario, calendario2 + 63, Byte(1)}},
       kTituloCalendario,
       {Id("Registro: 2"), Erro("Código contém letras minúsculas! Turno"), Erro("Filler contém informações!")}},
      {"caminho inteiro",
       {{kCalendario, Em(64, 1, 0), Long(4) + Word(1)}, {kMeses, Em(16, 4, 0), Long(9)},
        {kMeses, Em(16, 4, 6), Word(1)}, {kDias, Em(6, 9, 0), Word(9999)}},
       kTituloCalendario,
       {Id("Registro: 1"), Erro("Registro: 1 -> MêsAno: 4 ->  Data: 9 -> Percentual inválido!")}},
      {"mes 948, filler", {{kMeses, mes2 + 4, Word(948)}, {kMeses, mes2 + 15, Byte(1)}}, kTituloCalendario,
       {Id("Registro: 2"), linha(mes, "Mês/ano inválido!"), linha(mes, "Filler contém informações!")}},
      {"mes sem dias", {{kMeses, mes2, Long(0)}, {kMeses, mes2 + 6, Word(0)}}, kTituloCalendario,
       {Id("Registro: 2"), linha(mes, "Referência nula para o arquivo de datas!"),
        linha(mes, "Número nulo de registros no arquivo de datas!")}},
      {"meses alem do fim", {{kCalendario, calendario2, Long(alemDoFim) + Word(1)}}, kTituloCalendario,
       {Id("Registro: 2"), linha(alem, "Não foi possível ler o registro!"),
        linha(alem, "Referência nula para o arquivo de datas!"), linha(alem, "Mês/ano inválido!"),
        linha(alem, "Número nulo de registros no arquivo de datas!")}},
      {"tipo 2 com 10000", tipo(2, 10000), kTituloCalendario, {Id("Registro: 2"), linha(dia, kPercentual)}},
      {"tipo 2 com 5000", tipo(2, 5000), kTituloCalendario, {}},
      {"tipo 0 com 9999", tipo(0, 9999), kTituloCalendario, {Id("Registro: 2"), linha(dia, kPercentual)}},
      {"tipo 0 com 10000", tipo(0, 10000), kTituloCalendario, {}},
      {"tipo 1 com 1", tipo(1, 1), kTituloCalendario, {Id("Registro: 2"), linha(dia, kPercentual)}},
      {"tipo 3", tipo(3, 0), kTituloCalendario, {Id("Registro: 2"), linha(dia, "Tipo de data inválida!")}},
      {"dia 0 e filler", {{kDias, dia2 + 2, Word(0)}, {kDias, dia2 + 5, Byte(1)}}, kTituloCalendario,
       {Id("Registro: 2"), linha(dia, "Data inválida!"), linha(dia, "Filler contém informações!")}},
  });
}

// Once per record, deleted ones too, and once per month and per day walked.
TEST_F(CPPCheckPlanos, ProgressCountsEveryRecordMonthAndDayWalked) {
  EXPECT_EQ(Roda(), 0);
  // The count of the whole run, every check included; the comparisons below are differences from
  // it.
  const int limpo = host_.progresso;
  // Deletes the second record of four files. The count must stay the same, which also lets the
  // later steps go on using limpo without restoring the files.
  Escreve({{kColecao, Em128(2, 61), Byte(1)},
           {kSecao, Em128(2, 68), Byte(1)},
           {kOperacao, Em128(2, 66), Byte(1)},
           {kMotivoRefugo, Em128(2, 61), Byte(1)}});
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.progresso, limpo);

  // Calendar 2 down to two months of one and two days.
  Escreve({{kCalendario, Em(64, 2, 4), Word(2)},
           {kMeses, Em(16, kPrimeiroMes2, 6), Word(1)},
           {kMeses, Em(16, kPrimeiroMes2 + 1, 6), Word(2)}});
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // 262 months fewer, and 8032 days fewer because 1 + 2 = 3 are left. The constants are unsigned,
  // so the casts keep the subtraction in int.
  EXPECT_EQ(host_.progresso, limpo - static_cast<int>(kMesesPorCalendario - 2) - static_cast<int>(kDiasPorCalendario - 3));

  // With no months, calendar 2 loses all its 264 months and 8035 days from the count, but is still
  // counted as a record itself.
  EscreveWord(kCalendario, Em(64, 2, 4), 0);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.progresso, limpo - static_cast<int>(kMesesPorCalendario + kDiasPorCalendario));
}

// Record 0 of every fixed-record file of these checks, reported and, with reparar, zeroed; nothing
// else of the company changes.
TEST_F(CPPCheckPlanos, RecordZeroIsReportedAndZeroedOnlyWithRepair) {
  // The three calendar files share one header. Their order here is the order in which their lines
  // are expected under it.
  const std::pair<const char*, const char*> kArquivos[] = {
      {kColecao, kTituloColecao},     {kCalendario, kTituloCalendario}, {kMeses, kTituloCalendario},
      {kDias, kTituloCalendario},     {kSecao, kTituloSecao},           {kOperacao, kTituloOperacao},
      {kMotivoRefugo, kTituloMotivoRefugo},
  };
  const auto limpo = Arquivos();
  // Offset 1 falls inside record 0 of every file here, even the days with their 6-byte records.
  for (const auto& [arquivo, titulo] : kArquivos) EscreveByte(arquivo, 1, 0x5A);
  const auto danificado = Arquivos();
  // Each file's line follows its check's header.
  std::vector<LinhaCheck> esperado;
  // Starts from the clean run and inserts after each header the lines of the files that belong to
  // it, so headers without damage stay where they are.
  for (const LinhaCheck& linha : LinhasRun()) {
    esperado.push_back(linha);
    for (const auto& [arquivo, titulo] : kArquivos)
      if (linha.texto == AnsiFromUtf8(titulo))
        esperado.push_back(Erro((std::string("Registro zero do arquivo ") + arquivo + " contém informações!").c_str()));
  }

  // Without repair the lines are printed but the files must stay as damaged, so the next run finds
  // the same damage again.
  EXPECT_EQ(Roda(false), 0);
  EXPECT_EQ(host_.linhas, esperado);
  EsperaSemMudanca(danificado, Arquivos());

  // The report is the same as before, and the files must now equal the copy made before the
  // damage.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, esperado);
  EsperaSemMudanca(limpo, Arquivos());
}

// Without a calendar file the calendar check ends silently and makes none; the sections, which
// would have the calendar class make one, are emptied.
TEST_F(CPPCheckPlanos, AMissingCalendarFileEndsTheCheckSilently) {
  empresa_.Apaga(kCalendario);
  // Must come before the run: a section left in the file would lead to the calendar class and
  // bring the deleted file back.
  empresa_.Escreve(kSecao, "");
  EXPECT_EQ(Roda(), 0);
  // The calendar header is still printed, as in a clean run; only lines under it are absent.
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_FALSE(empresa_.Existe(kCalendario));
}
