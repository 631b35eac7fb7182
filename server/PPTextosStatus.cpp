/*
 * Turns record codes into display texts, tests read-kind flag words, and formats numbers and
 * periods. Most texts come from the model's description functions or a short table given on the
 * spot, and every flag test goes through Bits. The functions keep no state and can be called in
 * any order.
 */
#include "server/PPTextosStatus.h"

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/codepage.h"

namespace {

// True when at least one of the listed bits is set, not necessarily all. With tipo 0x80 and bits
// {1, 7}, the test against 0x02 fails and the one against 0x80 succeeds. Bit numbers must stay
// within 0 to 31, the width of the shifted value.
bool Bits(uint32_t tipo, std::initializer_list<int> bits) {
  for (int bit : bits)
    if (tipo & (1u << bit)) return true;
  return false;
}

}  // namespace

// The cast keeps the byte and only changes its type to the character that the description function
// takes.
CString PPTextoSituacaoOP(uint8_t codigo) { return GetDescricaoSituacaoOP(static_cast<char>(codigo)); }

CString PPTextoSituacaoProcessoOP(uint8_t codigo) {
  return GetDescricaoSituacaoProcesso(static_cast<char>(codigo));
}

CString PPTextoSituacaoManutencao(uint8_t codigo) {
  return GetDescricaoSituacaoGestaoManutencao(static_cast<char>(codigo));
}

CString PPTextoTipoItemOP(uint8_t codigo) { return GetDescricaoTipoItem(static_cast<char>(codigo)); }

CString PPTextoSituacaoRI(uint8_t codigo) {
  // Code 0 is a real state here and gives "Pendente", not an empty text.
  return PPProcuraDescricao(
      {{0, "Pendente"}, {1, "Parcialmente Atendida"}, {2, "Atendida"}, {3, "Cancelada"}}, codigo);
}

CString PPTextoTipoRecurso(uint8_t codigo) { return GetDescricaoTipoRecurso(static_cast<char>(codigo)); }

// Any code other than 0 counts as rework, so no code gives an empty text.
CString PPTextoOPReprocesso(uint8_t codigo) { return CString(codigo == 0 ? "Normal" : "Reprocesso"); }

CString PPTextoTipoManutencao(uint8_t codigo) {
  return GetDescricaoTipoManutencao(static_cast<char>(codigo));
}

CString PPTextoTipoRegistroNecessidade(uint8_t codigo) {
  return GetDescricaoTipoRegistro(static_cast<char>(codigo));
}

// Only 1 is yes: 0, 2 or a letter such as 'S' all give the negative text.
CString PPTextoSimNao(uint8_t codigo) { return CString(codigo == 1 ? "Sim" : "Não"_ansi); }

CString PPTextoAtivoInativo(uint8_t codigo) {
  return PPProcuraDescricao({{'A', "Ativo"}, {'I', "Inativo"}}, codigo);
}

CString PPTextoProdutoServico(uint8_t codigo) {
  return GetDescricaoTipoProdutoServico(static_cast<char>(codigo));
}

CString PPTextoInternoExterno(uint8_t codigo) {
  return PPProcuraDescricao({{0, "Externo"}, {1, "Interno"}}, codigo);
}

// The tests of bits 0 to 7 take one byte; a wider word passed here loses its upper bits, which
// these tests do not look at.
bool PPTipoLeituraBit0(uint8_t tipo) { return Bits(tipo, {0}); }
bool PPTipoLeituraBit1(uint8_t tipo) { return Bits(tipo, {1}); }
bool PPTipoLeituraBit2(uint8_t tipo) { return Bits(tipo, {2}); }
bool PPTipoLeituraBit3(uint8_t tipo) { return Bits(tipo, {3}); }
bool PPTipoLeituraBit4(uint8_t tipo) { return Bits(tipo, {4}); }
bool PPTipoLeituraBit5(uint8_t tipo) { return Bits(tipo, {5}); }
bool PPTipoLeituraBit6(uint8_t tipo) { return Bits(tipo, {6}); }
bool PPTipoLeituraBit7(uint8_t tipo) { return Bits(tipo, {7}); }
bool PPTipoLeituraBit7OP(uint8_t tipo) { return Bits(tipo, {7}); }
// From bit 9 on the flag word needs more than a byte, hence the 32-bit parameter.
bool PPTipoLeituraBit9(uint32_t tipo) { return Bits(tipo, {9}); }
bool PPTipoLeituraBit10(uint32_t tipo) { return Bits(tipo, {10}); }
bool PPTipoLeituraBit11(uint32_t tipo) { return Bits(tipo, {11}); }
bool PPTipoLeituraBit12(uint32_t tipo) { return Bits(tipo, {12}); }
bool PPTipoLeituraBit15(uint32_t tipo) { return Bits(tipo, {15}); }
bool PPTipoLeituraBit1ou7(uint32_t tipo) { return Bits(tipo, {1, 7}); }
bool PPTipoLeituraBit1ou2(uint32_t tipo) { return Bits(tipo, {1, 2}); }
bool PPTipoLeituraBit2ou3(uint32_t tipo) { return Bits(tipo, {2, 3}); }
bool PPTipoLeituraBit3ou6(uint32_t tipo) { return Bits(tipo, {3, 6}); }
bool PPTipoLeituraBit8ou12(uint32_t tipo) { return Bits(tipo, {8, 12}); }
bool PPTipoLeituraBits5_6_8_9_12(uint32_t tipo) { return Bits(tipo, {5, 6, 8, 9, 12}); }
// Bits 3 and 4 are left out: 0x18 gives false, while 0x1000 (bit 12) gives true.
bool PPTipoLeituraBits0a2e5a12(uint32_t tipo) { return Bits(tipo, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12}); }

CString PPInteiroParaTexto(int32_t numero) {
  CString texto;
  texto.Format("%d", static_cast<int>(numero));
  return texto;
}

CString PPNumeroParaTexto(uint16_t numero) {
  CString texto;
  // Unsigned, so 65535 is written as "65535" and never as a negative number.
  texto.Format("%u", static_cast<unsigned>(numero));
  return texto;
}

CString PPSufixoPeriodo(uint16_t usMesAno) { return QVCodigoPeriodo(usMesAno); }

int PPComparaChaves(uint32_t a, uint32_t b) { return QVComparaChave(a, b); }
