// How the chart's account record and the accounting server's participant records become one
// RegParticipanteConta: the coded fields turned into letters and texts (each rule once, below) and
// every other field copied. The server records' texts may fill their field without a terminator:
// a copy never reads past the source field and is cut at the target field with its terminator.
// Pure functions but for the address and the further person data, which format through the
// reader's FormataCep and FormataCpfCnpj.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/family/base/RegistrosCadastros.h"
#include "platform/family/contabil/RegistrosContabilidade.h"
#include "rules/contabilizacao/CESIntegracaoContabil.h"

// Copies the text of a fixed field into a fixed field: at most the source field, at most the
// target width less its terminator, always terminated.
template <size_t N, size_t M>
void ESCopiaTexto(char (&destino)[N], const char (&origem)[M]) {
  const size_t tamanho = std::min(strnlen(origem, M), N - 1);
  memcpy(destino, origem, tamanho);
  destino[tamanho] = 0;
}

// The rules of the coded fields.
// Kind from the chart's four flags, customer, supplier, representative, carrier in that order, the
// last 'S' winning; no 'S': cAtual.
char ESTipoDasFlagsConta(const _RegContaPS& conta, char cAtual);
// Kind from a participant's first flag byte: first set bit of customer, supplier, representative,
// carrier, 'D'; none: a blank.
char ESTipoDasFlagsParticipante(uint8_t cFlags);
inline char ESSimNao(bool b) { return b ? 'S' : 'N'; }
// The marital state of a letter in either case ("Casado", "Solteiro", "Divorciado", "Viúvo",
// "Separado", "Convivente", in Windows-1252); any other letter: "".
const char* ESTextoEstadoCivil(char cLetra);
// Hundredths to a percentage: divided by 100 in single precision, the quotient to currency.
CY ESPercentual(uint16_t usCentesimos);

// The account's fields: numbers, texts, letters and the kind of the four flags.
void ESConverteConta(const _RegContaPS& conta, RegParticipanteConta* pRegistro);
// Kind, situation, person or company, four yes/no answers.
void ESConverteParticipante(const _REG_CT_PARTICIPANTEPS& participante, RegParticipanteConta* pRegistro);
// In participant-number mode the account's fields come from the participant itself.
void ESConverteIdentificacaoParticipante(const _REG_CT_PARTICIPANTEPS& participante, int32_t lParticipante,
                                         RegParticipanteConta* pRegistro);
// The participant's fields that are copied as they are (before the tax rates are read).
void ESCopiaCamposParticipante(const _REG_CT_PARTICIPANTEPS& participante, RegParticipanteConta* pRegistro);
// The five tax percentages and the text of a tax-rate table; null: five zero percentages.
void ESConverteAliquotas(const _REG_CT_ALIQUOTASPS* pAliquotas, RegParticipanteConta* pRegistro);
// The participant's own four percentages and its two amounts.
void ESConvertePercentuaisParticipante(const _REG_CT_PARTICIPANTEPS& participante,
                                       RegParticipanteConta* pRegistro);
// The participant's fields that are copied last.
void ESCopiaCamposFinaisParticipante(const _REG_CT_PARTICIPANTEPS& participante,
                                     RegParticipanteConta* pRegistro);

void ESConverteParticipanteComplemento(const _REG_CT_PARTICIPANTE_COMPLEMENTOPS& complemento,
                                       RegParticipanteConta* pRegistro);
void ESConverteParticipanteAdicional(const _REG_CT_PARTICIPANTE_ADICIONALPS& adicional,
                                     RegParticipanteConta* pRegistro);
// Sets the reader's punctuation flag from the address and formats the postal code with it.
void ESConverteEndereco(const _REG_CT_ENDERECOPS& endereco, CESIntegracaoContabil& integracao,
                        RegParticipanteConta* pRegistro);
void ESConverteEnderecoComplemento(const _REG_CT_ENDERECO_COMPLEMENTOPS& complemento,
                                   RegParticipanteConta* pRegistro);
void ESConverteDadosPessoa(const _REG_CT_DADOS_PESSOAPS& pessoa, RegParticipanteConta* pRegistro);
// The packed taxpayer number, when there is one, unpacked into szCnpjCpf and punctuated.
void ESConverteDadosPessoaComplemento(const _REG_CT_DADOS_PESSOA_COMPLEMENTOPS& complemento,
                                      CESIntegracaoContabil& integracao, RegParticipanteConta* pRegistro);
void ESConverteDadosEmpresa(const _REG_CT_DADOS_EMPRESAPS& empresa, RegParticipanteConta* pRegistro);
