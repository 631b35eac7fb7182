// One object of a class of the server as a client holds it: created through COM, initialised with
// the session and version 64, released at the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/classobject.h"
#include "tests/server/EmpresaAtualizacao.h"

template <class Interface>
class ObjetoServidor {
 public:
  // `sessao`: the session record given to Inicializa (an order class that saves orders and reports
  // needs cInicializarCompleto).
  ObjetoServidor(REFCLSID clsid, REFIID iid, const _REG_VARMO_INICIALIZAPS& sessao = SessaoTeste()) {
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, iid, reinterpret_cast<void**>(&objeto_)), S_OK);
    if (objeto_ == nullptr) return;
    EXPECT_EQ(objeto_->Inicializa(sessao, 64), S_OK);
  }
  ~ObjetoServidor() {
    if (objeto_ != nullptr) objeto_->Release();
  }
  ObjetoServidor(const ObjetoServidor&) = delete;
  ObjetoServidor& operator=(const ObjetoServidor&) = delete;

  bool Valido() const { return objeto_ != nullptr; }
  Interface* operator->() const { return objeto_; }
  Interface* Objeto() const { return objeto_; }

 private:
  Interface* objeto_ = nullptr;
};
