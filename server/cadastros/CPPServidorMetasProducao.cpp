/*
 * Keeps the production targets in one file per month and addresses each by a key that joins the
 * month with the record's number in that file. Writers take the targets' mark, check that the
 * month lies in the open period and then write, Grava doing so inside one journalled operation.
 * Reads open the files without a mark and go through LeMeta, which applies the filter and, when
 * asked, adds year-to-date sums and percentages. Those sums sit in a map shared by the reads and
 * valid for one month at a time. Inicializa must have succeeded before reads and writes, and
 * Finaliza empties that state.
 */
#include "server/cadastros/CPPServidorMetasProducao.h"

#include <algorithm>
#include <cstdio>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "foundation/QVTexto.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "rules/PPQuantidade.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPDiarioOperacao.h"
#include "server/PPDatas.h"
#include "server/cadastros/CPPServidorCadastro.h"

namespace {
namespace ServidorMetasProducao {

// The year-to-date map starts with this many chains.
constexpr uint32_t kTamanhoMapaAcumulado = 217;
// Equals the number of grid items in a product position. Once a scan has seen this level nothing
// can raise it, so the scan stops there.
constexpr uint16_t kNivelGradeMaximo = 3;

// GravaHistorico passes its arguments in exactly this order and with these types. A change to a
// placeholder here needs the same change there, since a variadic call does not convert them. The
// quantity arrives already formatted as text.
constexpr const char* kTextoHistorico = "Meta de Produção. Filial: %i; Projeto: %i; %s: %i-%i-%i-%i; Quant.: %s"_ansi;

// The largest percentage the 16 bits hold.
constexpr int64_t kPercentualMaximo = UINT16_MAX;

// The integer part of parte / total x 100, the ratio taken exactly to four decimals first (half away
// from zero); 0 unless the divisor is above zero, and 0 for a negative part (a 16-bit field would
// wrap -50 % into 65,486 %). The cuts are declared, as the sheets' break chains are
// (docs/status.md): a percentage past the 16-bit field is given as 65,535 and the read answers
// S_OK, where every other figure past its field refuses the call with 0x8004042A. The record's
// field holds no more, a read of the targets must answer each of them, and 65,535 % reads as "that
// far past the target or more"; wrapped, 70,000 % would read as 4,464 %.
uint16_t Percentual(CY parte, CY total) {
  if (total.int64 <= 0) return 0;
  // The ratio is held in ten-thousandths: 50 of 200 gives 2500, and 2500 / 100 is 25. The second
  // division cuts, so 2 of 3 (6667) gives 66. The rounding comes before the cut, so 99.996 of 100
  // becomes 10000 and reads as 100, while 99.99 of 100 reads as 99.
  int64_t razao = 0;
  // Only a ratio beyond the currency's range fails, far beyond what 16 bits hold.
  if (!PPProdutoQuociente(parte.int64, 10000, total.int64, 1, razao)) return parte.int64 > 0 ? kPercentualMaximo : 0;
  return static_cast<uint16_t>(std::clamp<int64_t>(razao / 100, 0, kPercentualMaximo));
}

// Adds the four month quantities of a target (COM or disk record) to a sum; false, the sum as it
// was, when one passes its field. The records are packed: their fields are read and written by
// name, never through a reference.
template <class Parcela>
bool SomaQuantidades(_REG_PP_META_PRODUCAOPS& soma, const Parcela& parcela) {
  // The results wait in locals until all four additions have fitted. Storing each as it was
  // computed would leave a half-added sum when a later one overflowed.
  int64_t pretendida = 0, programada = 0, produzida = 0, cancelada = 0;
  if (!PPSoma(soma.vQuantPretendida.int64, parcela.vQuantPretendida.int64, pretendida) ||
      !PPSoma(soma.vQuantProgramada.int64, parcela.vQuantProgramada.int64, programada) ||
      !PPSoma(soma.vQuantProduzida.int64, parcela.vQuantProduzida.int64, produzida) ||
      !PPSoma(soma.vQuantCancelada.int64, parcela.vQuantCancelada.int64, cancelada))
    return false;
  soma.vQuantPretendida.int64 = pretendida;
  soma.vQuantProgramada.int64 = programada;
  soma.vQuantProduzida.int64 = produzida;
  soma.vQuantCancelada.int64 = cancelada;
  return true;
}

}  // namespace ServidorMetasProducao
}  // namespace

// ---- Shared helpers ------------------------------------------------------------------------------

_REG_PP_META_PRODUCAOPS CPPServidorMetasProducao::DiscoParaMeta(const PPRegistroMetaProducao& disco) {
  // The fields the disk record does not carry, among them the target's own key, the accumulated
  // quantities and the percentages, stay zero here. LeMeta fills them in afterwards.
  _REG_PP_META_PRODUCAOPS meta{};
  meta.regKey = ChaveDoDisco(disco);
  meta.vQuantPretendida.int64 = disco.vQuantPretendida.int64;
  meta.vQuantProgramada.int64 = disco.vQuantProgramada.int64;
  meta.vQuantProduzida.int64 = disco.vQuantProduzida.int64;
  meta.vQuantCancelada.int64 = disco.vQuantCancelada.int64;
  meta.ulPonteiroUsuario = disco.ulPonteiroUsuario;
  meta.usDataInclusao = disco.usDataInclusao;
  meta.usDataAlteracao = disco.usDataAlteracao;
  return meta;
}

