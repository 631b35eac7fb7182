/*
 * Collects a report in memory, call by call, and hands it to the output writer when GeraRelatorio
 * is called. AbreRelatorio clears the state, loads the chosen layout and opens the builder;
 * starting a main or subordinate line then appends it to the content and makes it current. Cells
 * and column declarations, including those of the extra-information class, go to that current
 * line, and are dropped when there is none. The calls also write themselves to one transcript
 * shared by all builders, which a mutex guards together with the injected results; the state of a
 * builder has no lock.
 */
#include "platform/family/gavrel/CMontaRelatorio.h"

#include <cstdio>
#include <mutex>

#include "platform/family/comum/RelogioInstalacao.h"
#include "platform/family/gavrel/RelatorioGavrel.h"
#include "platform/family/hobrin/InfoExtras.h"
#include "platform/win32/codepage.h"

namespace {

constexpr uint16_t kPrimeiroCampoInfoExtra = 9001;
constexpr uint16_t kUltimoCampoInfoExtra = 9005;
constexpr int kLarguraInfoExtra = kLarguraValorIE - 1;

// Shared by every builder of the process; trava must be held to read or change the other fields.
struct Registro {
  std::mutex trava;
  std::vector<std::string> transcricao;
  // Zero means that nothing is injected; any other value, even a positive one, is returned as the
  // result.
  int32_t abreInjetado = 0;
  int32_t geraInjetado = 0;
};

Registro& Global() {
  // The local static is built at the first call, and the language makes that safe when several
  // threads arrive together.
  static Registro registro;
  return registro;
}

// Takes the lock itself, and std::mutex is not recursive: a caller that already holds trava must
// release it first. That is why the injected results are read in a small block of their own.
void Anota(const std::string& linha) {
  Registro& r = Global();
  std::lock_guard<std::mutex> guarda(r.trava);
  r.transcricao.push_back(linha);
}

// A text argument of the transcript: UTF-8, quoted, with \, " and control characters escaped.
std::string Texto(const std::string& ansi) {
  std::string texto = "\"";
  // The loop sees UTF-8 bytes, not characters. The casts to unsigned char keep bytes from 0x80 up
  // out of the control range where char is signed: the two bytes of "ç" (C3 A7) pass unchanged,
  // while a line feed becomes \x0A.
  for (char c : Utf8FromAnsi(ansi)) {
    if (c == '"' || c == '\\') {
      texto += '\\', texto += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
      texto += escape;
    } else {
      texto += c;
    }
  }
  return texto + "\"";
}
std::string Texto(const CString& texto) { return Texto(std::string(static_cast<const char*>(texto))); }

// Failures are printed as eight hexadecimal digits of the unsigned value, so E_INVALIDARG reads
// 0x80070057 and not a negative number.
std::string Resultado(int32_t hr) {
  if (hr == 0) return "0";
  char texto[16];
  snprintf(texto, sizeof texto, "0x%08X", static_cast<uint32_t>(hr));
  return texto;
}

const char* Logico(bool valor) { return valor ? "true" : "false"; }

// The installation's date and time, as the report's head shows when it was made: a report of a
// company that lives on another date than the machine's says that date.
HRESULT Agora(std::string& emissao) {
  SYSTEMTIME agora;
  if (const HRESULT hr = HoraLocalInstalacao(agora); FAILED(hr)) return hr;
  char texto[40];
  // Day, month, hour and minute are padded to two digits, so 9:07 appears as 09:07. The output
  // text changes only when the clock could be read.
  snprintf(texto, sizeof texto, "%02u/%02u/%04u %02u:%02u", agora.wDay, agora.wMonth, agora.wYear, agora.wHour,
           agora.wMinute);
  emissao = texto;
  return S_OK;
}

}  // namespace

