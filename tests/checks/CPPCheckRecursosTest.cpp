// The resource, process and flow checks over their fixture company: damage written as bytes at the
// records' offsets gives the faulty record's identity line and its lines after the check's header;
// the clean company stays silent, and a repair touches nothing but record zero.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/DanoChecks.h"
#include "tests/checks/EmpresaChecksRecursos.h"

namespace {

// Each title says two things in these tests: under which check LinhasRun is to place a case's
// expected lines, and which checks Progresso adds up. A title that differs from the one the run
// sends would match neither, so the spacing between the letters is part of the value.
constexpr const char* kTituloRecursos = "R E C U R S O S";
constexpr const char* kTituloProcessos = "P R O C E S S O S";
constexpr const char* kTituloFluxos = "F L U X O S  D E  P R O C E S S O S";

// One scenario, run by itself on an otherwise clean company. With both line lists empty the case
// expects silence, which is how tolerated values such as "conta gerencial 0" are told apart from
// faults.
struct Caso {
  const char* nome;
  // Written in list order, all of them before the single run. The order says nothing about the
  // expected lines, which follow the order of the check's own tests.
  std::vector<Dano> danos;
  std::vector<LinhaCheck> linhas;     // of the check, after its header
  // The default lets a case leave it out when the damage has no effect further on. It is compared
  // even then, so an unexpected line in the next check fails the case.
  std::vector<LinhaCheck> seguintes = {};  // of the next check, whose records point at this one's
};

// A text field of `largura` bytes.
std::string Texto(const char* texto, size_t largura) {
  // The resize pads with NULs, or cuts a longer text, so that the write covers the whole field.
  // Texto("x", 10) is one letter and nine NULs; writing the letter alone would leave the rest of
  // the old code behind it.
  std::string campo(texto);
  campo.resize(largura, '\0');
  return campo;
}

// Level 0 marks the identity line that opens a faulty record's group. Its text is plain ASCII and
// needs no conversion.
LinhaCheck Registro(int32_t registro) { return {0, "Registro: " + std::to_string(registro)}; }
// Level 2 marks a fault under the last identity line. The literals here are UTF-8 while the run's
// lines are in the ANSI code page, so an accented text would not compare equal without the
// conversion.
LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }

