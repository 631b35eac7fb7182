// The maintenance-plan and maintenance-order checks over their fixture company: damage written as
// bytes at the records' offsets gives the faulty record's identity line and its lines after the
// check's header; the clean company stays silent, the orders' month walk looks only at the months
// that have an order file, and a repair touches nothing but record zero.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksManutencao.h"

namespace {

// Runs the checks over damaged maintenance files and compares the host's lines with what the
// damage must cause. The two large tests build tables of Caso values from the field writers and
// the line builders, and RodaCasos applies, runs, compares and restores them one by one. The
// remaining tests cover progress counts, which months are opened, requests to the user server and
// repair. Component numbers are read from the data files, so they have to be fetched before a case
// damages the fields that hold them.
constexpr const char* kTituloPlanos = "P L A N O  D E  M A N U T E N Ç Ã O";
constexpr const char* kTituloOrdens = "G E S T Ã O  D A  M A N U T E N Ç Ã O";

// Bytes written over a data file at a position.
struct Escrita {
  std::string arquivo;
  // Absolute position in the file; the fixture's Posicao works it out from record, record length
  // and field offset before the value gets here.
  size_t posicao;
  std::string bytes;
};

// The damages of one case are written together before a single run, and an empty linhas expects
// silence.
struct Caso {
  const char* nome;
  std::vector<Escrita> danos;
  std::vector<LinhaCheck> linhas;  // of the check, after its header
};

// Low byte first: Bytes(1440, 2) takes 0x05A0 and gives A0 05. The width must not exceed 8, as a
// shift by 64 bits or more is undefined.
std::string Bytes(uint64_t valor, size_t largura) {
  std::string bytes;
  for (size_t i = 0; i < largura; ++i) bytes += static_cast<char>(valor >> (8 * i));
  return bytes;
}
std::string Byte(uint8_t valor) { return Bytes(valor, 1); }
std::string Word(uint16_t valor) { return Bytes(valor, 2); }
std::string Long(uint32_t valor) { return Bytes(valor, 4); }
// The cast keeps the two's complement pattern, so -1 is written as eight FF bytes and -5 as FB
// followed by seven FF.
std::string Moeda(int64_t valor) { return Bytes(static_cast<uint64_t>(valor), 8); }
std::string Zeros(size_t largura) { return std::string(largura, '\0'); }
// A text field of `largura` bytes.
std::string Texto(const char* texto, size_t largura) {
  std::string campo(texto);
  // Pads with zeros, so "PREV" in 10 bytes also overwrites whatever followed in the old code; a
  // longer text would be cut.
  campo.resize(largura, '\0');
  return campo;
}

// Names the record number and nothing else, so orders of different months with the same number
// share this line.
LinhaCheck Registro(uint32_t registro) { return {0, "Registro: " + std::to_string(registro)}; }
// Lines below an identity line carry 2 where that line carries 0. The text is written here in
// UTF-8 and converted to the ANSI form the host receives.
LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }
// The line of a component: its parent's identity, its record, the line.
LinhaCheck Componente(uint32_t pai, uint32_t componente, const std::string& linha) {
  // The component number is printed signed, so 0xFFFFFFFF appears as -1. The parent is repeated in
  // the line even though its identity line already stands above.
  return Erro("Registro: " + std::to_string(pai) + " -> Componente: " + std::to_string(static_cast<int32_t>(componente)) +
              " - " + linha);
}