// All that belongs to one opened report. Lines are referred to by index because the vector may
// move its elements as it grows, which would invalidate pointers.
struct CMontaRelatorio::Estado {
  bool aberto = false;
  std::string empresa;
  uint16_t usuario = 0;
  int32_t sessao = 0;
  std::string nomeArquivo;
  LayoutRelatorio layout;
  ConteudoRelatorio conteudo;
  // The line that takes cells (-1: none) and the open main line, indices into conteudo.linhas.
  int linhaAtual = -1;
  int linhaPrincipal = -1;
  // The first line of each kind: only its declarations count.
  int primeiraPrincipal = -1;
  int primeiraSubordinada = -1;
  // Opened at the first extra-information value of the report.
  std::unique_ptr<CConexaoInfoExtras> infoExtras;

  // Assigning a fresh Estado gives every field its default again, the -1 indices included, and
  // releases the extra-information connection. A new field with a default value is therefore reset
  // without further work.
  void Limpa() { *this = Estado(); }
  // Leaves linhaPrincipal alone, so that a subordinate line can open while its main line stays
  // open; InicializaLinha sets it separately.
  void AbreLinha(TipoLinhaRelatorio tipo) {
    conteudo.linhas.push_back({tipo, {}, {}, 0});
    linhaAtual = static_cast<int>(conteudo.linhas.size()) - 1;
  }
  // A free or special line ends both the current and the main line. Cells sent after it are
  // dropped until another line is started.
  void Acrescenta(LinhaRelatorio linha) {
    conteudo.linhas.push_back(std::move(linha));
    linhaAtual = linhaPrincipal = -1;
  }
};

// infoExtra_ is built before estado_, which is fine because its constructor only keeps the
// reference and does not use the builder yet.
CMontaRelatorio::CMontaRelatorio() : infoExtra_(*this), estado_(std::make_unique<Estado>()) {}

// Defined here because the unique_ptr needs the complete Estado to delete it, and the header only
// declares that type.
CMontaRelatorio::~CMontaRelatorio() = default;

int32_t CMontaRelatorio::AbreRelatorio(const CString& empresa, uint16_t usUsuario, int32_t lSessao,
                                       const CString& nomeEmpresa, const CString& modulo, const CString& codigo,
                                       const CString& nomeArquivo, const CString& relatorioSelecionado,
                                       int32_t lReservado) {
  // The work sits in a lambda so that each early return still reaches the single Anota below,
  // which records the call with its result.
  const int32_t hr = [&]() -> int32_t {
    {
      Registro& r = Global();
      std::lock_guard<std::mutex> guarda(r.trava);
      // This returns before Limpa, so an injected result leaves the builder's earlier state in
      // place.
      if (r.abreInjetado != 0) return r.abreInjetado;
    }
    // Clearing comes before the checks, and aberto is set only after the layout has been read into
    // a local, so a failure from here on leaves the builder closed and empty.
    estado_->Limpa();
    if (nomeArquivo.IsEmpty()) return E_INVALIDARG;
    LayoutRelatorio layout;
    if (const HRESULT lido = LeLayoutRelatorio(std::string(modulo), std::string(codigo),
                                               std::string(relatorioSelecionado), layout);
        FAILED(lido))
      return lido;
    Estado& e = *estado_;
    e.aberto = true;
    e.empresa = std::string(empresa);
    e.usuario = usUsuario;
    e.sessao = lSessao;
    e.nomeArquivo = std::string(nomeArquivo);
    e.layout = std::move(layout);
    e.conteudo.nomeEmpresa = std::string(nomeEmpresa);
    e.conteudo.modulo = std::string(modulo);
    e.conteudo.codigo = std::string(codigo);
    e.conteudo.layout = std::string(relatorioSelecionado);
    return 0;
  }();
  Anota("AbreRelatorio(" + Texto(empresa) + ", " + std::to_string(usUsuario) + ", " + std::to_string(lSessao) + ", " +
        Texto(nomeEmpresa) + ", " + Texto(modulo) + ", " + Texto(codigo) + ", " + Texto(nomeArquivo) + ", " +
        Texto(relatorioSelecionado) + ", " + std::to_string(lReservado) + ") = " + Resultado(hr));
  return hr;
}

void CMontaRelatorio::FechaRelatorio() {
  Anota("FechaRelatorio()");
  estado_->Limpa();
}

