// The inventory stand-in, through the COM layer: movements move their balance and are read back
// with their arrays, removal takes them back once, batches and volumes are shared by pointer,
// reservations show in the position record, the seeded tables answer, and a failed call stores
// nothing.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/com/nothrow.h"
#include "platform/family/estoque/ArmazemEstoque.h"
#include "platform/family/estoque/MovimentoES.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "tests/platform/family/FamiliaSemeada.h"
#include "tests/server/FalhaDeAlocacao.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/TempDir.h"

namespace EstoqueTest {

namespace {

constexpr uint16_t kHoje = 64451;  // 15/06/2024, the pinned clock's day
constexpr uint16_t kMesHoje = 2118;
constexpr uint16_t kJulho = 64467;  // 01/07/2024
constexpr uint16_t kMesJulho = 2119;
constexpr uint32_t kProduto = 500;
constexpr uint32_t kOutroProduto = 501;

_REG_ES_MOVIMENTOPS Movimento(uint8_t tipo, int64_t quantidade, uint32_t produto = kProduto) {
  _REG_ES_MOVIMENTOPS m;
  std::memset(&m, 0, sizeof m);
  m.cTipoMovimento = tipo;
  m.vQuantidade = Unidades(quantidade);
  m.regPosicaoProduto = {produto, 0, 0, 0};
  m.iPonteiroFilial = 1;
  m.iPonteiroLocalArmazenagem = 2;
  return m;
}

_REG_ES_CHAVE_SALDOPS Posicao(uint32_t produto = kProduto, uint16_t filial = 1) {
  _REG_ES_CHAVE_SALDOPS chave;
  std::memset(&chave, 0, sizeof chave);
  chave.regPosicaoProduto = {produto, 0, 0, 0};
  chave.iPonteiroFilial = filial;
  return chave;
}

class Estoque : public FamiliaSemeada<ServidorEstoque> {
 protected:
  void SetUp() override {
    FamiliaSemeada::SetUp();
    movimento_ = Inicia<IQVES_Movimento>(CLSID_QVES_Movimento, IID_IQVES_Movimento);
    ASSERT_NE(movimento_, nullptr);
  }
  void TearDown() override {
    if (movimento_) movimento_->Release();
    FamiliaSemeada::TearDown();
  }

  template <class Interface>
  Interface* Inicia(REFCLSID clsid, REFIID iid) {
    Interface* servidor = Cria<Interface>(clsid, iid);
    if (!servidor) return nullptr;
    BSTR empresa = SysAllocString(u"TESTE");
    const HRESULT hr = servidor->Inicializa(empresa, 7, 1234, kESModuloProducao);
    SysFreeString(empresa);
    if (FAILED(hr)) {
      servidor->Release();
      return nullptr;
    }
    return servidor;
  }

  // Posts and answers the movement's key (0 on failure).
  uint32_t Posta(const _REG_ES_MOVIMENTOPS& m, HRESULT esperado = S_OK) {
    BSTR texto = SysAllocString(u"Baixa ref. OP 0624-000001");
    uint32_t numero = 0;
    const HRESULT hr = movimento_->GravaMovimento(0, m, texto, &numero);
    SysFreeString(texto);
    EXPECT_EQ(hr, esperado);
    if (FAILED(hr)) return 0;
    return numero << 12 | (m.iDataMovimento ? (m.iDataMovimento == kJulho ? kMesJulho : kMesHoje) : kMesHoje);
  }

  _REG_ES_SALDO_POSICAOPS Saldo(_REG_ES_CHAVE_SALDOPS chave = Posicao()) {
    _REG_ES_SALDO_POSICAOPS saldo;
    std::memset(&saldo, 0xEE, sizeof saldo);
    EXPECT_EQ(movimento_->LeSaldoPosicao(chave, &saldo, 0, 0), S_OK);
    return saldo;
  }

  // The balance of the default movement's key (product, branch 1, place 2) as the branch lists it.
  _REG_ES_SALDOS_PRODUTOSPS SaldoListado() {
    _REG_ES_SALDOS_PRODUTOSPS achado{};
    uint32_t quantidade = 0;
    EXPECT_EQ(movimento_->QuantidadeSaldosFilial(1, 1, &quantidade), S_OK);
    std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos(quantidade);
    EXPECT_EQ(movimento_->LeSaldosFilial(1, 1, quantidade, saldos.data()), S_OK);
    const _REG_ES_CHAVE_SALDOPS chave = ChaveDoMovimentoPadrao();
    for (const _REG_ES_SALDOS_PRODUTOSPS& saldo : saldos)
      if (std::memcmp(&saldo, &chave, sizeof chave) == 0) achado = saldo;
    return achado;
  }
  static _REG_ES_CHAVE_SALDOPS ChaveDoMovimentoPadrao() {
    _REG_ES_CHAVE_SALDOPS chave = Posicao();
    chave.iPonteiroLocalArmazenagem = 2;
    return chave;
  }

