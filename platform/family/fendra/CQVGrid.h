// The family's grid over a window of the class "GXWND" (a custom control of a dialog template,
// which the owner subclasses). The grid holds no data: it asks its derived class for each column's
// description (GetDescricaoColuna) and for each cell (OnLoadCellStyle) whenever a cell is read or
// painted. Row 0 holds the headings and column 0 the row headers; data rows are 1..GetNumeroLinhas()
// and data columns 1..GetNumeroColunas() in display order. Each row maps to an index of the owner's
// data (GetIndiceDado); without sorting the map stays the row order.
//
// The headings and the row headers stay in place; the rows and columns past the window are
// reached by scrolling, a whole row or column at a time: the window's scroll bars appear when
// its content does not fit, the wheel scrolls three rows a notch, Left and Right a column.
// Up, Down, PgUp, PgDn, Home and End move the current row, select it alone and scroll it into
// view; with Shift (selection type 1) they select from the anchor to it, as Shift+click does.
// The user clicks a row to select it alone; with the selection type 1 (several lines) Ctrl+click
// toggles a row and Shift+click selects the range from the anchor (the last row clicked without
// Shift); each of these reaches OnLinhasSelecionadas. A double click, or Enter on the current row,
// reaches OnLinhaSelecionada.
// When the user may configure the grid, dragging a heading onto another column moves the column
// there (when columns may be moved), and dragging a heading's right edge resizes its column (when
// they may be resized); the cells follow their heading, since the derived class finds a column's
// content by its heading (GetIndiceColuna). The layout is saved under the grid id and read back.
//
// The window paints the cells it shows (their texts in the display list). Kept of the family's grid
// library: what the module's grids use above. Not kept: sorting, editing cells, cell styles beyond
// the text, the current cell (there is a current row), smooth scrolling by pixels.
// One thread: the window's.
#pragma once

#include <set>
#include <vector>

#include "platform/mfc/CArray.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

// The grid's window class, registered by the first grid object constructed.
constexpr char kClasseGrid[] = "GXWND";

// One column: heading, alignment (0 left, 1 centre, 2 right), width in pixels, the library's kind
// code and three fields the module always fills with 10, 0 and 1.
struct QVGridColuna {
  CString titulo;
  int alinhamento = 0;
  int largura = 0;
  int tipo = 0;
  int tamanho = 0;
  int casasDecimais = 0;
  int visivel = 0;
};

// What OnLoadCellStyle fills for a cell.
struct CQVGridEstilo {
  CString valor;
};

class CQVGrid : public CWnd {
  DECLARE_DYNAMIC(CQVGrid)

 public:
  static constexpr int kTipoSelecaoUmaLinha = 0;
  static constexpr int kTipoSelecaoVariasLinhas = 1;
  static constexpr int kAlturaLinha = 20;
  static constexpr int kLarguraCabecalhoLinha = 30;
  // How near a heading's right edge a press takes the edge, and the narrowest column it leaves.
  static constexpr int kMargemBorda = 3;
  static constexpr int kLarguraMinima = 10;
  static constexpr int kLinhasPorEntalhe = 3;

  CQVGrid();

  // Settings, read when the grid is shown (CQVBrowserWnd::OnInitialUpdate).
  void SetTipoSelecao(int tipo) { m_nTipoSelecao = tipo; }
  void SetPermiteMoverColunas(bool permite) { m_bMoveColunas = permite; }
  void SetPermiteRedimensionarColunas(bool permite) { m_bRedimensionaColunas = permite; }
  void SetGravaConfiguracao(bool grava) { m_bGravaConfiguracao = grava; }
  void SetPermiteOrdenar(bool permite) { m_bOrdena = permite; }
  void SetMostraNumeroLinhas(int mostra) { m_nMostraNumeroLinhas = mostra; }
  void SetPermiteConfigurar(bool permite) { m_bConfiguravel = permite; }
  void SetIdGrid(const char* id) { m_strIdGrid = id; }
  void SetNumeroColunas(int colunas) { m_nColunas = colunas; }
  const CString& GetIdGrid() const { return m_strIdGrid; }

  // Reads the description of every column, in logical order, and shows them in that order.
  void CarregaColunas();
  int GetNumeroColunas() const { return static_cast<int>(m_ordem.size()); }
  // The rows are 1..linhas, mapped to the data indexes 0..linhas-1.
  void SetNumeroLinhas(int linhas);
  int GetNumeroLinhas() const { return static_cast<int>(m_linhaParaDado.size()); }
  // Clears the selection and the current row and repaints when asked.
  void Reset(bool bRedesenha);

