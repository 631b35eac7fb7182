// The production-order class through COM: created by activation from the registered server, it
// refuses an interface version other than 64 and stays uninitialised, guards FuncaoGenerica, and
// forwards saving, reading, labels, function 1, report searches and removal, returns from outside
// processing with their invoices, the valuation of entries, cancelling and interrupting, and
// requirements to its handler; with the clock past 31/12/2026 it answers the clock's error, as the
// other classes do. No task-allocator block is left once the outputs are freed (the fixture's
// TearDown).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "server/cadastros/CPPServidorMetasProducao.h"
#include "server/idl/Varmo.h"
#include "tests/server/op/EmpresaOP.h"
#include "tests/server/op/EmpresaOPFamilia.h"

namespace {

// Failure codes of facility 4, whose meaning each interface defines for itself; the low word is
// the number. Here 0x68D is 1677.
constexpr HRESULT kVersaoRecusada = static_cast<HRESULT>(0x8004068D);
// The low word 0x631 is 1585, the number the slot test below speaks of.
constexpr HRESULT kNaoInicializado = static_cast<HRESULT>(0x80040631);
// FuncaoGenerica's answer on an initialised object when the function number, the byte count or the
// byte pointer does not fit.
constexpr HRESULT kSemFuncao = static_cast<HRESULT>(0x80040001);

// Fixture for one object of the class: SetUp registers the stock server and the class's own
// server, a test obtains the object with Cria, and TearDown gives it back.
class ClasseOP : public EmpresaOP {
 protected:
  void SetUp() override {
    EmpresaOP::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp has
    // to be asked for here, or the registration would go on over a half-built company.
    if (HasFatalFailure()) return;
    DiretorioModulo("ES");
    ASSERT_EQ(estoque_.Registra(), S_OK);
    RegistraServidor();
  }
  void TearDown() override {
    // Released before the base TearDown, so that whatever the object still holds is given back
    // before the base class tears down and checks.
    if (objeto_) objeto_->Release();
    EmpresaOP::TearDown();
    // Asked last, after the object's release: a count above zero here means that something taken
    // from the stock server was not returned.
    EXPECT_EQ(estoque_.Movimento.Vivos(), 0);
  }

