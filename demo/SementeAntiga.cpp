#include "demo/SementeAntiga.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "access/CPPServidores.h"
#include "access/PPLiberaRegistro.h"
#include "demo/LeiautesAntigos.h"
#include "demo/SementeDemo.h"
#include "foundation/CQVArqEx.h"
#include "foundation/QVChave.h"
#include "foundation/QVCom.h"
#include "foundation/QVData.h"
#include "platform/com/currency.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/mfc/CString.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "server/CPPArqEx.h"
#include "server/CPPAtualizaVersao.h"
#include "server/CPPHistorico.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCalendario.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorMetasProducao.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "server/cadastros/CPPServidorTipoRecurso.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPConversaoOP.h"
#include "server/op/PPRegistrosOP.h"

namespace {

// The groups' versions: the oldest that the upgrade converts, the orders at 7, the numbered groups
// at 0 (slots in the order of PPGrupoVersao).
constexpr std::array<uint16_t, kPPQuantidadeGrupos> kVersoes = {1, 1, 1, 1, 1, 1, 7, 1, 1, 1, 0, 0, 0, 0, 1, 0};

// The indicators of today's records, which the old layouts held the same way.
constexpr uint8_t kAtivo = 'A';
constexpr uint8_t kOperacao = 'O';
constexpr uint8_t kMaquina = 2;
constexpr uint8_t kDecimaisEstoque = 2;
constexpr uint8_t kItemComplemento = 1;
constexpr uint8_t kItemPedido = 3;
constexpr uint16_t kUsuarioGestor = 1;

// The company's master data, numbered as their records: the default calendar, one section, one
// resource type, the
// resources MCORTE (1) and MCOST01 (2), the processes CORTE, COSTURA and ACABAM (1..3, each the
// record of its operation too), the order type NORMAL (1) and the shirt's flow (1) and sheet (1).
constexpr uint32_t kCalendario = 1;
constexpr uint32_t kSecao = 1;
constexpr int32_t kTipoOPNormal = 1;
constexpr int32_t kFluxoCamiseta = 1;
struct ProcessoAntigo {
  const char* pszCodigo;
  const char* pszDescricao;
  int32_t lPonteiroRecurso;
  int64_t v8Custo;                // per unit, eight decimals
  int64_t v8CapacidadeProdutiva;  // units an hour, eight decimals: the sheet's old time field
  const char* pszDetalhe;         // the process's observation, and the detail of sheets and orders
};
const ProcessoAntigo kProcessos[] = {
    {"CORTE", "Corte do tecido", 1, 35000000, 4800000000, "Enfestar a malha e cortar pelo molde"},
    {"COSTURA", "Costura", 2, 220000000, 200000000, "Fechar ombros, laterais e mangas"},
    {"ACABAM", "Acabamento e embalagem", 2, 50000000, 750000000, "Revisar, dobrar e embalar"},
};
static_assert(std::size(kProcessos) == std::size(kAntigaEtapas));
// The cut takes the fabric, a quarter of it for each shirt, and loses two hundredths of it.
constexpr int64_t kMalhaPorCamiseta = 2500;
constexpr uint16_t kQuebraCorte = 200;
// The finishing sews one size label into each shirt, printed from this layout.
constexpr uint32_t kProcessoEtiquetado = 2;
constexpr char kEtiqueta[] = "Etiqueta de tamanho";
constexpr char kLeiauteEtiqueta[] = "CAMISETA MALHA 100% ALGODAO - TAM. {GRADE}";
constexpr uint32_t kLoteEtiquetas = 20;
// Of the two processes that receive reports (kAntigaEtapas), the old orders were reported on the
// finishing alone, their last: a report on it stands for the whole flow, as the order server takes
// it, and takes the cut's fabric. Its process
// is the record of its operation too. Work starts at kHoraInicio and ends at kHoraFim.
constexpr uint32_t kEtapaRelatada = 2;
static_assert(kAntigaEtapas[kEtapaRelatada].cRecebeApontamento && kEtapaRelatada + 1 == std::size(kAntigaEtapas));
constexpr uint16_t kHoraInicio = 8 * 60;
constexpr uint16_t kHoraFim = 17 * 60;
// The inventory's movement types that reports post, and the number by which it knows this module's.
constexpr uint8_t kEntradaProducao = 11;
constexpr uint8_t kConsumo = 12;
constexpr uint16_t kModuloQuemGerou = 44;
// The outsourced finishing: its processor is the supplier, paid per unit (eight decimals).
constexpr int64_t kCustoFaccao = 180000000;

// A text into its fixed-width field: zero-padded, without terminator when full.
template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  PPCopiaTextoN(campo, static_cast<int>(N), texto);
}

// A free text appended to a variable-record file, made when missing; *ponteiro gets its offset.
HRESULT GravaTextoLivre(const CString& arquivo, const char* texto, uint32_t* ponteiro) {
  *ponteiro = 0;
  if (HRESULT hr = PPCriaArquivoDyn(arquivo); FAILED(hr)) return hr;
  return PPGravaTextoArquivoDyn(arquivo, texto, ponteiro);
}

CY Valor(int64_t valor) { return CYDeInt64(valor); }

HRESULT DoMotor(int erro) { return erro ? PPErroHResult(static_cast<uint32_t>(erro)) : S_OK; }

// A record file of records of type R: the zero header, then the records in order, through the
// record engine.
template <class R>
HRESULT GravaArquivo(const CString& arquivo, const std::vector<R>& registros) {
  CQVArqEx arq;
  int erro = arq.Abre(arquivo, 'G', sizeof(R), true, true);
  for (size_t i = 0; erro == 0 && i < registros.size(); ++i) {
    uint32_t numero = 0;
    erro = arq.Grava(&registros[i], &numero);
  }
  arq.Fecha();
  return DoMotor(erro);
}

template <class R>
HRESULT GravaPeriodo(const CString& diretorio, const CString& prefixo, uint16_t mes, const std::vector<R>& registros) {
  return GravaArquivo(CPPNomesArquivos::MontaNomeArquivoPeriodo(diretorio + prefixo, mes), registros);
}

