// The base of the consistency checks. A check is a session object in its own right (its own hub,
// readers and caches, through CPPTrataDadosGeral) that examines one group of the company's data
// files and reports each faulty record to the host as lines: an identity line at level 0 followed
// by the record's pending lines at level 2. Executar drives the three slots every check fills:
// AbrirArquivos, VerificarArquivos, FecharArquivos.
//
// Nothing is written but one repair: a non-empty record zero is zeroed when the host allows it.
// A check takes no lock file of its own; a missing fixed-record file is created empty by the
// record-file engine. The reads of records through the module's servers take their locks and put
// back what a killed operation left, as any reader does (ResolveOperacaoDeixada).
// Every line reaches the host as Windows-1252 bytes.
//
// The validators append one line to a list and answer whether the field passes; a null list is the
// object's own pending list (Erros). They throw only when memory runs out (Leitura). The three
// order-family validators keep one period file each open between calls; the destructor closes them.
//
// Lines added while files open are sent at once, at level 2 (they name their file), so that none is
// lost when the opening fails or misfiled under the first faulty record when it succeeds.
//
// An object runs once, on the host's thread, and is destroyed right after.
#pragma once

#include <cstdint>

#include "foundation/CQVArqDyn.h"
#include "foundation/CQVArqEx.h"
#include "platform/com/currency.h"
#include "platform/mfc/CMapStringToPtr.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "rules/CPPTrataDadosGeral.h"
#include "server/idl/VarmoRegistrosComuns.h"

// The host's callbacks: plain cdecl functions (the caller removes the arguments). The message
// callback's level is 0 for header and identity lines and 2 for error lines; its text is valid only
// during the call. The progress callback is called once per record examined. Both results are
// ignored by the checks.
using PPQVCheckMensagem = int (*)(void* contexto, int nivel, const char* texto);
using PPQVCheckProgresso = int (*)(void* contexto);

// Levels of the lines sent to the host.
constexpr int kPPNivelCabecalho = 0;
constexpr int kPPNivelErro = 2;

class CPPCheck : public CPPTrataDadosGeral {
 public:
  CPPCheck();
  ~CPPCheck() override;
  CPPCheck(const CPPCheck&) = delete;
  CPPCheck& operator=(const CPPCheck&) = delete;

  // Builds the paths of the check's files and opens them; true only when the check can go on.
  virtual bool AbrirArquivos() = 0;
  // Walks the records and sends the lines of the faulty ones.
  virtual void VerificarArquivos() = 0;
  // Closes every file of the check that is open.
  virtual void FecharArquivos() = 0;

  // Runs the check: 0, the hub's error result when the module's master-settings server cannot be
  // reached, E_POINTER without a message callback (before anything is opened or repaired), or
  // PPErroHResult(975) when the company has no data directory (after the header lines).
  int32_t Executar(PPQVCheckMensagem pfnMensagem, PPQVCheckProgresso pfnProgresso, void* contexto,
                   uint8_t reparar);

  CString GetTitulo() const { return Titulo; }
  void SetTitulo(const CString& titulo) { Titulo = titulo; }
  CString GetDiretorio() const { return Diretorio; }
  void SetDiretorio(const CString& diretorio) { Diretorio = diretorio; }
  bool GetParar() const { return parar != 0; }
  void SetParar(bool valor) { parar = valor ? 1 : 0; }
  bool GetReparar() const { return reparar != 0; }
  CStringArray* GetErros() { return &Erros; }
  bool TemErros() const { return !Erros.IsEmpty(); }
  void AdicionaErro(const CString& linha) { Erros.Add(linha); }
  // Every pending line at level 2, in order; the list is emptied.
  void EnviaErros();
  // How many error lines have gone to the host, those of the opening included.
  int GetErrosEnviados() const { return errosEnviados; }
  void EnviaMensagem(int nivel, const CString& texto);
  // The progress callback's result; 0 without a callback.
  int AvancaProgresso();
  // Sends the record's identity line and its pending lines when it has any.
  void EnviaRegistro(const CString& identidade);
  // The list a validator appends to: the given one, or Erros.
  CStringArray& Lista(CStringArray* lista) { return lista != nullptr ? *lista : Erros; }
  // A read's result, unless memory ran out (E_OUTOFMEMORY, or ERROR_NOT_ENOUGH_MEMORY of a file
  // that could not be opened or read): that says nothing of what was read, so it ends the run
  // (std::bad_alloc, which the entry point answers as E_OUTOFMEMORY) rather than pass for a faulty
  // record or a damaged journal.
  static int32_t Leitura(int32_t hr);

