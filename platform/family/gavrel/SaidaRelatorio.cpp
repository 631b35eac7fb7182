// The builder's output: the report as plain text and as one self-contained HTML page, each holding
// what the report sent under the head and the column headings of the builder's definitions.
//
// Head: the company name; the report's title with its code in parentheses (the code alone when the
// definitions have no title); "Layout: " and the layout's name; "Período: start a end" when set;
// "Emissão: " and the date and time the report was made.
//
// Text: the head lines and an empty line, the heading rows (the subordinate one indented by two
// spaces) and a rule of dashes under them, then the lines in the order they came: a main line's
// cells, each cut to its width in characters and padded to its column's width, separated by one
// space (right-aligned for kinds 32, 34 and 38); a subordinate line the same, indented by two
// spaces; a free line as it is; special line 1 a form feed and the headings again, the others an
// empty line; after an empty line, the filter summary. A column is as wide as the widest of its
// heading and its cells (a cell of free length by its text), so that every row of a kind lines up
// under its headings; line breaks and tabs inside a cell become spaces, and a row stays one line
// however wide. Rows end without spaces.
//
// HTML: the head as a <div> and an <h1>, one <table> whose <thead> holds the heading rows (each
// heading with its column code as tooltip); main rows class "principal", subordinate rows class
// "subordinada", free and empty lines one cell across the table; special line 1 closes the table,
// puts a <div class="quebra"> (page-break-before) and opens the next under the same headings; the
// filter summary as paragraphs after it. Cells hold the text cut to its width; a long text (kind 7)
// wraps in its cell.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/family/gavrel/RelatorioGavrel.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"

namespace {

bool AlinhaDireita(int tipo) {
  return tipo == kTipoCampoPercentual || tipo == kTipoCampoQuantidade || tipo == kTipoCampoValor;
}

// The text cut to `largura` characters (Windows-1252: a byte is a character); 0 keeps it whole.
std::string Corta(const std::string& texto, int largura) {
  return largura > 0 && texto.size() > static_cast<size_t>(largura) ? texto.substr(0, largura) : texto;
}

int TipoNa(const std::vector<DetalheRelatorio>& detalhes, size_t indice) {
  return indice < detalhes.size() ? detalhes[indice].tipo : 0;
}

const std::vector<DetalheRelatorio>& DetalhesDe(const ConteudoRelatorio& conteudo, TipoLinhaRelatorio tipo) {
  return tipo == TipoLinhaRelatorio::kSubordinada ? conteudo.detalhesSubordinada : conteudo.detalhesPrincipal;
}

// The report's title with its code, or its code alone.
std::string Titulo(const ConteudoRelatorio& c) {
  const std::string titulo = TituloRelatorio(c.modulo, c.codigo);
  return titulo.empty() ? c.codigo : titulo + " (" + c.codigo + ")";
}

// The column's heading, or its code.
std::string Cabecalho(const ConteudoRelatorio& c, uint16_t usCodigo) {
  const std::string titulo = TituloColuna(c.modulo, c.codigo, usCodigo);
  return titulo.empty() ? std::to_string(usCodigo) : titulo;
}

std::vector<std::string> Cabecalhos(const ConteudoRelatorio& c, TipoLinhaRelatorio tipo) {
  std::vector<std::string> cabecalhos;
  for (const DetalheRelatorio& d : DetalhesDe(c, tipo)) cabecalhos.push_back(Cabecalho(c, d.codigo));
  return cabecalhos;
}

// The head's lines under the title: their HTML class and their text.
std::vector<std::pair<const char*, std::string>> Cabeca(const ConteudoRelatorio& c) {
  std::vector<std::pair<const char*, std::string>> linhas = {{"layout", "Layout: " + c.layout}};
  if (c.temPeriodo)
    linhas.push_back({"periodo", "Per\xEDodo: " + DataRelatorio(c.dataInicial, c.quatroDigitos) + " a " +
                                     DataRelatorio(c.dataFinal, c.quatroDigitos)});
  linhas.push_back({"emissao", "Emiss\xE3o: " + c.emissao});
  return linhas;
}

// A cell's text in a text row: line breaks and tabs become one space each, a CR LF pair one.
std::string NumaLinha(const std::string& texto) {
  std::string linha;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') continue;
    linha += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  }
  return linha;
}

