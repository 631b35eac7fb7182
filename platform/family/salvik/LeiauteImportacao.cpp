// One text file per module and function holds all its layouts:
//
//   QV-LEIAUTES<TAB>1
//   L<TAB>name<TAB>D|F<TAB>separator<TAB>decimal separator<TAB>letter position
//   C<TAB>number<TAB>letter<TAB>column<TAB>width<TAB>display name      (fields of the layout above)
//   SOMA<TAB>checksum of every byte before this line
//
// Characters (separators, letters) are written as their byte values, so that a tab or a ';' is no
// trouble. The frame (format line, checksum, lock file, ".NEW" and rename) is the family's
// ArquivoTextoConfirmado: a write re-reads the layouts under the exclusive lock before it replaces
// the file.
#include "platform/family/salvik/LeiauteImportacao.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/family/comum/ArquivoTextoConfirmado.h"
#include "platform/family/comum/DiretorioModulo.h"
#include "platform/win32/path.h"

namespace {

// Passed both to LeTextoConfirmado and to GravaTextoConfirmado, so what one writes the other
// recognises; changing it leaves the existing files unreadable.
constexpr const char* kCabecalho = "QV-LEIAUTES\t1";

// Module and function become part of a file name: letters and digits only.
bool NomeSeguro(const std::string& nome) {
  // At most 16 characters for each part. An empty one is refused too, as it would leave a file
  // name that stands for no module or function.
  if (nome.empty() || nome.size() > 16) return false;
  // An underscore passes as well. A path separator, a dot, a colon or a space does not, so neither
  // part can point to another directory or add an extension.
  for (unsigned char c : nome)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool ArquivosDe(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                ArquivosTextoConfirmado& arquivos) {
  // Both names are checked before the company's directory is asked for; on false `arquivos` is
  // left as it was.
  if (!NomeSeguro(modulo) || !NomeSeguro(funcao)) return false;
  const std::string diretorio = DiretorioModuloEmpresa(empresa, "DF");
  if (diretorio.empty()) return false;
  std::string nome = "LEIAUTE_" + modulo + "_" + funcao;
  // "pp" and "PP" therefore lead to the same file. The cast to unsigned char comes first because
  // toupper is undefined for negative values.
  for (char& c : nome) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // The name is joined without a separator, so the directory has to come with its own at the end.
  arquivos = ArquivosTextoDe(diretorio + nome);
  return true;
}

// A name or display name must stay on its line and in its column.
bool TextoGravavel(const std::string& texto) {
  // The null needs a find of its own: find_first_of takes a C string, whose list of characters
  // ends at the first null.
  return texto.find_first_of("\t\r\n") == std::string::npos && texto.find('\0') == std::string::npos;
}

// Applied before a layout is stored and again to each one read, so both sides keep one set of
// rules. The name of a layout may not be empty; the display name of a field may.
bool Valido(const LeiauteImportacao& leiaute) {
  if (leiaute.nome.empty() || !TextoGravavel(leiaute.nome) || leiaute.posicaoLetra < 1 || leiaute.separadorDecimal == 0)
    return false;
  // With ',' as both separators, "1,5" would split into two columns. A fixed layout does not use
  // the separator, so there it is not checked.
  if (leiaute.delimitado && (leiaute.separador == 0 || leiaute.separador == '\n' || leiaute.separador == '\r' ||
                             leiaute.separador == leiaute.separadorDecimal))
    return false;
  std::set<WORD> numeros;
  for (const CampoLeiaute& campo : leiaute.campos) {
    // A field number identifies the field within its layout: 0 is refused, and so is a second
    // field with the same number, whatever its letter.
    if (campo.numero == 0 || !numeros.insert(campo.numero).second || campo.letra == 0 || campo.coluna < 1 ||
        !TextoGravavel(campo.nome))
      return false;
    // Width counts only in a fixed layout. The limit of 1048576 for each keeps column plus width
    // at 2097152 or less, far from overflowing an int.
    if (!leiaute.delimitado && (campo.largura < 1 || campo.coluna > (1 << 20) || campo.largura > (1 << 20)))
      return false;
  }
  return true;
}

// Each layout's C lines follow its L line directly, since Interpreta ties a field to the layout
// read last. A layout "X" with the default settings gives L, X, D, 59, 44, 1.
std::string Escreve(const std::vector<LeiauteImportacao>& leiautes) {
  // Without the cast a character above 127 could come out negative, and Byte refuses a minus sign.
  auto byte = [](char c) { return std::to_string(static_cast<unsigned char>(c)); };
  std::string texto;
  for (const LeiauteImportacao& l : leiautes) {
    texto += "L\t" + l.nome + "\t" + (l.delimitado ? "D" : "F") + "\t" + byte(l.separador) + "\t" +
             byte(l.separadorDecimal) + "\t" + std::to_string(l.posicaoLetra) + "\n";
    for (const CampoLeiaute& c : l.campos)
      texto += "C\t" + std::to_string(c.numero) + "\t" + byte(c.letra) + "\t" + std::to_string(c.coluna) + "\t" +
               std::to_string(c.largura) + "\t" + c.nome + "\n";
  }
  return texto;
}

// Gives at least one column, even for an empty line, so colunas[0] can be read unchecked. Two tabs
// in a row give an empty column between them. The views point into `linha` and live no longer than
// its text.
std::vector<std::string_view> Colunas(std::string_view linha) {
  std::vector<std::string_view> colunas;
  for (size_t inicio = 0;;) {
    const size_t fim = linha.find('\t', inicio);
    colunas.push_back(linha.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) return colunas;
    inicio = fim + 1;
  }
}

// The whole text must be the number: "12x", " 12" and "" fail, as does a value that does not fit
// T, such as 70000 for a WORD.
template <typename T>
bool Numero(std::string_view texto, T& valor) {
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty();
}

bool Byte(std::string_view texto, char& valor) {
  unsigned numero = 0;
  // Parsed as unsigned first: a signed char would refuse the values from 128 to 255.
  if (!Numero(texto, numero) || numero > 255) return false;
  valor = static_cast<char>(numero);
  return true;
}

// Every line in its form and every layout one that would have been written, or the file is damaged.
bool Interpreta(std::string_view corpo, std::vector<LeiauteImportacao>& leiautes) {
  leiautes.clear();
  while (!corpo.empty()) {
    const size_t fim = corpo.find('\n');
    const std::string_view linha = corpo.substr(0, fim);
    corpo.remove_prefix(fim + 1);
    const std::vector<std::string_view> colunas = Colunas(linha);
    // The column count must match exactly, so a line with a column too many or too few is refused,
    // not read in part.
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
  // Checked only now because a layout's fields come after its own line; at the L line Valido would
  // see it without them.
  for (const LeiauteImportacao& l : leiautes)
    if (!Valido(l)) return false;
  return true;
}

LeituraTexto LeConfirmados(const ArquivosTextoConfirmado& arquivos, std::vector<LeiauteImportacao>& leiautes) {
  const LeituraTexto lido = LeTextoConfirmado(arquivos, kCabecalho,
                                              [&](std::string_view corpo) { return Interpreta(corpo, leiautes); });
  // Interpreta may have filled part of the list before it failed; callers must not see those
  // layouts.
  if (lido != LeituraTexto::kLido) leiautes.clear();
  return lido;
}

}  // namespace

// With letter 'A' from 5 to 7, prefix "F" and 6 omitted, the result is F5 in column 2 and F7 in
// column 4. Nothing is checked here: ranges of two letters that overlap repeat a field number,
// which Valido refuses on storing.
LeiauteImportacao LeiauteEmColunas(const std::string& nome, const std::vector<LetraLeiaute>& letras,
                                   const std::string& prefixo, const std::vector<WORD>& omitidos) {
  LeiauteImportacao leiaute;
  leiaute.nome = nome;
  for (const LetraLeiaute& letra : letras) {
    for (WORD numero = letra.primeiro; numero <= letra.ultimo; ++numero) {
      if (std::find(omitidos.begin(), omitidos.end(), numero) != omitidos.end()) continue;
      CampoLeiaute campo;
      campo.numero = numero;
      campo.letra = letra.letra;
      campo.nome = prefixo + std::to_string(numero);
      // Counted from the letter's first number, not from the fields kept, so an omitted field
      // still takes up its column. Column 1 holds the letter.
      campo.coluna = numero - letra.primeiro + 2;
      leiaute.campos.push_back(campo);
    }
  }
  return leiaute;
}

bool GravaLeiauteImportacao(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                            const LeiauteImportacao& leiaute) {
  ArquivosTextoConfirmado arquivos;
  // An invalid layout is turned away before the lock is taken or a file touched.
  if (!Valido(leiaute) || !ArquivosDe(empresa, modulo, funcao, arquivos)) return false;
  // Exclusive, and taken before the read: a layout that another process stores between this read
  // and the rewrite would otherwise be lost.
  HANDLE trava = TravaArquivosTexto(arquivos, true);
  if (trava == INVALID_HANDLE_VALUE) return false;
  CArquivoAberto fecha(trava);

  std::vector<LeiauteImportacao> leiautes;
  const LeituraTexto lidos = LeConfirmados(arquivos, leiautes);
  // A damaged file is not silently replaced by the one layout written now: that would lose the
  // others. Whoever repairs it removes it.
  if (lidos == LeituraTexto::kFalha || lidos == LeituraTexto::kDanificado) return false;
  bool substituido = false;
  // Names match without regard to case, so "Vendas" replaces "VENDAS", in its place and with the
  // new spelling. The comma keeps both assignments under the one condition.
  for (LeiauteImportacao& existente : leiautes)
    if (EqualNoCase(existente.nome, leiaute.nome)) existente = leiaute, substituido = true;
  if (!substituido) leiautes.push_back(leiaute);
  return GravaTextoConfirmado(arquivos, kCabecalho, Escreve(leiautes));
}

bool LeLeiauteImportacao(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                         const std::string& nome, LeiauteImportacao& leiaute) {
  ArquivosTextoConfirmado arquivos;
  if (nome.empty() || !ArquivosDe(empresa, modulo, funcao, arquivos)) return false;
  // A shared lock is enough, as nothing is written.
  HANDLE trava = TravaArquivosTexto(arquivos, false);
  if (trava == INVALID_HANDLE_VALUE) return false;
  CArquivoAberto fecha(trava);
  std::vector<LeiauteImportacao> leiautes;
  // Stricter than the write: a file that does not exist yet counts as a failure here too.
  if (LeConfirmados(arquivos, leiautes) != LeituraTexto::kLido) return false;
  for (const LeiauteImportacao& existente : leiautes)
    if (EqualNoCase(existente.nome, nome)) {
      // Reached only on a match; on false the caller's `leiaute` keeps what it held.
      leiaute = existente;
      return true;
    }
  return false;
}
