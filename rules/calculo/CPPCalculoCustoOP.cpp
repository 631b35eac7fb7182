#include "rules/calculo/CPPCalculoCustoOP.h"

#include <algorithm>
#include <cstring>

#include "foundation/CQVCurrencyEx.h"
#include "foundation/CQVDataHora.h"
#include "model/CPPDadosSaldoProdutoES.h"
#include "rules/PPQuantidade.h"

namespace {

// The situations after which a process's own cost counts in the realised cost: concluded with
// loss, concluded, interrupted.
bool ProcessoEncerrado(char situacao) { return situacao == 49 || situacao == 50 || situacao == 62; }

using Campo = CY _REG_PP_CUSTO_OPPS::*;

// valor added to total; false, total as it was, when the sum passes 64 bits.
bool SomaExata(CY& total, int64_t valor) { return PPSoma(total.int64, valor, total.int64); }

// valor added to a field of the record (packed: through a copy).
bool Soma(_REG_PP_CUSTO_OPPS* custo, Campo campo, int64_t valor) {
  int64_t total = (custo->*campo).int64;
  if (!PPSoma(total, valor, total)) return false;
  (custo->*campo).int64 = total;
  return true;
}

// An 8-decimal cost or unit value times a 4-decimal quantity (or a count with no decimals), exact
// and rounded half away from zero to 8 decimals, added to a field; false when the product or the
// sum passes the field.
bool SomaProduto(_REG_PP_CUSTO_OPPS* custo, Campo campo, CY valor8, PPValorFixo quantidade) {
  int64_t produto = 0;
  return PPMultiplicaFixo({valor8.int64, 8}, quantidade, 8, 8, produto) && Soma(custo, campo, produto);
}

PPValorFixo Quantidade4(CY quantidade) { return {quantidade.int64, 4}; }

// A cost that passes its field: the record all zero, and kValorExcedeCampo.
int32_t Excede(_REG_PP_CUSTO_OPPS* custo) {
  std::memset(custo, 0, sizeof *custo);
  return CPPCalculoCustoOP::kValorExcedeCampo;
}

// Programmed less cancelled, over the order's items (4 decimals); false when a figure passes the field.
bool QuantidadeLiquida(CPPDadosOP& op, CY& quantidade) {
  quantidade = CY{};
  for (int i = 0; i < op.GetQuantidadeItem(); ++i) {
    CPPDadosOPItem& item = op.GetRefItem(i);
    int64_t liquida = 0;
    if (!PPDiferenca(item.GetQuantidadeProgramada().int64, item.GetQuantidadeCancelada().int64, liquida) ||
        !SomaExata(quantidade, liquida))
      return false;
  }
  return true;
}

// Cost type 1 is direct, any other indirect.
Campo CampoRecurso(uint8_t tipoCusto) {
  return tipoCusto == 1 ? &_REG_PP_CUSTO_OPPS::v8CustoDiretoRecursos : &_REG_PP_CUSTO_OPPS::v8CustoIndiretoRecursos;
}

// A resource costed per unit produced: quantity x cost / the process's capacity (units an hour),
// exact and rounded half away from zero to 8 decimals; a capacity not above 0 costs nothing.
bool SomaCustoPorCapacidade(_REG_PP_CUSTO_OPPS* custo, uint8_t tipoCusto, CY quantidade, CY v8Custo, CY capacidade) {
  if (capacidade.int64 <= 0) return true;
  // (q / 10^4) x (c / 10^8) / (k / 10^4) in counts of 10^-8: q x c / k.
  int64_t valor = 0;
  return PPProdutoQuociente(quantidade.int64, v8Custo.int64, capacidade.int64, 1, valor) &&
         Soma(custo, CampoRecurso(tipoCusto), valor);
}

// The stock movements of a report or of a return, those of storage type 0 at their own unit values.
template <class Dono>
bool SomaMovimentos(Dono& dono, _REG_PP_CUSTO_OPPS* custo) {
  for (int i = 0; i < dono.GetQuantidadeMovimento(); ++i) {
    CPPDadosOPMovimento& movimento = dono.GetRefMovimento(i);
    if (movimento.GetTipoEstoqueArmazenagem() != 0) continue;
    if (!SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoInsumos, movimento.Getv8ValorUnitario(),
                     Quantidade4(movimento.GetQuantidade())))
      return false;
  }
  return true;
}

