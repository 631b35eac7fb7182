// The production-target and production-requirement checks over their fixture company: damage
// written as bytes at the records' offsets gives the record's identity line (its period key) and its
// lines after the check's header; the clean company stays silent; the month walk examines the
// months that have a file, from 01/1927 to 12/2026, and creates none.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/QVChave.h"
#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksMetas.h"

namespace {

// Damages month files of targets and requirements and compares the lines each check sends, the
// progress it counts and the files it leaves. A Dano names a record by its period key; Danifica
// turns the key into a file and an offset, and RodaCasos applies a case's damage, runs once,
// compares and restores the company. The two table tests go through RodaCasos. The others build
// whole month files or compare snapshots from Arquivos, which must be taken at the right moment
// relative to the test's own writes.
constexpr const char* kTituloMetas = "M E T A  D E  P R O D U Ç Ã O";
constexpr const char* kTituloNecessidades = "N E C E S S I D A D E S  D A  P R O D U Ç Ã O";
// Targets and requirements alike.
constexpr size_t kTamanhoRegistro = 128;

// Month numbers count from 01/1848 as 1: (1927 - 1848) * 12 + 1 = 949. The month field of a target
// accepts the same range, so 948 and 2149 are the nearest values refused.
constexpr uint16_t kPrimeiroMes = 949;  // 01/1927
constexpr uint16_t kUltimoMes = 2148;   // 12/2026

// Bytes written over one field of the record of a month file named by its period key.
struct Dano {
  const char* prefixo;
  // Period key: its month part chooses the file and its number part the record within it.
  uint32_t chave;
  // Byte offset inside the 128-byte record, not inside the file.
  size_t campo;
  std::string bytes;
};

struct Caso {
  const char* nome;
  std::vector<Dano> danos;
  // Empty when the damage must go unreported.
  std::vector<LinhaCheck> linhas;  // of the check, after its header
};

std::string Byte(uint8_t valor) { return std::string(1, static_cast<char>(valor)); }
// Low byte first, as the records store it; Long does the same, so Long(999) is E7 03 00 00. The
// braces build the string from a list of characters, which keeps zero bytes that a C string would
// end at.
std::string Word(uint16_t valor) { return {static_cast<char>(valor), static_cast<char>(valor >> 8)}; }
std::string Long(uint32_t valor) {
  return {static_cast<char>(valor), static_cast<char>(valor >> 8), static_cast<char>(valor >> 16),
          static_cast<char>(valor >> 24)};
}
std::string Zeros(size_t largura) { return std::string(largura, '\0'); }
// Sets the sign bit of an eight-byte quantity; read as a signed 64-bit integer it is -1.
std::string Negativo() { return std::string(8, '\xff'); }

// Level 2 is that of a fault; the identity line that precedes the faults of a record has level 0.
LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }

// The file of a month of the period files named by `prefixo`.
std::string ArquivoDoMes(const char* prefixo, uint16_t mes) {
  return static_cast<const char*>(QVNomeArquivoPeriodo(prefixo, mes));
}

// The files of `depois` that `antes` lacks whose names hold `parte`: a month walk creates none of
// its months' files (the run's other checks may create files of their own).
std::vector<std::string> Criados(const std::map<std::string, std::string>& antes,
                                 const std::map<std::string, std::string>& depois, const std::string& parte) {
  std::vector<std::string> criados;
  // Needs `antes` taken after the test has written its own files, or those would count as created.
  // The result is in name order, as the map is.
  for (const auto& [nome, bytes] : depois)
    if (antes.count(nome) == 0 && nome.find(parte) != std::string::npos) criados.push_back(nome);
  return criados;
}

