/*
 * Keeps a column order and a row map, and turns mouse, keyboard and scroll messages into changes
 * of selection, layout or first visible row and column. GetRetanguloCelula holds the geometry that
 * painting and resizing work from, while LinhaEm, ColunaEm and BordaEm walk the same heights and
 * widths to go from a point back to a cell. Scrolling goes through Rola, and changes of size, rows
 * or columns go through AtualizaBarras, which brings the first row and column back into range.
 * State is changed before a virtual hook is called, so a derived class sees the new layout or
 * selection. CarregaColunas must run before LeGridDoRegistry, which checks the saved layout
 * against the loaded columns.
 */
#include "platform/family/fendra/CQVGrid.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/mfc/CDC.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/registry.h"
#include "platform/win32/scrollbar.h"

IMPLEMENT_DYNAMIC(CQVGrid, CWnd)

BEGIN_MESSAGE_MAP(CQVGrid, CWnd)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_SIZE()
  ON_MESSAGE(WM_VSCROLL, OnVScroll)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// The grid id is appended to this path for both writing and reading, so changing it leaves layouts
// already saved unread.
constexpr char kChaveGrids[] = "Software\\QV Rivovoda\\Fendra\\Grids\\";
// Indexed by QVGridColuna::alinhamento, so the order must stay left, centre, right and a
// description must give 0, 1 or 2.
constexpr UINT kFormatoAlinhamento[] = {DT_LEFT, DT_CENTER, DT_RIGHT};

// Double clicks reach the grid, so the class asks for them; any module's dialog may name it.
void RegistraClasse() {
  // Each constructor comes through here; once the class exists there is nothing left to register.
  if (GetClassInfoA(nullptr, kClasseGrid, nullptr)) return;
  WNDCLASSA classe = {};
  classe.style = CS_DBLCLKS | CS_GLOBALCLASS;
  classe.lpfnWndProc = DefWindowProcA;
  classe.lpszClassName = kClasseGrid;
  RegisterClassA(&classe);
}

std::string ListaSeparada(const std::vector<int>& valores) {
  std::string texto;
  for (int valor : valores) {
    if (!texto.empty()) texto += ',';
    texto += std::to_string(valor);
  }
  return texto;
}

bool GravaTexto(HKEY chave, const char* nome, const std::string& texto) {
  // The size counts the terminating null, which REG_SZ data is expected to include.
  return RegSetValueExA(chave, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(texto.c_str()),
                        static_cast<DWORD>(texto.size() + 1)) == ERROR_SUCCESS;
}

// The numbers of a list that ListaSeparada wrote; empty when the text is anything else.
std::vector<int> NumerosDaLista(const std::string& texto) {
  std::vector<int> numeros;
  const char* posicao = texto.c_str();
  while (*posicao != '\0') {
    char* fim = nullptr;
    const long numero = std::strtol(posicao, &fim, 10);
    // No digits read, or a number followed by something other than a comma or the end, rejects the
    // whole list: "2,0,1" gives three numbers, "2;0" gives none.
    if (fim == posicao || (*fim != ',' && *fim != '\0')) return {};
    numeros.push_back(static_cast<int>(numero));
    posicao = *fim == ',' ? fim + 1 : fim;
  }
  return numeros;
}

std::vector<int> LeLista(HKEY chave, const char* nome) {
  char texto[1024] = {};
  // One byte less than the buffer, which starts zeroed: text stored without its terminating null
  // still ends inside the array. A value longer than 1023 bytes makes the query fail and yields an
  // empty list.
  DWORD tamanho = sizeof texto - 1;
  if (RegQueryValueExA(chave, nome, nullptr, nullptr, reinterpret_cast<BYTE*>(texto), &tamanho) !=
      ERROR_SUCCESS) {
    return {};
  }
  return NumerosDaLista(texto);
}

// Each of 0..n-1 once.
bool UmDeCada(const std::vector<int>& ordem) {
  // Sorted, a valid order reads 0, 1, 2 and so on: {2,0,1} passes, while {0,0,2} fails at position
  // 1. LeGridDoRegistry relies on this before using the numbers as indexes into m_colunas.
  std::vector<int> ordenada = ordem;
  std::sort(ordenada.begin(), ordenada.end());
  for (size_t i = 0; i < ordenada.size(); ++i) {
    if (ordenada[i] != static_cast<int>(i)) return false;
  }
  return true;
}