  TestClock relogio_;
  IQVES_Movimento* movimento_ = nullptr;
};

// The readers' release: every nested array, deepest first.
void Libera(_REG_ES_MOVIMENTOPS& m) {
  for (uint16_t i = 0; i < m.iQuantidadeContabil; ++i) CoTaskMemFree(m.pregContabil[i].pregGerencial);
  CoTaskMemFree(m.pregContabil);
  CoTaskMemFree(m.pregComposicao);
  CoTaskMemFree(m.pregMovReferencia);
}

TEST_F(Estoque, EntryAndConsumptionMoveOneBalanceAndReadBackWithServerFieldsAndArrays) {
  _REG_ES_MOVIMENTOPS entrada = Movimento(11, 10);
  _REG_ES_GERENCIALPS gerenciais[2] = {{Unidades(3), 11, 12}, {Unidades(7), 13, 14}};
  _REG_ES_CONTABILIZACAOPS contabil[2];
  std::memset(contabil, 0, sizeof contabil);
  contabil[0].vValor = Unidades(10);
  contabil[0].iQuantidadeGerencial = 2;
  contabil[0].pregGerencial = gerenciais;
  Texto(contabil[1].cCompHistorico, "sem rateio");
  entrada.iQuantidadeContabil = 2;
  entrada.pregContabil = contabil;
  _REG_ES_COMPOSICAO_PRODUTOPS composicao;
  std::memset(&composicao, 0, sizeof composicao);
  composicao.vQuantidade = Unidades(2);
  entrada.iQtdItensComposicao = 1;
  entrada.pregComposicao = &composicao;
  _REG_ES_MOV_REFERENCIAPS referencias[3] = {{1}, {2}, {3}};
  entrada.iQtdMovsReferencia = 3;
  entrada.pregMovReferencia = referencias;
  const uint32_t chaveEntrada = Posta(entrada);
  const uint32_t chaveConsumo = Posta(Movimento(12, 4));
  ASSERT_EQ(chaveEntrada, 1u << 12 | kMesHoje);
  ASSERT_EQ(chaveConsumo, 2u << 12 | kMesHoje);

  const int32_t antes = TaskMemoryOutstandingBlocks();
  _REG_ES_MOVIMENTOPS lido;
  ASSERT_EQ(movimento_->LeMovimento(chaveEntrada, &lido), S_OK);
  EXPECT_EQ(lido.cTipoMovimento, 11);
  EXPECT_EQ(lido.iDataMovimento, kHoje);
  EXPECT_EQ(lido.iHoraMovimento, 10 * 60 + 30);
  EXPECT_EQ(lido.vQuantidade.int64, Unidades(10).int64);
  EXPECT_EQ(lido.lPonteiroLote, 0);
  EXPECT_EQ(lido.lPonteiroVolume, 0);
  ASSERT_EQ(lido.iQuantidadeContabil, 2);
  ASSERT_EQ(lido.pregContabil[0].iQuantidadeGerencial, 2);
  EXPECT_EQ(lido.pregContabil[0].pregGerencial[1].lPonteiroContaGerencial, 14);
  EXPECT_EQ(lido.pregContabil[1].pregGerencial, nullptr);
  EXPECT_STREQ(lido.pregContabil[1].cCompHistorico, "sem rateio");
  ASSERT_EQ(lido.iQtdItensComposicao, 1);
  EXPECT_EQ(lido.pregComposicao[0].vQuantidade.int64, Unidades(2).int64);
  ASSERT_EQ(lido.iQtdMovsReferencia, 3);
  EXPECT_EQ(lido.pregMovReferencia[2].lPonteiroMovRef, 3);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), antes + 4);  // entries, one management array, composition, references
  Libera(lido);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), antes);

  ASSERT_EQ(movimento_->LeMovimento(chaveConsumo, &lido), S_OK);
  EXPECT_EQ(lido.cTipoMovimento, 12);
  EXPECT_EQ(lido.pregContabil, nullptr);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), antes);

  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(6).int64);
  uint32_t quantidade = 0;
  ASSERT_EQ(movimento_->QuantidadeSaldosFilial(1, 1, &quantidade), S_OK);
  ASSERT_EQ(quantidade, 1u);
  _REG_ES_SALDOS_PRODUTOSPS saldo;
  ASSERT_EQ(movimento_->LeSaldosFilial(1, 1, 1, &saldo), S_OK);
  EXPECT_EQ(saldo.regPosicaoProduto.lPonteiroProduto, kProduto);
  EXPECT_EQ(saldo.vQuantidade.int64, Unidades(6).int64);
  EXPECT_EQ(movimento_->LeSaldosFilial(1, 1, 2, &saldo), E_INVALIDARG);

  _REG_ES_FILTRO_SALDOS_PRODUTOPS filtro;
  std::memset(&filtro, 0, sizeof filtro);
  filtro.iFilial = 1;
  _REG_ES_LISTA_SALDOS_PRODUTOSPS lista{};
  ASSERT_EQ(movimento_->LeSaldosProdutos(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 1);
  EXPECT_EQ(lista.pregSaldos[0].vQuantidade.int64, Unidades(6).int64);
  CoTaskMemFree(lista.pregSaldos);
  filtro.iFilial = 2;
  ASSERT_EQ(movimento_->LeSaldosProdutos(filtro, &lista), S_OK);
  EXPECT_EQ(lista.lQuantidade, 0);
  EXPECT_EQ(lista.pregSaldos, nullptr);

  ASSERT_EQ(movimento_->RemoveMovimento(2, kMesHoje), S_OK);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(10).int64);
  EXPECT_EQ(movimento_->RemoveMovimento(2, kMesHoje), kFamiliaNaoEncontrado);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(10).int64);
  EXPECT_EQ(movimento_->LeMovimento(chaveConsumo, &lido), kFamiliaNaoEncontrado);
}

// A balance is of one stock type: the query gives its quantity again under that type's field.
TEST_F(Estoque, TheBalanceQueryGivesEachQuantityUnderItsStockType) {
  std::vector<SaldoInicialES> saldos(3);
  for (uint8_t tipo = 0; tipo < 3; ++tipo) {
    saldos[tipo].regChave.regPosicaoProduto.lPonteiroProduto = kProduto;
    saldos[tipo].regChave.iPonteiroFilial = 1;
    saldos[tipo].regChave.cTipoEstoque = tipo;
    saldos[tipo].vQuantidade = Unidades(tipo + 2);
  }
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", saldos), S_OK);
  _REG_ES_FILTRO_SALDOS_PRODUTOPS filtro;
  std::memset(&filtro, 0, sizeof filtro);
  _REG_ES_LISTA_SALDOS_PRODUTOSPS lista{};
  ASSERT_EQ(movimento_->LeSaldosProdutos(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 3);
  for (int i = 0; i < 3; ++i) {
    const _REG_ES_SALDOS_PRODUTOSPS& saldo = lista.pregSaldos[i];
    const int64_t porTipo[] = {saldo.vQuantidadePropria.int64, saldo.vQuantidadeEmTerceiros.int64,
                               saldo.vQuantidadeDeTerceiros.int64};
    const uint8_t tipo = saldo.cChaveSaldo[14 - sizeof saldo.regPosicaoProduto];
    for (uint8_t t = 0; t < 3; ++t)
      EXPECT_EQ(porTipo[t], t == tipo ? Unidades(tipo + 2).int64 : 0) << int{tipo} << " " << int{t};
  }
  CoTaskMemFree(lista.pregSaldos);
}

TEST_F(Estoque, KeysTakeTheMonthOfTheMovementsDateAndNumberEachMonthApart) {
  _REG_ES_MOVIMENTOPS julho = Movimento(11, 1);
  julho.iDataMovimento = kJulho;
  EXPECT_EQ(Posta(julho), 1u << 12 | kMesJulho);
  EXPECT_EQ(Posta(Movimento(11, 1)), 1u << 12 | kMesHoje);
  EXPECT_EQ(Posta(julho), 2u << 12 | kMesJulho);
  _REG_ES_MOVIMENTOPS lido;
  ASSERT_EQ(movimento_->LeMovimento(2u << 12 | kMesJulho, &lido), S_OK);
  EXPECT_EQ(lido.iDataMovimento, kJulho);
}

// What tests compare of two states of the stock: the balances in record order, and the movements
// that stand month by month, a removed one left out.
TEST_F(Estoque, TheFileReadersGiveBalancesInRecordOrderAndStandingMovementsMonthByMonth) {
  _REG_ES_MOVIMENTOPS julho = Movimento(11, 1);
  julho.iDataMovimento = kJulho;
  Posta(julho);
  Posta(Movimento(11, 2));
  Posta(Movimento(12, 5, kOutroProduto));
  ASSERT_EQ(movimento_->RemoveMovimento(1, kMesHoje), S_OK);

  std::vector<MovimentoGravadoES> movimentos;
  ASSERT_EQ(LeMovimentosES("TESTE", movimentos), S_OK);
  ASSERT_EQ(movimentos.size(), 2u);
  EXPECT_EQ(movimentos[0].regMovimento.lPosicao, 2);
  EXPECT_EQ(movimentos[0].regMovimento.regPosicaoProduto.lPonteiroProduto, kOutroProduto);
  EXPECT_EQ(movimentos[1].regMovimento.lPosicao, 1);
  EXPECT_EQ(movimentos[1].regMovimento.iDataMovimento, kJulho);

  std::vector<SaldoGravadoES> saldos;
  ASSERT_EQ(LeSaldosES("TESTE", saldos), S_OK);
  ASSERT_EQ(saldos.size(), 2u);
  EXPECT_EQ(saldos[0].regChave.regPosicaoProduto.lPonteiroProduto, kProduto);
  EXPECT_EQ(saldos[0].vQuantidade.int64, Unidades(1).int64);
  EXPECT_EQ(saldos[1].regChave.regPosicaoProduto.lPonteiroProduto, kOutroProduto);
  EXPECT_EQ(saldos[1].vQuantidade.int64, Unidades(-5).int64);
}

TEST_F(Estoque, MovementsOfOneBatchOrVolumeShareItsPointer) {
  _REG_ES_MOVIMENTOPS a = Movimento(11, 5);
  Texto(a.regLotePS.cNumeroLote, "L-01");
  a.regLotePS.iDataValidade = kJulho;
  Texto(a.regVolumePS.cVolume, "CX-9");
  _REG_ES_MOVIMENTOPS b = a;
  b.cTipoMovimento = 12;
  b.vQuantidade = Unidades(2);
  _REG_ES_MOVIMENTOPS c = Movimento(11, 1);
  c.regLotePS.iNumeroDias = 30;  // a batch without a number

  _REG_ES_MOVIMENTOPS lidos[3];
  const uint32_t chaves[3] = {Posta(a), Posta(b), Posta(c)};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(movimento_->LeMovimento(chaves[i], &lidos[i]), S_OK);
  EXPECT_EQ(lidos[0].lPonteiroLote, 1);
  EXPECT_EQ(lidos[1].lPonteiroLote, 1);
  EXPECT_EQ(lidos[2].lPonteiroLote, 2);
  EXPECT_EQ(lidos[0].lPonteiroVolume, 1);
  EXPECT_EQ(lidos[1].lPonteiroVolume, 1);
  EXPECT_EQ(lidos[2].lPonteiroVolume, 0);

  _REG_ES_LOTEPS lote;
  ASSERT_EQ(movimento_->LeLote(1, &lote), S_OK);
  EXPECT_STREQ(lote.cNumeroLote, "L-01");
  EXPECT_EQ(lote.iDataValidade, kJulho);
  ASSERT_EQ(movimento_->LeLote(2, &lote), S_OK);
  EXPECT_EQ(lote.iNumeroDias, 30);
  _REG_ES_VOLUMEPS volume;
  ASSERT_EQ(movimento_->LeVolume(1, &volume), S_OK);
  EXPECT_STREQ(volume.cVolume, "CX-9");

  // The batch and volume are part of the balance's key: 5 - 2 in batch 1, 1 in batch 2.
  _REG_ES_CHAVE_SALDOPS chave = Posicao();
  chave.lPonteiroLote = 1;
  EXPECT_EQ(Saldo(chave).vSaldoTipoEstoque0.int64, Unidades(3).int64);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(4).int64);
}

