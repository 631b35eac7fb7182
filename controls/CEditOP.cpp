/*
 * Lets the user name a production order by typing its key into a mask, by reading a barcode or by
 * picking it from a lookup list. All three ways end in SetPosicao, which reads the order and
 * settles the position, the text and the value state together; GetPosicao, GetOP and GetStaticText
 * trust that state before they look at anything else. Inicializa must run first: it starts the hub
 * m_ProdutoServico, from which every server here comes, and lends its order server to
 * m_CodigoBarras. Typing in the mask overwrites characters in place, so the separators keep their
 * positions.
 */
#include "controls/CEditOP.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "controls/PPDeclaracoesEdit.h"
#include "controls/QVExecutaModulo.h"
#include "foundation/QVChave.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosMestre.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "platform/win32/messagebox.h"

IMPLEMENT_DYNAMIC(CEditOP, CQVPPBaseEdit)

BEGIN_MESSAGE_MAP(CEditOP, CQVPPBaseEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

namespace {
namespace EditOP {

constexpr PontoErroModulo kSemServidorOP = {333964, 1706, 49};
constexpr PontoErroModulo kSemServidorProcesso = {333972, 1703, 54};
constexpr PontoErroModulo kSemServidorColecao = {333981, 1714, 59};
constexpr PontoErroModulo kSemServidorFluxo = {333999, 1704, 64};
constexpr PontoErroModulo kSemServidorMestre = {334006, 1701, 75};
constexpr PontoErroModulo kLeMestre = {334014, 1701, 82};
constexpr PontoErroModulo kBuscaPonteiros = {334022, 1706, 250};
constexpr PontoErroModulo kLinhaCabecalho = {310352, 1703, 291};
constexpr PontoErroModulo kLinhaProduto = {334031, 24, 300};
constexpr PontoErroModulo kLinhaFluxo = {334049, 1704, 321};
constexpr PontoErroModulo kLinhaColecao = {334057, 1714, 333};

constexpr const char* kFonte = "EditOP";
constexpr const char* kProgramaCadastroOP = "PPCadOP";
// The price table of the product description: the product's own price is not shown.
constexpr uint16_t kTabelaPrecoDescricao = 1;
// The order number's digits in the mask.
constexpr long kMaiorNumeroTexto = 999999;

struct ColunaConsultaOP {
  const char* szTitulo;
  int iLargura;
};
// The order is binding: PreencheLinha fills colunas[0] to colunas[9] by these positions, with the
// flow in 6 and 7 and the project in 8 and 9. A column added or moved here must be moved there
// too.
const ColunaConsultaOP kColunasConsulta[] = {
    {"Chave", 80},         {"Código"_ansi, 80},         {"Descrição"_ansi, 200},
    {"Grade 1", 80},       {"Grade 2", 80},             {"Grade 3", 80},
    {"Código Fluxo"_ansi, 80}, {"Descrição Fluxo"_ansi, 200}, {"Código Projeto"_ansi, 80},
    {"Descrição Projeto"_ansi, 200},
};

void Relata(HRESULT hr, const PontoErroModulo& ponto, const CString& empresa) {
  RelataErroModulo(hr, ponto, empresa, kFonte);
}

// A field filled to its last byte has no terminating zero, so the length is bounded by the field:
// "ABC" in a 10-byte field gives 3 characters, a full one gives 10.
CString TextoRegistro(const char* campo, size_t tamanho) { return CString(campo, static_cast<int>(strnlen(campo, tamanho))); }

// The code and description of a record that a lookup line shows in two columns; a failed read is
// reported and leaves them empty.
template <class Dados, class Interface>
void ColunasCodigoDescricao(Interface* servidor, int32_t ponteiro, const PontoErroModulo& ponto, const CString& empresa,
                            CString* colunas) {
  // Not reported here, since Inicializa has already reported a missing server; otherwise every row
  // would repeat it.
  if (servidor == nullptr) return;
  typename Dados::Registro registro{};
  if (const HRESULT hr = servidor->Le(ponteiro, &registro); FAILED(hr)) {
    Relata(hr, ponto, empresa);
    return;
  }
  colunas[0] = TextoRegistro(registro.szCodigo, sizeof registro.szCodigo);
  colunas[1] = TextoRegistro(registro.szDescricao, sizeof registro.szDescricao);
  // The texts are already copied into the columns, so the arrays the server allocated can go back.
  Dados::LiberaArraysDoServidor(&registro);
}

}  // namespace EditOP
}  // namespace

// The whole record goes to the server in OnConsulta, so it must start as an empty filter and not
// as random memory.
CEditOP::CEditOP() { std::memset(&m_regFiltro, 0, sizeof m_regFiltro); }

CEditOP::~CEditOP() {
  m_ProdutoServico.Finaliza();
  std::memset(&m_regFiltro, 0, sizeof m_regFiltro);
}

bool CEditOP::Inicializa(const char* empresa, unsigned short usuario, long sessao) {
  // The base comes first: GetEmpresaDF below returns what it stored.
  CQVPPBaseEdit::Inicializa(empresa, usuario, sessao);
  m_ProdutoServico.Inicializa(CString(empresa), usuario, static_cast<int32_t>(sessao));
  const CString& sessaoEmpresa = GetEmpresaDF();
  // Each server is asked for once here so that a missing one is reported at start-up. GetHR is
  // read straight after the getter it belongs to. The control carries on without that server.
  if (GetIOP() == nullptr) EditOP::Relata(m_ProdutoServico.GetHR(), EditOP::kSemServidorOP, sessaoEmpresa);
  if (m_ProdutoServico.GetIProcesso() == nullptr)
    EditOP::Relata(m_ProdutoServico.GetHR(), EditOP::kSemServidorProcesso, sessaoEmpresa);
  if (m_ProdutoServico.GetIColecao() == nullptr)
    EditOP::Relata(m_ProdutoServico.GetHR(), EditOP::kSemServidorColecao, sessaoEmpresa);
  if (m_ProdutoServico.GetIFluxoProcesso() == nullptr)
    EditOP::Relata(m_ProdutoServico.GetHR(), EditOP::kSemServidorFluxo, sessaoEmpresa);
  SetModo(kModoChaveOP);
  SetMascara(kMascaraChaveOP);
  SetPosicaoAtual(0);

  // Stays 0, which switches barcodes off, when the master record has no server or cannot be read.
  long leiaute = 0;
  if (m_ProdutoServico.GetIMestrePP() == nullptr) {
    EditOP::Relata(m_ProdutoServico.GetHR(), EditOP::kSemServidorMestre, sessaoEmpresa);
  } else {
    CPPDadosMestre mestre;
    const int32_t resultado = m_ProdutoServico.LeMestre(&mestre);
    if (resultado != 0) {
      EditOP::Relata(resultado, EditOP::kLeMestre, sessaoEmpresa);
    } else {
      leiaute = mestre.GetPonteiroCodigoBarras();
    }
  }
  SetLeiauteBarras(leiaute);
  m_CodigoBarras.Inicializa(CString(empresa), usuario, sessao);
  // The barcode reader works with the hub's order server, so this needs the hub initialised;
  // Finaliza takes the pointer away again.
  m_CodigoBarras.SetIOP(GetIOP());
  // Missing servers are only reported, never returned as a failure.
  return true;
}

void CEditOP::Finaliza() {
  SetPosicaoAtual(0);
  m_ProdutoServico.Finaliza();
  m_CodigoBarras.SetIOP(nullptr);
  m_CodigoBarras.Finaliza();
}

void CEditOP::SetLeiauteBarras(long leiaute) {
  m_lLeiauteBarras = leiaute;
  // Derived from the layout; change both only through this method, or the mode key and the barcode
  // reader would disagree.
  m_bUsaBarras = leiaute != 0;
}

void CEditOP::SetModo(uint8_t modo) {
  m_cModo = modo;
  // The lookup button belongs to key mode. The mode can be set before the button has a window,
  // hence the check.
  if (CButton* botao = GetBtnConsulta(); botao != nullptr && botao->m_hWnd != nullptr)
    botao->ShowWindow(modo == kModoChaveOP ? SW_SHOW : SW_HIDE);
  // Must follow the change of m_cModo, from which GetTextoDefault chooses between the empty mask
  // and no text. The position is not reset here; OnKeyDown does that beforehand.
  SetText(GetTextoDefault());
}

// In key mode the box is never left blank, because the mask editing overwrites existing characters
// and would have nothing to write on.
void CEditOP::SetText(CString texto) { CQVPPBaseEdit::SetText(texto.IsEmpty() ? GetTextoDefault() : texto); }

CString CEditOP::GetTextoDefault() const {
  if (m_cModo != kModoChaveOP) return CString();
  CString texto = kMascaraChaveOP;
  // Only the digit places change: a mask "##-##" would give "00-00".
  texto.Replace('#', '0');
  return texto;
}

unsigned long CEditOP::GetChaveCompostaFromString(CString texto) {
  char mesAno[5] = {};
  long numero = 0;
  // Both parts and the hyphen must be there: "0124-000015" gives "0124" and 15, whereas in "012-5"
  // the first part swallows the hyphen, only one value is read and the result is 0. A number of
  // 1000000 or more is also refused, and 0 means no key.
  if (sscanf(texto, "%4s-%ld", mesAno, &numero) != 2 || numero > EditOP::kMaiorNumeroTexto) return 0;
  return QVTextoParaChave(texto);
}

unsigned long CEditOP::GetChaveComposta() {
  // In barcode mode the text may be a barcode, which must not be parsed as a key.
  if (m_cModo != kModoChaveOP) return 0;
  return GetChaveCompostaFromString(GetText());
}

int32_t CEditOP::LeOP(unsigned long chave, CPPDadosOP* op, uint16_t leitura) {
  return m_ProdutoServico.LeOP(static_cast<uint32_t>(chave), op, leitura);
}

void CEditOP::Aviso(const char* texto) { MessageBoxA(m_hWnd, texto, nullptr, MB_ICONEXCLAMATION | MB_OK); }

// A key that names no order leaves the control empty (value state 3, position 0), so that no
// later GetPosicao hands it out; the text stays for the user to correct.
bool CEditOP::SetPosicao(unsigned long chave) {
  SetPosicaoAtual(chave);
  if (chave == 0) {
    SetEstadoValor(ESTADO_VALOR_INVALIDO);
    SetText(GetTextoDefault());
  } else {
    CPPDadosOP op;
    // Any result other than 0 counts as not found, a failed server call included.
    if (LeOP(chave, &op, 0) != 0) {
      Aviso("OP não encontrada."_ansi);
      SetPosicaoAtual(0);
      SetEstadoValor(ESTADO_VALOR_INVALIDO);
      DevolveFoco();
    } else {
      // The text is rebuilt from the key in the record, so a loosely typed key is shown in its
      // regular form.
      SetText(QVChaveParaTexto(op.GetChaveOP()));
      SetEstadoValor(ESTADO_VALOR_VALIDO);
      if (m_lLeiauteBarras != 0) m_CodigoBarras.SetPosicao(m_lLeiauteBarras, chave);
    }
  }
  // Must come after the state is settled, as GetStaticText gives a description only in the valid
  // state.
  SetStaticText();
  // True even when the order was not found; callers have to look at the value state or the
  // position.
  return true;
}

// True with `chave` 0 means there is no order; false means there is one but its record could not
// be read, and `chave` then still holds its key. A null `registro` asks for the key alone and
// costs no server call.
bool CEditOP::GetPosicao(unsigned long& chave, _REG_VARMO_OPPS* registro) {
  chave = 0;
  if (GetEstadoValor() != ESTADO_VALOR_VALIDO) return true;
  chave = GetPosicaoAtual();
  if (chave == 0) {
    // A valid state without a position is contradictory, so it is corrected here.
    SetEstadoValor(ESTADO_VALOR_INVALIDO);
    return true;
  }
  if (registro == nullptr) return true;
  CPPDadosOP op;
  if (LeOP(chave, &op, 0) != 0) {
    SetEstadoValor(ESTADO_VALOR_INVALIDO);
    return false;
  }
  // The copy carries arrays of its own, which the caller must free with LiberaArraysDeCopiarPara,
  // as GetStaticText does.
  op.CopiarPara(registro);
  return true;
}

unsigned long CEditOP::GetPosicao() {
  unsigned long chave = 0;
  GetPosicao(chave, nullptr);
  return chave;
}

bool CEditOP::Existe(CString*) {
  // An empty control passes the check; only a position whose order can no longer be read fails it.
  if (GetPosicaoAtual() == 0) return true;
  CPPDadosOP op;
  if (LeOP(GetPosicaoAtual(), &op, 0) == 0) return true;
  SetEstadoValor(ESTADO_VALOR_INVALIDO);
  return false;
}

void CEditOP::MandaMensagem() { Aviso("OP não cadastrada."_ansi); }

CString CEditOP::GetStaticText() {
  if (GetEstadoValor() != ESTADO_VALOR_VALIDO) return CString();
  unsigned long chave = 0;
  _REG_VARMO_OPPS registro{};
  if (!GetPosicao(chave, &registro) || chave == 0) return CString();
  const _REG_POSICAO_PRODUTOPS posicao = registro.regPosicaoProdutoServico;
  const char tipo = static_cast<char>(registro.cTipoProdutoServico);
  // The position and the kind have been copied out, so the record's arrays can be freed before the
  // product is looked up.
  CPPDadosOP::LiberaArraysDeCopiarPara(&registro);
  CPPDadosInfoProdServ info;
  m_ProdutoServico.GetInfoProdutoServico(posicao, info, tipo, EditOP::kTabelaPrecoDescricao);
  CString texto = info.GetNomeProdServ();
  for (const CString& grade : {info.GetNomeItemGrade1(), info.GetNomeItemGrade2(), info.GetNomeItemGrade3()})
    if (!grade.IsEmpty()) texto += " - " + grade;
  return texto;
}

CPPDadosOP CEditOP::GetOP() {
  CPPDadosOP op;
  if (GetEstadoValor() != ESTADO_VALOR_VALIDO || GetPosicao() == 0) return op;
  // The key is taken from the text again, which SetPosicao wrote, and the order is read with type
  // 0xFFFF, not the 0 used by the other reads here.
  const unsigned long chave = GetChaveCompostaFromString(GetText());
  if (chave != 0 && LeOP(chave, &op, 0xFFFF) == 0) return op;
  // Removes whatever a failed read may have left, so the caller gets an empty order along with the
  // invalid state.
  op.Limpar();
  SetEstadoValor(ESTADO_VALOR_INVALIDO);
  return op;
}

void CEditOP::OnConsulta(CConsulta* consulta) {
  consulta->SetF6(GetTextoF6(), 0, GetEmpresaDF(), GetUsuarioDF(), GetSessaoDF());
  for (const EditOP::ColunaConsultaOP& coluna : EditOP::kColunasConsulta)
    consulta->AdicionaColuna(coluna.szTitulo, coluna.iLargura, 0, 3);
  consulta->SetTitulo("Relação de OPs"_ansi);
  consulta->SetIDConsulta("RelacaoOPs");

  std::vector<long> chaves;
  if (IQVPP_OP* servidor = GetIOP()) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    const HRESULT hr = servidor->BuscaPonteirosFiltro(m_regFiltro, &lista);
    if (FAILED(hr)) {
      EditOP::Relata(hr, EditOP::kBuscaPonteiros, GetEmpresaDF());
    } else {
      // Copied before the server's array is freed; the vector also serves to turn the chosen line
      // back into a key.
      chaves.assign(lista.plPonteiro, lista.plPonteiro + lista.lQtd);
      CoTaskMemFree(lista.plPonteiro);
    }
  }
  consulta->Conecta(&F4, this);
  // With no server or a failed search the list opens empty, and a new order can still be added if
  // inclusion is allowed.
  consulta->SetIDLinhas(static_cast<long>(chaves.size()), chaves.data());
  consulta->HabilitaInclusao(GetInclusao());
  long linha = 0;
  // Left without a choice: the control keeps the order it had.
  if (!consulta->FazConsulta(&linha)) return;
  SetPosicao(static_cast<unsigned long>(chaves[static_cast<size_t>(linha)]));
  // If SetPosicao could not read the order, the position is 0 and the next GetPosicao sets the
  // state back to invalid.
  SetEstadoValor(ESTADO_VALOR_VALIDO);
}

