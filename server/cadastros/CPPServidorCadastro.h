// The frame of the master-data handlers (processes, order types, resources, resource types,
// production operations, flows, sections, collections, scrap reasons): each handler is a
// declaration of its files, lock, history text and record offsets (PPDeclaracaoCadastro), its
// converters between disk and COM records, and the hooks where it departs from the frame.
//
// On disk an entity keeps a main file of fixed records (record 0 is the zero header, a record's
// number is its pointer everywhere), dependent lists as runs of records in further fixed-record
// files (the main record keeps the run's first record and its length) and free texts in a
// variable-record file (the main record keeps the text's offset). Removal only sets a mark: the
// record keeps its number, every search skips it, and reading it answers 1586.
//
// Each change runs under the entity's lock file, held from before the first read to after the last
// write, so two processes never interleave their appends; reads take no lock. Nothing is cached
// between calls but the filter: each operation opens and closes its files. A change of several
// records or files is one operation of the lock's journal (below, "Operations whole or absent"):
// after a failure or a kill it is found whole or not at all.
//
// The record routines (PP...Cadastro) are free functions too, for the handler that lives on
// another base (resource types derive from the cache frame) and must still be declarations over
// this one.
//
// A handler serves one thread at a time and takes no in-process lock.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/CQVDiarioOperacao.h"
#include "foundation/QVCom.h"
#include "platform/family/base/InterfacesBase.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "platform/mfc/CString.h"
#include "server/CPPArqEx.h"
#include "server/CPPHistorico.h"
#include "server/PPTextosStatus.h"
#include "server/idl/VarmoRegistrosComuns.h"

class CPPServidorMestrePP;

// Message numbers of the frame (1585: not initialised, CPPServidorMestrePP.h; 975: no data
// directory, 1590: a text-file failure, PPTextosStatus.h).
constexpr uint32_t kPPErroRegistroRemovido = 1586;
constexpr uint32_t kPPErroArgumentoInvalido = 1587;
constexpr uint32_t kPPErroRegistroEmUso = 1588;

// One file of an entity: its catalogue name and record length (0: a variable-record text file).
struct PPArquivoCadastro {
  CString (*pNome)();
  uint32_t ulTamanhoRegistro;
};

struct PPDeclaracaoCadastro {
  const PPArquivoCadastro* pArquivos;  // the main file first
  int iQuantArquivos;
  int iMarca;                // the entity's lock number
  const char* szHistorico;   // the history text (code, description); null: the entity writes none
  bool bHistoricoSemCOM;     // the history client opens also for handlers built by handlers
  uint32_t ulRemovido;       // offsets in the main record
  uint32_t ulCodigo;
  uint32_t ulDescricao;
  uint32_t ulTamanhoCodigo;
  uint32_t ulTamanhoDescricao;
  // A rewrite does not read the stored record: a removed record revives, and a pointer past the
  // last record is refused (1587) before anything is written, since the engine would pad the file
  // with zero records that read as live (flows, sections).
  bool bRegravaSemLer = false;
  // The files that the entity's operations write under another entity's lock, for their journal
  // (a maintenance order concluded dates its plan under the plans' lock); null: the directory's
  // control file alone (PPGuardaArquivoCadastro).
  CQVGuardas pGuardas = nullptr;
  // The entity whose operations write this entity's files under this entity's lock (its lock and
  // its pGuardas): a taker of this lock has what a killed one of those left there resolved first
  // (PPMarcaAposDiarioCadastro). 0: none.
  int iMarcaEscritora = 0;
  CQVGuardas pGuardasEscritora = nullptr;

  uint32_t TamanhoRegistro() const { return pArquivos[0].ulTamanhoRegistro; }
};

using PPRegistroDisco = std::vector<uint8_t>;
// Whether a record (not removed) passes a filter; it may read further files.
using PPTesteFiltro = std::function<bool(uint32_t ulPntr, const PPRegistroDisco& disco)>;

// ---- Record routines ---------------------------------------------------------------------------