PPRegistroMetaProducao CPPServidorMetasProducao::MetaParaDisco(const _REG_PP_META_PRODUCAOPS& meta) {
  // Zeroing first leaves cRemovido at 0, so a record built here is a live one. The three
  // quantities that come from the orders are copied too, but Grava replaces them before it writes.
  PPRegistroMetaProducao disco{};
  disco.vQuantPretendida.int64 = meta.vQuantPretendida.int64;
  disco.vQuantProgramada.int64 = meta.vQuantProgramada.int64;
  disco.vQuantProduzida.int64 = meta.vQuantProduzida.int64;
  disco.vQuantCancelada.int64 = meta.vQuantCancelada.int64;
  disco.ulPonteiroProjeto = meta.regKey.ulPonteiroProjeto;
  disco.regPosicaoProdutoServico = meta.regKey.regPosicaoProdutoServico;
  disco.ulPonteiroFilial = meta.regKey.ulPonteiroFilial;
  disco.usMesAno = meta.regKey.usMesAno;
  disco.ulPonteiroUsuario = meta.ulPonteiroUsuario;
  disco.usDataInclusao = meta.usDataInclusao;
  disco.usDataAlteracao = meta.usDataAlteracao;
  disco.cTipoProdutoServico = meta.regKey.cTipoProdutoServico;
  return disco;
}

// These five fields are the identity of a target. The duplicate check compares them and the
// year-to-date map is indexed by them, so a field added to the key must be copied here and in
// MetaParaDisco.
_REG_PP_KEY_META_PRODUCAOPS CPPServidorMetasProducao::ChaveDoDisco(const PPRegistroMetaProducao& disco) {
  _REG_PP_KEY_META_PRODUCAOPS chave{};
  chave.ulPonteiroFilial = disco.ulPonteiroFilial;
  chave.usMesAno = disco.usMesAno;
  chave.ulPonteiroProjeto = disco.ulPonteiroProjeto;
  chave.regPosicaoProdutoServico = disco.regPosicaoProdutoServico;
  chave.cTipoProdutoServico = disco.cTipoProdutoServico;
  return chave;
}

HRESULT CPPServidorMetasProducao::VerificaInicializado() const {
  return GetInicializado() ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

// Turns the lower and upper dates of the period in the master data into month numbers, both of
// them included in the period. The outputs are written only after the master data was read.
HRESULT CPPServidorMetasProducao::PeriodoAberto(uint16_t* pusInicio, uint16_t* pusFim) {
  CPPDadosMestre mestre;
  if (HRESULT hr = LeBufferMestrePP(&mestre); FAILED(hr)) return hr;
  *pusInicio = QVDataParaMesAno(mestre.GetDataInferiorPeriodo());
  *pusFim = QVDataParaMesAno(mestre.GetDataSuperiorPeriodo());
  return S_OK;
}

// Both limits belong to the open period, so its first and last months can be changed. Grava and
// Remove ask this before they open a month for writing.
HRESULT CPPServidorMetasProducao::VerificaMesAberto(uint16_t usMesAno) {
  uint16_t inicio = 0;
  uint16_t fim = 0;
  if (HRESULT hr = PeriodoAberto(&inicio, &fim)) return hr;
  if (usMesAno < inicio || usMesAno > fim) return PPErroHResult(kPPErroForaPeriodo);
  return S_OK;
}

// A requested limit that does not fit is replaced, not refused. With an open period of months 100
// to 112, a request of 105 to 120 gives 105 to 112, one of 90 to 103 gives 100 to 103, and 0 to 0
// gives the whole period. An end before the start, as in 105 to 103, gives 105 to 112.
HRESULT CPPServidorMetasProducao::FaixaMeses(uint16_t usInicio, uint16_t usFim, uint16_t* pusInicio,
                                             uint16_t* pusFim) {
  uint16_t inicio = 0;
  uint16_t fim = 0;
  if (HRESULT hr = PeriodoAberto(&inicio, &fim)) return hr;
  *pusInicio = usInicio >= inicio && usInicio <= fim ? usInicio : inicio;
  *pusFim = usFim >= *pusInicio && usFim <= fim ? usFim : fim;
  return S_OK;
}

// A null marca means a plain read: the set is prepared and no lock is taken. With a marca, the
// lock comes first and the targets' journal is resolved under it, before the caller opens a month,
// so that a change starts from settled files.
HRESULT CPPServidorMetasProducao::AbreArquivos(Arquivos& arquivos, CQVArqMarca* marca) {
  if (HRESULT hr = arquivos.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao())) return hr;
  arquivos.SetArquivos(Arquivos::kArqMetasProducao);
  if (!marca) return S_OK;
  if (HRESULT hr = PPMarcaAposDiarioOP(Sessao(), arquivos.GetDiretorio(), kPPMarcaMetas, *marca)) return hr;
  return PPResolveDiarioCadastro(arquivos.GetDiretorio(), kPPMarcaMetas);
}

// Runs corpo as one operation over the targets, with the history included. On success corpo has to
// close the files itself, as Grava does with its final Fecha, because here they are closed only
// after a failure.
HRESULT CPPServidorMetasProducao::Opera(Arquivos& arquivos, const std::function<HRESULT()>& corpo) {
  return PPOperacaoCadastro(arquivos.GetDiretorio(), kPPMarcaMetas, &m_historico, [&] {
    const HRESULT hr = corpo();
    // The put-back of a failure opens the files that the set holds.
    if (FAILED(hr)) arquivos.Fecha();
    return hr;
  });
}

_REG_VARMO_INICIALIZAPS CPPServidorMetasProducao::Sessao() const {
  _REG_VARMO_INICIALIZAPS sessao{};
  // The bounded copy ends with a null even when the company's name would fill the field.
  std::snprintf(sessao.szEmpresa, sizeof sessao.szEmpresa, "%s", static_cast<const char*>(GetEmpresa()));
  sessao.usUsuario = GetUsuario();
  sessao.lNumeroSessao = GetNumeroSessao();
  return sessao;
}

