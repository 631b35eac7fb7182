// When a production order will start and finish, given the finite capacity of the processes of its
// branch. A forecast loads every order of the branch that is not concluded, books the time already
// reported on them, then schedules the orders one after another, in the order server's order, up to
// the order asked for: each order takes the hours still free per process and day, so later orders
// start later. The order asked for receives the start and finish of its schedule (minute 0: the
// schedule counts whole days).
//
// Free hours are kept per (process, day) in Ocupacao, created a month of one process at a time from
// the section's calendar (the process's daily capacity, or the sum of its resources of the branch
// that add their capacity, less their maintenance stops) and never past the planning horizon (the
// master settings' DataSuperiorPeriodo, and at most 31/12/2026): hours that fall beyond it are not
// placed, and the forecast ends on the day the schedule stopped.
//
// To keep a wrong result out: order keys compare by month and then by value (QVComparaChave), so an
// order of an earlier month with a higher number is scheduled before the order asked for and does
// not stop the schedule; a process whose units per hour are not above 0 takes no hours (negative
// hours would free them); a horizon past 31/12/2026 ends there, so the day never wraps, and a
// schedule that runs through 31/12/2026 finishes at that day's last minute (23:59), the day after
// it being no date.
//
// Every read goes through BufferDados, the object's own cache and server hub, which lives as long
// as the object: masters read by one forecast serve the next ones, the orders and their reports are
// read afresh by each. Not copyable. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "access/CPPBufferDados.h"
#include "access/CPPInicializa.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/CQVDataHora.h"
#include "model/CPPDadosOP.h"
#include "model/T_Lista.h"
#include "platform/family/kelmar/TQVBaseParaDados.h"

class CPPCalculoCapacidade : public CPPInicializa {
 public:
  // The hours of one process on one day: CapacProcessoDia still free, CapacTotalDisponivel the
  // running total of hours that the schedule has placed against the day (see CalcularTemposPrevistosOP).
  class CPPDadosProcessoData : public TQVBaseParaDados {
   public:
    uint16_t GetData() const { return m_usData; }
    void SetData(uint16_t usData) { m_usData = usData; }
    CQVCurrencyEx GetCapacProcessoDia() const { return m_vCapacProcessoDia; }
    void SetCapacProcessoDia(const CQVCurrencyEx& valor) { m_vCapacProcessoDia = valor; }
    CQVCurrencyEx GetCapacTotalDisponivel() const { return m_vCapacTotalDisponivel; }
    void SetCapacTotalDisponivel(const CQVCurrencyEx& valor) { m_vCapacTotalDisponivel = valor; }

   protected:
    void OnLimpar() override;
    void OnCopiar(const TQVBaseParaDados* origem) override;

   private:
    uint16_t m_usData = 0;
    CQVCurrencyEx m_vCapacProcessoDia;
    CQVCurrencyEx m_vCapacTotalDisponivel;
  };

  // A hash over both fields whole: a table that grows with the entries keeps its look-ups short
  // however many processes and days a forecast touches.
  struct HashPonteiroData {
    size_t operator()(const _REG_PP_KEY_PONTEIRO_DATAPS& chave) const;
  };
  struct IgualPonteiroData {
    bool operator()(const _REG_PP_KEY_PONTEIRO_DATAPS& a, const _REG_PP_KEY_PONTEIRO_DATAPS& b) const {
      return PPChaveMapa<_REG_PP_KEY_PONTEIRO_DATAPS>::Igual(a, b);
    }
  };
  using MapaOcupacao =
      std::unordered_map<_REG_PP_KEY_PONTEIRO_DATAPS, CPPDadosProcessoData, HashPonteiroData, IgualPonteiroData>;

  CPPCalculoCapacidade() = default;
  ~CPPCalculoCapacidade() override = default;
  CPPCalculoCapacidade(const CPPCalculoCapacidade&) = delete;
  CPPCalculoCapacidade& operator=(const CPPCalculoCapacidade&) = delete;

  // The forecast start and finish of the order (SetDataPrevisaoInicio, SetHoraPrevisaoInicio,
  // SetDataPrevisaoConclusao, SetHoraPrevisaoConclusao) and 0; an order without processes, or one
  // that is not among the open orders of its branch, is left as it is with 0. The first failed
  // read ends the forecast with its HRESULT and leaves the order as it was; so does, with
  // kPPErroValorExcedeCampo, a process whose hours (quantity over units an hour) or a day's hours of
  // a process or resource (capacity times the calendar's percentage) pass the four-decimal value.
  // Nothing is thrown past it: a clock that cannot tell today answers its error, 0x8007076D, before
  // anything is read (foundation/QVRelogio.h), and memory that runs out E_OUTOFMEMORY.
  HRESULT CalcularPrevisoesOP(CPPDadosOP& op);

  // What the last forecast left, for the tests and benchmarks that observe it.
  const MapaOcupacao& GetOcupacao() const { return Ocupacao; }
  CPPBufferDados& GetBufferDados() { return BufferDados; }

 protected:
  // The hub initialised with the object's session; branch and start day back to 0.
  void OnInicializa() override;

 private:
  HRESULT Previsoes(CPPDadosOP& op);  // CalcularPrevisoesOP without its frame
  uint16_t GetPonteiroFilial() const { return PonteiroFilial; }
  void SetPonteiroFilial(uint16_t usFilial) { PonteiroFilial = usFilial; }
  uint16_t GetDataInicial() const { return DataInicial; }
  void SetDataInicial(uint16_t usData) { DataInicial = usData; }

  // The open orders of the branch on DataInicial, in the order server's order.
  HRESULT CarregarOPsParaPrevisao(T_Lista<CPPDadosOP>* ops);
  // Adds the report's quantity to `apontada` and what it passes on to the next process to
  // `repassada`, then books its time from DataInicial on.
  HRESULT AnalisaApontamentoEfetuado(CPPDadosOPProcessoApontamento& apontamento, CQVCurrencyEx& apontada,
                                     CQVCurrencyEx& repassada);
  // Takes `horas` off the process's free hours from the day on, day after day.
  HRESULT CarregarTemposProcesso(uint32_t ulPonteiroProcesso, uint16_t usData, CQVCurrencyEx horas);
  // The entries of the process for the month of the day; none past the planning horizon.
  HRESULT InicializarCapacidadeProcesso(uint32_t ulPonteiroProcesso, uint16_t usData);
  // Schedules the order's quantities per process (T) from DataInicial; `periodo` its first day of
  // work and the day after its last, both at minute 0 (empty when it took no hours).
  HRESULT CalcularTemposPrevistosOP(CPPDadosOP* op, T_Lista<CQVCurrencyEx>* quantidades, CQVPeriodo& periodo);

  // The (process, day) entry, its month created when missing; null (with 0) past the horizon.
  HRESULT EntradaOcupacao(uint32_t ulPonteiroProcesso, uint16_t usData, CPPDadosProcessoData** entrada);

  CPPBufferDados BufferDados;
  uint16_t PonteiroFilial = 0;
  uint16_t DataInicial = 0;
  MapaOcupacao Ocupacao;
};
