// The frame of the entity edit controls (CEditProcesso and its nine kin): a code edit over one COM
// server of the module that checks a typed code against the server, keeps the record it names
// (value state 0) and shows its description in the bound static, lists every record that the
// server's filter lets through on a lookup, and starts the entity's registration program from the
// lookup's "Incluir".
//
// A control is the frame over an Entidade, which declares what is its own: the interface, the
// record and pointer types, how the server is obtained (its own object created through COM and
// initialised with the session, or the buffer's hub each time), the calls of the interface the
// frame makes, and its row of the declarations table (PPDeclaracoesEdit.h). The control class
// (Controle) may replace four steps: the filter sent by Inicializa (EnviaFiltroInicial), a setting
// of its lookup (ConfiguraConsulta), the row of a lookup (PreencheLinha) and the text of the static
// (DescricaoAtual).
//
// Every failed server call is reported through QVTrataErro2 with the call site's identifier and
// line, the control's module, the company and the fixed build text; the control then goes on with
// what it has (an empty lookup, pointer 0, value state 3). Without a server, no call is made.
// One thread at a time: the window's.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

#include "access/PPCodigoBSTR.h"
#include "controls/CQVPPBaseEdit.h"
#include "controls/PPDeclaracoesEdit.h"
#include "controls/QVExecutaModulo.h"
#include "foundation/QVCom.h"
#include "model/PPDadosBase.h"
#include "platform/com/taskmem.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/messagebox.h"

// The class context of the controls' own servers: in-process server and handler, local server.
constexpr DWORD kContextoServidorEdit = 7;
// Creation failures to the event log, retried while the server starts.
constexpr DWORD kFlagsServidorEdit = kQVCriaRegistraEvento | kQVCriaRetentaIndisponivel;

// The server of an own-pointer control: one reference, or null.
template <class Interface>
struct ServidorProprioEdit {
  Interface* pServidor = nullptr;
};
struct ServidorDoHubEdit {};

template <class Controle, class Entidade>
class CQVPPEditEntidade : public CQVPPBaseEdit {
 public:
  using Interface = typename Entidade::Interface;
  using Registro = typename Entidade::Registro;
  using Ponteiro = typename Entidade::Ponteiro;
  using Lista = typename Entidade::Lista;

  static constexpr const DeclaracaoEdit& kDeclaracao = DeclaracaoDe(Entidade::kEntidade);
  static constexpr const PontosErroEdit& kErros = kDeclaracao.erros;

  CQVPPEditEntidade() = default;
  ~CQVPPEditEntidade() override { LiberaServidorProprio(); }

  // Starts from no server, puts the session in the buffer and the family's edit, obtains the
  // server (an own one created and initialised now), sends the control's filter when there is a
  // server and limits the text to 10 characters. False when the family's edit refuses the session.
  bool Inicializa(const char* empresa, unsigned short usuario, long sessao) override {
    Finaliza();
    if (!Entidade::InicializaBase(*this, empresa, usuario, sessao)) return false;
    if (ObtemServidor()) static_cast<Controle*>(this)->EnviaFiltroInicial();
    SendMessage(EM_LIMITTEXT, 10, 0);
    return true;
  }

  // Releases the server: the own one, or every server of the hub.
  void Finaliza() override {
    if constexpr (Entidade::kDoHub) {
      GetBufferDados()->Finaliza();
    } else {
      LiberaServidorProprio();
    }
  }

  // Whether the code names a record that the server's filter lets through.
  bool Existe(CString* codigo) override {
    Ponteiro ponteiro = 0;
    ProcuraCodigo(*codigo, &ponteiro, 1, kErros.existe);
    return ponteiro != 0;
  }

  void MandaMensagem() override { MessageBoxA(m_hWnd, kDeclaracao.szMensagem, nullptr, MB_ICONEXCLAMATION); }

  CString GetStaticText() override { return static_cast<Controle*>(this)->DescricaoAtual(); }

  // The record the text names, whatever the server's filter: 0 while the value state is not 0.
  // A record is read only for a pointer; a failed read is reported, leaves the record zeroed and
  // gives false.
  bool GetPosicao(Ponteiro& ponteiro, Registro* reg) {
    ponteiro = PonteiroAtual();
    if (reg == nullptr || ponteiro == 0) return true;
    return LeRegistro(ponteiro, reg, kErros.lePosicao, Entidade::kLeitura);
  }
  Ponteiro GetPosicao() { return PonteiroAtual(); }

