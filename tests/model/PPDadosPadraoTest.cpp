// The rules that every data class shares, checked as tables across the classes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CPPDadosApontamentoRetornoIndustrializacao.h"
#include "model/CPPDadosApontamentoRetornoNFPendente.h"
#include "model/CPPDadosEtiquetaEmitida.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "model/CPPDadosFiltroQtdsNecessarias.h"
#include "model/CPPDadosLoteES.h"
#include "model/CPPDadosMetasProducao.h"
#include "model/CPPDadosNecessidade.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosOcupacaoFabrica.h"
#include "model/CPPDadosQtdsNecessarias.h"
#include "model/CPPDadosSaldoProdutoES.h"
#include "platform/win32/messagebox.h"

namespace PPDadosPadraoTest {

namespace {

// A new object, whatever the output record held before, writes a record of zero bytes: every
// field 0, every text empty, every child count 0 and every child array null.
template <class C>
class ObjetoNovo : public ::testing::Test {};

using ClassesComCopiarPara = ::testing::Types<
    CPPDadosOP, CPPDadosOPItem, CPPDadosOPProcesso, CPPDadosOPProcessoInsumo,
    CPPDadosOPProcessoRecurso, CPPDadosOPProcessoImagem, CPPDadosOPProcessoEtiqueta,
    CPPDadosOPProcessoApontamento, CPPDadosApontamentoRecurso, CPPDadosApontamentoRecursoOperacao,
    CPPDadosApontamentoRecursoOperacaoContador, CPPDadosApontamentoRecursoOperacaoQuantidade,
    CPPDadosApontamentoRecursoOperacaoIntervalo, CPPDadosApontamentoRecursoOperacaoDetalhe,
    CPPDadosResumoApontamentoRecurso, CPPDadosApontamentoRetornoIndustrializacao,
    CPPDadosOPMovimento, CPPDadosMovimentoContabilizacao, CPPDadosMovimentoContabilizacaoGerencial,
    CPPDadosLoteES, CPPDadosFiltroSaldoProdutoES, CPPDadosRetornoIndustrializacaoExterna,
    CPPDadosTransitoIndustrializador, CPPDadosTransitoIndustrializadorOP,
    CPPDadosApontamentoUltProcessoRetInd, CPPDadosApontamentoRetornoNFPendente,
    CPPDadosOcupacaoFabrica, CPPDadosOcupacaoFabricaProcesso, CPPDadosOcupacaoFabricaOP,
    CPPDadosRemessaIndustrializacao, CPPDadosRemessaInsumo, CPPDadosMetasProducao,
    CPPDadosKeyMetaProducao, CPPDadosReplicarMetaProducao, CPPDadosFiltroQtdsNecessarias,
    CPPDadosEtiquetaEmitida, CPPDadosNecessidade, CPPDadosQtdsNecessarias,
    CPPDadosFiltroApontamento, CPPDadosFiltroApontamentoRecurso>;
// Instantiates the test below once for each class in the list, so covering another class takes
// only its name there, provided it has a Registro type and a CopiarPara.
TYPED_TEST_SUITE(ObjetoNovo, ClassesComCopiarPara);

TYPED_TEST(ObjetoNovo, WritesARecordOfZeroBytesOverWhateverItHeld) {
  using Registro = typename TypeParam::Registro;
  // Being const, the object also makes the build fail if CopiarPara stops being a const method.
  const TypeParam objeto;
  Registro registro;
  // Non-zero bytes everywhere, so that a field or padding byte which CopiarPara skips is still
  // visible as CD afterwards.
  std::memset(static_cast<void*>(&registro), 0xCD, sizeof(Registro));
  objeto.CopiarPara(&registro);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&registro);
  // ASSERT ends the test at the first wrong byte, whose index points to the field. No release is
  // needed: the expected result has no arrays.
  for (size_t i = 0; i < sizeof(Registro); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

// Text fields: the setter keeps at most width - 1 characters, pads with zeros and never writes the
// field's last byte; the getter never reads past the field.
struct CasoTexto {
  // Reaches one text field of one class through functions, so that fields of different classes fit
  // in one table.
  std::string nome;
  // The size of the field in bytes, last byte included; the longest text that the setter stores is
  // one shorter.
  size_t largura;
  std::function<void(const char*)> escreve;
  std::function<CString()> le;
  std::function<void(char)> carregaCampoCheio;  // CopiarDe of a record whose field is all `c`
  std::function<std::string()> bytesDoCampo;    // the field as CopiarPara writes it
};

// Builds the accessors of one field. They all capture the same shared_ptr, so what escreve stores
// is what le and bytesDoCampo see, and the object lives as long as any of them, even after the
// case is copied into the vector.
template <class C>
CasoTexto CasoDeTexto(const char* nome, void (C::*escreve)(const char*), CString (C::*le)() const,
                      size_t offset, size_t largura) {
  using Registro = typename C::Registro;
  auto objeto = std::make_shared<C>();
  return {nome,
          largura,
          [=](const char* texto) { ((*objeto).*escreve)(texto); },
          [=] { return ((*objeto).*le)(); },
          [=](char c) {
            // Zero outside the field means child counts of 0 and null arrays, so CopiarDe has no
            // list to rebuild. The field itself is filled to its last byte and so has no
            // terminator.
            Registro registro;
            std::memset(static_cast<void*>(&registro), 0, sizeof(Registro));
            std::memset(reinterpret_cast<char*>(&registro) + offset, c, largura);
            objeto->CopiarDe(&registro);
          },
          [=] {
            // Left uninitialised, since CopiarPara writes the whole record.
            Registro registro;
            objeto->CopiarPara(&registro);
            // Built with an explicit length, because a string made from the pointer alone would
            // stop at the first zero byte and hide the padding under test.
            std::string campo(reinterpret_cast<const char*>(&registro) + offset, largura);
            // The record is local, so arrays that CopiarPara gave it would be lost once this
            // function returns.
            C::LiberaArraysDeCopiarPara(&registro);
            return campo;
          }};
}

// The field is a separate argument because its prefix varies: CASO_TEXTO(CPPDadosLoteES,
// NumeroLote, cNumeroLote) takes SetNumeroLote and GetNumeroLote but measures cNumeroLote. The
// sizeof gives the width only while the field is an array inside the record.
#define CASO_TEXTO(C, Nome, campo)                                                   \
  CasoDeTexto<C>(#C "::" #Nome, &C::Set##Nome, &C::Get##Nome, offsetof(C::Registro, campo), \
                 sizeof(C::Registro::campo))

TEST(CamposDeTexto, KeepWidthMinusOneCharactersAndNeverWriteTheLastByte) {
  std::vector<CasoTexto> casos = {
      CASO_TEXTO(CPPDadosOP, NumeroLote, szNumeroLote),
      CASO_TEXTO(CPPDadosOP, InfExtra1, szInfExtra1),
      CASO_TEXTO(CPPDadosOP, Mensagem, szMensagem),
      CASO_TEXTO(CPPDadosOPItem, OrdemCompraCliente, cOrdemCompraCliente),
      CASO_TEXTO(CPPDadosOPProcesso, Detalhe, szDetalhe),
      CASO_TEXTO(CPPDadosOPProcessoImagem, NomeArquivo, szNomeArquivo),
      CASO_TEXTO(CPPDadosOPProcessoEtiqueta, Leiaute, szLeiaute),
      CASO_TEXTO(CPPDadosOPProcessoApontamento, MotivoEncerramentoForcado,
                 szMotivoEncerramentoForcado),
      CASO_TEXTO(CPPDadosApontamentoRecursoOperacaoDetalhe, Nome, szNome),
      CASO_TEXTO(CPPDadosApontamentoRecursoOperacaoDetalhe, Detalhe, szDetalhe),
      CASO_TEXTO(CPPDadosApontamentoRecursoOperacaoIntervalo, NomeFinal, szNomeFinal),
      CASO_TEXTO(CPPDadosOPMovimento, Documento, cDocumento),
      CASO_TEXTO(CPPDadosLoteES, NumeroLote, cNumeroLote),
      CASO_TEXTO(CPPDadosRetornoIndustrializacaoExterna, Comentario, szComentario),
      CASO_TEXTO(CPPDadosRemessaInsumo, Descricao, szDescricao),
  };
  for (CasoTexto& c : casos) {
    SCOPED_TRACE(c.nome);
    // One character more than fits. For a width of 10 this is 10 characters, of which 9 must
    // remain.
    const std::string exato(c.largura, 'a');
    const std::string cabe(c.largura - 1, 'a');
    c.escreve(exato.c_str());
    EXPECT_EQ(c.le().str(), cabe);
    c.escreve((exato + "excesso").c_str());
    EXPECT_EQ(c.le().str(), cabe);
    // Written after a text that filled the field, so the old characters have to be wiped and not
    // just cut off by a terminator.
    c.escreve("xy");
    EXPECT_EQ(c.le().str(), "xy");
    // The last byte is 0 here only because the object was new and no setter has touched it. The
    // check therefore has to come before the full field is loaded below.
    EXPECT_EQ(c.bytesDoCampo(), "xy" + std::string(c.largura - 2, '\0'));

    // With no terminator in the field, the getter has to stop at the field's end and return
    // exactly largura characters.
    c.carregaCampoCheio('Z');
    EXPECT_EQ(c.le().str(), std::string(c.largura, 'Z'));
    c.escreve("xy");
    // The last byte keeps the Z that CopiarDe loaded, which shows that the setter pads only up to
    // the byte before it. For a width of 5 the field reads x, y, 0, 0, Z.
    EXPECT_EQ(c.bytesDoCampo(), "xy" + std::string(c.largura - 3, '\0') + "Z");
  }
}

// CopiarDe rebuilds a list only from a non-null array with a count above 0; the record copy's count
// field then holds the number of children added.
struct CasoLista {
  // One child list of one class, reached through functions like CasoTexto so that a single table
  // covers classes with different element types.
  std::string nome;
  std::function<void(int32_t quantidade, bool comArray)> carrega;
  std::function<int()> quantidadeDaLista;
  std::function<int()> quantidadeDoRegistro;  // the count-field getter, or empty
  // Whether the type of the count field can hold a negative value; the test loads -1 only when it
  // can.
  bool quantidadeComSinal;
};

// Gives a non-null array address for the cases whose count is 0 or below, where CopiarDe must not
// look at the elements.
alignas(8) const unsigned char kArrayQueNaoSeLe[4096] = {};

// Qtd is the type of the record's count field and also the return type of doRegistro, so a getter
// that returns another type does not compile.
template <class C, class Qtd>
CasoLista CasoDeLista(const char* nome, size_t offsetQtd, size_t offsetArray,
                      int (C::*quantidade)() const, Qtd (C::*doRegistro)() const) {
  using Registro = typename C::Registro;
  // Shared by the functions below, so the getters report on the object that carrega loaded last.
  auto objeto = std::make_shared<C>();
  CasoLista caso{nome,
                 [=](int32_t n, bool comArray) {
                   Registro registro;
                   std::memset(static_cast<void*>(&registro), 0, sizeof(Registro));
                   // Converted to the field's own type first, so that the copy below writes just
                   // the field's width: 3 in a 2-byte count becomes the bytes 03 00.
                   const Qtd qtd = static_cast<Qtd>(n);
                   std::memcpy(reinterpret_cast<char*>(&registro) + offsetQtd, &qtd, sizeof(qtd));
                   const void* array = comArray ? kArrayQueNaoSeLe : nullptr;
                   std::memcpy(reinterpret_cast<char*>(&registro) + offsetArray, &array,
                               sizeof(array));
                   objeto->CopiarDe(&registro);
                 },
                 [=] { return ((*objeto).*quantidade)(); },
                 {},
                 std::is_signed_v<Qtd>};
  // Without a getter the function stays empty, and the test skips that check instead of calling a
  // null member pointer.
  if (doRegistro != nullptr) caso.quantidadeDoRegistro = [=] { return ((*objeto).*doRegistro)(); };
  return caso;
}

// X forms the name of the list's getter, so Item gives GetQuantidadeItem, while the getter of the
// count field is passed whole because its name follows no such rule. Both template arguments are
// spelled out, which is what lets nullptr be passed in its place.
#define CASO_LISTA(C, X, campoQtd, campoArray, getterDoRegistro)                          \
  CasoDeLista<C, decltype(C::Registro::campoQtd)>(                                        \
      #C "::" #X, offsetof(C::Registro, campoQtd), offsetof(C::Registro, campoArray),   \
      &C::GetQuantidade##X, getterDoRegistro)

TEST(ListasDeFilhos, CopiarDeAddsNoChildFromANullArrayOrACountOfZeroOrBelow) {
  std::vector<CasoLista> casos = {
      CASO_LISTA(CPPDadosOP, Processo, usQtdProcessos, pregProcessos, &CPPDadosOP::GetQtdProcessos),
      CASO_LISTA(CPPDadosOP, Item, usQtdItens, pregItens, &CPPDadosOP::GetQtdItens),
      CASO_LISTA(CPPDadosOPProcesso, Insumo, usQuantidadeInsumos, pregInsumos,
                 &CPPDadosOPProcesso::GetQtdInsumos),
      CASO_LISTA(CPPDadosOPProcesso, ApontamentoSimples, usQuantidadeApontamentosSimples,
                 pregApontamentosSimples, &CPPDadosOPProcesso::GetQtdApontamentosSimples),
      CASO_LISTA(CPPDadosOPProcesso, Etiqueta, usQtdEtiquetas, pregEtiquetas,
                 &CPPDadosOPProcesso::GetQtdEtiquetas),
      CASO_LISTA(CPPDadosOPProcessoApontamento, Movimento, usQtdMvtoEstoque, pregMovimentos,
                 &CPPDadosOPProcessoApontamento::GetQtdMvtoEstoque),
      CASO_LISTA(CPPDadosOPProcessoApontamento, RecursoNaoApontado, usQtdRecursosNaoApontados,
                 pregRecursosNaoApontados,
                 &CPPDadosOPProcessoApontamento::GetQtdRecursosNaoApontados),
      CASO_LISTA(CPPDadosOPProcessoApontamento, ChaveApontamentoImportado,
                 usQtdChaveApontamentoImportado, plistaChaveApontamentoImportado, nullptr),
      CASO_LISTA(CPPDadosApontamentoRecurso, Operacao, usQuantidadeApontamentoOperacao,
                 pregOperacoes, &CPPDadosApontamentoRecurso::GetQuantidadeApontamentoOperacao),
      CASO_LISTA(CPPDadosApontamentoRecursoOperacao, Detalhe, usQuantApontamentoDetalhe,
                 pregDetalhes, &CPPDadosApontamentoRecursoOperacao::GetQuantApontamentoDetalhe),
      CASO_LISTA(CPPDadosResumoApontamentoRecurso, Contador, usQuantApontamentoContador,
                 pregContadores, &CPPDadosResumoApontamentoRecurso::GetQuantApontamentoContador),
      CASO_LISTA(CPPDadosOPMovimento, Contabil, iQuantidadeContabil, pregContabil,
                 &CPPDadosOPMovimento::GetQtdContabil),
      CASO_LISTA(CPPDadosMovimentoContabilizacao, Gerencial, iQuantidadeGerencial, pregGerencial,
                 &CPPDadosMovimentoContabilizacao::GetQtdGerencial),
      CASO_LISTA(CPPDadosRetornoIndustrializacaoExterna, Industrializador, usQtdIndustrializadores,
                 pregIndustrializadores,
                 &CPPDadosRetornoIndustrializacaoExterna::GetQtdIndustrializadores),
      CASO_LISTA(CPPDadosTransitoIndustrializador, OP, usQtdOP, pregOP,
                 &CPPDadosTransitoIndustrializador::GetQtdOP),
      CASO_LISTA(CPPDadosOcupacaoFabrica, Processo, usQtdProcessos, pregProcessos,
                 &CPPDadosOcupacaoFabrica::GetQtdProcessos),
      CASO_LISTA(CPPDadosRemessaIndustrializacao, Insumo, usQtdInsumos, pregRemessaInsumo,
                 &CPPDadosRemessaIndustrializacao::GetQtdInsumos),
      CASO_LISTA(CPPDadosListaSaldosProdutosES, SaldosProdutos, lQuantidade, pregSaldos, nullptr),
  };
  for (CasoLista& c : casos) {
    SCOPED_TRACE(c.nome);
    struct Entrada {
      int32_t quantidade;
      bool comArray;
    };
    // Each entry breaks one condition and keeps the other: a count of 3 without an array, then an
    // array with a count of 0.
    std::vector<Entrada> entradas = {{3, false}, {0, true}};
    // An unsigned count cannot carry this case: in 2 bytes -1 would turn into 65535, a valid
    // count, and CopiarDe would read that many elements.
    if (c.quantidadeComSinal) entradas.push_back({-1, true});
    for (const Entrada& e : entradas) {
      c.carrega(e.quantidade, e.comArray);
      EXPECT_EQ(c.quantidadeDaLista(), 0) << e.quantidade;
      if (c.quantidadeDoRegistro) {
        // The record said 3, 0 or -1, yet the getter must answer 0, since the count is rewritten
        // from the children added and not kept as received.
        EXPECT_EQ(c.quantidadeDoRegistro(), 0) << e.quantidade;
      }
    }
  }
}

// GetX and GetRefX with an index outside the list show "erro3" once and touch no element.
TEST(IndiceForaDaLista, ShowsErro3AndTouchesNoElement) {
  // Each function performs its accesses on objects of its own and returns the verdict; the message
  // boxes are checked apart, in the loop below.
  struct Caso {
    const char* nome;
    std::function<bool()> acessaForaEConfere;  // true when nothing was touched or returned
  } casos[] = {
      {"GetRefProcesso(0) on an order without process steps",
       [] {
         // The setter acts on the element handed back for a bad index. The list must still be
         // empty afterwards: the access may not create the missing element.
         CPPDadosOP ordem;
         ordem.GetRefProcesso(0).SetPonteiroProcesso(5);
         return ordem.GetQuantidadeProcesso() == 0;
       }},
      {"GetItem(1) on an order with one item answers an empty item",
       [] {
         CPPDadosOP ordem;
         CPPDadosOPItem item;
         item.SetPonteiroCliente(8);
         ordem.AdicionaItem(item);
         return ordem.GetItem(1).GetPonteiroCliente() == 0 &&
                ordem.GetItem(0).GetPonteiroCliente() == 8;
       }},
      {"GetRefChaveApontamentoImportado(5) on 5 keys",
       [] {
         CPPDadosOPProcessoApontamento apontamento;
         for (uint32_t chave = 1; chave <= 5; ++chave)
           apontamento.AdicionaChaveApontamentoImportado(chave);
         // With 5 keys the valid indexes are 0 to 4, so 5 is the first one outside. The write of
         // 99 must not land in the list, which the loop confirms by finding key i + 1 at each
         // index i.
         apontamento.GetRefChaveApontamentoImportado(5) = 99;
         for (int i = 0; i < 5; ++i)
           if (apontamento.GetRefChaveApontamentoImportado(i) != static_cast<uint32_t>(i + 1))
             return false;
         return apontamento.GetQuantidadeChaveApontamentoImportado() == 5;
       }},
      {"GetChaveApontamentoImportado(4) on 4 keys answers 0",
       [] {
         CPPDadosRetornoIndustrializacaoExterna retorno;
         for (uint32_t chave = 1; chave <= 4; ++chave)
           retorno.AdicionaChaveApontamentoImportado(chave);
         return retorno.GetChaveApontamentoImportado(4) == 0;
       }},
      {"GetRefApontamento(-1) answers an element emptied at each call",
       [] {
         CPPDadosOPProcesso processo;
         // Leaves a text in the element returned for a bad index. The next call must hand it back
         // empty, or data from one wrong access would show up in another.
         processo.GetRefApontamento(-1).SetComentario("fora");
         return processo.GetRefApontamento(-1).GetComentario().IsEmpty();  // a second box
       }},
      {"GetOP(3) on an occupancy process with 3 orders",
       [] {
         CPPDadosOcupacaoFabricaProcesso processo;
         for (int i = 0; i < 3; ++i) processo.AdicionaOP(CPPDadosOcupacaoFabricaOP());
         return processo.GetOP(3).GetChaveOP() == 0;
       }},
      {"GetSaldosProdutos(0) on an empty balance list",
       [] {
         CPPDadosListaSaldosProdutosES saldos;
         return saldos.GetSaldosProdutos(0).GetSaldoProduto().regPosicaoProduto.lPonteiroProduto ==
                0;
       }},
  };
  // Matched to casos by position, so a new case needs its number at the same place. The fifth is 2
  // because that case asks for index -1 twice; accesses with a valid index add no box.
  const size_t caixasEsperadas[] = {1, 1, 1, 1, 2, 1, 1};
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nome);
    // Created anew in each pass, so the boxes of one case are not counted in the next. It must
    // exist before the case runs.
    MessageBoxCapture caixas;
    EXPECT_TRUE(casos[i].acessaForaEConfere());
    const auto mostradas = caixas.boxes();
    // Stops the whole test on a wrong number, so the cases after it are not run.
    ASSERT_EQ(mostradas.size(), caixasEsperadas[i]);
    for (const auto& caixa : mostradas) {
      EXPECT_EQ(caixa.text, "erro3");
      EXPECT_EQ(caixa.style, MB_OK);
    }
  }
}

// The counterpart of the table above: without it, an accessor that showed the message on each call
// would go unnoticed for valid indexes.
TEST(IndiceForaDaLista, AnIndexInsideTheListShowsNothing) {
  MessageBoxCapture caixas;
  CPPDadosOP ordem;
  ordem.AdicionaProcesso(CPPDadosOPProcesso());
  ordem.GetRefProcesso(0).SetPonteiroProcesso(5);
  // The value was set through the reference and is read back through GetProcesso, so
  // GetRefProcesso must return the stored element itself and not a copy.
  EXPECT_EQ(ordem.GetProcesso(0).GetPonteiroProcesso(), 5);
  EXPECT_TRUE(caixas.boxes().empty());
}

}  // namespace

}  // namespace PPDadosPadraoTest