// With bCria false, a month that has no file is answered with the end-of-file error and SetModo is
// not reached. Grava passes true, because the first target of a month has to be able to start its
// file.
HRESULT CPPServidorMetasProducao::AbreMes(Arquivos& arquivos, uint16_t usMesAno, char cModo, bool bCria) {
  if (!bCria && !arquivos.Existe(Arquivos::kArqMetasProducao, usMesAno))
    return PPErroHResult(kQVErroFimArquivo);
  return arquivos.SetModo(usMesAno, cModo);
}

HRESULT CPPServidorMetasProducao::QuantidadeRegistros(CPPArqEx& arquivo, uint32_t* pulQuantidade) {
  const int32_t quantidade = arquivo.GetQuantidadeRegistros();
  // A negative count says only that the count failed. Opening the file physically brings out the
  // engine's own error; when that opening succeeds there is still no count to give, hence E_FAIL.
  if (quantidade < 0) {
    const int erro = arquivo.AbreFisico();
    return erro ? PPErroHResultMotor(erro) : E_FAIL;
  }
  *pulQuantidade = static_cast<uint32_t>(quantidade);
  return S_OK;
}

HRESULT CPPServidorMetasProducao::ProcuraMeta(CPPArqEx& arquivo, const _REG_PP_KEY_META_PRODUCAOPS& chave,
                                              uint32_t ulIgnorar, uint32_t* pulRegistro,
                                              PPRegistroMetaProducao* pDisco) {
  *pulRegistro = 0;
  // The callback returns false to end the walk at the first match. Record numbers start at 1, so a
  // result of 0 means no match and an ulIgnorar of 0 exempts no record. pDisco is written only on
  // a match.
  return PercorreMetas(arquivo, [&](uint32_t registro, const PPRegistroMetaProducao& disco) {
    if (registro == ulIgnorar || !MesmaChave(ChaveDoDisco(disco), chave)) return true;
    *pulRegistro = registro;
    *pDisco = disco;
    return false;
  });
}

// The value is copied into a local CY because the field belongs to a packed record. Four decimals
// show everything a CY holds.
CString CPPServidorMetasProducao::QuantidadeHistorico(const PPRegistroMetaProducao& disco) {
  CY quantidade{};
  quantidade.int64 = disco.vQuantPretendida.int64;
  return QVFormataValorDecimais(quantidade, 4);
}

void CPPServidorMetasProducao::GravaHistorico(char cOperacao, const PPRegistroMetaProducao& disco,
                                              const CString& quantidade) {
  // The history is opened only by a session started with bCOM. In the others this returns without
  // a line, and the change itself goes on.
  if (!m_historico.EstaAberto()) return;
  const _REG_POSICAO_PRODUTOPS posicao = disco.regPosicaoProdutoServico;
  m_historico.GravaLinha(cOperacao, ServidorMetasProducao::kTextoHistorico, static_cast<int>(disco.ulPonteiroFilial),
                         static_cast<int>(disco.ulPonteiroProjeto),
                         static_cast<const char*>(PPTextoProdutoServico(disco.cTipoProdutoServico)),
                         static_cast<int>(posicao.lPonteiroProduto), posicao.iPonteiroItemGrade1,
                         posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3,
                         static_cast<const char*>(quantidade));
}

// ---- Session --------------------------------------------------------------------------------------

CPPServidorMetasProducao::~CPPServidorMetasProducao() { CPPServidorMetasProducao::Finaliza(); }

HRESULT CPPServidorMetasProducao::Inicializa(_REG_VARMO_INICIALIZAPS regPS, bool bCOM) {
  if (GetInicializado()) {
    // Starting a session that is already running ends the earlier one first, so its sums, calendar
    // and history do not carry over to the new company.
    if (HRESULT hr = Finaliza(); FAILED(hr)) return hr;
  }
  // A company too long for the session record names no directory: the session stays unstarted.
  CPPBufferDados::Inicializa(PPTextoCampo(regPS.szEmpresa), regPS.usUsuario, regPS.lNumeroSessao);
  // The base class's start is judged by the state it leaves, not by a returned value.
  if (!GetInicializado()) return PPErroHResult(kPPErroDiretorioEmpresa);
  if (bCOM) {
    // A missing master-data interface is reported through the error kept in GetHR, and the history
    // is opened only when the interface is there.
    HRESULT hr = GetIMestrePP() ? S_OK : GetHR();
    if (SUCCEEDED(hr)) hr = m_historico.Abre(GetEmpresa(), GetUsuario(), GetNumeroSessao());
    if (FAILED(hr)) {
      // Undoes what was already started, so a failed start does not leave a session that
      // VerificaInicializado would accept.
      Finaliza();
      return hr;
    }
  }
  // A zeroed filter restricts nothing, so a new session sees the live targets until SetFiltro
  // narrows them.
  m_regFiltro = _REG_PP_FILTRO_META_PRODUCAOPS{};
  return PPResolveSessaoCadastro(CPPNomesArquivos::GetDiretorioDados(GetEmpresa()), kPPMarcaMetas, &m_historico);
}

int32_t CPPServidorMetasProducao::Finaliza() {
  // The sums belong to the company of this session. If the month stayed set, a later session
  // reading the same month would take the map as already built for it.
  m_usMesAnoAcumulado = 0;
  m_acumulado.RemoveAll();
  m_calendario.Finaliza();
  m_historico.Fecha();
  return CPPBufferDados::Finaliza();
}