// The first row or column a scroll request asks for: `primeira` the one shown first now,
// `pagina` how many a page holds, `posicao` the thumb's (0-based, as the bar counts).
int PrimeiraPedida(WORD pedido, WORD posicao, int primeira, int pagina, int ultima) {
  // The result may lie outside the valid range, since Rola clamps it. The SB_LINEUP family shares
  // its values with the horizontal SB_LINELEFT family, so one switch serves both bars. Other
  // requests, such as the end of a scroll, keep the current position.
  switch (pedido) {
    case SB_LINEUP: return primeira - 1;
    case SB_LINEDOWN: return primeira + 1;
    case SB_PAGEUP: return primeira - pagina;
    case SB_PAGEDOWN: return primeira + pagina;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return posicao + 1;
    case SB_TOP: return 1;
    case SB_BOTTOM: return ultima;
  }
  return primeira;
}

// A bar over `itens` rows or columns of which `pagina` fit, the first shown being `primeira`.
void DefineBarra(HWND janela, int barra, int itens, int pagina, int primeira) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // Windows lets the thumb reach nMax - nPage + 1. With 100 rows and a page of 9 that is 99 - 9 +
  // 1 = 91, which is first row 92, the same limit UltimaPrimeiraLinha gives. When the page covers
  // all the items the bar is hidden.
  info.nMax = std::max(itens - 1, 0);
  info.nPage = static_cast<UINT>(std::max(pagina, 0));
  info.nPos = primeira - 1;
  SetScrollInfo(janela, barra, &info, TRUE);
}

}  // namespace

// A dialog template naming the class cannot create its control before the class is registered, so
// a grid object has to be constructed before the dialog's window is created.
CQVGrid::CQVGrid() { RegistraClasse(); }

// Asks for at most m_nColunas descriptions and stops at the first one refused, so SetNumeroColunas
// has to come first. Loading again discards moved columns and changed widths.
void CQVGrid::CarregaColunas() {
  m_colunas.clear();
  m_ordem.clear();
  for (int indice = 0; indice < m_nColunas; ++indice) {
    QVGridColuna coluna;
    if (!GetDescricaoColuna(indice, coluna)) break;
    m_colunas.push_back(coluna);
    m_ordem.push_back(indice);
  }
  AtualizaBarras();
}

void CQVGrid::SetNumeroLinhas(int linhas) {
  m_linhaParaDado.resize(std::max(linhas, 0));
  for (size_t i = 0; i < m_linhaParaDado.size(); ++i) m_linhaParaDado[i] = static_cast<int>(i);
  // Selection is kept by row number: going from 10 rows to 6 drops rows 7 to 10 and leaves the
  // others selected. A current row or anchor that no longer exists becomes 0, meaning none.
  std::erase_if(m_selecionadas, [linhas](int linha) { return linha > linhas; });
  if (m_nLinhaAtual > linhas) m_nLinhaAtual = 0;
  if (m_nLinhaAncora > linhas) m_nLinhaAncora = 0;
  AtualizaBarras();
  if (m_hWnd != nullptr) Invalidate();
}

// The scroll position and the rows stay, and OnLinhasSelecionadas is not called.
void CQVGrid::Reset(bool bRedesenha) {
  m_selecionadas.clear();
  m_nLinhaAtual = 0;
  m_nLinhaAncora = 0;
  if (bRedesenha && m_hWnd != nullptr) Invalidate();
}

int CQVGrid::GetIndiceDado(int linha) const {
  if (linha < 1 || linha > GetNumeroLinhas()) return -1;
  return m_linhaParaDado[linha - 1];
}

int CQVGrid::GetIndiceColuna(const CString& titulo) const {
  for (size_t i = 0; i < m_colunas.size(); ++i) {
    if (m_colunas[i].titulo == titulo) return static_cast<int>(i);
  }
  return -1;
}

CString CQVGrid::GetTituloColuna(int coluna) const {
  if (coluna < 1 || coluna > GetNumeroColunas()) return CString();
  return GetColuna(coluna).titulo;
}

