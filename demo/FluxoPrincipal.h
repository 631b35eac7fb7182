// The module's daily flow, driven through the server's COM classes as a screen program drives
// them: the master data an order needs (step 1), then for one order (steps 2 to 6) its saving, the
// report of its first process, the valuation of its entry and the report of its second process
// that posts the entry at that value, the reads of the order and of its reports, and the removal
// of the last report. Each step prints its HRESULT and what changed to a stream, and the flow stops
// at the first failure, answering it.
//
// Step 1 finds each record by its code (or the target by its key) before it writes one, so the
// flow can run again on a company that has them. It is not safe against a second process running
// step 1 at the same moment (a code is no unique key of the files): run it once, then the steps of
// the orders from as many processes as wanted.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/family/estoque/InterfacesEstoque.h"
#include "server/idl/Varmo.h"

// The codes by which step 1 finds its records, or writes them when the company has none: a
// company of its own (DEMO) gets the flow's records, an upgraded one (ANTIGA) lends its own.
struct CodigosFluxo {
  const char* pszSecao = "FLX-COST";
  const char* pszTipoRecurso = "FLX-MAQ";
  const char* pszTipoOP = "FLX";
  const char* pszOperacao = "FLX-PROD";
  const char* pszRecurso = "FLX-MAQ";
  const char* pszProcessos[2] = {"CORTE", "COSTURA"};
  const char* pszFluxo = "FLX";
};

// Where the flow runs and with what: the session, the branch, the product made in-house (with its
// grid item) and its input, the storage place of both, the stock type of scrap, and what making
// the product costs besides its input: the machine of the first process by the hour (an indirect
// cost, taken from the resource's record) and the second process per unit made (a direct cost).
struct ParametrosFluxo {
  const char* empresa = nullptr;
  uint16_t usUsuario = 1;
  int32_t lSessao = 1;
  uint16_t usFilial = 1;
  uint32_t ulProduto = 0;
  uint16_t usItemGrade = 0;
  uint32_t ulInsumo = 0;
  uint16_t usLocal = 1;
  uint8_t cEstoqueRefugo = 3;
  int32_t lContaContabil = 0;  // the ledger account of the order type (0: none)
  int64_t v8CustoHoraMaquina = 4250000000;  // 42.50 (x 10^8)
  int64_t v8CustoDiretoUnidade = 375000000;  // 3.75 (x 10^8)
  CodigosFluxo codigos;
};

// The records of step 1.
struct CadastrosFluxo {
  uint32_t ulSecao = 0;
  uint32_t ulTipoRecurso = 0;
  int32_t lTipoOP = 0;
  int32_t lOperacao = 0;
  int32_t lRecurso = 0;
  int32_t lProcessos[2] = {};
  int32_t lFluxo = 0;
  uint32_t ulMeta = 0;
};

// What the flow looks at after each step; quantities as the records hold them (x 10,000).
struct EstadoFluxo {
  int64_t vSaldoInsumo = 0;   // the input at the branch, stock type 0
  int64_t vSaldoProduto = 0;  // the product position at the branch, stock type 0
  int64_t vSaldoRefugo = 0;   // the same in the scrap's stock type
  int64_t vReservaInsumo = 0; // what the orders' reservations hold of the input
  int64_t vMetaProduzida = 0; // the target's produced quantity
  int64_t vItemProduzido = 0; // the order's item
  int64_t vItemPerdido = 0;
  uint8_t cSituacao = 0;      // the order's
  bool operator==(const EstadoFluxo&) const = default;
};

// The average unit costs (x 10^8) of the input and of the product at the flow's storage place,
// stock type 0, as the inventory's balance list gives them.
struct MediasFluxo {
  int64_t v8Insumo = 0;
  int64_t v8Produto = 0;
  bool operator==(const MediasFluxo&) const = default;
};

// The order of steps 2 to 6 and the state after each of its changes.
struct ResultadoFluxo {
  uint32_t ulChaveOP = 0;
  uint32_t lNumeroOP = 0;
  uint32_t ulChavesApontamentos[2] = {};
  uint32_t ulApontamentosEncontrados = 0;  // by BuscaPonteirosApontamento of the order
  uint32_t ulApontamentosProcesso2 = 0;    // by LeApontamentosProcesso of process 2
  EstadoFluxo inicio;          // before the order
  EstadoFluxo aposOP;          // step 2
  EstadoFluxo aposPrimeiro;    // step 4, process 1
  EstadoFluxo aposSegundo;     // step 4, process 2
  EstadoFluxo aposRemocao;     // step 6
  _REG_VARMO_VALOR_ENTRADA_OUTPS valorEntrada = {};  // step 4, of the good units
  int64_t v8ValorUnitarioEntrada = 0;                // the entry's, posted with it
  MediasFluxo mediasInicio, mediasAposPrimeiro, mediasAposSegundo, mediasAposRemocao;
};

// The COM objects of the flow, created by activation and initialised for one session; a bench
// creates them once and runs the steps of many orders over them.
class ObjetosFluxo {
 public:
  ObjetosFluxo() = default;
  ~ObjetosFluxo();
  ObjetosFluxo(const ObjetosFluxo&) = delete;
  ObjetosFluxo& operator=(const ObjetosFluxo&) = delete;

  // Creates and initialises every object; S_OK or the first failure, printed.
  HRESULT Cria(const ParametrosFluxo& parametros, std::ostream& saida);

