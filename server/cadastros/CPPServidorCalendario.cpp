#include "server/cadastros/CPPServidorCalendario.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVData.h"
#include "platform/win32/codepage.h"
#include "server/CPPHistorico.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/PPSequenciaOP.h"

namespace {

#pragma pack(push, 1)
// A record of PPCALEND.DAT.
struct RegistroCalendario {
  uint32_t ulPrimeiroMes;  // record of month 1885 in PPCALEMA.DAT
  uint16_t usQtdMeses;
  char szNome[32];  // zero-padded, no terminator when full
  uint8_t cZero[26];
};
// A record of PPCALEMA.DAT.
struct RegistroMesCalendario {
  uint32_t ulPrimeiroDia;  // record in PPCALDAT.DAT; 0: no days
  uint16_t usMesAno;
  uint16_t usQtdDias;
  uint8_t cZero[8];
};
#pragma pack(pop)
static_assert(sizeof(RegistroCalendario) == 64);
static_assert(offsetof(RegistroCalendario, usQtdMeses) == 4);
static_assert(offsetof(RegistroCalendario, szNome) == 6);
static_assert(sizeof(RegistroMesCalendario) == 16);
static_assert(offsetof(RegistroMesCalendario, usMesAno) == 4);
static_assert(offsetof(RegistroMesCalendario, usQtdDias) == 6);
// A record of PPCALDAT.DAT is the COM record itself.
using RegistroDia = _REG_PP_DATA_CALENDARIOPS;
static_assert(sizeof(RegistroDia) == 6);
static_assert(offsetof(RegistroDia, usData) == 2);
static_assert(offsetof(RegistroDia, cTipoData) == 4);

constexpr int kMarcaCalendario = 2;
constexpr uint16_t kQtdMeses = kPPMesAnoFinalCalendario - kPPMesAnoInicialCalendario + 1;
constexpr uint16_t kPercentualInteiro = 10000;
constexpr uint8_t kTipoTrabalhado = 0;
constexpr uint8_t kTipoNaoTrabalhado = 1;

// Day and month of the fixed national holidays.
constexpr struct {
  int dia;
  int mes;
} kFeriadosFixos[] = {{1, 1}, {21, 4}, {1, 5}, {7, 9}, {12, 10}, {2, 11}, {15, 11}, {25, 12}};

bool MesDoCalendario(uint16_t usMesAno) {
  return usMesAno >= kPPMesAnoInicialCalendario && usMesAno <= kPPMesAnoFinalCalendario;
}

uint16_t PrimeiroDiaCalendario() { return QVMesAnoParaData(1, kPPMesAnoInicialCalendario); }
uint16_t UltimoDiaCalendario() { return QVUltimoDiaDoMes(kPPMesAnoFinalCalendario); }

// The day as the default calendar has it: holidays not worked, every other day (weekends too)
// worked in full.
RegistroDia DiaPadrao(uint16_t usData) {
  int dia, mes, ano;
  QVSeparaData(usData, &dia, &mes, &ano);
  RegistroDia registro{};
  registro.usData = usData;
  registro.cTipoData = kTipoTrabalhado;
  registro.usPercentual = kPercentualInteiro;
  for (const auto& feriado : kFeriadosFixos) {
    if (feriado.dia != dia || feriado.mes != mes) continue;
    registro.cTipoData = kTipoNaoTrabalhado;
    registro.usPercentual = 0;
  }
  return registro;
}

bool TemCalendario(const CString& caminho) {
  CPPArqEx arquivo;
  if (arquivo.Abre(caminho, 'L', sizeof(RegistroCalendario), false, true)) return false;
  return arquivo.GetQuantidadeRegistros() > 0;
}

// 1587 for pointer 0 (the header) or a month outside the calendars' range, before any file.
HRESULT VerificaMes(uint32_t lPntrCalendario, uint16_t usMesAno) {
  return lPntrCalendario == 0 || !MesDoCalendario(usMesAno) ? PPErroHResult(kPPErroArgumentoInvalido) : S_OK;
}

// The record of month usMesAno (in range) in the calendar's month run; a calendar whose run is
// shorter is damaged and reads as past the end.
HRESULT RegistroDoMes(const RegistroCalendario& calendario, uint16_t usMesAno, uint32_t* pulRegistro) {
  const uint32_t indice = usMesAno - kPPMesAnoInicialCalendario;
  if (indice >= calendario.usQtdMeses) return PPErroHResult(kQVErroFimArquivo);
  *pulRegistro = calendario.ulPrimeiroMes + indice;
  return S_OK;
}

bool DiaDaSemanaMarcado(const _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO& alteracao, int iDiaDaSemana) {
  const uint8_t marcas[] = {alteracao.cDomingo,     alteracao.cSegundaFeira, alteracao.cTercaFeira,
                            alteracao.cQuartaFeira, alteracao.cQuintaFeira,  alteracao.cSextaFeira,
                            alteracao.cSabado};
  return iDiaDaSemana >= 1 && iDiaDaSemana <= 7 && marcas[iDiaDaSemana - 1] != 0;
}

const char* TextoTipoData(uint8_t cTipoData) {
  switch (cTipoData) {
    case 0:
      return "Trabalhado";
    case 1:
      return "Não trabalhado"_ansi;
    case 2:
      return "Diferenciado";
    default:
      return "";
  }
}

// A month or day file of a company without calendars holds only what a creation cut short appended,
// which nothing refers to: it is emptied (to a header that the next append writes), so that the
// default calendar made again is the one a whole first session makes.
HRESULT EsvaziaSemCalendario(const CString& caminho, uint32_t tamanhoRegistro) {
  if (!QVExisteArquivo(caminho)) return S_OK;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(caminho, 'C', tamanhoRegistro, true, true)) return PPErroHResultMotor(erro);
  return PPErroHResultMotor(arquivo.Fecha());
}

}  // namespace