CString CQVGrid::GetValorCelula(int linha, int coluna) {
  // A new style for each call, so a cell that the derived class does not handle reads as empty
  // text.
  CQVGridEstilo estilo;
  OnLoadCellStyle(linha, coluna, estilo);
  return estilo.valor;
}

CRect CQVGrid::GetRetanguloCelula(int linha, int coluna) const {
  // The first visible row sits just under the headings: with first row 5, row 5 starts at (5 - 5 +
  // 1) * 20 = 20 and row 3 at -20, out of view.
  const int topo = linha == 0 ? 0 : (linha - m_nPrimeiraLinha + 1) * kAlturaLinha;
  if (coluna == 0) return CRect(0, topo, kLarguraCabecalhoLinha, topo + kAlturaLinha);
  int esquerda = kLarguraCabecalhoLinha;
  for (int c = m_nPrimeiraColuna; c < coluna; ++c) esquerda += GetColuna(c).largura;
  // Only runs for a column scrolled out to the left: with first column 2 and column 1 being 50
  // wide, column 1 starts at 30 - 50 = -20.
  for (int c = coluna; c < m_nPrimeiraColuna; ++c) esquerda -= GetColuna(c).largura;
  return CRect(esquerda, topo, esquerda + GetColuna(coluna).largura, topo + kAlturaLinha);
}

void CQVGrid::GetLinhasSelecionadas(CDWordArray& linhas) const {
  linhas.RemoveAll();
  for (int linha : m_selecionadas) linhas.Add(static_cast<DWORD>(linha));
}

void CQVGrid::MoveColuna(int de, int para) {
  // Removing first and then inserting at para - 1 makes the column end exactly at `para` in either
  // direction: with order 0,1,2,3, moving 1 to 3 gives 1,2,0,3. Only m_ordem changes; m_colunas
  // stays in logical order.
  const int indice = m_ordem[de - 1];
  m_ordem.erase(m_ordem.begin() + (de - 1));
  m_ordem.insert(m_ordem.begin() + (para - 1), indice);
  AtualizaBarras();
  if (m_hWnd != nullptr) Invalidate();
}

void CQVGrid::SetLarguraColuna(int coluna, int largura) {
  m_colunas[m_ordem[coluna - 1]].largura = std::max(largura, kLarguraMinima);
  AtualizaBarras();
  if (m_hWnd != nullptr) Invalidate();
}

