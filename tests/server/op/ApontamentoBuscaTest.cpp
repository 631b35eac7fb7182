// The report queries of the order handler over a month written byte by byte (PeriodosOP.h lays
// out orders and reports with their lists; the fields it leaves out are put in at hand-written
// offsets): the report keys chosen by a filter, the report lists by read kind, the resource
// summaries, the reports that held a resource in a time window, and batch tracing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "platform/com/taskmem.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/support/CamposTeste.h"

using namespace TesteOP;

namespace {

// Month numbers run on by one, so kMes - 1 is the month just before. Both months are written with
// records numbered from 1, and the month inside a key is what tells them apart.
constexpr uint16_t kAbril = kMes - 1;  // 04/2024, before the open period
uint16_t Maio(int d) { return Dia(d, 5, 2024); }

// Orders and reports of May, by record number.
constexpr uint32_t kOP1 = 1;  // branch 1, product 1 grade 1-2, flow 11, project 21, the test's order type
constexpr uint32_t kOP2 = 2;  // branch 2, a service, flow 12, project 22, order type 99
constexpr uint32_t kA1 = 1;   // OP1, P0, internal: every list, resources, supplements 31-33
constexpr uint32_t kA2 = 2;   // OP1, P1, outsourced, one return
constexpr uint32_t kA3 = 3;   // OP2, P0, internal, entry left for later (kind 4)
constexpr uint32_t kA4 = 4;   // OP1, P0, removed, its resource in the window of A1
constexpr uint32_t kA5 = 5;   // OP1, P0, internal, the typed resource twice

// Takes over the array the handler allocated: copies the keys, frees the block with CoTaskMemFree
// and clears the struct, so that neither the pointer nor the count can be used again. An empty
// answer works too, because a null pointer plus 0 gives an empty range and CoTaskMemFree accepts
// null.
std::vector<uint32_t> Toma(_REG_VARMO_PONTEIROS_ULONGPS& lista) {
  std::vector<uint32_t> chaves(lista.plPonteiro, lista.plPonteiro + lista.lQtd);
  CoTaskMemFree(lista.plPonteiro);
  lista = {};
  return chaves;
}

// Turns record numbers into the keys the handler answers with. A key carries the record number
// above its low 12 bits and the month below them, so the order given here is also the order in
// which the keys are expected.
std::vector<uint32_t> Chaves(std::initializer_list<uint32_t> registros, uint16_t mes = kMes) {
  std::vector<uint32_t> chaves;
  for (uint32_t registro : registros) chaves.push_back(Chave(registro, mes));
  return chaves;
}

// Builds a search entry with nothing set but the batch name and, if given, the product. The zeroed
// rest matters: unless only identical entries are asked for, a field left at zero is not compared.
_REG_PP_ENTRADA_PRODUCAOPS Entrada(const char* lote, uint32_t produto = 0) {
  _REG_PP_ENTRADA_PRODUCAOPS entrada{};
  Texto(entrada.regLote.cNumeroLote, lote);
  entrada.regPosicaoProduto.lPonteiroProduto = produto;
  return entrada;
}

// The fixture writes the month once for each test. Its wrappers run a query, check its code, free
// what it allocated and return plain vectors, so a test compares keys without handling task
// memory.
class ApontamentoBusca : public EmpresaOPFamilia {
 public:
  // Named by the tables of cases.
  static constexpr uint32_t kTipoRecurso = 5;
  // Public, because the lambdas in the case tables reach the fixture through a reference to this
  // class, while each test body belongs to a derived class, which may not use protected members
  // that way.
  int32_t P0() const { return processos_[0]; }
  int32_t P1() const { return processos_[1]; }
  // Keys given by the servers when the records are stored, so they are known only at run time.
  // GravaMes writes them into the reports and must therefore run after CadastraRecursoEOperacoes.
  int32_t recursoTipado_ = 0, operacaoO_ = 0, operacaoS_ = 0;

 protected:
  void SetUp() override {
    EmpresaOPFamilia::SetUp();
    // A failed ASSERT only leaves the function it stands in. Without this check, and the one after
    // the next step, the set-up would go on with keys that are still 0.
    if (HasFatalFailure()) return;
    CadastraRecursoEOperacoes();
    if (HasFatalFailure()) return;
    GravaMes();
  }

  void CadastraRecursoEOperacoes() {
    CPPServidorRecursos recursos;
    ASSERT_EQ(recursos.Inicializa(Sessao(), 0), S_OK);
    _REG_PP_RECURSOPS recurso{};
    Texto(recurso.szCodigo, "MAQ02");
    Texto(recurso.szDescricao, "MAQUINA 2");
    recurso.cAtivo = 1;
    recurso.usPonteiroFilial = kFilial;
    // The type is what separates this resource from recurso_, whose summaries show type 0. The
    // filter by resource type relies on that difference.
    recurso.ulPonteiroTipoRecurso = kTipoRecurso;
    ASSERT_EQ(recursos.Grava(0, recurso, &recursoTipado_), S_OK);
    CPPServidorOperacaoProducao operacoes;
    ASSERT_EQ(operacoes.Inicializa(Sessao(), 0), S_OK);
    // One operation of kind O and one of kind S. A1's resource gets both, so a single report
    // yields two summaries that the filter by operation kind can tell apart.
    const struct {
      const char* codigo;
      char tipo;
      int32_t* ponteiro;
    } novas[] = {{"OPERAR", 'O', &operacaoO_}, {"SERVIR", 'S', &operacaoS_}};
    for (const auto& nova : novas) {
      _REG_VARMO_OPERACAO_PRODUCAOPS operacao{};
      Texto(operacao.szCodigo, nova.codigo);
      Texto(operacao.szDescricao, nova.codigo);
      operacao.cAtivo = 1;
      operacao.cTipoOperacao = static_cast<uint8_t>(nova.tipo);
      ASSERT_EQ(operacoes.Grava(0, operacao, nova.ponteiro), S_OK);
    }
  }

  // Writes May through MesOP and then patches, at fixed offsets, the fields that MesOP leaves out.
  void GravaMes();
  // The report list (PPRA) of process record `processo` of the month: the reports as a handler's
  // recording would have listed them, which a search of one order reads instead of the month.
  void ListaApontamentos(uint32_t processo, std::initializer_list<uint32_t> apontamentos, uint16_t mes = kMes) {
    // Keeps the number of the first record appended. Record numbers start at 1, so 0 can stand for
    // "none yet".
    uint32_t primeiro = 0;
    for (uint32_t apontamento : apontamentos) {
      const uint32_t registro = Anexa("PPRA", 4, U32(apontamento), mes);
      if (!primeiro) primeiro = registro;
    }
    // The process record holds only the first list record and a count, so the list must be one
    // unbroken run. For process 1 with reports 1, 4 and 5, three records are appended in a row,
    // the first one's number goes to offset 68 and the count 3 to offset 82.
    Altera("PPPR", 128, processo, 68, U32(primeiro), mes);
    Altera("PPPR", 128, processo, 82, U16(static_cast<uint16_t>(apontamentos.size())), mes);
  }
  // April, before the open period: order 1 (branch 1) and one report of it, with recurso_ from
  // 30/04 to 08/05 and a consumption of batch LOTE-D.
  void GravaAbril();