uint16_t CMontaRelatorio::GetQtdeCampos() const {
  const uint16_t qtde = estado_->aberto ? static_cast<uint16_t>(estado_->layout.colunas.size()) : 0;
  Anota("GetQtdeCampos() = " + std::to_string(qtde));
  return qtde;
}

void CMontaRelatorio::GetCampoEscolhido(int indice, uint16_t& usCodigo) const {
  const std::vector<uint16_t>& colunas = estado_->layout.colunas;
  // The index is tested for being negative before the cast to size_t, which would turn -1 into a
  // huge number. usCodigo is written in every case.
  usCodigo = estado_->aberto && indice >= 0 && static_cast<size_t>(indice) < colunas.size() ? colunas[indice] : 0;
  Anota("GetCampoEscolhido(" + std::to_string(indice) + ") = " + std::to_string(usCodigo));
}

bool CMontaRelatorio::GetUtilizaLinhaSub(bool bConsiderarLayout) const {
  // The argument is only recorded; the answer depends on the layout alone.
  const bool usa = estado_->aberto && estado_->layout.linhaSubordinada;
  Anota(std::string("GetUtilizaLinhaSub(") + Logico(bConsiderarLayout) + ") = " + Logico(usa));
  return usa;
}

void CMontaRelatorio::InicializaLinha() {
  Anota("InicializaLinha()");
  Estado& e = *estado_;
  if (!e.aberto) return;
  e.AbreLinha(TipoLinhaRelatorio::kPrincipal);
  e.linhaPrincipal = e.linhaAtual;
  if (e.primeiraPrincipal < 0) e.primeiraPrincipal = e.linhaAtual;
}

void CMontaRelatorio::FinalizaLinha() {
  Anota("FinalizaLinha()");
  // Also ends a subordinate line that is still open, since both indices are dropped.
  estado_->linhaAtual = estado_->linhaPrincipal = -1;
}

void CMontaRelatorio::InicializaLinhaSubordinada() {
  Anota("InicializaLinhaSubordinada()");
  Estado& e = *estado_;
  if (!e.aberto) return;
  e.AbreLinha(TipoLinhaRelatorio::kSubordinada);
  if (e.primeiraSubordinada < 0) e.primeiraSubordinada = e.linhaAtual;
}

void CMontaRelatorio::FinalizaLinhaSubordinada() {
  Anota("FinalizaLinhaSubordinada()");
  // Back to the main line it belongs to, while that is open.
  estado_->linhaAtual = estado_->linhaPrincipal;
}

void CMontaRelatorio::Adiciona(const CString& texto, int iLargura) {
  Anota("Adiciona(" + Texto(texto) + ", " + std::to_string(iLargura) + ")");
  Estado& e = *estado_;
  // The call is already in the transcript, but without a current line the cell goes nowhere. This
  // also covers a closed builder, whose index is -1.
  if (e.linhaAtual < 0) return;
  e.conteudo.linhas[e.linhaAtual].celulas.push_back({std::string(texto), iLargura < 0 ? 0 : iLargura});
}

void CMontaRelatorio::AdicionaDetalhe(uint16_t usCodigo, int iTipo, int iLargura, int iDecimais,
                                      const CString& mascara, bool bVisivel) {
  // Decimals, mask and visibility go no further than the transcript; a declaration keeps the code,
  // the kind and the width, with a negative width stored as 0.
  Anota("AdicionaDetalhe(" + std::to_string(usCodigo) + ", " + std::to_string(iTipo) + ", " + std::to_string(iLargura) +
        ", " + std::to_string(iDecimais) + ", " + Texto(mascara) + ", " + Logico(bVisivel) + ")");
  Estado& e = *estado_;
  if (e.linhaAtual < 0) return;
  // The first line of each kind declares its columns; later declarations change nothing.
  if (e.linhaAtual == e.primeiraPrincipal)
    e.conteudo.detalhesPrincipal.push_back({usCodigo, iTipo, iLargura < 0 ? 0 : iLargura});
  else if (e.linhaAtual == e.primeiraSubordinada)
    e.conteudo.detalhesSubordinada.push_back({usCodigo, iTipo, iLargura < 0 ? 0 : iLargura});
}