class CPPCheckManutencaoHost : public EmpresaChecksManutencao {
 protected:
  // Each case over the clean company: its damage, one run, the lines of the check titled `titulo`.
  void RodaCasos(const char* titulo, const std::vector<Caso>& casos) {
    // Needs undamaged files on entry, because this snapshot is what the files return to after each
    // case.
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      // Writes are applied in the listed order, so a later one would win where two overlap.
      for (const Escrita& dano : caso.danos) EscreveBytes(dano.arquivo, dano.posicao, dano.bytes);
      EXPECT_EQ(Roda(), 0);
      // Compares the lines of the entire run, not just those under titulo, so damage that made
      // another check speak would fail the case as well.
      EXPECT_EQ(host_.linhas, LinhasRun({{titulo, caso.linhas}}));
      // A run without repair leaves the damage in place, so it has to be undone before the next
      // case.
      empresa_.Restaura(limpo);
    }
  }
  // Here i picks one of the fixture's two plans through plano_ and is not itself a record number;
  // the component writers below take record numbers directly.
  Escrita Plano(int i, size_t campo, const std::string& bytes) const {
    return {kPlanos, Posicao(static_cast<uint32_t>(plano_[i]), kTamanhoPlano, campo), bytes};
  }
  Escrita ComponentePlano(uint32_t registro, size_t campo, const std::string& bytes) const {
    return {kComponentesPlano, Posicao(registro, kTamanhoComponentePlano, campo), bytes};
  }
  // Record 1 of the orders' file of a month, and a record of its components' file.
  Escrita Ordem(const char* mes, size_t campo, const std::string& bytes) const {
    return {ArquivoMes("PPMN", mes), Posicao(1, kTamanhoOrdem, campo), bytes};
  }
  Escrita ComponenteOrdem(uint32_t registro, size_t campo, const std::string& bytes) const {
    // Tied to March 2010, the month whose order has components.
    return {ArquivoMes("PPMC", kMes2010), Posicao(registro, kTamanhoComponenteOrdem, campo), bytes};
  }
  uint32_t PrimeiroComponentePlano() const {
    // Reads the current bytes of the first plan's field 16, so a call made after that field was
    // damaged would return the damaged number.
    return LeLong(kPlanos, Posicao(static_cast<uint32_t>(plano_[0]), kTamanhoPlano, 16));
  }
  // Same dependence on the current file, here on field 20 of the 2010 order.
  uint32_t PrimeiroComponenteOrdem() const { return LeLong(ArquivoMes("PPMN", kMes2010), Posicao(1, kTamanhoOrdem, 20)); }
};

}  // namespace

TEST_F(CPPCheckManutencaoHost, TheCleanCompanyIsSilentAndEveryPlanOrderAndComponentCountsItsProgress) {
  const auto antes = Arquivos();
  // Asserted first: without both order files, silence and a low count would say little about the
  // walk.
  ASSERT_TRUE(antes.count(ArquivoMes("PPMN", kMes2010)) && antes.count(ArquivoMes("PPMN", kMes2024)));
  // Runs with repair on purpose, so the comparison of files below shows that repair leaves clean
  // data alone.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // 2 plans with 2 + 0 components; 2 orders with 2 + 0 components.
  EXPECT_EQ(host_.ProgressoDe({kTituloPlanos}), 2 + 2);
  // The 2010 order counts 1 plus its 2 components, the 2024 order counts 1.
  EXPECT_EQ(host_.ProgressoDe({kTituloOrdens}), 2 + 2);
  EsperaSemMudanca(antes, Arquivos());

  // A deleted plan still counts; its components are not visited.
  EscreveByte(kPlanos, Posicao(static_cast<uint32_t>(plano_[1]), kTamanhoPlano, 90), 1);
  // Deletes the order that has components, while the plan deleted above has none. The plans' count
  // therefore stays at 4, where skipping the deleted plan would give 3, and the orders' count
  // falls from 4 to 2.
  EscreveByte(ArquivoMes("PPMN", kMes2010), Posicao(1, kTamanhoOrdem, 44), 1);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.ProgressoDe({kTituloPlanos}), 2 + 2);
  EXPECT_EQ(host_.ProgressoDe({kTituloOrdens}), 2);
}

