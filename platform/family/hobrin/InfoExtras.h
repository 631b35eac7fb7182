// The family's extra-information library: extra fields that programs outside a module hang on the
// module's records. A header defines the fields of one process (a kind of record) and has a
// position (from 1); a link holds the values of those fields for one record, found by its origin
// (the header's position and the record's key).
//
//   CConexaoInfoExtras  opens the library for a session (company, user, session number); the
//                       functions below work on the connection of the process opened last of
//                       those still open, and answer kFamiliaNaoInicializado while none is.
//   CIEHeader           one header as LeIEHeader read it; position 0 when cleared.
//   CIEVinculo          one link: its origin in its first 8 bytes, then the values.
//   CIEArrayPonteiros   the positions that BuscaPtrsIEHeader found; it frees them.
//   IIEIntegracao       what a program that uses the library answers about its session.
//
// Stand-in. Headers and links are kept in the files IEHEADER and IEVINCUL of the company's
// base-system directory (value "DF"), read fresh on every call and changed exclusively and safely
// against a crash (ArquivoInfoExtras.h); a damaged file is refused, never read in part. What it does
// not hold is kFamiliaNaoEncontrado and leaves the caller's object as it was. Headers are defined
// only through CadastroInfoExtras (tests and the run command); links are written only by
// GravaCamposVinculo, which keeps a link under whatever origin it carries. Injections go through
// CadastroInfoExtras::Biblioteca(): FalhaInicializacao(hr) fails the opens, FalhaMetodo(name, n, hr)
// the named function ("BuscaPtrsIEHeader", "LeIEHeader", "BuscaVinculoByOrigem",
// "GravaCamposVinculo"); Inicializacoes() lists what the opens received. Not kept from the library:
// field types, masks and validation, the editing of headers, and any call of the callbacks.
//
// Connections and the functions may be called from any thread; the process's open connection is
// guarded by a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/family/comum/ServidorFamilia.h"
#include "platform/mfc/CString.h"

// The kinds of record that carry extra information.
enum IE_E_PROCESSO : int32_t {
  IE_PROCESSO_NENHUM = 0,
  IE_PROCESSO_ORDEM_PRODUCAO = 1,
  IE_PROCESSO_FICHA_TECNICA = 2,
  IE_PROCESSO_PROCESSO = 3,
  IE_PROCESSO_RECURSO = 4,
};

constexpr int kMaxCamposIE = 8;
constexpr int kLarguraNomeCampoIE = 21;  // with the terminator
constexpr int kLarguraValorIE = 41;      // with the terminator

#pragma pack(push, 2)

// cPorProcesso must be 1: the headers of eProcesso are wanted (no other filter is kept).
struct IE_HEADER_FILTRO_PS {
  uint8_t cPorProcesso;
  uint8_t cFiller[3];
  IE_E_PROCESSO eProcesso;
};
static_assert(sizeof(IE_HEADER_FILTRO_PS) == 8);
static_assert(offsetof(IE_HEADER_FILTRO_PS, eProcesso) == 4);

struct IE_ORIGEM_VINCULO_PS {
  int32_t lPosicaoHeader;
  uint32_t ulChave;
};
static_assert(sizeof(IE_ORIGEM_VINCULO_PS) == 8);

#pragma pack(pop)

#pragma pack(push, 1)

// The stored records.
struct _REG_IE_HEADER {
  int32_t lPosicao;
  int32_t lProcesso;
  uint16_t usQtdCampos;
  char szNomeCampo[kMaxCamposIE][kLarguraNomeCampoIE];
};
static_assert(sizeof(_REG_IE_HEADER) == 178);

struct _REG_IE_VINCULO {
  IE_ORIGEM_VINCULO_PS origem;
  char szValor[kMaxCamposIE][kLarguraValorIE];
};
static_assert(sizeof(_REG_IE_VINCULO) == 336);
static_assert(offsetof(_REG_IE_VINCULO, szValor) == 8);

#pragma pack(pop)

class CConexaoInfoExtras {
 public:
  CConexaoInfoExtras() = default;
  CConexaoInfoExtras(const CConexaoInfoExtras&) = delete;
  CConexaoInfoExtras& operator=(const CConexaoInfoExtras&) = delete;
  virtual ~CConexaoInfoExtras();

  // Closes this connection if open, then opens it for the session (empresa in Windows-1252) as the
  // process's latest. An injected failure, or kFamiliaSemDiretorio when the company has no
  // base-system directory, leaves it closed.
  virtual HRESULT Abre(const char* empresa, uint16_t usuario, int32_t numeroSessao);
  // S_OK when it was open (counted in CadastroInfoExtras::Fechamentos), S_FALSE otherwise.
  virtual HRESULT Fecha();

