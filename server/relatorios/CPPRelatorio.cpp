#include "server/relatorios/CPPRelatorio.h"

#include "access/PPLiberaRegistro.h"
#include "foundation/QVTexto.h"
#include "server/PPDatas.h"
#include "server/cadastros/CPPServidorCadastro.h"

CPPRelatorio::CPPRelatorio() = default;

CPPRelatorio::~CPPRelatorio() = default;

void CPPRelatorio::Prepara(_REG_VARMO_INICIALIZAPS regPS, BSTR bsNomeArquivo, BSTR bsNomeEmpresa,
                           BSTR bsRelatorioSelecionado) {
  // The session; the company field need not hold its terminator.
  char szEmpresa[sizeof regPS.szEmpresa + 1] = {};
  std::memcpy(szEmpresa, regPS.szEmpresa, sizeof regPS.szEmpresa);
  const uint16_t usUsuario = regPS.usUsuario;
  const int32_t lSessao = regPS.lNumeroSessao;
  Inicializa(CString(szEmpresa), usUsuario, lSessao);

  // The line flags and the three texts.
  bPrimeiraLinha_ = true;
  bPrimeiraSubordinada_ = true;
  nomeArquivo_ = PPTextoBSTR(bsNomeArquivo);
  nomeEmpresa_ = PPTextoBSTR(bsNomeEmpresa);
  relatorioSelecionado_ = PPTextoBSTR(bsRelatorioSelecionado);

  // No line open, none subordinate; a report loops over its lines unless it says otherwise.
  bModoSubordinado_ = false;
  bLinhaAberta_ = false;
  lLinhaAtual_ = 0;
  bUsaLaco_ = true;
  bUsaLinhaSub_ = true;

  // The master settings through a handler of its own. Neither result is looked at: without a
  // record the flags stay those of a zeroed one (two-digit years, no collection).
  {
    CPPServidorMestrePP mestre;
    (void)mestre.Inicializa(regPS);
    (void)mestre.Le(&regMestre_);
  }
  bDataQuatroDigitos_ = regMestre_.cDigitosDataRelatorio != 0;
  bUsaColecao_ = regMestre_.cUtilizarColecaoProjeto != 0;

  // The record cache, for the report's session.
  buffer_.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
}

int32_t CPPRelatorio::Executa(TQVBaseParaDados* pDetalhe) {
  // A run starts with no line written.
  pDetalhe_ = pDetalhe;
  bPrimeiraLinha_ = true;
  bPrimeiraSubordinada_ = true;
  lQtdeLinhas_ = 0;

  // From here on an early return leaves the builder open; the report's destruction ends it.
  const int32_t hrAbre = montagem_.AbreRelatorio(GetEmpresa(), GetUsuario(), GetNumeroSessao(), nomeEmpresa_, "PP",
                                                 GetCodigoRelatorio(), nomeArquivo_, relatorioSelecionado_, 0);
  if (hrAbre != 0) return hrAbre;

  // The layout's column count and whether it prints subordinate lines.
  usQtdeCampos_ = montagem_.GetQtdeCampos();
  bUsaLinhaSub_ = montagem_.GetUtilizaLinhaSub(true);
  lLinhaAtual_ = 0;
  bTemLinhaSub_ = false;

  // The report gathers its data.
  const int32_t hrMonta = Monta();
  if (hrMonta < 0) return hrMonta;

  // Its lines through the loop, or else the one line that the report left open, closed.
  if (bUsaLaco_) {
    AntesDasLinhas();
    const int32_t hrLinhas = MontaLinhas();
    if (hrLinhas < 0) return hrLinhas;
  } else if (bLinhaAberta_) {
    montagem_.FinalizaLinha();
    bPrimeiraLinha_ = false;
    bLinhaAberta_ = false;
  }

  // The filter summary, when the layout shows it.
  if (montagem_.DemonstrarFiltros() != TDF_NAO_DEMONSTRAR) {
    const int32_t hrResumo = ResumoFiltro();
    if (hrResumo < 0) return hrResumo;
  }

  // A report without lines makes no file.
  if (lQtdeLinhas_ > 0) {
    const int32_t hrGera = montagem_.GeraRelatorio();
    if (hrGera != 0) {
      montagem_.FechaRelatorio();
      return hrGera;
    }
  }

  montagem_.FechaRelatorio();
  return lQtdeLinhas_ > 0 ? 0 : kPPRelatorioSemLinhas;
}

