#include "platform/family/fendra/CQVGrid.h"

#include <algorithm>
#include <string>

#include "platform/mfc/CDC.h"
#include "platform/win32/gdi.h"
#include "platform/win32/registry.h"

IMPLEMENT_DYNAMIC(CQVGrid, CWnd)

BEGIN_MESSAGE_MAP(CQVGrid, CWnd)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

constexpr char kChaveGrids[] = "Software\\QV Rivovoda\\Fendra\\Grids\\";
constexpr UINT kFormatoAlinhamento[] = {DT_LEFT, DT_CENTER, DT_RIGHT};

// Double clicks reach the grid, so the class asks for them; any module's dialog may name it.
void RegistraClasse() {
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
  return RegSetValueExA(chave, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(texto.c_str()),
                        static_cast<DWORD>(texto.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

CQVGrid::CQVGrid() { RegistraClasse(); }

void CQVGrid::CarregaColunas() {
  m_colunas.clear();
  m_ordem.clear();
  for (int indice = 0; indice < m_nColunas; ++indice) {
    QVGridColuna coluna;
    if (!GetDescricaoColuna(indice, coluna)) break;
    m_colunas.push_back(coluna);
    m_ordem.push_back(indice);
  }
}

void CQVGrid::SetNumeroLinhas(int linhas) {
  m_linhaParaDado.resize(std::max(linhas, 0));
  for (size_t i = 0; i < m_linhaParaDado.size(); ++i) m_linhaParaDado[i] = static_cast<int>(i);
  std::erase_if(m_selecionadas, [linhas](int linha) { return linha > linhas; });
  if (m_nLinhaAtual > linhas) m_nLinhaAtual = 0;
  if (m_hWnd != nullptr) Invalidate();
}

void CQVGrid::Reset(bool bRedesenha) {
  m_selecionadas.clear();
  m_nLinhaAtual = 0;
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
  CQVGridEstilo estilo;
  OnLoadCellStyle(linha, coluna, estilo);
  return estilo.valor;
}

CRect CQVGrid::GetRetanguloCelula(int linha, int coluna) const {
  int esquerda = 0;
  int largura = kLarguraCabecalhoLinha;
  for (int c = 1; c <= coluna; ++c) {
    esquerda += largura;
    largura = GetColuna(c).largura;
  }
  const int topo = linha * kAlturaLinha;
  return CRect(esquerda, topo, esquerda + largura, topo + kAlturaLinha);
}

void CQVGrid::GetLinhasSelecionadas(CDWordArray& linhas) const {
  linhas.RemoveAll();
  for (int linha : m_selecionadas) linhas.Add(static_cast<DWORD>(linha));
}

void CQVGrid::MoveColuna(int de, int para) {
  const int indice = m_ordem[de - 1];
  m_ordem.erase(m_ordem.begin() + (de - 1));
  m_ordem.insert(m_ordem.begin() + (para - 1), indice);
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
  for (int indice : m_ordem) larguras.push_back(m_colunas[indice].largura);
  const bool gravou = GravaTexto(chave, "Ordem", ListaSeparada(m_ordem)) &&
                      GravaTexto(chave, "Larguras", ListaSeparada(larguras));
  RegCloseKey(chave);
  return gravou;
}

bool CQVGrid::GetDescricaoColuna(int, QVGridColuna&) { return false; }

BOOL CQVGrid::OnLoadCellStyle(int, int, CQVGridEstilo&) { return FALSE; }

void CQVGrid::OnLinhaSelecionada(int) {}

void CQVGrid::OnLinhasSelecionadas(bool, CDWordArray*) {}

void CQVGrid::OnColunaMovida(int, int) {}

LRESULT CQVGrid::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS | DLGC_WANTARROWS; }

void CQVGrid::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  const int linha = LinhaEm(point.y);
  const int coluna = ColunaEm(point.x);
  if (linha == 0 && coluna >= 1 && m_bMoveColunas) {
    m_nColunaArrastada = coluna;
    SetCapture(m_hWnd);
    return;
  }
  if (linha >= 1) ClicaLinha(linha, nFlags);
}

void CQVGrid::OnLButtonUp(UINT, CPoint point) {
  if (m_nColunaArrastada == 0) return;
  const int de = m_nColunaArrastada;
  m_nColunaArrastada = 0;
  ReleaseCapture();
  int para = ColunaEm(point.x);
  if (para < 0) para = GetNumeroColunas();
  if (para == 0) para = 1;
  if (para == de) return;
  MoveColuna(de, para);
  OnColunaMovida(de, para);
}

void CQVGrid::OnLButtonDblClk(UINT, CPoint point) {
  const int linha = LinhaEm(point.y);
  if (linha < 1) return;
  m_nLinhaAtual = linha;
  OnLinhaSelecionada(linha);
}

void CQVGrid::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_RETURN && m_nLinhaAtual >= 1) OnLinhaSelecionada(m_nLinhaAtual);
}

