// The family's base of code edits: an edit (CQVEditDF) that names one record by its code, with a
// lookup button beside it, the description of the record in a static of the screen, and the check
// of the code when the user leaves the edit.
//
// The derived control says what a code means through the pure operations: Existe (does the text
// name a record; the control positions on it), MandaMensagem (tell the user it does not),
// GetStaticText (the record's description) and OnConsulta (configure and run a lookup dialog).
// The base keeps the value state: 0 while the text names a record, 3 while it does not.
//
// Leaving the edit (WM_KILLFOCUS) for another control of the screen checks the text, except while
// the focus moves because of a lookup (during FazConsulta, while the lookup flag is set, or to the
// edit's own buttons) or while the edit handles a message sent from another thread (InSendMessage);
// the focus leaving the screen (closing it, another window) is not checked. A non-empty text that Existe refuses gives
// MandaMensagem, state 3 and the focus back to the edit; the focus is given back by a posted
// message, since a window may not move the focus while it is losing it. A known text gives state 0
// and the description; an empty text state 3 and an empty description.
//
// The lookup button is a "Button" window created beside the edit, to its right, as the edit's
// sibling, when the screen subclasses the edit; a click sends WM_COMMAND 5000 (notification 0,
// lParam the button's window) to the edit. EnableConsultaMultipla adds a second button to the
// right of the first, sending the same command with its own window as lParam: OnCommand tells them
// apart and calls the multiple lookup's callback for the second. The buttons are destroyed with the
// edit's window. The click reaches the edit through the screen's framework window (the button's
// notification is reflected to the button's object), so the edit must sit on a framework window.
//
// Inicializa keeps the session (company, user, session number) for the derived control, which
// passes it to its lookup; Finaliza forgets it.
// Not kept: the button's images (SetBitmaps records the two ids), colours of an invalid value.
#pragma once

#include "platform/family/fendra/CQVEditDF.h"
#include "platform/mfc/CButton.h"

class CConsulta;
class CBaseEditExDF;

// The command of both buttons.
constexpr UINT ID_CONSULTA_EDIT = 5000;
// Value states.
constexpr int ESTADO_VALOR_VALIDO = 0;
constexpr int ESTADO_VALOR_INVALIDO = 3;

// A button beside an edit whose click is sent to the edit as WM_COMMAND 5000.
class CBotaoConsultaDF : public CButton {
  DECLARE_DYNAMIC(CBotaoConsultaDF)

 public:
  // Creates the button at the given rectangle of the edit's parent; false when it cannot.
  bool CriaAoLado(CWnd* edit, const RECT& area, const char* texto);

 protected:
  void OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* edit_ = nullptr;
};

class CBaseEditExDF : public CQVEditDF {
  DECLARE_DYNAMIC(CBaseEditExDF)

 public:
  // The multiple lookup's callback: the edit and the value given to EnableConsultaMultipla.
  using ConsultaMultipla = long (*)(CBaseEditExDF* edit, long contexto);

  CBaseEditExDF();
  ~CBaseEditExDF() override;

  // Virtual slots, in this order after CQVEditDF's (SetText overrides its slot).
  void SetText(const char* texto) override;
  // Checks the text as leaving the edit does (without moving the focus); true when it is valid.
  virtual bool ValidaValor();
  virtual void MandaMensagem() = 0;
  virtual CString GetStaticText() = 0;
  virtual bool Existe(CString* codigo) = 0;
  // Configures and runs the lookup dialog (FazConsulta of the dialog). The body does nothing.
  virtual void OnConsulta(CConsulta* consulta) = 0;
  // Follows the edit's enabled state with the lookup button.
  virtual void OnEnableBtnConsulta();
  virtual void HabilitaInclusao(int habilita);
  // Calls OnConsulta with the dialog and deletes it; a null dialog does nothing.
  virtual void FazConsulta(CConsulta* consulta);
  // A new lookup dialog (no parent, template 9017) handed to FazConsulta(CConsulta*).
  virtual void FazConsulta();
  virtual void Finaliza();
  virtual void SetBitmaps(UINT normal, UINT desabilitado);
  virtual bool Inicializa(const char* empresa, unsigned short usuario, long sessao);

  void EnableConsultaMultipla(ConsultaMultipla callback, long contexto);
  // With false, no lookup button is created (or the one there is destroyed).
  void SetUsaBtnConsulta(bool usa);
  CButton* GetBtnConsulta();
  CButton* GetBtnConsultaMultipla();

  int GetEstadoValor() const { return estado_valor_; }
  void SetEstadoValor(int estado) { estado_valor_ = estado; }
  unsigned char GetFlagConsulta() const { return flag_consulta_; }
  void SetFlagConsulta(unsigned char flag) { flag_consulta_ = flag; }
  int GetInclusao() const { return inclusao_; }
  const CString& GetTextoF6() const { return texto_f6_; }
  void SetTextoF6(const char* texto) { texto_f6_ = texto; }
  const CString& GetEmpresaDF() const { return empresa_; }
  unsigned short GetUsuarioDF() const { return usuario_; }
  long GetSessaoDF() const { return sessao_; }
  UINT GetBitmapNormal() const { return bitmap_normal_; }
  UINT GetBitmapDesabilitado() const { return bitmap_desabilitado_; }

  // Binds the static of the parent with that identifier; SetStaticText writes GetStaticText()
  // into it (nothing without a bound static).
  void SetStatic(UINT id);
  void SetStaticText();

  // Command 5000 with notification 0: from the multiple-lookup button its callback, from anywhere
  // else the lookup (FazConsulta()); every other command the default.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void PreSubclassWindow() override;
  // The edit's default handling of the key.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  void OnDestroy();
  void OnMove(int x, int y);
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
  LRESULT OnDevolveFoco(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Gives the focus back to the edit (its text selected) once the message being handled is done:
  // a window may not take the focus while it is losing it.
  void DevolveFoco();

  // The value state; 0 while the text names a record, 3 while it does not.
  int estado_valor_ = ESTADO_VALOR_INVALIDO;
  // Set (to 1) by a derived control while it opens a lookup: leaving the edit is not checked.
  unsigned char flag_consulta_ = 0;
  int inclusao_ = 0;
  CString texto_f6_;
  CString empresa_;
  unsigned short usuario_ = 0;
  long sessao_ = 0;

 private:
  void CriaBotoes();
  CBotaoConsultaDF* CriaBotao(int ordem, const char* texto);
  void PosicionaBotoes();
  // The rectangle, in the parent's coordinates, of the button at that place right of the edit.
  RECT AreaDoBotao(int ordem) const;
  void EscreveStatic(const char* texto);

  bool usa_btn_consulta_ = true;
  CBotaoConsultaDF* btn_consulta_ = nullptr;
  CBotaoConsultaDF* btn_multipla_ = nullptr;
  ConsultaMultipla consulta_multipla_ = nullptr;
  long contexto_multipla_ = 0;
  UINT id_static_ = 0;
  bool em_consulta_ = false;
  UINT bitmap_normal_ = 0;
  UINT bitmap_desabilitado_ = 0;
};