HRESULT CPPServidorCalendario::Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM) {
  if (m_bInicializado) Finaliza();
  const HRESULT hr = InicializaPassos(RegPS, chamadaCOM);
  if (FAILED(hr)) {
    Finaliza();
    return hr;
  }
  m_bInicializado = true;
  return S_OK;
}

HRESULT CPPServidorCalendario::InicializaPassos(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) {
  m_strEmpresa = CString(regPS.szEmpresa, static_cast<int>(sizeof regPS.szEmpresa));
  m_usUsuario = regPS.usUsuario;
  m_lSessao = regPS.lNumeroSessao;
  m_strDiretorio = CPPNomesArquivos::GetDiretorioDados(m_strEmpresa);
  if (m_strDiretorio.IsEmpty()) return PPErroHResult(kPPErroDiretorioEmpresa);
  m_strArqCalendario = m_strDiretorio + CPPNomesArquivos::ArqCalendario();
  m_strArqMesAno = m_strDiretorio + CPPNomesArquivos::ArqCalendarioMesAno();
  m_strArqData = m_strDiretorio + CPPNomesArquivos::ArqCalendarioData();
  // The master settings' Inicializa first: it makes the company's version file, without which the
  // calendar files that a first session made would read as an old company's.
  if (chamadaCOM) {
    CPPServidorMestrePP mestre;
    if (HRESULT hr = mestre.Inicializa(regPS); FAILED(hr)) return hr;
  }
  if (HRESULT hr = PPResolveSessaoCadastro(m_strDiretorio, kMarcaCalendario)) return hr;
  if (HRESULT hr = GaranteCalendarioPadrao()) return hr;
  if (!QVExisteArquivo(m_strArqMesAno) || !QVExisteArquivo(m_strArqData))
    return PPErroHResult(kPPErroArquivoCalendario);
  return S_OK;
}