  // The data index of a row; -1 for the header row and rows outside the grid.
  int GetIndiceDado(int linha) const;
  // The logical index of the column with this heading; -1 when none has it.
  int GetIndiceColuna(const CString& titulo) const;
  // The heading of a display column (1..GetNumeroColunas()); empty outside.
  CString GetTituloColuna(int coluna) const;
  // The description of a display column (1..GetNumeroColunas()).
  const QVGridColuna& GetColuna(int coluna) const { return m_colunas[m_ordem[coluna - 1]]; }
  // The text of a cell as OnLoadCellStyle gives it.
  CString GetValorCelula(int linha, int coluna);
  // A cell's rectangle in the grid's client coordinates, as scrolled: a row scrolled out lies
  // above the headings or below the window, a column left of the row headers or past the window.
  CRect GetRetanguloCelula(int linha, int coluna) const;
  // The first data row and the first data column the window shows.
  int GetPrimeiraLinha() const { return m_nPrimeiraLinha; }
  int GetPrimeiraColuna() const { return m_nPrimeiraColuna; }

  // The selected rows in ascending order.
  void GetLinhasSelecionadas(CDWordArray& linhas) const;
  int GetLinhaAtual() const { return m_nLinhaAtual; }
  // Moves the display column `de` to the place `para` (both 1..GetNumeroColunas()).
  void MoveColuna(int de, int para);
  // The width of a display column, kLarguraMinima at least.
  void SetLarguraColuna(int coluna, int largura);

  // Writes the column order (logical indexes) and widths under the grid id in the user's
  // settings: HKEY_CURRENT_USER "Software\QV Rivovoda\Fendra\Grids\<id>", values "Ordem" and
  // "Larguras" ("2,0,1" and the like). False when the key cannot be written.
  bool GravaGridNoRegistry() const;
  // Puts back the layout saved under the grid id over the columns read (CarregaColunas). A layout
  // that does not fit them (another number of columns, an order that is not one of each, a width
  // below kLarguraMinima) is left aside whole. False when none was put back.
  bool LeGridDoRegistry();

 protected:
  // The description of logical column `indice`; false when there is none.
  virtual bool GetDescricaoColuna(int indice, QVGridColuna& coluna);
  // Fills the cell's style; TRUE when the cell was handled.
  virtual BOOL OnLoadCellStyle(int linha, int coluna, CQVGridEstilo& estilo);
  // A row chosen by a double click or Enter.
  virtual void OnLinhaSelecionada(int linha);
  // The rows whose selection a click changed, and whether they are now selected.
  virtual void OnLinhasSelecionadas(bool selecionado, CDWordArray* linhas);
  // A column the user moved.
  virtual void OnColunaMovida(int de, int para);
  // A column whose width the user changed.
  virtual void OnColunaRedimensionada(int coluna);

  bool GravaConfiguracao() const { return m_bGravaConfiguracao; }
  bool MostraNumeroLinhas() const { return m_nMostraNumeroLinhas != 0; }
  bool PermiteConfigurar() const { return m_bConfiguravel; }

  LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  // The display column under x (0 for the row headers, -1 past the last column).
  int ColunaEm(int x) const;
  // The row under y (0 for the headings, -1 past the last row).
  int LinhaEm(int y) const;
  // The display column whose heading's right edge is within kMargemBorda of x; 0 for none.
  int BordaEm(int x) const;
  void ClicaLinha(int linha, UINT nFlags);
  // Makes `linha` the current row, selects it alone or (estende) from the anchor to it, scrolls
  // it into view and tells OnLinhasSelecionadas.
  void SelecionaAte(int linha, bool estende);
  // The row a navigation key leads to from the current one; 0 for another key or no rows.
  int LinhaDaTecla(UINT tecla) const;
  void FinalizaRedimensionamento(int x);

  // Rows and columns the window shows whole, and the last first row and column that scrolling
  // reaches (the one that shows the last row or column).
  int LinhasVisiveis() const;
  int ColunasVisiveis() const;
  int UltimaPrimeiraLinha() const;
  int UltimaPrimeiraColuna() const;
  void RolaParaLinha(int primeira);
  void RolaParaColuna(int primeira);
  // Makes `primeira` (a first row or column) `pedida`, kept within 1..ultima.
  void Rola(int& primeira, int pedida, int ultima);
  void MostraLinha(int linha);
  // The scroll bars after a change of the window's size, of the rows or of the columns.
  void AtualizaBarras();

  int m_nTipoSelecao = kTipoSelecaoUmaLinha;
  bool m_bMoveColunas = false;
  bool m_bRedimensionaColunas = false;
  bool m_bGravaConfiguracao = false;
  bool m_bOrdena = false;
  int m_nMostraNumeroLinhas = 1;
  bool m_bConfiguravel = false;
  CString m_strIdGrid;
  int m_nColunas = 0;

  std::vector<QVGridColuna> m_colunas;
  std::vector<int> m_ordem;
  std::vector<int> m_linhaParaDado;
  std::set<int> m_selecionadas;
  int m_nLinhaAtual = 0;
  int m_nLinhaAncora = 0;
  int m_nPrimeiraLinha = 1;
  int m_nPrimeiraColuna = 1;
  int m_nColunaArrastada = 0;
  int m_nColunaRedimensionada = 0;
  int m_nLarguraAntes = 0;
  bool m_bAtualizandoBarras = false;
};
