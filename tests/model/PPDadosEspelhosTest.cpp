// What the mirrors of other modules and the report requests add to the pattern: the requisition's
// four levels and the arrays it never keeps, a product of one's own, the record numbers kept beside
// the service and branch records, the composed product summary, the sales order's compact records,
// the accessors of the mirrors at the other modules' offsets, and the two requests with lists.
// Records of other modules are written here through their byte offsets, as the other module lays
// them out, not through this system's declarations of them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/CPPDadosCategoria.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosLocalES.h"
#include "model/CPPDadosMunicipio.h"
#include "model/CPPDadosNotaFiscalFT.h"
#include "model/CPPDadosNotaFiscalRE.h"
#include "model/CPPDadosPedidoFT.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosProduto.h"
#include "model/CPPDadosRequisicaoInterna.h"
#include "model/CPPDadosRequisitante.h"
#include "model/CPPDadosUnMedida.h"
#include "model/CPPDadosUsuario.h"
#include "platform/com/taskmem.h"
#include "tests/model/ArvoreRegistro.h"

namespace PPDadosEspelhosTest {

namespace {

// Copying bytes avoids an unaligned access, since offsets such as 586 are not multiples of the
// pointer size. Name T explicitly at the call: a plain 12 would be deduced as int and write four
// bytes at offset 514, running over the field at 516.
template <class T>
void Poe(void* registro, size_t offset, T valor) {
  std::memcpy(static_cast<char*>(registro) + offset, &valor, sizeof(T));
}

// T appears only in the return type, so the caller has to name it, and its size decides how many
// bytes are read. The value is copied out, which again allows offsets without alignment.
template <class T>
T Le(const void* registro, size_t offset) {
  T valor;
  std::memcpy(&valor, static_cast<const char*>(registro) + offset, sizeof(T));
  return valor;
}

// A block of `quantidade` zeroed records of `tamanho` bytes from the task allocator, as a server
// returns it.
void* BlocoDoServidor(size_t quantidade, size_t tamanho) {
  void* bloco = CoTaskMemAlloc(quantidade * tamanho);
  // CoTaskMemAlloc does not clear its memory. Counts and pointers that a test leaves unset must be
  // zero, or reading and releasing the record would follow random addresses.
  std::memset(bloco, 0, quantidade * tamanho);
  return bloco;
}

// The argument is the raw 64-bit content of the CY, in ten-thousandths: 70000 stands for 7.0000.
CY Valor(int64_t v) {
  CY cy;
  cy.int64 = v;
  return cy;
}

// A requisition of 2 items, the first with 3 attendances of 2 components each and 1 component.
CPPDadosRequisicaoInterna MontaRequisicao() {
  CPPDadosRequisicaoInternaItemAtendimento atendimento;
  atendimento.AdicionaComposicao(CPPDadosRequisicaoInternaItemAtendimentoComposicao());
  atendimento.AdicionaComposicao(CPPDadosRequisicaoInternaItemAtendimentoComposicao());
  CPPDadosRequisicaoInternaItem item;
  // One attendance object is reused for the three additions with a new number each time. This
  // gives 1, 2 and 3 only because the item stores a copy; a stored reference would show 3
  // everywhere.
  for (uint16_t numero = 1; numero <= 3; ++numero) {
    atendimento.SetItem(numero);
    item.AdicionaAtendimento(atendimento);
  }
  item.AdicionaComposicao(CPPDadosRequisicaoInternaItemComposicao());
  CPPDadosRequisicaoInterna requisicao;
  requisicao.SetCodigo("RI-1");
  requisicao.AdicionaItem(item);
  requisicao.AdicionaItem(CPPDadosRequisicaoInternaItem());
  return requisicao;
}

// The record is walked by raw offsets from requisition to item to attendance, so a changed
// declaration shows up even if it still compiles. Pointers at 578, 582 and 586 in an item of 590
// bytes mean that the layout uses 4-byte pointers.
TEST(CPPDadosRequisicaoInterna, FourLevelsOfArraysAtTheBaseSystemsOffsets) {
  _REG_REQUISICAOINTERNAPS registro;
  MontaRequisicao().CopiarPara(&registro);
  const void* itens = Le<void*>(&registro, 568);
  ASSERT_EQ(Le<uint32_t>(&registro, 560), 2u);
  const char* primeiro = static_cast<const char*>(itens);
  // In an item, the count at 42 belongs to the array at 586 and the count at 34 to the array at
  // 578. The assertion comes before the loop because the loop reads three attendances without
  // further checks.
  ASSERT_EQ(Le<uint32_t>(primeiro, 42), 3u);
  EXPECT_EQ(Le<uint32_t>(primeiro, 34), 1u);
  EXPECT_NE(Le<void*>(primeiro, 578), nullptr);
  const char* atendimentos = static_cast<const char*>(Le<void*>(primeiro, 586));
  for (int i = 0; i < 3; ++i) {
    // Attendances are 76 bytes apart, so the third starts at 152. Each holds its component count
    // at 52 and its item number at 60, which runs from 1 to 3.
    EXPECT_EQ(Le<uint32_t>(atendimentos + 76 * i, 52), 2u);
    EXPECT_EQ(Le<uint16_t>(atendimentos + 76 * i, 60), i + 1);  // the attendance's item number
  }
  // The second item begins 590 bytes after the first. It was added empty, so its attendance count
  // must be 0 and its array pointer null, rather than repeating the first item's.
  const char* segundo = primeiro + 590;
  EXPECT_EQ(Le<uint32_t>(segundo, 42), 0u);
  EXPECT_EQ(Le<void*>(segundo, 586), nullptr);
  CPPDadosRequisicaoInterna::LiberaArraysDeCopiarPara(&registro);
}

TEST(CPPDadosRequisicaoInterna, QtdAtendimentosKeepsWhatCopiarDeCountedWhileTheListGrows) {
  _REG_REQUISICAOINTERNAPS registro;
  MontaRequisicao().CopiarPara(&registro);
  CPPDadosRequisicaoInterna lida;
  lida.CopiarDe(&registro);
  // The record is released straight after reading, so everything checked below has to come from
  // lists that the object owns.
  CPPDadosRequisicaoInterna::LiberaArraysDeCopiarPara(&registro);
  CPPDadosRequisicaoInternaItem& item = lida.GetRefItem(0);
  EXPECT_EQ(item.GetQtdAtendimentos(), 3u);
  // The item is held by reference, so the addition changes the requisition itself. The list grows
  // to four while the count kept from the record stays at three, and index 2 still finds
  // attendance number 3.
  item.AdicionaAtendimento(CPPDadosRequisicaoInternaItemAtendimento());
  EXPECT_EQ(item.GetQuantidadeAtendimento(), 4);
  EXPECT_EQ(item.GetQtdAtendimentos(), 3u);
  EXPECT_EQ(item.GetAtendimento(2).GetItem(), 3);
}

// The item's and the attendance's further arrays belong to the reader of the record: no object
// keeps their addresses, and the release of the server's record frees them, the attendance's
// entries' own arrays first.
TEST(CPPDadosRequisicaoInterna, ArraysItNeverKeepsAreLeftOutAndFreedWithTheServersRecord) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  _REG_REQUISICAOINTERNAPS servidor;
  std::memset(static_cast<void*>(&servidor), 0, sizeof(servidor));
  // The server's record is built by hand because CopiarPara would never produce these arrays.
  // Together the blocks are five: the item, its 16-byte entries, the attendance, the attendance's
  // 24-byte entries and the inner array of one of those.
  void* item = BlocoDoServidor(1, 590);
  Poe<uint32_t>(&servidor, 560, 1);
  Poe<void*>(&servidor, 568, item);
  Poe<uint32_t>(item, 38, 2);
  Poe<void*>(item, 582, BlocoDoServidor(2, 16));
  void* atendimento = BlocoDoServidor(1, 76);
  Poe<uint32_t>(item, 42, 1);
  Poe<void*>(item, 586, atendimento);
  void* adicionais = BlocoDoServidor(2, 24);
  Poe<uint32_t>(atendimento, 44, 2);
  Poe<void*>(atendimento, 68, adicionais);
  // The inner array hangs from the second 24-byte entry, with its count at 16 and its pointer at
  // 20. The release has to visit every entry, going past a first one whose count is zero, to find
  // it.
  Poe<uint32_t>(static_cast<char*>(adicionais) + 24, 16, 3);
  Poe<void*>(static_cast<char*>(adicionais) + 24, 20, BlocoDoServidor(3, 8));

