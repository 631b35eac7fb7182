// The production-order check over its fixture company: damage written as bytes at the records'
// offsets gives the order's (or the issued label's) identity line and its lines after the check's
// header; the clean company stays silent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/QVChave.h"
#include "platform/win32/codepage.h"
#include "tests/checks/DanoChecks.h"
#include "tests/checks/EmpresaChecksOP.h"

namespace {

// Both uses go by this exact text: LinhasRun puts a case's expected lines under it, and Progresso
// asks the host for the count that belongs to it. It has to match the printed header to the
// character, spaces included.
constexpr const char* kTitulo = "O R D E N S  D E  P R O D U Ç Ã O";

// One row of a table. The damage is written in the order listed, and linhas holds what the check
// must then print under its header. An empty linhas means the damage is accepted or skipped, so
// the run must equal the clean one.
struct Caso {
  const char* nome;
  std::vector<Dano> danos;
  std::vector<LinhaCheck> linhas;
};

// A 64-bit amount as two 32-bit halves, low half first: Moeda(0x100000002) gives Long(2) followed
// by Long(1).
std::string Moeda(int64_t valor) { return Long(static_cast<uint32_t>(valor)) + Long(static_cast<uint32_t>(valor >> 32)); }

// Lines that report damage carry 2, identity lines carry 0. The messages have accents, so the
// UTF-8 of this source is converted to the ANSI code page before it is compared.
LinhaCheck Erro(const std::string& textoUtf8) { return {2, AnsiFromUtf8(textoUtf8.c_str())}; }

class CPPCheckOPHost : public EmpresaChecksOP {
 protected:
  int Progresso() const { return host_.ProgressoDe({kTitulo}); }

  // Takes one copy of the clean files, then for each case writes the damage, runs the checks
  // without asking for repair and puts the copy back, so the cases do not depend on their order.
  void RodaCasos(const std::vector<Caso>& casos) {
    const auto limpo = Arquivos();
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      for (const Dano& dano : caso.danos)
        EscreveBytes(dano.arquivo, Posicao(dano.registro, dano.tamanhoRegistro, dano.campo), dano.bytes);
      // Damage shows in the lines and not in the result: a run that finds errors still returns 0.
      EXPECT_EQ(Roda(), 0);
      // The whole run is compared, not just this check's block, so a line that the damage causes
      // under another header fails the case too.
      EXPECT_EQ(host_.linhas, LinhasRun({{kTitulo, caso.linhas}}));
      // The checks above are EXPECT and not ASSERT, so a failed case still gets here; otherwise
      // its damage would stay in the files for the next case.
      empresa_.Restaura(limpo);
    }
  }

  // The identity line of the 05/2024 order and the lines of its children.
  static std::string Maio(uint32_t registro) {
    // Exactly enough for the largest number: "0524-" takes 5 characters, 4294967295 takes 10, and
    // the terminator 1. The number is padded to six digits, so 7 becomes 0524-000007, but longer
    // ones are not cut.
    char texto[16];
    std::snprintf(texto, sizeof texto, "0524-%06u", registro);
    return texto;
  }
  LinhaCheck Ordem() const { return {0, "Registro: " + Maio(op_)}; }
  // The path down to a process, shared by the process's own lines and those of its children. The
  // process number is printed plain, while the order's is padded behind its month code.
  std::string ContextoProcesso(uint32_t processo) const {
    return "Registro: " + Maio(op_) + " -> Processo: " + std::to_string(processo);
  }
  LinhaCheck LinhaProcesso(uint32_t processo, const std::string& linha) const {
    return Erro(ContextoProcesso(processo) + " - " + linha);
  }
  // Fixed to the process corte_. A line under another process, such as dobra_, has to be built
  // from ContextoProcesso directly.
  LinhaCheck LinhaFilho(const char* rotulo, uint32_t filho, const std::string& linha) const {
    return Erro(ContextoProcesso(corte_) + " -> " + rotulo + ": " + std::to_string(filho) + " - " + linha);
  }
  // Fixed to item_; the case that damages the item after it spells out its own path.
  LinhaCheck LinhaItem(const std::string& linha) const {
    return Erro("Registro: " + Maio(op_) + " -> Item: " + std::to_string(item_) + " - " + linha);
  }