CString PPCaminhoCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao, int iArquivo = 0);
// Creates what is missing: a fixed-record file with its zero header, a text file with its
// signature. A file that exists is left as it is.
HRESULT PPCriaArquivosCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao);
bool PPRegistroRemovido(const PPDeclaracaoCadastro& declaracao, const PPRegistroDisco& disco);
CString PPCodigoDisco(const PPDeclaracaoCadastro& declaracao, const PPRegistroDisco& disco);
CString PPDescricaoDisco(const PPDeclaracaoCadastro& declaracao, const PPRegistroDisco& disco);

// The pointers of the records that are not removed and pass `passa` (null: all), ascending.
HRESULT PPBuscaPonteirosCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao,
                                 const PPTesteFiltro& passa, std::vector<uint32_t>* ponteiros);
// The first record, not removed and passing `passa`, whose code equals `codigo` without regard
// to case; 0 when none. An empty code gives 1587.
HRESULT PPExisteCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao, const CString& codigo,
                         const PPTesteFiltro& passa, uint32_t* pulPntr);
// Marks the record removed and writes the 'E' line when `historico` is open; a removed record is
// left as it is, with success. The caller holds the lock.
HRESULT PPMarcaRemovidoCadastro(const CString& diretorio, const PPDeclaracaoCadastro& declaracao,
                                uint32_t ulPntr, CPPHistorico* historico);
// Appends `quantidade` records of `tamanho` bytes to a fixed-record file; *pulPrimeiro receives
// the number of the first (0 when there is none to append).
HRESULT PPAnexaRegistros(const CString& caminho, uint32_t tamanho, const uint8_t* registros, uint32_t quantidade,
                         uint32_t* pulPrimeiro);
// The same four on a file that the caller has open (the entity's main file where the forms above
// name a directory; 'G' for the writers) and closes afterwards: for the handler whose files open
// together through a file set (resource types). The 'E' line follows the rewrite at once.
HRESULT PPBuscaPonteirosCadastro(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao, const PPTesteFiltro& passa,
                                 std::vector<uint32_t>* ponteiros);
HRESULT PPExisteCadastro(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao, const CString& codigo,
                         const PPTesteFiltro& passa, uint32_t* pulPntr);
HRESULT PPMarcaRemovidoCadastro(CPPArqEx& arquivo, const PPDeclaracaoCadastro& declaracao, uint32_t ulPntr,
                                CPPHistorico* historico);
// Records of the file's own length.
HRESULT PPAnexaRegistros(CPPArqEx& arquivo, const uint8_t* registros, uint32_t quantidade, uint32_t* pulPrimeiro);

// ---- Operations whole or absent ------------------------------------------------------------------
// A change of master data that writes more than one record or file runs as one operation of its
// entity's lock, through the operation journal of that lock (foundation/CQVDiarioOperacao.h),
// "PPCAD<lock>.DIA" in the data directory: the record files that it writes are imaged before each
// write, the directory's control file under its own opening, and its history lines go out once the
// journal is emptied, so that a line follows what stood. A change that fails half way is resolved
// as a kill leaves it. What a kill leaves is resolved, under the lock, by whoever takes the lock
// next (PPResolveDiarioCadastro: the handlers' writers, their readers that take it, the order
// operations that write a file of it through the handlers) and by the next session of a handler
// of that lock (its Inicializa):
//   - an operation is put back as it found the files (the journal's Restaura);
//   - a record's removal whose mark stands is carried on to its end instead: what goes with the
//     record (a resource's maintenance plans, themselves one operation of their own lock) is
//     removed, and the removal's line goes out; one whose mark does not stand, or whose journal
//     lacks the image of the mark's write (appended before the mark: a kill that cut that append
//     came before it), changed nothing.
// Inside an order operation (its thread keeps its locks) the order's journal covers what a master-
// data routine writes, and none of these begins. A thread inside an operation (the order's, or a
// master-data one that takes another entity's lock, as a maintenance order reads its resource)
// puts back what a kill left in a master-data journal but leaves a removal for a taker outside
// it: the removal's dependents would be written under that operation's journal, and their lock
// may be one that the thread holds.
// A file of another entity that an operation writes (a maintenance order concluded dates its plan:
// PPDeclaracaoCadastro::pGuardas) is journaled write by write, under that entity's lock, which the
// operation keeps from that write to its end; a put-back restores only the bytes that the write
// changed, under that lock too. That entity's writers, and its readers of a record that a save
// writes back, take their lock through PPMarcaAposDiarioCadastro, so none builds on a value of an
// operation that has not ended, nor of one that a kill left.
// The locks' order: an operation holds its entity's lock from before its journal opens to after it
// is emptied; a removal carried on takes its dependents' lock after it (resources 6, then the
// plans' 12), as the removal itself does, and only outside any operation of its thread; a
// maintenance order takes the plans' lock (12) after its own (13).
enum class PPTipoOperacaoCadastro : uint8_t {
  PoeDeVolta = 'P',  // put back when left half way
  Remocao = 'R',     // parameter: the record's pointer; carried on once its mark stands
};

