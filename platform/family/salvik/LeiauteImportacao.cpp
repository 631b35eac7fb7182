// One text file per module and function holds all its layouts:
//
//   QV-LEIAUTES<TAB>1
//   L<TAB>name<TAB>D|F<TAB>separator<TAB>decimal separator<TAB>letter position
//   C<TAB>number<TAB>letter<TAB>column<TAB>width<TAB>display name      (fields of the layout above)
//   SOMA<TAB>checksum of every byte before this line
//
// Characters (separators, letters) are written as their byte values, so that a tab or a ';' is no
// trouble. The checksum makes a cut or edited file recognisable: it is refused whole.
//
// A write takes the lock file exclusively, re-reads the layouts under it, writes the new content to
// a ".NEW" file and only then replaces the old one. MoveFileA never replaces a target, so the old
// file is deleted first; a complete ".NEW" therefore counts as the committed content until its
// rename is done, and the next write finishes a rename that a dead writer left behind.
#include "platform/family/salvik/LeiauteImportacao.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <set>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/family/comum/DiretorioModulo.h"
#include "platform/family/comum/TabelaFamilia.h"
#include "platform/win32/file.h"
#include "platform/win32/path.h"

namespace {

constexpr DWORD kEspera = 10000;  // ms of the platform clock
constexpr const char* kCabecalho = "QV-LEIAUTES\t1";
// Far beyond any real set of layouts; a larger file is damage.
constexpr LONGLONG kMaiorArquivo = 16LL << 20;

enum class Leitura { kLido, kAusente, kDanificado, kFalha };

// 32-bit FNV-1a.
uint32_t Soma(std::string_view bytes) {
  uint32_t soma = 2166136261u;
  for (unsigned char c : bytes) soma = (soma ^ c) * 16777619u;
  return soma;
}

struct Arquivos {
  std::string leiautes, novo, trava;
};

// Module and function become part of a file name: letters and digits only.
bool NomeSeguro(const std::string& nome) {
  if (nome.empty() || nome.size() > 16) return false;
  for (unsigned char c : nome)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool ArquivosDe(const std::string& empresa, const std::string& modulo, const std::string& funcao, Arquivos& arquivos) {
  if (!NomeSeguro(modulo) || !NomeSeguro(funcao)) return false;
  const std::string diretorio = DiretorioModuloEmpresa(empresa, "DF");
  if (diretorio.empty()) return false;
  std::string nome = "LEIAUTE_" + modulo + "_" + funcao;
  for (char& c : nome) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  const std::string base = diretorio + nome;
  arquivos = {base + ".TXT", base + ".NEW", base + ".LCK"};
  return true;
}

// A name or display name must stay on its line and in its column.
bool TextoGravavel(const std::string& texto) {
  return texto.find_first_of("\t\r\n") == std::string::npos && texto.find('\0') == std::string::npos;
}

bool Valido(const LeiauteImportacao& leiaute) {
  if (leiaute.nome.empty() || !TextoGravavel(leiaute.nome) || leiaute.posicaoLetra < 1 || leiaute.separadorDecimal == 0)
    return false;
  if (leiaute.delimitado && (leiaute.separador == 0 || leiaute.separador == '\n' || leiaute.separador == '\r' ||
                             leiaute.separador == leiaute.separadorDecimal))
    return false;
  std::set<WORD> numeros;
  for (const CampoLeiaute& campo : leiaute.campos) {
    if (campo.numero == 0 || !numeros.insert(campo.numero).second || campo.letra == 0 || campo.coluna < 1 ||
        !TextoGravavel(campo.nome))
      return false;
    if (!leiaute.delimitado && (campo.largura < 1 || campo.coluna > (1 << 20) || campo.largura > (1 << 20)))
      return false;
  }
  return true;
}

std::string Escreve(const std::vector<LeiauteImportacao>& leiautes) {
  auto byte = [](char c) { return std::to_string(static_cast<unsigned char>(c)); };
  std::string texto = std::string(kCabecalho) + "\n";
  for (const LeiauteImportacao& l : leiautes) {
    texto += "L\t" + l.nome + "\t" + (l.delimitado ? "D" : "F") + "\t" + byte(l.separador) + "\t" +
             byte(l.separadorDecimal) + "\t" + std::to_string(l.posicaoLetra) + "\n";
    for (const CampoLeiaute& c : l.campos)
      texto += "C\t" + std::to_string(c.numero) + "\t" + byte(c.letra) + "\t" + std::to_string(c.coluna) + "\t" +
               std::to_string(c.largura) + "\t" + c.nome + "\n";
  }
  char soma[16];
  snprintf(soma, sizeof soma, "%08X", Soma(texto));
  return texto + "SOMA\t" + soma + "\n";
}

std::vector<std::string_view> Colunas(std::string_view linha) {
  std::vector<std::string_view> colunas;
  for (size_t inicio = 0;;) {
    const size_t fim = linha.find('\t', inicio);
    colunas.push_back(linha.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) return colunas;
    inicio = fim + 1;
  }
}

template <typename T>
bool Numero(std::string_view texto, T& valor) {
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty();
}

bool Byte(std::string_view texto, char& valor) {
  unsigned numero = 0;
  if (!Numero(texto, numero) || numero > 255) return false;
  valor = static_cast<char>(numero);
  return true;
}

// The whole text or nothing: any line out of its form, a bad checksum or a layout that would not
// have been written makes the file damaged.
bool Interpreta(std::string_view texto, std::vector<LeiauteImportacao>& leiautes) {
  leiautes.clear();
  const size_t marca = texto.rfind("SOMA\t");
  if (marca == std::string_view::npos || (marca > 0 && texto[marca - 1] != '\n')) return false;
  char soma[16];
  snprintf(soma, sizeof soma, "%08X", Soma(texto.substr(0, marca)));
  if (texto.substr(marca) != std::string("SOMA\t") + soma + "\n") return false;
  std::string_view corpo = texto.substr(0, marca);
  bool primeira = true;
  while (!corpo.empty()) {
    const size_t fim = corpo.find('\n');
    const std::string_view linha = corpo.substr(0, fim);
    corpo.remove_prefix(fim + 1);
    if (primeira) {
      if (linha != kCabecalho) return false;
      primeira = false;
      continue;
    }
    const std::vector<std::string_view> colunas = Colunas(linha);
    if (colunas[0] == "L" && colunas.size() == 6) {
      LeiauteImportacao l;
      l.nome = std::string(colunas[1]);
      if ((colunas[2] != "D" && colunas[2] != "F") || !Byte(colunas[3], l.separador) ||
          !Byte(colunas[4], l.separadorDecimal) || !Numero(colunas[5], l.posicaoLetra))
        return false;
      l.delimitado = colunas[2] == "D";
      leiautes.push_back(std::move(l));
    } else if (colunas[0] == "C" && colunas.size() == 6 && !leiautes.empty()) {
      CampoLeiaute c;
      if (!Numero(colunas[1], c.numero) || !Byte(colunas[2], c.letra) || !Numero(colunas[3], c.coluna) ||
          !Numero(colunas[4], c.largura))
        return false;
      c.nome = std::string(colunas[5]);
      leiautes.back().campos.push_back(std::move(c));
    } else {
      return false;
    }
  }
  if (primeira) return false;
  for (const LeiauteImportacao& l : leiautes)
    if (!Valido(l)) return false;
  return true;
}

Leitura LeArquivo(const std::string& caminho, std::vector<LeiauteImportacao>& leiautes) {
  leiautes.clear();
  HANDLE arquivo = CreateFileA(caminho.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Leitura::kAusente : Leitura::kFalha;
  CArquivoAberto fecha(arquivo);
  LARGE_INTEGER tamanho;
  if (!GetFileSizeEx(arquivo, &tamanho)) return Leitura::kFalha;
  if (tamanho.QuadPart > kMaiorArquivo) return Leitura::kDanificado;
  std::string bytes(static_cast<size_t>(tamanho.QuadPart), '\0');
  DWORD lido = 0;
  if (!ReadFile(arquivo, bytes.data(), static_cast<DWORD>(bytes.size()), &lido, nullptr)) return Leitura::kFalha;
  if (lido != bytes.size() || !Interpreta(bytes, leiautes)) {
    leiautes.clear();
    return Leitura::kDanificado;
  }
  return Leitura::kLido;
}

// The committed layouts: a complete ".NEW" whose rename is pending, else the file itself.
Leitura LeConfirmados(const Arquivos& arquivos, std::vector<LeiauteImportacao>& leiautes) {
  const Leitura novo = LeArquivo(arquivos.novo, leiautes);
  if (novo == Leitura::kLido || novo == Leitura::kFalha) return novo;
  return LeArquivo(arquivos.leiautes, leiautes);
}

bool Substitui(const Arquivos& arquivos) {
  if (!DeleteFileA(arquivos.leiautes.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  return MoveFileA(arquivos.novo.c_str(), arquivos.leiautes.c_str());
}

}  // namespace

bool GravaLeiauteImportacao(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                            const LeiauteImportacao& leiaute) {
  Arquivos arquivos;
  if (!Valido(leiaute) || !ArquivosDe(empresa, modulo, funcao, arquivos)) return false;
  HANDLE trava = AbreArquivoFamilia(arquivos.trava, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, kEspera);
  if (trava == INVALID_HANDLE_VALUE) return false;
  CArquivoAberto fecha(trava);

  std::vector<LeiauteImportacao> leiautes;
  const Leitura lidos = LeConfirmados(arquivos, leiautes);
  // A damaged file is not silently replaced by the one layout written now: that would lose the
  // others. Whoever repairs it removes it.
  if (lidos == Leitura::kFalha || lidos == Leitura::kDanificado) return false;
  bool substituido = false;
  for (LeiauteImportacao& existente : leiautes)
    if (EqualNoCase(existente.nome, leiaute.nome)) existente = leiaute, substituido = true;
  if (!substituido) leiautes.push_back(leiaute);

  const std::string texto = Escreve(leiautes);
  HANDLE novo = CreateFileA(arquivos.novo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (novo == INVALID_HANDLE_VALUE) return false;
  DWORD gravado = 0;
  const bool ok = WriteFile(novo, texto.data(), static_cast<DWORD>(texto.size()), &gravado, nullptr) &&
                  gravado == texto.size() && FlushFileBuffers(novo);
  CloseHandle(novo);
  if (!ok) {
    DeleteFileA(arquivos.novo.c_str());
    return false;
  }
  // Committed: should the rename fail, readers take the ".NEW" and the next write finishes it.
  Substitui(arquivos);
  return true;
}

bool LeLeiauteImportacao(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                         const std::string& nome, LeiauteImportacao& leiaute) {
  Arquivos arquivos;
  if (nome.empty() || !ArquivosDe(empresa, modulo, funcao, arquivos)) return false;
  HANDLE trava = AbreArquivoFamilia(arquivos.trava, GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS, kEspera);
  if (trava == INVALID_HANDLE_VALUE) return false;
  CArquivoAberto fecha(trava);
  std::vector<LeiauteImportacao> leiautes;
  if (LeConfirmados(arquivos, leiautes) != Leitura::kLido) return false;
  for (const LeiauteImportacao& existente : leiautes)
    if (EqualNoCase(existente.nome, nome)) {
      leiaute = existente;
      return true;
    }
  return false;
}