HRESULT CPPServidorCalendario::Finaliza() {
  m_bInicializado = false;
  m_strEmpresa.Empty();
  m_usUsuario = 0;
  m_lSessao = 0;
  m_strDiretorio.Empty();
  m_strArqCalendario.Empty();
  m_strArqMesAno.Empty();
  m_strArqData.Empty();
  return S_OK;
}

HRESULT CPPServidorCalendario::VerificaInicializado() const {
  return m_bInicializado ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

// The test is repeated under the lock, so a second first session finds the calendar made. The
// calendar record is written last: until then the file holds no calendar and the next session
// makes it again, from month and day files emptied of what the one cut short appended.
HRESULT CPPServidorCalendario::GaranteCalendarioPadrao() {
  if (TemCalendario(m_strArqCalendario)) return S_OK;
  CQVArqMarca marca;
  if (HRESULT hr = PPMarcaCadastro(m_strDiretorio, kMarcaCalendario, marca)) return hr;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(m_strArqCalendario, 'G', sizeof(RegistroCalendario), true, true))
    return PPErroHResultMotor(erro);
  if (arquivo.GetQuantidadeRegistros() > 0) return PPErroHResultMotor(arquivo.Fecha());
  if (HRESULT hr = EsvaziaSemCalendario(m_strArqData, sizeof(RegistroDia))) return hr;
  if (HRESULT hr = EsvaziaSemCalendario(m_strArqMesAno, sizeof(RegistroMesCalendario))) return hr;
  RegistroCalendario calendario{};
  PPCopiaCampoDisco(calendario.szNome, "Padrão"_ansi);
  calendario.usQtdMeses = kQtdMeses;
  if (HRESULT hr = CriaMeses(PPCampoSaida(&calendario.ulPrimeiroMes))) return hr;
  uint32_t registro = 1;
  if (int erro = arquivo.Grava(&calendario, &registro)) return PPErroHResultMotor(erro);
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorCalendario::CriaMeses(uint32_t* pulPrimeiroMes) {
  std::vector<RegistroDia> dias;
  std::vector<RegistroMesCalendario> meses;
  for (uint16_t usMesAno = kPPMesAnoInicialCalendario; usMesAno <= kPPMesAnoFinalCalendario; ++usMesAno) {
    const uint16_t primeiro = QVMesAnoParaData(1, usMesAno);
    const uint16_t ultimo = QVUltimoDiaDoMes(usMesAno);
    RegistroMesCalendario mes{};
    mes.ulPrimeiroDia = static_cast<uint32_t>(dias.size());  // an index until the days are appended
    mes.usMesAno = usMesAno;
    mes.usQtdDias = static_cast<uint16_t>(ultimo - primeiro + 1);
    meses.push_back(mes);
    for (uint32_t dia = primeiro; dia <= ultimo; ++dia) dias.push_back(DiaPadrao(static_cast<uint16_t>(dia)));
  }
  uint32_t primeiroDia = 0;
  if (HRESULT hr = PPAnexaRegistros(m_strArqData, sizeof(RegistroDia), reinterpret_cast<const uint8_t*>(dias.data()),
                                    static_cast<uint32_t>(dias.size()), &primeiroDia))
    return hr;
  for (RegistroMesCalendario& mes : meses) mes.ulPrimeiroDia += primeiroDia;
  return PPAnexaRegistros(m_strArqMesAno, sizeof(RegistroMesCalendario), reinterpret_cast<const uint8_t*>(meses.data()),
                          static_cast<uint32_t>(meses.size()), pulPrimeiroMes);
}

HRESULT CPPServidorCalendario::BuscaPonteirosCalendario(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!pRegPS) return E_POINTER;
  pRegPS->lQtd = 0;
  pRegPS->plPonteiro = nullptr;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(m_strArqCalendario, 'L', sizeof(RegistroCalendario), true, true))
    return PPErroHResultMotor(erro);
  std::vector<uint32_t> ponteiros(static_cast<size_t>(arquivo.GetQuantidadeRegistros()));
  for (size_t i = 0; i < ponteiros.size(); ++i) ponteiros[i] = static_cast<uint32_t>(i + 1);
  if (int erro = arquivo.Fecha()) return PPErroHResultMotor(erro);
  return PPEntregaPonteiros(ponteiros, pRegPS);
}

