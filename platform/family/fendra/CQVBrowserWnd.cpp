/*
 * Loads the grid's columns first and the user's saved layout over them, then starts with no rows;
 * afterwards it supplies the heading and row-number cells and records layout changes.
 */
#include "platform/family/fendra/CQVBrowserWnd.h"

IMPLEMENT_DYNAMIC(CQVBrowserWnd, CQVGrid)

BEGIN_MESSAGE_MAP(CQVBrowserWnd, CQVGrid)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CQVBrowserWnd::OnInitialUpdate() {
  CarregaColunas();
  // A layout the user may not change is not the user's to keep either.
  if (PermiteConfigurar()) LeGridDoRegistry();
  SetNumeroLinhas(0);
  Reset(true);
}

BOOL CQVBrowserWnd::OnLoadCellStyle(int linha, int coluna, CQVGridEstilo& estilo) {
  if (linha == 0) {
    estilo.valor = GetTituloColuna(coluna);
    return TRUE;
  }
  if (coluna != 0) return FALSE;
  // With numbers hidden the cell still counts as handled, its text left untouched.
  if (MostraNumeroLinhas()) estilo.valor.Format("%d", linha);
  return TRUE;
}

void CQVBrowserWnd::OnColunaMovida(int, int) { m_bConfiguracaoAlterada = true; }

void CQVBrowserWnd::OnColunaRedimensionada(int) { m_bConfiguracaoAlterada = true; }

void CQVBrowserWnd::OnDestroy() {
  if (GravaConfiguracao()) GravaGridNoRegistry();
  CWnd::OnDestroy();
}
