// The production-report importer: a 'P' line opens a report (the order, its process and operation,
// the period, the quantities, the supplementary information and a comment), each 'R' line adds a
// resource used and each 'I' line a stock entry. Unlike the collecting importers, a report is
// checked by the production-report rule (which values its entries and gives them their accounting
// entries) and saved through IQVPP_OP::GravaApontamento as soon as it is complete, while the file
// is still being read: the next 'P' line or the end of the run closes it. One bad report never
// blocks the others; a report saved stays saved when the run ends with errors, and its lines are
// then marked in the log's copy of the file so that the copy re-imports only the rest.
//
// Field numbers are the letter's index times 1000 plus the position: 'P' 1001-1014, 'R'
// 2001-2002, 'I' 3001-3012. A field that the layout does not place leaves its target as the
// cleared report has it; a field that cannot be read, or whose look-up fails, is logged at its line
// and the line goes on (the rule then refuses what is missing). An 'R' or 'I' line before any 'P'
// begins a report of its own (its first line is that line), which the rule refuses.
//
// Messages of the closing (the rule's code, the save's refusal) go to the report's first line. A
// report that holds a value the file never gave is neither checked nor saved: a date or time logged
// as invalid (a converter would save it clamped), or quantities read without their decimals because
// the order's product could not be read. It is dropped as a refused one and its lines stay
// unmarked, so that the user corrects them. A report whose order could not be read is checked, so
// that the rule names what it lacks (an order that is none), but never saved: its quantities, too,
// were read without the product's decimals.
//
// One import per object, on the host's thread.
#pragma once

#include <cstdint>

#include "model/CPPDadosOPProcessoApontamento.h"
#include "rules/CPPTrataDadosApontamento.h"
#include "rules/PPMensagensRegras.h"
#include "rules/importacao/CPPImportacaoV3.h"

class CPPImportacaoApontamento : public CPPTrataDadosApontamento, public CPPImportacaoV3 {
 public:
  static constexpr char kLetraApontamento = 'P';
  static constexpr char kLetraRecurso = 'R';
  static constexpr char kLetraMovimento = 'I';

  // The layout's field numbers.
  enum Campo : WORD {
    // 'P': the report's header.
    kCampoOP = 1001,
    kCampoProcesso = 1002,
    kCampoOperacao = 1003,
    kCampoDataInicio = 1004,
    kCampoHoraInicio = 1005,
    kCampoDataFim = 1006,
    kCampoHoraFim = 1007,
    kCampoQuantidadeBruta = 1008,
    kCampoQuantidadeTara = 1009,
    kCampoQuantidadeApontada = 1010,
    kCampoInfSuplementar1 = 1011,  // 1012, 1013: information 2 and 3
    kCampoComentario = 1014,
    // 'R': a resource used.
    kCampoRecurso = 2001,
    kCampoDesconsiderarTempos = 2002,
    // 'I': a stock entry.
    kCampoProduto = 3001,
    kCampoItemGrade1 = 3002,  // 3003, 3004: items of grades 2 and 3
    kCampoNumeroLote = 3005,
    kCampoDataFabricacao = 3006,
    kCampoDataValidade = 3007,
    kCampoNumeroDias = 3008,
    kCampoQuantidade = 3009,
    kCampoValorUnitario = 3010,
    kCampoLocal = 3011,
    kCampoTipoProducao = 3012,
  };

  // Catalogue messages of module PP that this importer writes besides the framework's; those that
  // the rules report as well take their names in PPMensagensRegras.h.
  static constexpr WORD kMsgProdutoNaoInformado = PPMensagensRegras::kProdutoNaoInformado;
  static constexpr WORD kMsgProdutoIlegivel = PPMensagensRegras::kProdutoNaoLido;
  static constexpr WORD kMsgProdutoSemGrade1 = PPMensagensRegras::kSemGrade1;  // 13, 14: grades 2 and 3
  static constexpr WORD kMsgItemGradeNaoEncontrado = PPMensagensRegras::kItemGradeOuRequisitanteNaoLido;
  static constexpr WORD kMsgLocalObrigatorio = PPMensagensRegras::kLocalNaoInformado;
  static constexpr WORD kMsgItemGradeAnteriorVazio = 45;
  static constexpr WORD kMsgProcessoObrigatorio = PPMensagensRegras::kProcessoObrigatorio;
  static constexpr WORD kMsgRecursoObrigatorio = 555;
  static constexpr WORD kMsgTipoProducaoInvalido = PPMensagensRegras::kTipoProducaoInvalido;
  static constexpr WORD kMsgApontamentoRecusado1592 = 722;
  static constexpr WORD kMsgApontamentoRecusado1596 = 723;
  static constexpr WORD kMsgApontamentoRecusado1604 = 733;
  static constexpr WORD kMsgOperacaoObrigatoria = PPMensagensRegras::kOperacaoObrigatoria;
  static constexpr WORD kMsgOPIlegivel = 1056;

  CPPImportacaoApontamento();
  ~CPPImportacaoApontamento() override;

  // Slot 25: the rule side's Inicializa, which ends in OnInicializa and so binds the framework.
  void InicializaImportacao(CString empresa, WORD usuario, long sessao) override;
  // Slot 28: 'P' closes the pending report and opens one, 'R' and 'I' add to it; every other
  // letter is ignored.
  void TrataLinha() override;
  // Slot 29: the report cleared, none pending.
  void IniciaRegistro() override;
  // Slot 30: the pending report checked and saved (see the top); nothing when none is pending.
  void FinalizaRegistro() override;
  // Slot 31: nothing is left to save at the end, each report was saved when it closed.
  void GravaRegistros() override {}

 protected:
  // The rule side's last step of Inicializa: title "Importação de Apontamentos", function "APP",
  // the report cleared, accumulation on, and the framework bound to the same session.
  void OnInicializa() override;

  // The report being read.
  CPPDadosOPProcessoApontamento apontamentoAtual;
  // A value of the report was logged that it cannot be saved with (see the top).
  bool bDescartaApontamento = false;
  // The order of the report could not be read (see the top).
  bool bOPIlegivel = false;

 private:
  void TrataLinhaApontamento();
  void TrataLinhaRecurso();
  void TrataLinhaMovimento();
  // A date or time of the report through its converter; one logged as invalid drops the report.
  WORD DataDoApontamento(const CString& texto, WORD campo);
  WORD HoraDoApontamento(const CString& texto, WORD campo);
  // The rule's refusal at the report's first line: its code, or the HRESULT of the read that
  // failed when it carries no code.
  void RegistraRecusa(const PPMensagemErro& erro);
  // The catalogue message for a refusal of GravaApontamento, by the low 16 bits of its HRESULT.
  static WORD MensagemRecusaGravacao(int32_t hr);
};