TEST_F(Estoque, UnknownKeysPointersAndNumbersFailAndChangeNothing) {
  Posta(Movimento(11, 3));
  _REG_ES_MOVIMENTOPS lido;
  _REG_ES_LOTEPS lote;
  _REG_ES_VOLUMEPS volume;
  for (const uint32_t chave : {0u, 2u << 12 | kMesHoje, 1u << 12 | kMesJulho, 1u << 12})
    EXPECT_EQ(movimento_->LeMovimento(chave, &lido), kFamiliaNaoEncontrado) << std::hex << chave;
  for (const int32_t ponteiro : {0, 1, -1}) {
    EXPECT_EQ(movimento_->LeLote(ponteiro, &lote), kFamiliaNaoEncontrado);
    EXPECT_EQ(movimento_->LeVolume(ponteiro, &volume), kFamiliaNaoEncontrado);
  }
  EXPECT_EQ(movimento_->RemoveMovimento(5, kMesHoje), kFamiliaNaoEncontrado);
  EXPECT_EQ(movimento_->RemoveMovimento(1, kMesJulho), kFamiliaNaoEncontrado);

  // A movement naming a batch or volume pointer that the server never gave is refused whole.
  _REG_ES_MOVIMENTOPS consumo = Movimento(12, 1);
  consumo.lPonteiroLote = 9;
  Posta(consumo, kFamiliaNaoEncontrado);
  consumo = Movimento(12, 1);
  consumo.lPonteiroVolume = 9;
  Posta(consumo, kFamiliaNaoEncontrado);
  Posta(Movimento(0, 1), E_INVALIDARG);
  Posta(Movimento(19, 1), E_INVALIDARG);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(3).int64);
  EXPECT_EQ(movimento_->LeMovimento(2u << 12 | kMesHoje, &lido), kFamiliaNaoEncontrado);

  // A position without balances has none: zero, answered.
  const _REG_ES_SALDO_POSICAOPS nenhum = Saldo(Posicao(kOutroProduto));
  EXPECT_EQ(nenhum.vSaldoTipoEstoque0.int64, 0);
  EXPECT_EQ(nenhum.vQuantidadeReservada.int64, 0);
}

TEST_F(Estoque, BalancesMayGoNegativeAndSplitByStockType) {
  Posta(Movimento(12, 4));
  _REG_ES_MOVIMENTOPS refugo = Movimento(13, 2);
  refugo.cTipoEstoqueArmazenagem = 2;
  Posta(refugo);
  const _REG_ES_SALDO_POSICAOPS saldo = Saldo();
  EXPECT_EQ(saldo.vSaldoTipoEstoque0.int64, Unidades(-4).int64);
  EXPECT_EQ(saldo.vSaldoTipoEstoque2.int64, Unidades(2).int64);
  EXPECT_EQ(saldo.vSaldoTipoEstoque[2].int64, Unidades(2).int64);
  _REG_ES_CHAVE_SALDOPS outroLocal = Posicao();
  outroLocal.iPonteiroLocalArmazenagem = 3;
  EXPECT_EQ(Saldo(outroLocal).vSaldoTipoEstoque2.int64, 0);
}

TEST_F(Estoque, ReservationsOfAnOrderShowInThePositionUntilDropped) {
  _REG_ES_RESERVAPS reservas[3];
  std::memset(reservas, 0, sizeof reservas);
  for (int i = 0; i < 3; ++i) {
    reservas[i].regPosicaoProduto = {kProduto, 0, 0, 0};
    reservas[i].vQuantidade = Unidades(i + 1);
    reservas[i].iPonteiroLocalArmazenagem = 2;
  }
  reservas[2].regPosicaoProduto.lPonteiroProduto = kOutroProduto;
  ASSERT_EQ(movimento_->GravaReservas(0x1001, 2, 1, 3, reservas), S_OK);
  ASSERT_EQ(movimento_->GravaReservas(0x2001, 2, 1, 1, reservas), S_OK);  // another order
  EXPECT_EQ(Saldo().vQuantidadeReservada.int64, Unidades(1 + 2 + 1).int64);
  EXPECT_EQ(Saldo(Posicao(kOutroProduto)).vQuantidadeReservada.int64, Unidades(3).int64);
  EXPECT_EQ(Saldo(Posicao(kProduto, 2)).vQuantidadeReservada.int64, 0);

  ASSERT_EQ(movimento_->RemoveReservas(0x1001, 2, 1), S_OK);
  EXPECT_EQ(Saldo().vQuantidadeReservada.int64, Unidades(1).int64);
  EXPECT_EQ(Saldo(Posicao(kOutroProduto)).vQuantidadeReservada.int64, 0);
  EXPECT_EQ(movimento_->RemoveReservas(0x1001, 2, 1), S_OK);
  EXPECT_EQ(movimento_->RemoveReservas(0x3001, 2, 1), S_OK);  // an order that has none
  EXPECT_EQ(movimento_->GravaReservas(0x1001, 1, 1, 1, reservas), E_INVALIDARG);
  EXPECT_EQ(movimento_->GravaReservas(0x1001, 2, 1, 1, nullptr), E_POINTER);
  EXPECT_EQ(Saldo().vQuantidadeReservada.int64, Unidades(1).int64);

  // Reserved anew after its release, the order counts its new reservations only.
  ASSERT_EQ(movimento_->GravaReservas(0x1001, 2, 1, 1, &reservas[1]), S_OK);
  EXPECT_EQ(Saldo().vQuantidadeReservada.int64, Unidades(1 + 2).int64);
  std::vector<ReservaGravadaES> vivas;
  ASSERT_EQ(LeReservasES("TESTE", vivas), S_OK);
  ASSERT_EQ(vivas.size(), 2u);
  EXPECT_EQ(vivas[0].ulChave, 0x2001u);
  EXPECT_EQ(vivas[1].ulChave, 0x1001u);
  EXPECT_EQ(vivas[1].regReserva.vQuantidade.int64, Unidades(2).int64);
}