  // The keys of BuscaPonteirosApontamento, freed.
  std::vector<uint32_t> BuscaPonteiros(const _REG_VARMO_FILTRO_APONTAMENTOPS& filtro) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    EXPECT_EQ(op_.BuscaPonteirosApontamento(filtro, &lista, nullptr), S_OK);
    // An empty answer must come with a null pointer and not with a zero-length block, which a
    // caller who looks only at the count would leak.
    if (lista.lQtd == 0) {
      EXPECT_EQ(lista.plPonteiro, nullptr);
    }
    return Toma(lista);
  }
  // The report keys of BuscaApontamentos (stored filter), freed.
  std::vector<uint32_t> BuscaLista(uint16_t usTipoLeitura = 0) {
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    EXPECT_EQ(op_.BuscaApontamentos(&lista, nullptr, usTipoLeitura), S_OK);
    std::vector<uint32_t> chaves;
    for (int32_t i = 0; i < lista.lQuantidade; ++i) {
      chaves.push_back(lista.pregApontamentos[i].lPonteiroApontamento);
      // Two levels of ownership: first the lists inside each report are released, then the array
      // that holds the reports. Freeing the array first would lose the pointers to the inner
      // lists.
      LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
    }
    CoTaskMemFree(lista.pregApontamentos);
    return chaves;
  }
  std::vector<uint32_t> Geradoras(const _REG_PP_ENTRADA_PRODUCAOPS& entrada) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    EXPECT_EQ(op_.BuscaOPGeradoraDaEntrada(entrada, &lista), S_OK);
    if (lista.lQtd == 0) {
      EXPECT_EQ(lista.plPonteiro, nullptr);
    }
    return Toma(lista);
  }
  std::vector<uint32_t> Consumidoras(const _REG_PP_ENTRADA_PRODUCAOPS& entrada) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    EXPECT_EQ(op_.BuscaOPConsumidoraInsumo(entrada, &lista), S_OK);
    return Toma(lista);
  }
  std::vector<uint32_t> NoPeriodo(int32_t recurso, uint16_t dataInicio, uint16_t horaInicio, uint16_t dataFim,
                                  uint16_t horaFim) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    // Times are minutes since midnight, so 1020 is 17:00. The values are placed by position:
    // resource, first date and time, last date and time.
    const _REG_PP_DISPONIBILIDADE_RECURSOPS periodo{static_cast<uint32_t>(recurso), dataInicio, horaInicio, dataFim,
                                                    horaFim};
    EXPECT_EQ(op_.BuscaApontamentosRecursoPeriodo(periodo, &lista), S_OK);
    return Toma(lista);
  }
};

