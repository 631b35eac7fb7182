// The module's import framework: the run that every importer of text files follows, over the
// import library's class (platform/family/salvik/CImportacaoV3.h).
//
// An importer is its entity's rule class (first base) and this class (second base); callers hold it
// as a CPPImportacaoV3*. The importers that collect records before saving them are written on
// PPImportacaoRegistros (PPImportacaoRegistros.h), which implements slots 25 and 29-31 once.
//
// ExecutaImportacao reads every line: a '*' line is skipped; a line that the library rejects ('#')
// is logged (message 33) and still handed to TrataLinha. After the last line the pending record is
// closed; the collected records are saved only when nothing was logged. Then, when something was
// logged, the log ends with a copy of the file in which the lines of the records already saved are
// marked (MarcaRegistrosInseridos), the log is closed and, when GetAbreLog, handed to the shell's
// "open" (after it is complete, so that the opener sees all of it). 1 when nothing was logged.
//
// Log lines count from 1. lstInicioRegistros holds one entry per record of the run, at the index of
// its first taken line, in file order: an opening line calls NovoRegistro, and a line that adds to
// a record calls ContinuaRegistro, which begins a record when none is pending, so that a record
// begun by a line that does not open one also gets its entry.
//
// An object serves one import on one thread.
#pragma once

#include <cstdint>

#include "foundation/CQVCurrencyEx.h"
#include "model/T_Lista.h"
#include "platform/family/salvik/CFazImportacaoDlgV3.h"
#include "platform/family/salvik/CImportacaoV3.h"
#include "platform/mfc/CString.h"

class CPPImportacaoV3 : public CImportacaoV3 {
 public:
  // Catalogue messages of module PP that the framework and the collecting importers write.
  static constexpr WORD kMsgRegistroRepetido = 26;      // a record with the same key came earlier
  static constexpr WORD kMsgRegistroNaoGravado = 27;    // the server refused to save a record
  static constexpr WORD kMsgInsumoSemProcesso = 28;     // an input line before any process line
  static constexpr WORD kMsgUnidadeInsumo = 29;         // the input's unit of measure cannot be read
  static constexpr WORD kMsgToleranciaSemProcesso = 32; // a tolerance line before any process line
  static constexpr WORD kMsgLinhaRejeitada = 33;        // a line that the library rejects ('#')

  CPPImportacaoV3();
  ~CPPImportacaoV3() override;

  // Slot 25: the rule side's Inicializa, which ends in the importer's OnInicializa and so in
  // Inicializa below.
  virtual void InicializaImportacao(CString empresa, WORD usuario, long sessao) = 0;
  // Slot 26: the dialog with the file, layout and "file must exist" of this object; on OK (1) the
  // names chosen are taken back. The dialog's answer.
  virtual int MostraDialogo();
  // Slot 27: the run (see the top); 1 when nothing was logged, else 0.
  virtual int ExecutaImportacao();
  // Slot 28: dispatches the current line by its letter (GetTipoLinha (GetLinhaAtual (), false)).
  virtual void TrataLinha() = 0;
  // Slot 29: clears the current object and sets SemRegistro.
  virtual void IniciaRegistro() = 0;
  // Slot 30: closes the pending record (nothing when none is pending).
  virtual void FinalizaRegistro() = 0;
  // Slot 31: saves the collected records.
  virtual void GravaRegistros() = 0;

  // Binds the library's run to module "PP" and GetFuncao, and the dialog to the session, the title,
  // the module and the function.
  void Inicializa(CString empresa, WORD usuario, long sessao);

  // File and layout, kept by the library's base.
  void SetArquivo(CString arquivo) { CImportacaoV3::SetArquivo(arquivo); }
  CString GetArquivo() const { return strArquivo; }
  void SetFormato(CString formato) { CImportacaoV3::SetFormato(formato); }
  CString GetFormato() const { return strFormato; }
  void SetTitulo(CString titulo) { strTitulo = titulo; }
  CString GetTitulo() const { return strTitulo; }
  void SetFuncao(CString funcao) { strFuncao = funcao; }
  CString GetFuncao() const { return strFuncao; }
  void SetAbreLog(bool abreLog) { cAbreLog = abreLog ? 1 : 0; }
  bool GetAbreLog() const { return cAbreLog != 0; }
  void SetArquivoDeveExistir(int deveExistir) { iArquivoDeveExistir = deveExistir; }
  int GetArquivoDeveExistir() const { return iArquivoDeveExistir; }
  int32_t GetLinhaAtual() const { return lLinhaAtual; }
  void SetLinhaInicioRegistro(int32_t linha) { lLinhaInicioRegistro = linha; }
  int32_t GetLinhaInicioRegistro() const { return lLinhaInicioRegistro; }
  void SetSemRegistro(bool semRegistro) { cSemRegistro = semRegistro ? 1 : 0; }
  bool GetSemRegistro() const { return cSemRegistro != 0; }

