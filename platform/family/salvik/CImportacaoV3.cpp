/*
 * Runs a text import: loads a layout and a file, splits the file into lines and hands out typed
 * fields, while errors and warnings go to a log. Inicializa and the file and layout names must be
 * set before IniciaImportacao, which resets the previous run, opens the log and then fills the
 * lines. Each GetCampo goes through Execucao::Texto, which finds the field by number, checks the
 * line's letter and cuts out the trimmed text; the numeric ones then parse it by way of
 * Execucao::Numero. Columns and field texts are views into the stored lines, so they hold only
 * until the next run replaces those lines.
 */
#include "platform/family/salvik/CImportacaoV3.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/family/salvik/LinhasTexto.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"

namespace {

constexpr std::string_view kBrancos = " \t\r\v\f";
constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";
// A text file beyond this is no import of ours; reading it whole would exhaust a 32-bit process.
constexpr LONGLONG kMaiorArquivo = 256LL << 20;

// The result is a view into the caller's text, empty when the text holds nothing but blanks.
std::string_view Apara(std::string_view texto) {
  const size_t inicio = texto.find_first_not_of(kBrancos);
  if (inicio == std::string_view::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(kBrancos) - inicio + 1);
}

// A number as the user writes it: an optional sign, digits, and optionally the layout's decimal
// separator followed by more digits; at least one digit somewhere. Nothing else (no exponent, no
// thousands separator, no blank inside).
struct NumeroTexto {
  bool negativo = false;
  std::string_view inteiros, decimais;
};

bool SoDigitos(std::string_view texto) {
  for (char c : texto)
    if (c < '0' || c > '9') return false;
  return true;
}

// Splits at the first separator, so a second one lands in decimais and fails the digit test. With
// a comma as separator, "-12,5" gives negativo, "12" and "5"; "12," and ",5" pass, while "-", ","
// and "--5" fail. The parts are views into texto, and numero may be partly filled on false.
bool LeNumero(std::string_view texto, char separadorDecimal, NumeroTexto& numero) {
  if (!texto.empty() && (texto[0] == '-' || texto[0] == '+')) {
    numero.negativo = texto[0] == '-';
    texto.remove_prefix(1);
  }
  const size_t separador = texto.find(separadorDecimal);
  numero.inteiros = texto.substr(0, separador);
  numero.decimais = separador == std::string_view::npos ? std::string_view() : texto.substr(separador + 1);
  return (!numero.inteiros.empty() || !numero.decimais.empty()) && SoDigitos(numero.inteiros) &&
         SoDigitos(numero.decimais);
}

// magnitude * 10 + digit, false on overflow of int64.
bool AcrescentaDigito(uint64_t& magnitude, int digito) {
  constexpr uint64_t kLimite = static_cast<uint64_t>(INT64_MAX);
  // Tested before multiplying, so nothing wraps. With magnitude 922337203685477580 the digit 7
  // still fits and gives INT64_MAX, while 8 is refused.
  if (magnitude > (kLimite - digito) / 10) return false;
  magnitude = magnitude * 10 + digito;
  return true;
}

// The number as a count of 10^-escala, rounded half away from zero to `casas` decimals (casas <=
// escala). False when it does not fit in 64 bits.
bool ValorFixo(const NumeroTexto& numero, int casas, int escala, int64_t& valor) {
  uint64_t magnitude = 0;
  for (char c : numero.inteiros)
    if (!AcrescentaDigito(magnitude, c - '0')) return false;
  for (int i = 0; i < casas; ++i)
    if (!AcrescentaDigito(magnitude, i < static_cast<int>(numero.decimais.size()) ? numero.decimais[i] - '0' : 0))
      return false;
  // The first dropped digit alone decides: from 5 on, the rest is at least half. The sign is
  // applied afterwards, which makes the rounding go away from zero for negative numbers too.
  if (static_cast<int>(numero.decimais.size()) > casas && numero.decimais[casas] >= '5') {
    if (magnitude == static_cast<uint64_t>(INT64_MAX)) return false;
    ++magnitude;
  }
  for (int i = casas; i < escala; ++i)
    if (!AcrescentaDigito(magnitude, 0)) return false;
  valor = numero.negativo ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

template <typename T>
bool ValorInteiro(const NumeroTexto& numero, T& valor) {
  // A decimal part is refused even when it is zero: "12,0" fails, while "12," passes because
  // nothing follows the separator.
  if (!numero.decimais.empty() || numero.inteiros.empty()) return false;
  if (numero.negativo && !std::is_signed_v<T>) return false;
  std::string texto = numero.negativo ? "-" : "";
  texto += numero.inteiros;
  T lido{};
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lido);
  // from_chars reports a value outside T's range as an error, so 65536 is refused for a WORD
  // instead of wrapping to 0.
  if (erro != std::errc() || fim != texto.data() + texto.size()) return false;
  valor = lido;
  return true;
}

// Rebuilds the text with a point, which from_chars expects whatever the locale or the layout's
// separator: ",5" becomes "0.5".
bool ValorReal(const NumeroTexto& numero, double& valor) {
  std::string texto = numero.negativo ? "-" : "";
  texto += numero.inteiros.empty() ? std::string_view("0") : numero.inteiros;
  if (!numero.decimais.empty()) texto += "." + std::string(numero.decimais);
  double lido = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lido);
  if (erro != std::errc() || fim != texto.data() + texto.size() || !std::isfinite(lido)) return false;
  valor = lido;
  return true;
}

bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

// mes indexes the table, so the caller must have checked that it is between 1 and 12.
int DiasDoMes(int mes, int ano) {
  static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mes == 2 && AnoBissexto(ano) ? 29 : kDias[mes - 1];
}

}  // namespace

struct CImportacaoEx::Execucao {
  CString modulo, funcao, empresa;
  WORD usuario = 0;
  long sessao = 0;

  bool temLeiaute = false;
  LeiauteImportacao leiaute;
  // Points into leiaute.campos, so it must be rebuilt whenever the layout is replaced.
  std::unordered_map<WORD, const CampoLeiaute*> campos;
  // Per letter: the columns (delimited) or characters (fixed) a line must hold to be whole.
  std::unordered_map<char, int> alcance;

  std::vector<std::string> linhas;
  // The columns of the last delimited line asked for: the importers read a line's fields in turn.
  long linhaColunas = -1;
  // Views into linhas[linhaColunas]; whoever changes linhas must set linhaColunas back to -1.
  std::vector<std::string_view> colunas;

  CString caminhoLog;  // set by SetPathLog, else the name GeraNomeLog gives at the start
  HANDLE log = INVALID_HANDLE_VALUE;
  bool deuErro = false, deuAviso = false;

  void UsaLeiaute(LeiauteImportacao lido) {
    // The layout is moved into its final place before the loop takes addresses of its fields;
    // pointers into the argument would dangle.
    leiaute = std::move(lido);
    temLeiaute = true;
    campos.clear();
    alcance.clear();
    for (const CampoLeiaute& campo : leiaute.campos) {
      campos[campo.numero] = &campo;
      // The last position the field needs, counted from 1: a fixed field at column 10 with width 5
      // ends at 14. The largest per letter is kept, starting from the 0 that operator[] inserts.
      const int fim = leiaute.delimitado ? campo.coluna : campo.coluna + campo.largura - 1;
      int& atual = alcance[campo.letra];
      atual = std::max(atual, fim);
    }
  }

  // Resetting the handle makes repeated calls harmless: the start of a run, its end and the
  // destructor all come through here.
  void FechaLog() {
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
    log = INVALID_HANDLE_VALUE;
  }

  // Written straight through to the file, so that what was logged survives a crash of the run.
  void Escreve(int linha, const char* prefixo, const CString& texto) {
    if (log == INVALID_HANDLE_VALUE) return;
    std::string entrada = linha > 0 ? "Linha " + std::to_string(linha) + ": " : std::string();
    entrada += prefixo;
    entrada += Utf8FromAnsi(texto.str());
    entrada += "\r\n";
    DWORD gravado = 0;
    WriteFile(log, entrada.data(), static_cast<DWORD>(entrada.size()), &gravado, nullptr);
  }