// The order of the steps is fixed: the records are built in memory, Grava writes the files, and
// only then can Altera and Anexa work on them. Each ASSERT on a returned number ties the record to
// its constant, so adding an order or a report in between fails here and not later in some query.
void ApontamentoBusca::GravaMes() {
  MesOP mes(kMes);
  OrdemTeste produto;
  produto.fluxo = 11;
  produto.colecao = 21;
  produto.produto = kProdutoFabricado;
  produto.grade = {1, 2, 0};
  // Two steps with one process each. They become process records 1 and 2, and the service order's
  // single step becomes record 3; the report lists further down rely on these numbers.
  produto.processos = {{P0()}, {P1()}};
  ASSERT_EQ(mes.Ordem(produto), kOP1);
  OrdemTeste servico;
  servico.fluxo = 12;
  servico.colecao = 22;
  servico.tipo = 'S';
  servico.produto = kProdutoTerceiros;
  servico.processos = {{P0()}};
  ASSERT_EQ(mes.Ordem(servico), kOP2);

  // PPME: 1 A1's entry, 2 its scrap entry, 3 its consumption; 4 A2's return movement; 5 A3's
  // pending entry, 6 its consumption; 7 A5's entry; 8 (below) the scrap entry of A2's return.
  // PPAR: 1 A1's resource not reported, 2 A1's resource (PPAO 1 and 2), 3 A4's, 4 and 5 A5's (PPAO 3).
  const MovimentoTeste fabricado{kProdutoFabricado, {1, 2, 0}};
  const MovimentoTeste insumo{kProdutoInsumo, {}};
  ApontamentoTeste a1;
  // This resource goes to the list of resources not reported, which the reads count apart from the
  // reported ones and which gives no summary.
  a1.recursosNaoApontados = {recurso_};
  a1.recursos = {{recurso_, {static_cast<uint32_t>(operacaoO_), static_cast<uint32_t>(operacaoS_)}}};
  a1.entradas = {fabricado};
  a1.refugo = {fabricado};
  a1.estoque = {insumo};
  ASSERT_EQ(mes.Apontamento(a1), kA1);
  ApontamentoTeste a2;
  // One return holding one movement. The return's scrap entry is not built here; it is appended by
  // hand once the batches exist.
  a2.retornos = {{insumo}};
  ASSERT_EQ(mes.Apontamento(a2), kA2);
  ApontamentoTeste a3;
  a3.entradas = {fabricado};
  a3.estoque = {insumo};
  // Marks the entry as left for later. The entry exists and gets batch LOTE-A like A1's, so a
  // search for the maker of that batch has to skip it because of this mark alone.
  a3.entradaPendente = true;
  ASSERT_EQ(mes.Apontamento(a3), kA3);
  ApontamentoTeste a4;
  a4.excluido = true;
  // The removed report uses the same resource as A1 and later gets the same dates, so a query that
  // returns one without the other can only have told them apart by the removal.
  a4.recursos = {{recurso_, {}}};
  ASSERT_EQ(mes.Apontamento(a4), kA4);
  ApontamentoTeste a5;
  a5.entradas = {fabricado};
  // The same resource twice, the second time without operations: the window search must still give
  // one key, and the summaries must have one entry and not two.
  a5.recursos = {{recursoTipado_, {static_cast<uint32_t>(operacaoO_)}}, {recursoTipado_, {}}};
  ASSERT_EQ(mes.Apontamento(a5), kA5);
  // From here on the month is on disk. Later changes go straight to the files and the builder is
  // not used again.
  mes.Grava(empresa_);

  // Offset 44 of an order is its type and offset 116 its branch. The two orders differ in both, so
  // either filter can pick one of them alone.
  Altera("PPOP", 256, kOP1, 44, U32(static_cast<uint32_t>(tipoOP_)) );
  Altera("PPOP", 256, kOP1, 116, U16(1));
  Altera("PPOP", 256, kOP2, 44, U32(99));
  Altera("PPOP", 256, kOP2, 116, U16(2));

  // The header fields that the filters test, one row for each report: its order, its process, and
  // the dates of its beginning, end and recording.
  struct Cabecalho {
    uint32_t registro, op;
    int32_t processo;
    uint16_t inicio, fim, gravacao;
  };
  const Cabecalho cabecalhos[] = {{kA1, kOP1, P0(), Maio(8), Maio(9), Maio(10)},
                                  {kA2, kOP1, P1(), Maio(2), Maio(3), Maio(5)},
                                  {kA3, kOP2, P0(), Maio(19), Maio(20), Maio(20)},
                                  {kA4, kOP1, P0(), Maio(8), Maio(9), Maio(10)},
                                  {kA5, kOP1, P0(), Maio(12), Maio(12), Maio(12)}};
  for (const Cabecalho& c : cabecalhos) {
    Altera("PPAP", 200, c.registro, 80, U32(c.op));
    Altera("PPAP", 200, c.registro, 88, U32(static_cast<uint32_t>(c.processo)));
    // Five 16-bit values in a row from offset 144: first date, first time, last date, last time
    // and recording date. Every report thus runs from 08:00 (480) to 17:00 (1020) until A5 is
    // changed below.
    Altera("PPAP", 200, c.registro, 144, U16(c.inicio) + U16(480) + U16(c.fim) + U16(1020) + U16(c.gravacao));
    // The window search counts only reports with 'O' here, so every report gets it; one test later
    // overwrites A1's to make it drop out.
    Altera("PPAP", 200, c.registro, 173, U8('O'));
  }
  // PPPR 1 and 2 are OP1's P0 and P1, 3 is OP2's P0.
  ListaApontamentos(1, {kA1, kA4, kA5});
  ListaApontamentos(2, {kA2});
  ListaApontamentos(3, {kA3});
  // Starts two bytes further on, so the first date stays and three values change: A5 now runs on
  // 12/05 from 10:00 (600) to 11:40 (700). The recording date after them is untouched.
  Altera("PPAP", 200, kA5, 146, U16(600) + U16(Maio(12)) + U16(700));
  // Three 32-bit supplements from offset 100. They have different values so that a filter which
  // looked at the wrong one would be noticed.
  Altera("PPAP", 200, kA1, 100, U32(31) + U32(32) + U32(33));
  Altera("PPAP", 200, kA2, 175, U8(0));  // outsourced

  // Batches: 1 LOTE-A (made 01/05/2024, good until 01/05/2025, 365 days), 2 LOTE-B, 3 LOTE-C,
  // 4 LOTE-D, 5 LOTE-E. Entries of A1 and A5 and A3's pending entry: LOTE-A; A1's scrap: LOTE-B;
  // A2's return scrap: LOTE-C; A1's and A3's consumption: LOTE-D; A2's return movement: LOTE-E.
  const char* lotes[] = {"LOTE-A", "LOTE-B", "LOTE-C", "LOTE-D", "LOTE-E"};
  for (const char* lote : lotes) {
    // The name is padded with zeros to 56 bytes, and three 16-bit values follow: date made, expiry
    // date and number of days. That makes 56 + 6 = 62 bytes, the record length given to Anexa.
    std::string registro = std::string(lote) + std::string(56 - std::strlen(lote), '\0');
    Anexa("PPLT", 62, registro + U16(Maio(1)) + U16(Dia(1, 5, 2025)) + U16(365));
  }
  // Indexed by movement number, so element 0 is a filler. Movement 3, for example, takes batch 4,
  // which is LOTE-D. Offset 36 of a movement is the number of its batch record.
  const uint32_t loteDoMovimento[] = {0, 1, 2, 4, 5, 1, 4, 1};
  for (uint32_t m = 1; m <= 7; ++m) Altera("PPME", 104, m, 36, U32(loteDoMovimento[m]));
  std::string refugoRetorno(104, '\0');
  refugoRetorno.replace(36, 4, U32(3));
  refugoRetorno.replace(64, 4, U32(kProdutoFabricado));
  // The return is linked to this movement by its number, so the number is checked before it is
  // written into the PPRI record.
  ASSERT_EQ(Anexa("PPME", 104, refugoRetorno), 8u);
  Altera("PPRI", 90, 1, 20, U32(8));
  Altera("PPRI", 90, 1, 66, U8(1));

  // Operations: PPAO 1 (type O) 08/05 08:00 to 09/05 17:00 with a counter and a detail; PPAO 2
  // (type S) 09/05 with a quantity; PPAO 3 (A5, type O) 12/05 without entries.
  Altera("PPAO", 48, 1, 4, U32(1) + U32(0) + U32(0) + U32(1));
  // After the four date and time values, the bytes from offset 28 say what was reported: 28 the
  // counter, 29 the quantity, 31 the detail. The explicit length 4 is needed because the literal
  // contains zero bytes, at which a plain string would end.
  Altera("PPAO", 48, 1, 20, U16(Maio(8)) + U16(480) + U16(Maio(9)) + U16(1020) + std::string("\x01\x00\x00\x01", 4));
  // Offset 8 is the number of the quantity record, the first one of PPAQ. The counter's number is
  // at offset 4 and the detail's at 16, as set for operation 1.
  Altera("PPAO", 48, 2, 8, U32(1));
  Altera("PPAO", 48, 2, 20, U16(Maio(9)) + U16(480) + U16(Maio(9)) + U16(600) + std::string("\x00\x01", 2));
  Altera("PPAO", 48, 3, 20, U16(Maio(12)) + U16(600) + U16(Maio(12)) + U16(700));
  // Two 64-bit counter readings and 56 bytes of filling make the 72-byte record. The second
  // reading, 2500000, is the one the summary shows as the final counter.
  Anexa("PPAC", 72, Q(1000000) + Q(2500000) + std::string(56, '\0'));
  Anexa("PPAQ", 40, Q(75000) + std::string(32, '\0'));
  const std::string detalhe = "Troca de faca";
  // The text is stored with a 16-bit length in front and no closing zero. It comes after the two
  // bytes "QV", so it begins at offset 2.
  empresa_.Escreve(MesOP::Nome("PPIE", kMes), "QV" + U16(static_cast<uint16_t>(detalhe.size())) + detalhe);
  // The detail holds the position of its text in PPIE: 2, just past the two leading bytes.
  Anexa("PPAD", 24, U32(2) + std::string(20, '\0'));
}