CString PPArquivoDiarioCadastro(const CString& diretorio, int numeroMarca);
// The files of a master-data journal that another lock guards: the directory's control file.
const CQVGuardaArquivo* PPGuardaArquivoCadastro(const char* caminho);
// Carries a removal on (the handler's): S_OK when done or when its mark does not stand.
using PPProssegueRemocao = std::function<HRESULT(const CQVDiarioLido& lido, uint32_t ulPntr)>;
// With lock `numeroMarca` held: what a kill left in its journal, resolved as above; `prossegue`
// null leaves a removal's entries for a taker that can carry it on. Costs one look at the
// journal's length when it is empty. `historico` (may be null) takes a carried-on removal's line.
// `guardas`: the lock's operations' PPDeclaracaoCadastro::pGuardas, here and below.
HRESULT PPResolveDiarioCadastro(const CString& diretorio, int numeroMarca, CPPHistorico* historico = nullptr,
                                const PPProssegueRemocao& prossegue = nullptr, CQVGuardas guardas = nullptr);
// Takes lock `numeroMarca` and resolves its journal: for the handlers on other bases.
HRESULT PPMarcaCadastro(const CString& diretorio, int numeroMarca, CQVArqMarca& marca);
// For a session's start: when the journal of lock `numeroMarca` holds entries, takes the lock if
// it is free at once and resolves them. A lock held belongs to a live operation, whose end empties
// its journal (or to this thread's own, a handler built inside it), so the session does not wait.
HRESULT PPResolveSessaoCadastro(const CString& diretorio, int numeroMarca, CPPHistorico* historico = nullptr,
                                const PPProssegueRemocao& prossegue = nullptr, CQVGuardas guardas = nullptr);
// For a writer of an entity whose files the operations of another entity's lock write too
// (PPDeclaracaoCadastro::iMarcaEscritora), and for a reader of a record that a save may write
// back: takes lock `numeroMarca`, under which it then reads and writes, as PPMarcaAposDiarioOP
// does for the order operations' files. An operation of lock `marcaEscritora` keeps this lock from
// its first change of such a file to its end, so a live one that wrote there holds the caller up;
// with the lock taken, an entry of that lock's journal that names a file of this lock is a killed
// operation's: the lock is let go, `marcaEscritora` taken, its journal resolved under it
// (`guardasEscritora` its guards), and the lock taken again, all within one wait of the lock's
// 50 s. The thread of an operation takes the lock as it is.
HRESULT PPMarcaAposDiarioCadastro(const CString& diretorio, int numeroMarca, int marcaEscritora,
                                  CQVGuardas guardasEscritora, CQVArqMarca& marca);