class CPPCheckRecursosHost : public EmpresaChecksRecursos {
 protected:
  // The progress of the version, settings, resource, process and flow checks: the company's other
  // records count under their own checks.
  int Progresso() const {
    return host_.ProgressoDe({"V E R S Ã O", "M E S T R E", kTituloRecursos, kTituloProcessos, kTituloFluxos});
  }
 protected:
  // The bytes go straight into the data file, so a case can store values of any kind. The field
  // offset counts from the start of the record; Posicao joins it with the record number and length
  // into a place in the file.
  void Danifica(const Dano& dano) const {
    EscreveBytes(dano.arquivo, Posicao(dano.registro, dano.tamanhoRegistro, dano.campo), dano.bytes);
  }
  // Each case over the clean company: its damage, one run, the lines of the check titled `titulo`
  // and of the one titled `seguinte`.
  void RodaCasos(const char* titulo, const char* seguinte, const std::vector<Caso>& casos) {
    // Taken once, before any damage, and put back after each case. The callers build their case
    // list first, so record numbers read from the files for that list also come from undamaged
    // data.
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      // Names the case in a failure message, since all cases of a table share the same
      // expectations below. It ends with the iteration.
      SCOPED_TRACE(caso.nome);
      for (const Dano& dano : caso.danos) Danifica(dano);
      // Zero is expected for damaged data too: the faults come out as lines, not as the result of
      // the run. The expectations do not abort, so a failing case still reaches the restore and
      // the later cases still run.
      EXPECT_EQ(Roda(), 0);
      // The whole run is compared, not just the two titled checks, so a stray line under another
      // check fails the case as well.
      EXPECT_EQ(host_.linhas, LinhasRun({{titulo, caso.linhas}, {seguinte, caso.seguintes}}));
      // Without this the damage would pile up and later cases would report the lines of earlier
      // ones.
      empresa_.Restaura(limpo);
    }
  }
  // The line of a child: the parent's identity, the child's label and record, the line.
  static LinhaCheck Filho(int32_t pai, const char* rotulo, uint32_t filho, const std::string& linha) {
    // The parent's number is repeated in the text although an identity line already precedes it.
    // Filho(3, "Recurso", 5, "x") gives a level 2 line "Registro: 3 -> Recurso: 5 -> x".
    return Erro("Registro: " + std::to_string(pai) + " -> " + rotulo + ": " + std::to_string(filho) + " -> " + linha);
  }
  // Binds the file and its record length, so that a case names just the record, the offset in it
  // and the bytes. The helpers below do the same for the other files.
  Dano Recurso(int32_t registro, size_t campo, const std::string& bytes) const {
    return {kRecursos, kTamanhoRecurso, static_cast<uint32_t>(registro), campo, bytes};
  }
  Dano Processo(int32_t registro, size_t campo, const std::string& bytes) const {
    return {kProcessos, kTamanhoProcesso, static_cast<uint32_t>(registro), campo, bytes};
  }
  // `registro` is the link's own record number, taken from PrimeiroVinculo, and not the number of
  // the process that owns it.
  Dano Vinculo(uint32_t registro, size_t campo, const std::string& bytes) const {
    return {kVinculos, kTamanhoVinculo, registro, campo, bytes};
  }
  // Takes no record number because the cases all damage the same flow, `fluxo_`.
  Dano Fluxo(size_t campo, const std::string& bytes) const {
    return {kFluxos, kTamanhoFluxo, static_cast<uint32_t>(fluxo_), campo, bytes};
  }
  // Addresses a process entry of the flow by its own record number, counted on from PrimeiraEtapa,
  // and not the process it refers to.
  Dano Etapa(uint32_t registro, size_t campo, const std::string& bytes) const {
    return {kEtapas, kTamanhoEtapa, registro, campo, bytes};
  }
  // The record of the first resource link of a process and of the first process of the flow.
  uint32_t PrimeiroVinculo(int32_t processo) const {
    // The process stores the first link at offset 122 and the number of links at 126; the links
    // follow one another, so the second is this value plus one. The value is read from the file at
    // the time of the call, so it has to be fetched before a case overwrites offset 122.
    return LeLong(kProcessos, Posicao(static_cast<uint32_t>(processo), kTamanhoProcesso, 122));
  }
  // The flow keeps the first entry at offset 4 and the count at 16. As with the links, the entries
  // are consecutive and the value must be read before the field is damaged.
  uint32_t PrimeiraEtapa() const { return LeLong(kFluxos, Posicao(static_cast<uint32_t>(fluxo_), kTamanhoFluxo, 4)); }
};

}  // namespace

// The first half runs the untouched company, the second deletes one process to show which counts
// fall away: the links go, the records and the flow's entries stay.
TEST_F(CPPCheckRecursosHost, TheCleanCompanyIsSilentAndEveryRecordAndChildCountsItsProgress) {
  const auto antes = Arquivos();
  // Repair is switched on deliberately: with nothing to repair, the files must still come out byte
  // for byte as they were.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // Version and master 1 each; 2 resources; 2 processes with 2 + 1 links; 1 flow with 2 processes.
  EXPECT_EQ(Progresso(), 1 + 1 + 2 + (2 + 3) + (1 + 2));
  EsperaSemMudanca(antes, Arquivos());

  // A deleted process still counts; its links are not visited. The flow's reference to it fails.
  Danifica(Processo(processos_[0], 85, Byte(1)));
  // Both the lines and the progress compared below are those of this second run alone.
  EXPECT_EQ(Roda(), 0);
  // The flow's first entry refers to the process just deleted, so the fault appears under the flow
  // with that entry's record number, while the message names the process.
  const std::string linha = "Não foi possível ler o processo! Registro " + std::to_string(processos_[0]);
  EXPECT_EQ(host_.linhas,
            LinhasRun({{kTituloFluxos, {Registro(fluxo_), Filho(fluxo_, "Processo", PrimeiraEtapa(), linha)}}}));
  // The deleted process had two links, so the process part falls from 2 + 3 to 2 + 1 and the total
  // from 12 to 10. The flow keeps 1 + 2, since an entry counts even when its process cannot be
  // read.
  EXPECT_EQ(Progresso(), 1 + 1 + 2 + (2 + 1) + (1 + 2));
}

