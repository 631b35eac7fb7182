#include "platform/family/comum/ServidorFamilia.h"

#include "platform/win32/codepage.h"

ClasseFamilia::ClasseFamilia(const char* nome, const CLSID& clsid, const IID& iid, const char* modulo)
    : nome_(nome), clsid_(clsid), iid_(iid), modulo_(modulo) {}

void ClasseFamilia::FailStarts(int vezes) {
  std::lock_guard<std::mutex> lock(mutex_);
  startsFalhando_ = vezes;
}

void ClasseFamilia::FalhaInicializacao(HRESULT hr) {
  std::lock_guard<std::mutex> lock(mutex_);
  falhaInicializacao_ = hr;
}

void ClasseFamilia::FalhaMetodo(const std::string& metodo, int vezes, HRESULT hr, int passam) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces what was left of an earlier injection for the same method.
  falhasMetodos_[metodo] = {passam, vezes, hr};
}

std::vector<InicializacaoFamilia> ClasseFamilia::Inicializacoes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inicializacoes_;
}

HRESULT ClasseFamilia::Criacao() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (startsFalhando_ > 0) {
      --startsFalhando_;
      return RPC_S_SERVER_UNAVAILABLE_HRESULT;
    }
  }
  // Refused creations never get here, so they are not counted; the counter is atomic and needs no
  // lock.
  ++criacoes_;
  return S_OK;
}

void ClasseFamilia::FalhaEnesimaChamada(int n, HRESULT hr) {
  std::lock_guard<std::mutex> lock(mutex_);
  // After 5 calls, n = 1 stores 6 and the very next call fails.
  falhaEnesima_ = chamadasTodas_ + n;
  hrEnesima_ = hr;
}

int ClasseFamilia::ChamadasTodas() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chamadasTodas_;
}

HRESULT ClasseFamilia::FalhaChamada(const std::string& metodo) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++chamadas_[metodo];
  // This failure returns first, so it uses up nothing of the method's own injection.
  if (++chamadasTodas_ == falhaEnesima_) return hrEnesima_;
  const auto falha = falhasMetodos_.find(metodo);
  if (falha == falhasMetodos_.end() || falha->second.vezes <= 0) return S_OK;
  // With passam 2 and vezes 1, two calls pass, the third fails and the fourth passes again.
  if (falha->second.passam > 0) {
    --falha->second.passam;
    return S_OK;
  }
  --falha->second.vezes;
  return falha->second.hr;
}

int ClasseFamilia::Chamadas(const std::string& metodo) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto chamadas = chamadas_.find(metodo);
  return chamadas == chamadas_.end() ? 0 : chamadas->second;
}

HRESULT ClasseFamilia::Inicializacao(InicializacaoFamilia recebida) {
  // Must run before the lock below: FalhaChamada takes the same mutex, which is not recursive.
  const HRESULT falhaMetodo = FalhaChamada(recebida.metodo);
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before any failure is answered, so refused initialisations show up in Inicializacoes
  // as well.
  inicializacoes_.push_back(std::move(recebida));
  if (FAILED(falhaMetodo)) return falhaMetodo;
  return falhaInicializacao_;
}

std::string TextoFamilia(BSTR texto) {
  if (!texto) return {};
  return AnsiFromWide(std::u16string_view(texto, SysStringLen(texto)));
}

InicializacaoFamilia RecebidoDeArgumentos(const char* metodo, BSTR empresa, uint16_t usuario,
                                          int32_t sessao) {
  InicializacaoFamilia recebida;
  recebida.metodo = metodo;
  recebida.empresa = TextoFamilia(empresa);
  recebida.usuario = usuario;
  recebida.sessao = sessao;
  return recebida;
}

ModuloFamilia::ModuloFamilia(const char* nomeServidor, const char* codigo)
    : nomeServidor_(nomeServidor), codigo_(codigo), servidor_(nomeServidor) {}
