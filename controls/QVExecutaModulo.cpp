/*
 * Starts a program of the system, or brings it to the front when it is already running, and
 * converts money, integer and date values to and from text. QVExecutaCadastro builds the path and
 * the arguments, and QVExecutaModulo launches only when CQVListaProcessos activated no window of
 * that name. The list fills itself on first use, from the registry's performance data or from a
 * process snapshot depending on the platform. Window enumeration works through the list object's
 * own members, so the wanted id and the emptied window vector must be set before it starts. The
 * conversions stand apart from this.
 */
#include "controls/QVExecutaModulo.h"

#include <cstring>
#include <string>

#include "foundation/QVCaminho.h"
#include "foundation/QVData.h"
#include "foundation/QVInstalacao.h"
#include "platform/win32/codepage.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/module.h"
#include "platform/win32/perfdata.h"
#include "platform/win32/processes.h"
#include "platform/win32/registry.h"
#include "platform/win32/topwindows.h"

namespace {

constexpr DWORD kTamanhoInicialDesempenho = 51200;
constexpr DWORD kAcrescimoDesempenho = 25600;
constexpr int kTamanhoNomeInstancia = 260;

using ShellExecuteExAFn = BOOL (*)(SHELLEXECUTEINFOA*);
using CreateToolhelp32SnapshotFn = HANDLE (*)(DWORD, DWORD);
using Process32Fn = BOOL (*)(HANDLE, PROCESSENTRY32*);

// Reads one record of the performance data (which keeps no alignment of its own) by copy.
template <typename Registro>
Registro LeRegistro(const std::string& dados, size_t posicao) {
  // A record that would pass the end of the data comes back all zeros, and the walk over the
  // instances counts on that to stop on truncated data.
  Registro registro{};
  if (posicao + sizeof registro <= dados.size()) memcpy(&registro, dados.data() + posicao, sizeof registro);
  return registro;
}

// The perflib's "Counters": index, name, index, name... The indices of "Process" and
// "ID Process", as texts; empty when missing.
void LeIndices(const std::string& contadores, std::string& objeto, std::string& contador) {
  // Texts alternate, so an index is kept until its name arrives: "230", "Process" puts "230" in
  // objeto. An empty text ends the list.
  std::string indice;
  bool eNome = false;
  for (size_t inicio = 0; inicio < contadores.size();) {
    const size_t fim = std::min(contadores.find('\0', inicio), contadores.size());
    const std::string texto = contadores.substr(inicio, fim - inicio);
    if (texto.empty()) break;
    if (eNome && strcasecmp(texto.c_str(), "Process") == 0) objeto = indice;
    if (eNome && strcasecmp(texto.c_str(), "ID Process") == 0) contador = indice;
    if (!eNome) indice = texto;
    eNome = !eNome;
    inicio = fim + 1;
  }
}

std::string LeContadores() {
  CString chave;
  // Formats 9 as "009", the subkey with the English names; the names searched for are English
  // whatever the system's language.
  chave.Format("%s\\%03x", "software\\microsoft\\windows nt\\currentversion\\perflib", 9);
  HKEY aberta = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, chave, 0, KEY_READ, &aberta) != ERROR_SUCCESS) return {};
  DWORD tamanho = 0;
  std::string contadores;
  if (RegQueryValueExA(aberta, "Counters", nullptr, nullptr, nullptr, &tamanho) == ERROR_SUCCESS) {
    contadores.resize(tamanho);
    if (RegQueryValueExA(aberta, "Counters", nullptr, nullptr, reinterpret_cast<BYTE*>(contadores.data()), &tamanho) !=
        ERROR_SUCCESS)
      contadores.clear();
  }
  RegCloseKey(aberta);
  return contadores;
}

std::string LeDesempenho(const std::string& objeto) {
  std::string dados(kTamanhoInicialDesempenho, '\0');
  for (;;) {
    // The size goes in and out of the call, so it is set again each round. After ERROR_MORE_DATA
    // this key returns no usable size, hence growth by fixed steps: 51200, 76800, 102400 bytes.
    DWORD tamanho = static_cast<DWORD>(dados.size());
    const LONG resultado =
        RegQueryValueExA(HKEY_PERFORMANCE_DATA, objeto.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(dados.data()), &tamanho);
    if (resultado == ERROR_SUCCESS) return dados.substr(0, tamanho);
    if (resultado != ERROR_MORE_DATA) return {};
    dados.resize(dados.size() + kAcrescimoDesempenho);
  }
}