  // Splits a line once and serves further fields of it from the cache. With ';' as separator,
  // "a;;b" gives three columns, the middle one empty, and a trailing separator adds an empty last
  // column. linha must be valid, as it is not checked here.
  const std::vector<std::string_view>& ColunasDe(long linha) {
    if (linha != linhaColunas) {
      colunas.clear();
      const std::string_view texto = linhas[linha];
      for (size_t inicio = 0;;) {
        const size_t fim = texto.find(leiaute.separador, inicio);
        colunas.push_back(texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
        if (fim == std::string_view::npos) break;
        inicio = fim + 1;
      }
      linhaColunas = linha;
    }
    return colunas;
  }

  // Lines count from 0 here, whereas the log's line numbers count from 1. The sign is tested
  // before the cast, which would turn a negative into a huge index.
  bool LinhaValida(long linha) const { return linha >= 0 && static_cast<size_t>(linha) < linhas.size(); }

  char Letra(long linha) {
    if (!LinhaValida(linha)) return '*';
    const std::string& texto = linhas[linha];
    // The asterisk is looked for in the untrimmed first character, before the layout's letter
    // position is considered, so it marks a line in any layout.
    if (Apara(texto).empty() || texto[0] == '*') return '*';
    const size_t posicao = static_cast<size_t>(leiaute.posicaoLetra);
    if (leiaute.delimitado) {
      const auto& colunasLinha = ColunasDe(linha);
      // posicaoLetra counts from 1. A line too short to hold the letter gives a blank, which
      // differs from the '*' of a line to be skipped.
      if (posicao > colunasLinha.size()) return ' ';
      const std::string_view coluna = Apara(colunasLinha[posicao - 1]);
      return coluna.empty() ? ' ' : coluna[0];
    }
    return posicao <= texto.size() ? texto[posicao - 1] : ' ';
  }

  // Whether a line of a letter that the layout knows holds every field placed for it.
  bool Inteira(long linha, char letra) {
    const auto encontrado = alcance.find(letra);
    // A letter without fields in the layout has nothing to miss, so its line passes as whole.
    if (encontrado == alcance.end()) return true;
    const size_t tamanho = leiaute.delimitado ? ColunasDe(linha).size() : linhas[linha].size();
    // Counts columns or characters without looking at their content: an empty column still counts
    // as present.
    return tamanho >= static_cast<size_t>(encontrado->second);
  }

  // The field's text on the line, trimmed; nothing when the layout does not place the field on a
  // line of this letter or the line does not reach it.
  std::optional<std::string_view> Texto(WORD numero, long linha) {
    const auto encontrado = campos.find(numero);
    if (encontrado == campos.end() || !LinhaValida(linha)) return std::nullopt;
    const CampoLeiaute& campo = *encontrado->second;
    // The same column may mean something else on a line of another letter, so a field is read only
    // from lines of its own.
    if (Letra(linha) != campo.letra) return std::nullopt;
    const size_t inicio = static_cast<size_t>(campo.coluna) - 1;
    if (leiaute.delimitado) {
      const auto& colunasLinha = ColunasDe(linha);
      if (inicio >= colunasLinha.size()) return std::nullopt;
      return Apara(colunasLinha[inicio]);
    }
    const std::string& texto = linhas[linha];
    const size_t largura = static_cast<size_t>(campo.largura);
    // A field that the line reaches only in part is refused, not shortened: column 10 with width 5
    // needs 14 characters, and a line of 13 gives nothing.
    if (inicio + largura > texto.size()) return std::nullopt;
    return Apara(std::string_view(texto).substr(inicio, largura));
  }

  // A numeric field: the default for an empty one; else `converte` (number, value) says whether
  // the text is a value of the type. The value is left as it was on false.
  template <class T, class Conversao>
  bool Numero(WORD campo, long linha, T& valor, const T& padrao, Conversao converte) {
    const std::optional<std::string_view> texto = Texto(campo, linha);
    if (!texto) return false;
    if (texto->empty()) {
      valor = padrao;
      return true;
    }
    NumeroTexto numero;
    // The separator comes from the layout, so the same text can be a number under one layout and
    // not under another.
    return LeNumero(*texto, leiaute.separadorDecimal, numero) && converte(numero, valor);
  }
};

CImportacaoEx::CImportacaoEx() : execucao_(std::make_unique<Execucao>()) {}

// Defined here, where Execucao is complete, as unique_ptr needs. It also closes the log of a run
// that was not ended by FimImportacaoLog.
CImportacaoEx::~CImportacaoEx() { execucao_->FechaLog(); }

void CImportacaoEx::IniciaImportacao() {
  Execucao& e = *execucao_;
  e.FechaLog();
  e.temLeiaute = false;
  e.campos.clear();
  e.alcance.clear();
  e.linhas.clear();
  e.linhaColunas = -1;
  e.deuErro = e.deuAviso = false;
  // Opened before the layout and the file are read, so that a failure of either can be logged.
  InicioImportacaoLog();

  LeiauteImportacao leiaute;
  const bool temLeiaute = LeLeiauteImportacao(e.empresa.str(), e.modulo.str(), e.funcao.str(), strFormato.str(), leiaute);
  // No return here: the file is still tried, so one run can report both a missing layout and an
  // unreadable file.
  if (!temLeiaute) {
    CString texto;
    texto.Format("Leiaute \"%s\" não encontrado para o módulo %s, função %s."_ansi, strFormato.str().c_str(),
                 e.modulo.str().c_str(), e.funcao.str().c_str());
    ErrorLog(0, texto);
  }

  std::string bytes;
  DWORD erro = ERROR_SUCCESS;
  HANDLE arquivo = CreateFileA(strArquivo, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (strArquivo.IsEmpty() || arquivo == INVALID_HANDLE_VALUE) {
    erro = strArquivo.IsEmpty() ? ERROR_FILE_NOT_FOUND : GetLastError();
  } else {
    char bloco[65536];
    DWORD lidos = 0;
    bool ok;
    // A successful read of 0 bytes is the end of the file. The size is tested after each block, so
    // memory use passes the limit by at most one block of 65536 bytes.
    while ((ok = ReadFile(arquivo, bloco, sizeof bloco, &lidos, nullptr)) && lidos > 0 &&
           static_cast<LONGLONG>(bytes.size()) <= kMaiorArquivo)
      bytes.append(bloco, lidos);
    // The error code is fetched before CloseHandle, which may replace it.
    if (!ok)
      erro = GetLastError();
    else if (static_cast<LONGLONG>(bytes.size()) > kMaiorArquivo)
      erro = ERROR_FILE_INVALID;
    CloseHandle(arquivo);
  }
  if (erro != ERROR_SUCCESS) {
    CString texto;
    texto.Format("Não foi possível ler o arquivo %s (erro %u)."_ansi, strArquivo.str().c_str(),
                 static_cast<unsigned>(erro));
    ErrorLog(0, texto);
    return;
  }
  // Lines are stored only together with a layout, so the letter and column code does not run on
  // layout values that were never loaded.
  if (!temLeiaute) return;
  e.UsaLeiaute(std::move(leiaute));
  e.linhas = SeparaLinhasImportacao(TextoDoArquivoImportacao(bytes));
}

int CImportacaoEx::GetNumeroLinhas() { return static_cast<int>(execucao_->linhas.size()); }

char CImportacaoEx::GetTipoLinha(int linha) { return execucao_->Letra(linha); }

// With rejeitada, a short line of a known letter becomes '#', while an unknown letter comes back
// unchanged, so the caller can tell the two cases apart.
char CImportacaoEx::GetTipoLinha(int linha, bool rejeitada) {
  const char letra = execucao_->Letra(linha);
  if (!rejeitada || letra == '*') return letra;
  return execucao_->Inteira(linha, letra) ? letra : '#';
}

// Takes effect when a log is next opened; one already open stays where it is. An empty path goes
// back to the name made from the imported file.
void CImportacaoEx::SetPathLog(CString caminho) { execucao_->caminhoLog = caminho; }

CString CImportacaoEx::GetFileLog() {
  return execucao_->caminhoLog.IsEmpty() ? GeraNomeLog() : execucao_->caminhoLog;
}

// Stays readable after FimImportacaoLog, since only the next IniciaImportacao clears it.
bool CImportacaoEx::GetDeuErro() { return execucao_->deuErro; }

bool CImportacaoEx::GetDeuAviso() { return execucao_->deuAviso; }

bool CImportacaoEx::GetCampo(WORD campo, long linha, LONGLONG& valor8, LONGLONG padrao8) {
  return execucao_->Numero(campo, linha, valor8, padrao8, [](const NumeroTexto& numero, LONGLONG& valor) {
    // int64_t and LONGLONG may be distinct types of the same size, and a reference to one does not
    // bind to the other, hence the local. "1,5" gives 150000000, and whole parts above 92233720368
    // do not fit.
    int64_t lido = 0;
    if (!ValorFixo(numero, 8, 8, lido)) return false;
    valor = lido;
    return true;
  });
}

bool CImportacaoEx::GetCampo(WORD campo, long linha, CY& valor, CY padrao, WORD decimais) {
  // CY counts ten-thousandths, so more than 4 places cannot be kept. With decimais 2, "2,345" is
  // rounded to 2,35 and stored as 23500.
  const int casas = std::min<int>(decimais, 4);
  return execucao_->Numero(campo, linha, valor, padrao, [casas](const NumeroTexto& numero, CY& lido) {
    int64_t fixo = 0;
    if (!ValorFixo(numero, casas, 4, fixo)) return false;
    lido.int64 = fixo;
    return true;
  });
}

bool CImportacaoEx::GetCampo(WORD campo, long linha, CString& valor, CString padrao) {
  const std::optional<std::string_view> texto = execucao_->Texto(campo, linha);
  if (!texto) return false;
  // The text keeps the code page of the stored lines; no conversion takes place here.
  valor = texto->empty() ? padrao : CString(std::string(*texto));
  return true;
}

bool CImportacaoEx::GetCampo(WORD campo, long linha, double& valor, double padrao) {
  return execucao_->Numero(campo, linha, valor, padrao, ValorReal);
}

bool CImportacaoEx::GetCampo(WORD campo, long linha, float& valor, float padrao) {
  return execucao_->Numero(campo, linha, valor, padrao, [](const NumeroTexto& numero, float& lido) {
    double real = 0;
    // Checked before the cast, because converting a double outside float's range is undefined.
    if (!ValorReal(numero, real) || std::fabs(real) > FLT_MAX) return false;
    lido = static_cast<float>(real);
    return true;
  });
}

bool CImportacaoEx::GetCampo(WORD campo, long linha, WORD& valor, WORD padrao) {
  return execucao_->Numero(campo, linha, valor, padrao, ValorInteiro<WORD>);
}

bool CImportacaoEx::GetCampo(WORD campo, long linha, long& valor, long padrao) {
  return execucao_->Numero(campo, linha, valor, padrao, ValorInteiro<long>);
}

// Unlike GetCampo there is no default: an empty field has no slashes and gives false. "1/2/2024"
// is accepted, "01/02/24" is not, and a third slash fails in the year part.
bool CImportacaoEx::GetCampoData(WORD campo, long linha, int& dia, int& mes, int& ano) {
  const std::optional<std::string_view> texto = execucao_->Texto(campo, linha);
  if (!texto) return false;
  const size_t barra1 = texto->find('/');
  const size_t barra2 = barra1 == std::string_view::npos ? barra1 : texto->find('/', barra1 + 1);
  if (barra2 == std::string_view::npos) return false;
  const std::string_view d = texto->substr(0, barra1), m = texto->substr(barra1 + 1, barra2 - barra1 - 1),
                         a = texto->substr(barra2 + 1);
  if (d.empty() || d.size() > 2 || m.empty() || m.size() > 2 || a.size() != 4 || !SoDigitos(d) || !SoDigitos(m) ||
      !SoDigitos(a))
    return false;
  // Each part is one to four digits by now, so stoi can neither throw nor overflow.
  const int lidoDia = std::stoi(std::string(d)), lidoMes = std::stoi(std::string(m)), lidoAno = std::stoi(std::string(a));
  // The month is checked before DiasDoMes uses it as an index. 29/02/2023 fails here, 29/02/2024
  // passes.
  if (lidoMes < 1 || lidoMes > 12 || lidoDia < 1 || lidoDia > DiasDoMes(lidoMes, lidoAno) || lidoAno < 1) return false;
  dia = lidoDia, mes = lidoMes, ano = lidoAno;
  return true;
}

int CImportacaoEx::TaNoLeiaute(WORD campo, long) {
  return execucao_->temLeiaute && execucao_->campos.count(campo) ? 1 : 0;
}

// Stores the values for the next IniciaImportacao; a layout already loaded is not read again.
void CImportacaoEx::Inicializa(CString modulo, CString funcao, CString empresa, WORD usuario, long sessao) {
  Execucao& e = *execucao_;
  e.modulo = modulo, e.funcao = funcao, e.empresa = empresa, e.usuario = usuario, e.sessao = sessao;
}

// The stand-in reaches no server: layouts are files of the company's directory.
void CImportacaoEx::InicializaServidores() {}

CString CImportacaoEx::GeraNomeLog() {
  const std::string& arquivo = strArquivo.str();
  if (arquivo.empty()) return {};
  const size_t nome = arquivo.find_last_of("\\/");
  const size_t ponto = arquivo.rfind('.');
  // A dot counts as an extension only after the last path separator: "C:\a.b\mov" becomes
  // "C:\a.b\mov.log", while "C:\a.b\mov.txt" loses its ".txt" first.
  const bool temExtensao = ponto != std::string::npos && (nome == std::string::npos || ponto > nome);
  return CString(arquivo.substr(0, temExtensao ? ponto : arquivo.size()) + ".log");
}

void CImportacaoEx::InicioImportacaoLog() {
  Execucao& e = *execucao_;
  e.FechaLog();
  const CString caminho = GetFileLog();
  if (caminho.IsEmpty()) return;
  // CREATE_ALWAYS empties the log of an earlier run under the same name, and FILE_SHARE_READ lets
  // others read it while the run writes.
  e.log = CreateFileA(caminho, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  // The run goes on without a log: Escreve then does nothing, but errors and warnings still set
  // their flags.
  if (e.log == INVALID_HANDLE_VALUE) return;
  DWORD gravado = 0;
  WriteFile(e.log, kMarcaUtf8.data(), static_cast<DWORD>(kMarcaUtf8.size()), &gravado, nullptr);
}

void CImportacaoEx::ErrorLog(int linha, CString texto) {
  execucao_->deuErro = true;
  execucao_->Escreve(linha, "", texto);
}

// Sets its own flag and leaves deuErro alone, so a run with warnings only still counts as free of
// errors.
void CImportacaoEx::AvisoLog(int linha, CString texto) {
  execucao_->deuAviso = true;
  execucao_->Escreve(linha, "Aviso: ", texto);
}

void CImportacaoEx::FimImportacaoLog() { execucao_->FechaLog(); }

// Before a layout is loaded no field is found, so the number itself is returned, such as "17" for
// field 17.
CString CImportacaoEx::GetNomeCampo(WORD campo) {
  const auto encontrado = execucao_->campos.find(campo);
  if (encontrado != execucao_->campos.end() && !encontrado->second->nome.empty())
    return CString(encontrado->second->nome);
  return CString(std::to_string(campo));
}

CImportacaoV3::CImportacaoV3() = default;
CImportacaoV3::~CImportacaoV3() = default;
