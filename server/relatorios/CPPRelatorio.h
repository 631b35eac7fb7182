// The base of every report of the module. A report object lives for one call of IQVPP_Relatorios:
// the handler builds it, Prepara sets it up with the caller's session and three texts, Executa runs
// it once with the call's filter object, and it is destroyed. The base owns the report builder:
// it opens it with the report's identity, lets the report read its data and add its lines (or
// runs the generic line loop over them), writes every line column by column through the report's
// writers, adds the filter summary, has the builder generate and closes it.
//
// A report declares its columns once, in a table of PPColunaRelatorio (code, width, kind, what the
// column needs read, and the text): EscreveColunaTabela writes one from it, and Necessidades tells
// the build which reads the chosen columns need. What a chosen column prints never depends on which
// other columns are chosen.
//
// Executa answers 0 when the builder generated the report, 99 when the report has no line (no
// GeraRelatorio, no file), or the first failure: the builder's opening result, a negative result of
// the build, of the line loop or of the filter summary (those leave the builder open until the
// report is destroyed), or GeraRelatorio's non-zero result, returned after closing.
//
// One report object per call, on the caller's thread; report objects share only the data files.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "access/CPPBufferDados.h"
#include "access/CPPProdutoServico.h"
#include "access/CPPServidores.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosTipoOP.h"
#include "platform/com/taskmem.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/family/kelmar/CConexaoFilial.h"
#include "platform/family/kelmar/CConexaoPlanoGerencial.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPDatas.h"
#include "server/cadastros/CPPServidorColecao.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorMotivoRefugo.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/op/CPPServidorOP.h"

class TQVBaseParaDados;

// The texts that the reports' column tables share, for a report `r` that answers QuatroDigitos()
// and, for the quantities, GetProduto() (the product whose decimals its quantities print with).
template <class Relatorio>
CString PPDataRelatorio(const Relatorio& r, uint16_t usData) {
  return PPFormataData(usData, r.QuatroDigitos());
}
// A date of the row; empty for no date (day 0).
template <class Relatorio>
CString PPDataOuVazio(const Relatorio& r, uint16_t usData) {
  return usData ? PPFormataData(usData, r.QuatroDigitos()) : CString();
}
template <class Relatorio>
CString PPQuantidadeProduto(const Relatorio& r, CY valor) {
  return QVFormataValorDecimais(valor, r.GetProduto().GetCasasDecimais());
}
template <class Relatorio>
CString PPQuantidadeProduto(const Relatorio& r, const CQVCurrencyEx& valor) {
  return PPQuantidadeProduto(r, valor.GetCY());
}
template <class Relatorio>
CString PPQuantidadeProduto(const Relatorio& r, int64_t valor) {
  CY cy;
  cy.int64 = valor;
  return PPQuantidadeProduto(r, cy);
}

// A report that wrote no line.
constexpr int32_t kPPRelatorioSemLinhas = 99;

// One column of a report's table. `leituras` holds the bits of the reads that the column's text
// needs (each report numbers its own); `texto` builds the text from the report's current row.
template <class Relatorio>
struct PPColunaRelatorio {
  uint16_t usCodigo;
  uint16_t usLargura;
  uint8_t cTipo;
  uint32_t leituras;
  CString (*texto)(const Relatorio&);
};

class CPPRelatorio : public CPPServidores {
 public:
  CPPRelatorio();
  ~CPPRelatorio() override;
  CPPRelatorio(const CPPRelatorio&) = delete;
  CPPRelatorio& operator=(const CPPRelatorio&) = delete;

