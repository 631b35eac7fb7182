// The run command's reports: the layout "Padrão" of every report built so far, with all of its
// columns in the order of the report's table, written to the installation's report-definitions
// directory (value "Relatorios"), and the report of products without a technical sheet (PSF) and
// the listing of in-house production reports (API) of a company, made through QVPP_Relatorios as a
// screen program makes them. Each prints what it wrote.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/base.h"

// The layout name that the run command writes and asks for (Windows-1252).
extern const char kLayoutDemo[];

// One report that the server builds: its code and the ranges of its column codes, in order.
struct ColunasRelatorioDemo {
  const char* codigo;
  std::vector<std::pair<uint16_t, uint16_t>> faixas;
};
extern const std::vector<ColunasRelatorioDemo> kRelatoriosDemo;

// Writes the layout of each report of kRelatoriosDemo (replacing one of the same name) and prints
// each file's path; the paths in `arquivos`. S_OK, or E_FAIL at the first layout not written.
HRESULT GravaLayoutsDemo(std::vector<std::string>& arquivos, std::ostream& saida);

// PSF of `empresa` (user 1, session 1, branch 1, products) in the layout kLayoutDemo, written to
// `nomeArquivo` (a path without extension) with ".html" and ".txt": creates QVPP_Relatorios,
// initialises it with interface version 64 and calls RelatorioProdutoSemFichaTecnica, printing each
// HRESULT and then the paths of the files written into `arquivos`. The report's result (0; 99 when
// no product lacks a sheet, nothing written), or the first failure.
HRESULT RelatorioPSFDemo(const char* empresa, const char* nomeEmpresa, const std::string& nomeArquivo,
                         std::vector<std::string>& arquivos, std::ostream& saida);

// API of `empresa` (user 1, session 1, its in-house reports) in the layout kLayoutDemo, as
// RelatorioPSFDemo makes PSF: the report's result (0; 99 when no report is listed, nothing
// written), or the first failure.
HRESULT RelatorioAPIDemo(const char* empresa, const char* nomeEmpresa, const std::string& nomeArquivo,
                         std::vector<std::string>& arquivos, std::ostream& saida);
