// The technical-sheet check over the fixture company: damage written as bytes at the records'
// offsets; the lines of a sheet follow its "Registro: %i" line, each child's with its whole path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksFichas.h"

namespace {

// Damages the technical-sheet files of a fixture company byte by byte, runs the checks and
// compares the sheet check's report with the expected lines. A case from Casos pairs its writes
// with the lines they must cause; Escreve turns record and field offset into a file position, and
// LinhasDaFicha cuts the sheet check's part out of host_.linhas after a run. The write builders
// and the path builders take their record numbers from the same fixture members, so a damaged
// record and its expected path stay in step. Cases share one set of files, which is put back from
// a snapshot between them.
constexpr const char* kCabecalho = "PPFTCABE.DAT";
constexpr const char* kProcesso = "PPFTPROC.DAT";
constexpr const char* kProduto = "PPFTPROD.DAT";
constexpr const char* kTolerancia = "PPFTPTLR.DAT";
constexpr const char* kImagem = "PPFTPPFT.DAT";
constexpr const char* kGradeInsumo = "PPFTGRPR.DAT";
constexpr const char* kEtiqueta = "PPFTETQT.DAT";
constexpr const char* kTitulo = "F I C H A S  T É C N I C A S";

// The fixed-record files in opening order with their record lengths.
const std::pair<const char*, size_t> kFixos[] = {{kCabecalho, 64}, {kProcesso, 88}, {kProduto, 64},
                                                 {kTolerancia, 128}, {kImagem, 16}, {kGradeInsumo, 32},
                                                 {kEtiqueta, 64}};

// The count constructor keeps a zero value as one real byte, which the writes that blank a
// description's first character need.
std::string U8(uint8_t v) { return std::string(1, static_cast<char>(v)); }
// Low byte first: 999 is 0x03E7 and becomes E7 03. The braces build the string from two
// characters, so zero bytes are kept.
std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low word first: 100000 is 0x000186A0 and becomes A0 86 01 00.
std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16)); }
// Takes a signed value so that -1 can be written as eight FF bytes, the negative amount used by
// the cases.
std::string U64(int64_t v) {
  // The upper half is shifted out of the unsigned form, so no sign bits are involved in the shift.
  return U32(static_cast<uint32_t>(v)) + U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

// Looks the length up by the text of the file name; a file needs an entry in kFixos before Escreve
// can address its records.
size_t TamanhoRegistro(const std::string& arquivo) {
  for (const auto& [nome, tamanho] : kFixos)
    if (arquivo == nome) return tamanho;
  // With length 0 the record number drops out of Escreve's product, and a write would land at the
  // bare field offset inside record zero.
  return 0;
}

// Bytes over one field of one record.
struct Escrita {
  std::string arquivo;
  // Counted from 0, where record 0 is the one at the very start of the file.
  uint32_t registro;
  // Byte offset of the field inside its record, not inside the file.
  size_t deslocamento;
  std::string bytes;
};

// The writes of one case are applied together before a single run. An empty linhas means that the
// check must stay silent despite the damage.
struct CasoFicha {
  std::string nome;
  std::vector<Escrita> escritas;
  std::vector<LinhaCheck> linhas;  // after the check's header
};

class CPPCheckFichaTecnicaHost : public EmpresaChecksFichas {
 protected:
  void Escreve(const Escrita& e) {
    // For the 88-byte process file, field 36 of record 2 would lie at 2 * 88 + 36 = 212.
    EscreveBytes(e.arquivo, e.registro * TamanhoRegistro(e.arquivo) + e.deslocamento, e.bytes);
  }
  // What the sheet check sent after its header, up to the next check's header.
  std::vector<LinhaCheck> LinhasDaFicha() const {
    const std::vector<LinhaCheck> cabecalho = Cabecalho(kTitulo);
    // The header is matched as a whole sequence of lines, because its first line also opens the
    // other checks' headers and would not tell them apart.
    auto inicio = std::search(host_.linhas.begin(), host_.linhas.end(), cabecalho.begin(), cabecalho.end());
    // Without this expectation a check that did not run would give an empty list and pass for a
    // silent one.
    EXPECT_NE(inicio, host_.linhas.end()) << "the check did not run";
    if (inicio == host_.linhas.end()) return {};
    // Steps over the check's own header, so that the search for the next header's first line below
    // does not stop at this one.
    inicio += static_cast<std::ptrdiff_t>(cabecalho.size());
    // If no other header follows, the find returns the end and the rest of the run's lines belong
    // to this check.
    return {inicio, std::find(inicio, host_.linhas.end(), cabecalho.front())};
  }
  // A sheet's identity line and its lines (UTF-8).
  static std::vector<LinhaCheck> Ficha(const std::string& identidade, const std::vector<std::string>& linhas) {
    // The identity line goes out with 0 and the lines under it with 2. Both are converted to ANSI
    // because that is the form in which the host's lines are compared.
    std::vector<LinhaCheck> todas = {{0, AnsiFromUtf8(identidade)}};
    for (const std::string& linha : linhas) todas.push_back({2, AnsiFromUtf8(linha)});
    return todas;
  }

  // The number is the one Cab damages, so header cases and their identity line speak of the same
  // sheet.
  std::string Registro() const { return "Registro: " + std::to_string(fichaProduto_); }
  std::string Processo(uint32_t processo) const { return Registro() + " -> Processo: " + std::to_string(processo); }
  std::string Corte() const { return Processo(processoCorte_); }
  // Builds on Corte, since the damaged input belongs to that process; Grade in turn builds on this
  // path.
  std::string Insumo() const { return Corte() + " -> Produto: " + std::to_string(insumo_); }
  std::string Grade() const { return Insumo() + " -> Grade: " + std::to_string(grade_); }
  // Tolerances hang from the process itself, beside its inputs, so no product appears in the path;
  // images and labels follow the same form.
  std::string Tolerancia() const { return Corte() + " -> Tolerância: " + std::to_string(tolerancia_); }
  std::string Imagem() const { return Corte() + " -> Imagem: " + std::to_string(imagem_); }
  std::string Etiqueta() const { return Corte() + " -> Etiqueta: " + std::to_string(etiqueta_); }

  Escrita Cab(size_t deslocamento, const std::string& bytes) const {
    return {kCabecalho, static_cast<uint32_t>(fichaProduto_), deslocamento, bytes};
  }
  // Aims at the same process as Corte. Cases on the assembly process spell out their Escrita
  // instead.
  Escrita Proc(size_t deslocamento, const std::string& bytes) const {
    return {kProcesso, processoCorte_, deslocamento, bytes};
  }
  Escrita Ins(size_t deslocamento, const std::string& bytes) const { return {kProduto, insumo_, deslocamento, bytes}; }
  Escrita Gra(size_t deslocamento, const std::string& bytes) const { return {kGradeInsumo, grade_, deslocamento, bytes}; }
  // A 52-character description covers bytes 16 to 67 and leaves no closing zero in its field, yet
  // it counts as filled in; a zero in byte 16 makes it missing.
  Escrita Tol(size_t deslocamento, const std::string& bytes) const {
    return {kTolerancia, tolerancia_, deslocamento, bytes};
  }
  Escrita Img(size_t deslocamento, const std::string& bytes) const { return {kImagem, imagem_, deslocamento, bytes}; }
  Escrita Etq(size_t deslocamento, const std::string& bytes) const {
    return {kEtiqueta, etiqueta_, deslocamento, bytes};
  }

  // One case per rule, path and edge of the sheet's levels.
  std::vector<CasoFicha> Casos() const {
    // Header byte 23 is the deletion flag. With 1 the sheet is silent even with a bad active flag,
    // 3 decimals and no flow. With 2 the flag itself is reported, while the unknown product, flow,
    // branch and project written beside it give no lines.
    const std::string r = Registro();
    // Joins path and message for a single line: em(Corte(), "x") expects the identity line and
    // then "Registro: N -> Processo: M - x".
    auto em = [&](const std::string& contexto, const char* linha) { return Ficha(r, {contexto + " - " + linha}); };
    // Takes the lines whole, for header messages, which carry no path, and for cases with several
    // lines, whose order is compared too.
    auto so = [&](std::vector<std::string> linhas) { return Ficha(r, linhas); };
    // The reference cases pair a first record number with a count: both zero is silent, one zero
    // without the other gives a single line and the children are not visited. A product's grid
    // adds a third field, the word at 48, which must be cleared together with the number at 50 and
    // the count at 54 to mean no grid.
    const std::string montagem = Processo(processoMontagem_);
    // The clean sheet has two processes, so a first process of 50 is expected to report 50 and 51.
    // Each unreadable record is then tested as zeros, which adds "Processo não informado!". A
    // first process of 0xFFFFFFFF prints as -1 and its successor as 0, but that one must also be
    // reported unreadable instead of being served from record zero.
    return {
        // The header.
        {"deleted with garbage is silent", {Cab(23, U8(1)), Cab(22, "X"), Cab(24, U8(3)), Cab(4, U32(0))}, {}},
        {"deletion 2 dispenses the references",
         {Cab(23, U8(2)), Cab(0, U32(999)), Cab(4, U32(999)), Cab(12, U16(99)), Cab(58, U32(999))},
         so({"Flag de exclusão - inválido!"})},
        {"kind X", {Cab(25, "X")}, so({"Tipo produto/serviço inválido!"})},
        {"product of others", {Cab(0, U32(kInsumoDeTerceiros)), Cab(14, U16(0))},
         so({"Produto não é próprio! {30 0 0 0}"})},
        {"unknown grid item", {Cab(14, U16(9))}, so({"Não foi possível ler o produto! {10 9 0 0}"})},
        {"no product", {Cab(0, U32(0))}, so({"Produto/Serviço não informado!"})},
        {"no flow", {Cab(4, U32(0))}, so({"Fluxo não informado!"})},
        {"unknown flow", {Cab(4, U32(999))}, so({"Não foi possível ler o fluxo de processos! Registro 999"})},
        {"no branch", {Cab(12, U16(0))}, so({"Filial não informada!"})},
        {"unknown branch", {Cab(12, U16(99))}, so({"Não foi possível ler a filial! Registro 99"})},
        {"unknown project", {Cab(58, U32(999))}, so({"Não foi possível ler a projeto! Registro 999"})},
        {"no project", {Cab(58, U32(0))}, {}},
        {"reference date", {Cab(62, U16(1))}, so({"Data de referência inválida!"})},
        {"active X", {Cab(22, "X")}, so({"Indicador de ativo/inativo inválido!"})},
        {"filler", {Cab(57, U8(1))}, so({"cFiller contém informações!"})},
        {"3 decimals", {Cab(24, U8(3))}, so({"Quantidade de decimais inválida!"})},
        {"8 decimals", {Cab(24, U8(8))}, {}},
        {"2 decimals", {Cab(24, U8(2))}, {}},
        {"first process 0 with count 3", {Cab(8, U32(0)), Cab(20, U16(3))}, so({"Não existem processos vinculados!"})},
        {"first process 5 with count 0", {Cab(8, U32(5)), Cab(20, U16(0))}, so({"Não existem processos vinculados!"})},
        {"processes past the end are read as zeros",
         {Cab(8, U32(50))},
         so({Processo(50) + " - Não foi possível ler o processo!", Processo(50) + " - Processo não informado!",
             Processo(51) + " - Não foi possível ler o processo!", Processo(51) + " - Processo não informado!"})},
        {"process numbers do not wrap",
         {Cab(8, U32(0xFFFFFFFF))},
         so({r + " -> Processo: -1 - Não foi possível ler o processo!", r + " -> Processo: -1 - Processo não informado!",
             r + " -> Processo: 0 - Não foi possível ler o processo!", r + " -> Processo: 0 - Processo não informado!"})},
        // A process.
        {"no process", {Proc(36, U32(0))}, em(Corte(), "Processo não informado!")},
        {"unknown process", {Proc(36, U32(999))}, em(Corte(), "Não foi possível ler o processo! Registro 999")},
        {"costs in order",
         {Proc(0, U64(-1)), Proc(8, U64(-1)), Proc(24, U64(-1))},
         so({Corte() + " - Custo processo contém valor negativo!",
             Corte() + " - Capacidade produtiva contém valor negativo!",
             Corte() + " - Custo terceirização contém valor negativo!"})},
        {"gross weight 2", {Proc(66, U8(2))}, em(Corte(), "Apontar peso bruto - inválido!")},
        {"process filler", {Proc(87, U8(1))}, em(Corte(), "cFiller contém informações!")},
        {"detail past the end", {Proc(32, U32(100000))}, em(Corte(), "Detalhamento não foi lido!")},
        {"untested bytes", {Proc(16, U64(-1)), Proc(56, U16(0xFFFF))}, {}},
        {"product 9 with 0 products",
         {{kProcesso, processoMontagem_, 40, U32(9)}, {kProcesso, processoMontagem_, 58, U16(0)}},
         so({montagem + " - Referência inválida para os produtos do processo!"})},
        {"no products", {{kProcesso, processoMontagem_, 40, U32(0)}, {kProcesso, processoMontagem_, 58, U16(0)}}, {}},
        {"tolerances without first", {Proc(44, U32(0))},
         so({Corte() + " - Referência inválida para os intervalos de tolerância!"})},
        {"labels without count", {Proc(62, U16(0))}, so({Corte() + " - Referência inválida para as etiquetas!"})},
        {"images without first", {Proc(52, U32(0))}, so({Corte() + " - Referência inválida para as imagens!"})},
        // An input product.
        {"input quantity", {Ins(0, U64(-1))}, em(Insumo(), "Quantidade contém valor negativo!")},
        {"unit value", {Ins(56, U64(-1))}, em(Insumo(), "Valor unitário contém valor negativo!")},
        {"unknown input", {Ins(8, U32(999))}, em(Insumo(), "Não foi possível ler o produto! {999 0 0 0}")},
        {"no input", {Ins(8, U32(0))}, em(Insumo(), "Produto não informado!")},
        {"change flag 2", {Ins(22, U8(2))}, em(Insumo(), "Flag permite alterar - inválido!")},
        {"input filler", {Ins(47, U8(1))}, em(Insumo(), "cFiller contém informações!")},
        {"no location", {Ins(18, U16(0))}, em(Insumo(), "Local não informado!")},
        {"unknown location", {Ins(18, U16(9))}, em(Insumo(), "Não foi possível ler o local! Registro 9")},
        {"grid word 0 with lines set", {Ins(48, U16(0))},
         so({Insumo() + " - Referência inválida para as grades dos produtos!"})},
        {"grid lines without first", {Ins(50, U32(0))},
         so({Insumo() + " - Referência inválida para as grades dos produtos!"})},
        {"no grid at all", {Ins(48, U16(0)), Ins(50, U32(0)), Ins(54, U16(0))}, {}},
        // A grid line: its whole path.
        {"grid quantity", {Gra(0, U64(-1))}, em(Grade(), "Quantidade contém valor negativo!")},
        {"grid item 0", {Gra(8, U16(0))}, em(Grade(), "Referência para o item de grade do produto contém valor zero!")},
        {"unsigned grid words", {Gra(8, U16(0xFFFF)), Gra(10, U16(0xFFFF)), Gra(12, U16(0x8000))}, {}},
        {"grid filler", {Gra(31, U8(1))}, em(Grade(), "cFiller contém informações!")},
        // A tolerance.
        {"minimum 0", {Tol(0, U64(0))}, em(Tolerancia(), "Quantidede mínima contém valor zero!")},
        {"maximum negative", {Tol(8, U64(-1))}, em(Tolerancia(), "Quantidade máxima contém valor negativo!")},
        {"no description", {Tol(16, U8(0))}, em(Tolerancia(), "Descrição não informado(a)!")},
        {"description filling its field", {Tol(16, std::string(52, 'D'))}, {}},
        {"tolerance filler", {Tol(127, U8(1))}, em(Tolerancia(), "cFiller contém informações!")},
        // An image.
        {"no internal name", {Img(0, U32(0))}, em(Imagem(), "Nome interno não informado!")},
        {"external name past the end", {Img(4, U32(100000))}, em(Imagem(), "Nome externo não foi lido!")},
        {"export flag 2", {Img(8, U8(2))}, em(Imagem(), "Flag de exportação para OP - inválido!")},
        {"image filler", {Img(15, U8(1))}, em(Imagem(), "cFiller contém informações!")},
        // A label.
        {"no layout", {Etq(0, U32(0))}, em(Etiqueta(), "Leiaute não informado!")},
        {"label quantity 0", {Etq(4, U16(0))}, em(Etiqueta(), "Quantidade contém valor zero!")},
        {"label quantity 0x8000", {Etq(4, U16(0x8000))}, {}},
        {"no label description", {Etq(6, U8(0))}, em(Etiqueta(), "Descrição não informado(a)!")},
        {"label filler", {Etq(63, U8(1))}, em(Etiqueta(), "cFiller contém informações!")},
        // The service's sheet.
        {"unknown service", {{kCabecalho, static_cast<uint32_t>(fichaServico_), 0, U32(99)}},
         Ficha("Registro: " + std::to_string(fichaServico_), {"Não foi possível ler o serviço! {99}"})},
    };
  }
};

}  // namespace