// With lock `numeroMarca` held (and its journal resolved): corpo() as one operation. Its lines to
// `historico` (may be null) go out once it has taken effect. A failure of corpo, or of the
// journal's emptying, is resolved at once as a kill would be, and answered; a removal
// (`ulRemocao`, its record's pointer, with `prossegue`) carried on to its end then answers S_OK.
// A removal whose carrying on fails too (a second failed write, or memory that runs out while its
// journal is emptied) answers the failure and keeps its journal: the next taker of the lock
// through a handler, or the next session of one, carries it on.
HRESULT PPOperacaoCadastro(const CString& diretorio, int numeroMarca, CPPHistorico* historico,
                           const std::function<HRESULT()>& corpo, uint32_t ulRemocao = 0,
                           const PPProssegueRemocao& prossegue = nullptr, CQVGuardas guardas = nullptr);

// Hands the pointers to a caller's list (_REG_VARMO_PONTEIROSPS or _REG_VARMO_PONTEIROS_ULONGPS):
// an array from the task allocator, none when the list is empty.
template <class Lista>
HRESULT PPEntregaPonteiros(const std::vector<uint32_t>& ponteiros, Lista* lista) {
  using Elemento = std::remove_pointer_t<decltype(lista->plPonteiro)>;
  lista->lQtd = 0;
  lista->plPonteiro = nullptr;
  if (ponteiros.empty()) return S_OK;
  auto* array = static_cast<Elemento*>(CoTaskMemAlloc(ponteiros.size() * sizeof(Elemento)));
  if (!array) return E_OUTOFMEMORY;
  for (size_t i = 0; i < ponteiros.size(); ++i) array[i] = static_cast<Elemento>(ponteiros[i]);
  lista->plPonteiro = array;
  lista->lQtd = static_cast<decltype(lista->lQtd)>(ponteiros.size());
  return S_OK;
}

// Reads `quantidade` records from record `primeiro` of an open fixed-record file into a new array
// of the task allocator, each converted by converte(disco, elemento) over a zeroed element. An
// empty run gives a null array. On failure nothing stays allocated.
template <class Elemento, class Converte>
HRESULT PPLeListaCadastro(CPPArqEx& arquivo, uint32_t primeiro, uint32_t quantidade, Elemento** ppElementos,
                          Converte converte) {
  *ppElementos = nullptr;
  if (quantidade == 0) return S_OK;
  auto* elementos = static_cast<Elemento*>(CoTaskMemAlloc(quantidade * sizeof(Elemento)));
  if (!elementos) return E_OUTOFMEMORY;
  PPRegistroDisco disco(arquivo.GetTamanhoRegistro());
  for (uint32_t i = 0; i < quantidade; ++i) {
    if (int erro = arquivo.Le(primeiro + i, disco.data())) {
      CoTaskMemFree(elementos);
      return PPErroHResultMotor(erro);
    }
    elementos[i] = Elemento{};
    converte(disco, elementos[i]);
  }
  *ppElementos = elementos;
  return S_OK;
}

// The pointers that another handler answers for a search's filter (the flows of a product, their
// order types), asked at the first record that the search tests and kept until the search ends, so
// that one search asks once however many records it tests. A failed question passes no record.
class PPPonteirosDaBusca {
 public:
  // pergunta(std::vector<int32_t>*) answers the pointers; S_OK when they are known.
  template <class Pergunta>
  bool Contem(int32_t lPntr, Pergunta pergunta) {
    if (!m_ponteiros) {
      std::vector<int32_t> ponteiros;
      m_ponteiros.emplace();
      if (pergunta(&ponteiros) == S_OK) m_ponteiros->insert(ponteiros.begin(), ponteiros.end());
    }
    return m_ponteiros->count(lPntr) != 0;
  }
  void Esquece() { m_ponteiros.reset(); }

 private:
  std::optional<std::unordered_set<int32_t>> m_ponteiros;
};

// A text field of a COM or disk record, never read past the field.
template <size_t N>
CString PPTextoCampo(const char (&campo)[N]) {
  return CString(campo, static_cast<int>(N));
}
// Fills a text field of a COM record, cut so that its terminator fits.
template <size_t N>
void PPCopiaCampo(char (&campo)[N], const char* texto) {
  PPCopiaTexto(campo, static_cast<int>(N), texto);
}
// Fills a fixed-width text field of a disk record: zero-padded, no terminator when the text fills it.
template <size_t N>
void PPCopiaCampoDisco(char (&campo)[N], const char* texto) {
  PPCopiaTextoN(campo, static_cast<int>(N), texto);
}
// The text of a BSTR in the system's code page.
CString PPTextoBSTR(BSTR texto);
// Any failure of a text file, as the handlers report it: 1590.
HRESULT PPErroTexto(HRESULT hr);

