// What a production order costs, in two ways that fill the same cost record: the forecast
// (CalcularPrevisaoCustos), from the order's programmed quantities, its processes, their resources
// and inputs; and the realised cost (CalcularCustoRealizado), from the reports recorded against the
// order, the orders its reports sent to reprocessing included. The production-cost and
// project-cost reports print the record.
//
// Every read goes through BufferDados, the cache and server hub: the caller's when the calculator
// is initialised with one (Inicializa(CPPBufferDados*), not owned), else one of its own that the
// session's Inicializa creates with the same company, user and session (BufferProprio) and that
// Finaliza frees. A copy of a calculator that owns its cache gets a cache of its own, initialised
// with the same session (so each copy frees only its own); a copy of one that shares a cache
// shares it too. The stock balances of one branch (FilialSaldos) stay in the cache between
// forecasts and are loaded again only for an order of another branch; a copy with a cache of its
// own starts with none.
//
// Values: quantities and capacities have 4 decimals, costs and unit values 8; products and
// quotients are exact and rounded half away from zero to 8 decimals; sums are exact. A cost that
// passes its 8-decimal field (92.233.720.368,54775807), a component or a total, is refused: the
// calculation answers kValorExcedeCampo with an all-zero record. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "access/CPPBufferDados.h"
#include "access/CPPInicializa.h"
#include "model/CPPDadosMestre.h"
#include "model/CPPDadosOP.h"
#include "rules/PPQuantidade.h"

#pragma pack(push, 2)

// An order's cost: nine 8-decimal values as raw counts of 10^-8. The five from offset 32 are the
// components; the four before them are totals worked out from the components at the end of each
// calculation.
struct _REG_PP_CUSTO_OPPS {
  CY v8CustoTotal;              // direct + indirect + inputs
  CY v8CustoDireto;             // processes' direct + resources' direct
  CY v8CustoIndireto;           // processes' indirect + resources' indirect
  CY v8CustoRecursos;           // resources' direct + indirect
  CY v8CustoDiretoProcessos;    // in the realised cost also the outsourcing cost
  CY v8CustoIndiretoProcessos;
  CY v8CustoInsumos;
  CY v8CustoIndiretoRecursos;   // resources whose cost type is not 1
  CY v8CustoDiretoRecursos;     // resources of cost type 1
};

#pragma pack(pop)

static_assert(sizeof(_REG_PP_CUSTO_OPPS) == 72);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoDireto) == 8);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoIndireto) == 16);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoRecursos) == 24);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoDiretoProcessos) == 32);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoIndiretoProcessos) == 40);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoInsumos) == 48);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoIndiretoRecursos) == 56);
static_assert(offsetof(_REG_PP_CUSTO_OPPS, v8CustoDiretoRecursos) == 64);

class CPPCalculoCustoOP : public CPPInicializa {
 public:
  // 0x80040000 + message 1585: a calculation without a cache (never initialised, or finalised).
  static constexpr int32_t kNaoInicializado = static_cast<int32_t>(0x80040631);
  // A cost larger than its field (message 1066).
  static constexpr int32_t kValorExcedeCampo = kPPErroValorExcedeCampo;
  // The reading kind of an order costed by key: its items and its reports with their movements,
  // returns and resources.
  static constexpr uint16_t kLeituraCustoRealizado = 0x1208;
  // The balance query of the forecast: grids not consolidated, this detail level.
  static constexpr uint16_t kNivelDetalheSaldos = 24;

  // No cache, not owning, no balances loaded, empty master settings.
  CPPCalculoCustoOP() = default;
  CPPCalculoCustoOP(const CPPCalculoCustoOP& outro);
  CPPCalculoCustoOP& operator=(const CPPCalculoCustoOP& outro);
  ~CPPCalculoCustoOP() override;

  // With a cache of its own (see above).
  using CPPInicializa::Inicializa;
  // Finaliza, then the caller's cache (not owned) and the session of that cache.
  void Inicializa(CPPBufferDados* bufferDados);
  // Frees an owned cache, forgets the cache and the balances' branch, empties the master settings
  // and ends the session. Always 0.
  int32_t Finaliza() override;

  // Zeroes the record and fills it. An order whose net quantity is 0 gives an all-zero record
  // and 0. A failed read (master settings, stock balances) is returned at once, the record holding
  // what was added so far, without totals; otherwise the result of the last read.
  int32_t CalcularPrevisaoCustos(CPPDadosOP* op, _REG_PP_CUSTO_OPPS* custo);
  // Reads the order by key with kLeituraCustoRealizado, then costs it as below; a failed read is
  // returned and the record is left as it was.
  int32_t CalcularCustoRealizado(uint32_t chaveOP, _REG_PP_CUSTO_OPPS* custo);
  // Adds the order's realised components to what the record holds (callers pass a zeroed record)
  // and then works out the totals. An order that a report sends to reprocessing is costed by key
  // and added, unless it is already on the chain being costed (a chain that leads back adds
  // nothing more). A failed reprocessing read ends the calculation with its HRESULT, the record
  // holding what was added so far, without totals; otherwise the result of the last reprocessing
  // calculation (0 when there was none).
  int32_t CalcularCustoRealizado(CPPDadosOP* op, _REG_PP_CUSTO_OPPS* custo);

  CPPBufferDados* GetBufferDados() const { return BufferDados; }
  bool GetBufferProprio() const { return BufferProprio; }
  uint16_t GetFilialSaldos() const { return FilialSaldos; }

 protected:
  // Without a cache: creates one, initialised with this session, and owns it.
  void OnInicializa() override;

 private:
  int32_t CalcularPrevisaoCustoInsumos(CPPDadosOPProcesso& processo, _REG_PP_CUSTO_OPPS* custo);
  void CopiaDe(const CPPCalculoCustoOP& outro);

  CPPBufferDados* BufferDados = nullptr;
  CPPDadosMestre Mestre;
  bool BufferProprio = false;
  uint16_t FilialSaldos = 0;
  // The keys of the orders whose realised cost is being worked out, outermost first.
  std::vector<uint32_t> CadeiaReprocesso;
};