// Every file of the directory goes, the control file with them: names it listed would otherwise be
// refused when the engine creates them again.
HRESULT Esvazia(const CString& diretorio) {
  WIN32_FIND_DATAA achado;
  HANDLE busca = FindFirstFileA(diretorio + "*", &achado);
  if (busca == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  HRESULT hr = S_OK;
  do {
    if (!(achado.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !DeleteFileA(diretorio + achado.cFileName))
      hr = HRESULT_FROM_WIN32(GetLastError());
  } while (SUCCEEDED(hr) && FindNextFileA(busca, &achado));
  FindClose(busca);
  return hr;
}

HRESULT GravaVersao(const CString& diretorio, uint16_t usData) {
  PPRegistroVersao versao{};
  std::copy(kVersoes.begin(), kVersoes.end(), versao.usVersao);
  versao.usVersaoOrvel = kPPVersaoOrvel;
  versao.usDataCriacao = static_cast<uint16_t>(usData - 730);  // two years before
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqVersao(), std::vector{versao});
}

// The settings: three terminals, requirements generated automatically and also entered and
// cancelled by hand, four-digit years on reports, sales-order items released on production entry,
// batch numbers required, inputs lost by quantity, the default calendar for production; implanted in
// the month before the installation's.
// Its audit history gets the record as it was created.
HRESULT GravaMestre(const CString& diretorio, uint16_t usData) {
  MestreV1 mestre{};
  mestre.iIdentificacao[0] = 1;
  mestre.iIdentificacao[1] = 3;
  mestre.cFlagsNecessidade[0] = 1;
  mestre.cFlagsNecessidade[1] = 1;
  mestre.cFlagsNecessidade[2] = 1;
  mestre.cFlagsNecessidade[5] = 1;
  mestre.cFlagsNecessidade[7] = 1;
  mestre.usMesAnoImplantacao = static_cast<uint16_t>(QVDataParaMesAno(usData) - 1);
  mestre.cFlags[3] = 1;
  mestre.cTipoPerdaInsumo = 1;
  mestre.cUtilizaCalendarioProducaoComoPadrao = 1;
  mestre.ulPonteiroCalendarioPadrao = kCalendario;
  const CString arquivo = diretorio + CPPNomesArquivos::ArqMestre();
  CQVArqEx arq;
  int erro = arq.Abre(arquivo, 'G', sizeof mestre, true, true);
  if (erro == 0) erro = arq.GravaCabecalho(&mestre, sizeof mestre);
  arq.Fecha();
  if (erro) return DoMotor(erro);
  uint8_t auditoria[sizeof(PPCabecalhoHistorico) + sizeof mestre] = {};
  std::memcpy(auditoria + sizeof(PPCabecalhoHistorico), &mestre, sizeof mestre);
  CPPHistorico::GravaRegistro(arquivo, 1, 0, 0, auditoria, sizeof auditoria, kPPHistoricoInclusao,
                              kPPCodigoHistoricoMestre);
  return S_OK;
}

// The default calendar, which the calendar handler makes at its first session: a session of the
// handler itself, not through COM, which would upgrade the company first.
HRESULT GravaCalendario(const char* empresa) {
  _REG_VARMO_INICIALIZAPS sessao{};
  std::strncpy(sessao.szEmpresa, empresa, sizeof sessao.szEmpresa - 1);
  sessao.usUsuario = kUsuarioGestor;
  CPPServidorCalendario calendario;
  if (HRESULT hr = calendario.Inicializa(sessao, 0); FAILED(hr)) return hr;
  return calendario.Finaliza();
}

// The shop section on the default calendar, the machine type that its resources are of, and its
// processes with their resources, as today's handlers write them: these files have one format only.
HRESULT GravaSecaoETipoRecurso(const CString& diretorio) {
  PPRegistroSecao secao{};
  secao.lPonteiroCalendario = kCalendario;
  Texto(secao.szCodigo, kAntigaCodigos.pszSecao);
  Texto(secao.szDescricao, "Confecção"_ansi);
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqSecao(), std::vector{secao}); FAILED(hr)) return hr;
  PPRegistroTipoRecurso tipo{};
  Texto(tipo.szCodigo, kAntigaCodigos.pszTipoRecurso);
  Texto(tipo.szDescricao, "Máquina"_ansi);
  tipo.cTipo = kMaquina;
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqTipoRecurso(), std::vector{tipo});
}

HRESULT GravaProcessos(const CString& diretorio) {
  std::vector<PPProcessoDisco> processos;
  std::vector<PPProcessoRecursoDisco> recursos;
  for (const ProcessoAntigo& antigo : kProcessos) {
    PPProcessoDisco processo{};
    uint32_t ulObservacao = 0;
    if (HRESULT hr = GravaTextoLivre(diretorio + CPPNomesArquivos::ArqProcessoObservacao(), antigo.pszDetalhe,
                                     &ulObservacao);
        FAILED(hr))
      return hr;
    processo.ulObservacao = ulObservacao;
    processo.v8CustoProcesso = Valor(antigo.v8Custo);
    processo.vCapacidadeDia = Valor(antigo.v8CapacidadeProdutiva / 10000 * 8);
    processo.lPonteiroSecao = kSecao;
    Texto(processo.cCodigo, antigo.pszCodigo);
    Texto(processo.cDescricao, antigo.pszDescricao);
    processo.cAtivo = kAtivo;
    processo.ulPrimeiroRecurso = static_cast<uint32_t>(recursos.size() + 1);
    processo.usQtdRecursos = 1;
    processos.push_back(processo);
    PPProcessoRecursoDisco recurso{};
    recurso.lPonteiroRecurso = antigo.lPonteiroRecurso;
    recurso.cSomarCapacidadeDisponivel = 1;
    recursos.push_back(recurso);
  }
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqProcesso(), processos); FAILED(hr)) return hr;
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqProcessoRecurso(), recursos);
}

// Order types at version 1. NORMAL has numbered five orders and has users 1 and 2; RETRAB's chain
// starts with a removed user 2 and ends with user 1; AMOSTRA is inactive and has none.
HRESULT GravaTiposOP(const CString& diretorio) {
  auto tipo = [](uint32_t ultimaOP, uint32_t primeiroUsuario, const char* codigo, const char* descricao,
                 uint8_t cAtivo) {
    TipoOPV1 r{};
    r.lUltimaOP = ultimaOP;
    r.ulPrimeiroUsuario = primeiroUsuario;
    r.lPonteiroContaContabil = kDemoContaProducao;
    Texto(r.szCodigo, codigo);
    Texto(r.szDescricao, descricao);
    const char* const textos[] = {"Cor", "Cliente final", "Estampa", "Embalagem", "Destino"};
    for (size_t i = 0; i < std::size(textos); ++i) Texto(r.szInfExtra[i], textos[i]);
    r.cOPGerada = ultimaOP != 0;
    r.cAtivo = cAtivo;
    r.cObrigaInfExtra[0] = 1;
    return r;
  };
  auto usuario = [](uint32_t proximo, uint16_t numero, bool bTudo, bool bRemovido) {
    UsuarioTipoOPV1 r{};
    r.ulProximo = proximo;
    r.usUsuario = numero;
    r.cManutencao = 1;
    r.cCancelamento = bTudo;
    r.cRemovido = bRemovido;
    r.cInterrupcao = bTudo;
    return r;
  };
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqTipoOPCabecalho(),
                                std::vector{tipo(5, 1, kAntigaCodigos.pszTipoOP, "Ordem de produção"_ansi, kAtivo),
                                            tipo(0, 3, "RETRAB", "Retrabalho", kAtivo),
                                            tipo(0, 0, "AMOSTRA", "Amostra", 'I')});
      FAILED(hr))
    return hr;
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqTipoOPUsuario(),
                      std::vector{usuario(2, kUsuarioGestor, true, false), usuario(0, 2, false, false),
                                  usuario(4, 2, false, true), usuario(0, kUsuarioGestor, true, false)});
}

