/*
 * Holds a number in an edit and keeps its text within a layout of sign, integer digits and
 * decimals. Typed characters and pasted text are tried on a copy of the text first; control
 * characters and keys go to the edit and are undone if the result does not fit. Once there is a
 * window its text is the value, and valor_ serves until then.
 */
#include "platform/family/fendra/CQVEditValor.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(CQVEditValor, CQVEditDF)

BEGIN_MESSAGE_MAP(CQVEditValor, CQVEditDF)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CQVEditValor::SetOpcaoEstendida(int opcao) {
  // Read before the option changes, because the separator depends on it: "12,50" read with ':' as
  // separator would stop at the comma and give 12.
  const double valor = GetValor();
  opcao_estendida_ = opcao;
  SetValor(valor);
}

void CQVEditValor::SetModo(int modo1, int modo2, int modo3) {
  modo_[0] = modo1;
  modo_[1] = modo2;
  modo_[2] = modo3;
}

void CQVEditValor::GetModo(int& modo1, int& modo2, int& modo3) const {
  modo1 = modo_[0];
  modo2 = modo_[1];
  modo3 = modo_[2];
}

void CQVEditValor::SetDigitosInteiros(int digitos) {
  const double valor = GetValor();
  digitos_inteiros_ = digitos;
  SetValor(valor);
}

void CQVEditValor::SetCasasDecimais(int casas) {
  // The value comes from the shown text, so decimals already rounded away do not return: 12.346
  // shown as 12,35 becomes 12,350 with three places.
  const double valor = GetValor();
  casas_decimais_ = casas;
  SetValor(valor);
}

void CQVEditValor::SetNegativos(bool permite) {
  const double valor = GetValor();
  negativos_ = permite;
  SetValor(valor);
}

void CQVEditValor::SetValor(double valor) {
  valor_ = valor < 0 && !negativos_ ? 0 : valor;
  Reescreve();
}

double CQVEditValor::GetValor() const {
  // Typing does not update valor_, so it is used just while there is no window. An empty text
  // reads as 0.
  if (m_hWnd == nullptr) return valor_;
  std::string texto(static_cast<const char*>(GetText()));
  for (char& c : texto) {
    if (c == Separador()) c = '.';
  }
  return std::strtod(texto.c_str(), nullptr);
}

// Unfinished texts such as "", "-" and "12," must pass, or the user could not type a number step
// by step. With 3 integer digits and 2 decimals, "123,45" fits while "1234" and "1,234" do not.
bool CQVEditValor::CabeNoLeiaute(const CString& texto) const {
  const char* c = texto;
  if (*c == '-') {
    if (!negativos_) return false;
    ++c;
  }
  int inteiros = 0;
  for (; std::isdigit(static_cast<unsigned char>(*c)); ++c) ++inteiros;
  if (inteiros > digitos_inteiros_) return false;
  if (*c == '\0') return true;
  if (*c != Separador() || casas_decimais_ == 0) return false;
  int decimais = 0;
  for (++c; std::isdigit(static_cast<unsigned char>(*c)); ++c) ++decimais;
  return *c == '\0' && decimais <= casas_decimais_;
}

void CQVEditValor::OnColar(CString texto) {
  // A paste that would not fit is refused whole, not cut.
  if (CabeNoLeiaute(TextoComSelecao(texto))) CQVEditDF::OnColar(texto);
}

void CQVEditValor::PreSubclassWindow() {
  CQVEditDF::PreSubclassWindow();
  Reescreve();
}

void CQVEditValor::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Control characters (Backspace, the clipboard's keys) are the edit's own, kept within the layout.
  if (nChar < 0x20) {
    DesfazForaDoLeiaute([&] { CQVEditDF::OnChar(nChar, nRepCnt, nFlags); });
    return;
  }
  if (CabeNoLeiaute(TextoComSelecao(CString(static_cast<char>(nChar))))) CQVEditDF::OnChar(nChar, nRepCnt, nFlags);
}

void CQVEditValor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Delete can break the layout too: with 3 integer digits, removing the comma of "123,45" leaves
  // five, and the text is put back.
  DesfazForaDoLeiaute([&] { CQVEditDF::OnKeyDown(nChar, nRepCnt, nFlags); });
}

template <class Edicao>
void CQVEditValor::DesfazForaDoLeiaute(Edicao edicao) {
  const CString antes = GetText();
  int inicio = 0;
  int fim = 0;
  GetSel(inicio, fim);
  edicao();
  if (CabeNoLeiaute(GetText())) return;
  SetText(antes);
  // Restored after SetText, which loses the selection.
  SetSel(inicio, fim);
}

char CQVEditValor::Separador() const { return opcao_estendida_ == OPCAO_ESTENDIDA_HORARIO ? ':' : ','; }

CString CQVEditValor::Formata(double valor) const {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.*f", casas_decimais_, valor);
  for (char* c = texto; *c != '\0'; ++c) {
    if (*c == '.') *c = Separador();
  }
  return CString(texto);
}

CString CQVEditValor::TextoComSelecao(const CString& inserido) const {
  int inicio = 0;
  int fim = 0;
  GetSel(inicio, fim);
  const CString texto = GetText();
  // Replacing the first two characters of "12,5" with "7" gives "7,5"; with nothing selected the
  // text goes in at the caret.
  return texto.Left(inicio) + inserido + texto.Mid(fim);
}

void CQVEditValor::Reescreve() {
  // Without a window nothing is written; PreSubclassWindow calls this again to show the stored
  // value.
  if (m_hWnd != nullptr) SetText(Formata(valor_));
}
