/*
 * Checks a maintenance order: first what it refers to (its stored self, resource, plan, requester
 * and user), then its dates, and last its components. Most failures go through Registra, which
 * answers true while the rule accumulates, so a false answer means stop and the later steps do not
 * run. Dates are judged by the server's clock and, for a new order, by the open period of the
 * master settings; VerificaDatasHoras reads both and passes them to the helpers that need them.
 */
#include "rules/CPPTrataDadosGestaoManutencao.h"

#include "foundation/QVChave.h"
#include "model/PPDescricoesCodigos.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosGestaoManutencao {

constexpr uint8_t kPreventiva = 1;
constexpr uint8_t kCorretiva = 2;
// The situation of a concluded order.
constexpr uint8_t kConcluida = 8;
// The resources that maintenance orders are for: machines.
constexpr char kRecursoMaquina = 2;

}  // namespace TrataDadosGestaoManutencao
}  // namespace

CPPTrataDadosGestaoManutencao::~CPPTrataDadosGestaoManutencao() = default;

bool CPPTrataDadosGestaoManutencao::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosGestaoManutencao& ordem = DadosDe(dados);
  // Key 0 means the order has not been stored under a key yet, so there is nothing to look up.
  if (const uint32_t chave = ordem.GetChave(); chave != 0 && !ConsistirOrdemGravada(chave)) return false;
  if (ordem.GetDescricao().IsEmpty() && !Registra(kDescricaoObrigatoria, 20)) return false;

  CPPDadosRecurso recurso;
  // The order's own code replaces the shared check's; its HRESULT and context stay.
  if (!VerificaRecurso(ordem.GetPonteiroRecurso(), recurso, false) && !Registra(kRecursoManutencaoInvalido, 11))
    return false;
  if (recurso.GetTipo() != TrataDadosGestaoManutencao::kRecursoMaquina && !Registra(kOrdemRecursoNaoMaquina, 11))
    return false;

  const uint8_t tipo = ordem.GetTipoManutencao();
  if (!VerificaTipoManutencao(tipo) && !Registra(kTipoManutencaoInvalido, 14)) return false;
  // Only a preventive order executes a plan; a corrective one may name none.
  if (tipo == TrataDadosGestaoManutencao::kPreventiva) {
    CPPDadosPlanoManutencao plano;
    if (!VerificaPlanoManutencao(ordem.GetPonteiroPlano(), plano) && !Registra(kPlanoManutencaoInvalido, 17))
      return false;
  }
  tagREG_REQUERENTEPS requisitante;
  if (!VerificaRequisitante(static_cast<uint16_t>(ordem.GetPonteiroRequisitante()), requisitante) &&
      !Registra(kRequisitanteInvalido, 24))
    return false;
  REGUSU_PS usuario;
  // The failed look-up of a stored order carries this same code, so the code alone does not tell
  // the two apart.
  if (!VerificaUsuario(ordem.GetUsuarioGravacao(), usuario) && !Registra(kRequisitanteUsuarioOuManutencaoInvalido))
    return false;
  // The components are looked at only when the date checks answer true.
  return VerificaDatasHoras(ordem) && ConsistirComponenteManutencao(ordem);
}

bool CPPTrataDadosGestaoManutencao::ConsistirOrdemGravada(uint32_t chave) {
  IQVPP_GestaoManutencao* servidor = GetIGestaoManutencao();
  if (!servidor) return RegistraFalhaServidor(GetHR(), {kRequisitanteUsuarioOuManutencaoInvalido});
  // The server reads the key in its text form, "MMYY-nnnnnn".
  uint32_t encontrada = 0;
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(QVChaveParaTexto(chave)), &encontrada);
  if (FAILED(hr)) return RegistraFalhaServidor(hr, {kRequisitanteUsuarioOuManutencaoInvalido});
  return true;
}

// Registers nothing itself; the caller turns a false answer into the order's own code and item.
bool CPPTrataDadosGestaoManutencao::VerificaTipoManutencao(uint8_t tipo) {
  return tipo == TrataDadosGestaoManutencao::kPreventiva || tipo == TrataDadosGestaoManutencao::kCorretiva;
}

// Reads the clock and the master settings before any comparison, then tests a new order against
// the period, the start against the clock, and the end only for a concluded order.
bool CPPTrataDadosGestaoManutencao::VerificaDatasHoras(const CPPDadosGestaoManutencao& ordem) {
  IQVPP_MestrePP* servidorMestre = GetIMestrePP();
  if (!servidorMestre) return RegistraFalhaServidor(GetHR(), {kMestreNaoLido});
  _REG_VARMO_INFO_SERVIDORPS servidor{};
  // Without the server's clock no date can be judged.
  if (const HRESULT hr = servidorMestre->BuscaInfoServidor(&servidor); FAILED(hr))
    return RegistraFalhaServidor(hr, {kMestreNaoLido});
  CPPDadosMestre mestre;
  // A false answer here ends the check even when accumulating, because it does not pass through
  // Registra.
  if (!GetDadosMestre(mestre)) return false;
  // Only a new order is held to the open period; a changed order may keep a start date from before
  // it.
  if (GetTipoOperacao() == TipoInclusao && !VerificaInclusao(ordem, servidor, mestre)) return false;

  const uint16_t hoje = servidor.usDataAtual;
  const uint16_t agora = servidor.usHoraAtual;
  const uint16_t dataInicio = ordem.GetDataInicio();
  const uint16_t horaInicio = ordem.GetHoraInicio();
  // Zero stands for a date or hour that was not given, so an hour needs a date to belong to.
  if (horaInicio != 0 && dataInicio == 0 && !Registra(kHoraInicioSemData, 5)) return false;
  if (dataInicio > hoje && !Registra(kDataInicioFutura, 5)) return false;
  // Hours count only when the start is today. With hoje 100 and agora 600, a start on 100 at 601
  // is refused, while 100 at 600 and 99 at 900 pass.
  if (dataInicio == hoje && horaInicio > agora && !Registra(kHoraInicioFutura, 6)) return false;
  if (ordem.GetSituacao() == TrataDadosGestaoManutencao::kConcluida) return VerificaConclusao(ordem, servidor);
  return true;
}

