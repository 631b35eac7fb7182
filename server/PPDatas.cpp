#include "server/PPDatas.h"

#include "foundation/QVCaminho.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/mfc/CFile.h"
#include "rules/PPQuantidade.h"

namespace {

// Month steps of the periodicities 4 to 9.
int MesesDoPeriodo(char cPeriodicidade) {
  switch (cPeriodicidade) {
    case kPPPeriodicidadeMensal: return 1;
    case kPPPeriodicidadeBimestral: return 2;
    case kPPPeriodicidadeTrimestral: return 3;
    case kPPPeriodicidadeQuadrimestral: return 4;
    case kPPPeriodicidadeSemestral: return 6;
    case kPPPeriodicidadeAnual: return 12;
    default: return 0;
  }
}

}  // namespace

uint16_t PPCalculaProximaData(uint16_t usData, char cPeriodicidade) {
  // Steps of the window (QVData.h): past 31/12/2026 they give no date, never a day of 1927 that a
  // two-digit year 27 would make, nor a day number past the window.
  switch (cPeriodicidade) {
    case kPPPeriodicidadeDiaria: return QVSomaDias(usData, 1);
    case kPPPeriodicidadeSemanal: return QVSomaDias(usData, 7);
    case kPPPeriodicidadeQuinzenal: return QVSomaDias(usData, 15);
    default: break;
  }
  const int meses = MesesDoPeriodo(cPeriodicidade);
  return meses == 0 ? 0 : QVSomaMeses(usData, meses);
}

namespace {

// Minutes as hours of four decimals: m x 10.000 / 60 leaves a third, two thirds or nothing, never a
// half, so the nearest count is the same whichever way a rounding takes ties.
int64_t HorasDeMinutos(uint16_t usMinutos) {
  int64_t horas = 0;
  static_cast<void>(PPProdutoQuociente(usMinutos, 10000, 60, 1, horas));  // below 2^24: it always fits
  return horas;
}

}  // namespace

CQVCurrencyEx PPCalculaHoras(uint16_t usData1, uint16_t usMinutos1, uint16_t usData2, uint16_t usMinutos2) {
  // Each end's minutes are taken to four decimals before the difference, so that spans that follow
  // one another add up to the hours of the whole (08:01 to 08:02 is 8,0333 - 8,0167 = 0,0166); day
  // numbers and minutes keep every term and sum far inside the field.
  const int64_t dias = usData1 == usData2 ? 0 : (static_cast<int64_t>(usData2) - usData1) * 24 * 10000;
  const int64_t horas = dias - HorasDeMinutos(usMinutos1) + HorasDeMinutos(usMinutos2);
  return CQVCurrencyEx(false, kQVModoArredonda, CQVCurrencyEx(CYDeInt64(horas)));
}

bool PPCalculaDiferencaContador(CY leituraInicial, CY leituraFinal, uint16_t digitos, CY& diferenca) {
  // The largest range whose count of ten-thousandths, 10^(digitos + 4), fits 64 bits.
  constexpr uint16_t kDigitosMaximos = 14;
  PPSomaExata soma;
  soma.Mais(leituraFinal.int64).Menos(leituraInicial.int64);
  if (soma.Sinal() < 0) {
    int64_t faixa = 0;
    if (digitos > kDigitosMaximos || !PPMultiplicaFixo({1, 0}, {1, 0}, 0, digitos + 4, faixa)) return false;
    soma.Mais(faixa);
  }
  return soma.Resultado(diferenca.int64);
}

CQVCurrencyEx PPCalculaDiferencaContador(CY leituraInicial, CY leituraFinal, uint16_t digitos) {
  CY diferenca = CYDeInt64(0);
  static_cast<void>(PPCalculaDiferencaContador(leituraInicial, leituraFinal, digitos, diferenca));  // past it: 0
  return CQVCurrencyEx(false, kQVModoArredonda, CQVCurrencyEx(diferenca));
}

int PPMinutosDoDia(const COleDateTime& momento) { return momento.GetHour() * 60 + momento.GetMinute(); }

int PPHoraAtualMinutos() { return PPMinutosDoDia(GetCurrentTime_COleDateTime()); }

HRESULT PPLeRelogio(const std::function<void()>& leitura) {
  return QVHresultDaChamada([&] {
    leitura();
    return S_OK;
  });
}

CString PPFormataData(uint16_t usData, bool bAno4Digitos) {
  char texto[12];
  return QVDataParaTexto(usData, texto, bAno4Digitos);
}

CString PPFormataHora(int minutos) {
  CString texto;
  texto.Format("%02d:%02d", minutos / 60, minutos % 60);
  return texto;
}

CString PPFormataDataHora(uint16_t usData, int minutos) {
  CString texto;
  texto.Format("%s %02d:%02d", static_cast<const char*>(PPFormataData(usData, false)), minutos / 60, minutos % 60);
  return texto;
}

CString PPFormataMesAno(uint16_t usMesAno, bool bAno4Digitos) {
  char texto[10];
  return QVMesAnoParaTexto(usMesAno, texto, bAno4Digitos);
}

CString PPNomeArquivoVersao(const CString& arquivo, uint16_t versao) {
  CString nome;
  nome.Format("%s_V%03i.%s", static_cast<const char*>(QVGetNomeArquivoSemExtensao(arquivo)), versao,
              static_cast<const char*>(QVGetExtensao(arquivo)));
  return QVGetDiretorio(arquivo) + nome;
}

HRESULT PPRenomeiaHistoricoVersao(const char* arquivoDAT, uint16_t versao) {
  const CString historico = QVTrocaExtensao(arquivoDAT, "HIS");
  if (!QVExisteArquivo(historico)) return S_OK;
  try {
    CFile::Rename(historico, PPNomeArquivoVersao(historico, versao));
  } catch (const CFileException&) {
    return E_FAIL;
  }
  return S_OK;
}

bool PPRenomeiaArquivos(const std::vector<CString>& origem, const std::vector<CString>& destino, CString& erro) {
  erro.Empty();
  for (size_t i = 0; i < origem.size() && i < destino.size(); ++i) {
    try {
      CFile::Rename(origem[i], destino[i]);
    } catch (const CFileException& e) {
      erro.Format("Renomear arquivo %s; Erro: %d; Causa: %d", static_cast<const char*>(origem[i]),
                  static_cast<int>(e.m_lOsError), e.m_cause);
      return false;
    }
  }
  return true;
}
