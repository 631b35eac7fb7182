/*
 * Lets the order edit hold either one production order or several keys gathered in a modal dialog.
 * The multiple-lookup button leads to a callback that gives the dialog the control's filter,
 * product handler and keys, runs it and takes the keys back on OK. The dialog keeps seven lists in
 * which equal indices describe one order; they change together, and the grid, which has pointers
 * to them, is refreshed afterwards. The handler has to be set before the keys, since loading keys
 * already reads the orders.
 */
#include "controls/CEditVariasOP.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "controls/OndrelModulo.h"
#include "controls/PPDeclaracoesEdit.h"
#include "platform/family/fendra/CQVGrid.h"
#include "platform/family/rudda/QVMensagem.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/codepage.h"

namespace {

// Controls of the selection dialog.
constexpr int IDC_GRID_OP = 1000;
constexpr int IDC_EDIT_OP = 1001;
constexpr int IDC_BTN_REMOVER = 1002;
constexpr int IDC_BTN_ADICIONAR = 1003;
constexpr int IDC_LABEL_OP = 1004;
constexpr int IDC_DESCRICAO_OP = 1005;
constexpr int IDC_MOLDURA = 1006;

// The catalogue's texts for no order given and an order already listed.
constexpr int kMensagemSemOP = 1021;
constexpr int kMensagemOPNaLista = 1022;

// Registers the dialog template once per process. The dialog's constructor calls this among the
// arguments of its base, so the template is known before DoModal looks for it.
void RegistraModelo() {
  static std::once_flag registrado;
  std::call_once(registrado, [] {
    DialogTemplate modelo = {
        "Seleção de Ordens de Produção"_ansi,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CONTEXTHELP | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 431, 170,
        "MS Shell Dlg", 8,
        {
            {IDC_MOLDURA, "Button", "", 7, 7, 417, 137, WS_VISIBLE | BS_GROUPBOX},
            {IDC_GRID_OP, kClasseGrid, "Custom1", 14, 17, 403, 82, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
            {IDC_LABEL_OP, "Static", "OP:", 14, 110, 13, 8, WS_VISIBLE | SS_LEFT},
            {IDC_EDIT_OP, "Edit", "", 31, 104, 60, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {IDC_DESCRICAO_OP, "Static", "", 97, 110, 320, 8, WS_VISIBLE | SS_LEFT},
            {IDC_BTN_ADICIONAR, "Button", "&Adicionar", 313, 124, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
            {IDC_BTN_REMOVER, "Button", "&Remover", 367, 124, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
            {IDOK, "Button", "OK", 319, 149, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
            {IDCANCEL, "Button", "Cancelar", 374, 149, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        }};
    RegisterDialogTemplate(OndrelInstance(), CEditVariasOPDlg::IDD, modelo);
  });
}

// Each control keeps its distance from the edges it follows (see CQVDlgAnchors).
struct AncoraControle {
  int id;
  int flags;
};
constexpr AncoraControle kAncoras[] = {
    {IDC_MOLDURA, 15},   {IDC_GRID_OP, 15},       {IDC_LABEL_OP, 4}, {IDC_EDIT_OP, 4}, {IDC_DESCRICAO_OP, 14},
    {IDC_BTN_ADICIONAR, 12}, {IDC_BTN_REMOVER, 12}, {IDOK, 12},        {IDCANCEL, 12},
};

// The reads of AdicionaNaLista, as their failures are reported.
constexpr PontoErroModulo kLeituraOP = {334260, 1706, 180};
constexpr PontoErroModulo kLeituraProduto = {334278, 24, 184};
constexpr PontoErroModulo kLeituraTipoOP = {334286, 1702, 188};
constexpr PontoErroModulo kLeituraFluxo = {334294, 1704, 192};
constexpr PontoErroModulo kLeituraColecao = {334308, 1714, 198};
constexpr PontoErroModulo kLeituraFilial = {334316, 8, 203};
constexpr PontoErroModulo kLeituraConta = {334324, 1, 209};

}  // namespace

// ---- CEditVariasOP ----

IMPLEMENT_DYNAMIC(CEditVariasOP, CEditOP)

CEditVariasOP::CEditVariasOP() {
  EnableConsultaMultipla(&CEditVariasOP::OnSelecaoMultipla, reinterpret_cast<intptr_t>(this));
}

long CEditVariasOP::OnSelecaoMultipla(CBaseEditExDF*, long contexto) {
  reinterpret_cast<CEditVariasOP*>(contexto)->FazConsultaVarios();
  return 0;
}

BOOL CEditVariasOP::OnCommand(WPARAM wParam, LPARAM lParam) {
  CButton* multipla = GetBtnConsultaMultipla();
  // The command id alone does not decide: lParam, the window handle of the sending control, has to
  // be the multiple button's too. While that button does not exist, the command takes the ordinary
  // route.
  const bool da_multipla = LOWORD(wParam) == ID_CONSULTA_EDIT && multipla != nullptr &&
                           reinterpret_cast<HWND>(lParam) == multipla->m_hWnd;
  if (da_multipla) return CBaseEditExDF::OnCommand(wParam, lParam);
  return CQVPPBaseEdit::OnCommand(wParam, lParam);
}

// The size is tested before the list is emptied, because keys in the list mean that the edit was
// disabled. With an empty list the enabled state is left as it is.
bool CEditVariasOP::SetPosicao(unsigned long chave) {
  // Leaving the state of several orders gives the user the edit back.
  if (m_lstChaves.GetSize() > 0) UpdateEdit(true);
  m_lstChaves.RemoveAll();
  return CEditOP::SetPosicao(chave);
}

// The outputs are cleared before any test, so a caller that ignores the result finds key 0 and a
// zeroed record, not old data. With several orders no single key could stand for the choice.
bool CEditVariasOP::GetPosicao(unsigned long& chave, _REG_VARMO_OPPS* registro) {
  chave = 0;
  if (registro != nullptr) std::memset(static_cast<void*>(registro), 0, sizeof *registro);
  if (m_lstChaves.GetSize() > 0) return false;
  return CEditOP::GetPosicao(chave, registro);
}

void CEditVariasOP::GetPonteiros(T_Lista<unsigned long>& ponteiros) { ponteiros = m_lstChaves; }

void CEditVariasOP::FazConsultaVarios() {
  CWaitCursor espera;
  CEditVariasOPDlg dialogo(nullptr);
  dialogo.SetFiltro(GetFiltro());
  // Has to come before SetChavesOP, which reads each order through this handler at once; without
  // it AdicionaNaLista returns and the list stays empty.
  dialogo.SetTrataProduto(GetProdutoServico());
  dialogo.SetChavesOP(m_lstChaves);
  if (dialogo.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao(), true) != IDOK) return;
  dialogo.GetChavesOP(m_lstChaves);
  if (m_lstChaves.GetSize() <= 1) {
    // SetPosicao takes the key by value, so emptying the list inside it does not spoil the
    // argument.
    SetPosicao(m_lstChaves.GetSize() == 1 ? m_lstChaves[0] : 0);
    // Needed when several orders were replaced by none: the list is then already empty, and
    // SetPosicao enables the edit only when it finds keys in it.
    UpdateEdit(true);
    return;
  }
  SetText("Várias"_ansi);
  SetStaticText();
  UpdateEdit(false);
}

// Does nothing before the window exists. The multiple button is enabled whatever is asked, since
// with the edit and its lookup disabled the user still needs it to change the choice.
void CEditVariasOP::UpdateEdit(bool habilita) {
  if (m_hWnd == nullptr) return;
  EnableWindow(habilita);
  CButton* consulta = GetBtnConsulta();
  if (consulta != nullptr) consulta->EnableWindow(habilita);
  CButton* multipla = GetBtnConsultaMultipla();
  if (multipla != nullptr) multipla->EnableWindow(TRUE);
}

// ---- CEditVariasOPDlg ----

IMPLEMENT_DYNAMIC(CEditVariasOPDlg, COndrelDialog)

// The dialog runs resizable: the base's creation and paint handlers give it the sizing frame and
// the grip, without which the anchors would never have a size to follow.
BEGIN_MESSAGE_MAP(CEditVariasOPDlg, COndrelDialog)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_COMMAND(IDC_BTN_ADICIONAR, OnBtnAdicionar)
  ON_COMMAND(IDC_BTN_REMOVER, OnBtnRemover)
END_MESSAGE_MAP()

CEditVariasOPDlg::CEditVariasOPDlg(CWnd* pParent)
    : COndrelDialog(IDD, pParent, (RegistraModelo(), OndrelInstance())), m_pGrid(new CPPGridOP) {}

CEditVariasOPDlg::~CEditVariasOPDlg() { delete m_pGrid; }

// Fills the lists without touching the grid, so it can run before the dialog has a window;
// OnInitDialog shows the result. Duplicates are not checked here, and an order that cannot be read
// is dropped, so the list may be shorter than the keys given.
void CEditVariasOPDlg::SetChavesOP(T_Lista<unsigned long>& chaves) {
  EsvaziaListas();
  for (int i = 0; i < chaves.GetSize(); ++i) AdicionaNaLista(chaves[i]);
}

void CEditVariasOPDlg::GetChavesOP(T_Lista<unsigned long>& chaves) {
  chaves.RemoveAll();
  for (int i = 0; i < m_lstOP.GetSize(); ++i) chaves.Add(m_lstOP[i].GetChaveOP());
}

BOOL CEditVariasOPDlg::OnInitDialog() {
  // The order edit is bound to its control before the base sets the dialog up, as data exchange
  // would have bound it.
  m_EditOP.SubclassDlgItem(IDC_EDIT_OP, this);
  COndrelDialog::OnInitDialog();
  m_pGrid->SubclassDlgItem(IDC_GRID_OP, this);
  m_pGrid->OnInitialUpdate();
  m_pGrid->SetListas(&m_lstOP, &m_lstInfoProdServ, &m_lstTipoOP, &m_lstFluxo, &m_lstColecao, &m_lstFilial,
                     &m_lstPlanoDF);
  m_EditOP.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  m_EditOP.SetStatic(IDC_DESCRICAO_OP);
  if (m_pFiltro != nullptr) m_EditOP.SetFiltro(*m_pFiltro);
  CQVDlgAnchors* ancoras = GetDlgAnchor();
  ancoras->AnexaJanela(this);
  for (const AncoraControle& ancora : kAncoras) ancoras->AdicionaControle(ancora.id, ancora.flags);
  m_pGrid->Atualiza();
  return TRUE;
}

void CEditVariasOPDlg::OnSize(UINT, int, int) {
  // Default passes on the current message with its original parameters, which is why the handler's
  // own go unused.
  Default();
  GetDlgAnchor()->Reposiciona();
}

// Duplicates are refused here because AdicionaNaLista does not look for them. A refused order
// stays in the edit, while an addition empties it for the next one.
void CEditVariasOPDlg::OnBtnAdicionar() {
  const unsigned long chave = m_EditOP.GetPosicao();
  if (chave == 0) {
    QVMensagem(kMensagemSemOP, "PP");
  } else if (EstaNaLista(chave)) {
    QVMensagem(kMensagemOPNaLista, "PP");
  } else {
    AdicionaNaLista(chave);
    m_pGrid->Atualiza();
    m_EditOP.SetPosicao(0);
  }
  m_EditOP.SetFocus();
}

void CEditVariasOPDlg::OnBtnRemover() {
  CDWordArray linhas;
  m_pGrid->GetLinhasSelecionadas(linhas);
  // Each removal moves the later elements down one index, hence the backward loop. When the lines
  // follow the list and 1 and 3 are selected, 3 goes first and 1 still names the same order; the
  // other way round, 3 would by then name the former element 4.
  for (int i = linhas.GetSize() - 1; i >= 0; --i) {
    RemoveDaLista(m_pGrid->GetIndiceDado(static_cast<int>(linhas.GetAt(i))));
  }
  m_pGrid->Atualiza();
  m_EditOP.SetFocus();
}

void CEditVariasOPDlg::AdicionaNaLista(unsigned long chave) {
  if (m_pProdutoServico == nullptr) return;
  CPPProdutoServico& hub = *m_pProdutoServico;
  // The caller's session: the dialog gets its own only when it runs, after its first orders.
  const CString empresa = hub.GetEmpresa();
  // Reports a failed read and tells whether it succeeded; any success code counts, S_FALSE too.
  // Only the order's own read uses the answer to stop.
  auto confere = [&empresa](int32_t hr, const PontoErroModulo& leitura) {
    if (FAILED(hr)) {
      RelataErroModulo(hr, leitura, empresa, "EditVariasOPDlg");
    }
    return SUCCEEDED(hr);
  };
  CPPDadosOP op;
  // An order that cannot be read has no key to list: it is reported and left out.
  if (!confere(hub.LeOP(chave, &op, 0), kLeituraOP)) return;
  CPPDadosInfoProdServ produto;
  confere(hub.GetInfoProdutoServico(op.GetPosicaoProdutoServico(), produto, op.GetTipoProdutoServico(), 1),
          kLeituraProduto);
  CPPDadosTipoOP tipo;
  confere(hub.LeTipoOP(op.GetPonteiroTipoOP(), &tipo, 0), kLeituraTipoOP);
  CPPDadosFluxo fluxo;
  confere(hub.LeFluxo(op.GetPonteiroFluxoProcesso(), &fluxo), kLeituraFluxo);
  CPPDadosColecao colecao;
  // Pointer 0 means no collection: nothing is read or reported, but the empty element is still
  // added below to keep the indices in step. The account is treated alike.
  if (op.GetPonteiroColecao() != 0) confere(hub.LeColecao(op.GetPonteiroColecao(), &colecao), kLeituraColecao);
  CPPDadosFilial filial;
  confere(hub.LeFilial(op.GetPonteiroFilial(), &filial), kLeituraFilial);
  CPPDadosPlanoDF conta;
  if (op.GetPonteiroForEPTETPE() != 0) confere(hub.LeContaContabil(op.GetPonteiroForEPTETPE(), &conta), kLeituraConta);
  // The additions come together after all the reads, so no early return can leave the lists with
  // different lengths.
  m_lstOP.Add(op);
  m_lstInfoProdServ.Add(produto);
  m_lstTipoOP.Add(tipo);
  m_lstFluxo.Add(fluxo);
  m_lstColecao.Add(colecao);
  m_lstFilial.Add(filial);
  m_lstPlanoDF.Add(conta);
}

void CEditVariasOPDlg::RemoveDaLista(int indice) {
  if (indice < 0 || indice >= m_lstOP.GetSize()) return;
  m_lstOP.RemoveAt(indice);
  m_lstInfoProdServ.RemoveAt(indice);
  m_lstTipoOP.RemoveAt(indice);
  m_lstFluxo.RemoveAt(indice);
  m_lstColecao.RemoveAt(indice);
  m_lstFilial.RemoveAt(indice);
  m_lstPlanoDF.RemoveAt(indice);
}

bool CEditVariasOPDlg::EstaNaLista(unsigned long chave) const {
  for (int i = 0; i < m_lstOP.GetSize(); ++i) {
    if (m_lstOP[i].GetChaveOP() == chave) return true;
  }
  return false;
}

void CEditVariasOPDlg::EsvaziaListas() {
  m_lstOP.RemoveAll();
  m_lstInfoProdServ.RemoveAll();
  m_lstTipoOP.RemoveAll();
  m_lstFluxo.RemoveAll();
  m_lstColecao.RemoveAll();
  m_lstFilial.RemoveAll();
  m_lstPlanoDF.RemoveAll();
}
