#include "foundation/CQVDataHora.h"

#include <utility>

#include "foundation/QVAritmetica.h"
#include "foundation/QVData.h"

void CQVDataHora::GetDataHora(short& data, short& minutos) const {
  data = static_cast<short>(m_usData);
  minutos = static_cast<short>(m_usMinutos);
}

bool CQVDataHora::operator<(const CQVDataHora& outra) const {
  if (m_usData != outra.m_usData) return m_usData < outra.m_usData;
  return m_usMinutos < outra.m_usMinutos;
}

int CQVDataHora::GetDia() const {
  int dia;
  QVSeparaData(m_usData, &dia, nullptr, nullptr);
  return dia;
}

int CQVDataHora::GetMes() const {
  int mes;
  QVSeparaData(m_usData, nullptr, &mes, nullptr);
  return mes;
}

int CQVDataHora::GetAno() const {
  int ano;
  QVSeparaData(m_usData, nullptr, nullptr, &ano);
  return ano;
}

uint16_t CQVDataHora::GetMesAno() const { return QVDataParaMesAno(m_usData); }

int32_t CQVDataHora::GetDataNumerica() const { return GetAno() * 10000 + GetMes() * 100 + GetDia(); }

int32_t CQVDataHora::GetMesAnoNumerico() const { return GetAno() * 100 + GetMes(); }

int CQVDataHora::GetHoraNumerica() const { return GetHora() * 100 + GetMinuto(); }

double CQVDataHora::GetValorNumerico() const {
  return GetAno() * 1e8 + GetMes() * 1e6 + GetDia() * 1e4 + GetHora() * 100.0 + GetMinuto();
}

CString CQVDataHora::GetTextoData(bool bAno4Digitos) const {
  char texto[12];
  return QVDataParaTexto(m_usData, texto, bAno4Digitos);
}

CString CQVDataHora::GetTextoHora() const {
  CString texto;
  texto.Format("%02d:%02d", GetHora(), GetMinuto());
  return texto;
}

CString CQVDataHora::GetTexto(bool bAno4Digitos) const {
  CString texto;
  texto.Format("%s %s", static_cast<const char*>(GetTextoData(bAno4Digitos)), static_cast<const char*>(GetTextoHora()));
  return texto;
}

void CQVDataHora::SetDataMinima() { m_usData = QVDataMinima(); }

void CQVDataHora::SetDataMaxima() { m_usData = QVDataMaxima(); }

CQVCurrencyEx CQVDataHora::CalculaDiferencaHoras(const CQVDataHora& outra) const {
  const CQVDataHora* anterior = this;
  const CQVDataHora* posterior = &outra;
  if (*anterior > *posterior) std::swap(anterior, posterior);
  // The minutes between them over 60, to four decimals: minutes x 10.000 / 60 leaves a third, two
  // thirds or nothing, never a half, so the nearest count is the one every rounding gives.
  const int64_t minutos = (static_cast<int64_t>(posterior->m_usData) - anterior->m_usData) * 1440 +
                          (static_cast<int64_t>(posterior->m_usMinutos) - anterior->m_usMinutos);
  int64_t horas = 0;
  static_cast<void>(PPProdutoQuociente(minutos, 10000, 60, 1, horas));  // below 2^40: it always fits
  return CQVCurrencyEx(false, false, CQVCurrencyEx(CYDeInt64(horas)));
}

// Exact on a count of 1/30.000 hour, which holds both a minute (500) and a ten-thousandth of an
// hour (3): a double, whose 00:02 is 0,0333... h, would lose a minute in a quarter of the cases. The
// count of any day number stays far inside 64 bits; hours that pass it are far outside the window.
bool CQVDataHora::SubtraiHoras(CY horas) {
  constexpr int64_t kPorMinuto = 500, kPorDia = 1440 * kPorMinuto, kPorDezMilesimo = 3;
  int64_t recuo = 0, momento = 0;
  if (!PPProdutoQuociente(horas.int64, kPorDezMilesimo, 1, 1, recuo) ||
      !PPDiferenca(m_usData * kPorDia + m_usMinutos * kPorMinuto, recuo, momento))
    return false;
  // The day is checked before anything is kept: a day number past 16 bits would wrap into a date.
  // Below day 0 the window's check refuses it as well, whatever the division's rounding.
  const int64_t dia = momento / kPorDia;
  if (dia < QVDataMinima() || dia > QVDataMaxima()) return false;
  m_usData = static_cast<uint16_t>(dia);
  m_usMinutos = static_cast<uint16_t>(momento % kPorDia / kPorMinuto);
  return true;
}

namespace {

// Empty dates opened up to the extremes, for the intersection test.
CQVPeriodo Aberto(CQVPeriodo periodo) {
  CQVDataHora inicio = periodo.GetInicio(), fim = periodo.GetFim();
  if (inicio.GetData() == 0) inicio.SetMinimo();
  if (fim.GetData() == 0) fim.SetMaximo();
  return CQVPeriodo(inicio, fim);
}

}  // namespace

bool CQVPeriodo::Intersecta(CQVPeriodo outro) const {
  CQVPeriodo este = Aberto(*this);
  outro = Aberto(outro);
  const double inicio = este.m_inicio.GetValorNumerico(), fim = este.m_fim.GetValorNumerico();
  const double outroInicio = outro.m_inicio.GetValorNumerico(), outroFim = outro.m_fim.GetValorNumerico();
  return inicio <= fim && outroInicio <= outroFim && outroFim >= inicio && outroInicio <= fim;
}

bool CQVPeriodo::Contem(CQVPeriodo outro) const {
  double outroInicio = outro.m_inicio.GetValorNumerico(), outroFim = outro.m_fim.GetValorNumerico();
  double inicio = m_inicio.GetValorNumerico(), fim = m_fim.GetValorNumerico();
  return outroInicio <= outroFim && inicio <= fim && outroInicio >= inicio && outroFim <= fim;
}