// The shirt's flow at version 1 for orders of type NORMAL, its kAntigaEtapas chained in record order.
HRESULT GravaFluxo(const CString& diretorio) {
  FluxoV1 fluxo{};
  fluxo.lPonteiroTipoOP = kTipoOPNormal;
  fluxo.ulPrimeiroProcesso = 1;
  Texto(fluxo.cCodigo, kAntigaFluxo);
  Texto(fluxo.cDescricao, "Corte, costura e acabamento");
  fluxo.cAtivo = kAtivo;
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqFluxoCabecalho(), std::vector{fluxo}); FAILED(hr))
    return hr;
  constexpr uint32_t kQuantidade = std::size(kAntigaEtapas);
  std::vector<EtapaFluxoV1> etapas(kQuantidade);
  for (uint32_t p = 0; p < kQuantidade; ++p) {
    etapas[p].ulProximo = p + 1 < kQuantidade ? p + 2 : 0;
    etapas[p].lPonteiroProcesso = kAntigaEtapas[p].lPonteiroProcesso;
    etapas[p].cRecebeApontamento = kAntigaEtapas[p].cRecebeApontamento;
  }
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqFluxoProcesso(), etapas);
}

// Production operations at version 1, one per process, in the records of today's layout: version 1
// had no "shown in order reports" switch (byte 67), which the upgrade turns on.
HRESULT GravaOperacoes(const CString& diretorio) {
  std::vector<PPRegistroOperacao> operacoes;
  for (const ProcessoAntigo& processo : kProcessos) {
    PPRegistroOperacao operacao{};
    Texto(operacao.szCodigo, processo.pszCodigo);
    Texto(operacao.szDescricao, processo.pszDescricao);
    operacao.cTipoOperacao = kOperacao;
    operacao.cAtivo = kAtivo;
    operacao.cVisualizarEmApontamentoRecurso = 1;
    operacoes.push_back(operacao);
  }
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqOperacaoProducaoCabecalho(), operacoes);
}

// A process of the shirt's sheet in the layout of version 1: the cut takes the fabric, the finishing
// sews the label.
FichaProcessoV1 ProcessoFicha(uint32_t p, uint32_t ulDetalhe) {
  FichaProcessoV1 processo{};
  processo.ulDetalhe = ulDetalhe;
  processo.v8CustoProcesso = Valor(kProcessos[p].v8Custo);
  processo.v8CapacidadeProdutiva = Valor(kProcessos[p].v8CapacidadeProdutiva);
  processo.lPonteiroProcesso = static_cast<int32_t>(p + 1);
  if (p == 0) {
    processo.ulPrimeiroProduto = 1;
    processo.usQuantidadeProdutos = 1;
    processo.usPercentualQuebra = kQuebraCorte;
  }
  if (p == kProcessoEtiquetado) {
    processo.ulPrimeiraEtiqueta = 1;
    processo.usQuantidadeEtiquetas = 1;
  }
  return processo;
}

// The sheet's label and input, in the files that version 1 already had as today.
HRESULT GravaEtiquetaEInsumoFicha(const CString& diretorio) {
  PPDiscoFichaEtiqueta etiqueta{};
  uint32_t ulLeiaute = 0;
  if (HRESULT hr = GravaTextoLivre(diretorio + CPPNomesArquivos::ArqFichaTecnicaELAY(), kLeiauteEtiqueta, &ulLeiaute);
      FAILED(hr))
    return hr;
  etiqueta.ulLeiaute = ulLeiaute;
  etiqueta.usQuantidade = 1;
  Texto(etiqueta.szDescricao, kEtiqueta);
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqFichaTecnicaEtiqueta(), std::vector{etiqueta});
      FAILED(hr))
    return hr;
  PPDiscoFichaProduto malha{};
  malha.vQuantidade = Valor(kMalhaPorCamiseta);
  malha.lPonteiroProduto = kDemoMalha;
  malha.usPonteiroLocalEstocagem = kDemoAlmoxarifado;
  malha.usPercentualQuebra = kQuebraCorte;
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqFichaTecnicaProduto(), std::vector{malha});
}

// The shirt's technical sheet at version 1 for branch 1 and any size, on its flow: the header in
// today's layout but for the product-or-service byte, which version 3 brings; its processes in the
// layout of version 1, their details in the sheets' text file.
HRESULT GravaFicha(const CString& diretorio, uint16_t usData) {
  PPDiscoFichaCabecalho ficha{};
  ficha.lPonteiroProduto = kDemoCamiseta;
  ficha.lPonteiroFluxoProcesso = kFluxoCamiseta;
  ficha.ulPrimeiroProcesso = 1;
  ficha.usPonteiroFilial = kDemoFilial;
  ficha.usQuantidadeProcessos = static_cast<uint16_t>(std::size(kProcessos));
  ficha.cAtivo = kAtivo;
  ficha.cQuantidadeCasasDecimaisEstoque = kDecimaisEstoque;
  ficha.usDataGravacao = static_cast<uint16_t>(usData - 400);
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqFichaTecnicaCabecalho(), std::vector{ficha});
      FAILED(hr))
    return hr;
  std::vector<FichaProcessoV1> processos;
  for (uint32_t p = 0; p < std::size(kProcessos); ++p) {
    uint32_t ulDetalhe = 0;
    if (HRESULT hr = GravaTextoLivre(diretorio + CPPNomesArquivos::ArqFichaTecnicaDTPC(), kProcessos[p].pszDetalhe,
                                     &ulDetalhe);
        FAILED(hr))
      return hr;
    processos.push_back(ProcessoFicha(p, ulDetalhe));
  }
  if (HRESULT hr = GravaArquivo(diretorio + CPPNomesArquivos::ArqFichaTecnicaProcesso(), processos); FAILED(hr))
    return hr;
  return GravaEtiquetaEInsumoFicha(diretorio);
}

// Resources at version 1, machines of the section costed by the hour, in record order.
std::vector<RecursoV1> RecursosAntigos() {
  auto recurso = [](const char* codigo, const char* descricao, int64_t capacidade, int64_t custo) {
    RecursoV1 r{};
    r.vCapacidade = Valor(capacidade * 10000);
    r.vSetup = Valor(150000);
    r.v8Custo = Valor(custo * 100000000);
    r.vPercEficiencia = Valor(950000);
    r.usPonteiroFilial = kDemoFilial;
    Texto(r.szCodigo, codigo);
    Texto(r.szDescricao, descricao);
    r.cAtivo = kAtivo;
    r.cTipo = kMaquina;
    r.lPonteiroSecao = kSecao;
    return r;
  };
  return {recurso(kAntigaCodigos.pszRecurso, "Mesa de corte", 400, 35),
          recurso("MCOST01", "Máquina de costura 1"_ansi, 120, 22)};
}

HRESULT GravaRecursos(const CString& diretorio) {
  return GravaArquivo(diretorio + CPPNomesArquivos::ArqRecurso(), RecursosAntigos());
}

// The report that an order's reporting process received: in-house, or outsourced and returned
// whole. It began the day after the order's emission.
struct RelatoAntigo {
  uint8_t cTipoProducao;  // kProducaoInterna, or 0: outsourced
  int64_t quantidade;
  uint16_t usDiasFim;  // after the emission: the end of in-house work, the return of outsourced work
};