HRESULT CPPServidorCalendario::LePonteirosCalendario(int32_t lQtd, uint32_t* plPntrs, _REG_PP_CALENDARIOPS* pRegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPntrs || !pRegPS) return E_POINTER;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(m_strArqCalendario, 'L', sizeof(RegistroCalendario), true, true))
    return PPErroHResultMotor(erro);
  for (int32_t i = 0; i < lQtd; ++i) {
    pRegPS[i] = _REG_PP_CALENDARIOPS{};
    RegistroCalendario calendario;
    if (HRESULT hr = PPLeRegistroOP(arquivo, plPntrs[i], &calendario)) return hr;
    pRegPS[i].lPosicao = plPntrs[i];
    PPCopiaCampo(pRegPS[i].szNome, PPTextoCampo(calendario.szNome));
  }
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorCalendario::Le(uint32_t lPntr, _REG_PP_CALENDARIOPS* pRegPS) {
  return LePonteirosCalendario(1, &lPntr, pRegPS);
}

HRESULT CPPServidorCalendario::RegistroMes(uint32_t lPntrCalendario, uint16_t usMesAno, uint32_t* pulRegistroMes) {
  if (HRESULT hr = VerificaMes(lPntrCalendario, usMesAno)) return hr;
  RegistroCalendario calendario;
  if (HRESULT hr = PPLeRegistroMesOP(m_strArqCalendario, lPntrCalendario, &calendario)) return hr;
  return RegistroDoMes(calendario, usMesAno, pulRegistroMes);
}

HRESULT CPPServidorCalendario::BuscaQtdDiasCalendario(uint32_t lPntrCalendario, uint16_t usMesAno,
                                                      uint16_t* pusQuantidade, uint32_t* plPntrData) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!pusQuantidade || !plPntrData) return E_POINTER;
  *pusQuantidade = 0;
  *plPntrData = 0;
  if (VerificaMes(lPntrCalendario, usMesAno)) return S_OK;
  uint32_t registroMes = 0;
  if (HRESULT hr = RegistroMes(lPntrCalendario, usMesAno, &registroMes)) return hr;
  RegistroMesCalendario mes;
  if (HRESULT hr = PPLeRegistroMesOP(m_strArqMesAno, registroMes, &mes)) return hr;
  *pusQuantidade = mes.usQtdDias;
  *plPntrData = mes.ulPrimeiroDia;
  return S_OK;
}

HRESULT CPPServidorCalendario::LeDatasCalendario(uint32_t lPntrIn, uint16_t usQtd, _REG_PP_DATA_CALENDARIOPS* pRegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (usQtd == 0) return S_OK;
  if (!pRegPS) return E_POINTER;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(m_strArqData, 'L', sizeof(RegistroDia), true, true)) return PPErroHResultMotor(erro);
  if (HRESULT hr = PPPercorreSequenciaOP<RegistroDia>(arquivo, lPntrIn, usQtd, [&](uint32_t i, const RegistroDia& dia) {
        pRegPS[i] = dia;
        return S_OK;
      }))
    return hr;
  return PPErroHResultMotor(arquivo.Fecha());
}