bool CQVGrid::GravaGridNoRegistry() const {
  HKEY chave = nullptr;
  const std::string caminho = std::string(kChaveGrids) + static_cast<const char*>(m_strIdGrid);
  if (RegCreateKeyExA(HKEY_CURRENT_USER, caminho.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &chave,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  std::vector<int> larguras;
  // Widths are listed in display order, parallel to "Ordem", and LeGridDoRegistry pairs them again
  // by position.
  for (int indice : m_ordem) larguras.push_back(m_colunas[indice].largura);
  const bool gravou = GravaTexto(chave, "Ordem", ListaSeparada(m_ordem)) &&
                      GravaTexto(chave, "Larguras", ListaSeparada(larguras));
  RegCloseKey(chave);
  return gravou;
}

bool CQVGrid::LeGridDoRegistry() {
  HKEY chave = nullptr;
  const std::string caminho = std::string(kChaveGrids) + static_cast<const char*>(m_strIdGrid);
  if (RegOpenKeyExA(HKEY_CURRENT_USER, caminho.c_str(), 0, KEY_READ, &chave) != ERROR_SUCCESS) {
    return false;
  }
  const std::vector<int> ordem = LeLista(chave, "Ordem");
  const std::vector<int> larguras = LeLista(chave, "Larguras");
  RegCloseKey(chave);
  // Everything is checked before any member changes, so a refused layout leaves the current one
  // untouched.
  const bool cabe = !ordem.empty() && ordem.size() == m_colunas.size() &&
                    larguras.size() == m_colunas.size() && UmDeCada(ordem) &&
                    std::all_of(larguras.begin(), larguras.end(),
                                [](int largura) { return largura >= kLarguraMinima; });
  if (!cabe) return false;
  m_ordem = ordem;
  // Position i of both lists describes the same column: "2,0,1" with "50,60,70" gives width 50 to
  // logical column 2, 60 to column 0 and 70 to column 1.
  for (size_t i = 0; i < ordem.size(); ++i) m_colunas[ordem[i]].largura = larguras[i];
  AtualizaBarras();
  if (m_hWnd != nullptr) Invalidate();
  return true;
}

// Refusing each index makes CarregaColunas load no columns unless a derived class overrides this.
bool CQVGrid::GetDescricaoColuna(int, QVGridColuna&) { return false; }

BOOL CQVGrid::OnLoadCellStyle(int, int, CQVGridEstilo&) { return FALSE; }

void CQVGrid::OnLinhaSelecionada(int) {}

void CQVGrid::OnLinhasSelecionadas(bool, CDWordArray*) {}

void CQVGrid::OnColunaMovida(int, int) {}

void CQVGrid::OnColunaRedimensionada(int) {}

// Without this a dialog would use the arrows to move the focus and Enter to press its default
// button, and OnKeyDown would not see them.
LRESULT CQVGrid::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS | DLGC_WANTARROWS; }

void CQVGrid::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  const int linha = LinhaEm(point.y);
  const int coluna = ColunaEm(point.x);
  if (linha == 0 && m_bConfiguravel) {
    // The edge is tested before the column drag because the zone around an edge also lies inside a
    // column. With an edge at x = 130, a press at 132 is over the next column but resizes the one
    // ending at 130.
    const int borda = m_bRedimensionaColunas ? BordaEm(point.x) : 0;
    if (borda >= 1) {
      m_nColunaRedimensionada = borda;
      m_nLarguraAntes = GetColuna(borda).largura;
      // Capture keeps the moves and the release coming here even when the pointer leaves the
      // window.
      SetCapture(m_hWnd);
      return;
    }
    if (coluna >= 1 && m_bMoveColunas) {
      m_nColunaArrastada = coluna;
      SetCapture(m_hWnd);
      return;
    }
  }
  if (linha >= 1) ClicaLinha(linha, nFlags);
}

void CQVGrid::OnMouseMove(UINT, CPoint point) {
  if (m_nColunaRedimensionada == 0) return;
  // The left edge is read again on each move, since SetLarguraColuna updates the bars and that may
  // change the first visible column.
  const CRect cabecalho = GetRetanguloCelula(0, m_nColunaRedimensionada);
  SetLarguraColuna(m_nColunaRedimensionada, point.x - cabecalho.left);
}

void CQVGrid::OnLButtonUp(UINT, CPoint point) {
  if (m_nColunaRedimensionada != 0) {
    FinalizaRedimensionamento(point.x);
    return;
  }
  if (m_nColunaArrastada == 0) return;
  const int de = m_nColunaArrastada;
  // The drag is ended before the capture is released and before the hook runs, so neither finds it
  // still in progress.
  m_nColunaArrastada = 0;
  ReleaseCapture();
  int para = ColunaEm(point.x);
  // Only x decides the target, so a release over a data row counts too. Past the last column means
  // the last place, and over the row headers or left of them means the first.
  if (para < 0) para = GetNumeroColunas();
  if (para == 0) para = 1;
  // A plain click on a heading ends here, with no move and no notification.
  if (para == de) return;
  MoveColuna(de, para);
  OnColunaMovida(de, para);
}

// Applies the width at the release point by the same rule as OnMouseMove, then calls the hook only
// if it differs from the width at the press. A press on the edge with no net change is therefore
// silent.
void CQVGrid::FinalizaRedimensionamento(int x) {
  const int coluna = m_nColunaRedimensionada;
  m_nColunaRedimensionada = 0;
  ReleaseCapture();
  SetLarguraColuna(coluna, x - GetRetanguloCelula(0, coluna).left);
  if (GetColuna(coluna).largura != m_nLarguraAntes) OnColunaRedimensionada(coluna);
}

// With CS_DBLCLKS the second press arrives here in place of a button-down; the first has already
// gone through ClicaLinha.
void CQVGrid::OnLButtonDblClk(UINT, CPoint point) {
  const int linha = LinhaEm(point.y);
  if (linha < 1) return;
  m_nLinhaAtual = linha;
  OnLinhaSelecionada(linha);
}

