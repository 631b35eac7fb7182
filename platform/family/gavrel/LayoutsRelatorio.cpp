// The layouts of one report code live in "<MODULE>_<CODE>.TXT" of the installation's
// report-definitions directory, in the family's confirmed text frame (ArquivoTextoConfirmado.h):
//
//   QV-RELATORIOS<TAB>1
//   L<TAB>name<TAB>subordinate lines 0|1<TAB>filter summary 0|1<TAB>code,code,...   (one per layout)
//   SOMA<TAB>checksum
//
// Names are Windows-1252 and compared without regard to ASCII case.
#include <cctype>
#include <charconv>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/family/comum/ArquivoTextoConfirmado.h"
#include "platform/family/comum/DiretorioModulo.h"
#include "platform/family/gavrel/RelatorioGavrel.h"
#include "platform/win32/path.h"

namespace {

// Passed both to the reading and to the writing of the file; the two must agree, or layouts saved
// here could not be read back.
constexpr const char* kFormato = "QV-RELATORIOS\t1";

// Module and code become part of a file name.
bool NomeSeguro(const std::string& nome) {
  // One to 16 characters. Letters, digits and underscore leave no room for a dot, a colon or a
  // slash, so the name cannot lead out of the directory.
  if (nome.empty() || nome.size() > 16) return false;
  for (unsigned char c : nome)
    if (!isalnum(c) && c != '_') return false;
  return true;
}

// The files of the report code; E_INVALIDARG for names that cannot name a file, ERROR_PATH_NOT_FOUND
// without the report-definitions directory.
HRESULT ArquivosDe(const std::string& modulo, const std::string& codigo, ArquivosTextoConfirmado& arquivos) {
  if (!NomeSeguro(modulo) || !NomeSeguro(codigo)) return E_INVALIDARG;
  const std::string diretorio = DiretorioInstalacao("Relatorios");
  if (diretorio.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  // "pp" and "acp" give "PP_ACP". No separator is added, so the directory has to end in one.
  arquivos = ArquivosTextoDe(diretorio + MaiusculasAscii(modulo + "_" + codigo));
  return S_OK;
}

// Applied before writing and after reading. A tab or line break in a name would shift the fields
// of its line, and the column code 0 is refused.
bool Valido(const LayoutRelatorio& layout) {
  if (layout.nome.empty() || layout.nome.find_first_of("\t\r\n") != std::string::npos ||
      layout.nome.find('\0') != std::string::npos)
    return false;
  for (uint16_t codigo : layout.colunas)
    if (codigo == 0) return false;
  return true;
}

// A layout "Mensal" with subordinate lines, no filter summary and columns 101 and 118 becomes the
// fields L, Mensal, 1, 0 and "101,118", parted by tabs. The closing newline is what Interpreta
// uses to find the end of the record.
std::string Escreve(const std::vector<LayoutRelatorio>& layouts) {
  std::string texto;
  for (const LayoutRelatorio& l : layouts) {
    texto += "L\t" + l.nome + "\t" + (l.linhaSubordinada ? "1" : "0") + "\t" + (l.resumoFiltro ? "1" : "0") + "\t";
    for (size_t i = 0; i < l.colunas.size(); ++i) texto += (i ? "," : "") + std::to_string(l.colunas[i]);
    texto += "\n";
  }
  return texto;
}

// Empty pieces are kept, so "a,,b" gives three and an empty text gives one. The pieces are views
// into the caller's text and must not outlive it.
std::vector<std::string_view> Separa(std::string_view linha, char separador) {
  std::vector<std::string_view> partes;
  for (size_t inicio = 0;;) {
    const size_t fim = linha.find(separador, inicio);
    partes.push_back(linha.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) return partes;
    inicio = fim + 1;
  }
}

bool Chave(std::string_view texto, bool& valor) {
  if (texto != "0" && texto != "1") return false;
  valor = texto == "1";
  return true;
}

// One bad line rejects the whole text; layouts may then hold the lines read before it, which
// LeConfirmados clears.
bool Interpreta(std::string_view corpo, std::vector<LayoutRelatorio>& layouts) {
  layouts.clear();
  while (!corpo.empty()) {
    const size_t fim = corpo.find('\n');
    const std::string_view linha = corpo.substr(0, fim);
    corpo.remove_prefix(fim + 1);
    const std::vector<std::string_view> colunas = Separa(linha, '\t');
    LayoutRelatorio l;
    if (colunas.size() != 5 || colunas[0] != "L" || !Chave(colunas[2], l.linhaSubordinada) ||
        !Chave(colunas[3], l.resumoFiltro))
      return false;
    l.nome = std::string(colunas[1]);
    // A layout without columns is allowed. The test is needed because Separa would return one
    // empty piece, which the number check refuses.
    if (!colunas[4].empty())
      for (std::string_view parte : Separa(colunas[4], ',')) {
        uint16_t codigo = 0;
        const auto [ptr, erro] = std::from_chars(parte.data(), parte.data() + parte.size(), codigo);
        // The whole piece must be a number that fits 16 bits: "12x" stops early and 70000 is out
        // of range, and both are refused.
        if (erro != std::errc() || ptr != parte.data() + parte.size() || parte.empty()) return false;
        l.colunas.push_back(codigo);
      }
    if (!Valido(l)) return false;
    layouts.push_back(std::move(l));
  }
  return true;
}

LeituraTexto LeConfirmados(const ArquivosTextoConfirmado& arquivos, std::vector<LayoutRelatorio>& layouts,
                           DWORD* erro = nullptr) {
  const LeituraTexto lido = LeTextoConfirmado(
      arquivos, kFormato, [&](std::string_view corpo) { return Interpreta(corpo, layouts); }, erro);
  if (lido != LeituraTexto::kLido) layouts.clear();
  return lido;
}

}  // namespace

std::string MaiusculasAscii(std::string texto) {
  // The cast matters for accented Windows-1252 letters, which are negative where char is signed,
  // and toupper does not accept such values.
  for (char& c : texto) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return texto;
}

HRESULT LeLayoutRelatorio(const std::string& modulo, const std::string& codigo, const std::string& nome,
                          LayoutRelatorio& layout) {
  ArquivosTextoConfirmado arquivos;
  if (const HRESULT hr = ArquivosDe(modulo, codigo, arquivos); FAILED(hr)) return hr;
  HANDLE trava = TravaArquivosTexto(arquivos, false);
  if (trava == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  CArquivoAberto fecha(trava);
  std::vector<LayoutRelatorio> layouts;
  DWORD erro = ERROR_SUCCESS;
  switch (LeConfirmados(arquivos, layouts, &erro)) {
    case LeituraTexto::kLido:
      break;
    case LeituraTexto::kAusente:
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case LeituraTexto::kDanificado:
      return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    case LeituraTexto::kFalha:
      // An error code of zero would turn into S_OK, so a failure without a code is reported as
      // invalid data.
      return HRESULT_FROM_WIN32(erro != ERROR_SUCCESS ? erro : ERROR_INVALID_DATA);
  }
  for (const LayoutRelatorio& existente : layouts)
    if (EqualNoCase(existente.nome, nome)) {
      layout = existente;
      return S_OK;
    }
  // The file was read but holds no layout of that name, which callers can tell from a file that is
  // absent.
  return kFamiliaNaoEncontrado;
}

bool CadastroRelatorios::GravaLayoutRelatorio(const std::string& modulo, const std::string& codigo,
                                              const LayoutRelatorio& layout) {
  ArquivosTextoConfirmado arquivos;
  if (!Valido(layout) || FAILED(ArquivosDe(modulo, codigo, arquivos))) return false;
  // Taken before the read and not just before the write, because the whole file is rewritten from
  // what is read here.
  HANDLE trava = TravaArquivosTexto(arquivos, true);
  if (trava == INVALID_HANDLE_VALUE) return false;
  CArquivoAberto fecha(trava);
  std::vector<LayoutRelatorio> layouts;
  const LeituraTexto lidos = LeConfirmados(arquivos, layouts);
  // A damaged file is not replaced by the one layout written now: that would lose the others.
  if (lidos == LeituraTexto::kFalha || lidos == LeituraTexto::kDanificado) return false;
  bool substituido = false;
  // The whole layout is replaced in its place, so the name takes the new spelling too. With an
  // absent file the list is empty and the layout is appended as the first.
  for (LayoutRelatorio& existente : layouts)
    if (EqualNoCase(existente.nome, layout.nome)) existente = layout, substituido = true;
  if (!substituido) layouts.push_back(layout);
  return GravaTextoConfirmado(arquivos, kFormato, Escreve(layouts));
}

// Gives an empty string where ArquivosDe fails, be it for the names or for the directory.
std::string CadastroRelatorios::ArquivoLayouts(const std::string& modulo, const std::string& codigo) {
  ArquivosTextoConfirmado arquivos;
  if (FAILED(ArquivosDe(modulo, codigo, arquivos))) return {};
  return ResolvePath(arquivos.texto).path;
}
