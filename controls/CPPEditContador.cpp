/*
 * Lays out a numeric edit for the unit of one counter. AtualizaLeiaute resets the control and
 * picks the product or service path by the counter's kind; both paths meet in AplicaUnidade, which
 * calls the reader it is given and applies what was read. The readers go through the member
 * buffer, whose session Inicializa starts. The static with the unit's code is written by
 * identifier, independently of the object that subclasses it.
 */
#include "controls/CPPEditContador.h"

#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/dialog.h"

IMPLEMENT_DYNAMIC(CPPEditContador, CQVEditValor)

namespace {

// The kinds of a counter's unit.
constexpr unsigned char kUnidadeProduto = 'P';
constexpr unsigned char kUnidadeServico = 'S';
// Integer digits of a counter that gives none.
constexpr int kDigitosPadrao = 9;

}  // namespace

CPPEditContador::CPPEditContador() = default;

CPPEditContador::~CPPEditContador() { delete m_pStatic; }

long CPPEditContador::Inicializa(CString empresa, unsigned short usuario, long sessao) {
  m_BufferDados.Finaliza();
  m_BufferDados.Inicializa(empresa, usuario, static_cast<int32_t>(sessao));
  Zerar();
  return 0;
}

void CPPEditContador::SetStatic(unsigned int id) {
  if (m_pStatic != nullptr) {
    // The old wrapper gives its window back before it is deleted, but only while that window still
    // exists.
    if (::IsWindow(m_pStatic->m_hWnd)) m_pStatic->DesfazSubclasse();
    delete m_pStatic;
    m_pStatic = nullptr;
  }
  // Stored ahead of the early returns: EscreveStatic writes by identifier, so the text still shows
  // when no wrapper was made.
  m_nIdStatic = id;
  CWnd* pai = GetParent();
  if (id == 0 || pai == nullptr) return;
  HWND item = ::GetDlgItem(pai->m_hWnd, static_cast<int>(id));
  if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr) return;
  m_pStatic = new CQVStatic;
  m_pStatic->SubclassDlgItem(id, pai);
}

void CPPEditContador::Zerar() {
  LeiauteSemUnidade(kDigitosPadrao);
  SetValor(0);
  EscreveStatic("");
}

long CPPEditContador::AtualizaLeiaute(CPPDadosAtualizacaoContador contador) {
  Zerar();
  switch (contador.GetUnidadeProdutoServico()) {
    case kUnidadeProduto:
      return AtualizaParaProduto(&contador);
    case kUnidadeServico:
      return AtualizaParaServico(&contador);
    default:
      QVTrataErro2(E_FAIL, 343757, 24, m_BufferDados.GetEmpresa(), "PPEditContador", 84, "Jun 18 2010 15:09:44");
      return 0;
  }
}

long CPPEditContador::AtualizaParaProduto(CPPDadosAtualizacaoContador* contador) {
  CPPDadosUnMedida unidade;
  return AplicaUnidade(*contador, unidade, [&](int32_t ponteiro) {
    return GetBufferDados()->LeUnidadeMedida(ponteiro, &unidade);
  });
}

long CPPEditContador::AtualizaParaServico(CPPDadosAtualizacaoContador* contador) {
  CPPDadosUnServico unidade;
  const long resultado = AplicaUnidade(*contador, unidade, [&](int32_t ponteiro) {
    return GetBufferDados()->LeUnidadeServico(ponteiro, &unidade);
  });
  // The hour layout must follow AplicaUnidade, which resets the extended option and the mode
  // through LeiauteSemUnidade.
  if (SUCCEEDED(resultado) && unidade.GetFormatoHorario() != 0) {
    SetOpcaoEstendida(OPCAO_ESTENDIDA_HORARIO);
    SetModo(0, 1, 1);
  }
  return resultado;
}

void CPPEditContador::LeiauteSemUnidade(int digitos) {
  SetOpcaoEstendida(0);
  SetModo(0, 0, 0);
  SetDigitosInteiros(digitos);
  SetCasasDecimais(0);
  SetNegativos(false);
}

// The digits come from the counter before its unit is read, so they hold even without one: 6
// digits and pointer 0 give 6 integer digits, no decimals and result 0. A unit with 2 decimal
// places gives 4. `unidade` must be the object that `le` fills, since the decimals and code are
// taken from it afterwards.
template <class Unidade, class Leitura>
long CPPEditContador::AplicaUnidade(const CPPDadosAtualizacaoContador& contador, Unidade& unidade, Leitura le) {
  const int digitos = contador.GetNrDigitos();
  LeiauteSemUnidade(digitos != 0 ? digitos : kDigitosPadrao);
  const uint32_t ponteiro = contador.GetPonteiroUnidadeMedida();
  if (ponteiro == 0) return 0;
  const int32_t resultado = le(static_cast<int32_t>(ponteiro));
  if (FAILED(resultado)) return resultado;
  // Twice the unit's decimal places, as the counters of the family keep them.
  SetCasasDecimais(2 * unidade.GetCasasDecimais());
  EscreveStatic(unidade.GetCodigo());
  return resultado;
}

void CPPEditContador::EscreveStatic(const char* texto) {
  CWnd* pai = GetParent();
  if (m_nIdStatic == 0 || pai == nullptr) return;
  ::SetDlgItemTextA(pai->m_hWnd, static_cast<int>(m_nIdStatic), texto);
}
