// Records of the family's accounting server (CT) that this system reads: a participant (customer,
// supplier, representative, carrier) with its sub-records, and a tax-rate table. They are the
// accounting module's, packed on two bytes like every record of the family; this system reads only
// the fields named here and carries every other byte unchanged, so the unnamed bytes stand as
// reserved arrays named after their offset. Text arrays hold a Windows-1252 text, zero-terminated
// when shorter than the array (a text that fills its array has no terminator).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)

// Bits of a participant's first flag byte.
constexpr uint8_t kCTParticipanteCliente = 0x01;
constexpr uint8_t kCTParticipanteFornecedor = 0x02;
constexpr uint8_t kCTParticipanteRepresentante = 0x04;
constexpr uint8_t kCTParticipanteTransportador = 0x08;
constexpr uint8_t kCTParticipanteTipoD = 0x10;
constexpr uint8_t kCTParticipanteInativo = 0x40;
constexpr uint8_t kCTParticipantePessoa = 0x80;  // clear: a company

// A participant.
struct _REG_CT_PARTICIPANTEPS {
  uint8_t cFlags;        // kCTParticipante...
  uint8_t cFlagsSimNao;  // bits 0..3: four yes/no answers
  char cAliquota;        // 'S': the participant has tax rates (the first switch)
  uint8_t cReservado3[53];
  char cLetra56;
  char cLetra57;
  char cLetra58;
  char cLetra59;
  uint8_t cReservado60[2];
  int64_t cyValor62;  // currency
  int64_t cyValor70;  // currency
  uint8_t cReservado78[6];
  uint16_t usAdicional;  // above 0: the participant has an additional record
  uint8_t cReservado86;
  char cTemAliquota;  // 'S': the participant has tax rates (the second switch)
  uint16_t usCodigoAliquota;
  uint16_t usValor90;
  uint16_t usValor92;
  char cLetra94;
  char cLetra95;
  char szTexto96[20];
  int32_t lValor116;
  int32_t lValor120;
  uint16_t usValor124;
  uint16_t usValor126;
  int32_t lValor128;
  uint16_t usValor132;
  char szCodigoCurto[12];
  char szNome[52];
  char szCnpjCpf[20];
  uint8_t cReservado218[2];
  char cLetra220;
  char cLetra221;
  uint8_t cReservado222[36];
  uint16_t usValor258;
  uint16_t usValor260;
  uint16_t usValor262;
  uint8_t cReservado264[14];
  char cLetra278;
  char cLetra279;
  uint8_t cReservado280[354];
  uint16_t usValor634;
  uint16_t usValor636;
  uint16_t usValor638;
  uint16_t usPercentual[4];  // hundredths
  char cLetra648;
  char cLetra649;
  char szTexto650[20];
  uint16_t usValor670;
  uint16_t usValor672;
  uint16_t usValor674;
  uint16_t usValor676;
  uint16_t usValor678;
  uint16_t usValor680;
  char szTexto682[16];
  char cLetra698;
  uint8_t cReservado699;
  uint16_t usValor700;
  int32_t lValor702;
  uint16_t usValor706;
  uint8_t cReservado708[68];
  int32_t lValor776;
  uint16_t usValor780;
  uint8_t cReservado782[16];
};
static_assert(sizeof(_REG_CT_PARTICIPANTEPS) == 798);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cAliquota) == 2);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cLetra56) == 56);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cyValor62) == 62);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cyValor70) == 70);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usAdicional) == 84);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cTemAliquota) == 87);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usCodigoAliquota) == 88);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, szTexto96) == 96);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, lValor116) == 116);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, lValor128) == 128);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor132) == 132);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, szCodigoCurto) == 134);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, szNome) == 146);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, szCnpjCpf) == 198);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cLetra220) == 220);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor258) == 258);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cLetra278) == 278);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor634) == 634);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usPercentual) == 640);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cLetra648) == 648);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, szTexto650) == 650);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor670) == 670);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, szTexto682) == 682);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, cLetra698) == 698);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor700) == 700);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, lValor702) == 702);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor706) == 706);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, lValor776) == 776);
static_assert(offsetof(_REG_CT_PARTICIPANTEPS, usValor780) == 780);