void CEditOP::F4(long contexto, unsigned short funcao, long id, unsigned short, CString* colunas) {
  // `contexto` is the control that OnConsulta passed to Conecta.
  auto* edit = reinterpret_cast<CEditOP*>(contexto);
  if (funcao == CONSULTA_INCLUSAO) {
    QVExecutaCadastro(EditOP::kProgramaCadastroOP, edit->GetEmpresaDF(), edit->GetUsuarioDF(),
                      static_cast<int32_t>(edit->GetSessaoDF()));
    return;
  }
  if (funcao == CONSULTA_PREENCHE_LINHA) edit->PreencheLinha(static_cast<unsigned long>(id), colunas);
}

void CEditOP::PreencheLinha(unsigned long chave, CString* colunas) {
  const CString& empresa = GetEmpresaDF();
  CPPProdutoServico& hub = m_ProdutoServico;
  _REG_VARMO_OPPS op{};
  if (IQVPP_OP* servidor = hub.GetIOP()) {
    if (const HRESULT hr = servidor->LeCabecalhoOP(static_cast<uint32_t>(chave), &op); FAILED(hr)) {
      EditOP::Relata(hr, EditOP::kLinhaCabecalho, empresa);
      // The row is still filled after a failed read, from a zeroed record rather than from a
      // half-written one.
      std::memset(&op, 0, sizeof op);
    }
  }
  const _REG_POSICAO_PRODUTOPS posicao = op.regPosicaoProdutoServico;
  colunas[0] = QVChaveParaTexto(op.ulChaveOP);
  // Only the arrays may go here: the kind, the flow and the project pointers of `op` are still
  // read below.
  CPPDadosOP::LiberaArraysDoServidor(&op);

  CPPDadosInfoProdServ info;
  if (const int32_t resultado = m_ProdutoServico.GetInfoProdutoServico(
          posicao, info, static_cast<char>(op.cTipoProdutoServico), EditOP::kTabelaPrecoDescricao);
      resultado != 0)
    EditOP::Relata(resultado, EditOP::kLinhaProduto, empresa);
  colunas[1] = info.GetCodigo();
  colunas[2] = info.GetNomeProdServ();
  colunas[3] = info.GetNomeItemGrade1();
  colunas[4] = info.GetNomeItemGrade2();
  colunas[5] = info.GetNomeItemGrade3();

  EditOP::ColunasCodigoDescricao<CPPDadosFluxo>(hub.GetIFluxoProcesso(), op.lPonteiroFluxoProcesso, EditOP::kLinhaFluxo,
                                                empresa, colunas + 6);
  EditOP::ColunasCodigoDescricao<CPPDadosColecao>(hub.GetIColecao(), op.lPonteiroColecao, EditOP::kLinhaColecao,
                                                  empresa, colunas + 8);
}

