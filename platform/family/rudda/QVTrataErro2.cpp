/*
 * Appends error reports to a tab-separated text log and reads them back as records. Writer and
 * reader share the path from ArquivoRelatosErroRudda and the order of the seven fields, so a
 * change to one needs the same change in the other. A log that cannot be opened or written is
 * passed over silently; the report still goes to stderr.
 */
#include "platform/family/rudda/QVTrataErro2.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/family/comum/TabelaFamilia.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "platform/win32/registry.h"

namespace {

// Another reporter's append holds the log only for one write; waiting this long is generous.
constexpr DWORD kEsperaLogMs = 10000;

// Tabs and line breaks become spaces because they separate the log's fields and records: a text
// "a", tab, "b" would otherwise shift every later field. Null gives an empty field.
std::string UmaLinha(const char* texto) {
  std::string linha = Utf8FromAnsi(texto ? texto : "");
  for (char& ch : linha)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return linha;
}

std::string CaminhoSistema(std::string caminho) {
  for (char& ch : caminho)
    if (ch == '/') ch = '\\';
  return caminho;
}

// Share mode 0 keeps other openers out between the seek and the write, so two reports cannot land
// on the same end position.
void Acrescenta(const std::string& linha) {
  const HANDLE arquivo = AbreArquivoFamilia(CaminhoSistema(ArquivoRelatosErroRudda()), GENERIC_READ | GENERIC_WRITE,
                                            0, OPEN_ALWAYS, kEsperaLogMs);
  if (arquivo == INVALID_HANDLE_VALUE) return;
  // OPEN_ALWAYS keeps the old content but starts at offset 0; without the seek a report would
  // overwrite the oldest ones.
  if (SetFilePointer(arquivo, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER) {
    DWORD escritos = 0;
    WriteFile(arquivo, linha.data(), static_cast<DWORD>(linha.size()), &escritos, nullptr);
  }
  CloseHandle(arquivo);
}

}  // namespace

void QVTrataErro2(HRESULT hr, int32_t lIdErro, int32_t lModulo, const char* empresa, const char* fonte,
                  int32_t lLinha, const char* data) {
  char numeros[64];
  std::snprintf(numeros, sizeof numeros, "%08X\t%d\t%d\t", static_cast<unsigned>(hr), lIdErro, lModulo);
  std::string linha = numeros;
  linha += UmaLinha(empresa) + '\t' + UmaLinha(fonte) + '\t' + std::to_string(lLinha) + '\t' + UmaLinha(data) + '\n';
  Acrescenta(linha);
  std::fputs(linha.c_str(), stderr);
}

std::string ArquivoRelatosErroRudda() {
  const std::string registro = RegistryFilePath();
  const size_t barra = registro.rfind('/');
  // Keeps the slash, so the log lies beside the registry file; a path without one gives a name
  // relative to the current directory.
  return (barra == std::string::npos ? std::string() : registro.substr(0, barra + 1)) + "errolog.txt";
}

std::vector<RelatoErroRudda> LeRelatosErroRudda() {
  std::vector<RelatoErroRudda> relatos;
  const HANDLE arquivo = AbreArquivoFamilia(CaminhoSistema(ArquivoRelatosErroRudda()), GENERIC_READ,
                                            FILE_SHARE_READ, OPEN_EXISTING, kEsperaLogMs);
  // A log that does not exist yet reads as no reports.
  if (arquivo == INVALID_HANDLE_VALUE) return relatos;
  std::string conteudo;
  char bloco[4096];
  DWORD lidos = 0;
  while (ReadFile(arquivo, bloco, sizeof bloco, &lidos, nullptr) && lidos > 0) conteudo.append(bloco, lidos);
  CloseHandle(arquivo);
  std::istringstream linhas(conteudo);
  std::string linha;
  while (std::getline(linhas, linha)) {
    std::vector<std::string> campos;
    std::istringstream partes(linha);
    std::string campo;
    while (std::getline(partes, campo, '\t')) campos.push_back(campo);
    // getline yields no field after a final tab, so a report with empty data arrives with six.
    if (campos.size() == 6) campos.emplace_back();  // an empty build date
    // Lines with another field count, such as one cut short in writing, are skipped and the rest
    // still read.
    if (campos.size() != 7) continue;
    RelatoErroRudda relato;
    // Parsed as unsigned and then cast, because failure codes have the top bit set: "80004005"
    // comes back as the negative E_FAIL.
    relato.hr = static_cast<HRESULT>(std::strtoul(campos[0].c_str(), nullptr, 16));
    relato.lIdErro = static_cast<int32_t>(std::strtol(campos[1].c_str(), nullptr, 10));
    relato.lModulo = static_cast<int32_t>(std::strtol(campos[2].c_str(), nullptr, 10));
    relato.empresa = campos[3];
    relato.fonte = campos[4];
    relato.lLinha = static_cast<int32_t>(std::strtol(campos[5].c_str(), nullptr, 10));
    relato.data = campos[6];
    relatos.push_back(std::move(relato));
  }
  return relatos;
}