TEST_F(CPPCheckManutencaoHost, EachDamagedPlanFieldOrComponentGivesItsLine) {
  // Cases that need components or a stored cycle of zero damage this plan.
  const auto p = static_cast<uint32_t>(plano_[0]);  // by period, with components c (product) and c + 1 (service)
  const auto q = static_cast<uint32_t>(plano_[1]);  // by counter, without components
  // The component file ends with c + 1. Raising the plan's count to 3 therefore makes c + 2
  // unreadable: it is reported, then tested as zeros, which gives the quantity and type lines but
  // no line for a missing product or service.
  const uint32_t c = PrimeiroComponentePlano();
  // Expected when the cycle is zero and the control byte at 91 is not 0. Plan p already stores a
  // zero cycle, so changing its control to 2 or 3 is enough, and control 7 gives this line besides
  // the one for an invalid control. A negative cycle is reported even under control 0.
  const char* kCicloZero = "Contador ciclo manutenção contém valor zero!";
  // Boundaries come in pairs: periodicity 9 is silent where 0 and 10 are not, and two plans may
  // share a code. A component of type X gets its type line alone, its zero product unmentioned.
  // First component and count must be both zero or both set, and with both zero a damaged
  // component is not looked at. A first component of 0xFFFFFFFF with count 2 must report -1 and
  // then 0 as unreadable, not read record zero.
  const std::vector<Caso> casos = {
      {"controle 0 com ciclo 0", {Plano(1, 91, Byte(0)), Plano(1, 120, Moeda(0))}, {}},
      {"controle 1 com ciclo 0", {Plano(1, 120, Moeda(0))}, {Registro(q), Erro(kCicloZero)}},
      {"controle 2 com ciclo 0", {Plano(0, 91, Byte(2))}, {Registro(p), Erro(kCicloZero)}},
      {"controle 3 com ciclo 0", {Plano(0, 91, Byte(3))}, {Registro(p), Erro(kCicloZero)}},
      {"controle 4", {Plano(1, 91, Byte(4))}, {Registro(q), Erro("Controle para agendamento inválido!")}},
      {"ciclo negativo sob controle 0", {Plano(0, 120, Moeda(-1))},
       {Registro(p), Erro("Contador ciclo manutenção contém valor negativo!")}},
      {"periodicidade 0", {Plano(0, 88, Byte(0))}, {Registro(p), Erro("Tipo de periodicidade inválido!")}},
      {"periodicidade 10", {Plano(1, 88, Byte(10))}, {Registro(q), Erro("Tipo de periodicidade inválido!")}},
      {"periodicidade 9", {Plano(1, 88, Byte(9))}, {}},
      {"dois planos com um codigo", {Plano(1, 28, Texto("PREV", 10))}, {}},
      {"codigo minusculo", {Plano(1, 28, Texto("prev", 10))}, {}},
      {"sem codigo", {Plano(1, 28, Zeros(10))}, {Registro(q), Erro("Código não informado(a)!")}},
      {"sem data de inicio", {Plano(0, 22, Word(0))}, {Registro(p), Erro("Data Início não informada!")}},
      {"data de inicio 1", {Plano(0, 22, Word(1))}, {Registro(p), Erro("Data Início inválida!")}},
      {"ultima manutencao", {Plano(0, 24, Word(1))}, {Registro(p), Erro("Data Última Manutenção inválida!")}},
      {"excluido com lixo", {Plano(1, 90, Byte(1)), Plano(1, 0, Moeda(-1)), Plano(1, 111, Byte(1))}, {}},
      {"exclusao 2", {Plano(1, 90, Byte(2))}, {Registro(q), Erro("Flag de exclusão - inválido!")}},
      // Every test in its order, the components after the plan's fields.
      {"na ordem dos testes",
       {Plano(0, 112, Moeda(-1)), Plano(0, 0, Moeda(0)), Plano(0, 8, Long(99999)), Plano(0, 12, Long(0)),
        Plano(0, 38, Zeros(50)), Plano(0, 89, "X"), Plano(0, 92, Byte(1)), Plano(0, 88, Byte(0)), Plano(0, 91, Byte(7)),
        ComponentePlano(c, 63, Byte(1))},
       {Registro(p), Erro("Contador última manutenção contém valor negativo!"), Erro(kCicloZero),
        Erro("Tempo Previsto contém valor zero!"), Erro("Detalhamento não foi lido!"), Erro("Recurso não informado!"),
        Erro("Descrição não informado(a)!"), Erro("Indicador de ativo/inativo inválido!"),
        Erro("cFiller contém informações!"), Erro("Tipo de periodicidade inválido!"),
        Erro("Controle para agendamento inválido!"), Componente(p, c, "cFiller contém informações!")}},
      {"recurso desconhecido", {Plano(1, 12, Long(999))},
       {Registro(q), Erro("Não foi possível ler o recurso! Registro 999")}},
      {"componente X", {ComponentePlano(c, 22, "X"), ComponentePlano(c, 12, Long(0))},
       {Registro(p), Componente(p, c, "Tipo produto/serviço inválido!")}},
      {"componente sem quantidade", {ComponentePlano(c + 1, 0, Moeda(0))},
       {Registro(p), Componente(p, c + 1, "Quantidade contém valor zero!")}},
      {"componente na ordem dos testes",
       {ComponentePlano(c, 0, Moeda(-5)), ComponentePlano(c, 8, Long(99999)), ComponentePlano(c, 40, Byte(1)),
        ComponentePlano(c, 12, Long(999))},
       {Registro(p), Componente(p, c, "Quantidade contém valor negativo!"), Componente(p, c, "Complemento não foi lido!"),
        Componente(p, c, "cFiller contém informações!"), Componente(p, c, "Não foi possível ler o produto! {999 0 0 0}")}},
      {"produto 0 e servico 0", {ComponentePlano(c, 12, Long(0)), ComponentePlano(c + 1, 12, Long(0))},
       {Registro(p), Componente(p, c, "Produto não informado!"), Componente(p, c + 1, "Serviço não informado!")}},
      {"servico desconhecido", {ComponentePlano(c + 1, 12, Long(99))},
       {Registro(p), Componente(p, c + 1, "Não foi possível ler o serviço! {99}")}},
      {"nenhum componente", {Plano(0, 16, Long(0)), Plano(0, 20, Word(0)), ComponentePlano(c, 22, "X")}, {}},
      {"componentes sem o primeiro", {Plano(0, 16, Long(0))},
       {Registro(p), Erro("Registro: " + std::to_string(p) + " - Referência inválida para os componentes!")}},
      {"primeiro componente sem quantidade", {Plano(1, 16, Long(1))},
       {Registro(q), Erro("Registro: " + std::to_string(q) + " - Referência inválida para os componentes!")}},
      // Past the file's end a component reads as zeros, after its line.
      {"componente alem do fim", {Plano(0, 20, Word(3))},
       {Registro(p), Componente(p, c + 2, "Não foi possível ler o componente!"),
        Componente(p, c + 2, "Quantidade contém valor zero!"), Componente(p, c + 2, "Tipo produto/serviço inválido!")}},
      // The numbers do not wrap round to the file's record zero.
      {"componentes alem de 32 bits", {Plano(0, 16, Long(0xFFFFFFFF))},
       {Registro(p), Componente(p, 0xFFFFFFFF, "Não foi possível ler o componente!"),
        Componente(p, 0xFFFFFFFF, "Quantidade contém valor zero!"),
        Componente(p, 0xFFFFFFFF, "Tipo produto/serviço inválido!"), Componente(p, 0, "Não foi possível ler o componente!"),
        Componente(p, 0, "Quantidade contém valor zero!"), Componente(p, 0, "Tipo produto/serviço inválido!")}},
  };
  // The title decides under which header the expected lines are placed, so this table must hold
  // faults of the plans' check alone.
  RodaCasos(kTituloPlanos, casos);
}