  CPPDadosRequisicaoInterna lida;
  lida.CopiarDe(&servidor);
  CPPDadosRequisicaoInterna::LiberaArraysDoServidor(&servidor);
  // All five blocks must be back by now. Freeing the 24-byte entries before following their
  // pointers would leave the innermost block unreachable.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);

  _REG_REQUISICAOINTERNAPS saida;
  CPPDadosRequisicaoInterna(lida).CopiarPara(&saida);
  const void* itemSaida = Le<void*>(&saida, 568);
  // In the output the count must drop to zero along with the pointer. A count of 2 beside a null
  // pointer would send a reader into memory that is not there.
  EXPECT_EQ(Le<uint32_t>(itemSaida, 38), 0u);
  EXPECT_EQ(Le<void*>(itemSaida, 582), nullptr);
  const void* atendimentoSaida = Le<void*>(itemSaida, 586);
  EXPECT_EQ(Le<uint32_t>(atendimentoSaida, 44), 0u);
  EXPECT_EQ(Le<void*>(atendimentoSaida, 68), nullptr);
  CPPDadosRequisicaoInterna::LiberaArraysDeCopiarPara(&saida);
}

TEST(CPPDadosProduto, AProductOfOnesOwnIsNeitherAThirdPartysProductNorAKit) {
  EXPECT_TRUE(CPPDadosProduto().EhProdutoProprio());
  // A product counts as one's own when both bytes are zero. Any non-zero value rules it out, not
  // just 1, which is what the cases with 0x80 and with 7 and 3 cover.
  struct Caso {
    uint8_t deTerceiros;  // offset 741
    uint8_t kit;  // offset 749
    bool proprio;
  } casos[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {0, 0x80, false}, {7, 3, false}};
  for (const Caso& c : casos) {
    // The bytes are converted to int for the message because a uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(testing::Message() << int(c.deTerceiros) << "/" << int(c.kit));
    _REG_PRODUTOPS registro;
    // Every other byte of the record is 0xFF, so the case with two zeros can only come out true if
    // no other field takes part in the decision.
    std::memset(static_cast<void*>(&registro), 0xFF, sizeof(registro));
    Poe<uint8_t>(&registro, 741, c.deTerceiros);
    Poe<uint8_t>(&registro, 749, c.kit);
    CPPDadosProduto produto;
    produto.CopiarDe(&registro);
    EXPECT_EQ(produto.EhProdutoProprio(), c.proprio);
  }
}

// The service and the branch keep their record number beside the record: clearing zeroes it,
// copies carry it, CopiarDe (which clears) never brings it.
template <class C>
void ConfereRegistroAoLado(uint16_t codigoNoRegistro) {
  typename C::Registro registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof(registro));
  Poe<uint16_t>(&registro, 0, codigoNoRegistro);
  C objeto;
  objeto.SetPosicao(7);
  EXPECT_EQ(C(objeto).GetPosicao(), 7u);
  // The position is 7 before the read and must be 0 after it. When the record starts with 0x0302,
  // an object that took its position from there would report 770 instead.
  objeto.CopiarDe(&registro);
  EXPECT_EQ(objeto.GetPosicao(), 0u);
  // The read has just cleared the position, so a new value is set before assignment is tested.
  // Using 9 rather than 7 keeps this step apart from the earlier one.
  objeto.SetPosicao(9);
  C atribuido;
  atribuido = objeto;
  EXPECT_EQ(atribuido.GetPosicao(), 9u);
  objeto.Limpar();
  EXPECT_EQ(objeto.GetPosicao(), 0u);
}

