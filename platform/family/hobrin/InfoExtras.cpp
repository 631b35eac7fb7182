/*
 * Keeps the process's list of open connections and answers lookups and changes of headers and
 * links from the company's files. Opening a connection resolves the company's directory once and
 * puts it at the back of the list; a lookup or link change first takes a copy of the last
 * directory, then works on the file without holding the list's lock. Records travel as raw bytes
 * between the file layer and the packed structs, and searches are linear scans. Defining a header
 * bypasses the connections and finds the directory from the company's name.
 */
#include "platform/family/hobrin/InfoExtras.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/hobrin/ArquivoInfoExtras.h"

namespace {

const char kModulo[] = "DF";

// The open connections of the process with their company's directories, the one opened last at
// the back: the functions work on it.
struct ConexaoDoProcesso {
  std::mutex mutex;
  // The pointer only identifies the entry and is not dereferenced here; the directory is a copy
  // made at the open.
  std::vector<std::pair<const CConexaoInfoExtras*, std::string>> abertas;
  int fechamentos = 0;

  // The caller holds the mutex. Removing an entry from the middle keeps the order of the others:
  // with A then B open, closing B makes A's directory current again, while closing A leaves B's.
  void Remove(const CConexaoInfoExtras* conexao) {
    std::erase_if(abertas, [conexao](const auto& aberta) { return aberta.first == conexao; });
  }
};

ConexaoDoProcesso& Processo() {
  static ConexaoDoProcesso processo;
  return processo;
}

ArquivoInfoExtras Headers(const std::string& diretorio) {
  return ArquivoInfoExtras(diretorio, "IEHEADER", "IEH1", sizeof(_REG_IE_HEADER));
}

ArquivoInfoExtras Vinculos(const std::string& diretorio) {
  return ArquivoInfoExtras(diretorio, "IEVINCUL", "IEV1", sizeof(_REG_IE_VINCULO));
}

// Copies sizeof(T) bytes without a check of its own: it relies on the file layer having refused a
// record size other than the one given in Headers or Vinculos.
template <class T>
T DeBytes(const TabelaFamilia::Registro& bytes) {
  T registro;
  std::memcpy(static_cast<void*>(&registro), bytes.data(), sizeof registro);
  return registro;
}

// The structs are packed without padding, so the result is exactly the record size that Altera
// requires (178 bytes for a header, 336 for a link).
template <class T>
TabelaFamilia::Registro EmBytes(const T& registro) {
  const auto* inicio = reinterpret_cast<const uint8_t*>(&registro);
  return TabelaFamilia::Registro(inicio, inicio + sizeof registro);
}

// The start of every function: its injected failure, then the open connection's directory.
HRESULT Entrada(const char* funcao, std::string& diretorio) {
  if (const HRESULT hr = CadastroInfoExtras::Biblioteca().FalhaChamada(funcao); FAILED(hr)) return hr;
  ConexaoDoProcesso& processo = Processo();
  std::lock_guard<std::mutex> lock(processo.mutex);
  if (processo.abertas.empty()) return kFamiliaNaoInicializado;
  // Copied under the lock, so a connection closed meanwhile by another thread cannot take the
  // string away from the caller.
  diretorio = processo.abertas.back().second;
  return S_OK;
}

template <size_t N>
bool CopiaTexto(char (&campo)[N], const std::string& texto) {
  if (texto.size() >= N) return false;
  // Clearing the whole field first supplies the terminator and leaves no tail of a longer old
  // value in the stored record. With N = 41, 40 bytes fit and 41 are refused before anything
  // changes.
  std::memset(campo, 0, N);
  std::memcpy(campo, texto.data(), texto.size());
  return true;
}

}  // namespace

// Takes the entry out of the list before the object dies, since a later object at the same address
// would match a leftover pointer.
CConexaoInfoExtras::~CConexaoInfoExtras() { CConexaoInfoExtras::Fecha(); }