// One order of a month at version 7 of the shirt on its flow and sheet: its header in the layout of
// version 7, its item in today's but for the product-or-service byte (version 9 brings it), its
// processes with the fabric of its cut and the labels of its finishing as today's (version 7 gave
// them their layout), and its report with what it names, in today's layouts too (the two steps
// from version 7 change only headers and items).
struct OrdemAntiga {
  uint16_t usItemGrade;
  uint8_t cSituacao;  // 1 not started, 2 started, 50 concluded (which a report did)
  int64_t quantidade;
  uint32_t pedido;       // 0: a complement of stock
  uint16_t usDiasAntes;  // emitted that many days before the installation
  const char* pszCor;
  const RelatoAntigo* pRelato = nullptr;
};

uint16_t FimRelato(const OrdemAntiga& ordem, uint16_t usDataEmissao) {
  return static_cast<uint16_t>(usDataEmissao + ordem.pRelato->usDiasFim);
}

uint8_t TipoItem(const OrdemAntiga& ordem) { return ordem.pedido ? kItemPedido : kItemComplemento; }

// The fabric, with the cut's loss, of `quantidade` shirts.
int64_t MalhaComQuebra(int64_t quantidade) { return kMalhaPorCamiseta * quantidade * (10000 + kQuebraCorte) / 10000; }

// The records of a month's orders, each kind in record order.
struct OrdensMes {
  std::vector<OrdemV7> cabecalhos;
  std::vector<PPDiscoItem> itens;
  std::vector<PPDiscoProcesso> processos;
  std::vector<PPDiscoInsumo> insumos;
  std::vector<PPDiscoEtiqueta> etiquetas;
  std::vector<PPDiscoEtiquetaEmitida> emitidas;
  // The reports on them and what the reports name.
  std::vector<PPDiscoApontamento> apontamentos;
  std::vector<PPDiscoListaApontamento> listas;
  std::vector<PPDiscoApontamentoRecurso> recursos;
  std::vector<PPDiscoMovimento> movimentos;
  std::vector<PPDiscoLote> lotes;
  std::vector<PPDiscoRetorno> retornos;
  std::vector<PPDiscoNotaRetorno> notas;
};

OrdemV7 CabecalhoOrdem(const OrdemAntiga& ordem, const OrdensMes& mes, uint32_t numero, uint16_t usData) {
  OrdemV7 c{};
  c.lNumeroOP = numero;
  c.lPonteiroTipoOP = kTipoOPNormal;
  c.lPonteiroFluxoProcesso = kFluxoCamiseta;
  c.lPonteiroProduto = kDemoCamiseta;
  c.lPonteiroContaContabil = kDemoContaProducao;
  c.ulPrimeiroProcesso = static_cast<uint32_t>(mes.processos.size() + 1);
  c.ulPrimeiroItem = static_cast<uint32_t>(mes.itens.size() + 1);
  c.usQtdProcessos = static_cast<uint16_t>(std::size(kProcessos));
  c.usQtdItens = 1;
  c.usPonteiroUsuarioEmissao = kUsuarioGestor;
  c.usPonteiroUsuarioGravacao = kUsuarioGestor;
  c.usPonteiroFilial = kDemoFilial;
  c.iPonteiroItemGrade[0] = ordem.usItemGrade;
  c.usDataEmissao = static_cast<uint16_t>(usData - ordem.usDiasAntes);
  c.usHoraEmissao = 8 * 60;
  c.usDataPrevisaoInicio = c.usDataEmissao;
  c.usDataPrevisaoConclusao = static_cast<uint16_t>(c.usDataEmissao + 10);
  // As the order server dates an order from the reports of its processes.
  if (ordem.cSituacao != 1) {
    c.usDataInicio = static_cast<uint16_t>(c.usDataEmissao + 1);
    c.usHoraInicio = kHoraInicio;
  }
  if (ordem.cSituacao == 50) {
    c.usDataConclusao = FimRelato(ordem, c.usDataEmissao);
    c.usHoraConclusao = kHoraFim;
  }
  c.cSituacao = ordem.cSituacao;
  c.cQuantidadeCasasDecimaisEstoque = kDecimaisEstoque;
  c.cTipoPerdaInsumo = 1;
  c.ulPonteiroRequisitante = kDemoRequerente;
  return c;
}

PPDiscoItem ItemOrdem(const OrdemAntiga& ordem) {
  PPDiscoItem item{};
  item.vQuantidadeProgramada = Valor(ordem.quantidade * 10000);
  if (ordem.cSituacao == 50) item.vQuantidadeProduzida = item.vQuantidadeProgramada;
  item.lPonteiroPedidoNecessidade = ordem.pedido;
  item.lPonteiroProduto = kDemoCamiseta;
  item.iPonteiroItemGrade1 = ordem.usItemGrade;
  item.cTipoItem = TipoItem(ordem);
  return item;
}

// The fabric that an order of `quantidade` shirts takes in its cut.
PPDiscoInsumo InsumoCorte(int64_t quantidade) {
  PPDiscoInsumo insumo{};
  insumo.vQuantidadeUnitaria = Valor(kMalhaPorCamiseta);
  insumo.vQuantidadeTotal = Valor(kMalhaPorCamiseta * quantidade);
  insumo.vQuantUnitariaComQuebra = Valor(kMalhaPorCamiseta * (10000 + kQuebraCorte) / 10000);
  insumo.vQuantTotalComQuebra = Valor(MalhaComQuebra(quantidade));
  insumo.lPonteiroProduto = kDemoMalha;
  insumo.usPonteiroLocalEstocagem = kDemoAlmoxarifado;
  insumo.usPercentualQuebra = kQuebraCorte;
  insumo.cCasasDecimais = kDecimaisEstoque;
  return insumo;
}

// A process of an order as the order server leaves it: all done when the order is concluded; the
// reporting process under way while its reports fall short of the order; the others as written.
uint8_t SituacaoProcesso(uint8_t cSituacaoOP, uint32_t processo) {
  if (cSituacaoOP == 50) return 50;
  if (cSituacaoOP == 2 && kAntigaEtapas[processo].cRecebeApontamento) return kSituacaoEmProducao;
  return 1;
}

