// The order grid of the multiple-order selection dialog: one row per production order, eighteen
// columns. The grid holds no data: row i shows element i of seven parallel lists that its owner
// fills, hands over (SetListas) and keeps alive while the grid shows them; after changing their
// length the owner calls Atualiza. A row whose data index lies outside the lists shows empty cells.
//
// The owner creates the grid, attaches it to a custom control of its dialog (window class "GXWND")
// and calls OnInitialUpdate. Line selections go to the parent, a COndrelDialog, through its
// OnLinhaSelecionadaGrid hooks with the grid's control identifier. A layout the user changed (a
// column moved or resized) is saved under the grid id "Ondrel_CPPGridOP" when the window is
// destroyed, and put back when a grid opens.
//
// The member order is fixed: the screens that load the library derive from it. One thread: the
// window's.
#pragma once

#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosTipoOP.h"
#include "model/T_Lista.h"
#include "platform/family/fendra/CQVBrowserWnd.h"

class CPPGridOP : public CQVBrowserWnd {
  DECLARE_DYNAMIC(CPPGridOP)

 public:
  static constexpr int kNumeroColunas = 18;

  CPPGridOP();

  void SetListas(T_Lista<CPPDadosOP>* ops, T_Lista<CPPDadosInfoProdServ>* produtos,
                 T_Lista<CPPDadosTipoOP>* tipos, T_Lista<CPPDadosFluxo>* fluxos,
                 T_Lista<CPPDadosColecao>* colecoes, T_Lista<CPPDadosFilial>* filiais,
                 T_Lista<CPPDadosPlanoDF>* contas);
  // No rows, a reset grid, then one row per order of the list.
  void Atualiza();

  void OnInitialUpdate() override;

 protected:
  bool GetDescricaoColuna(int indice, QVGridColuna& coluna) override;
  BOOL OnLoadCellStyle(int linha, int coluna, CQVGridEstilo& estilo) override;
  void OnLinhaSelecionada(int linha) override;
  void OnLinhasSelecionadas(bool selecionado, CDWordArray* linhas) override;

  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  // The text of logical column `coluna` for element `dado` of the lists; empty outside them.
  CString TextoDaCelula(int coluna, int dado) const;
  bool DadoNasListas(int dado) const;

  T_Lista<CPPDadosOP>* m_pListaOP = nullptr;
  T_Lista<CPPDadosInfoProdServ>* m_pListaInfoProdServ = nullptr;
  T_Lista<CPPDadosTipoOP>* m_pListaTipoOP = nullptr;
  T_Lista<CPPDadosFluxo>* m_pListaFluxo = nullptr;
  T_Lista<CPPDadosColecao>* m_pListaColecao = nullptr;
  T_Lista<CPPDadosFilial>* m_pListaFilial = nullptr;
  T_Lista<CPPDadosPlanoDF>* m_pListaPlanoDF = nullptr;
  int m_nTipoSelecao = 1;
};
