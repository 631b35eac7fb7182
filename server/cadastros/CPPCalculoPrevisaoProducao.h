// The production forecast: on which day the production of a list of products would end if they were
// ordered today, given the open production orders that already hold the factory's hours; and the
// capacity questions of the reports (per process of a product's technical sheet, per process of a
// flow or of the whole factory, per resource).
//
// A short-lived object: built on the stack for one calculation, with its own handlers of the areas
// it reads (initialised without the COM byte, so they write no history and check no version).
// Inicializa loads the sections and every process with its resources and their maintenance stops;
// each calculation then keeps, per process and per day of its range, the free hours (A) and the
// occupied position (B), books the open orders into them process after process, and places the
// asked work after them. Hours are currency values with four decimals.
//
// To keep a wrong result out: an order whose remaining quantity is 0 or less books nothing
// (negative hours would free capacity); a start date before today starts today; an achieved
// efficiency whose divisor comes to 0 at four decimals is 0; a resource calculation that fails
// after its rows were allocated frees them and leaves the result empty; a forecast asked for a
// product of negative quantity is refused with 1587 before anything is booked; a product that
// cannot end by 31/12/2026 (a process of its sheet whose hours do not fit the range) refuses the
// forecast with 0x8004042A: its final date would lie past what a day number holds, and today (0
// days) as its end would read as an end earlier than that of fewer units. An order's reports are
// read once per month of orders, not once per order, with the same result. Every sum, product and
// quotient of hours and units is exact (quotients rounded half away from zero): one that passes its
// field ends the calculation with 0x8004042A and an empty result.
//
// One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "model/CPPDadosOcupacaoFabrica.h"
#include "server/cadastros/CPPServidorCalendario.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "server/idl/VarmoRelatorios.h"
#include "server/op/CPPServidorOP.h"

#pragma pack(push, 2)

// The range of a capacity calculation; the forecast builds one for itself (today to 31/12/2026).
struct _REG_PP_PERIODO_CAPACIDADEPS {
  int32_t lPonteiroColecao;
  int32_t lPonteiroFluxoProcesso;  // 0: none (mode 1: every process)
  _REG_POSICAO_PRODUTOPS regPosicaoProdutoServico;
  uint16_t usPonteiroFilial;
  uint16_t usDataInicio;  // day numbers
  uint16_t usDataFim;
  uint8_t cFiller1;
  uint8_t cMontaDias;  // build the per-day arrays (1)
  uint8_t cTipoProdutoServico;  // 'P' or 'S'
  uint8_t cFiller2;
};
static_assert(sizeof(_REG_PP_PERIODO_CAPACIDADEPS) == 28);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, lPonteiroFluxoProcesso) == 4);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, regPosicaoProdutoServico) == 8);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, usPonteiroFilial) == 18);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, usDataInicio) == 20);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, usDataFim) == 22);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, cMontaDias) == 25);
static_assert(offsetof(_REG_PP_PERIODO_CAPACIDADEPS, cTipoProdutoServico) == 26);

// One process of one order that uses a resource.
struct _REG_PP_CAPACIDADE_RECURSO_OPPS {
  CY vQuantidadeProgramada;  // P: the order's items together
  CY vQuantidadeApontada;    // the process's reports on the resource
  CY vCapacidadeProdutiva;   // units per hour
  CY vCapacidadeEfetiva;     // K = capacity x efficiency / 100
  CY vHorasPrevistas;        // P / K + setup
  CY vHorasApontadas;
  CY vEficienciaAtingida;    // percent
  uint32_t ulChaveOP;
  int32_t lPonteiroProcesso;
};
static_assert(sizeof(_REG_PP_CAPACIDADE_RECURSO_OPPS) == 64);
static_assert(offsetof(_REG_PP_CAPACIDADE_RECURSO_OPPS, vEficienciaAtingida) == 48);
static_assert(offsetof(_REG_PP_CAPACIDADE_RECURSO_OPPS, ulChaveOP) == 56);
static_assert(offsetof(_REG_PP_CAPACIDADE_RECURSO_OPPS, lPonteiroProcesso) == 60);