int32_t CPPRelatorio::MontaLinhas() {
  // Nothing to print once every line is printed.
  lQtdeLinhas_ = GetQtdeLinhas();
  if (lLinhaAtual_ >= lQtdeLinhas_) return 0;

  while (lLinhaAtual_ < lQtdeLinhas_) {
    // The main line's columns.
    montagem_.InicializaLinha();
    const int32_t hrLinha = EscreveColunas(false);
    if (hrLinha < 0) return hrLinha;
    ++lLinhaAtual_;
    // The subordinate lines that follow it, when the layout prints them.
    if (bUsaLinhaSub_ && bTemLinhaSub_) {
      while (lLinhaAtual_ < lQtdeLinhas_ && TemLinhaSubordinada(lLinhaAtual_)) {
        usQtdeCampos_ = montagem_.GetQtdeCampos();
        const int32_t hrSub = EscreveLinhaSubordinada();
        if (hrSub < 0) return hrSub;
        ++lLinhaAtual_;
      }
    }
    montagem_.FinalizaLinha();
    bPrimeiraLinha_ = false;
  }
  return 0;
}

int32_t CPPRelatorio::AdicionaLinhaRelatorio() {
  // Counted whether it is written or not.
  ++lQtdeLinhas_;

  // A main line, left open for its subordinate lines.
  if (!bModoSubordinado_) {
    if (bLinhaAberta_) {
      montagem_.FinalizaLinha();
      bPrimeiraLinha_ = false;
    }
    montagem_.InicializaLinha();
    bLinhaAberta_ = true;
    return EscreveColunas(false);
  }

  // A subordinate line, only under an open main line that has them in a layout that prints them.
  if (bLinhaAberta_ && bUsaLinhaSub_ && bTemLinhaSub_) return EscreveLinhaSubordinada();
  return 0;
}

void CPPRelatorio::SetCabecalhoPeriodo(uint16_t usDataInicial, uint16_t usDataFinal) {
  if (usDataInicial == 0) usDataInicial = regMestre_.usDataInferiorPeriodo;
  if (usDataFinal == 0) usDataFinal = regMestre_.usDataSuperiorPeriodo;
  montagem_.SetCabecalhoPeriodo(usDataInicial, usDataFinal, bDataQuatroDigitos_);
}

int32_t CPPRelatorio::AdicionaInfoExtra(uint16_t usCodigo, uint32_t ulChave) {
  CRelatorioInfoExtra& infoExtra = montagem_.GetRelatorioInfoExtras();
  const int32_t hr = infoExtra.AdicionaPorInformacaoExtra(usCodigo, ulChave);
  if (bPrimeiraLinha_) infoExtra.AdicionaDetalhePorInformacaoExtra(usCodigo);
  return hr;
}

void CPPRelatorio::AdicionaCelula(uint16_t usCodigo, const CString& texto, int iLargura, int iTipo) {
  montagem_.Adiciona(texto, iLargura < 0 ? 0 : iLargura);
  // The builder takes a long text of any length in a column declared four wide.
  const int iLarguraDetalhe = iTipo == kTipoCampoTextoLongo ? 4 : iLargura;
  if (bPrimeiraLinha_) montagem_.AdicionaDetalhe(usCodigo, iTipo, iLarguraDetalhe, 0, "", true);
}

CString CPPRelatorio::TextoData(uint16_t usData, bool bQuatroDigitos) {
  return usData ? PPFormataData(usData, bQuatroDigitos) : CString();
}

CString CPPRelatorio::TextoHora(uint16_t usData, uint16_t usMinutos) {
  return usData ? PPFormataHora(usMinutos) : CString();
}

CString CPPRelatorio::TextoDataHora(uint16_t usData, uint16_t usMinutos) {
  return usData ? PPFormataDataHora(usData, usMinutos) : CString();
}