  // Slot 4: the report's three-letter code.
  virtual CString GetCodigoRelatorio() = 0;
  // Slot 5: reads the data and adds lines, or prepares the loop; negative: a failure.
  virtual int32_t Monta() = 0;
  // Slot 6: whether EscreveCampoExtra (rather than EscreveCampo) writes the column.
  virtual bool EhCampoExtra(uint16_t usCodigo) = 0;
  // Slot 7: one column of the current main line.
  virtual int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) = 0;
  // Slot 8: a column that slot 6 accepted, and every column of a subordinate line.
  virtual int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) = 0;
  // Slot 9: appends a column's text to the open line and, while the first line is written,
  // declares the column.
  virtual void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) = 0;
  // Slot 10: the lines of the generic loop.
  virtual int32_t GetQtdeLinhas() { return 0; }
  // Slot 11: whether line `lLinha` is a subordinate line of the current main line.
  virtual bool TemLinhaSubordinada(int32_t) { return false; }
  // Slot 12: before the generic loop.
  virtual void AntesDasLinhas() {}
  // Slot 13: the generic line loop; 0, or the first negative result of a column writer.
  virtual int32_t MontaLinhas();
  // Slot 14: adds a main or (in subordinate mode) a subordinate line from the build routine; 0, or
  // the first negative result of a column writer, which the build returns. The line is counted
  // first, also a subordinate line that its state leaves unwritten (no open main line, or a layout
  // or main line without subordinate lines).
  virtual int32_t AdicionaLinhaRelatorio();
  // Slot 15: adds the filter summary lines.
  virtual int32_t ResumoFiltro() { return 0; }

  // Set-up: the session, the output file's name, the company name and the chosen layout.
  void Prepara(_REG_VARMO_INICIALIZAPS regPS, BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado);
  // Runs the report with the call's filter object (not owned).
  int32_t Executa(TQVBaseParaDados* pDetalhe);

  // A date of a row; empty for no date (day 0).
  static CString TextoData(uint16_t usData, bool bQuatroDigitos);
  // The time beside a date; empty beside no date.
  static CString TextoHora(uint16_t usData, uint16_t usMinutos);
  // A date and its time; empty for no date.
  static CString TextoDataHora(uint16_t usData, uint16_t usMinutos);

  // The three shared bodies of slot 6.
  static bool NenhumCampoExtra(uint16_t) { return false; }
  static bool CampoExtraAcima200(uint16_t usCodigo) { return usCodigo > 200; }
  static bool CampoExtraEntre200e9000(uint16_t usCodigo) { return usCodigo > 200 && usCodigo < 9000; }
  // A quantity in ten-thousandths with `casas` decimals, for the reports' column tables.
  static CString QuantidadeDecimais(int64_t valor, int casas);

 protected:
  // The builder's period head; a day of 0 takes the master settings' period bound.
  void SetCabecalhoPeriodo(uint16_t usDataInicial, uint16_t usDataFinal);
  // An extra-information cell of the record `ulChave`; the column is declared on the first line.
  int32_t AdicionaInfoExtra(uint16_t usCodigo, uint32_t ulChave);

  // The builder's cell: the text, and on the first line the column's declaration of kind `iTipo`.
  // The reports' slot 9 ends here.
  void AdicionaCelula(uint16_t usCodigo, const CString& texto, int iLargura, int iTipo);
  // The column `usCodigo` of `tabela` for the current row through slot 9; false when the table has
  // no such column.
  template <class Relatorio, size_t N>
  bool EscreveColunaTabela(const PPColunaRelatorio<Relatorio> (&tabela)[N], uint16_t usCodigo,
                           const Relatorio& relatorio) {
    for (const PPColunaRelatorio<Relatorio>& coluna : tabela) {
      if (coluna.usCodigo != usCodigo) continue;
      AdicionaColuna(usCodigo, coluna.texto(relatorio), coluna.usLargura);
      return true;
    }
    return false;
  }
  // The kind of the column `usCodigo` in `tabela`; 1 (text) outside it.
  template <class Relatorio, size_t N>
  static uint8_t TipoColunaTabela(const PPColunaRelatorio<Relatorio> (&tabela)[N], uint16_t usCodigo) {
    for (const PPColunaRelatorio<Relatorio>& coluna : tabela)
      if (coluna.usCodigo == usCodigo) return coluna.cTipo;
    return 1;
  }
  // The reads that the chosen columns of `tabela` need, or-ed together.
  template <class Relatorio, size_t N>
  uint32_t Necessidades(const PPColunaRelatorio<Relatorio> (&tabela)[N]) {
    uint32_t leituras = 0;
    for (int i = 0; i < usQtdeCampos_; ++i) {
      uint16_t usCodigo = 0;
      montagem_.GetCampoEscolhido(i, usCodigo);
      for (const PPColunaRelatorio<Relatorio>& coluna : tabela)
        if (coluna.usCodigo == usCodigo) leituras |= coluna.leituras;
    }
    return leituras;
  }
  // The fields of the order handler's filter that the order reports' detail records share; the
  // situations and the rest stay 0 for the report to set.
  template <class Detalhe>
  static _REG_VARMO_FILTROPS FiltroOrdens(const Detalhe& detalhe) {
    _REG_VARMO_FILTROPS filtro{};
    filtro.regPosicaoProdutoServico = detalhe.GetPosicaoProdutoServico();
    filtro.lPonteiroTipoOP = detalhe.GetPonteiroTipoOP();
    filtro.lPonteiroFluxoProcesso = detalhe.GetPonteiroFluxoProcesso();
    filtro.usPonteiroFilial = detalhe.GetPonteiroFilial();
    filtro.usDataEmissaoInicial = detalhe.GetDataEmissaoInicial();
    filtro.usDataEmissaoFinal = detalhe.GetDataEmissaoFinal();
    filtro.cTipoProdutoServico = detalhe.GetTipoProdutoServico();
    filtro.cFiltroProdutoServico =
        static_cast<uint8_t>((detalhe.GetFiltroProdutos() != 0 ? 1 : 0) + (detalhe.GetFiltroServicos() != 0 ? 2 : 0));
    return filtro;
  }
  // The records that a handler lists: `busca`(&ponteiros) gives a task-allocated list of
  // `Ponteiros`, freed here; `le`(count, list, records) reads them into `registros`, sized to the
  // list. 0 and `registros` untouched when the list is empty; after a failed read the records stay
  // for the caller to release. The first negative result.
  template <class Ponteiros, class Registro, class Busca, class Le>
  static int32_t LeListados(Busca busca, Le le, std::vector<Registro>& registros) {
    Ponteiros ponteiros{};
    int32_t hr = busca(&ponteiros);
    if (hr < 0 || static_cast<int64_t>(ponteiros.lQtd) <= 0) {
      CoTaskMemFree(ponteiros.plPonteiro);
      return hr;
    }
    registros.assign(static_cast<size_t>(ponteiros.lQtd), Registro{});
    hr = le(ponteiros.lQtd, ponteiros.plPonteiro, registros.data());
    CoTaskMemFree(ponteiros.plPonteiro);
    return hr;
  }
  // The orders that `filtro` selects through the report's order handler (initialised by the
  // report), read with `usTipoLeitura` into `registros`, whose arrays the report gives back
  // (LiberaRegistroOP). 0 and none when nothing passes; a negative result leaves `registros` empty.
  int32_t LeOrdensFiltro(const _REG_VARMO_FILTROPS& filtro, uint16_t usTipoLeitura,
                         std::vector<_REG_VARMO_OPPS>& registros);
  // Through the cache: the order's product when `produto` is given, its order type (without users)
  // and its flow when given and the order names them; the first negative result.
  int32_t LeCadastrosOP(const CPPDadosOP& op, CPPDadosInfoProdServ* produto, CPPDadosTipoOP* tipoOP,
                        CPPDadosFluxo* fluxo);
  // The same with the filter that the caller set on the order handler.
  int32_t LeOrdensFiltro(std::vector<_REG_VARMO_OPPS>& registros, uint16_t usTipoLeitura);
  // Whether a chosen column's code lies in [usPrimeiro, usUltimo].
  bool CampoEscolhidoEntre(uint16_t usPrimeiro, uint16_t usUltimo);
  // The sheets that the filter set on servidorFichaTecnica_ finds, with their processes, in the
  // handler's order; the handler's arrays are freed whatever happens.
  int32_t LeFichasDoFiltro(std::vector<CPPDadosFichaTecnica>* fichas);

  CMontaRelatorio& Montagem() { return montagem_; }
  CString GetNomeArquivo() const { return nomeArquivo_; }
  CString GetNomeEmpresa() const { return nomeEmpresa_; }
  CString GetRelatorioSelecionado() const { return relatorioSelecionado_; }
  uint16_t GetQtdeCampos() const { return usQtdeCampos_; }
  bool GetTemLinhaSub() const { return bTemLinhaSub_; }
  void SetTemLinhaSub(bool valor) { bTemLinhaSub_ = valor; }
  bool GetPrimeiraLinha() const { return bPrimeiraLinha_; }
  void SetPrimeiraLinha(bool valor) { bPrimeiraLinha_ = valor; }
  bool GetUsaLaco() const { return bUsaLaco_; }
  void SetUsaLaco(bool valor) { bUsaLaco_ = valor; }
  bool GetModoSubordinado() const { return bModoSubordinado_; }
  void SetModoSubordinado(bool valor) { bModoSubordinado_ = valor; }
  bool GetLinhaAberta() const { return bLinhaAberta_; }
  void SetLinhaAberta(bool valor) { bLinhaAberta_ = valor; }
  bool GetUsaLinhaSub() const { return bUsaLinhaSub_; }
  void SetUsaLinhaSub(bool valor) { bUsaLinhaSub_ = valor; }
  bool GetDataQuatroDigitos() const { return bDataQuatroDigitos_; }
  void SetDataQuatroDigitos(bool valor) { bDataQuatroDigitos_ = valor; }
  bool GetUsaColecao() const { return bUsaColecao_; }
  void SetUsaColecao(bool valor) { bUsaColecao_ = valor; }
  TQVBaseParaDados* GetDetalhe() const { return pDetalhe_; }
  void SetDetalhe(TQVBaseParaDados* pDetalhe) { pDetalhe_ = pDetalhe; }
  const _REG_VARMO_MESTRE& GetMestre() const { return regMestre_; }
  void SetMestre(const _REG_VARMO_MESTRE& regMestre) { regMestre_ = regMestre; }
  void IncrementaLinhaAtual() { ++lLinhaAtual_; }


 private:
  CMontaRelatorio montagem_;  // declared first of the report's own: built first, destroyed last

 protected:
  // The module's handlers, used directly; a report initialises those it reads.
  CPPServidorMestrePP servidorMestre_;
  CPPServidorTipoOP servidorTipoOP_;
  CPPServidorSecao servidorSecao_;
  CPPServidorRecursos servidorRecursos_;
  CPPServidorProcesso servidorProcesso_;
  CPPServidorFluxoProcesso servidorFluxoProcesso_;
  CPPServidorFichaTecnica servidorFichaTecnica_;
  CPPServidorOP servidorOP_;
  CPPServidorColecao servidorColecao_;
  CPPServidorMotivoRefugo servidorMotivoRefugo_;
  CPPServidorGestaoManutencao servidorGestaoManutencao_;
  CPPServidorManutencao servidorManutencao_;
  // Branch and management-plan data; held, read by no report yet.
  CConexaoFilial conexaoFilial_;
  CConexaoPlanoGerencial conexaoPlanoGerencial_;
  CPPBufferDados buffer_;
  CPPProdutoServico produtoServico_;

 private:
  // Every chosen column of the open line through the writer that slot 6 names (`extra`: all
  // through slot 8); the first negative result.
  int32_t EscreveColunas(bool extra);
  // A subordinate line: the first one declares its columns.
  int32_t EscreveLinhaSubordinada();

  CString nomeArquivo_;
  CString nomeEmpresa_;
  CString relatorioSelecionado_;
  uint16_t usQtdeCampos_ = 0;
  bool bPrimeiraLinha_ = false;
  bool bPrimeiraSubordinada_ = false;
  bool bUsaLinhaSub_ = false;
  bool bTemLinhaSub_ = false;
  bool bDataQuatroDigitos_ = false;
  bool bUsaColecao_ = false;
  int32_t lLinhaAtual_ = 0;
  int32_t lQtdeLinhas_ = 0;
  TQVBaseParaDados* pDetalhe_ = nullptr;
  _REG_VARMO_MESTRE regMestre_{};
  bool bUsaLaco_ = false;
  bool bModoSubordinado_ = false;
  bool bLinhaAberta_ = false;
};