TEST_F(CPPCheckFichaTecnicaHost, TheCleanSheetsAreSilent) {
  EXPECT_EQ(Roda(), 0);
  EXPECT_TRUE(LinhasDaFicha().empty());
}

TEST_F(CPPCheckFichaTecnicaHost, EachDamageGivesItsLinesUnderItsPath) {
  // The snapshot is taken before the first write, so each case starts from undamaged files.
  const auto limpo = Arquivos();
  for (const CasoFicha& caso : Casos()) {
    SCOPED_TRACE(caso.nome);
    for (const Escrita& escrita : caso.escritas) Escreve(escrita);
    // A run that finds faults still returns 0; they show in the host's lines alone.
    EXPECT_EQ(Roda(), 0);
    EXPECT_EQ(LinhasDaFicha(), caso.linhas);
    // Without this the damage of one case would add its lines to the next.
    empresa_.Restaura(limpo);
  }
}

// Header, then per process its own lines, its inputs each followed by its grid lines, its
// tolerances, images and labels; the next process after.
TEST_F(CPPCheckFichaTecnicaHost, OneSheetsLinesGoOutTogetherDepthFirst) {
  // The writes run roughly from the deepest records up to the header, against the expected order,
  // so the order of the lines must come from the check's walk.
  for (const Escrita& e : {Etq(63, U8(1)), Img(15, U8(1)), Tol(127, U8(1)), Gra(31, U8(1)), Ins(47, U8(1)),
                           Proc(87, U8(1)), Cab(57, U8(1)), Escrita{kProcesso, processoMontagem_, 66, U8(2)}})
    Escreve(e);
  EXPECT_EQ(Roda(), 0);
  const std::string filler = " - cFiller contém informações!";
  // The header's message stands without a path. The assembly process gets a different fault, and
  // its line must come after the whole subtree of the first process.
  EXPECT_EQ(LinhasDaFicha(),
            Ficha(Registro(), {"cFiller contém informações!", Corte() + filler, Insumo() + filler, Grade() + filler,
                               Tolerancia() + filler, Imagem() + filler, Etiqueta() + filler,
                               Processo(processoMontagem_) + " - Apontar peso bruto - inválido!"}));
}