// ---- Free texts ----------------------------------------------------------------------------------
// A handler's free texts (details, complements, reasons) live in variable-record files, each
// addressed by its byte offset, 0 being no text. Whatever fails of such a file, its open, a read, a
// write or its close, reaches the handler's caller as 1590.

// Writes `texto` at *pulTexto: 0 appends; another offset rewrites that text in place when the new
// one fits, else appends and changes *pulTexto. An empty text sets *pulTexto to 0 and writes
// nothing. The form with a path opens the file for it (made when missing) and closes it.
HRESULT PPGravaTextoLivre(CQVArqDyn& arquivo, const char* texto, uint32_t* pulTexto);
HRESULT PPGravaTextoLivre(const CString& caminho, const char* texto, uint32_t* pulTexto);
// The text at `ulTexto` (empty for 0) of a file that the caller holds open.
HRESULT PPLeTextoLivre(CQVArqDyn& arquivo, uint32_t ulTexto, CString& texto);

// Reads the texts of one file: offset 0 reads as empty without the file; the first other offset
// opens it for reading (made when missing), and it stays open until Fecha or the object's end.
class PPLeitorTextosLivres {
 public:
  explicit PPLeitorTextosLivres(const CString& caminho) : m_strCaminho(caminho) {}
  ~PPLeitorTextosLivres() { Fecha(); }
  PPLeitorTextosLivres(const PPLeitorTextosLivres&) = delete;
  PPLeitorTextosLivres& operator=(const PPLeitorTextosLivres&) = delete;

  HRESULT Le(uint32_t ulTexto, CString& texto);
  HRESULT Fecha();

 private:
  CString m_strCaminho;
  CQVArqDyn m_arquivo;
  bool m_bAberto = false;
};
// One text of the file at `caminho`, opened and closed for it only when the offset is not 0.
HRESULT PPLeTextoLivre(const CString& caminho, uint32_t ulTexto, CString& texto);

// A dependent list whose count is above 0 must bring its array: 1587 otherwise.
HRESULT PPVerificaLista(uint32_t quantidade, const void* array);
// A code longer than the entity's code field would be stored cut, so that a search by it would
// not find its record and a second save would write it again: 1587, before anything is written.
HRESULT PPVerificaCodigo(const PPDeclaracaoCadastro& declaracao, const CString& codigo);

// The base system's user server, started for a session of the company (for a user's rights).
using PPServidorUsuario = CQVComPtr<IQVDF_Usuario, IID_IQVDF_Usuario>;
HRESULT PPAbreServidorUsuario(const CString& empresa, uint16_t usUsuario, int32_t lSessao,
                              PPServidorUsuario* servidor);
// The user's permission record (1002 bytes) from that server; untouched on failure.
HRESULT PPLePermissoesUsuario(const CString& empresa, uint16_t usUsuario, int32_t lSessao,
                              _REG_DF_PERMISSOES_USUARIOPS* permissoes);
// Byte 2 + n of the record; a branch whose byte lies past the record is not allowed.
inline bool PPFilialPermitida(const _REG_DF_PERMISSOES_USUARIOPS& permissoes, uint16_t usFilial) {
  return usFilial < sizeof permissoes.cPermissao && permissoes.cPermissao[usFilial] != 0;
}

// Field access in a disk record by offset (records are packed: no alignment is assumed).
template <class T>
T PPCampoDisco(const PPRegistroDisco& disco, uint32_t offset) {
  T valor;
  std::memcpy(&valor, disco.data() + offset, sizeof valor);
  return valor;
}
template <class T>
void PPDefineCampoDisco(PPRegistroDisco& disco, uint32_t offset, T valor) {
  std::memcpy(disco.data() + offset, &valor, sizeof valor);
}

