// The module's ten entity edit controls, each the frame CQVPPEditEntidade over its Entidade:
// collections (projects), process flows, scrap reasons, production operations, maintenance plans,
// processes, resources, sections, order types and resource types. What a control adds to the
// frame is its filter: the copy it keeps and the operations that change and send it.
//
// A filter set before Inicializa is kept in the copy and sent by Inicializa, except the process
// control's, whose Inicializa sends a fresh default (active records only). The section server has
// no filter; the order-type control builds its filter afresh at each send, with the connected
// user when asked to; the resource-type control always sends active types.
#pragma once

#include <cstdint>

#include "access/CPPAcessoDados.h"
#include "access/CPPBufferDados.h"
#include "controls/CQVPPEditEntidade.h"
#include "model/CPPDadosRecurso.h"
#include "model/CPPDadosTipoRecurso.h"
#include "server/idl/Varmo.h"
#include "server/idl/VarmoIdentificadores.h"

// The code and description of a record of the type library, and its data class, which gives back
// the arrays that a server allocated in it.
template <class Registro, class D>
struct RegistroEntidadeEdit {
  using Dados = D;
  static CString Codigo(const Registro& reg) { return PPLeTexto(reg.szCodigo, sizeof reg.szCodigo); }
  static CString Descricao(const Registro& reg) { return PPLeTexto(reg.szDescricao, sizeof reg.szDescricao); }
};

// An entity whose server the control creates itself, or asks the buffer's hub for each time
// (`doHub`); Le without a reading type. The concrete entity names its class and interface (Clsid,
// Iid), or how the hub gives its server (DoHub).
template <EntidadeEdit entidade, class I, class R, class D, class P, bool doHub = false>
struct EntidadeProprioEdit : RegistroEntidadeEdit<R, D> {
  using Interface = I;
  using Registro = R;
  using Ponteiro = P;
  using Lista = _REG_VARMO_PONTEIROSPS;
  static constexpr EntidadeEdit kEntidade = entidade;
  static constexpr bool kDoHub = doHub;
  static constexpr uint16_t kLeitura = 0;
  static bool InicializaBase(CQVPPBaseEdit& edit, const char* empresa, unsigned short usuario, long sessao) {
    return edit.CQVPPBaseEdit::Inicializa(empresa, usuario, sessao);
  }
  static HRESULT Existe(I* servidor, BSTR codigo, P* ponteiro, uint8_t filtro) {
    return servidor->Existe(codigo, ponteiro, filtro);
  }
  static HRESULT Le(CQVPPBaseEdit&, I* servidor, P ponteiro, R* reg, uint16_t) { return servidor->Le(ponteiro, reg); }
  static HRESULT Busca(I* servidor, Lista* lista) { return servidor->BuscaPonteiros(lista); }
};

// The collection control's buffer gets no session: it uses no hub.
struct EntidadeColecao : EntidadeProprioEdit<EntidadeEdit::Colecao, IQVPP_Colecao, _REG_PP_COLECAOPS, CPPDadosColecao, int32_t> {
  static const CLSID& Clsid() { return CLSID_QVPP_Colecao; }
  static const IID& Iid() { return IID_IQVPP_Colecao; }
  static bool InicializaBase(CQVPPBaseEdit& edit, const char* empresa, unsigned short usuario, long sessao) {
    return edit.CBaseEditExDF::Inicializa(empresa, usuario, sessao);
  }
};

struct EntidadeFluxoProcesso
    : EntidadeProprioEdit<EntidadeEdit::FluxoProcesso, IQVPP_FluxoProcesso, _REG_VARMO_FLUXOPS, CPPDadosFluxo,
                          int32_t> {
  static const CLSID& Clsid() { return CLSID_QVPP_FluxoProcesso; }
  static const IID& Iid() { return IID_IQVPP_FluxoProcesso; }
  static HRESULT Existe(Interface* servidor, BSTR codigo, int32_t* ponteiro, uint8_t filtro) {
    return servidor->ExisteFluxo(codigo, ponteiro, filtro);
  }
  static HRESULT Busca(Interface* servidor, Lista* lista) { return servidor->BuscaPntrsFluxo(lista); }
};

