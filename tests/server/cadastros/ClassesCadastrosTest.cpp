// The master-data classes through COM: created by activation from the registered server, each
// refuses an interface version other than 64 and stays uninitialised, forwards its methods to its
// handler, keeps the handler's filter across Existe and answers FuncaoGenerica as the frame says.
// No task-allocator block is left.
#include "tests/server/cadastros/ClassesCadastros.h"

namespace ClassesCadastrosTest {

namespace {

// Drives several master-data classes through their COM interfaces, one object at a time, against
// the fixture's company. Each walk activates an object with Cria, saves a record coded C01, sets a
// filter that hides it, and lets ExisteGuardaFiltro show that a lookup can bypass the filter
// without clearing it. The pointer written by Grava feeds the later reads, so the steps depend on
// their order. A walk ends with Release returning 0, which shows that the test held the last
// reference.
TEST_F(ClassesCadastros, ProcessesAndOrderTypesForwardTheirMethods) {
  IQVPP_Processo* processo = Cria<IQVPP_Processo>(CLSID_QVPP_Processo, IID_IQVPP_Processo);
  ASSERT_NE(processo, nullptr);
  int32_t ponteiro = 0;
  auto registro = Novo<_REG_VARMO_PROCESSOPS>("C01");
  registro.cAtivo = 1;
  ASSERT_EQ(processo->Grava(0, registro, &ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 1);
  // The record was saved with cAtivo 1, so a filter of 2 hides it. ExisteGuardaFiltro relies on
  // that: its first lookup must give 0 and its final list must be empty. The same filter serves
  // the order types further down.
  _REG_VARMO_FILTROPS filtro{};
  filtro.cAtivo = 2;
  ASSERT_EQ(processo->SetFiltro(filtro), S_OK);
  // The helper looks for "c01" while the record was saved as "C01", so getting pointer 1 back also
  // shows that the code is matched without regard to case.
  ExisteGuardaFiltro<IQVPP_Processo, int32_t, _REG_VARMO_PONTEIROSPS>(processo, 1);
  _REG_VARMO_PROCESSOPS lido{};
  // The hiding filter is still set here, yet the record reads, because it is asked for by its
  // pointer.
  ASSERT_EQ(processo->LePonteiros(1, &ponteiro, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szCodigo, "C01");
  EXPECT_EQ(lido.lPosicao, 1);
  // Starts null so that the check after the call can tell that FuncaoGenerica handed back no block
  // the caller would have to free.
  _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
  EXPECT_EQ(processo->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
  EXPECT_EQ(saida, nullptr);
  EXPECT_EQ(processo->Release(), 0u);

  IQVPP_TipoOP* tipo = Cria<IQVPP_TipoOP>(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP);
  ASSERT_NE(tipo, nullptr);
  auto tipoOP = Novo<_REG_VARMO_TIPO_OPPS>("C01");
  tipoOP.cAtivo = 1;
  // The order type stores the last number used: with 100 saved, IncrementaOP must give 101.
  tipoOP.lUltimaOP = 100;
  ASSERT_EQ(tipo->Grava(0, tipoOP, &ponteiro), S_OK);
  uint32_t numero = 0;
  // By now ponteiro holds the order type's pointer; the Grava just above overwrote the one of the
  // process.
  ASSERT_EQ(tipo->IncrementaOP(ponteiro, &numero), S_OK);
  EXPECT_EQ(numero, 101u);
  _REG_LISTA_PERMISSOES_USUARIO_OPPS permissoes{};
  ASSERT_EQ(tipo->BuscaListaPermissoes(&permissoes), S_OK);
  // Fatal on purpose: the next lines index element 0, which exists only if the quantity is 1.
  ASSERT_EQ(permissoes.lQuantidade, 1) << "user 7 has full access";
  EXPECT_EQ(permissoes.pRegPermissoes[0].lPonteiroTipoOP, 1);
  EXPECT_EQ(permissoes.pRegPermissoes[0].cManutencao, 1);
  // The permission array was allocated for the caller, who must free it with the task allocator
  // once the last element has been read.
  CoTaskMemFree(permissoes.pRegPermissoes);
  ASSERT_EQ(tipo->SetFiltro(filtro), S_OK);
  ExisteGuardaFiltro<IQVPP_TipoOP, int32_t, _REG_VARMO_PONTEIROSPS>(tipo, 1);
  EXPECT_EQ(tipo->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
  EXPECT_EQ(tipo->Release(), 0u);
}

// Three classes in turn, each released before the next is activated. Every first record is
// expected at pointer 1, so the walks rest on each class numbering its own records.
TEST_F(ClassesCadastros, ResourcesResourceTypesAndOperationsForwardTheirMethods) {
  IQVPP_Recursos* recursos = Cria<IQVPP_Recursos>(CLSID_QVPP_Recursos, IID_IQVPP_Recursos);
  ASSERT_NE(recursos, nullptr);
  int32_t ponteiro = 0;
  auto recurso = Novo<_REG_PP_RECURSOPS>("C01");
  recurso.cAtivo = 1;
  ASSERT_EQ(recursos->Grava(0, recurso, &ponteiro), S_OK);
  _REG_PP_FILTRO_RECURSOPS filtroRecurso{};
  filtroRecurso.cAtivo = 2;
  ASSERT_EQ(recursos->SetFiltro(filtroRecurso), S_OK);
  ExisteGuardaFiltro<IQVPP_Recursos, int32_t, _REG_VARMO_PONTEIROSPS>(recursos, 1);
  _REG_PP_RECURSOPS lido{};
  ASSERT_EQ(recursos->LePonteiros(1, &ponteiro, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szCodigo, "C01");
  _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
  EXPECT_EQ(recursos->FuncaoGenerica(1, {0, nullptr}, &saida), S_OK) << "resources answer 0";
  EXPECT_EQ(saida, nullptr);
  EXPECT_EQ(recursos->Release(), 0u);

  IQVPP_TipoRecurso* tipos = Cria<IQVPP_TipoRecurso>(CLSID_QVPP_TipoRecurso, IID_IQVPP_TipoRecurso);
  ASSERT_NE(tipos, nullptr);
  // Resource types use unsigned pointers, so this walk needs its own variable, and
  // ExisteGuardaFiltro is instantiated with uint32_t and the ULONG list instead of the signed
  // pair.
  uint32_t ulPonteiro = 0;
  ASSERT_EQ(tipos->Grava(0, Novo<_REG_PP_TIPO_RECURSOPS>("C01"), &ulPonteiro), S_OK);
  EXPECT_EQ(ulPonteiro, 1u);
  _REG_PP_FILTRO_TIPO_RECURSOPS filtroTipo{};
  // This filter works on cInativo instead of cAtivo. The record from Novo has zeros outside its
  // code and description, and the value 1 hides it.
  filtroTipo.cInativo = 1;
  ASSERT_EQ(tipos->SetFiltro(filtroTipo), S_OK);
  ExisteGuardaFiltro<IQVPP_TipoRecurso, uint32_t, _REG_VARMO_PONTEIROS_ULONGPS>(tipos, 1u);
  _REG_PP_TIPO_RECURSOPS tipoLido{};
  ASSERT_EQ(tipos->LePonteiros(1, &ulPonteiro, &tipoLido, 0), S_OK);
  EXPECT_STREQ(tipoLido.szCodigo, "C01");
  EXPECT_EQ(tipos->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
  EXPECT_EQ(tipos->Release(), 0u);

  IQVPP_OperacaoProducao* operacoes =
      Cria<IQVPP_OperacaoProducao>(CLSID_QVPP_OperacaoProducao, IID_IQVPP_OperacaoProducao);
  ASSERT_NE(operacoes, nullptr);
  auto operacao = Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("C01");
  operacao.cAtivo = 1;
  ASSERT_EQ(operacoes->Grava(0, operacao, &ponteiro), S_OK);
  _REG_PP_FILTRO_OPERACAO_PRODUCAOPS filtroOperacao{};
  filtroOperacao.cAtivo = 2;
  ASSERT_EQ(operacoes->SetFiltro(filtroOperacao), S_OK);
  ExisteGuardaFiltro<IQVPP_OperacaoProducao, int32_t, _REG_VARMO_PONTEIROSPS>(operacoes, 1);
  BSTR detalhe = SysAllocString(u"Detalhe");
  // The literal 1 is the pointer Grava gave the operation; the lookup above has already confirmed
  // it.
  ASSERT_EQ(operacoes->GravaDetalhe(1, detalhe), S_OK);
  SysFreeString(detalhe);
  BSTR lido2 = nullptr;
  ASSERT_EQ(operacoes->LeDetalhe(1, &lido2), S_OK);
  // The length comes from the BSTR itself, not from a terminator, so extra characters at the end
  // would fail the comparison. The string belongs to the caller and is freed next.
  EXPECT_EQ(std::u16string(lido2, SysStringLen(lido2)), u"Detalhe");
  SysFreeString(lido2);
  EXPECT_EQ(operacoes->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
  EXPECT_EQ(operacoes->Release(), 0u);
}

// Collections and scrap reasons: the same walk through each class, the filter hiding the record.
TEST_F(ClassesCadastros, CollectionsAndScrapReasonsForwardTheirMethods) {
  // Takes an object through its whole life, with the interface type deduced from the pointer. An
  // ASSERT that fails in here leaves only the lambda, so the second class is still exercised when
  // the first one fails.
  auto percorre = [this](auto* objeto, auto registro, auto filtroQueEsconde) {
    using Interface = std::remove_pointer_t<decltype(objeto)>;
    ASSERT_NE(objeto, nullptr);
    int32_t ponteiro = 0;
    ASSERT_EQ(objeto->Grava(0, registro, &ponteiro), S_OK);
    EXPECT_EQ(ponteiro, 1);
    ASSERT_EQ(objeto->SetFiltro(filtroQueEsconde), S_OK);
    this->template ExisteGuardaFiltro<Interface, int32_t, _REG_VARMO_PONTEIROSPS>(objeto, 1);
    // ExisteGuardaFiltro leaves the hiding filter set, so it is cleared before the record is read
    // and removed.
    ASSERT_EQ(objeto->LimpaFiltro(), S_OK);
    decltype(registro) lido{};
    ASSERT_EQ(objeto->Le(1, &lido), S_OK);
    EXPECT_STREQ(lido.szCodigo, "C01");
    ASSERT_EQ(objeto->Remove(1), S_OK);
    ASSERT_EQ(objeto->LePonteiros(1, &ponteiro, &lido), S_OK) << "a removed record still reads";
    EXPECT_EQ(lido.lPosicao, 1);
    // Pointers start at 1, so 0 names no record and is refused as an argument.
    EXPECT_EQ(objeto->Remove(0), PPErroHResult(1587));
    _REG_FUNCAO_GENERICA_VARMO* saida = nullptr;
    EXPECT_EQ(objeto->FuncaoGenerica(1, {0, nullptr}, &saida), kSemFuncao);
    EXPECT_EQ(saida, nullptr);
    // Finaliza ends the session but not the object: the pointer stays valid, methods answer as
    // uninitialised, and the reference must still be released afterwards.
    EXPECT_EQ(objeto->Finaliza(), S_OK);
    EXPECT_EQ(objeto->Remove(1), kNaoInicializado);
    EXPECT_EQ(objeto->Release(), 0u);
  };
  auto colecao = Novo<_REG_PP_COLECAOPS>("C01");
  colecao.cSituacao = 1;
  percorre(Cria<IQVPP_Colecao>(CLSID_QVPP_Colecao, IID_IQVPP_Colecao), colecao, _REG_PP_FILTRO_COLECAOPS{2, {}});
  auto motivo = Novo<_REG_PP_MOTIVO_REFUGOPS>("C01");
  // Here the state is a letter: the record is saved with 'I' and the filter asks for 'A', which
  // hides it just as 2 against 1 does for collections.
  motivo.cAtivo = 'I';
  percorre(Cria<IQVPP_MotivoRefugo>(CLSID_QVPP_MotivoRefugo, IID_IQVPP_MotivoRefugo), motivo,
           _REG_PP_FILTRO_MOTIVO_REFUGOPS{'A', {}});
  // Each walk leaves two history lines, 'I' for the save and 'E' for the removal, in the order of
  // the calls. The refused Remove(0) and the Remove after Finaliza add none. Collections appear
  // under the label "Projeto".
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Projeto: C01 - Primeiro"},
                                                  {'E', "Projeto: C01 - Primeiro"},
                                                  {'I', "Motivo Refugo: C01 - Primeiro"},
                                                  {'E', "Motivo Refugo: C01 - Primeiro"}}));
}

}  // namespace

}  // namespace ClassesCadastrosTest