  // The record size passed here is multiplied into the write position by RodaCasos, so it must be
  // the file's real one: 256 bytes for an order, 90 for an item, 128 for a process.
  Dano OP(size_t campo, const std::string& bytes) const { return {kOPMaio, 256, op_, campo, bytes}; }
  Dano Item(size_t campo, const std::string& bytes) const {
    return {Arquivo("PPIT", kMesAtual), 90, item_, campo, bytes};
  }
  Dano Processo(uint32_t registro, size_t campo, const std::string& bytes) const {
    return {Arquivo("PPPR", kMesAtual), 128, registro, campo, bytes};
  }
  // The child files differ in record size, from 4 bytes in PPRA to 128 in PPMT, so the caller
  // gives the size together with the prefix.
  Dano Filho(const char* prefixo, uint32_t tamanho, uint32_t registro, size_t campo, const std::string& bytes) const {
    return {Arquivo(prefixo, kMesAtual), tamanho, registro, campo, bytes};
  }
};

}  // namespace

TEST_F(CPPCheckOPHost, TheCleanCompanyIsSilentAndEveryOrderChildAndIssuedLabelCountsItsProgress) {
  const auto antes = Arquivos();
  // Repair is asked for on a company with nothing to repair, so the comparison of the files at the
  // end also shows that a repairing run writes no change of its own.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // 03/2010: an order, its process, its item. 05/2024: an order, two processes, CORTE's five
  // children, DOBRA's report link, two items. The issued label.
  EXPECT_EQ(Progresso(), (1 + 1 + 1) + (1 + 2 + 5 + 1 + 2) + 1);
  EsperaSemMudanca(antes, Arquivos());
}

// A deletion byte (offset 171) of 1 silences the order whatever else it holds. A 2 does not count
// as deleted: the order is tested as usual and the flag itself is reported. Lines come in the
// check's order and not by offset, which is why the deletion line follows those for bytes 174 and
// 181.
TEST_F(CPPCheckOPHost, EachDamagedOrderHeaderGivesItsLine) {
  const LinhaCheck ordem = Ordem();
  // Hours are minutes of the day: 0 and 1439 pass, 1440 does not. A reference to another order
  // passes when that record exists and is named in the line when it does not. In the March case
  // substr(5) drops "0524-" from Maio's text, leaving the six digits to follow "0310-". The table
  // is not const because the valid values are appended below.
  std::vector<Caso> casos = {
      {"excluida com lixo", {OP(171, Byte(1)), OP(170, Byte(3)), OP(0, Long(0)), OP(64, Long(0))}, {}},
      {"numero 0", {OP(0, Long(0))}, {ordem, Erro("Número OP contém valor zero!")}},
      {"outra OP do mes", {OP(72, Long(op_))}, {}},
      {"outra OP ausente", {OP(72, Long(7))}, {ordem, Erro("Não foi possível ler a OP! Registro 0524-000007")}},
      {"observacao alem do fim", {OP(24, Long(99999))}, {ordem, Erro("Observação não foi lido!")}},
      {"sem tipo nem fluxo", {OP(44, Long(0)), OP(48, Long(0))},
       {ordem, Erro("Tipo de OP não informado!"), Erro("Fluxo não informado!")}},
      {"fillers", {OP(84, Byte(1)), OP(154, Byte(1)), OP(255, Byte(1))},
       {ordem, Erro("lFiller contém informações!"), Erro("usFiller contém informações!"),
        Erro("cFiller contém informações!")}},
      {"sem filial", {OP(116, Word(0))}, {ordem, Erro("Filial não informada!")}},
      {"sem emissao", {OP(126, Word(0))}, {ordem, Erro("Data de emissão não informada!")}},
      {"hora 1439", {OP(128, Word(1439))}, {}},
      {"hora 0", {OP(152, Word(0))}, {}},
      {"hora 1440", {OP(152, Word(1440))}, {ordem, Erro("Hora de interrupção inválida!")}},
      {"flags e exclusao 2", {OP(171, Byte(2)), OP(174, Byte(2)), OP(181, Byte(2))},
       {ordem, Erro("Flag de reprocesso - inválido!"), Erro("Flag apontar ocorrência recurso - inválido!"),
        Erro("Flag de exclusão - inválido!")}},
      {"situacao 3, decimais 3, perda 3", {OP(170, Byte(3)), OP(172, Byte(3)), OP(173, Byte(3))},
       {ordem, Erro("Situação inválida!"), Erro("Quantidade de casas decimais inválida!"),
        Erro("Tipo de perda nos insumos inválido!")}},
      {"primeiro item 0", {OP(64, Long(0))}, {ordem, Erro("Não existem itens vinculados!")}},
      {"nenhum processo", {OP(108, Word(0))}, {ordem, Erro("Não existem processos vinculados!")}},
      {"OP de marco", {{kOPMarco, 256, opMarco_, 0, Long(0)}},
       {{0, "Registro: 0310-" + std::string(Maio(opMarco_)).substr(5)}, Erro("Número OP contém valor zero!")}},
  };
  // The counterpart of the refused 3 in the table: each of these values must leave the run clean.
  for (uint8_t situacao : {1, 2, 49, 50, 61, 62, 99})
    casos.push_back({"situacao valida", {OP(170, Byte(situacao))}, {}});
  // Likewise for the decimals, where 3 is refused although it lies between the accepted 2 and 4.
  for (uint8_t decimais : {2, 4, 8}) casos.push_back({"decimais validos", {OP(172, Byte(decimais))}, {}});
  RodaCasos(casos);
}