struct EntidadeMotivoRefugo
    : EntidadeProprioEdit<EntidadeEdit::MotivoRefugo, IQVPP_MotivoRefugo, _REG_PP_MOTIVO_REFUGOPS,
                          CPPDadosMotivoRefugo, int32_t> {
  static const CLSID& Clsid() { return CLSID_QVPP_MotivoRefugo; }
  static const IID& Iid() { return IID_IQVPP_MotivoRefugo; }
};

// Own servers whose Le takes a reading type.
template <EntidadeEdit entidade, class I, class R, class D, uint8_t leitura>
struct EntidadeLeituraEdit : EntidadeProprioEdit<entidade, I, R, D, int32_t> {
  static constexpr uint16_t kLeitura = leitura;
  static HRESULT Le(CQVPPBaseEdit&, I* servidor, int32_t ponteiro, R* reg, uint16_t tipo) {
    return servidor->Le(ponteiro, reg, static_cast<uint8_t>(tipo));
  }
};
struct EntidadePlanoManutencao
    : EntidadeLeituraEdit<EntidadeEdit::PlanoManutencao, IQVPP_Manutencao, _REG_PP_PLANO_MANUTENCAOPS,
                          CPPDadosPlanoManutencao, 127> {
  static const CLSID& Clsid() { return CLSID_QVPP_Manutencao; }
  static const IID& Iid() { return IID_IQVPP_Manutencao; }
};
struct EntidadeRecurso : EntidadeLeituraEdit<EntidadeEdit::Recurso, IQVPP_Recursos, _REG_PP_RECURSOPS, CPPDadosRecurso, 255> {
  static const CLSID& Clsid() { return CLSID_QVPP_Recursos; }
  static const IID& Iid() { return IID_IQVPP_Recursos; }
};
struct EntidadeTipoOP : EntidadeLeituraEdit<EntidadeEdit::TipoOP, IQVPP_TipoOP, _REG_VARMO_TIPO_OPPS, CPPDadosTipoOP, 0> {
  static const CLSID& Clsid() { return CLSID_QVPP_TipoOP; }
  static const IID& Iid() { return IID_IQVPP_TipoOP; }
};

struct EntidadeSecaoProducao
    : EntidadeProprioEdit<EntidadeEdit::SecaoProducao, IQVPP_Secao, _REG_PP_SECAOPS, CPPDadosSecao, uint32_t> {
  static const CLSID& Clsid() { return CLSID_QVPP_Secao; }
  static const IID& Iid() { return IID_IQVPP_Secao; }
  using Lista = _REG_VARMO_PONTEIROS_ULONGPS;
  static HRESULT Busca(Interface* servidor, Lista* lista) { return servidor->BuscaPonteiros(lista); }
};

// Entities whose control asks the buffer's hub for the server each time.
template <EntidadeEdit entidade, class I, class R, class D, class P>
using EntidadeHubEdit = EntidadeProprioEdit<entidade, I, R, D, P, true>;

struct EntidadeOperacaoProducao : EntidadeHubEdit<EntidadeEdit::OperacaoProducao, IQVPP_OperacaoProducao,
                                                  _REG_VARMO_OPERACAO_PRODUCAOPS, CPPDadosOperacaoProducao, int32_t> {
  static Interface* DoHub(CPPBufferDados& buffer) { return buffer.GetIOperacaoProducao(); }
};

struct EntidadeProcesso
    : EntidadeHubEdit<EntidadeEdit::Processo, IQVPP_Processo, _REG_VARMO_PROCESSOPS, CPPDadosProcesso, int32_t> {
  static Interface* DoHub(CPPBufferDados& buffer) { return buffer.GetIProcesso(); }
  static HRESULT Le(CQVPPBaseEdit&, Interface* servidor, int32_t ponteiro, Registro* reg, uint16_t tipo) {
    return servidor->Le(ponteiro, reg, static_cast<uint8_t>(tipo));
  }
};