// The hours a reported resource worked: its operations' (those of type 0x50 left out for a
// resource of type 2), or the report's when it has none; false when their sum passes the field.
bool HorasRecurso(CPPDadosApontamentoRecurso& recurso, const CPPDadosOPProcessoApontamento& apontamento, CY& horas) {
  if (recurso.GetQuantidadeOperacao() == 0) {
    const CQVDataHora inicio(apontamento.GetDataApontamentoInicio(), apontamento.GetHoraApontamentoInicio());
    const CQVDataHora fim(apontamento.GetDataApontamentoFim(), apontamento.GetHoraApontamentoFim());
    horas = inicio.CalculaDiferencaHoras(fim).GetCY();
    return true;
  }
  horas = CY{};
  for (int i = 0; i < recurso.GetQuantidadeOperacao(); ++i) {
    CPPDadosApontamentoRecursoOperacao& operacao = recurso.GetRefOperacao(i);
    if (operacao.GetTipoOperacaoProducao() == 0x50 && recurso.GetTipo() == 2) continue;
    const CQVDataHora inicio(operacao.GetDataApontamentoInicial(), operacao.GetHoraApontamentoInicial());
    const CQVDataHora fim(operacao.GetDataApontamentoFinal(), operacao.GetHoraApontamentoFinal());
    if (!SomaExata(horas, inicio.CalculaDiferencaHoras(fim).GetValorBruto())) return false;
  }
  return true;
}

constexpr Campo kComponentes[] = {&_REG_PP_CUSTO_OPPS::v8CustoDiretoProcessos, &_REG_PP_CUSTO_OPPS::v8CustoIndiretoProcessos,
                                  &_REG_PP_CUSTO_OPPS::v8CustoInsumos, &_REG_PP_CUSTO_OPPS::v8CustoIndiretoRecursos,
                                  &_REG_PP_CUSTO_OPPS::v8CustoDiretoRecursos};

bool SomaComponentes(_REG_PP_CUSTO_OPPS* custo, const _REG_PP_CUSTO_OPPS& outro) {
  for (Campo campo : kComponentes)
    if (!Soma(custo, campo, (outro.*campo).int64)) return false;
  return true;
}