void CEditOP::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_cModo != kModoChaveOP) {
    CQVPPBaseEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  // Backspace was already handled as a key press in OnKeyDown; letting its character through would
  // make the edit box delete and shift the mask.
  if (nChar == VK_BACK || nChar == '.') return;
  if (nChar >= '0' && nChar <= '9') {
    DigitaNaMascara(static_cast<char>(nChar));
    return;
  }
  CQVPPBaseEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditOP::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Keys handled by the mask stop here, otherwise the edit box would remove characters as well.
  if (m_cModo == kModoChaveOP && GetUsaMascara() && EditaComMascara(nChar)) return;
  if (nChar == VK_MODO_BARRAS && m_bUsaBarras) {
    // Drops the current order before the switch; SetModo then puts in the text that suits the new
    // mode.
    SetPosicao(0);
    SetModo(m_cModo == kModoChaveOP ? kModoCodigoBarras : kModoChaveOP);
  }
  CQVPPBaseEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

bool CEditOP::SeparadorNaMascara(int posicao) const {
  const CString mascara = GetMascara();
  return posicao >= 0 && posicao < mascara.GetLength() && mascara[posicao] != '#';
}

bool CEditOP::NaMascara(int posicao) const { return posicao >= 0 && posicao < GetMascara().GetLength(); }

// Steps over a single separator: in "##-##" position 0 leads to 1, and position 1 leads to 3. Two
// separators side by side would not be skipped.
int CEditOP::PosicaoAposEdicao(int posicao) const { return SeparadorNaMascara(posicao + 1) ? posicao + 2 : posicao + 1; }

void CEditOP::PoeTextoECursor(const CString& texto, int cursor) {
  // Bypasses this class's SetText so the text goes in unchanged. The caret is placed afterwards
  // because replacing the text of an edit box moves it.
  CQVPPBaseEdit::SetText(texto);
  SetSel(cursor, cursor);
  SendMessage(EM_SCROLLCARET, 0, 0);
}

// Positions past the mask or the text are never written: a pasted text of another length than the
// mask keeps its extra characters as they are.
void CEditOP::DigitaNaMascara(char digito) {
  int inicio = 0;
  int fim = 0;
  GetSel(inicio, fim);
  CString texto = GetText();
  int posicao = inicio;
  // At the end of the text the digit is dropped, so typing never lengthens it.
  if (posicao >= texto.GetLength()) return;
  // A digit typed on a separator goes to the next place: with "00-00" and the caret at 2, a 7
  // gives "00-70" and the caret moves to 4.
  if (SeparadorNaMascara(posicao)) ++posicao;
  if (posicao >= texto.GetLength() || !NaMascara(posicao)) return;
  texto.SetAt(posicao, digito);
  int cursor = posicao + 1;
  if (cursor < texto.GetLength() && SeparadorNaMascara(cursor)) ++cursor;
  PoeTextoECursor(texto, cursor);
}

// Backspace only moves the caret back (over a separator); Delete writes "0" under it. A selection
// goes back to the mask's empty picture first.
bool CEditOP::EditaComMascara(UINT nChar) {
  if (nChar != VK_BACK && nChar != VK_DELETE) return false;
  int inicio = 0;
  int fim = 0;
  GetSel(inicio, fim);
  CString texto = GetText();
  const bool apaga = nChar == VK_DELETE;
  // Nothing to erase at the edge, yet the key counts as handled and does not reach the edit box.
  if (!apaga && fim == 0) return true;
  if (apaga && inicio == texto.GetLength()) return true;
  const CString mascara = GetMascara();
  int cursor = 0;
  if (inicio < fim) {
    // Digit places become "0" and separators are restored: selecting positions 0 to 3 of "12-34"
    // gives "00-04".
    for (int i = inicio; i < fim && i < texto.GetLength() && NaMascara(i); ++i)
      texto.SetAt(i, mascara[i] == '#' ? '0' : mascara[i]);
    if (apaga) cursor = PosicaoAposEdicao(fim);
    // Collapses the selection: Backspace below then lands on its start, or on a separator just
    // before it, and Delete skips the single-character branch.
    fim = inicio + 1;
  }
  if (!apaga) {
    // In "##-##" Backspace moves the caret from 5 to 4, but from 4 to 2, past the place after the
    // separator.
    cursor = fim - 2 > 0 && SeparadorNaMascara(fim - 2) ? fim - 2 : fim - 1;
  } else if (inicio == fim) {
    // Delete on a separator acts on the digit after it: with the caret at 2, "12-34" becomes
    // "12-04" and the caret goes to 4.
    if (SeparadorNaMascara(fim)) ++fim;
    if (fim < texto.GetLength() && NaMascara(fim)) texto.SetAt(fim, '0');
    cursor = PosicaoAposEdicao(fim);
  }
  PoeTextoECursor(texto, cursor);
  return true;
}

BOOL CEditOP::OnKillFocus() {
  // The message was sent from another thread: TRUE marks it as handled, so nothing is read and the
  // parent is not told. The FALSE returns below let the parent have the notification.
  if (InSendMessage()) return TRUE;
  const CString texto = GetText();
  unsigned long chave = GetChaveCompostaFromString(texto);
  // The order of the tests matters: the barcode is read only in barcode mode, for a text that is
  // neither empty nor the key already shown. When the reading is refused, the control has been
  // cleared already and SetPosicao must not run again.
  if (m_cModo == kModoCodigoBarras && !texto.IsEmpty() && !MostraPosicaoAtual(texto) &&
      !ChaveDoCodigoBarras(texto, &chave))
    return FALSE;
  SetPosicao(chave);
  return FALSE;
}

// In barcode mode the control shows the key text of the order it holds: leaving it again keeps
// that order instead of reading the key text as a barcode.
bool CEditOP::MostraPosicaoAtual(const CString& texto) const {
  return GetPosicaoAtual() != 0 && texto == QVChaveParaTexto(static_cast<uint32_t>(GetPosicaoAtual()));
}

bool CEditOP::ChaveDoCodigoBarras(const CString& texto, unsigned long* chave) {
  long situacao = 0;
  const HRESULT hr = m_CodigoBarras.LeCodigo(m_lLeiauteBarras, texto, &situacao);
  // A failed call and a negative status both refuse the code; only the message differs.
  if (FAILED(hr) || situacao < 0) {
    Aviso(FAILED(hr) ? "Erro ao ler código de barras."_ansi : "Código de barras inválido."_ansi);
    SetPosicao(0);
    DevolveFoco();
    return false;
  }
  *chave = 0;
  // Relies on the LeCodigo above, as it asks for the order of the code just read.
  if (FAILED(m_CodigoBarras.BuscaOP(chave, nullptr))) {
    Aviso("Erro ao ler o código de barras."_ansi);
    *chave = 0;
    DevolveFoco();
  }
  // Also true after a failed search: the key is then 0, and SetPosicao in OnKillFocus clears the
  // control.
  return true;
}