  // Entry i of lstInicioRegistros: the first line (index from 0) of record i; -1 for an index
  // outside the list, whose messages then go to log line 0.
  int GetLinhaRegistro(int i) const;
  // A record begins at the current line: its first line, appended to lstInicioRegistros.
  void NovoRegistro();
  // A line that adds to a record (not one that opens it) was taken: when no record is pending, the
  // record begins here (NovoRegistro). Call it before the handler reads the line's fields.
  void ContinuaRegistro();
  // The current record (GetLinhaInicioRegistro) was saved: its lines are marked in the log's copy.
  void RegistroGravado();
  // The record that begins at that line was saved.
  void RegistroGravado(int32_t linhaInicio);

  // An error at the current line.
  void RegistraErro(CString texto);
  // "Não foi possível carregar o campo %s" with the field's display name, at the current line.
  void RegistraErroCampo(WORD campo);
  // The catalogue text (module PP) of the message at a line (index from 0; -1 gives log line 0).
  void RegistraErroMensagem(int linha, WORD numero);
  // "%s possui valor inválido!" with the field's display name, at the current line.
  void RegistraValorInvalido(WORD campo);
  // A failed server call (its HRESULT) at a line (index from 0; -1 gives log line 0).
  void RegistraFalhaServidor(int linha, int32_t hr);

  // The converters log "%s possui valor inválido!" with the field's display name at the current
  // line on a bad value and answer their fallback.
  // A date text as a day number. Logged when the number is outside 01/01/1927..31/12/2026, when
  // day and month make no date of that year, or when a four-digit year lies outside 1927..2026;
  // the number is returned in every case.
  WORD ConverteData(CString texto, WORD campo);
  // The same into `numero`; false when the date was logged, so that a caller can refuse a record
  // whose date the file never gave.
  bool ConverteData(CString texto, WORD campo, WORD& numero);
  // "hh:mm" as minutes of the day (ConverteHoraEmMinutos); "8" is 480. Logged with 0xFFFF when the
  // hours pass 23 or the minutes 59, or when the text holds anything but digits, colons and blanks
  // around it.
  WORD ConverteHora(CString texto, WORD campo);
  // "S"/"N" in any case: 1/0; else logged, 0.
  BYTE ConverteSimNao(CString texto, WORD campo);
  // "A"/"I" in any case: 'A'/'I'; else logged, 'I'.
  char ConverteAtivoInativo(CString texto, WORD campo);
  // "P"/"S" in any case: 'P'/'S'; else logged, 'P'.
  char ConverteProdutoServico(CString texto, WORD campo);

  // After a run with errors: when records were saved, the log gets a line of 54 dashes, "Registro a
  // serem corrigidos", the dashes again and the whole file with the lines of every saved record
  // prefixed "* RegistroInserido: " (the copy re-imports only the rest). False when the file cannot
  // be read.
  bool MarcaRegistrosInseridos();

  // The 8-decimal value as CQVCurrencyEx8, over the library's raw form; the value's decimals and
  // mode are kept.
  using CImportacaoV3::GetCampo;
  bool GetCampo(WORD campo, long linha, CQVCurrencyEx8& valor, const CQVCurrencyEx8& padrao);

  // How every importer reads a field of the current line: nothing when the layout does not place it
  // (false, the value untouched); when the library cannot read it, RegistraErroCampo (campo) and
  // false (a field that cannot be read is never skipped silently); else the value and true.
  bool LeCampo(WORD campo, CString& valor);  // empty default
  bool LeCampo(WORD campo, WORD& valor, WORD padrao = 0);
  bool LeCampo(WORD campo, long& valor, long padrao = 0);
  bool LeCampo(WORD campo, double& valor, double padrao = 0);
  bool LeCampo(WORD campo, float& valor, float padrao = 0);
  bool LeCampo(WORD campo, CY& valor, WORD decimais);  // default 0
  bool LeCampo(WORD campo, CQVCurrencyEx8& valor);     // default 0

 protected:
  CFazImportacaoDlgV3 dlgImportacao;
  CString strTitulo;
  CString strFuncao;
  int32_t lLinhaAtual = 0;
  int32_t lLinhaInicioRegistro = 0;
  BYTE cSemRegistro = 1;
  BYTE cAbreLog = 1;
  int32_t iArquivoDeveExistir = 1;
  T_Lista<int> lstInicioRegistros;
  T_Lista<int> lstRegistrosGravados;

 private:
  template <class T, class... Extra>
  bool LeCampoPresente(WORD campo, T& valor, const T& padrao, Extra... extra);
};
