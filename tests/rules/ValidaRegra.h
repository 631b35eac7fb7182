// A rule's verdict as a screen asks it.
#pragma once

#include <string>

#include "rules/CPPTrataDados.h"

struct Resultado {
  bool aceito;
  CPPServidores::PPMensagemErro erro;
};

// TrataGravacao of `dados`, the caller's error record starting out as junk so that a field the rule
// leaves alone shows.
template <class Regra>
Resultado Valida(Regra& regra, TQVBaseParaDados& dados) {
  CPPServidores::PPMensagemErro erro{-1, -1, 0xffff, 0xffff};
  const bool aceito = regra.TrataGravacao(&dados, erro);
  return {aceito, erro};
}

// An error record as one line, for comparisons that name every field.
inline std::string Descreve(const CPPServidores::PPMensagemErro& e) {
  return "hr " + std::to_string(e.hr) + " codigo " + std::to_string(e.lCodigo) + " item " + std::to_string(e.usCampo) +
         " contexto " + std::to_string(e.usExtra);
}
