// The maintenance orders: preventive orders that execute a maintenance plan and corrective ones,
// with their dates, closing counter, texts and the components (parts and services) they need,
// which are requested from stock through internal requisitions of the base system. The handler of
// QVPP_GestaoManutencao.
//
// Orders live in monthly period files: "PPMN" (headers, 80 bytes; the key is the record number and
// the month), "PPMC" (components, 80 bytes, consecutive per order in the month of emission) and the
// text files "PPML" (complements), "PPMD" (descriptions) and "PPCC" (component complements).
// Records are never deleted: Remove cancels (situation 16) and the searches skip the removed mark.
//
// Writers hold lock 13 from before the first read to after the last write, so that two processes
// appending in one month get distinct records. A save that fails half-way leaves what it appended
// unreferenced; the header is written last. Requisition steps already done are not undone when a
// later step fails.
//
// Concluding an order sets its plan's last maintenance through the plan handler, under lock 12
// within the order's operation (PPGuardaArquivoManutencao: a put-back restores only the date and
// counter that it wrote), without failing the save; an order without plan touches no plan. Removed and cancelled
// orders count in VerificaUsoRecursoPlano and in BuscaPonteirosPeriodoRecurso.
//
// Inicializa reads the settings' open period and the session user's record in every case; only
// through COM does the frame's master-settings handler check and upgrade the data version first.
//
// One thread at a time, as every handler.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/com/bstr.h"
#include "rules/CPPTrataDadosGeral.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoOPApontamento.h"
#include "server/idl/VarmoRecursos.h"

// The maintenance orders' lock.
constexpr int kPPMarcaGestaoManutencao = 13;

// Messages of the orders (1586-1588 and 1590 are the frame's).
constexpr uint32_t kPPErroManutencaoConcluida = 1592;
constexpr uint32_t kPPErroComponenteAtendido = 1595;

// Situations of an order (cSituacao, a bit each so that the filter can combine them).
constexpr uint8_t kPPManutencaoAguardandoComponente = 1;
constexpr uint8_t kPPManutencaoNaoIniciada = 2;
constexpr uint8_t kPPManutencaoIniciada = 4;
constexpr uint8_t kPPManutencaoConcluida = 8;
constexpr uint8_t kPPManutencaoCancelada = 16;

#pragma pack(push, 1)
struct PPDiscoManutencao {
  uint32_t ulComplemento;  // offset in PPML
  uint32_t ulDescricao;    // offset in PPMD
  uint32_t ulRecurso;
  uint32_t ulPlano;
  uint32_t ulRequisitante;
  uint32_t ulPrimeiroComponente;  // record in PPMC of the emission month
  uint16_t usHoraEmissao;
  uint16_t usHoraInicio;
  uint16_t usHoraFim;
  uint16_t usDataEmissao;
  uint16_t usDataInicio;
  uint16_t usDataFim;
  uint16_t usQtdComponentes;
  uint16_t usUsuarioGravacao;
  uint16_t usUsuarioEmissao;
  uint8_t cTipoManutencao;
  uint8_t cSituacao;
  uint8_t cExcluido;
  uint8_t cZero[19];
  CY vContadorEncerramento;
  CY vTempoPrevisto;
};
static_assert(sizeof(PPDiscoManutencao) == 80);
static_assert(offsetof(PPDiscoManutencao, usHoraEmissao) == 24);
static_assert(offsetof(PPDiscoManutencao, cTipoManutencao) == 42);
static_assert(offsetof(PPDiscoManutencao, vContadorEncerramento) == 64);

struct PPDiscoManutencaoComponente {
  CY vQtdRequisitada;
  CY vQtdConsumida;
  uint32_t ulComplemento;  // offset in PPCC
  uint32_t ulChaveRequisicao;
  _REG_POSICAO_PRODUTOPS regProdutoServico;  // product or service with its grid positions
  uint16_t usIdxRequisicao;
  char cTipoProdutoServico;  // 'P' product, 'S' service
  uint8_t cTipoRI;
  uint8_t cZero[42];
};
static_assert(sizeof(PPDiscoManutencaoComponente) == 80);
static_assert(offsetof(PPDiscoManutencaoComponente, ulComplemento) == 16);
static_assert(offsetof(PPDiscoManutencaoComponente, regProdutoServico) == 24);
static_assert(offsetof(PPDiscoManutencaoComponente, cTipoProdutoServico) == 36);
#pragma pack(pop)