// The references of an item follow its type; a reprocessing item's order may lie in another month.
TEST_F(CPPCheckOPHost, EachDamagedItemGivesItsLineUnderItsOrder) {
  const LinhaCheck ordem = Ordem();
  // Byte 56 is the item's type. Type 2 needs a requirement key at offset 32, type 3 an order
  // reference there, and type 4 needs both 40 and 44 and refuses an index at 54. Type 5 gives only
  // the type line, although 32 and 40 are filled in. Adding 4096 to a key moves its record number
  // up by one and keeps its month, so the expected messages name the next record of 0524 or 0310.
  const std::vector<Caso> casos = {
      {"item programado 0", {Item(0, Moeda(0))}, {ordem, LinhaItem("Quantidade Programada contém valor zero!")}},
      {"item complemento com referencias", {Item(32, Long(1)), Item(54, Word(1))},
       {ordem, LinhaItem("Ponteiro para pedido/necessidade informado!"), LinhaItem("Idx item pedido informado!")}},
      {"item de necessidade sem necessidade", {Item(56, Byte(2))},
       {ordem, LinhaItem("Necessidade da Produção não informada!")}},
      {"item de necessidade ausente", {{Arquivo("PPIT", kMesAtual), 90, item_ + 1, 32, Long(necessidade_ + 4096)}},
       {ordem, Erro("Registro: " + Maio(op_) + " -> Item: " + std::to_string(item_ + 1) +
                    " - Não foi possível ler a Necessidade da Produção! Registro 0524-" +
                    Maio(QVGetNumeroDaChave(necessidade_) + 1).substr(5))}},
      {"item de pedido sem pedido", {Item(56, Byte(3)), Item(54, Word(2))},
       {ordem, LinhaItem("Ponteiro para pedido/necessidade não informado!")}},
      {"item de reprocesso vazio com indice", {Item(56, Byte(4)), Item(54, Word(1))},
       {ordem, LinhaItem("OP não informada!"), LinhaItem("Chave para apontamento OP origem não informada!"),
        LinhaItem("Idx item pedido informado!")}},
      {"item de reprocesso de outro mes", {Item(56, Byte(4)), Item(40, Long(chaveMarco_)), Item(44, Long(1))}, {}},
      {"item de reprocesso de OP ausente", {Item(56, Byte(4)), Item(40, Long(chaveMarco_ + 4096)), Item(44, Long(1))},
       {ordem, LinhaItem("Não foi possível ler a OP! Registro 0310-" + Maio(opMarco_ + 1).substr(5))}},
      {"item tipo 5", {Item(56, Byte(5)), Item(32, Long(1)), Item(40, Long(1))},
       {ordem, LinhaItem("Tipo de item inválido!")}},
      {"item flags e filler", {Item(57, Byte(2)), Item(61, Byte(2)), Item(81, Byte(1))},
       {ordem, LinhaItem("Flag de integração de quantidades - inválido!"),
        LinhaItem("Flag GerouOPQtdLimitada - inválido!"), LinhaItem("cFiller contém informações!")}},
      {"item replicado negativo", {Item(82, Negativo())}, {ordem, LinhaItem("Quantidade Replicada contém valor negativo!")}},
  };
  RodaCasos(casos);
}