TEST_F(CPPCheckManutencaoHost, EachDamagedOrderFieldOrComponentGivesItsLine) {
  // Both orders are record 1 of their month: 03/2010 with components k (product, requisition kind 2)
  // and k + 1 (service), 05/2024 without.
  const uint32_t k = PrimeiroComponenteOrdem();
  // This message carries its record number in the text although it stands below the identity line,
  // unlike the order's other field messages.
  const std::string semComponentes = "Registro: 1 - Referência inválida para os componentes!";
  // Times count minutes of the day, so 1439 passes and 1440 does not. The requisition kind depends
  // on the type: 2 is valid for a product, but turning component k into a service makes its stored
  // 2 invalid and its stored code 40 an unknown service. Type X silences both the reference and
  // the kind test. A zero requested quantity is reported, a zero consumed one is not, and both are
  // reported when negative. A missing plan, missing dates and zero users are accepted.
  const std::vector<Caso> casos = {
      {"situacao 3", {Ordem(kMes2010, 43, Byte(3))}, {Registro(1), Erro("Situação inválida!")}},
      {"situacao 16", {Ordem(kMes2024, 43, Byte(16))}, {}},
      {"hora de emissao 1440", {Ordem(kMes2024, 24, Word(1440))}, {Registro(1), Erro("Hora Emissão inválida!")}},
      {"horas 1439 e 0", {Ordem(kMes2024, 24, Word(1439)), Ordem(kMes2024, 26, Word(1439)), Ordem(kMes2024, 28, Word(0))},
       {}},
      {"servico com RI 1", {ComponenteOrdem(k + 1, 37, Byte(1))}, {Registro(1), Componente(1, k + 1, "Tipo de RI inválido!")}},
      {"produto com RI 3", {ComponenteOrdem(k, 37, Byte(3))}, {Registro(1), Componente(1, k, "Tipo de RI inválido!")}},
      {"produto com RI 2", {ComponenteOrdem(k, 37, Byte(2))}, {}},
      {"requisitada 0 e consumida 0", {ComponenteOrdem(k + 1, 0, Moeda(0)), ComponenteOrdem(k + 1, 8, Moeda(0))},
       {Registro(1), Componente(1, k + 1, "Quantidade Requisitada contém valor zero!")}},
      {"tipo X sem referencia nem RI", {ComponenteOrdem(k, 36, "X"), ComponenteOrdem(k, 37, Byte(9)), ComponenteOrdem(k, 24, Long(0))},
       {Registro(1), Componente(1, k, "Tipo produto/serviço inválido!")}},
      {"componente na ordem dos testes",
       {ComponenteOrdem(k, 0, Moeda(-1)), ComponenteOrdem(k, 8, Moeda(-1)), ComponenteOrdem(k, 16, Long(99999)),
        ComponenteOrdem(k, 24, Long(999)), ComponenteOrdem(k, 37, Byte(3)), ComponenteOrdem(k, 79, Byte(1))},
       {Registro(1), Componente(1, k, "Quantidade Requisitada contém valor negativo!"),
        Componente(1, k, "Quantidade Consumida contém valor negativo!"), Componente(1, k, "Complemento não foi lido!"),
        Componente(1, k, "Não foi possível ler o produto! {999 0 0 0}"), Componente(1, k, "Tipo de RI inválido!"),
        Componente(1, k, "cFiller contém informações!")}},
      {"servico desconhecido e servico 0", {ComponenteOrdem(k + 1, 24, Long(99)), ComponenteOrdem(k, 36, "S")},
       {Registro(1), Componente(1, k, "Não foi possível ler o serviço! {40}"), Componente(1, k, "Tipo de RI inválido!"),
        Componente(1, k + 1, "Não foi possível ler o serviço! {99}")}},
      {"ordem na ordem dos testes",
       {Ordem(kMes2024, 64, Moeda(-1)), Ordem(kMes2024, 72, Moeda(-1)), Ordem(kMes2024, 0, Long(99999)),
        Ordem(kMes2024, 4, Long(99999)), Ordem(kMes2024, 8, Long(0)), Ordem(kMes2024, 12, Long(999)),
        Ordem(kMes2024, 16, Long(0)), Ordem(kMes2024, 24, Word(1440)), Ordem(kMes2024, 26, Word(1440)),
        Ordem(kMes2024, 28, Word(2000)), Ordem(kMes2024, 30, Word(1)), Ordem(kMes2024, 32, Word(1)),
        Ordem(kMes2024, 34, Word(65381)), Ordem(kMes2024, 42, Byte(3)),
        Ordem(kMes2024, 43, Byte(0)), Ordem(kMes2024, 44, Byte(2)), Ordem(kMes2024, 63, Byte(1))},
       {Registro(1), Erro("Contador contém valor negativo!"), Erro("Tempo Previsto contém valor negativo!"),
        Erro("Complemento não foi lido!"), Erro("Descrição não foi lido!"), Erro("Recurso não informado!"),
        Erro("Não foi possível ler o plano de manutenção! Registro 999"), Erro("Requisitante não informado!"),
        Erro("Hora Emissão inválida!"), Erro("Hora Início inválida!"), Erro("Hora Fim inválida!"),
        Erro("Data Emissão inválida!"), Erro("Data Início inválida!"), Erro("Data Fim inválida!"),
        Erro("Tipo de manutenção inválido!"), Erro("Situação inválida!"),
        Erro("Flag de exclusão - inválido!"), Erro("cFiller contém informações!")}},
      {"recurso e requisitante desconhecidos", {Ordem(kMes2024, 8, Long(999)), Ordem(kMes2024, 16, Long(999))},
       {Registro(1), Erro("Não foi possível ler o recurso! Registro 999"),
        Erro("Não foi possível ler o requisitante! Registro 999")}},
      {"sem plano, sem datas e usuarios 0",
       {Ordem(kMes2010, 12, Long(0)), Ordem(kMes2010, 30, Word(0)), Ordem(kMes2010, 38, Word(0)), Ordem(kMes2010, 40, Word(0))},
       {}},
      // The line names the record alone, whatever its month.
      {"dois meses com o mesmo registro", {Ordem(kMes2010, 63, Byte(1)), Ordem(kMes2024, 45, Byte(1))},
       {Registro(1), Erro("cFiller contém informações!"), Registro(1), Erro("cFiller contém informações!")}},
      {"excluida com lixo", {Ordem(kMes2010, 44, Byte(1)), Ordem(kMes2010, 8, Long(0)), Ordem(kMes2010, 63, Byte(1)),
                             ComponenteOrdem(k, 36, "X")},
       {}},
      {"componentes sem o primeiro", {Ordem(kMes2010, 20, Long(0))}, {Registro(1), Erro(semComponentes)}},
      {"primeiro componente sem quantidade", {Ordem(kMes2024, 20, Long(1))}, {Registro(1), Erro(semComponentes)}},
      {"nenhum componente", {Ordem(kMes2010, 20, Long(0)), Ordem(kMes2010, 36, Word(0)), ComponenteOrdem(k, 36, "X")}, {}},
      {"componente alem do fim", {Ordem(kMes2010, 36, Word(3))},
       {Registro(1), Componente(1, k + 2, "Não foi possível ler o componente!"),
        Componente(1, k + 2, "Quantidade Requisitada contém valor zero!"),
        Componente(1, k + 2, "Tipo produto/serviço inválido!")}},
  };
  // Both months are walked in each case, so the expected lines also show that the undamaged month
  // stayed silent.
  RodaCasos(kTituloOrdens, casos);
}