void CMontaRelatorio::AdicionaLinha(const CString& texto) {
  Anota("AdicionaLinha(" + Texto(texto) + ")");
  if (!estado_->aberto) return;
  estado_->Acrescenta({TipoLinhaRelatorio::kLivre, {}, std::string(texto), 0});
}

void CMontaRelatorio::AdicionaLinhaEspecial(int iTipo) {
  Anota("AdicionaLinhaEspecial(" + std::to_string(iTipo) + ")");
  if (!estado_->aberto) return;
  estado_->Acrescenta({TipoLinhaRelatorio::kEspecial, {}, {}, iTipo});
}

void CMontaRelatorio::AdicionaLinhaResumoDeFiltro(const CString& texto) {
  Anota("AdicionaLinhaResumoDeFiltro(" + Texto(texto) + ")");
  if (!estado_->aberto) return;
  // The summary has its own list, so unlike a free line this does not end the open line.
  estado_->conteudo.resumoFiltro.push_back(std::string(texto));
}

TipoDemonstrarFiltros CMontaRelatorio::DemonstrarFiltros() const {
  const TipoDemonstrarFiltros tipo =
      estado_->aberto && estado_->layout.resumoFiltro ? TDF_DEMONSTRAR : TDF_NAO_DEMONSTRAR;
  Anota("DemonstrarFiltros() = " + std::to_string(static_cast<int>(tipo)));
  return tipo;
}

void CMontaRelatorio::SetCabecalhoPeriodo(uint16_t usDataInicial, uint16_t usDataFinal, bool bQuatroDigitos) {
  Anota("SetCabecalhoPeriodo(" + std::to_string(usDataInicial) + ", " + std::to_string(usDataFinal) + ", " +
        Logico(bQuatroDigitos) + ")");
  // There is no check for an open report here: a period set before AbreRelatorio is wiped by its
  // Limpa, so it has to be set afterwards.
  ConteudoRelatorio& c = estado_->conteudo;
  c.temPeriodo = true;
  c.dataInicial = usDataInicial;
  c.dataFinal = usDataFinal;
  c.quatroDigitos = bQuatroDigitos;
}

int32_t CMontaRelatorio::GeraRelatorio() {
  const int32_t hr = [&]() -> int32_t {
    {
      Registro& r = Global();
      std::lock_guard<std::mutex> guarda(r.trava);
      if (r.geraInjetado != 0) return r.geraInjetado;
    }
    if (!estado_->aberto) return E_UNEXPECTED;
    // The time is taken at generation, not at opening. Nothing here closes or clears the builder;
    // that is left to FechaRelatorio or the next AbreRelatorio.
    if (const HRESULT hr = Agora(estado_->conteudo.emissao); FAILED(hr)) return hr;
    return GravaSaidaRelatorio(estado_->nomeArquivo, estado_->conteudo);
  }();
  Anota("GeraRelatorio() = " + Resultado(hr));
  return hr;
}

bool CRelatorioInfoExtra::IsCampoInformacaoExtra(uint16_t usCodigo) const {
  const bool extra = usCodigo >= kPrimeiroCampoInfoExtra && usCodigo <= kUltimoCampoInfoExtra;
  Anota("IsCampoInformacaoExtra(" + std::to_string(usCodigo) + ") = " + Logico(extra));
  return extra;
}