class CPPServidorGestaoManutencao : public CPPServidorCadastroFiltro<_REG_PP_FILTRO_GESTAO_MANUTENCAOPS> {
 public:
  CPPServidorGestaoManutencao();

  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint8_t chamadaCOM);
  HRESULT Finaliza();
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS);
  HRESULT BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal, _REG_VARMO_PONTEIROS_ULONGPS* pRegPS);
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS regDisponibilidade,
                                       _REG_VARMO_PONTEIROS_ULONGPS* pRegPS);
  // Stops at the first failure; the records before stay filled (their arrays the caller's).
  HRESULT LePonteiros(int32_t lQtd, uint32_t* plPntrs, _REG_PP_MANUTENCAOPS* pRegPS, uint16_t usTipoLeitura);
  // bMarca: take lock 13 (COM calls do).
  HRESULT Grava(uint32_t lPntrIn, _REG_PP_MANUTENCAOPS RegPS, uint32_t* plPntrOut, bool bMarca = true);
  HRESULT Remove(uint32_t lPntrIn);
  HRESULT Existe(BSTR bsChave, uint32_t* plPntr);
  // Whether a maintenance order of any month names the pointer: as its resource when cRecurso is
  // set, else as its plan.
  HRESULT VerificaUsoRecursoPlano(int32_t lPonteiro, uint8_t cRecurso, uint8_t* pcUsado);
  HRESULT ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve, uint16_t* iNivelGradeEmUso);

 protected:
  HRESULT InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) override;
  void FinalizaMembros() override;

 private:
  // The settings (the open period of BuscaPonteiros) and the session user's record (its branches).
  HRESULT LeConfiguracao(const _REG_VARMO_INICIALIZAPS& regPS);
  CString CaminhoMes(const char* prefixo, uint16_t usMesAno) const;
  // A text of a text file of the month into a COM field, cut to fit.
  template <size_t N>
  HRESULT LeTexto(const char* prefixo, uint16_t usMesAno, uint32_t ulTexto, char (&campo)[N]) const;
  bool ExisteMes(uint16_t usMesAno) const;
  // Every header of the months usMesInicial..usMesFinal whose file exists, with its key.
  template <class Visita>
  HRESULT PercorreMeses(uint16_t usMesInicial, uint16_t usMesFinal, Visita visita);
  HRESULT LeCabecalho(uint32_t ulChave, PPDiscoManutencao* disco);
  HRESULT LeComponentes(const PPDiscoManutencao& disco, std::vector<PPDiscoManutencaoComponente>* componentes);
  uint8_t Situacao(const PPDiscoManutencao& disco);
  bool PassaFiltroManutencao(uint32_t ulChave, const PPDiscoManutencao& disco);
  HRESULT LeManutencao(uint32_t ulChave, uint16_t usTipoLeitura, _REG_PP_MANUTENCAOPS* pRegPS);
  HRESULT GravaMarcado(uint32_t lPntrIn, const _REG_PP_MANUTENCAOPS& RegPS, uint32_t* plPntrOut);
  HRESULT VerificaAtendidos(const std::vector<PPDiscoManutencaoComponente>& gravados,
                            const _REG_PP_MANUTENCAOPS& RegPS);
  HRESULT CancelaRetirados(const std::vector<PPDiscoManutencaoComponente>& gravados,
                           const _REG_PP_MANUTENCAOPS& RegPS);
  HRESULT GravaComponentes(uint32_t ulChave, const _REG_PP_MANUTENCAOPS& RegPS, PPDiscoManutencao& disco);
  // A requisition item of a new component; a product's item also gets its stock unit and its
  // composition for the quantity (freed by the caller), read through the product server.
  HRESULT MontaItemRequisicao(const PPDiscoManutencaoComponente& componente, _REG_ITEMREQUISICAOINTERNAPS& item);
  HRESULT RequisitaComponentes(uint32_t ulChave, const PPDiscoManutencao& disco,
                               std::vector<PPDiscoManutencaoComponente>& componentes);
  HRESULT Cancela(const PPDiscoManutencao& disco);
  void Conclui(const PPDiscoManutencao& disco);
  // The requisition of a key, read once per call of the caller's cache.
  HRESULT LeRequisicao(uint32_t ulChave, _REG_REQUISICAOINTERNAPS* requisicao);

  _REG_VARMO_MESTRE m_regMestre{};
  _REG_DF_PERMISSOES_USUARIOPS m_regUsuario{};
  CPPServidorRecursos m_recursos;
  CPPServidorManutencao m_planos;
  // A client of the family's servers as every rule object is: the requisition, product and
  // requester servers, and the requisitions' reader.
  CPPTrataDadosGeral m_hub;
  static_assert(std::is_base_of_v<CPPTrataDados, CPPTrataDadosGeral> &&
                std::is_base_of_v<CPPBufferDados, CPPTrataDados>);
};

// The seam of the resources and plans handlers: whether an order names the resource.
HRESULT PPVerificaUsoRecursoManutencao(const _REG_VARMO_INICIALIZAPS& regPS, int32_t lPonteiroRecurso,
                                       uint8_t* pcUsado);