// The size labels of the order's finishing: a concluded order has had them all printed at its
// conclusion, one record each, in batches of kLoteEtiquetas.
PPDiscoEtiqueta EtiquetaOrdem(const OrdemAntiga& ordem, const OrdemV7& cabecalho, uint32_t ulLeiaute, OrdensMes& mes) {
  PPDiscoEtiqueta etiqueta{};
  etiqueta.ulTextoLeiaute = ulLeiaute;
  etiqueta.ulQuantidadeTotal = static_cast<uint32_t>(ordem.quantidade);
  etiqueta.usQuantidade = 1;
  Texto(etiqueta.szDescricao, kEtiqueta);
  if (ordem.cSituacao != 50) return etiqueta;
  etiqueta.ulQuantidadeEmitida = etiqueta.ulQuantidadeTotal;
  for (uint32_t i = 0; i < etiqueta.ulQuantidadeEmitida; ++i) {
    PPDiscoEtiquetaEmitida emitida{};
    emitida.ulRegistroOP = static_cast<uint32_t>(mes.cabecalhos.size() + 1);
    emitida.lPonteiroProcesso = static_cast<int32_t>(kProcessoEtiquetado + 1);
    emitida.usPonteiroUsuario = kUsuarioGestor;
    emitida.usDataEmissao = cabecalho.usDataConclusao;
    emitida.usHoraEmissao = 17 * 60;
    emitida.ulQtdSolicitada = etiqueta.ulQuantidadeEmitida;
    emitida.ulNrLoteEtiqueta = i / kLoteEtiquetas + 1;
    emitida.ulTamanhoLoteEtiqueta = kLoteEtiquetas;
    mes.emitidas.push_back(emitida);
  }
  return etiqueta;
}

// The texts of an order in the month's text file: the colour asked for by the type's first extra
// information, the processes' details and the layout of the finishing's label.
struct TextosOrdem {
  uint32_t ulCor = 0;
  std::array<uint32_t, std::size(kProcessos)> ulDetalhes{};
  uint32_t ulLeiaute = 0;
};

// The order's processes, the cut with its fabric, the finishing with its labels.
void ProcessosOrdem(const OrdemAntiga& ordem, const OrdemV7& cabecalho, const TextosOrdem& textos, OrdensMes& mes) {
  for (uint32_t p = 0; p < std::size(kProcessos); ++p) {
    PPDiscoProcesso processo{};
    processo.v8CustoDireto = Valor(kProcessos[p].v8Custo);
    processo.vCapacidadeProdutiva = Valor(kProcessos[p].v8CapacidadeProdutiva / 10000);
    processo.v8TempoPadraoMinPorUnidade = Valor(60 * 10000000000000000LL / kProcessos[p].v8CapacidadeProdutiva);
    processo.ulTextoDetalhe = textos.ulDetalhes[p];
    processo.lPonteiroProcesso = static_cast<int32_t>(p + 1);
    processo.cRecebeApontamento = kAntigaEtapas[p].cRecebeApontamento;
    processo.cSituacao = SituacaoProcesso(ordem.cSituacao, p);
    if (p == 0) {
      processo.ulPrimeiroInsumo = static_cast<uint32_t>(mes.insumos.size() + 1);
      processo.usQuantidadeInsumos = 1;
      processo.usPercentualQuebra = kQuebraCorte;
      mes.insumos.push_back(InsumoCorte(ordem.quantidade));
    }
    if (p == kProcessoEtiquetado) {
      processo.ulPrimeiraEtiqueta = static_cast<uint32_t>(mes.etiquetas.size() + 1);
      processo.usQtdEtiquetas = 1;
      mes.etiquetas.push_back(EtiquetaOrdem(ordem, cabecalho, textos.ulLeiaute, mes));
    }
    mes.processos.push_back(processo);
  }
}

HRESULT GravaTextosOrdem(const CString& arquivo, const OrdemAntiga& ordem, TextosOrdem& textos) {
  if (HRESULT hr = GravaTextoLivre(arquivo, ordem.pszCor, &textos.ulCor); FAILED(hr)) return hr;
  for (size_t p = 0; p < std::size(kProcessos); ++p)
    if (HRESULT hr = GravaTextoLivre(arquivo, kProcessos[p].pszDetalhe, &textos.ulDetalhes[p]); FAILED(hr))
      return hr;
  return GravaTextoLivre(arquivo, kLeiauteEtiqueta, &textos.ulLeiaute);
}

// The inventory stand-in's movements server as the order server reached it to post the movements of
// reports: registered for the time of the seed, a session of the production module. It keeps what
// the production entries fed the targets of each month and size with, as the order server feeds
// them.
class EstoqueAntigo {
 public:
  HRESULT Abre(const char* empresa);
  IQVES_Movimento* operator->() const { return movimento_.GetInterface(); }
  void SomaProducao(const _REG_ES_MOVIMENTOPS& movimento);
  int64_t Produzido(uint16_t usMesAno, uint16_t usItemGrade) const;
  // Takes back every movement that the module posted with the origin of this one.
  HRESULT RetiraOrigem(const _REG_ES_MOVIMENTOPS& movimento);

 private:
  ServidorEstoque modulo_;  // outlives the session
  CQVComPtr<IQVES_Movimento, IID_IQVES_Movimento> movimento_;
  std::map<std::pair<uint16_t, uint16_t>, int64_t> producao_;
};

HRESULT EstoqueAntigo::Abre(const char* empresa) {
  if (HRESULT hr = modulo_.Registra(); FAILED(hr)) return hr;
  if (HRESULT hr = movimento_.CreateInstance(CLSID_QVES_Movimento, nullptr, kQVContextoServidor, 0); FAILED(hr))
    return hr;
  const BSTR bsEmpresa = PPEmpresaBSTR(empresa);
  if (!bsEmpresa) return E_OUTOFMEMORY;
  const HRESULT hr = movimento_->Inicializa(bsEmpresa, kUsuarioGestor, 0, kESModuloProducao);
  SysFreeString(bsEmpresa);
  return hr;
}

void EstoqueAntigo::SomaProducao(const _REG_ES_MOVIMENTOPS& movimento) {
  if (movimento.cTipoMovimento != kEntradaProducao) return;
  producao_[{QVDataParaMesAno(movimento.iDataMovimento), movimento.regPosicaoProduto.iPonteiroItemGrade1}] +=
      movimento.vQuantidade.int64;
}

int64_t EstoqueAntigo::Produzido(uint16_t usMesAno, uint16_t usItemGrade) const {
  const auto soma = producao_.find({usMesAno, usItemGrade});
  return soma == producao_.end() ? 0 : soma->second;
}

HRESULT EstoqueAntigo::RetiraOrigem(const _REG_ES_MOVIMENTOPS& movimento) {
  if (movimento.iModuloQuemGerou != kModuloQuemGerou) return S_OK;
  uint32_t ulQtd = 0;
  uint32_t* pulChaves = nullptr;
  HRESULT hr = movimento_->BuscaMovimentosOrigem(QVDataParaMesAno(movimento.iDataMovimento), kModuloQuemGerou,
                                                 movimento.iDataQuemGerou, movimento.lChaveQuemGerou, &ulQtd,
                                                 &pulChaves);
  for (uint32_t i = 0; SUCCEEDED(hr) && i < ulQtd; ++i)
    hr = movimento_->RemoveMovimento(QVGetNumeroDaChave(pulChaves[i]), QVGetMesAnoDaChave(pulChaves[i]));
  CoTaskMemFree(pulChaves);
  return hr;
}