void CQVGrid::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_RETURN) {
    if (m_nLinhaAtual >= 1) OnLinhaSelecionada(m_nLinhaAtual);
    return;
  }
  if (nChar == VK_LEFT || nChar == VK_RIGHT) {
    RolaParaColuna(m_nPrimeiraColuna + (nChar == VK_LEFT ? -1 : 1));
    return;
  }
  const int linha = LinhaDaTecla(nChar);
  if (linha < 1) return;
  // GetKeyState is negative while the key is held. With single-row selection Shift is ignored.
  SelecionaAte(linha, m_nTipoSelecao == kTipoSelecaoVariasLinhas && GetKeyState(VK_SHIFT) < 0);
}

void CQVGrid::OnSize(UINT, int, int) { AtualizaBarras(); }

LRESULT CQVGrid::OnVScroll(WPARAM wParam, LPARAM) {
  RolaParaLinha(PrimeiraPedida(LOWORD(wParam), HIWORD(wParam), m_nPrimeiraLinha,
                               std::max(LinhasVisiveis(), 1), UltimaPrimeiraLinha()));
  return 0;
}

LRESULT CQVGrid::OnHScroll(WPARAM wParam, LPARAM) {
  RolaParaColuna(PrimeiraPedida(LOWORD(wParam), HIWORD(wParam), m_nPrimeiraColuna,
                                std::max(ColunasVisiveis(), 1), UltimaPrimeiraColuna()));
  return 0;
}

LRESULT CQVGrid::OnMouseWheel(WPARAM wParam, LPARAM) {
  const int giro = static_cast<int16_t>(HIWORD(wParam));
  // The high word is signed. One notch towards the user is -120, which gives 3 rows further down:
  // first row 1 becomes 1 + 3 = 4.
  RolaParaLinha(m_nPrimeiraLinha - giro * kLinhasPorEntalhe / WHEEL_DELTA);
  return 0;
}