// The process keeps the store's files open between calls: files that another hand deleted, or
// replaced by copies of an earlier state, answer and take changes as they now stand, and the lock
// file is left free between calls.
TEST_F(Estoque, FilesDeletedOrReplacedBetweenCallsAnswerAsTheyNowStand) {
  namespace fs = std::filesystem;
  const fs::path es = fs::path(instalacao_.dir().path()) / "empresas/TESTE/ES";
  const auto arquivos = [&] {
    std::map<fs::path, std::string> bytes;
    for (const auto& entrada : fs::directory_iterator(es)) {
      std::ifstream arquivo(entrada.path(), std::ios::binary);
      bytes[entrada.path()].assign(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
    }
    return bytes;
  };
  Posta(Movimento(11, 5));
  const auto antes = arquivos();
  Posta(Movimento(11, 3));
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(8).int64);

  for (const auto& [caminho, bytes] : arquivos()) fs::remove(caminho);
  for (const auto& [caminho, bytes] : antes) std::ofstream(caminho, std::ios::binary) << bytes;
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(5).int64);
  _REG_ES_MOVIMENTOPS lido;
  EXPECT_EQ(movimento_->LeMovimento(2u << 12 | kMesHoje, &lido), kFamiliaNaoEncontrado);
  EXPECT_EQ(Posta(Movimento(11, 1)), 2u << 12 | kMesHoje);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(6).int64);

  for (const auto& [caminho, bytes] : arquivos()) fs::remove(caminho);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, 0);
  EXPECT_EQ(movimento_->LeMovimento(1u << 12 | kMesHoje, &lido), kFamiliaNaoEncontrado);

  HANDLE trava = CreateFileA((instalacao_.dir().windows_path() + "empresas\\TESTE\\ES\\ESTOQUE.LCK").c_str(),
                             GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(trava, INVALID_HANDLE_VALUE) << GetLastError();
  if (trava != INVALID_HANDLE_VALUE) CloseHandle(trava);
}

TEST_F(Estoque, InjectedFailureOfThePostStoresNothing) {
  Posta(Movimento(11, 10));
  modulo_.Movimento.FalhaMetodo("GravaMovimento", 1, E_FAIL);
  Posta(Movimento(12, 4), E_FAIL);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(10).int64);
  _REG_ES_MOVIMENTOPS lido;
  EXPECT_EQ(movimento_->LeMovimento(2u << 12 | kMesHoje, &lido), kFamiliaNaoEncontrado);
  EXPECT_EQ(Posta(Movimento(12, 4)), 2u << 12 | kMesHoje);  // the next number is still free
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(6).int64);
}

// Every read catches the process's balance index up with the file first; running out of memory
// there fails the call (whose frame answers what escapes the method) and leaves no record counted
// without its key, which the key's next movement would append again beside it.
TEST_F(Estoque, AnIndexThatRunsOutOfMemoryCatchingUpIsBuiltAgain) {
  constexpr uint32_t kPontos = 60;
  for (uint32_t n = 1; n <= kPontos; ++n) {
    const uint32_t produto = 1000 + n;
    Posta(Movimento(11, 5, produto));
    _REG_ES_SALDO_POSICAOPS saldo;
    FalhaDeAlocacao::Arma(n);
    const HRESULT hr = HresultOfCall([&] { return movimento_->LeSaldoPosicao(Posicao(produto), &saldo, 0, 0); });
    FalhaDeAlocacao::Desarma();
    if (hr == S_OK) EXPECT_EQ(saldo.vSaldoTipoEstoque0.int64, Unidades(5).int64) << n;
    else EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
    Posta(Movimento(11, 1, produto));
    EXPECT_EQ(Saldo(Posicao(produto)).vSaldoTipoEstoque0.int64, Unidades(6).int64) << n;
  }
  std::vector<SaldoGravadoES> saldos;
  ASSERT_EQ(LeSaldosES("TESTE", saldos), S_OK);
  EXPECT_EQ(saldos.size(), kPontos);
}

TEST_F(Estoque, OpeningBalancesSetTheirKeysBalance) {
  SaldoInicialES inicial{Posicao(), Unidades(20)};
  inicial.regChave.iPonteiroLocalArmazenagem = 2;
  SaldoInicialES outro{Posicao(kOutroProduto), Unidades(7)};
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", {inicial, outro}), S_OK);
  Posta(Movimento(12, 5));  // the same key as the first
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(15).int64);
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", {inicial}), S_OK);
  EXPECT_EQ(Saldo().vSaldoTipoEstoque0.int64, Unidades(20).int64);
  EXPECT_EQ(Saldo(Posicao(kOutroProduto)).vSaldoTipoEstoque0.int64, Unidades(7).int64);
  uint32_t quantidade = 0;
  ASSERT_EQ(movimento_->QuantidadeSaldosFilial(1, 1, &quantidade), S_OK);
  EXPECT_EQ(quantidade, 2u);
  EXPECT_EQ(GravaSaldosIniciaisES("NENHUMA", {inicial}), kFamiliaSemDiretorio);
}

