// The production-report check over its fixture company: damage written as bytes at the records'
// offsets gives the faulty report's identity line and its lines, linked records behind their path;
// the clean company stays silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/mfc/CFile.h"
#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksApontamentos.h"
#include "tests/server/EmpresaAtualizacao.h"

namespace {

constexpr const char* kTitulo = "A P O N T A M E N T O S  D A  P R O D U Ç Ã O";
constexpr uint16_t kMarco2010 = (2010 - 1848) * 12 + 3;

// Bytes written over one record's field of a month's file; a case is its damage and the check's
// lines after its header.
struct Dano {
  std::string arquivo;
  uint32_t tamanhoRegistro, registro;
  size_t campo;
  std::string bytes;
};
struct Caso {
  const char* nome;
  std::vector<Dano> danos;
  std::vector<LinhaCheck> linhas;
};

std::string Byte(uint8_t valor) { return std::string(1, static_cast<char>(valor)); }
std::string Word(uint16_t valor) { return {static_cast<char>(valor), static_cast<char>(valor >> 8)}; }
std::string Long(uint32_t valor) { return Word(static_cast<uint16_t>(valor)) + Word(static_cast<uint16_t>(valor >> 16)); }
// A currency field of whole units (four decimals).
std::string Moeda(int64_t unidades) {
  const auto valor = static_cast<uint64_t>(unidades * 10000);
  return Long(static_cast<uint32_t>(valor)) + Long(static_cast<uint32_t>(valor >> 32));
}
std::string Negativo() { return std::string(8, '\xff'); }

LinhaCheck Identidade(const std::string& textoUtf8) { return {0, AnsiFromUtf8(textoUtf8.c_str())}; }
LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }

// The text of a period key: month code, a dash, six digits.
std::string Chave(uint16_t mes, uint32_t numero) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%02d-%06u", (mes - 1) % 12 + 1, (1848 + (mes - 1) / 12) % 100, numero);
  return texto;
}

class CPPCheckApontamentoHost : public EmpresaChecksApontamentos {
 protected:
  int Progresso() const { return host_.ProgressoDe({kTitulo}); }

  // Each case over the clean company: its damage, one run, the check's lines.
  void RodaCasos(const std::vector<Caso>& casos) {
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      for (const Dano& dano : caso.danos) {
        Completa(dano);
        EscreveBytes(dano.arquivo, Posicao(dano.registro, dano.tamanhoRegistro, dano.campo), dano.bytes);
      }
      EXPECT_EQ(Roda(), 0);
      EXPECT_EQ(host_.linhas, LinhasRun({{kTitulo, caso.linhas}}));
      empresa_.Restaura(limpo);
    }
  }
  // The damaged record exists whole, so that its file stays aligned.
  void Completa(const Dano& dano) const {
    const size_t fim = Posicao(dano.registro + 1, dano.tamanhoRegistro, 0);
    const size_t tamanho = empresa_.Existe(dano.arquivo) ? empresa_.Le(dano.arquivo).size() : 0;
    if (tamanho < fim) EscreveBytes(dano.arquivo, tamanho, std::string(fim - tamanho, '\0'));
  }
  static Dano Em(const char* prefixo, uint32_t tamanho, uint32_t registro, size_t campo, const std::string& bytes,
                 uint16_t mes = kMes) {
    return {Arquivo(prefixo, mes), tamanho, registro, campo, bytes};
  }
  static Dano Relato(uint32_t registro, size_t campo, const std::string& bytes) {
    return Em("PPAP", kTamanhoApontamento, registro, campo, bytes);
  }
  // The identity line of a report of 05/2024 recorded on the pinned day.
  static LinhaCheck Rotulo(uint32_t registro, uint32_t ordem = 1) {
    return Identidade("Apontamento " + Chave(kMes, registro) + " em 10/05/24 da OP " + Chave(kMes, ordem));
  }
};

// The first report's resource report, operation and counter are the first of their files.
constexpr const char* kOperacao = " -> Recurso: 1 -> Recurso Operação: 1";

}  // namespace

TEST_F(CPPCheckApontamentoHost, TheCleanCompanyIsSilentAndCountsReportsAndLinkedRecords) {
  const auto antes = Arquivos();
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // Four reports (the reversed one too); the first's resource report, its operation and its
  // counter; movements do not count.
  EXPECT_EQ(Progresso(), 4 + 3);
  EsperaSemMudanca(antes, Arquivos());
}