// A deleted issued label is still tested, but for its process.
TEST_F(CPPCheckOPHost, EachDamagedIssuedLabelGivesItsLine) {
  // Maio serves here only for its format, month code and padded number; the record is an issued
  // label and not an order.
  const LinhaCheck etiqueta{0, "Etiqueta Emitida: " + Maio(etiquetaEmitida_)};
  const std::string arquivo = Arquivo("PPEE", kMesAtual);
  // Captures by reference, which is enough because it is called only while the table below is
  // being built.
  auto emitida = [&](size_t campo, const std::string& bytes) {
    return Dano{arquivo, 64, etiquetaEmitida_, campo, bytes};
  };
  // Byte 16 is the deletion flag. With 0, process 999 is looked up and reported missing; with 1 or
  // 2 the same 999 draws no line, so a nonzero flag is enough to skip the process. The date is
  // still tested with a flag of 1, and a 2 gets its own line.
  const std::vector<Caso> casos = {
      {"sem OP", {emitida(0, Long(0))}, {etiqueta, Erro("OP não informada!")}},
      {"OP ausente", {emitida(0, Long(7))}, {etiqueta, Erro("Não foi possível ler a OP! Registro 0524-000007")}},
      {"sem processo", {emitida(4, Long(0))}, {etiqueta, Erro("Processo não informado!")}},
      {"excluida sem processo", {emitida(16, Byte(1)), emitida(4, Long(0))}, {}},
      {"excluida sem data", {emitida(16, Byte(1)), emitida(4, Long(999)), emitida(12, Word(0))},
       {etiqueta, Erro("Data de emissão não informada!")}},
      {"exclusao 2", {emitida(16, Byte(2)), emitida(4, Long(999))}, {etiqueta, Erro("Flag de exclusão - inválido!")}},
      {"processo ausente", {emitida(4, Long(999))},
       {etiqueta, Erro("Não foi possível ler o processo! Registro 999")}},
      {"hora 1440 e filler", {emitida(14, Word(1440)), emitida(51, Byte(1))},
       {etiqueta, Erro("Hora de emissão inválida!"), Erro("cFiller contém informações!")}},
  };
  RodaCasos(casos);
}