  // An object of the class through CoCreateInstanceEx, not initialised.
  IQVPP_OP* Cria() {
    // The entry starts as E_FAIL so that a result the activation never filled in cannot pass for
    // success.
    MULTI_QI resultado{&IID_IQVPP_OP, nullptr, E_FAIL};
    // EXPECT and not ASSERT, because a fatal assertion compiles only in a function returning void.
    // The callers therefore check the returned pointer themselves before using it.
    EXPECT_EQ(CoCreateInstanceEx(CLSID_QVPP_OP, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
    EXPECT_EQ(resultado.hr, S_OK);
    // pItf already is the requested interface, so the cast through void leaves the address as it
    // is. The reference passes to objeto_, which holds just one: call Cria at most once in a test,
    // or the first object is never released.
    objeto_ = static_cast<IQVPP_OP*>(static_cast<void*>(resultado.pItf));
    return objeto_;
  }

  ServidorEstoque estoque_;
  // Null until Cria runs, which lets TearDown follow a SetUp that stopped early.
  IQVPP_OP* objeto_ = nullptr;
};

// Both neighbours of 64 are refused, so the version is matched exactly and is not a minimum. The
// session check is probed after each step with SetFiltro, which succeeds only while a session is
// open.
TEST_F(ClasseOP, RefusesAnotherInterfaceVersionAndStaysUninitialised) {
  IQVPP_OP* op = Cria();
  ASSERT_NE(op, nullptr);
  uint32_t chave = 1;
  _REG_VARMO_OPPS registro{};
  EXPECT_EQ(op->Inicializa(Sessao(), 63), kVersaoRecusada);
  // No order is stored under key 1, but that does not matter: the missing session has to be
  // answered first.
  EXPECT_EQ(op->LePonteiros(1, &chave, &registro, 0), kNaoInicializado);
  EXPECT_EQ(op->SetFiltro(_REG_VARMO_FILTROPS{}), kNaoInicializado);
  EXPECT_EQ(op->Inicializa(Sessao(), 64), S_OK);
  EXPECT_EQ(op->SetFiltro(_REG_VARMO_FILTROPS{}), S_OK);
  EXPECT_EQ(op->Inicializa(Sessao(), 65), kVersaoRecusada);
  EXPECT_EQ(op->SetFiltro(_REG_VARMO_FILTROPS{}), S_OK) << "a refused version keeps the session";
  EXPECT_EQ(op->Finaliza(), S_OK);
  EXPECT_EQ(op->SetFiltro(_REG_VARMO_FILTROPS{}), kNaoInicializado);
}

// Every slot reaches its handler: before Inicializa each of the last operations to come answers
// 1585, none E_NOTIMPL.
TEST_F(ClasseOP, TheReturnAndValuationSlotsReachTheHandler) {
  IQVPP_OP* op = Cria();
  ASSERT_NE(op, nullptr);
  _REG_VARMO_VALOR_ENTRADA_OUTPS valor{};
  uint32_t registro = 0;
  _REG_PP_LISTA_APONTAMENTO_RETORNO_NF_PENDENTEPS pendentes{};
  // Wrapped in lambdas because the signatures differ. The zeroed arguments name nothing that is
  // stored, so an answer other than the missing session would show that a handler looked at them
  // first.
  const std::vector<std::function<HRESULT()>> chamadas = {
      [&] { return op->CalcularValorEntrada({}, &valor); },
      [&] { return op->CalcularValorRecursosNaoApontados({}, &valor); },
      [&] { return op->GravaApontamentoRetornoIndustrializacao({}, &registro); },
      [&] { return op->BuscaListaRetornoNFPendente(&pendentes); },
      [&] { return op->VincularNFRetorno({}); },
      [&] { return op->GravaEntradasPendentes({}); },
  };
  for (size_t i = 0; i < chamadas.size(); ++i) EXPECT_EQ(chamadas[i](), kNaoInicializado) << "call " << i;
  // The refused list call left no array behind, so there is nothing to free.
  EXPECT_EQ(pendentes.pregRetornoPendente, nullptr);
}

// The same six bad calls run twice. Before Inicializa they all answer the missing session, which
// shows that this check precedes the one on the arguments; afterwards they all answer kSemFuncao.
TEST_F(ClasseOP, FuncaoGenericaWaitsForInicializaThenServesOnlyFunctionOneWithItsEightBytes) {
  IQVPP_OP* op = Cria();
  ASSERT_NE(op, nullptr);
  uint8_t bytes[8] = {};
  struct Caso {
    uint32_t lFuncao;
    int32_t lQtdBytes;
    uint8_t* pListaBytes;
  };
  // Two wrong function numbers on either side of 1, then function 1 with too few bytes, with a
  // negative count, and with the right count but no bytes.
  const Caso casos[] = {
      {2, 8, bytes}, {0, 8, bytes}, {1, 4, bytes}, {1, 7, bytes}, {1, -8, bytes}, {1, 8, nullptr},
  };
  // The order of the two values matters: the session opened for the second pass is not closed
  // again, so the uninitialised pass has to come first.
  for (HRESULT esperado : {kNaoInicializado, kSemFuncao}) {
    if (esperado == kSemFuncao) {
      ASSERT_EQ(op->Inicializa(Sessao(), 64), S_OK);
    }
    for (const Caso& caso : casos) {
      SCOPED_TRACE(testing::Message() << "function " << caso.lFuncao << ", " << caso.lQtdBytes << " bytes");
      // A marker that is never dereferenced. With null instead, a refused call that cleared the
      // output would look the same as one that left it alone.
      auto* const kIntocado = reinterpret_cast<_REG_FUNCAO_GENERICA_VARMO*>(0x1234);
      _REG_FUNCAO_GENERICA_VARMO* saida = kIntocado;
      EXPECT_EQ(op->FuncaoGenerica(caso.lFuncao, {caso.lQtdBytes, caso.pListaBytes}, &saida), esperado);
      EXPECT_EQ(saida, kIntocado);
    }
  }
}

TEST_F(ClasseOP, SavesReadsIssuesLabelsAndRefreshesAnOrder) {
  IQVPP_OP* op = Cria();
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->Inicializa(Sessao(), 64), S_OK);
  // The second process asks for 2 labels per unit, and the order is for 5 units, hence the 10
  // labels expected below.
  OPTeste nova = NovaOP({{processos_[0]}, {processos_[1], true, {}, {recurso_}, {{0, 2, "CAIXA"}}}},
                        {{kProdutoFabricado, Quantidade(5)}});
  uint32_t chave = 0;
  ASSERT_EQ(op->GravaOP(0, nova.Registro(), &chave), S_OK);
  // Months are counted from 1848: 176 * 12 + 5 = 2117 for May 2024, which fits the low 12 bits of
  // a key.
  constexpr uint16_t kMaio2024 = (2024 - 1848) * 12 + 5;
  // The record number sits above the month: 1 * 4096 + 2117 = 6213 for the first order of May
  // 2024.
  EXPECT_EQ(chave, (1u << 12) | kMaio2024);

  _REG_VARMO_OPPS lida{};
  ASSERT_EQ(op->LePonteiros(1, &chave, &lida, 0xFFFF), S_OK);
  EXPECT_EQ(lida.lNumeroOP, 1u) << "numbered by its type";
  EXPECT_EQ(lida.ulChaveOP, chave);
  EXPECT_EQ(lida.lPonteiroTipoOP, tipoOP_);
  // The counts and pointers are asserted fatally because the lines after them index the arrays.
  ASSERT_EQ(lida.usQtdProcessos, 2);
  ASSERT_NE(lida.pregProcessos, nullptr);
  EXPECT_EQ(lida.pregProcessos[0].lPonteiroProcesso, processos_[0]);
  EXPECT_EQ(lida.pregProcessos[1].lPonteiroProcesso, processos_[1]);
  ASSERT_EQ(lida.pregProcessos[1].usQuantidadeRecursos, 1);
  EXPECT_EQ(lida.pregProcessos[1].pregRecursos[0].lPonteiroRecurso, recurso_);
  ASSERT_EQ(lida.pregProcessos[1].usQtdEtiquetas, 1);
  EXPECT_EQ(lida.pregProcessos[1].pregEtiquetas[0].ulQuantidadeTotal, 10u) << "5 units, 2 labels each";
  ASSERT_EQ(lida.usQtdItens, 1);
  EXPECT_EQ(lida.pregItens[0].vQuantidadeProgramada.int64, Quantidade(5).int64);
  // The nested lists belong to the caller. They are freed before lida is filled again further
  // down, since the second read would overwrite the only pointers to them.
  LiberaOP(lida);

  _REG_PP_EMITIR_ETIQUETA_OPPS pedido{chave, 0, 4, 1, 0};
  _REG_PP_LISTA_ETIQUETA_EMITIDAPS emitidas{};
  ASSERT_EQ(op->EmitirEtiquetas(pedido, &emitidas), S_OK);
  ASSERT_EQ(emitidas.ulQuantidade, 10u);
  EXPECT_EQ(emitidas.pregEtiquetas[9].ulChaveOP, chave);
  // Index 9 is the last of the ten labels; its lot number 3 shows that one flat array carries the
  // labels of several lots.
  EXPECT_EQ(emitidas.pregEtiquetas[9].ulNrLoteEtiqueta, 3u);
  CoTaskMemFree(emitidas.pregEtiquetas);

  uint8_t bytes[8];
  const uint32_t ulProcesso = static_cast<uint32_t>(processos_[1]);
  // Function 1 takes the order key in bytes 0 to 3 and the process pointer in bytes 4 to 7, both
  // in the machine's own byte order.
  std::memcpy(bytes, &chave, 4);
  std::memcpy(bytes + 4, &ulProcesso, 4);
  _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
  EXPECT_EQ(op->FuncaoGenerica(1, {8, bytes}, &saida), S_OK);
  EXPECT_EQ(saida, nullptr) << "function 1 answers nothing";
  // The function returns no data, so its effect on the order is checked by reading the order
  // again.
  ASSERT_EQ(op->LePonteiros(1, &chave, &lida, 0), S_OK);
  EXPECT_EQ(lida.cSituacao, 1) << "nothing reported: not started";
  LiberaOP(lida);
}

// ---- The daily corrections through the class ---------------------------------------------------

class ClasseOPFamilia : public EmpresaOPFamilia {
 protected:
  void SetUp() override {
    EmpresaOPFamilia::SetUp();
    if (HasFatalFailure()) return;
    MULTI_QI resultado{&IID_IQVPP_OP, nullptr, E_FAIL};
    ASSERT_EQ(CoCreateInstanceEx(CLSID_QVPP_OP, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
    classe_ = static_cast<IQVPP_OP*>(static_cast<void*>(resultado.pItf));
    ASSERT_EQ(classe_->Inicializa(Sessao(), 64), S_OK);
  }
  void TearDown() override {
    // Null when SetUp stopped before the activation.
    if (classe_) classe_->Release();
    EmpresaOPFamilia::TearDown();
  }

  // A new order of 10 of the made product over two receiving processes, saved through the class.
  uint32_t Ordem() {
    // Key 0 in the save below asks for a new order; the key it receives comes back through the
    // last argument.
    OPTeste nova = NovaOP({{processos_[0], true}, {processos_[1], true}}, {{kProdutoFabricado, Quantidade(10)}});
    uint32_t chave = 0;
    EXPECT_EQ(classe_->GravaOP(0, nova.Registro(), &chave), S_OK);
    return chave;
  }
  // cTipoProducao 1 in house, 0 outsourced (to processor 5).
  uint32_t Relata(uint32_t chaveOP, int64_t unidades, uint8_t cTipoProducao = 1) {
    // Reports on the first process only, so the second process of an order from Ordem stays
    // unreported even when all 10 units are given.
    _REG_VARMO_OP_APONTAMENTO reg{};
    reg.lPonteiroOP = chaveOP;
    reg.lPonteiroProcesso = processos_[0];
    reg.lPonteiroOperacaoProducao = operacao_;
    reg.vQuantidadeApontada = Quantidade(unidades);
    reg.cTipoProducao = cTipoProducao;
    // The processor is named only for outsourced work; an in-house report leaves it at 0.
    reg.lPonteiroIndustrializador = cTipoProducao ? 0 : 5;
    reg.cTipoItem = 1;
    reg.usDataApontamentoInicio = reg.usDataApontamentoFim = DiaFixado();
    // Times are minutes since midnight: 480 to 540, one hour of work.
    reg.usHoraApontamentoInicio = 8 * 60;
    reg.usHoraApontamentoFim = 9 * 60;
    uint32_t chave = 0;
    EXPECT_EQ(classe_->GravaApontamento(reg, &chave), S_OK);
    return chave;
  }
  // The tests below meet 1 with nothing reported, 2 once something is reported, 62 after an
  // interruption and 99 after cancelling. The value is copied out before LiberaOP frees what the
  // read allocated.
  uint8_t Situacao(uint32_t chaveOP) {
    _REG_VARMO_OPPS lida{};
    EXPECT_EQ(classe_->LeCabecalhoOP(chaveOP, &lida), S_OK);
    const uint8_t situacao = lida.cSituacao;
    LiberaOP(lida);
    return situacao;
  }
  std::vector<uint32_t> RelatosDa(uint32_t chaveOP) {
    _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
    filtro.lChaveOP = chaveOP;
    _REG_VARMO_PONTEIROS_ULONGPS chaves{};
    EXPECT_EQ(classe_->BuscaPonteirosApontamento(filtro, &chaves), S_OK);
    // Copied before the server's array is freed. An empty answer has a null pointer, and the range
    // from null to null plus 0 is a valid empty one.
    std::vector<uint32_t> lista(chaves.plPonteiro, chaves.plPonteiro + chaves.lQtd);
    if (chaves.lQtd == 0) {
      EXPECT_EQ(chaves.plPonteiro, nullptr) << "no array for no key";
    }
    CoTaskMemFree(chaves.plPonteiro);
    return lista;
  }
  uint32_t Necessidade(int64_t unidades) {
    _REG_VARMO_OP_NECESSIDADE reg{};
    reg.vQtdSolicitada = Quantidade(unidades);
    reg.regPosProduto.lPonteiroProduto = kProdutoFabricado;
    reg.usPonteiroFilial = kFilial;
    uint32_t chave = 0;
    EXPECT_EQ(classe_->GravaNecessidade(0, reg, &chave), S_OK);
    return chave;
  }
  _REG_VARMO_OP_NECESSIDADE LeNecessidade(uint32_t chave) {
    _REG_VARMO_OP_NECESSIDADE lida{};
    EXPECT_EQ(classe_->LeNecessidade(chave, &lida), S_OK);
    return lida;
  }

  IQVPP_OP* classe_ = nullptr;
};

TEST_F(ClasseOPFamilia, AWrongReportIsFoundAndTakenBackAndTheOrderCancelled) {
  const uint32_t op = Ordem();
  const uint32_t relato = Relata(op, 10);
  // All 10 units are reported on the first process, yet the order is only under way, because the
  // second has reported nothing.
  ASSERT_EQ(Situacao(op), 2);
  EXPECT_EQ(RelatosDa(op), std::vector<uint32_t>{relato});

  // Removing the only report takes the order from 2 back to 1, the state in which the cancelling
  // below is accepted.
  EXPECT_EQ(classe_->RemoveApontamento(relato), S_OK);
  EXPECT_TRUE(RelatosDa(op).empty()) << "a removed report matches no search";
  EXPECT_EQ(Situacao(op), 1) << "nothing reported any more";

  EXPECT_EQ(classe_->Cancela(1, const_cast<uint32_t*>(&op)), S_OK);
  EXPECT_EQ(Situacao(op), 99);
  EXPECT_EQ(classe_->Cancela(1, const_cast<uint32_t*>(&op)), TesteOP::Erro(1594)) << "cancelled once";
}

// An outsourced report of 4 of the 10 comes back without its invoice: the invoice waits in the
// list until its receipt document is linked, and the entry of the 4 is 40 % of the order.
TEST_F(ClasseOPFamilia, AnOutsourcedReportComesBackAndItsInvoiceIsLinkedAndItsEntryValued) {
  const uint32_t op = Ordem();
  const uint32_t relato = Relata(op, 4, 0);
  _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS retorno{};
  retorno.ulChaveOP = op;
  // The order is named by its full key but the report by its record number alone, so the month is
  // stripped: a key of 6213 would give 1.
  retorno.ulPonteiroApontamento = QVGetNumeroDaChave(relato);
  retorno.regRetorno.vQuantidadeRetornada = Quantidade(4);
  uint32_t registro = 0;
  // The entry pointer in regRetorno is left at zero, so the return is saved without a receipt
  // document and joins the pending list.
  ASSERT_EQ(classe_->GravaApontamentoRetornoIndustrializacao(retorno, &registro), S_OK);
  EXPECT_NE(registro, 0u);

  _REG_PP_LISTA_APONTAMENTO_RETORNO_NF_PENDENTEPS pendentes{};
  ASSERT_EQ(classe_->BuscaListaRetornoNFPendente(&pendentes), S_OK);
  ASSERT_EQ(pendentes.ulQuantidade, 1u);
  // Copied out of the array before it is freed, as its key is needed for both linking calls below.
  const _REG_PP_APONTAMENTO_RETORNO_NF_PENDENTEPS pendente = pendentes.pregRetornoPendente[0];
  CoTaskMemFree(pendentes.pregRetornoPendente);
  EXPECT_EQ(pendente.ulChaveApontamento, relato);
  EXPECT_EQ(pendente.ulChaveOP, op);
  EXPECT_EQ(pendente.vQuantidadeRetornada.int64, Quantidade(4).int64);

  EXPECT_EQ(classe_->VincularNFRetorno({pendente.ulChaveRetornoNFPendente, 77}), S_OK);
  // Cleared because the struct still holds the old count and a pointer that has been freed.
  pendentes = {};
  ASSERT_EQ(classe_->BuscaListaRetornoNFPendente(&pendentes), S_OK);
  EXPECT_EQ(pendentes.ulQuantidade, 0u) << "linked: no longer pending";
  CoTaskMemFree(pendentes.pregRetornoPendente);
  // Linking works once per pending return: a second document for the same key is refused and does
  // not replace 77.
  EXPECT_EQ(classe_->VincularNFRetorno({pendente.ulChaveRetornoNFPendente, 78}), TesteOP::Erro(1592));

  _REG_VARMO_VALOR_ENTRADA_INPS entrada{};
  entrada.vQuantidade = Quantidade(4);
  entrada.lChaveOP = op;
  entrada.lPonteiroProcesso = processos_[1];
  _REG_VARMO_VALOR_ENTRADA_OUTPS valor{};
  ASSERT_EQ(classe_->CalcularValorEntrada(entrada, &valor), S_OK);
  // The share is a fraction scaled by 10^8: 4 / 10 = 0.4, stored as 40,000,000.
  EXPECT_EQ(valor.v8PercentualApontado.int64, 40'000'000) << "4 of 10, eight decimals";
  EXPECT_EQ(classe_->CalcularValorRecursosNaoApontados(entrada, &valor), S_OK);

  _REG_VARMO_OP_APONTAMENTO semPendencia{};
  semPendencia.lPonteiroApontamento = relato;
  EXPECT_EQ(classe_->GravaEntradasPendentes(semPendencia), TesteOP::Erro(1592)) << "no entry was left for later";
}

TEST_F(ClasseOPFamilia, ARunningOrderIsInterruptedWithItsObservation) {
  const uint32_t op = Ordem();
  Relata(op, 4);
  // The string stays the caller's: COM leaves an input BSTR to whoever allocated it, so it is
  // freed after the call.
  BSTR observacao = SysAllocString(u"Parada da linha");
  EXPECT_EQ(classe_->InterromperOP(op, observacao), S_OK);
  SysFreeString(observacao);
  EXPECT_EQ(Situacao(op), 62);
  // A copy that can be changed, because Cancela takes a non-const pointer to an array of keys,
  // here an array of one.
  uint32_t chave = op;
  EXPECT_EQ(classe_->Cancela(1, &chave), TesteOP::Erro(1594)) << "an interrupted order is not cancelled";
}

TEST_F(ClasseOPFamilia, RequirementsAreGroupedAndTheGroupCancelledBackIntoTheDemand) {
  const uint32_t primeira = Necessidade(5);
  const uint32_t segunda = Necessidade(3);
  uint32_t membros[] = {primeira, segunda};
  uint32_t grupo = 0;
  ASSERT_EQ(classe_->AgruparNecessidades({2, membros}, &grupo), S_OK);
  // The group is itself a requirement with a key of its own, of record type 3, and asks for the
  // sum of its members: 5 + 3 = 8.
  const _REG_VARMO_OP_NECESSIDADE agrupada = LeNecessidade(grupo);
  EXPECT_EQ(agrupada.cTipoRegistro, 3);
  EXPECT_EQ(agrupada.vQtdSolicitada.int64, Quantidade(8).int64);
  // The member keeps its own record and notes how much of it the group has taken, here all 5.
  EXPECT_EQ(LeNecessidade(primeira).vQtdAgrupada.int64, Quantidade(5).int64);

  ASSERT_EQ(classe_->CancelaNecessidade(grupo), S_OK);
  // Cancelling works on both sides: the member's grouped quantity returns to 0, while the group
  // stays readable with its whole 8 marked as cancelled.
  EXPECT_EQ(LeNecessidade(primeira).vQtdAgrupada.int64, 0);
  EXPECT_EQ(LeNecessidade(grupo).vQtdCancelada.int64, Quantidade(8).int64);

  _REG_PP_FILTRO_QTDS_NECESSARIASPS filtro{};
  filtro.cLerNecessidades = 1;
  _REG_VARMO_LISTA_QTDS_NECESSARIASPS lista{};
  ASSERT_EQ(classe_->BuscaQtdsNecessarias(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 1);
  EXPECT_EQ(lista.pRegQtdsNecessarias[0].regPosicaoProduto.lPonteiroProduto, kProdutoFabricado);
  // 8 and not 16: the two members count again and the cancelled group adds nothing.
  EXPECT_EQ(lista.pRegQtdsNecessarias[0].vSaldoProduzir.int64, Quantidade(8).int64) << "both members pending again";
  CoTaskMemFree(lista.pRegQtdsNecessarias);
}

// 1901 is 0x76D, which under the Win32 facility becomes 0x8007076D.
constexpr HRESULT kErroRelogio = HRESULT_FROM_WIN32(1901);  // ERROR_INVALID_TIME
// The third field is the day of the week, left at 0; the day of the month is the fourth.
const SYSTEMTIME kUltimoMinuto{2026, 12, 0, 31, 23, 59, 0, 0};

// The classes with the installation's clock past 31/12/2026, the last day that the stored day
// numbers hold: every call that needs today answers the clock's error, 0x8007076D (the error that
// the family's servers answer for it), with nothing written, never 0x8000FFFF, the frame's answer
// to an exception of no kind it knows. Each object is opened on 31/12/2026 at 23:59, in an open
// period of December 2026, and called when the clock has moved on.
class RelogioForaDaJanela : public ClasseOP {
 protected:
  void SetUp() override {
    ClasseOP::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 12, 2026), Dia(31, 12, 2026), {}}), S_OK);
    // The targets' calendar: the branch's holiday table 1, without holidays.
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Malharia Teste"), S_OK);
    __MIDL___MIDL_itf_Brisel_0000_0003 filial{};
    filial.iCodigo = kFilial;
    // The same number as the table saved just below; the branch finds its calendar through it.
    filial.cPonteiroFeriado = 1;
    ASSERT_EQ(ServidorFiliais::GravaFiliais(Instalacao::kEmpresa, {filial}), S_OK);
    ASSERT_EQ(GravaFeriadosDF(Instalacao::kEmpresa, {1}, {}), S_OK);
    // Set last, so that the tests start, and open their first objects, while today can still be
    // stored.
    empresa_.PoeMomento(kUltimoMinuto);
  }
  void TearDown() override {
    // Released before the base TearDown, for the same reason as objeto_, which stays null here
    // because these tests do not call Cria.
    for (IUnknown* objeto : objetos_) objeto->Release();
    ClasseOP::TearDown();
  }

