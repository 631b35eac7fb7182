// The production-target and production-requirement checks over their fixture company: damage
// written as bytes at the records' offsets gives the record's identity line (its period key) and its
// lines after the check's header; the clean company stays silent; the month walk examines the
// months that have a file, from 01/1927 to 12/2026, and creates none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVChave.h"
#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksMetas.h"

namespace {

constexpr const char* kTituloMetas = "M E T A  D E  P R O D U Ç Ã O";

constexpr uint16_t kPrimeiroMes = 949;  // 01/1927
constexpr uint16_t kUltimoMes = 2148;   // 12/2026

// Bytes written over one field of the record of a month file named by its period key.
struct Dano {
  const char* prefixo;
  uint32_t chave;
  size_t campo;
  std::string bytes;
};

struct Caso {
  const char* nome;
  std::vector<Dano> danos;
  std::vector<LinhaCheck> linhas;  // of the check, after its header
};

std::string Byte(uint8_t valor) { return std::string(1, static_cast<char>(valor)); }
std::string Word(uint16_t valor) { return {static_cast<char>(valor), static_cast<char>(valor >> 8)}; }
std::string Long(uint32_t valor) {
  return {static_cast<char>(valor), static_cast<char>(valor >> 8), static_cast<char>(valor >> 16),
          static_cast<char>(valor >> 24)};
}
std::string Zeros(size_t largura) { return std::string(largura, '\0'); }
std::string Negativo() { return std::string(8, '\xff'); }

LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }

// The file of a month of the period files named by `prefixo`.
std::string ArquivoDoMes(const char* prefixo, uint16_t mes) {
  return static_cast<const char*>(QVNomeArquivoPeriodo(prefixo, mes));
}

class CPPCheckMetasHost : public EmpresaChecksMetas {
 protected:
  // The month files hold records of one length, 128 bytes.
  void Danifica(const Dano& dano) const {
    EscreveBytes(ArquivoDoMes(dano.prefixo, QVGetMesAnoDaChave(dano.chave)),
                 size_t{QVGetNumeroDaChave(dano.chave)} * kTamanhoMeta + dano.campo, dano.bytes);
  }
  // Each case over the clean company: its damage, one run, the lines of the check titled `titulo`.
  void RodaCasos(const char* titulo, const std::vector<Caso>& casos) {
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
  static LinhaCheck IdentidadeMeta(uint32_t chave) {
    return {0, AnsiFromUtf8("Meta de Produção: ") + static_cast<const char*>(QVChaveParaTexto(chave))};
  }
  // A month file of `prefixo` whose record 1 is `registro`.
  void EscreveMes(const char* prefixo, uint16_t mes, const std::string& registro) const {
    empresa_.Escreve(ArquivoDoMes(prefixo, mes), Zeros(registro.size()) + registro);
  }
  // The record of a month file named by its period key.
  std::string Registro(const char* prefixo, uint32_t chave) const {
    return empresa_.Le(ArquivoDoMes(prefixo, QVGetMesAnoDaChave(chave)))
        .substr(size_t{QVGetNumeroDaChave(chave)} * kTamanhoMeta, kTamanhoMeta);
  }
};

}  // namespace

TEST_F(CPPCheckMetasHost, TheCleanCompanyIsSilentAndEachTargetCountsItsProgress) {
  const auto antes = Arquivos();
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // The targets of 03/2010 alone: no other month has a file.
  EXPECT_EQ(host_.ProgressoDe({kTituloMetas}), 2);
  EsperaSemMudanca(antes, Arquivos());

  // A deleted target still counts, unexamined.
  Danifica(Meta(metas_[0], 60, Byte(1)));
  Danifica(Meta(metas_[0], 0, Zeros(8)));
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.ProgressoDe({kTituloMetas}), 2);
}

TEST_F(CPPCheckMetasHost, EachDamagedTargetFieldGivesItsLine) {
  const uint32_t p = metas_[0];  // own product 10
  const uint32_t s = metas_[1];  // service 1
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
  primeiro.replace(0, 8, Zeros(8));
  EscreveMes("PPMP", kPrimeiroMes, primeiro);
  std::string ultimo = Registro("PPMP", metas_[1]);
  ultimo[127] = 1;
  EscreveMes("PPMP", kUltimoMes, ultimo);
  // Misaligned: its opening fails and says so at once.
  const std::string desalinhado = ArquivoDoMes("PPMP", 1500);
  empresa_.Escreve(desalinhado, Zeros(kTamanhoMeta + 3));
  Danifica(Meta(metas_[1], 0, Zeros(8)));
  const auto antes = Arquivos();

  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas,
            LinhasRun({{kTituloMetas,
                        {IdentidadeMeta(QVMontaChave(kPrimeiroMes, 1)), Erro("Quant. pretendida contém valor zero!"),
                         Erro("Arquivo " + desalinhado + " desalinhado!"), IdentidadeMeta(metas_[1]),
                         Erro("Quant. pretendida contém valor zero!"), IdentidadeMeta(QVMontaChave(kUltimoMes, 1)),
                         Erro("cFiller contém informações!")}}}));
  EXPECT_EQ(host_.ProgressoDe({kTituloMetas}), 1 + 2 + 1);
  EXPECT_EQ(Arquivos().size(), antes.size());
}