int32_t CPPRelatorio::LeCadastrosOP(const CPPDadosOP& op, CPPDadosInfoProdServ* produto, CPPDadosTipoOP* tipoOP,
                                    CPPDadosFluxo* fluxo) {
  int32_t hr = S_OK;
  if (produto) {
    hr = buffer_.LeBufferProdutoServico(op.GetPosicaoProdutoServico(), produto,
                                        static_cast<char>(op.GetTipoProdutoServico()), 0);
    if (hr < 0) return hr;
  }
  if (tipoOP && op.GetPonteiroTipoOP()) {
    hr = buffer_.LeBufferTipoOP(op.GetPonteiroTipoOP(), tipoOP, 0);
    if (hr < 0) return hr;
  }
  if (fluxo && op.GetPonteiroFluxoProcesso()) {
    hr = buffer_.LeBufferFluxo(op.GetPonteiroFluxoProcesso(), fluxo);
    if (hr < 0) return hr;
  }
  return S_OK;
}

int32_t CPPRelatorio::LeOrdensFiltro(const _REG_VARMO_FILTROPS& filtro, uint16_t usTipoLeitura,
                                     std::vector<_REG_VARMO_OPPS>& registros) {
  const int32_t hr = servidorOP_.SetFiltro(filtro);
  if (hr < 0) return hr;
  return LeOrdensFiltro(registros, usTipoLeitura);
}

int32_t CPPRelatorio::LeOrdensFiltro(std::vector<_REG_VARMO_OPPS>& registros, uint16_t usTipoLeitura) {
  registros.clear();
  const int32_t hr = LeListados<_REG_VARMO_PONTEIROS_ULONGPS>(
      [&](_REG_VARMO_PONTEIROS_ULONGPS* ponteiros) { return servidorOP_.BuscaPonteiros(ponteiros); },
      [&](uint32_t lQtd, uint32_t* plPonteiros, _REG_VARMO_OPPS* ordens) {
        return servidorOP_.LePonteiros(lQtd, plPonteiros, ordens, usTipoLeitura);
      },
      registros);
  if (hr >= 0) return hr;
  for (_REG_VARMO_OPPS& registro : registros) LiberaRegistroOP(&registro, 0);
  registros.clear();
  return hr;
}

CString CPPRelatorio::QuantidadeDecimais(int64_t valor, int casas) {
  CY cy;
  cy.int64 = valor;
  return QVFormataValorDecimais(cy, casas);
}

bool CPPRelatorio::CampoEscolhidoEntre(uint16_t usPrimeiro, uint16_t usUltimo) {
  for (int i = 0; i < usQtdeCampos_; ++i) {
    uint16_t usCodigo = 0;
    montagem_.GetCampoEscolhido(i, usCodigo);
    if (usCodigo >= usPrimeiro && usCodigo <= usUltimo) return true;
  }
  return false;
}

int32_t CPPRelatorio::LeFichasDoFiltro(std::vector<CPPDadosFichaTecnica>* fichas) {
  fichas->clear();
  std::vector<_REG_VARMO_FICHA_TECNICAPS> registros;
  const int32_t hr = LeListados<_REG_VARMO_PONTEIROSPS>(
      [&](_REG_VARMO_PONTEIROSPS* ponteiros) { return servidorFichaTecnica_.BuscaPonteiros(ponteiros); },
      [&](int32_t lQtd, int32_t* plPonteiros, _REG_VARMO_FICHA_TECNICAPS* lidas) {
        return servidorFichaTecnica_.LePonteiros(lQtd, plPonteiros, lidas);
      },
      registros);
  if (hr >= 0) {
    fichas->resize(registros.size());
    for (size_t i = 0; i < registros.size(); ++i) (*fichas)[i].CopiarDe(&registros[i]);
  }
  for (_REG_VARMO_FICHA_TECNICAPS& registro : registros) CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
  return hr;
}

int32_t CPPRelatorio::EscreveColunas(bool extra) {
  for (int i = 0; i < usQtdeCampos_; ++i) {
    uint16_t usCodigo = 0;
    montagem_.GetCampoEscolhido(i, usCodigo);
    const int32_t hr = extra || EhCampoExtra(usCodigo) ? EscreveCampoExtra(usCodigo, lLinhaAtual_)
                                                       : EscreveCampo(usCodigo, lLinhaAtual_);
    if (hr < 0) return hr;
  }
  return 0;
}

int32_t CPPRelatorio::EscreveLinhaSubordinada() {
  if (bPrimeiraSubordinada_) bPrimeiraLinha_ = true;
  montagem_.InicializaLinhaSubordinada();
  const int32_t hr = EscreveColunas(true);
  if (hr < 0) return hr;
  montagem_.FinalizaLinhaSubordinada();
  bPrimeiraSubordinada_ = false;
  bPrimeiraLinha_ = false;
  return 0;
}
