/*
 * Keeps the filters of the entity edit controls and answers their special reads. A setter usually
 * changes the control's m_regFiltro first and then hands the whole record to EnviaFiltro, so
 * criteria set one after another add up until SetFiltro or LimpaFiltro replaces them. The
 * order-type and resource-type controls build a record for each send instead. Where a record is
 * released with LiberaArrays, its contents are taken out first.
 */
#include "controls/CEditEntidades.h"

#include <cstring>

namespace {

_REG_VARMO_FILTROPS FiltroAtivos() {
  _REG_VARMO_FILTROPS filtro;
  std::memset(&filtro, 0, sizeof filtro);
  filtro.cAtivo = 'A';
  return filtro;
}

// Writes only the product criteria, so whatever else the filter already holds, such as the order
// type or the user, still counts.
void PoeProduto(_REG_VARMO_FILTROPS& filtro, unsigned char cTipoProdutoServico, const _REG_POSICAO_PRODUTOPS& posicao,
                unsigned short filial, long colecao) {
  filtro.cTipoProdutoServico = cTipoProdutoServico;
  filtro.regPosicaoProdutoServico = posicao;
  filtro.usPonteiroFilial = filial;
  filtro.lPonteiroColecao = static_cast<int32_t>(colecao);
}

}  // namespace