int32_t CRelatorioInfoExtra::AdicionaPorInformacaoExtra(uint16_t usCodigo, uint32_t ulChave) {
  CMontaRelatorio::Estado& e = *montagem_.estado_;
  // Gives the text only on its last path; on every other exit texto stays empty. A code out of
  // range is refused before the open state is looked at, so it yields E_INVALIDARG even on a
  // closed builder.
  const auto valor = [&](std::string& texto) -> int32_t {
    if (usCodigo < kPrimeiroCampoInfoExtra || usCodigo > kUltimoCampoInfoExtra) return E_INVALIDARG;
    if (!e.aberto) return E_UNEXPECTED;
    if (!e.infoExtras) {
      auto conexao = std::make_unique<CConexaoInfoExtras>();
      if (const HRESULT hr = conexao->Abre(e.empresa.c_str(), e.usuario, e.sessao); FAILED(hr)) return hr;
      // The connection is kept only once Abre has succeeded, so after a failure the next call
      // tries again.
      e.infoExtras = std::move(conexao);
    }
    // The kinds beyond the library's named ones (16, 17) are passed as they come.
    const IE_HEADER_FILTRO_PS filtro{1, {}, static_cast<IE_E_PROCESSO>(lProcesso_)};
    CIEArrayPonteiros ponteiros;
    if (const HRESULT hr = BuscaPtrsIEHeader(filtro, ponteiros); FAILED(hr)) return hr;
    // Must precede the use of position 0 below. Having no header for this kind of record is a
    // normal case, answered with 0 and an empty text, as is a missing link.
    if (ponteiros.GetQuantidade() == 0) return 0;
    CIEVinculo vinculo;
    const HRESULT hr = BuscaVinculoByOrigem({ponteiros.GetPosicoes()[0], ulChave}, vinculo);
    if (hr == kFamiliaNaoEncontrado) return 0;
    if (FAILED(hr)) return hr;
    // GetCampo receives an index from 0: code 9001 asks for 0 and code 9005 for 4.
    texto = vinculo.GetCampo(usCodigo - kPrimeiroCampoInfoExtra);
    return 0;
  };
  std::string texto;
  const int32_t hr = valor(texto);
  Anota("AdicionaPorInformacaoExtra(" + std::to_string(usCodigo) + ", " + std::to_string(ulChave) + ") = " +
        Texto(texto) + ", " + Resultado(hr));
  // The cell is added even when the lookup failed, so the cells that follow stay under their own
  // columns.
  if (e.linhaAtual >= 0) e.conteudo.linhas[e.linhaAtual].celulas.push_back({texto, kLarguraInfoExtra});
  return hr;
}

void CRelatorioInfoExtra::AdicionaDetalhePorInformacaoExtra(uint16_t usCodigo) {
  Anota("AdicionaDetalhePorInformacaoExtra(" + std::to_string(usCodigo) + ")");
  CMontaRelatorio::Estado& e = *montagem_.estado_;
  if (e.linhaAtual < 0) return;
  const DetalheRelatorio detalhe{usCodigo, kTipoCampoTexto, kLarguraInfoExtra};
  // Follows the rule of AdicionaDetalhe: only the first line of each kind declares, so both
  // methods have to change together.
  if (e.linhaAtual == e.primeiraPrincipal)
    e.conteudo.detalhesPrincipal.push_back(detalhe);
  else if (e.linhaAtual == e.primeiraSubordinada)
    e.conteudo.detalhesSubordinada.push_back(detalhe);
}

void CRelatorioInfoExtra::SetProcesso(int32_t lProcesso) {
  Anota("SetProcesso(" + std::to_string(lProcesso) + ")");
  // Held in this object and not in Estado, so the value survives both AbreRelatorio and
  // FechaRelatorio until it is set again.
  lProcesso_ = lProcesso;
}

std::vector<std::string> CadastroRelatorios::Transcricao() {
  Registro& r = Global();
  std::lock_guard<std::mutex> guarda(r.trava);
  // The copy is made while the lock is still held, so the caller can read it freely while other
  // builders keep recording.
  return r.transcricao;
}

void CadastroRelatorios::LimpaTranscricao() {
  Registro& r = Global();
  std::lock_guard<std::mutex> guarda(r.trava);
  // Injected results stay in force; only the recorded lines go.
  r.transcricao.clear();
}

void CadastroRelatorios::InjetaAbreRelatorio(int32_t hr) {
  Registro& r = Global();
  std::lock_guard<std::mutex> guarda(r.trava);
  // Reaches every builder of the process, including those that already exist, because the value is
  // read at each AbreRelatorio.
  r.abreInjetado = hr;
}

void CadastroRelatorios::InjetaGeraRelatorio(int32_t hr) {
  Registro& r = Global();
  std::lock_guard<std::mutex> guarda(r.trava);
  r.geraInjetado = hr;
}