TEST(CPPDadosServico, PosicaoIsKeptBesideTheRecordAndNeverTravelsInIt) {
  ConfereRegistroAoLado<CPPDadosServico>(0);
}

TEST(CPPDadosFilial, PosicaoIsKeptBesideTheRecordAndTheCodeIsItsFirstTwoBytes) {
  ConfereRegistroAoLado<CPPDadosFilial>(0x0302);
  __MIDL___MIDL_itf_Brisel_0000_0003 registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof(registro));
  // The two bytes of the code differ, so reading just one of them would give 2 or 3 and not
  // 0x0302.
  Poe<uint16_t>(&registro, 0, 0x0302);
  CPPDadosFilial filial;
  filial.CopiarDe(&registro);
  EXPECT_EQ(filial.GetCodigo(), 0x0302);
}

TEST(CPPDadosInfoProdServ, GridItemTextsReachTheirOwnItemAndCopiesAreDeep) {
  CPPDadosInfoProdServ info;
  info.SetCodigoItemGrade1("P");
  // The code has seven characters and is cut to the first five, "12345". Reading it through the
  // item as well as through the direct accessor shows that both reach the same text.
  info.SetCodigoItemGrade2("1234567");
  info.SetNomeItemGrade3("Azul");
  EXPECT_STREQ(info.GetCodigoItemGrade2(), "12345");
  EXPECT_STREQ(info.GetItemGrade2().GetCodigoItemGrade(), "12345");
  EXPECT_STREQ(info.GetCodigoItemGrade1(), "P");
  EXPECT_STREQ(info.GetCodigoItemGrade3(), "");
  EXPECT_STREQ(info.GetItemGrade3().GetNomeItemGrade(), "Azul");

  CPPDadosProduto produto;
  produto.SetNome("Mesa");
  info.SetDadosProduto(produto);
  info.SetCodigo("M-1");
  info.SetTerceiro(true);
  info.SetPrecoVendaV8(Valor(123456));
  CPPDadosInfoProdServ copia;
  copia = info;
  // GetDadosProduto returns a copy, so the new name has to be set back into copia. The original
  // must keep "Mesa", which proves that assignment did not leave both objects sharing one product.
  CPPDadosProduto outro = copia.GetDadosProduto();
  outro.SetNome("Cadeira");
  copia.SetDadosProduto(outro);
  copia.SetNomeItemGrade3("Verde");
  EXPECT_STREQ(info.GetDadosProduto().GetNome(), "Mesa");
  EXPECT_STREQ(info.GetNomeItemGrade3(), "Azul");
  EXPECT_STREQ(copia.GetCodigo(), "M-1");
  EXPECT_TRUE(copia.GetTerceiro());
  EXPECT_EQ(copia.GetPrecoVendaV8().int64, 123456);

  // Clearing must reach the embedded product and the grid items too, not just the fields of the
  // summary itself.
  info.Limpar();
  EXPECT_STREQ(info.GetCodigo(), "");
  EXPECT_FALSE(info.GetTerceiro());
  EXPECT_EQ(info.GetPrecoVendaV8().int64, 0);
  EXPECT_STREQ(info.GetDadosProduto().GetNome(), "");
  EXPECT_STREQ(info.GetCodigoItemGrade2(), "");
}