TEST_F(CPPCheckApontamentoHost, EachDamagedReportFieldGivesItsLine) {
  const uint32_t a = apontamentos_[0];  // with the machine's report and a movement
  const uint32_t b = apontamentos_[1];  // with a movement
  const std::vector<Caso> casos = {
      {"excluido com lixo", {Relato(a, 176, Byte(1)), Relato(a, 0, Negativo()), Relato(a, 183, Byte(9))}, {}},
      {"estornado com lixo", {Relato(apontamentos_[3], 0, Negativo()), Relato(apontamentos_[3], 183, Byte(9))}, {}},
      {"exclusao 2", {Relato(a, 176, Byte(2))}, {Rotulo(a), Erro("Flag de exclusão - inválido!")}},
      {"quantidades negativas na ordem",
       {Relato(a, 48, Negativo()), Relato(a, 0, Negativo())},
       {Rotulo(a), Erro("Quant. Apontada contém valor negativo!"), Erro("Custo Terceirização contém valor negativo!")}},
      {"tipo de apontamento 6", {Relato(b, 183, Byte(6))}, {Rotulo(b), Erro("Tipo de apontamento inválido!")}},
      {"tipo de item 0", {Relato(a, 174, Byte(0))}, {}},
      {"tipo de item 5", {Relato(a, 174, Byte(5))}, {Rotulo(a), Erro("Tipo de item inválido!")}},
      {"OP 0", {Relato(b, 80, Long(0))}, {Rotulo(b, 0), Erro("OP não informada!")}},
      {"indicador X e filler", {Relato(a, 173, "X"), Relato(a, 193, Byte(1))},
       {Rotulo(a), Erro("Indicador de operação/parada inválido!"), Erro("cFiller contém informações!")}},
      {"vinculados 0 e 2", {Relato(a, 170, Word(2))},
       {Rotulo(a), Erro("Inconsistência nos apontamentos vinculados!")}},
      {"vinculados 5 e 0", {Relato(a, 128, Long(5))},
       {Rotulo(a), Erro("Inconsistência nos apontamentos vinculados!")}},
      {"vinculado 17 sem chave", {Em("PPTA", 4, 17, 0, Long(0)), Relato(a, 128, Long(17)), Relato(a, 170, Word(1))},
       {Rotulo(a), Erro(" -> Apont Vinculado: 17 - Apontamento da Produção não informado!")}},
      {"movimentos 0 e 3", {Relato(a, 68, Long(0)), Relato(a, 160, Word(3))}, {}},
      {"movimento ilegivel", {Relato(b, 92, Long(40)), Relato(b, 162, Word(1))},
       {Rotulo(b), Erro("Não foi possível ler o movimento!")}},
      {"movimento do apontamento com quantidade 0", {Em("PPME", 104, 2, 24, Moeda(0))},
       {Rotulo(b), Erro("Quantidade contém valor zero!")}},
      // A lot reports bare, in the list of its movement.
      {"lote com filler", {Em("PPLT", 62, 1, 40, Byte(1)), Em("PPME", 104, 2, 36, Long(1))},
       {Rotulo(b), Erro("cFiller contém informações!")}},
      {"lote ilegivel", {Em("PPME", 104, 2, 36, Long(50))},
       {Rotulo(b), Erro("Não foi possível ler o registro de lote PP!")}},
  };
  RodaCasos(casos);
}