  bool GetAberta() const { return aberta_; }

 private:
  bool aberta_ = false;
};

class CIEHeader {
 public:
  CIEHeader() { Limpa(); }

  int32_t GetPosicao() const { return registro_.lPosicao; }
  IE_E_PROCESSO GetProcesso() const { return static_cast<IE_E_PROCESSO>(registro_.lProcesso); }
  int GetQtdCampos() const { return registro_.usQtdCampos; }
  // Empty outside 0..GetQtdCampos()-1.
  std::string GetNomeCampo(int indice) const;
  void Limpa();

  void SetRegistro(const _REG_IE_HEADER& registro) { registro_ = registro; }

 private:
  _REG_IE_HEADER registro_;
};

class CIEVinculo {
 public:
  CIEVinculo() { Limpa(); }

  IE_ORIGEM_VINCULO_PS GetOrigem() const { return registro_.origem; }
  void SetOrigem(IE_ORIGEM_VINCULO_PS origem) { registro_.origem = origem; }
  // Empty outside 0..kMaxCamposIE-1.
  std::string GetCampo(int indice) const;
  // false (nothing changed) outside 0..kMaxCamposIE-1 or for a value longer than the field.
  bool SetCampo(int indice, const std::string& valor);
  // Every value empty (the origin is not looked at).
  bool IsCamposVazios() const;
  // Origin (0, 0) and every value empty.
  void Limpa();

  const _REG_IE_VINCULO& GetRegistro() const { return registro_; }
  void SetRegistro(const _REG_IE_VINCULO& registro) { registro_ = registro; }

 private:
  _REG_IE_VINCULO registro_;
};
static_assert(std::is_standard_layout_v<CIEVinculo> && sizeof(CIEVinculo) == sizeof(_REG_IE_VINCULO));

// The count, then the positions; owns them.
class CIEArrayPonteiros {
 public:
  CIEArrayPonteiros() = default;
  CIEArrayPonteiros(const CIEArrayPonteiros&) = delete;
  CIEArrayPonteiros& operator=(const CIEArrayPonteiros&) = delete;
  ~CIEArrayPonteiros() { delete[] m_plPosicoes; }

  uint32_t GetQuantidade() const { return m_ulQuantidade; }
  const int32_t* GetPosicoes() const { return m_plPosicoes; }
  // Replaces the positions; false (and empty) when they cannot be allocated.
  bool Atribui(const std::vector<int32_t>& posicoes);

 private:
  uint32_t m_ulQuantidade = 0;
  int32_t* m_plPosicoes = nullptr;
};
static_assert(sizeof(CIEArrayPonteiros) == 8);

// No virtual destructor: the callbacks' slots are the interface's only ones.
class IIEIntegracao {
 public:
  virtual uint32_t IEGetChave() = 0;
  virtual IE_E_PROCESSO IEGetProcesso() = 0;
  virtual CString IEGetEmpresa() = 0;
  virtual uint16_t IEGetUsuario() = 0;
  virtual int32_t IEGetNumeroSessao() = 0;

 protected:
  ~IIEIntegracao() = default;
};

// The positions of the headers that the filter selects, ascending; E_INVALIDARG for another filter.
HRESULT BuscaPtrsIEHeader(const IE_HEADER_FILTRO_PS& filtro, CIEArrayPonteiros& ponteiros);
// The header at `posicao`.
HRESULT LeIEHeader(int32_t posicao, CIEHeader& header);
// The link of `origem`.
HRESULT BuscaVinculoByOrigem(IE_ORIGEM_VINCULO_PS origem, CIEVinculo& vinculo);
// Keeps the link under its origin, replacing the one there.
HRESULT GravaCamposVinculo(const CIEVinculo& vinculo);

// The stand-in's side for tests and the run command.
class CadastroInfoExtras {
 public:
  static ClasseFamilia& Biblioteca();
  // Connections closed so far in the process.
  static int Fechamentos();
  // Adds a header of `processo` with the named fields to the company's; its position in *posicao
  // (may be null). E_INVALIDARG for more than kMaxCamposIE fields or a name longer than its field,
  // kFamiliaSemDiretorio without the company's base-system directory.
  static HRESULT DefineHeader(const std::string& empresa, IE_E_PROCESSO processo,
                              const std::vector<std::string>& campos, int32_t* posicao);
};