HRESULT CPPServidorCalendario::GravaCalendario(uint32_t lPntrIn, _REG_PP_CALENDARIOPS RegPS, uint32_t* plPntrOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!plPntrOut) return E_POINTER;
  CQVArqMarca marca;
  if (HRESULT hr = PPMarcaCadastro(m_strDiretorio, kMarcaCalendario, marca)) return hr;
  uint32_t gravado = lPntrIn;
  // A new calendar's months and days with its record, in one operation.
  if (HRESULT hr = PPOperacaoCadastro(m_strDiretorio, kMarcaCalendario, nullptr, [&]() -> HRESULT {
        CPPArqEx arquivo;
        if (int erro = arquivo.Abre(m_strArqCalendario, 'G', sizeof(RegistroCalendario), true, true))
          return PPErroHResultMotor(erro);
        RegistroCalendario calendario{};
        // A pointer past the last calendar fails the read here, so the file is never padded.
        if (lPntrIn > 0) {
          if (HRESULT hr = PPLeRegistroOP(arquivo, lPntrIn, &calendario)) return hr;
        }
        PPCopiaCampoDisco(calendario.szNome, PPTextoCampo(RegPS.szNome));
        if (lPntrIn == 0) {
          calendario.usQtdMeses = kQtdMeses;
          if (HRESULT hr = CriaMeses(PPCampoSaida(&calendario.ulPrimeiroMes))) return hr;
        }
        if (int erro = arquivo.Grava(&calendario, &gravado)) return PPErroHResultMotor(erro);
        return PPErroHResultMotor(arquivo.Fecha());
      }))
    return hr;
  *plPntrOut = gravado;
  return S_OK;
}

HRESULT CPPServidorCalendario::GravaDatasCalendario(uint32_t lPntrCalendario, uint16_t usMesAno, uint16_t usQtd,
                                                    _REG_PP_DATA_CALENDARIOPS* pRegPS) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (HRESULT hr = VerificaMes(lPntrCalendario, usMesAno)) return hr;
  if (HRESULT hr = PPVerificaLista(usQtd, pRegPS)) return hr;
  CQVArqMarca marca;
  if (HRESULT hr = PPMarcaCadastro(m_strDiretorio, kMarcaCalendario, marca)) return hr;
  // The month's days and the month record that names them, in one operation.
  return PPOperacaoCadastro(m_strDiretorio, kMarcaCalendario, nullptr, [&]() -> HRESULT {
    uint32_t registroMes = 0;
    if (HRESULT hr = RegistroMes(lPntrCalendario, usMesAno, &registroMes)) return hr;
    CPPArqEx meses;
    if (int erro = meses.Abre(m_strArqMesAno, 'G', sizeof(RegistroMesCalendario), true, true))
      return PPErroHResultMotor(erro);
    RegistroMesCalendario mes;
    if (HRESULT hr = PPLeRegistroOP(meses, registroMes, &mes)) return hr;
    if (usQtd != mes.usQtdDias) return PPErroHResult(kPPErroArgumentoInvalido);
    const auto* dias = reinterpret_cast<const uint8_t*>(pRegPS);
    if (HRESULT hr = PPAnexaRegistros(m_strArqData, sizeof(RegistroDia), dias, usQtd, PPCampoSaida(&mes.ulPrimeiroDia)))
      return hr;
    if (HRESULT hr = PPRegravaRegistroOP(meses, registroMes, mes)) return hr;
    return PPErroHResultMotor(meses.Fecha());
  });
}