class CPPCheckMetasHost : public EmpresaChecksMetas {
 protected:
  // The month files hold records of one length, 128 bytes.
  void Danifica(const Dano& dano) const {
    // Record zero occupies the first 128 bytes, so record n starts at n * 128: field 36 of record
    // 2 is at 2 * 128 + 36 = 292.
    EscreveBytes(ArquivoDoMes(dano.prefixo, QVGetMesAnoDaChave(dano.chave)),
                 size_t{QVGetNumeroDaChave(dano.chave)} * kTamanhoRegistro + dano.campo, dano.bytes);
  }
  // Each case over the clean company: its damage, one run, the lines of the check titled `titulo`.
  void RodaCasos(const char* titulo, const std::vector<Caso>& casos) {
    // Taken once, before any damage, and restored after every case, so cases are independent and
    // may be reordered. The trace names the case that fails.
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      for (const Dano& dano : caso.danos) Danifica(dano);
      EXPECT_EQ(Roda(), 0);
      EXPECT_EQ(host_.linhas, LinhasRun({{titulo, caso.linhas}}));
      empresa_.Restaura(limpo);
    }
  }
  static Dano Meta(uint32_t chave, size_t campo, const std::string& bytes) { return {"PPMP", chave, campo, bytes}; }
  static Dano Necessidade(uint32_t chave, size_t campo, const std::string& bytes) {
    return {"PPNC", chave, campo, bytes};
  }
  static LinhaCheck IdentidadeNecessidade(uint32_t chave) {
    return {0, std::string("Registro: ") + static_cast<const char*>(QVChaveParaTexto(chave))};
  }
  static LinhaCheck IdentidadeMeta(uint32_t chave) {
    return {0, AnsiFromUtf8("Meta de Produção: ") + static_cast<const char*>(QVChaveParaTexto(chave))};
  }
  // A month file of `prefixo` whose record 1 is `registro`.
  void EscreveMes(const char* prefixo, uint16_t mes, const std::string& registro) const {
    // Record zero is left all zeros because the check reports one that holds information, which
    // would add a line to the expected ones.
    empresa_.Escreve(ArquivoDoMes(prefixo, mes), Zeros(registro.size()) + registro);
  }
  // The record of a month file named by its period key.
  std::string Registro(const char* prefixo, uint32_t chave) const {
    // The file must reach the record: substr throws when the offset lies beyond the end.
    return empresa_.Le(ArquivoDoMes(prefixo, QVGetMesAnoDaChave(chave)))
        .substr(size_t{QVGetNumeroDaChave(chave)} * kTamanhoRegistro, kTamanhoRegistro);
  }
};

}  // namespace

TEST_F(CPPCheckMetasHost, TheCleanCompanyIsSilentAndEachTargetAndRequirementCountsItsProgress) {
  const auto antes = Arquivos();
  // Run with repairs allowed, so the later comparison of files also shows that a clean company
  // gives the repair nothing to change.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // The targets of 03/2010 alone: no other month has a file.
  EXPECT_EQ(host_.ProgressoDe({kTituloMetas}), 2);
  EXPECT_EQ(host_.ProgressoDe({kTituloNecessidades}), 3);
  EsperaSemMudanca(antes, Arquivos());

  // A deleted target or requirement still counts, unexamined.
  Danifica(Meta(metas_[0], 60, Byte(1)));
  // A negative quantity would give a line if the record were examined, so the silence shows that
  // the deletion flag at 60 is honoured first. The same holds below for the requirement: flag at
  // 95, and an order reference of 0 that its type 1 does not allow.
  Danifica(Meta(metas_[0], 0, Negativo()));
  Danifica(Necessidade(necessidades_[1], 95, Byte(1)));
  Danifica(Necessidade(necessidades_[1], 40, Long(0)));
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.ProgressoDe({kTituloMetas}), 2);
  EXPECT_EQ(host_.ProgressoDe({kTituloNecessidades}), 3);
}