HRESULT CPPServidorMetasProducao::SetFiltro(_REG_PP_FILTRO_META_PRODUCAOPS regFiltro) {
  // The filter stays in force for LePonteiros, BuscaRegistros and BuscaPonteiros until it is set
  // or cleared again. BuscaDadoParaGrafico takes its own and leaves this one alone.
  m_regFiltro = regFiltro;
  return S_OK;
}

HRESULT CPPServidorMetasProducao::LimpaFiltro() {
  m_regFiltro = _REG_PP_FILTRO_META_PRODUCAOPS{};
  return S_OK;
}

// ---- Writers --------------------------------------------------------------------------------------

HRESULT CPPServidorMetasProducao::Grava(uint32_t ulChave, _REG_PP_META_PRODUCAOPS regPS, uint32_t* pulChave) {
  if (!pulChave) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  const _REG_PP_KEY_META_PRODUCAOPS chave = regPS.regKey;
  const uint16_t usMesAno = chave.usMesAno;
  // A zero key asks for a new target; another value names the record to change. The choice decides
  // which locks are taken and whether the orders are summed.
  const bool bAlteracao = ulChave != 0;
  const CString quantidade = QuantidadeHistorico(MetaParaDisco(regPS));
  // A new target is saved with what the orders already scheduled, produced and cancelled for it:
  // under the calculation's locks, the orders are summed before anything is written, so that a
  // failure of the calculation leaves nothing saved.
  CQVArqMarca marcaOP;
  // Locals are destroyed in reverse order, so on each early return the file set goes first, then
  // this mark and then marcaOP. Declaring the set above the marks would let the locks go while its
  // files could still be open.
  CQVArqMarca marca;  // held until the call returns
  Arquivos arquivos;
  if (HRESULT hr = bAlteracao ? AbreArquivos(arquivos, &marca) : MarcaCalculo(arquivos, marcaOP, marca)) return hr;
  // Comes before the sums and before AbreMes, so a closed month costs no calculation and gets no
  // new file.
  if (HRESULT hr = VerificaMesAberto(usMesAno)) return hr;
  // Stays empty for a change. The loop over it then does nothing, and the quantities already
  // stored are the ones kept.
  std::vector<_REG_PP_META_PRODUCAOPS> somas;
  if (!bAlteracao)
    if (HRESULT hr = SomaOrdens(CalculoDaChave(chave), &somas)) return hr;
  // The sums of other keys and the target in one operation.
  uint32_t ulChaveGravada = 0;
  const auto grava = [&]() -> HRESULT {
    if (HRESULT hr = AbreMes(arquivos, usMesAno, 'G', true)) return hr;
    CPPArqEx& arquivo = arquivos.m_arqMetasProducao;

    // A key of another month names no record of this one: it cannot exempt one from the check.
    const uint32_t ulRegistro = bAlteracao && QVGetMesAnoDaChave(ulChave) == usMesAno ? QVGetNumeroDaChave(ulChave) : 0;
    // When record 7 is being changed, record 7 itself is exempt, but a record 9 with the same key
    // makes the target a duplicate. For a new target ulRegistro is 0 and every match counts.
    uint32_t ulDuplicado = 0;
    PPRegistroMetaProducao duplicado;
    if (HRESULT hr = ProcuraMeta(arquivo, chave, ulRegistro, &ulDuplicado, &duplicado)) return hr;
    if (ulDuplicado != 0) return PPErroHResult(kPPErroMetaDuplicada);

    // Starts from the caller's values, but the programmed, produced and cancelled quantities sent
    // by the caller are overwritten in both branches below.
    PPRegistroMetaProducao disco = MetaParaDisco(regPS);
    const uint16_t hoje = QVGetDataAtual(false);
    if (bAlteracao) {
      // A change cannot move a target. A key of another month stops here, and a different branch,
      // project, product or type stops at the MesmaChave test below, so what the caller can really
      // alter is the intended quantity.
      if (ulRegistro == 0) return PPErroHResult(kPPErroQtdLimitada);
      PPRegistroMetaProducao gravado;
      if (int erro = arquivo.Le(ulRegistro, &gravado)) return PPErroHResultMotor(erro);
      if (gravado.cRemovido != 0) return PPErroHResult(kPPErroRegistroRemovido);
      if (!MesmaChave(ChaveDoDisco(gravado), chave)) return PPErroHResult(kPPErroQtdLimitada);
      // These figures come from the orders, and a change does not sum the orders again, so the
      // stored values are carried over together with the inclusion date.
      disco.vQuantProgramada.int64 = gravado.vQuantProgramada.int64;
      disco.vQuantProduzida.int64 = gravado.vQuantProduzida.int64;
      disco.vQuantCancelada.int64 = gravado.vQuantCancelada.int64;
      disco.usDataInclusao = gravado.usDataInclusao;
    } else {
      // When no sum matches the new key, no order counts for it yet and these zeros are what gets
      // saved.
      disco.vQuantProgramada.int64 = 0;
      disco.vQuantProduzida.int64 = 0;
      disco.vQuantCancelada.int64 = 0;
      disco.usDataInclusao = hoje;
    }
    // The sums of other keys (a target of no branch or project reaches the orders of every one) bring
    // their targets to what the orders give, as a calculation does; the new target takes its own.
    for (const _REG_PP_META_PRODUCAOPS& soma : somas) {
      // A sum of another key goes to its own target and must not reach disco. The matching one
      // replaces the zeros, as it already is the full total for the key.
      if (!MesmaChave(soma.regKey, chave)) {
        if (HRESULT hr = GravaSoma(arquivos, soma)) return hr;
        continue;
      }
      disco.vQuantProgramada.int64 = soma.vQuantProgramada.int64;
      disco.vQuantProduzida.int64 = soma.vQuantProduzida.int64;
      disco.vQuantCancelada.int64 = soma.vQuantCancelada.int64;
    }
    disco.ulPonteiroUsuario = GetUsuario();
    disco.usDataAlteracao = hoje;
    // Goes in as the record to rewrite, or 0 for a new one, and comes back with the number used.
    // The key given to the caller is built from it.
    uint32_t registro = ulRegistro;
    if (int erro = arquivo.Grava(&disco, &registro)) return PPErroHResultMotor(erro);
    ulChaveGravada = QVMontaChave(usMesAno, registro);

    GravaHistorico(bAlteracao ? kPPHistoricoAlteracao : kPPHistoricoInclusao, disco, quantidade);
    // Closing inside the operation makes a failed close count as a failure of the whole operation.
    return arquivos.Fecha();
  };
  // The key reaches the caller only past this point, so after a failed operation pulChave is as
  // the caller left it.
  if (HRESULT hr = Opera(arquivos, grava)) return hr;
  *pulChave = ulChaveGravada;
  return PPErroHResultMotor(marca.Desmarca());
}