// Most cases damage the machine. The person serves where a counter is needed, or a second record,
// as for the repeated code.
TEST_F(CPPCheckRecursosHost, EachDamagedResourceFieldGivesItsLine) {
  const int32_t m = maquina_;  // without a counter
  const int32_t p = pessoa_;   // with a counter
  const std::string semMaquina = "Não foi possível ler o recurso! Registro " + std::to_string(m);
  // These lines belong to the process check, not to the resource check. Both processes have the
  // machine as their first link, so deleting it gives each of them an identity line and one child
  // line.
  const std::vector<LinhaCheck> maquinaExcluida = {
      Registro(processos_[0]), Filho(processos_[0], "Recurso", PrimeiroVinculo(processos_[0]), semMaquina),
      Registro(processos_[1]), Filho(processos_[1], "Recurso", PrimeiroVinculo(processos_[1]), semMaquina)};
  // Some cases work by contrast. The person given "PRENSA01" repeats the machine's code, yet the
  // same write is silent once the machine is deleted, because a deleted record leaves its code
  // free. The ten letters "prensa0123" fill offsets 64 to 73 with no terminator, so the expected
  // message proves that the reading stops there and does not run on into the description at 74.
  // Deletion flag 2 is itself a fault, but it also switches off the tests of the section and the
  // type.
  const std::vector<Caso> casos = {
      {"capacidade negativa", {Recurso(m, 0, Negativo())}, {Registro(m), Erro("Capacidade contém valor negativo!")}},
      {"custos na ordem dos testes",
       {Recurso(m, 24, Negativo()), Recurso(m, 32, Negativo()), Recurso(m, 8, Negativo())},
       {Registro(m), Erro("Setup contém valor negativo!"), Erro("Custo contém valor negativo!"),
        Erro("Perc. Eficiência contém valor negativo!")}},
      {"conta gerencial 0", {Recurso(m, 40, Long(0))}, {}},
      {"conta gerencial desconhecida", {Recurso(m, 40, Long(999))},
       {Registro(m), Erro("Não foi possível ler a conta contábil!")}},
      {"sem detalhe", {Recurso(m, 44, Long(0))}, {}},
      {"detalhe alem do fim", {Recurso(m, 44, Long(99999))}, {Registro(m), Erro("Detalhe não foi lido!")}},
      {"secao 0", {Recurso(m, 48, Long(0))}, {Registro(m), Erro("Seção não informada!")}},
      {"secao desconhecida", {Recurso(m, 48, Long(999))},
       {Registro(m), Erro("Não foi possível ler a seção! Registro 999")}},
      {"tipo de recurso 0", {Recurso(m, 56, Long(0))}, {Registro(m), Erro("Tipo de recurso não informado!")}},
      {"tipo de recurso desconhecido", {Recurso(m, 56, Long(999))},
       {Registro(m), Erro("Não foi possível ler o tipo de recurso! Registro 999")}},
      {"filial 0", {Recurso(m, 60, std::string(2, '\0'))}, {Registro(m), Erro("Filial não informada!")}},
      {"sem codigo", {Recurso(m, 64, Texto("", 10))}, {Registro(m), Erro("Código não informado!")}},
      {"codigo com espaco", {Recurso(m, 64, Texto(" PRENSA", 10))},
       {Registro(m), Erro("Código contém espaços!  PRENSA")}},
      {"codigo minusculo", {Recurso(m, 64, Texto("Prensa", 10))},
       {Registro(m), Erro("Código contém letras minúsculas! Prensa")}},
      {"codigo repetido", {Recurso(p, 64, Texto("PRENSA01", 10))}, {Registro(p), Erro("Código repetido!")}},
      {"codigo de 10 bytes lido no seu campo", {Recurso(m, 64, "prensa0123")},
       {Registro(m), Erro("Código contém letras minúsculas! prensa0123")}},
      {"sem descricao", {Recurso(m, 74, Texto("", 50))}, {Registro(m), Erro("Descrição não informado(a)!")}},
      {"ativo X", {Recurso(m, 165, "X")}, {Registro(m), Erro("Indicador de ativo/inativo inválido!")}},
      {"flags 2",
       {Recurso(m, 167, Byte(2)), Recurso(m, 168, Byte(2)), Recurso(m, 164, Byte(2))},
       {Registro(m), Erro("Flag utilizar custo como tempo/unidade produzida - inválido!"),
        Erro("Flag tipo de custo - inválido!"), Erro("Flag de exclusão - inválido!")}},
      {"filler", {Recurso(m, 199, Byte(1))}, {Registro(m), Erro("cFiller contém informações!")}},
      {"tipo 0", {Recurso(m, 166, Byte(0))}, {Registro(m), Erro("Tipo de registro inválido!")}},
      {"tipo 3", {Recurso(p, 166, Byte(3))}, {Registro(p), Erro("Tipo de registro inválido!")}},
      // The code rule stays whole; the section and the type are not read.
      {"exclusao 2",
       {Recurso(m, 164, Byte(2)), Recurso(m, 48, Long(999)), Recurso(m, 56, Long(0)), Recurso(m, 64, Texto("x", 10))},
       {Registro(m), Erro("Código contém letras minúsculas! x"), Erro("Flag de exclusão - inválido!")}},
      // The links to the deleted machine fail to read it.
      {"excluido com lixo", {Recurso(m, 164, Byte(1)), Recurso(m, 0, Negativo()), Recurso(m, 199, Byte(9))}, {},
       maquinaExcluida},
      {"excluido fora do mapa de codigos", {Recurso(m, 164, Byte(1)), Recurso(p, 64, Texto("PRENSA01", 10))}, {},
       maquinaExcluida},
      {"unidade de servico", {Recurso(p, 169, "S")}, {}},
      {"unidade de tipo X", {Recurso(p, 169, "X")},
       {Registro(p), Erro("Tipo unidade de medida produto/serviço inválido!")}},
      {"unidade desconhecida", {Recurso(p, 52, Long(999))},
       {Registro(p), Erro("Não foi possível ler a unidade de medida! Registro 999")}},
      {"contador sem nenhum campo",
       {Recurso(p, 52, Long(0)), Recurso(p, 16, Negativo()), Recurso(p, 62, std::string(2, '\0')),
        Recurso(p, 124, Texto("", 20)), Recurso(p, 144, Texto("", 20))},
       {Registro(p), Erro("Unidade de medida não informada!"), Erro("Contador atual contém valor negativo!"),
        Erro("Número dígitos contador contém valor zero!"), Erro("Nomenclatura contador inicial não informado(a)!"),
        Erro("Nomenclatura contador final não informado(a)!")}},
      {"sem contador com cada campo",
       {Recurso(m, 52, Long(1)), Recurso(m, 23, Byte(1)), Recurso(m, 63, Byte(1)), Recurso(m, 124, "A"),
        Recurso(m, 163, Byte(1))},
       {Registro(m), Erro("Ponteiro unidade medida contador contém informações!"),
        Erro("Contador atual contém informações!"), Erro("Número de dígitos contador contém informações!"),
        Erro("Nomenclatura inicial contador contém informações!"),
        Erro("Nomenclatura final contador contém informações!")}},
      // Any value but 0 asks for the counter's fields.
      {"flag possui contador 2", {Recurso(m, 170, Byte(2))},
       {Registro(m), Erro("Flag possui contador - inválido!"), Erro("Unidade de medida não informada!"),
        Erro("Número dígitos contador contém valor zero!"), Erro("Nomenclatura contador inicial não informado(a)!"),
        Erro("Nomenclatura contador final não informado(a)!")}},
      {"os dois recursos em ordem", {Recurso(m, 0, Negativo()), Recurso(p, 166, Byte(0))},
       {Registro(m), Erro("Capacidade contém valor negativo!"), Registro(p), Erro("Tipo de registro inválido!")}},
  };
  // The process check is the following one because its links point at the resources; the two
  // deletion cases have their lines there.
  RodaCasos(kTituloRecursos, kTituloProcessos, casos);
}

