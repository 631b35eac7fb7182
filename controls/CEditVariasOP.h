// The production-order edit of screens that take one order or several. Beside its lookup button a
// second one, the multiple lookup, opens the selection dialog (CEditVariasOPDlg), in which the user
// gathers orders one by one, sees them in the order grid, removes some and confirms.
//
// The control is in one of three states: empty (position 0, no keys), one order (its position,
// no keys, enabled) or several (two keys or more, the text "Várias", the edit and its lookup
// button disabled, the multiple lookup still at hand). With several, GetPosicao gives none and
// GetPonteiros the keys in the order of the dialog's list. SetPosicao always brings it back to
// one of the first two states.
//
// The dialog reads the orders through the control's product handler, which must stay initialised
// while it runs. The member order and the slots are fixed: the screens that load the library
// derive from it. One thread: the window's.
#pragma once

#include "controls/CEditOP.h"
#include "controls/COndrelDialog.h"
#include "controls/CPPGridOP.h"
#include "model/T_Lista.h"

class CEditVariasOP : public CEditOP {
  DECLARE_DYNAMIC(CEditVariasOP)

 public:
  CEditVariasOP();

  // Empties the key list, then positions as the order edit does.
  bool SetPosicao(unsigned long chave) override;
  using CEditOP::GetPosicao;
  // `chave` 0 and the record zeroed, then the order edit's answer; false with several orders.
  bool GetPosicao(unsigned long& chave, _REG_VARMO_OPPS* registro) override;

  // The keys of a multiple choice (empty with one order or none) into `ponteiros`, emptied first.
  void GetPonteiros(T_Lista<unsigned long>& ponteiros);

  // The multiple lookup's callback: the context is the control.
  static long OnSelecaoMultipla(CBaseEditExDF* edit, long contexto);

 protected:
  // Runs the selection dialog with the control's filter, product handler, session and keys; on OK
  // the control takes what was confirmed, on Cancel nothing changes.
  void FazConsultaVarios();
  // Command 5000 from the multiple-lookup button goes to its callback; every other command
  // (the lookup button's) as in every edit of the module.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Enables or disables the edit and its lookup button; the multiple lookup stays enabled.
  void UpdateEdit(bool habilita);

  T_Lista<unsigned long> m_lstChaves;
};

// The dialog "Seleção de Ordens de Produção" (template 1000 of this library): an order edit
// (1001) with its order's description (1005), "Adicionar" (1003) and "Remover" (1002), and the
// order grid (1000) over seven parallel lists, element i of each belonging to the i-th order.
//
// Adding reads the order, its product or service, order type, process flow, collection (when it
// has one), branch and customer or supplier account (when it has one) through the caller's
// product handler. A failed read is reported through QVTrataErro2 and the order is added with what
// was read, except a failed read of the order itself: it is reported and nothing is added, so that
// the list never holds an order without its key. An order already in the list, or no order at
// all, is refused with a message of the module's catalogue (1022, 1021).
//
// The filter and the product handler are the caller's and must outlive the dialog; the grid is
// the dialog's. The dialog lives for one choice. The member order is fixed (see above).
class CEditVariasOPDlg : public COndrelDialog {
  DECLARE_DYNAMIC(CEditVariasOPDlg)

 public:
  static constexpr UINT IDD = 1000;

  explicit CEditVariasOPDlg(CWnd* pParent = nullptr);
  ~CEditVariasOPDlg() override;
  CEditVariasOPDlg(const CEditVariasOPDlg&) = delete;
  CEditVariasOPDlg& operator=(const CEditVariasOPDlg&) = delete;

  void SetFiltro(_REG_VARMO_FILTROPS* filtro) { m_pFiltro = filtro; }
  _REG_VARMO_FILTROPS* GetFiltro() { return m_pFiltro; }
  void SetTrataProduto(CPPProdutoServico* produto) { m_pProdutoServico = produto; }
  CPPProdutoServico* GetTrataProduto() { return m_pProdutoServico; }

  // The list becomes these orders, read afresh, in this order.
  void SetChavesOP(T_Lista<unsigned long>& chaves);
  // The keys of the listed orders, in list order, into `chaves`, emptied first.
  void GetChavesOP(T_Lista<unsigned long>& chaves);

  BOOL OnInitDialog() override;

 protected:
  void OnSize(UINT nType, int cx, int cy);
  void OnBtnAdicionar();
  void OnBtnRemover();
  DECLARE_MESSAGE_MAP()

 private:
  void AdicionaNaLista(unsigned long chave);
  void RemoveDaLista(int indice);
  bool EstaNaLista(unsigned long chave) const;
  void EsvaziaListas();

  CEditOP m_EditOP;
  CPPGridOP* m_pGrid;
  T_Lista<CPPDadosOP> m_lstOP;
  T_Lista<CPPDadosInfoProdServ> m_lstInfoProdServ;
  T_Lista<CPPDadosTipoOP> m_lstTipoOP;
  T_Lista<CPPDadosFluxo> m_lstFluxo;
  T_Lista<CPPDadosColecao> m_lstColecao;
  T_Lista<CPPDadosFilial> m_lstFilial;
  T_Lista<CPPDadosPlanoDF> m_lstPlanoDF;
  _REG_VARMO_FILTROPS* m_pFiltro = nullptr;
  CPPProdutoServico* m_pProdutoServico = nullptr;
};
