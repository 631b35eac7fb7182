// The record protocol of the importers that collect records and save them after the last line,
// written once. An importer is
//
//   class CPPImportacaoRecurso : public PPImportacaoRegistros<CPPTrataDadosRecurso, CPPDadosRecurso> {
//    public:
//     CPPImportacaoRecurso() : PPImportacaoRegistros("Importação de Recursos", "REC") {}
//     void TrataLinha() override;                                   // slot 28
//    protected:
//     std::string ChaveRegistro(const CPPDadosRecurso& r) const override;  // the key's bytes
//     int32_t Grava(_REG_PP_RECURSOPS& registro) override;          // IQVPP_Recursos::Grava (0, ...)
//    private:
//     void TrataLinhaRecurso();                                     // fills registroAtual
//   };
//
// and declares nothing else: the bases in this order (the entity's rule, then the framework),
// then the collected list and the current object; slots 25, 29, 30 and 31 and the rule side's
// OnInicializa are here. Texts given to the constructor are UTF-8 source literals.
//
// What an importer's TrataLinha and handlers do:
// - a line that opens a record: AbreRegistro () (NovoRegistro, then the pending record closed),
//   then the handler fills registroAtual;
// - a line that adds to the current record, when it is taken: ContinuaRegistro () (the record
//   begins here when none is pending, so that it gets its first-line entry), then the handler;
//   a dropped line (a message at the current line) calls neither;
// - every handler that took a line ends with SetSemRegistro (false); other letters are ignored;
// - fields are read with LeCampo (CPPImportacaoV3.h): absent fields are left as the cleared object
//   has them, unreadable ones logged;
// - a '#' line reaches TrataLinha like any other (the framework already logged 33).
//
// FinalizaRegistro: the pending record's key is looked up among the records collected before (a
// hash of the keys beside the list, so that the look-up does not grow with the file; the first
// record with the key is the one found, as a search from the list's start finds it): a duplicate
// logs 26 at that earlier record's first line. Then the rule's TrataGravacao (accumulating): each
// accumulated failure is logged at the pending record's first line (on a duplicate, at the earlier
// record's). The record is collected whatever the outcome, and a new one begun.
//
// GravaRegistros: each collected record, in order, zeroed, filled by CopiarPara, saved by the
// importer's Grava (a new record); a negative result logs 27 at its first line and the others are
// still saved; a saved record's lines are marked in the log's copy (RegistroGravado). The arrays
// that CopiarPara allocated are freed after each save.
//
// One import per object.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/win32/codepage.h"
#include "model/T_Lista.h"
#include "rules/importacao/CPPImportacaoV3.h"

template <class Regra, class Dados>
class PPImportacaoRegistros : public Regra, public CPPImportacaoV3 {
 public:
  using Registro = typename Dados::Registro;

  // Title and function code, UTF-8 (converted to the system's code page here).
  PPImportacaoRegistros(const char* tituloUtf8, const char* funcao)
      : tituloUtf8_(tituloUtf8), funcao_(funcao) {}

  // Slot 25: the rule side's Inicializa, which ends in OnInicializa below.
  void InicializaImportacao(CString empresa, WORD usuario, long sessao) override {
    Regra::Inicializa(empresa, usuario, static_cast<int32_t>(sessao));
  }
  // Slot 29.
  void IniciaRegistro() override {
    registroAtual.Limpar();
    SetSemRegistro(true);
  }
  // Slot 30.
  void FinalizaRegistro() override {
    if (GetSemRegistro()) return;
    const std::string chave = ChaveRegistro(registroAtual);
    int i = lstRegistros.GetSize();
    auto [encontrada, nova] = indiceChaves_.try_emplace(chave, i);
    if (!nova) {
      i = encontrada->second;
      RegistraErroMensagem(GetLinhaRegistro(i), kMsgRegistroRepetido);
    }
    typename Regra::PPMensagemErro erro{};
    const bool aceito = Regra::TrataGravacao(&registroAtual, erro);
    auto& acumulados = Regra::ErrosAcumulados();
    for (int k = 0; k < acumulados.GetSize(); ++k) RegistraFalhaRegra(GetLinhaRegistro(i), acumulados[k]);
    // A refusal that did not go through the list (the rule never initialised) is still a refusal.
    if (!aceito && acumulados.GetSize() == 0) RegistraFalhaRegra(GetLinhaRegistro(i), erro);
    acumulados.RemoveAll();
    lstRegistros.Add(registroAtual);
    IniciaRegistro();
  }
  // Slot 31.
  void GravaRegistros() override {
    for (int i = 0; i < lstRegistros.GetSize(); ++i) {
      Registro registro;
      std::memset(static_cast<void*>(&registro), 0, sizeof registro);
      int32_t resultado = -1;
      try {
        lstRegistros[i].CopiarPara(&registro);
        resultado = Grava(registro);
      } catch (const std::bad_alloc&) {
        resultado = -1;
      }
      Dados::LiberaArraysDeCopiarPara(&registro);
      if (resultado < 0)
        RegistraErroMensagem(GetLinhaRegistro(i), kMsgRegistroNaoGravado);
      else
        RegistroGravado(GetLinhaRegistro(i));
    }
  }

 protected:
  // The key of a record as bytes: two records are the same when their keys are equal.
  virtual std::string ChaveRegistro(const Dados& dados) const = 0;
  // Saves the record as a new one through the entity's server; negative when it was not saved
  // (the server could not be obtained, or refused).
  virtual int32_t Grava(Registro& registro) = 0;

  // The rule side's last step of Inicializa: title and code, the current object cleared, every
  // failing check collected, and the framework bound to the same session.
  void OnInicializa() override {
    Regra::OnInicializa();
    SetTitulo(CString(AnsiFromUtf8(tituloUtf8_)));
    SetFuncao(CString(funcao_));
    registroAtual.Limpar();
    Regra::SetAcumularMsgErros(true);
    CPPImportacaoV3::Inicializa(Regra::GetEmpresa(), Regra::GetUsuario(), Regra::GetNumeroSessao());
  }

  // A line that opens a record was taken: the record begins here, and the pending one is closed.
  void AbreRegistro() {
    NovoRegistro();
    if (!GetSemRegistro()) FinalizaRegistro();
  }

  T_Lista<Dados> lstRegistros;  // the records finished so far, in file order
  Dados registroAtual;          // the record being read

 private:
  // A failed check by its message; one that only carries a server call's HRESULT by that.
  void RegistraFalhaRegra(int linha, const typename Regra::PPMensagemErro& falha) {
    if (falha.lCodigo == 0)
      RegistraFalhaServidor(linha, falha.hr);
    else
      RegistraErroMensagem(linha, static_cast<WORD>(falha.lCodigo));
  }

  const char* tituloUtf8_;
  const char* funcao_;
  // Key -> index in lstRegistros of the first record with that key.
  std::unordered_map<std::string, int> indiceChaves_;
};