TEST_F(CPPCheckMetasHost, EachDamagedTargetFieldGivesItsLine) {
  const uint32_t p = metas_[0];  // own product 10
  const uint32_t s = metas_[1];  // service 1
  // Where one case has several faults, the lines follow the order of the check's tests and not
  // that of the writes: the quantities are written from offset 24 down to 0, yet the intended one,
  // at 0, is reported first. Word(1) + Word(2) + Word(3) fills the six bytes at 40 to 45, just
  // before the branch at 46, and comes back as {99 1 2 3}. With deletion flag 2 the type and the
  // flag are still judged, but project, product and branch are not looked up, so their bad values
  // give no line.
  const std::vector<Caso> casos = {
      {"pretendida 0", {Meta(p, 0, Zeros(8))}, {IdentidadeMeta(p), Erro("Quant. pretendida contém valor zero!")}},
      {"quantidades negativas na ordem dos testes",
       {Meta(p, 24, Negativo()), Meta(p, 16, Negativo()), Meta(p, 8, Negativo()), Meta(p, 0, Negativo())},
       {IdentidadeMeta(p), Erro("Quant. pretendida contém valor negativo!"),
        Erro("Quant. programada contém valor negativo!"), Erro("Quant produzida contém valor negativo!"),
        Erro("Quant cancelada contém valor negativo!")}},
      {"projeto desconhecido", {Meta(p, 32, Long(999))},
       {IdentidadeMeta(p), Erro("Não foi possível ler a projeto! Registro 999")}},
      {"tipo X com produto 0", {Meta(p, 61, "X"), Meta(p, 36, Long(0))},
       {IdentidadeMeta(p), Erro("Tipo produto/serviço inválido!"), Erro("Produto/Serviço não informado!")}},
      {"produto de terceiros", {Meta(p, 36, Long(kProdutoDeTerceiros))},
       {IdentidadeMeta(p), Erro("Produto não é próprio! {30 0 0 0}")}},
      {"produto desconhecido com sua grade", {Meta(p, 36, Long(99)), Meta(p, 40, Word(1) + Word(2) + Word(3))},
       {IdentidadeMeta(p), Erro("Não foi possível ler o produto! {99 1 2 3}")}},
      {"servico desconhecido", {Meta(s, 36, Long(5))},
       {IdentidadeMeta(s), Erro("Não foi possível ler o serviço! {5}")}},
      {"filial 0", {Meta(p, 46, Long(0))}, {IdentidadeMeta(p), Erro("Filial não informada!")}},
      {"filial desconhecida", {Meta(s, 46, Long(99))},
       {IdentidadeMeta(s), Erro("Não foi possível ler a filial! Registro 99")}},
      {"mes 0", {Meta(p, 50, Word(0))}, {}},
      {"meses 948 e 2149", {Meta(p, 50, Word(948)), Meta(s, 50, Word(2149))},
       {IdentidadeMeta(p), Erro("Mês/Ano inválido!"), IdentidadeMeta(s), Erro("Mês/Ano inválido!")}},
      {"meses 949 e 2148", {Meta(p, 50, Word(949)), Meta(s, 50, Word(2148))}, {}},
      {"datas", {Meta(p, 56, Word(0)), Meta(p, 58, Word(0xffff))},
       {IdentidadeMeta(p), Erro("Data de inclusão não informada!"), Erro("Data de alteração inválida!")}},
      {"alteracao 0", {Meta(p, 58, Word(0))}, {}},
      {"exclusao 2 sem consultas, com o tipo",
       {Meta(p, 60, Byte(2)), Meta(p, 32, Long(999)), Meta(p, 36, Long(999)), Meta(p, 61, "X"), Meta(p, 46, Long(0))},
       {IdentidadeMeta(p), Erro("Tipo produto/serviço inválido!"), Erro("Flag de exclusão - inválido!")}},
      {"filler", {Meta(s, 127, Byte(1))}, {IdentidadeMeta(s), Erro("cFiller contém informações!")}},
  };
  RodaCasos(kTituloMetas, casos);
}