// An out argument that lands in a field of a packed record, which may lie at any address: the
// callee writes an aligned copy, which the field takes when the call's full expression ends, as in
// Grava(..., PPCampoSaida(&disco.ulPrimeiro)).
template <class T>
class PPCampoSaida {
 public:
  explicit PPCampoSaida(T* campo) : m_campo(campo) { std::memcpy(&m_valor, m_campo, sizeof m_valor); }
  ~PPCampoSaida() { std::memcpy(m_campo, &m_valor, sizeof m_valor); }
  PPCampoSaida(const PPCampoSaida&) = delete;
  PPCampoSaida& operator=(const PPCampoSaida&) = delete;
  operator T*() && { return &m_valor; }

 private:
  void* m_campo;
  T m_valor;
};

// A main record's dependent list: each of the `quantidade` COM elements turned into its disk
// record by converte(element, zeroed record), the run appended to the file at `caminho`, and its
// first record and count set in `disco` at the two offsets. An empty list appends nothing and
// leaves `disco` as it is.
template <class Disco, class Elemento, class Converte>
HRESULT PPAnexaListaDependente(const CString& caminho, uint16_t quantidade, const Elemento* elementos,
                               Converte converte, PPRegistroDisco& disco, size_t deslocamentoPrimeiro,
                               size_t deslocamentoQuantidade) {
  if (quantidade == 0) return S_OK;
  std::vector<Disco> registros(quantidade);
  for (uint16_t i = 0; i < quantidade; ++i) {
    std::memset(static_cast<void*>(&registros[i]), 0, sizeof(Disco));
    converte(elementos[i], registros[i]);
  }
  uint32_t ulPrimeiro = 0;
  if (HRESULT hr = PPAnexaRegistros(caminho, sizeof(Disco), reinterpret_cast<const uint8_t*>(registros.data()),
                                    quantidade, &ulPrimeiro))
    return hr;
  PPDefineCampoDisco(disco, deslocamentoPrimeiro, ulPrimeiro);
  PPDefineCampoDisco(disco, deslocamentoQuantidade, quantidade);
  return S_OK;
}

// A whole disk record as the bytes that the frame's routines take (PPCampoDisco<T>(disco, 0) reads
// it back).
template <class T>
PPRegistroDisco PPDiscoDoRegistro(const T& registro) {
  PPRegistroDisco disco(sizeof registro);
  PPDefineCampoDisco(disco, 0, registro);
  return disco;
}

// The text copies for a handler's converter that lists its record's fields once for both ways, as
// Campos(para, de, texto) over a COM record and a disk record whose fields bear the same names:
// to a disk field zero-padded, to a COM field terminated.
inline constexpr auto kPPTextoParaDisco = [](auto& para, const auto& de) {
  PPCopiaCampoDisco(para, PPTextoCampo(de));
};
inline constexpr auto kPPTextoParaCOM = [](auto& para, const auto& de) { PPCopiaCampo(para, PPTextoCampo(de)); };

// ---- The handler frame -------------------------------------------------------------------------

class CPPServidorCadastro {
 public:
  explicit CPPServidorCadastro(const PPDeclaracaoCadastro& declaracao) : m_declaracao(declaracao) {}
  virtual ~CPPServidorCadastro();
  CPPServidorCadastro(const CPPServidorCadastro&) = delete;
  CPPServidorCadastro& operator=(const CPPServidorCadastro&) = delete;

  // chamadaCOM: the call comes from a client, so the company's data version is checked (the
  // master settings' Inicializa) and the history client opens. On failure the handler stays
  // uninitialised and holds nothing.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM);
  HRESULT Finaliza();
  HRESULT Remove(int32_t lPntr);
  bool EstaInicializado() const { return m_bInicializado; }