std::string NomeDaInstancia(const std::string& dados, size_t instancia, const PERF_INSTANCE_DEFINITION& definicao) {
  const size_t inicio = instancia + definicao.NameOffset;
  if (inicio >= dados.size()) return {};
  // The name is copied out as UTF-16 because the data may be unaligned, then cut at its first
  // null.
  std::u16string largo((dados.size() - inicio) / 2, u'\0');
  memcpy(largo.data(), dados.data() + inicio, largo.size() * 2);
  largo.resize(std::min(largo.find(u'\0'), largo.size()));
  char nome[kTamanhoNomeInstancia] = {};
  // With an explicit length the conversion writes no terminator; the zeroed last byte, left out of
  // the size given, supplies it.
  WideCharToMultiByte(CP_ACP, 0, largo.c_str(), static_cast<int>(largo.size()), nome, kTamanhoNomeInstancia - 1,
                      nullptr, nullptr);
  return nome;
}

}  // namespace

void QVMensagemErroExecucao(unsigned erro) {
  const char* texto = "Não foi possível executar este módulo."_ansi;
  // Zero is the shell's old code for lack of memory. A code not tested here keeps the general
  // text.
  if (erro == 0) texto = "Falta memória para executar este módulo."_ansi;
  if (erro == ERROR_FILE_NOT_FOUND) texto = "Nome do executável inválido."_ansi;
  if (erro == ERROR_PATH_NOT_FOUND) texto = "Caminho do executável inválido."_ansi;
  if (erro == ERROR_BAD_FORMAT) texto = "O módulo a ser executado é inválido."_ansi;
  MessageBoxA(nullptr, texto, nullptr, MB_OK);
}

// Returns 1 when a window was activated or the program started, else the system error code, after
// showing its message. A program found open does not receive parametros.
int QVExecutaModulo(const char* caminho, const char* parametros, bool procuraAberto) {
  if (procuraAberto) {
    const char* barra = strrchr(caminho, '\\');
    CQVListaProcessos lista;
    // The list holds names without extension, so caminho must have none for the search to match.
    if (lista.AtivaProcesso(barra ? barra + 1 : caminho)) return 1;
  }
  HMODULE shell = LoadLibraryA("Shell32.dll");
  auto executa = shell ? reinterpret_cast<ShellExecuteExAFn>(GetProcAddress(shell, "ShellExecuteExA")) : nullptr;
  if (executa) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    // The shell stays silent on failure, leaving the message to QVMensagemErroExecucao.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = caminho;
    info.lpParameters = parametros;
    info.nShow = SW_SHOWNORMAL;
    const BOOL iniciou = executa(&info);
    // Saved before FreeLibrary, which may change the last error, and put back for the common exit
    // below.
    const DWORD erro = GetLastError();
    FreeLibrary(shell);
    if (iniciou) return 1;
    SetLastError(erro);
  }
  const DWORD erro = GetLastError();
  QVMensagemErroExecucao(erro);
  return static_cast<int>(erro);
}

CString QVArgumentosCadastro(const char* empresa, int32_t usuario, int32_t sessao) {
  CString argumentos;
  argumentos.Format("-E%s -U%d -L%d", QuoteArgument(empresa ? empresa : "").c_str(), usuario, sessao);
  return argumentos;
}

void QVExecutaCadastro(const char* programa, const char* empresa, int32_t usuario, int32_t sessao) {
  const CString caminho = QVConcatenaCaminho(QVGetPathSistema(1), programa);
  QVExecutaModulo(caminho, QVArgumentosCadastro(empresa, usuario, sessao), true);
}

bool CQVListaProcessos::AtivaProcesso(CString nome) {
  nome.MakeLower();
  // Built once per object: later calls search the same list and do not see programs started since.
  if (m_processos.empty()) MontaLista();
  for (const Processo& processo : m_processos)
    if (strcmp(processo.szNome, nome) == 0) return AtivaJanelas(processo.dwId);
  return false;
}