TEST_F(CPPCheckMetasHost, TheWalkRunsFromTheFirstToTheLastMonthAndGoesOnPastAMonthThatCannotBeOpened) {
  std::string primeiro = Registro("PPMP", metas_[0]);
  // Offset 0 is the intended quantity, and zero is refused there; this gives the first month a
  // line of its own.
  primeiro.replace(0, 8, Zeros(8));
  EscreveMes("PPMP", kPrimeiroMes, primeiro);
  std::string ultimo = Registro("PPMP", metas_[1]);
  // The last byte of the record is filler that must be zero. A different fault from the first
  // month's tells the two apart in the output.
  ultimo[127] = 1;
  EscreveMes("PPMP", kUltimoMes, ultimo);
  // Misaligned: its opening fails and says so at once.
  const std::string desalinhado = ArquivoDoMes("PPMP", 1500);
  // 131 bytes, one record and three bytes over, so the length is no multiple of 128. Month 1500 is
  // 12/1972, which places its line between those of 01/1927 and 03/2010.
  empresa_.Escreve(desalinhado, Zeros(kTamanhoRegistro + 3));
  Danifica(Meta(metas_[1], 0, Zeros(8)));
  // Taken after the three files above are written, so that only files made by the run can appear
  // as created.
  const auto antes = Arquivos();

  EXPECT_EQ(Roda(), 0);
  // The lines come in month order. The copied records are identified by the month of the file they
  // lie in and by their position, 1, not by the keys they were copied from.
  EXPECT_EQ(host_.linhas,
            LinhasRun({{kTituloMetas,
                        {IdentidadeMeta(QVMontaChave(kPrimeiroMes, 1)), Erro("Quant. pretendida contém valor zero!"),
                         Erro("Arquivo " + desalinhado + " desalinhado!"), IdentidadeMeta(metas_[1]),
                         Erro("Quant. pretendida contém valor zero!"), IdentidadeMeta(QVMontaChave(kUltimoMes, 1)),
                         Erro("cFiller contém informações!")}}}));
  // One target in the first month, the two of 03/2010 and one in the last; the misaligned month
  // adds nothing.
  EXPECT_EQ(host_.ProgressoDe({kTituloMetas}), 1 + 2 + 1);
  EXPECT_EQ(Criados(antes, Arquivos(), "PPMP"), std::vector<std::string>{});
}

