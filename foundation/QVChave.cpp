/*
 * Packs a month number and a sequence number into one 32-bit key, takes them apart again, and
 * turns keys into text and back. The texts of keys and the names of period files both get their
 * month code from QVCodigoPeriodo, so the two agree.
 */
#include "foundation/QVChave.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/QVData.h"

// The month is not masked, so it must fit 12 bits or it would run into the number: month 5 and
// number 3 give 0x3005.
uint32_t QVMontaChave(uint16_t usMesAno, uint32_t numero) { return ((numero & 0xFFFFFF) << 12) | usMesAno; }

uint32_t QVMontaChaveDeTexto(const char* textoMesAno, uint32_t numero) {
  return QVMontaChave(QVTextoParaMesAno(textoMesAno), numero);
}

uint32_t QVGetNumeroDaChave(uint32_t chave) { return chave >> 12; }
uint16_t QVGetMesAnoDaChave(uint32_t chave) { return static_cast<uint16_t>(chave & 0xFFF); }

uint32_t QVSeparaChave(uint32_t chave, char* textoMesAno, uint32_t* numero) {
  uint32_t n = QVGetNumeroDaChave(chave);
  if (textoMesAno) QVMesAnoParaTexto(QVGetMesAnoDaChave(chave), textoMesAno, false);
  if (numero) *numero = n;
  return n;
}

int QVComparaChave(uint32_t a, uint32_t b) {
  uint32_t mesA = a & 0xFFF, mesB = b & 0xFFF;
  if (mesA != mesB) return mesA < mesB ? -1 : 1;
  // The months are equal here, so comparing the whole keys orders them by number.
  if (a != b) return a < b ? -1 : 1;
  return 0;
}

CString QVCodigoPeriodo(uint16_t usMesAno) {
  char mesAno[8];
  QVMesAnoParaTexto(usMesAno, mesAno, false);
  CString semBarra(mesAno);
  semBarra.Remove('/');
  return semBarra;
}

CString QVNomeArquivoPeriodo(const char* diretorioEPrefixo, uint16_t usMesAno) {
  return CString(diretorioEPrefixo) + QVCodigoPeriodo(usMesAno) + ".DAT";
}

CString QVChaveParaTexto(uint32_t chave) {
  CString texto;
  texto.Format("%s-%06d", static_cast<const char*>(QVCodigoPeriodo(QVGetMesAnoDaChave(chave))),
               static_cast<int>(QVGetNumeroDaChave(chave)));
  return texto;
}

uint32_t QVTextoParaChave(const char* texto) {
  char mmaa[5] = {};
  int inicioNumero = 0;
  // %n is stored only once the dash has matched and does not count in sscanf's result, so a
  // position still at 0 means no dash.
  if (!texto || sscanf(texto, "%4s-%n", mmaa, &inicioNumero) != 1 || inicioNumero == 0) return 0;
  // Read wide, so that a number beyond the key's bits is seen and refused rather than cut.
  char* fim = nullptr;
  const long long numero = strtoll(texto + inicioNumero, &fim, 10);
  if (fim == texto + inicioNumero || numero > kQVMaiorNumeroChave) return 0;
  char mesAno[6] = {mmaa[0], mmaa[1], '/', mmaa[2], mmaa[3], 0};
  int mes, ano;
  QVSeparaTextoMesAno(mesAno, &mes, &ano);
  uint16_t usMesAno = QVMontaMesAno(mes, ano);
  if (mes < 1 || mes > 12 || usMesAno == 0 || numero <= 0) return 0;
  return QVMontaChave(usMesAno, static_cast<uint32_t>(numero));
}

void QVMontaDMC(_QV_DMC_ps* dmc, uint32_t chave, uint8_t codigoModulo, uint16_t usData) {
  // The key moves up one byte to leave the low one to the module code: key 0x3005 and code 7 give
  // 0x300507.
  dmc->lChaveModulo = static_cast<int32_t>(((chave & 0xFFFFFF) << 8) | codigoModulo);
  dmc->iData = usData;
}