// The links are tested after the process's own fields and reported under the process's identity
// line, so a damaged link alone also brings up that line.
TEST_F(CPPCheckRecursosHost, EachDamagedProcessOrLinkGivesItsLine) {
  const int32_t p0 = processos_[0];  // linked to both resources
  const int32_t p1 = processos_[1];
  const uint32_t v = PrimeiroVinculo(p0);
  // Fixes the parent to p0 and the label to "Recurso"; a link of p1 has to be spelled out with
  // Filho.
  const auto vinculo = [&](uint32_t registro, const char* linha) { return Filho(p0, "Recurso", registro, linha); };
  // Expected under the flow check. Deleting p0 silences the process check for it, but the flow's
  // first entry still refers to it.
  const std::vector<LinhaCheck> processoExcluido = {
      Registro(fluxo_),
      Filho(fluxo_, "Processo", PrimeiraEtapa(), "Não foi possível ler o processo! Registro " + std::to_string(p0))};
  // The count at offset 126 decides how many links are visited. Set to 0, it hides even a damaged
  // link. Set to 2 for p1, which has one, it leads past the end of the file: the failed read is
  // reported and the record is then tested as zeros, hence the second line about a missing
  // resource. The explicit length in std::string("\x02\x00", 2) is needed because a plain literal
  // would end at the NUL. Unlike for resources, deletion flag 2 also drops the lower-case test of
  // the code.
  const std::vector<Caso> casos = {
      {"codigo repetido", {Processo(p1, 24, Texto("CORTE", 10))}, {Registro(p1), Erro("Código repetido!")}},
      // The flow's reference to the deleted process fails to read it.
      {"excluido fora do mapa de codigos", {Processo(p0, 85, Byte(1)), Processo(p1, 24, Texto("CORTE", 10))}, {},
       processoExcluido},
      {"excluido com lixo", {Processo(p0, 85, Byte(1)), Processo(p0, 100, Byte(1)), Vinculo(v, 4, Byte(2))}, {},
       processoExcluido},
      {"codigo com espaco", {Processo(p0, 24, Texto("CORTE ", 10))}, {Registro(p0), Erro("Código contém espaços! CORTE ")}},
      {"codigo minusculo", {Processo(p0, 24, Texto("corte", 10))},
       {Registro(p0), Erro("Código contém letras minúsculas! corte")}},
      // Presence only for the code; the section is not read.
      {"exclusao 2", {Processo(p0, 85, Byte(2)), Processo(p0, 24, Texto("corte", 10)), Processo(p0, 20, Long(0))},
       {Registro(p0), Erro("Flag de exclusão - inválido!")}},
      {"exclusao 2 sem codigo", {Processo(p0, 85, Byte(2)), Processo(p0, 24, Texto("", 10))},
       {Registro(p0), Erro("Código não informado!"), Erro("Flag de exclusão - inválido!")}},
      {"valores negativos", {Processo(p0, 0, Negativo()), Processo(p0, 8, Negativo())},
       {Registro(p0), Erro("Custo processo contém valor negativo!"), Erro("Capacidade dia contém valor negativo!")}},
      {"sem descricao e ativo X", {Processo(p0, 34, Texto("", 50)), Processo(p0, 84, "X")},
       {Registro(p0), Erro("Descrição não informado(a)!"), Erro("Indicador de ativo/inativo inválido!")}},
      {"filler", {Processo(p0, 121, Byte(1))}, {Registro(p0), Erro("Filler contém informações!")}},
      {"sem observacao", {Processo(p0, 16, Long(0))}, {}},
      {"observacao alem do fim", {Processo(p0, 16, Long(99999))}, {Registro(p0), Erro("Observação não foi lido!")}},
      {"secao 0", {Processo(p0, 20, Long(0))}, {Registro(p0), Erro("Seção não informada!")}},
      {"secao desconhecida", {Processo(p0, 20, Long(999))},
       {Registro(p0), Erro("Não foi possível ler a seção! Registro 999")}},
      {"vinculo com flag 2", {Vinculo(v + 1, 4, Byte(2))},
       {Registro(p0), vinculo(v + 1, "Flag somar capacidade - inválido!")}},
      {"vinculo sem recurso e desconhecido", {Vinculo(v, 0, Long(0)), Vinculo(v + 1, 0, Long(999))},
       {Registro(p0), vinculo(v, "Recurso não informado!"), vinculo(v + 1, "Não foi possível ler o recurso! Registro 999")}},
      {"vinculos depois dos campos", {Processo(p0, 87, Byte(1)), Vinculo(v, 4, Byte(3))},
       {Registro(p0), Erro("Filler contém informações!"), vinculo(v, "Flag somar capacidade - inválido!")}},
      {"nenhum vinculo", {Processo(p0, 126, std::string(2, '\0')), Vinculo(v, 4, Byte(2))}, {}},
      // The count alone decides: the first link is the links' header, which names no resource.
      {"primeiro vinculo 0", {Processo(p1, 122, Long(0))}, {Registro(p1), Filho(p1, "Recurso", 0, "Recurso não informado!")}},
      {"vinculo alem do fim", {Processo(p1, 126, std::string("\x02\x00", 2))},
       {Registro(p1), Filho(p1, "Recurso", PrimeiroVinculo(p1) + 1, "Não foi possível ler o registro!"),
        Filho(p1, "Recurso", PrimeiroVinculo(p1) + 1, "Recurso não informado!")}},
  };
  // Flows refer to processes, so the flow check is the one that can show the effects of a
  // deletion.
  RodaCasos(kTituloProcessos, kTituloFluxos, casos);
}