// The average of a position (product, branch, place 2, stock type 0) after each step: what comes in
// at a value of its own weighs in, the rest moves at the average and keeps it as its value, and a
// removal takes back quantity and value as they came. Around zero: a position emptied or below
// keeps its average, one filled again from below takes the value that came in, and one from which
// more value went back than it held is worth 0.
TEST_F(Estoque, AMovingAverageUnitCostWeighsWhatComesInAndTakesItBackOnRemoval) {
  constexpr int64_t kR = 100000000;  // one unit of value, x 10^8
  struct Passo {
    const char* nome;
    uint8_t tipo;       // 11 adds, 12 subtracts, 0 removes the movement of step `removido`
    int64_t quantidade;
    int64_t valor;      // the poster's unit value
    int removido;
    int64_t saldo, media, valorGuardado;  // after it: the position, and the movement's own value
  };
  const Passo passos[] = {
      {"into an empty position", 11, 10, 2 * kR, 0, 10, 2 * kR, 2 * kR},
      {"weighed in: (10 x 2 + 5 x 3.5) / 15", 11, 5, 350000000, 0, 15, 250000000, 350000000},
      {"an issue at the average", 12, 6, 0, 0, 9, 250000000, 250000000},
      {"an entry without a value, at the average", 11, 3, 0, 0, 12, 250000000, 250000000},
      {"the entry at 3.5 taken back: (30 - 17.5) / 7", 0, 0, 0, 1, 7, 178571429, 0},
      {"the issue taken back: (7 x 1.78571429 + 6 x 2.5) / 13", 0, 0, 0, 2, 13, 211538462, 0},
      {"emptied: the average stays", 12, 13, 0, 0, 0, 211538462, 211538462},
      {"below zero: the average stays", 12, 2, 0, 0, -2, 211538462, 211538462},
      {"filled from below: the value that came in", 11, 4, 5 * kR, 0, 2, 5 * kR, 5 * kR},
      {"(2 x 5 + 8 x 0.5) / 10", 11, 8, 50000000, 0, 10, 140000000, 50000000},
      {"an issue", 12, 5, 0, 0, 5, 140000000, 140000000},
      {"the entry at 5 taken back from 7 of value: worth 0", 0, 0, 0, 8, 1, 0, 0},
  };
  std::vector<uint32_t> chaves;
  for (const Passo& passo : passos) {
    if (passo.tipo == 0) {
      ASSERT_EQ(movimento_->RemoveMovimento(chaves[passo.removido] >> 12, kMesHoje), S_OK) << passo.nome;
      chaves.push_back(0);
    } else {
      _REG_ES_MOVIMENTOPS m = Movimento(passo.tipo, passo.quantidade);
      m.v8ValorUnitario.int64 = passo.valor;
      chaves.push_back(Posta(m));
      _REG_ES_MOVIMENTOPS lido;
      ASSERT_EQ(movimento_->LeMovimento(chaves.back(), &lido), S_OK) << passo.nome;
      EXPECT_EQ(lido.v8ValorUnitario.int64, passo.valorGuardado) << passo.nome;
    }
    const _REG_ES_SALDOS_PRODUTOSPS saldo = SaldoListado();
    EXPECT_EQ(saldo.vQuantidade.int64, Unidades(passo.saldo).int64) << passo.nome;
    EXPECT_EQ(saldo.v8ValorUnitario.int64, passo.media) << passo.nome;
  }
}

// Eight decimals, the half away from zero: 2.5 hundred-millionths go up (not to the even 2), 2.2 and
// 2.17 down.
TEST_F(Estoque, TheAverageKeepsEightDecimalsRoundedHalfAwayFromZero) {
  const struct {
    int64_t quantidade, valor, media;
  } entradas[] = {{1, 2, 2}, {1, 3, 3}, {1, 0, 3}, {2, 1, 2}, {1, 3, 2}};
  // 2 into an empty position; (1 x 2 + 1 x 3) / 2 = 2.5 -> 3; 1 at the average;
  // (3 x 3 + 2 x 1) / 5 = 2.2 -> 2; (5 x 2 + 1 x 3) / 6 = 2.1667 -> 2.
  for (const auto& e : entradas) {
    _REG_ES_MOVIMENTOPS m = Movimento(11, e.quantidade);
    m.v8ValorUnitario.int64 = e.valor;
    Posta(m);
    EXPECT_EQ(SaldoListado().v8ValorUnitario.int64, e.media) << e.quantidade << " at " << e.valor;
  }
  _REG_ES_MOVIMENTOPS negativo = Movimento(11, 1);
  negativo.v8ValorUnitario.int64 = -1;
  Posta(negativo, E_INVALIDARG);
  EXPECT_EQ(SaldoListado().vQuantidade.int64, Unidades(6).int64);
}

// The opening balances give their position its average and alternative value, which every balance
// of the position shows (a batch's too) and a movement of another batch moves for all of them.
TEST_F(Estoque, OpeningBalancesValueTheirPositionAndItsBatchesShareTheAverage) {
  SaldoInicialES loteA{Posicao(), Unidades(10), CYDeInt64(300000000), CYDeInt64(310000000)};
  loteA.regChave.iPonteiroLocalArmazenagem = 2;
  loteA.regChave.lPonteiroLote = 1;
  SaldoInicialES loteB = loteA;
  loteB.regChave.lPonteiroLote = 2;
  loteB.vQuantidade = Unidades(0);
  SaldoInicialES outraFilial{Posicao(kProduto, 2), Unidades(1), CYDeInt64(900000000), {}};
  outraFilial.regChave.iPonteiroLocalArmazenagem = 2;
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", {loteA, loteB, outraFilial}), S_OK);
  _REG_ES_MOVIMENTOPS entrada = Movimento(11, 10);  // no batch: a third balance of the position
  entrada.v8ValorUnitario.int64 = 500000000;
  Posta(entrada);

  _REG_ES_FILTRO_SALDOS_PRODUTOPS filtro{};
  _REG_ES_LISTA_SALDOS_PRODUTOSPS lista{};
  ASSERT_EQ(movimento_->LeSaldosProdutos(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 4);
  const int64_t esperadas[] = {400000000, 400000000, 900000000, 400000000};  // (10 x 3 + 10 x 5) / 20
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lista.pregSaldos[i].v8ValorUnitario.int64, esperadas[i]) << i;
    EXPECT_EQ(lista.pregSaldos[i].v8ValorUnitarioAlternativo.int64, i == 2 ? 0 : 310000000) << i;
  }
  CoTaskMemFree(lista.pregSaldos);

  // One position given two values in one call is refused whole.
  loteB.v8ValorUnitario.int64 = 1;
  EXPECT_EQ(GravaSaldosIniciaisES("TESTE", {loteA, loteB}), E_INVALIDARG);
  EXPECT_EQ(SaldoListado().v8ValorUnitario.int64, 400000000);

  // A key the file holds and a new one in one call: the new one takes the next record.
  SaldoInicialES novo{Posicao(), Unidades(1)};
  novo.regChave.iPonteiroLocalArmazenagem = 3;
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", {loteA, novo}), S_OK);
  std::vector<SaldoGravadoES> gravados;
  ASSERT_EQ(LeSaldosES("TESTE", gravados), S_OK);
  ASSERT_EQ(gravados.size(), 5u);
  EXPECT_EQ(gravados[4].regChave.iPonteiroLocalArmazenagem, 3);
}