  IQVPP_Calendario* calendario = nullptr;
  IQVPP_Secao* secao = nullptr;
  IQVPP_TipoRecurso* tipoRecurso = nullptr;
  IQVPP_TipoOP* tipoOP = nullptr;
  IQVPP_OperacaoProducao* operacao = nullptr;
  IQVPP_Recursos* recursos = nullptr;
  IQVPP_Processo* processo = nullptr;
  IQVPP_FluxoProcesso* fluxo = nullptr;
  IQVPP_MetasProducao* metas = nullptr;
  IQVPP_OP* op = nullptr;
  IQVES_Movimento* estoque = nullptr;
};

// Step 1: the section (on the company's first calendar, or a new default one) and the machine
// type of the resource and processes, the order type that numbers orders, the production operation
// of type 'O', the resource (costed by the hour), the two processes that receive reports, the
// order type's process flow of both, and the product's target of the current month.
HRESULT CadastraFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros, CadastrosFluxo& cadastros,
                      std::ostream& saida);

// Steps 2 to 6 for one new order.
HRESULT ExecutaOrdemFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros, const CadastrosFluxo& cadastros,
                          ResultadoFluxo& resultado, std::ostream& saida);

// The single server calls of steps 2 to 4 with the flow's records, for a caller that runs one of
// them alone (a test that kills it half way): GravaOP of the order, GravaApontamento of process
// `processo` (0 or 1) of the order (whose entry, without a value of its own, enters at the
// product's average), and the refresh of the order's situation and reservations that steps 3 and 4
// ask after each report (FuncaoGenerica 1). Each answers the server's HRESULT. GravaOPFluxo
// appends `lProcessoFinal` (0: none) as a third process receiving reports: what comes back from
// outside processing of the first process may then go on in transit to the second, which transit
// never reaches while it is the order's last.
HRESULT GravaOPFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros, const CadastrosFluxo& cadastros,
                     uint32_t& ulChaveOP, int32_t lProcessoFinal = 0);
// The records that those calls send, for a caller that changes them first. The order's record
// points into the object, which therefore stays where it is made; its one item is itens[0], and
// the second, zeroed, is there for a caller that adds one.
struct OrdemFluxo {
  OrdemFluxo(const ParametrosFluxo& parametros, const CadastrosFluxo& cadastros, int32_t lProcessoFinal = 0);
  OrdemFluxo(const OrdemFluxo&) = delete;
  OrdemFluxo& operator=(const OrdemFluxo&) = delete;
  _REG_VARMO_OP_PROCESSOPS processos[3]{};
  _REG_VARMO_OP_PROCESSO_INSUMOPS insumo{};
  _REG_VARMO_OP_ITEMPS itens[2]{};
  _REG_VARMO_OPPS reg{};
};
// What a report carries besides its record, where the record points.
struct AnexosRelato {
  _REG_ES_MOVIMENTOPS movimento;
  _REG_PP_APONTAMENTO_RECURSOPS recurso;
};
// The report of process i of the order, whose stock movement and resource report `anexos` holds;
// the last process's entry carries `valor`'s costs at unit value v8ValorEntrada (0: the average).
_REG_VARMO_OP_APONTAMENTO RelatoProcesso(const ParametrosFluxo& parametros, const CadastrosFluxo& cadastros,
                                         uint32_t ulChaveOP, int i, AnexosRelato& anexos,
                                         const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor = {}, int64_t v8ValorEntrada = 0);
HRESULT GravaApontamentoFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros,
                              const CadastrosFluxo& cadastros, uint32_t ulChaveOP, int processo,
                              uint32_t& ulChaveApontamento);
HRESULT AtualizaSituacaoFluxo(ObjetosFluxo& objetos, const CadastrosFluxo& cadastros, uint32_t ulChaveOP,
                              int processo);

// The state that EstadoFluxo describes, for the order given (0: no order, its fields stay 0).
HRESULT LeEstadoFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros, const CadastrosFluxo& cadastros,
                      uint32_t ulChaveOP, EstadoFluxo& estado);
// The averages that MediasFluxo describes (0 for a position without a balance).
HRESULT LeMediasFluxo(ObjetosFluxo& objetos, const ParametrosFluxo& parametros, MediasFluxo& medias);

// What a client finds of the orders emitted in a period: each order read with its processes and
// items, and the keys of its reports.
struct OrdemConsultada {
  uint32_t lNumeroOP = 0;
  uint8_t cSituacao = 0;
  uint16_t usQtdProcessos = 0;
  int64_t vProgramada = 0;  // of its first item
  int64_t vProduzida = 0;
  uint32_t ulRelatos = 0;
  bool operator==(const OrdemConsultada&) const = default;
};
// The orders of the period (BuscaPonteirosPeriodo) in key order, read by LePonteiros, with their
// reports (BuscaPonteirosApontamento of each order), each printed.
HRESULT ConsultaOrdensFluxo(ObjetosFluxo& objetos, uint16_t usDataInicial, uint16_t usDataFinal,
                            std::vector<OrdemConsultada>& ordens, std::ostream& saida);

// The whole flow: the objects, step 1, then steps 2 to 6.
HRESULT ExecutaFluxo(const ParametrosFluxo& parametros, ResultadoFluxo& resultado, std::ostream& saida);

// The flow reads today's date as a client of the module does, through the system's clock, which
// throws when the installation's clock cannot tell it (an override past the stored files'
// window): a step of the flow answers that with the clock's error, kQVErroRelogio, as the module's
// classes do, and prints the clock's text, instead of ending the program.
HRESULT PassoComRelogio(std::ostream& saida, const std::function<HRESULT()>& passo);