// A sales order as the server returns it: 2 items, the first with 2 releases.
struct PedidoDoServidor {
  // The three blocks are allocated before the constructor body links them together. Nothing here
  // frees them: LiberaArraysDoServidor releases the two arrays, and each test then frees pedido
  // itself.
  void* pedido = BlocoDoServidor(1, sizeof(tagREG_PEDIDOPS));
  void* itens = BlocoDoServidor(2, 1388);
  void* liberacoes = BlocoDoServidor(2, 80);

  PedidoDoServidor() {
    Poe<int32_t>(pedido, 468, 501);
    Poe<uint16_t>(pedido, 514, 12);
    Poe<uint16_t>(pedido, 516, 3);
    Poe<uint16_t>(pedido, 518, 40100);
    Poe<uint16_t>(pedido, 520, 40130);
    // The count of 2 at offset 522 goes with the items pointer at 2470. These are the fields that
    // the tests reach as iQtdItens and pregItens.
    Poe<uint16_t>(pedido, 522, 2);
    Poe<void*>(pedido, 2470, itens);
    Poe<CY>(itens, 58, Valor(70000));
    Poe<CY>(itens, 138, Valor(20000));
    Poe<_REG_POSICAO_PRODUTOPS>(itens, 48, {900, 1, 2, 0});
    Poe<uint16_t>(itens, 198, 40125);
    // The first item alone gets a release count and an array. The second stays zeroed and must be
    // read as an item without releases.
    Poe<uint16_t>(itens, 190, 2);
    Poe<void*>(itens, 1380, liberacoes);
    // Releases are 80 bytes each and only the second is filled, so a wrong step or index would
    // read zeros. The byte 0xC3 has its top bit set, which checks that it survives where char is
    // signed.
    char* segunda = static_cast<char*>(liberacoes) + 80;
    Poe<CY>(segunda, 0, Valor(10000));
    Poe<uint32_t>(segunda, 8, 4242);
    Poe<uint32_t>(segunda, 16, 0x12345);
    Poe<uint8_t>(segunda, 55, 0xC3);
  }
  // The typed pointer serves both for access to fields and, called by name, as the argument for
  // functions that take the record.
  tagREG_PEDIDOPS* operator->() { return static_cast<tagREG_PEDIDOPS*>(pedido); }
};

