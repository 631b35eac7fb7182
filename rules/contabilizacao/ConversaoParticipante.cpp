/*
 * Fills a RegParticipanteConta group by group: each converter takes one server record, writes its
 * own fields and leaves the others as they were, so the record must be cleared beforehand. Some
 * fields have more than one writer (cTipo, szNome, the numbers and codes, szCnpjCpf), and there
 * the later call wins. Nothing here reads a server or reports an error. The state kept outside the
 * record is the punctuation flag of the CESIntegracaoContabil object, which the address conversion
 * sets and FormataCep then uses.
 */
#include "rules/contabilizacao/ConversaoParticipante.h"

#include "foundation/QVTexto.h"
#include "platform/win32/codepage.h"

namespace {

// Bits count from 0 at the low end; the callers here pass 0 to 7, the bits of one flag byte.
bool Bit(unsigned palavra, unsigned bit) { return (palavra & (1u << bit)) != 0; }

}  // namespace

char ESTipoDasFlagsConta(const _RegContaPS& conta, char cAtual) {
  // Representative before carrier: the chart keeps them the other way round, and the later wins.
  const char flags[] = {conta.cCliente, conta.cFornecedor, conta.cRepresentante, conta.cTransportador};
  // Paired by index with flags, so both arrays must change together. With cCliente and cFornecedor
  // both 'S', the loop sets 'C', then 'F', and returns 'F'.
  const char tipos[] = {'C', 'F', 'R', 'T'};
  for (int i = 0; i < 4; ++i)
    if (flags[i] == 'S') cAtual = tipos[i];
  return cAtual;
}

// Unlike ESTipoDasFlagsConta, the first match wins here: customer and carrier bits together give
// 'C', where the chart's flags would give 'T'. The order of bits is therefore the order of
// precedence, and tipos must stay parallel to it.
char ESTipoDasFlagsParticipante(uint8_t cFlags) {
  const uint8_t bits[] = {kCTParticipanteCliente, kCTParticipanteFornecedor, kCTParticipanteRepresentante,
                          kCTParticipanteTransportador, kCTParticipanteTipoD};
  const char tipos[] = {'C', 'F', 'R', 'T', 'D'};
  for (int i = 0; i < 5; ++i)
    if (cFlags & bits[i]) return tipos[i];
  return ' ';
}

// An unknown letter gives an empty text, not null, so ESConverteDadosPessoa can measure and copy
// the result without a check.
const char* ESTextoEstadoCivil(char cLetra) {
  switch (cLetra) {
    case 'C': case 'c': return "Casado";
    case 'S': case 's': return "Solteiro";
    case 'D': case 'd': return "Divorciado";
    case 'V': case 'v': return "Viúvo"_ansi;
    case 'X': case 'x': return "Separado";
    case 'Z': case 'z': return "Convivente";
    default: return "";
  }
}

// Hundredths of a percent as a four-decimal value: a hundredth is 100 ten-thousandths, so every
// 16-bit count converts exactly.
CY ESPercentual(uint16_t usCentesimos) { return CYDeInt64(int64_t{usCentesimos} * 100); }

// The kind already in the record is passed as the fallback, so cTipo survives when no flag is 'S'.
void ESConverteConta(const _RegContaPS& conta, RegParticipanteConta* pRegistro) {
  pRegistro->lNumeroConta = conta.lIndCon;
  pRegistro->lParticipante = conta.lParticipante;
  ESCopiaTexto(pRegistro->szNome, conta.szNome);
  ESCopiaTexto(pRegistro->szCodigoConta, conta.szClassificacao);
  ESCopiaTexto(pRegistro->szCodigoUsado, conta.szCodigoUsado);
  ESCopiaTexto(pRegistro->szCnpjCpf, conta.szCnpjCpf);
  // The same source goes into two fields of different width: szCodigoUsado holds up to 31
  // characters, szCodigoCurto is cut after 9.
  ESCopiaTexto(pRegistro->szCodigoCurto, conta.szCodigoUsado);
  pRegistro->cTipoConta = static_cast<char>(conta.cTipo);
  pRegistro->cLetra111 = conta.cLetra111;
  pRegistro->cTipo = ESTipoDasFlagsConta(conta, pRegistro->cTipo);
}