 protected:
  // ---- Hooks -------------------------------------------------------------------------------------
  // The handler's own members (embedded handlers, caches, its filter), after the files.
  virtual HRESULT InicializaMembros(const _REG_VARMO_INICIALIZAPS& /*regPS*/, uint8_t /*chamadaCOM*/) {
    return S_OK;
  }
  virtual void FinalizaMembros() {}
  // Through COM, what the handler keeps of the master settings (the session user's record, its
  // access), while the master-settings handler of the version check is still alive.
  virtual HRESULT LeMestre(const CPPServidorMestrePP& /*mestre*/) { return S_OK; }
  // The filter test beyond the removed mark.
  virtual bool PassaFiltro(uint32_t /*ulPntr*/, const PPRegistroDisco& /*disco*/) { return true; }
  // After each search through PassaFiltro (BuscaPonteirosFiltro, Existe): what the handler kept for
  // that search alone goes, so that the next one asks afresh.
  virtual void AposBusca() {}
  // Before a removal, under the lock: PPErroHResult(1588) when the record is in use.
  virtual HRESULT VerificaUso(uint32_t /*ulPntr*/) { return S_OK; }
  // A removal, under the lock, after the mark: what goes with the record (a resource's maintenance
  // plans). A failure or a kill after the mark has it run again, to its end, by the next taker of
  // the lock, so it finds part of its work done.
  virtual HRESULT RemoveDependentes(uint32_t /*ulPntr*/) { return S_OK; }
  // A rewrite, under the lock, before the dependent data: what the new record keeps of the stored
  // one, `gravado`, which is not removed (an order type's numbering).
  virtual void MantemGravado(const PPRegistroDisco& /*gravado*/, PPRegistroDisco& /*disco*/) {}

  // ---- Operations for the handlers' public methods -----------------------------------------------
  HRESULT VerificaInicializado() const;
  // BuscaPonteiros' search through PassaFiltro.
  HRESULT BuscaPonteirosFiltro(std::vector<uint32_t>* ponteiros);
  template <class Lista>
  HRESULT BuscaPonteirosLista(Lista* lista) {
    if (!lista) return E_POINTER;
    if (HRESULT hr = VerificaInicializado()) return hr;
    lista->lQtd = 0;
    std::vector<uint32_t> ponteiros;
    if (HRESULT hr = BuscaPonteirosFiltro(&ponteiros)) return hr;
    return PPEntregaPonteiros(ponteiros, lista);
  }
  // Existe with PassaFiltro when cUtilizaFiltro is 1, else only the removed mark.
  template <class Ponteiro>
  HRESULT ExisteCodigo(BSTR bsCodigo, Ponteiro* plPntr, uint8_t cUtilizaFiltro) {
    if (!plPntr) return E_POINTER;
    if (HRESULT hr = VerificaInicializado()) return hr;
    uint32_t ulPntr = 0;
    const HRESULT hr = Existe(PPTextoBSTR(bsCodigo), cUtilizaFiltro, &ulPntr);
    *plPntr = static_cast<Ponteiro>(ulPntr);
    return hr;
  }
  // LePonteiros' frame: 1585, 1587 for lQtd <= 0, MarcaLeitura, then each pointer's main
  // record (1586 for a removed one) goes to converte(i, pointer, disco), in order; the first
  // failure stops.
  using PPConverteLido = std::function<HRESULT(int32_t i, uint32_t ulPntr, const PPRegistroDisco& disco)>;
  HRESULT LeRegistros(int32_t lQtd, const int32_t* plPonteiros, const PPConverteLido& converte);
  // Grava's frame: 1585, 1587 for a negative pointer (unless bAceitaNegativo) or a code longer than
  // its field (PPVerificaCodigo), the lock, the stored record's removed test and MantemGravado (or,
  // with bRegravaSemLer, only the past-the-end test), dependentes(disco) (texts and lists, setting
  // their references in disco), the main record, the history line. *plPntrOut receives the
  // record's number.
  using PPGravaDependentes = std::function<HRESULT(PPRegistroDisco& disco)>;
  HRESULT GravaRegistro(int32_t lPntrIn, PPRegistroDisco& disco, const PPGravaDependentes& dependentes,
                        const CString& codigo, const CString& descricao, int32_t* plPntrOut,
                        bool bAceitaNegativo = false);
  // Takes the entity's lock for an operation of the handler's own (counters, numbering); for a
  // file that the order operations write under it, once no operation has its changes there
  // (PPMarcaAposDiarioOP), and so for one that another master-data lock's operations write
  // (PPMarcaAposDiarioCadastro). What a killed master-data operation left in the lock's journal is
  // resolved under it (PPResolveDiarioCadastro).
  HRESULT Marca(CQVArqMarca* marca);
  // corpo() as one master-data operation (PPOperacaoCadastro) under the entity's lock, taken here;
  // a removal names its record's pointer.
  HRESULT Opera(const std::function<HRESULT()>& corpo, uint32_t ulRemocao = 0);
  // For a read of such a file (of either kind) outside an operation: Marca, held by the caller
  // while it reads, so that no operation's change in flight, or left by a kill, is read. Nothing
  // for the other files.
  HRESULT MarcaLeitura(CQVArqMarca* marca);
  bool EscritoPelasOperacoesOP() const;

