#include "rules/CPPTrataDadosOP.h"

#include <cstdint>

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosOP {

constexpr uint8_t kServico = 'S';
// The item number of the flow in a failure of its read or of its active flag.
constexpr uint16_t kItemFluxo = 5;

// What an item of each kind must carry, in the order of the tests: the requirement or sales order,
// the order that generated it, the reprocessed order, the report it came from, the sales-order
// item and whether it generated a limited-quantity order.
enum class Vinculo : uint8_t { kVazio, kPreenchido, kQualquer };
constexpr int kVinculosPorItem = 6;
constexpr uint8_t kPrimeiroTipoItem = 1;  // "Complemento"
constexpr uint8_t kUltimoTipoItem = 4;    // "Reprocesso"
constexpr Vinculo kVinculosDoTipo[kUltimoTipoItem][kVinculosPorItem] = {
    // 1 Complemento: made for stock, linked to nothing.
    {Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio},
    // 2 Necessidade: a requirement.
    {Vinculo::kPreenchido, Vinculo::kQualquer, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kQualquer},
    // 3 Pedido: an item of a sales order.
    {Vinculo::kPreenchido, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kPreenchido, Vinculo::kQualquer},
    // 4 Reprocesso: the order it reprocesses.
    {Vinculo::kVazio, Vinculo::kVazio, Vinculo::kPreenchido, Vinculo::kVazio, Vinculo::kVazio, Vinculo::kVazio},
};

bool VinculosConferem(const CPPDadosOPItem& item, uint8_t tipo) {
  const bool preenchidos[kVinculosPorItem] = {
      item.GetPonteiroPedidoNecessidade() != 0, item.GetPonteiroOPGeradora() != 0,
      item.GetChaveOPReprocessada() != 0,       item.GetChaveApontamentoOPOrigem() != 0,
      item.GetIdxItemPedido() != 0,             item.GetGerouOPQtdLimitada() != 0};
  for (int i = 0; i < kVinculosPorItem; ++i) {
    const Vinculo esperado = kVinculosDoTipo[tipo - kPrimeiroTipoItem][i];
    if (esperado != Vinculo::kQualquer && preenchidos[i] != (esperado == Vinculo::kPreenchido)) return false;
  }
  return true;
}

bool Positivo(CY valor) { return valor.int64 > 0; }
bool Negativo(CY valor) { return valor.int64 < 0; }

}  // namespace TrataDadosOP
}  // namespace

CPPTrataDadosOP::~CPPTrataDadosOP() = default;

bool CPPTrataDadosOP::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosOP& op = DadosDe(dados);
  if (op.GetPonteiroFilial() == 0) return Registra(kFilialObrigatoria);
  if (!VerificaProdutoServico(op.GetTipoProdutoServico(), op.GetPosicaoProdutoServico())) return false;

  if (op.GetPonteiroTipoOP() <= 0) return Registra(kTipoOPObrigatorio);
  CPPDadosTipoOP tipoOP;
  if (!VerificaTipoOP(op.GetPonteiroTipoOP(), tipoOP)) return false;

  if (op.GetPonteiroFluxoProcesso() <= 0) return Registra(kFluxoObrigatorio);
  CPPDadosFluxo fluxo;
  if (!VerificaFluxo(op.GetPonteiroFluxoProcesso(), fluxo) && !RegistraNoItem(TrataDadosOP::kItemFluxo)) return false;

  // Equal times pass: an order may be planned to start and finish in the same minute.
  const uint16_t inicio = op.GetDataPrevisaoInicio();
  const uint16_t conclusao = op.GetDataPrevisaoConclusao();
  if (inicio > conclusao) return Registra(kInicioPrevistoAposConclusao);
  if (inicio == conclusao && op.GetHoraPrevisaoInicio() > op.GetHoraPrevisaoConclusao())
    return Registra(kInicioPrevistoAposConclusao);

  const struct {
    uint8_t obriga;
    CString texto;
  } infExtras[] = {{tipoOP.GetObrigaInfExtra1(), op.GetInfExtra1()},
                   {tipoOP.GetObrigaInfExtra2(), op.GetInfExtra2()},
                   {tipoOP.GetObrigaInfExtra3(), op.GetInfExtra3()},
                   {tipoOP.GetObrigaInfExtra4(), op.GetInfExtra4()},
                   {tipoOP.GetObrigaInfExtra5(), op.GetInfExtra5()}};
  for (int n = 1; n <= 5; ++n) {
    if (infExtras[n - 1].obriga != 0 && infExtras[n - 1].texto.IsEmpty()) return Registra(kInfExtraObrigatoria[n - 1]);
  }

  if (op.GetIndustrializacaoParaETPE() != 0 && op.GetPonteiroForEPTETPE() == 0)
    return Registra(kFornecedorIndustrializacaoObrigatorio);
  // Counted by the list: an order built item by item has no count in its record copy.
  if (op.GetPossuiItemQtdLimitada() != 0 && op.GetQuantidadeItem() > 1)
    return Registra(kQuantidadeLimitadaComVariosItens);
  return ConsistirItens(op) && ConsistirProcessos(op);
}