void ESConverteParticipante(const _REG_CT_PARTICIPANTEPS& participante, RegParticipanteConta* pRegistro) {
  const uint8_t cFlags = participante.cFlags;
  // Replaces any kind taken from the chart's account, even with a blank when no kind bit is set.
  pRegistro->cTipo = ESTipoDasFlagsParticipante(cFlags);
  pRegistro->cSituacao = (cFlags & kCTParticipanteInativo) ? 'I' : 'A';
  pRegistro->cPessoa = (cFlags & kCTParticipantePessoa) ? 'F' : 'J';
  // One answer per bit, lowest first: 0x05 gives 'S', 'N', 'S', 'N'. The higher four bits are not
  // looked at.
  for (unsigned i = 0; i < 4; ++i) pRegistro->cSimNao[i] = ESSimNao(Bit(participante.cFlagsSimNao, i));
}

void ESConverteIdentificacaoParticipante(const _REG_CT_PARTICIPANTEPS& participante, int32_t lParticipante,
                                         RegParticipanteConta* pRegistro) {
  ESCopiaTexto(pRegistro->szNome, participante.szNome);
  // The same number goes into both fields, because in this mode the participant stands in for the
  // account.
  pRegistro->lNumeroConta = lParticipante;
  pRegistro->lParticipante = lParticipante;
  // No chart record is used in this mode, so there is no classification to show, and the field is
  // emptied explicitly.
  pRegistro->szCodigoConta[0] = 0;
  ESCopiaTexto(pRegistro->szCodigoCurto, participante.szCodigoCurto);
  ESCopiaTexto(pRegistro->szCnpjCpf, participante.szCnpjCpf);
  // Reads the field filled two copies earlier, so it must stay after it; the code in use is thus
  // the short code as already cut to 9 characters.
  ESCopiaTexto(pRegistro->szCodigoUsado, pRegistro->szCodigoCurto);
  pRegistro->cTipoConta = participante.cLetra220;
  pRegistro->cLetra111 = participante.cLetra221;
}

// These fields are in the record before the tax-rate table is read, so they remain filled if that
// read ends the reading early. The rest follow in ESCopiaCamposFinaisParticipante; no field is in
// both.
void ESCopiaCamposParticipante(const _REG_CT_PARTICIPANTEPS& participante, RegParticipanteConta* pRegistro) {
  pRegistro->usValor674 = participante.usValor674;
  pRegistro->usValor676 = participante.usValor676;
  pRegistro->usValor678 = participante.usValor678;
  pRegistro->usValor680 = participante.usValor680;
  pRegistro->cAliquota = participante.cAliquota;
  ESCopiaTexto(pRegistro->szTexto682, participante.szTexto682);
  pRegistro->cLetra648 = participante.cLetra648;
  pRegistro->cLetra649 = participante.cLetra649;
  pRegistro->cLetra56 = participante.cLetra56;
  pRegistro->cLetra57 = participante.cLetra57;
  pRegistro->cLetra58 = participante.cLetra58;
  pRegistro->cLetra95 = participante.cLetra95;
  pRegistro->usValor90 = participante.usValor90;
  pRegistro->usValor92 = participante.usValor92;
  pRegistro->lValor116 = participante.lValor116;
  pRegistro->lValor120 = participante.lValor120;
  pRegistro->usValor124 = participante.usValor124;
  pRegistro->usValor126 = participante.usValor126;
  ESCopiaTexto(pRegistro->szTexto96, participante.szTexto96);
  pRegistro->cTemAliquota = participante.cTemAliquota;
  pRegistro->cLetra94 = participante.cLetra94;
}

void ESConverteAliquotas(const _REG_CT_ALIQUOTASPS* pAliquotas, RegParticipanteConta* pRegistro) {
  // The null test sits inside the lambda, so the five assignments below serve both cases. An entry
  // of 1250 hundredths becomes 125000 ten-thousandths, which is 12.5000.
  const auto percentual = [pAliquotas](int i) { return pAliquotas ? ESPercentual(pAliquotas->usPercentual[i]) : CYDeInt64(0); };
  pRegistro->vAliquota1 = percentual(0);
  pRegistro->vAliquota2 = percentual(1);
  pRegistro->vAliquota3 = percentual(2);
  pRegistro->vAliquota4 = percentual(3);
  pRegistro->vAliquota5 = percentual(4);
  // Without a table the text is not touched; it is empty only if the record was cleared.
  if (pAliquotas) ESCopiaTexto(pRegistro->szTextoAliquota, pAliquotas->szTexto);
}