// Each total from zero, the sum of its fields.
bool CalculaTotais(_REG_PP_CUSTO_OPPS* custo) {
  using R = _REG_PP_CUSTO_OPPS;
  const struct {
    Campo total;
    Campo partes[3];
  } totais[] = {{&R::v8CustoDireto, {&R::v8CustoDiretoProcessos, &R::v8CustoDiretoRecursos}},
                {&R::v8CustoIndireto, {&R::v8CustoIndiretoProcessos, &R::v8CustoIndiretoRecursos}},
                {&R::v8CustoRecursos, {&R::v8CustoDiretoRecursos, &R::v8CustoIndiretoRecursos}},
                {&R::v8CustoTotal, {&R::v8CustoDireto, &R::v8CustoIndireto, &R::v8CustoInsumos}}};
  for (const auto& total : totais) {
    (custo->*total.total).int64 = 0;
    for (Campo parte : total.partes)
      if (parte != nullptr && !Soma(custo, total.total, (custo->*parte).int64)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

CPPCalculoCustoOP::CPPCalculoCustoOP(const CPPCalculoCustoOP& outro) : CPPInicializa() { CopiaDe(outro); }

CPPCalculoCustoOP& CPPCalculoCustoOP::operator=(const CPPCalculoCustoOP& outro) {
  if (this == &outro) return *this;
  Finaliza();
  CopiaDe(outro);
  return *this;
}

CPPCalculoCustoOP::~CPPCalculoCustoOP() { Finaliza(); }

// Copying the cache pointer of an owner would leave two owners of one cache: the copy makes its
// own, with the same session, and no balances loaded in it yet.
void CPPCalculoCustoOP::CopiaDe(const CPPCalculoCustoOP& outro) {
  CPPInicializa::operator=(outro);
  Mestre = outro.Mestre;
  if (outro.BufferProprio && outro.BufferDados != nullptr) {
    BufferDados = new CPPBufferDados;
    BufferDados->Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
    BufferProprio = true;
    FilialSaldos = 0;
  } else {
    BufferDados = outro.BufferDados;
    BufferProprio = false;
    FilialSaldos = outro.FilialSaldos;
  }
}

void CPPCalculoCustoOP::Inicializa(CPPBufferDados* bufferDados) {
  Finaliza();
  if (bufferDados == nullptr) return;
  // Set by hand rather than through the session's Inicializa, whose Finaliza would forget the
  // cache and whose OnInicializa would make one.
  BufferDados = bufferDados;
  SetEmpresa(bufferDados->GetEmpresa());
  SetUsuario(bufferDados->GetUsuario());
  SetNumeroSessao(bufferDados->GetNumeroSessao());
  SetInicializado(bufferDados->GetInicializado());
}

void CPPCalculoCustoOP::OnInicializa() {
  if (BufferDados != nullptr) return;
  BufferDados = new CPPBufferDados;
  BufferDados->Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  BufferProprio = true;
}

int32_t CPPCalculoCustoOP::Finaliza() {
  if (BufferProprio) {
    BufferDados->Finaliza();
    delete BufferDados;
  }
  BufferDados = nullptr;
  BufferProprio = false;
  FilialSaldos = 0;
  Mestre.Limpar();
  CadeiaReprocesso.clear();
  return CPPInicializa::Finaliza();
}

// ---------------------------------------------------------------------------------------------
// Forecast

int32_t CPPCalculoCustoOP::CalcularPrevisaoCustos(CPPDadosOP* op, _REG_PP_CUSTO_OPPS* custo) {
  // A clear record and fresh master settings.
  std::memset(custo, 0, sizeof *custo);
  if (BufferDados == nullptr) return kNaoInicializado;
  int32_t hr = BufferDados->LeBufferMestrePP(&Mestre);
  if (FAILED(hr)) return hr;

  // Nothing to make, nothing to cost.
  CY quantidade{};
  if (!QuantidadeLiquida(*op, quantidade)) return Excede(custo);
  if (quantidade.int64 == 0) return 0;

  // The processes.
  const bool soProcessosApontados = op->GetCustearSoProcessoApontado() != 0;
  int64_t diretoPorUnidade = 0;
  for (int i = 0; i < op->GetQuantidadeProcesso(); ++i) {
    CPPDadosOPProcesso& processo = op->GetRefProcesso(i);
    if (!(processo.GetRecebeApontamento() == 0 && soProcessosApontados) &&
        (!Soma(custo, &_REG_PP_CUSTO_OPPS::v8CustoIndiretoProcessos, processo.Getv8CustoIndireto().int64) ||
         !PPSoma(diretoPorUnidade, processo.Getv8CustoDireto().int64, diretoPorUnidade)))
      return Excede(custo);
    for (int r = 0; r < processo.GetQuantidadeRecurso(); ++r) {
      CPPDadosOPProcessoRecurso& recurso = processo.GetRefRecurso(r);
      const bool somado =
          recurso.GetCustoTempoPorUnidade() != 0
              ? SomaCustoPorCapacidade(custo, recurso.GetTipoCusto(), quantidade, recurso.Getv8Custo(),
                                       processo.GetCapacidadeProdutiva())
              : Soma(custo, CampoRecurso(recurso.GetTipoCusto()), recurso.Getv8Custo().int64);
      if (!somado) return Excede(custo);
    }
    if (processo.GetQuantidadeInsumo() > 0) {
      const uint16_t filial = op->GetPonteiroFilial();
      if (filial != FilialSaldos) {
        CPPDadosFiltroSaldoProdutoES filtro;
        filtro.SetFilial(filial);
        filtro.SetConsolGrades(0);
        filtro.SetNivelDetalhe(kNivelDetalheSaldos);
        hr = BufferDados->InicializaBufferSaldosProdutosES(filtro);
        if (FAILED(hr)) return hr;
        FilialSaldos = filial;
      }
      hr = CalcularPrevisaoCustoInsumos(processo, custo);
      if (hr == kValorExcedeCampo) return Excede(custo);
      if (FAILED(hr)) return hr;
    }
  }

  // The direct cost per unit over the quantity, then the totals.
  if (!SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoDiretoProcessos, CYDeInt64(diretoPorUnidade),
                   Quantidade4(quantidade)) ||
      !CalculaTotais(custo))
    return Excede(custo);
  return hr;
}

int32_t CPPCalculoCustoOP::CalcularPrevisaoCustoInsumos(CPPDadosOPProcesso& processo, _REG_PP_CUSTO_OPPS* custo) {
  int32_t hr = 0;
  const bool valorDaFicha = Mestre.GetUsarVlrUnitFichaTecnicaEmPrevisoes() != 0;
  for (int i = 0; i < processo.GetQuantidadeInsumo(); ++i) {
    CPPDadosOPProcessoInsumo& insumo = processo.GetRefInsumo(i);
    CY valorUnitario{};
    if (valorDaFicha) {
      valorUnitario = insumo.GetV8ValorUnitario();
    } else {
      if (insumo.GetTipoEstoque() != 0) continue;
      _REG_ES_KEY_SALDOS_PRODUTOSPS chave;
      std::memset(&chave, 0, sizeof chave);
      chave.regPosicaoProduto = insumo.GetRegPosicaoProduto();
      const uint16_t filial = FilialSaldos;
      std::memcpy(chave.cReservado10, &filial, sizeof filial);
      CPPDadosSaldoProdutoES saldo;
      hr = BufferDados->LeBufferSaldosProdutosES(chave, &saldo);
      if (FAILED(hr)) return hr;
      const _REG_ES_SALDOS_PRODUTOSPS registro = saldo.GetSaldoProduto();
      valorUnitario = registro.v8ValorUnitario.int64 != 0 ? registro.v8ValorUnitario
                                                           : registro.v8ValorUnitarioAlternativo;
    }
    if (!SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoInsumos, valorUnitario, Quantidade4(insumo.GetQuantidadeTotal())))
      return kValorExcedeCampo;
  }
  return hr;
}

// ---------------------------------------------------------------------------------------------
// Realised cost

int32_t CPPCalculoCustoOP::CalcularCustoRealizado(uint32_t chaveOP, _REG_PP_CUSTO_OPPS* custo) {
  if (BufferDados == nullptr) return kNaoInicializado;
  CPPDadosOP op;
  const int32_t hr = BufferDados->LeOP(chaveOP, &op, kLeituraCustoRealizado);
  if (FAILED(hr)) return hr;
  return CalcularCustoRealizado(&op, custo);
}

int32_t CPPCalculoCustoOP::CalcularCustoRealizado(CPPDadosOP* op, _REG_PP_CUSTO_OPPS* custo) {
  // The order stays on the chain while its reports' reprocessing orders are costed, so that a
  // chain leading back to it ends there instead of recursing without end.
  struct Elo {
    std::vector<uint32_t>& cadeia;
    ~Elo() { cadeia.pop_back(); }
  };
  CadeiaReprocesso.push_back(op->GetChaveOP());
  const Elo elo{CadeiaReprocesso};

  // What the order is costed over: its net quantity, until an ended process says what it
  // delivered.
  CY base{};
  if (!QuantidadeLiquida(*op, base)) return Excede(custo);
  const bool soProcessosApontados = op->GetCustearSoProcessoApontado() != 0;
  int32_t hrReprocesso = 0;

  // Each process: its reports, then its own cost once it has ended.
  for (int k = 0; k < op->GetQuantidadeProcesso(); ++k) {
    CPPDadosOPProcesso& processo = op->GetRefProcesso(k);
    int apontamentosInternos = 0;
    CY apontada{}, retornada{};

    for (int a = 0; a < processo.GetQuantidadeApontamento(); ++a) {
      CPPDadosOPProcessoApontamento& apontamento = processo.GetRefApontamento(a);
      // The reprocessing order, once per chain.
      if (apontamento.GetGerouReprocesso() != 0) {
        const uint32_t chave = apontamento.GetChaveOPReprocesso();
        if (std::find(CadeiaReprocesso.begin(), CadeiaReprocesso.end(), chave) == CadeiaReprocesso.end()) {
          _REG_PP_CUSTO_OPPS reprocesso;
          std::memset(&reprocesso, 0, sizeof reprocesso);
          hrReprocesso = CalcularCustoRealizado(chave, &reprocesso);
          if (hrReprocesso == kValorExcedeCampo) return Excede(custo);
          if (FAILED(hrReprocesso)) return hrReprocesso;
          if (!SomaComponentes(custo, reprocesso)) return Excede(custo);
        }
      }
      // The inputs it consumed.
      if (!SomaMovimentos(apontamento, custo)) return Excede(custo);
      if (apontamento.GetTipoProducao() == 0) {
        // Outside processing: what came back and what it cost.
        CY retornadaAqui{};
        for (int r = 0; r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
          CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
          if (!SomaMovimentos(retorno, custo)) return Excede(custo);
          if (!SomaExata(retornadaAqui, retorno.GetQuantidadeRetornada().int64) ||
              !SomaExata(retornada, retorno.GetQuantidadeRetornada().int64))
            return Excede(custo);
        }
        if (!SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoDiretoProcessos, apontamento.Getv8CustoTerceirizacao(),
                         Quantidade4(retornadaAqui)))
          return Excede(custo);
        continue;
      }
      // An internal report and its reported resources.
      ++apontamentosInternos;
      if (!SomaExata(apontada, apontamento.GetQuantidadeApontada().int64)) return Excede(custo);
      for (int r = 0; r < apontamento.GetQuantidadeRecurso(); ++r) {
        CPPDadosApontamentoRecurso& recurso = apontamento.GetRefRecurso(r);
        const Campo campo = CampoRecurso(recurso.GetTipoCusto());
        CY horas{};
        const bool somado = recurso.GetCustoTempoPorUnidade() == 1
                                ? HorasRecurso(recurso, apontamento, horas) &&
                                      SomaProduto(custo, campo, recurso.Getv8Custo(), Quantidade4(horas))
                                : Soma(custo, campo, recurso.Getv8Custo().int64);
        if (!somado) return Excede(custo);
      }
      // Its resources not reported, costed on an earlier process of theirs.
      for (int r = 0; r < apontamento.GetQuantidadeRecursoNaoApontado(); ++r) {
        CPPDadosApontamentoRecurso& recurso = apontamento.GetRefRecursoNaoApontado(r);
        int anterior = 0;
        while (anterior < k && op->GetRefProcesso(anterior).GetPonteiroProcesso() != recurso.GetPonteiroProcesso())
          ++anterior;
        if (anterior == k) continue;
        const bool somado =
            recurso.GetCustoTempoPorUnidade() == 1
                ? SomaCustoPorCapacidade(custo, recurso.GetTipoCusto(), apontamento.GetQuantidadeApontada(),
                                         recurso.Getv8Custo(), op->GetRefProcesso(anterior).GetCapacidadeProdutiva())
                : Soma(custo, CampoRecurso(recurso.GetTipoCusto()), recurso.Getv8Custo().int64);
        if (!somado) return Excede(custo);
      }
    }

    // The process's own cost, once it has ended.
    if (!ProcessoEncerrado(processo.GetSituacao())) continue;
    if (processo.GetRecebeApontamento() == 1) {
      if (!PPSoma(apontada.int64, retornada.int64, base.int64)) return Excede(custo);
      if (apontada.int64 > 0) {
        const PPValorFixo vezes{processo.GetCustoPorApontamento() == 1 ? apontamentosInternos : 1, 0};
        if (!SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoIndiretoProcessos, processo.Getv8CustoIndireto(), vezes) ||
            !SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoDiretoProcessos, processo.Getv8CustoDireto(),
                         Quantidade4(apontada)))
          return Excede(custo);
      }
    } else if (!soProcessosApontados) {
      if (!Soma(custo, &_REG_PP_CUSTO_OPPS::v8CustoIndiretoProcessos, processo.Getv8CustoIndireto().int64) ||
          !SomaProduto(custo, &_REG_PP_CUSTO_OPPS::v8CustoDiretoProcessos, processo.Getv8CustoDireto(), Quantidade4(base)))
        return Excede(custo);
    }
  }

  if (!CalculaTotais(custo)) return Excede(custo);
  return hrReprocesso;
}