BOOL CQVListaProcessos::ColetaJanela(HWND janela, LPARAM lParam) {
  auto* lista = reinterpret_cast<CQVListaProcessos*>(lParam);
  DWORD processo = 0;
  GetWindowThreadProcessId(janela, &processo);
  // The callback has no object of its own, so the list travels in lParam. Returning TRUE keeps the
  // enumeration going.
  if (processo == lista->m_dwIdProcurado) lista->m_janelas.push_back(janela);
  return TRUE;
}

bool CQVListaProcessos::AtivaJanelas(uint32_t idProcesso) {
  m_dwIdProcurado = idProcesso;
  m_janelas.clear();
  EnumWindows(ColetaJanela, reinterpret_cast<LPARAM>(this));
  for (HWND janela : m_janelas) {
    // For an owned popup GetParent gives the owner, so dialogs are passed over in favour of the
    // main window.
    if (GetParent(janela)) continue;
    char titulo[1024];
    GetWindowTextA(janela, titulo, sizeof titulo);
    if (!titulo[0] || (!m_bMostraOcultas && !IsWindowVisible(janela))) continue;
    if (IsIconic(janela)) ShowWindow(janela, SW_RESTORE);
    SetForegroundWindow(janela);
    SetActiveWindow(janela);
    SetFocus(janela);
    if (m_bMostraOcultas) ShowWindow(janela, SW_SHOW);
    return true;
  }
  return false;
}

int CQVListaProcessos::MontaLista() {
  m_processos.clear();
  const DWORD versao = GetVersion();
  // The high bit is clear on the NT family. Otherwise the low byte is the major version, and below
  // 4 the list stays empty.
  if (!(versao & 0x80000000))
    MontaPorDadosDesempenho();
  else if ((versao & 0xFF) >= 4)
    MontaPorInstantaneo();
  return static_cast<int>(m_processos.size());
}

void CQVListaProcessos::MontaPorDadosDesempenho() {
  std::string objeto, contador;
  LeIndices(LeContadores(), objeto, contador);
  if (objeto.empty() || contador.empty()) return;
  const std::string dados = LeDesempenho(objeto);
  // The signature is four UTF-16 characters, hence 8 bytes.
  if (dados.size() < sizeof(PERF_DATA_BLOCK) || memcmp(dados.data(), u"PERF", 8) != 0) return;
  const auto bloco = LeRegistro<PERF_DATA_BLOCK>(dados, 0);
  if (bloco.NumObjectTypes == 0) return;
  const size_t posicaoObjeto = bloco.HeaderLength;
  const auto tipo = LeRegistro<PERF_OBJECT_TYPE>(dados, posicaoObjeto);
  const DWORD indiceContador = static_cast<DWORD>(std::stoul(contador));
  DWORD deslocamento = 0;
  bool achou = false;
  for (DWORD i = 0; i < tipo.NumCounters && !achou; ++i) {
    const auto definicao =
        LeRegistro<PERF_COUNTER_DEFINITION>(dados, posicaoObjeto + tipo.HeaderLength + i * sizeof(PERF_COUNTER_DEFINITION));
    achou = definicao.CounterNameTitleIndex == indiceContador;
    // The search stops at the match, so this keeps the offset of "ID Process" inside each
    // instance's counter block.
    deslocamento = definicao.CounterOffset;
  }
  if (!achou) return;
  size_t instancia = posicaoObjeto + tipo.DefinitionLength;
  for (LONG i = 0; i < tipo.NumInstances && instancia < dados.size(); ++i) {
    const auto definicao = LeRegistro<PERF_INSTANCE_DEFINITION>(dados, instancia);
    // The counters follow the instance's definition. With an instance at 1000, ByteLength 40,
    // offset 8 and a block of 64 bytes, the id is at 1048 and the next instance at 1104.
    const size_t blocoContadores = instancia + definicao.ByteLength;
    const auto id = LeRegistro<uint32_t>(dados, blocoContadores + deslocamento);
    // Id 0 belongs to the idle process and the total, which are no programs.
    if (id != 0) Acrescenta(NomeDaInstancia(dados, instancia, definicao).c_str(), id);
    const auto contadores = LeRegistro<PERF_COUNTER_BLOCK>(dados, blocoContadores);
    // A zero length means damaged or truncated data; going on would read from a wrong place.
    if (definicao.ByteLength == 0 || contadores.ByteLength == 0) return;
    instancia = blocoContadores + contadores.ByteLength;
  }
}

