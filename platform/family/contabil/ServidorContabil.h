// The stand-in of the family's accounting server (CT): one StandInServer, "QVServidorCT", serving
// IQVCT_Contabilidade over the frame of ServidorFamilia.h. It keeps only what this system reads of
// the accounting module: its participants, each with the sub-records that it has, and its tax-rate
// tables. Both live in tables of the company's CT directory, read fresh by every call:
// "PARTICIP.DAT" holds one ParticipanteGravadoCT per participant (its number, which sub-records it
// has, and all of them in place), "ALIQUOTA.DAT" one AliquotasGravadasCT per code. A participant is
// changed by rewriting its one record inside one exclusive change of the table, so a reader in
// another process sees either the old participant or the new one, never a mix of the two.
//
// The object remembers the participant that its last successful LeParticipante read (its current
// one; a participant read that finds none, and every Inicializa, leave none current); a sub-record
// read names the participant by number, 0 meaning that current one, and changes no current one. A
// number that the table does not hold, an absent sub-record, and a read of 0 with no current
// participant all answer kCTNaoEncontrado, as does a tax-rate code that is not kept; a failed read
// leaves the caller's record as it was. No rule of the accounting module is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/family/comum/ServidorFamilia.h"
#include "platform/family/contabil/InterfaceContabilidade.h"

// A participant as the tests and the run command seed it: the absent sub-records are those that
// the server answers kCTNaoEncontrado for.
struct ParticipanteCT {
  int32_t numero = 0;
  _REG_CT_PARTICIPANTEPS participante{};
  std::optional<_REG_CT_DADOS_EMPRESAPS> empresa;
  std::optional<_REG_CT_DADOS_PESSOAPS> pessoa;
  std::optional<_REG_CT_DADOS_PESSOA_COMPLEMENTOPS> pessoaComplemento;
  std::optional<_REG_CT_ENDERECOPS> endereco;
  std::optional<_REG_CT_ENDERECO_COMPLEMENTOPS> enderecoComplemento;
  std::optional<_REG_CT_PARTICIPANTE_COMPLEMENTOPS> complemento;
  std::optional<_REG_CT_PARTICIPANTE_ADICIONALPS> adicional;
};

// Adds the participant or replaces the one of its number, with all its sub-records (one change of
// the table). S_OK, E_INVALIDARG for number 0 (it names the current participant in the reads),
// kFamiliaSemDiretorio, or the file's error as an HRESULT.
HRESULT GravaParticipanteCT(const std::string& empresa, const ParticipanteCT& participante);
// Adds the tax-rate table of `codigo` or replaces it; the same results (no E_INVALIDARG).
HRESULT GravaAliquotasCT(const std::string& empresa, uint16_t codigo, const _REG_CT_ALIQUOTASPS& aliquotas);

class ServidorContabil : public ModuloFamilia {
 public:
  ServidorContabil();

  ClasseFamilia& Contabilidade;
  ClasseFamilia& IntegracaoContabil;  // IntegracaoContabil.h
};