// Reuses record number 1 for both the order and the report, as in May, so a query that compared
// record numbers without limiting the month would mix the two. It is called only by the tests that
// need a second month.
void ApontamentoBusca::GravaAbril() {
  MesOP abril(kAbril);
  OrdemTeste ordem;
  ordem.processos = {{P0()}};
  abril.Ordem(ordem);
  ApontamentoTeste apontamento;
  apontamento.recursos = {{recurso_, {}}};
  apontamento.estoque = {{kProdutoInsumo, {}}};
  abril.Apontamento(apontamento);
  abril.Grava(empresa_);
  Altera("PPOP", 256, 1, 116, U16(1), kAbril);
  Altera("PPAP", 200, 1, 80, U32(1), kAbril);
  ListaApontamentos(1, {1}, kAbril);
  // The resource is held from 30/04 08:00 to 08/05 08:00, so the report crosses into May and yet
  // ends before the windows that begin on 09/05.
  Altera("PPAP", 200, 1, 144, U16(Dia(30, 4, 2024)) + U16(480) + U16(Maio(8)) + U16(480), kAbril);
  Altera("PPAP", 200, 1, 173, U8('O'), kAbril);
  // Same batch name as in May, with both dates and the number of days at zero: 6 + 50 + 6 = 62
  // bytes. A search by name alone finds it in both months.
  Anexa("PPLT", 62, "LOTE-D" + std::string(50, '\0') + std::string(6, '\0'), kAbril);
  Altera("PPME", 104, 1, 36, U32(1), kAbril);
}

// ---------------------------------------------------------------------------------------------------
// BuscaPonteirosApontamento

TEST_F(ApontamentoBusca, EachFilterFieldChoosesItsReportsAndARemovedReportNeverPasses) {
  using Filtro = _REG_VARMO_FILTRO_APONTAMENTOPS;
  // Each row changes an empty filter and names the records that must remain. The change is a plain
  // function pointer, so its lambda cannot capture; keys known only at run time come in through
  // the fixture parameter.
  const struct {
    const char* caso;
    void (*ajusta)(Filtro&, const ApontamentoBusca&);
    std::vector<uint32_t> registros;
  } casos[] = {
      {"none", [](Filtro&, const ApontamentoBusca&) {}, {kA1, kA2, kA3, kA5}},
      {"report key", [](Filtro& f, const ApontamentoBusca&) { f.ulChaveApontamento = Chave(kA2); }, {kA2}},
      {"removed report's key", [](Filtro& f, const ApontamentoBusca&) { f.ulChaveApontamento = Chave(kA4); }, {}},
      {"order", [](Filtro& f, const ApontamentoBusca&) { f.lChaveOP = Chave(kOP2); }, {kA3}},
      {"first order", [](Filtro& f, const ApontamentoBusca&) { f.ulChaveOPInicial = Chave(kOP2); }, {kA3}},
      {"last order", [](Filtro& f, const ApontamentoBusca&) { f.ulChaveOPFinal = Chave(kOP1); }, {kA1, kA2, kA5}},
      {"project", [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroProjeto = 22; }, {kA3}},
      {"products", [](Filtro& f, const ApontamentoBusca&) { f.cFiltroProdutoServico = 1; }, {kA1, kA2, kA5}},
      {"services", [](Filtro& f, const ApontamentoBusca&) { f.cFiltroProdutoServico = 2; }, {kA3}},
      {"products and services", [](Filtro& f, const ApontamentoBusca&) { f.cFiltroProdutoServico = 3; },
       {kA1, kA2, kA3, kA5}},
      {"product of its kind",
       [](Filtro& f, const ApontamentoBusca&) {
         // Product and grade items 1 and 2 are those of order 1, so its three reports that are not
         // removed pass. The kind set on the next line is needed: without it the product is not
         // looked at.
         f.regPosicaoProdutoServico = {kProdutoFabricado, 1, 2, 0};
         f.cTipoProdutoServico = 'P';
       },
       {kA1, kA2, kA5}},
      {"product, other grade item",
       [](Filtro& f, const ApontamentoBusca&) {
         // The second grade item is 3 while the order has 2. The product itself matches, so it is
         // the grade that turns the reports away.
         f.regPosicaoProdutoServico = {kProdutoFabricado, 0, 3, 0};
         f.cTipoProdutoServico = 'P';
       },
       {}},
      {"product as a service",
       [](Filtro& f, const ApontamentoBusca&) {
         // No grade item is given and the product is right, so only the kind 'S' against a product
         // order can empty the answer.
         f.regPosicaoProdutoServico = {kProdutoFabricado, 0, 0, 0};
         f.cTipoProdutoServico = 'S';
       },
       {}},
      {"product without kind: any",
       [](Filtro& f, const ApontamentoBusca&) { f.regPosicaoProdutoServico = {kProdutoInsumo, 9, 9, 9}; },
       {kA1, kA2, kA3, kA5}},
      {"order type", [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroTipoOP = 99; }, {kA3}},
      {"process", [](Filtro& f, const ApontamentoBusca& t) { f.lPonteiroProcesso = t.P1(); }, {kA2}},
      {"flow", [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroFluxoProcesso = 11; }, {kA1, kA2, kA5}},
      {"supplement 1", [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroSuplemento1 = 31; }, {kA1}},
      {"supplement 2", [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroSuplemento2 = 32; }, {kA1}},
      {"supplement 3", [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroSuplemento3 = 34; }, {}},
      {"branch", [](Filtro& f, const ApontamentoBusca&) { f.usPonteiroFilial = 2; }, {kA3}},
      {"recorded from", [](Filtro& f, const ApontamentoBusca&) { f.usDataInicial = Maio(10); }, {kA1, kA3, kA5}},
      {"recorded until", [](Filtro& f, const ApontamentoBusca&) { f.usDataFinal = Maio(10); }, {kA1, kA2}},
      {"begins from", [](Filtro& f, const ApontamentoBusca&) { f.usDataApontamentoInicio = Maio(8); },
       {kA1, kA3, kA5}},
      {"ends until", [](Filtro& f, const ApontamentoBusca&) { f.usDataApontamentoFim = Maio(9); }, {kA1, kA2}},
      {"internal", [](Filtro& f, const ApontamentoBusca&) { f.cProcessoInterno = 1; }, {kA1, kA3, kA5}},
      {"external", [](Filtro& f, const ApontamentoBusca&) { f.cProcessoExterno = 1; }, {kA2}},
      {"internal and external: none",
       [](Filtro& f, const ApontamentoBusca&) { f.cProcessoInterno = f.cProcessoExterno = 1; },
       {}},
      {"entry left for later", [](Filtro& f, const ApontamentoBusca&) { f.cEntradaPendenteES = 1; }, {kA3}},
      {"operation and scrap reason: not tested",
       [](Filtro& f, const ApontamentoBusca&) { f.lPonteiroOperacao = f.lPonteiroMotivoRefugo = 77; },
       {kA1, kA2, kA3, kA5}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // A fresh filter for each row, so that a field set by one case does not narrow the next.
    Filtro filtro{};
    caso.ajusta(filtro, *this);
    std::vector<uint32_t> esperadas;
    // The vectors are compared in order, so the keys must also come back by ascending record
    // number.
    for (uint32_t registro : caso.registros) esperadas.push_back(Chave(registro));
    EXPECT_EQ(BuscaPonteiros(filtro), esperadas);
  }
}

TEST_F(ApontamentoBusca, AnOrderKeyScansOnlyItsMonthThoughTheOpenPeriodIsWider) {
  GravaAbril();
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 4, 2024), Dia(31, 5, 2024), {}}), S_OK);
  // Initialised again after the new period is stored, so the searches run on a handler opened with
  // April and May both in the period.
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);

  // Both months hold an order 1; the filter compares the order's record number only.
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  // April's key is expected first: the months are scanned from the oldest on, and the records by
  // number within each.
  std::vector<uint32_t> todas = Chaves({1}, kAbril);
  for (uint32_t chave : Chaves({kA1, kA2, kA3, kA5})) todas.push_back(chave);
  EXPECT_EQ(BuscaPonteiros(filtro), todas);
  filtro.lChaveOP = Chave(kOP1);
  EXPECT_EQ(BuscaPonteiros(filtro), Chaves({kA1, kA2, kA5}));
  // Same record number, other month. If the month in the key did not limit the scan, this search
  // and the one before it would both return the reports of the two orders numbered 1.
  filtro.lChaveOP = Chave(1, kAbril);
  EXPECT_EQ(BuscaPonteiros(filtro), Chaves({1}, kAbril));
}