// Resource types are read as data objects through the buffer's reader.
struct EntidadeTipoRecurso {
  using Interface = IQVPP_TipoRecurso;
  using Registro = CPPDadosTipoRecurso;
  using Dados = CPPDadosTipoRecurso;
  using Ponteiro = uint32_t;
  using Lista = _REG_VARMO_PONTEIROS_ULONGPS;
  static constexpr EntidadeEdit kEntidade = EntidadeEdit::TipoRecurso;
  static constexpr bool kDoHub = true;
  static constexpr uint16_t kLeitura = 0;
  static Interface* DoHub(CPPBufferDados& buffer) { return buffer.GetITipoRecurso(); }
  static bool InicializaBase(CQVPPBaseEdit& edit, const char* empresa, unsigned short usuario, long sessao) {
    return edit.CQVPPBaseEdit::Inicializa(empresa, usuario, sessao);
  }
  static HRESULT Existe(Interface* servidor, BSTR codigo, uint32_t* ponteiro, uint8_t filtro) {
    return servidor->Existe(codigo, ponteiro, filtro);
  }
  static HRESULT Le(CQVPPBaseEdit& edit, Interface*, uint32_t ponteiro, Registro* dados, uint16_t tipo) {
    return edit.GetBufferDados()->LeTipoRecurso(ponteiro, dados, tipo);
  }
  static HRESULT Busca(Interface* servidor, Lista* lista) { return servidor->BuscaPonteiros(lista); }
  static CString Codigo(const Registro& dados) { return dados.GetCodigo(); }
  static CString Descricao(const Registro& dados) { return dados.GetDescricao(); }
};

class CEditColecao : public CQVPPEditEntidade<CEditColecao, EntidadeColecao> {
 public:
  void SetFiltro(const _REG_PP_FILTRO_COLECAOPS& filtro);
  // Zeroes the copy and clears the server's filter.
  void LimpaFiltro();
  void EnviaFiltroInicial() { EnviaFiltro(m_regFiltro, kErros.filtroInicializa); }

 private:
  _REG_PP_FILTRO_COLECAOPS m_regFiltro{};
};

class CEditMotivoRefugo : public CQVPPEditEntidade<CEditMotivoRefugo, EntidadeMotivoRefugo> {
 public:
  void SetFiltro(const _REG_PP_FILTRO_MOTIVO_REFUGOPS& filtro);
  void LimpaFiltro();
  void EnviaFiltroInicial() { EnviaFiltro(m_regFiltro, kErros.filtroInicializa); }

 private:
  _REG_PP_FILTRO_MOTIVO_REFUGOPS m_regFiltro{};
};

class CEditFluxoProcesso : public CQVPPEditEntidade<CEditFluxoProcesso, EntidadeFluxoProcesso> {
 public:
  CEditFluxoProcesso();
  // Copies the record, with active flows only.
  void SetFiltro(const _REG_VARMO_FILTROPS& filtro);
  void LimpaFiltro();
  void SetFiltroTipoOP(long ponteiro);
  // The flows of a product (kind, position, branch, project); with an empty text, positions on
  // the only one there is.
  void SetFiltrarPorProduto(unsigned char cTipoProdutoServico, _REG_POSICAO_PRODUTOPS posicao, unsigned short filial,
                            long colecao);
  void EnviaFiltroInicial() { EnviaFiltro(m_regFiltro, kErros.filtroInicializa); }

 private:
  _REG_VARMO_FILTROPS m_regFiltro{};
};

class CEditOperacaoProducao : public CQVPPEditEntidade<CEditOperacaoProducao, EntidadeOperacaoProducao> {
 public:
  void SetPonteiroTipoRecurso(unsigned long ponteiro);
  void SetVisualizarEmApontamentoOP(bool visualizar);
  void SetVisualizarEmApontamentoRecurso(bool visualizar);
  // As the frame's, with pointer 0 also for an empty text and the record always zeroed first.
  bool GetPosicao(long& ponteiro, _REG_VARMO_OPERACAO_PRODUCAOPS* reg);
  long GetPosicao() { return CQVPPEditEntidade::GetPosicao(); }
  void EnviaFiltroInicial() { AtualizaFiltro(); }

