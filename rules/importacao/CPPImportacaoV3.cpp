/*
 * Drives an import from the first line of the file to the closed log, and gives importers the
 * field readers, converters and error messages they share. ExecutaImportacao moves lLinhaAtual
 * over the lines and hands each one not skipped to the importer's TrataLinha; the readers and most
 * of the messages take their line from that member. NovoRegistro and RegistroGravado note where
 * records begin and which were saved, and MarcaRegistrosInseridos joins the two lists to mark the
 * saved lines. Converters answer a usable value even for bad text, so the logged error is what
 * stops the save.
 */
#include "rules/importacao/CPPImportacaoV3.h"

#include <string>

#include "foundation/CQVMensagem.h"
#include "foundation/QVData.h"
#include "foundation/QVSistema.h"
#include "platform/win32/codepage.h"
#include "platform/win32/shell.h"
#include "rules/PPConversaoHora.h"
#include "rules/importacao/CArquivoTexto.h"

namespace {
namespace ImportacaoV3 {

constexpr const char* kModulo = "PP";
// Cannot be a real time: the last minute of a day is 23 * 60 + 59 = 1439.
constexpr WORD kHoraInvalida = 0xFFFF;

// The framework's own texts, in the system's code page.
const CString& TextoCampoIlegivel() {
  static const CString texto(AnsiFromUtf8("Não foi possível carregar o campo %s"));
  return texto;
}
const CString& TextoValorInvalido() {
  static const CString texto(AnsiFromUtf8("%s possui valor inválido!"));
  return texto;
}

// A check of the rule that failed on a server call carries no message of its own, only the call's
// HRESULT: without this text its line in the log would be empty.
const CString& TextoFalhaServidor() {
  static const CString texto(AnsiFromUtf8("Falha ao consultar o servidor (0x%08X)."));
  return texto;
}

bool EhBranco(char c) { return c == ' ' || c == '\t'; }

// Digits and colons, with blanks only around them.
bool SoDigitosEDoisPontos(const CString& texto) {
  const std::string& s = texto.str();
  size_t inicio = 0, fim = s.size();
  while (inicio < fim && EhBranco(s[inicio])) ++inicio;
  while (fim > inicio && EhBranco(s[fim - 1])) --fim;
  // " 8:30 " passes, "8 30" does not, because the inner blank lies between the trimmed ends. An
  // empty or blank text also passes and is left to ConverteHoraEmMinutos.
  for (size_t i = inicio; i < fim; ++i)
    if (!(s[i] >= '0' && s[i] <= '9') && s[i] != ':') return false;
  return true;
}

}  // namespace ImportacaoV3
}  // namespace

CPPImportacaoV3::CPPImportacaoV3() : dlgImportacao(nullptr) {}

CPPImportacaoV3::~CPPImportacaoV3() = default;

void CPPImportacaoV3::Inicializa(CString empresa, WORD usuario, long sessao) {
  // The title and the function must be set before this call: they are read here, and a later
  // SetTitulo or SetFuncao does not reach the dialog.
  CImportacaoEx::Inicializa(ImportacaoV3::kModulo, strFuncao, empresa, usuario, sessao);
  dlgImportacao.Inicializa(empresa, usuario, sessao);
  dlgImportacao.SetTitulo(strTitulo);
  dlgImportacao.SetModulo(ImportacaoV3::kModulo);
  dlgImportacao.SetFuncao(strFuncao);
}

int CPPImportacaoV3::MostraDialogo() {
  dlgImportacao.SetArquivo(GetArquivo());
  dlgImportacao.SetFormato(GetFormato());
  dlgImportacao.SetArquivoDeveExistir(GetArquivoDeveExistir());
  const int resposta = dlgImportacao.DoModal();
  if (resposta == 1) {
    SetArquivo(dlgImportacao.GetNomeArquivo());
    SetFormato(dlgImportacao.GetFormato());
  }
  return resposta;
}