TEST(CPPDadosPedidoFT, KeepsTheListedFieldsOfEachLevelAndTheChildrenAsLists) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  PedidoDoServidor servidor;
  CPPDadosPedidoFT lido;
  lido.CopiarDe(servidor.operator->());
  // Releasing the arrays leaves the order record itself allocated, so it is freed separately. The
  // count then confirms that all three blocks are gone before any value is checked.
  CPPDadosPedidoFT::LiberaArraysDoServidor(servidor.operator->());
  CoTaskMemFree(servidor.pedido);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);

  // Clearing the source after copying means that the values below can only come from the copy's
  // own storage, including the nested items and releases.
  const CPPDadosPedidoFT pedido(lido);
  lido.Limpar();
  EXPECT_EQ(pedido.GetPonteiroCliente(), 501);
  EXPECT_EQ(pedido.GetPonteiroMunicipio(), 12);
  EXPECT_EQ(pedido.GetPonteiroFilial(), 3);
  EXPECT_EQ(pedido.GetDataEmissao(), 40100);
  EXPECT_EQ(pedido.GetDataEntrega(), 40130);
  ASSERT_EQ(pedido.GetQuantidadePedidoItem(), 2);
  const CPPDadosPedidoItemFT item = pedido.GetPedidoItem(0);
  EXPECT_EQ(item.GetQuantidade().int64, 70000);
  EXPECT_EQ(item.GetQuantidadeProgramada().int64, 20000);
  EXPECT_EQ(item.GetPosProdutoServico().lPonteiroProduto, 900u);
  EXPECT_EQ(item.GetPosProdutoServico().iPonteiroItemGrade2, 2);
  EXPECT_EQ(item.GetDataEntrega(), 40125);
  ASSERT_EQ(item.GetQuantidadeItemLiberacao(), 2);
  const CPPDadosPedidoItemLiberacaoFT liberacao = item.GetItemLiberacao(1);
  EXPECT_EQ(liberacao.GetQuantidade().int64, 10000);
  EXPECT_EQ(liberacao.GetChaveFaturamento(), 4242u);
  EXPECT_EQ(liberacao.GetChaveOP(), 0x12345u);
  EXPECT_EQ(liberacao.GetFaturado(), static_cast<char>(0xC3));
  EXPECT_EQ(pedido.GetPedidoItem(1).GetQuantidadeItemLiberacao(), 0);
  EXPECT_EQ(lido.GetQuantidadePedidoItem(), 0);
  EXPECT_EQ(lido.GetPonteiroCliente(), 0);
}

TEST(CPPDadosPedidoFT, ACountWithoutAnArrayOrAnArrayWithoutACountGivesNoItems) {
  PedidoDoServidor servidor;
  // The address is kept aside because the next line removes the only other pointer to the block,
  // which is needed again for the second case and for the release.
  void* itens = servidor->pregItens;
  servidor->pregItens = nullptr;  // count 2, no array
  CPPDadosPedidoFT pedido;
  pedido.CopiarDe(servidor.operator->());
  EXPECT_EQ(pedido.GetQuantidadePedidoItem(), 0);
  // A missing array empties the list but does not stop the rest of the record from being read.
  EXPECT_EQ(pedido.GetPonteiroCliente(), 501);

  servidor->pregItens = static_cast<tagREG_ITENSPEDIDOPS*>(itens);
  servidor->iQtdItens = 0;
  pedido.CopiarDe(servidor.operator->());
  EXPECT_EQ(pedido.GetQuantidadePedidoItem(), 0);

  // Count and pointer must both be whole again before the release, which needs them to find the
  // items and, through the first item, its releases.
  servidor->iQtdItens = 2;
  CPPDadosPedidoFT::LiberaArraysDoServidor(servidor.operator->());
  CoTaskMemFree(servidor.pedido);
}

