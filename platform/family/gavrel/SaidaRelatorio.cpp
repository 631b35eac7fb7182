// The builder's output: the report as plain text and as one self-contained HTML page, each holding
// exactly what the report sent.
//
// Text: the head lines (company name, report code, layout name, the period "start - end" when set),
// an empty line, the header rows of the declared codes (the subordinate one indented by two spaces),
// then the lines in the order they came: a main line's cells, each padded or cut to its width in
// characters and separated by one space (right-aligned for kinds 32, 34 and 38); a subordinate line
// the same, indented by two spaces; a free line as it is; special line 1 a form feed, the others an
// empty line; after an empty line, the filter summary.
//
// HTML: the same head as <div>s, one <table> whose <thead> holds the header rows; main rows
// class "principal", subordinate rows class "subordinada", free and empty lines one cell across the
// table; special line 1 closes the table, puts a <div class="quebra"> (page-break-before) and opens
// the next; the filter summary as paragraphs after it. Cells hold the text cut to its width.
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

std::string Ajusta(const std::string& texto, int largura, bool direita) {
  std::string celula = Corta(texto, largura);
  if (largura > 0 && celula.size() < static_cast<size_t>(largura)) {
    const std::string espacos(largura - celula.size(), ' ');
    celula = direita ? espacos + celula : celula + espacos;
  }
  return celula;
}

int TipoNa(const std::vector<DetalheRelatorio>& detalhes, size_t indice) {
  return indice < detalhes.size() ? detalhes[indice].tipo : 0;
}

const std::vector<DetalheRelatorio>& DetalhesDe(const ConteudoRelatorio& conteudo, TipoLinhaRelatorio tipo) {
  return tipo == TipoLinhaRelatorio::kSubordinada ? conteudo.detalhesSubordinada : conteudo.detalhesPrincipal;
}

// The cells of a header row: the codes at the widths their columns declared; a code is never cut.
std::vector<CelulaRelatorio> CelulasCabecalho(const std::vector<DetalheRelatorio>& detalhes) {
  std::vector<CelulaRelatorio> celulas;
  for (const DetalheRelatorio& d : detalhes) {
    std::string codigo = std::to_string(d.codigo);
    const int largura = d.largura > 0 ? std::max(d.largura, static_cast<int>(codigo.size())) : 0;
    celulas.push_back({std::move(codigo), largura});
  }
  return celulas;
}

std::string Periodo(const ConteudoRelatorio& c) {
  return DataRelatorio(c.dataInicial, c.quatroDigitos) + " - " + DataRelatorio(c.dataFinal, c.quatroDigitos);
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
  auto linha = [](const std::vector<CelulaRelatorio>& celulas, const std::vector<DetalheRelatorio>& detalhes,
                  bool subordinada) {
    std::string texto = subordinada ? "  " : "";
    for (size_t i = 0; i < celulas.size(); ++i)
      texto += (i ? " " : "") + Ajusta(celulas[i].texto, celulas[i].largura, AlinhaDireita(TipoNa(detalhes, i)));
    return texto + "\n";
  };
  std::string texto = c.nomeEmpresa + "\n" + c.codigo + "\n" + c.layout + "\n";
  if (c.temPeriodo) texto += Periodo(c) + "\n";
  texto += "\n";
  if (!c.detalhesPrincipal.empty()) texto += linha(CelulasCabecalho(c.detalhesPrincipal), c.detalhesPrincipal, false);
  if (!c.detalhesSubordinada.empty())
    texto += linha(CelulasCabecalho(c.detalhesSubordinada), c.detalhesSubordinada, true);
  for (const LinhaRelatorio& l : c.linhas) {
    switch (l.tipo) {
      case TipoLinhaRelatorio::kPrincipal:
      case TipoLinhaRelatorio::kSubordinada:
        texto += linha(l.celulas, DetalhesDe(c, l.tipo), l.tipo == TipoLinhaRelatorio::kSubordinada);
        break;
      case TipoLinhaRelatorio::kLivre:
        texto += l.texto + "\n";
        break;
      case TipoLinhaRelatorio::kEspecial:
        texto += l.especial == kLinhaEspecialQuebraPagina ? "\f\n" : "\n";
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
  auto linha = [](const std::vector<CelulaRelatorio>& celulas, const std::vector<DetalheRelatorio>& detalhes,
                  const char* classe, const char* celula) {
    std::string html = std::string("<tr class=\"") + classe + "\">";
    for (size_t i = 0; i < celulas.size(); ++i) {
      html += std::string("<") + celula + (AlinhaDireita(TipoNa(detalhes, i)) ? " class=\"direita\">" : ">");
      html += Escapa(Corta(celulas[i].texto, celulas[i].largura)) + "</" + celula + ">";
    }
    return html + "</tr>\n";
  };
  std::string html =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escapa(c.codigo) +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; font-size: 10pt; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { border: 1px solid #999; padding: 1px 4px; text-align: left; white-space: pre; }\n"
      ".direita { text-align: right; }\n"
      "tr.subordinada td:first-child, tr.subordinada th:first-child { padding-left: 2em; }\n"
      "tr.subordinada { background: #f2f2f2; }\n"
      ".quebra { page-break-before: always; break-before: page; }\n"
      "</style>\n</head>\n<body>\n";
  html += "<div class=\"empresa\">" + Escapa(c.nomeEmpresa) + "</div>\n";
  html += "<div class=\"relatorio\">" + Escapa(c.codigo) + "</div>\n";
  html += "<div class=\"layout\">" + Escapa(c.layout) + "</div>\n";
  if (c.temPeriodo) html += "<div class=\"periodo\">" + Escapa(Periodo(c)) + "</div>\n";
  html += "<table>\n<thead>\n";
  if (!c.detalhesPrincipal.empty())
    html += linha(CelulasCabecalho(c.detalhesPrincipal), c.detalhesPrincipal, "principal", "th");
  if (!c.detalhesSubordinada.empty())
    html += linha(CelulasCabecalho(c.detalhesSubordinada), c.detalhesSubordinada, "subordinada", "th");
  html += "</thead>\n<tbody>\n";
  for (const LinhaRelatorio& l : c.linhas) {
    switch (l.tipo) {
      case TipoLinhaRelatorio::kPrincipal:
        html += linha(l.celulas, c.detalhesPrincipal, "principal", "td");
        break;
      case TipoLinhaRelatorio::kSubordinada:
        html += linha(l.celulas, c.detalhesSubordinada, "subordinada", "td");
        break;
      case TipoLinhaRelatorio::kLivre:
        html += "<tr class=\"livre\"><td colspan=\"" + largura + "\">" + Escapa(l.texto) + "</td></tr>\n";
        break;
      case TipoLinhaRelatorio::kEspecial:
        if (l.especial == kLinhaEspecialQuebraPagina)
          html += "</tbody>\n</table>\n<div class=\"quebra\"></div>\n<table>\n<tbody>\n";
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