std::string TextoCelula(const CelulaRelatorio& celula) { return NumaLinha(Corta(celula.texto, celula.largura)); }

struct ColunaTexto {
  size_t largura = 0;
  bool direita = false;
};

// The text columns of one kind of line, each as wide as the widest of its heading and its cells (a
// cell by its width, one of free length by its text).
std::vector<ColunaTexto> ColunasTexto(const ConteudoRelatorio& c, TipoLinhaRelatorio tipo,
                                      const std::vector<std::string>& cabecalhos) {
  const std::vector<DetalheRelatorio>& detalhes = DetalhesDe(c, tipo);
  std::vector<ColunaTexto> colunas;
  for (size_t i = 0; i < detalhes.size(); ++i) colunas.push_back({cabecalhos[i].size(), AlinhaDireita(detalhes[i].tipo)});
  for (const LinhaRelatorio& l : c.linhas) {
    if (l.tipo != tipo) continue;
    if (l.celulas.size() > colunas.size()) colunas.resize(l.celulas.size());
    for (size_t i = 0; i < l.celulas.size(); ++i) {
      const CelulaRelatorio& celula = l.celulas[i];
      const size_t largura = celula.largura > 0 ? static_cast<size_t>(celula.largura) : TextoCelula(celula).size();
      colunas[i].largura = std::max(colunas[i].largura, largura);
    }
  }
  return colunas;
}

// One row of the text: each text padded to its column, without the spaces at its end.
std::string LinhaTexto(const std::vector<std::string>& textos, const std::vector<ColunaTexto>& colunas,
                       bool subordinada) {
  std::string linha = subordinada ? "  " : "";
  for (size_t i = 0; i < textos.size(); ++i) {
    const std::string espacos(colunas[i].largura - std::min(colunas[i].largura, textos[i].size()), ' ');
    linha += (i ? " " : "") + (colunas[i].direita ? espacos + textos[i] : textos[i] + espacos);
  }
  linha.erase(linha.find_last_not_of(' ') + 1);
  return linha;
}

// The heading rows of the text and the rule under them; `colunas` receives the columns of the main
// lines (0) and of the subordinate lines (1).
std::string CabecalhosTexto(const ConteudoRelatorio& c, std::vector<ColunaTexto> (&colunas)[2]) {
  std::string cabecalhos;
  size_t regua = 0;
  for (const TipoLinhaRelatorio tipo : {TipoLinhaRelatorio::kPrincipal, TipoLinhaRelatorio::kSubordinada}) {
    const bool subordinada = tipo == TipoLinhaRelatorio::kSubordinada;
    const std::vector<std::string> titulos = Cabecalhos(c, tipo);
    colunas[subordinada] = ColunasTexto(c, tipo, titulos);
    if (titulos.empty()) continue;
    const std::string linha = LinhaTexto(titulos, colunas[subordinada], subordinada);
    regua = std::max(regua, linha.size());
    cabecalhos += linha + "\n";
  }
  return cabecalhos.empty() ? cabecalhos : cabecalhos + std::string(regua, '-') + "\n";
}

const char* ClasseHtml(int tipo) {
  if (AlinhaDireita(tipo)) return " class=\"direita\"";
  return tipo == kTipoCampoTextoLongo ? " class=\"longo\"" : "";
}

std::string Escapa(const std::string& ansi) {
  std::string html;
  for (char c : Utf8FromAnsi(ansi)) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += c;
    }
  }
  return html;
}

