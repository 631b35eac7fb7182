/*
 * Checks that a linked list keeps its order through insertions and removals, and that it takes
 * nodes from blocks of a fixed size and reuses freed ones.
 */
#include "platform/mfc/CList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CListTest {

namespace {

std::vector<std::string> Conteudo(CList<std::string, const std::string&>& lista) {
  std::vector<std::string> valores;
  // GetNext returns the current element and advances pos, which becomes null after the tail.
  for (POSITION pos = lista.GetHeadPosition(); pos != nullptr;) {
    valores.push_back(lista.GetNext(pos));
  }
  return valores;
}

}  // namespace

TEST(CList, KeepsOrderAcrossRemovalsAndReusesFreedNodes) {
  // Three nodes per block, so the first three elements fit in one.
  CList<std::string, const std::string&> lista(3);
  EXPECT_TRUE(lista.IsEmpty());
  EXPECT_EQ(lista.GetHeadPosition(), nullptr);
  lista.AddTail("b");
  lista.AddTail("c");
  lista.AddHead("a");
  EXPECT_EQ(Conteudo(lista), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(lista.GetBlockCount(), 1);

  POSITION b = lista.Find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(lista.GetAt(b), "b");
  // With a start position, Find begins after it and so skips "b" itself.
  EXPECT_EQ(lista.Find("b", b), nullptr);
  EXPECT_EQ(lista.Find("z"), nullptr);
  lista.RemoveAt(b);
  lista.RemoveAt(lista.GetHeadPosition());
  EXPECT_EQ(Conteudo(lista), (std::vector<std::string>{"c"}));
  lista.RemoveAt(lista.GetHeadPosition());
  EXPECT_TRUE(lista.IsEmpty());

  // Freed nodes serve again before a new block; the fourth live node takes a second block.
  for (const char* valor : {"d", "e", "f"}) lista.AddTail(valor);
  EXPECT_EQ(lista.GetBlockCount(), 1);
  lista.AddTail("g");
  EXPECT_EQ(lista.GetBlockCount(), 2);
  EXPECT_EQ(lista.GetCount(), 4);
  lista.GetAt(lista.Find("e")) = "E";
  EXPECT_EQ(Conteudo(lista), (std::vector<std::string>{"d", "E", "f", "g"}));

  lista.RemoveAll();
  EXPECT_EQ(lista.GetCount(), 0);
  // RemoveAll gives the blocks back, whereas removing the elements one by one kept the block for
  // reuse.
  EXPECT_EQ(lista.GetBlockCount(), 0);
  lista.AddTail("h");
  EXPECT_EQ(Conteudo(lista), (std::vector<std::string>{"h"}));
}

}  // namespace CListTest