int CPPImportacaoV3::ExecutaImportacao() {
  IniciaImportacao();
  // Named before anything is saved: running out of memory for the name after a save would lose the
  // run's answer.
  const CString log = GetFileLog();
  // Leaves no record pending, so that FinalizaRegistro has nothing to close when the file has no
  // lines to take.
  IniciaRegistro();
  // The counter is a member because LeCampo, RegistraErro and NovoRegistro read it. After the loop
  // it stands one past the last line (10 for a file of 10 lines, logged as 11), so closing and
  // saving code should name its line through RegistraErroMensagem or RegistraFalhaServidor.
  for (lLinhaAtual = 0; lLinhaAtual < GetNumeroLinhas(); ++lLinhaAtual) {
    // Also passes over the lines that MarcaRegistrosInseridos prefixed in a copy taken from an
    // earlier log.
    if (GetTipoLinha(lLinhaAtual, false) == '*') continue;
    if (GetTipoLinha(lLinhaAtual, true) == '#') RegistraErroMensagem(lLinhaAtual, kMsgLinhaRejeitada);
    TrataLinha();
  }
  // The last record has no opening line after it to close it. This comes before the GetDeuErro
  // test because the checks made on closing may log errors too.
  FinalizaRegistro();
  if (!GetDeuErro()) GravaRegistros();
  // Read after the save, so that records the server refused count as errors of the run.
  const bool deuErro = GetDeuErro();
  MarcaRegistrosInseridos();
  FimImportacaoLog();
  // Only now is the log complete: the copy of the file is in it and it is closed.
  if (GetAbreLog() && deuErro) ShellExecuteA(nullptr, "open", log, nullptr, nullptr, SW_SHOWNORMAL);
  return deuErro ? 0 : 1;
}

int CPPImportacaoV3::GetLinhaRegistro(int i) const {
  if (i < 0 || i >= lstInicioRegistros.GetSize()) return -1;
  return lstInicioRegistros[i];
}

void CPPImportacaoV3::NovoRegistro() {
  lLinhaInicioRegistro = lLinhaAtual;
  // Lines only grow during a run, which keeps this list ascending; MarcaRegistrosInseridos relies
  // on that to find where a record ends.
  lstInicioRegistros.Add(lLinhaAtual);
}

void CPPImportacaoV3::ContinuaRegistro() {
  // SemRegistro is not cleared here. The line's handler must do it with SetSemRegistro(false), or
  // the next added line would begin yet another record.
  if (GetSemRegistro()) NovoRegistro();
}

void CPPImportacaoV3::RegistroGravado() { RegistroGravado(lLinhaInicioRegistro); }

void CPPImportacaoV3::RegistroGravado(int32_t linhaInicio) { lstRegistrosGravados.Add(linhaInicio); }

void CPPImportacaoV3::RegistraErro(CString texto) { ErrorLog(GetLinhaAtual() + 1, texto); }

void CPPImportacaoV3::RegistraErroCampo(WORD campo) {
  CString texto;
  // The cast is needed because Format takes variable arguments, where a CString object cannot
  // stand for %s.
  texto.Format(ImportacaoV3::TextoCampoIlegivel(), static_cast<const char*>(GetNomeCampo(campo)));
  RegistraErro(texto);
}

void CPPImportacaoV3::RegistraErroMensagem(int linha, WORD numero) {
  ErrorLog(linha + 1, QVLeMensagem(numero, kQVSistemaPP));
}

void CPPImportacaoV3::RegistraValorInvalido(WORD campo) {
  CString texto;
  texto.Format(ImportacaoV3::TextoValorInvalido(), static_cast<const char*>(GetNomeCampo(campo)));
  RegistraErro(texto);
}

void CPPImportacaoV3::RegistraFalhaServidor(int linha, int32_t hr) {
  CString texto;
  // Unsigned to match %08X: E_FAIL, negative as an int32_t, is written as 0x80004005.
  texto.Format(ImportacaoV3::TextoFalhaServidor(), static_cast<unsigned>(hr));
  ErrorLog(linha + 1, texto);
}

WORD CPPImportacaoV3::ConverteData(CString texto, WORD campo) {
  WORD numero = 0;
  ConverteData(texto, campo, numero);
  return numero;
}

bool CPPImportacaoV3::ConverteData(CString texto, WORD campo, WORD& numero) {
  int dia = 0, mes = 0, ano = 0;
  QVSeparaTextoData(texto, &dia, &mes, &ano);
  // Set before the check, so that the caller gets the number even when the date is refused.
  numero = QVMontaData(dia, mes, ano);
  // The day number alone would pass 31/02/2020 (clamped) and 31/12/1926 (read as 2026).
  if (numero >= kQVDataMinima && numero <= kQVDataMaxima && QVValidaTextoData(texto, true)) return true;
  RegistraValorInvalido(campo);
  return false;
}

WORD CPPImportacaoV3::ConverteHora(CString texto, WORD campo) {
  // "8:30" gives 510. A text such as "8h30" is stopped before the conversion and ends in the same
  // logged error as an hour out of range.
  WORD minutos = ImportacaoV3::SoDigitosEDoisPontos(texto) ? ConverteHoraEmMinutos(texto) : ImportacaoV3::kHoraInvalida;
  if (minutos == ImportacaoV3::kHoraInvalida) {
    RegistraValorInvalido(campo);
  }
  return minutos;
}

BYTE CPPImportacaoV3::ConverteSimNao(CString texto, WORD campo) {
  // The whole text is compared, so "Sim", " S" and an empty text are all invalid.
  if (texto.CompareNoCase("S") == 0) return 1;
  if (texto.CompareNoCase("N") == 0) return 0;
  RegistraValorInvalido(campo);
  return 0;
}

