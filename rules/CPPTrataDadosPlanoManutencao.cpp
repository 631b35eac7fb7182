#include "rules/CPPTrataDadosPlanoManutencao.h"

#include "model/PPDescricoesCodigos.h"
#include "platform/com/taskmem.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosPlanoManutencao {

// Remove's check-only flag: the server answers whether it could remove, and removes nothing.
constexpr uint8_t kSohConsistencia = 1;
// The server's "record in use" message, in the low 16 bits of its HRESULT.
constexpr uint32_t kRegistroEmUso = 1588;
// A reading without detail, components or programmed maintenances: the plans' own fields only.
constexpr uint8_t kLeituraSimples = 0;
// The resources that maintenance plans and orders are for: machines.
constexpr char kRecursoMaquina = 2;
// The control kinds that the periodicity and the counter cycle depend on.
constexpr char kControlePeriodo = 0;
constexpr char kControleContador = 1;

// A list of plans that the plan server answered, given back to the task allocator with its records'
// arrays.
struct ListaPlanos {
  _REG_PP_LISTA_PLANO_MANUTENCAOPS lista{};
  ListaPlanos() = default;
  ListaPlanos(const ListaPlanos&) = delete;
  ListaPlanos& operator=(const ListaPlanos&) = delete;
  ~ListaPlanos() {
    for (uint16_t i = 0; lista.pregListaManutencao && i < lista.usQuantidade; ++i) {
      CoTaskMemFree(lista.pregListaManutencao[i].pregComponentes);
      CoTaskMemFree(lista.pregListaManutencao[i].pregManutencaoProgramada);
    }
    CoTaskMemFree(lista.pregListaManutencao);
  }
};

}  // namespace TrataDadosPlanoManutencao
}  // namespace

CPPTrataDadosPlanoManutencao::~CPPTrataDadosPlanoManutencao() = default;

bool CPPTrataDadosPlanoManutencao::PodeExcluir(int32_t plano) {
  IQVPP_Manutencao* servidor = GetIPlanoManutencao();
  if (!servidor) return false;
  const HRESULT hr = servidor->Remove(plano, TrataDadosPlanoManutencao::kSohConsistencia);
  // A plan in use is an answer, not a failure: nothing to report.
  if (FAILED(hr) && (static_cast<uint32_t>(hr) & 0xFFFF) == TrataDadosPlanoManutencao::kRegistroEmUso) return false;
  return Lido(hr);
}

bool CPPTrataDadosPlanoManutencao::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosPlanoManutencao& plano = DadosDe(dados);
  if (!ConsistirCodigoPlano(plano)) return false;

  if (const int32_t ponteiroRecurso = plano.GetPonteiroRecurso(); ponteiroRecurso != 0) {
    CPPDadosRecurso recurso;
    // An inactive machine keeps its plans: they are still edited.
    if (!VerificaRecurso(ponteiroRecurso, recurso, true)) return false;
    if (recurso.GetTipo() != TrataDadosPlanoManutencao::kRecursoMaquina && !Registra(kPlanoRecursoNaoMaquina, 8))
      return false;
  }
  if (plano.GetTempoPrevisto().int64 == 0 && !Registra(kTempoPrevistoObrigatorio, 5)) return false;
  if (plano.GetDataInicio() == 0 && !Registra(kDataInicioObrigatoria, 6)) return false;
  // The last maintenance of a new plan is set by the orders that conclude it, never by hand.
  if (GetTipoOperacao() == TipoInclusao && plano.GetDataUltimaManutencao() != 0 &&
      !Registra(kPlanoNovoComUltimaManutencao))
    return false;

  const char controle = static_cast<char>(plano.GetControleManutencao());
  if (GetDescricaoControleManutencao(controle).IsEmpty() && !Registra(kControleManutencaoInvalido, 3)) return false;
  // A plan controlled by the counter alone has no period.
  if (controle != TrataDadosPlanoManutencao::kControleContador &&
      GetDescricaoPeriodicidade(static_cast<char>(plano.GetTipoPeriodicidade())).IsEmpty() &&
      !Registra(kPeriodicidadeInvalida, 4))
    return false;
  if (controle != TrataDadosPlanoManutencao::kControlePeriodo && plano.GetContadorCicloManutencao().int64 == 0 &&
      !Registra(kCicloContadorObrigatorio, 7))
    return false;
  if (!VerificaAtivoInativo(plano.GetAtivo()) && !Registra(kSituacaoInvalida)) return false;
  return ConsistirComponentePlanoManutencao(plano);
}