// Under each process, its children in the order resources, inputs, images, simple reports,
// labels, report links; each line with the whole path.
TEST_F(CPPCheckOPHost, EachDamagedProcessOrChildGivesItsLineAfterItsProcess) {
  const LinhaCheck ordem = Ordem();
  // These helpers tie each child to its file prefix and record size, so the table gives only the
  // field and its bytes.
  auto recurso = [&](size_t campo, const std::string& bytes) { return Filho("PPRP", 64, recurso_, campo, bytes); };
  auto insumo = [&](size_t campo, const std::string& bytes) { return Filho("PPMT", 128, insumo_, campo, bytes); };
  auto apontamento = [&](size_t campo, const std::string& bytes) {
    return Filho("PPAS", 128, apontamento_, campo, bytes);
  };
  auto etiqueta = [&](size_t campo, const std::string& bytes) { return Filho("PPPE", 64, etiqueta_, campo, bytes); };
  // A process holds the first record and the count of its children. The two must agree: 7 with a
  // count of 0 gives this line, while 0 with 0 simply means no resources.
  const std::string referencia = ContextoProcesso(corte_) + " - Referência inválida para os recursos do processo!";
  // The case with a damaged process and a damaged child writes the child first, yet the process's
  // line must come first. An amount of zero is an error for an operation but accepted once byte 84
  // is "P" or "S". 0xFFFFFFFF in the issued quantity is read as -1. In the links, a record of
  // zeros is "not informed" while 99 names a report that is missing.
  std::vector<Caso> casos = {
      {"recurso 7 sem quantidade", {Processo(corte_, 56, Long(7)), Processo(corte_, 76, Word(0))},
       {ordem, Erro(referencia)}},
      {"sem recursos", {Processo(corte_, 56, Long(0)), Processo(corte_, 76, Word(0))}, {}},
      {"situacao 2", {Processo(dobra_, 95, Byte(2))}, {ordem, LinhaProcesso(dobra_, "Situação inválida!")}},
      {"situacao 5", {Processo(dobra_, 95, Byte(5))}, {}},
      {"processo e filho na ordem", {recurso(37, Byte(0)), Processo(corte_, 0, Negativo())},
       {ordem, LinhaProcesso(corte_, "Custo Indireto contém valor negativo!"),
        LinhaFilho("Recurso", recurso_, "Tipo de recurso inválido!")}},
      {"tipo de recurso 3", {recurso(37, Byte(3))}, {ordem, LinhaFilho("Recurso", recurso_, "Tipo de recurso inválido!")}},
      {"insumo decimais 3, estoque 3", {insumo(97, Byte(3)), insumo(99, Byte(3))},
       {ordem, LinhaFilho("Insumo", insumo_, "Número de casas decimais inválido!"),
        LinhaFilho("Insumo", insumo_, "Tipo de estoque inválido!")}},
      {"insumo com conta", {insumo(64, Long(kConta))}, {}},
      // The input names a requirement of its own month by its record number.
      {"insumo com necessidade do mes", {insumo(52, Long(QVGetNumeroDaChave(necessidade_)))}, {}},
      {"insumo com necessidade ausente", {insumo(52, Long(999))},
       {ordem, LinhaFilho("Insumo", insumo_, "Não foi possível ler a Necessidade da Produção! Registro 0524-000999")}},
      {"insumo sem produto nem local", {insumo(48, Long(0)), insumo(82, Word(0))},
       {ordem, LinhaFilho("Insumo", insumo_, "Produto não informado!"),
        LinhaFilho("Insumo", insumo_, "Local não informado!")}},
      {"imagem sem caminho", {Filho("PPIP", 16, imagem_, 0, Long(0))},
       {ordem, LinhaFilho("Imagem", imagem_, "Caminho do arquivo de imagem não informado!")}},
      {"operacao sem quantidade", {apontamento(0, Moeda(0))},
       {ordem, LinhaFilho("Apontamento Simples", apontamento_, "Quantidade Apontada contém valor zero!")}},
      {"parada sem quantidade", {apontamento(0, Moeda(0)), apontamento(84, "P")}, {}},
      {"setup sem quantidade", {apontamento(0, Moeda(0)), apontamento(84, "S")}, {}},
      {"indicador X", {apontamento(84, "X")},
       {ordem, LinhaFilho("Apontamento Simples", apontamento_, "Indicador de operação/parada inválido!")}},
      {"etiqueta total 0", {etiqueta(8, Long(0))},
       {ordem, LinhaFilho("Etiqueta", etiqueta_, "Qtd. Total contém valor zero!")}},
      {"etiqueta emitida negativa", {etiqueta(4, Long(0xFFFFFFFF))},
       {ordem, LinhaFilho("Etiqueta", etiqueta_, "Qtd. Emitida contém valor negativo!")}},
      {"etiqueta sem descricao", {etiqueta(14, std::string(50, '\0'))},
       {ordem, LinhaFilho("Etiqueta", etiqueta_, "Descrição não informado(a)!")}},
      // The description fills the record to its end: nothing past it is read.
      {"etiqueta de descricao inteira", {etiqueta(14, std::string(50, 'D'))}, {}},
      {"relacionamentos sem apontamento",
       {Processo(corte_, 68, Long(relacionamento_ + 1)), Processo(corte_, 82, Word(2)),
        Filho("PPRA", 4, relacionamento_ + 2, 0, Long(99))},
       {ordem, LinhaFilho("Relacionamento", relacionamento_ + 1, "Apontamento da Produção não informado!"),
        LinhaFilho("Relacionamento", relacionamento_ + 2,
                   "Não foi possível ler o Apontamento da Produção! Registro 0524-000099")}},
      {"relacionamento de DOBRA sem quantidade", {Processo(dobra_, 82, Word(0))},
       {ordem, Erro(ContextoProcesso(dobra_) + " - Referência inválida para os apontamentos do processo!")}},
  };
  RodaCasos(casos);
}