void ESConvertePercentuaisParticipante(const _REG_CT_PARTICIPANTEPS& participante,
                                       RegParticipanteConta* pRegistro) {
  pRegistro->vPercentual1 = ESPercentual(participante.usPercentual[0]);
  pRegistro->vPercentual2 = ESPercentual(participante.usPercentual[1]);
  pRegistro->vPercentual3 = ESPercentual(participante.usPercentual[2]);
  pRegistro->vPercentual4 = ESPercentual(participante.usPercentual[3]);
  // Unlike the percentages, the two amounts are not multiplied: the source already counts
  // ten-thousandths, so 15000 is 1.5000.
  pRegistro->cyValor62 = CYDeInt64(participante.cyValor62);
  pRegistro->cyValor70 = CYDeInt64(participante.cyValor70);
}

void ESCopiaCamposFinaisParticipante(const _REG_CT_PARTICIPANTEPS& participante,
                                     RegParticipanteConta* pRegistro) {
  pRegistro->lValor128 = participante.lValor128;
  pRegistro->usValor132 = participante.usValor132;
  pRegistro->usValor258 = participante.usValor258;
  pRegistro->usValor260 = participante.usValor260;
  pRegistro->usValor262 = participante.usValor262;
  pRegistro->usValor634 = participante.usValor634;
  pRegistro->usValor636 = participante.usValor636;
  pRegistro->usValor638 = participante.usValor638;
  pRegistro->usValor670 = participante.usValor670;
  pRegistro->usValor672 = participante.usValor672;
  pRegistro->usValor700 = participante.usValor700;
  pRegistro->cLetra278 = participante.cLetra278;
  pRegistro->cLetra279 = participante.cLetra279;
  ESCopiaTexto(pRegistro->szTexto650, participante.szTexto650);
  pRegistro->cLetra59 = participante.cLetra59;
  pRegistro->cLetra698 = participante.cLetra698;
  pRegistro->lValor702 = participante.lValor702;
  pRegistro->usValor706 = participante.usValor706;
  pRegistro->lValor776 = participante.lValor776;
  pRegistro->usValor780 = participante.usValor780;
}

void ESConverteParticipanteComplemento(const _REG_CT_PARTICIPANTE_COMPLEMENTOPS& complemento,
                                       RegParticipanteConta* pRegistro) {
  const uint8_t cFlags = complemento.cFlags;
  pRegistro->cContribuinte = Bit(cFlags, 0) ? 'A' : 'P';
  pRegistro->cSimNaoContribuinte = ESSimNao(Bit(cFlags, 1));
  // Bits 2 to 7 fill cChaves[0] to cChaves[5], which with the two above uses the whole byte. For
  // 0x05, cContribuinte is 'A', cSimNaoContribuinte 'N' and cChaves[0] 1, the other keys 0.
  for (unsigned i = 0; i < 6; ++i) pRegistro->cChaves[i] = Bit(cFlags, i + 2) ? 1 : 0;
  ESCopiaTexto(pRegistro->szCodigoExterno, complemento.szCodigoExterno);
}

void ESConverteParticipanteAdicional(const _REG_CT_PARTICIPANTE_ADICIONALPS& adicional,
                                     RegParticipanteConta* pRegistro) {
  ESCopiaTexto(pRegistro->szInscricaoSuframa, adicional.szInscricaoSuframa);
  pRegistro->lValorAdicional = adicional.lValor20;
}

