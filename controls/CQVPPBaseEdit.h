// The base of the module's code edits: the family's code edit (CBaseEditExDF) with its own cache
// and hub of servers (CPPBufferDados), so that every edit on a screen holds its own session and its
// own server objects, an optional input mask, and the three ways of opening the lookup: F4 (only
// when the edit has a lookup button), a double click (always) and command 5000 with notification 0
// (the lookup button). Everything else is the family's edit's.
//
// The buffer is owned by the control: created with it and finished (every server released) by the
// destructor or by Limpar; Finaliza leaves it to the derived control, which may still hold servers
// of the hub. One thread at a time: the window's.
#pragma once

#include "access/CPPBufferDados.h"
#include "platform/family/fendra/CBaseEditExDF.h"
#include "platform/family/fendra/CConsulta.h"
#include "platform/mfc/CString.h"

// The key that opens the lookup.
constexpr UINT VK_CONSULTA_EDIT = 0x73;  // F4

class CQVPPBaseEdit : public CBaseEditExDF {
  DECLARE_DYNAMIC(CQVPPBaseEdit)

 public:
  CQVPPBaseEdit();
  ~CQVPPBaseEdit() override;
  CQVPPBaseEdit(const CQVPPBaseEdit&) = delete;
  CQVPPBaseEdit& operator=(const CQVPPBaseEdit&) = delete;

  // The slots in the family's order; GetText stays CQVEditDF's and OnEnableBtnConsulta,
  // HabilitaInclusao and FazConsulta() CBaseEditExDF's.
  void SetText(const char* texto) override;
  void OnColar(CString texto) override;
  bool ValidaValor() override;
  void MandaMensagem() override = 0;
  CString GetStaticText() override = 0;
  bool Existe(CString* codigo) override = 0;
  // Pure, with a body that an entity control may call: the family's (which does nothing).
  void OnConsulta(CConsulta* consulta) override = 0;
  // A null dialog is replaced by a new one (template 9017, no parent); the family's FazConsulta
  // configures it through OnConsulta, shows it and deletes it.
  void FazConsulta(CConsulta* consulta) override;
  using CBaseEditExDF::FazConsulta;
  void Finaliza() override;
  void SetBitmaps(UINT normal, UINT desabilitado) override;
  // The session into the buffer first, then the family's Inicializa, whose result it returns.
  bool Inicializa(const char* empresa, unsigned short usuario, long sessao) override;

  CPPBufferDados* GetBufferDados() { return &m_BufferDados; }
  CString GetEmpresa() const { return m_BufferDados.GetEmpresa(); }
  unsigned short GetUsuario() const { return m_BufferDados.GetUsuario(); }
  long GetNumeroSessao() const { return m_BufferDados.GetNumeroSessao(); }

  // A non-empty mask turns its use on, an empty one off.
  void SetMascara(CString mascara);
  CString GetMascara() const { return m_strMascara; }
  void SetUsaMascara(bool usa) { m_bUsaMascara = usa; }
  bool GetUsaMascara() const { return m_bUsaMascara; }

  void SetStatic(UINT id) { CBaseEditExDF::SetStatic(id); }
  void SetStaticText() { CBaseEditExDF::SetStaticText(); }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // Releases every server of the buffer's hub and forgets the mask; the family's edit keeps its
  // session.
  void Limpar();

  void PreSubclassWindow() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // The lookup with the family's lookup flag set for its time.
  void ConsultaComFlag();

  CString m_strMascara;
  bool m_bUsaMascara = false;
  CPPBufferDados m_BufferDados;
};