TEST_F(ApontamentoBusca, TheStoredFilterComesBackAfterASearchAndAfterAFailedOne) {
  _REG_VARMO_FILTRO_APONTAMENTOPS guardado{};
  // The two filters have no report in common: process P1 leaves only A2, branch 2 only A3.
  // Whichever filter is in force can be read from the answer.
  guardado.lPonteiroProcesso = P1();
  ASSERT_EQ(op_.SetFiltroApontamento(guardado), S_OK);

  _REG_VARMO_FILTRO_APONTAMENTOPS outro{};
  outro.usPonteiroFilial = 2;
  EXPECT_EQ(BuscaPonteiros(outro), Chaves({kA3}));
  EXPECT_EQ(BuscaLista(), Chaves({kA2}));

  // A report of an order past the end of PPOP: the search fails with the read's code.
  Altera("PPAP", 200, kA3, 80, U32(40));
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  // Called directly, since the wrapper expects success. The filter by branch needs the order's
  // record, and PPOP holds only two, so order 40 cannot be read.
  EXPECT_EQ(op_.BuscaPonteirosApontamento(outro, &lista, nullptr), Erro(16021));
  EXPECT_EQ(lista.lQtd, 0u);
  EXPECT_EQ(lista.plPonteiro, nullptr);
  // The order number must be put right before the next search, which also goes over A3 and would
  // fail on it. What is left to check is the stored filter, which must still give A2 after the
  // failure.
  Altera("PPAP", 200, kA3, 80, U32(kOP2));
  EXPECT_EQ(BuscaLista(), Chaves({kA2}));
}

TEST_F(ApontamentoBusca, NoMatchGivesNoArrayAndAnUninitialisedHandlerAnswers1585) {
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.usPonteiroFilial = 9;
  // Count of task memory blocks still in use. Comparing it again after both searches shows that an
  // empty answer leaves no block behind, even with every list asked for.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  EXPECT_TRUE(BuscaPonteiros(filtro).empty());
  ASSERT_EQ(op_.SetFiltroApontamento(filtro), S_OK);
  _REG_VARMO_LISTA_OP_APONTAMENTOS apontamentos{};
  EXPECT_EQ(op_.BuscaApontamentos(&apontamentos, nullptr, 0xFFFF), S_OK);
  EXPECT_EQ(apontamentos.lQuantidade, 0);
  EXPECT_EQ(apontamentos.pregApontamentos, nullptr);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);

  // A handler that was never initialised: each of the six queries has to refuse by itself,
  // whatever its arguments.
  CPPServidorOP novo;
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS resumos{};
  EXPECT_EQ(novo.BuscaPonteirosApontamento(filtro, &lista, nullptr), Erro(1585));
  EXPECT_EQ(novo.BuscaApontamentos(&apontamentos, nullptr, 0), Erro(1585));
  EXPECT_EQ(novo.BuscaApontamentosRecursos({}, &resumos), Erro(1585));
  EXPECT_EQ(novo.BuscaApontamentosRecursoPeriodo({}, &lista), Erro(1585));
  EXPECT_EQ(novo.BuscaOPGeradoraDaEntrada({}, &lista), Erro(1585));
  EXPECT_EQ(novo.BuscaOPConsumidoraInsumo({}, &lista), Erro(1585));
}

// ---------------------------------------------------------------------------------------------------
// BuscaApontamentos

