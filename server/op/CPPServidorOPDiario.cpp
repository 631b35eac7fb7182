// The order lock with the operation journal, and the resolution of a journal that a killed
// operation left (the journal's contract is at the top of foundation/CQVDiarioOperacao.h, the order
// server's names and notes in server/PPDiarioOperacao.h).
//
// What the resolution does, in an order that makes running it again, after a kill of its own,
// come to the same end:
//   1. the record files are put back as the killed operation found them (the images of every
//      generation, newest first), the files of other locks (GuardaArquivo below) under their
//      locks, which nobody took to write there since (PPMarcaAposDiarioOP);
//   2. the inventory movements that it posted are taken back, those that still stand: by the keys
//      it kept, and for a posting whose answer the kill lost by the posting's origin (those that
//      no order file names); a movement that no longer stands was taken back already;
//   3. an internal requisition that it made for an order is cancelled when the order's record, as
//      put back, does not name it (the requisition carries the order's key as its code);
//   4. a release of a sales-order item that it made (or took back) is taken back (or made again),
//      when the count of equal releases of the order shows that the sales server did it, and so is
//      a difference of programmed quantities that the item's quantity shows taken, newest first;
//   5. a removal of a report or of a return is carried on to its end instead (run again, without
//      the lock it holds already, as a new generation): its movements went back to stock one by
//      one, and a movement taken back cannot be put back under its key. The movements that the journal
//      noted as about to go and that no longer stand count as taken back, with what they were, and
//      so do the releases and the differences that the counts show done. A removal carried on
//      that its own rules refuse (a message of the module, not a failure of the system) would be
//      refused at every retry: it is put back whole instead, the whole journal resolved from step
//      1 as any other operation's, and each movement that it took back and that no longer stands
//      posted again under a new key, with its text, and named by its PPME record;
//   6. the reservations of every order whose reservations the operation touched are computed again
//      from the records as they now stand (dropped when the order no longer exists);
//   7. the journal is emptied: only here, with the company whole. A step that fails (a removal
//      carried on that fails after a change of its own included) answers its error and leaves the
//      entries for the next operation or session, which begins again from step 1.
// A cancellation of a requisition is not taken back: the order put back keeps its requisition
// cancelled, as when the requisition is cancelled in the base system, and a later save of the
// order replaces it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqControle.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVChave.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArqEx.h"
#include "server/cadastros/CPPServidorMetasProducao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/PPTextosStatus.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPPedidoOP.h"
#include "server/op/PPRegistrosOP.h"