HRESULT CPPServidorMetasProducao::Remove(uint32_t ulChave) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChave);
  const uint32_t ulRegistro = QVGetNumeroDaChave(ulChave);
  // Both halves are needed: a month of 0 names no file, and records are numbered from 1.
  if (usMesAno == 0 || ulRegistro == 0) return PPErroHResult(kPPErroChaveAusente);
  CQVArqMarca marca;
  Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, &marca)) return hr;
  if (HRESULT hr = VerificaMesAberto(usMesAno)) return hr;
  if (HRESULT hr = AbreMes(arquivos, usMesAno, 'G', false)) return hr;
  CPPArqEx& arquivo = arquivos.m_arqMetasProducao;
  PPRegistroMetaProducao disco;
  if (int erro = arquivo.Le(ulRegistro, &disco)) return PPErroHResultMotor(erro);
  const CString quantidade = QuantidadeHistorico(disco);
  disco.ulPonteiroUsuario = GetUsuario();
  disco.usDataAlteracao = QVGetDataAtual(false);
  // The record is only flagged and keeps its place. Keys are built from record numbers, so taking
  // it out physically would make the keys of the later records point to other targets.
  disco.cRemovido = 1;
  uint32_t registro = ulRegistro;
  if (int erro = arquivo.Grava(&disco, &registro)) return PPErroHResultMotor(erro);
  GravaHistorico(kPPHistoricoExclusao, disco, quantidade);
  if (HRESULT hr = arquivos.Fecha()) return hr;
  return PPErroHResultMotor(marca.Desmarca());
}

// ---- Reading --------------------------------------------------------------------------------------

bool CPPServidorMetasProducao::PassaFiltro(const _REG_PP_FILTRO_META_PRODUCAOPS& filtro, uint32_t ulChave,
                                           const PPRegistroMetaProducao& disco) {
  // Each filter field that is zero restricts nothing, and those that are set must all agree. A
  // zeroed filter therefore passes every record that is not removed.
  if (disco.cRemovido != 0) return false;
  if (filtro.ulChaveMetaProducao != 0 && filtro.ulChaveMetaProducao != ulChave) return false;
  if (filtro.ulPonteiroProjeto != 0 && filtro.ulPonteiroProjeto != disco.ulPonteiroProjeto) return false;
  const uint8_t cTipo = disco.cTipoProdutoServico;
  // The field is a pair of bits: 1 admits products ('P'), 2 admits services ('S') and 3 admits
  // both. Once it is set, a record of another type does not pass.
  if (filtro.cFiltroProdutoServico != 0) {
    const bool bAdmite = ((filtro.cFiltroProdutoServico & 1) != 0 && cTipo == 'P') ||
                         ((filtro.cFiltroProdutoServico & 2) != 0 && cTipo == 'S');
    if (!bAdmite) return false;
  }
  const _REG_POSICAO_PRODUTOPS de = filtro.regPosicaoProdutoServico;
  const _REG_POSICAO_PRODUTOPS posicao = disco.regPosicaoProdutoServico;
  // A pointer identifies an item only together with its type: a filter for 'P' and 12 must not let
  // service 12 through.
  if (de.lPonteiroProduto != 0 &&
      (filtro.cTipoProdutoServico != cTipo || de.lPonteiroProduto != posicao.lPonteiroProduto))
    return false;
  if (de.iPonteiroItemGrade1 != 0 && de.iPonteiroItemGrade1 != posicao.iPonteiroItemGrade1) return false;
  if (de.iPonteiroItemGrade2 != 0 && de.iPonteiroItemGrade2 != posicao.iPonteiroItemGrade2) return false;
  if (de.iPonteiroItemGrade3 != 0 && de.iPonteiroItemGrade3 != posicao.iPonteiroItemGrade3) return false;
  if (filtro.ulPonteiroFilial != 0 && filtro.ulPonteiroFilial != disco.ulPonteiroFilial) return false;
  // Both month limits are inclusive, and a zero leaves that side open.
  if (filtro.usMesAnoInicio != 0 && disco.usMesAno < filtro.usMesAnoInicio) return false;
  return filtro.usMesAnoFim == 0 || disco.usMesAno <= filtro.usMesAnoFim;
}

