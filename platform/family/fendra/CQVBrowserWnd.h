// The family's browser window: a CQVGrid that shows a list owned elsewhere. It reads the columns
// when shown (OnInitialUpdate) and, when the user may configure the grid, puts back the layout
// saved under the grid id; it fills the header row with the headings and the header column with
// the row numbers when they are shown, and notes when the user changed the layout (a moved or
// resized column), which its owner may save before the window goes (GetConfiguracaoAlterada).
// With the grid's own saving on (SetGravaConfiguracao(true)) it saves the layout itself when
// destroyed.
// One thread: the window's.
#pragma once

#include "platform/family/fendra/CQVGrid.h"

class CQVBrowserWnd : public CQVGrid {
  DECLARE_DYNAMIC(CQVBrowserWnd)

 public:
  // Reads the columns (and the saved layout) after the derived class set the grid's settings; the
  // grid has no rows.
  virtual void OnInitialUpdate();
  bool GetConfiguracaoAlterada() const { return m_bConfiguracaoAlterada; }

 protected:
  // Headings in row 0, row numbers (when shown) in column 0: TRUE for those cells.
  BOOL OnLoadCellStyle(int linha, int coluna, CQVGridEstilo& estilo) override;
  void OnColunaMovida(int de, int para) override;
  void OnColunaRedimensionada(int coluna) override;

  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  bool m_bConfiguracaoAlterada = false;
};