TEST_F(CPPCheckManutencaoHost, TheOrdersWalkEveryMonthWithAnOrderFileAndNoOther) {
  // The three blocks below change whole files, and each ends by restoring this snapshot so that
  // the next starts clean.
  const auto limpo = Arquivos();
  const std::string ordens2010 = ArquivoMes("PPMN", kMes2010);
  const std::string ordens2024 = ArquivoMes("PPMN", kMes2024);
  // The names of a month's files besides its orders'.
  const auto outros = [](const char* mes) {
    std::vector<std::string> nomes;
    // Builds names without touching the disk, so it serves both to remove such files and to look
    // for those a run has created.
    for (const char* prefixo : {"PPMC", "PPMD", "PPML", "PPCC"}) nomes.push_back(ArquivoMes(prefixo, mes));
    return nomes;
  };

  {
    SCOPED_TRACE("sem arquivo de ordens: nada, e nenhum arquivo criado");
    // Removes the order files of both months. March 2010 keeps its other files, which must not be
    // enough to have the month visited.
    auto semOrdens = limpo;
    semOrdens.erase(ordens2010);
    semOrdens.erase(ordens2024);
    // May 2024 loses its other files too, so a run that opened the month would show by creating
    // them again.
    for (const std::string& nome : outros(kMes2024)) semOrdens.erase(nome);
    empresa_.Restaura(semOrdens);
    EscreveByte(ArquivoMes("PPMC", kMes2010), Posicao(PrimeiroComponenteOrdem(), kTamanhoComponenteOrdem, 79), 1);
    // Taken after the damage above, which therefore counts as part of the expected state.
    auto esperado = Arquivos();
    EXPECT_EQ(Roda(), 0);
    EXPECT_EQ(host_.linhas, LinhasRun());
    auto depois = Arquivos();
    // The control file is removed from both sides, so whatever a run does to it does not decide
    // the comparison.
    depois.erase(kArquivoControle);
    esperado.erase(kArquivoControle);
    // Compares names as well as contents, so even an empty file created by the run would fail
    // here.
    EXPECT_EQ(depois, esperado);
    empresa_.Restaura(limpo);
  }
  {
    SCOPED_TRACE("os meses 949 e 2148, em ordem com os outros");
    // An order of zeros: it names no resource, requester, kind or situation.
    const std::string zerada = Zeros(2 * kTamanhoOrdem);
    // Just the fields that must be filled in complain. Zero dates, a zero plan and a component
    // reference with neither first record nor count stay silent.
    const std::vector<LinhaCheck> linhasZerada = {Registro(1), Erro("Recurso não informado!"),
                                                  Erro("Requisitante não informado!"),
                                                  Erro("Tipo de manutenção inválido!"), Erro("Situação inválida!")};
    // Names hold month and two-digit year. Months 949 to 2148 make 1200 months, a hundred years,
    // so 27 comes before 10 in the walk while 26 comes after 24.
    EscreveBytes(ArquivoMes("PPMN", "0127"), 0, zerada);
    EscreveBytes(ArquivoMes("PPMN", "1226"), 0, zerada);
    // Gives May 2024 a line of its own to stand between the two identical groups; sorting 27 after
    // 24 would put both groups behind it.
    EscreveByte(ordens2024, Posicao(1, kTamanhoOrdem, 45), 1);
    std::vector<LinhaCheck> linhas = linhasZerada;
    linhas.push_back(Registro(1));
    linhas.push_back(Erro("cFiller contém informações!"));
    linhas.insert(linhas.end(), linhasZerada.begin(), linhasZerada.end());
    EXPECT_EQ(Roda(), 0);
    EXPECT_EQ(host_.linhas, LinhasRun({{kTituloOrdens, linhas}}));
    // In walk order: the zero order of 0127, the 2010 order with its 2 components, the 2024 order
    // and the zero order of 1226, 6 in total.
    EXPECT_EQ(host_.ProgressoDe({kTituloOrdens}), 1 + (1 + 2) + 1 + 1);
    // Opening a month that has an order file creates its companion files empty, in contrast to the
    // block above, where nothing may be created.
    for (const std::string& nome : outros("0127")) EXPECT_TRUE(CriadoVazio(empresa_.Le(nome))) << nome;
    empresa_.Restaura(limpo);
  }
  {
    SCOPED_TRACE("um mes que nao abre manda sua linha e o percurso segue");
    // Appends one byte at the file's old size, so its length is no longer a whole number of
    // records.
    EscreveBytes(ArquivoMes("PPMC", kMes2010), limpo.at(ArquivoMes("PPMC", kMes2010)).size(), Byte(0));
    // Damage in a later month is what proves that the walk continued past the one that failed to
    // open.
    EscreveByte(ordens2024, Posicao(1, kTamanhoOrdem, 45), 1);
    EXPECT_EQ(Roda(), 0);
    // The failed month gives just its file line, with no identity line before it, and its order is
    // not reported on.
    EXPECT_EQ(host_.linhas,
              LinhasRun({{kTituloOrdens,
                          {Erro("Arquivo PPMC0310.DAT desalinhado!"), Registro(1), Erro("cFiller contém informações!")}}}));
    empresa_.Restaura(limpo);
  }
}