namespace {
namespace ServidorOPDiario {

constexpr int32_t kTipoReservaOP = 2;
constexpr HRESULT kNaoEncontrado = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
constexpr uint8_t kRequisicaoAberta = 0;

template <class T>
T Le(const std::vector<uint8_t>& dados, size_t posicao = 0) {
  T valor;
  std::memcpy(&valor, dados.data() + posicao, sizeof valor);
  return valor;
}

// Whether a refresh of an order's reservations failed because the order is not there.
bool OrdemAusente(HRESULT hr) {
  return hr == PPErroHResult(kQVErroArquivoInexistente) || hr == PPErroHResult(kQVErroFimArquivo) ||
         hr == PPErroHResult(kPPErroRegistroRemovido);
}

// A refusal that a removal carried on would meet at every retry: a message of the module's own
// catalogue, below the file engine's numbers, other than those of its file services. The system's
// failures (memory, files, another module's server) may pass.
bool Recusa(HRESULT hr) {
  if ((static_cast<uint32_t>(hr) & 0xFFFF0000u) != 0x80040000u) return false;
  const uint32_t n = HRESULT_CODE(hr);
  constexpr uint32_t kServicosArquivo[] = {kPPErroDiretorioEmpresa, kPPErroCriaArquivoTexto, kPPErroAbreArquivoTexto,
                                           kPPErroLeTexto,          kPPErroGravaTexto,        kPPErroFechaArquivo,
                                           kPPErroTamanhoArquivo};
  return n < kQVErroPosicionamento && std::find(std::begin(kServicosArquivo), std::end(kServicosArquivo), n) ==
                                          std::end(kServicosArquivo);
}

// A resolution that stops with its entries in the journal, for the next one: the journal stops
// being the thread's.
HRESULT Deixa(CQVDiarioOperacao& diario, HRESULT hr) {
  CQVDiarioLido lido;
  diario.Interrompe(lido);
  return hr;
}

// The files that an order operation writes under a lock other than the order lock (the journal's
// contract, foundation/CQVDiarioOperacao.h, says why and how they are put back), with the fields
// that it writes there.
const CQVGuardaArquivo kRecursos{
    kPPMarcaRecurso, sizeof(PPRegistroRecurso), {{offsetof(PPRegistroRecurso, vContadorAtual), sizeof(CY)}}};
const CQVGuardaArquivo kTiposOP{kPPMarcaTipoOP,
                                sizeof(PPRegistroTipoOP),
                                {{offsetof(PPRegistroTipoOP, lUltimaOP), sizeof(uint32_t)},
                                 {offsetof(PPRegistroTipoOP, cOPGerada), sizeof(uint8_t)}}};
const CQVGuardaArquivo kMetas{kPPMarcaMetas,
                              sizeof(PPRegistroMetaProducao),
                              {{offsetof(PPRegistroMetaProducao, vQuantProgramada), sizeof(CY)},
                               {offsetof(PPRegistroMetaProducao, vQuantProduzida), sizeof(CY)},
                               {offsetof(PPRegistroMetaProducao, vQuantCancelada), sizeof(CY)}}};
const CQVGuardaArquivo kControle{CQVGuardaArquivo::kPropria, CQVArqControle::kTamanhoNome, {}};

}  // namespace ServidorOPDiario
}  // namespace

const CQVGuardaArquivo* PPGuardaArquivoOP(const char* caminho) {
  CString nome = QVGetNomeArquivo(caminho);
  nome.MakeUpper();
  const std::string texto(static_cast<const char*>(nome));
  if (texto == "PPRECURS.DAT") return &ServidorOPDiario::kRecursos;
  if (texto == "PPTOPCAB.DAT") return &ServidorOPDiario::kTiposOP;
  if (texto == "QVCTLARQ.DAT") return &ServidorOPDiario::kControle;
  if (texto.size() == 12 && texto.starts_with("PPMP") && texto.ends_with(".DAT")) return &ServidorOPDiario::kMetas;
  return nullptr;
}

bool PPDiarioOPComEntradas(const CString& diretorio) {
  CQVDiarioLido lido;
  return CQVDiarioOperacao::Le(PPArquivoDiarioOperacao(diretorio), lido) == S_OK && !lido.entradas.empty();
}

bool PPDiarioNomeiaArquivoDaMarca(const CString& arquivo, int numeroMarca, CQVGuardas guardas) {
  CQVDiarioLido lido;
  const HRESULT hr = CQVDiarioOperacao::Le(arquivo, lido);
  if (hr == S_FALSE) return false;
  if (hr != S_OK) return true;
  return std::any_of(lido.entradas.begin(), lido.entradas.end(), [&](const CQVDiarioLido::Entrada& entrada) {
    const std::string nome = CQVDiarioOperacao::ArquivoDaEntrada(entrada);
    const CQVGuardaArquivo* guarda = nome.empty() ? nullptr : guardas(nome.c_str());
    return guarda && guarda->numeroMarca == numeroMarca;
  });
}