// Once per header record, deleted ones too, and once per child visited.
TEST_F(CPPCheckFichaTecnicaHost, ProgressCountsEverySheetAndEveryChild) {
  EXPECT_EQ(Roda(), 0);
  // Counts the whole run, other checks included, so the test below compares two runs instead of
  // naming a total.
  const int limpo = host_.progresso;
  // Marks both sheets as deleted. Their own counts stay in both totals and cancel out, which
  // leaves just the children's: 3 + 3 + 2 + 1 + 1 + 1 = 11.
  EscreveByte(kCabecalho, 64 * fichaProduto_ + 23, 1);
  EscreveByte(kCabecalho, 64 * fichaServico_ + 23, 1);
  EXPECT_EQ(Roda(), 0);
  EXPECT_TRUE(LinhasDaFicha().empty());
  // 3 processes, 3 inputs, 2 grid lines, a tolerance, an image and a label.
  EXPECT_EQ(limpo - host_.progresso, 11);
}

TEST_F(CPPCheckFichaTecnicaHost, RepairZeroesEachRecordZeroAndNothingElse) {
  // Dirties the last byte of record zero in each file, such as byte 63 of a 64-byte record, so a
  // test or repair that stopped short of the record's end would show.
  for (const auto& [nome, tamanho] : kFixos) EscreveByte(nome, tamanho - 1, 7);
  // Taken after the damage, as the state that a run without repair must leave.
  const auto danificado = Arquivos();
  std::vector<LinhaCheck> linhas;
  for (const auto& [nome, tamanho] : kFixos)
    linhas.push_back({2, "Registro zero do arquivo " + std::string(nome) + " contém informações!"_ansi});

  EXPECT_EQ(Roda(), 0);
  // The lines come in the order of kFixos and without an identity line, since record zero belongs
  // to no sheet.
  EXPECT_EQ(LinhasDaFicha(), linhas);
  SCOPED_TRACE("nothing is repaired without reparar");
  EsperaSemMudanca(danificado, Arquivos());

  EXPECT_EQ(Roda(true), 0);
  // The repairing run still reports what it found before zeroing it.
  EXPECT_EQ(LinhasDaFicha(), linhas);
  auto esperado = danificado;
  // The other bytes of record zero were not touched by the test, so clearing this one gives the
  // full expected content.
  for (const auto& [nome, tamanho] : kFixos) esperado[nome][tamanho - 1] = '\0';
  EsperaSemMudanca(esperado, Arquivos());
  // A further run without repair shows that the cleared records no longer give lines.
  EXPECT_EQ(Roda(), 0);
  EXPECT_TRUE(LinhasDaFicha().empty());
}