  // Shows the record's code (value state 0), or an empty text for pointer 0 (value state 3); a
  // failed read leaves the text and gives value state 3. The static follows.
  bool SetPosicao(Ponteiro ponteiro) {
    SetEstadoValor(ESTADO_VALOR_INVALIDO);
    if (ponteiro == 0) {
      SetText("");
    } else {
      Registro reg{};
      if (LeRegistro(ponteiro, &reg, kErros.leSetPosicao, 0)) {
        SetText(Entidade::Codigo(reg));
        SetEstadoValor(ESTADO_VALOR_VALIDO);
        LiberaArrays(&reg);
      }
    }
    CBaseEditExDF::SetStaticText();
    return true;
  }

  // Configures the lookup with every record the server lets through, in the server's order, and
  // positions on the chosen one.
  void OnConsulta(CConsulta* consulta) override {
    consulta->SetF6(GetTextoF6(), 0, GetEmpresaDF(), GetUsuarioDF(), GetSessaoDF());
    consulta->AdicionaColuna("Código"_ansi, 90, 0, 3);
    consulta->AdicionaColuna("Descrição"_ansi, 250, 0, 3);
    if (kDeclaracao.szColunaExtra != nullptr)
      consulta->AdicionaColuna(kDeclaracao.szColunaExtra, kDeclaracao.iLarguraExtra, 0, 3);
    consulta->SetTitulo(kDeclaracao.szTitulo);
    consulta->SetIDConsulta(kDeclaracao.szIDConsulta);
    static_cast<Controle*>(this)->ConfiguraConsulta(consulta);
    const std::vector<long> ponteiros = Ponteiros(kErros.busca);
    consulta->Conecta(&F4, this);
    consulta->SetIDLinhas(static_cast<long>(ponteiros.size()), ponteiros.data());
    consulta->HabilitaInclusao(GetInclusao());
    long linha = 0;
    if (!consulta->FazConsulta(&linha)) return;
    SetPosicao(static_cast<Ponteiro>(ponteiros[static_cast<size_t>(linha)]));
    SetEstadoValor(ESTADO_VALOR_VALIDO);
  }

  // The lookup's callback: code 1 fills the row of a pointer, code 2 starts the registration
  // program with the session.
  static void F4(long controle, unsigned short codigo, long ponteiro, unsigned short, CString* colunas) {
    auto* edit = reinterpret_cast<Controle*>(controle);
    if (codigo == CONSULTA_PREENCHE_LINHA) {
      edit->PreencheLinha(static_cast<Ponteiro>(ponteiro), colunas);
    } else if (codigo == CONSULTA_INCLUSAO) {
      QVExecutaCadastro(kDeclaracao.szPrograma, edit->GetEmpresaDF(), edit->GetUsuarioDF(),
                        static_cast<int32_t>(edit->GetSessaoDF()));
    }
  }

 protected:
  // Steps a control may replace (hidden by a member of the same name in Controle).
  void EnviaFiltroInicial() {}
  void ConfiguraConsulta(CConsulta*) {}
  void PreencheLinha(Ponteiro ponteiro, CString* colunas) {
    Registro reg{};
    LeRegistro(ponteiro, &reg, kErros.leConsulta, Entidade::kLeitura);
    colunas[0] = Entidade::Codigo(reg);
    colunas[1] = Entidade::Descricao(reg);
    LiberaArrays(&reg);
  }
  CString DescricaoAtual() {
    Ponteiro ponteiro = 0;
    Registro reg{};
    GetPosicao(ponteiro, &reg);
    const CString descricao = Entidade::Descricao(reg);
    LiberaArrays(&reg);
    return ponteiro != 0 ? descricao : CString();
  }

  // The server: the own one, or the hub's (created on first use); null when there is none.
  Interface* Servidor() {
    if constexpr (Entidade::kDoHub) {
      return Entidade::DoHub(*GetBufferDados());
    } else {
      return servidor_.pServidor;
    }
  }

  void Relata(HRESULT hr, const PontoErroEdit& ponto, int32_t modulo = kDeclaracao.lModulo) {
    QVTrataErro2(hr, ponto.lIdErro, modulo, GetEmpresaDF(), kDeclaracao.szFonte, ponto.lLinha, kDataCompilacaoOndrel);
  }
  // The result, reported when it failed.
  HRESULT Confere(HRESULT hr, const PontoErroEdit& ponto) {
    if (FAILED(hr)) Relata(hr, ponto);
    return hr;
  }