TEST_F(Estoque, SeededLocationsGroupsMasterGridsAndReplenishmentAnswer) {
  CadastroEstoqueES cadastro;
  LocalES local{};
  Texto(local.regLocal.szCodigo, "Almox");
  Texto(local.regLocal.szClassificacao, "MP.01");
  local.iPonteiroFilial = 1;
  LocalES geral{};
  Texto(geral.regLocal.szCodigo, "EXPED");
  cadastro.locais = {local, geral};
  _REG_ES_GRUPO_ARMAZENAGEMPS grupo{};
  grupo.iPonteiroFilial = 1;
  Texto(grupo.szCodigo, "MP");
  cadastro.grupos = {grupo};
  _REG_ES_MESTREPS mestre{};
  mestre.cFormaValorizacao = 2;
  cadastro.mestre = {mestre};
  _REG_ES_GRADES_CONTABILIZACAOPS grades{};
  grades.iPonteiroFilial = 1;
  grades.iGrade[8] = 77;  // at 18: production entries
  cadastro.grades = {grades};
  cadastro.lotesReposicao = {{{kProduto, 1, 0, 0}, Unidades(50)}};
  ASSERT_EQ(GravaCadastroEstoqueES("TESTE", cadastro), S_OK);

  auto* armazenagem = Inicia<IQVES_Armazenagem>(CLSID_QVES_Armazenagem, IID_IQVES_Armazenagem);
  auto* mestreES = Inicia<IQVES_Mestre>(CLSID_QVES_Mestre, IID_IQVES_Mestre);
  ASSERT_NE(armazenagem, nullptr);
  ASSERT_NE(mestreES, nullptr);
  Liberador<IQVES_Armazenagem> liberaArmazenagem{armazenagem};
  Liberador<IQVES_Mestre> liberaMestre{mestreES};

  BSTR x = SysAllocString(u"X");
  uint32_t quantidade = 0;
  EXPECT_EQ(armazenagem->QuantidadeLocais(x, 0, &quantidade), S_OK);
  EXPECT_EQ(quantidade, 2u);
  _REG_ES_LOCAISPS lido;
  for (uint32_t p = 1; p <= quantidade; ++p) EXPECT_EQ(armazenagem->LeLocal(static_cast<int32_t>(p), &lido, 0), S_OK);
  EXPECT_EQ(lido.lPosicao, 2);
  EXPECT_EQ(armazenagem->LeLocal(3, &lido, 0), kFamiliaNaoEncontrado);
  EXPECT_EQ(armazenagem->LeLocal(0, &lido, 0), kFamiliaNaoEncontrado);

  struct Caso {
    const char16_t* codigo;
    uint16_t filial;
    HRESULT esperado;
    int32_t ponteiro;
  };
  for (const Caso& caso : {Caso{u"almox", 0, S_OK, 1}, Caso{u"ALMOX", 1, S_OK, 1}, Caso{u"Almox", 2, kFamiliaNaoEncontrado, 0},
                           Caso{u"exped", 2, S_OK, 2}, Caso{u"Almo", 0, kFamiliaNaoEncontrado, 0},
                           Caso{u"", 0, kFamiliaNaoEncontrado, 0}}) {
    BSTR codigo = SysAllocString(caso.codigo);
    int32_t ponteiro = 0;
    const HRESULT hr = caso.filial ? armazenagem->ExisteLocalFilial(codigo, 'X', caso.filial, &ponteiro, &lido)
                                   : armazenagem->ExisteLocal(codigo, 'X', &ponteiro, &lido);
    EXPECT_EQ(hr, caso.esperado);
    EXPECT_EQ(ponteiro, caso.ponteiro);
    SysFreeString(codigo);
  }

  _REG_ES_GRUPO_ARMAZENAGEMPS grupoLido;
  BSTR mp = SysAllocString(u"mp");
  ASSERT_EQ(armazenagem->LeGrupoArmazenagem(mp, &grupoLido), S_OK);
  EXPECT_EQ(grupoLido.iPonteiroFilial, 1);
  SysFreeString(mp);
  EXPECT_EQ(armazenagem->LeGrupoArmazenagem(x, &grupoLido), kFamiliaNaoEncontrado);
  SysFreeString(x);

  _REG_ES_MESTREPS mestreLido;
  ASSERT_EQ(mestreES->LeMestre(&mestreLido, 0), S_OK);
  EXPECT_EQ(mestreLido.cFormaValorizacao, 2);
  _REG_ES_GRADES_CONTABILIZACAOPS gradesLidas;
  ASSERT_EQ(mestreES->LeGradesContabilizacao(1, &gradesLidas), S_OK);
  EXPECT_EQ(gradesLidas.iGrade[8], 77);
  EXPECT_EQ(mestreES->LeGradesContabilizacao(2, &gradesLidas), kFamiliaNaoEncontrado);

  CY lote{};
  ASSERT_EQ(movimento_->LeLoteReposicao({kProduto, 1, 0, 0}, &lote), S_OK);
  EXPECT_EQ(lote.int64, Unidades(50).int64);
  EXPECT_EQ(movimento_->LeLoteReposicao({kProduto, 2, 0, 0}, &lote), kFamiliaNaoEncontrado);

  // Without a master record the read fails rather than answer zeros.
  cadastro.mestre.clear();
  ASSERT_EQ(GravaCadastroEstoqueES("TESTE", cadastro), S_OK);
  EXPECT_EQ(mestreES->LeMestre(&mestreLido, 0), kFamiliaNaoEncontrado);
}

}  // namespace

// Two batches of one location, one more location and another branch: with lot detail every
// balance of the branch is a position; without it the batches add up into one position whose
// batch fields are 0, and the other location stays apart.
TEST_F(Estoque, BranchPositionsSumTheBatchesOfALocationWithoutLotDetail) {
  SaldoInicialES loteA{Posicao(), Unidades(4)};
  loteA.regChave.iPonteiroLocalArmazenagem = 1;
  loteA.regChave.lPonteiroLote = 1;
  loteA.regChave.lPonteiroForLote = 8;
  SaldoInicialES loteB = loteA;
  loteB.regChave.lPonteiroLote = 2;
  loteB.regChave.lPonteiroForEPTETPE = 9;
  loteB.vQuantidade = Unidades(6);
  SaldoInicialES outroLocal{Posicao(), Unidades(5)};
  outroLocal.regChave.iPonteiroLocalArmazenagem = 2;
  SaldoInicialES outraFilial{Posicao(kProduto, 2), Unidades(50)};
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", {loteA, loteB, outroLocal, outraFilial}), S_OK);

  const auto posicoes = [&](int32_t lDetalheLote) {
    uint32_t quantidade = 0;
    EXPECT_EQ(movimento_->QuantidadeSaldosFilial(1, lDetalheLote, &quantidade), S_OK);
    std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos(quantidade);
    EXPECT_EQ(movimento_->LeSaldosFilial(1, lDetalheLote, quantidade, saldos.data()), S_OK);
    std::vector<std::pair<_REG_ES_CHAVE_SALDOPS, int64_t>> lidas;
    for (const _REG_ES_SALDOS_PRODUTOSPS& saldo : saldos) {
      _REG_ES_CHAVE_SALDOPS chave;
      std::memcpy(&chave, &saldo, sizeof chave);
      lidas.emplace_back(chave, saldo.vQuantidade.int64);
    }
    return lidas;
  };
  const auto detalhadas = posicoes(1);
  ASSERT_EQ(detalhadas.size(), 3u);
  EXPECT_EQ(detalhadas[1].first.lPonteiroLote, 2);
  EXPECT_EQ(detalhadas[1].first.lPonteiroForEPTETPE, 9);
  EXPECT_EQ(detalhadas[1].second, Unidades(6).int64);

  const auto somadas = posicoes(0);
  ASSERT_EQ(somadas.size(), 2u);
  EXPECT_EQ(somadas[0].first.iPonteiroLocalArmazenagem, 1);
  EXPECT_EQ(somadas[0].first.lPonteiroLote, 0);
  EXPECT_EQ(somadas[0].first.lPonteiroForLote, 0);
  EXPECT_EQ(somadas[0].first.lPonteiroForEPTETPE, 0);
  EXPECT_EQ(somadas[0].second, Unidades(10).int64);
  EXPECT_EQ(somadas[1].first.iPonteiroLocalArmazenagem, 2);
  EXPECT_EQ(somadas[1].second, Unidades(5).int64);
}

