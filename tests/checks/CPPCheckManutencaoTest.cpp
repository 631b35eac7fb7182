// The maintenance-plan and maintenance-order checks over their fixture company: damage written as
// bytes at the records' offsets gives the faulty record's identity line and its lines after the
// check's header; the clean company stays silent, the orders' month walk looks only at the months
// that have an order file, and a repair touches nothing but record zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksManutencao.h"

namespace {

constexpr const char* kTituloPlanos = "P L A N O  D E  M A N U T E N Ç Ã O";

// Bytes written over a data file at a position.
struct Escrita {
  std::string arquivo;
  size_t posicao;
  std::string bytes;
};

struct Caso {
  const char* nome;
  std::vector<Escrita> danos;
  std::vector<LinhaCheck> linhas;  // of the check, after its header
};

std::string Bytes(uint64_t valor, size_t largura) {
  std::string bytes;
  for (size_t i = 0; i < largura; ++i) bytes += static_cast<char>(valor >> (8 * i));
  return bytes;
}
std::string Byte(uint8_t valor) { return Bytes(valor, 1); }
std::string Word(uint16_t valor) { return Bytes(valor, 2); }
std::string Long(uint32_t valor) { return Bytes(valor, 4); }
std::string Moeda(int64_t valor) { return Bytes(static_cast<uint64_t>(valor), 8); }
std::string Zeros(size_t largura) { return std::string(largura, '\0'); }
// A text field of `largura` bytes.
std::string Texto(const char* texto, size_t largura) {
  std::string campo(texto);
  campo.resize(largura, '\0');
  return campo;
}

LinhaCheck Registro(uint32_t registro) { return {0, "Registro: " + std::to_string(registro)}; }
LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }
// The line of a component: its parent's identity, its record, the line.
LinhaCheck Componente(uint32_t pai, uint32_t componente, const std::string& linha) {
  return Erro("Registro: " + std::to_string(pai) + " -> Componente: " + std::to_string(static_cast<int32_t>(componente)) +
              " - " + linha);
}

class CPPCheckManutencaoHost : public EmpresaChecksManutencao {
 protected:
  // Each case over the clean company: its damage, one run, the lines of the check titled `titulo`.
  void RodaCasos(const char* titulo, const std::vector<Caso>& casos) {
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      for (const Escrita& dano : caso.danos) EscreveBytes(dano.arquivo, dano.posicao, dano.bytes);
      EXPECT_EQ(Roda(), 0);
      EXPECT_EQ(host_.linhas, LinhasRun({{titulo, caso.linhas}}));
      empresa_.Restaura(limpo);
    }
  }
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
    return {ArquivoMes("PPMC", kMes2010), Posicao(registro, kTamanhoComponenteOrdem, campo), bytes};
  }
  uint32_t PrimeiroComponentePlano() const {
    return LeLong(kPlanos, Posicao(static_cast<uint32_t>(plano_[0]), kTamanhoPlano, 16));
  }
  uint32_t PrimeiroComponenteOrdem() const { return LeLong(ArquivoMes("PPMN", kMes2010), Posicao(1, kTamanhoOrdem, 20)); }
};

}  // namespace

TEST_F(CPPCheckManutencaoHost, TheCleanCompanyIsSilentAndEveryPlanOrderAndComponentCountsItsProgress) {
  const auto antes = Arquivos();
  ASSERT_TRUE(antes.count(ArquivoMes("PPMN", kMes2010)) && antes.count(ArquivoMes("PPMN", kMes2024)));
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // 2 plans with 2 + 0 components.
  EXPECT_EQ(host_.ProgressoDe({kTituloPlanos}), 2 + 2);
  EsperaSemMudanca(antes, Arquivos());

  // A deleted plan still counts; its components are not visited.
  EscreveByte(kPlanos, Posicao(static_cast<uint32_t>(plano_[1]), kTamanhoPlano, 90), 1);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.ProgressoDe({kTituloPlanos}), 2 + 2);
}

TEST_F(CPPCheckManutencaoHost, EachDamagedPlanFieldOrComponentGivesItsLine) {
  const auto p = static_cast<uint32_t>(plano_[0]);  // by period, with components c (product) and c + 1 (service)
  const auto q = static_cast<uint32_t>(plano_[1]);  // by counter, without components
  const uint32_t c = PrimeiroComponentePlano();
  const char* kCicloZero = "Contador ciclo manutenção contém valor zero!";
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
  RodaCasos(kTituloPlanos, casos);
}
