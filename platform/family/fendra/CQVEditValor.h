// The family's value edit: a CQVEditDF that holds a number laid out by its screen, with at most a
// number of integer digits, a number of decimals after the decimal comma, and a minus sign only
// when negative values are allowed. Typing and pasting stay within that layout: a character or a
// pasted text that would leave it is refused (the text stays as it was) and nothing else happens.
// Backspace and Delete are the edit's own unless they would leave it (removing the comma between
// too many digits): then the text and the selection stay as they were.
//
// Extended option 12 is the hour format: hours and minutes are separated by ':' in place of the
// comma. The mode triple is the screen's and is kept as given. A change of layout writes the value
// again in the new layout; the value is kept while the control has no window and written to it
// when a screen subclasses it.
// Not kept (no screen of this system uses them): the other extended options and what its modes change in the display,
// thousands separators, alignment and the colours of a negative value.
#pragma once

#include "platform/family/fendra/CQVEditDF.h"

// The extended option of the hour format.
constexpr int OPCAO_ESTENDIDA_HORARIO = 12;

class CQVEditValor : public CQVEditDF {
  DECLARE_DYNAMIC(CQVEditValor)

 public:
  void SetOpcaoEstendida(int opcao);
  int GetOpcaoEstendida() const { return opcao_estendida_; }
  void SetModo(int modo1, int modo2, int modo3);
  void GetModo(int& modo1, int& modo2, int& modo3) const;
  void SetDigitosInteiros(int digitos);
  int GetDigitosInteiros() const { return digitos_inteiros_; }
  void SetCasasDecimais(int casas);
  int GetCasasDecimais() const { return casas_decimais_; }
  void SetNegativos(bool permite);
  bool GetNegativos() const { return negativos_; }

  // Rounded to the decimals; a negative value without negatives allowed is 0.
  void SetValor(double valor);
  // The text read as a number (0 when empty), or the kept value without a window.
  double GetValor() const;

  // Whether the text fits the layout (an empty text and a lone sign do).
  bool CabeNoLeiaute(const CString& texto) const;

  void OnColar(CString texto) override;

 protected:
  void PreSubclassWindow() override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  char Separador() const;
  CString Formata(double valor) const;
  // The text as it would be with the selection replaced.
  CString TextoComSelecao(const CString& inserido) const;
  void Reescreve();
  // Runs the edit's own handling of a key and undoes it when the text leaves the layout.
  template <class Edicao>
  void DesfazForaDoLeiaute(Edicao edicao);

  int opcao_estendida_ = 0;
  int modo_[3] = {0, 0, 0};
  int digitos_inteiros_ = 9;
  int casas_decimais_ = 0;
  bool negativos_ = false;
  double valor_ = 0;
};