void CQVListaProcessos::MontaPorInstantaneo() {
  HMODULE kernel = LoadLibraryA("KERNEL32.DLL");
  if (!kernel) return;
  // Looked up at run time, so that the module still loads where the system lacks these functions.
  auto instantaneo = reinterpret_cast<CreateToolhelp32SnapshotFn>(GetProcAddress(kernel, "CreateToolhelp32Snapshot"));
  auto primeiro = reinterpret_cast<Process32Fn>(GetProcAddress(kernel, "Process32First"));
  auto proximo = reinterpret_cast<Process32Fn>(GetProcAddress(kernel, "Process32Next"));
  HANDLE snapshot = instantaneo && primeiro && proximo ? instantaneo(TH32CS_SNAPPROCESS, 0) : INVALID_HANDLE_VALUE;
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32 entrada{};
    // Process32First fails unless the size is filled in first.
    entrada.dwSize = sizeof entrada;
    for (BOOL ha = primeiro(snapshot, &entrada); ha; ha = proximo(snapshot, &entrada)) {
      std::string nome = entrada.szExeFile;
      // Without a backslash rfind gives npos, and adding 1 wraps to 0, keeping the whole name.
      // "C:\X\ABC.EXE" ends as "ABC", the form the performance data uses.
      nome = nome.substr(nome.rfind('\\') + 1);
      Acrescenta(nome.substr(0, nome.find('.')).c_str(), entrada.th32ProcessID);
    }
    CloseHandle(snapshot);
  }
  FreeLibrary(kernel);
}

void CQVListaProcessos::Acrescenta(const char* nome, uint32_t id) {
  Processo processo{};
  // The zeroed record keeps its terminator when a long name is cut. Lower case here matches
  // AtivaProcesso's, whose comparison is case-sensitive.
  strncpy(processo.szNome, nome, sizeof processo.szNome - 1);
  for (char& c : processo.szNome) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  processo.dwId = id;
  m_processos.push_back(processo);
}

// The result is scaled by 10,000, as CY requires: "1.234,56" gives digits 123456 with two places,
// padded to 12345600. Text without digits gives 0.
void QVTextoParaCY(CString texto, CY* valor) {
  const std::string original = static_cast<const char*>(texto);
  std::string resto = original;
  const bool negativo = resto.find('-') != std::string::npos;
  if (negativo) resto.erase(resto.find('-'), 1);
  resto = resto.substr(0, 25);
  size_t separador = std::string::npos;
  // Scanning from the right, the last comma wins over any dot; with no comma, the leftmost dot is
  // the separator.
  for (size_t i = resto.size(); i-- > 0;) {
    if (resto[i] != '.' && resto[i] != ',') continue;
    separador = i;
    if (resto[i] == ',') break;
  }
  std::string digitos;
  size_t casas = 0;
  for (size_t i = 0; i < resto.size(); ++i) {
    if (resto[i] < '0' || resto[i] > '9') continue;
    digitos += resto[i];
    if (separador != std::string::npos && i > separador) ++casas;
  }
  if (casas < 4) digitos.append(4 - casas, '0');
  // Places beyond the fourth are cut, not rounded: "1,23456" becomes 12345.
  if (casas > 4) digitos.resize(digitos.size() - (casas - 4));
  int64_t numero = 0;
  for (const char d : digitos) {
    // Tested before multiplying, since signed overflow is undefined; a number too large becomes 0.
    if (numero > (INT64_MAX - (d - '0')) / 10) {
      numero = 0;
      break;
    }
    numero = numero * 10 + (d - '0');
  }
  valor->int64 = negativo ? -numero : numero;
}

// Goes through CY, so separators and signs are read alike. Decimals are rounded by VarI4FromCy,
// and a value outside 32 bits gives 0.
void QVTextoParaLong(CString texto, int32_t* valor) {
  CY moeda{};
  QVTextoParaCY(texto, &moeda);
  LONG inteiro = 0;
  *valor = SUCCEEDED(VarI4FromCy(moeda, &inteiro)) ? inteiro : 0;
}

void QVLongParaTexto(int32_t valor, CString& texto) { texto.Format("%d", valor); }

CString QVDataParaCString(uint16_t data, bool anoQuatroDigitos) {
  // Zero-filled, so the text is empty if nothing is written to it.
  char buffer[12] = {};
  QVDataParaTexto(data, buffer, anoQuatroDigitos);
  return CString(buffer);
}
