// The resource importer: one 'R' line per resource (machine, work station...), fields 1 to 13 in
// the order below, each resource checked by the resource rule when the next 'R' line or the end of
// the file closes it, and all of them saved as new records through IQVPP_Recursos only when the
// whole file passed. Two resources are the same when their codes are equal byte for byte (case
// included). Lines of any other letter are ignored without a message.
//
// Lookups: the branch fails on any answer but 0; the section, the cost-centre account (management
// chart) and the resource type fail on a negative answer and also when a code was given but the
// reader found nothing (success with pointer 0), so that a mistyped code is logged at its field
// instead of being saved as none. A resource type found replaces the kind of field 4.
//
// One import per object, on the host's thread.
#pragma once

#include <cstdint>
#include <string>

#include "model/CPPDadosRecurso.h"
#include "rules/CPPTrataDadosRecurso.h"
#include "rules/importacao/PPImportacaoRegistros.h"

class CPPImportacaoRecurso : public PPImportacaoRegistros<CPPTrataDadosRecurso, CPPDadosRecurso> {
 public:
  static constexpr char kLetraRecurso = 'R';
  // The layout's field numbers of an 'R' line.
  enum Campo : WORD {
    kCampoCodigo = 1,
    kCampoDescricao = 2,
    kCampoFilial = 3,
    kCampoTipo = 4,
    kCampoSecao = 5,
    kCampoSetup = 6,
    kCampoCusto = 7,
    kCampoCentroCustos = 8,
    kCampoCapacidade = 9,
    kCampoPercEficiencia = 10,
    kCampoDetalhe = 11,
    kCampoAtivo = 12,
    kCampoTipoRecurso = 13,
  };

  CPPImportacaoRecurso();
  ~CPPImportacaoRecurso() override;

  // Slot 28: an 'R' line opens a resource (TrataLinhaRecurso); every other letter is ignored.
  void TrataLinha() override;

 protected:
  std::string ChaveRegistro(const CPPDadosRecurso& recurso) const override;
  // IQVPP_Recursos::Grava (0, record, out pointer) through the rule side's hub; without the server,
  // its failure (negative).
  int32_t Grava(_REG_PP_RECURSOPS& registro) override;

 private:
  // Fills registroAtual from the current line's fields; ends with SetSemRegistro (false).
  void TrataLinhaRecurso();
};