namespace {
namespace ServidorOPDiario {

// Under the order lock, which `ordens` holds: what a killed operation left is resolved by a
// session of the order server opened with `sessao` (CPPServidorOP::ResolveDiarioDeixado). A
// journal that cannot be read as one goes to that session too, which refuses the company with its
// error: nobody knows then whether a killed operation left half a change in the guarded files. An
// empty or absent journal costs its one read, as ever.
HRESULT ResolveSobMarcaOP(const _REG_VARMO_INICIALIZAPS& sessao, const CString& diretorio) {
  CQVDiarioLido lido;
  const HRESULT hrDiario = CQVDiarioOperacao::Le(PPArquivoDiarioOperacao(diretorio), lido);
  if (hrDiario == S_FALSE || (hrDiario == S_OK && lido.entradas.empty())) return S_OK;
  // A read that the system could not make for want of memory tells nothing of the journal.
  if (hrDiario == E_OUTOFMEMORY) return hrDiario;
  _REG_VARMO_INICIALIZAPS completa = sessao;
  completa.cInicializarCompleto = 1;
  // On the heap: the handler is large, and the callers' threads may have small stacks.
  const auto op = std::make_unique<CPPServidorOP>();
  return op->InicializaComMarcaOP(completa);
}

}  // namespace ServidorOPDiario
}  // namespace

HRESULT PPMarcaAposDiarioOP(const _REG_VARMO_INICIALIZAPS& sessao, const CString& diretorio, int numeroMarca,
                            CQVArqMarca& marca, CQVArqMarca* marcaOP) {
  // Every take of the call counts its 50 s from here.
  const DWORD inicio = GetTickCount();
  if (CQVMarcasRetidas::DaThread()) {
    if (marcaOP) {
      if (int erro = marcaOP->Marca(diretorio, kPPMarcaOP, inicio)) return PPErroHResultMotor(erro);
    }
    return PPErroHResultMotor(marca.Marca(diretorio, numeroMarca, inicio));
  }
  if (!marcaOP) {
    // An operation in flight that has not written the file does not hold it up: the lock shuts its
    // writes there out from here on.
    if (int erro = marca.Marca(diretorio, numeroMarca, inicio)) return PPErroHResultMotor(erro);
    if (!PPDiarioNomeiaArquivoDaMarca(PPArquivoDiarioOperacao(diretorio), numeroMarca, PPGuardaArquivoOP)) return S_OK;
    marca.Desmarca();
  }
  // A killed operation's changes there: resolved under the order lock, which goes before the
  // other, as the operations take them.
  CQVArqMarca propria;
  CQVArqMarca& ordens = marcaOP ? *marcaOP : propria;
  if (int erro = ordens.Marca(diretorio, kPPMarcaOP, inicio)) return PPErroHResultMotor(erro);
  if (HRESULT hr = ServidorOPDiario::ResolveSobMarcaOP(sessao, diretorio); FAILED(hr)) return hr;
  return PPErroHResultMotor(marca.Marca(diretorio, numeroMarca, inicio));
}

// The standing movements of a posting's origin (a 'p' note) that no order file names as posted now
// that the files are back: those whose answer the kill lost, and any of the origin's that the
// operation posted.
HRESULT CPPServidorOP::MovimentosDaOrigem(IQVES_Movimento* estoque, const std::vector<uint8_t>& origem,
                                          std::vector<uint32_t>& chaves) {
  const uint16_t usMes = ServidorOPDiario::Le<uint16_t>(origem);
  const uint16_t usMesRelato = ServidorOPDiario::Le<uint16_t>(origem, 4);
  uint32_t ulQtd = 0;
  uint32_t* plChaves = nullptr;
  if (HRESULT hr = estoque->BuscaMovimentosOrigem(usMes, ServidorOPDiario::Le<uint16_t>(origem, 2), usMesRelato,
                                                  ServidorOPDiario::Le<int32_t>(origem, 6), &ulQtd, &plChaves);
      FAILED(hr))
    return hr;
  const std::vector<uint32_t> achadas(plChaves, plChaves + ulQtd);
  CoTaskMemFree(plChaves);
  if (achadas.empty()) return S_OK;
  std::set<uint32_t> nomeadas;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(CaminhoArquivo(PPArquivoPeriodoOP::ME, usMesRelato), 'L', sizeof(PPDiscoMovimento), false,
                              true);
      erro && erro != kQVErroArquivoInexistente)
    return PPErroHResultMotor(erro);
  const int32_t registros = arquivo.EstaAberto() ? arquivo.GetQuantidadeRegistros() : 0;
  for (int32_t registro = 1; registro <= registros; ++registro) {
    PPDiscoMovimento movimento;
    if (int erro = arquivo.Le(static_cast<uint32_t>(registro), &movimento)) return PPErroHResultMotor(erro);
    if (movimento.cLancado == 1) nomeadas.insert(movimento.ulChaveMovimento);
  }
  for (uint32_t chave : achadas) {
    if (!nomeadas.count(chave)) chaves.push_back(chave);
  }
  return S_OK;
}

