// The family stand-in's product server with its count of products replaced once, for the hub's
// tests of a count too large to allocate or of a file of none.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "access/CPPServidores.h"
#include "platform/com/bstr.h"
#include "platform/family/base/ProdutoDF.h"

class ContagemForcada : public QVDF_Produto {
 public:
  ContagemForcada(ClasseFamilia& classe, uint32_t quantidade) : QVDF_Produto(classe), quantidade_(quantidade) {}
  HRESULT QuantidadeProdutos(BSTR bsBusca, int32_t lPonteiro, uint32_t* pulQtd) override {
    if (usada_) return QVDF_Produto::QuantidadeProdutos(bsBusca, lPonteiro, pulQtd);
    usada_ = true;
    *pulQtd = quantidade_;
    return S_OK;
  }

 private:
  uint32_t quantidade_;
  bool usada_ = false;
};

// The hub's product server replaced by one of company TESTE (user 7, session 1234) whose first count
// is `quantidade`.
inline void ContaNaProxima(ClasseFamilia& classe, CPPServidores& hub, uint32_t quantidade) {
  auto* servidor = new ContagemForcada(classe, quantidade);
  const BSTR empresa = SysAllocString(u"TESTE");
  EXPECT_EQ(servidor->Inicializa(empresa, 7, 1234), S_OK);
  SysFreeString(empresa);
  hub.SetIProduto(servidor);
  servidor->Release();
}