// Child numbers past 32 bits name no record: they are not wrapped round to the file's header.
// A child that cannot be read is tested as zeros; so is a process.
TEST_F(CPPCheckOPHost, ChildrenThatCannotBeReadAreTestedAsZerosWithoutWrapping) {
  // The first process is read from the March order's header (offset 60), so the damage and the
  // expected path follow the number the fixture really gave it.
  const uint32_t processoMarco = LeLong(kOPMarco, Posicao(opMarco_, 256, 60));
  const std::string marco = "Registro: 0310-" + Maio(opMarco_).substr(5) + " -> Processo: " +
                            std::to_string(processoMarco) + " -> Recurso: 1 - ";
  // The lines of one unreadable resource: the failed read, then what a record of zeros gives, a
  // missing resource and an invalid type 0.
  auto ilegivel = [&](const std::string& recurso) {
    const std::string contexto = ContextoProcesso(corte_) + " -> Recurso: " + recurso + " - ";
    return std::vector<LinhaCheck>{Erro(contexto + "Não foi possível ler o recurso!"),
                                   Erro(contexto + "Recurso não informado!"),
                                   Erro(contexto + "Tipo de recurso inválido!")};
  };
  std::vector<LinhaCheck> semVolta = {Ordem()};
  // From 0xFFFFFFFF with a count of 2, the walk reaches 4294967295 and 4294967296, printed in 32
  // signed bits as -1 and 0. The second must be reported as unreadable as well, and not read as
  // record 0.
  for (const char* recurso : {"-1", "0"})
    for (const LinhaCheck& linha : ilegivel(recurso)) semVolta.push_back(linha);
  // With the count raised to 3, the walk goes one process past DOBRA, to a number that has no
  // record.
  const std::string terceiro = ContextoProcesso(dobra_ + 1) + " - ";
  // The March resource can be read and holds only a valid type (37 + 1 + 26 = 64 bytes), so it
  // gives one line where an unreadable one gives three. In the misaligned case a single byte at
  // record 1 leaves a partial record at the end of a file of 64-byte records.
  const std::vector<Caso> casos = {
      {"recursos alem de 32 bits", {Processo(corte_, 56, Long(0xFFFFFFFF)), Processo(corte_, 76, Word(2))}, semVolta},
      {"terceiro processo alem do arquivo", {OP(108, Word(3))},
       {Ordem(), Erro(terceiro + "Não foi possível ler o processo!"), Erro(terceiro + "Processo não informado!"),
        Erro(terceiro + "Situação inválida!")}},
      {"recurso de marco", {{Arquivo("PPPR", kMesMarco2010), 128, processoMarco, 56, Long(1)},
                            {Arquivo("PPPR", kMesMarco2010), 128, processoMarco, 76, Word(1)},
                            {Arquivo("PPRP", kMesMarco2010), 64, 1, 0, std::string(37, '\0') + Byte(1) + std::string(26, '\0')}},
       {{0, "Registro: 0310-" + Maio(opMarco_).substr(5)}, Erro(marco + "Recurso não informado!")}},
      // The month whose files cannot all be opened says so at once; the next month is walked.
      {"arquivo de marco desalinhado", {{Arquivo("PPRP", kMesMarco2010), 64, 1, 0, Byte(1)}, OP(0, Long(0))},
       {Erro("Arquivo PPRP0310.DAT desalinhado!"), Ordem(), Erro("Número OP contém valor zero!")}},
  };
  RodaCasos(casos);
}