// The rule peculiar to flows concerns the last entry, which must receive reports; the entries
// before it are free not to.
TEST_F(CPPCheckRecursosHost, EachDamagedFlowOrFlowProcessGivesItsLine) {
  const int32_t f = fluxo_;
  const uint32_t e = PrimeiraEtapa();  // receives no reports; e + 1, the last, does
  // Fixes the flow as parent and "Processo" as label, leaving the entry's record and the message
  // to the case.
  const auto etapa = [&](uint32_t registro, const char* linha) { return Filho(f, "Processo", registro, linha); };
  // The last entry is found by the count, not by its place in the file: with first entry 0 and
  // count 1, record 0 is both first and last and gets both lines. Value 0 on the last entry breaks
  // the last-entry rule, while 2 is reported as an invalid flag and nothing more. The filler bytes
  // at 15 and 21 sit right before the count at 16 and the code at 22, so a test that stopped short
  // of a filler's end would miss them.
  const std::vector<Caso> casos = {
      {"ultimo processo sem apontamento", {Etapa(e + 1, 4, Byte(0))},
       {Registro(f), etapa(e + 1, "Último processo não está recebendo apontamento!")}},
      {"recebe apontamento 2 no ultimo", {Etapa(e + 1, 4, Byte(2))},
       {Registro(f), etapa(e + 1, "Recebe apontamento - inválido!")}},
      {"nenhum processo", {Fluxo(16, std::string(2, '\0')), Etapa(e + 1, 4, Byte(0))}, {}},
      {"excluido com lixo", {Fluxo(83, Byte(1)), Fluxo(84, Byte(1)), Etapa(e + 1, 4, Byte(0))}, {}},
      // Presence only for the code; the order type is not read.
      {"exclusao 2", {Fluxo(83, Byte(2)), Fluxo(22, Texto("chapa", 10)), Fluxo(0, Long(0))},
       {Registro(f), Erro("Flag de exclusão - inválido!")}},
      {"codigo minusculo", {Fluxo(22, Texto("chapa", 10))},
       {Registro(f), Erro("Código contém letras minúsculas! chapa")}},
      {"sem descricao", {Fluxo(32, Texto("", 50))}, {Registro(f), Erro("Descrição não informado(a)!")}},
      {"tipo de OP 0", {Fluxo(0, Long(0))}, {Registro(f), Erro("Tipo de OP não informado!")}},
      {"tipo de OP desconhecido", {Fluxo(0, Long(999))},
       {Registro(f), Erro("Não foi possível ler o tipo de OP! Registro 999")}},
      {"ativo X", {Fluxo(82, "X")}, {Registro(f), Erro("Indicador de ativo/inativo inválido!")}},
      {"fillers", {Fluxo(15, Byte(1)), Fluxo(21, Byte(1)), Fluxo(127, Byte(1))},
       {Registro(f), Erro("lFiller contém informações!"), Erro("usFiller contém informações!"),
        Erro("Filler contém informações!")}},
      // The count alone decides: the only process is the processes' header, which names none.
      {"primeiro processo 0", {Fluxo(4, Long(0)), Fluxo(16, std::string("\x01\x00", 2))},
       {Registro(f), etapa(0, "Processo não informado!"), etapa(0, "Último processo não está recebendo apontamento!")}},
      {"processo 0 e desconhecido", {Etapa(e, 0, Long(0)), Etapa(e + 1, 0, Long(999))},
       {Registro(f), etapa(e, "Processo não informado!"), etapa(e + 1, "Não foi possível ler o processo! Registro 999")}},
      {"filler do processo", {Etapa(e, 15, Byte(1))}, {Registro(f), etapa(e, "cFiller contém informações!")}},
      {"processos depois dos campos", {Fluxo(84, Byte(1)), Etapa(e, 4, Byte(2)), Etapa(e + 1, 4, Byte(0))},
       {Registro(f), Erro("Filler contém informações!"), etapa(e, "Recebe apontamento - inválido!"),
        etapa(e + 1, "Último processo não está recebendo apontamento!")}},
  };
  // No case here sets `seguintes`, so the second title brings no expected lines with it.
  RodaCasos(kTituloFluxos, "", casos);
}