TEST_F(ApontamentoBusca, TheReadKindChoosesTheListsOfEachReport) {
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.usPonteiroFilial = 1;
  // Leaves A1 and A5: A2 is outsourced, A3 belongs to branch 2 and A4 is removed.
  filtro.cProcessoInterno = 1;
  ASSERT_EQ(op_.SetFiltroApontamento(filtro), S_OK);
  Altera("PPME", 104, 3, 32, U32(Chave(3)));  // A1's consumption, posted under stock key 3

  // Each row is a read kind and the lists it must fill. 0x40 and 0x200 both bring movements, from
  // different sources; 0x100 brings resources without operations, while 0x1000 brings the
  // resources along with their operations.
  const struct {
    uint16_t tipo;
    bool movimentos, recursos, operacoes;
  } casos[] = {
      {0, false, false, false},      {0x40, true, false, false},   {0x200, true, false, false},
      {0x100, false, true, false},   {0x1000, false, true, true},  {0xFFFF, true, true, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    // Movements of the stock server (bit 9 alone) come from it: its refusal is the answer.
    const bool bEstoque = (caso.tipo & 0x200) && !(caso.tipo & 0x40);
    // With this failure set, the answer shows where the movements came from. 0xFFFF has both bits,
    // but there bit 6 decides and the stock server is not asked, so that case must succeed.
    if (bEstoque) estoque_.Movimento.FalhaMetodo("LeMovimento", 1, E_UNEXPECTED);
    ASSERT_EQ(op_.BuscaApontamentos(&lista, nullptr, caso.tipo), bEstoque ? E_UNEXPECTED : S_OK);
    // The count is 2 even when the movements fail: the reports found so far are handed over with
    // the error code, and the caller still has to free them.
    ASSERT_EQ(lista.lQuantidade, 2);
    const _REG_VARMO_OP_APONTAMENTO& a1 = lista.pregApontamentos[0];
    EXPECT_EQ(a1.lPonteiroApontamento, Chave(kA1));
    EXPECT_EQ(a1.lPonteiroOP, Chave(kOP1));
    if (!bEstoque) {
      EXPECT_EQ(lista.pregApontamentos[1].lPonteiroApontamento, Chave(kA5));
      EXPECT_EQ(a1.usQtdMvtoEntrada, caso.movimentos ? 1 : 0);
      EXPECT_EQ(a1.usQtdMvtoEstoque, caso.movimentos ? 1 : 0);
      // Index 5 is the letter after "LOTE-", so 'B' means the scrap entry was read with its batch
      // and a zero byte means it was not read.
      EXPECT_EQ(a1.regMovimentoRefugo.regLotePS.cNumeroLote[5], caso.movimentos ? 'B' : '\0');
      if (caso.movimentos) {
        EXPECT_STREQ(a1.pregMvtoEntrada[0].regLotePS.cNumeroLote, "LOTE-A");
      }
    }
    EXPECT_EQ(a1.usQtdRecursos, caso.recursos ? 1 : 0);
    EXPECT_EQ(a1.usQtdRecursosNaoApontados, caso.recursos ? 1 : 0);
    if (caso.recursos) {
      EXPECT_EQ(a1.pregRecursos[0].lPonteiroRecurso, recurso_);
      EXPECT_EQ(a1.pregRecursos[0].usQuantidadeApontamentoOperacao, caso.operacoes ? 2 : 0);
    }
    // Runs in the failing case as well, because the list is filled there too.
    for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
    CoTaskMemFree(lista.pregApontamentos);
  }
}

TEST_F(ApontamentoBusca, TheReturnsAreAlwaysReadAndAnOrderKeyInTheStoredFilterLimitsTheMonth) {
  GravaAbril();
  Altera("PPAP", 200, 1, 175, U8(0), kAbril);  // outsourced, of an order 1 as A2
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 4, 2024), Dia(31, 5, 2024), {}}), S_OK);
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.lChaveOP = Chave(kOP1);
  // With April's report also made outsourced, both months have a report that passes this test for
  // an order numbered 1. Only the month in the order key keeps April's out.
  filtro.cProcessoExterno = 1;
  ASSERT_EQ(op_.SetFiltroApontamento(filtro), S_OK);

  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  // Read kind 0 asks for no lists, and the return must be there all the same.
  ASSERT_EQ(op_.BuscaApontamentos(&lista, nullptr, 0), S_OK);
  ASSERT_EQ(lista.lQuantidade, 1);
  const _REG_VARMO_OP_APONTAMENTO& a2 = lista.pregApontamentos[0];
  EXPECT_EQ(a2.lPonteiroApontamento, Chave(kA2));
  ASSERT_EQ(a2.usQtdRetornoIndustExt, 1);
  // Without bit 6 or 9 the return comes without its movements.
  EXPECT_EQ(a2.pregRetornoIndustrializacao[0].pregMovimentos, nullptr);
  LiberaRegistroApontamento(&lista.pregApontamentos[0], 0);
  CoTaskMemFree(lista.pregApontamentos);
}

TEST_F(ApontamentoBusca, ACallersFileSetServesTheScanAndTheReads) {
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.usPonteiroFilial = 1;
  ASSERT_EQ(op_.SetFiltroApontamento(filtro), S_OK);
  // The caller opens this set and names the files it needs. The search uses it without closing it,
  // so Finaliza stays with the caller and must still succeed at the end.
  CPPArquivosOP arquivos;
  ASSERT_EQ(arquivos.Inicializa(op_.GetEmpresa(), 0, 0), S_OK);
  using A = CPPArquivosOP;
  arquivos.SetArquivos(A::kArqOP | A::kArqApontamento | A::kArqMovtoApontamento | A::kArqLoteMovimento |
                       A::kArqRetornoIndExterna | A::kArqApontamentoRecurso | A::kArqAO | A::kArqIE |
                       A::kArqRemessaIndustrializacao | A::kArqIR | A::kArqID);
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  // All bits are set, bit 6 among them, so the movements come from the files of this set and not
  // from the stock server.
  ASSERT_EQ(op_.BuscaApontamentos(&lista, &arquivos, 0xFFFF), S_OK);
  // Branch 1 without a limit on internal or external gives A1, A2 and A5, in this order; the three
  // checks that follow rely on it.
  ASSERT_EQ(lista.lQuantidade, 3);
  EXPECT_EQ(lista.pregApontamentos[0].usQtdMvtoEstoque, 1);
  EXPECT_EQ(lista.pregApontamentos[1].pregRetornoIndustrializacao[0].usQtdMvtoEstoque, 1);
  EXPECT_EQ(lista.pregApontamentos[2].usQtdRecursos, 2);
  for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
  CoTaskMemFree(lista.pregApontamentos);
  EXPECT_EQ(arquivos.Finaliza(), S_OK);
}

// ---------------------------------------------------------------------------------------------------
// BuscaApontamentosRecursos