// A movement of the shirt or the fabric at branch 1's store room.
_REG_ES_MOVIMENTOPS Movimento(int32_t lProduto, uint16_t usItemGrade, uint8_t cTipo, int64_t vQuantidade,
                              uint16_t usData, uint16_t usHora) {
  _REG_ES_MOVIMENTOPS movimento{};
  movimento.regPosicaoProduto = {static_cast<uint32_t>(lProduto), usItemGrade, 0, 0};
  movimento.vQuantidade = Valor(vQuantidade);
  movimento.cTipoMovimento = cTipo;
  movimento.iPonteiroFilial = kDemoFilial;
  movimento.iPonteiroLocalArmazenagem = kDemoAlmoxarifado;
  movimento.iDataMovimento = usData;
  movimento.iHoraMovimento = usHora;
  return movimento;
}

// What the order server knew of a report when it posted the report's (or its return's) movements.
struct OrigemMovimento {
  uint16_t usMesAno;  // the order's month, where the local copies lie
  uint32_t ulChaveOP;
  uint32_t ulRegistroApontamento;
  uint16_t usDataGravacao;
  uint16_t usHoraGravacao;
};

// Posts a movement as the order server did, its origin named and its text made of the order's key
// (texto holds one "%s"), and keeps its local copy with the inventory's key and batch in the
// month's movements, its batch in the month's batches; *pulRegistro is the copy's record.
HRESULT PostaMovimento(EstoqueAntigo& estoque, _REG_ES_MOVIMENTOPS movimento, const char* texto,
                       const OrigemMovimento& origem, OrdensMes& mes, uint32_t* pulRegistro) {
  movimento.lChaveQuemGerou = static_cast<int32_t>(origem.ulRegistroApontamento);
  movimento.iModuloQuemGerou = kModuloQuemGerou;
  movimento.iDataQuemGerou = origem.usMesAno;
  CString textoOP;
  textoOP.Format(texto, static_cast<const char*>(QVChaveParaTexto(origem.ulChaveOP)));
  const BSTR bsTexto = PPEmpresaBSTR(textoOP);
  if (!bsTexto) return E_OUTOFMEMORY;
  uint32_t ulNumero = 0;
  HRESULT hr = estoque->GravaMovimento(0, movimento, bsTexto, &ulNumero);
  SysFreeString(bsTexto);
  if (FAILED(hr)) return hr;
  PPDiscoMovimento disco = PPMovimentoParaDisco(movimento, kUsuarioGestor);
  disco.usDataGravacao = origem.usDataGravacao;
  disco.usHoraGravacao = origem.usHoraGravacao;
  disco.cLancado = 1;
  disco.ulChaveMovimento = QVMontaChave(QVDataParaMesAno(movimento.iDataMovimento), ulNumero);
  _REG_ES_MOVIMENTOPS lido{};
  if (FAILED(hr = estoque->LeMovimento(disco.ulChaveMovimento, &lido))) return hr;
  LiberaRegistroMovimentoES(&lido, 0);
  disco.lPonteiroLote = lido.lPonteiroLote;
  disco.lPonteiroVolume = lido.lPonteiroVolume;
  if (disco.lPonteiroLote > 0) {
    mes.lotes.push_back(PPLoteParaDisco(movimento.regLotePS));
    disco.ulRegistroLote = static_cast<uint32_t>(mes.lotes.size());
  }
  mes.movimentos.push_back(disco);
  *pulRegistro = static_cast<uint32_t>(mes.movimentos.size());
  estoque.SomaProducao(movimento);
  return S_OK;
}

// The good units of an order entering the store room, in a batch named by the order, as the
// settings require.
HRESULT EntraProducao(EstoqueAntigo& estoque, const OrdemAntiga& ordem, const OrdemV7& cabecalho,
                      const char* texto, const OrigemMovimento& origem, OrdensMes& mes, uint32_t* pulRegistro) {
  _REG_ES_MOVIMENTOPS entrada = Movimento(kDemoCamiseta, ordem.usItemGrade, kEntradaProducao,
                                          ordem.pRelato->quantidade * 10000, origem.usDataGravacao,
                                          origem.usHoraGravacao);
  CString lote;
  lote.Format("OP%06u", static_cast<unsigned>(cabecalho.lNumeroOP));
  Texto(entrada.regLotePS.cNumeroLote, lote);
  entrada.regLotePS.iDataFabricacao = origem.usDataGravacao;
  return PostaMovimento(estoque, entrada, texto, origem, mes, pulRegistro);
}

// The report on the order's reporting process as the order server recorded it, before the runs
// that the recording stores. In-house work is recorded when it ends, outsourced work when it
// leaves.
PPDiscoApontamento Apontamento(const OrdemAntiga& ordem, const OrdemV7& cabecalho, uint32_t ulRegistroOP) {
  const RelatoAntigo& relato = *ordem.pRelato;
  const bool bInterno = relato.cTipoProducao == kProducaoInterna;
  PPDiscoApontamento ap{};
  ap.vQuantidadeApontada = Valor(relato.quantidade * 10000);
  ap.lPonteiroPedidoNecessidade = ordem.pedido;
  ap.ulRegistroOP = ulRegistroOP;
  ap.lPonteiroOperacaoProducao = kAntigaEtapas[kEtapaRelatada].lPonteiroProcesso;
  ap.lPonteiroProcesso = kAntigaEtapas[kEtapaRelatada].lPonteiroProcesso;
  ap.usDataApontamentoInicio = cabecalho.usDataInicio;
  ap.usHoraApontamentoInicio = cabecalho.usHoraInicio;
  ap.usDataApontamentoFim = FimRelato(ordem, cabecalho.usDataEmissao);
  ap.usHoraApontamentoFim = kHoraFim;
  ap.usDataGravacao = bInterno ? ap.usDataApontamentoFim : ap.usDataApontamentoInicio;
  ap.usHoraGravacao = bInterno ? kHoraFim : kHoraInicio;
  ap.usPonteiroUsuarioGravacao = kUsuarioGestor;
  ap.cTipoOperacao = kOperacao;
  ap.cTipoItem = TipoItem(ordem);
  ap.cTipoProducao = relato.cTipoProducao;
  ap.cUltimoProcesso = 1;
  if (!bInterno) {
    ap.v8CustoTerceirizacao = Valor(kCustoFaccao);
    ap.lPonteiroIndustrializador = kDemoContaFornecedor;
  }
  return ap;
}

// The resource report that the order server completes from the resource's record.
PPDiscoApontamentoRecurso RecursoRelatado(int32_t lPonteiroProcesso, int32_t lPonteiroRecurso) {
  const RecursoV1 cadastro = RecursosAntigos()[static_cast<size_t>(lPonteiroRecurso - 1)];
  PPDiscoApontamentoRecurso recurso{};
  recurso.vCapacidade = cadastro.vCapacidade;
  recurso.vSetup = cadastro.vSetup;
  recurso.v8Custo = cadastro.v8Custo;
  recurso.vPercEficiencia = cadastro.vPercEficiencia;
  recurso.lPonteiroCentroCustos = cadastro.lPonteiroCentroCustos;
  recurso.lPonteiroProcesso = lPonteiroProcesso;
  recurso.lPonteiroRecurso = lPonteiroRecurso;
  recurso.cTipo = cadastro.cTipo;
  recurso.cCustoTempoPorUnidade = cadastro.cCustoTempoPorUnidade;
  recurso.cTipoCusto = cadastro.cTipoCusto;
  return recurso;
}