HRESULT CPPServidorOP::RepoeEstornados(const std::map<uint32_t, _REG_ES_MOVIMENTOPS>& estornados) {
  HRESULT hr = S_OK;
  IQVES_Movimento* estoque = GetIMovimento(&hr);
  if (!estoque) return FAILED(hr) ? hr : E_NOINTERFACE;
  for (const auto& [chave, movimento] : estornados) {
    _REG_ES_MOVIMENTOPS lido;
    std::memset(static_cast<void*>(&lido), 0, sizeof lido);
    hr = estoque->LeMovimento(chave, &lido);
    if (SUCCEEDED(hr)) {
      LiberaRegistroMovimentoES(&lido, 0);
      continue;  // it stands: the removal never took it back
    }
    if (hr != ServidorOPDiario::kNaoEncontrado) return hr;
    if (FAILED(hr = RepoeMovimentoEstornado(estoque, chave, movimento))) return hr;
  }
  return S_OK;
}

HRESULT CPPServidorOP::CancelaRequisicoesSemOrdem(uint32_t ulChaveOP) {
  IQVDF_RequisicaoInterna* requisicoes = m_buffer.GetIRequisicaoInterna();
  if (!requisicoes) return m_buffer.GetHR();
  uint32_t ulQtd = 0;
  uint32_t* plChaves = nullptr;
  if (HRESULT hr = requisicoes->BuscaPorCodigo(QVChaveParaTexto(ulChaveOP), &ulQtd, &plChaves); FAILED(hr)) return hr;
  const std::vector<uint32_t> achadas(plChaves, plChaves + ulQtd);
  CoTaskMemFree(plChaves);
  if (achadas.empty()) return S_OK;
  PPDiscoOP ordem{};
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(CaminhoArquivo(PPArquivoPeriodoOP::OP, QVGetMesAnoDaChave(ulChaveOP)), 'L',
                              sizeof(PPDiscoOP), false, true);
      erro && erro != kQVErroArquivoInexistente)
    return PPErroHResultMotor(erro);
  const uint32_t registro = QVGetNumeroDaChave(ulChaveOP);
  if (arquivo.EstaAberto() && registro <= static_cast<uint32_t>(arquivo.GetQuantidadeRegistros())) {
    if (int erro = arquivo.Le(registro, &ordem)) return PPErroHResultMotor(erro);
  }
  const uint32_t ulNomeada = ordem.cRemovido ? 0 : ordem.ulChaveRequisicaoInterna;
  for (uint32_t chave : achadas) {
    if (chave == ulNomeada) continue;
    CPPDadosRequisicaoInterna requisicao;
    if (HRESULT hr = m_buffer.LeRequisicaoInterna(chave, &requisicao); FAILED(hr)) return hr;
    if (requisicao.GetStatusPrincipal() != ServidorOPDiario::kRequisicaoAberta)
      continue;  // served since, or cancelled already
    if (HRESULT hr = m_buffer.CancelaRequisicaoInterna(chave, false); FAILED(hr)) return hr;
  }
  return S_OK;
}

CPPServidorOP::OperacaoTravada::~OperacaoTravada() {
  if (!bIniciado_) return;
  try {
    Termina(E_UNEXPECTED);
  } catch (...) {
    // What could not be put back stays in the journal for the next operation or session.
  }
}

