// The drop-down list of the company's factory calendars, as the calendar server QVPP_Calendario
// gives them: item i shows the name of the i-th calendar in the server's order, and the screen
// selects and reads a calendar by its record pointer.
//
// The control owns one reference to its own calendar server, created through COM and initialised
// with the session by Inicializa (released by the next Inicializa and by the destructor). The list
// is loaded by Inicializa only when the control already has its window: a screen subclasses the
// combo box first, then initialises it (subclassing alone loads nothing). Every failed server call is reported through QVTrataErro2
// (module 1708) and the control goes on with what it has: no server, no call; a failed look-up or read, an
// empty list. One thread at a time: the window's.
#pragma once

#include <vector>

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CString.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"

class CComboCalendarioProducao : public CComboBox {
  DECLARE_DYNAMIC(CComboCalendarioProducao)

 public:
  CComboCalendarioProducao();
  ~CComboCalendarioProducao() override;
  CComboCalendarioProducao(const CComboCalendarioProducao&) = delete;
  CComboCalendarioProducao& operator=(const CComboCalendarioProducao&) = delete;

  void Inicializa(CString empresa, unsigned short usuario, long sessao);
  // The record pointer of the selected calendar; 0 when nothing is selected.
  unsigned long GetPosicao() const;
  // Selects the first calendar with that pointer; without one the selection is cleared.
  void SetPosicao(unsigned long ponteiro);

 private:
  void Limpar();
  // The calendar server of the session; none when its creation failed.
  void CriaServidor(unsigned short usuario, long sessao);
  void Refresh();
  void Relata(HRESULT hr, int32_t identificador, int32_t linha) const;

  CString m_Empresa;
  IQVPP_Calendario* m_pCalendario = nullptr;
  std::vector<_REG_PP_CALENDARIOPS> m_Calendarios;  // item i of the list is record i
};
