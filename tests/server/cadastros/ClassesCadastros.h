// The fixture of the master-data classes through COM: the company of EmpresaCadastros with the
// server registered, and objects created by activation that refuse version 63 before they accept 64.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "server/idl/Varmo.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

constexpr HRESULT kVersaoRecusada = static_cast<HRESULT>(0x8004068D);
constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
constexpr HRESULT kSemFuncao = static_cast<HRESULT>(0x80040001);

class ClassesCadastros : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    RegistraServidor();
  }

  // An object of the class through CoCreateInstanceEx, refusing version 63 before it accepts 64.
  template <class Interface>
  Interface* Cria(REFCLSID clsid, REFIID iid) {
    MULTI_QI resultado{&iid, nullptr, E_FAIL};
    EXPECT_EQ(CoCreateInstanceEx(clsid, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
    EXPECT_EQ(resultado.hr, S_OK);
    auto* objeto = static_cast<Interface*>(static_cast<void*>(resultado.pItf));
    if (!objeto) return nullptr;
    EXPECT_EQ(objeto->Inicializa(SessaoTeste(), 63), kVersaoRecusada);
    EXPECT_EQ(objeto->LimpaFiltro(), kNaoInicializado) << "a refused version leaves it uninitialised";
    EXPECT_EQ(objeto->Inicializa(SessaoTeste(), 64), S_OK);
    return objeto;
  }

  template <class Registro>
  static Registro Novo(const char* codigo) {
    Registro registro{};
    std::strcpy(registro.szCodigo, codigo);
    std::strcpy(registro.szDescricao, "Primeiro");
    return registro;
  }

  // Existe through the class with the filter off, the filter left as it was found.
  template <class Interface, class Ponteiro, class Lista>
  void ExisteGuardaFiltro(Interface* objeto, Ponteiro esperado) {
    BSTR codigo = SysAllocString(u"c01");
    Ponteiro ponteiro = 0;
    EXPECT_EQ(objeto->Existe(codigo, &ponteiro, 1), S_OK);
    EXPECT_EQ(ponteiro, Ponteiro{0}) << "the filter hides it";
    EXPECT_EQ(objeto->Existe(codigo, &ponteiro, 0), S_OK);
    EXPECT_EQ(ponteiro, esperado);
    SysFreeString(codigo);
    Lista lista{};
    EXPECT_EQ(objeto->BuscaPonteiros(&lista), S_OK);
    EXPECT_EQ(lista.lQtd, decltype(lista.lQtd){0}) << "the filter is still set";
  }
};
