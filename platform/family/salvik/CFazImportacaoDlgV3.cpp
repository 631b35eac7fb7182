/*
 * Stands in for a modal import dialog by deciding its answer at once, without blocking for input.
 * DoModal takes the next answer of the innermost live script if one is left; otherwise it looks
 * for the layout and the file on disk and decides from them. The run is then recorded in that
 * script, or printed to standard error when no script lives. Scripts form a stack linked through
 * anterior_, and one process-wide mutex guards the top of that stack, the queued answers and the
 * recorded runs.
 */
#include "platform/family/salvik/CFazImportacaoDlgV3.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"

namespace {

constexpr int kOk = 1;
constexpr int kCancela = 2;

// A function-local static is built at first use, so a script made during static initialisation
// elsewhere still finds a constructed mutex.
std::mutex& Trava() {
  static std::mutex trava;
  return trava;
}

DialogoImportacaoRoteiro* roteiroAtual = nullptr;  // guarded by Trava()

}  // namespace

CFazImportacaoDlgV3::CFazImportacaoDlgV3(void*) {}
CFazImportacaoDlgV3::~CFazImportacaoDlgV3() = default;

void CFazImportacaoDlgV3::Inicializa(CString empresa, WORD usuario, long sessao) {
  empresa_ = empresa, usuario_ = usuario, sessao_ = sessao;
}
void CFazImportacaoDlgV3::SetTitulo(CString titulo) { titulo_ = titulo; }
void CFazImportacaoDlgV3::SetModulo(CString modulo) { modulo_ = modulo; }
void CFazImportacaoDlgV3::SetFuncao(CString funcao) { funcao_ = funcao; }
void CFazImportacaoDlgV3::SetArquivo(CString arquivo) { arquivo_ = arquivo; }
void CFazImportacaoDlgV3::SetFormato(CString formato) { formato_ = formato; }
void CFazImportacaoDlgV3::SetArquivoDeveExistir(int deveExistir) { arquivoDeveExistir_ = deveExistir; }
CString CFazImportacaoDlgV3::GetNomeArquivo() const { return arquivo_; }
CString CFazImportacaoDlgV3::GetFormato() const { return formato_; }

int CFazImportacaoDlgV3::DoModal() {
  // Taken before an answer is applied, so the record shows the names the dialog was given, not
  // those a scripted answer puts in their place.
  DialogoImportacaoVisto visto{Utf8FromAnsi(titulo_.str()), Utf8FromAnsi(modulo_.str()), Utf8FromAnsi(funcao_.str()),
                               Utf8FromAnsi(arquivo_.str()), Utf8FromAnsi(formato_.str()), arquivoDeveExistir_, 0};
  std::optional<DialogoImportacaoRoteiro::Resposta> resposta;
  DialogoImportacaoRoteiro* roteiro;
  {
    std::lock_guard<std::mutex> guarda(Trava());
    roteiro = roteiroAtual;
    // The answer is copied while locked, because a later Confirma or Cancela may reallocate
    // respostas_. With two answers queued, the third run finds proxima_ at 2 and decides from the
    // disk.
    if (roteiro && roteiro->proxima_ < roteiro->respostas_.size()) resposta = roteiro->respostas_[roteiro->proxima_++];
  }
  if (resposta) {
    visto.resposta = resposta->confirma ? kOk : kCancela;
    if (resposta->confirma) {
      if (!resposta->arquivo.empty()) arquivo_ = CString(AnsiFromUtf8(resposta->arquivo));
      if (!resposta->formato.empty()) formato_ = CString(AnsiFromUtf8(resposta->formato));
    }
  } else {
    // Without a user, the dialog confirms what it was given when an import could start from it.
    LeiauteImportacao leiaute;
    const bool temLeiaute = LeLeiauteImportacao(empresa_.str(), modulo_.str(), funcao_.str(), formato_.str(), leiaute);
    const DWORD atributos = arquivo_.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(arquivo_);
    // A directory of that name does not count as the file.
    const bool temArquivo = atributos != INVALID_FILE_ATTRIBUTES && !(atributos & FILE_ATTRIBUTE_DIRECTORY);
    visto.resposta = temLeiaute && (arquivoDeveExistir_ == 0 || temArquivo) ? kOk : kCancela;
  }

  // The lock was released during the disk checks and is taken again here, so the script found at
  // the start must outlive the run.
  if (roteiro) {
    std::lock_guard<std::mutex> guarda(Trava());
    roteiro->vistos_.push_back(visto);
  } else {
    fprintf(stderr, "[%s] (importação)\nmódulo %s, função %s\narquivo: %s\nleiaute: %s\n[OK/Cancelar] -> %d\n",
            visto.titulo.c_str(), visto.modulo.c_str(), visto.funcao.c_str(), visto.arquivo.c_str(),
            visto.formato.c_str(), visto.resposta);
    fflush(stderr);
  }
  return visto.resposta;
}

DialogoImportacaoRoteiro::DialogoImportacaoRoteiro() {
  std::lock_guard<std::mutex> guarda(Trava());
  anterior_ = roteiroAtual;
  roteiroAtual = this;
}

DialogoImportacaoRoteiro::~DialogoImportacaoRoteiro() {
  std::lock_guard<std::mutex> guarda(Trava());
  // Puts the enclosing script back on top, which is right only if scripts are destroyed in the
  // reverse order of their construction.
  roteiroAtual = anterior_;
}

void DialogoImportacaoRoteiro::Confirma(std::string arquivo, std::string formato) {
  std::lock_guard<std::mutex> guarda(Trava());
  respostas_.push_back({true, std::move(arquivo), std::move(formato)});
}

void DialogoImportacaoRoteiro::Cancela() {
  std::lock_guard<std::mutex> guarda(Trava());
  respostas_.push_back({false, {}, {}});
}

std::vector<DialogoImportacaoVisto> DialogoImportacaoRoteiro::vistos() const {
  std::lock_guard<std::mutex> guarda(Trava());
  return vistos_;
}