bool CPPTrataDadosGestaoManutencao::VerificaInclusao(const CPPDadosGestaoManutencao& ordem,
                                                     const _REG_VARMO_INFO_SERVIDORPS& servidor,
                                                     const CPPDadosMestre& mestre) {
  const uint16_t inferior = mestre.GetDataInferiorPeriodo();
  const uint16_t superior = mestre.GetDataSuperiorPeriodo();
  const uint16_t hoje = servidor.usDataAtual;
  // Both ends belong to the period: for 100 to 130, today may be 100 or 130, but 99 and 131 are
  // refused.
  if ((hoje < inferior || hoje > superior) && !Registra(kManutencaoHojeForaDoPeriodo)) return false;
  // The order's own dates, when given, lie in the open period too.
  const uint16_t dataInicio = ordem.GetDataInicio();
  const uint16_t dataFim = ordem.GetDataFim();
  // The start needs no upper test here: VerificaDatasHoras refuses a start after today, and today
  // itself must lie in the period.
  if (dataInicio != 0 && dataInicio < inferior && !Registra(kDataInicioAntesDoPeriodo)) return false;
  if (dataFim != 0 && dataFim > superior && !Registra(kDataFimAposPeriodo)) return false;
  // Issuing is a later step of the order's life.
  if (ordem.GetDataEmissao() != 0 && !Registra(kManutencaoNovaComDataEmissao)) return false;
  if (ordem.GetHoraEmissao() != 0 && !Registra(kManutencaoNovaComHoraEmissao)) return false;
  if (ordem.GetUsuarioEmissao() != 0 && !Registra(kManutencaoNovaComUsuarioEmissao)) return false;
  return true;
}

// Requires both dates, puts the end at or after the start, and keeps it from passing the server's
// clock. Equal start and end moments are accepted.
bool CPPTrataDadosGestaoManutencao::VerificaConclusao(const CPPDadosGestaoManutencao& ordem,
                                                      const _REG_VARMO_INFO_SERVIDORPS& servidor) {
  const uint16_t dataInicio = ordem.GetDataInicio();
  const uint16_t dataFim = ordem.GetDataFim();
  const uint16_t horaFim = ordem.GetHoraFim();
  if (dataInicio == 0 && !Registra(kConcluidaSemDataInicio, 5)) return false;
  if (dataFim == 0 && !Registra(kConcluidaSemDataFim, 46)) return false;
  // A missing end counts as 0 here, so when accumulating, an order with a start but no end
  // registers this failure too.
  if (dataFim < dataInicio && !Registra(kDataFimAntesDoInicio, 46)) return false;
  // Hours are compared only within one day: an end on day 101 at 100 may follow a start on day 100
  // at 900.
  if (dataFim == dataInicio && horaFim < ordem.GetHoraInicio() && !Registra(kHoraFimAntesDoInicio, 47)) return false;
  if (dataFim > servidor.usDataAtual && !Registra(kDataFimFutura, 46)) return false;
  if (dataFim == servidor.usDataAtual && horaFim > servidor.usHoraAtual && !Registra(kHoraFimFutura, 47)) return false;
  return true;
}

bool CPPTrataDadosGestaoManutencao::ConsistirComponenteManutencao(const CPPDadosGestaoManutencao& ordem) {
  // Counted by the list: an order built component by component has no count in its record copy.
  const int quantidade = ordem.GetQuantidadeComponente();
  // The 10 is how many entries the map allocates at a time, not a limit on the components.
  CMapStringToPtr vistos(10);
  vistos.InitHashTable(static_cast<uint32_t>(quantidade));
  for (int i = 0; i < quantidade; ++i) {
    const CPPDadosGestaoManutencaoComponente componente = ordem.GetComponente(i);
    const _REG_POSICAO_PRODUTOPS posicao = componente.GetProdutoServico();
    _REG_PRODUTOLITEPS produto;
    // A product that cannot be read ends the check even when accumulating, so later components are
    // not examined.
    if (!VerificaProduto(posicao, produto)) return false;
    const char tipo = static_cast<char>(componente.GetTipoProdutoServico());
    if (GetDescricaoTipoProdutoServico(tipo).IsEmpty() && !Registra(kComponenteInvalido, 29)) return false;
    // Shares its code with the kind check above; the item, 36 against 29, tells them apart.
    if (componente.GetQtdRequisitada().int64 == 0 && !Registra(kComponenteInvalido, 36)) return false;
    // Nothing is consumed before the order exists.
    if (GetTipoOperacao() == TipoInclusao && componente.GetQtdConsumida().int64 != 0 &&
        !Registra(kComponenteConsumidoOuRepetido, 39))
      return false;
    CString chave;
    // The key joins the product pointer and the kind, so pointer 15 gives "15_P" as a product and
    // "15_S" as a service, and the two do not clash. Nothing else of the position enters it.
    chave.Format("%d_%c", static_cast<int>(posicao.lPonteiroProduto), tipo);
    // Nothing else here fills vistos, so this call must also remember the key for the rows that
    // follow.
    if (EhCodigoRepetido(&vistos, chave, i) && !Registra(kComponenteConsumidoOuRepetido, 27)) return false;
  }
  return true;
}
