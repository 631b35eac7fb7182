#include "server/relatorios/CPPRelatorioRegistroHoras.h"

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioRegistroHoras {

using Relatorio = CPPRelatorioRegistroHoras;
using Coluna = PPColunaOP<Relatorio>;

// The reads of an order's line that the chosen columns need.
constexpr uint32_t kLeOP = 1;
constexpr uint32_t kLeTipoOP = 2 | kLeOP;
constexpr uint32_t kLeFluxo = 4 | kLeOP;

CString Horas(CY valor) { return QVFormataValorDecimais(valor, 4); }
const CPPDadosOcupacaoFabricaProcesso& Ocupacao(const Relatorio& r) { return r.GetOcupacaoProcesso(); }

const PPColunaRelatorio<Relatorio> kColunasProcesso[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {103, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(Ocupacao(r).GetCapacProcessoDia()); }},
    {104, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(Ocupacao(r).GetCapacTotalDisponivel()); }},
    {105, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(Ocupacao(r).GetCapacidadeProgramada()); }},
    {106, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(r.GetSaldoDisponivel()); }},
    {107, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return Horas(Ocupacao(r).GetCapacidadeRealizadaDoPeriodo()); }},
    {108, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(r.GetHorasRestantes()); }},
    {109, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return Horas(Ocupacao(r).GetCapacidadeTransportadaPeriodoAnterior()); }},
    {110, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(r.GetSaldoTransportado()); }},
    {111, 16, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPInteiroParaTexto(Ocupacao(r).GetDiasParaTrabalhar()); }},
    {112, 16, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPDataRelatorio(r, Ocupacao(r).GetDataFinalOcupacao()); }},
};

const PPColunaRelatorio<Relatorio> kColunasOP[] = {
    {201, 12, kTipoCampoTexto, kLeOP, [](const Relatorio& r) { return QVChaveParaTexto(r.GetOcupacaoOP().GetChaveOP()); }},
    Coluna::Numero(202, kLeOP),
    Coluna::Reprocesso(203, kLeOP),
    Coluna::CodigoTipoOP(204, kLeTipoOP),
    Coluna::DescricaoTipoOP(205, kLeTipoOP),
    Coluna::CodigoFluxo(206, kLeFluxo),
    Coluna::DescricaoFluxo(207, kLeFluxo),
    {208, 12, kTipoCampoTexto, kLeOP, [](const Relatorio& r) { return PPDataRelatorio(r, r.GetOP().GetDataEmissao()); }},
    {209, 6, kTipoCampoTexto, kLeOP, [](const Relatorio& r) { return PPFormataHora(r.GetOP().GetHoraEmissao()); }},
    {210, 12, kTipoCampoTexto, kLeOP, [](const Relatorio& r) { return PPDataRelatorio(r, r.GetOP().GetDataConclusao()); }},
    {211, 6, kTipoCampoTexto, kLeOP, [](const Relatorio& r) { return PPFormataHora(r.GetOP().GetHoraConclusao()); }},
    Coluna::Situacao(212, kLeOP),
    {213, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(r.GetOcupacaoOP().GetHorasPrevistas()); }},
    {214, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(r.GetOcupacaoOP().GetHorasExecutadas()); }},
    {215, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Horas(r.GetHorasFaltantesOP()); }},
};

}  // namespace RelatorioRegistroHoras
}  // namespace

CPPRelatorioRegistroHoras::CPPRelatorioRegistroHoras() = default;
CPPRelatorioRegistroHoras::~CPPRelatorioRegistroHoras() = default;

void CPPRelatorioRegistroHoras::LimpaProcesso() {
  processo_.Limpar();
  ocupacaoProcesso_.Limpar();
  saldoTransportado_ = CY{};
  saldoDisponivel_ = CY{};
  horasRestantes_ = CY{};
}

void CPPRelatorioRegistroHoras::LimpaOP() {
  op_.Limpar();
  tipoOP_.Limpar();
  fluxo_.Limpar();
  ocupacaoOP_.Limpar();
  horasFaltantesOP_ = CY{};
}

int32_t CPPRelatorioRegistroHoras::Monta() {
  // The report writes its own lines; a chosen order column makes the orders subordinate lines.
  SetUsaLaco(false);
  const uint32_t leituras = Necessidades(RelatorioRegistroHoras::kColunasOP);
  SetTemLinhaSub(CampoEscolhidoEntre(201, 0xFFFF));
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioRegistroHoras*>(GetDetalhe());

  CPPCalculoPrevisaoProducao calculo;
  int32_t hr = calculo.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;

  // The reference month's first and last days: the month's own last day, so December ends on the
  // 31st also in 2026, whose next month lies past the window.
  const uint16_t usMesAno = detalhe->GetMesAnoReferencia();
  const uint16_t usPrimeiro = QVMesAnoParaData(1, usMesAno);
  const uint16_t usUltimo = QVUltimoDiaDoMes(usMesAno);

  // The occupation of the flow and branch over the month, day by day.
  _REG_PP_PERIODO_CAPACIDADEPS faixa{};
  faixa.lPonteiroFluxoProcesso = detalhe->GetPonteiroFluxo();
  faixa.usPonteiroFilial = detalhe->GetPonteiroFilial();
  faixa.usDataInicio = usPrimeiro;
  faixa.usDataFim = usUltimo;
  faixa.cMontaDias = 1;
  CPPDadosOcupacaoFabrica ocupacao;
  if ((hr = PPCalculaOcupacao(calculo, faixa, 1, &ocupacao)) < 0) return hr;

  for (int i = 0; i < ocupacao.GetQuantidadeProcesso(); ++i)
    if ((hr = RelataProcesso(ocupacao.GetRefProcesso(i), leituras)) < 0) return hr;
  return hr;
}