TEST_F(CPPCheckMetasHost, EachDamagedRequirementFieldGivesItsLine) {
  const uint32_t m = necessidades_[0];  // type 0, by hand
  const uint32_t o = necessidades_[1];  // type 1, of the order
  const uint32_t i = necessidades_[2];  // type 2, of an integration
  // Expected lines of one faulty requirement: its identity once, then its faults in order. Cases
  // with two faulty records spell the list out instead.
  const auto n = [](uint32_t chave, std::initializer_list<const char*> linhas) {
    std::vector<LinhaCheck> esperadas = {IdentidadeNecessidade(chave)};
    for (const char* linha : linhas) esperadas.push_back(Erro(linha));
    return esperadas;
  };
  // The type at 94 decides how the references are judged. Type 0 takes no order (40), no items
  // (84) and no positive reference (48), though a negative one passes. Type 1 needs an order that
  // can be read and no items. Type 2 needs a reference and items, and no order; lacking either of
  // the first two gives the same line. Type 3 has none of this tested, and type 4 gives only the
  // line for its type. Unlike a target's intended quantity, a requested quantity of 0 is accepted.
  const std::vector<Caso> casos = {
      {"quantidades negativas na ordem dos testes",
       {Necessidade(m, 114, Negativo()), Necessidade(m, 32, Negativo()), Necessidade(m, 24, Negativo()),
        Necessidade(m, 16, Negativo()), Necessidade(m, 8, Negativo()), Necessidade(m, 0, Negativo())},
       n(m, {"Qtd. Solicitada contém valor negativo!", "Qtd. Programada contém valor negativo!",
             "Qtd. Produzida contém valor negativo!", "Qtd. Cancelada contém valor negativo!",
             "Qtd. Refugo contém valor negativo!", "Qtd. Agrupada contém valor negativo!"})},
      {"solicitada 0", {Necessidade(m, 0, Zeros(8))}, {}},
      {"produto 0", {Necessidade(m, 44, Long(0))}, n(m, {"Produto não informado!"})},
      {"produto de terceiros", {Necessidade(m, 44, Long(kProdutoDeTerceiros))},
       n(m, {"Produto não é próprio! {30 0 0 0}"})},
      {"produto desconhecido com sua grade", {Necessidade(m, 44, Long(99)), Necessidade(m, 68, Word(1) + Word(2) + Word(3))},
       n(m, {"Não foi possível ler o produto! {99 1 2 3}"})},
      {"projeto desconhecido", {Necessidade(m, 52, Long(999))}, n(m, {"Não foi possível ler a projeto! Registro 999"})},
      {"lFiller", {Necessidade(m, 67, Byte(1))}, n(m, {"lFiller contém informações!"})},
      {"filial 0 e filial desconhecida", {Necessidade(m, 74, Word(0)), Necessidade(i, 74, Word(99))},
       {IdentidadeNecessidade(m), Erro("Filial não informada!"), IdentidadeNecessidade(i),
        Erro("Não foi possível ler a filial! Registro 99")}},
      {"datas", {Necessidade(m, 80, Word(0)), Necessidade(m, 82, Word(0xffff))},
       n(m, {"Data emissão não informada!", "Data cancelamento inválida!"})},
      {"fillers", {Necessidade(m, 86, Word(1)), Necessidade(m, 113, Byte(1))},
       n(m, {"usFiller contém informações!", "cFiller contém informações!"})},
      {"exclusao 2 sem consultas",
       {Necessidade(m, 95, Byte(2)), Necessidade(m, 44, Long(999)), Necessidade(m, 52, Long(999)),
        Necessidade(m, 74, Word(0))},
       n(m, {"Flag de exclusão - inválido!"})},
      {"tipo 1 com OP 0", {Necessidade(o, 40, Long(0))}, n(o, {"Referência ao arquivo de OPs inválida!"})},
      {"tipo 1 com OP negativa", {Necessidade(o, 40, Long(0xffffffff))},
       n(o, {"Referência ao arquivo de OPs inválida!"})},
      {"tipo 1 com OP 3 do mesmo mes", {Necessidade(o, 40, Long(3))},
       n(o, {"Não foi possível ler a OP! Registro 0524-000003"})},
      {"tipo 1 com integracao", {Necessidade(o, 84, Word(1))}, n(o, {"Referência com integrações inválida!"})},
      {"tipo 2 com referencia 7 e nenhum item", {Necessidade(i, 48, Long(7)), Necessidade(i, 84, Word(0))},
       n(i, {"Referência nula com integrações!"})},
      {"tipo 2 sem referencia", {Necessidade(i, 48, Long(0))}, n(i, {"Referência nula com integrações!"})},
      {"tipo 2 com OP", {Necessidade(i, 40, Long(1))}, n(i, {"Referência ao arquivo de OPs inválida!"})},
      {"tipo 0 com um item", {Necessidade(m, 84, Word(1))}, n(m, {"Referência com integrações inválida!"})},
      {"tipo 0 com referencia positiva e com negativa",
       {Necessidade(m, 48, Long(5)), Necessidade(i, 94, Byte(0)), Necessidade(i, 48, Long(0xffffffff)),
        Necessidade(i, 84, Word(0))},
       n(m, {"Referência com integrações inválida!"})},
      {"tipo 0 com OP", {Necessidade(m, 40, Long(1))}, n(m, {"Referência ao arquivo de OPs inválida!"})},
      {"tipo 3 nao testado", {Necessidade(m, 94, Byte(3)), Necessidade(m, 40, Long(99)), Necessidade(m, 84, Word(1))},
       {}},
      {"tipo 4 so o tipo", {Necessidade(o, 94, Byte(4)), Necessidade(o, 40, Long(0)), Necessidade(o, 48, Long(5))},
       n(o, {"Tipo de registro inválido!"})},
  };
  RodaCasos(kTituloNecessidades, casos);
}

