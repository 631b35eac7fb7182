// What the rules of master records share, written once: a rule declares its data class and key
// getter (PPRegraCadastro<Dados, GetChave>), and its Consistir opens with ConsistirCodigo, naming
// the hub getter of the entity's server, its look-up by code and what a failed look-up records.
//
//   class CPPTrataDadosSecao : public PPRegraCadastro<CPPDadosSecao, &CPPDadosSecao::GetPosicao> { ... };
//   if (!ConsistirCodigo<&CPPServidores::GetISecao, &IQVPP_Secao::Existe>(secao, {kCodigoSecaoNaoVerificado}))
//     return false;
//
// The operation kind (slot 7) is TipoInclusao when the key is 0, else TipoAlteracao. The opening:
// code required (1 [1]); the look-up with the code and the filter flag 1, whose failure records its
// HRESULT and the declared code, item and context; a pointer found that is not the object's own key
// means the code belongs to another record (2 [1]); description required (4 [2]).
//
// A failed test is "recorded" (Registra): its code and item set in the current error and, when the
// rule object accumulates (an importer), appended to the list so that checking goes on. Rules that
// nothing switches to accumulating thus stop at their first failure.
//
// A rule object serves one thread at a time, as its hub does.
#pragma once

#include <cstdint>

#include "access/PPCodigoBSTR.h"
#include "rules/CPPTrataDados.h"
#include "rules/PPMensagensRegras.h"

// `GetChave` is the data class's getter of the record pointer (or key) that is 0 for a new record.
template <class Dados, auto GetChave>
class PPRegraCadastro : public CPPTrataDados {
 protected:
  static constexpr uint8_t kUtilizaFiltro = 1;

  // Slot 7.
  void AtualizaTipoOperacao(TQVBaseParaDados* dados) override {
    SetTipoOperacao(Chave(DadosDe(dados)) == 0 ? TipoInclusao : TipoAlteracao);
  }

  // The caller hands the rule an object of its own data class.
  static const Dados& DadosDe(TQVBaseParaDados* dados) { return *static_cast<const Dados*>(dados); }
  static uint32_t Chave(const Dados& dados) { return static_cast<uint32_t>((dados.*GetChave)()); }

  // Records a failed test; whether checking goes on.
  bool Registra(int32_t lCodigo, uint16_t usItem = 0) {
    DefineErro(lCodigo, usItem);
    return AdicionaAcumuladoMsgErro();
  }
  // Records the failure that a shared check left in the current error, under the item given;
  // whether checking goes on.
  bool RegistraNoItem(uint16_t usItem) {
    UltimoErro().usCampo = usItem;
    return AdicionaAcumuladoMsgErro();
  }
  // Records a failed server call: its HRESULT and what the rule declares for it.
  bool RegistraFalhaServidor(int32_t hr, const PPFalhaConsulta& falha) {
    AnotaFalha(UltimoErro(), hr, falha);
    return AdicionaAcumuladoMsgErro();
  }

  // The opening of every master-data rule (see the top). `GetServidor` is the hub's getter, and
  // `Existe` the server's look-up (code, out pointer, filter flag). False when checking stops.
  template <auto GetServidor, auto Existe>
  bool ConsistirCodigo(const Dados& dados, const PPFalhaConsulta& falhaConsulta) {
    const CString codigo = dados.GetCodigo();
    if (codigo.IsEmpty()) {
      if (!Registra(PPMensagensRegras::kCodigoObrigatorio, 1)) return false;
    } else {
      auto* servidor = (this->*GetServidor)();
      if (!servidor) {
        if (!RegistraFalhaServidor(GetHR(), falhaConsulta)) return false;
      } else {
        PonteiroDe<decltype(Existe)> encontrado = 0;
        const HRESULT hr = (servidor->*Existe)(PPCodigoBSTR(codigo), &encontrado, kUtilizaFiltro);
        if (FAILED(hr)) {
          if (!RegistraFalhaServidor(hr, falhaConsulta)) return false;
        } else if (encontrado != 0 && static_cast<uint32_t>(encontrado) != Chave(dados)) {
          if (!Registra(PPMensagensRegras::kCodigoRepetido, 1)) return false;
        }
      }
    }
    if (dados.GetDescricao().IsEmpty() && !Registra(PPMensagensRegras::kDescricaoObrigatoria, 2)) return false;
    return true;
  }

 private:
  // The type of the look-up's out pointer: int32_t for most classes, uint32_t for some.
  template <class Metodo>
  struct Ponteiro;
  template <class Interface, class P>
  struct Ponteiro<HRESULT (Interface::*)(BSTR, P*, uint8_t)> {
    using Tipo = P;
  };
  template <class Metodo>
  using PonteiroDe = typename Ponteiro<Metodo>::Tipo;
};