// Each cell that the window shows, with its text aligned as its column says; the heading row and
// the row headers on the face colour, the selected rows highlighted.
void CQVGrid::OnPaint() {
  CPaintDC dc(this);
  CRect cliente;
  GetClientRect(&cliente);
  dc.FillSolidRect(&cliente, GetSysColor(COLOR_WINDOW));
  dc.SetBkMode(TRANSPARENT);
  // Row 0 and column 0 are put in by hand because they stay in place while the data scrolls. The
  // loops below stop at the first cell wholly past the client area, so partly visible ones are
  // painted too.
  std::vector<int> linhas = {0};
  for (int linha = m_nPrimeiraLinha; linha <= GetNumeroLinhas(); ++linha) {
    if (GetRetanguloCelula(linha, 0).top >= cliente.bottom) break;
    linhas.push_back(linha);
  }
  std::vector<int> colunas = {0};
  for (int coluna = m_nPrimeiraColuna; coluna <= GetNumeroColunas(); ++coluna) {
    if (GetRetanguloCelula(0, coluna).left >= cliente.right) break;
    colunas.push_back(coluna);
  }
  for (int linha : linhas) {
    const bool selecionada = m_selecionadas.count(linha) != 0;
    for (int coluna : colunas) {
      CRect celula = GetRetanguloCelula(linha, coluna);
      const bool cabecalho = linha == 0 || coluna == 0;
      if (cabecalho || selecionada) {
        // Headers are tested first, so the row header of a selected row keeps the face colour.
        dc.FillSolidRect(&celula, GetSysColor(cabecalho ? COLOR_BTNFACE : COLOR_HIGHLIGHT));
      }
      dc.SetTextColor(GetSysColor(selecionada && !cabecalho ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      // Column 0 has no description; GetColuna would index m_ordem at -1 for it.
      const int alinhamento = coluna == 0 ? 0 : GetColuna(coluna).alinhamento;
      dc.DrawText(GetValorCelula(linha, coluna), &celula,
                  kFormatoAlinhamento[alinhamento] | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
}

// Adds up widths from the first visible column, so x is taken as scrolled. A point on a boundary
// belongs to the column on its right.
int CQVGrid::ColunaEm(int x) const {
  if (x < kLarguraCabecalhoLinha) return 0;
  int direita = kLarguraCabecalhoLinha;
  for (int coluna = m_nPrimeiraColuna; coluna <= GetNumeroColunas(); ++coluna) {
    direita += GetColuna(coluna).largura;
    if (x < direita) return coluna;
  }
  return -1;
}

int CQVGrid::LinhaEm(int y) const {
  if (y < kAlturaLinha) return 0;
  // With first row 5, y = 45 gives 5 + 2 - 1 = 6, the row drawn from 40 to 59.
  const int linha = m_nPrimeiraLinha + y / kAlturaLinha - 1;
  return linha <= GetNumeroLinhas() ? linha : -1;
}

int CQVGrid::BordaEm(int x) const {
  int direita = kLarguraCabecalhoLinha;
  for (int coluna = m_nPrimeiraColuna; coluna <= GetNumeroColunas(); ++coluna) {
    direita += GetColuna(coluna).largura;
    if (std::abs(x - direita) <= kMargemBorda) return coluna;
  }
  return 0;
}

void CQVGrid::ClicaLinha(int linha, UINT nFlags) {
  const bool varias = m_nTipoSelecao == kTipoSelecaoVariasLinhas;
  if (!varias || !(nFlags & MK_CONTROL)) {
    SelecionaAte(linha, varias && (nFlags & MK_SHIFT));
    return;
  }
  // insert reports whether the row was new; if it was already selected, the click takes it out
  // instead.
  const bool selecionado = m_selecionadas.insert(linha).second;
  if (!selecionado) m_selecionadas.erase(linha);
  m_nLinhaAtual = linha;
  m_nLinhaAncora = linha;
  Invalidate();
  // The array lives only for the duration of the call, so a hook that needs the rows later must
  // copy them.
  CDWordArray alteradas;
  alteradas.Add(static_cast<DWORD>(linha));
  OnLinhasSelecionadas(selecionado, &alteradas);
}

void CQVGrid::SelecionaAte(int linha, bool estende) {
  // The anchor stays put while extending: with anchor 5, Shift+click on 2 selects 2 to 5, and then
  // Shift+click on 7 selects 5 to 7. Without an anchor the row itself becomes it.
  if (!estende || m_nLinhaAncora < 1) m_nLinhaAncora = linha;
  m_selecionadas.clear();
  CDWordArray alteradas;
  for (int l = std::min(linha, m_nLinhaAncora); l <= std::max(linha, m_nLinhaAncora); ++l) {
    m_selecionadas.insert(l);
    alteradas.Add(static_cast<DWORD>(l));
  }
  m_nLinhaAtual = linha;
  MostraLinha(linha);
  Invalidate();
  OnLinhasSelecionadas(true, &alteradas);
}

// A current row of 0 needs no special case: Up and Down both lead to row 1, and PgDn with a page
// of 9 leads to row 9, or the last row if there are fewer.
int CQVGrid::LinhaDaTecla(UINT tecla) const {
  const int linhas = GetNumeroLinhas();
  if (linhas == 0) return 0;
  const int pagina = std::max(LinhasVisiveis(), 1);
  switch (tecla) {
    case VK_UP: return std::max(m_nLinhaAtual - 1, 1);
    case VK_DOWN: return std::min(m_nLinhaAtual + 1, linhas);
    case VK_PRIOR: return std::max(m_nLinhaAtual - pagina, 1);
    case VK_NEXT: return std::min(m_nLinhaAtual + pagina, linhas);
    case VK_HOME: return 1;
    case VK_END: return linhas;
  }
  return 0;
}

int CQVGrid::LinhasVisiveis() const {
  if (m_hWnd == nullptr) return 0;
  CRect cliente;
  GetClientRect(&cliente);
  // One row is taken off for the headings: a client height of 200 shows 200 / 20 - 1 = 9 whole
  // rows.
  return std::max(cliente.Height() / kAlturaLinha - 1, 0);
}

// Counts from the current first column, so the horizontal page changes with the position when
// widths differ.
int CQVGrid::ColunasVisiveis() const {
  if (m_hWnd == nullptr) return 0;
  CRect cliente;
  GetClientRect(&cliente);
  int visiveis = 0;
  for (int coluna = m_nPrimeiraColuna; coluna <= GetNumeroColunas(); ++coluna) {
    if (GetRetanguloCelula(0, coluna).right > cliente.right) break;
    ++visiveis;
  }
  return visiveis;
}

int CQVGrid::UltimaPrimeiraLinha() const {
  // With 100 rows and 9 visible this is 92, and rows 92 to 100 fill the window. The floor of 1
  // covers an empty grid and one that fits whole.
  return std::max(GetNumeroLinhas() - LinhasVisiveis() + 1, 1);
}

int CQVGrid::UltimaPrimeiraColuna() const {
  if (m_hWnd == nullptr) return 1;
  CRect cliente;
  GetClientRect(&cliente);
  int largura = cliente.Width() - kLarguraCabecalhoLinha;
  int primeira = GetNumeroColunas();
  // Walks back from the last column while the previous one still fits beside those already taken.
  // With 200 pixels of room and widths 80, 90 and 100, columns 3 and 2 take 190 and column 1 does
  // not fit, so the answer is 2.
  while (primeira > 1 && GetColuna(primeira - 1).largura <= largura - GetColuna(primeira).largura) {
    largura -= GetColuna(primeira).largura;
    --primeira;
  }
  return std::max(primeira, 1);
}

void CQVGrid::RolaParaLinha(int primeira) { Rola(m_nPrimeiraLinha, primeira, UltimaPrimeiraLinha()); }

void CQVGrid::RolaParaColuna(int primeira) {
  Rola(m_nPrimeiraColuna, primeira, UltimaPrimeiraColuna());
}

// `primeira` refers to the member itself, so the assignment is the scroll. `ultima` must be at
// least 1 for the clamp, which both UltimaPrimeira functions ensure. An unchanged position skips
// the bar update and the repaint.
void CQVGrid::Rola(int& primeira, int pedida, int ultima) {
  pedida = std::clamp(pedida, 1, ultima);
  if (pedida == primeira) return;
  primeira = pedida;
  AtualizaBarras();
  Invalidate();
}

void CQVGrid::MostraLinha(int linha) {
  const int visiveis = std::max(LinhasVisiveis(), 1);
  if (linha < m_nPrimeiraLinha) RolaParaLinha(linha);
  // Scrolls just enough to make the row the last whole one: with first row 1 and 9 visible, row 12
  // moves the first row to 4, showing 4 to 12.
  if (linha >= m_nPrimeiraLinha + visiveis) RolaParaLinha(linha - visiveis + 1);
}

void CQVGrid::AtualizaBarras() {
  // The flag stops the WM_SIZE that SetScrollInfo can cause from entering the loop again through
  // OnSize.
  if (m_hWnd == nullptr || m_bAtualizandoBarras) return;
  m_bAtualizandoBarras = true;
  // Showing or hiding one bar changes the room of the other and sends WM_SIZE back here: a few
  // rounds, each from the client area the last one left, settle both.
  for (int volta = 0; volta < 3; ++volta) {
    CRect antes;
    GetClientRect(&antes);
    // Rows removed or a taller window can leave the first row too far down: going from 100 rows to
    // 20 with 9 visible brings 92 back to 12.
    m_nPrimeiraLinha = std::clamp(m_nPrimeiraLinha, 1, UltimaPrimeiraLinha());
    m_nPrimeiraColuna = std::clamp(m_nPrimeiraColuna, 1, UltimaPrimeiraColuna());
    DefineBarra(m_hWnd, SB_VERT, GetNumeroLinhas(), LinhasVisiveis(), m_nPrimeiraLinha);
    const int colunas = GetNumeroColunas();
    // The page is the number of columns visible at the far right end, not at the current position.
    // This makes the thumb's last position match UltimaPrimeiraColuna even when widths differ.
    DefineBarra(m_hWnd, SB_HORZ, colunas, colunas - UltimaPrimeiraColuna() + 1, m_nPrimeiraColuna);
    CRect depois;
    GetClientRect(&depois);
    // An unchanged client area means that no bar appeared or vanished in this round, so the values
    // just set hold.
    if (depois == antes) break;
  }
  m_bAtualizandoBarras = false;
}