TEST_F(CPPCheckRecursosHost, RepairZeroesEachRecordZeroAndNothingElse) {
  // Each check's main file comes before the file of its children, the same order as the expected
  // lines below.
  const char* const arquivos[] = {kRecursos, kProcessos, kVinculos, kFluxos, kEtapas};
  // Offset 3 from the start of the file lies inside record zero. One nonzero byte there is enough
  // to count as information.
  for (const char* arquivo : arquivos) EscreveByte(arquivo, 3, 7);
  // The message names the file by the same constant that was used to damage it.
  const auto linha = [](const char* arquivo) {
    return Erro(std::string("Registro zero do arquivo ") + arquivo + " contém informações!");
  };
  // A damaged record zero is a level 2 line with no identity line before it. The links' file
  // reports under the process check and the flow's entries under the flow check.
  const std::vector<LinhaCheck> esperadas = LinhasRun({{kTituloRecursos, {linha(kRecursos)}},
                                                       {kTituloProcessos, {linha(kProcessos), linha(kVinculos)}},
                                                       {kTituloFluxos, {linha(kFluxos), linha(kEtapas)}}});
  // The list names the files whose record zero is to be cleared; no other change is accepted.
  EsperaReparo(esperadas, {std::begin(arquivos), std::end(arquivos)});
}