// In-house work: the machine of the process, and the entry of the good units.
HRESULT RelatoInterno(EstoqueAntigo& estoque, const OrdemAntiga& ordem, const OrdemV7& cabecalho,
                      const OrigemMovimento& origem, PPDiscoApontamento& ap, OrdensMes& mes) {
  mes.recursos.push_back(RecursoRelatado(ap.lPonteiroProcesso, kProcessos[kEtapaRelatada].lPonteiroRecurso));
  ap.ulPrimeiroRecurso = static_cast<uint32_t>(mes.recursos.size());
  ap.usQtdRecursos = 1;
  uint32_t ulEntrada = 0;
  if (HRESULT hr = EntraProducao(estoque, ordem, cabecalho, "Entrada ref. OP %s", origem, mes, &ulEntrada); FAILED(hr))
    return hr;
  ap.ulPrimeiraEntrada = ulEntrada;
  ap.usQtdMvtoEntrada = 1;
  return S_OK;
}

// Outsourced work: what went out came back whole at the report's end, its units entering the store
// room with the return, whose invoice is still pending.
HRESULT RelatoTerceirizado(EstoqueAntigo& estoque, const OrdemAntiga& ordem, const OrdemV7& cabecalho,
                           OrigemMovimento origem, PPDiscoApontamento& ap, OrdensMes& mes) {
  PPDiscoNotaRetorno nota{};
  nota.ulChaveApontamento = QVMontaChave(origem.usMesAno, origem.ulRegistroApontamento);
  nota.cStatus = 1;  // pending
  mes.notas.push_back(nota);
  PPDiscoRetorno retorno{};
  retorno.vQuantidadeRetornada = ap.vQuantidadeApontada;
  retorno.ulChaveRetornoNFPendente = QVMontaChave(origem.usMesAno, static_cast<uint32_t>(mes.notas.size()));
  retorno.usDataRetorno = retorno.usDataGravacao = origem.usDataGravacao = ap.usDataApontamentoFim;
  retorno.usHoraRetorno = retorno.usHoraGravacao = origem.usHoraGravacao = ap.usHoraApontamentoFim;
  retorno.usPonteiroUsuarioGravacao = kUsuarioGestor;
  uint32_t ulEntrada = 0;
  if (HRESULT hr = EntraProducao(estoque, ordem, cabecalho, "Baixa ref. OP %s", origem, mes, &ulEntrada); FAILED(hr))
    return hr;
  retorno.ulPrimeiroMovimento = ulEntrada;
  retorno.usQtdMvtoEstoque = 1;
  mes.retornos.push_back(retorno);
  ap.ulPrimeiroRetorno = static_cast<uint32_t>(mes.retornos.size());
  ap.usQtdRetornoIndustExt = 1;
  return S_OK;
}

// The reporting process lists its report and is dated by it.
void ListaNoProcesso(const PPDiscoApontamento& ap, uint32_t ulRegistro, PPDiscoProcesso& processo, OrdensMes& mes) {
  mes.listas.push_back({ulRegistro});
  processo.ulPrimeiroApontamento = static_cast<uint32_t>(mes.listas.size());
  processo.usQuantidadeApontamentos = 1;
  processo.usMenorDataInicio = ap.usDataApontamentoInicio;
  processo.usMenorHoraInicio = ap.usHoraApontamentoInicio;
  processo.usMaiorDataFim = ap.usDataApontamentoFim;
  processo.usMaiorHoraFim = ap.usHoraApontamentoFim;
}

// After a report the order server refreshes the order's reservations: an open order holds the cut's
// fabric for all that it programmed, since the cut reports nothing of its own; a concluded one none.
HRESULT ReservaOrdem(EstoqueAntigo& estoque, const OrdemAntiga& ordem, uint32_t ulChaveOP) {
  constexpr int32_t kTipoReservaOP = 2;
  if (HRESULT hr = estoque->RemoveReservas(ulChaveOP, kTipoReservaOP, kDemoFilial); FAILED(hr)) return hr;
  if (ordem.cSituacao == kSituacaoConcluida) return S_OK;
  const PPDiscoInsumo insumo = InsumoCorte(ordem.quantidade);
  _REG_ES_RESERVAPS reserva{};
  reserva.regPosicaoProduto = {insumo.lPonteiroProduto, 0, 0, 0};
  reserva.vQuantidade = insumo.vQuantTotalComQuebra;
  reserva.iPonteiroLocalArmazenagem = insumo.usPonteiroLocalEstocagem;
  return estoque->GravaReservas(ulChaveOP, kTipoReservaOP, kDemoFilial, 1, &reserva);
}

// The report of the order about to be appended to the month, when it has one: the fabric of what
// was reported taken from the store room, then the work of its kind.
HRESULT RelataOrdem(EstoqueAntigo& estoque, const OrdemAntiga& ordem, const OrdemV7& cabecalho, uint16_t usMesAno,
                    OrdensMes& mes) {
  if (!ordem.pRelato) return S_OK;
  const uint32_t ulRegistroOP = static_cast<uint32_t>(mes.cabecalhos.size() + 1);
  const uint32_t ulRegistro = static_cast<uint32_t>(mes.apontamentos.size() + 1);
  PPDiscoApontamento ap = Apontamento(ordem, cabecalho, ulRegistroOP);
  const OrigemMovimento origem{usMesAno, QVMontaChave(usMesAno, ulRegistroOP), ulRegistro, ap.usDataGravacao,
                               ap.usHoraGravacao};
  const _REG_ES_MOVIMENTOPS consumo = Movimento(kDemoMalha, 0, kConsumo, MalhaComQuebra(ordem.pRelato->quantidade),
                                                ap.usDataGravacao, ap.usHoraGravacao);
  uint32_t ulConsumo = 0;
  if (HRESULT hr = PostaMovimento(estoque, consumo, "Baixa ref. OP %s", origem, mes, &ulConsumo); FAILED(hr)) return hr;
  ap.ulPrimeiroEstoque = ulConsumo;
  ap.usQtdMvtoEstoque = 1;
  const HRESULT hr = ordem.pRelato->cTipoProducao == kProducaoInterna
                         ? RelatoInterno(estoque, ordem, cabecalho, origem, ap, mes)
                         : RelatoTerceirizado(estoque, ordem, cabecalho, origem, ap, mes);
  if (FAILED(hr)) return hr;
  mes.apontamentos.push_back(ap);
  ListaNoProcesso(ap, ulRegistro, mes.processos[cabecalho.ulPrimeiroProcesso - 1 + kEtapaRelatada], mes);
  return ReservaOrdem(estoque, ordem, origem.ulChaveOP);
}

