// The base of every business-rule class: a client of the servers in its own right (its own
// session, hub, readers and caches) that says whether a data object may be saved and, when not,
// names the failed check in a PPMensagemErro (a message number of the module's catalogue, the
// failing field or list position, and the HRESULT of a failed server call).
//
// A client initialises the rule with the session, fills a data object and calls TrataGravacao
// before it saves the record through the entity's server. TrataGravacao starts from a clean error
// state, sets the operation kind from the object (AtualizaTipoOperacao) and runs the entity's
// checks (Consistir). The first failure ends the checks unless the rule accumulates (the importers
// switch that on): then each failure goes to the accumulated list and checking goes on.
//
// The checks shared by the entity rules (Verifica...) answer true when they pass; on failure they
// set fields of the current error (those not named keep their value) and answer false. A hub
// getter that gives null is the failure of its check, with GetHR() as the HRESULT.
#pragma once

#include <cstdint>
#include <cstring>

#include "access/CPPBufferDados.h"
#include "platform/mfc/CMapStringToPtr.h"

// What a failed read or server call records besides its HRESULT (0: the field is left as it is).
struct PPFalhaConsulta {
  int32_t lCodigo = 0;
  uint16_t usItem = 0;
  uint16_t usContexto = 0;
};

class CPPTrataDados : public CPPBufferDados {
 public:
  enum PPTipoOperacaoDados : int32_t { TipoInclusao = 0, TipoAlteracao = 1 };

  // Where a failure comes from (the error record's usExtra), one number for each reader or server.
  static constexpr uint16_t kContextoFilial = 8;
  static constexpr uint16_t kContextoBaseSistema = 24;  // a product, service, grid item or unit
  static constexpr uint16_t kContextoMestre = 1701;     // the master settings; saving through this base
  static constexpr uint16_t kContextoProcesso = 1703;
  static constexpr uint16_t kContextoOperacaoProducao = 1705;
  static constexpr uint16_t kContextoFichaTecnica = 1707;
  static constexpr uint16_t kContextoRecurso = 1711;
  static constexpr uint16_t kContextoPlanoManutencao = 1712;
  static constexpr uint16_t kContextoProjeto = 1714;
  static constexpr uint16_t kContextoMetas = 1716;
  static constexpr uint16_t kContextoTipoRecurso = 1717;

  CPPTrataDados() = default;
  // Virtual (through CPPInicializa): a rule deleted through a pointer to its base is destroyed
  // whole.
  ~CPPTrataDados() override = default;

  // The validation frame: false with code 6 when the object was never initialised (Consistir is
  // not called); else the entity's checks, the current error copied into erro on failure.
  virtual bool TrataGravacao(TQVBaseParaDados* dados, PPMensagemErro& erro);
  // Removal is never allowed by a rule: false, erro untouched.
  virtual bool TrataExclusao(TQVBaseParaDados* dados, PPMensagemErro& erro);
  // Saving through the rule: refused here (0x800406CA, context 1701); the rules that save
  // override it.
  virtual bool Gravar(TQVBaseParaDados* dados, uint32_t* ponteiro, PPMensagemErro& erro);

  // The items of the first grade of the product whose item the position leaves at 0, read
  // through the base system's grade server; 0 with an empty list and grade 0 when the position
  // gives every item. The HRESULT of the first failure, else of the last call.
  int32_t CarregarListaGrades(_REG_POSICAO_PRODUTOPS posicao, T_Lista<CPPDadosGradeProduto>& lista, uint16_t& grade);

 protected:
  // TipoInclusao when the object's key or record pointer is 0, else TipoAlteracao.
  virtual void AtualizaTipoOperacao(TQVBaseParaDados* dados) = 0;
  virtual bool Consistir(TQVBaseParaDados* dados) = 0;

  PPTipoOperacaoDados GetTipoOperacao() const { return tipoOperacao_; }
  void SetTipoOperacao(PPTipoOperacaoDados tipo) { tipoOperacao_ = tipo; }
  bool GetAcumularMsgErros() const { return acumular_; }
  void SetAcumularMsgErros(bool acumular) { acumular_ = acumular; }

