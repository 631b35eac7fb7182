/*
 * Fills a combo box with the names of the production calendars that a COM server supplies, and
 * translates between the chosen item and the calendar's position. Inicializa drops the old
 * session, creates the server and refreshes the list. m_Calendarios mirrors the box, item n being
 * record n, and GetPosicao and SetPosicao depend on that match. Failures go to Relata and leave
 * the list empty or the call ended, without an error to the caller.
 */
#include "controls/CComboCalendarioProducao.h"

#include "access/CPPServidores.h"
#include "controls/CQVPPEditEntidade.h"
#include "foundation/QVCom.h"
#include "platform/com/taskmem.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/combobox.h"

IMPLEMENT_DYNAMIC(CComboCalendarioProducao, CComboBox)

namespace {
namespace ComboCalendarioProducao {

// What the control's reports carry besides the call's identifier and line.
constexpr int32_t kModuloCalendario = 1708;
constexpr char kFonte[] = "ComboCalendarioProducao";
constexpr char kDataCompilacao[] = "Jun 18 2010 15:09:40";

}  // namespace ComboCalendarioProducao
}  // namespace

CComboCalendarioProducao::CComboCalendarioProducao() { Limpar(); }

CComboCalendarioProducao::~CComboCalendarioProducao() { Limpar(); }

void CComboCalendarioProducao::Limpar() {
  // The member is nulled before Release, so nothing that runs during it can reach the outgoing
  // server through this object.
  IQVPP_Calendario* antigo = m_pCalendario;
  m_pCalendario = nullptr;
  if (antigo != nullptr) antigo->Release();
  m_Empresa.Empty();
  m_Calendarios.clear();
}

void CComboCalendarioProducao::Inicializa(CString empresa, unsigned short usuario, long sessao) {
  Limpar();
  // Set after Limpar, which empties it, and before CriaServidor, which uses it for the session and
  // for error reports.
  m_Empresa = empresa;
  CriaServidor(usuario, sessao);
  // Also without a server: the box then shows the empty list.
  if (m_hWnd != nullptr) Refresh();
}

void CComboCalendarioProducao::CriaServidor(unsigned short usuario, long sessao) {
  IQVPP_Calendario* novo = nullptr;
  const HRESULT hr = QVCriaInstanciaServidor(CLSID_QVPP_Calendario, nullptr, kContextoServidorEdit,
                                             IID_IQVPP_Calendario, reinterpret_cast<void**>(&novo), kFlagsServidorEdit);
  if (FAILED(hr)) {
    Relata(hr, 308994, 44);
    return;
  }
  // Held before its session starts, so Limpar releases it even if Inicializa below fails; that
  // failure is only reported, and Refresh will still ask this server.
  m_pCalendario = novo;
  const _REG_VARMO_INICIALIZAPS sessaoPS =
      PPRegistroSessao<_REG_VARMO_INICIALIZAPS>(m_Empresa, usuario, static_cast<int32_t>(sessao));
  const HRESULT inicializa = novo->Inicializa(sessaoPS, CPPServidores::kVersaoInterface);
  if (FAILED(inicializa)) Relata(inicializa, 309001, 54);
}

// Works in two calls: the first returns a count and an array of positions allocated by the server,
// the second fills one record for each position. ResetContent also drops the selection, so a
// caller that wants it back must call SetPosicao again.
void CComboCalendarioProducao::Refresh() {
  ResetContent();
  m_Calendarios.clear();
  if (m_pCalendario == nullptr) return;
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  HRESULT hr = m_pCalendario->BuscaPonteirosCalendario(&ponteiros);
  if (FAILED(hr)) {
    Relata(hr, 309648, 95);
    return;
  }
  if (ponteiros.lQtd != 0) {
    m_Calendarios.resize(ponteiros.lQtd);
    hr = m_pCalendario->LePonteirosCalendario(static_cast<int32_t>(ponteiros.lQtd), ponteiros.plPonteiro,
                                             m_Calendarios.data());
    if (FAILED(hr)) {
      Relata(hr, 308943, 103);
      m_Calendarios.clear();
    }
  }
  // The array is this side's to free, also after a failed read; with no calendars the pointer may
  // be null, which CoTaskMemFree accepts.
  CoTaskMemFree(ponteiros.plPonteiro);
  // Record order becomes item order only in a box without CBS_SORT; a sorted one would break the
  // match with m_Calendarios.
  for (const _REG_PP_CALENDARIOPS& calendario : m_Calendarios) AddString(calendario.szNome);
}

// 0 stands for no selection; CB_ERR is negative and is caught before the index is used.
unsigned long CComboCalendarioProducao::GetPosicao() const {
  const int item = GetCurSel();
  if (item < 0 || static_cast<size_t>(item) >= m_Calendarios.size()) return 0;
  return m_Calendarios[static_cast<size_t>(item)].lPosicao;
}

// With records at positions 7, 12 and 15, 12 selects item 1 and GetPosicao then gives 12 back. An
// unknown position clears the selection. SetCurSel sends the parent no CBN_SELCHANGE.
void CComboCalendarioProducao::SetPosicao(unsigned long ponteiro) {
  for (size_t item = 0; item < m_Calendarios.size(); ++item) {
    if (m_Calendarios[item].lPosicao == ponteiro) {
      SetCurSel(static_cast<int>(item));
      return;
    }
  }
  SetCurSel(CB_ERR);
}

// identificador and linha are fixed numbers that differ at each call, so a report tells which step
// failed.
void CComboCalendarioProducao::Relata(HRESULT hr, int32_t identificador, int32_t linha) const {
  QVTrataErro2(hr, identificador, ComboCalendarioProducao::kModuloCalendario, m_Empresa,
               ComboCalendarioProducao::kFonte, linha, ComboCalendarioProducao::kDataCompilacao);
}