  // Opens a fixed-record file at once for reading and writing (created empty when missing), then
  // tests its alignment and, with verificarZero, its record zero. A refused open adds
  // "Não foi possível abrir o arquivo %s!" with the path. The lines of the opening are sent.
  bool AbrirArquivo(CQVArqEx& arquivo, const CString& nome, void* buffer, int tamanho, bool verificarZero);
  // Opens a variable-record file for reading and writing, denying writers; a missing file is
  // created with its signature first.
  bool AbrirArquivoDinamico(CQVArqDyn& arquivo, const CString& nome);
  // True when the file's length is a multiple of its record length; otherwise, with reportar,
  // "Arquivo %s desalinhado!" with the file's name.
  bool VerificaAlinhamento(CQVArqEx& arquivo, bool reportar, CStringArray* lista = nullptr);
  // Reads record zero and tests that its first `tamanho` bytes are zero; with reparar a non-empty
  // record zero is rewritten as zeros (its line is still added).
  bool VerificaRegistroZero(CQVArqEx& arquivo, void* buffer, uint16_t tamanho, CStringArray* lista = nullptr);

  // Value validators.
  bool ValidaTexto(const CString& texto, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaCodigo(int32_t registro, const CString& codigo, bool somentePresenca, CStringArray* lista = nullptr);
  // True when the code was seen before in this check (and the line added); a new code is remembered.
  bool ValidaCodigoRepetido(const CString& codigo, int32_t registro, CStringArray* lista = nullptr);
  bool ValidaFlag(uint8_t valor, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaValor(int32_t valor, const CString& nome, bool naoZero, bool naoNegativo, CStringArray* lista = nullptr);
  bool ValidaValorMoeda(CY valor, const CString& nome, bool naoZero, CStringArray* lista = nullptr);
  bool ValidaZerosBytes(const void* dados, uint16_t tamanho, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaZerosWords(const void* dados, int tamanho, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaZerosLongs(const void* dados, int tamanho, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaZerosMoedas(const void* dados, int tamanho, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaData(uint16_t dia, const CString& nome, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaHora(uint16_t minutos, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaMesAno(uint16_t mesAno, const CString& nome, CStringArray* lista = nullptr);
  bool ValidaAtivoInativo(uint8_t indicador, CStringArray* lista = nullptr);
  bool ValidaOperacaoParada(uint8_t indicador, CStringArray* lista = nullptr);
  bool ValidaReferenciaDinamica(CQVArqDyn& arquivo, int32_t ponteiro, const CString& nome, bool obrigatorio,
                                CStringArray* lista = nullptr);

  // Reference validators: dispensar passes without reading; obrigatorio with pointer 0 gives the
  // presence line; pointer 0 otherwise passes; a failed read gives the read line.
  bool ValidaTipoOP(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaSecao(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaRecurso(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaProcesso(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaFluxo(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaFilial(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaProjeto(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaLocal(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaMensagem(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaTipoRecurso(int32_t ponteiro, bool dispensar, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaLote(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaVolume(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaOperacao(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaInfSuplementar(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaMotivoRefugo(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaPlanoManutencao(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaRequisitante(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaContaGerencial(int32_t ponteiro, bool obrigatorio, CStringArray* lista = nullptr);

  bool ValidaUnidadeMedida(int32_t ponteiro, uint8_t tipo, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaProduto(int32_t codigo, const _REG_POSICAO_PRODUTOPS& posicao, bool dispensar, bool obrigatorio,
                     bool verificarProprio, CStringArray* lista = nullptr);
  bool ValidaServico(int32_t codigo, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaProdutoServico(uint8_t tipo, int32_t codigo, const _REG_POSICAO_PRODUTOPS& posicao, bool dispensar,
                            bool obrigatorio, bool verificarProprio, CStringArray* lista = nullptr);
  // modo 0 reads through the cache; otherwise the account is read from the server and bit 0 tests
  // its deleted byte, bit 1 its inactive byte.
  bool ValidaContaContabil(int32_t conta, uint8_t modo, CStringArray* lista = nullptr);
  bool ValidaUsuario(int32_t usuario, CStringArray* lista = nullptr);
  bool ValidaMovimento(uint32_t chave, CStringArray* lista = nullptr);
  bool ValidaOP(uint32_t chave, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaApontamento(uint32_t chave, bool obrigatorio, CStringArray* lista = nullptr);
  bool ValidaNecessidade(uint32_t chave, bool obrigatorio, CStringArray* lista = nullptr);

  // What a killed order operation left in the order server's journal, resolved by a session of
  // the order server of its own (its opening resolves it, once the order lock is let go), before
  // the check holds files that the put-back writes: a read of a record that the operation wrote
  // (an order type's last number, a resource's counter) would otherwise have it put back there,
  // meet those files held by this very process, and fail, the record's read with it. One look at
  // the journal when it is empty; a put-back that fails leaves the journal to the next session.
  void ResolveOperacaoDeixada();

  // Shared helpers: whether a process read kind asks for the resources' stops (bit 0x80), and the
  // company's data directory of the production module.
  static bool GetFlagLerParadas(uint8_t cTipoLeitura);
  CString GetDiretorioDados() const;

 protected:
  // Appends the line and answers false, the shape of every failing validator.
  static bool Falha(CStringArray& lista, const CString& linha);

  CString Titulo;
  CString Diretorio;
  CMapStringToPtr Codigos{10};
  CStringArray Erros;
  PPQVCheckMensagem pfnMensagem = nullptr;
  PPQVCheckProgresso pfnProgresso = nullptr;
  void* contexto = nullptr;
  uint8_t reparar = 0;
  uint8_t parar = 0;
  int errosEnviados = 0;
  CQVArqEx ArquivoOP;
  CQVArqEx ArquivoApontamento;
  CQVArqEx ArquivoNecessidade;

 public:
  // A pointer reference's two lines and its read (the table beside the validators).
  struct Referencia;

 private:
  // The order-family reference: the key's month file under the prefix, kept open in `arquivo`.
  struct ReferenciaPeriodo;
  // The zero tests: the whole values of `largura` bytes among the first `tamanho` bytes.
  bool ValidaZeros(const void* dados, int tamanho, int largura, const CString& nome, CStringArray* lista);
  // The shape of the pointer references: dispensed, absent, then read.
  bool ValidaReferencia(int32_t ponteiro, bool dispensar, bool obrigatorio, const Referencia& referencia,
                        CStringArray* lista);
  bool ValidaReferenciaPeriodo(const ReferenciaPeriodo& referencia, CQVArqEx& arquivo, uint32_t chave,
                               bool obrigatorio, CStringArray* lista);
};

// The data directory of the production module of a company ("" when it has none).
CString PPCheckDiretorioDados(const CString& empresa);
// The text of a day number (dd/mm/yy).
CString TextoData(uint16_t dia);
// A copy without leading and trailing blanks.
CString RemoveEspacos(const CString& texto);
// Letters made upper case as Windows-1252 has them (accented letters too).
CString PPMaiusculasAnsi(const CString& texto);