bool CPPTrataDadosPlanoManutencao::ConsistirCodigoPlano(const CPPDadosPlanoManutencao& plano) {
  const CString codigo = plano.GetCodigo();
  if (codigo.IsEmpty()) {
    if (!Registra(kCodigoObrigatorio, 1)) return false;
  } else if (!CodigoLivreNoRecurso(plano, codigo)) {
    return false;
  }
  if (plano.GetDescricao().IsEmpty() && !Registra(kDescricaoObrigatoria, 2)) return false;
  return true;
}

bool CPPTrataDadosPlanoManutencao::CodigoLivreNoRecurso(const CPPDadosPlanoManutencao& plano, const CString& codigo) {
  IQVPP_Manutencao* servidor = GetIPlanoManutencao();
  if (!servidor) return RegistraFalhaPlano(GetHR());
  // Every plan of the machine, active or not: a look-up by code finds the first plan of the code in
  // the file, which may be another machine's while this machine's lies further on.
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = plano.GetPonteiroRecurso();
  TrataDadosPlanoManutencao::ListaPlanos planos;
  if (const HRESULT hr = servidor->BuscaListaPlanoManutencao(filtro, &planos.lista,
                                                             TrataDadosPlanoManutencao::kLeituraSimples);
      FAILED(hr))
    return RegistraFalhaPlano(hr);
  for (uint16_t i = 0; planos.lista.pregListaManutencao && i < planos.lista.usQuantidade; ++i) {
    const _REG_PP_PLANO_MANUTENCAOPS& lido = planos.lista.pregListaManutencao[i];
    // Each machine numbers its own plans: the code of another machine's plan is free here.
    if (lido.lPonteiroRecurso != plano.GetPonteiroRecurso() || lido.lPosicao == plano.GetPosicao()) continue;
    if (PPLeTexto(lido.szCodigo, sizeof lido.szCodigo).CompareNoCase(codigo) == 0) return Registra(kCodigoRepetido, 1);
  }
  return true;
}

bool CPPTrataDadosPlanoManutencao::RegistraFalhaPlano(int32_t hr) {
  return RegistraFalhaServidor(hr, {.usContexto = kContextoPlanoManutencao});
}

bool CPPTrataDadosPlanoManutencao::ConsistirComponentePlanoManutencao(const CPPDadosPlanoManutencao& plano) {
  CMapStringToPtr vistos(10);
  // Counted by the list: a plan built component by component has no count in its record copy.
  for (int i = 0; i < plano.GetQuantidadeComponente(); ++i) {
    const CPPDadosPlanoManutencaoComponente componente = plano.GetComponente(i);
    const _REG_POSICAO_PRODUTOPS posicao = componente.GetProdutoServico();
    _REG_PRODUTOLITEPS produto;
    if (!VerificaProduto(posicao, produto)) return false;
    const char tipo = static_cast<char>(componente.GetTipoProdutoServico());
    if (GetDescricaoTipoProdutoServico(tipo).IsEmpty() && !Registra(kTipoComponenteInvalido, 9)) return false;
    if (componente.GetQuantidade().int64 == 0 && !Registra(kQuantidadeComponenteObrigatoria, 11)) return false;
    CString chave;
    chave.Format("%d_%d_%d_%d_%c", static_cast<int>(posicao.lPonteiroProduto), posicao.iPonteiroItemGrade1,
                 posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3, tipo);
    if (EhCodigoRepetido(&vistos, chave, i) && !RegistraNoItem(10)) return false;
  }
  return true;
}