int32_t CPPRelatorioRegistroHoras::RelataProcesso(CPPDadosOcupacaoFabricaProcesso& ocupacao, uint32_t leituras) {
  LimpaProcesso();
  LimpaOP();
  SetModoSubordinado(false);
  int32_t hr = buffer_.LeBufferProcesso(ocupacao.GetPonteiroProcesso(), &processo_, 0);
  if (hr < 0) return hr;
  // The process's own figures, without its orders.
  ocupacaoProcesso_ = ocupacao;
  ocupacaoProcesso_.RemoveTodosOP();
  if (!CalculaSaldos(ocupacao)) return kPPErroValorExcedeCampo;

  // One line for the process, unless its orders are shown.
  if (!GetTemLinhaSub() || ocupacao.GetQuantidadeOP() == 0) return AdicionaLinhaRelatorio();
  // Else one line per order, the process only on the first when subordinate lines are printed.
  for (int j = 0; j < ocupacao.GetQuantidadeOP(); ++j) {
    LimpaOP();
    if (GetUsaLinhaSub() && j > 0) {
      LimpaProcesso();
      SetModoSubordinado(true);
    }
    ocupacaoOP_ = ocupacao.GetRefOP(j);
    if (!PPDiferenca(ocupacaoOP_.GetHorasPrevistas().int64, ocupacaoOP_.GetHorasExecutadas().int64,
                     horasFaltantesOP_.int64))
      return kPPErroValorExcedeCampo;
    if ((hr = LeOP(leituras)) < 0) return hr;
    if ((hr = AdicionaLinhaRelatorio()) < 0) return hr;
  }
  return hr;
}

// The carry-over from the month before less what of it was done, what is left available after
// the programme and the carry-over, and the hours still to do: the programme not done and the
// carry-over. Each exact.
bool CPPRelatorioRegistroHoras::CalculaSaldos(const CPPDadosOcupacaoFabricaProcesso& ocupacao) {
  if (!PPDiferenca(ocupacao.GetCapacidadeTransportadaPeriodoAnterior().int64,
                   ocupacao.GetCapacidadeRealizadaDoPeriodoAnterior().int64, saldoTransportado_.int64))
    return false;
  PPSomaExata disponivel;
  disponivel.Mais(ocupacao.GetCapacTotalDisponivel().int64).Menos(ocupacao.GetCapacidadeProgramada().int64);
  PPSomaExata restantes;
  restantes.Mais(ocupacao.GetCapacidadeProgramada().int64).Menos(ocupacao.GetCapacidadeRealizadaDoPeriodo().int64);
  return disponivel.Menos(saldoTransportado_.int64).Resultado(saldoDisponivel_.int64) &&
         restantes.Mais(saldoTransportado_.int64).Resultado(horasRestantes_.int64);
}

// Through the caches: an order that loads several processes is read once.
int32_t CPPRelatorioRegistroHoras::LeOP(uint32_t leituras) {
  int32_t hr = 0;
  if ((leituras & RelatorioRegistroHoras::kLeOP) && (hr = buffer_.LeBufferOP(ocupacaoOP_.GetChaveOP(), &op_, 0)) < 0)
    return hr;
  if ((leituras & RelatorioRegistroHoras::kLeTipoOP) == RelatorioRegistroHoras::kLeTipoOP &&
      (hr = buffer_.LeBufferTipoOP(op_.GetPonteiroTipoOP(), &tipoOP_, 0)) < 0)
    return hr;
  // An order without a flow has none to name.
  const int32_t lFluxo = op_.GetPonteiroFluxoProcesso();
  if ((leituras & RelatorioRegistroHoras::kLeFluxo) == RelatorioRegistroHoras::kLeFluxo && lFluxo != 0 &&
      (hr = buffer_.LeBufferFluxo(lFluxo, &fluxo_)) < 0)
    return hr;
  return hr;
}

int32_t CPPRelatorioRegistroHoras::EscreveCampo(uint16_t usCodigo, int32_t) {
  // A subordinate line's process is cleared: its process columns stay empty.
  if (processo_.GetPosicao() == 0 || !EscreveColunaTabela(RelatorioRegistroHoras::kColunasProcesso, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioRegistroHoras::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  // A process without orders leaves the order columns empty, not zero.
  if (ocupacaoOP_.GetChaveOP() == 0 || !EscreveColunaTabela(RelatorioRegistroHoras::kColunasOP, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioRegistroHoras::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  const uint8_t cTipo = usCodigo > 200 ? TipoColunaTabela(RelatorioRegistroHoras::kColunasOP, usCodigo)
                                       : TipoColunaTabela(RelatorioRegistroHoras::kColunasProcesso, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