 private:
  // Active operations; sent only once the buffer holds a session.
  void AtualizaFiltro();

  _REG_PP_FILTRO_OPERACAO_PRODUCAOPS m_regFiltro{};
};

class CEditPlanoManutencao : public CQVPPEditEntidade<CEditPlanoManutencao, EntidadePlanoManutencao> {
 public:
  CEditPlanoManutencao();
  void SetFiltro(const _REG_PP_FILTRO_PLANO_MANUTENCAOPS& filtro);
  void LimpaFiltro();
  void EnviaFiltroInicial() { EnviaFiltro(m_regFiltro, kErros.filtroInicializa); }
  // The plan the text names through the server's filter.
  CString DescricaoAtual();

 private:
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS m_regFiltro{};
};

class CEditProcesso : public CQVPPEditEntidade<CEditProcesso, EntidadeProcesso> {
 public:
  CEditProcesso();
  void SetFiltro(_REG_VARMO_FILTROPS filtro);
  void SetFiltroOP(unsigned long ponteiro);
  void SetOrdenar(bool ordenar) { m_cOrdenarNaEntrada = ordenar ? 1 : 0; }
  // A fresh filter of active processes, not the copy.
  void EnviaFiltroInicial();
  void ConfiguraConsulta(CConsulta* consulta) { consulta->OrdenarNaEntrada(m_cOrdenarNaEntrada != 0); }
  // Code, description and the section's description (empty without a section).
  void PreencheLinha(int32_t ponteiro, CString* colunas);

 private:
  _REG_VARMO_FILTROPS m_regFiltro{};
  uint8_t m_cOrdenarNaEntrada = 1;
};

class CEditRecurso : public CQVPPEditEntidade<CEditRecurso, EntidadeRecurso> {
 public:
  CEditRecurso();
  void SetFiltro(const _REG_PP_FILTRO_RECURSOPS& filtro);
  void LimpaFiltro();
  void SetFiltroFilial(unsigned short filial);
  void SetFiltroProcesso(long ponteiro);
  void SetFiltroSecao(unsigned long ponteiro);
  // The resource the text names, as a data object.
  bool GetDadosPosicao(long& ponteiro, CPPDadosRecurso* dados);
  void EnviaFiltroInicial() { EnviaFiltro(m_regFiltro, kErros.filtroInicializa); }

 private:
  _REG_PP_FILTRO_RECURSOPS m_regFiltro{};
};

class CEditSecaoProducao : public CQVPPEditEntidade<CEditSecaoProducao, EntidadeSecaoProducao> {};

class CEditTipoOP : public CQVPPEditEntidade<CEditTipoOP, EntidadeTipoOP> {
 public:
  // Counts from the next send.
  void SetFiltrarPeloUsuarioConectado(bool filtrar) { m_cFiltrarUsuarioConectado = filtrar ? 1 : 0; }
  void LimpaFiltro();
  void SetFiltrarPorProduto(unsigned char cTipoProdutoServico, _REG_POSICAO_PRODUTOPS posicao, unsigned short filial,
                            long colecao);
  void EnviaFiltroInicial() { EnviaFiltro(FiltroNovo(), kErros.filtroInicializa); }

 private:
  // Active types, of the connected user when asked.
  _REG_VARMO_FILTROPS FiltroNovo() const;

  uint8_t m_cFiltrarUsuarioConectado = 0;
};

class CEditTipoRecurso : public CQVPPEditEntidade<CEditTipoRecurso, EntidadeTipoRecurso> {
 public:
  // 0 while the value state is not 0; the type read with the member reading type into `dados`.
  unsigned long GetPosicao(CPPDadosTipoRecurso* dados);
  void SetTipoLeitura(unsigned short tipo) { m_usTipoLeitura = tipo; }
  unsigned short GetTipoLeitura() const { return m_usTipoLeitura; }
  void EnviaFiltroInicial();
  CString DescricaoAtual();
  // Code, description and the type's one-character kind.
  void PreencheLinha(uint32_t ponteiro, CString* colunas);

 private:
  uint16_t m_usTipoLeitura = 0;
};