// Each accessor of a mirror reads its value at the other module's offset.
TEST(EspelhosDeOutrosModulos, EachAccessorReadsTheOtherModulesOffset) {
  struct Caso {
    const char* nome;
    std::function<bool()> confere;
  };
// Each use builds a named check that zeroes a record, writes one value at the offset and reads it
// through the accessor. Both sides are cast to T so that a getter returning char compares equal to
// an unsigned byte such as 'P'.
#define CAMPO_EM(C, Getter, T, offset, valor)                               \
  Caso {                                                                      \
    #C "::" #Getter, [] {                                                     \
      typename C::Registro registro;                                          \
      std::memset(static_cast<void*>(&registro), 0, sizeof(registro));        \
      Poe<T>(&registro, offset, static_cast<T>(valor));                      \
      C objeto;                                                               \
      objeto.CopiarDe(&registro);                                             \
      return static_cast<T>(objeto.Getter()) == static_cast<T>(valor);       \
    }                                                                         \
  }
  // Most values are too large for the next smaller type, so a field read too narrowly shows. Cut
  // to 16 bits, 70001 would become 4465, and 301 cut to 8 bits would become 45.
  const Caso casos[] = {
      CAMPO_EM(CPPDadosProduto, GetPonteiroProduto, int32_t, 104, 70001),
      CAMPO_EM(CPPDadosProduto, GetPonteiroDescricao, int32_t, 108, 70002),
      CAMPO_EM(CPPDadosProduto, GetPonteiroUnidadeMedidaEstoque, uint16_t, 154, 301),
      CAMPO_EM(CPPDadosProduto, GetPonteiroGrade2, uint16_t, 168, 302),
      CAMPO_EM(CPPDadosProduto, GetPonteiroUnidadeMedidaCompra, uint16_t, 184, 303),
      CAMPO_EM(CPPDadosProduto, GetPrazoValidade, uint16_t, 186, 304),
      CAMPO_EM(CPPDadosProduto, GetQuantidadeCasasDecimaisCompras, uint8_t, 737, 3),
      CAMPO_EM(CPPDadosProduto, GetTipo, uint8_t, 740, 'P'),
      CAMPO_EM(CPPDadosProduto, GetEmbalagem, uint8_t, 746, 1),
      CAMPO_EM(CPPDadosProduto, GetTipoRI, uint8_t, 764, 2),
      CAMPO_EM(CPPDadosServico, GetPonteiroUnidadeMedidaCompra, uint16_t, 48, 305),
      CAMPO_EM(CPPDadosServico, GetServicoDeTerceiros, uint8_t, 493, 1),
      CAMPO_EM(CPPDadosServico, GetInativo, uint8_t, 495, 1),
      CAMPO_EM(CPPDadosGradeProduto, GetPosicao, uint16_t, 0, 306),
      CAMPO_EM(CPPDadosLocalES, GetTipo, uint8_t, 94, 4),
      CAMPO_EM(CPPDadosLocalES, GetLocalExclusivo, uint8_t, 100, 1),
      CAMPO_EM(CPPDadosLocalES, GetPonteiroContaCusto, int32_t, 110, 70003),
      CAMPO_EM(CPPDadosLocalES, GetPosicao, int32_t, 114, 70004),
      CAMPO_EM(CPPDadosFilial, GetPonteiroFeriado, uint8_t, 1707, 5),
      CAMPO_EM(CPPDadosPlanoDF, GetIndTitulo, int32_t, 4, 70005),
      CAMPO_EM(CPPDadosPlanoDF, GetTipo, uint8_t, 110, 'A'),
      CAMPO_EM(CPPDadosPlanoDF, GetExcluida, uint8_t, 177, 1),
      CAMPO_EM(CPPDadosRequisitante, GetPonteiroFilial, uint16_t, 4, 307),
      CAMPO_EM(CPPDadosRequisitante, GetCodigo, int32_t, 8, 70006),
      CAMPO_EM(CPPDadosRequisitante, GetPonteiroDepartamento, int32_t, 108, 70007),
      CAMPO_EM(CPPDadosRequisitante, GetInativo, int32_t, 112, 1),
      CAMPO_EM(CPPDadosCategoria, GetTipo, uint8_t, 76, 6),
      CAMPO_EM(CPPDadosCategoria, GetPosicao, uint16_t, 78, 308),
      CAMPO_EM(CPPDadosUnMedida, GetCasasDecimais, uint8_t, 58, 2),
      CAMPO_EM(CPPDadosUnServico, GetFormatoHorario, uint8_t, 55, 1),
      CAMPO_EM(CPPDadosUsuario, GetUsuarioSupervisor, uint8_t, 155, 1),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetNumeroNotaFiscal, int32_t, 1082, 70008),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetPonteiroEstado, uint16_t, 1140, 309),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetFilial, uint16_t, 1146, 310),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetHoraEmissao, uint16_t, 1150, 311),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetDataSaida, uint16_t, 1154, 312),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetPonteiroDocumento, uint16_t, 1166, 313),
      CAMPO_EM(CPPDadosNotaFiscalFT, GetCodigoEhFornecedor, uint8_t, 1232, 1),
      CAMPO_EM(CPPDadosNotaFiscalRE, GetPonteiroEsteRE, int32_t, 38, 70009),
      CAMPO_EM(CPPDadosNotaFiscalRE, GetDataEntrada, uint16_t, 44, 314),
      CAMPO_EM(CPPDadosNotaFiscalRE, GetDataEmissao, uint16_t, 46, 315),
      CAMPO_EM(CPPDadosNotaFiscalRE, GetPonteiroTipoDocumento, uint16_t, 54, 316),
  };