char CPPImportacaoV3::ConverteAtivoInativo(CString texto, WORD campo) {
  if (texto.CompareNoCase("A") == 0) return 'A';
  if (texto.CompareNoCase("I") == 0) return 'I';
  RegistraValorInvalido(campo);
  // The caller cannot tell this from an 'I' that was read; only the log entry shows the
  // difference.
  return 'I';
}

char CPPImportacaoV3::ConverteProdutoServico(CString texto, WORD campo) {
  if (texto.CompareNoCase("P") == 0) return 'P';
  if (texto.CompareNoCase("S") == 0) return 'S';
  RegistraValorInvalido(campo);
  return 'P';
}

bool CPPImportacaoV3::MarcaRegistrosInseridos() {
  if (!GetDeuErro()) return true;
  CArquivoTexto arquivo;
  // The file is read again from disk and the line indexes noted during the run are applied to it,
  // so it must not change in between. The prefixes are put on the lines in memory and go to the
  // log; the file itself is not rewritten.
  if (!arquivo.Carrega(GetArquivo())) return false;
  CStringArray& linhas = arquivo.GetLinhas();
  const int total = linhas.GetSize();
  for (int g = 0; g < lstRegistrosGravados.GetSize(); ++g) {
    const int inicio = lstRegistrosGravados[g];
    int fim = total;
    for (int k = 0; k < lstInicioRegistros.GetSize(); ++k) {
      if (lstInicioRegistros[k] > inicio) {
        if (lstInicioRegistros[k] >= 0) fim = lstInicioRegistros[k];
        break;
      }
    }
    // Each saved start should be noted only once, as a second entry would prefix the same lines
    // again.
    for (int linha = inicio < 0 ? 0 : inicio; linha < fim && linha < total; ++linha)
      linhas[linha] = CString("* RegistroInserido: ") + linhas[linha];
  }
  // With nothing saved no copy is needed: the whole file can be corrected and imported again.
  if (lstRegistrosGravados.GetSize() > 0) {
    const CString tracos('-', 54);
    ErrorLog(0, tracos);
    ErrorLog(0, "Registro a serem corrigidos");
    ErrorLog(0, tracos);
    for (int linha = 0; linha < total; ++linha) ErrorLog(0, linhas[linha]);
  }
  return true;
}

bool CPPImportacaoV3::GetCampo(WORD campo, long linha, CQVCurrencyEx8& valor, const CQVCurrencyEx8& padrao) {
  LONGLONG bruto = 0;
  // The default goes in raw form as well, so that it has the same scale as the value read. On
  // failure valor keeps what it had.
  if (!CImportacaoV3::GetCampo(campo, linha, bruto, static_cast<LONGLONG>(padrao.GetValorBruto()))) return false;
  valor.SetValorBruto(bruto);
  return true;
}

// T picks the GetCampo overload: the 8-decimal type goes to the one above, the others to the
// library's. Extra carries the number of decimals that the CY reader needs.
template <class T, class... Extra>
bool CPPImportacaoV3::LeCampoPresente(WORD campo, T& valor, const T& padrao, Extra... extra) {
  // A field the layout does not place is no error; false without a log entry lets the importer
  // keep its own default.
  if (TaNoLeiaute(campo, 0) == 0) return false;
  if (GetCampo(campo, lLinhaAtual, valor, padrao, extra...)) return true;
  RegistraErroCampo(campo);
  return false;
}

// The template's body is visible only in this source, so importers reach it through these
// overloads; a new field type needs one of its own here.
bool CPPImportacaoV3::LeCampo(WORD campo, CString& valor) { return LeCampoPresente(campo, valor, CString()); }
bool CPPImportacaoV3::LeCampo(WORD campo, WORD& valor, WORD padrao) { return LeCampoPresente(campo, valor, padrao); }
bool CPPImportacaoV3::LeCampo(WORD campo, long& valor, long padrao) { return LeCampoPresente(campo, valor, padrao); }
bool CPPImportacaoV3::LeCampo(WORD campo, double& valor, double padrao) { return LeCampoPresente(campo, valor, padrao); }
bool CPPImportacaoV3::LeCampo(WORD campo, float& valor, float padrao) { return LeCampoPresente(campo, valor, padrao); }
bool CPPImportacaoV3::LeCampo(WORD campo, CY& valor, WORD decimais) { return LeCampoPresente(campo, valor, CY{}, decimais); }
bool CPPImportacaoV3::LeCampo(WORD campo, CQVCurrencyEx8& valor) {
  return LeCampoPresente(campo, valor, CQVCurrencyEx8());
}