HRESULT GravaArquivo(const std::string& caminho, const std::string& bytes) {
  HANDLE arquivo = CreateFileA(caminho.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  DWORD gravado = 0;
  HRESULT hr = S_OK;
  if (!WriteFile(arquivo, bytes.data(), static_cast<DWORD>(bytes.size()), &gravado, nullptr) || !FlushFileBuffers(arquivo))
    hr = HRESULT_FROM_WIN32(GetLastError());
  else if (gravado != bytes.size())
    hr = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
  CloseHandle(arquivo);
  if (FAILED(hr)) DeleteFileA(caminho.c_str());
  return hr;
}

// MoveFileA never replaces a target: the old report goes first. Another process may put its own
// between the two steps; then ours is tried again, and whichever is last stays, whole.
HRESULT Substitui(const std::string& temporario, const std::string& destino) {
  for (int tentativa = 0;; ++tentativa) {
    if (!DeleteFileA(destino.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
      return HRESULT_FROM_WIN32(GetLastError());
    if (MoveFileA(temporario.c_str(), destino.c_str())) return S_OK;
    const DWORD erro = GetLastError();
    if (erro != ERROR_ALREADY_EXISTS || tentativa == 100) return HRESULT_FROM_WIN32(erro);
  }
}

}  // namespace

std::string DataRelatorio(uint16_t usData, bool bQuatroDigitos) {
  static constexpr int kDiasAntes[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  int dia = 0, mes = 0, ano = 0;
  if (usData != 0) {
    // Years since 1848, each fourth a leap year, as the system's own day numbers count them.
    int anos = static_cast<int>(std::floor(usData / 365.25));
    int diaDoAno = usData - 365 * anos - (anos + 3) / 4;
    if (diaDoAno <= 0) {
      --anos;
      diaDoAno += (anos % 4 == 0) ? 366 : 365;
    }
    const bool bissexto = anos % 4 == 0;
    mes = 1;
    while (mes < 12 && diaDoAno > kDiasAntes[mes] + ((bissexto && mes >= 2) ? 1 : 0)) ++mes;
    dia = diaDoAno - (kDiasAntes[mes - 1] + ((bissexto && mes >= 3) ? 1 : 0));
    const int doisDigitos = (1848 + anos) % 100;
    ano = doisDigitos < 27 ? 2000 + doisDigitos : 1900 + doisDigitos;
  }
  char texto[40];
  if (bQuatroDigitos)
    snprintf(texto, sizeof texto, "%02d/%02d/%04d", dia, mes, ano);
  else
    snprintf(texto, sizeof texto, "%02d/%02d/%02d", dia, mes, ano % 100);
  return texto;
}

std::string TextoRelatorio(const ConteudoRelatorio& c) {
  std::string texto = c.nomeEmpresa + "\n" + Titulo(c) + "\n";
  for (const auto& [classe, linha] : Cabeca(c)) texto += linha + "\n";
  texto += "\n";
  std::vector<ColunaTexto> colunas[2];
  const std::string cabecalhos = CabecalhosTexto(c, colunas);
  texto += cabecalhos;
  for (const LinhaRelatorio& l : c.linhas) {
    switch (l.tipo) {
      case TipoLinhaRelatorio::kPrincipal:
      case TipoLinhaRelatorio::kSubordinada: {
        const bool subordinada = l.tipo == TipoLinhaRelatorio::kSubordinada;
        std::vector<std::string> textos;
        for (const CelulaRelatorio& celula : l.celulas) textos.push_back(TextoCelula(celula));
        texto += LinhaTexto(textos, colunas[subordinada], subordinada) + "\n";
        break;
      }
      case TipoLinhaRelatorio::kLivre:
        texto += l.texto + "\n";
        break;
      case TipoLinhaRelatorio::kEspecial:
        texto += l.especial == kLinhaEspecialQuebraPagina ? "\f\n" + cabecalhos : "\n";
        break;
    }
  }
  if (!c.resumoFiltro.empty()) {
    texto += "\n";
    for (const std::string& resumo : c.resumoFiltro) texto += resumo + "\n";
  }
  return Utf8FromAnsi(texto);
}

std::string HtmlRelatorio(const ConteudoRelatorio& c) {
  const size_t colunas =
      std::max({size_t{1}, c.detalhesPrincipal.size(), c.detalhesSubordinada.size()});
  const std::string largura = std::to_string(colunas);
  // A heading row: each heading with its column's code as tooltip where it is not the code itself.
  auto cabecalhos = [&c](TipoLinhaRelatorio tipo, const char* classe) {
    std::string html = std::string("<tr class=\"") + classe + "\">";
    for (const DetalheRelatorio& d : DetalhesDe(c, tipo)) {
      const std::string codigo = std::to_string(d.codigo);
      const std::string cabecalho = Cabecalho(c, d.codigo);
      html += std::string("<th") + ClasseHtml(d.tipo) + (cabecalho != codigo ? " title=\"" + codigo + "\"" : "") +
              ">" + Escapa(cabecalho) + "</th>";
    }
    return html + "</tr>\n";
  };
  auto linha = [](const std::vector<CelulaRelatorio>& celulas, const std::vector<DetalheRelatorio>& detalhes,
                  const char* classe) {
    std::string html = std::string("<tr class=\"") + classe + "\">";
    for (size_t i = 0; i < celulas.size(); ++i)
      html += std::string("<td") + ClasseHtml(TipoNa(detalhes, i)) + ">" +
              Escapa(Corta(celulas[i].texto, celulas[i].largura)) + "</td>";
    return html + "</tr>\n";
  };
  const std::string titulo = Escapa(Titulo(c));
  std::string html =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + titulo +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; font-size: 10pt; }\n"
      "h1 { font-size: 14pt; margin: 4px 0; }\n"
      ".emissao { margin-bottom: 8px; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { border: 1px solid #999; padding: 1px 4px; text-align: left; white-space: pre; }\n"
      "th { background: #e6e6e6; }\n"
      ".direita { text-align: right; }\n"
      ".longo { white-space: pre-wrap; min-width: 20em; }\n"
      "tr.subordinada td:first-child, tr.subordinada th:first-child { padding-left: 2em; }\n"
      "tr.subordinada td { background: #f2f2f2; }\n"
      ".quebra { page-break-before: always; break-before: page; }\n"
      "</style>\n</head>\n<body>\n";
  html += "<div class=\"empresa\">" + Escapa(c.nomeEmpresa) + "</div>\n";
  html += "<h1>" + titulo + "</h1>\n";
  for (const auto& [classe, texto] : Cabeca(c))
    html += std::string("<div class=\"") + classe + "\">" + Escapa(texto) + "</div>\n";
  std::string thead = "<thead>\n";
  if (!c.detalhesPrincipal.empty()) thead += cabecalhos(TipoLinhaRelatorio::kPrincipal, "principal");
  if (!c.detalhesSubordinada.empty()) thead += cabecalhos(TipoLinhaRelatorio::kSubordinada, "subordinada");
  thead += "</thead>\n";
  html += "<table>\n" + thead + "<tbody>\n";
  for (const LinhaRelatorio& l : c.linhas) {
    switch (l.tipo) {
      case TipoLinhaRelatorio::kPrincipal:
        html += linha(l.celulas, c.detalhesPrincipal, "principal");
        break;
      case TipoLinhaRelatorio::kSubordinada:
        html += linha(l.celulas, c.detalhesSubordinada, "subordinada");
        break;
      case TipoLinhaRelatorio::kLivre:
        html += "<tr class=\"livre\"><td colspan=\"" + largura + "\">" + Escapa(l.texto) + "</td></tr>\n";
        break;
      case TipoLinhaRelatorio::kEspecial:
        if (l.especial == kLinhaEspecialQuebraPagina)
          html += "</tbody>\n</table>\n<div class=\"quebra\"></div>\n<table>\n" + thead + "<tbody>\n";
        else
          html += "<tr class=\"vazia\"><td colspan=\"" + largura + "\"></td></tr>\n";
        break;
    }
  }
  html += "</tbody>\n</table>\n";
  for (const std::string& resumo : c.resumoFiltro) html += "<p class=\"filtro\">" + Escapa(resumo) + "</p>\n";
  return html + "</body>\n</html>\n";
}

HRESULT GravaSaidaRelatorio(const std::string& nomeArquivo, const ConteudoRelatorio& conteudo) {
  static std::atomic<unsigned> sequencia{0};
  // Temporary names of this process and this call, beside the targets so that the rename stays on
  // one file system.
  const std::string marca = "." + std::to_string(getpid()) + "-" + std::to_string(++sequencia) + ".tmp";
  const std::string html = nomeArquivo + ".html", texto = nomeArquivo + ".txt";
  if (HRESULT hr = GravaArquivo(html + marca, HtmlRelatorio(conteudo)); FAILED(hr)) return hr;
  if (HRESULT hr = GravaArquivo(texto + marca, TextoRelatorio(conteudo)); FAILED(hr)) {
    DeleteFileA((html + marca).c_str());
    return hr;
  }
  if (HRESULT hr = Substitui(html + marca, html); FAILED(hr)) {
    DeleteFileA((html + marca).c_str());
    DeleteFileA((texto + marca).c_str());
    return hr;
  }
  if (HRESULT hr = Substitui(texto + marca, texto); FAILED(hr)) {
    DeleteFileA(html.c_str());
    DeleteFileA((texto + marca).c_str());
    return hr;
  }
  return S_OK;
}