  // The pointer of the text's record (through the server's filter or not) into *ponteiro.
  void ProcuraCodigo(const CString& codigo, Ponteiro* ponteiro, uint8_t cUtilizaFiltro, const PontoErroEdit& ponto) {
    Interface* servidor = Servidor();
    if (servidor == nullptr) return;
    PPCodigoBSTR bsCodigo(codigo);
    Confere(Entidade::Existe(servidor, bsCodigo, ponteiro, cUtilizaFiltro), ponto);
  }
  Ponteiro PonteiroAtual() {
    Ponteiro ponteiro = 0;
    if (GetEstadoValor() != ESTADO_VALOR_VALIDO) return 0;
    ProcuraCodigo(GetText(), &ponteiro, 0, kErros.existePosicao);
    return ponteiro;
  }
  // The record at the pointer; on failure reported, the record zeroed, false.
  bool LeRegistro(Ponteiro ponteiro, Registro* reg, const PontoErroEdit& ponto, uint16_t leitura) {
    Interface* servidor = Servidor();
    const HRESULT hr = servidor == nullptr ? E_POINTER : Entidade::Le(*this, servidor, ponteiro, reg, leitura);
    if (SUCCEEDED(hr)) return true;
    if (servidor != nullptr) Relata(hr, ponto);
    Zera(reg);
    return false;
  }
  // Gives back the arrays that the server allocated in a record that the control read for itself
  // (the data objects of the buffer's readers hold none).
  static void LiberaArrays(Registro* reg) {
    if constexpr (std::is_trivially_copyable_v<Registro>) Entidade::Dados::LiberaArraysDoServidor(reg);
  }
  // The pointers that the server's filter lets through, its array freed; empty on failure.
  std::vector<long> Ponteiros(const PontoErroEdit& ponto) {
    Interface* servidor = Servidor();
    if (servidor == nullptr) return {};
    Lista lista{};
    if (FAILED(Confere(Entidade::Busca(servidor, &lista), ponto))) return {};
    std::vector<long> ponteiros(lista.plPonteiro, lista.plPonteiro + lista.lQtd);
    CoTaskMemFree(lista.plPonteiro);
    return ponteiros;
  }
  // With an empty text, positions on the only record that the server's filter lets through.
  void SelecionaUnico() {
    if (!GetText().IsEmpty()) return;
    const std::vector<long> ponteiros = Ponteiros(kErros.buscaProduto);
    if (ponteiros.size() == 1) SetPosicao(static_cast<Ponteiro>(ponteiros[0]));
  }
  // SetFiltro of the server with the record, when there is a server.
  template <class Filtro>
  void EnviaFiltro(const Filtro& filtro, const PontoErroEdit& ponto) {
    Interface* servidor = Servidor();
    if (servidor != nullptr) Confere(servidor->SetFiltro(filtro), ponto);
  }

 private:
  static void Zera(Registro* reg) {
    if constexpr (std::is_trivially_copyable_v<Registro>) std::memset(static_cast<void*>(reg), 0, sizeof *reg);
  }

  // Whether there is a server; its absence reported (a hub without one is not asked again here).
  bool ObtemServidor() {
    if constexpr (Entidade::kDoHub) {
      if (Servidor() != nullptr) return true;
      Relata(GetBufferDados()->GetHR(), kErros.servidor);
      return false;
    } else {
      CriaServidorProprio();
      return servidor_.pServidor != nullptr;
    }
  }
  void CriaServidorProprio() {
    Interface* novo = nullptr;
    const HRESULT hr = QVCriaInstanciaServidor(Entidade::Clsid(), nullptr, kContextoServidorEdit, Entidade::Iid(),
                                               reinterpret_cast<void**>(&novo), kFlagsServidorEdit);
    if (FAILED(Confere(hr, kErros.servidor))) return;
    servidor_.pServidor = novo;
    Confere(novo->Inicializa(RegistroSessao(), CPPServidores::kVersaoInterface), kErros.inicializa);
  }
  _REG_VARMO_INICIALIZAPS RegistroSessao() const {
    _REG_VARMO_INICIALIZAPS registro;
    std::memset(&registro, 0, sizeof registro);
    const CString& empresa = GetEmpresaDF();
    std::memcpy(registro.szEmpresa, static_cast<const char*>(empresa),
                std::min<size_t>(empresa.GetLength(), sizeof registro.szEmpresa - 1));
    registro.usUsuario = GetUsuarioDF();
    registro.lNumeroSessao = static_cast<int32_t>(GetSessaoDF());
    registro.cInicializarCompleto = kDeclaracao.cInicializarCompleto;
    return registro;
  }
  void LiberaServidorProprio() {
    if constexpr (!Entidade::kDoHub) {
      Interface* antigo = servidor_.pServidor;
      servidor_.pServidor = nullptr;
      if (antigo != nullptr) antigo->Release();
    }
  }

  std::conditional_t<Entidade::kDoHub, ServidorDoHubEdit, ServidorProprioEdit<Interface>> servidor_;
};