  const PPDeclaracaoCadastro& Declaracao() const { return m_declaracao; }
  CString Caminho(int iArquivo) const { return PPCaminhoCadastro(m_strDiretorio, m_declaracao, iArquivo); }
  const CString& GetEmpresa() const { return m_strEmpresa; }
  const CString& GetDiretorio() const { return m_strDiretorio; }
  uint16_t GetUsuario() const { return m_usUsuario; }
  int32_t GetSessao() const { return m_lSessao; }
  // The session record of the handler, for the handlers and caches it builds.
  _REG_VARMO_INICIALIZAPS GetSessaoPS() const { return m_regPS; }
  CPPHistorico& Historico() { return m_historico; }

 private:
  HRESULT Existe(const CString& codigo, uint8_t cUtilizaFiltro, uint32_t* pulPntr);
  // A removal that a kill or a failure left with its mark standing: RemoveDependentes, and the
  // removal's line when the operation wrote the mark (its journal imaged the main file), whether or
  // not the handler writes lines of its own.
  HRESULT ProssegueRemocao(const CQVDiarioLido& lido, uint32_t ulPntr);
  // ProssegueRemocao for the resolutions, but inside an operation of the thread (none there).
  PPProssegueRemocao Prossegue();
  // The client that a resolution holds the lines of a removal carried on in, to send them once the
  // journal is emptied: the handler's own, or, while that is closed, the one that ProssegueRemocao
  // opens for them alone.
  CPPHistorico* HistoricoResolucao();
  HRESULT InicializaPassos(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM);
  void FinalizaFrame();

  const PPDeclaracaoCadastro& m_declaracao;
  bool m_bInicializado = false;
  _REG_VARMO_INICIALIZAPS m_regPS{};
  CString m_strEmpresa;
  uint16_t m_usUsuario = 0;
  int32_t m_lSessao = 0;
  CString m_strDiretorio;
  CPPHistorico m_historico;
  CPPHistorico m_historicoRemocao;
};

// The frame with the handler's filter record: SetFiltro and LimpaFiltro answer 1585 before
// Inicializa; Finaliza zeroes the filter.
template <class Filtro>
class CPPServidorCadastroFiltro : public CPPServidorCadastro {
 public:
  using CPPServidorCadastro::CPPServidorCadastro;

  HRESULT SetFiltro(Filtro filtro) {
    if (HRESULT hr = VerificaInicializado()) return hr;
    m_filtro = filtro;
    return AposSetFiltro();
  }
  HRESULT LimpaFiltro() {
    if (HRESULT hr = VerificaInicializado()) return hr;
    m_filtro = Filtro{};
    AposLimpaFiltro();
    return S_OK;
  }
  const Filtro& GetFiltro() const { return m_filtro; }

 protected:
  // What a handler derives from its filter (an order's processes).
  virtual HRESULT AposSetFiltro() { return S_OK; }
  virtual void AposLimpaFiltro() {}
  void FinalizaMembros() override {
    m_filtro = Filtro{};
    AposLimpaFiltro();
  }

 private:
  Filtro m_filtro{};
};