HRESULT CPPServidorCalendario::AlteraDias(const _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO& alteracao, uint16_t inicio,
                                          uint16_t fim, uint16_t mesInicio, uint16_t mesFim) {
  RegistroCalendario calendario;
  if (HRESULT hr = PPLeRegistroMesOP(m_strArqCalendario, alteracao.ulPonteiroCalendario, &calendario)) return hr;
  CPPArqEx meses;
  if (int erro = meses.Abre(m_strArqMesAno, 'L', sizeof(RegistroMesCalendario), true, true))
    return PPErroHResultMotor(erro);
  CPPArqEx dias;
  if (int erro = dias.Abre(m_strArqData, 'G', sizeof(RegistroDia), true, true)) return PPErroHResultMotor(erro);
  for (uint32_t usMesAno = mesInicio; usMesAno <= mesFim; ++usMesAno) {
    uint32_t registroMes = 0;
    if (HRESULT hr = RegistroDoMes(calendario, static_cast<uint16_t>(usMesAno), &registroMes)) return hr;
    RegistroMesCalendario mes;
    if (HRESULT hr = PPLeRegistroOP(meses, registroMes, &mes)) return hr;
    const HRESULT hr = PPPercorreSequenciaOP<RegistroDia>(
        dias, mes.ulPrimeiroDia, mes.usQtdDias, [&](uint32_t i, const RegistroDia& dia) {
          if (dia.usData < inicio || dia.usData > fim) return S_OK;
          if (!DiaDaSemanaMarcado(alteracao, QVDiaDaSemana(dia.usData, false))) return S_OK;
          RegistroDia novo = dia;
          novo.cTipoData = alteracao.cTipoData;
          novo.usPercentual = alteracao.usPercentual;
          return PPRegravaRegistroOP(dias, mes.ulPrimeiroDia + i, novo);
        });
    if (hr) return hr;
  }
  if (int erro = dias.Fecha()) return PPErroHResultMotor(erro);
  return PPErroHResultMotor(meses.Fecha());
}

HRESULT CPPServidorCalendario::GravaAlteracaoMultipla(_REG_PP_ALTERACAO_MULTIPLA_CALENDARIO regAlteracaoMultiplaPS) {
  const auto& alteracao = regAlteracaoMultiplaPS;
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (alteracao.ulPonteiroCalendario == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  const uint16_t inicio = alteracao.usDataInicio ? alteracao.usDataInicio : PrimeiroDiaCalendario();
  const uint16_t fim = alteracao.usDataFim ? alteracao.usDataFim : UltimoDiaCalendario();
  // Months before or after the calendars' range have no records of this calendar: the run of a
  // neighbouring calendar lies there.
  const uint16_t mesInicio = std::max(QVDataParaMesAno(inicio), kPPMesAnoInicialCalendario);
  const uint16_t mesFim = std::min(QVDataParaMesAno(fim), kPPMesAnoFinalCalendario);

  // The history client opens before anything changes: a change whose line cannot even be begun is
  // refused whole, and one whose line the service then refuses stands without it.
  CPPHistorico historico;
  if (HRESULT hr = historico.Abre(m_strEmpresa, m_usUsuario, m_lSessao); FAILED(hr)) return hr;
  CQVArqMarca marca;
  if (HRESULT hr = PPMarcaCadastro(m_strDiretorio, kMarcaCalendario, marca)) return hr;
  // Every day of the range or none, and its line once they stand.
  return PPOperacaoCadastro(m_strDiretorio, kMarcaCalendario, &historico, [&]() -> HRESULT {
    if (HRESULT hr = AlteraDias(alteracao, inicio, fim, mesInicio, mesFim)) return hr;
    char textoInicio[16];
    char textoFim[16];
    // The percentage is kept in hundredths: its digits print as they stand, the last two after the point.
    const unsigned percentual = alteracao.usPercentual;
    historico.GravaLinha(
        kPPHistoricoAlteracao,
        "Data início: %s, Data fim: %s, Dom:%i Seg:%i Ter:%i Qua:%i Qui:%i Sex:%i Sáb:%i, Tipo: %s, Perc:%u.%02u"_ansi,
        QVDataParaTexto(inicio, textoInicio, true), QVDataParaTexto(fim, textoFim, true), alteracao.cDomingo,
        alteracao.cSegundaFeira, alteracao.cTercaFeira, alteracao.cQuartaFeira, alteracao.cQuintaFeira,
        alteracao.cSextaFeira, alteracao.cSabado, TextoTipoData(alteracao.cTipoData), percentual / 100,
        percentual % 100);
    return S_OK;
  });
}
