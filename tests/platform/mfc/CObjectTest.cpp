#include "platform/mfc/CObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/mfc/CFile.h"

namespace CObjectTest {

namespace {

class Forma : public CObject {
  DECLARE_DYNAMIC(Forma)
};
IMPLEMENT_DYNAMIC(Forma, CObject)

class Circulo : public Forma {
  DECLARE_DYNCREATE(Circulo)

 public:
  int raio = 7;
};
IMPLEMENT_DYNCREATE(Circulo, Forma)

}  // namespace

TEST(CObject, RuntimeClassWalksTheBasesAndCreatesOnlyDynCreateClasses) {
  Circulo circulo;
  const CObject& objeto = circulo;
  EXPECT_EQ(objeto.GetRuntimeClass(), RUNTIME_CLASS(Circulo));
  EXPECT_STREQ(objeto.GetRuntimeClass()->m_lpszClassName, "Circulo");
  EXPECT_EQ(objeto.GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(Circulo)));
  EXPECT_TRUE(objeto.IsKindOf(RUNTIME_CLASS(Forma)));
  EXPECT_TRUE(objeto.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(Forma().IsKindOf(RUNTIME_CLASS(Circulo)));
  // A class without a description of its own answers its nearest described base.
  CFile arquivo;
  EXPECT_EQ(arquivo.GetRuntimeClass(), RUNTIME_CLASS(CObject));

  std::unique_ptr<CObject> criado(RUNTIME_CLASS(Circulo)->CreateObject());
  ASSERT_NE(criado, nullptr);
  ASSERT_TRUE(criado->IsKindOf(RUNTIME_CLASS(Circulo)));
  EXPECT_EQ(static_cast<Circulo*>(criado.get())->raio, 7);
  EXPECT_EQ(RUNTIME_CLASS(Forma)->CreateObject(), nullptr);
}

// Classes of the framework and of the controls count on GetRuntimeClass being the first virtual
// slot and the destructor the second.
TEST(CObject, GetRuntimeClassIsTheFirstVirtualSlot) {
  Circulo circulo;
  using Funcao = CRuntimeClass* (*)(const CObject*);
  const Funcao* tabela = nullptr;
  std::memcpy(&tabela, static_cast<const void*>(&circulo), sizeof tabela);
  Funcao primeira = tabela[0];
  EXPECT_EQ(primeira(&circulo), RUNTIME_CLASS(Circulo));
}

}  // namespace CObjectTest