TEST_F(CPPCheckApontamentoHost, ResourceReportsAndTheirReadingsReportBehindTheirPath) {
  const uint32_t a = apontamentos_[0];  // with the machine's report
  const std::vector<Caso> casos = {
      {"recursos 1 e 0", {Relato(a, 168, Word(0))},
       {Rotulo(a), Erro("Inconsistência nos apontamentos de recursos!")}},
      {"recurso tipo 3", {Em("PPAR", 64, 1, 44, Byte(3))},
       {Rotulo(a), Erro(" -> Recurso: 1 - Tipo máquina/pessoa inválido!")}},
      {"operacao sem data final", {Em("PPAO", 48, 1, 24, Word(0))},
       {Rotulo(a), Erro(std::string(kOperacao) + " - Data final não informada!")}},
      {"contador sem flag com referencia 12", {Em("PPAO", 48, 1, 28, Byte(0)), Em("PPAO", 48, 1, 4, Long(12))},
       {Rotulo(a), Erro(std::string(kOperacao) + " - Referência para contador não deve ser informada!"),
        Erro(std::string(kOperacao) + " -> Contador: 12 - Não foi possível ler o apontamento de contador no recurso!"),
        Erro(std::string(kOperacao) + " -> Contador: 12 - Unidade de medida não informada!"),
        Erro(std::string(kOperacao) + " -> Contador: 12 - Número dígitos contém valor zero!"),
        Erro(std::string(kOperacao) + " -> Contador: 12 - Nomenclatura inicial não informado(a)!"),
        Erro(std::string(kOperacao) + " -> Contador: 12 - Nomenclatura final não informado(a)!")}},
      {"quantidade sem unidade",
       {Em("PPAQ", 40, 1, 12, "Q"), Em("PPAQ", 40, 1, 0, Negativo()), Em("PPAO", 48, 1, 29, Byte(1)),
        Em("PPAO", 48, 1, 8, Long(1))},
       {Rotulo(a), Erro(std::string(kOperacao) + " -> Quantidade: 1 - Quantidade contém valor negativo!"),
        Erro(std::string(kOperacao) + " -> Quantidade: 1 - Unidade de medida não informada!")}},
      {"detalhe alem do fim",
       {Em("PPAD", 24, 1, 0, Long(99999)), Em("PPAD", 24, 1, 4, "D"), Em("PPAO", 48, 1, 31, Byte(1)),
        Em("PPAO", 48, 1, 16, Long(1))},
       {Rotulo(a), Erro(std::string(kOperacao) + " -> Detalhe: 1 - Detalhe não foi lido!")}},
      {"intervalo de tipo 2",
       {Em("PPAI", 72, 1, 28, "A"), Em("PPAI", 72, 1, 48, "B"), Em("PPAI", 72, 1, 68, Byte(2)),
        Em("PPAI", 72, 1, 0, Negativo()), Em("PPAO", 48, 1, 30, Byte(1)), Em("PPAO", 48, 1, 12, Long(1))},
       {Rotulo(a), Erro(std::string(kOperacao) + " -> Intervalo: 1 - Tipo data/valor inválido!")}},
      {"intervalo de valores com data inicial",
       {Em("PPAI", 72, 1, 28, "A"), Em("PPAI", 72, 1, 48, "B"), Em("PPAI", 72, 1, 16, Long(kUnidade)),
        Em("PPAI", 72, 1, 69, "P"), Em("PPAI", 72, 1, 20, Word(DiaFixado())), Em("PPAO", 48, 1, 30, Byte(1)),
        Em("PPAO", 48, 1, 12, Long(1))},
       {Rotulo(a), Erro(std::string(kOperacao) + " -> Intervalo: 1 - Data inicial contém informações!")}},
  };
  RodaCasos(casos);
}

TEST_F(CPPCheckApontamentoHost, ReturnsAndTransitsReportBehindTheirPath) {
  const uint32_t a = apontamentos_[0];
  // A return of 1 unit recorded on the pinned day by the test user, as the first of the report's.
  const std::vector<Dano> retorno = {Em("PPRI", 90, 1, 0, Moeda(1)), Em("PPRI", 90, 1, 48, Word(DiaFixado())),
                                     Em("PPRI", 90, 1, 52, Word(DiaFixado())), Em("PPRI", 90, 1, 56, Word(7)),
                                     Relato(a, 96, Long(1)), Relato(a, 164, Word(1))};
  auto com = [&retorno](std::vector<Dano> danos) {
    danos.insert(danos.begin(), retorno.begin(), retorno.end());
    return danos;
  };
  const std::vector<Caso> casos = {
      {"retorno limpo", retorno, {}},
      {"retorno 0 e 1", {Relato(a, 164, Word(1))}, {Rotulo(a), Erro("Inconsistência nos retornos de industrialização!")}},
      {"retorno com quantidade 0", com({Em("PPRI", 90, 1, 0, Moeda(0))}),
       {Rotulo(a), Erro(" -> Retorno: 1 - Quant. Retornada contém valor zero!")}},
      // The return's movement reports behind the return; the report's own, bare.
      {"movimento de retorno com quantidade 0", com({Em("PPRI", 90, 1, 20, Long(1)), Em("PPME", 104, 1, 24, Moeda(0))}),
       {Rotulo(a), Erro("Quantidade contém valor zero!"), Erro(" -> Retorno: 1 - Quantidade contém valor zero!")}},
      // The account is read also when 0 (the base system's plan answers 0 as no account).
      {"transito com conta 0",
       com({Em("PPTI", 64, 1, 0, Moeda(1)), Em("PPRI", 90, 1, 36, Long(1)), Em("PPRI", 90, 1, 60, Word(1))}), {}},
      {"transito com filler",
       com({Em("PPTI", 64, 1, 0, Moeda(1)), Em("PPTI", 64, 1, 33, Byte(1)), Em("PPRI", 90, 1, 36, Long(1)),
            Em("PPRI", 90, 1, 60, Word(1))}),
       {Rotulo(a), Erro(" -> Retorno: 1 -> Trânsito Industrializador: 1 - cFiller contém informações!")}},
      {"transito 1 e 0", com({Em("PPRI", 90, 1, 36, Long(1))}),
       {Rotulo(a), Erro("Inconsistência no trânsito entre industrializadores!")}},
      {"transito OP sem OP",
       com({Em("PPTI", 64, 1, 0, Moeda(1)), Em("PPTI", 64, 1, 16, Long(kConta)), Em("PPTI", 64, 1, 24, Long(1)),
            Em("PPTI", 64, 1, 30, Word(1)), Em("PPIO", 36, 1, 0, Moeda(1)), Em("PPRI", 90, 1, 36, Long(1)),
            Em("PPRI", 90, 1, 60, Word(1))}),
       {Rotulo(a),
        Erro(" -> Retorno: 1 -> Trânsito Industrializador: 1 -> Trânsito Industrializador OP: 1 - OP não informada!")}},
      {"ultimo processo do proprio apontamento",
       com({Em("PPUP", 16, 1, 0, Moeda(1)), Em("PPUP", 16, 1, 8, Long(a)), Em("PPRI", 90, 1, 40, Long(1)),
            Em("PPRI", 90, 1, 62, Word(1))}),
       {}},
      {"ultimo processo sem apontamento",
       com({Em("PPUP", 16, 1, 0, Moeda(1)), Em("PPRI", 90, 1, 40, Long(1)), Em("PPRI", 90, 1, 62, Word(1))}),
       {Rotulo(a), Erro(" -> Retorno: 1 -> Trânsito Últ. Processo: 1 - Apontamento da Produção não informado!")}},
  };
  RodaCasos(casos);
}