HRESULT CConexaoInfoExtras::Abre(const char* empresa, uint16_t usuario, int32_t numeroSessao) {
  Fecha();
  InicializacaoFamilia recebida;
  recebida.metodo = "Abre";
  recebida.empresa = empresa ? empresa : "";
  recebida.usuario = usuario;
  recebida.sessao = numeroSessao;
  // Copied because the next statement moves from recebida, and the directory lookup still needs
  // the name.
  const std::string nome = recebida.empresa;
  if (const HRESULT hr = CadastroInfoExtras::Biblioteca().Inicializacao(std::move(recebida)); FAILED(hr)) return hr;
  const std::string diretorio = DiretorioModuloEmpresa(nome, kModulo);
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  ConexaoDoProcesso& processo = Processo();
  std::lock_guard<std::mutex> lock(processo.mutex);
  processo.abertas.emplace_back(this, diretorio);
  aberta_ = true;
  return S_OK;
}

HRESULT CConexaoInfoExtras::Fecha() {
  if (!aberta_) return S_FALSE;
  aberta_ = false;
  ConexaoDoProcesso& processo = Processo();
  std::lock_guard<std::mutex> lock(processo.mutex);
  // Reached only by a connection that was open, so a repeated close is not counted, but the
  // implicit closes by Abre and the destructor are.
  ++processo.fechamentos;
  processo.Remove(this);
  return S_OK;
}

std::string CIEHeader::GetNomeCampo(int indice) const {
  // The count comes from the stored record and may exceed the array, so both limits are needed.
  if (indice < 0 || indice >= GetQtdCampos() || indice >= kMaxCamposIE) return {};
  return TextoCampoFamilia(registro_.szNomeCampo[indice], kLarguraNomeCampoIE);
}

void CIEHeader::Limpa() { std::memset(&registro_, 0, sizeof registro_); }

std::string CIEVinculo::GetCampo(int indice) const {
  if (indice < 0 || indice >= kMaxCamposIE) return {};
  return TextoCampoFamilia(registro_.szValor[indice], kLarguraValorIE);
}

bool CIEVinculo::SetCampo(int indice, const std::string& valor) {
  if (indice < 0 || indice >= kMaxCamposIE) return false;
  return CopiaTexto(registro_.szValor[indice], valor);
}

bool CIEVinculo::IsCamposVazios() const {
  // The first byte decides: a value that starts with the terminator is empty whatever follows it.
  return std::all_of(std::begin(registro_.szValor), std::end(registro_.szValor),
                     [](const char(&valor)[kLarguraValorIE]) { return valor[0] == '\0'; });
}

void CIEVinculo::Limpa() { std::memset(&registro_, 0, sizeof registro_); }

// The count is set last, so a failed allocation leaves a null pointer with count 0. An empty list
// gives the same state but succeeds.
bool CIEArrayPonteiros::Atribui(const std::vector<int32_t>& posicoes) {
  delete[] m_plPosicoes;
  m_plPosicoes = nullptr;
  m_ulQuantidade = 0;
  if (posicoes.empty()) return true;
  m_plPosicoes = new (std::nothrow) int32_t[posicoes.size()];
  if (!m_plPosicoes) return false;
  std::copy(posicoes.begin(), posicoes.end(), m_plPosicoes);
  m_ulQuantidade = static_cast<uint32_t>(posicoes.size());
  return true;
}

HRESULT BuscaPtrsIEHeader(const IE_HEADER_FILTRO_PS& filtro, CIEArrayPonteiros& ponteiros) {
  std::string diretorio;
  if (const HRESULT hr = Entrada("BuscaPtrsIEHeader", diretorio); FAILED(hr)) return hr;
  if (filtro.cPorProcesso != 1) return E_INVALIDARG;
  ArquivoInfoExtras::Registros registros;
  if (const HRESULT hr = Headers(diretorio).Le(registros); FAILED(hr)) return hr;
  std::vector<int32_t> posicoes;
  for (const auto& bytes : registros) {
    const auto header = DeBytes<_REG_IE_HEADER>(bytes);
    if (header.lProcesso == filtro.eProcesso) posicoes.push_back(header.lPosicao);
  }
  // File order is not relied on. Headers 1, 2 and 3 of processes 1, 2 and 1, filtered by process
  // 1, give 1 and 3.
  std::sort(posicoes.begin(), posicoes.end());
  return ponteiros.Atribui(posicoes) ? S_OK : E_OUTOFMEMORY;
}

