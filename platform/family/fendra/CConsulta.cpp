/*
 * Shows a modal list of records and returns the position of the chosen one in the caller's array.
 * The setters just record, so they must be called before FazConsulta; OnInitDialog then has
 * PreencheLinhas get the texts from the callback and sort them, and gives copies to a list window
 * that paints itself and holds the selection. OnOK translates the selected line back to the
 * caller's index. The two sides share nothing but the row order, which must stay the same in both.
 */
#include "platform/family/fendra/CConsulta.h"

#include <algorithm>
#include <mutex>

#include "platform/win32/gdi.h"

namespace {

constexpr char kClasseLista[] = "QVListaConsultaDF";
// Pixels of a line of the list: the heading, then one per row.
constexpr int kAlturaLinha = 16;
constexpr int kMargemColuna = 2;

// The address stands for this library as a module instance: its templates are registered under it.
char modulo_fendra;

// Runs while the constructor prepares the base's arguments, so the template and the list's class
// exist before a dialog can be shown. The once flag keeps later dialogs from registering them
// again.
void RegistraModelo() {
  static std::once_flag registrado;
  std::call_once(registrado, [] {
    WNDCLASSA classe = {};
    // Without this style Windows sends no double-click messages to the list.
    classe.style = CS_DBLCLKS;
    // The class has no behaviour of its own; CListaConsultaDF adds it by subclassing the control
    // in OnInitDialog.
    classe.lpfnWndProc = DefWindowProcA;
    classe.hInstance = FendraInstance();
    classe.lpszClassName = kClasseLista;
    RegisterClassA(&classe);
    DialogTemplate modelo = {
        "", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 320, 200,
        "MS Shell Dlg", 8,
        {
            {IDC_CONSULTA_LISTA, kClasseLista, "", 7, 7, 306, 162,
             WS_VISIBLE | WS_TABSTOP | WS_BORDER},
            {IDC_CONSULTA_INCLUIR, "Button", "Incluir", 7, 178, 50, 14,
             WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
            {IDOK, "Button", "OK", 209, 178, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
            {IDCANCEL, "Button", "Cancelar", 263, 178, 50, 14,
             WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        }};
    RegisterDialogTemplate(FendraInstance(), IDD_CONSULTA, modelo);
  });
}

}  // namespace

HINSTANCE FendraInstance() { return reinterpret_cast<HINSTANCE>(&modulo_fendra); }

// The rows as the user sees them: a heading line with the columns' captions, then one line per
// row, the selected one highlighted. Up/Down, Home/End and a click move the selection; a double
// click on a row chooses it (IDOK to the dialog).
class CListaConsultaDF : public CWnd {
 public:
  void SetConteudo(std::vector<int> larguras, std::vector<CString> titulos,
                   std::vector<std::vector<CString>> linhas) {
    larguras_ = std::move(larguras);
    titulos_ = std::move(titulos);
    linhas_ = std::move(linhas);
    // Comes after the rows are stored and needs an attached window, since Seleciona measures the
    // client area. An empty list gets -1, no selection.
    Seleciona(linhas_.empty() ? -1 : 0);
  }
  int Selecionada() const { return selecionada_; }

 protected:
  void OnPaint();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  // Without this answer the dialog would take the arrow keys to move the focus between controls.
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
  DECLARE_MESSAGE_MAP()

 private:
  int LinhasVisiveis() const {
    CRect area;
    GetClientRect(&area);
    // One line goes to the heading: a height of 160 gives 10 - 1 = 9 rows, and a partly visible
    // line is not counted. The minimum of 1 keeps the scrolling arithmetic valid in a very low
    // window.
    return std::max(1, area.Height() / kAlturaLinha - 1);
  }
  int LinhaEm(CPoint ponto) const {
    // With primeira_ at 5, a click at y 40 gives 40 / 16 - 1 + 5 = row 6. The heading and the
    // space below the last row give -1.
    int linha = ponto.y / kAlturaLinha - 1 + primeira_;
    return ponto.y >= kAlturaLinha && linha < static_cast<int>(linhas_.size()) ? linha : -1;
  }
  void Seleciona(int linha);
  void DesenhaLinha(HDC dc, int y, const std::vector<CString>& textos);

  std::vector<int> larguras_;
  std::vector<CString> titulos_;
  std::vector<std::vector<CString>> linhas_;
  int selecionada_ = -1;
  int primeira_ = 0;  // the first row shown
};

BEGIN_MESSAGE_MAP(CListaConsultaDF, CWnd)
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

void CListaConsultaDF::Seleciona(int linha) {
  selecionada_ = linha;
  // Scrolls no further than needed to show the row. With 9 visible rows starting at 0, selecting
  // row 9 makes row 1 the first; -1 meets neither condition and leaves the scroll as it is.
  if (linha >= 0 && linha < primeira_) primeira_ = linha;
  if (linha >= primeira_ + LinhasVisiveis()) primeira_ = linha - LinhasVisiveis() + 1;
  Invalidate();
}

void CListaConsultaDF::OnPaint() {
  PAINTSTRUCT pintura;
  HDC dc = BeginPaint(m_hWnd, &pintura);
  CRect area;
  GetClientRect(&area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DesenhaLinha(dc, 0, titulos_);
  int ultima = std::min(static_cast<int>(linhas_.size()), primeira_ + LinhasVisiveis());
  for (int linha = primeira_; linha < ultima; ++linha) {
    // The added 1 skips the heading, so the first row shown starts at y 16.
    int y = (linha - primeira_ + 1) * kAlturaLinha;
    bool selecionada = linha == selecionada_;
    if (selecionada) {
      RECT faixa = {0, y, area.right, y + kAlturaLinha};
      FillRect(dc, &faixa, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    // Set again for every row, as the highlighted row would otherwise leave its text colour to
    // those after it.
    SetTextColor(dc, GetSysColor(selecionada ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DesenhaLinha(dc, y, linhas_[linha]);
  }
  EndPaint(m_hWnd, &pintura);
}

void CListaConsultaDF::DesenhaLinha(HDC dc, int y, const std::vector<CString>& textos) {
  int x = kMargemColuna;
  // Stops at the shorter of the two vectors, so a text without a width is not drawn.
  for (size_t coluna = 0; coluna < textos.size() && coluna < larguras_.size(); ++coluna) {
    // Widths of 60 and 100 give cells from 2 to 60 and from 62 to 160; the margin separates
    // neighbouring texts.
    RECT celula = {x, y, x + larguras_[coluna] - kMargemColuna, y + kAlturaLinha};
    // DT_NOPREFIX shows an ampersand in a text as it is instead of underlining the next letter.
    DrawTextA(dc, textos[coluna], -1, &celula,
              DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
    x += larguras_[coluna];
  }
}

void CListaConsultaDF::OnKeyDown(UINT nChar, UINT, UINT) {
  int ultima = static_cast<int>(linhas_.size()) - 1;
  // With no rows, Home would otherwise select a row 0 that does not exist.
  if (ultima < 0) return;
  if (nChar == VK_UP) Seleciona(std::max(0, selecionada_ - 1));
  if (nChar == VK_DOWN) Seleciona(std::min(ultima, selecionada_ + 1));
  if (nChar == VK_HOME) Seleciona(0);
  if (nChar == VK_END) Seleciona(ultima);
}

void CListaConsultaDF::OnLButtonDown(UINT, CPoint point) {
  // A plain window does not take the focus on a click by itself, and the arrow keys need it here.
  SetFocus();
  int linha = LinhaEm(point);
  if (linha >= 0) Seleciona(linha);
}

void CListaConsultaDF::OnLButtonDblClk(UINT, CPoint point) {
  int linha = LinhaEm(point);
  if (linha < 0) return;
  // Must precede the command: OnOK reads the selection while SendMessage is still running.
  Seleciona(linha);
  GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_hWnd));
}

IMPLEMENT_DYNAMIC(CConsulta, CDialog)

BEGIN_MESSAGE_MAP(CConsulta, CDialog)
  ON_BN_CLICKED(IDC_CONSULTA_INCLUIR, OnIncluir)
END_MESSAGE_MAP()

CConsulta::CConsulta(CWnd* pParentWnd, UINT nIDTemplate)
    : CDialog(nIDTemplate, pParentWnd, (RegistraModelo(), FendraInstance())) {}

CConsulta::~CConsulta() = default;

void CConsulta::AdicionaColuna(const char* titulo, int largura, int a, int b) {
  colunas_.push_back({CString(titulo), largura, a, b});
}

void CConsulta::SetTitulo(const char* titulo) { titulo_ = titulo; }

void CConsulta::SetIDConsulta(const char* id) { id_consulta_ = id; }

void CConsulta::SetF6(CString texto, int reservado, CString empresa, unsigned short usuario,
                      long sessao) {
  f6_ = {texto, reservado, empresa, usuario, sessao};
}

void CConsulta::OrdenarNaEntrada(bool ordenar) { ordenar_ = ordenar; }

void CConsulta::Conecta(Callback callback, void* controle) {
  callback_ = callback;
  controle_ = controle;
}

void CConsulta::SetIDLinhas(long quantidade, const long* ponteiros) {
  // The pointer values are copied and a negative count is taken as zero. What they point to must
  // still be valid when the dialog opens, because the callback receives them then.
  ponteiros_.assign(ponteiros, ponteiros + std::max(0L, quantidade));
}

void CConsulta::HabilitaInclusao(int habilita) { inclusao_ = habilita; }

bool CConsulta::FazConsulta(long* linha) {
  // Clears the choice of an earlier run. OK with no row selected also returns false, and *linha is
  // written on success alone.
  escolhida_ = -1;
  if (DoModal() != IDOK || escolhida_ < 0) return false;
  if (linha) *linha = escolhida_;
  return true;
}

BOOL CConsulta::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(titulo_);
  if (!inclusao_) GetDlgItem(IDC_CONSULTA_INCLUIR)->DestroyWindow();
  PreencheLinhas();
  std::vector<int> larguras;
  std::vector<CString> titulos;
  for (const Coluna& coluna : colunas_) {
    larguras.push_back(coluna.largura);
    titulos.push_back(coluna.titulo);
  }
  std::vector<std::vector<CString>> textos;
  // Taken after sorting, so a position in the list is also a position in linhas_, as OnOK assumes.
  for (const Linha& linha : linhas_) textos.push_back(linha.textos);
  lista_ = std::make_unique<CListaConsultaDF>();
  // Attached before SetConteudo, which measures and repaints the window.
  lista_->SubclassDlgItem(IDC_CONSULTA_LISTA, this);
  lista_->SetConteudo(std::move(larguras), std::move(titulos), std::move(textos));
  // TRUE lets the dialog manager focus the first tab stop, the list, so the arrow keys work at
  // once.
  return TRUE;
}

void CConsulta::PreencheLinhas() {
  linhas_.clear();
  for (size_t indice = 0; indice < ponteiros_.size(); ++indice) {
    // The callback gets exactly one empty text per column and must not write beyond them.
    std::vector<CString> textos(colunas_.size());
    if (callback_ && !textos.empty())
      callback_(reinterpret_cast<long>(controle_), CONSULTA_PREENCHE_LINHA, ponteiros_[indice], 0,
                textos.data());
    // The original index travels with the row through the sort. If rows 0 and 1 read "B" and "A",
    // the list shows row 1 first and choosing that line returns 1.
    linhas_.push_back({static_cast<long>(indice), std::move(textos)});
  }
  if (!ordenar_ || colunas_.empty()) return;
  // A stable sort keeps rows with equal first columns in the caller's order.
  std::stable_sort(linhas_.begin(), linhas_.end(),
                   [](const Linha& a, const Linha& b) { return a.textos[0] < b.textos[0]; });
}

void CConsulta::OnOK() {
  int selecionada = lista_ ? lista_->Selecionada() : -1;
  // Stored before CDialog::OnOK ends the modal loop, since FazConsulta reads it right after
  // DoModal.
  escolhida_ = selecionada >= 0 ? linhas_[selecionada].indice : -1;
  CDialog::OnOK();
}

void CConsulta::OnIncluir() {
  // The rows are not read again afterwards; the list goes on showing those it was filled with.
  if (callback_)
    callback_(reinterpret_cast<long>(controle_), CONSULTA_INCLUSAO, 0, 0, nullptr);
}