// One resource with the hours its calendar offers and what the orders planned and reported on it.
struct _REG_PP_CAPACIDADE_RECURSO_LINHAPS {
  CY vHorasDisponiveis;
  CY vHorasPrevistas;
  CY vHorasApontadas;
  CY vEficienciaAtingida;  // the entries' efficiencies weighted by their P
  _REG_PP_RECURSOPS regRecurso;
  uint16_t usQtdOPs;
  _REG_PP_CAPACIDADE_RECURSO_OPPS* pregOPs;  // count in usQtdOPs; none when 0
};
static_assert(sizeof(_REG_PP_RECURSOPS) == 696);
static_assert(sizeof(_REG_PP_CAPACIDADE_RECURSO_LINHAPS) == 734);
static_assert(offsetof(_REG_PP_CAPACIDADE_RECURSO_LINHAPS, regRecurso) == 32);
static_assert(offsetof(_REG_PP_CAPACIDADE_RECURSO_LINHAPS, usQtdOPs) == 728);
static_assert(offsetof(_REG_PP_CAPACIDADE_RECURSO_LINHAPS, pregOPs) == 730);

struct _REG_PP_CAPACIDADE_RECURSO_OUTPS {
  uint32_t ulQtdRecursos;
  _REG_PP_CAPACIDADE_RECURSO_LINHAPS* pregRecursos;  // count in ulQtdRecursos
};
static_assert(sizeof(_REG_PP_CAPACIDADE_RECURSO_OUTPS) == 8);

#pragma pack(pop)

// Frees what CalculaCapacidadeRecurso gave (the rows and their entries) and empties the result.
void PPLiberaCapacidadeRecurso(_REG_PP_CAPACIDADE_RECURSO_OUTPS* pResultado);

class CPPCalculoPrevisaoProducao;
// CalculaCapacidade taken into `pOcupacao` (on success only) with the result record's arrays freed,
// also those of a failed calculation; the calculation's result.
HRESULT PPCalculaOcupacao(CPPCalculoPrevisaoProducao& calculo, const _REG_PP_PERIODO_CAPACIDADEPS& regFaixa,
                          uint8_t cModo, CPPDadosOcupacaoFabrica* pOcupacao);