HRESULT LeIEHeader(int32_t posicao, CIEHeader& header) {
  std::string diretorio;
  if (const HRESULT hr = Entrada("LeIEHeader", diretorio); FAILED(hr)) return hr;
  ArquivoInfoExtras::Registros registros;
  if (const HRESULT hr = Headers(diretorio).Le(registros); FAILED(hr)) return hr;
  for (const auto& bytes : registros) {
    const auto lido = DeBytes<_REG_IE_HEADER>(bytes);
    if (lido.lPosicao != posicao) continue;
    header.SetRegistro(lido);
    return S_OK;
  }
  return kFamiliaNaoEncontrado;
}

HRESULT BuscaVinculoByOrigem(IE_ORIGEM_VINCULO_PS origem, CIEVinculo& vinculo) {
  std::string diretorio;
  if (const HRESULT hr = Entrada("BuscaVinculoByOrigem", diretorio); FAILED(hr)) return hr;
  ArquivoInfoExtras::Registros registros;
  if (const HRESULT hr = Vinculos(diretorio).Le(registros); FAILED(hr)) return hr;
  for (const auto& bytes : registros) {
    const auto lido = DeBytes<_REG_IE_VINCULO>(bytes);
    if (lido.origem.lPosicaoHeader != origem.lPosicaoHeader || lido.origem.ulChave != origem.ulChave) continue;
    vinculo.SetRegistro(lido);
    return S_OK;
  }
  return kFamiliaNaoEncontrado;
}

HRESULT GravaCamposVinculo(const CIEVinculo& vinculo) {
  std::string diretorio;
  if (const HRESULT hr = Entrada("GravaCamposVinculo", diretorio); FAILED(hr)) return hr;
  const _REG_IE_VINCULO novo = vinculo.GetRegistro();
  // The search and the replacement run under the file's exclusive lock, so two writers of one
  // origin cannot both append. The whole record is replaced, so empty values overwrite stored
  // ones.
  return Vinculos(diretorio).Altera([&](ArquivoInfoExtras::Registros& registros) {
    for (auto& bytes : registros) {
      const auto origem = DeBytes<_REG_IE_VINCULO>(bytes).origem;
      if (origem.lPosicaoHeader != novo.origem.lPosicaoHeader || origem.ulChave != novo.origem.ulChave) continue;
      bytes = EmBytes(novo);
      return S_OK;
    }
    registros.push_back(EmBytes(novo));
    return S_OK;
  });
}

ClasseFamilia& CadastroInfoExtras::Biblioteca() {
  // Not a COM class: the frame's class serves for its injections and recordings only.
  static ClasseFamilia biblioteca("Hobrin", GUID_NULL, GUID_NULL, kModulo);
  return biblioteca;
}

int CadastroInfoExtras::Fechamentos() {
  ConexaoDoProcesso& processo = Processo();
  std::lock_guard<std::mutex> lock(processo.mutex);
  return processo.fechamentos;
}

HRESULT CadastroInfoExtras::DefineHeader(const std::string& empresa, IE_E_PROCESSO processo,
                                         const std::vector<std::string>& campos, int32_t* posicao) {
  _REG_IE_HEADER header;
  std::memset(&header, 0, sizeof header);
  if (campos.size() > kMaxCamposIE) return E_INVALIDARG;
  for (size_t i = 0; i < campos.size(); ++i)
    if (!CopiaTexto(header.szNomeCampo[i], campos[i])) return E_INVALIDARG;
  header.lProcesso = processo;
  header.usQtdCampos = static_cast<uint16_t>(campos.size());
  const std::string diretorio = DiretorioModuloEmpresa(empresa, kModulo);
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return Headers(diretorio).Altera([&](ArquivoInfoExtras::Registros& registros) {
    // Counted under the exclusive lock, so concurrent definitions get different positions: with
    // two records stored, the new one gets 3.
    header.lPosicao = static_cast<int32_t>(registros.size()) + 1;
    registros.push_back(EmBytes(header));
    // Set before the file is written, so it is meaningful only when the call succeeds.
    if (posicao) *posicao = header.lPosicao;
    return S_OK;
  });
}