// The month's report files, when its orders have reports.
HRESULT GravaRelatos(const CString& diretorio, uint16_t usMesAno, const OrdensMes& mes) {
  if (mes.apontamentos.empty()) return S_OK;
  const std::function<HRESULT()> arquivos[] = {
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoApontamento(), usMesAno, mes.apontamentos); },
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoOPRA(), usMesAno, mes.listas); },
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoApontamentoRecurso(), usMesAno, mes.recursos); },
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoMovtoApontamento(), usMesAno, mes.movimentos); },
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoLoteMovimento(), usMesAno, mes.lotes); },
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoRetornoIndExterna(), usMesAno, mes.retornos); },
      [&] { return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoNotaFiscal(), usMesAno, mes.notas); },
  };
  for (const auto& arquivo : arquivos)
    if (const HRESULT hr = arquivo(); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT GravaOrdens(const CString& diretorio, uint16_t usMesAno, uint32_t primeiroNumero, uint16_t usData,
                    EstoqueAntigo& estoque, const std::vector<OrdemAntiga>& ordens) {
  const CString textos =
      CPPNomesArquivos::MontaNomeArquivoPeriodo(diretorio + CPPNomesArquivos::PrefixoOPIE(), usMesAno);
  OrdensMes mes;
  for (const OrdemAntiga& ordem : ordens) {
    const uint32_t numero = primeiroNumero + static_cast<uint32_t>(mes.cabecalhos.size());
    OrdemV7 cabecalho = CabecalhoOrdem(ordem, mes, numero, usData);
    TextosOrdem textosOrdem;
    if (HRESULT hr = GravaTextosOrdem(textos, ordem, textosOrdem); FAILED(hr)) return hr;
    cabecalho.ulTextos[0] = textosOrdem.ulCor;
    ProcessosOrdem(ordem, cabecalho, textosOrdem, mes);
    if (HRESULT hr = RelataOrdem(estoque, ordem, cabecalho, usMesAno, mes); FAILED(hr)) return hr;
    mes.cabecalhos.push_back(cabecalho);
    mes.itens.push_back(ItemOrdem(ordem));
  }
  if (HRESULT hr = GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoOP(), usMesAno, mes.cabecalhos); FAILED(hr))
    return hr;
  if (HRESULT hr = GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoOPItem(), usMesAno, mes.itens); FAILED(hr))
    return hr;
  if (HRESULT hr = GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoOPProcesso(), usMesAno, mes.processos); FAILED(hr))
    return hr;
  if (HRESULT hr = GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoOPInsumo(), usMesAno, mes.insumos); FAILED(hr))
    return hr;
  if (HRESULT hr = GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoProcessoEtiqueta(), usMesAno, mes.etiquetas);
      FAILED(hr))
    return hr;
  if (HRESULT hr = GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoEtiquetaEmitida(), usMesAno, mes.emitidas);
      FAILED(hr))
    return hr;
  return GravaRelatos(diretorio, usMesAno, mes);
}

// The targets of the month at version 1, of the shirt in sizes M and G at branch 1, in today's
// layout but for the product-or-service byte, which version 2 brings; programmed as the month's
// orders of each size, produced as the production entries of the month posted.
HRESULT GravaMetas(const CString& diretorio, uint16_t mes, uint16_t usData, const EstoqueAntigo& estoque) {
  auto meta = [&](uint16_t usItemGrade, int64_t pretendida, int64_t programada) {
    PPRegistroMetaProducao r{};
    r.vQuantPretendida = Valor(pretendida * 10000);
    r.vQuantProgramada = Valor(programada * 10000);
    r.vQuantProduzida = Valor(estoque.Produzido(mes, usItemGrade));
    r.regPosicaoProdutoServico.lPonteiroProduto = kDemoCamiseta;
    r.regPosicaoProdutoServico.iPonteiroItemGrade1 = usItemGrade;
    r.ulPonteiroFilial = kDemoFilial;
    r.usMesAno = mes;
    r.ulPonteiroUsuario = kUsuarioGestor;
    r.usDataInclusao = static_cast<uint16_t>(usData - 10);
    return r;
  };
  return GravaPeriodo(diretorio, CPPNomesArquivos::PrefixoMetasProducao(), mes,
                      std::vector{meta(kDemoItemGradeM, 300, 120), meta(3, 200, 25)});
}

// Last month's concluded order was made in-house in five days; its started order sent 20 shirts out
// to be finished, which came back in the installation's month.
constexpr RelatoAntigo kRelatoInterno{kProducaoInterna, 40, 5};
constexpr RelatoAntigo kRelatoTerceirizado{0, 20, 32};

}  // namespace

HRESULT SemeiaAntiga(const char* empresa, uint16_t usData) {
  const CString dir = CPPNomesArquivos::GetDiretorioDados(empresa);
  if (dir.IsEmpty()) return PPErroHResult(kPPErroDiretorioEmpresa);
  const uint16_t mes = QVDataParaMesAno(usData);
  EstoqueAntigo estoque;
  const std::function<HRESULT()> passos[] = {
      [&] { return Esvazia(dir); },
      [&] { return GravaVersao(dir, usData); },
      [&] { return GravaMestre(dir, usData); },
      [&] { return GravaCalendario(empresa); },
      [&] { return GravaSecaoETipoRecurso(dir); },
      [&] { return GravaRecursos(dir); },
      [&] { return GravaProcessos(dir); },
      [&] { return GravaTiposOP(dir); },
      [&] { return GravaFluxo(dir); },
      [&] { return GravaOperacoes(dir); },
      [&] { return GravaFicha(dir, usData); },
      [&] { return estoque.Abre(empresa); },
      // Last month: a concluded order of size P, a started one of size M, one not started of size G;
      // this month: one for the sales order (120 in size M) and a complement in size G.
      [&] {
        return GravaOrdens(dir, static_cast<uint16_t>(mes - 1), 1, usData, estoque,
                           {{1, 50, 40, 0, 40, "Branca", &kRelatoInterno},
                            {kDemoItemGradeM, 2, 60, 0, 35, "Azul", &kRelatoTerceirizado},
                            {3, 1, 30, 0, 32, "Preta"}});
      },
      [&] {
        return GravaOrdens(dir, mes, 4, usData, estoque,
                           {{kDemoItemGradeM, 1, 120, kDemoPedido, 3, "Azul"}, {3, 1, 25, 0, 2, "Branca"}});
      },
      [&] { return GravaMetas(dir, mes, usData, estoque); },
  };
  for (const auto& passo : passos)
    if (const HRESULT hr = passo(); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT RetiraMovimentosAntiga(const char* empresa) {
  std::vector<MovimentoGravadoES> movimentos;
  const HRESULT hrLidos = LeMovimentosES(empresa, movimentos);
  if (hrLidos == kFamiliaSemDiretorio || movimentos.empty()) return S_OK;
  if (FAILED(hrLidos)) return hrLidos;
  EstoqueAntigo estoque;
  if (HRESULT hr = estoque.Abre(empresa); FAILED(hr)) return hr;
  for (const MovimentoGravadoES& gravado : movimentos) {
    const _REG_ES_MOVIMENTOPS movimento = gravado.regMovimento;
    if (HRESULT hr = estoque.RetiraOrigem(movimento); FAILED(hr)) return hr;
  }
  return S_OK;
}