  // An object of the class through CoCreateInstanceEx, initialised for the session; released by
  // TearDown.
  template <class Interface>
  Interface* CriaIniciado(REFCLSID clsid, REFIID iid) {
    MULTI_QI resultado{&iid, nullptr, E_FAIL};
    EXPECT_EQ(CoCreateInstanceEx(clsid, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
    auto* objeto = static_cast<Interface*>(static_cast<void*>(resultado.pItf));
    if (!objeto) return nullptr;
    // Recorded before Inicializa, so that an object whose opening fails is still released.
    objetos_.push_back(objeto);
    EXPECT_EQ(objeto->Inicializa(Sessao(), 64), S_OK);
    return objeto;
  }

  std::vector<IUnknown*> objetos_;
};

TEST_F(RelogioForaDaJanela, CallsThatNeedTodayAnswerTheClocksErrorAndWriteNothing) {
  // A target of December, to be read with its percentages of working days passed.
  CPPServidorMetasProducao metas;
  ASSERT_EQ(metas.Inicializa(Sessao(), 1), S_OK);
  _REG_PP_META_PRODUCAOPS meta{};
  meta.regKey.ulPonteiroFilial = kFilial;
  meta.regKey.usMesAno = QVMontaMesAno(12, 2026);
  meta.regKey.regPosicaoProdutoServico.lPonteiroProduto = kProdutoFabricado;
  meta.regKey.cTipoProdutoServico = 'P';
  // Quantities carry four decimals: 1,000,000 stands for 100 units.
  meta.vQuantPretendida.int64 = 100 * 10000;
  uint32_t chaveMeta = 0;
  ASSERT_EQ(metas.Grava(0, meta, &chaveMeta), S_OK);
  metas.Finaliza();

  struct Caso {
    const char* nome;
    // Kept as a callable because each case is run twice, once on either side of the clock's move.
    std::function<HRESULT()> chamada;  // made once the clock has left the window
  };
  // The first time is 90 seconds after the last minute, just over the edge; the second lies years
  // beyond it.
  for (const SYSTEMTIME& depois : {SYSTEMTIME{2027, 1, 0, 1, 0, 0, 30, 0}, SYSTEMTIME{2031, 6, 0, 15, 10, 0, 0, 0}}) {
    SCOPED_TRACE(depois.wYear);
    // The previous pass left the clock outside the window, and the two objects below must be
    // opened inside it.
    empresa_.PoeMomento(kUltimoMinuto);
    auto* ordens = CriaIniciado<IQVPP_OP>(CLSID_QVPP_OP, IID_IQVPP_OP);
    auto* gestao = CriaIniciado<IQVPP_GestaoManutencao>(CLSID_QVPP_GestaoManutencao, IID_IQVPP_GestaoManutencao);
    ASSERT_TRUE(ordens && gestao);
    const Caso casos[] = {
        {"a new order, emitted today",
         [&] {
           OPTeste op = NovaOP({{processos_[0], true}}, {{kProdutoFabricado, Quantidade(10)}});
           // An emission date of 0 makes the server take today's, which is what brings the clock
           // into this save.
           op.cabecalho.usDataEmissao = 0;
           uint32_t chave = 0;
           return ordens->GravaOP(0, op.Registro(), &chave);
         }},
        {"a new maintenance order",
         [&] {
           _REG_PP_MANUTENCAOPS ordem{};
           ordem.lPonteiroRecurso = recurso_;
           ordem.cTipoManutencao = 1;
           uint32_t chave = 0;
           return gestao->Grava(0, ordem, &chave);
         }},
        {"a fresh targets object's read",
         [&] {
           // Created inside the call, so Inicializa also runs with the clock moved on.
           // CriaIniciado expects it to succeed even then: only the read may fail. Each object
           // made here is kept until TearDown.
           auto* objeto = CriaIniciado<IQVPP_MetasProducao>(CLSID_QVPP_MetasProducao, IID_IQVPP_MetasProducao);
           _REG_PP_META_PRODUCAOPS lida{};
           return objeto ? objeto->LePonteiros(1, &chaveMeta, &lida, CPPServidorMetasProducao::kLeAcumulados) : E_FAIL;
         }},
    };
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      empresa_.PoeMomento(kUltimoMinuto);
      // The same call has to work inside the window first, so that the failure below can come only
      // from the clock.
      EXPECT_EQ(caso.chamada(), S_OK) << "the window's last minute";
      empresa_.PoeMomento(depois);
      // Taken after the successful call, which may write files of its own; taken earlier, the
      // comparison would blame those writes on the refused call.
      const auto antes = empresa_.ArquivosModulos();
      EXPECT_EQ(caso.chamada(), kErroRelogio);
      EXPECT_EQ(empresa_.MudadosDesde(antes), std::vector<std::string>{});
    }
  }
}

}  // namespace
