/*
 * Tests the list container T_Lista through three kinds of element: one that points into itself,
 * CString and plain integers. The self-pointing type keeps a live count that its tests compare
 * with the sizes of the lists, so a lost or doubled destruction shows up as a wrong number. The
 * last part turns to CPPArrayProcesso and counts task allocator blocks before and after its
 * lifetime, to see that the nested arrays go with it.
 */
#include "model/T_Lista.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "model/CPPArrayProcesso.h"
#include "platform/com/taskmem.h"
#include "platform/mfc/CString.h"

namespace T_ListaTest {

namespace {

// An element that points into itself and counts the live elements: moving its bytes instead of
// moving the object would leave `eu` pointing at the old place.
struct ComPonteiroProprio {
  // Shared by all lists and tests in the program, so an element leaked by one test would also
  // upset the counts of the later ones.
  static inline int vivos = 0;
  int valor = 0;
  // No constructor lists `eu`, so this initialiser runs in the copy constructor too and a copy
  // points at itself, not at its source.
  const ComPonteiroProprio* eu = this;

  ComPonteiroProprio() { ++vivos; }
  explicit ComPonteiroProprio(int v) : valor(v) { ++vivos; }
  // Declaring the copy operations leaves the type without implicit moves, so moving an element
  // also comes through here and is counted.
  ComPonteiroProprio(const ComPonteiroProprio& o) : valor(o.valor) { ++vivos; }
  // Leaves `eu` alone: assignment changes the value and not the address of the object.
  ComPonteiroProprio& operator=(const ComPonteiroProprio& o) {
    valor = o.valor;
    return *this;
  }
  ~ComPonteiroProprio() {
    EXPECT_EQ(eu, this) << "element " << valor << " was moved by its bytes";
    --vivos;
  }
};

// The size is asserted first because the loop indexes `valores` by the size of the list. A failed
// assertion returns from this helper only; the calling test goes on.
void EsperaIntegros(const T_Lista<ComPonteiroProprio>& lista, std::vector<int> valores) {
  ASSERT_EQ(lista.GetSize(), static_cast<int>(valores.size()));
  for (int i = 0; i < lista.GetSize(); ++i) {
    EXPECT_EQ(lista[i].eu, &lista[i]) << i;
    EXPECT_EQ(lista[i].valor, valores[i]) << i;
  }
}

TEST(T_Lista, ElementsThatPointIntoThemselvesSurviveGrowthRemovalSwapAndCopies) {
  {
    T_Lista<ComPonteiroProprio> lista;
    std::vector<int> esperados;
    for (int i = 0; i < 250; ++i) {  // grows at 1, 101 and 201 elements
      lista.Add(ComPonteiroProprio(i));
      esperados.push_back(i);
    }
    EsperaIntegros(lista, esperados);
    lista.RemoveAt(0);
    // Works on the list already shortened by the line above: the values are now 1 to 249, so index
    // 100 holds 101. `esperados` takes the same two steps in the same order.
    lista.RemoveAt(100);
    esperados.erase(esperados.begin());
    esperados.erase(esperados.begin() + 100);
    lista.Troca(0, 5);
    std::swap(esperados[0], esperados[5]);
    EsperaIntegros(lista, esperados);

    T_Lista<ComPonteiroProprio> copia(lista);
    T_Lista<ComPonteiroProprio> atribuida;
    atribuida = lista;
    EsperaIntegros(copia, esperados);
    EsperaIntegros(atribuida, esperados);
    // 250 elements less two removed, in three lists: 744 live objects. Any temporary left behind
    // by growth or by Add would raise the count.
    EXPECT_EQ(ComPonteiroProprio::vivos, 3 * 248);
  }
  EXPECT_EQ(ComPonteiroProprio::vivos, 0);
}

TEST(T_Lista, StringElementsKeepTheirTextAcrossGrowth) {
  T_Lista<CString> lista;
  for (int i = 0; i < 150; ++i) {
    CString texto;
    texto.Format("linha %d", i);
    lista.Add(texto);
  }
  // The 149 elements left end at index 148, which still holds the text made for 149.
  lista.RemoveAt(3);
  EXPECT_STREQ(lista[0], "linha 0");
  EXPECT_STREQ(lista[3], "linha 4");
  EXPECT_STREQ(lista[148], "linha 149");
}

// The table pins the growth rule: an empty list allocates just what is asked for, and a full one
// adds 100 to its capacity, giving 1, 101, 201. A copy takes the size of its source and not its
// capacity: `sete` has room for 101, its copy for 7, and one more append makes that 107.
TEST(T_Lista, GrowsByExactSizeFirstThenByTheStepOf100) {
  T_Lista<uint32_t> sete;
  for (uint32_t i = 0; i < 7; ++i) sete.Add(i);
  T_Lista<uint32_t> cem;
  cem.SetSize(100);

  struct Caso {
    const char* caso;
    const T_Lista<uint32_t>* origem;  // copied into a fresh list first, or none
    int acrescimos;
    int tamanho, capacidade;
  } casos[] = {
      {"first append allocates one element", nullptr, 1, 1, 1},
      {"second append grows by the step", nullptr, 2, 2, 101},
      {"101st element of a list of capacity 100", &cem, 1, 101, 200},
      {"copy of 7 holds exactly 7", &sete, 0, 7, 7},
      {"then one append", &sete, 1, 8, 107},
  };
  for (const Caso& c : casos) {
    T_Lista<uint32_t> lista;
    if (c.origem != nullptr) lista.Copiar(c.origem);
    for (int i = 0; i < c.acrescimos; ++i) lista.Add(77);
    EXPECT_EQ(lista.GetSize(), c.tamanho) << c.caso;
    EXPECT_EQ(lista.GetCapacidade(), c.capacidade) << c.caso;
  }
}

TEST(T_Lista, CopyingAnEmptyListIntoAFilledOneLeavesNoStorage) {
  T_Lista<ComPonteiroProprio> cheia;
  for (int i = 0; i < 5; ++i) cheia.Add(ComPonteiroProprio(i));
  const T_Lista<ComPonteiroProprio> vazia;
  cheia.Limpar();
  cheia.Copiar(&vazia);
  EXPECT_EQ(cheia.GetSize(), 0);
  EXPECT_EQ(cheia.GetCapacidade(), 0);
  // Checked while both lists are still in scope, so the zero cannot come from their destructors.
  EXPECT_EQ(ComPonteiroProprio::vivos, 0);
}

// Copying one element over ten must destroy the other nine, leaving one in each list, hence the
// count of 2. The storage of the longer list is reused, not trimmed.
TEST(T_Lista, CopiarIntoALongerListDestroysTheSurplusAndKeepsTheStorage) {
  T_Lista<ComPonteiroProprio> longa, curta;
  for (int i = 0; i < 10; ++i) longa.Add(ComPonteiroProprio(i));
  curta.Add(ComPonteiroProprio(42));
  const int capacidade = longa.GetCapacidade();
  longa.Copiar(&curta);
  EsperaIntegros(longa, {42});
  EXPECT_EQ(longa.GetCapacidade(), capacidade);
  EXPECT_EQ(ComPonteiroProprio::vivos, 2);
}

TEST(T_Lista, RemoveAtMovesTheRestDownAndKeepsTheCapacity) {
  T_Lista<uint32_t> lista;
  for (uint32_t v : {10u, 20u, 30u, 40u}) lista.Add(v);
  const int capacidade = lista.GetCapacidade();
  lista.RemoveAt(1);
  ASSERT_EQ(lista.GetSize(), 3);
  EXPECT_EQ(lista[0], 10u);
  EXPECT_EQ(lista[1], 30u);
  EXPECT_EQ(lista[2], 40u);
  EXPECT_EQ(lista.GetCapacidade(), capacidade);
}

TEST(T_Lista, TrocaSwapsAndTrocaOfOneIndexChangesNothing) {
  T_Lista<uint32_t> lista;
  for (uint32_t v : {1u, 2u, 3u}) lista.Add(v);
  // Troca returns the list itself, which lets calls be chained.
  EXPECT_EQ(&lista.Troca(1, 1), &lista);
  EXPECT_EQ(lista[1], 2u);
  lista.Troca(0, 2);
  EXPECT_EQ(lista[0], 3u);
  EXPECT_EQ(lista[2], 1u);
}

// The argument refers to an element inside the storage that this append replaces (capacity 1 to
// 101), so the text must be copied before the old storage goes.
TEST(T_Lista, AppendingAnElementOfTheSameListWhileItGrowsCopiesIt) {
  T_Lista<CString> lista;
  lista.Add("primeira");
  lista.Add(lista[0]);  // the second append moves the storage
  EXPECT_STREQ(lista[1], "primeira");
}

TEST(T_Lista, NewPlainElementsAreZero) {
  T_Lista<uint32_t> lista;
  lista.Add(9);
  lista.SetSize(3);
  EXPECT_EQ(lista[1], 0u);
  EXPECT_EQ(lista[2], 0u);
  // Leaves a value other than zero in the slot, then shrinks and grows over it. Without rebuilding
  // the element, the old 5 would come back.
  lista[1] = 5;
  lista.SetSize(1);
  lista.SetSize(2);  // within the old storage: built again, zero
  EXPECT_EQ(lista[1], 0u);
}

}  // namespace

namespace {

// Returns a zeroed array of `n` records from the COM task allocator, which the caller then owns.
// The zeros matter: a record left unfilled has count 0 and a null pointer, so it names nothing to
// free.
template <class R>
R* BlocoDoServidor(int n) {
  R* bloco = static_cast<R*>(CoTaskMemAlloc(n * sizeof(R)));
  std::memset(static_cast<void*>(bloco), 0, n * sizeof(R));
  return bloco;
}

TEST(CPPArrayProcesso, DestructionFreesEveryNestedServerArrayOnce) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  {
    CPPArrayProcesso processos;
    _REG_VARMO_PROCESSOPS comRecursos{};
    comRecursos.usQtdRecursos = 2;
    comRecursos.pregRecursos = BlocoDoServidor<_REG_PP_PROCESSO_RECURSOPS>(2);
    comRecursos.pregRecursos[0].usQtdParadas = 3;
    comRecursos.pregRecursos[0].pregParadas =
        BlocoDoServidor<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS>(3);
    processos.Add(comRecursos);
    processos.Add(_REG_VARMO_PROCESSOPS{});  // no resources: nothing nested to free
    // A count of zero with an array behind it: the block must be freed because the pointer is set,
    // whatever the count says.
    _REG_VARMO_PROCESSOPS contagemZero{};
    contagemZero.pregRecursos = BlocoDoServidor<_REG_PP_PROCESSO_RECURSOPS>(1);
    processos.Add(contagemZero);
    // One array of resources, one of stops inside it and the one with count zero. Still three
    // after the Adds, so the list took over the pointers without duplicating the arrays.
    ASSERT_EQ(TaskMemoryOutstandingBlocks() - blocosAntes, 3);
  }
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);
}

}  // namespace

}  // namespace T_ListaTest