// The walk runs from 01/1927 to 12/2026 and opens only the months whose order file exists.
TEST_F(CPPCheckOPHost, TheFirstAndLastMonthsAreWalkedAndNoOtherMonthGetsFiles) {
  // Two records of 256 bytes: record 0 all zeros, then an order with only its deletion byte set
  // (171 + 1 + 84 = 256). Being deleted, it adds to the progress but prints nothing.
  const std::string excluida = std::string(256, '\0') + std::string(171, '\0') + Byte(1) + std::string(84, '\0');
  // The two-digit years sit at the turn of the century window: 27 is 1927 and 26 is 2026.
  for (const char* arquivo : {"PPOP0127.DAT", "PPOP1226.DAT"}) empresa_.Escreve(arquivo, excluida);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // The clean company's 15 plus one for each of the two deleted orders.
  EXPECT_EQ(Progresso(), (1 + 1 + 1) + (1 + 2 + 5 + 1 + 2) + 1 + 2);
  for (const auto& [nome, bytes] : Arquivos()) {
    // A month file: one of the check's prefixes, the month code, ".DAT".
    const std::string prefixo = nome.substr(0, 4), mes = nome.substr(4, 4);
    // Skips files that do not belong to a month. The spaces in the list keep the end of one prefix
    // and the start of the next from matching as a prefix of their own.
    if (nome.size() != 12 || mes.find_first_not_of("0123456789") != std::string::npos ||
        std::string("PPOP PPPR PPMT PPRP PPIT PPAS PPIP PPPE PPRA PPIE PPIN PPEE").find(prefixo) == std::string::npos)
      continue;
    // Two months come from the fixture and two from the order files written above.
    EXPECT_TRUE(mes == "0127" || mes == "1226" || mes == "0310" || mes == "0524") << nome;
  }
  // Only the order file of 12/2026 was written, so this one was made when the month was opened. It
  // also shows that the loop above had new month files to look at.
  EXPECT_TRUE(Arquivos().count("PPPR1226.DAT"));
}

// A repair zeros the record zeros of the month files and changes nothing else.
TEST_F(CPPCheckOPHost, ARepairZerosTheMonthFilesRecordZerosAlone) {
  // Copied before the damage, so the final comparison demands that the repaired bytes are zero
  // again.
  const auto limpo = Arquivos();
  // The damaged bytes lie at different places of record 0, up to the last one of a 64-byte record,
  // so testing only its start would not be enough.
  EscreveByte(Arquivo("PPMT", kMesMarco2010), 0, 1);
  EscreveByte(kOPMaio, 5, 1);
  EscreveByte(Arquivo("PPEE", kMesAtual), 63, 1);
  // Repair does not silence the report: the lines are printed in the same run that zeros the
  // records, March before May and the issued labels last.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun({{kTitulo, Erros({"Registro zero do arquivo PPMT0310.DAT contém informações!",
                                                      "Registro zero do arquivo PPOP0524.DAT contém informações!",
                                                      "Registro zero do arquivo PPEE0524.DAT contém informações!"})}}));
  EsperaSemMudanca(limpo, Arquivos());
}