HRESULT CPPServidorOP::OperacaoTravada::Toma(PPOperacaoDiario operacao, uint32_t ulParametro) {
  if (int erro = marca_.Marca(op_.m_strDiretorio, kPPMarcaOP)) return PPErroHResultMotor(erro);
  CQVDiarioLido deixado;
  if (HRESULT hr = diario_.Abre(PPArquivoDiarioOperacao(op_.m_strDiretorio), deixado); FAILED(hr)) return hr;
  if (HRESULT hr = op_.ResolveDiarioOperacao(diario_, deixado); FAILED(hr)) return hr;
  cOperacao_ = static_cast<uint8_t>(operacao);
  ulParametro_ = ulParametro;
  if (HRESULT hr = diario_.Inicia(cOperacao_, ulParametro_, PPGuardaArquivoOP); FAILED(hr)) return hr;
  op_.m_historico.RetemLinhas();
  bIniciado_ = true;
  return S_OK;
}

HRESULT CPPServidorOP::OperacaoTravada::Termina(HRESULT hr) {
  if (!bIniciado_) return hr;
  bIniciado_ = false;
  if (SUCCEEDED(hr)) {
    const HRESULT hrFim = diario_.Esvazia();
    if (SUCCEEDED(hrFim)) {
      op_.m_historico.EnviaRetidas();
      return hr;
    }
    hr = hrFim;
  }
  op_.m_historico.DescartaRetidas();
  return Desfaz() == S_OK ? S_OK : hr;
}

HRESULT CPPServidorOP::OperacaoTravada::Desfaz() {
  CQVDiarioLido lido;
  if (FAILED(diario_.Interrompe(lido))) return S_FALSE;
  HRESULT hrAvanco = S_FALSE;
  if (FAILED(op_.ResolveDiarioOperacao(diario_, lido, &hrAvanco))) return S_FALSE;
  return hrAvanco;
}

HRESULT CPPServidorOP::OperacaoTravada::Marco() {
  if (!bIniciado_) return S_OK;
  if (HRESULT hr = diario_.Esvazia(); FAILED(hr)) return hr;
  op_.m_historico.EnviaRetidas();
  if (HRESULT hr = diario_.Inicia(cOperacao_, ulParametro_, PPGuardaArquivoOP); FAILED(hr)) return hr;
  op_.m_historico.RetemLinhas();
  return S_OK;
}

HRESULT CPPServidorOP::ResolveDiarioDeixado(bool bMarcaOPTomada) {
  CQVDiarioLido deixado;
  const HRESULT hr = CQVDiarioOperacao::Le(PPArquivoDiarioOperacao(m_strDiretorio), deixado);
  // A journal that reads as damaged beside a live operation's appends is read again under the
  // order lock, which tells.
  const bool bDanificado = hr == HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  if (FAILED(hr) && !bDanificado) return hr;
  if (hr == S_FALSE || (hr == S_OK && deixado.entradas.empty())) return S_OK;
  // A lock that stays held belongs to a live operation, whose journal this is: its end empties it,
  // and a session need not wait for that. What read as damaged then may be that operation's
  // emptying and next appends met half way, and is no fault of a healthy company: every operation
  // reads the journal again under the lock, where damage tells.
  CQVArqMarca marca;
  if (!bMarcaOPTomada && marca.Marca(m_strDiretorio, kPPMarcaOP)) return S_OK;
  CQVDiarioOperacao diario;
  if (HRESULT hrAbre = diario.Abre(PPArquivoDiarioOperacao(m_strDiretorio), deixado); FAILED(hrAbre)) return hrAbre;
  return ResolveDiarioOperacao(diario, deixado);
}