void CEditColecao::SetFiltro(const _REG_PP_FILTRO_COLECAOPS& filtro) {
  m_regFiltro = filtro;
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditColecao::LimpaFiltro() {
  // The copy is zeroed even when there is no server, so that the next Inicializa does not send the
  // old criteria again.
  m_regFiltro = {};
  if (IQVPP_Colecao* servidor = Servidor()) Confere(servidor->LimpaFiltro(), kErros.limpaFiltro);
}

void CEditMotivoRefugo::SetFiltro(const _REG_PP_FILTRO_MOTIVO_REFUGOPS& filtro) {
  m_regFiltro = filtro;
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditMotivoRefugo::LimpaFiltro() {
  m_regFiltro = {};
  if (IQVPP_MotivoRefugo* servidor = Servidor()) Confere(servidor->LimpaFiltro(), kErros.limpaFiltro);
}

CEditFluxoProcesso::CEditFluxoProcesso() : m_regFiltro(FiltroAtivos()) {}

void CEditFluxoProcesso::SetFiltro(const _REG_VARMO_FILTROPS& filtro) {
  m_regFiltro = filtro;
  // Must follow the copy: it overrides whatever cAtivo the caller's record carried.
  m_regFiltro.cAtivo = 'A';
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditFluxoProcesso::LimpaFiltro() {
  m_regFiltro = FiltroAtivos();
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditFluxoProcesso::SetFiltroTipoOP(long ponteiro) {
  m_regFiltro.lPonteiroTipoOP = static_cast<int32_t>(ponteiro);
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditFluxoProcesso::SetFiltrarPorProduto(unsigned char cTipoProdutoServico, _REG_POSICAO_PRODUTOPS posicao,
                                              unsigned short filial, long colecao) {
  PoeProduto(m_regFiltro, cTipoProdutoServico, posicao, filial, colecao);
  // The server has to hold the product filter before SelecionaUnico looks for a single match.
  EnviaFiltro(m_regFiltro, kErros.filtro);
  SelecionaUnico();
}

void CEditOperacaoProducao::SetPonteiroTipoRecurso(unsigned long ponteiro) {
  m_regFiltro.ulPonteiroTipoRecurso = static_cast<uint32_t>(ponteiro);
  AtualizaFiltro();
}

void CEditOperacaoProducao::SetVisualizarEmApontamentoOP(bool visualizar) {
  m_regFiltro.cVisualizarEmApontamentoOP = visualizar ? 1 : 0;
  AtualizaFiltro();
}

void CEditOperacaoProducao::SetVisualizarEmApontamentoRecurso(bool visualizar) {
  m_regFiltro.cVisualizarEmApontamentoRecurso = visualizar ? 1 : 0;
  AtualizaFiltro();
}

void CEditOperacaoProducao::AtualizaFiltro() {
  // Set at each update because no constructor presets it; the zeroed copy would otherwise go out
  // without it.
  m_regFiltro.cAtivo = 'A';
  // Before Inicializa the change stays in the copy only; EnviaFiltroInicial comes through here
  // again and sends it.
  if (GetBufferDados()->GetInicializado()) EnviaFiltro(m_regFiltro, kErros.filtro);
}

bool CEditOperacaoProducao::GetPosicao(long& ponteiro, _REG_VARMO_OPERACAO_PRODUCAOPS* reg) {
  if (reg != nullptr) std::memset(static_cast<void*>(reg), 0, sizeof *reg);
  ponteiro = GetText().IsEmpty() ? 0 : CQVPPEditEntidade::GetPosicao();
  // No selection is not a failure: the result is true with a zeroed record. Only a failed read
  // gives false.
  if (reg == nullptr || ponteiro <= 0) return true;
  return LeRegistro(static_cast<int32_t>(ponteiro), reg, kErros.lePosicao, 0);
}

CEditPlanoManutencao::CEditPlanoManutencao() { m_regFiltro.cAtivo = 'A'; }

void CEditPlanoManutencao::SetFiltro(const _REG_PP_FILTRO_PLANO_MANUTENCAOPS& filtro) {
  m_regFiltro = filtro;
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditPlanoManutencao::LimpaFiltro() {
  m_regFiltro = {};
  m_regFiltro.cAtivo = 'A';
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

CString CEditPlanoManutencao::DescricaoAtual() {
  if (GetEstadoValor() != ESTADO_VALOR_VALIDO) return CString();
  // Starts at 0 so that a look-up that finds nothing ends in an empty description.
  int32_t ponteiro = 0;
  ProcuraCodigo(GetText(), &ponteiro, 1, kErros.existePosicao);
  if (ponteiro == 0) return CString();
  _REG_PP_PLANO_MANUTENCAOPS reg{};
  if (!LeRegistro(ponteiro, &reg, kErros.lePosicao, EntidadePlanoManutencao::kLeitura)) return CString();
  const CString descricao = EntidadePlanoManutencao::Descricao(reg);
  LiberaArrays(&reg);
  return descricao;
}

CEditProcesso::CEditProcesso() : m_regFiltro(FiltroAtivos()) {}

// The copy is not touched, so criteria set before Inicializa are not sent here but go out with the
// next SetFiltroOP.
void CEditProcesso::EnviaFiltroInicial() { EnviaFiltro(FiltroAtivos(), kErros.filtroInicializa); }

void CEditProcesso::SetFiltro(_REG_VARMO_FILTROPS filtro) {
  // Unlike the process-flow control, this one sends the caller's cAtivo as it stands.
  m_regFiltro = filtro;
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditProcesso::SetFiltroOP(unsigned long ponteiro) {
  m_regFiltro.lPonteiroOP = static_cast<uint32_t>(ponteiro);
  EnviaFiltro(m_regFiltro, kErros.filtroOP);
}

void CEditProcesso::PreencheLinha(int32_t ponteiro, CString* colunas) {
  CPPBufferDados* buffer = GetBufferDados();
  CPPDadosProcesso processo;
  // A failed read is reported and the row is still filled from `processo`, so one bad record does
  // not stop the list.
  Confere(buffer->LeProcesso(ponteiro, &processo, 0), kErros.leConsulta);
  colunas[0] = processo.GetCodigo();
  colunas[1] = processo.GetDescricao();
  const int32_t secao = static_cast<int32_t>(processo.GetPonteiroSecao());
  if (secao == 0) return;
  CPPDadosSecao dados;
  const HRESULT hr = buffer->LeSecao(secao, &dados);
  // Reported directly instead of through Confere because the failure belongs to the section's
  // module, not to this control's.
  if (FAILED(hr)) Relata(hr, kErros.leSecao, kModuloSecao);
  colunas[2] = dados.GetDescricao();
}

CEditRecurso::CEditRecurso() { m_regFiltro.cAtivo = 'A'; }

void CEditRecurso::SetFiltro(const _REG_PP_FILTRO_RECURSOPS& filtro) {
  m_regFiltro = filtro;
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditRecurso::LimpaFiltro() {
  m_regFiltro = {};
  // Zeroing the record also wiped the constructor's 'A', so it is put back before sending.
  m_regFiltro.cAtivo = 'A';
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

// Changes one criterion and resends the whole copy: SetFiltroFilial(2) followed by
// SetFiltroSecao(7) leaves the server with branch 2 and section 7 together.
void CEditRecurso::SetFiltroFilial(unsigned short filial) {
  m_regFiltro.usPonteiroFilial = filial;
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditRecurso::SetFiltroProcesso(long ponteiro) {
  m_regFiltro.lPonteiroProcesso = static_cast<int32_t>(ponteiro);
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

void CEditRecurso::SetFiltroSecao(unsigned long ponteiro) {
  m_regFiltro.lPonteiroSecao = static_cast<uint32_t>(ponteiro);
  EnviaFiltro(m_regFiltro, kErros.filtro);
}

// The result is true in every case, so the caller tells by `ponteiro` whether there is a resource.
// `dados` is dereferenced unchecked and must not be null.
bool CEditRecurso::GetDadosPosicao(long& ponteiro, CPPDadosRecurso* dados) {
  _REG_PP_RECURSOPS reg{};
  int32_t encontrado = 0;
  GetPosicao(encontrado, &reg);
  ponteiro = encontrado;
  dados->CopiarDe(&reg);
  // Only after CopiarDe, which reads from the record.
  LiberaArrays(&reg);
  return true;
}

_REG_VARMO_FILTROPS CEditTipoOP::FiltroNovo() const {
  _REG_VARMO_FILTROPS filtro = FiltroAtivos();
  // The user is looked up at each send, so a change of the option needs no resend of its own but
  // has no effect until one happens.
  if (m_cFiltrarUsuarioConectado != 0) filtro.usPonteiroUsuarioTipoOP = GetUsuarioDF();
  return filtro;
}

void CEditTipoOP::LimpaFiltro() { EnviaFiltro(FiltroNovo(), kErros.filtro); }

void CEditTipoOP::SetFiltrarPorProduto(unsigned char cTipoProdutoServico, _REG_POSICAO_PRODUTOPS posicao,
                                       unsigned short filial, long colecao) {
  // Starts from a fresh record: a product given earlier leaves nothing behind, while the user
  // restriction is applied again.
  _REG_VARMO_FILTROPS filtro = FiltroNovo();
  PoeProduto(filtro, cTipoProdutoServico, posicao, filial, colecao);
  EnviaFiltro(filtro, kErros.filtro);
  SelecionaUnico();
}

void CEditTipoRecurso::EnviaFiltroInicial() {
  _REG_PP_FILTRO_TIPO_RECURSOPS filtro{};
  // This record takes the number 1, not the letter 'A' used by the other filters here.
  filtro.cAtivo = 1;
  EnviaFiltro(filtro, kErros.filtroInicializa);
}

unsigned long CEditTipoRecurso::GetPosicao(CPPDadosTipoRecurso* dados) {
  const uint32_t ponteiro = CQVPPEditEntidade::GetPosicao();
  // The outcome of the read does not change the result: the pointer is returned even when `dados`
  // could not be read.
  if (dados != nullptr && ponteiro != 0) LeRegistro(ponteiro, dados, kErros.lePosicao, m_usTipoLeitura);
  return ponteiro;
}

CString CEditTipoRecurso::DescricaoAtual() {
  CPPDadosTipoRecurso dados;
  return GetPosicao(&dados) != 0 ? dados.GetDescricao() : CString();
}

void CEditTipoRecurso::PreencheLinha(uint32_t ponteiro, CString* colunas) {
  CPPDadosTipoRecurso dados;
  // Rows are read with type 0, whatever SetTipoLeitura has chosen for GetPosicao.
  LeRegistro(ponteiro, &dados, kErros.leConsulta, 0);
  colunas[0] = dados.GetCodigo();
  colunas[1] = dados.GetDescricao();
  colunas[2] = CString(static_cast<char>(dados.GetTipo()), 1);
}
