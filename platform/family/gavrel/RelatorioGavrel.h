// What the builder's pieces share inside the library: the report as the builder keeps it until
// GeraRelatorio, its rendering as text and HTML, and the layout files. Not for use outside gavrel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/base.h"

// A declared column (AdicionaDetalhe).
struct DetalheRelatorio {
  uint16_t codigo = 0;
  int tipo = 0;
  int largura = 0;
};

// One column text of a line: Windows-1252, with its width in characters (0: free length).
struct CelulaRelatorio {
  std::string texto;
  int largura = 0;
};

enum class TipoLinhaRelatorio { kPrincipal, kSubordinada, kLivre, kEspecial };

struct LinhaRelatorio {
  TipoLinhaRelatorio tipo = TipoLinhaRelatorio::kPrincipal;
  std::vector<CelulaRelatorio> celulas;  // main and subordinate lines
  std::string texto;                     // free lines
  int especial = 0;                      // special lines
};

// Everything the output shows; texts in Windows-1252.
struct ConteudoRelatorio {
  std::string nomeEmpresa, modulo, codigo, layout;
  std::string emissao;  // when the report was made: DD/MM/YYYY HH:MM
  bool temPeriodo = false;
  uint16_t dataInicial = 0, dataFinal = 0;
  bool quatroDigitos = false;
  std::vector<DetalheRelatorio> detalhesPrincipal, detalhesSubordinada;
  std::vector<LinhaRelatorio> linhas;
  std::vector<std::string> resumoFiltro;
};

// The builder's definitions (DefinicoesRelatorio.cpp): the title of a module's report code and the
// heading of one of its column codes, in Windows-1252; empty where the definitions lack them.
// Module and code compare without regard to ASCII case.
std::string TituloRelatorio(const std::string& modulo, const std::string& codigo);
std::string TituloColuna(const std::string& modulo, const std::string& codigo, uint16_t usColuna);

// Both renderings, in UTF-8.
std::string TextoRelatorio(const ConteudoRelatorio& conteudo);
std::string HtmlRelatorio(const ConteudoRelatorio& conteudo);
// Writes nomeArquivo (a system path) + ".html" and + ".txt"; S_OK, or the HRESULT of the failed
// write with neither file left.
HRESULT GravaSaidaRelatorio(const std::string& nomeArquivo, const ConteudoRelatorio& conteudo);

// A day number (31/12/1847 + n, as the system counts) as DD/MM/YY or DD/MM/YYYY.
std::string DataRelatorio(uint16_t usData, bool bQuatroDigitos);

// ASCII letters in upper case; other bytes as they are.
std::string MaiusculasAscii(std::string texto);

// The layout `nome` of the module's report code: S_OK, or HRESULT_FROM_WIN32 of ERROR_PATH_NOT_FOUND
// (no report-definitions directory), ERROR_FILE_NOT_FOUND (no file), ERROR_NOT_FOUND (no layout of
// that name), ERROR_INVALID_DATA (a damaged file), E_INVALIDARG (a module or code that cannot name
// a file), or the read's failure.
HRESULT LeLayoutRelatorio(const std::string& modulo, const std::string& codigo, const std::string& nome,
                          LayoutRelatorio& layout);