HRESULT CPPServidorMetasProducao::LeMeta(Arquivos& arquivos, uint32_t ulChave, uint16_t usTipoLeitura,
                                         const _REG_PP_FILTRO_META_PRODUCAOPS& filtro, _REG_PP_META_PRODUCAOPS* pMeta) {
  *pMeta = _REG_PP_META_PRODUCAOPS{};
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChave);
  const uint32_t ulRegistro = QVGetNumeroDaChave(ulChave);
  if (usMesAno == 0 || ulRegistro == 0) return PPErroHResult(kPPErroChaveAusente);
  const bool bAcumulados = (usTipoLeitura & kLeAcumulados) != 0;
  // The map serves one month at a time. The first target of a month builds it and further targets
  // of that month use it as it is, so keys grouped by month cost one pass over the year per month.
  if (bAcumulados && usMesAno != m_usMesAnoAcumulado) {
    if (HRESULT hr = AcumulaAno(usMesAno)) return hr;
  }
  if (HRESULT hr = AbreMes(arquivos, usMesAno, 'L', false)) return hr;
  PPRegistroMetaProducao disco;
  if (int erro = arquivos.m_arqMetasProducao.Le(ulRegistro, &disco)) return PPErroHResultMotor(erro);
  // A removed record fails the filter as well and gets the same error. BuscaMetas relies on this
  // code to skip a record instead of stopping.
  if (!PassaFiltro(filtro, ulChave, disco)) return PPErroHResult(kPPErroMetaNaoPassaFiltro);
  *pMeta = DiscoParaMeta(disco);
  // The key is not stored in the record; it is known only from where the record was read.
  pMeta->ulChaveMetaProducao = ulChave;
  if (!bAcumulados) return S_OK;
  return CalculaAcumulados(pMeta);
}

HRESULT CPPServidorMetasProducao::AcumulaAno(uint16_t usMesAno) {
  // Cleared first and set again only after every month was added and the files closed. A failure
  // halfway leaves it at 0, so the next read rebuilds the map and does not use partial sums.
  m_usMesAnoAcumulado = 0;
  m_acumulado.InitHashTable(ServidorMetasProducao::kTamanhoMapaAcumulado);
  int mes = 0;
  int ano = 0;
  QVSeparaMesAno(usMesAno, &mes, &ano);
  Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, nullptr)) return hr;
  bool cabe = true;
  // The months of a year have consecutive numbers, so the loop runs from January to the month
  // asked, inclusive: for March it adds January, February and March. Months without a file add
  // nothing.
  for (uint16_t usMes = QVMontaMesAno(1, ano); usMes <= usMesAno; ++usMes) {
    if (!arquivos.Existe(Arquivos::kArqMetasProducao, usMes)) continue;
    if (HRESULT hr = AbreMes(arquivos, usMes, 'L', false)) return hr;
    const HRESULT hr = PercorreMetas(arquivos.m_arqMetasProducao, [&](uint32_t, const PPRegistroMetaProducao& disco) {
      _REG_PP_META_PRODUCAOPS meta = DiscoParaMeta(disco);
      // Without its month the key is the same all year, so the monthly records of one target meet
      // in one entry: 100 in January and 50 in February give 150.
      meta.regKey.usMesAno = 0;
      _REG_PP_META_PRODUCAOPS* soma = m_acumulado.Procura(meta.regKey);
      if (!soma) {
        m_acumulado.Guarda(meta.regKey, meta);
        return true;
      }
      // The entry is updated in place through the pointer. An overflow ends the walk by returning
      // false, which PercorreMetas does not report as a failure, so cabe carries the reason out to
      // the test after it.
      cabe = ServidorMetasProducao::SomaQuantidades(*soma, meta);
      return cabe;
    });
    if (FAILED(hr)) return hr;
    if (!cabe) return kPPErroValorExcedeCampo;
  }
  if (HRESULT hr = arquivos.Fecha()) return hr;
  m_usMesAnoAcumulado = usMesAno;
  return S_OK;
}

HRESULT CPPServidorMetasProducao::CalculaAcumulados(_REG_PP_META_PRODUCAOPS* pMeta) {
  _REG_PP_KEY_META_PRODUCAOPS chaveAno = pMeta->regKey;
  chaveAno.usMesAno = 0;
  // A key the map does not have leaves the accumulated quantities at zero, and Percentual then
  // gives 0 for them.
  if (const _REG_PP_META_PRODUCAOPS* soma = m_acumulado.Procura(chaveAno)) {
    pMeta->vQuantPretendidaAcumulada.int64 = soma->vQuantPretendida.int64;
    pMeta->vQuantProgramadaAcumulada.int64 = soma->vQuantProgramada.int64;
    pMeta->vQuantProduzidaAcumulada.int64 = soma->vQuantProduzida.int64;
    pMeta->vQuantCanceladaAcumulada.int64 = soma->vQuantCancelada.int64;
  }
  // The calendar is started by the first read that asks for accumulated figures, so reads without
  // them do not depend on it.
  if (!m_calendario.GetInicializado()) {
    if (HRESULT hr = m_calendario.Inicializa(this); FAILED(hr)) return hr;
  }
  CPPDadosCalendarioIndustrialResposta dias;
  const auto usFilial = static_cast<uint16_t>(pMeta->regKey.ulPonteiroFilial);
  if (HRESULT hr = m_calendario.GetDiasUteis(usFilial, pMeta->regKey.usMesAno, dias); FAILED(hr)) return hr;
  // Guards both divisions. With no working days in the month or in the year the two percentages
  // stay 0.
  if (dias.GetDiasUteisNoMes() != 0 && dias.GetDiasUteisNoAno() != 0) {
    // These two are shares of working days gone by, not of quantities, and serve as the pace to
    // compare the others with. The division cuts: 7 of 22 days give 700 / 22, which is 31.
    pMeta->usPercPretendida = static_cast<uint16_t>(dias.GetDiasUteisPassadosNoMes() * 100 / dias.GetDiasUteisNoMes());
    pMeta->usPercPretendidaAcumulada =
        static_cast<uint16_t>(dias.GetDiasUteisPassadosNoAno() * 100 / dias.GetDiasUteisNoAno());
  }
  const _REG_PP_META_PRODUCAOPS& m = *pMeta;
  // Programmed and produced are measured against the intended quantity, cancelled against the
  // programmed one. With 200 intended, 150 programmed and 30 cancelled, the programmed share is 75
  // and the cancelled one 20.
  pMeta->usPercProgramada = ServidorMetasProducao::Percentual(m.vQuantProgramada, m.vQuantPretendida);
  pMeta->usPercProduzida = ServidorMetasProducao::Percentual(m.vQuantProduzida, m.vQuantPretendida);
  pMeta->usPercCancelada = ServidorMetasProducao::Percentual(m.vQuantCancelada, m.vQuantProgramada);
  pMeta->usPercProgramadaAcumulada =
      ServidorMetasProducao::Percentual(m.vQuantProgramadaAcumulada, m.vQuantPretendidaAcumulada);
  pMeta->usPercProduzidaAcumulada =
      ServidorMetasProducao::Percentual(m.vQuantProduzidaAcumulada, m.vQuantPretendidaAcumulada);
  pMeta->usPercCanceladaAcumulada =
      ServidorMetasProducao::Percentual(m.vQuantCanceladaAcumulada, m.vQuantProgramadaAcumulada);
  return S_OK;
}

