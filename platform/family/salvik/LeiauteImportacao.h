// The layouts of the import library: how the lines of a text file are read. A layout belongs to a
// module and a function ("PP", "REC") and has a name that the user picks in the import dialog; the
// layouts of one module and function live in one file of the company's "DF" directory. This is
// also the seeding interface of tests and of the run command.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/base.h"

struct CampoLeiaute {
  WORD numero = 0;
  char letra = 0;    // the type letter of the lines that hold the field
  std::string nome;  // display name, in the system's code page
  // Delimited: the column, from 1. Fixed: the first character, from 1, and the width.
  int coluna = 0;
  int largura = 0;
};

struct LeiauteImportacao {
  std::string nome;
  bool delimitado = true;
  char separador = ';';
  char separadorDecimal = ',';
  // Where the type letter is: the column (delimited) or the character (fixed), from 1.
  int posicaoLetra = 1;
  std::vector<CampoLeiaute> campos;
};

// A delimited layout (';', decimal ',', the letter in column 1) in which each letter's fields,
// numbered from `primeiro` to `ultimo`, stand in the columns from 2 in number order, each named
// `prefixo` and its number; the fields of `omitidos` are left out, their columns then unread.
struct LetraLeiaute {
  char letra;
  WORD primeiro, ultimo;
};
LeiauteImportacao LeiauteEmColunas(const std::string& nome, const std::vector<LetraLeiaute>& letras,
                                   const std::string& prefixo, const std::vector<WORD>& omitidos = {});

// Stores the layout under its name for the company's module and function, replacing one of the
// same name. False when the company has no "DF" directory or the file cannot be written.
bool GravaLeiauteImportacao(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                            const LeiauteImportacao& leiaute);
// Reads the layout of that name; false when there is none or its file cannot be read.
bool LeLeiauteImportacao(const std::string& empresa, const std::string& modulo, const std::string& funcao,
                         const std::string& nome, LeiauteImportacao& leiaute);