HRESULT CPPServidorOP::ResolveDiarioOperacao(CQVDiarioOperacao& diario, const CQVDiarioLido& deixado,
                                             HRESULT* phrAvanco, bool bPoeDeVolta) {
  if (phrAvanco) *phrAvanco = S_FALSE;
  if (deixado.entradas.empty()) return S_OK;
  // What the journal says is read whole before anything is changed.
  const std::vector<uint8_t>& inicio = deixado.entradas.front().dados;
  const auto operacao = static_cast<PPOperacaoDiario>(inicio[0]);
  if (operacao != PPOperacaoDiario::GravaApontamento && operacao != PPOperacaoDiario::RemoveApontamento &&
      operacao != PPOperacaoDiario::RemoveRetorno && operacao != PPOperacaoDiario::Outra)
    return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  // A removal goes on to its end: its movements went back to stock one by one, and a movement taken
  // back cannot be put back under its key. One that changed nothing yet (its journal holds its
  // beginning and the return it names) has nothing to go on with. One that its own rules refuse on
  // the way is put back whole instead (bPoeDeVolta): what it took back is posted again.
  const auto mudanca = [](const CQVDiarioLido::Entrada& entrada) {
    return entrada.tipo != CQVDiarioOperacao::kInicio && entrada.tipo != static_cast<uint8_t>(PPNotaOperacao::Retorno);
  };
  const bool bRemocao = operacao == PPOperacaoDiario::RemoveApontamento || operacao == PPOperacaoDiario::RemoveRetorno;
  const bool bAvanca = bRemocao && !bPoeDeVolta && std::any_of(deixado.entradas.begin(), deixado.entradas.end(), mudanca);
  _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS retorno{};
  const uint32_t ulParametro = ServidorOPDiario::Le<uint32_t>(inicio, 1);
  std::vector<uint32_t> postados;
  std::vector<std::vector<uint8_t>> origens;
  std::vector<std::pair<tagREG_LIBERA_ITEM_PEDIDOPS, uint32_t>> liberacoes;
  std::map<uint32_t, _REG_ES_MOVIMENTOPS> estornados;
  std::set<std::pair<uint32_t, uint16_t>> reservas;
  std::vector<uint32_t> requisitadas;
  std::vector<std::pair<tagREG_DIFERENCA_QTD_PEDIDOPS, int64_t>> diferencas;
  for (const CQVDiarioLido::Entrada& entrada : deixado.entradas) {
    const std::vector<uint8_t>& dados = entrada.dados;
    const auto tamanhoDe = [&](PPNotaOperacao nota, size_t tamanho) {
      return entrada.tipo == static_cast<uint8_t>(nota) && dados.size() == tamanho;
    };
    if (tamanhoDe(PPNotaOperacao::MovimentoAPostar, 10)) {
      origens.push_back(dados);
    } else if (tamanhoDe(PPNotaOperacao::MovimentoPostado, 4)) {
      postados.push_back(ServidorOPDiario::Le<uint32_t>(dados));
    } else if (entrada.tipo == static_cast<uint8_t>(PPNotaOperacao::MovimentoEstornado)) {
      _REG_ES_MOVIMENTOPS movimento;
      if (!LeNotaEstornado(dados, movimento)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
      estornados[ServidorOPDiario::Le<uint32_t>(dados)] = movimento;
    } else if (tamanhoDe(PPNotaOperacao::Liberacao, sizeof(tagREG_LIBERA_ITEM_PEDIDOPS) + 4)) {
      liberacoes.push_back({ServidorOPDiario::Le<tagREG_LIBERA_ITEM_PEDIDOPS>(dados),
                            ServidorOPDiario::Le<uint32_t>(dados, sizeof(tagREG_LIBERA_ITEM_PEDIDOPS))});
    } else if (tamanhoDe(PPNotaOperacao::Retorno, 16)) {
      retorno.ulChaveOP = ServidorOPDiario::Le<uint32_t>(dados);
      retorno.ulPonteiroApontamento = ServidorOPDiario::Le<uint32_t>(dados, 4);
      retorno.regRetorno.lPonteiroRegistroEntrada = ServidorOPDiario::Le<uint32_t>(dados, 8);
      retorno.regRetorno.ulChaveRetornoNFPendente = ServidorOPDiario::Le<uint32_t>(dados, 12);
    } else if (tamanhoDe(PPNotaOperacao::Programada, sizeof(tagREG_DIFERENCA_QTD_PEDIDOPS) + 8)) {
      diferencas.push_back({ServidorOPDiario::Le<tagREG_DIFERENCA_QTD_PEDIDOPS>(dados),
                            ServidorOPDiario::Le<int64_t>(dados, sizeof(tagREG_DIFERENCA_QTD_PEDIDOPS))});
    } else if (tamanhoDe(PPNotaOperacao::Requisicao, 4)) {
      requisitadas.push_back(ServidorOPDiario::Le<uint32_t>(dados));
    } else if (tamanhoDe(PPNotaOperacao::Reservas, 6)) {
      reservas.insert({ServidorOPDiario::Le<uint32_t>(dados), ServidorOPDiario::Le<uint16_t>(dados, 4)});
    } else if (!CQVDiarioOperacao::Propria(entrada.tipo)) {
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);  // a note this server never writes
    }
  }

  // 1. The record files.
  if (HRESULT hr = CQVDiarioOperacao::Restaura(deixado, PPGuardaArquivoOP); FAILED(hr)) return hr;

  // 2. The inventory movements.
  if (!postados.empty() || !origens.empty()) {
    HRESULT hr = S_OK;
    IQVES_Movimento* estoque = GetIMovimento(&hr);
    if (!estoque) return FAILED(hr) ? hr : E_NOINTERFACE;
    for (const std::vector<uint8_t>& origem : origens) {
      if (FAILED(hr = MovimentosDaOrigem(estoque, origem, postados))) return hr;
    }
    for (auto chave = postados.rbegin(); chave != postados.rend(); ++chave) {
      _REG_ES_MOVIMENTOPS movimento;
      std::memset(static_cast<void*>(&movimento), 0, sizeof movimento);
      hr = estoque->LeMovimento(*chave, &movimento);
      if (hr == ServidorOPDiario::kNaoEncontrado) continue;
      if (FAILED(hr)) return hr;
      LiberaRegistroMovimentoES(&movimento, 0);
      if (FAILED(hr = estoque->RemoveMovimento(QVGetNumeroDaChave(*chave), QVGetMesAnoDaChave(*chave)))) return hr;
    }
  }

  // 3. The internal requisitions.
  for (uint32_t ulChaveOP : requisitadas) {
    if (HRESULT hr = CancelaRequisicoesSemOrdem(ulChaveOP); FAILED(hr)) return hr;
  }

  // 4. The sales-order releases: one that the count shows done is taken back by its opposite, but
  // by a removal, which is carried on, where it stays done and is not made again. So are the
  // differences of programmed quantities that the item's quantity shows taken, newest first.
  std::vector<tagREG_LIBERA_ITEM_PEDIDOPS> desfeitas;
  std::vector<tagREG_DIFERENCA_QTD_PEDIDOPS> enviadas;
  if (!diferencas.empty()) {
    HRESULT hr = S_OK;
    IQVFT_Pedido* pedido = GetIPedido(&hr);
    if (!pedido) return FAILED(hr) ? hr : E_NOINTERFACE;
    for (auto nota = diferencas.rbegin(); nota != diferencas.rend(); ++nota) {
      const auto& [diferenca, vAntes] = *nota;
      int64_t vAgora = 0;
      if (FAILED(hr = ProgramadaItemFT(pedido, diferenca.lPonteiroPedido, diferenca.usIdxItemPedido, &vAgora))) return hr;
      int64_t vTomada = 0;
      if (!PPSoma(vAntes, diferenca.vQuantidade.int64, vTomada) || vAgora != vTomada) continue;
      if (bAvanca) {
        enviadas.push_back(diferenca);
        continue;
      }
      tagREG_DIFERENCA_QTD_PEDIDOPS oposta = diferenca;
      oposta.vQuantidade.int64 = -diferenca.vQuantidade.int64;
      if (FAILED(hr = pedido->AtualizaQuantidadesProgramadas(1, &oposta))) return hr;
    }
  }
  if (!liberacoes.empty()) {
    HRESULT hr = S_OK;
    IQVFT_Pedido* pedido = GetIPedido(&hr);
    if (!pedido) return FAILED(hr) ? hr : E_NOINTERFACE;
    for (const auto& [liberacao, ulAntes] : liberacoes) {
      uint32_t ulAgora = 0;
      if (FAILED(hr = ContaLiberacoesFT(pedido, liberacao, &ulAgora))) return hr;
      const bool feita = liberacao.cEstorno ? ulAgora < ulAntes : ulAgora > ulAntes;
      if (!feita) continue;
      if (bAvanca) {
        desfeitas.push_back(liberacao);
        continue;
      }
      tagREG_LIBERA_ITEM_PEDIDOPS oposta = liberacao;
      oposta.cEstorno = liberacao.cEstorno ? 0 : 1;
      if (FAILED(hr = pedido->LiberaItem(1, &oposta))) return hr;
    }
  }

  // 5. A removal that fails here stops where a failed call stops: its answer goes to a caller that
  // failed itself, or to none after a kill. Its history lines go out once the journal is emptied.
  struct LinhasRetidas {
    CPPHistorico& historico;
    ~LinhasRetidas() { historico.DescartaRetidas(); }
  } retidas{m_historico};
  if (bPoeDeVolta && !estornados.empty()) {
    if (HRESULT hr = diario.Inicia(static_cast<uint8_t>(operacao), ulParametro, PPGuardaArquivoOP); FAILED(hr))
      return hr;
    if (HRESULT hr = RepoeEstornados(estornados); FAILED(hr)) return ServidorOPDiario::Deixa(diario, hr);
  }
  if (bAvanca) {
    if (HRESULT hr = diario.Inicia(static_cast<uint8_t>(operacao), ulParametro, PPGuardaArquivoOP);
        FAILED(hr))
      return hr;
    m_historico.RetemLinhas();
    m_estornadosDiario = std::move(estornados);
    m_liberacoesDiario = std::move(desfeitas);
    m_diferencasDiario = std::move(enviadas);
    HRESULT hrAvanco = S_FALSE;
    if (operacao == PPOperacaoDiario::RemoveApontamento) {
      hrAvanco = RemoveApontamento(ulParametro, 0);
    } else if (retorno.ulChaveOP) {
      hrAvanco = RemoveApontamentoRetornoIndustrializacao(retorno, 0);
    }
    if (phrAvanco) *phrAvanco = hrAvanco;
    m_estornadosDiario.clear();
    m_liberacoesDiario.clear();
    m_diferencasDiario.clear();
    // One that its own rules refuse would be refused at every retry: it is put back whole, its
    // own changes with the rest. Any other failure leaves the entries for the next resolution.
    if (FAILED(hrAvanco)) {
      if (!ServidorOPDiario::Recusa(hrAvanco)) return ServidorOPDiario::Deixa(diario, hrAvanco);
      // Nothing of it took effect: no line of what it removed goes out.
      m_historico.DescartaRetidas();
      CQVDiarioLido tudo;
      if (HRESULT hr = diario.Interrompe(tudo); FAILED(hr)) return hr;
      return ResolveDiarioOperacao(diario, tudo, nullptr, true);
    }
  }

  // 6. The reservations, dropped only with their order: any other failure leaves them for the next
  // resolution.
  for (const auto& [ulChaveOP, usFilial] : reservas) {
    const HRESULT hrReservas = AtualizaReservasOP(ulChaveOP);
    if (SUCCEEDED(hrReservas)) continue;
    if (!ServidorOPDiario::OrdemAusente(hrReservas)) return ServidorOPDiario::Deixa(diario, hrReservas);
    HRESULT hr = S_OK;
    IQVES_Movimento* estoque = GetIMovimento(&hr);
    if (!estoque) return ServidorOPDiario::Deixa(diario, FAILED(hr) ? hr : E_NOINTERFACE);
    if (FAILED(hr = estoque->RemoveReservas(ulChaveOP, ServidorOPDiario::kTipoReservaOP, usFilial)))
      return ServidorOPDiario::Deixa(diario, hr);
  }

  // 7. The journal.
  if (HRESULT hr = diario.Esvazia(); FAILED(hr)) return hr;
  m_historico.EnviaRetidas();
  return S_OK;
}