HRESULT CPPServidorMetasProducao::LePonteiros(uint32_t ulQtd, const uint32_t* pulChaves,
                                              _REG_PP_META_PRODUCAOPS* pRegPS, uint16_t usTipoLeitura) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (ulQtd > 0 && (!pulChaves || !pRegPS)) return E_POINTER;
  Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, nullptr)) return hr;
  for (uint32_t i = 0; i < ulQtd; ++i) {
    // The first target that cannot be read ends the call, and one that does not pass the session's
    // filter counts as such. The records before it stay filled, its own is zeroed and the later
    // ones are not touched.
    if (HRESULT hr = LeMeta(arquivos, pulChaves[i], usTipoLeitura, m_regFiltro, &pRegPS[i])) return hr;
  }
  return arquivos.Fecha();
}

HRESULT CPPServidorMetasProducao::BuscaMetas(uint16_t usTipoLeitura, std::vector<_REG_PP_META_PRODUCAOPS>* pMetas) {
  pMetas->clear();
  uint16_t inicio = 0;
  uint16_t fim = 0;
  if (HRESULT hr = PeriodoAberto(&inicio, &fim)) return hr;
  Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, nullptr)) return hr;
  // The test for 0 ends the loop if the 16-bit month wraps after 65,535, where usMesAno <= fim
  // alone would hold for ever.
  for (uint16_t usMesAno = inicio; usMesAno != 0 && usMesAno <= fim; ++usMesAno) {
    if (!arquivos.Existe(Arquivos::kArqMetasProducao, usMesAno)) continue;
    if (HRESULT hr = AbreMes(arquivos, usMesAno, 'L', false)) return hr;
    uint32_t quantidade = 0;
    if (HRESULT hr = QuantidadeRegistros(arquivos.m_arqMetasProducao, &quantidade)) return hr;
    for (uint32_t registro = 1; registro <= quantidade; ++registro) {
      _REG_PP_META_PRODUCAOPS meta;
      const HRESULT hr = LeMeta(arquivos, QVMontaChave(usMesAno, registro), usTipoLeitura, m_regFiltro, &meta);
      // Only this error means "not wanted". Any other stops the search, so a file that cannot be
      // read is not mistaken for a shorter list.
      if (hr == PPErroHResult(kPPErroMetaNaoPassaFiltro)) continue;
      if (FAILED(hr)) return hr;
      pMetas->push_back(meta);
    }
  }
  return arquivos.Fecha();
}

HRESULT CPPServidorMetasProducao::EntregaLista(const std::vector<_REG_PP_META_PRODUCAOPS>& metas,
                                               _LISTA_REG_PP_META_PRODUCAOPS* pLista) {
  *pLista = _LISTA_REG_PP_META_PRODUCAOPS{};
  if (metas.empty()) return S_OK;
  // The array is allocated with the COM task allocator, so whoever receives it frees it with
  // CoTaskMemFree. An empty result has no array at all, only a zero count and a null pointer.
  auto* lista = static_cast<_REG_PP_META_PRODUCAOPS*>(CoTaskMemAlloc(metas.size() * sizeof(_REG_PP_META_PRODUCAOPS)));
  if (!lista) return E_OUTOFMEMORY;
  std::copy(metas.begin(), metas.end(), lista);
  pLista->ulQtd = static_cast<uint32_t>(metas.size());
  pLista->pregLista = lista;
  return S_OK;
}

HRESULT CPPServidorMetasProducao::BuscaRegistros(_LISTA_REG_PP_META_PRODUCAOPS* pLista, uint16_t usTipoLeitura) {
  if (!pLista) return E_POINTER;
  *pLista = _LISTA_REG_PP_META_PRODUCAOPS{};
  if (HRESULT hr = VerificaInicializado()) return hr;
  std::vector<_REG_PP_META_PRODUCAOPS> metas;
  if (HRESULT hr = BuscaMetas(usTipoLeitura, &metas)) return hr;
  return EntregaLista(metas, pLista);
}