// The data of a company participant.
struct _REG_CT_DADOS_EMPRESAPS {
  char szInscricaoEstadual[20];
  char szInscricaoMunicipal[20];
  char szNomeFantasia[52];
  uint8_t cReservado92[124];
};
static_assert(sizeof(_REG_CT_DADOS_EMPRESAPS) == 216);
static_assert(offsetof(_REG_CT_DADOS_EMPRESAPS, szNomeFantasia) == 40);

// The data of a person participant.
struct _REG_CT_DADOS_PESSOAPS {
  char szRG[16];
  char cSexo;
  char cEstadoCivil;        // C, S, D, V, X, Z in either case
  uint16_t usComplemento;   // above 0: the person has further data
  char szProfissao[40];
  uint8_t cReservado60[480];
};
static_assert(sizeof(_REG_CT_DADOS_PESSOAPS) == 540);
static_assert(offsetof(_REG_CT_DADOS_PESSOAPS, cEstadoCivil) == 17);
static_assert(offsetof(_REG_CT_DADOS_PESSOAPS, usComplemento) == 18);

// The further data of a person participant.
struct _REG_CT_DADOS_PESSOA_COMPLEMENTOPS {
  char szNomePai[52];
  char szNomeMae[52];
  char szConjuge[48];
  uint8_t cCpfCompactado[6];  // the taxpayer number in packed decimal (first byte 0: none)
  uint8_t cReservado158[264];
};
static_assert(sizeof(_REG_CT_DADOS_PESSOA_COMPLEMENTOPS) == 422);
static_assert(offsetof(_REG_CT_DADOS_PESSOA_COMPLEMENTOPS, cCpfCompactado) == 152);

// Bits of an address's flags word.
constexpr uint16_t kCTEnderecoInativo = 0x01;
constexpr uint16_t kCTEnderecoPontuaCep = 0x02;
constexpr uint16_t kCTEnderecoSemValor = 0x04;  // set: the value beside the word is not taken

// An address of the current participant.
struct _REG_CT_ENDERECOPS {
  char szCep[12];
  char szNumero[10];
  uint16_t usComplemento;  // above 0: the address has further data
  char szLogradouro[60];
  char szComplemento[40];
  char szBairro[40];
  char szCidade[40];
  char szUF[4];
  char szTelefone[20];
  char szEmail[60];
  uint8_t cReservado288[68];
  uint16_t usFlags;  // kCTEndereco...
  int32_t lValor358;
  uint8_t cReservado362[64];
};
static_assert(sizeof(_REG_CT_ENDERECOPS) == 426);
static_assert(offsetof(_REG_CT_ENDERECOPS, usComplemento) == 22);
static_assert(offsetof(_REG_CT_ENDERECOPS, szUF) == 204);
static_assert(offsetof(_REG_CT_ENDERECOPS, usFlags) == 356);
static_assert(offsetof(_REG_CT_ENDERECOPS, lValor358) == 358);

// The further data of an address.
struct _REG_CT_ENDERECO_COMPLEMENTOPS {
  char szPontoReferencia[60];
  char szCaixaPostal[12];
  uint8_t cReservado72[56];
};
static_assert(sizeof(_REG_CT_ENDERECO_COMPLEMENTOPS) == 128);

// The participant's complement, always read.
struct _REG_CT_PARTICIPANTE_COMPLEMENTOPS {
  uint8_t cFlags;  // bit 0 'A'/'P', bit 1 'S'/'N', bits 2..7 six switches
  uint8_t cReservado1;
  char szCodigoExterno[20];
  uint8_t cReservado22[8];
};
static_assert(sizeof(_REG_CT_PARTICIPANTE_COMPLEMENTOPS) == 30);

// The participant's additional record (when its usAdicional is above 0).
struct _REG_CT_PARTICIPANTE_ADICIONALPS {
  char szInscricaoSuframa[20];
  int32_t lValor20;
  uint8_t cReservado24[12];
};
static_assert(sizeof(_REG_CT_PARTICIPANTE_ADICIONALPS) == 36);

// A tax-rate table: five percentages in hundredths and a text.
struct _REG_CT_ALIQUOTASPS {
  uint16_t usPercentual[5];
  char szTexto[10];
};
static_assert(sizeof(_REG_CT_ALIQUOTASPS) == 20);
static_assert(offsetof(_REG_CT_ALIQUOTASPS, szTexto) == 10);

#pragma pack(pop)