// A month of requirements without its order file: the key names the month walked, and the order
// file that the reference names is read, not made.
TEST_F(CPPCheckMetasHost, ARequirementOfAnotherMonthIsKeyedByItsMonthAndItsOrderFileIsNotCreated) {
  // 163 * 12 + 1 = 1957, on the same count of months that makes 01/1927 number 949.
  const uint16_t janeiro2011 = (2011 - 1848) * 12 + 1;
  std::string registro = Registro("PPNC", necessidades_[1]);
  // The field holds only the order's number; the month comes from the requirement. The same 3 is
  // reported as 0524-000003 in the cases above and as 0111-000003 here.
  registro.replace(40, 4, Long(3));
  // Records 1 to 11 deleted, passed over.
  std::string excluido = Zeros(kTamanhoRegistro);
  excluido[95] = 1;
  std::string arquivo = Zeros(kTamanhoRegistro);
  // Eleven deleted records after record zero put the copied one at position 12, so its key shows
  // that passed-over records still count in the numbering.
  for (int i = 1; i <= 11; ++i) arquivo += excluido;
  empresa_.Escreve(ArquivoDoMes("PPNC", janeiro2011), arquivo + registro);
  const auto antes = Arquivos();

  EXPECT_EQ(Roda(), 0);
  const uint32_t chave = QVMontaChave(janeiro2011, 12);
  // Pins the text form of a key: month, two-digit year, then the number in six digits.
  EXPECT_EQ(static_cast<const char*>(QVChaveParaTexto(chave)), std::string("0111-000012"));
  EXPECT_EQ(host_.linhas, LinhasRun({{kTituloNecessidades,
                                      {IdentidadeNecessidade(chave),
                                       Erro("Não foi possível ler a OP! Registro 0111-000003")}}}));
  // Looking up order 3 must not leave an empty order file behind; the next line widens this to
  // every name that holds 0111.
  EXPECT_FALSE(empresa_.Existe(ArquivoDoMes("PPOP", janeiro2011)));
  EXPECT_EQ(Criados(antes, Arquivos(), "0111"), std::vector<std::string>{});
}

// With repairs allowed, the record zero of each month file examined is zeroed, and said so when
// its month is opened; nothing else of the company changes.
TEST_F(CPPCheckMetasHost, ARepairZeroesTheRecordZeroOfEachMonthFileAndNothingElse) {
  const std::string metas = ArquivoDoMes("PPMP", kMesMetas);
  const std::string necessidades = ArquivoDoMes("PPNC", kMesNecessidades);
  // Must precede the damage: the last comparison expects the repaired files to equal these clean
  // ones byte for byte.
  const auto limpo = Arquivos();
  EscreveByte(metas, 5, 1);
  // The last byte of record zero, where the target file has byte 5 damaged: the whole 128 bytes
  // are inspected, not just their start.
  EscreveByte(necessidades, kTamanhoRegistro - 1, 1);

  EXPECT_EQ(Roda(true), 0);
  // Record zero has no identity line; its fault names the file and comes straight after the header
  // of the check.
  EXPECT_EQ(host_.linhas,
            LinhasRun({{kTituloMetas, {Erro("Registro zero do arquivo " + metas + " contém informações!")}},
                       {kTituloNecessidades,
                        {Erro("Registro zero do arquivo " + necessidades + " contém informações!")}}}));
  EsperaSemMudanca(limpo, Arquivos());
}