  // With accumulation on: the current error appended to the accumulated list and zeroed, true.
  // Off: false, the current error kept.
  bool AdicionaAcumuladoMsgErro();

  // The current error's fields; a check sets those it names and leaves the others as they are.
  void DefineErro(int32_t lCodigo) { UltimoErro().lCodigo = lCodigo; }
  void DefineErro(int32_t lCodigo, uint16_t usItem) {
    UltimoErro().lCodigo = lCodigo;
    UltimoErro().usCampo = usItem;
  }

  // The row checks that screens call answer in the caller's record: a failed check's code and
  // item set there, false.
  static bool FalhaEm(PPMensagemErro& erro, int32_t lCodigo, uint16_t usItem);
  // A failed read or server call as an error: its HRESULT in the record, with the code, item and
  // context that `falha` names.
  static void AnotaFalha(PPMensagemErro& erro, int32_t hr, const PPFalhaConsulta& falha);
  // A read's HRESULT: true when it succeeded, else AnotaFalha and false; in the caller's record,
  // or (Lido) in the current error.
  static bool LidoEm(PPMensagemErro& erro, int32_t hr, const PPFalhaConsulta& falha = {});
  bool Lido(int32_t hr, const PPFalhaConsulta& falha = {});

  // A record zeroed whole, padding included, before a reader or a server fills it.
  template <class Registro>
  static void Zera(Registro* registro) {
    std::memset(static_cast<void*>(registro), 0, sizeof(Registro));
  }

  // The shared checks.
  bool VerificaProduto(_REG_POSICAO_PRODUTOPS posicao, _REG_PRODUTOLITEPS& produto);
  bool VerificaProduto(_REG_POSICAO_PRODUTOPS posicao, CPPDadosProduto& produto);
  bool VerificaServico(_REG_POSICAO_PRODUTOPS posicao, CPPDadosServico& servico);
  bool VerificaItemGrade(uint16_t grade, uint16_t item);
  bool VerificaRequisitante(uint16_t requisitante, tagREG_REQUERENTEPS& registro);
  bool VerificaUsuario(uint16_t usuario, REGUSU_PS& registro);
  bool VerificaAtivoInativo(uint8_t cAtivo);
  bool VerificaSimNao(uint8_t cValor);
  bool VerificaTipoOP(int32_t ponteiro, CPPDadosTipoOP& tipoOP);
  bool VerificaFluxo(int32_t ponteiro, CPPDadosFluxo& fluxo);
  bool VerificaProcesso(int32_t ponteiro, CPPDadosProcesso& processo);
  bool VerificaRecurso(int32_t ponteiro, CPPDadosRecurso& recurso, bool aceitaInativo);
  bool VerificaPlanoManutencao(int32_t ponteiro, CPPDadosPlanoManutencao& plano);
  bool VerificaColecao(int32_t ponteiro, CPPDadosColecao& colecao);
  bool VerificaLocalES(int32_t ponteiro, CPPDadosLocalES& local);
  bool VerificaLoteES(int32_t ponteiro, _REG_ES_LOTEPS& lote);
  bool VerificaVolumeES(int32_t ponteiro, _REG_ES_VOLUMEPS& volume);
  // The master settings; code 600 when they cannot be read (the HRESULT is not kept).
  bool GetDadosMestre(CPPDadosMestre& mestre);
  // A code already in the map: code 2 and true; else stored with its value, false.
  bool EhCodigoRepetido(CMapStringToPtr* mapa, const CString& codigo, int32_t valor);

 private:
  // An inactive record refused with lCodigo for a new record only, so that an existing record that
  // refers to it can still change.
  bool AceitoNaInclusao(bool inativo, int32_t lCodigo);
  template <class Registro>
  bool LeDoMovimento(HRESULT (IQVES_Movimento::*le)(int32_t, Registro*), int32_t ponteiro, Registro& registro);

  PPTipoOperacaoDados tipoOperacao_ = TipoInclusao;
  bool acumular_ = false;
};