TEST_F(ApontamentoBusca, ResourceSummariesOnePerOperationWithTheirListsAndFilter) {
  // Taken before the search, so the comparison at the end covers the array and the lists inside
  // every summary.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS lista{};
  ASSERT_EQ(op_.BuscaApontamentosRecursos({}, &lista), S_OK);
  // A1's resource with its two operations, A5's first resource (the second has none); A4 removed.
  ASSERT_EQ(lista.ulQuantidade, 3u);
  const _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& o = lista.pRegListaPS[0];
  EXPECT_EQ(o.ulChaveOP, Chave(kOP1));
  EXPECT_EQ(o.ulChaveApontamento, Chave(kA1));
  EXPECT_EQ(o.ulPonteiroRecurso, static_cast<uint32_t>(recurso_));
  // recurso_ has no type, and the summary shows that as 0. The third summary shows the other case,
  // with type 5.
  EXPECT_EQ(o.ulPonteiroTipoRecurso, 0u);
  EXPECT_EQ(o.ulPonteiroProjeto, 21u);
  EXPECT_EQ(o.usPonteiroFilial, 1);
  EXPECT_EQ(o.ulPonteiroProcesso, static_cast<uint32_t>(P0()));
  EXPECT_EQ(o.ulPonteiroSuplementoInfo1, 31u);
  EXPECT_EQ(o.ulPonteiroSuplementoInfo3, 33u);
  EXPECT_EQ(o.ulPonteiroOperacaoProducao, static_cast<uint32_t>(operacaoO_));
  EXPECT_EQ(o.cTipoOperacaoProducao, 'O');
  EXPECT_EQ(o.usDataApontamentoInicial, Maio(8));
  EXPECT_EQ(o.usHoraApontamentoInicial, 480);
  EXPECT_EQ(o.usDataApontamentoFinal, Maio(9));
  EXPECT_EQ(o.usHoraApontamentoFinal, 1020);
  EXPECT_EQ(o.cApontaContador, 1);
  EXPECT_EQ(o.cApontaDetalhe, 1);
  ASSERT_EQ(o.usQuantApontamentoContador, 1);
  EXPECT_EQ(o.pregContadores[0].vContadorFinal.int64, 2500000);
  ASSERT_EQ(o.usQuantApontamentoDetalhe, 1);
  EXPECT_STREQ(o.pregDetalhes[0].szDetalhe, "Troca de faca");
  EXPECT_EQ(o.usQuantApontamentoQuantidade, 0);
  // A list that was not reported has count 0 and a null pointer, so releasing the summary has
  // nothing to free there.
  EXPECT_EQ(o.pregQuantidades, nullptr);
  const _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& s = lista.pRegListaPS[1];
  EXPECT_EQ(s.cTipoOperacaoProducao, 'S');
  ASSERT_EQ(s.usQuantApontamentoQuantidade, 1);
  EXPECT_EQ(s.pregQuantidades[0].vQuantidade.int64, 75000);
  const _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& tipado = lista.pRegListaPS[2];
  EXPECT_EQ(tipado.ulChaveApontamento, Chave(kA5));
  EXPECT_EQ(tipado.ulPonteiroTipoRecurso, kTipoRecurso);
  // Each summary owns its counters, quantities and details, so they are released one by one before
  // the array.
  for (uint32_t i = 0; i < lista.ulQuantidade; ++i) LiberaRegistroResumoApontamentoRecurso(&lista.pRegListaPS[i], 0);
  CoTaskMemFree(lista.pRegListaPS);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

TEST_F(ApontamentoBusca, TheResourceFilterKeepsItsSummariesAndFreesTheListsOfTheOthers) {
  using Filtro = _REG_PP_FILTRO_APONTAMENTO_RECURSOPS;
  // The expected numbers are report numbers, one for each summary, so A1 appears twice when both
  // its operations pass. With "begins from" 09/05 it appears once, since its first operation
  // begins on 08/05.
  const struct {
    const char* caso;
    void (*ajusta)(Filtro&, const ApontamentoBusca&);
    std::vector<uint32_t> apontamentos;
  } casos[] = {
      {"resource", [](Filtro& f, const ApontamentoBusca& t) { f.ulPonteiroRecurso = t.recursoTipado_; }, {kA5}},
      {"resource type", [](Filtro& f, const ApontamentoBusca&) { f.ulPonteiroTipoRecurso = kTipoRecurso; }, {kA5}},
      {"project", [](Filtro& f, const ApontamentoBusca&) { f.ulPonteiroProjeto = 22; }, {}},
      {"process", [](Filtro& f, const ApontamentoBusca& t) { f.ulPonteiroProcesso = t.P0(); }, {kA1, kA1, kA5}},
      {"operation", [](Filtro& f, const ApontamentoBusca& t) { f.ulPonteiroOperacaoProducao = t.operacaoS_; },
       {kA1}},
      {"supplements",
       [](Filtro& f, const ApontamentoBusca&) {
         // The three supplements must all match. A1 has 31, 32 and 33; the other reports have
         // none.
         f.ulPonteiroSuplemento1 = 31;
         f.ulPonteiroSuplemento2 = 32;
         f.ulPonteiroSuplemento3 = 33;
       },
       {kA1, kA1}},
      {"branch", [](Filtro& f, const ApontamentoBusca&) { f.usPonteiroFilial = 2; }, {}},
      {"begins from", [](Filtro& f, const ApontamentoBusca&) { f.usDataApontamentoRecursoInicio = Maio(9); },
       {kA1, kA5}},
      {"ends until", [](Filtro& f, const ApontamentoBusca&) { f.usDataApontamentoRecursoFim = Maio(9); }, {kA1, kA1}},
      {"type O", [](Filtro& f, const ApontamentoBusca&) { f.cTipoOperacaoProducao = 0x1; }, {kA1, kA5}},
      {"type P", [](Filtro& f, const ApontamentoBusca&) { f.cTipoOperacaoProducao = 0x2; }, {}},
      {"type S", [](Filtro& f, const ApontamentoBusca&) { f.cTipoOperacaoProducao = 0x4; }, {kA1}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Filtro filtro{};
    caso.ajusta(filtro, *this);
    // Counted anew for each row. The test can free only the summaries it receives, so a difference
    // at the end means that the lists of a summary turned away were kept.
    const int32_t blocos = TaskMemoryOutstandingBlocks();
    _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS lista{};
    ASSERT_EQ(op_.BuscaApontamentosRecursos(filtro, &lista), S_OK);
    std::vector<uint32_t> apontamentos;
    for (uint32_t i = 0; i < lista.ulQuantidade; ++i) {
      // The shift drops the 12 month bits, leaving the record number that the table uses.
      apontamentos.push_back(lista.pRegListaPS[i].ulChaveApontamento >> 12);
      LiberaRegistroResumoApontamentoRecurso(&lista.pRegListaPS[i], 0);
    }
    if (lista.ulQuantidade == 0) {
      EXPECT_EQ(lista.pRegListaPS, nullptr);
    }
    CoTaskMemFree(lista.pRegListaPS);
    EXPECT_EQ(apontamentos, caso.apontamentos);
    EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
  }
}

TEST_F(ApontamentoBusca, AFailedResourceSearchLeavesNothingAllocated) {
  // A5's operation names a detail past the end of PPAD, after A1's summaries hold their lists.
  Altera("PPAO", 48, 3, 16, U32(9));
  // The number of the detail alone is not enough: this byte marks the detail as reported, which
  // makes the search read record 9 of a file that has one.
  Altera("PPAO", 48, 3, 31, U8(1));
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS lista{};
  EXPECT_EQ(op_.BuscaApontamentosRecursos({}, &lista), Erro(16021));
  EXPECT_EQ(lista.ulQuantidade, 0u);
  EXPECT_EQ(lista.pRegListaPS, nullptr);
  // Two summaries with their lists were already built when the third failed. They must have been
  // freed inside the search, since the caller gets a null pointer and could not do it.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// ---------------------------------------------------------------------------------------------------
// BuscaApontamentosRecursoPeriodo

TEST_F(ApontamentoBusca, TheResourceWindowFindsEveryMonthsReportsRemovedOnesIncludedOnceEach) {
  GravaAbril();
  // A1 and the removed A4 end at 09/05 17:00, where the window begins (bounds included); April's
  // report lies outside the open period.
  EXPECT_EQ(NoPeriodo(recurso_, Maio(9), 1020, Maio(12), 0), Chaves({kA1, kA4}));
  // One minute later than the window above: both reports end at 17:00 (1020), so 17:01 finds
  // neither, and A5 uses another resource.
  EXPECT_TRUE(NoPeriodo(recurso_, Maio(9), 1021, Maio(11), 0).empty());
  std::vector<uint32_t> todas = Chaves({1}, kAbril);
  for (uint32_t chave : Chaves({kA1, kA4})) todas.push_back(chave);
  // A window of zeros has no bounds. April's report then appears although its month is outside the
  // open period, so the search is not held to that period.
  EXPECT_EQ(NoPeriodo(recurso_, 0, 0, 0, 0), todas);
  // A5 holds the resource twice: one key.
  EXPECT_EQ(NoPeriodo(recursoTipado_, Maio(12), 700, Maio(12), 700), Chaves({kA5}));
  // Only operations of kind 'O' count.
  Altera("PPAP", 200, kA1, 173, U8('P'));
  // The window is the single instant 09/05 00:00, which lies inside both 08/05 08:00 to 09/05
  // 17:00 spans. A1 is turned away only by its kind, and A4 still has 'O'.
  EXPECT_EQ(NoPeriodo(recurso_, Maio(9), 0, Maio(9), 0), Chaves({kA4}));
}

// ---------------------------------------------------------------------------------------------------
// Batch tracing

TEST_F(ApontamentoBusca, TheOrderThatMadeABatchIsFoundOnceAndEntriesLeftForLaterDoNotCount) {
  // LOTE-A: the entries of A1 and A5 (OP1) and A3's pending entry (OP2).
  EXPECT_EQ(Geradoras(Entrada("lote-a")), Chaves({kOP1}));
  EXPECT_EQ(Geradoras(Entrada("LOTE-B")), Chaves({kOP1}));  // A1's scrap entry
  EXPECT_EQ(Geradoras(Entrada("LOTE-C")), Chaves({kOP1}));  // the scrap of A2's return
  EXPECT_TRUE(Geradoras(Entrada("LOTE-D")).empty());        // consumed, not made
  // Entries the stock has not taken are not compared; A3's pending one would otherwise count.
  Altera("PPME", 104, 1, 88, U8(0));
  // Movements 1 and 7 are the entries of A1 and A5. Offset 88 at zero means the stock has not
  // taken them, so the two entries that pointed to order 1 no longer count.
  Altera("PPME", 104, 7, 88, U8(0));
  EXPECT_TRUE(Geradoras(Entrada("LOTE-A")).empty());
  // Clears the mark that A3's entry is left for later. The movement itself is not touched, so the
  // answer changes from none to order 2 through this byte alone.
  Altera("PPAP", 200, kA3, 181, U8(0));
  EXPECT_EQ(Geradoras(Entrada("LOTE-A")), Chaves({kOP2}));
}

TEST_F(ApontamentoBusca, TheOrdersThatConsumedABatchAndTheStoredFilterApplies) {
  // The open period is not widened here, and April's order is still expected: the search for
  // consumers also reads months before the period.
  GravaAbril();
  // LOTE-D: the consumption of A1 (OP1), of A3 (OP2) and of April's report; LOTE-E: the movement
  // of A2's return.
  std::vector<uint32_t> esperadas = Chaves({1}, kAbril);
  for (uint32_t chave : Chaves({kOP1, kOP2})) esperadas.push_back(chave);
  EXPECT_EQ(Consumidoras(Entrada("LOTE-D")), esperadas);
  EXPECT_EQ(Consumidoras(Entrada("LOTE-E")), Chaves({kOP1}));
  // LOTE-A was made but not consumed, the reverse of LOTE-D in the search for makers, so entries
  // and consumption are kept apart.
  EXPECT_TRUE(Consumidoras(Entrada("LOTE-A")).empty());
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.usPonteiroFilial = 2;
  ASSERT_EQ(op_.SetFiltroApontamento(filtro), S_OK);
  // The stored filter drops order 1 of May and also April's order, which is of branch 1 too.
  EXPECT_EQ(Consumidoras(Entrada("LOTE-D")), Chaves({kOP2}));
}

TEST_F(ApontamentoBusca, AnEntryComparesTheFieldsItSetsOrWithIdenticalOnlyAllOfThem) {
  // Describes A1's scrap entry in full: batch, product, grade items 1 and 2, both dates and the
  // number of days. The mixed case of the name is deliberate, as batch names are compared without
  // regard to case.
  const auto completa = [] {
    _REG_PP_ENTRADA_PRODUCAOPS e = Entrada("Lote-B", kProdutoFabricado);
    e.regPosicaoProduto.iPonteiroItemGrade1 = 1;
    e.regPosicaoProduto.iPonteiroItemGrade2 = 2;
    e.regLote.iDataFabricacao = Maio(1);
    e.regLote.iDataValidade = Dia(1, 5, 2025);
    e.regLote.iNumeroDias = 365;
    return e;
  };
  const struct {
    const char* caso;
    void (*ajusta)(_REG_PP_ENTRADA_PRODUCAOPS&);
    bool encontra;
  } casos[] = {
      {"every field", [](_REG_PP_ENTRADA_PRODUCAOPS&) {}, true},
      {"identical, every field", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e.cConsiderarSomenteIdenticos = 1; }, true},
      {"identical without the dates",
       [](_REG_PP_ENTRADA_PRODUCAOPS& e) {
         // With this flag a zero is a value to compare and no longer means "not set". The batch
         // has dates and 365 days, so zeros do not match, though the same entry without the flag
         // would.
         e.cConsiderarSomenteIdenticos = 1;
         e.regLote.iDataFabricacao = e.regLote.iDataValidade = e.regLote.iNumeroDias = 0;
       },
       false},
      {"product alone", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e = Entrada("", kProdutoFabricado); }, true},
      {"other product", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e.regPosicaoProduto.lPonteiroProduto = 2; }, false},
      {"other grade item", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e.regPosicaoProduto.iPonteiroItemGrade3 = 4; }, false},
      {"other manufacturing date", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e.regLote.iDataFabricacao = Maio(2); }, false},
      {"other expiry date", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e.regLote.iDataValidade = Maio(2); }, false},
      {"other number of days", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { e.regLote.iNumeroDias = 30; }, false},
      {"other batch", [](_REG_PP_ENTRADA_PRODUCAOPS& e) { Texto(e.regLote.cNumeroLote, "LOTE-B2"); }, false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // A new full entry for each row, so that exactly one change separates it from the entry that
    // is known to match.
    _REG_PP_ENTRADA_PRODUCAOPS entrada = completa();
    caso.ajusta(entrada);
    // A match gives order 1 once, even for the product alone, which fits several entries of its
    // reports.
    EXPECT_EQ(Geradoras(entrada), caso.encontra ? Chaves({kOP1}) : std::vector<uint32_t>{});
  }
}

}  // namespace