void ESConverteEndereco(const _REG_CT_ENDERECOPS& endereco, CESIntegracaoContabil& integracao,
                        RegParticipanteConta* pRegistro) {
  const uint16_t usFlags = endereco.usFlags;
  ESCopiaTexto(pRegistro->szCep, endereco.szCep);
  ESCopiaTexto(pRegistro->szNumero, endereco.szNumero);
  ESCopiaTexto(pRegistro->szLogradouro, endereco.szLogradouro);
  ESCopiaTexto(pRegistro->szComplemento, endereco.szComplemento);
  ESCopiaTexto(pRegistro->szBairro, endereco.szBairro);
  ESCopiaTexto(pRegistro->szCidade, endereco.szCidade);
  ESCopiaTexto(pRegistro->szUF, endereco.szUF);
  ESCopiaTexto(pRegistro->szTelefone, endereco.szTelefone);
  ESCopiaTexto(pRegistro->szEmail, endereco.szEmail);
  pRegistro->cSituacaoEndereco = (usFlags & kCTEnderecoInativo) ? 'I' : 'A';
  pRegistro->cPontuaCep = ESSimNao(usFlags & kCTEnderecoPontuaCep);
  pRegistro->cSemValorEndereco = ESSimNao(usFlags & kCTEnderecoSemValor);
  // With the no-value flag set, lValorEndereco keeps what it held, so a reader must look at
  // cSemValorEndereco before using it.
  if (!(usFlags & kCTEnderecoSemValor)) pRegistro->lValorEndereco = endereco.lValor358;
  // Must come before FormataCep, which reads the flag from the object; otherwise the code would be
  // formatted by the previous address's setting. With 'S', "1310100" is completed to "01310100"
  // and becomes "01.310-100"; with 'N' it stops at the eight digits. The flag stays set after the
  // call.
  integracao.SetPontuaCep(pRegistro->cPontuaCep);
  integracao.FormataCep(pRegistro->szCep, sizeof pRegistro->szCep);
}

void ESConverteEnderecoComplemento(const _REG_CT_ENDERECO_COMPLEMENTOPS& complemento,
                                   RegParticipanteConta* pRegistro) {
  ESCopiaTexto(pRegistro->szPontoReferencia, complemento.szPontoReferencia);
  ESCopiaTexto(pRegistro->szCaixaPostal, complemento.szCaixaPostal);
}

void ESConverteDadosPessoa(const _REG_CT_DADOS_PESSOAPS& pessoa, RegParticipanteConta* pRegistro) {
  ESCopiaTexto(pRegistro->szRG, pessoa.szRG);
  pRegistro->cSexo = pessoa.cSexo;
  const char* const szEstadoCivil = ESTextoEstadoCivil(pessoa.cEstadoCivil);
  // ESCopiaTexto takes arrays only, so this text is copied by length, terminator included. The
  // longest ones have 10 characters, which makes 11 bytes for a field of 12; a longer text added
  // to ESTextoEstadoCivil would need a wider field.
  memcpy(pRegistro->szEstadoCivil, szEstadoCivil, strlen(szEstadoCivil) + 1);
  ESCopiaTexto(pRegistro->szProfissao, pessoa.szProfissao);
}

void ESConverteDadosPessoaComplemento(const _REG_CT_DADOS_PESSOA_COMPLEMENTOPS& complemento,
                                      CESIntegracaoContabil& integracao, RegParticipanteConta* pRegistro) {
  ESCopiaTexto(pRegistro->szNomePai, complemento.szNomePai);
  ESCopiaTexto(pRegistro->szNomeMae, complemento.szNomeMae);
  ESCopiaTexto(pRegistro->szConjuge, complemento.szConjuge);
  // A first byte of zero is taken as no number: szCnpjCpf then keeps what an earlier conversion
  // put there.
  if (complemento.cCpfCompactado[0] == 0) return;
  // Six packed bytes unpack to 12 characters: the 11 digits of a CPF end at the terminator nibble.
  char szCpf[2 * sizeof complemento.cCpfCompactado + 1];
  QVCompactadoParaTexto(szCpf, complemento.cCpfCompactado, static_cast<int>(sizeof complemento.cCpfCompactado));
  ESCopiaTexto(pRegistro->szCnpjCpf, szCpf);
  // Formats in place and needs a buffer of at least 20 bytes, which szCnpjCpf just meets and
  // szCpf, with 13, would not; hence the copy first. "11122233344" becomes "111.222.333-44".
  integracao.FormataCpfCnpj(pRegistro->szCnpjCpf);
}

// Leaves szCnpjCpf alone: for a company the number stays the one already copied from the account
// or the participant.
void ESConverteDadosEmpresa(const _REG_CT_DADOS_EMPRESAPS& empresa, RegParticipanteConta* pRegistro) {
  ESCopiaTexto(pRegistro->szInscricaoEstadual, empresa.szInscricaoEstadual);
  ESCopiaTexto(pRegistro->szInscricaoMunicipal, empresa.szInscricaoMunicipal);
  ESCopiaTexto(pRegistro->szNomeFantasia, empresa.szNomeFantasia);
}
