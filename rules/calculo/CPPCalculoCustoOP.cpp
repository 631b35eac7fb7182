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

// A raw 8-decimal count as a value.
CQVCurrencyEx8 Valor8(CY bruto) { return CQVCurrencyEx8(bruto); }

// Programmed less cancelled, over the order's items (4 decimals).
CY QuantidadeLiquida(CPPDadosOP& op) {
  CY quantidade{};
  for (int i = 0; i < op.GetQuantidadeItem(); ++i) {
    CPPDadosOPItem& item = op.GetRefItem(i);
    quantidade.int64 += item.GetQuantidadeProgramada().int64 - item.GetQuantidadeCancelada().int64;
  }
  return quantidade;
}

// A resource costed per unit produced: quantity x cost / the process's capacity (units an hour);
// a capacity not above 0 costs nothing.
CQVCurrencyEx8 CustoPorCapacidade(const CQVCurrencyEx8& quantidade, CY v8Custo, CY capacidade) {
  if (capacidade.int64 <= 0) return CQVCurrencyEx8();
  return quantidade * Valor8(v8Custo) / capacidade;
}

// Cost type 1 is direct, any other indirect.
void SomaRecurso(_REG_PP_CUSTO_OPPS* custo, uint8_t tipoCusto, const CQVCurrencyEx8& valor) {
  if (tipoCusto == 1)
    custo->v8CustoDiretoRecursos.int64 += valor.GetValorBruto();
  else
    custo->v8CustoIndiretoRecursos.int64 += valor.GetValorBruto();
}

// The stock movements of a report or of a return, those of storage type 0 at their own unit values.
template <class Dono>
void SomaMovimentos(Dono& dono, _REG_PP_CUSTO_OPPS* custo) {
  for (int i = 0; i < dono.GetQuantidadeMovimento(); ++i) {
    CPPDadosOPMovimento& movimento = dono.GetRefMovimento(i);
    if (movimento.GetTipoEstoqueArmazenagem() != 0) continue;
    const CQVCurrencyEx8 valor = Quantidade8(movimento.GetQuantidade()) * Valor8(movimento.Getv8ValorUnitario());
    custo->v8CustoInsumos.int64 += valor.GetValorBruto();
  }
}

// The hours a reported resource worked: its operations' (those of type 0x50 left out for a
// resource of type 2), or the report's when it has none.
CY HorasRecurso(CPPDadosApontamentoRecurso& recurso, const CPPDadosOPProcessoApontamento& apontamento) {
  if (recurso.GetQuantidadeOperacao() == 0) {
    const CQVDataHora inicio(apontamento.GetDataApontamentoInicio(), apontamento.GetHoraApontamentoInicio());
    const CQVDataHora fim(apontamento.GetDataApontamentoFim(), apontamento.GetHoraApontamentoFim());
    return inicio.CalculaDiferencaHoras(fim).GetCY();
  }
  CY horas{};
  for (int i = 0; i < recurso.GetQuantidadeOperacao(); ++i) {
    CPPDadosApontamentoRecursoOperacao& operacao = recurso.GetRefOperacao(i);
    if (operacao.GetTipoOperacaoProducao() == 0x50 && recurso.GetTipo() == 2) continue;
    const CQVDataHora inicio(operacao.GetDataApontamentoInicial(), operacao.GetHoraApontamentoInicial());
    const CQVDataHora fim(operacao.GetDataApontamentoFinal(), operacao.GetHoraApontamentoFinal());
    horas.int64 += inicio.CalculaDiferencaHoras(fim).GetValorBruto();
  }
  return horas;
}

void SomaComponentes(_REG_PP_CUSTO_OPPS* custo, const _REG_PP_CUSTO_OPPS& outro) {
  custo->v8CustoDiretoProcessos.int64 += outro.v8CustoDiretoProcessos.int64;
  custo->v8CustoIndiretoProcessos.int64 += outro.v8CustoIndiretoProcessos.int64;
  custo->v8CustoInsumos.int64 += outro.v8CustoInsumos.int64;
  custo->v8CustoIndiretoRecursos.int64 += outro.v8CustoIndiretoRecursos.int64;
  custo->v8CustoDiretoRecursos.int64 += outro.v8CustoDiretoRecursos.int64;
}

void CalculaTotais(_REG_PP_CUSTO_OPPS* custo) {
  custo->v8CustoDireto.int64 = custo->v8CustoDiretoProcessos.int64 + custo->v8CustoDiretoRecursos.int64;
  custo->v8CustoIndireto.int64 = custo->v8CustoIndiretoProcessos.int64 + custo->v8CustoIndiretoRecursos.int64;
  custo->v8CustoRecursos.int64 = custo->v8CustoDiretoRecursos.int64 + custo->v8CustoIndiretoRecursos.int64;
  custo->v8CustoTotal.int64 = custo->v8CustoDireto.int64 + custo->v8CustoIndireto.int64 + custo->v8CustoInsumos.int64;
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
  const CQVCurrencyEx8 quantidade = Quantidade8(QuantidadeLiquida(*op));
  if (quantidade.GetValorBruto() == 0) return 0;

  // The processes.
  const bool soProcessosApontados = op->GetCustearSoProcessoApontado() != 0;
  CQVCurrencyEx8 diretoPorUnidade;
  for (int i = 0; i < op->GetQuantidadeProcesso(); ++i) {
    CPPDadosOPProcesso& processo = op->GetRefProcesso(i);
    if (!(processo.GetRecebeApontamento() == 0 && soProcessosApontados)) {
      custo->v8CustoIndiretoProcessos.int64 += processo.Getv8CustoIndireto().int64;
      diretoPorUnidade += Valor8(processo.Getv8CustoDireto());
    }
    for (int r = 0; r < processo.GetQuantidadeRecurso(); ++r) {
      CPPDadosOPProcessoRecurso& recurso = processo.GetRefRecurso(r);
      const CQVCurrencyEx8 valor =
          recurso.GetCustoTempoPorUnidade() != 0
              ? CustoPorCapacidade(quantidade, recurso.Getv8Custo(), processo.GetCapacidadeProdutiva())
              : Valor8(recurso.Getv8Custo());
      SomaRecurso(custo, recurso.GetTipoCusto(), valor);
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
      if (FAILED(hr)) return hr;
    }
  }

  // The direct cost per unit over the quantity, then the totals.
  custo->v8CustoDiretoProcessos.int64 = (diretoPorUnidade * quantidade).GetValorBruto();
  CalculaTotais(custo);
  return hr;
}