HRESULT CPPServidorMetasProducao::BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  pRegPS->lQtd = 0;
  pRegPS->plPonteiro = nullptr;
  std::vector<_REG_PP_META_PRODUCAOPS> metas;
  // Reading type 0 asks for no accumulated figures, so collecting keys needs neither the year's
  // sums nor the calendar.
  if (HRESULT hr = BuscaMetas(0, &metas)) return hr;
  std::vector<uint32_t> chaves;
  chaves.reserve(metas.size());
  // A packed field is copied, not bound to push_back's reference.
  for (const _REG_PP_META_PRODUCAOPS& meta : metas) chaves.push_back(uint32_t{meta.ulChaveMetaProducao});
  return PPEntregaPonteiros(chaves, pRegPS);
}

HRESULT CPPServidorMetasProducao::BuscaDadoParaGrafico(_REG_PP_FILTRO_META_PRODUCAOPS regFiltro,
                                                       _LISTA_REG_PP_META_PRODUCAOPS* pLista) {
  if (!pLista) return E_POINTER;
  *pLista = _LISTA_REG_PP_META_PRODUCAOPS{};
  if (HRESULT hr = VerificaInicializado()) return hr;
  uint16_t inicio = 0;
  uint16_t fim = 0;
  if (HRESULT hr = FaixaMeses(regFiltro.usMesAnoInicio, regFiltro.usMesAnoFim, &inicio, &fim)) return hr;
  Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, nullptr)) return hr;
  std::vector<_REG_PP_META_PRODUCAOPS> meses;
  bool cabe = true;
  for (uint16_t usMesAno = inicio; usMesAno != 0 && usMesAno <= fim; ++usMesAno) {
    // Each month gets its row before its file is looked for, so a month with no file or no
    // matching target still appears with zeros and the series has no gaps. The reference holds
    // because the vector grows only here, once per turn.
    _REG_PP_META_PRODUCAOPS& soma = meses.emplace_back();
    soma.regKey.ulPonteiroFilial = regFiltro.ulPonteiroFilial;
    soma.regKey.usMesAno = usMesAno;
    soma.regKey.ulPonteiroProjeto = regFiltro.ulPonteiroProjeto;
    soma.regKey.regPosicaoProdutoServico = regFiltro.regPosicaoProdutoServico;
    soma.regKey.cTipoProdutoServico = regFiltro.cTipoProdutoServico;
    if (!arquivos.Existe(Arquivos::kArqMetasProducao, usMesAno)) continue;
    if (HRESULT hr = AbreMes(arquivos, usMesAno, 'L', false)) return hr;
    const HRESULT hr =
        PercorreMetas(arquivos.m_arqMetasProducao, [&](uint32_t registro, const PPRegistroMetaProducao& disco) {
          if (!PassaFiltro(regFiltro, QVMontaChave(usMesAno, registro), disco)) return true;
          // All matching targets of the month fall into the one row: 10, 20 and 5 give 35. An
          // overflow stops the walk and the whole call fails, with the list still empty.
          cabe = ServidorMetasProducao::SomaQuantidades(soma, disco);
          return cabe;
        });
    if (FAILED(hr)) return hr;
    if (!cabe) return kPPErroValorExcedeCampo;
  }
  if (HRESULT hr = arquivos.Fecha()) return hr;
  return EntregaLista(meses, pLista);
}

// ---- Product usage --------------------------------------------------------------------------------

HRESULT CPPServidorMetasProducao::ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve,
                                                          uint16_t* iNivelGradeEmUso) {
  if (!bTeve || !iNivelGradeEmUso) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  Arquivos arquivos;
  if (HRESULT hr = AbreArquivos(arquivos, nullptr)) return hr;
  // Goes through every month the calendar of months allows, not just the open period, because a
  // target in a closed month also counts as use of the product.
  for (uint16_t usMesAno = kQVMesAnoMinimo; usMesAno <= kQVMesAnoMaximo; ++usMesAno) {
    // The level is read as well as written: it starts from what the caller passes and is only
    // raised. A caller that already comes with level 3 gets both outputs back unchanged, with no
    // file scanned.
    if (*iNivelGradeEmUso >= ServidorMetasProducao::kNivelGradeMaximo) break;
    if (!arquivos.Existe(Arquivos::kArqMetasProducao, usMesAno)) continue;
    if (HRESULT hr = AbreMes(arquivos, usMesAno, 'L', false)) return hr;
    const HRESULT hr = PercorreMetas(arquivos.m_arqMetasProducao, [&](uint32_t, const PPRegistroMetaProducao& disco) {
      const _REG_POSICAO_PRODUTOPS posicao = disco.regPosicaoProdutoServico;
      // A service may carry the same pointer number as the product, so the type has to be 'P' too.
      if (disco.cTipoProdutoServico != 'P' || posicao.lPonteiroProduto != lPonteiroProduto) return true;
      *bTeve = 1;
      // The deepest filled item decides, even with a gap before it: items 4, 0 and 9 give level 3.
      // Taking the maximum keeps a shallower record from lowering a level already found.
      if (posicao.iPonteiroItemGrade1 != 0) *iNivelGradeEmUso = std::max<uint16_t>(*iNivelGradeEmUso, 1);
      if (posicao.iPonteiroItemGrade2 != 0) *iNivelGradeEmUso = std::max<uint16_t>(*iNivelGradeEmUso, 2);
      if (posicao.iPonteiroItemGrade3 != 0) *iNivelGradeEmUso = std::max<uint16_t>(*iNivelGradeEmUso, 3);
      // Ends the walk through this month at the top level; the test at the head of the loop then
      // ends the search through the others.
      return *iNivelGradeEmUso < ServidorMetasProducao::kNivelGradeMaximo;
    });
    if (FAILED(hr)) return hr;
  }
  return arquivos.Fecha();
}