// Each cell that the window shows, with its text aligned as its column says; the heading row and
// the row headers on the face colour, the selected rows highlighted.
void CQVGrid::OnPaint() {
  CPaintDC dc(this);
  CRect cliente;
  GetClientRect(&cliente);
  dc.FillSolidRect(&cliente, GetSysColor(COLOR_WINDOW));
  dc.SetBkMode(TRANSPARENT);
  for (int linha = 0; linha <= GetNumeroLinhas(); ++linha) {
    const bool selecionada = m_selecionadas.count(linha) != 0;
    for (int coluna = 0; coluna <= GetNumeroColunas(); ++coluna) {
      CRect celula = GetRetanguloCelula(linha, coluna);
      CRect visivel;
      if (!visivel.IntersectRect(&celula, &cliente)) continue;
      const bool cabecalho = linha == 0 || coluna == 0;
      if (cabecalho || selecionada) {
        dc.FillSolidRect(&celula, GetSysColor(cabecalho ? COLOR_BTNFACE : COLOR_HIGHLIGHT));
      }
      dc.SetTextColor(GetSysColor(selecionada && !cabecalho ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      const int alinhamento = coluna == 0 ? 0 : GetColuna(coluna).alinhamento;
      dc.DrawText(GetValorCelula(linha, coluna), &celula,
                  kFormatoAlinhamento[alinhamento] | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
}

int CQVGrid::ColunaEm(int x) const {
  if (x < kLarguraCabecalhoLinha) return 0;
  int direita = kLarguraCabecalhoLinha;
  for (int coluna = 1; coluna <= GetNumeroColunas(); ++coluna) {
    direita += GetColuna(coluna).largura;
    if (x < direita) return coluna;
  }
  return -1;
}

int CQVGrid::LinhaEm(int y) const {
  const int linha = y / kAlturaLinha;
  return linha <= GetNumeroLinhas() ? linha : -1;
}

void CQVGrid::ClicaLinha(int linha, UINT nFlags) {
  const bool varias = m_nTipoSelecao == kTipoSelecaoVariasLinhas;
  CDWordArray alteradas;
  bool selecionado = true;
  if (varias && (nFlags & MK_CONTROL)) {
    selecionado = m_selecionadas.insert(linha).second;
    if (!selecionado) m_selecionadas.erase(linha);
    alteradas.Add(static_cast<DWORD>(linha));
    m_nLinhaAtual = linha;
  } else if (varias && (nFlags & MK_SHIFT) && m_nLinhaAtual >= 1) {
    m_selecionadas.clear();
    for (int l = std::min(linha, m_nLinhaAtual); l <= std::max(linha, m_nLinhaAtual); ++l) {
      m_selecionadas.insert(l);
      alteradas.Add(static_cast<DWORD>(l));
    }
  } else {
    m_selecionadas = {linha};
    alteradas.Add(static_cast<DWORD>(linha));
    m_nLinhaAtual = linha;
  }
  Invalidate();
  OnLinhasSelecionadas(selecionado, &alteradas);
}