int32_t CPPCalculoCustoOP::CalcularPrevisaoCustoInsumos(CPPDadosOPProcesso& processo, _REG_PP_CUSTO_OPPS* custo) {
  int32_t hr = 0;
  const bool valorDaFicha = Mestre.GetUsarVlrUnitFichaTecnicaEmPrevisoes() != 0;
  for (int i = 0; i < processo.GetQuantidadeInsumo(); ++i) {
    CPPDadosOPProcessoInsumo& insumo = processo.GetRefInsumo(i);
    CQVCurrencyEx8 valorUnitario;
    if (valorDaFicha) {
      valorUnitario = Valor8(insumo.GetV8ValorUnitario());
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
      valorUnitario = Valor8(registro.v8ValorUnitario.int64 != 0 ? registro.v8ValorUnitario
                                                                  : registro.v8ValorUnitarioAlternativo);
    }
    custo->v8CustoInsumos.int64 += (valorUnitario * insumo.GetQuantidadeTotal()).GetValorBruto();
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
  const CY quantidade = QuantidadeLiquida(*op);
  CY base = quantidade;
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
          if (FAILED(hrReprocesso)) return hrReprocesso;
          SomaComponentes(custo, reprocesso);
        }
      }
      // The inputs it consumed.
      SomaMovimentos(apontamento, custo);
      if (apontamento.GetTipoProducao() == 0) {
        // Outside processing: what came back and what it cost.
        CY retornadaAqui{};
        for (int r = 0; r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
          CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
          SomaMovimentos(retorno, custo);
          retornadaAqui.int64 += retorno.GetQuantidadeRetornada().int64;
          retornada.int64 += retorno.GetQuantidadeRetornada().int64;
        }
        custo->v8CustoDiretoProcessos.int64 +=
            (Valor8(apontamento.Getv8CustoTerceirizacao()) * retornadaAqui).GetValorBruto();
        continue;
      }
      // An internal report and its reported resources.
      ++apontamentosInternos;
      apontada.int64 += apontamento.GetQuantidadeApontada().int64;
      for (int r = 0; r < apontamento.GetQuantidadeRecurso(); ++r) {
        CPPDadosApontamentoRecurso& recurso = apontamento.GetRefRecurso(r);
        const CQVCurrencyEx8 valor = recurso.GetCustoTempoPorUnidade() == 1
                                         ? Valor8(recurso.Getv8Custo()) * HorasRecurso(recurso, apontamento)
                                         : Valor8(recurso.Getv8Custo());
        SomaRecurso(custo, recurso.GetTipoCusto(), valor);
      }
      // Its resources not reported, costed on an earlier process of theirs.
      for (int r = 0; r < apontamento.GetQuantidadeRecursoNaoApontado(); ++r) {
        CPPDadosApontamentoRecurso& recurso = apontamento.GetRefRecursoNaoApontado(r);
        int anterior = 0;
        while (anterior < k && op->GetRefProcesso(anterior).GetPonteiroProcesso() != recurso.GetPonteiroProcesso())
          ++anterior;
        if (anterior == k) continue;
        const CQVCurrencyEx8 valor =
            recurso.GetCustoTempoPorUnidade() == 1
                ? CustoPorCapacidade(Quantidade8(apontamento.GetQuantidadeApontada()), recurso.Getv8Custo(),
                                     op->GetRefProcesso(anterior).GetCapacidadeProdutiva())
                : Valor8(recurso.Getv8Custo());
        SomaRecurso(custo, recurso.GetTipoCusto(), valor);
      }
    }

    // The process's own cost, once it has ended.
    if (!ProcessoEncerrado(processo.GetSituacao())) continue;
    if (processo.GetRecebeApontamento() == 1) {
      base.int64 = apontada.int64 + retornada.int64;
      if (apontada.int64 > 0) {
        CQVCurrencyEx8 indireto = Valor8(processo.Getv8CustoIndireto());
        if (processo.GetCustoPorApontamento() == 1) {
          CY vezes{};
          vezes.int64 = static_cast<int64_t>(apontamentosInternos) * 10000;
          indireto = indireto * vezes;
        }
        custo->v8CustoIndiretoProcessos.int64 += indireto.GetValorBruto();
        custo->v8CustoDiretoProcessos.int64 += (Valor8(processo.Getv8CustoDireto()) * apontada).GetValorBruto();
      }
    } else if (!soProcessosApontados) {
      custo->v8CustoIndiretoProcessos.int64 += processo.Getv8CustoIndireto().int64;
      custo->v8CustoDiretoProcessos.int64 += (Valor8(processo.Getv8CustoDireto()) * base).GetValorBruto();
    }
  }

  CalculaTotais(custo);
  return hrReprocesso;
}