bool CPPTrataDadosOP::VerificaProdutoServico(uint8_t tipo, _REG_POSICAO_PRODUTOPS posicao) {
  if (tipo == TrataDadosOP::kServico) {
    CPPDadosServico servico;
    return VerificaServico(posicao, servico);
  }
  CPPDadosProduto produto;
  return VerificaProduto(posicao, produto);
}

bool CPPTrataDadosOP::ConsistirItens(const CPPDadosOP& op) {
  const int quantidade = op.GetQuantidadeItem();
  if (quantidade == 0) return Registra(kOPSemItens);
  for (int i = 0; i < quantidade; ++i) {
    const CPPDadosOPItem item = op.GetItem(i);
    if (!VerificaProdutoServico(item.GetTipoProdutoServico(), item.GetPosicaoProdutoServico())) return false;
    if (!TrataDadosOP::Positivo(item.GetQuantidadeProgramada())) return Registra(kQuantidadeInvalida);
    const auto tipo = static_cast<uint8_t>(item.GetTipoItem());
    if (tipo < TrataDadosOP::kPrimeiroTipoItem || tipo > TrataDadosOP::kUltimoTipoItem)
      return Registra(kTipoItemInvalido);
    if (!TrataDadosOP::VinculosConferem(item, tipo)) return Registra(kVinculosItemInvalidos);
  }
  return true;
}

bool CPPTrataDadosOP::ConsistirProcessos(const CPPDadosOP& op) {
  for (int i = 0; i < op.GetQuantidadeProcesso(); ++i) {
    const CPPDadosOPProcesso processo = op.GetProcesso(i);
    if (TrataDadosOP::Negativo(processo.Getv8CustoIndireto())) return Registra(kCustoIndiretoNegativo);
    if (TrataDadosOP::Negativo(processo.Getv8CustoDireto())) return Registra(kCustoDiretoNegativo);
    if (TrataDadosOP::Negativo(processo.GetCapacidadeProdutiva())) return Registra(kCapacidadeNegativa);
    if (processo.GetPonteiroProcesso() == 0) return Registra(kProcessoObrigatorio);
    if (!ConsistirInsumos(processo)) return false;
  }
  return true;
}

bool CPPTrataDadosOP::ConsistirInsumos(const CPPDadosOPProcesso& processo) {
  for (int i = 0; i < processo.GetQuantidadeInsumo(); ++i) {
    const CPPDadosOPProcessoInsumo insumo = processo.GetInsumo(i);
    _REG_PRODUTOLITEPS produto;
    if (!VerificaProduto(insumo.GetRegPosicaoProduto(), produto)) return false;
    if (!TrataDadosOP::Positivo(insumo.GetQuantidadeUnitaria())) return Registra(kQuantidadeInvalida);
    if (!TrataDadosOP::Positivo(insumo.GetQuantUnitariaComQuebra())) return Registra(kQuantidadeComQuebraInvalida);
    if (insumo.GetPonteiroLocalEstocagem() == 0) return Registra(kLocalNaoInformado);
  }
  return true;
}