#undef CAMPO_EM
  // The checks use EXPECT, so one wrong offset does not hide the others, and the name tells which
  // accessor failed.
  for (const Caso& c : casos) EXPECT_TRUE(c.confere()) << c.nome;
}

// The count set by hand is stored and can be read back, but CopiarPara takes the number from the
// list. With 5 set and nothing added, the record gets 0 and a null pointer.
TEST(CPPDadosDetRelatorioCapacidade, WritesTheListsRealCountWhateverTheRecordCopyHolds) {
  CPPDadosDetRelatorioCapacidade pedido;
  pedido.SetQtdProdutosServicos(5);
  _REG_PP_DET_RELATORIO_CAPACIDADEPS registro;
  pedido.CopiarPara(&registro);
  EXPECT_EQ(registro.usQtdProdutosServicos, 0);
  EXPECT_EQ(Campo(registro.pregProdutosServicos), nullptr);

  for (int32_t colecao = 1; colecao <= 3; ++colecao) {
    CPPDadosDetRelatorioCapacidadeProduto produto;
    produto.SetPonteiroColecao(colecao);
    pedido.AdicionaProdutoServico(produto);
  }
  // The same record can be written again without a release, because the first write left no array
  // in it.
  pedido.CopiarPara(&registro);
  ASSERT_EQ(registro.usQtdProdutosServicos, 3);
  // The third element starts at byte 44 and its first field is the collection number, so the value
  // must be 3. Reading by bytes confirms the 22-byte step without relying on the declared type.
  EXPECT_EQ(Le<int32_t>(registro.pregProdutosServicos, 2 * 22), 3);  // 22-byte elements
  EXPECT_EQ(pedido.GetQtdProdutosServicos(), 5);
  CPPDadosDetRelatorioCapacidade::LiberaArraysDeCopiarPara(&registro);
}

// Each number list is embedded by value, so the number added to ordens after SetListaOP does not
// reach the request, which keeps two.
TEST(CPPDadosDetRelatorioInsumoPorOP, TheTwoNumberListsAreEmbeddedCopies) {
  CPPDadosPonteirosULONG ordens;
  ordens.AdicionaPonteiro(0x1001);
  ordens.AdicionaPonteiro(0x2002);
  CPPDadosDetRelatorioInsumoPorOP pedido;
  pedido.SetListaOP(ordens);
  ordens.AdicionaPonteiro(0x3003);
  EXPECT_EQ(pedido.GetListaOP().GetQuantidadePonteiro(), 2);

  _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS registro;
  pedido.CopiarPara(&registro);
  ASSERT_EQ(registro.regListaOP.lQtd, 2u);
  EXPECT_EQ(registro.regListaOP.plPonteiro[1], 0x2002u);
  // The list that was never set is written as a zero count and a null pointer, and is read back as
  // an empty list.
  EXPECT_EQ(registro.regListaProcesso.lQtd, 0u);
  EXPECT_EQ(Campo(registro.regListaProcesso.plPonteiro), nullptr);

  CPPDadosDetRelatorioInsumoPorOP lido;
  lido.CopiarDe(&registro);
  // Releasing the record before the last checks shows that CopiarDe copied the numbers instead of
  // keeping the record's address.
  CPPDadosDetRelatorioInsumoPorOP::LiberaArraysDeCopiarPara(&registro);
  EXPECT_EQ(lido.GetListaOP().GetPonteiro(0), 0x1001u);
  EXPECT_EQ(lido.GetListaProcesso().GetQuantidadePonteiro(), 0);
}

}  // namespace

}  // namespace PPDadosEspelhosTest