TEST_F(CPPCheckManutencaoHost, OrdersWithoutUsersDoNotReachTheUserServer) {
  // What a whole run asks of the user server: the other checks ask it too.
  const auto pedidos = [&] { return std::pair{base_.Usuario.Criacoes(), base_.Usuario.Chamadas("LeTodos")}; };
  // This first run is left out of the figures: the baseline is read after it, and the second run
  // supplies the cost of a run with users.
  EXPECT_EQ(Roda(), 0);
  const auto antes = pedidos();
  EXPECT_EQ(Roda(), 0);
  const auto comUsuarios = pedidos();
  for (const char* mes : {kMes2010, kMes2024}) {
    // Words 38 and 40 are cleared in both orders, so no order is left that names a user.
    EscreveWord(ArquivoMes("PPMN", mes), Posicao(1, kTamanhoOrdem, 38), 0);
    EscreveWord(ArquivoMes("PPMN", mes), Posicao(1, kTamanhoOrdem, 40), 0);
  }
  EXPECT_EQ(Roda(), 0);
  // Zero users are valid, so the saving must not come at the price of new lines.
  EXPECT_EQ(host_.linhas, LinhasRun());
  const auto semUsuarios = pedidos();
  // If a run with users adds 5 creations, the run without them must add 4. The difference is one
  // for two orders, so the orders' check asks once per run and not once per order.
  EXPECT_EQ(semUsuarios.first - comUsuarios.first, comUsuarios.first - antes.first - 1) << "creations";
  EXPECT_EQ(semUsuarios.second - comUsuarios.second, comUsuarios.second - antes.second - 1) << "user lists read";
}

TEST_F(CPPCheckManutencaoHost, RepairZeroesEachRecordZeroAndNothingElse) {
  // The order matters: the first two files are expected under the plans' header and the last two
  // under the orders'.
  const std::vector<std::string> arquivos = {kPlanos, kComponentesPlano, ArquivoMes("PPMN", kMes2010),
                                             ArquivoMes("PPMC", kMes2010)};
  // Position 3 lies in record zero of each file, so no plan, order or component is damaged.
  for (const std::string& arquivo : arquivos) EscreveByte(arquivo, 3, 7);
  const auto linha = [](const std::string& arquivo) {
    return Erro("Registro zero do arquivo " + arquivo + " contém informações!");
  };
  // Hands the fixture the lines of the whole run and the files that were dirtied; the record-zero
  // lines have no identity line above them.
  EsperaReparo(LinhasRun({{kTituloPlanos, {linha(arquivos[0]), linha(arquivos[1])}},
                          {kTituloOrdens, {linha(arquivos[2]), linha(arquivos[3])}}}),
               arquivos);
}