TEST_F(CPPCheckApontamentoHost, EachMonthIsLabelledWithItsOwnKeys) {
  const uint32_t chaveA = apontamentos_[0] << 12 | kMes;
  auto nota = [&](uint8_t situacao) {
    return std::vector<Dano>{Em("PPNF", 32, 1, 0, Long(chaveA)), Em("PPNF", 32, 1, 8, Word(7)),
                             Em("PPNF", 32, 1, 14, Byte(situacao))};
  };
  const LinhaCheck notaMaio = Identidade("Retorno NF Pendente: " + Chave(kMes, 1));
  const uint16_t dia = Dia(5, 3, 2010);
  // March 2010: six deleted reports, then report 7 of order 12 of that month, which it lacks.
  std::vector<Dano> marco;
  for (uint32_t r = 1; r <= 6; ++r) marco.push_back(Em("PPAP", kTamanhoApontamento, r, 176, Byte(1), kMarco2010));
  for (const Dano& campo : {Em("PPAP", kTamanhoApontamento, 7, 80, Long(12), kMarco2010),
                            Em("PPAP", kTamanhoApontamento, 7, 84, Long(static_cast<uint32_t>(operacoes_[0])), kMarco2010),
                            Em("PPAP", kTamanhoApontamento, 7, 88, Long(static_cast<uint32_t>(processos_[0])), kMarco2010),
                            Em("PPAP", kTamanhoApontamento, 7, 144, Word(dia), kMarco2010),
                            Em("PPAP", kTamanhoApontamento, 7, 152, Word(dia), kMarco2010),
                            Em("PPAP", kTamanhoApontamento, 7, 156, Word(7), kMarco2010),
                            Em("PPAP", kTamanhoApontamento, 7, 173, "O", kMarco2010)})
    marco.push_back(campo);
  const std::vector<Caso> casos = {
      {"situacao 1", nota(1), {}},
      {"situacao 2", nota(2), {}},
      {"situacao 255", nota(255), {}},
      {"situacao 0", nota(0), {notaMaio, Erro("Situação inválida!")}},
      {"situacao 3", nota(3), {notaMaio, Erro("Situação inválida!")}},
      {"nota de marco de 2010 sem apontamento",
       {Em("PPNF", 32, 1, 8, Word(7), kMarco2010), Em("PPNF", 32, 1, 14, Byte(1), kMarco2010)},
       {Identidade("Retorno NF Pendente: 0310-000001"), Erro("Apontamento da Produção não informado!")}},
      // A month whose files cannot be opened is passed over; its line goes out at once.
      {"marco de 2010 desalinhado", {Em("PPAP", 75, 1, 0, Byte(0), kMarco2010), Relato(apontamentos_[1], 183, Byte(6))},
       {Erro("Arquivo PPAP0310.DAT desalinhado!"), Rotulo(apontamentos_[1]), Erro("Tipo de apontamento inválido!")}},
      {"apontamento de marco de 2010", marco,
       {Identidade("Apontamento 0310-000007 em 05/03/10 da OP 0310-000012"),
        Erro("Não foi possível ler a OP! Registro 0310-000012")}},
  };
  RodaCasos(casos);
}