class CPPCalculoPrevisaoProducao {
 public:
  CPPCalculoPrevisaoProducao() = default;
  ~CPPCalculoPrevisaoProducao();
  CPPCalculoPrevisaoProducao(const CPPCalculoPrevisaoProducao&) = delete;
  CPPCalculoPrevisaoProducao& operator=(const CPPCalculoPrevisaoProducao&) = delete;

  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS regPS);
  HRESULT Finaliza();

  // pregOut receives one entry per open order met (cExcluido 1 for those of regIn's selection,
  // which are not booked), usNumeroDias and usDataFinal = today + usNumeroDias. On a failure the
  // output is emptied; a product of negative quantity is 1587, one that cannot end by 31/12/2026
  // is 0x8004042A.
  HRESULT CalculaPrevisao(_REG_PP_PREV_PRODUCAO_INPS regIn, _REG_PP_PREV_PRODUCAO_OUTPS* pregOut);
  // cModo 0: the processes of the range's product's technical sheet (the positive 0x00040000 | 1617
  // for a sheet without processes); 1: the processes of the range's flow, or every process, loaded
  // by the open orders; any other mode: 0 and an empty result. The result's arrays are the
  // caller's (CPPDadosOcupacaoFabrica::LiberaArraysDoServidor).
  HRESULT CalculaCapacidade(_REG_PP_PERIODO_CAPACIDADEPS regFaixa, uint8_t cModo,
                            _REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado);
  // One row per resource that passes the request (active, of the user's branches); the rows are
  // the caller's (PPLiberaCapacidadeRecurso).
  HRESULT CalculaCapacidadeRecurso(_REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS regRequisicao,
                                   _REG_PP_CAPACIDADE_RECURSO_OUTPS* pResultado);

 private:
  // What one report tells the forecast.
  struct ApontamentoResumo {
    int32_t lPonteiroProcesso;
    int64_t quantidade;  // raw currency
    uint16_t usDataInicio, usHoraInicio, usDataFim, usHoraFim;
  };
  struct Recurso {
    _REG_PP_PROCESSO_RECURSOPS vinculo;  // without its stops' array
    _REG_PP_RECURSOPS registro;
  };
  // One process of the process file with its arrays and the totals of one calculation.
  struct DadosProcesso {
    uint32_t ulCalendario = 0;
    std::vector<Recurso> recursos;
    std::unordered_map<uint16_t, int64_t> paradas;  // day number -> hours of stops
    int64_t capacidadeDia = 0;
    std::vector<int64_t> livre;    // A
    std::vector<int64_t> ocupado;  // B
    int64_t horasDisponiveis = 0;  // sum of A before the orders were booked
    int64_t horasProgramadas = 0;
    int64_t horasRealizadasPeriodo = 0;
    int64_t horasRealizadasAnterior = 0;
    int64_t horasTransportadas = 0;
    std::vector<_REG_PP_OCUPACAO_FABRICA_OP_OUTPS> ops;
    bool bIncluido = true;  // mode 1: in the range's flow
  };
  // Where a placement stands in one process's arrays.
  struct Posicao {
    size_t dia = 0;
    int64_t ocupado = 0;  // R
  };

  HRESULT VerificaInicializado() const;
  HRESULT InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS);
  HRESULT CarregaSecoes();
  HRESULT CarregaProcessos();
  HRESULT CarregaRecursos(const _REG_VARMO_PROCESSOPS& processo, DadosProcesso* dados);
  // The calendar's days of every month it holds, loaded on first use.
  HRESULT DiasCalendario(uint32_t ulCalendario, const std::vector<_REG_PP_DATA_CALENDARIOPS>** ppDias);
  uint32_t CalendarioSecao(uint32_t ulSecao) const;
  DadosProcesso* Processo(int32_t lPonteiroProcesso);

  // Days from the range's first to its last (0 when they are the wrong way round).
  size_t DiasFaixa() const;
  HRESULT CalculaCapacidadesDiarias();
  // Arrays A and B of every included process over the range, then the open orders booked.
  HRESULT MontaOcupacao(const _REG_PP_PREV_PRODUCAO_INPS* pSelecao, std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS>* pOPs);
  HRESULT MontaDias(DadosProcesso& dados);
  HRESULT ReservaOPs(const _REG_PP_PREV_PRODUCAO_INPS* pSelecao, std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS>* pOPs);
  HRESULT ReservaOP(const _REG_VARMO_OPPS& op);
  HRESULT ApontamentosOP(uint32_t ulChaveOP, const std::vector<ApontamentoResumo>** ppApontamentos);
  // N hours (not below 0) placed from pos on; *pbTermina when the work ends inside the arrays
  // (*pDiaFim its day). kPPErroValorExcedeCampo when a day's occupation passes its field.
  static HRESULT Coloca(DadosProcesso& dados, int64_t horas, Posicao* pos, size_t* pDiaFim, bool* pbTermina = nullptr);

  HRESULT CapacidadeFicha(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado);
  HRESULT CapacidadeFluxo(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado);
  HRESULT LinhasFluxo(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado);
  HRESULT PreencheLinhaRecurso(const _REG_PP_RECURSOPS& recurso, const std::vector<_REG_VARMO_OPPS>& ops,
                               uint16_t usPrimeiro, uint16_t usUltimo, _REG_PP_CAPACIDADE_RECURSO_LINHAPS* pLinha);

  bool m_bInicializado = false;
  _REG_VARMO_INICIALIZAPS m_regSessao{};
  CPPServidorFichaTecnica m_fichaTecnica;
  CPPServidorProcesso m_processo;
  CPPServidorSecao m_secao;
  CPPServidorCalendario m_calendario;
  CPPServidorOP m_op;
  CPPServidorFluxoProcesso m_fluxo;
  CPPServidorRecursos m_recursos;

  std::unordered_map<uint32_t, uint32_t> m_secoes;  // section -> its calendar
  std::map<int32_t, DadosProcesso> m_processos;
  std::unordered_map<uint32_t, std::vector<_REG_PP_DATA_CALENDARIOPS>> m_calendarios;
  // The reports of the months met in one calculation, per order key.
  std::unordered_map<uint16_t, std::unordered_map<uint32_t, std::vector<ApontamentoResumo>>> m_apontamentos;
  const _REG_PP_PERIODO_CAPACIDADEPS* m_pFaixa = nullptr;
  uint16_t m_usHoje = 0;
};