// A poster killed before it kept a movement's answer finds it again by the origin it posted with:
// the standing movements of that origin in that month, none of another origin or a removed one.
TEST_F(Estoque, TheMovementsOfAnOriginAreFoundByItInTheirMonth) {
  auto comOrigem = [](int32_t lChave) {
    _REG_ES_MOVIMENTOPS m = Movimento(11, 1);
    m.iModuloQuemGerou = 44;
    m.iDataQuemGerou = 0x0524;
    m.lChaveQuemGerou = lChave;
    return m;
  };
  const uint32_t primeira = Posta(comOrigem(7));
  const uint32_t outra = Posta(comOrigem(8));
  const uint32_t segunda = Posta(comOrigem(7));
  const uint32_t removida = Posta(comOrigem(7));
  ASSERT_NE(outra, 0u);
  ASSERT_EQ(movimento_->RemoveMovimento(removida >> 12, kMesHoje), S_OK);

  const struct {
    uint16_t usMes;
    int32_t lChave;
    std::vector<uint32_t> esperadas;
  } casos[] = {
      {kMesHoje, 7, {primeira, segunda}},
      {kMesHoje, 9, {}},
      {kMesJulho, 7, {}},
  };
  for (const auto& caso : casos) {
    uint32_t ulQtd = 99;
    uint32_t* plChaves = nullptr;
    ASSERT_EQ(movimento_->BuscaMovimentosOrigem(caso.usMes, 44, 0x0524, caso.lChave, &ulQtd, &plChaves), S_OK);
    EXPECT_EQ(std::vector<uint32_t>(plChaves, plChaves + ulQtd), caso.esperadas) << caso.lChave;
    EXPECT_EQ(plChaves == nullptr, ulQtd == 0);
    CoTaskMemFree(plChaves);
  }
  uint32_t ulQtd = 0;
  EXPECT_EQ(movimento_->BuscaMovimentosOrigem(kMesHoje, 44, 0x0524, 7, &ulQtd, nullptr), E_POINTER);
}

// The hold of ESTOQUE.LCK: readers together, a change alone, between the calls of one process and
// between processes; a call kept out waits 10 s of the platform clock, then answers
// ERROR_SHARING_VIOLATION, and a holder killed frees the hold.
class TravaEstoque : public ::testing::Test {
 protected:
  // Whether a read and a change of the directory get in now; a call kept out must have waited
  // exactly its 10 s first.
  void EsperaEntrarem(bool leitura, bool alteracao) {
    EXPECT_EQ(Entra(true), leitura ? S_OK : kOcupada) << "read";
    EXPECT_EQ(Entra(false), alteracao ? S_OK : kOcupada) << "change";
  }
  HRESULT Entra(bool leitura) {
    const DWORD inicio = GetTickCount();
    const HRESULT hr = leitura ? armazem_.Le([](ArmazemEstoque::Leitura&) { return S_OK; })
                               : armazem_.Altera([](ArmazemEstoque::Alteracao&) { return S_OK; });
    const DWORD esperou = GetTickCount() - inicio;
    EXPECT_EQ(esperou, hr == kOcupada ? 10000u : 0u) << (leitura ? "read" : "change");
    return hr;
  }

  // A child that holds the directory (reading, or in a change) until it is killed.
  pid_t FilhoSegurando(bool leitura) {
    int pronto[2];
    EXPECT_EQ(pipe(pronto), 0);
    const pid_t filho = fork();
    if (filho == 0) {
      const auto segura = [&] {
        static_cast<void>(write(pronto[1], "x", 1));
        for (;;) pause();
        return S_OK;
      };
      if (leitura)
        armazem_.Le([&](ArmazemEstoque::Leitura&) { return segura(); });
      else
        armazem_.Altera([&](ArmazemEstoque::Alteracao&) { return segura(); });
      _exit(1);
    }
    close(pronto[1]);
    char byte = 0;
    EXPECT_EQ(read(pronto[0], &byte, 1), 1) << "the child did not take its hold";
    close(pronto[0]);
    return filho;
  }
  void Mata(pid_t filho) {
    kill(filho, SIGKILL);
    EsperaFilhos({&filho, 1}, std::chrono::seconds(30));
  }

  static constexpr HRESULT kOcupada = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
  TempDir dir_;
  TestClock relogio_;
  ArmazemEstoque armazem_{dir_.windows_path()};
};

TEST_F(TravaEstoque, CallsOfOneProcessKeepReadersTogetherAndAChangeAlone) {
  EXPECT_EQ(armazem_.Le([&](ArmazemEstoque::Leitura&) {
    EsperaEntrarem(true, false);
    return S_OK;
  }), S_OK);
  EXPECT_EQ(armazem_.Altera([&](ArmazemEstoque::Alteracao&) {
    EsperaEntrarem(false, false);
    return S_OK;
  }), S_OK);
  EsperaEntrarem(true, true);
}

// Another process's hold keeps this one's calls out also after the lock file was deleted under
// this process's last call (the other process then holds a new file of that name), and after a
// fork (a child shares its parent's open descriptions); killed, it keeps nobody out.
TEST_F(TravaEstoque, AnotherProcessesHoldKeepsOutWhatItExcludesUntilItIsKilled) {
  namespace fs = std::filesystem;
  for (const bool apagada : {false, true}) {
    for (const bool leitura : {true, false}) {
      SCOPED_TRACE(std::string(apagada ? "lock file deleted, " : "") + (leitura ? "child reads" : "child changes"));
      EsperaEntrarem(true, true);
      if (apagada) {
        ASSERT_TRUE(fs::remove(fs::path(dir_.path()) / "ESTOQUE.LCK"));
      }
      const pid_t filho = FilhoSegurando(leitura);
      EsperaEntrarem(leitura, false);
      Mata(filho);
      EsperaEntrarem(true, true);
    }
  }
}

// A call takes a file's length from its look at the name when it can: a read sees what another
// hand appended since the last call, and a change sees the lengths that its replay of a journal
// entry left unapplied gave (here the entry's files were cut back and its applied mark moved
// before it, as a change killed after syncing its entry leaves them).
TEST(ArmazemEstoqueTamanhos, CallsSeeTheLengthsAsTheyNowAre) {
  namespace fs = std::filesystem;
  TempDir dir;
  TestClock relogio;
  ArmazemEstoque armazem(dir.windows_path());
  const auto tamanho = [&] {
    uint64_t lido = 99;
    EXPECT_EQ(armazem.Le([&](ArmazemEstoque::Leitura& leitura) { return leitura.Tamanho("X.DAT", lido); }), S_OK);
    return lido;
  };
  ASSERT_EQ(armazem.Altera([](ArmazemEstoque::Alteracao& mudanca) {
    mudanca.Escreve("X.DAT", 0, "abc", 3);
    return S_OK;
  }), S_OK);
  EXPECT_EQ(tamanho(), 3u);
  std::ofstream(fs::path(dir.path()) / "X.DAT", std::ios::binary | std::ios::app) << "de";
  EXPECT_EQ(tamanho(), 5u);

  const fs::path diario = fs::path(dir.path()) / "ESTOQUE.JNL";
  const uint64_t antes = fs::file_size(diario);
  ASSERT_EQ(armazem.Altera([](ArmazemEstoque::Alteracao& mudanca) {
    mudanca.Escreve("X.DAT", 5, "fgh", 3);
    return S_OK;
  }), S_OK);
  fs::resize_file(fs::path(dir.path()) / "X.DAT", 5);
  {
    std::fstream marca(diario, std::ios::binary | std::ios::in | std::ios::out);
    marca.seekp(8);
    marca.write(reinterpret_cast<const char*>(&antes), sizeof antes);
  }
  uint64_t visto = 0;
  EXPECT_EQ(armazem.Altera([&](ArmazemEstoque::Alteracao& mudanca) { return mudanca.Tamanho("X.DAT", visto); }), S_OK);
  EXPECT_EQ(visto, 8u);
  EXPECT_EQ(tamanho(), 8u);
}

