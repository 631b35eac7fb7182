// The technical sheets: for one product (with its grade items), collection, process flow and
// branch, what each process of the flow costs, how long it takes, what it consumes, and its
// reporting tolerances, labels, images and detail text. Ten files of the company's data
// directory ("PPFTCABE.DAT" and its children), lock 9.
//
// CPPServidorFichaTecnica.cpp keeps the storage (writing, reading, the key search, removal);
// CPPServidorFichaTecnicaComposicao.cpp composes the sheet in force for a product from its stored
// layers, explodes it down to the bought inputs and answers the other handlers' questions (the
// flows of a product, the use of a collection or a flow, the use of a product).
//
// An operation given an open file set reads through it; otherwise it opens its own for reading
// and closes it at its end. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/family/base/RegistrosCadastros.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"

class CPPServidorFichaTecnica : public CPPServidorCadastroFiltro<_REG_VARMO_FILTROPS> {
 public:
  CPPServidorFichaTecnica();

  // ---- Storage ----------------------------------------------------------------------------------
  HRESULT Grava(int32_t lPntrIn, _REG_VARMO_FICHA_TECNICAPS RegPS, int32_t* plPntrOut);
  HRESULT GravaImagens(int32_t lPntrIn, _REG_VARMO_FICHA_TECNICAPS RegPS);
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS);
  HRESULT LePonteiros(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                      CPPArquivosFichaTecnica* arquivos = nullptr);
  HRESULT Existe(_REG_VARMO_KEY_FICHA_TECNICAPS RegPS, int32_t* plPntr, CPPArquivosFichaTecnica* arquivos = nullptr,
                 uint8_t bAceitaSemColecao = 0);
  HRESULT Remove(int32_t lPntr);

  // ---- Composition and the other handlers' questions ----------------------------------------------
  HRESULT BuscaFichaProduto(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS, _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                            CPPArquivosFichaTecnica* arquivos = nullptr);
  HRESULT SugerirFichaTecnica(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS, _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                              CPPArquivosFichaTecnica* arquivos = nullptr);
  // The flows that the key's product has sheets for (task-allocated list of flow pointers).
  HRESULT BuscaFluxosProduto(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS, _REG_VARMO_PONTEIROSPS* pFluxos);
  // *pbUsado = 1 when a sheet names the filter's non-zero flow or collection.
  HRESULT FichaUsaColecaoOuFluxo(_REG_VARMO_FILTROPS filtro, uint8_t* pbUsado);
  HRESULT ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve, uint16_t* iNivelGradeEmUso);
  // A production-forecast calculator of this handler's session, built for the call
  // (CPPCalculoPrevisaoProducao.cpp).
  HRESULT CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS regIn, _REG_PP_PREV_PRODUCAO_OUTPS* pregOut);
  // The headers only, without processes.
  HRESULT LePonteirosSomenteCabecalho(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                                      CPPArquivosFichaTecnica* arquivos = nullptr);
  // The two exact steps of an input's quantity with break, which the sheets' composition and the
  // technical-sheet report share, each rounded half away from zero to four decimals; a result past
  // the four-decimal field is 0x8004042A, and on any failure the output is left as it was.
  // First the input's own break (hundredths of a percent): quantity / (1 - break); a break of
  // 100 % or more is 1587.
  static HRESULT QuantidadeComQuebra(CY vQuantidade, uint32_t ulQuebra, CY* pComQuebra);
  // Then the factor of a process's inputs under the master settings' loss rule (`cTipoPerdaInsumo`:
  // 1 takes off the breaks of the processes before, 2 raises by those from this one on), from the
  // process's two break chains. A chain that would negate the quantities (rule 1 over 100 %) or
  // divide by zero (rule 2 from 100 %) is 1587; rule 1 at exactly 100 % gives 0.
  struct FatorPerda {
    int64_t multiplicador;
    int64_t divisor;
    HRESULT Aplica(CY* pQuantidade) const;
  };
  static HRESULT FatorPerdaInsumo(uint8_t cTipoPerdaInsumo, uint32_t ulDiminui, uint32_t ulAtende, FatorPerda* pFator);
  // An exploded child's quantity from its parent's: their product or, for packaging over it, their
  // quotient (the child's quantity must not be 0), exact and rounded half away from zero to `casas`
  // decimals (0 to 4). False, `resultado` untouched, when it passes the four-decimal field.
  static bool QuantidadeFilho(CY pai, CY filho, bool bDivide, int casas, CY& resultado);

 private:
  // ---- storage: private declarations ----
 protected:
  HRESULT LeMestre(const CPPServidorMestrePP& mestre) override;
  HRESULT InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS, uint8_t chamadaCOM) override;
  void FinalizaMembros() override;
  bool PassaFiltro(uint32_t ulPntr, const PPRegistroDisco& disco) override;

 private:
  // The sheets' files for a read: the caller's open set, or a set of the handler's session opened
  // for reading ('L') by Abre and closed when the object goes.
  class LeituraFicha {
   public:
    LeituraFicha(const CPPServidorFichaTecnica& servidor, CPPArquivosFichaTecnica* arquivos);
    HRESULT Abre();
    CPPArquivosFichaTecnica& Arquivos() { return *m_pArquivos; }

   private:
    const CPPServidorFichaTecnica& m_servidor;
    std::unique_ptr<CPPArquivosFichaTecnica> m_proprio;
    CPPArquivosFichaTecnica* m_pArquivos;
  };

  // The header filter: not removed, a branch the session's user may see, then the filter's fields.
  bool PassaFiltroCabecalho(const PPDiscoFichaCabecalho& cabecalho) const;
  // The header's fields into a zeroed COM record, without processes (pregProcessos null).
  static void ConverteCabecalho(uint32_t ulPntr, const PPDiscoFichaCabecalho& disco,
                                _REG_VARMO_FICHA_TECNICAPS* pRegPS);

  void GravaHistorico(char cOperacao, const PPDiscoFichaCabecalho& cabecalho);
  HRESULT GravaProcessos(CPPArquivosFichaTecnica& arquivos, const _REG_VARMO_FICHA_TECNICAPS& regPS,
                         uint32_t* pulPrimeiro);
  HRESULT GravaProcesso(CPPArquivosFichaTecnica& arquivos, const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo,
                        PPDiscoFichaProcesso* disco);
  HRESULT GravaImagensProcesso(CPPArquivosFichaTecnica& arquivos, const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo,
                               PPDiscoFichaProcesso* disco);
  HRESULT LeFicha(CPPArquivosFichaTecnica& arquivos, uint32_t ulPntr, _REG_VARMO_FICHA_TECNICAPS* pRegPS);
  HRESULT LeProcessosFluxo(CPPArquivosFichaTecnica& arquivos, const PPDiscoFichaCabecalho& cabecalho,
                           _REG_VARMO_FICHA_TECNICAPS* pRegPS);
  HRESULT LeProcessoGravado(CPPArquivosFichaTecnica& arquivos, const PPDiscoFichaProcesso& disco,
                            _REG_VARMO_PROCESSO_FICHA_TECNICAPS* pProcesso);

  _REG_DF_PERMISSOES_USUARIOPS m_regUsuario{};
  // ---- end of storage ----

  // ---- composition: private declarations ----
  friend class FichaTecnicaComposicaoTest;
  friend class FichaTecnicaBench;

  // A process of the sheet being composed; its arrays live in the vectors until the conversion.
  struct ProcessoComposto {
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS processo{};
    std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS> produtos;
    std::vector<_REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS> tolerancias;
    std::vector<_REG_PP_IMAGEM_FICHA_TECNICAPS> imagens;
    std::vector<_REG_PP_ETIQUETA_FICHA_TECNICAPS> etiquetas;
  };
  using FichaComposta = std::vector<ProcessoComposto>;
  // The product positions already met on the path from a top-level input down to the current one.
  using CaminhoExplosao = std::vector<_REG_POSICAO_PRODUTOPS>;

  // Merges one stored layer (read by LePonteiros) into the composition; usItemProximo is the next
  // layer's grade item that the inputs' grade lines are matched against (0: none, or no switch).
  static HRESULT MesclaCamada(const _REG_VARMO_FICHA_TECNICAPS& camada, bool bMultiGrades, uint16_t usItemProximo,
                              FichaComposta* ficha);
  static HRESULT MesclaProduto(const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& produto, ProcessoComposto* composto);
  // The two break chains of every process, then the loss rule over the inputs.
  static HRESULT AplicaPerdas(uint8_t cTipoPerdaInsumo, FichaComposta* ficha);
  // Into the COM record, every array from the task allocator (freed again when one fails).
  static HRESULT Converte(const FichaComposta& ficha, _REG_VARMO_FICHA_TECNICAPS* pRegPS);

  // The sheet of the key composed, its losses applied and, when the key asks, exploded.
  HRESULT BuscaComposta(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, CPPArquivosFichaTecnica& arquivos,
                        FichaComposta* ficha, uint8_t* pcCasasDecimais);
  // BuscaComposta with the flow and branch of the most specific sheet of the key's own branch when
  // the key lacks either (*pChave receives the key used); *pbAchou false when no sheet stands for
  // the key.
  HRESULT SugereComposta(_REG_VARMO_KEY_FICHA_TECNICAPS* pChave, CPPArquivosFichaTecnica& arquivos,
                         FichaComposta* ficha, uint8_t* pcCasasDecimais, bool* pbAchou);
  // The key's fields and the composed processes into the caller's record.
  static HRESULT Entrega(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, const FichaComposta& ficha,
                         uint8_t cCasasDecimais, _REG_VARMO_FICHA_TECNICAPS* pRegPS);
  HRESULT ComporCamadas(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, CPPArquivosFichaTecnica& arquivos,
                        FichaComposta* ficha, uint8_t* pcCasasDecimais);
  HRESULT LeMultiGrades(CPPArquivosFichaTecnica& arquivos, int32_t lPonteiroFluxo, bool* pbMultiGrades);
  HRESULT Explode(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, CPPArquivosFichaTecnica& arquivos,
                  const FichaComposta& composta, FichaComposta* resultado);
  HRESULT ExpandeInsumo(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, CPPArquivosFichaTecnica& arquivos,
                        const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& insumo, CY vQtd, CY vQtdQuebra, size_t iProcesso,
                        CaminhoExplosao caminho, FichaComposta* resultado);
  // SugerirFichaTecnica's scan of the headers: flow and branch of the candidate with most grade items set.
  HRESULT EscolheFicha(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, CPPArquivosFichaTecnica& arquivos,
                       int32_t* plFluxo, uint16_t* pusFilial);
  // Calls `visita` with each header from record 1 while it answers true.
  template <class Visita>
  static HRESULT PercorreCabecalhos(CPPArquivosFichaTecnica& arquivos, Visita visita);
  // ---- end of composition ----
};
