#include "rules/importacao/CPP_Importacao.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/QVRelogio.h"
#include "rules/importacao/CPPImportacaoApontamento.h"
#include "rules/importacao/CPPImportacaoFichaTecnica.h"
#include "rules/importacao/CPPImportacaoRecurso.h"

namespace {
namespace Importacao {

using Importador = std::unique_ptr<CPPImportacaoV3>;

template <class T>
Importador Cria() {
  return std::make_unique<T>();
}

// The kinds of import, one line each. A kind not listed answers 0 and builds nothing.
struct TipoImportacao {
  BYTE cTipo;
  Importador (*cria)();
};
constexpr TipoImportacao kTipos[] = {
    {1, Cria<CPPImportacaoFichaTecnica>},
    {2, Cria<CPPImportacaoApontamento>},
    {3, Cria<CPPImportacaoRecurso>},
};

Importador CriaImportador(BYTE cTipo) {
  for (const TipoImportacao& tipo : kTipos)
    if (tipo.cTipo == cTipo) return tipo.cria();
  return nullptr;
}

// The name within its field; false when the field holds no terminator.
bool LeNome(const char (&campo)[260], CString& nome) {
  const void* fim = std::memchr(campo, '\0', sizeof campo);
  if (fim == nullptr) return false;
  nome = CString(campo, static_cast<int>(static_cast<const char*>(fim) - campo));
  return true;
}

void EscreveNome(const CString& nome, char (&campo)[260]) {
  const size_t tamanho = std::min<size_t>(nome.GetLength(), sizeof campo - 1);
  std::memcpy(campo, static_cast<const char*>(nome), tamanho);
  campo[tamanho] = '\0';
}

}  // namespace Importacao
}  // namespace

CPP_Importacao::~CPP_Importacao() { CPPInicializa::Finaliza(); }

int CPP_Importacao::FazImportacao(PP_IMPORTACAO_Parametros& parametros) {
  CString arquivo, formato;
  if (!Importacao::LeNome(parametros.szArquivo, arquivo) || !Importacao::LeNome(parametros.szFormato, formato))
    return 0;
  const BYTE cModo = parametros.cModo;

  // Destroyed on every way out, before the call returns.
  Importacao::Importador importador = Importacao::CriaImportador(parametros.cTipo);
  if (!importador) return 0;
  importador->InicializaImportacao(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  importador->SetArquivo(arquivo);
  importador->SetFormato(formato);

  if (cModo == 0 || cModo == 1 || arquivo.IsEmpty() || formato.IsEmpty()) {
    if (cModo == 1) importador->SetArquivoDeveExistir(0);
    const int r = importador->MostraDialogo();
    if (r != 1) return r;
    Importacao::EscreveNome(importador->GetArquivo(), parametros.szArquivo);
    Importacao::EscreveNome(importador->GetFormato(), parametros.szFormato);
  }

  if (cModo == 0 || cModo == 2) {
    if (cModo == 2) importador->SetAbreLog(false);
    return importador->ExecutaImportacao();
  }
  return 1;
}

namespace {
namespace Importacao {

// No exception crosses into a host, which may not be written in C++: an entry point whose call
// threw (memory that ran out) answers 0, the call's failure. The importers keep the company whole
// on the way out (each report is saved whole or not at all, the collected records only at the end).
template <class Call>
int RespostaAoHost(Call call) noexcept {
  int resposta = 0;
  const HRESULT hr = QVHresultDaChamada([&] {
    resposta = call();
    return S_OK;
  });
  return SUCCEEDED(hr) ? resposta : 0;
}

}  // namespace Importacao
}  // namespace

int PP_IMPORTACAO_Inicializa(CPP_Importacao** handle, const char* empresa, WORD usuario, int32_t sessao) {
  if (handle == nullptr) return 0;
  return Importacao::RespostaAoHost([&] {
    // A handle made here becomes the host's only once it holds the session.
    std::unique_ptr<CPP_Importacao> novo;
    CPP_Importacao* importacao = *handle;
    if (importacao == nullptr) importacao = (novo = std::make_unique<CPP_Importacao>()).get();
    importacao->Inicializa(CString(empresa), usuario, sessao);
    if (novo) *handle = novo.release();
    return 1;
  });
}

int PP_IMPORTACAO_FazImportacao(CPP_Importacao** handle, PP_IMPORTACAO_Parametros* parametros) {
  if (handle == nullptr || *handle == nullptr || parametros == nullptr) return 0;
  return Importacao::RespostaAoHost([&] { return (*handle)->FazImportacao(*parametros); });
}

int PP_IMPORTACAO_Finaliza(CPP_Importacao** handle) {
  if (handle == nullptr || *handle == nullptr) return 1;
  // The handle ends whatever its session's end does.
  const std::unique_ptr<CPP_Importacao> importacao(*handle);
  *handle = nullptr;
  return Importacao::RespostaAoHost([&] {
    importacao->Finaliza();
    return 1;
  });
}