// A journal whose applied mark and length disagree is put right by the first call that finds it,
// a read of a process that had used the directory too, which then answers with every committed
// entry in its file: a mark past the end (left by a restart of the journal killed between its cut
// and its header, as the store once restarted it), a mark at the journal's start or inside its
// header with the entries still there (the restart killed between its header and its cut, or a
// damaged mark: the entries are applied again). Afterwards the mark is the length.
TEST(ArmazemEstoqueDiario, AReadPutsRightAJournalWhoseMarkAndLengthDisagreeAndSeesEveryEntry) {
  TempDir dir;
  TestClock relogio;
  ArmazemEstoque armazem(dir.windows_path());
  for (const auto& [posicao, texto] : {std::pair{0, "abc"}, std::pair{3, "def"}})
    ASSERT_EQ(armazem.Altera([&](ArmazemEstoque::Alteracao& mudanca) {
      mudanca.Escreve("X.DAT", posicao, texto, 3);
      return S_OK;
    }), S_OK);
  const std::string diario = dir.Read("ESTOQUE.JNL");
  ASSERT_GT(diario.size(), 16u);
  const auto comMarca = [](std::string bytes, uint64_t marca) {
    bytes.replace(8, sizeof marca, reinterpret_cast<const char*>(&marca), sizeof marca);
    return bytes;
  };
  const struct {
    const char* caso;
    std::string diario;
    std::string dados;  // X.DAT as the kill left it
    std::string lido;
  } casos[] = {
      {"mark past the end of a journal cut to its header", comMarca(diario.substr(0, 16), 1048460), "abcdef", "abcdef"},
      {"mark at the start, entries there", comMarca(diario, 16), "ab", "abcdef"},
      {"mark inside the header", comMarca(diario, 8), "abcdefgh", "abcdefgh"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    dir.Write("ESTOQUE.JNL", caso.diario);
    dir.Write("X.DAT", caso.dados);
    std::vector<uint8_t> lido;
    EXPECT_EQ(armazem.Le([&](ArmazemEstoque::Leitura& leitura) { return leitura.LeTudo("X.DAT", lido); }), S_OK);
    EXPECT_EQ(std::string(lido.begin(), lido.end()), caso.lido);
    const std::string depois = dir.Read("ESTOQUE.JNL");
    ASSERT_GE(depois.size(), 16u);
    uint64_t marca = 0;
    std::memcpy(&marca, depois.data() + 8, sizeof marca);
    EXPECT_EQ(marca, depois.size());
  }
}

namespace {

// An object of the movement class made without the COM layer, as a process that forks may.
class MovimentoDireto {
 public:
  MovimentoDireto() : objeto_(new QVES_Movimento(classe_)) {
    BSTR empresa = SysAllocString(u"TESTE");
    hr_ = objeto_->Inicializa(empresa, 7, 1234, kESModuloProducao);
    SysFreeString(empresa);
  }
  ~MovimentoDireto() { objeto_->Release(); }
  MovimentoDireto(const MovimentoDireto&) = delete;
  MovimentoDireto& operator=(const MovimentoDireto&) = delete;

  // Posts `vezes` entries of one unit of the product at place 2 at `valor`; the first failure.
  HRESULT Entradas(uint32_t produto, int vezes, int64_t valor) {
    if (FAILED(hr_)) return hr_;
    BSTR texto = SysAllocString(u"Entrada ref. OP 0624-000001");
    HRESULT hr = S_OK;
    for (int i = 0; i < vezes && SUCCEEDED(hr); ++i) {
      _REG_ES_MOVIMENTOPS m = Movimento(11, 1, produto);
      m.v8ValorUnitario.int64 = valor;
      uint32_t numero = 0;
      hr = objeto_->GravaMovimento(0, m, texto, &numero);
    }
    SysFreeString(texto);
    return hr;
  }
  // The product's balance at place 2 as the branch lists it.
  _REG_ES_SALDOS_PRODUTOSPS Saldo(uint32_t produto) {
    uint32_t quantidade = 0;
    EXPECT_EQ(objeto_->QuantidadeSaldosFilial(1, 1, &quantidade), S_OK);
    std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos(quantidade);
    EXPECT_EQ(objeto_->LeSaldosFilial(1, 1, quantidade, saldos.data()), S_OK);
    for (const _REG_ES_SALDOS_PRODUTOSPS& saldo : saldos)
      if (saldo.regPosicaoProduto.lPonteiroProduto == produto) return saldo;
    ADD_FAILURE() << "no balance of " << produto;
    return {};
  }

 private:
  ClasseFamilia classe_{"QVES_Movimento", CLSID_QVES_Movimento, IID_IQVES_Movimento, "ES"};
  QVES_Movimento* objeto_;
  HRESULT hr_ = S_OK;
};

// Two processes posting entries to one position at once leave it at the average that the same
// entries posted one after the other give (each entry moves it, rounded, from the one before): the
// balance and the average change under one hold.
TEST(EstoqueConcorrente, TwoProcessesPostingToOnePositionKeepTheAverageOfSerialPosting) {
  constexpr int kEntradas = 12;
  constexpr int64_t kValor = 200000003;  // 2.00000003 a unit
  Instalacao instalacao;
  instalacao.dir().Write("empresas/TESTE/ES/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", "ES",
                        instalacao.dir().windows_path() + "empresas\\TESTE\\ES\\");
  TestClock relogio;
  relogio.SetLocalTime({2024, 6, 0, 15, 10, 30, 0, 0});
  // Both products start at 3 units of 1.00000001 at place 2.
  SaldoInicialES corrido{Posicao(), Unidades(3), CYDeInt64(100000001), {}};
  corrido.regChave.iPonteiroLocalArmazenagem = 2;
  SaldoInicialES serial = corrido;
  serial.regChave.regPosicaoProduto.lPonteiroProduto = kOutroProduto;
  ASSERT_EQ(GravaSaldosIniciaisES("TESTE", {corrido, serial}), S_OK);

  ASSERT_NO_FATAL_FAILURE(CorreDoisFilhos(
      [&](int, const std::function<void()>& barreira) {
        MovimentoDireto movimento;
        barreira();
        return movimento.Entradas(kProduto, kEntradas, kValor);
      },
      std::chrono::minutes(5), std::chrono::seconds(60)));

  MovimentoDireto movimento;
  ASSERT_EQ(movimento.Entradas(kOutroProduto, 2 * kEntradas, kValor), S_OK);
  const _REG_ES_SALDOS_PRODUTOSPS esperado = movimento.Saldo(kOutroProduto);
  const _REG_ES_SALDOS_PRODUTOSPS obtido = movimento.Saldo(kProduto);
  EXPECT_EQ(esperado.vQuantidade.int64, Unidades(3 + 2 * kEntradas).int64);
  EXPECT_EQ(obtido.vQuantidade.int64, esperado.vQuantidade.int64);
  EXPECT_EQ(obtido.v8ValorUnitario.int64, esperado.v8ValorUnitario.int64);
  EXPECT_NE(esperado.v8ValorUnitario.int64, 100000001);
}

}  // namespace

}  // namespace EstoqueTest