TEST_F(CPPCheckApontamentoHost, AMonthWithAReportFileOpensAllItsFilesAndCreatesTheMissingOnesEmpty) {
  std::string excluido(2 * kTamanhoApontamento, '\0');
  excluido[kTamanhoApontamento + 176] = 1;
  empresa_.Escreve(Arquivo("PPAP", kMarco2010), excluido);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // The deleted report counts like the fixture's seven records.
  EXPECT_EQ(Progresso(), 4 + 3 + 1);
  for (const char* prefixo : {"PPME", "PPLT", "PPRI", "PPAR", "PPRM", "PPTA", "PPTI", "PPIO", "PPUP", "PPAO", "PPAC",
                              "PPAQ", "PPAI", "PPAD", "PPIE", "PPID"}) {
    SCOPED_TRACE(prefixo);
    const std::string nome = Arquivo(prefixo, kMarco2010);
    ASSERT_TRUE(empresa_.Existe(nome));
    EXPECT_TRUE(CriadoVazio(empresa_.Le(nome)));
  }
  // A month without a report file gets none of them.
  EXPECT_FALSE(empresa_.Existe(Arquivo("PPME", kMarco2010 - 1)));
}

// The engine's retries run on the fixture's clock; the month is passed over and the second walk
// still examines its pending invoice returns.
TEST_F(CPPCheckApontamentoHost, AReportFileHeldByAnotherWriterGivesItsOpenLineAndTheWalkGoesOn) {
  EscreveBytes(Arquivo("PPNF"), Posicao(1, 32, 0), std::string(32, '\0'));
  EscreveWord(Arquivo("PPNF"), Posicao(1, 32, 8), 7);
  const std::string caminho = empresa_.Diretorio() + Arquivo("PPAP");
  CFile segurado;
  ASSERT_TRUE(segurado.Open(caminho.c_str(), CFile::modeReadWrite | CFile::shareExclusive));
  EXPECT_EQ(Roda(), 0);
  // The order check reads its process's reports through the server, which cannot open them either.
  std::vector<LinhaCheck> ordem = {Identidade("Registro: " + Chave(kMes, 1))};
  for (int i = 1; i <= 4; ++i)
    ordem.push_back(Erro("Registro: " + Chave(kMes, 1) + " -> Processo: 1 -> Relacionamento: " + std::to_string(6 + i) +
                         " - Não foi possível ler o Apontamento da Produção! Registro " + Chave(kMes, i)));
  EXPECT_EQ(host_.linhas,
            LinhasRun({{"O R D E N S  D E  P R O D U Ç Ã O", ordem},
                       {kTitulo,
                        {{2, "Não foi possível abrir o arquivo "_ansi + caminho + "!"},
                         Identidade("Retorno NF Pendente: " + Chave(kMes, 1)),
                         Erro("Apontamento da Produção não informado!"), Erro("Situação inválida!")}}}));
}

// The one repair over every kind of file: with the record zero of each fixed-record data file of
// the company dirty (its fourth byte set), a run with reparar names each of them and zeroes those
// bytes alone. Not dirtied: the settings file, whose record zero is the settings record; the order
// types' file, whose record zero its check never tests; the version file, whose dirty record zero
// stops the run before any other check; the history files, which no check reads.
TEST_F(CPPCheckApontamentoHost, ARepairOfEveryDirtyRecordZeroChangesNothingElse) {
  ASSERT_EQ(Roda(), 0);
  const auto limpo = Arquivos();
  const std::vector<std::string> fora = {kArquivoControle, "PPMESTRE.DAT", "PPTOPCAB.DAT", "PPVERSAO.DAT"};
  std::vector<std::string> sujos;
  for (const auto& [nome, bytes] : limpo) {
    const bool dados = nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".DAT") == 0;
    if (!dados || std::count(fora.begin(), fora.end(), nome) > 0 || bytes.size() < 4 || bytes.compare(0, 2, "QV") == 0)
      continue;
    EscreveByte(nome, 3, 1);
    sujos.push_back(nome);
  }
  ASSERT_GT(sujos.size(), 40u);

  EXPECT_EQ(Roda(true), 0);
  for (const std::string& nome : sujos) {
    SCOPED_TRACE(nome);
    const LinhaCheck linha = Erro("Registro zero do arquivo " + nome + " contém informações!");
    EXPECT_NE(std::find(host_.linhas.begin(), host_.linhas.end(), linha), host_.linhas.end());
  }
  EsperaSemMudanca(limpo, Arquivos());
}
